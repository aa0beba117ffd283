#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/presentation/ui/ButtonOnPress.h"
#include "game/presentation/ui/ButtonPressMessageListener.h"
#include "game/presentation/ui/InterfaceWorld.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/graph/EventBus.h"
#include "platform/ui/UiInput.h"

namespace {

using game::components::ButtonOnPress;
using game::components::ButtonPressMessageListener;
using platform::SceneObject;

// The graph's button events as the bus delivers them.
class ButtonPressMessageListenerTest : public interface_test::InterfaceWorld {
 protected:
  ButtonPressMessageListenerTest() {
    m_Listener = platform::EventBus::Register(ButtonPressMessageListener::OnButtonPress,
                                              [this](const platform::GraphEvent& e) { events.push_back(e); });
  }
  ~ButtonPressMessageListenerTest() override {
    platform::EventBus::Unregister(ButtonPressMessageListener::OnButtonPress, m_Listener);
  }

  std::vector<platform::GraphEvent> events;

 private:
  int m_Listener = 0;
};

TEST_F(ButtonPressMessageListenerTest, APressedButtonIsAnnouncedToTheGraphAfterItsOwnCalls) {
  Load(R"({"objects": [{"name": "Interface", "components": [{"type": "Canvas"}], "children": [
    {"name": "Settings Panel"},
    {"name": "GraphicsButton", "components": [{"type": "RectTransform"}, {"type": "Image", "raycastTarget": true},
      {"type": "ButtonPressMessageListener"},
      {"type": "ButtonOnPress", "onPress": [{"target": "Interface/Settings Panel", "method": "SetActive", "argument": false}]}]}
  ]}]})");
  SceneObject& button = *engine().FindObject("Interface/GraphicsButton");
  SceneObject& panel = *engine().FindObject("Interface/Settings Panel");
  bool panelHiddenFirst = false;
  int listener = platform::EventBus::Register("OnButtonPress", [&](const platform::GraphEvent&) {
    panelHiddenFirst = !panel.ActiveSelf();
  });
  engine().Step();  // the listener hooks in at its start, whatever the order on the object
  ASSERT_TRUE(platform::UiInput::PointerDown({960, 540}, 1920, 1080, engine().RealTime()));
  platform::EventBus::Unregister("OnButtonPress", listener);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].hook, "OnButtonPress");
  EXPECT_EQ(events[0].target.Get(), &button);
  EXPECT_EQ(events[0].name, "GraphicsButton");
  EXPECT_TRUE(panelHiddenFirst);
}

TEST_F(ButtonPressMessageListenerTest, WithoutAButtonOrOnceRemovedNothingIsAnnounced) {
  auto& lone = SceneObject::Create("Lone");
  lone.AddComponent<ButtonPressMessageListener>();
  auto& object = SceneObject::Create("Button");
  auto& button = object.AddComponent<ButtonOnPress>();
  auto& listener = object.AddComponent<ButtonPressMessageListener>();
  engine().Step();
  EXPECT_TRUE(log.Messages(platform::LogLevel::Exception).empty());
  EXPECT_TRUE(log.Messages(platform::LogLevel::Error).empty());
  button.OnPointerDown({});
  EXPECT_EQ(events.size(), 1u);
  platform::Component::Destroy(listener);
  button.OnPointerDown({});
  EXPECT_EQ(events.size(), 1u) << "the button stays; its announcer is gone";
}

}  // namespace
