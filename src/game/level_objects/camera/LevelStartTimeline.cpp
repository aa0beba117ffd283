/*
 * Finds the timeline player on its own object at registration and starts it on request. Moving and
 * playing are separate calls: to open the level at the hero, call MoveToHeroPosition before
 * RunLevelStartAnimation.
 */
#include "game/level_objects/camera/LevelStartTimeline.h"

#include "game/hero/HeroPhysics.h"
#include "game/progress/Singleton.h"

namespace game::components {

LevelStartTimeline& LevelStartTimeline::Instance() { return Singleton<LevelStartTimeline>::Instance(); }

void LevelStartTimeline::Awake() {
  if (!Singleton<LevelStartTimeline>::Register(this, false)) return;
  m_Player = GetObject().GetComponent<platform::TimelinePlayer>();
}

void LevelStartTimeline::MoveToHeroPosition() {
  platform::Vector2 hero = HeroPhysics::Instance().Position();
  GetTransform().SetPosition({hero.x, hero.y, 0});
}

void LevelStartTimeline::RunLevelStartAnimation() { m_Player->Play(); }

}  // namespace game::components
