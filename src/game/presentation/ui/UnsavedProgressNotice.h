#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/data/Fields.h"

namespace platform {
class SceneObject;
}

namespace game::components {

/// The level end's line for a finished level that is not in the store yet (the disk refused
/// it; the store keeps trying): `line` is shown exactly while the saved level waits to be
/// written, and hidden once it lands.
class UnsavedProgressNotice : public platform::Component {
 public:
  platform::Ref<platform::SceneObject> line;

  static void Describe(platform::Fields<UnsavedProgressNotice>& f);

  void Awake() override { Update(); }
  void Update() override;
};

}  // namespace game::components
