/*
 * Checks which analytics events the flow states queue when they are entered, and with which
 * parameters. The fixture builds a two-level catalogue and puts a game manager and an analytics
 * client on one object. Each case then enters a state directly, after building a level where the
 * event has to name one. Application graph variables carry the level's index and name between the
 * test and the states, while saved progress decides which level is loaded and whether its events
 * are marked as ignored. The last cases cover a missing client and the game manager's own start.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/analytics/GameAnalyticsClient.h"
#include "game/flow/StateGraphManager.h"
#include "game/flow/StateGraphVariables.h"
#include "game/flow/states/BuildLevelState.h"
#include "game/flow/states/DonationGivenState.h"
#include "game/flow/states/LevelEndAdState.h"
#include "game/flow/states/RewardedAdState.h"
#include "game/ads/AdMob.h"
#include "platform/ads/ScriptedAdsProvider.h"
#include "platform/graph/GraphVariables.h"
#include "platform/graph/VariableDeclarations.h"
#include "game/flow/states/ReachExitState.h"
#include "game/progress/DataStorage.h"
#include "game/progress/GameManager.h"
#include "scenarios/LevelSceneWorld.h"

namespace {

using namespace game::components;
using game::analytics::EventData;
using game::analytics::OrderedJson;

// A built level of the real scene with a debug-mode client beside the game manager: the
// states are entered as the graph enters them, and the client's queue shows what they sent.
class StateEventsTest : public level_scene::LevelSceneWorld {
 protected:
  // Both catalogue entries share one map, so levels 1 and 2 are valid and a saved level of 3 lies
  // past the end. The analytics object is kept across loads because one case loads the level scene
  // and still needs the same client afterwards.
  StateEventsTest() {
    level_scene::Layer layer{"Regular"};
    layer.objects = {map.Rect("Block", 0, 0, 30, 1), map.Point("HeroStart", 2, 1), map.Rect("LevelEnd", 26, 1, 2, 3)};
    WriteMap("plain", map.Map({layer}));
    levels->levels = {Entry("plain", "One"), Entry("plain", "Two")};
    levels->tutorialLevels = 0;
    auto& o = platform::SceneObject::Create("Analytics");
    o.AddComponent<GameManager>();
    client = &o.AddComponent<GameAnalyticsClient>();
    engine().KeepOnLoad(o);
    engine().Step(0.02);
  }

  // Returns copies of the matching events in queue order. Reading must not use the events up,
  // since cases call this repeatedly and poll with it.
  std::vector<EventData> Sent(const std::string& name) {
    std::vector<EventData> out;
    for (EventData& e : client->Client()->Processor().Queued())
      if (e.event() == name) out.push_back(e);
    return out;
  }
  /// The level built as the build state does it, one frame through.
  void Build(int32_t level) {
    // The index has to be set before the state is entered, because the load event sent on entry
    // already reports it.
    StateGraphManager::Application().Set(game::StateGraphVariables::CurrentLevelIdx, platform::GraphValue(level));
    build.Attach(*levels);
    build.OnEnter();
    engine().Step(0.02);
    engine().Step(0.02);
  }
  std::string LevelName() {
    return StateGraphManager::Application().Get<std::string>(game::StateGraphVariables::CurrentLevelName);
  }

  level_scene::MapWriter map{30, 12};
  GameAnalyticsClient* client;
  game::BuildLevelState build;
};

TEST_F(StateEventsTest, BuildingALevelReportsItsLoad) {
  Build(2);
  std::vector<EventData> loads = Sent("load_level");
  ASSERT_EQ(loads.size(), 1u);
  // Comparing the dumped text also pins the order of the parameters and of the members inside each
  // one.
  EXPECT_EQ(loads[0].ToJson()["params"].dump(),
            OrderedJson({{{"name", "level"}, {"value", LevelName()}}, {{"name", "level_idx"}, {"value", 2}}}).dump());
}

TEST_F(StateEventsTest, TheLoadIsReportedBeforeTheBuildWaitsItsFrame) {
  StateGraphManager::Application().Set(game::StateGraphVariables::CurrentLevelIdx, platform::GraphValue(int32_t{1}));
  build.Attach(*levels);
  build.OnEnter();
  // No frame is stepped after OnEnter, so the event can only have been queued during the call
  // itself.
  ASSERT_EQ(Sent("load_level").size(), 1u);
  EXPECT_EQ(Sent("load_level")[0].params()[0], game::analytics::Parameter("level", LevelName()));
}

TEST_F(StateEventsTest, ReachingTheExitReportsThePassWithTheDeaths) {
  Build(1);
  status->DeathCount = 4;
  game::ReachExitState exit;
  exit.OnEnter();
  std::vector<EventData> passes = Sent("pass_level");
  ASSERT_EQ(passes.size(), 1u);
  const std::vector<game::analytics::Parameter> expected = {
      {"level", LevelName()}, {"level_idx", 1}, {"death_count", 4}};
  EXPECT_EQ(passes[0].params(), expected);
}

TEST_F(StateEventsTest, AReplayBeyondTheCatalogueIsMarkedIgnored) {
  game::DataStorage::SetLevel(3);  // past the two levels: the game was passed
  Build(2);
  game::ReachExitState exit;
  exit.OnEnter();
  ASSERT_EQ(Sent("pass_level").size(), 1u);
  ASSERT_EQ(Sent("load_level").size(), 1u);
  // The braces copy one event out of each temporary list, and the loop keeps those copies alive.
  for (const EventData& e : {Sent("pass_level")[0], Sent("load_level")[0]}) {
    SCOPED_TRACE(e.event());
    EXPECT_EQ(e.params().back(), game::analytics::Parameter("level_ignore", true));
  }
}

// Separates the level saved at load from the one saved at finish. In the third row, level 1 is
// loaded with 1 saved, the save then moves to 2, and finishing leaves it at 2 without the pass
// being marked. In the second row, finishing level 2 stores 3, past the catalogue, and that pass
// is not marked either.
TEST_F(StateEventsTest, ThePassIsARepeatOnlyWhenTheLevelWasPlayedAsOne) {
  struct Case {
    const char* name;
    int savedAtLoad;
    int savedAtFinish;
    int loaded;
    int stored;
    bool repeat;
  };
  const Case cases[] = {
      {"first finish of the first level", 1, 1, 1, 2, false},
      {"first finish of the last level: the game passed, the level itself no repeat", 2, 2, 2, 3, false},
      {"a replay of an earlier level", 1, 2, 1, 2, false},
      {"a damaged store below the first level", 0, 0, 1, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game::DataStorage::SetLevel(c.savedAtLoad);
    GameManager::Instance().LoadNextLevel();
    engine().Step(0.02);  // the level scene comes
    ASSERT_EQ(GameManager::Instance().LastLoadedLevel(), c.loaded);
    game::DataStorage::SetLevel(c.savedAtFinish);
    Build(c.loaded);
    game::ReachExitState exit;
    exit.OnEnter();
    EXPECT_EQ(game::DataStorage::GetSavedLevel(), c.stored);
    // Earlier rows may have left passes in the same queue, so the row's own is the last one;
    // back() needs the list not to be empty.
    ASSERT_FALSE(Sent("pass_level").empty());
    const std::vector<game::analytics::Parameter> params = Sent("pass_level").back().params();
    const bool ignored = params.back() == game::analytics::Parameter("level_ignore", true);
    EXPECT_EQ(ignored, c.repeat);
  }
}

TEST_F(StateEventsTest, AShownInterstitialIsReported) {
  Build(1);
  game::LevelEndAdState end;
  // Sends the event directly instead of entering the state, so no ad has to be shown.
  end.SendInterstitialShowEvent();
  std::vector<EventData> shows = Sent("show_interstitial");
  ASSERT_EQ(shows.size(), 1u);
  const std::vector<game::analytics::Parameter> expected = {{"level", LevelName()}, {"level_idx", 1}};
  EXPECT_EQ(shows[0].params(), expected);
}

TEST_F(StateEventsTest, ARewardedAdTakenFromTheSettingsPanelIsReportedOnceItWasOnScreen) {
  // Puts the previous provider back on every way out, including the early return of a failed
  // ASSERT.
  struct ProviderScope {
    std::unique_ptr<platform::ads::AdsProvider> previous =
        platform::ads::AdsProvider::SetCurrent(std::make_unique<platform::ads::ScriptedAdsProvider>());
    ~ProviderScope() { platform::ads::AdsProvider::SetCurrent(std::move(previous)); }
  } scripted;
  Build(1);
  auto& ads = platform::SceneObject::Create("Ads");
  // Kept inactive until both unit ids are set, so the service never runs active without them.
  ads.SetActive(false);
  AdMob& service = ads.AddComponent<AdMob>();
  service.interstitialAdUnitId = "inter";
  service.rewardedAdUnitId = "reward";
  ads.SetActive(true);
  // At most 200 steps of 0.02, or 4 game seconds, so an ad that never becomes ready fails the
  // assertion below instead of hanging.
  for (int i = 0; i < 200 && !service.CanShowRewarded(); ++i) engine().Step(0.02);
  ASSERT_TRUE(service.CanShowRewarded());
  // As the graph marks the settings panel's rewarded button on its way here.
  platform::VariableDeclarations& app = game::components::StateGraphManager::Application();
  app.Set(game::RewardedAdState::FromSettingsVariable, true);
  game::RewardedAdState rewarded;
  rewarded.OnEnter();
  EXPECT_FALSE(app.Get<bool>(game::RewardedAdState::FromSettingsVariable)) << "read once";
  EXPECT_TRUE(Sent("take_rewarded").empty()) << "asked for, not yet on screen";
  for (int i = 0; i < 200 && Sent("take_rewarded").empty(); ++i) engine().Step(0.02);  // it closes after 1 s
  std::vector<EventData> takes = Sent("take_rewarded");
  ASSERT_EQ(takes.size(), 1u);
  ASSERT_EQ(takes[0].params().size(), 4u);
  // Only the name is compared, as the time depends on how many frames the ad took.
  EXPECT_EQ(takes[0].params()[2].name(), "level_time");
  EXPECT_EQ(takes[0].params()[3], game::analytics::Parameter("from_settings", true));
}

TEST_F(StateEventsTest, DonationGivenReportsDisabledAds) {
  game::DonationGivenState given;
  given.OnEnter();
  ASSERT_EQ(Sent("disable_ads").size(), 1u);
  EXPECT_TRUE(Sent("disable_ads")[0].params().empty());
}

TEST_F(StateEventsTest, StatesSendNothingAndDoNotThrowWithoutAClient) {
  platform::SceneObject::Destroy(client->GetObject());
  // The assertion after this frame confirms that the client is gone; from here the fixture's
  // client pointer must not be used, so Sent is off limits too.
  engine().Step(0.02);
  ASSERT_EQ(GameAnalyticsClient::InstanceOrNull(), nullptr);
  game::DonationGivenState given;
  EXPECT_NO_THROW(given.OnEnter());
}

TEST_F(StateEventsTest, TheGameManagersStartReportsTheFirstRunAndStartsTheDaemon) {
  // The started daemon, in debug mode, takes the queued event at once and prints it.
  engine().Step(0.02);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "Analytics debug: Ping()"));
  // The daemon has already taken the event off the queue, so the log is searched for its exact
  // text, built with the client's own NewEvent.
  const std::string printed = "Analytics debug: " + GameAnalyticsClient::NewEvent("start_game", 0, {{"first_run", true}}).ToJson().dump();
  EXPECT_TRUE(log.Contains(platform::LogLevel::Info, printed)) << printed;
  EXPECT_FALSE(game::DataStorage::IsFirstRun()) << "the flag was taken by the start";
}

}  // namespace
