#pragma once
#include <cstdint>
#include <optional>

#include "platform/async/Task.h"
#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace game::components {

/// The one object that lives for the whole run: it keeps the frame rate and chooses which
/// level the level scene builds: the saved level while the catalogue lasts, then random
/// replays once the game has been passed. Levels are numbered from 1.
class GameManager : public platform::Component {
 public:
  static constexpr const char* LevelScene = "Level";

  int32_t targetFramerate = 60;

  static void Describe(platform::Fields<GameManager>& f);
  static GameManager& Instance();
  static GameManager* InstanceOrNull();

  std::optional<int> LastLoadedLevel() const { return m_LastLoadedLevel; }
  /// The saved level is past the catalogue: the game has been passed and this is a replay.
  bool IsLevelRepeat() const;
  /// The saved level within 1 to the catalogue's count + 1 (passed): a damaged store's value
  /// below or above reads as the nearest end, never as a level the catalogue lacks.
  static int SavedLevel();

  /// The level loaded last in this run again (a restart), or the current level the first time.
  void LoadCurrentLevel();
  void LoadNextLevel();
  int GetCurrentLevel();
  int GetRandomLevel();
  void LoadLevelScene(int level);

  void Awake() override;
  /// Reports the start of the game and starts the analytics daemon.
  void Start() override;
  /// Sends the end of the game, best effort.
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
  std::optional<int> m_LastLoadedLevel;
  bool m_IsInstance = false;
  platform::Task<void> m_EndGame;
};

}  // namespace game::components
