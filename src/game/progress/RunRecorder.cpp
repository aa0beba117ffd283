/*
 * Follows the state machine of the running level and turns its state entries into one run record
 * per scene. The first entry into Play fixes a base step count, and taps, path samples and run
 * length are all measured from it. Taps and physics steps then fill the record until an ending
 * state, quitting or destruction closes it, and the first ending wins. A closed record is copied
 * to a static that outlives the scene, and one that reached the exit is offered as the best run.
 * Taps to play back must be handed over before play begins, since that is when they are queued.
 */
#include "game/progress/RunRecorder.h"

#include <filesystem>
#include <utility>

#include "game/flow/StateGraphManager.h"
#include "game/hero/HeroGhost.h"
#include "game/hero/HeroPhysics.h"
#include "game/progress/GameStatus.h"
#include "game/progress/LevelImporter.h"
#include "game/progress/LevelManager.h"
#include "game/progress/Singleton.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/graph/StateMachine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/Store.h"

namespace game::components {
namespace {

std::optional<std::vector<uint64_t>>& PendingPlayBack() {
  static std::optional<std::vector<uint64_t>> taps;
  return taps;
}

std::optional<RunRecord>& Ended() {
  static std::optional<RunRecord> record;
  return record;
}

bool& GhostAllowed() {
  static bool allowed = true;
  return allowed;
}

uint64_t EngineSteps() { return platform::Engine::Current().FixedStepCount(); }

}  // namespace

// Instance() throws when nothing is registered, so the check comes first and callers get nullptr
// instead.
RunRecorder* RunRecorder::Current() {
  return Singleton<RunRecorder>::Instantiated() ? &Singleton<RunRecorder>::Instance() : nullptr;
}

void RunRecorder::PlayBack(std::vector<uint64_t> taps) { PendingPlayBack() = std::move(taps); }

const std::optional<RunRecord>& RunRecorder::LastEnded() { return Ended(); }

void RunRecorder::AllowGhost(bool allowed) { GhostAllowed() = allowed; }

bool RunRecorder::GhostShown() { return GhostAllowed() && platform::Store::Current().GetInt(GhostSettingKey, 1) != 0; }

uint64_t RunRecorder::PlayStep() const { return m_Begun ? EngineSteps() - m_Base : 0; }

// The record's own step count is written only at the end, so a running attempt gets the live count
// in the copy.
RunRecord RunRecorder::Snapshot() const {
  RunRecord r = m_Record;
  if (!Over()) r.steps = PlayStep();
  return r;
}

std::optional<double> RunRecorder::BestSeconds() const {
  if (!m_Begun || m_Record.mapHash.empty()) return std::nullopt;
  std::optional<RunRecord> best = BestRuns::Load(m_Record.level, m_Record.mode);
  if (!best || best->mapHash != m_Record.mapHash) return std::nullopt;  // a best on an older map is no measure
  return best->Seconds();
}

void RunRecorder::Awake() {
  // False means this instance is already registered; returning here keeps it from observing twice.
  if (!Singleton<RunRecorder>::Register(this, false)) return;
  m_Observer = platform::StateMachine::ObserveEntries([this](const platform::StateMachine& machine, const platform::GraphState& state) {
    auto* bridge = StateGraphManager::InstanceOrNull();
    // Entries of every state machine arrive here; only the one behind the level's bridge counts.
    if (!bridge || bridge->StateMachineObject() != &machine) return;
    if (state.name == "Play") {
      // Play is entered again after a respawn, which must continue the attempt and keep its base
      // step.
      if (!m_Begun) Begin();
      m_Hit = false;
    } else if (state.name == "HeroHit") {
      m_Hit = true;
    } else if (state.name == "ReachExit") {
      End("exit");
    } else if (state.name == "RewardedWatched") {
      // A rewarded ad replays the level in its rewarded layout: after a hit, the death ended it.
      End(m_Hit ? "death" : "restart");
    } else if (state.name == "RestartButton" || state.name == "RestartLevel") {
      End("restart");
    }
  });
}

void RunRecorder::Begin() {
  platform::Engine& engine = platform::Engine::Current();
  m_Begun = true;
  m_Base = engine.FixedStepCount();
  RunRecord& r = m_Record;
  LevelManager& levels = LevelManager::Instance();
  // A negative index becomes a huge unsigned value, so it also fails the bounds check below and
  // falls back to LevelName.
  const auto index = static_cast<size_t>(levels.LevelIndex());
  r.level = index < levels.levels.size() ? levels.levels[index].level : levels.LevelName();
  r.mode = GameStatus::Instance().Mode;
  r.version = platform::Application::Version();
  r.stepSeconds = engine.FixedDeltaTime();
  // On failure the attempt is still recorded, but an empty hash means no ghost, no best time and
  // no offer as best run.
  try {
    std::filesystem::path file = LevelImporter::LevelFile(r.level);
    if (file != engine.DataDir() / "levels" / (r.level + ".tmj")) r.mapFile = std::filesystem::absolute(file).string();
    r.mapHash = HashMapFile(file);
  } catch (const std::exception& e) {
    platform::Log::Error(std::string("run recorder: ") + e.what());
  }
  if (Singleton<HeroPhysics>::Instantiated()) r.path.push_back(HeroPhysics::Instance().Position());
  if (auto& taps = PendingPlayBack()) {
    // Recorded steps are relative to play: with a base of 200, a tap on step 1 is queued for
    // engine step 201.
    for (uint64_t step : *taps) engine.QueueTapAtStep(m_Base + step);
    // Cleared so that the taps serve one attempt only.
    taps.reset();
  }
  ShowGhost();
}

void RunRecorder::ShowGhost() {
  if (!GhostShown() || m_Record.mapHash.empty()) return;
  std::optional<RunRecord> best = BestRuns::Load(m_Record.level, m_Record.mode);
  if (!best || best->mapHash != m_Record.mapHash || best->path.empty()) return;
  platform::SceneObject& object = platform::SceneObject::Create("HeroGhost", &GetObject());
  auto& sprite = object.AddComponent<platform::SpriteRenderer>();
  sprite.material = "hero_regular";
  sprite.size = {0.8f, 0.8f};
  sprite.color = {1, 1, 1, HeroGhost::Alpha};
  sprite.sortingOrder = 9;  // under the hero
  object.AddComponent<HeroGhost>().Follow(std::move(*best), m_Base);
}

void RunRecorder::OnTap() {
  if (!m_Begun || Over()) return;
  // A tap acts on the next physics step: with base and engine count both 200, it is stored as step
  // 1. A second tap before that step is dropped, so the list strictly increases.
  const uint64_t step = EngineSteps() + 1 - m_Base;
  if (m_Record.taps.empty() || m_Record.taps.back() < step) m_Record.taps.push_back(step);
}

void RunRecorder::FixedUpdate() {
  if (!m_Begun || Over() || !Singleton<HeroPhysics>::Instantiated()) return;
  // Inside step c the hero is where step c - 1 left it.
  const uint64_t done = EngineSteps() - 1 - m_Base;
  const auto every = static_cast<uint64_t>(m_Record.pathEvery);
  // With a spacing of 5, sample 1 is taken when 5 steps are done. Comparing with the path's size
  // avoids a second sample 0 after Begin stored one, and keeps path[i] at step i * pathEvery.
  if (done % every == 0 && done / every == m_Record.path.size()) m_Record.path.push_back(HeroPhysics::Instance().Position());
}

void RunRecorder::End(const char* how) {
  // Leaving the scene after an exit calls this again with "quit"; the earlier ending stands.
  if (!m_Begun || Over()) return;
  m_Record.end = how;
  m_Record.reachedExit = m_Record.end == "exit";
  platform::Engine* engine = platform::Engine::CurrentOrNull();
  if (!engine) return;
  m_Record.steps = engine->FixedStepCount() - m_Base;
  if (Singleton<GameStatus>::Instantiated()) m_Record.deaths = GameStatus::Instance().DeathCount;
  // Played-back taps still queued must not act on whatever follows this attempt.
  engine->CancelStepTaps();
  // Copied before the offer, so a failing store still leaves LastEnded up to date.
  Ended() = m_Record;
  if (m_Record.reachedExit && !m_Record.mapHash.empty()) {
    try {
      BestRuns::Offer(m_Record);
    } catch (const std::exception& e) {
      platform::Log::Error(std::string("the best run was not kept: ") + e.what());
    }
  }
}

void RunRecorder::OnApplicationQuit() { End("quit"); }

void RunRecorder::OnDestroy() {
  if (m_Observer) platform::StateMachine::StopObserving(m_Observer);
  m_Observer = 0;
  End("quit");
}

}  // namespace game::components
