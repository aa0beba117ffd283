#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Vector.h"
#include "platform/data/Fields.h"

namespace platform {

/// The base of everything drawn. A renderer is drawn while it is enabled in an active object
/// (switching it off is SetEnabled(false)); sortingOrder orders renderers on one layer.
class Renderer : public Component {
 public:
  int32_t sortingOrder = 0;

  template <class T>
  static void DescribeBase(Fields<T>& f) {
    f.Add("sortingOrder", &T::sortingOrder);
  }

  /// Drawn now: enabled and its object active.
  bool IsVisible() const { return IsActiveAndEnabled(); }
  /// The colour the renderer is tinted with, for animation to drive; nullptr when it has none.
  virtual Color* TintColor() { return nullptr; }
};

}  // namespace platform
