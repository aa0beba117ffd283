#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/data/Fields.h"
#include "platform/render/Camera.h"

namespace platform {

/// The root of an interface: its elements are laid out in the view of `worldCamera` (or over
/// the whole window while it has none).
class Canvas : public Component {
 public:
  Ref<Camera> worldCamera;

  static void Describe(Fields<Canvas>& f);

  Camera* WorldCamera() const { return worldCamera.Get(); }
  void SetWorldCamera(Camera* camera) { worldCamera = camera; }
};

}  // namespace platform
