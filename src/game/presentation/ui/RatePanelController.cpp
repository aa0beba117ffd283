#include "game/presentation/ui/RatePanelController.h"

#include <iterator>

#include "game/progress/Singleton.h"
#include "game/utils/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Animator.h"

namespace game::components {

void RatePanelController::Describe(platform::Fields<RatePanelController>& f) {
  f.Add("bFrom", &RatePanelController::bFrom)
      .Add("aFrom", &RatePanelController::aFrom)
      .Add("sFrom", &RatePanelController::sFrom)
      .Add("sPlusFrom", &RatePanelController::sPlusFrom)
      .Add("sPlusPlusFrom", &RatePanelController::sPlusPlusFrom)
      .Add("cRateObject", &RatePanelController::cRateObject)
      .Add("bRateObject", &RatePanelController::bRateObject)
      .Add("aRateObject", &RatePanelController::aRateObject)
      .Add("sRateObject", &RatePanelController::sRateObject)
      .Add("sPlusRateObject", &RatePanelController::sPlusRateObject)
      .Add("sPlusPlusRateObject", &RatePanelController::sPlusPlusRateObject);
}

RatePanelController& RatePanelController::Instance() { return Singleton<RatePanelController>::Instance(); }

void RatePanelController::Awake() {
  if (!Singleton<RatePanelController>::Register(this, false)) return;
  if (bFrom > aFrom || aFrom > sFrom || sFrom > sPlusFrom || sPlusFrom > sPlusPlusFrom)
    utils::Errors::Throw("some 'from' have wrong order");
  m_Animator = GetObject().GetComponent<platform::Animator>();
  if (m_Animator) m_Animator->SetEnabled(false);
}

size_t RatePanelController::GradeIndex(int skillLevel) const {
  const int32_t from[] = {bFrom, aFrom, sFrom, sPlusFrom, sPlusPlusFrom};
  size_t index = 0;
  while (index < std::size(from) && skillLevel >= from[index]) ++index;
  return index;
}

const char* RatePanelController::Grade(int skillLevel) const {
  static constexpr const char* names[] = {"C", "B", "A", "S", "S+", "S++"};
  return names[GradeIndex(skillLevel)];
}

void RatePanelController::ShowRate(int skillLevel) {
  // A panel whose wake failed (or that has no animator) still shows its grade, unanimated.
  if (platform::Animator* animator = m_Animator.Get()) animator->SetEnabled(true);
  else platform::Log::Error("RatePanelController: no animator to play; the grade shows without it");
  const platform::Ref<platform::SceneObject>* grades[] = {&cRateObject, &bRateObject, &aRateObject,
                                                          &sRateObject, &sPlusRateObject, &sPlusPlusRateObject};
  const platform::Ref<platform::SceneObject>& grade = *grades[GradeIndex(skillLevel)];
  grade->SetActive(true);
}

}  // namespace game::components
