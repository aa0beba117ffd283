#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/flow/GameManagerStateContainer.h"
#include "game/flow/RegisterFlowComponents.h"
#include "game/flow/StateGraphManager.h"
#include "game/flow/StateGraphVariables.h"
#include "platform/core/Engine.h"
#include "platform/data/DataError.h"
#include "platform/graph/EventBus.h"
#include "platform/graph/GraphRegistry.h"
#include "platform/graph/GraphVariables.h"
#include "platform/graph/StateMachine.h"
#include "platform/render/RegisterRenderComponents.h"
#include "platform/render/TimelineAssets.h"
#include "platform/render/TimelinePlayer.h"
#include "support/EngineFixture.h"

using game::StateGraphVariables;
using game::components::StateGraphManager;
using Events = game::StateGraphVariables::Events;
namespace fs = std::filesystem;

namespace {

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// The game's own graph, run in two scenes of this test's own: a menu without a state machine,
// whose bridge generates one, and a level with a machine of its own.
// Stands in for the game's code states, which need a whole game around them: these tests are
// about the bridge and the graph.
struct RecordingContainer : platform::Component, platform::GraphStateContainer {
  void OnGraphStateEnter(int32_t) override {}
  void OnGraphStateExit(int32_t) override {}
};

class FlowScenarioTest : public testing_support::EngineFixture {
 protected:
  FlowScenarioTest() : m_Dir(fs::temp_directory_path() / ("rollhop-flow-" + std::to_string(::getpid()))) {
    platform::GraphVariables::ResetApplication();
    game::RegisterFlowComponents(platform::ComponentRegistry::Global());
    platform::RegisterRenderComponents(platform::ComponentRegistry::Global());
    platform::TimelineAssets::ClearCache();
    fs::path data = engine().DataDir();
    Write(m_Dir / "graph/game.graph.json", ReadAll(data / "graph/game.graph.json"));
    Write(m_Dir / "scenes/Menu.json", R"({"objects": [
        {"name": "GameManager", "survives": true, "components": [{"type": "StateGraphManager", "stateGraph": "game"}]}]})");
    Write(m_Dir / "scenes/Level.json", R"({"objects": [
        {"name": "Flow", "components": [{"type": "StateMachine", "graph": "game"}]},
        {"name": "Level Start", "components": [{"type": "TimelinePlayer", "timeline": "LevelStart"}]},
        {"name": "Level Intro", "components": [{"type": "TimelinePlayer", "timeline": "LevelIntro"}]},
        {"name": "Interface", "children": [{"name": "Safe", "children": [{"name": "Panels", "children": [
          {"name": "HUD", "active": false}]}]}]}]})");
    for (const char* timeline : {"LevelStart", "LevelIntro"})
      Write(m_Dir / "timelines" / (std::string(timeline) + ".json"), R"({"duration": 0.2, "tracks": [
          {"target": "", "property": "rotation", "keys": [{"time": 0.2, "value": 45}]}]})");
    Write(m_Dir / "graph/broken.graph.json", R"({"events": ["Go"], "states": [
        {"name": "Start", "transitions": [{"event": "Go", "to": "Plya"}]}, {"name": "Play"}]})");
    Write(m_Dir / "scenes/Broken.json", R"({"objects": [
        {"name": "Bridge", "components": [{"type": "StateGraphManager", "stateGraph": "broken"}]}]})");
    engine().SetDataDir(m_Dir);

    auto& registry = platform::GraphRegistry::Global();
    m_PreviousInput = *registry.FindOperation("HeroJump.OnPlayerInput");
    registry.AddOperation("HeroJump.OnPlayerInput", [this](platform::StateMachine&) { ++taps; });
    m_Listener = platform::EventBus::Register(platform::EventHooks::Custom,
                                              [this](const platform::GraphEvent& e) { raised.push_back(e.name); });
  }
  ~FlowScenarioTest() override {
    platform::EventBus::Unregister(platform::EventHooks::Custom, m_Listener);
    platform::GraphRegistry::Global().AddOperation("HeroJump.OnPlayerInput", m_PreviousInput);
    fs::remove_all(m_Dir);
    platform::TimelineAssets::ClearCache();
  }

  static std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::vector<platform::SceneObject*> Named(const std::string& name) {
    std::vector<platform::SceneObject*> out;
    for (auto* scene : {&engine().ActiveScene(), &engine().SurvivorScene()})
      for (auto* root : engine().RootObjects(*scene))
        if (root->Name() == name) out.push_back(root);
    return out;
  }

  platform::StateMachine& Machine() { return *StateGraphManager::Instance().StateMachineObject(); }
  // The bridge gave the machine the game's container; its states get a recorder instead.
  void RecordStates() {
    platform::SceneObject& object = Machine().GetObject();
    platform::Component::Destroy(*object.GetComponent<game::components::GameManagerStateContainer>());
    object.AddComponent<RecordingContainer>();
  }

  void ExpectPublishedNames() {
    auto& vars = StateGraphManager::Instance().ObjectVariables();
    for (const auto& [variable, member] : StateGraphVariables::EventVariables)
      EXPECT_EQ(vars.Get<std::string>(variable), game::ToString(member)) << variable;
    EXPECT_EQ(vars.Get<std::string>(StateGraphVariables::MenuSceneName), "Menu");
  }

  int taps = 0;
  std::vector<std::string> raised;

 private:
  fs::path m_Dir;
  platform::GraphRegistry::Operation m_PreviousInput;
  int m_Listener = 0;
};

