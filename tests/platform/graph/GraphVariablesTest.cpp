/*
 * Exercises the variable stores behind graphs: one for the application, one for the active scene
 * and one for each object. The tests fill a store through Set or through scene data, then read it
 * with a typed Get. They pin how long each store lives, that a read with the wrong type throws,
 * and what is left of a reference when its object is gone.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/SceneLoader.h"
#include "platform/graph/GraphVariables.h"
#include "platform/graph/RegisterGraphComponents.h"
#include "support/EngineFixture.h"

using platform::GraphVariables;
using platform::Ref;
using platform::SceneObject;
using platform::VariableError;

namespace {

class GraphVariablesTest : public testing_support::EngineFixture {
 protected:
  // Application variables survive scene changes, so they are cleared here to keep one test's
  // values out of the next. Registering the components lets BuildScene create the SceneVariables
  // type named in the JSON.
  GraphVariablesTest() {
    GraphVariables::ResetApplication();
    platform::RegisterGraphComponents(platform::ComponentRegistry::Global());
  }
};

TEST_F(GraphVariablesTest, SceneDataPublishesSceneVariablesWithObjectReferences) {
  auto staged = platform::BuildScene(R"({"objects": [
      {"name": "UI", "children": [{"name": "HUD", "active": false}]},
      {"name": "Vars", "components": [{"type": "SceneVariables", "values": [
          {"name": "HUD", "value": {"object": "UI/HUD"}}, {"name": "Speed", "value": 1.5},
          {"name": "Count", "value": 2}, {"name": "Title", "value": "Hop"}, {"name": "On", "value": true}]}]}]})",
                                     "vars.json");
  // BuildScene just stages the objects. The values are read from the active scene after the
  // commit.
  engine().CommitStaged(staged.roots, engine().ActiveScene());
  auto& scene = GraphVariables::ActiveScene();
  // HUD is inactive in the data, yet its path UI/HUD still resolves.
  EXPECT_EQ(scene.Get<Ref<SceneObject>>("HUD")->Name(), "HUD");
  EXPECT_FLOAT_EQ(scene.Get<float>("Speed"), 1.5f);
  // The JSON value decides the stored type: 2 is read as int32_t, while 1.5 above is read as
  // float.
  EXPECT_EQ(scene.Get<int32_t>("Count"), 2);
  EXPECT_EQ(scene.Get<std::string>("Title"), "Hop");
  EXPECT_TRUE(scene.Get<bool>("On"));
}

TEST_F(GraphVariablesTest, ApplicationVariablesOutliveSceneLoadsAndSceneVariablesDoNot) {
  GraphVariables::Application().Set("Level", int32_t{4});
  GraphVariables::ActiveScene().Set("Panel", std::string("x"));
  engine().ResetScene("Next");
  EXPECT_EQ(GraphVariables::Application().Get<int32_t>("Level"), 4);
  EXPECT_FALSE(GraphVariables::ActiveScene().IsDefined("Panel"));
}

TEST_F(GraphVariablesTest, ObjectVariablesBelongToTheirObject) {
  auto& a = SceneObject::Create("A");
  auto& b = SceneObject::Create("B");
  GraphVariables::Object(a).Set("N", int32_t{1});
  EXPECT_TRUE(GraphVariables::Object(a).IsDefined("N"));
  EXPECT_FALSE(GraphVariables::Object(b).IsDefined("N"));
}

TEST_F(GraphVariablesTest, ReadingAnUndefinedOrMistypedVariableFails) {
  auto& app = GraphVariables::Application();
  app.Set("Name", std::string("Level 1"));
  // A missing name throws instead of giving a default value.
  EXPECT_THROW((void)app.Get<int32_t>("Missing"), VariableError);
  try {
    (void)app.Get<int32_t>("Name");
    FAIL();
  } catch (const VariableError& e) {
    EXPECT_STREQ(e.what(), "variable 'Name' holds string (\"Level 1\"), not int");
  }
}

TEST_F(GraphVariablesTest, AReferenceReadsEmptyOnceItsObjectIsDestroyed) {
  auto& panel = SceneObject::Create("Panel");
  GraphVariables::Application().Set("Panel", Ref<SceneObject>(panel));
  SceneObject::Destroy(panel);
  // Get still succeeds, so the variable remains defined, but the Ref it returns tests false
  // straight after Destroy, with no engine step between.
  EXPECT_FALSE(GraphVariables::Application().Get<Ref<SceneObject>>("Panel"));
}

}  // namespace
