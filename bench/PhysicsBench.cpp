#include <benchmark/benchmark.h>

#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <box2d/box2d.h>

#include "game/hero/RegisterHeroComponents.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/SceneLoader.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/RegisterPhysicsComponents.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/RegisterRenderComponents.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/Store.h"

// A level of 500 blocks (a 480-cell floor and 20 more above it), 20 trigger zones along the
// way, the level's bounds and the hero rolling over the floor; it goes back to the start near the floor's end.
// The same world is stepped by the engine with the hero and its components, and as a bare
// Box2D world with the run push applied by hand: apart, and side by side for their ratio.

namespace {

constexpr int FloorBlocks = 480;
constexpr int ExtraBlocks = 20;
constexpr int Zones = 20;
constexpr float StepSeconds = 0.02f;
constexpr float RestartX = 470;
// The trigger outline every level has (the hero's fall guard looks for it).
constexpr float BoundsCenterX = 240, BoundsCenterY = 10, BoundsWidth = 490, BoundsHeight = 60;

struct HeroShape {
  float radius = 0.4f, density = 47, friction = 0.6f, linearDrag = 0.75f, angularDrag = 0.05f, push = 2;
};

std::filesystem::path DataDir() {
  if (const char* dir = std::getenv("ROLLHOP_DATA_DIR")) return dir;
  return std::filesystem::path(__FILE__).parent_path().parent_path() / "data";
}

// The level as a bare Box2D world, the run push applied by hand.
class RawWorld {
 public:
  RawWorld() : m_World(b2Vec2(0, -9.81f)) {
    auto box = [&](float x, float y, float w, float hgt, bool sensor) {
      b2BodyDef def;
      def.position.Set(x, y);
      b2Body* body = m_World.CreateBody(&def);
      b2PolygonShape shape;
      shape.SetAsBox(w / 2, hgt / 2);
      b2FixtureDef fd;
      fd.shape = &shape;
      fd.friction = 0.4f;
      fd.isSensor = sensor;
      body->CreateFixture(&fd);
    };
    for (int i = 0; i < FloorBlocks; ++i) box(i + 0.5f, 0.5f, 1, 1, false);
    for (int i = 0; i < ExtraBlocks; ++i) box(20.5f * i + 10, 6.5f, 1, 1, false);
    for (int i = 0; i < Zones; ++i) box(23.5f * i + 12, 2, 1, 2, true);
    box(BoundsCenterX, BoundsCenterY, BoundsWidth, BoundsHeight, true);
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(5, 1.41f);
    def.linearDamping = m_Shape.linearDrag;
    def.angularDamping = m_Shape.angularDrag;
    m_Hero = m_World.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = m_Shape.radius;
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.density = m_Shape.density;
    fd.friction = m_Shape.friction;
    m_Hero->CreateFixture(&fd);
    for (int i = 0; i < 200; ++i) Step();
  }
  void Step() {
    m_Hero->ApplyLinearImpulseToCenter(b2Vec2(m_Shape.push, 0), true);
    m_World.Step(StepSeconds, 8, 3);
    if (m_Hero->GetPosition().x > RestartX) m_Hero->SetTransform(b2Vec2(5, 1.41f), 0);
  }

