#include <gtest/gtest.h>

#include <string>

#include "platform/data/DataError.h"
#include "platform/data/SceneLoader.h"
#include "platform/render/RegisterRenderComponents.h"
#include "platform/render/TimelineAssets.h"
#include "platform/render/TimelinePlayer.h"
#include "support/EngineFixture.h"

namespace {

using namespace platform;

class TimelineAssetsTest : public testing_support::EngineFixture {
 protected:
  TimelineAssetsTest() {
    TimelineAssets::ClearCache();
    RegisterRenderComponents(ComponentRegistry::Global());
  }
  ~TimelineAssetsTest() override { TimelineAssets::ClearCache(); }
};

TEST_F(TimelineAssetsTest, BrokenAssetsNameTheFileAndTheFieldAtFault) {
  struct Case {
    const char* json;
    const char* field;
    const char* detail;
  };
  const Case cases[] = {
      {R"([1, 2])", "", "expected a timeline object"},
      {R"({"tracks": []})", "duration", "missing"},
      {R"({"duration": 0, "tracks": []})", "duration", "above 0"},
      {R"({"duration": "long", "tracks": []})", "duration", "number"},
      {R"({"duration": 1})", "tracks", "missing"},
      {R"({"duration": 1, "clock": "wall", "tracks": []})", "clock", "unknown clock 'wall'"},
      {R"({"duration": 1, "tracks": [], "loop": true})", "loop", "unknown member"},
      {R"({"duration": 1, "tracks": [{"target": "A", "property": "size", "keys": [{"time": 0, "value": 1}]}]})",
       "tracks[0].property", "unknown property 'size'"},
      {R"({"duration": 1, "tracks": [{"property": "alpha", "keys": [{"time": 0, "value": 1}]}]})", "tracks[0].target",
       "missing"},
      {R"({"duration": 1, "tracks": [{"target": "A", "property": "alpha", "keys": []}]})", "tracks[0].keys",
       "at least one key"},
      {R"({"duration": 1, "tracks": [{"target": "A", "property": "alpha", "keys": [
           {"time": 0.5, "value": 1}, {"time": 0.2, "value": 0}]}]})", "tracks[0].keys[1].time", "keys out of order"},
      {R"({"duration": 1, "tracks": [{"target": "A", "property": "alpha", "keys": [{"time": 2, "value": 1}]}]})",
       "tracks[0].keys[0].time", "duration"},
      {R"({"duration": 1, "tracks": [{"target": "A", "property": "position", "keys": [{"time": 0, "value": 3}]}]})",
       "tracks[0].keys[0].value", "expected [x, y]"},
      {R"({"duration": 1, "tracks": [{"target": "A", "property": "active", "keys": [{"time": 0, "value": 1}]}]})",
       "tracks[0].keys[0].value", "boolean"},
      {R"({"duration": 1, "tracks": [{"target": "A", "property": "color", "keys": [{"time": 0, "value": "red"}]}]})",
       "tracks[0].keys[0].value", "colour"},
      {R"({"duration": 1, "tracks": [{"target": "A", "property": "alpha", "keys": [{"time": 0, "value": 1.5}]}]})",
       "tracks[0].keys[0].value", "[0, 1]"},
      {R"({"duration": 1, "tracks": [{"target": "A", "property": "lensSize", "keys": [{"time": 0, "value": 0}]}]})",
       "tracks[0].keys[0].value", "above 0"},
      {R"({"duration": 1, "tracks": [{"target": "A", "property": "alpha", "keys": [
           {"time": 0, "value": 1}, {"time": 1}]}]})", "tracks[0].keys[1]", "only a first key"},
      {R"({"duration": 1, "tracks": [{"target": "A", "property": "alpha", "keys": [
           {"time": 0, "value": 1, "easing": "bounce"}]}]})", "tracks[0].keys[0].easing", "unknown easing 'bounce'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    TimelineAssets::Define("broken", c.json);
    try {
      TimelineAssets::Load("broken");
      ADD_FAILURE() << "loaded";
    } catch (const DataError& e) {
      EXPECT_EQ(e.Where().file, "timeline 'broken'");
      EXPECT_EQ(e.Where().field, c.field);
      EXPECT_NE(e.Detail().find(c.detail), std::string::npos) << e.what();
    }
  }
  TimelineAssets::Define("garbled", "{\"duration\": ");
  EXPECT_THROW(TimelineAssets::Load("garbled"), DataError);
}

TEST_F(TimelineAssetsTest, NamesArePlainFileNamesAndAssetsAreShared) {
  for (const char* name : {"../scenes/Level", "sub/LevelStart", "", "Level.Start"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(TimelineAssets::Load(name), DataError);
  }
  auto a = TimelineAssets::Load("LevelStart");
  EXPECT_EQ(a, TimelineAssets::Load("LevelStart"));
  EXPECT_EQ(a->name, "LevelStart");
  EXPECT_NE(a->file.find("timelines/LevelStart.json"), std::string::npos);
  try {
    TimelineAssets::Load("NoSuchTimeline");
    FAIL() << "loaded";
  } catch (const DataError& e) {
    EXPECT_NE(std::string(e.what()).find("NoSuchTimeline.json"), std::string::npos) << e.what();
  }
}

TEST_F(TimelineAssetsTest, ASceneNamingAMissingOrBrokenTimelineDoesNotLoad) {
  TimelineAssets::Define("broken", R"({"duration": -1, "tracks": []})");
  struct Case {
    const char* timeline;
    const char* detail;
  };
  for (Case c : {Case{"Missing", "Missing.json"}, Case{"broken", "timeline 'broken': field 'duration'"},
                 Case{"../x", "not a timeline name"}}) {
    SCOPED_TRACE(c.timeline);
    Templates::Define("intro", std::string(R"({"name": "Intro", "children": [{"name": "Start", "components": [
        {"type": "TimelinePlayer", "timeline": ")") + c.timeline + R"("}]}]})");
    try {
      Templates::Instantiate("intro");
      ADD_FAILURE() << "loaded";
    } catch (const DataError& e) {
      EXPECT_EQ(e.Where().file, "template 'intro'");
      EXPECT_EQ(e.Where().object, "Intro/Start");
      EXPECT_EQ(e.Where().component, "TimelinePlayer");
      EXPECT_EQ(e.Where().field, "timeline");
      EXPECT_NE(e.Detail().find(c.detail), std::string::npos) << e.what();
    }
  }
  Templates::Define("intro", R"({"name": "Intro", "components": [{"type": "TimelinePlayer", "timeline": "LevelStart"}]})");
  EXPECT_EQ(Templates::Instantiate("intro").GetComponent<TimelinePlayer>()->Timeline(), "LevelStart");
}

}  // namespace
