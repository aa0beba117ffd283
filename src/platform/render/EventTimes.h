#pragma once

namespace platform {

/// The moment an input event happened, as its SDL time stamp. SDL stamps an event when it
/// reads it; the browser knows when the touch or key itself happened, which can be a step or
/// more earlier when the page was busy.
class EventTimes {
 public:
  /// From now on, input events carry the moment they happened where the platform knows it.
  static void Install();
};

}  // namespace platform
