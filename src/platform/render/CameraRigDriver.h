#pragma once
#include "platform/core/Component.h"

namespace platform {

class VirtualCamera;

/// Drives the Camera on its object from the live virtual camera: the enabled one in an
/// active object with the highest priority (the first found on ties). While enabled, each
/// late update moves that virtual camera on by the frame's game time, with the camera's
/// aspect, and copies its position (x, y; the camera keeps its z) and lens size to the
/// camera. The first update after being enabled puts the view straight on the target.
/// Disabled, the camera keeps its last view, whatever the virtual camera does meanwhile.
class CameraRigDriver : public Component {
 public:
  /// The virtual camera that drives the view, or nullptr when there is none.
  static VirtualCamera* LiveVirtualCamera();

  void OnEnable() override { m_Snap = true; }
  void LateUpdate() override;

 private:
  bool m_Snap = true;
};

}  // namespace platform
