#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/async/RoutineScheduler.h"
#include "platform/core/Clock.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Signal.h"

namespace platform {

/// A part of the engine that lives beside the scenes and takes part in the frame (physics,
/// audio, drawing). Systems are called in the order they were added.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// Inside each fixed step, after the components' FixedUpdate.
  virtual void FixedStep(float /*dt*/) {}
  /// Once per frame, after the late updates.
  virtual void Frame() {}
  /// After objects were freed at the end of the frame.
  virtual void ObjectsFreed() {}
};

/// The player's one input, stamped with the real time (engine clock) it happened at.
struct TapEvent {
  double time = 0;
  /// Where on the output it happened, in pixels (keys: none).
  float x = -1, y = -1;
};

enum class NetworkReachability : int32_t { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

/// The engine: scenes and their objects, the frame loop, time, and the application state.
/// One engine exists at a time (Current()); tests make their own with a VirtualClock.
///
/// One frame: pending starts → fixed steps (FixedUpdate → systems' FixedStep → routines
/// waiting for the fixed step) → Update → routines waiting a frame, game seconds or a test →
/// LateUpdate → systems' Frame → real-time routines, real-time timers and main-thread work →
/// a requested scene load → end-of-frame freeing of destroyed objects.
class Engine {
 public:
  explicit Engine(std::unique_ptr<Clock> clock = std::make_unique<SystemClock>());
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* CurrentOrNull();

  // Frames
  /// One frame, realDelta real seconds after the previous one.
  void RunFrame(double realDelta);
  /// With a VirtualClock: advances it by realSeconds and runs one frame.
  void Step(double realSeconds = 1.0 / 60.0);
  /// Steps frames of realSeconds until the test holds or maxFrames ran; true if it held.
  bool StepUntil(const std::function<bool()>& test, int maxFrames = 10000, double realSeconds = 1.0 / 60.0);
  /// The real loop: frames paced to the target frame rate until Quit; at most maxFrames when > 0.
  void Run(int64_t maxFrames = 0);
  /// One frame as long after the last as the clock says, without waiting: for a host that
  /// paces frames itself (a window waiting for the display).
  void Tick();

  // Time
  float FixedDeltaTime() const { return m_FixedDeltaTime; }
  void SetFixedDeltaTime(float dt) { m_FixedDeltaTime = dt; }
  float TimeScale() const { return m_TimeScale; }
  void SetTimeScale(float scale) { m_TimeScale = scale < 0 ? 0 : scale; }
  int MaxFixedStepsPerFrame() const { return m_MaxFixedSteps; }
  void SetMaxFixedStepsPerFrame(int steps) { m_MaxFixedSteps = steps < 1 ? 1 : steps; }
  /// Game seconds: scaled frame time; stands still while the time scale is 0.
  double GameTime() const { return m_GameTime; }
  /// Real seconds since the engine started, from its clock.
  double RealTime() const { return m_Clock->Now() - m_StartRealTime; }
  float DeltaTime() const { return m_InFixedStep ? m_FixedDeltaTime : m_DeltaTime; }
  float UnscaledDeltaTime() const { return m_UnscaledDeltaTime; }
  uint64_t FrameCount() const { return m_FrameCount; }
  uint64_t FixedStepCount() const { return m_FixedStepCount; }
  /// How far game time has gone past the last fixed step, as a share of one step (0 to 1):
  /// drawing blends the last two physics states by it.
  float FixedStepAlpha() const {
    float a = static_cast<float>(m_Accumulator / m_FixedDeltaTime);
    return a < 0 ? 0 : a > 1 ? 1 : a;
  }
  int TargetFrameRate() const { return m_TargetFrameRate; }
  void SetTargetFrameRate(int fps) { m_TargetFrameRate = fps; }
  Clock& GetClock() { return *m_Clock; }

  // Input
  /// Queues a tap. It is handed to Tapped right before the fixed step whose stretch of time
  /// it fell in (a tap between two steps acts on the next one), at most one tap per step;
  /// while game time stands still it is handed over in the next frame instead.
  void QueueTap(const TapEvent& tap);
  /// Queues a tap for the fixed step numbered `fixedStep` (FixedStepCount() during it): handed
  /// to Tapped right before that step however the frames fall, so that a recorded run plays
  /// back step for step. A step already run is ignored.
  void QueueTapAtStep(uint64_t fixedStep);
  /// Drops the taps queued for steps (a played-back run that ended early).
  void CancelStepTaps() { m_StepTaps.clear(); }
  Signal<const TapEvent&>& Tapped() { return m_Tapped; }
  /// During Tapped: the stretch of the clock (from, to] whose taps act on the coming step; a
  /// tap from before `from` came too late for its own step.
  std::pair<double, double> TapWindow() const { return {m_TapWindowStart, m_TapWindowEnd}; }
  size_t PendingTaps() const { return m_Taps.size() + m_StepTaps.size(); }

