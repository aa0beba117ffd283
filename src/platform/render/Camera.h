#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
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
  /// Width over height of the picture drawn; the drawing host sets it from its output before
  /// each frame, so that a rig confining the view knows how wide the view is.
  float aspect = 16.0f / 9.0f;
  /// The narrowest view the game is designed for: a narrower screen (4:3) keeps this view's
  /// width and sees more above and below instead of less ahead; a wider one sees further.
  float designAspect = 16.0f / 9.0f;
  /// The object whose position decides which post-processing volumes apply; empty: the
  /// camera's own object.
  Ref<SceneObject> volumeTrigger;

  Camera();
  ~Camera() override;
  static void Describe(Fields<Camera>& f);
  void Awake() override;

  float OrthographicSize() const { return orthographicSize; }
  void SetOrthographicSize(float size) { orthographicSize = size; }
  float Aspect() const { return aspect; }
  void SetAspect(float a) { aspect = a > 0 ? a : aspect; }
  /// Half the width and half the height of the view in world units.
  Vector2 HalfExtents() const { return ShownHalfExtents(orthographicSize, aspect, designAspect); }
  /// Half extents of the view shown for a lens of that size on a picture of that aspect: below
  /// `design` the design width is kept and the view grows taller. A `design` of 0 keeps none.
  static Vector2 ShownHalfExtents(float size, float aspect, float design) {
    float h = aspect < design ? size * design / aspect : size;
    return {h * aspect, h};
  }
  /// The aspect of the screen the game is shown on, once a host has said (a window, the
  /// page, a screenshot's size): every camera takes it, those made later too, so that the
  /// view is confined for the picture drawn from the first frame on. 0: not known.
  static void SetScreenAspect(float a);
  static float ScreenAspect();
  SceneObject* VolumeTrigger() const { return volumeTrigger.Get(); }
  void SetVolumeTrigger(SceneObject* trigger) { volumeTrigger = trigger; }

  /// The first active camera of the running engine, or nullptr. Cameras keep a list of
  /// themselves, so finding one never searches the scene.
  static Camera* Main();
};

}  // namespace platform
