#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/data/Fields.h"

namespace platform {
class Animator;
class SceneObject;
}  // namespace platform

namespace game::components {

/// The grade of a level's score: C below `bFrom`, B from it, then A, S, S+ and S++ from their
/// thresholds on, which must not fall. The panel's animator stays off until a grade shows.
class RatePanelController : public platform::Component {
 public:
  int32_t bFrom = 0;
  int32_t aFrom = 0;
  int32_t sFrom = 0;
  int32_t sPlusFrom = 0;
  int32_t sPlusPlusFrom = 0;
  platform::Ref<platform::SceneObject> cRateObject;
  platform::Ref<platform::SceneObject> bRateObject;
  platform::Ref<platform::SceneObject> aRateObject;
  platform::Ref<platform::SceneObject> sRateObject;
  platform::Ref<platform::SceneObject> sPlusRateObject;
  platform::Ref<platform::SceneObject> sPlusPlusRateObject;

  static void Describe(platform::Fields<RatePanelController>& f);
  static RatePanelController& Instance();

  /// Starts the panel's animation and shows the one grade object for the score; the other
  /// grade objects are left as they are.
  void ShowRate(int skillLevel);
  /// The grade of a score by the thresholds: "C", "B", "A", "S", "S+" or "S++".
  const char* Grade(int skillLevel) const;

  void Awake() override;

 private:
  size_t GradeIndex(int skillLevel) const;

  platform::Ref<platform::Animator> m_Animator;
};

}  // namespace game::components