  // Application
  /// The application lost the player's attention (focus, minimised, sent to the background):
  /// game time stands still until it comes back, and ApplicationPauseChanged tells the rest.
  void SetApplicationPaused(bool paused);
  bool IsApplicationPaused() const { return m_ApplicationPaused; }
  Signal<bool>& ApplicationPauseChanged() { return m_ApplicationPauseChanged; }
  bool IsPlaying() const { return m_Playing; }
  void SetPlaying(bool playing) { m_Playing = playing; }
  /// Runs every component's OnApplicationQuit and the Quitting signal once, then stops Run.
  void Quit();
  bool QuitRequested() const { return m_QuitRequested; }
  Signal<>& Quitting() { return m_Quitting; }
  NetworkReachability InternetReachability() const { return m_Reachability; }
  void SetInternetReachability(NetworkReachability r) { m_Reachability = r; }

  // Data and scenes
  const std::filesystem::path& DataDir() const { return m_DataDir; }
  void SetDataDir(std::filesystem::path dir) { m_DataDir = std::move(dir); }
  Scene& ActiveScene() { return *m_ActiveScene; }
  Scene& SurvivorScene() { return *m_Survivors; }
  /// Moves a root object (and its descendants) to the scene that outlives scene loads.
  void KeepOnLoad(SceneObject& object);
  /// Loads the scene of that name at the end of this frame; a failure is logged and the
  /// current scene goes on.
  void LoadScene(std::string name);
  /// Loads the scene now, replacing the current one but for the survivors. Throws DataError
  /// (and changes nothing) when its file is missing or broken.
  void LoadSceneNow(const std::string& name);
  /// Called after every scene load with the new active scene.
  Signal<Scene&>& SceneLoaded() { return m_SceneLoaded; }
  /// Replaces the active scene by an empty one of that name (survivors stay).
  void ResetScene(std::string name);

