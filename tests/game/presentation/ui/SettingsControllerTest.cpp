#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/presentation/ui/InterfaceWorld.h"
#include "game/presentation/ui/SettingsController.h"
#include "game/progress/DataStorage.h"
#include "game/progress/GameMode.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/store/Store.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiInput.h"

namespace {

using game::DataStorage;
using game::GameMode;
using game::components::SettingsController;
using platform::SceneObject;

class SettingsControllerTest : public interface_test::InterfaceWorld {
 protected:
  /// The panel with every button showing, not yet awake.
  SettingsController& Panel() {
    auto& settings = Make<SettingsController>("Settings Panel");
    for (auto [name, slot] : std::initializer_list<std::pair<const char*, platform::Ref<SceneObject>*>>{
             {"High", &settings.highQualityButton}, {"Low", &settings.lowQualityButton},
             {"Music On", &settings.musicOnButton}, {"Music Off", &settings.musicOffButton},
             {"Sound On", &settings.soundOnButton}, {"Sound Off", &settings.soundOffButton},
             {"Rewarded", &settings.rewardedButton}}) {
      auto& button = SceneObject::Create(name, &settings.GetObject());
      buttons[name] = &button;
      *slot = button;
    }
    return settings;
  }
  std::vector<std::string> Hidden() const {
    std::vector<std::string> hidden;
    for (const auto& [name, button] : buttons)
      if (!button->ActiveSelf()) hidden.push_back(name);
    return hidden;
  }
  /// Every condition of the rewarded offer as given; the hooks note when they are asked.
  void Conditions(bool connected, bool rewardedBlocks, GameMode mode, bool adReady) {
    SettingsController::IsConnected = [this, connected] {
      asked.push_back("connection");
      return connected;
    };
    SettingsController::RewardedAdReady = [this, adReady] {
      asked.push_back("ad");
      return adReady;
    };
    PlayLevel(3, "Level", 0, rewardedBlocks);
    status->Mode = mode;
  }
  void AllConditions(bool hold) { Conditions(hold, hold, GameMode::Regular, hold); }

