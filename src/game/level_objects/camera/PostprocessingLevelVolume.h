#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/PostProcessVolume.h"

namespace game::components {

/// Switches the level's post-processing (the volume on its object) on or off by the stored
/// graphics setting: at creation and whenever asked.
class PostprocessingLevelVolume : public platform::Component {
 public:
  static PostprocessingLevelVolume& Instance();

  /// The volume is at full weight.
  bool IsEnabled() const;
  /// Weight 1 when the stored setting is high quality, else 0.
  void UpdateVolume();

  void Awake() override;

 private:
  platform::Ref<platform::PostProcessVolume> m_Volume;
};

}  // namespace game::components
