#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Listed.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"
#include "platform/data/Fields.h"

namespace platform {

/// What a virtual camera wants the real camera to show.
struct CameraState {
  Vector2 position;
  float orthographicSize = 5;
};

/// One view a CameraRigDriver can put on its camera: it follows a target with damping, adds
/// an offset, carries a lens size, and is kept inside the bounds of a CameraConfiner2D on
/// its object. It moves only when a driver updates it (UpdateState).
///
/// The target's place is its Rigidbody2D's interpolated pose when that body interpolates,
/// else its transform's position, so that the view moves smoothly at any refresh rate.
class VirtualCamera : public Component, public Listed<VirtualCamera> {
 public:
  /// The share of the gap left after `damping` seconds: e^-3, about 5 %.
  static constexpr float DampingRate = 3;
  static constexpr float MinOrthographicSize = 0.01f;

  Ref<SceneObject> follow;
  /// Half the height of the view in world units.
  float orthographicSize = 5;
  /// Per axis, about the seconds the view takes to close most (95 %) of the gap to its
  /// target; 0: locked to it.
  Vector2 damping;
  Vector2 offset;
  /// The driver shows the enabled virtual camera of highest priority.
  int32_t priority = 10;

  static void Describe(Fields<VirtualCamera>& f);

  SceneObject* Follow() const { return follow.Get(); }
  /// A new target is taken up at once at the next update: no glide from where the view was.
  void SetFollow(SceneObject* target) { follow = target; }
  float OrthographicSize() const { return orthographicSize; }
  void SetOrthographicSize(float size) { orthographicSize = size > MinOrthographicSize ? size : MinOrthographicSize; }
  int32_t Priority() const { return priority; }
  void SetPriority(int32_t p) { priority = p; }

  CameraState State() const;
  /// Moves the view dt seconds towards the target and confines it, for a picture of that
  /// width over height whose camera keeps the width of `designAspect` below it (Camera): the
  /// view confined is the one shown. Without a target the view stays where it is (still
  /// confined).
  void UpdateState(float dt, float aspect, float designAspect = 0);
  /// Puts the view on its target at once (confined, with the aspect of the last update).
  void SnapToTarget();
  /// Where the view would be with no damping and no confiner; false without a target.
  bool TargetPosition(Vector2& out) const;

  void Awake() override;

 private:
  Vector2 Confined(Vector2 center) const;

  Vector2 m_Position;
  float m_Aspect = 16.0f / 9.0f;
  float m_DesignAspect = 0;
  Ref<SceneObject> m_Tracked;  // the target the view was last put on
};

}  // namespace platform
