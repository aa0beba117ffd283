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
  Frame({Press(100, 100), Key(SDLK_ESCAPE, InputAction::Back)});
  EXPECT_FALSE(field->IsFocused());
  EXPECT_TRUE(buttons.empty());
  Frame({Key(SDLK_ESCAPE, InputAction::Back)});
  EXPECT_EQ(buttons, std::vector<std::string>{"PauseButton"});
}

}  // namespace
