#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/presentation/ui/InterfaceWorld.h"
#include "game/presentation/ui/RatePanelController.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Animator.h"

namespace {

using game::components::RatePanelController;
using platform::SceneObject;

constexpr const char* GradeNames[] = {"C", "B", "A", "S", "S+", "S++"};

class RatePanelControllerTest : public interface_test::InterfaceWorld {
 protected:
  /// A panel with an animator and every grade hidden, woken with these thresholds.
  RatePanelController& Panel(std::array<int, 5> from) {
    auto& rate = Make<RatePanelController>("Rate Panel");
    animator = &rate.GetObject().AddComponent<platform::Animator>();
    rate.bFrom = from[0], rate.aFrom = from[1], rate.sFrom = from[2], rate.sPlusFrom = from[3], rate.sPlusPlusFrom = from[4];
    grades.clear();
    for (auto* slot : {&rate.cRateObject, &rate.bRateObject, &rate.aRateObject, &rate.sRateObject, &rate.sPlusRateObject,
                       &rate.sPlusPlusRateObject}) {
      auto& grade = SceneObject::Create(GradeNames[grades.size()], &rate.GetObject());
      grade.SetActive(false);
      grades.push_back(&grade);
      *slot = grade;
    }
    return Wake(rate);
  }
  std::vector<std::string> Shown() const {
    std::vector<std::string> shown;
    for (SceneObject* g : grades)
      if (g->ActiveSelf()) shown.push_back(g->Name());
    return shown;
  }

  platform::Animator* animator = nullptr;
  std::vector<SceneObject*> grades;
};

TEST_F(RatePanelControllerTest, EachScoreShowsTheOneGradeItReaches) {
  struct Case {
    int score;
    const char* grade;
  };
  for (const Case& c : {Case{-5, "C"}, Case{0, "C"}, Case{39, "C"}, Case{40, "B"}, Case{59, "B"}, Case{60, "A"},
                        Case{80, "S"}, Case{99, "S"}, Case{100, "S+"}, Case{149, "S+"}, Case{150, "S++"},
                        Case{200, "S++"}}) {
    SCOPED_TRACE(c.score);
    auto& rate = Panel({40, 60, 80, 100, 150});
    EXPECT_FALSE(animator->Enabled()) << "still until a grade shows";
    RatePanelController::Instance().ShowRate(c.score);
    EXPECT_EQ(&RatePanelController::Instance(), &rate);
    EXPECT_EQ(Shown(), std::vector<std::string>{c.grade});
    EXPECT_TRUE(animator->Enabled());
  }
}

TEST_F(RatePanelControllerTest, EqualThresholdsSkipAGrade) {
  Panel({40, 40, 80, 100, 150}).ShowRate(40);
  EXPECT_EQ(Shown(), std::vector<std::string>{"A"});
}

TEST_F(RatePanelControllerTest, GradesAlreadyShownAreLeftAsTheyAre) {
  auto& rate = Panel({40, 60, 80, 100, 150});
  grades[0]->SetActive(true);
  rate.ShowRate(90);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"C", "S"}));
}

TEST_F(RatePanelControllerTest, FallingThresholdsFailTheWakeAndTheGradeStillShowsLater) {
  for (std::array<int, 5> from : {std::array<int, 5>{60, 40, 80, 100, 150}, std::array<int, 5>{40, 60, 80, 100, 90},
                                  std::array<int, 5>{40, 60, 101, 100, 150}}) {
    SCOPED_TRACE(from[0] * 1000 + from[4]);
    log.Clear();
    auto& rate = Panel(from);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Exception, "some 'from' have wrong order"));
    EXPECT_TRUE(animator->Enabled()) << "the animator is not taken by a failed wake";
    rate.ShowRate(10);
    EXPECT_EQ(Shown(), std::vector<std::string>{"C"});
    EXPECT_FALSE(log.Messages(platform::LogLevel::Error).empty()) << "says the grade shows unanimated";
  }
}

}  // namespace
