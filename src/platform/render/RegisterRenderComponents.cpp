#include "platform/render/RegisterRenderComponents.h"

#include "platform/render/Animator.h"
#include "platform/render/Backdrop.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/ScreenOverlay.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"

namespace platform {

void RegisterRenderComponents(ComponentRegistry& registry) {
  registry.Add<SpriteRenderer>("SpriteRenderer");
  registry.Add<TrailRenderer>("TrailRenderer");
  registry.Add<ParticleEffect>("ParticleEffect");
  registry.Add<Animator>("Animator");
  registry.Add<ScreenOverlay>("ScreenOverlay");
  registry.Add<Backdrop>("Backdrop");
}

}  // namespace platform
