#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Listed.h"
#include "platform/core/Vector.h"
#include "platform/data/Fields.h"
#include "platform/physics/Bounds.h"

namespace platform {

class RenderContext;

/// The base of everything drawn. A renderer is drawn while it is enabled in an active object
/// (switching it off is SetEnabled(false)); sortingOrder orders renderers, lower first, and
/// renderers of equal order are drawn in the order they were made.
class Renderer : public Component, public Listed<Renderer> {
 public:
  int32_t sortingOrder = 0;

  Renderer();

  template <class T>
  static void DescribeBase(Fields<T>& f) {
    f.Add("sortingOrder", &T::sortingOrder);
  }

  /// Drawn now: enabled and its object active.
  bool IsVisible() const { return IsActiveAndEnabled(); }

  /// The world box it may cover now, for skipping what is off screen; none: always drawn.
  virtual std::optional<Bounds> DrawBounds(const RenderContext&) const { return std::nullopt; }
  /// Draws through the context's painter, in world units.
  virtual void Draw(RenderContext&) const {}

  using Listed<Renderer>::All;  // every renderer alive, in no order (sort by Serial)
  /// A number that grows with each renderer made: the tie-break of the drawing order.
  uint64_t Serial() const { return m_Serial; }

 private:
  uint64_t m_Serial;
};

}  // namespace platform
