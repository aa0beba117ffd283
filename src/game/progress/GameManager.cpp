#include "game/progress/GameManager.h"

#include <algorithm>
#include <vector>

#include "game/analytics/GameAnalyticsClient.h"
#include "game/flow/StateGraphManager.h"
#include "game/flow/StateGraphVariables.h"
#include "game/progress/DataStorage.h"
#include "game/progress/GameStatus.h"
#include "game/progress/LevelManager.h"
#include "game/utils/Errors.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/graph/VariableDeclarations.h"

namespace game::components {
namespace {

GameManager* s_Instance = nullptr;

}  // namespace

void GameManager::Describe(platform::Fields<GameManager>& f) { f.Add("targetFramerate", &GameManager::targetFramerate); }

GameManager& GameManager::Instance() {
  if (!s_Instance) utils::Errors::Throw("GameManager is not created yet");
  return *s_Instance;
}

GameManager* GameManager::InstanceOrNull() { return s_Instance; }

void GameManager::Awake() {
  if (s_Instance && s_Instance->IsAlive()) {
    platform::SceneObject::Destroy(GetObject());
    return;
  }
  platform::Engine& engine = platform::Engine::Current();
  engine.SetTargetFrameRate(targetFramerate);
  s_Instance = this;
  m_IsInstance = true;
  if (!GetObject().ParentObject()) engine.KeepOnLoad(GetObject());
}

void GameManager::Start() {
  if (!m_IsInstance) return;
  GameAnalyticsClient* client = GameAnalyticsClient::InstanceOrNull();
  if (!client) return;
  client->StartGameEvent(DataStorage::IsFirstRun());
  client->StartDaemon();
}

void GameManager::OnApplicationQuit() {
  if (!m_IsInstance) return;
  // Kept so the send can finish while the engine still runs; the pipeline may already be
  // stopped by then, and the event is then lost.
  if (GameAnalyticsClient* client = GameAnalyticsClient::InstanceOrNull()) m_EndGame = client->EndGameEvent();
}

void GameManager::OnDestroy() {
  if (m_IsInstance && s_Instance == this) s_Instance = nullptr;
}

bool GameManager::IsLevelRepeat() const { return LevelManager::Instance().LevelCount() < SavedLevel(); }

int GameManager::SavedLevel() {
  return std::clamp(DataStorage::GetSavedLevel(), DataStorage::FirstLevel, LevelManager::Instance().LevelCount() + 1);
}

void GameManager::LoadCurrentLevel() {
  if (!m_LastLoadedLevel) m_LastLoadedLevel = GetCurrentLevel();
  LoadLevelScene(*m_LastLoadedLevel);
}

void GameManager::LoadNextLevel() {
  m_LastLoadedLevel = GetCurrentLevel();
  LoadLevelScene(*m_LastLoadedLevel);
}

int GameManager::GetCurrentLevel() {
  int saved = SavedLevel();
  if (LevelManager::Instance().LevelCount() >= saved) return saved;
  GameStatus::Instance().GamePassed = true;
  return GetRandomLevel();
}

int GameManager::GetRandomLevel() {
  LevelManager& levels = LevelManager::Instance();
  // Drawn among the levels after the tutorials, never the one just played; redrawing until
  // the draw differs would never end with a single such level, which then repeats.
  std::vector<int> eligible;
  for (int level = levels.TutorialLevels() + 1; level <= levels.LevelCount(); ++level)
    if (!m_LastLoadedLevel || level != *m_LastLoadedLevel) eligible.push_back(level);
  if (eligible.empty()) {
    if (m_LastLoadedLevel && *m_LastLoadedLevel > levels.TutorialLevels()) return *m_LastLoadedLevel;
    utils::Errors::Throw("The catalogue has no level after its tutorials to replay");
  }
  return eligible[static_cast<size_t>(platform::Random::Range(0, static_cast<int32_t>(eligible.size())))];
}

void GameManager::LoadLevelScene(int level) {
  StateGraphManager::Application().Set(StateGraphVariables::CurrentLevelIdx, platform::GraphValue(static_cast<int32_t>(level)));
  platform::Engine::Current().LoadScene(LevelScene);
}

}  // namespace game::components
