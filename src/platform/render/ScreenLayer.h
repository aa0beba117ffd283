#pragma once
#include <cstdint>

#include "platform/core/Listed.h"

namespace platform {

class Camera;
class Component;
class Graphics;

/// Something drawn over the finished world picture in screen space, such as an interface
/// canvas. The scene renderer draws every live, active layer that asks to be drawn over the
/// main camera, lowest ScreenOrder first.
class ScreenLayer : public Listed<ScreenLayer> {
 public:
  virtual ~ScreenLayer() = default;
  /// The component the layer is, for its liveness and activity.
  virtual const Component& LayerComponent() const = 0;
  virtual bool DrawsOver(const Camera* mainCamera) const = 0;
  virtual int32_t ScreenOrder() const = 0;
  virtual void DrawScreen(Graphics& graphics, double realTime) = 0;
};

}  // namespace platform
