/*
 * Keeps one process-wide table from hook name to signal, and hands each raised event to the
 * listeners connected under its hook. An id only disconnects under the hook it was registered
 * with.
 */
#include "platform/graph/EventBus.h"

namespace platform {
namespace {

std::map<std::string, Signal<const GraphEvent&>, std::less<>>& Hooks() {
  static std::map<std::string, Signal<const GraphEvent&>, std::less<>> hooks;
  return hooks;
}

}  // namespace

int EventBus::Register(const std::string& hook, std::function<void(const GraphEvent&)> listener) {
  return Hooks()[hook].Connect(std::move(listener));
}

void EventBus::Unregister(const std::string& hook, int id) {
  // Looking up with find keeps an unknown hook from gaining an empty table entry.
  auto it = Hooks().find(hook);
  if (it != Hooks().end()) it->second.Disconnect(id);
}

void EventBus::Trigger(const GraphEvent& event) {
  auto it = Hooks().find(event.hook);
  if (it != Hooks().end()) it->second.Emit(event);
}

void CustomEvent::Trigger(SceneObject& target, std::string name, std::vector<GraphValue> args) {
  EventBus::Trigger(GraphEvent{EventHooks::Custom, &target, std::move(name), std::move(args)});
}

void ButtonPressEvent::Trigger(SceneObject& button) {
  EventBus::Trigger(GraphEvent{EventHooks::ButtonPress, &button, button.Name(), {}});
}

}  // namespace platform
