#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Camera;
class SceneObject;
}  // namespace platform

namespace game::components {

/// The root of the game's interface canvas: gives the canvas the camera it draws with and
/// names the object the screen panels hang under (the first layout element of the canvas).
class UiController : public platform::Component {
 public:
  static UiController& Instance();

  /// The panel container, or nullptr when the canvas has no layout element.
  platform::SceneObject* Panels() const { return m_Panels.Get(); }
  /// The canvas on this object draws with `camera` from now on.
  void SetLevelCamera(platform::Camera& camera);

  void Awake() override;

 private:
  platform::Ref<platform::SceneObject> m_Panels;
};

}  // namespace game::components
