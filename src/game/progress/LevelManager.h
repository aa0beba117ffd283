#pragma once
#include <string>
#include <vector>

#include "game/progress/LevelInfo.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/data/Fields.h"
#include "platform/data/SceneLoader.h"

namespace platform {
class SceneObject;
}

namespace game::components {

class LevelBlocks;

/// The level catalogue, and the building of the chosen level into the level scene: a copy
/// of the level's template with the block groups of the run's mode painted into the shared
/// tilemap, the level's tutorial overlay, and a camera when the scene has none. Publishes the
/// built level's facts to the rest of the game. One persistent instance.
class LevelManager : public platform::Component {
 public:
  static constexpr int DefaultTutorialLevels = 10;

  platform::TemplateRef cameraPrefab;
  std::vector<LevelInfo> levels;
  int tutorialLevels = DefaultTutorialLevels;
  /// A catalogue file data/levels/<catalogue>.json to take `levels` and `tutorialLevels`
  /// from at wake; empty: the fields as set.
  std::string catalogue;

  static void Describe(platform::Fields<LevelManager>& f);
  static LevelManager& Instance();

  int LevelIndex() const { return m_LevelIndex; }
  const std::string& LevelName() const { return m_LevelName; }
  float AverageLevelTime() const { return m_AverageLevelTime; }
  float BestLevelTime() const { return m_BestLevelTime; }
  bool HasRewardedBlocks() const { return m_HasRewardedBlocks; }
  platform::SceneObject* Tutorial() const { return m_Tutorial.Get(); }
  /// The built level's world (its catalogue entry's `world`): its palette and the HUD's prefix.
  const std::string& WorldName() const { return m_WorldName; }
  int LevelCount() const { return static_cast<int>(levels.size()); }
  int TutorialLevels() const { return tutorialLevels; }
  bool IsTutorialLevel() const { return m_LevelIndex < tutorialLevels; }

  /// Builds level number `level` (1-based) into the active scene, or tiles the level already
  /// placed in it. A number outside 1 to LevelCount throws GameError.
  void BuildLevel(int level);
  /// A copy of the level's tutorial overlay under the interface's panel container, or
  /// nullptr when the level has none.
  platform::SceneObject* InstantiateTutorial(const LevelInfo& info);
  /// Publishes the facts of level `levelIndex` (0-based) as BuildLevel does, without copying
  /// its map: for tests and tools that show a level's interface alone.
  void SetCurrentLevel(int levelIndex, const LevelInfo& info, bool hasRewardedBlocks,
                       platform::SceneObject* tutorial = nullptr);

  void Awake() override;

 private:
  LevelBlocks& CopyLevel(const LevelInfo& info);
  void EnsureCamera();
  /// Draws the level in its world's palette (data/palettes/<world>.json).
  void UseWorldPalette() const;

  int m_LevelIndex = 0;
  std::string m_LevelName;
  float m_AverageLevelTime = 0;
  float m_BestLevelTime = 0;
  bool m_HasRewardedBlocks = false;
  platform::Ref<platform::SceneObject> m_Tutorial;
  std::string m_WorldName = "Forest";
};

}  // namespace game::components