  std::map<std::string, SceneObject*> buttons;
  std::vector<std::string> asked;
};

TEST_F(SettingsControllerTest, TheButtonForEachStoredSettingsStateIsHidden) {
  struct Case {
    const char* name;
    std::map<std::string, int> stored;
    std::vector<std::string> hidden;  // besides the rewarded offer
  };
  const Case cases[] = {
      {"nothing stored: low quality, sound and music on", {}, {"Low", "Music On", "Sound On"}},
      {"high quality, sound off, music on",
       {{"HighQuality", 1}, {"SoundOn", 0}, {"MusicOn", 1}},
       {"High", "Music On", "Sound Off"}},
      {"low quality, sound on, music off",
       {{"HighQuality", 0}, {"SoundOn", 1}, {"MusicOn", 0}},
       {"Low", "Music Off", "Sound On"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Store::Current().DeleteAll();
    for (const auto& [key, value] : c.stored) platform::Store::Current().SetInt(key, value);
    buttons.clear();
    Wake(Panel());
    std::vector<std::string> expected = c.hidden;
    expected.push_back("Rewarded");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Hidden(), expected);
  }
}

TEST_F(SettingsControllerTest, TheRewardedOfferAsksEachConditionInTurnAndStopsAtTheFirstThatFails) {
  struct Case {
    const char* name;
    bool connected, rewardedBlocks;
    GameMode mode;
    bool adReady;
    bool offered;
    std::vector<std::string> asked;
  };
  const Case cases[] = {
      {"offline", false, true, GameMode::Regular, true, false, {"connection"}},
      {"no rewarded blocks", true, false, GameMode::Regular, true, false, {"connection"}},
      {"already rewarded", true, true, GameMode::Rewarded, true, false, {"connection"}},
      {"no ad ready", true, true, GameMode::Regular, false, false, {"connection", "ad"}},
      {"everything holds", true, true, GameMode::Regular, true, true, {"connection", "ad"}},
      {"hard mode counts as not rewarded", true, true, GameMode::Hard, true, true, {"connection", "ad"}},
  };
  auto& settings = Wake(Panel());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Conditions(c.connected, c.rewardedBlocks, c.mode, c.adReady);
    EXPECT_EQ(settings.ShouldRewardedButtonBeActive(), c.offered);
    EXPECT_EQ(asked, c.asked);
    asked.clear();
  }
  SettingsController::IsConnected = nullptr;
  SettingsController::RewardedAdReady = nullptr;
  EXPECT_FALSE(settings.ShouldRewardedButtonBeActive()) << "an unset hook is a no";
}

TEST_F(SettingsControllerTest, AHiddenOfferShowsAtTheFirstCheckAfterItMayAndThenChecksStop) {
  AllConditions(false);
  auto& settings = Wake(Panel());
  EXPECT_FALSE(buttons["Rewarded"]->ActiveSelf());
  EXPECT_TRUE(settings.IsInvoking());
  StepSeconds(12);
  asked.clear();
  AllConditions(true);
  StepSeconds(2.9);
  EXPECT_FALSE(buttons["Rewarded"]->ActiveSelf()) << "no check between 10 s and 15 s";
  EXPECT_TRUE(asked.empty());
  StepSeconds(0.2);
  EXPECT_TRUE(buttons["Rewarded"]->ActiveSelf()) << "the check at 15 s";
  EXPECT_FALSE(settings.IsInvoking());
  asked.clear();
  AllConditions(false);
  StepSeconds(11);
  EXPECT_TRUE(asked.empty()) << "no more checks";
  EXPECT_TRUE(buttons["Rewarded"]->ActiveSelf()) << "never hidden again";
}

TEST_F(SettingsControllerTest, ChecksWaitOnGameTime) {
  AllConditions(false);
  Wake(Panel());
  StepSeconds(1);
  engine().SetTimeScale(0);
  AllConditions(true);
  StepSeconds(20);
  EXPECT_FALSE(buttons["Rewarded"]->ActiveSelf()) << "the game stood still";
  engine().SetTimeScale(1);
  StepSeconds(3.9);
  EXPECT_FALSE(buttons["Rewarded"]->ActiveSelf());
  StepSeconds(0.2);
  EXPECT_TRUE(buttons["Rewarded"]->ActiveSelf());
}

TEST_F(SettingsControllerTest, AnOfferThatMayShowAtWakeIsLeftShowingAndNotChecked) {
  AllConditions(true);
  auto& settings = Wake(Panel());
  EXPECT_TRUE(buttons["Rewarded"]->ActiveSelf());
  EXPECT_FALSE(settings.IsInvoking());
}

// The panel slides by buttons set in scene data: the show and hide calls are registered.
TEST_F(SettingsControllerTest, ButtonsInSceneDataSlideThePanelInAndOut) {
  Load(R"({"objects": [{"name": "Interface", "components": [{"type": "Canvas"}], "children": [
    {"name": "Settings Panel", "position": [0, 2500], "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "SettingsController", "highQualityButton": "Interface/Settings Panel/Buttons",
       "lowQualityButton": "Interface/Settings Panel/Buttons", "musicOnButton": "Interface/Settings Panel/Buttons",
       "musicOffButton": "Interface/Settings Panel/Buttons", "soundOnButton": "Interface/Settings Panel/Buttons",
       "soundOffButton": "Interface/Settings Panel/Buttons", "rewardedButton": "Interface/Settings Panel/Buttons"}],
     "children": [{"name": "Buttons"}]},
    {"name": "Open", "position": [-200, 0], "components": [
      {"type": "RectTransform"}, {"type": "Image", "raycastTarget": true},
      {"type": "ButtonOnPress", "onPress": [
        {"target": "Interface/Settings Panel", "component": "SettingsController", "method": "PlayShowAnimation"}]}]},
    {"name": "Close", "position": [200, 0], "components": [
      {"type": "RectTransform"}, {"type": "Image", "raycastTarget": true},
      {"type": "ButtonOnPress", "onPress": [
        {"target": "Interface/Settings Panel", "component": "SettingsController", "method": "PlayHideAnimation"}]}]}
  ]}]})");
  auto& panel = *engine().FindObject("Interface/Settings Panel")->GetComponent<platform::RectTransform>();
  // Presses land on the open and close buttons, over the hidden panel's place.
  auto press = [&](float x) { return platform::UiInput::PointerDown({960 + x, 540}, 1920, 1080, 0); };
  ASSERT_TRUE(press(-200));
  EXPECT_EQ(panel.AnchoredPosition(), (platform::Vector2{0, 0}));
  ASSERT_TRUE(press(200));
  EXPECT_EQ(panel.AnchoredPosition(), (platform::Vector2{0, 2500}));
  EXPECT_TRUE(log.Messages(platform::LogLevel::Exception).empty());
}

}  // namespace
