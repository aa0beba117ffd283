#pragma once
#include "platform/core/Component.h"
#include "platform/core/Vector.h"
#include "platform/data/Fields.h"

namespace platform {

/// An orthographic camera looking down the z axis at its object's position. A scene "has a
/// camera" while one is alive in it; the interface canvas draws with one.
class Camera : public Component {
 public:
  /// Half the height of the view in world units.
  float orthographicSize = 5;
  Color backgroundColor{0.2f, 0.3f, 0.45f, 1};

  static void Describe(Fields<Camera>& f);

  float OrthographicSize() const { return orthographicSize; }
  void SetOrthographicSize(float size) { orthographicSize = size; }
  /// The first active camera of the running engine, or nullptr.
  static Camera* Main();
};

}  // namespace platform
