/*
 * Collects the hero's sprites once in Awake and switches them together on request, so sprites
 * added later are not affected.
 */
#include "game/hero/HeroVisibility.h"

#include "game/progress/Singleton.h"
#include "platform/render/SpriteRenderer.h"

namespace game::components {

HeroVisibility& HeroVisibility::Instance() { return Singleton<HeroVisibility>::Instance(); }

void HeroVisibility::Awake() {
  if (!Singleton<HeroVisibility>::Register(this, false)) return;
  for (auto* s : GetObject().GetComponents<platform::SpriteRenderer>()) m_SpriteComponents.emplace_back(s);
  // This list repeats the object's own sprites; setting the same flag twice changes nothing.
  for (auto* s : GetObject().GetComponentsInChildren<platform::SpriteRenderer>()) m_SpriteComponents.emplace_back(s);
}

void HeroVisibility::Visible(bool enable) {
  for (auto& sprite : m_SpriteComponents)
    if (sprite) sprite->SetEnabled(enable);
}

}  // namespace game::components
