#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Signal.h"
#include "platform/graph/GraphValue.h"

namespace platform {

/// One event on the bus: the hook it is raised under, the object it is aimed at (custom
/// events) or raised by (buttons), its name and its arguments.
struct GraphEvent {
  std::string hook;
  Ref<SceneObject> target;
  std::string name;
  std::vector<GraphValue> args;
};

/// Hook names the state machines listen under.
struct EventHooks {
  static constexpr const char* Custom = "Custom";
  /// A button was pressed; the event's name is the button object's name.
  static constexpr const char* ButtonPress = "OnButtonPress";
  /// The player tapped the screen.
  static constexpr const char* Tap = "OnTap";
};

/// Delivers graph events to whoever listens under their hook. Main thread only.
class EventBus {
 public:
  static int Register(const std::string& hook, std::function<void(const GraphEvent&)> listener);
  static void Unregister(const std::string& hook, int id);
  static void Trigger(const GraphEvent& event);
};

/// Custom events, raised by name on a scene object: the state machines on that object get them.
struct CustomEvent {
  static void Trigger(SceneObject& target, std::string name, std::vector<GraphValue> args = {});
};

/// The custom event node for buttons: a press of the button object raises it.
struct ButtonPressEvent {
  static void Trigger(SceneObject& button);
};

}  // namespace platform