TEST_F(FlowScenarioTest, FromTheMenuIntoALevelAndBack) {
  engine().LoadSceneNow("Menu");
  // The menu has no machine: exactly one is generated, with a container and the published names.
  ASSERT_EQ(Named(StateGraphManager::GeneratedMachineName).size(), 1u);
  EXPECT_EQ(&Machine().GetObject(), Named(StateGraphManager::GeneratedMachineName)[0]);
  EXPECT_NE(Machine().GetObject().GetComponent<game::components::GameManagerStateContainer>(), nullptr);
  ExpectPublishedNames();
  EXPECT_FALSE(StateGraphManager::Instance().ObjectVariables().Get<platform::Ref<platform::Component>>("GameManager"));
  EXPECT_EQ(StateGraphManager::Instance().GetLevelIdx(), -1);
  EXPECT_EQ(StateGraphManager::Instance().GetLevelName(), "");
  RecordStates();
  engine().Step();
  EXPECT_EQ(Machine().CurrentStateName(), "MainMenuStart");

  // As the game manager does when it loads a level.
  StateGraphVariables::SetVariable(StateGraphManager::Application(), StateGraphVariables::CurrentLevelIdx, int32_t{3});
  engine().LoadSceneNow("Level");
  EXPECT_TRUE(Named(StateGraphManager::GeneratedMachineName).empty());
  EXPECT_EQ(Machine().GetObject().Name(), "Flow");
  EXPECT_NE(Machine().GetObject().GetComponent<game::components::GameManagerStateContainer>(), nullptr);
  EXPECT_EQ(StateGraphManager::Instance().GetLevelIdx(), 3);
  ExpectPublishedNames();
  // Every binding writes the names again but leaves the application values.
  StateGraphVariables::SetVariable(StateGraphManager::Instance().ObjectVariables(), StateGraphVariables::OnHeroHitEvent,
                                   std::string("stale"));
  StateGraphManager::Instance().UpdateStateMachine();
  ExpectPublishedNames();
  EXPECT_EQ(StateGraphManager::Instance().GetLevelIdx(), 3);

  RecordStates();
  // The level start and intro sequences are waited for, one after the other.
  double start = engine().RealTime();
  EXPECT_TRUE(engine().StepUntil([&] { return Machine().CurrentStateName() == "Play"; }, 120));
  EXPECT_GE(engine().RealTime() - start, 0.4);
  for (const char* name : {"Level Start", "Level Intro"}) {
    auto* player = Named(name)[0]->GetComponent<platform::TimelinePlayer>();
    EXPECT_EQ(player->PlayCount(), 1) << name;
    EXPECT_FALSE(player->IsPlaying()) << name;
  }
  platform::EventBus::Trigger({platform::EventHooks::Tap, nullptr, "", {}});
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(Machine().CurrentStateName(), "Play");

  StateGraphManager::Instance().TriggerGraphEvent(Events::OnHeroHit);
  EXPECT_EQ(raised, std::vector<std::string>{"OnHeroHit"});
  EXPECT_EQ(Machine().CurrentStateName(), "HeroHit");
  // A hit while the rewarded offer is due raises OnRiseRewarded twice: the second is let go.
  uint64_t before = Machine().TransitionCount();
  StateGraphManager::Instance().TriggerGraphEvent(Events::OnRiseRewarded);
  StateGraphManager::Instance().TriggerGraphEvent(Events::OnRiseRewarded);
  EXPECT_EQ(Machine().TransitionCount(), before + 1);
  EXPECT_EQ(Machine().CurrentStateName(), "RiseRewardedAfterHit");
  StateGraphManager::Instance().TriggerGraphEvent(Events::OnSkipRewarded);
  EXPECT_EQ(Machine().CurrentStateName(), "SpawnStart");

  // Back to the menu: its copy of the bridge gives way to the one that survived.
  engine().LoadSceneNow("Menu");
  RecordStates();
  engine().Step();
  EXPECT_EQ(Named("GameManager").size(), 1u);
  EXPECT_EQ(Named(StateGraphManager::GeneratedMachineName).size(), 1u);
  EXPECT_EQ(Machine().CurrentStateName(), "MainMenuStart");
  EXPECT_EQ(StateGraphManager::Instance().GetLevelIdx(), 3);
  EXPECT_FALSE(log.Contains(platform::LogLevel::Error, ""));
  EXPECT_FALSE(log.Contains(platform::LogLevel::Exception, ""));
}

TEST_F(FlowScenarioTest, ASceneNamingABrokenGraphDoesNotLoad) {
  try {
    engine().LoadSceneNow("Broken");
    FAIL() << "loaded";
  } catch (const platform::DataError& e) {
    EXPECT_EQ(e.Where().object, "Bridge");
    EXPECT_EQ(e.Where().component, "StateGraphManager");
    EXPECT_EQ(e.Where().field, "stateGraph");
    EXPECT_NE(e.Detail().find("broken.graph.json: state 'Start': field 'states[0].transitions[0].to': no state named 'Plya'"),
              std::string::npos)
        << e.what();
  }
  EXPECT_EQ(StateGraphManager::InstanceOrNull(), nullptr);
}

}  // namespace
