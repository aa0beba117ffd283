#include "platform/render/RegisterRenderComponents.h"

#include "platform/render/Animator.h"
#include "platform/render/Backdrop.h"
#include "platform/render/CameraConfiner2D.h"
#include "platform/render/CameraRigDriver.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/ScreenOverlay.h"
#include "platform/render/TextRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TimelinePlayer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/VirtualCamera.h"

namespace platform {

void RegisterRenderComponents(ComponentRegistry& registry) {
  registry.Add<SpriteRenderer>("SpriteRenderer");
  registry.Add<TrailRenderer>("TrailRenderer");
  registry.Add<ParticleEffect>("ParticleEffect");
  registry.Add<Animator>("Animator");
  registry.Add<ScreenOverlay>("ScreenOverlay");
  registry.Add<Backdrop>("Backdrop");
  registry.Add<TextRenderer>("TextRenderer");
  registry.Add<VirtualCamera>("VirtualCamera");
  registry.Add<CameraConfiner2D>("CameraConfiner2D");
  registry.Add<CameraRigDriver>("CameraRigDriver");
  registry.Add<PostProcessVolume>("PostProcessVolume");
  registry.Add<TimelinePlayer>("TimelinePlayer");
}

}  // namespace platform
