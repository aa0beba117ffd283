/*
 * Finds the timeline player on its own object at registration and starts it on request, so Awake
 * must have run before PlayLevelEndAnimation.
 */
#include "game/level_objects/camera/LevelEndTimeline.h"

#include "game/progress/Singleton.h"

namespace game::components {

LevelEndTimeline& LevelEndTimeline::Instance() { return Singleton<LevelEndTimeline>::Instance(); }

void LevelEndTimeline::Awake() {
  if (!Singleton<LevelEndTimeline>::Register(this, false)) return;
  m_Player = GetObject().GetComponent<platform::TimelinePlayer>();
}

void LevelEndTimeline::PlayLevelEndAnimation() { m_Player->Play(); }

}  // namespace game::components
