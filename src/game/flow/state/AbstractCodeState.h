#pragma once

namespace platform {
class Component;
}

namespace game {

/// The game's work for one graph state: entered and left as the graph moves. One object
/// serves every visit of its state for the life of its container.
class AbstractCodeState {
 public:
  virtual ~AbstractCodeState() = default;
  /// Called once, when the container is created, before any OnEnter.
  virtual void Attach(platform::Component& /*parent*/) {}
  virtual void OnEnter() {}
  /// Per-frame step; part of the interface, though nothing drives it.
  virtual void OnUpdate() {}
  virtual void OnExit() {}
};

}  // namespace game
