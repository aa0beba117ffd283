/*
 * Pins down the names and numbers that link game code to the graph, and the helpers that read and
 * write graph variables. The enumerations must keep their counts and text forms, each event
 * variable must follow its event's name, and panels are looked up in the variables of the active
 * scene.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <set>

#include "game/flow/GameManagerState.h"
#include "game/flow/StateGraphVariables.h"
#include "platform/graph/GraphVariables.h"
#include "support/EngineFixture.h"

using game::StateGraphVariables;
using Events = game::StateGraphVariables::Events;

namespace {

TEST(StateGraphVariablesTest, EnumerationsNameTheirMembersAndNumbersOtherwise) {
  EXPECT_EQ(std::size(platform::EnumNames<game::GameManagerState>::Values), 34u);
  EXPECT_EQ(game::ToString(game::GameManagerState::MainMenuStart), "MainMenuStart");
  EXPECT_EQ(game::ToString(game::GameManagerState::LastLevel), "LastLevel");
  EXPECT_EQ(static_cast<int>(game::GameManagerState::LastLevel), 33);
  // No member has the value 40, so the text is the number itself.
  EXPECT_EQ(game::ToString(static_cast<game::GameManagerState>(40)), "40");
  EXPECT_EQ(std::size(platform::EnumNames<Events>::Values), 14u);
  EXPECT_EQ(game::ToString(Events::OnLevelFadeOut), "OnLevelFadeOut");
  EXPECT_EQ(game::ToString(Events::OnLastLevel), "OnLastLevel");
  EXPECT_EQ(static_cast<int>(Events::OnLastLevel), 13);
}

TEST(StateGraphVariablesTest, EachEventVariableIsItsMembersNameWithEvent) {
  int covered = 0;
  for (const auto& [variable, member] : StateGraphVariables::EventVariables) {
    // For OnHeroHit the variable has to be called OnHeroHitEvent.
    EXPECT_EQ(std::string(variable), game::ToString(member) + "Event");
    ++covered;
  }
  EXPECT_EQ(covered, 14);
  // The count alone would also be 14 if one event were listed twice and another left out; the set
  // shows that all the members differ.
  std::set<Events> members;
  for (const auto& [variable, member] : StateGraphVariables::EventVariables) members.insert(member);
  EXPECT_EQ(members.size(), 14u);
}

TEST(StateGraphVariablesTest, SetVariableIfNullLeavesADefinedValueAlone) {
  platform::VariableDeclarations vars;
  StateGraphVariables::SetVariableIfNull(vars, "Idx", int32_t{-1});
  // SetVariable returns the declarations, which allows the nesting: 5 replaces the first -1, and
  // the second -1 is then ignored.
  StateGraphVariables::SetVariableIfNull(StateGraphVariables::SetVariable(vars, "Idx", int32_t{5}), "Idx", int32_t{-1});
  EXPECT_EQ(vars.Get<int32_t>("Idx"), 5);
  vars.Set("Empty", platform::GraphValue{});
  StateGraphVariables::SetVariableIfNull(vars, "Empty", int32_t{1});
  EXPECT_TRUE(std::holds_alternative<std::monostate>(vars.Get("Empty")));  // defined, though empty
}

class PanelTest : public testing_support::EngineFixture {};

TEST_F(PanelTest, PanelsComeFromTheActiveScenesVariables) {
  auto& hud = platform::SceneObject::Create("HUD");
  platform::GraphVariables::ActiveScene().Set(StateGraphVariables::HUD, platform::Ref<platform::SceneObject>(hud));
  EXPECT_EQ(&StateGraphVariables::GetHUD(), &hud);
  EXPECT_THROW(StateGraphVariables::GetSettingsPanel(), platform::VariableError);
  // The HUD reference belonged to the scene that was active before, so after the reset the lookup
  // throws instead of returning the old panel.
  engine().ResetScene("Level");
  EXPECT_THROW(StateGraphVariables::GetHUD(), platform::VariableError);
}

}  // namespace
