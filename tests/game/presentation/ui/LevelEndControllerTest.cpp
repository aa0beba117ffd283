#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/presentation/ui/InterfaceWorld.h"
#include "game/presentation/ui/LevelEndController.h"
#include "game/presentation/ui/RatePanelController.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Animator.h"
#include "platform/ui/Text.h"

namespace {

using game::components::LevelEndController;
using game::components::RatePanelController;
using platform::SceneObject;

// The level-end panel with its rate panel (graded 40/60/80/100/150, every grade hidden).
class LevelEndControllerTest : public interface_test::InterfaceWorld {
 protected:
  LevelEndControllerTest() {
    PlayLevel(2, "Rising Lava", 14);
    auto& rate = Make<RatePanelController>("Rate Panel");
    animator = &rate.GetObject().AddComponent<platform::Animator>();
    rate.bFrom = 40, rate.aFrom = 60, rate.sFrom = 80, rate.sPlusFrom = 100, rate.sPlusPlusFrom = 150;
    for (auto* slot : {&rate.cRateObject, &rate.bRateObject, &rate.aRateObject, &rate.sRateObject, &rate.sPlusRateObject,
                       &rate.sPlusPlusRateObject}) {
      auto& grade = SceneObject::Create("Grade", &rate.GetObject());
      grade.SetActive(false);
      grades.push_back(&grade);
      *slot = grade;
    }
    Wake(rate);
    auto& panel = Make<LevelEndController>("Level End");
    panel.time = &MakeText("Time");
    panel.bestTime = &MakeText("Best Time");
    panel.deaths = &MakeText("Deaths");
    panel.levelText = &MakeText("Level Text");
    panel.scoreText = &MakeText("Score");
    panel.lerpSeconds = 0.1f;  // a few fixed steps
    end = &Wake(panel);
  }

  /// The texts shown after each fixed step until the count-ups end, the first as it starts.
  std::vector<std::string> Shown(platform::Text& text, const std::function<void()>& start) {
    std::vector<std::string> shown;
    start();
    shown.push_back(text.GetText());
    for (int i = 0; i < 10; ++i) {
      FixedSteps(1);
      if (shown.back() != text.GetText()) shown.push_back(text.GetText());
    }
    return shown;
  }
  std::vector<bool> GradesShown() const {
    std::vector<bool> shown;
    for (SceneObject* g : grades) shown.push_back(g->ActiveSelf());
    return shown;
  }

  LevelEndController* end;
  platform::Animator* animator;
  std::vector<SceneObject*> grades;  // C, B, A, S, S+, S++
};

TEST_F(LevelEndControllerTest, BestTimeAndLevelNumberShowAsTheyAre) {
  EXPECT_EQ(end->bestTime->GetText(), "") << "the catalogue's time is no time the player reached";
  end->SetBestTime(12.345);
  EXPECT_EQ(end->bestTime->GetText(), "12.35");
  end->SetBestTime(std::nullopt);
  EXPECT_EQ(end->bestTime->GetText(), "-");
  end->SetLevelText(3);
  EXPECT_EQ(end->levelText->GetText(), "LEVEL 3 COMPLETE!");
}

TEST_F(LevelEndControllerTest, TimeCountsUpWithTwoDecimalsAndEndsOnTheRoundedTime) {
  std::vector<std::string> shown = Shown(*end->time, [&] { end->StartTimeCountAnimation(12.345f); });
  EXPECT_EQ(shown.front(), "0.00");
  EXPECT_EQ(shown.back(), "12.35");
  EXPECT_GE(shown.size(), 4u) << "counts through values in between";
  for (const std::string& s : shown) {
    SCOPED_TRACE(s);
    ASSERT_GE(s.size(), 4u);
    EXPECT_EQ(s[s.size() - 3], '.');
  }
}

TEST_F(LevelEndControllerTest, DeathsCountUpInWholeNumbersAndNoneShowAtOnce) {
  struct Case {
    int deaths;
    bool counts;
  };
  for (const Case& c : {Case{0, false}, Case{-2, false}, Case{1, true}, Case{10, true}}) {
    SCOPED_TRACE(c.deaths);
    end->deaths->SetText("before");
    std::vector<std::string> shown = Shown(*end->deaths, [&] { end->StartDeathCountAnimation(c.deaths); });
    if (!c.counts) {
      EXPECT_EQ(shown, std::vector<std::string>{std::to_string(c.deaths)});
      continue;
    }
    EXPECT_EQ(shown.front(), "0");
    EXPECT_EQ(shown.back(), std::to_string(c.deaths));
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_LT(std::stoi(shown[i - 1]), std::stoi(shown[i])) << shown[i];
    if (c.deaths == 10) {
      EXPECT_GE(shown.size(), 4u) << "counts through values in between";
    }
  }
}

TEST_F(LevelEndControllerTest, ScoreCountsUpToItsWholePercentThenTheGradeShows) {
  end->StartScoreCountAnimation(87.9f);
  std::vector<std::string> shown{end->scoreText->GetText()};
  for (int i = 0; i < 10 && shown.back() != "87%"; ++i) {
    EXPECT_EQ(GradesShown(), std::vector<bool>(6, false)) << "graded only once the count is done, at " << shown.back();
    EXPECT_FALSE(animator->Enabled());
    FixedSteps(1);
    shown.push_back(end->scoreText->GetText());
  }
  EXPECT_EQ(shown.front(), "0%");
  EXPECT_EQ(shown.back(), "87%");
  EXPECT_GE(shown.size(), 4u) << "counts through values in between";
  EXPECT_EQ(GradesShown(), (std::vector<bool>{false, false, false, true, false, false})) << "87 is an S";
  EXPECT_TRUE(animator->Enabled());
  FixedSteps(5);
  EXPECT_EQ(end->scoreText->GetText(), "87%");
}

TEST_F(LevelEndControllerTest, AScoreUnderOnePercentShowsAtOnceAndIsNotGraded) {
  for (float score : {0.5f, 0.0f, -3.7f}) {
    SCOPED_TRACE(score);
    end->StartScoreCountAnimation(score);
    EXPECT_EQ(end->scoreText->GetText(), score < 0 ? "-3%" : "0%");
    FixedSteps(10);
    EXPECT_EQ(GradesShown(), std::vector<bool>(6, false));
    EXPECT_FALSE(animator->Enabled());
  }
}

TEST_F(LevelEndControllerTest, TheThreeCountsRunSideBySide) {
  end->StartTimeCountAnimation(30);
  end->StartDeathCountAnimation(4);
  end->StartScoreCountAnimation(150);
  FixedSteps(2);
  for (platform::Text* text : {end->time.Get(), end->deaths.Get(), end->scoreText.Get()}) {
    SCOPED_TRACE(text->GetObject().Name());
    EXPECT_NE(text->GetText().substr(0, 1), "0") << "counting, not waiting for another count";
  }
  FixedSteps(10);
  EXPECT_EQ(end->time->GetText(), "30.00");
  EXPECT_EQ(end->deaths->GetText(), "4");
  EXPECT_EQ(end->scoreText->GetText(), "150%");
  EXPECT_TRUE(grades.back()->ActiveSelf());
}

}  // namespace
