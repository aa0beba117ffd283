#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraRigDriver.h"
#include "platform/render/VirtualCamera.h"

namespace game::components {

/// Points the camera rig at the hero and keeps the view inside the level's bounds. Sits on
/// the real camera, beside the rig's driver, with the virtual camera in a child.
class CameraFollow : public platform::Component {
 public:
  static CameraFollow& Instance();

  /// The virtual camera follows the hero's object, which becomes the volume trigger.
  void StartFollow();
  /// The virtual camera follows nothing, the driver is switched off (the view stays where it
  /// is) and the volume trigger is cleared.
  void StopFollow();
  /// Confines the virtual camera to the polygon collider of the object tagged LevelBounds,
  /// when there is one; otherwise nothing changes.
  void TurnLevelBounds();

  void Awake() override;

 private:
  platform::Ref<platform::Camera> m_Camera;
  platform::Ref<platform::CameraRigDriver> m_RigDriver;
  platform::Ref<platform::VirtualCamera> m_VirtualCamera;
};

}  // namespace game::components
