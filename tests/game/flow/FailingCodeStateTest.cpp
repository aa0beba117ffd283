// A code state that throws on the graph's call: the graph still moves on, and the failure is
// logged once however often the state is visited.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "game/flow/state/AbstractStateContainer.h"
#include "platform/core/Engine.h"
#include "platform/graph/EventBus.h"
#include "platform/graph/GraphRegistry.h"
#include "platform/graph/GraphVariables.h"
#include "platform/graph/StateMachine.h"
#include "support/EngineFixture.h"

namespace {

enum class Saving : int32_t { Save = 0, Shown = 1 };

}  // namespace

// The unnamed namespace is closed around this because a specialization of platform's template
// can't be declared inside it. The graph's bind strings use these names, so the two change
// together.
template <>
struct platform::EnumNames<Saving> {
  static constexpr std::pair<Saving, const char*> Values[] = {{Saving::Save, "Save"}, {Saving::Shown, "Shown"}};
};

namespace {

struct FailingSave : game::AbstractCodeState {
  std::string failure = "disk full";
  int exits = 0;
  void OnEnter() override {
    // An empty failure lets the enter succeed, so one object can fail, fail differently and work
    // within a single test.
    if (!failure.empty()) throw std::runtime_error(failure);
  }
  void OnExit() override { ++exits; }
};

class SavingContainer : public game::AbstractStateContainer<Saving> {
 public:
  SavingContainer() : AbstractStateContainer(Make()) {}
  // Static because its result feeds the base class constructor, before this class's own part
  // exists.
  static StateMap Make() {
    StateMap states;
    states.emplace(Saving::Save, std::make_unique<FailingSave>());
    states.emplace(Saving::Shown, std::make_unique<game::AbstractCodeState>());
    return states;
  }
  // The unchecked cast holds only while Make puts a FailingSave under Saving::Save.
  FailingSave& Save() { return static_cast<FailingSave&>(GetState(Saving::Save)); }
};

class FailingCodeStateTest : public testing_support::EngineFixture {
 protected:
  FailingCodeStateTest() {
    platform::GraphVariables::ResetApplication();
    // Registered before the graph is loaded, since the graph text names this enum as its
    // container.
    platform::GraphRegistry::Global().AddStateEnum<Saving>("Saving");
    platform::GraphAssets::Define("saving", R"({"container": "Saving", "events": ["Again"], "states": [
      {"name": "Save", "bind": "Save", "transitions": [{"done": true, "to": "Shown"}]},
      {"name": "Shown", "bind": "Shown", "transitions": [{"event": "Again", "to": "Save"}]}]})");
    auto& object = platform::SceneObject::Create("Machine");
    container = &object.AddComponent<SavingContainer>();
    machine = &object.AddComponent<platform::StateMachine>();
    machine->SetGraph({platform::GraphAssets::Load("saving")});
    // This step already runs the throwing enter and moves on to Shown, so one failure is logged
    // before a test body begins.
    engine().Step();
  }
  ~FailingCodeStateTest() override { platform::GraphAssets::ClearDefined(); }

  // One round trip: the event leads from Shown to Save, whose done transition leads back, so each
  // call enters FailingSave once more.
  void Again() {
    platform::CustomEvent::Trigger(machine->GetObject(), "Again");
    engine().Step();
  }
  size_t Errors() const { return log.Messages(platform::LogLevel::Error).size(); }

  SavingContainer* container = nullptr;
  platform::StateMachine* machine = nullptr;
};

TEST_F(FailingCodeStateTest, TheGraphLeavesAStateWhoseEnterThrowsAndLogsTheFailureOnce) {
  EXPECT_EQ(machine->CurrentStateName(), "Shown") << "the state's own steps ran and led on";
  // The exit runs even though the enter threw.
  EXPECT_EQ(container->Save().exits, 1);
  ASSERT_EQ(Errors(), 1u);
  const std::string message = log.Messages(platform::LogLevel::Error)[0];
  EXPECT_NE(message.find("Save"), std::string::npos) << message;
  EXPECT_NE(message.find("disk full"), std::string::npos) << message;

  Again();
  Again();
  EXPECT_EQ(machine->CurrentStateName(), "Shown");
  EXPECT_EQ(Errors(), 1u) << "the same failure again is not logged again";

  container->Save().failure = "locked";
  Again();
  EXPECT_EQ(Errors(), 2u) << "another failure is";
  container->Save().failure = "";
  Again();
  // The count so far: three visits with "disk full" log 1, "locked" makes it 2, and the working
  // visit adds none. This repeat makes it 3 only because that working visit came between; straight
  // after the first "locked" it would stay at 2.
  container->Save().failure = "locked";
  Again();
  EXPECT_EQ(Errors(), 3u) << "and so is one that comes back after the step worked";
  EXPECT_EQ(machine->CurrentStateName(), "Shown");
}

}  // namespace
