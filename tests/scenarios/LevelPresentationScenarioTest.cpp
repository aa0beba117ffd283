#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>

#include "LevelSceneWorld.h"
#include "game/hero/HeroPhysics.h"
#include "game/level_objects/camera/CameraFollow.h"
#include "game/level_objects/camera/CameraVelocityScale.h"
#include "game/level_objects/camera/LevelEndTimeline.h"
#include "game/level_objects/camera/LevelStartTimeline.h"
#include "game/level_objects/camera/PostprocessingLevelVolume.h"
#include "game/progress/DataStorage.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/ScreenOverlay.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/render/TimelineAssets.h"
#include "platform/render/TimelinePlayer.h"
#include "platform/render/VirtualCamera.h"

namespace {

using namespace game::components;
using level_scene::Json;
using level_scene::Layer;
using platform::SceneObject;
using platform::TimelinePlayer;
using platform::Vector2;

// The timelines in the players of the active scene.
std::set<std::string> TimelinesIn(platform::Engine& engine) {
  std::set<std::string> out;
  for (auto* p : engine.FindObjectsOfType<TimelinePlayer>(true))
    if (&p->GetObject().GetScene() == &engine.ActiveScene()) out.insert(p->Timeline());
  return out;
}

class GameTimelinesTest : public testing_support::EngineFixture {
 protected:
  GameTimelinesTest() {
    app::RegisterGameComponents();
    platform::TimelineAssets::ClearCache();
  }
  ~GameTimelinesTest() override { platform::TimelineAssets::ClearCache(); }
};

TEST_F(GameTimelinesTest, EveryTimelineTheGraphNamesHasAPlayerInTheSceneItsStateRunsIn) {
  // The menu scene runs the graph from its start up to the state that loads the level.
  const std::set<std::string> menuStates = {"Start", "MainMenuStart", "StartGameAnim", "StartGameAnimDone"};
  std::ifstream in(engine().DataDir() / "graph/game.graph.json");
  Json graph = Json::parse(in);
  std::map<std::string, std::string> named;  // timeline -> the state naming it
  auto collect = [&](const std::string& state, const Json& actions) {
    for (const Json& a : actions)
      if (a.value("do", "") == "timeline") named[a.at("name").get<std::string>()] = state;
  };
  for (const Json& state : graph.at("states")) {
    std::string name = state.at("name");
    collect(name, state.value("actions", Json::array()));
    for (const Json& t : state.value("transitions", Json::array())) collect(name, t.value("actions", Json::array()));
  }
  ASSERT_GE(named.size(), 4u);

  engine().LoadSceneNow("Menu");
  std::set<std::string> inMenu = TimelinesIn(engine());
  engine().LoadSceneNow("Level");
  std::set<std::string> inLevel = TimelinesIn(engine());
  for (const auto& [timeline, state] : named) {
    SCOPED_TRACE(state + " plays " + timeline);
    EXPECT_TRUE((menuStates.count(state) ? inMenu : inLevel).count(timeline));
    EXPECT_NO_THROW(platform::TimelineAssets::Load(timeline));
  }
}

// A level built as the flow builds it, opened and closed by its sequences.
class LevelPresentationScenarioTest : public level_scene::LevelSceneWorld {
 protected:
  LevelPresentationScenarioTest() { platform::TimelineAssets::ClearCache(); }
  ~LevelPresentationScenarioTest() override { platform::TimelineAssets::ClearCache(); }

  // A 60 × 20 level bounded by its outline, the hero starting near its bottom left corner.
  void Build() {
    level_scene::MapWriter m{60, 20};
    Layer layer{"Regular"};
    layer.objects = {m.Rect("Block", 0, 0, 60, 1), m.Point("HeroStart", 2, 1), m.Rect("LevelEnd", 56, 1, 2, 3)};
    Json bounds = {{"id", 900}, {"type", "LevelBounds"}, {"name", ""}, {"x", 0}, {"y", 0}, {"rotation", 0},
                   {"visible", true}, {"width", 0}, {"height", 0},
                   {"polygon", Json::array({{{"x", 0}, {"y", 0}}, {{"x", 1920}, {"y", 0}}, {{"x", 1920}, {"y", 640}},
                                            {{"x", 0}, {"y", 640}}})}};
    layer.objects.push_back(bounds);
    WriteMap("framed", m.Map({layer}));
    levels->levels = {Entry("framed")};
    levels->BuildLevel(1);
    camera = engine().FindObjectOfType<platform::Camera>();
    camera->SetAspect(16.0f / 9.0f);
    vcam = engine().FindObjectOfType<platform::VirtualCamera>();
  }
  // The whole view lies inside the level's 60 × 20 outline.
  void ExpectViewInside() {
    Vector2 c = camera->GetTransform().Position();
    Vector2 h = camera->HalfExtents();
    EXPECT_GE(c.x - h.x, -1e-3);
    EXPECT_LE(c.x + h.x, 60 + 1e-3);
    EXPECT_GE(c.y - h.y, -1e-3);
    EXPECT_LE(c.y + h.y, 20 + 1e-3);
  }

