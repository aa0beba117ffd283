#include <benchmark/benchmark.h>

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
#include "platform/physics/RegisterPhysicsComponents.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/RegisterRenderComponents.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/Store.h"

// A level of 500 blocks (a 480-cell floor and 20 more above it), 20 trigger zones along the
// way and the hero rolling over the floor; it goes back to the start near the floor's end.
// The same world is stepped once by the engine with the hero and its components, and once
// as a bare Box2D world with the run push applied by hand.

namespace {

constexpr int FloorBlocks = 480;
constexpr int ExtraBlocks = 20;
constexpr int Zones = 20;
constexpr float Step = 0.02f;
constexpr float RestartX = 470;

struct HeroShape {
  float radius = 0.4f, density = 47, friction = 0.6f, linearDrag = 0.75f, angularDrag = 0.05f, push = 2;
};

std::filesystem::path DataDir() {
  if (const char* dir = std::getenv("ROLLHOP_DATA_DIR")) return dir;
  return std::filesystem::path(__FILE__).parent_path().parent_path() / "data";
}

void BM_RawBox2DStep(benchmark::State& state) {
  HeroShape h;
  b2World world(b2Vec2(0, -9.81f));
  auto box = [&](float x, float y, float w, float hgt, bool sensor) {
    b2BodyDef def;
    def.position.Set(x, y);
    b2Body* body = world.CreateBody(&def);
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
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position.Set(5, 1.41f);
  def.linearDamping = h.linearDrag;
  def.angularDamping = h.angularDrag;
  b2Body* hero = world.CreateBody(&def);
  b2CircleShape circle;
  circle.m_radius = h.radius;
  b2FixtureDef fd;
  fd.shape = &circle;
  fd.density = h.density;
  fd.friction = h.friction;
  hero->CreateFixture(&fd);
  auto step = [&] {
    hero->ApplyLinearImpulseToCenter(b2Vec2(h.push, 0), true);
    world.Step(Step, 8, 3);
    if (hero->GetPosition().x > RestartX) hero->SetTransform(b2Vec2(5, 1.41f), 0);
  };
  for (int i = 0; i < 200; ++i) step();
  for (auto _ : state) step();
}
BENCHMARK(BM_RawBox2DStep)->Unit(benchmark::kMicrosecond);

// One frame of the engine holding one fixed step: the components' fixed updates, the
// synced and stepped world, the callbacks, and the frame's updates (the floor probe among them).
void BM_EngineFixedStepWithHero(benchmark::State& state) {
  platform::Log::SetStderr(false);
  auto previous = platform::Store::SetCurrent(std::make_unique<platform::MemoryStore>());
  {
    auto clock = std::make_unique<platform::VirtualClock>();
    platform::Engine engine(std::move(clock));
    engine.SetDataDir(DataDir());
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
    auto& hero = platform::Templates::Instantiate("hero", platform::Vector3(5, 1.41f, 0));
    auto step = [&] {
      engine.Step(Step);
      if (hero.GetTransform().Position().x > RestartX) hero.GetTransform().SetPosition({5, 1.41f, 0});
    };
    for (int i = 0; i < 200; ++i) step();
    for (auto _ : state) step();
  }
  platform::Templates::ClearCache();
  platform::Store::SetCurrent(std::move(previous));
}
BENCHMARK(BM_EngineFixedStepWithHero)->Unit(benchmark::kMicrosecond);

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
