#pragma once

namespace platform {

/// A rectangle in pixels, y down.
struct PixelRect {
  float x = 0, y = 0, w = 0, h = 0;
};

}  // namespace platform
