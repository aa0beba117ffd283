#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "game/presentation/ui/ButtonOnPress.h"
#include "game/presentation/ui/InterfaceWorld.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/DataError.h"
#include "platform/ui/UiEvent.h"
#include "platform/ui/UiInput.h"

namespace {

using game::components::ButtonOnPress;
using platform::SceneObject;

std::vector<std::string>& Notes() {
  static std::vector<std::string> notes;
  return notes;
}

// A component whose interface methods note that they ran.
struct Probe : platform::Component {
  void Note() { Notes().push_back(GetObject().Name() + ".Note"); }
  void Set(bool on) { Notes().push_back(GetObject().Name() + ".Set(" + (on ? "true" : "false") + ")"); }
  void Fail() { throw std::runtime_error("probe failed"); }
  void OnDisable() override { Notes().push_back(GetObject().Name() + " hidden"); }
};

class ButtonOnPressTest : public interface_test::InterfaceWorld {
 protected:
  ButtonOnPressTest() {
    platform::ComponentRegistry::Global().Add<Probe>("Probe");
    platform::UiMethods::Register<Probe>("Note", &Probe::Note);
    platform::UiMethods::Register<Probe>("Set", &Probe::Set);
    platform::UiMethods::Register<Probe>("Fail", &Probe::Fail);
    Notes().clear();
  }

