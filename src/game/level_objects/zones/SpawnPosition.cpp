/*
 * Settles the spawn point once when the game runs, and in the editor keeps the marker on its grid
 * cell instead.
 */
#include "game/level_objects/zones/SpawnPosition.h"

#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"

namespace game::components {

void SpawnPosition::Describe(platform::Fields<SpawnPosition>& f) {
  f.Add("spawnPoint", &SpawnPosition::spawnPoint).Add("spawnX", &SpawnPosition::spawnX).Add("spawnY", &SpawnPosition::spawnY);
}

void SpawnPosition::Awake() {
  if (!platform::Application::IsPlaying()) return;
  // Update has work only while editing, so the running game switches it off.
  SetEnabled(false);
  if (platform::SceneObject* marker = spawnPoint.Get()) {
    // Read before the marker is destroyed on the next line.
    m_SpawnPosition = marker->GetTransform().Position();
    platform::SceneObject::Destroy(*marker);
  } else {
    m_SpawnPosition = GetTransform().Position();
  }
}

void SpawnPosition::Update() {
  if (platform::Application::IsPlaying()) return;
  // The half unit moves from the cell's corner to its centre: cell (3, -2) gives (3.5, -1.5).
  if (platform::SceneObject* marker = spawnPoint.Get())
    marker->GetTransform().SetPosition({spawnX + 0.5f, spawnY + 0.5f, 0});
}

}  // namespace game::components