  // Finding
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* c : m_Components)
      if (c && c->m_Awoken && (includeInactive || c->GetObject().ActiveInHierarchy()))
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : m_Components)
      if (c && c->m_Awoken && (includeInactive || c->GetObject().ActiveInHierarchy()))
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
  }
  /// An active object by name, or by a '/'-separated path from a root.
  SceneObject* FindObject(std::string_view nameOrPath) const;
  SceneObject* FindWithTag(std::string_view tag) const;
  std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;
  std::vector<SceneObject*> RootObjects(const Scene& scene) const;

  // Systems, routines, timers, main-thread work
  void AddSystem(EngineSystem& system);
  void RemoveSystem(EngineSystem& system);
  bool HasSystem(const EngineSystem& system) const;
  RoutineScheduler& Routines() { return m_Routines; }
  using TimerId = uint64_t;
  /// Calls fn on the main thread once delaySeconds of real time have passed.
  TimerId AddRealTimer(double delaySeconds, std::function<void()> fn);
  void CancelRealTimer(TimerId id);
  /// Queues fn to run on the main thread in this or the next frame; safe from any thread.
  void Post(std::function<void()> fn);
  /// Runs queued main-thread work until none is left (bounded); for tests and the frame.
  void DrainPosted();

  // Building (used by loaders): objects made while staging get no lifecycle steps until
  // they are committed, and vanish without any if discarded.
  Scene& StagingScene() { return *m_Staging; }
  bool IsStaging() const { return m_StagingDepth > 0; }
  void BeginStaging() { ++m_StagingDepth; }
  void EndStaging() { --m_StagingDepth; }
  /// Moves staged roots into the scene (under parent when given), then runs awake and
  /// enable steps, parents first.
  void CommitStaged(const std::vector<SceneObject*>& roots, Scene& scene, SceneObject* parent = nullptr);
  void DiscardStaged(const std::vector<SceneObject*>& roots);

 private:
  friend class SceneObject;
  friend class Component;

  SceneObject& NewObject(std::string name, Scene& scene);
  void RegisterComponent(Component& c);
  void Activate(SceneObject& object);
  void CallAwakeAndEnable(Component& c);
  void CallEnable(Component& c);
  void CallDisable(Component& c);
  void DestroyObject(SceneObject& object);
  void DestroyComponent(Component& c);
  void RunStarts();
  void FixedStepOnce();
  void DeliverTaps(double windowEnd, bool beforeStep);
  void JoinHookLists(Component& c);
  void LeaveHookLists(Component& c);
  template <class F>
  void RunPass(FrameHook hook, F&& step);
  void RunRealTimers();
  void FreeDead();
  void ApplySceneLoad();
  void ReplaceScene(std::string name, const std::vector<SceneObject*>& newRoots, const std::vector<bool>& survives);
  void IndexTag(SceneObject& object);
  void Untag(SceneObject& object);

  std::unique_ptr<Clock> m_Clock;
  double m_StartRealTime = 0;
  double m_LastRealTime = 0;
  float m_FixedDeltaTime = 0.02f;
  float m_TimeScale = 1;
  int m_MaxFixedSteps = 8;
  double m_Accumulator = 0;
  double m_GameTime = 0;
  float m_DeltaTime = 0;
  float m_UnscaledDeltaTime = 0;
  bool m_InFixedStep = false;
  uint64_t m_FrameCount = 0;
  uint64_t m_FixedStepCount = 0;
  int m_TargetFrameRate = 60;
  bool m_Playing = true;
  bool m_QuitRequested = false;
  bool m_ApplicationPaused = false;
  Signal<bool> m_ApplicationPauseChanged;
  std::vector<TapEvent> m_Taps;  // in time order
  std::vector<uint64_t> m_StepTaps;  // fixed step numbers, in order
  double m_LastTapWindowEnd = 0, m_TapWindowStart = 0, m_TapWindowEnd = 0;
  Signal<const TapEvent&> m_Tapped;
  NetworkReachability m_Reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  std::filesystem::path m_DataDir = "data";

  std::unique_ptr<Scene> m_ActiveScene;
  std::unique_ptr<Scene> m_Survivors;
  std::unique_ptr<Scene> m_Staging;
  std::vector<std::unique_ptr<Scene>> m_RetiredScenes;  // kept until their objects are freed
  int m_StagingDepth = 0;
  std::string m_PendingSceneLoad;
  Signal<Scene&> m_SceneLoaded;
  Signal<> m_Quitting;

  std::vector<std::unique_ptr<SceneObject>> m_Objects;
  uint64_t m_NextSerial = 0;
  // The living objects of each tag but "Untagged", in creation order: a search by tag walks
  // these alone, never the objects of a level destroyed this frame and not yet freed. A dead
  // object leaves a hole (nullptr), swept once holes are half the list.
  struct TagList {
    struct Entry {
      uint64_t serial;
      SceneObject* object;
    };
    std::vector<Entry> entries;
    size_t holes = 0;
  };
  struct TagHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  mutable std::unordered_map<std::string, TagList, TagHash, std::equal_to<>> m_Tagged;
  template <class F>
  void ForEachTagged(std::string_view tag, F&& f) const;
  std::vector<Component*> m_Components;  // update order; nulls until the end of the frame
  uint64_t m_NextOrder = 0;
  // Per frame hook, the enabled components of kinds that override it, in registration order:
  // a pass walks these alone. Leaving marks a hole (a pass may be walking the list); holes
  // are swept once no pass is.
  struct HookList {
    struct Entry {
      uint64_t order;
      Component* component;  // nullptr: a hole
    };
    std::vector<Entry> entries;
    std::vector<size_t> cursors;  // where each pass walking the list is (passes may nest)
    size_t holes = 0;
  };
  HookList m_HookLists[FrameHookCount];
  std::vector<Ref<Component>> m_StartQueue;
  bool m_HasDead = false;
  // Where the frame's end gathers the dead before freeing them, kept from frame to frame: a
  // level's worth of list freed at once would make the C heap sweep all its small chunks.
  std::vector<std::unique_ptr<Component>> m_DeadComponents;
  std::vector<std::unique_ptr<SceneObject>> m_DeadObjects;
  std::vector<EngineSystem*> m_Systems;
  RoutineScheduler m_Routines{*this};

  struct RealTimer {
    TimerId id;
    double due;
    std::function<void()> fn;
  };
  std::vector<RealTimer> m_Timers;
  TimerId m_NextTimer = 1;
  std::mutex m_PostedMutex;
  std::vector<std::function<void()>> m_Posted;
};

}  // namespace platform