  platform::Camera* camera = nullptr;
  platform::VirtualCamera* vcam = nullptr;
};

TEST_F(LevelPresentationScenarioTest, TheLevelOpensOnTheHeroInsideItsBoundsAndClosesOnAFrozenView) {
  Build();
  auto* heroBody = HeroPhysics::Instance().GetObject().GetComponent<platform::Rigidbody2D>();
  EXPECT_EQ(heroBody->interpolation, platform::RigidbodyInterpolation2D::Interpolate);
  HeroPhysics::Instance().Enable(false);
  // As the level build does.
  CameraVelocityScale::Instance().Enable(true);
  CameraFollow::Instance().TurnLevelBounds();
  CameraFollow::Instance().StartFollow();
  engine().Step();
  LevelStartTimeline::Instance().MoveToHeroPosition();
  LevelStartTimeline::Instance().RunLevelStartAnimation();
  auto& start = *LevelStartTimeline::Instance().GetObject().GetComponent<TimelinePlayer>();
  Vector2 hero = HeroPhysics::Instance().Position();
  EXPECT_EQ(Vector2(LevelStartTimeline::Instance().GetTransform().Position()), hero);
  engine().Step();
  EXPECT_GT(camera->OrthographicSize(), 10);  // wide at first: taller than the level, so on its floor
  EXPECT_NEAR(camera->GetTransform().Position().y, camera->HalfExtents().y, 1e-3);
  EXPECT_NEAR(camera->GetTransform().Position().x, camera->HalfExtents().x, 1e-3);
  EXPECT_TRUE(engine().StepUntil([&] { return !start.IsPlaying(); }, 200));
  engine().Step();
  EXPECT_FLOAT_EQ(vcam->OrthographicSize(), 7);
  EXPECT_FLOAT_EQ(camera->OrthographicSize(), 7);
  EXPECT_EQ(start.GetObject().GetTransform().Find("Iris")->LocalScale().x, 40);
  ExpectViewInside();
  // The hero sits in the bottom left corner: the view is held against both edges.
  Vector2 view = camera->GetTransform().Position();
  EXPECT_NEAR(view.x, camera->HalfExtents().x, 1e-3);
  EXPECT_NEAR(view.y, 7, 1e-3);

  // The stored setting is off: the picture is untouched until high quality is switched on.
  EXPECT_EQ(platform::PostProcessVolume::Evaluate(*camera), platform::PostProcessProfile());
  game::DataStorage::SetHighQuality(true);
  PostprocessingLevelVolume::Instance().UpdateVolume();
  auto* volume = PostprocessingLevelVolume::Instance().GetObject().GetComponent<platform::PostProcessVolume>();
  EXPECT_EQ(platform::PostProcessVolume::Evaluate(*camera), volume->Profile());

  // The exit: the view stays, the camera closes in and the level end screen fades in.
  CameraFollow::Instance().StopFollow();
  LevelEndTimeline::Instance().PlayLevelEndAnimation();
  auto& end = *LevelEndTimeline::Instance().GetObject().GetComponent<TimelinePlayer>();
  EXPECT_TRUE(engine().StepUntil([&] { return !end.IsPlaying(); }, 200));
  EXPECT_EQ(Vector2(camera->GetTransform().Position()), view);
  EXPECT_FLOAT_EQ(camera->OrthographicSize(), 6);
  platform::SceneObject* screen = engine().FindObject("Interface/Safe/Panels/Level End Screen");
  ASSERT_NE(screen, nullptr);
  auto* fade = screen->GetComponent<platform::CanvasGroup>();
  EXPECT_FLOAT_EQ(fade->Alpha(), 1);
  // Played again by the next-level button: it continues from where things are.
  LevelEndTimeline::Instance().PlayLevelEndAnimation();
  engine().Step();
  EXPECT_FLOAT_EQ(camera->OrthographicSize(), 6);
  EXPECT_FLOAT_EQ(fade->Alpha(), 1);

  EXPECT_FALSE(log.Contains(platform::LogLevel::Error, ""));
  EXPECT_FALSE(log.Contains(platform::LogLevel::Exception, ""));
}

}  // namespace
