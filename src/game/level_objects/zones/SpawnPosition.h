#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"
#include "platform/data/Fields.h"

namespace game::components {

/// Where a checkpoint brings the hero back: the marker object's position (the marker is
/// removed in the running game), or the zone's own position without a marker. While a level
/// is edited it keeps the marker on the centre of its grid cell.
class SpawnPosition : public platform::Component {
 public:
  platform::Ref<platform::SceneObject> spawnPoint;
  int spawnX = 0, spawnY = 0;  // grid cell of the marker, -99 to 99

  static void Describe(platform::Fields<SpawnPosition>& f);

  /// The resolved spawn point (set when the running game creates the component).
  platform::Vector2 Position() const { return m_SpawnPosition; }

  void Awake() override;
  void Update() override;

 private:
  platform::Vector2 m_SpawnPosition;
};

}  // namespace game::components
