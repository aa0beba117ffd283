/*
 * Maps the stored quality setting to the weight of the volume on its object. The weight is the
 * only state: IsEnabled reads it back, and a later change of the setting needs another
 * UpdateVolume call to show.
 */
#include "game/level_objects/camera/PostprocessingLevelVolume.h"

#include "game/progress/DataStorage.h"
#include "game/progress/Singleton.h"

namespace game::components {

PostprocessingLevelVolume& PostprocessingLevelVolume::Instance() { return Singleton<PostprocessingLevelVolume>::Instance(); }

void PostprocessingLevelVolume::Awake() {
  if (!Singleton<PostprocessingLevelVolume>::Register(this, false)) return;
  m_Volume = GetObject().GetComponent<platform::PostProcessVolume>();
  UpdateVolume();
}

bool PostprocessingLevelVolume::IsEnabled() const { return m_Volume->Weight() >= 1; }

void PostprocessingLevelVolume::UpdateVolume() { m_Volume->SetWeight(DataStorage::IsHighQuality() ? 1.0f : 0.0f); }

}  // namespace game::components
