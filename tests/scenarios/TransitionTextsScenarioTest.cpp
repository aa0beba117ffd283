// What the screens say while the level opens and closes, frame by frame through the real
// flow: no frame shows a text the level has not set, and the level end screen's buttons are
// on screen only while they answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/FlowSession.h"
#include "app/GameRegistry.h"
#include "game/flow/StateGraphManager.h"
#include "game/flow/StateGraphVariables.h"
#include "game/progress/LevelManager.h"
#include "game/progress/Singleton.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/CanvasTraversal.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

namespace {

using namespace game::components;

class TransitionTextsScenarioTest : public testing_support::EngineFixture {
 protected:
  TransitionTextsScenarioTest() {
    app::RegisterGameComponents();
    session = std::make_unique<app::FlowSession>(engine());
  }

  // The texts drawn now, by object path: those on an active object under a canvas group
  // that lets them show.
  std::map<std::string, std::string> DrawnTexts() {
    std::map<std::string, std::string> drawn;
    platform::SceneObject* root = engine().FindObject("Interface");
    if (!root) return drawn;
    platform::ForEachGraphic(*root, [&](const platform::Graphic& g, float alpha) {
      auto* text = dynamic_cast<const platform::Text*>(&g);
      if (text && alpha > 0.01f && !text->text.empty()) drawn[text->GetObject().Path()] = text->text;
    });
    return drawn;
  }

  // Every frame from the menu's tap to the level end screen's buttons, checked by `check`.
  void PlayLevelChecking(int level, const std::function<void()>& check) {
    session->OpenMenu(level, game::GameMode::Regular);
    session->Step();
    session->Tap();
    auto inPlay = [&] {
      check();
      return session->InScene("Level") && (session->State() == "Play" || session->State() == "Tutorial");
    };
    ASSERT_TRUE(session->StepUntil(inPlay, 30)) << session->State();
    session->Step();
    session->DeclineWhatIsAsked();
    ASSERT_TRUE(session->StepUntil([&] { check(); return session->State() == "Play"; }, 5));
    StateGraphManager::Instance().TriggerGraphEvent(game::StateGraphVariables::Events::OnReachExit);
    // Through the closing sequence and the count-ups.
    session->StepUntil([&] {
      check();
      return false;
    }, 4);
  }

  std::unique_ptr<app::FlowSession> session;
};

TEST_F(TransitionTextsScenarioTest, NoFrameShowsATextTheLevelHasNotSetAndTheEndButtonsAnswerWhenShown) {
  const int level = 2;
  std::set<std::string> statesSeen;
  std::set<std::string> wrong;  // one line for each kind of wrong frame
  auto check = [&] {
    if (!session->InScene("Level") || !game::Singleton<LevelManager>::Instantiated()) return;
    const std::string state = session->State();
    statesSeen.insert(state);
    const LevelManager& levels = LevelManager::Instance();
    const std::map<std::string, std::string> expected = {
        {"Interface/Safe/Panels/HUD/LevelName", fmt::format("{} {}: {}", levels.WorldName(), level, levels.LevelName())},
        {"Interface/Safe/Panels/Level Intro Card/Card/Name", levels.LevelName()},
        {"Interface/Safe/Panels/Level End Screen/Card/LevelText", fmt::format("LEVEL {} COMPLETE!", level)},
    };
    const std::map<std::string, std::string> drawn = DrawnTexts();
    for (const auto& [path, text] : expected)
      if (auto it = drawn.find(path); it != drawn.end() && it->second != text)
        wrong.insert(fmt::format("{} in {}: \"{}\" instead of \"{}\"", path, state, it->second, text));
    // The numbers show once their count-up has begun, not as a standing 0 before it.
    const auto& entered = session->Entered();
    const bool counting = std::any_of(entered.begin(), entered.end(), [](const auto& e) { return e.state == "CountLevelTime"; });
    for (const char* number : {"Time Row/Time", "Deaths Row/Deaths", "Score"}) {
      const std::string path = std::string("Interface/Safe/Panels/Level End Screen/Card/") + number;
      if (!counting && drawn.count(path)) wrong.insert(fmt::format("{} in {}: \"{}\" before its count", path, state, drawn.at(path)));
    }
    // A button on the screen answers: the graph waits for it.
    std::vector<std::string> buttons = session->ButtonsOnScreen();
    for (const char* button : {"NextButton", "RestartButton"})
      if (std::find(buttons.begin(), buttons.end(), button) != buttons.end() && state != "LevelEndMenu")
        wrong.insert(fmt::format("{} on screen in {}, where nothing waits for it", button, state));
  };
  PlayLevelChecking(level, check);
  EXPECT_TRUE(statesSeen.count("StartLevelIntro"));
  EXPECT_TRUE(statesSeen.count("LevelEndMenu"));
  for (const std::string& w : wrong) ADD_FAILURE() << w;
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " frames of wrong texts";
  // The card's buttons are there and answer.
  session->Press("NextButton");
  session->Step();
  EXPECT_NE(session->State(), "LevelEndMenu");
}

}  // namespace
