#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/data/Fields.h"

namespace game::components {

class SpawnPosition;

/// A zone that, as the hero enters, makes its spawn point the hero's respawn point, with the
/// run direction the zone asks for.
class CheckpointTrigger : public platform::Component {
 public:
  bool isSpawnRightDirection = true;

  static void Describe(platform::Fields<CheckpointTrigger>& f);

  void Start() override;
  void OnTriggerEnter2D(platform::Collider2D& other) override;

 private:
  platform::Ref<SpawnPosition> m_SpawnPosition;
};

}  // namespace game::components
