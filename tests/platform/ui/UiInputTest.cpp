/*
 * Checks which element receives a press and what a focused text field accepts. Presses go in as
 * canvas points, are turned into screen pixels, and pass through UiInput to whatever lies under
 * them; buttons made here record their names in a shared list. Typed text has no target of its
 * own: it goes to the field that an earlier press focused, so the press has to come first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiWorld.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"

namespace {

using namespace platform;

// Names of pressed objects in the order the presses arrived. It outlives a test, so the fixture
// empties it, and tests with several presses clear it in between.
std::vector<std::string> g_Pressed;

class Recorder : public Component, public PointerDownHandler {
 public:
  void OnPointerDown(const PointerEvent&) override { g_Pressed.push_back(GetObject().Name()); }
};

class UiInputTest : public ui_test::UiWorld {
 protected:
  UiInputTest() { g_Pressed.clear(); }
  // A press at canvas point p (the canvas is one pixel a unit, y up).
  bool Press(Vector2 p) { return UiInput::PointerDown({p.x, 500 - p.y}, 1000, 500, 0); }
  // A panel that also records presses. A bare Panel takes a press but leaves no name, which lets a
  // test tell "taken" from "pressed".
  RectTransform& Button(const std::string& name, Vector2 at, Vector2 size, SceneObject* parent = nullptr) {
    auto& rect = Panel(name, at, size, parent);
    rect.GetObject().AddComponent<Recorder>();
    return rect;
  }
};

TEST_F(UiInputTest, ThePressGoesToTheTopmostThingUnderIt) {
  Button("Lower", {0, 0}, {300, 300});
  auto& dialog = Panel("Dialog", {50, 0}, {200, 200});  // later, so over the lower button
  Button("Ok", {0, -50}, {100, 50}, &dialog.GetObject());
  struct Case {
    const char* what;
    Vector2 at;
    bool hit;
    const char* pressed;
  };
  // Lower covers (350, 100) to (650, 400), the dialog (450, 150) to (650, 350) and Ok (500, 175)
  // to (600, 225). At (550, 320) the dialog covers Lower; it is not Lower's child, so Lower must
  // not hear of the press.
  const Case cases[] = {
      {"on the lower button, clear of the dialog", {370, 250}, true, "Lower"},
      {"on the dialog's button", {550, 200}, true, "Ok"},
      {"on the dialog, not its button: taken, nothing pressed", {550, 320}, true, ""},
      {"on nothing", {900, 450}, false, ""},
  };
  for (const Case& c : cases) {
    g_Pressed.clear();
    EXPECT_EQ(Press(c.at), c.hit) << c.what;
    // An empty list reads as "", so rows where nothing is pressed fit the same table.
    EXPECT_EQ(g_Pressed.empty() ? "" : g_Pressed.front(), std::string(c.pressed)) << c.what;
  }
}

TEST_F(UiInputTest, HiddenAndPassThroughPanelsTakeNoPress) {
  auto& lower = Button("Lower", {0, 0}, {300, 300});
  auto& cover = Panel("Cover", {0, 0}, {300, 300});
  cover.GetObject().SetActive(false);
  Press({500, 250});
  EXPECT_EQ(g_Pressed, std::vector<std::string>{"Lower"});
  cover.GetObject().SetActive(true);
  // The cover's image still asks for presses; the group's setting must win over it.
  cover.GetObject().AddComponent<CanvasGroup>().blocksRaycasts = false;
  g_Pressed.clear();
  Press({500, 250});
  EXPECT_EQ(g_Pressed, std::vector<std::string>{"Lower"});
  // A press goes to the button's own handlers even when it lands on a child's graphic.
  Panel("Label", {0, 0}, {50, 20}, &lower.GetObject());
  g_Pressed.clear();
  Press({500, 250});
  // The label has no handler, so the press climbs to its parent. Comparing the whole list also
  // catches a handler called twice.
  EXPECT_EQ(g_Pressed, std::vector<std::string>{"Lower"});
}

TEST_F(UiInputTest, AFieldTakesOnlyWhatItAllows) {
  auto& box = Panel("Field", {0, 0}, {300, 80});
  auto& field = box.GetObject().AddComponent<InputField>();
  auto& shown = Element("Shown", {0, 0}, {1, 1}, {}, {}, &box.GetObject()).GetObject().AddComponent<Text>();
  field.textComponent = &shown;
  struct Case {
    const char* what;
    bool digitsOnly;
    int limit;
    const char* typed;
    int backspaces;
    const char* text;
  };
  // A limit of 0 means no limit. In "n\xc3\xa9" the last two bytes are one UTF-8 character, so a
  // single backspace removes both; "a\xc3" ends in a lead byte with nothing after it.
  const Case cases[] = {
      {"digits", true, 0, "42", 0, "42"},
      {"letters and signs kept out", true, 0, "-4a2.", 0, "42"},
      {"the limit", true, 3, "12345", 0, "123"},
      {"backspace", true, 0, "123", 1, "12"},
      {"backspace on nothing", true, 0, "", 2, ""},
      {"any text, control characters kept out", false, 0, "Ab\n\t c", 0, "Ab c"},
      {"a whole character goes on backspace", false, 0, "n\xc3\xa9", 1, "n"},
      {"a broken sequence is dropped", false, 0, "a\xc3", 0, "a"},
  };
  for (const Case& c : cases) {
    field.digitsOnly = c.digitsOnly;
    field.characterLimit = c.limit;
    // The same field serves all rows and typing adds to its text, so it must start empty.
    field.SetText("");
    EXPECT_TRUE(Press({500, 250})) << c.what;
    ASSERT_TRUE(field.IsFocused()) << c.what;
    // True means that a field was there to take the typing, even if it kept none of it: the row
    // that types "" expects true as well.
    EXPECT_TRUE(UiInput::TextTyped(c.typed)) << c.what;
    for (int k = 0; k < c.backspaces; ++k) UiInput::KeyPressed(UiKey::Backspace);
    EXPECT_EQ(field.GetText(), c.text) << c.what;
    // A press elsewhere ends the editing; typing then goes nowhere.
    Press({10, 10});
    // (10, 10) lies outside the field, which covers (350, 210) to (650, 290).
    EXPECT_FALSE(field.IsFocused()) << c.what;
    EXPECT_FALSE(UiInput::TextTyped("9")) << c.what;
  }
}

}  // namespace
