#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "app/InputRouter.h"
#include "platform/core/SceneObject.h"
#include "platform/graph/EventBus.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace {

using namespace platform;

// One canvas pixel a unit over a 1000 x 500 screen: a button at the top right, a field at the
// bottom left.
class InputRouterTest : public testing_support::EngineFixture {
 protected:
  InputRouterTest() {
    auto& root = SceneObject::Create("Canvas");
    root.AddComponent<Canvas>().referenceResolution = {1000, 500};
    button = &Box(root, "PauseButton", {900, 400}).AddComponent<Button>();
    field = &Box(root, "Field", {100, 100}).AddComponent<InputField>();
    engine().Tapped().Connect([this](const TapEvent&) { ++taps; });
    pressed = EventBus::Register(EventHooks::ButtonPress, [this](const GraphEvent& e) { buttons.push_back(e.name); });
  }
  ~InputRouterTest() override { EventBus::Unregister(EventHooks::ButtonPress, pressed); }

  SceneObject& Box(SceneObject& root, const std::string& name, Vector2 centre) {
    auto& o = SceneObject::Create(name, &root);
    auto& rect = o.AddComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = {0, 0};
    rect.sizeDelta = {120, 80};
    rect.SetAnchoredPosition(centre);
    o.AddComponent<Image>().raycastTarget = true;
    return o;
  }
  // A frame with these events in it, then one fixed step for the taps to act.
  void Frame(std::vector<InputEvent> events) {
    for (const InputEvent& e : events) app::RouteInput(engine(), e, clock().Now(), 1000, 500);
    StepSeconds(0.04);
  }
  static InputEvent Press(float x, float y) {
    InputEvent e;
    e.action = InputAction::Tap;
    e.x = x;
    e.y = 500 - y;
    return e;
  }
  static InputEvent Key(int32_t key, InputAction action = InputAction::Tap) {
    InputEvent e;
    e.action = action;
    e.key = key;
    return e;
  }
  static InputEvent Typed(const char* text) {
    InputEvent e;
    e.action = InputAction::Text;
    e.text = text;
    return e;
  }

  Button* button;
  InputField* field;
  int taps = 0;
  int pressed = 0;
  std::vector<std::string> buttons;
};

TEST_F(InputRouterTest, APressOnTheInterfaceIsNotAJump) {
  int presses = 0;
  button->Pressed().Connect([&] { ++presses; });
  Frame({Press(900, 400)});
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(taps, 0);
  Frame({Press(500, 250)});
  EXPECT_EQ(taps, 1);
  Frame({Key(SDLK_SPACE)});
  EXPECT_EQ(taps, 2);
}

TEST_F(InputRouterTest, KeysTypeIntoAFocusedFieldInsteadOfJumping) {
  field->digitsOnly = true;
  Frame({Press(100, 100), Typed("1"), Key(SDLK_SPACE), Typed(" "), Typed("2"), Key(0, InputAction::Erase), Typed("7")});
  EXPECT_EQ(field->GetText(), "17");
  EXPECT_EQ(taps, 0);
  Frame({Key(SDLK_RETURN)});  // ends the editing, no jump
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(taps, 0);
  Frame({Key(SDLK_RETURN)});
  EXPECT_EQ(taps, 1);
}

TEST_F(InputRouterTest, BackPressesPauseUnlessAFieldIsBeingTypedIn) {
  int presses = 0;
  button->Pressed().Connect([&] { ++presses; });
  Frame({Press(100, 100), Key(SDLK_ESCAPE, InputAction::Back)});
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(presses, 0);
  Frame({Key(SDLK_ESCAPE, InputAction::Back)});
  EXPECT_EQ(presses, 1) << "the pause button on screen, pressed as a touch on it";
  EXPECT_EQ(taps, 0);
}

// Back presses what closes the panel in front before the screen's own buttons; a button
// moved out of view is not there to press; with nothing on screen the graph still hears of
// the pause button; the menu's quit only where the host can quit.
TEST_F(InputRouterTest, BackPressesTheFirstButtonOnScreenThatClosesOrGoesOn) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, Vector2>> shown;  // besides the pause button, unless it is moved away
    bool pauseButtonAway;
    bool canQuit;
    const char* pressed;  // "" when the graph hears of the pause button by name
  };
  const std::vector<Case> cases = {
      {"play", {}, false, true, "PauseButton"},
      {"the pause panel over the HUD", {{"ResumeButton", {500, 250}}, {"RestartButton", {300, 250}}}, false, true, "ResumeButton"},
      {"an offer", {{"WatchRewardedButton", {400, 250}}, {"SkipRewardedButton", {600, 250}}}, false, true, "SkipRewardedButton"},
      {"the quit question over the menu", {{"ExitButton", {900, 450}}, {"QuitNoButton", {600, 250}}}, true, true, "QuitNoButton"},
      {"the menu", {{"ExitButton", {900, 450}}, {"StartButton", {500, 250}}}, true, true, "ExitButton"},
      {"the menu in a page", {{"ExitButton", {900, 450}}, {"StartButton", {500, 250}}}, true, false, ""},
      {"settings moved out of view", {{"Close Button", {500, 2750}}, {"ExitButton", {900, 450}}}, true, true, "ExitButton"},
      {"settings in view", {{"Close Button", {500, 250}}, {"ExitButton", {900, 450}}}, true, true, "Close Button"},
      {"the level end", {{"RestartButton", {300, 250}}, {"NextButton", {700, 250}}}, false, true, "NextButton"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& root = SceneObject::Create("Panel");
    root.AddComponent<Canvas>().referenceResolution = {1000, 500};
    std::vector<std::string> touched;
    for (const auto& [name, centre] : c.shown) {
      std::string n = name;
      Box(root, name, centre).AddComponent<Button>().Pressed().Connect([&touched, n] { touched.push_back(n); });
    }
    button->Pressed().Connect([&touched] { touched.push_back("PauseButton"); });
    button->GetObject().SetActive(!c.pauseButtonAway);
    buttons.clear();
    app::RouteInput(engine(), Key(SDLK_AC_BACK, InputAction::Back), clock().Now(), 1000, 500, c.canQuit);
    if (*c.pressed) {
      EXPECT_EQ(touched, std::vector<std::string>{c.pressed});
      EXPECT_TRUE(buttons.empty());
    } else {
      EXPECT_TRUE(touched.empty());
      EXPECT_EQ(buttons, std::vector<std::string>{"PauseButton"});
    }
    button->Pressed().Clear();
    button->GetObject().SetActive(true);
    SceneObject::Destroy(root);
    StepSeconds(0.02);
  }
}

}  // namespace
