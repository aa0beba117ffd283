#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/data/Fields.h"
#include "platform/render/VirtualCamera.h"

namespace game::components {

/// Zooms the camera out as the hero gets faster and back in as it slows down: while
/// enabled, each physics step moves the virtual camera's lens size towards a target taken
/// from the hero's speed, at zoomSpeed units per second, until it is within
/// CameraScaleTolerance of it. The lens size at creation is the base zoom.
class CameraVelocityScale : public platform::Component {
 public:
  static constexpr float CameraScaleTolerance = 0.1f;

  /// Hero speed (the larger of |vx| and |vy|) below which the camera keeps its base zoom.
  float velocityRangeStart = 8;
  /// Hero speed at which the widest zoom is reached.
  float velocityRangeEnd = 20;
  /// The widest lens size; expected at or above the base zoom.
  float zoomRangeEnd = 10;
  /// Lens size change per second.
  float zoomSpeed = 1;

  static void Describe(platform::Fields<CameraVelocityScale>& f);
  static CameraVelocityScale& Instance();

  void Enable(bool enable) { m_Enable = enable; }
  bool IsEnabled() const { return m_Enable; }
  /// |target − current| > CameraScaleTolerance.
  bool ShouldScale(float current) const;
  /// Takes the zoom target from the hero's speed. The ratio is taken from 0, not from
  /// velocityRangeStart: at that speed the target jumps to its share of the range at once.
  void CalculateNextCameraScale();
  float NextCameraScale() const { return m_NextCameraScale; }
  float ZoomRangeStart() const { return m_ZoomRangeStart; }

  void Awake() override;
  void FixedUpdate() override;

 private:
  platform::Ref<platform::VirtualCamera> m_VirtualCamera;
  float m_ZoomRangeStart = 0;
  float m_NextCameraScale = 0;
  bool m_Enable = false;
  bool m_Registered = false;
};

}  // namespace game::components
