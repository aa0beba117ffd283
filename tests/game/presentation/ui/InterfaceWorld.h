#pragma once
#include <string>

#include "game/presentation/ui/RegisterInterfaceComponents.h"
#include "game/presentation/ui/SettingsController.h"
#include "game/progress/GameStatus.h"
#include "game/progress/LevelInfo.h"
#include "game/progress/LevelManager.h"
#include "platform/core/SceneObject.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/SceneLoader.h"
#include "platform/ui/RegisterUiComponents.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

namespace interface_test {

/// The run's objects the screens read (the status and the level manager, outliving scene
/// loads as in the game) with the interface kinds registered by name, on a virtual clock.
class InterfaceWorld : public testing_support::EngineFixture {
 protected:
  InterfaceWorld() {
    auto& registry = platform::ComponentRegistry::Global();
    platform::RegisterUiComponents(registry);
    game::RegisterInterfaceComponents(registry);
    auto& run = platform::SceneObject::Create("GameManager");
    status = &run.AddComponent<game::components::GameStatus>();
    levels = &run.AddComponent<game::components::LevelManager>();
    engine().KeepOnLoad(run);
  }
  ~InterfaceWorld() override {
    game::components::SettingsController::IsConnected = [] { return false; };
    game::components::SettingsController::RewardedAdReady = [] { return false; };
  }

  /// The level being played, as the screens read it.
  void PlayLevel(int index, std::string name, float bestTime = 0, bool rewardedBlocks = false,
                 platform::SceneObject* tutorial = nullptr) {
    game::LevelInfo info;
    info.name = std::move(name);
    info.bestLevelTime = bestTime;
    levels->SetCurrentLevel(index, info, rewardedBlocks, tutorial);
  }

  /// A component on a new object that stays inactive (not awake) until Wake, so that the
  /// test sets its fields first as scene data would.
  template <class T>
  T& Make(std::string name, platform::SceneObject* parent = nullptr) {
    auto& object = platform::SceneObject::Create(std::move(name), parent);
    object.SetActive(false);
    return object.AddComponent<T>();
  }
  template <class T>
  T& Wake(T& component) {
    component.GetObject().SetActive(true);
    return component;
  }
  platform::Text& MakeText(std::string name) { return platform::SceneObject::Create(std::move(name)).AddComponent<platform::Text>(); }

  /// Builds a scene document into the active scene, awake.
  void Load(const std::string& json) {
    platform::StagedScene staged = platform::BuildScene(json, "test.json");
    engine().CommitStaged(staged.roots, engine().ActiveScene());
  }

  /// Steps single fixed steps (one per frame).
  void FixedSteps(int count) {
    for (int i = 0; i < count; ++i) engine().Step(engine().FixedDeltaTime());
  }

  game::components::GameStatus* status;
  game::components::LevelManager* levels;
};

}  // namespace interface_test
