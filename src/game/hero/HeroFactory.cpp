/*
 * Places the object in its grid cell on every update outside play, and disables itself on Awake in
 * play.
 */
#include "game/hero/HeroFactory.h"

#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"

namespace game::components {

void HeroFactory::Describe(platform::Fields<HeroFactory>& f) { f.Add("x", &HeroFactory::x).Add("y", &HeroFactory::y); }

void HeroFactory::Awake() {
  if (platform::Application::IsPlaying()) SetEnabled(false);
}

void HeroFactory::Update() {
  if (platform::Application::IsPlaying()) return;
  // Cells are one unit wide, so cell (2, -3) gives (2.5, -2.5).
  GetTransform().SetPosition({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 0});
}

}  // namespace game::components