 private:
  HeroShape m_Shape;
  b2World m_World;
  b2Body* m_Hero = nullptr;
};

// The level built in the engine with the hero from its template; one Step is one frame
// holding one fixed step: the components' fixed updates, the synced and stepped world, the
// callbacks, and the frame's updates (the floor probe among them).
class EngineWorld {
 public:
  EngineWorld()
      : m_Previous(platform::Store::SetCurrent(std::make_unique<platform::MemoryStore>())),
        m_Engine(std::make_unique<platform::Engine>(std::make_unique<platform::VirtualClock>())) {
    platform::Log::SetStderr(false);
    m_Engine->SetDataDir(DataDir());
    auto& registry = platform::ComponentRegistry::Global();
    platform::RegisterPhysicsComponents(registry);
    platform::RegisterRenderComponents(registry);
    game::RegisterHeroComponents(registry);
    auto block = [&](float x, float y, float w, float hgt, bool trigger) {
      auto& o = platform::SceneObject::Create("Block");
      o.GetTransform().SetPosition({x, y, 0});
      auto& c = o.AddComponent<platform::BoxCollider2D>();
      c.size = {w, hgt};
      c.isTrigger = trigger;
    };
    for (int i = 0; i < FloorBlocks; ++i) block(i + 0.5f, 0.5f, 1, 1, false);
    for (int i = 0; i < ExtraBlocks; ++i) block(20.5f * i + 10, 6.5f, 1, 1, false);
    for (int i = 0; i < Zones; ++i) block(23.5f * i + 12, 2, 1, 2, true);
    auto& bounds = platform::SceneObject::Create("LevelBounds");
    bounds.SetTag("LevelBounds");
    auto& outline = bounds.AddComponent<platform::PolygonCollider2D>();
    outline.isTrigger = true;
    const float left = BoundsCenterX - BoundsWidth / 2, right = BoundsCenterX + BoundsWidth / 2;
    const float bottom = BoundsCenterY - BoundsHeight / 2, top = BoundsCenterY + BoundsHeight / 2;
    outline.points = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
    m_Hero = &platform::Templates::Instantiate("hero", platform::Vector3(5, 1.41f, 0));
    for (int i = 0; i < 200; ++i) Step();
  }
  ~EngineWorld() {
    m_Engine.reset();
    platform::Templates::ClearCache();
    platform::Store::SetCurrent(std::move(m_Previous));
  }
  void Step() {
    m_Engine->Step(StepSeconds);
    if (m_Hero->GetTransform().Position().x > RestartX) m_Hero->GetTransform().SetPosition({5, 1.41f, 0});
  }

 private:
  std::unique_ptr<platform::Store> m_Previous;
  std::unique_ptr<platform::Engine> m_Engine;
  platform::SceneObject* m_Hero = nullptr;
};

void BM_RawBox2DStep(benchmark::State& state) {
  RawWorld world;
  for (auto _ : state) world.Step();
}
BENCHMARK(BM_RawBox2DStep)->Unit(benchmark::kMicrosecond);

void BM_EngineFixedStepWithHero(benchmark::State& state) {
  EngineWorld world;
  for (auto _ : state) world.Step();
}
BENCHMARK(BM_EngineFixedStepWithHero)->Unit(benchmark::kMicrosecond);

// This thread's processor time in seconds: on a shared machine, wall time counts the
// others' work too.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The two side by side in one run, in turns of 50 steps so that a drifting machine speed
// touches both alike: ratio = engine step / bare Box2D step (the target is at most 1.2).
void BM_EngineStepOverBox2DStep(benchmark::State& state) {
  EngineWorld engine;
  RawWorld raw;
  constexpr int Turn = 50;
  double engineTime = 0, rawTime = 0;
  int64_t steps = 0;
  for (auto _ : state) {
    double t0 = ThreadSeconds();
    for (int i = 0; i < Turn; ++i) engine.Step();
    double t1 = ThreadSeconds();
    for (int i = 0; i < Turn; ++i) raw.Step();
    double t2 = ThreadSeconds();
    engineTime += t1 - t0;
    rawTime += t2 - t1;
    steps += Turn;
  }
  state.counters["engine_us"] = engineTime * 1e6 / static_cast<double>(steps);
  state.counters["box2d_us"] = rawTime * 1e6 / static_cast<double>(steps);
  state.counters["ratio"] = engineTime / rawTime;
}
BENCHMARK(BM_EngineStepOverBox2DStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One neighbour probe of the kind the blocks make while a level is tiled, in a level of 1,000
// fixed blocks: a level tiles with two probes per block, so one must not cost a sweep of all.
void BM_OverlapBoxIn1000Blocks(benchmark::State& state) {
  platform::Engine engine(std::make_unique<platform::VirtualClock>());
  for (int i = 0; i < 1000; ++i) {
    auto& o = platform::SceneObject::Create("Block");
    o.GetTransform().SetPosition({(i % 100) + 0.5f, (i / 100) * 2 + 0.5f, 0});
    o.AddComponent<platform::BoxCollider2D>();
  }
  int i = 0;
  for (auto _ : state) {
    float x = (i % 100) + 0.5f, y = ((i / 100) % 10) * 2 + 0.5f;
    benchmark::DoNotOptimize(platform::Physics2D::OverlapBoxAll({x, y}, {1.5f, 0.5f}));
    ++i;
  }
}
BENCHMARK(BM_OverlapBoxIn1000Blocks)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