  /// A canvas with probes First, Second and Pause Panel, and a button in the middle of the
  /// screen whose onPress is `calls`.
  static std::string Scene(const std::string& calls) {
    return R"({"objects": [{"name": "Interface", "components": [{"type": "Canvas"}], "children": [
      {"name": "First", "components": [{"type": "Probe"}]},
      {"name": "Second", "components": [{"type": "Probe"}]},
      {"name": "Pause Panel", "components": [{"type": "Probe"}]},
      {"name": "Plain"},
      {"name": "Button", "components": [{"type": "RectTransform"}, {"type": "Image", "raycastTarget": true},
        {"type": "ButtonOnPress", "onPress": )" +
           calls + R"(}]}]}]})";
  }
  ButtonOnPress& Button() { return *engine().FindObject("Interface/Button")->GetComponent<ButtonOnPress>(); }
  bool PressMiddle() { return platform::UiInput::PointerDown({960, 540}, 1920, 1080, engine().RealTime()); }
};

TEST_F(ButtonOnPressTest, APressRunsTheSceneCallsInOrderThenTheCodeCallbacks) {
  Load(Scene(R"([
    {"target": "Interface/First", "component": "Probe", "method": "Note"},
    {"target": "Interface/Pause Panel", "method": "SetActive", "argument": false},
    {"target": "Interface/Second", "component": "Probe", "method": "Note"},
    {"target": "Interface/First", "component": "Probe", "method": "Set", "argument": true}])"));
  Button().onPress.AddListener([] { Notes().push_back("first callback"); });
  Button().onPress.AddListener([] { Notes().push_back("second callback"); });
  ASSERT_TRUE(PressMiddle());
  EXPECT_EQ(Notes(), (std::vector<std::string>{"First.Note", "Pause Panel hidden", "Second.Note", "First.Set(true)",
                                               "first callback", "second callback"}));
  EXPECT_FALSE(engine().FindObject("Interface")->GetTransform().GetChild(2).GetObject().ActiveSelf());
  Notes().clear();
  ASSERT_TRUE(PressMiddle());
  EXPECT_EQ(Notes().size(), 5u) << "every press runs them again (the panel is already hidden)";
}

// A settings switch shows one face at a time: each press flips both.
TEST_F(ButtonOnPressTest, ToggleActiveFlipsAnObjectEveryPress) {
  Load(Scene(R"([
    {"target": "Interface/First", "method": "ToggleActive"},
    {"target": "Interface/Second", "method": "ToggleActive"}])"));
  auto* first = engine().FindObject("Interface/First");
  auto* second = engine().FindObject("Interface/Second");
  second->SetActive(false);
  for (bool firstShown : {false, true, false}) {
    ASSERT_TRUE(PressMiddle());
    EXPECT_EQ(first->ActiveSelf(), firstShown);
    EXPECT_EQ(second->ActiveSelf(), !firstShown);
  }
}

TEST_F(ButtonOnPressTest, AFailingCallIsLoggedAndTheRestStillRun) {
  struct Case {
    const char* name;
    const char* call;
    const char* logged;
    platform::LogLevel level;
  };
  const Case cases[] = {
      {"a method that throws", R"({"target": "Interface/Second", "component": "Probe", "method": "Fail"})", "probe failed",
       platform::LogLevel::Exception},
      {"a target destroyed since loading", R"({"target": "Interface/Second", "component": "Probe", "method": "Note"})",
       "gone", platform::LogLevel::Error},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine().ResetScene("Test");
    log.Clear();
    Load(Scene(std::string("[") + c.call + R"(, {"target": "Interface/First", "component": "Probe", "method": "Note"}])"));
    if (c.level == platform::LogLevel::Error) SceneObject::Destroy(*engine().FindObject("Interface/Second"));
    Notes().clear();
    Button().onPress.AddListener([] { Notes().push_back("callback"); });
    ASSERT_TRUE(PressMiddle());
    EXPECT_EQ(Notes(), (std::vector<std::string>{"First.Note", "callback"}));
    EXPECT_TRUE(log.Contains(c.level, c.logged));
  }
}

TEST_F(ButtonOnPressTest, ABrokenCallFailsTheLoadAtItsField) {
  struct Case {
    const char* name;
    const char* calls;
    const char* field;
    const char* detail;
  };
  const Case cases[] = {
      {"unknown component", R"([{"target": "Interface/First", "component": "Nope", "method": "Note"}])",
       "onPress[0].component", "unknown component type 'Nope'"},
      {"unknown method", R"([{"target": "Interface/First", "component": "Probe", "method": "Nope"}])",
       "onPress[0].method", "Probe has no method 'Nope'"},
      {"a kind without methods", R"([{"target": "Interface/Button", "component": "Image", "method": "Note"}])",
       "onPress[0].method", "Image has no method 'Note'"},
      {"missing argument", R"([{"target": "Interface/First", "component": "Probe", "method": "Set"}])", "onPress[0]",
       "takes a true or false 'argument'"},
      {"argument to a plain method",
       R"([{"target": "Interface/First", "component": "Probe", "method": "Note", "argument": true}])",
       "onPress[0].argument", "takes no argument"},
      {"argument not a bool",
       R"([{"target": "Interface/First", "component": "Probe", "method": "Set", "argument": 1}])",
       "onPress[0].argument", "boolean"},
      {"object method other than SetActive", R"([{"target": "Interface/First", "method": "Destroy"}])",
       "onPress[0].method", "name a component"},
      {"SetActive without argument", R"([{"target": "Interface/First", "method": "SetActive"}])", "onPress[0]",
       "argument"},
      {"ToggleActive with an argument", R"([{"target": "Interface/First", "method": "ToggleActive", "argument": true}])",
       "onPress[0].argument", "takes no argument"},
      {"no such object", R"([{"target": "Interface/Gone", "component": "Probe", "method": "Note"}])",
       "onPress[0].target", "no object at path 'Interface/Gone'"},
      {"target without the component", R"([{"target": "Interface/Plain", "component": "Probe", "method": "Note"}])",
       "onPress[0].target", "has no Probe"},
      {"no target", R"([{"component": "Probe", "method": "Note"}])", "onPress[0]", "missing member 'target'"},
      {"null target", R"([{"target": null, "component": "Probe", "method": "Note"}])", "onPress[0].target",
       "expected the path"},
      {"no method", R"([{"target": "Interface/First", "component": "Probe"}])", "onPress[0]", "missing member 'method'"},
      {"misspelt member", R"([{"target": "Interface/First", "component": "Probe", "method": "Note", "argumnet": true}])",
       "onPress[0].argumnet", "unknown member"},
      {"second call broken",
       R"([{"target": "Interface/First", "component": "Probe", "method": "Note"}, {"target": "Interface/First", "method": "Hide"}])",
       "onPress[1].method", "name a component"},
      {"not a list", R"({"target": "Interface/First", "method": "SetActive", "argument": true})", "onPress",
       "expected an array"},
      {"a call not an object", R"(["Interface/First"])", "onPress[0]", "expected a call object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      (void)platform::BuildScene(Scene(c.calls), "broken.json");
      ADD_FAILURE() << "loaded";
    } catch (const platform::DataError& e) {
      EXPECT_EQ(e.Where().object, "Interface/Button") << e.what();
      EXPECT_EQ(e.Where().component, "ButtonOnPress") << e.what();
      EXPECT_EQ(e.Where().field, c.field) << e.what();
      EXPECT_NE(e.Detail().find(c.detail), std::string::npos) << e.Detail();
    }
  }
}

TEST_F(ButtonOnPressTest, NoCallsIsAPressThatDoesNothing) {
  for (const char* calls : {"[]", "null"}) {
    SCOPED_TRACE(calls);
    engine().ResetScene("Test");
    Load(Scene(calls));
    Notes().clear();
    EXPECT_TRUE(PressMiddle());
    EXPECT_TRUE(Notes().empty());
  }
}

}  // namespace
