/*
 * Checks the game's analytics components on a simulated scene: which events the client builds,
 * when it sends them, how its single instance behaves, when the Firebase connection is made and
 * how often the status loop reports. Tests create a client, call its builders and read the results
 * back from its processor's queue or from a desktop SDK that keeps what it was given. The graph
 * variables, the Firebase connection and the current SDK are shared by the whole process, so the
 * fixture resets or replaces them for each test. Components do much of their work in later frames,
 * so a test steps the engine before it checks such effects.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/analytics/FirebaseApplication.h"
#include "game/analytics/GameAnalyticsClient.h"
#include "game/analytics/StatusEventLoop.h"
#include "game/flow/StateGraphManager.h"
#include "game/flow/StateGraphVariables.h"
#include "game/progress/GameStatus.h"
#include "game/progress/GameTimer.h"
#include "game/progress/Singleton.h"
#include "platform/analytics/Analytics.h"
#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/graph/GraphVariables.h"
#include "platform/web/WebRequest.h"
#include "support/EngineFixture.h"

namespace {

using namespace game::components;
using game::analytics::EventData;
using game::analytics::OrderedJson;
using platform::analytics::DependencyStatus;
using platform::analytics::DesktopAnalyticsSdk;
using platform::analytics::IntParameter;
using platform::analytics::LoggedEvent;

// The timer and status the events read, a debug-mode client whose queue the tests read, and
// a desktop SDK that keeps what it was given.
class AnalyticsWorld : public testing_support::EngineFixture {
 protected:
  AnalyticsWorld() {
    platform::GraphVariables::ResetApplication();
    FirebaseApplication::ResetConnection();
    auto desktop = std::make_unique<DesktopAnalyticsSdk>();
    // The raw pointer has to be taken before the move on the next line, which hands ownership to
    // the SDK registry and leaves the local pointer empty.
    sdk = desktop.get();
    m_PreviousSdk = platform::analytics::AnalyticsSdk::SetCurrent(std::move(desktop));
    auto& status = platform::SceneObject::Create("Status");
    timer = &status.AddComponent<GameTimer>();
    gameStatus = &status.AddComponent<GameStatus>();
  }
  // Clears the connection made through the test's SDK before putting the earlier SDK back, so that
  // neither outlives the test.
  ~AnalyticsWorld() override {
    FirebaseApplication::ResetConnection();
    platform::analytics::AnalyticsSdk::SetCurrent(std::move(m_PreviousSdk));
  }

  GameAnalyticsClient& Client(bool debugMode = true, std::string version = GameAnalyticsClient::ApplicationVersion) {
    auto& o = platform::SceneObject::Create("Analytics");
    // The object stays inactive while the component is added and its fields are set, so that
    // activation finds debugMode and version already in place.
    o.SetActive(false);
    auto& client = o.AddComponent<GameAnalyticsClient>();
    client.debugMode = debugMode;
    client.version = std::move(version);
    o.SetActive(true);
    return client;
  }
  std::vector<EventData> Queued(GameAnalyticsClient& client) { return client.Client()->Processor().Queued(); }
  EventData Last(GameAnalyticsClient& client) {
    std::vector<EventData> events = Queued(client);
    // Calling back() on an empty vector is undefined, so an event that was never queued shows up
    // as a clear test failure instead.
    if (events.empty()) throw std::runtime_error("nothing queued");
    return events.back();
  }
  // Writes the two application variables from which the status loop takes the level's name and
  // index for its reports.
  void SetLevel(const std::string& name, int32_t idx) {
    auto& vars = StateGraphManager::Application();
    vars.Set(game::StateGraphVariables::CurrentLevelName, platform::GraphValue(name));
    vars.Set(game::StateGraphVariables::CurrentLevelIdx, platform::GraphValue(idx));
  }

  // Not owned: it points into the SDK that is current, and is valid only until a test installs
  // another one.
  DesktopAnalyticsSdk* sdk;
  GameTimer* timer;
  GameStatus* gameStatus;

 private:
  std::unique_ptr<platform::analytics::AnalyticsSdk> m_PreviousSdk;
};

// The parameters as one JSON array, so that names, order and JSON types are all compared.
OrderedJson Params(const EventData& event) { return event.ToJson()["params"]; }

// Expected values go through the same Parameter serialisation as the real ones, so the comparisons
// cover names, order and value types, not the layout of a single parameter.
OrderedJson P(const char* name, OrderedJson value) {
  return game::analytics::Parameter(name, std::move(value)).ToJson();
}

using GameAnalyticsClientTest = AnalyticsWorld;

TEST_F(GameAnalyticsClientTest, EachBuilderQueuesItsEventWithItsParametersInOrder) {
  GameAnalyticsClient& client = Client();
  struct Case {
    const char* what;
    std::function<void()> build;
    const char* event;
    OrderedJson params;
  };
  // The level_ignore parameter appears only when the repeat flag is true; a first-time event
  // leaves it out instead of sending false. An event without parameters has an empty array, not
  // null.
  const std::vector<Case> cases = {
      {"first run", [&] { client.StartGameEvent(true); }, "start_game", {P("first_run", true)}},
      {"later run", [&] { client.StartGameEvent(false); }, "start_game", {P("first_run", false)}},
      {"load", [&] { client.LoadLevelEvent("Cave", 4, false); }, "load_level", {P("level", "Cave"), P("level_idx", 4)}},
      {"load repeat", [&] { client.LoadLevelEvent("Cave", 4, true); }, "load_level",
       {P("level", "Cave"), P("level_idx", 4), P("level_ignore", true)}},
      {"pass", [&] { client.PassLevelEvent("Sky", 7, 3, false); }, "pass_level",
       {P("level", "Sky"), P("level_idx", 7), P("death_count", 3)}},
      {"pass repeat", [&] { client.PassLevelEvent("Sky", 7, 0, true); }, "pass_level",
       {P("level", "Sky"), P("level_idx", 7), P("death_count", 0), P("level_ignore", true)}},
      {"status", [&] { client.StatusLevelEvent("Sky", 7, 2, "58"); }, "status",
       {P("level", "Sky"), P("level_idx", 7), P("death_count", 2), P("fps", "58")}},
      {"interstitial", [&] { client.ShowInterstitialEvent("Sky", 7, false); }, "show_interstitial",
       {P("level", "Sky"), P("level_idx", 7)}},
      {"interstitial repeat", [&] { client.ShowInterstitialEvent("Sky", 7, true); }, "show_interstitial",
       {P("level", "Sky"), P("level_idx", 7), P("level_ignore", true)}},
      {"rewarded", [&] { client.TakeRewardedEvent("Sky", 7, 12.5f, true); }, "take_rewarded",
       {P("level", "Sky"), P("level_idx", 7), P("level_time", 12.5), P("from_settings", true)}},
      {"disable ads", [&] { client.DisableAdsEvent(); }, "disable_ads", OrderedJson::array()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.build();
    EventData event = Last(client);
    EXPECT_EQ(event.event(), c.event);
    OrderedJson params = Params(event);
    EXPECT_TRUE(params.is_array());
    // Comparing the text tells 4 from 4.0 and is sensitive to the order of keys.
    EXPECT_EQ(params.dump(), c.params.dump());
  }
  // The indexes follow the table above: each case queues one event, so 9 is "rewarded" and 2 is
  // "load". A case inserted earlier in the table shifts them.
  OrderedJson rewarded = Params(Queued(client)[9]);
  EXPECT_TRUE(rewarded[2]["value"].is_number_float()) << rewarded.dump();
  EXPECT_TRUE(Params(Queued(client)[2])[1]["value"].is_number_integer());
}

TEST_F(GameAnalyticsClientTest, GameTimeIsInMinutesRoundedToTwoDecimals) {
  struct Case {
    float seconds;
    float minutes;
  };
  // 7.5 s is 0.125 minutes and must give 0.13, so halves round up and not to the even digit. 59.7
  // s is 0.995 minutes and reaches a full 1.0.
  const Case cases[] = {{0, 0}, {75, 1.25f}, {45, 0.75f}, {20, 0.33f}, {40, 0.67f}, {7.5f, 0.13f}, {22.5f, 0.38f},
                        {3600, 60}, {59.7f, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_FLOAT_EQ(GameAnalyticsClient::GameTimeMinutes(c.seconds), c.minutes);
  }
}

TEST_F(GameAnalyticsClientTest, EventsCarryTheTimersGameTime) {
  GameAnalyticsClient& client = Client();
  timer->StartTimer();
  StepSeconds(45, 0.02);
  // Pausing freezes the game time, so the exact comparison at the end reads the same seconds as
  // the event did.
  timer->PauseTimer();
  client.DisableAdsEvent();
  // The tolerance is just over one rounding step of 0.01 minutes, because a frame more or less can
  // tip the rounded value to its neighbour.
  EXPECT_NEAR(Last(client).gameTimeMinutes(), 0.75f, 0.011f);
  EXPECT_EQ(Last(client).gameTimeMinutes(), GameAnalyticsClient::GameTimeMinutes(timer->GetSecondsInGame()));
}

TEST_F(GameAnalyticsClientTest, NewEventWithoutParametersHasAnEmptyArray) {
  EventData none = GameAnalyticsClient::NewEvent("end_game", 1.5f);
  EXPECT_TRUE(Params(none).is_array());
  EXPECT_TRUE(Params(none).empty());
  OrderedJson params = OrderedJson::object();
  // "b" goes in before "a", so a container that sorts its keys would swap the two and fail the
  // checks below.
  params["b"] = 1;
  params["a"] = "x";
  EventData two = GameAnalyticsClient::NewEvent("e", 0, params);
  ASSERT_EQ(two.params().size(), 2u);
  EXPECT_EQ(two.params()[0].name(), "b") << "insertion order, not name order";
  EXPECT_EQ(two.params()[1].name(), "a");
}

TEST_F(GameAnalyticsClientTest, EndGameIsSentAtOnceNotQueued) {
  GameAnalyticsClient& client = Client();
  platform::Task<void> sent = client.EndGameEvent();
  StepSeconds(0.1);
  EXPECT_TRUE(sent.IsDone());
  // The queue stays empty although the event was sent, so the last event of a game does not depend
  // on another daemon cycle.
  EXPECT_TRUE(Queued(client).empty());
  EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "end_game")) << "debug mode prints what it would send";
}

TEST_F(GameAnalyticsClientTest, OfflineTheLiveConfigurationTouchesNoNetwork) {
  ASSERT_TRUE(platform::WebRequests::IsOffline());
  // Debug mode is off here, yet the log is expected to show the debug ping: being offline alone is
  // enough to switch the pipeline to printing.
  GameAnalyticsClient& client = Client(false);
  EXPECT_FALSE(client.IsDebugMode()) << "the field is kept; only the pipeline stays off the network";
  client.DisableAdsEvent();
  client.StartDaemon();
  platform::Task<void> sent = client.EndGameEvent();
  StepSeconds(0.5);
  EXPECT_TRUE(sent.IsDone());
  EXPECT_EQ(platform::WebRequests::InFlight(), 0u);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "Analytics debug: Ping()"));
  EXPECT_TRUE(log.Messages(platform::LogLevel::Error).empty());
  EXPECT_TRUE(log.Messages(platform::LogLevel::Exception).empty());
}

TEST_F(GameAnalyticsClientTest, ASecondClientRemovesItsObjectAndMakesNoPipeline) {
  GameAnalyticsClient& first = Client();
  GameAnalyticsClient& second = Client();
  // The object is removed during a later step, after which the plain reference to the second
  // client must not be used. The Ref can still be tested, because it turns false when its object
  // is gone.
  platform::Ref<platform::SceneObject> secondObject = second.ObjectRef();
  EXPECT_EQ(second.Client(), nullptr);
  StepSeconds(0.05);
  EXPECT_FALSE(secondObject);
  EXPECT_EQ(GameAnalyticsClient::InstanceOrNull(), &first);
}

TEST_F(GameAnalyticsClientTest, VersionFieldNamesTheApplicationsVersionOrItself) {
  EXPECT_EQ(Client(true).EffectiveVersion(), platform::Application::Version());
  // The first client has to be destroyed, and a step run to complete that, before another is made.
  // Otherwise the new one would count as a duplicate and remove itself.
  platform::SceneObject::Destroy(GameAnalyticsClient::Instance().GetObject());
  StepSeconds(0.05);
  EXPECT_EQ(Client(true, "9.9-test").EffectiveVersion(), "9.9-test");
}

// Two channels carry different data for the same call. The SDK gets only integers, with
// level_ignore present as 0 or 1 and no death_count, while the queue includes level_ignore only
// when it is true.
TEST_F(GameAnalyticsClientTest, PassLevelGoesToTheConnectedSdkWithIntegerParameters) {
  GameAnalyticsClient& client = Client(false);
  client.PassLevelEvent("Sky", 7, 3, false);
  EXPECT_TRUE(sdk->Events().empty()) << "not connected yet";
  auto& o = platform::SceneObject::Create("Firebase");
  o.AddComponent<FirebaseApplication>();
  StepSeconds(0.1);
  ASSERT_TRUE(FirebaseApplication::IsConnected());
  EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "Firebase connected"));
  client.PassLevelEvent("Sky", 7, 3, false);
  client.PassLevelEvent("Sky", 2, 0, true);
  client.LoadLevelEvent("Sky", 2, true);
  // Only the two pass_level calls made after connecting are expected. The one made earlier is not
  // delivered late, and load_level does not go to the SDK.
  const std::vector<LoggedEvent> expected = {
      {"pass_level", {IntParameter{"level_idx", 7}, IntParameter{"level_ignore", 0}}},
      {"pass_level", {IntParameter{"level_idx", 2}, IntParameter{"level_ignore", 1}}}};
  EXPECT_EQ(sdk->Events(), expected);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "pass_level"));
}

TEST_F(GameAnalyticsClientTest, TheSdkIsNotStartedInDebugModeNorConnectedWhenItsDependenciesFail) {
  Client(true);
  platform::SceneObject::Create("Firebase").AddComponent<FirebaseApplication>();
  StepSeconds(0.1);
  // In debug mode the SDK is not even asked about its dependencies, so the missing connection is
  // not the result of a failed check.
  EXPECT_EQ(sdk->DependencyChecks(), 0);
  EXPECT_FALSE(FirebaseApplication::IsConnected());

  // SetCurrent returns the SDK it replaces, and as the result is not kept, that SDK is destroyed
  // here. The fixture's sdk pointer must not be used after this line.
  platform::analytics::AnalyticsSdk::SetCurrent(std::make_unique<DesktopAnalyticsSdk>(DependencyStatus::UnavailableMissing));
  FirebaseApplication::ResetConnection();
  // Both components are singletons, so the old ones must be gone, including the step that
  // completes their removal, before new ones can take their place.
  platform::SceneObject::Destroy(GameAnalyticsClient::Instance().GetObject());
  game::Singleton<FirebaseApplication>::Destroy();
  StepSeconds(0.05);
  Client(false);
  platform::SceneObject::Create("Firebase").AddComponent<FirebaseApplication>();
  StepSeconds(0.1);
  EXPECT_FALSE(FirebaseApplication::IsConnected());
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "Could not resolve all Firebase dependencies: UnavailableMissing"));
}

TEST_F(GameAnalyticsClientTest, DesktopSdkLogsAndKeepsEachEvent) {
  DesktopAnalyticsSdk desktop;
  desktop.LogEvent("pass_level", {{"level_idx", 3}, {"level_ignore", 0}});
  const std::vector<LoggedEvent> expected = {{"pass_level", {{"level_idx", 3}, {"level_ignore", 0}}}};
  EXPECT_EQ(desktop.Events(), expected);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "pass_level level_idx=3 level_ignore=0"));
  // Repeated calls must return the same value, so callers can ask for it each time instead of
  // storing it.
  EXPECT_EQ(desktop.DefaultInstance(), desktop.DefaultInstance());
}

// Adds a filter that picks the status events out of the client's queue in their queued order, so
// that other events cannot disturb the counts.
class StatusEventLoopTest : public AnalyticsWorld {
 protected:
  std::vector<EventData> Statuses(GameAnalyticsClient& client) {
    std::vector<EventData> out;
    for (EventData& e : Queued(client))
      if (e.event() == "status") out.push_back(e);
    return out;
  }
};

TEST_F(StatusEventLoopTest, ReportsEveryThirtySecondsWhileTheTimerRuns) {
  GameAnalyticsClient& client = Client();
  SetLevel("Cave", 5);
  gameStatus->DeathCount = 2;
  timer->StartTimer();
  auto& loop = platform::SceneObject::Create("Loop").AddComponent<StatusEventLoop>();
  // The checks sit half a second to either side of the 30-second mark, so the frame on which the
  // report falls does not matter.
  StepSeconds(29.5, 0.02);
  EXPECT_TRUE(Statuses(client).empty());
  StepSeconds(1, 0.02);
  ASSERT_EQ(Statuses(client).size(), 1u);
  // The fps text is worked out from the loop's own smoothed frame time, since that and not the
  // nominal 0.02 s is what a report is based on.
  EXPECT_EQ(Params(Statuses(client)[0]).dump(),
            OrderedJson({P("level", "Cave"), P("level_idx", 5), P("death_count", 2), P("fps", StatusEventLoop::FpsText(loop.DeltaTime()))}).dump());
  EXPECT_NEAR(loop.DeltaTime(), 0.02f, 1e-4f);
  StepSeconds(30, 0.02);
  EXPECT_EQ(Statuses(client).size(), 2u);
  timer->PauseTimer();
  StepSeconds(30, 0.02);
  EXPECT_EQ(Statuses(client).size(), 2u) << "a stopped timer skips the report";
  timer->StartTimer();
  // By now 120.5 s have passed and 4 intervals have ended, but the one that ended during the pause
  // is not made up for, which leaves 3 reports.
  StepSeconds(30, 0.02);
  EXPECT_EQ(Statuses(client).size(), 3u);
}

TEST_F(StatusEventLoopTest, FrameRateIsTheCeilingOfTheSmoothedRate) {
  struct Case {
    float deltaTime;
    const char* fps;
  };
  // 1 / 0.0169 is about 59.2 and rounds up to 60, while exact rates such as 50 and 10 must not be
  // pushed up to 51 or 11 by float error. A frame time of 0, as before the first frame, gives "0"
  // instead of a division by zero.
  const Case cases[] = {{0.0169f, "60"}, {1.0f / 60, "60"}, {0.02f, "50"}, {0.1f, "10"}, {0, "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deltaTime);
    EXPECT_EQ(StatusEventLoop::FpsText(c.deltaTime), c.fps);
  }
}

TEST_F(StatusEventLoopTest, FrameTimeIsSmoothedTowardTheFramesDuration) {
  auto& loop = platform::SceneObject::Create("Loop").AddComponent<StatusEventLoop>();
  // This is a single frame. Starting from 0, it moves the value by a tenth of the gap: 0.1 * 0.02
  // = 0.002.
  StepSeconds(0.02, 0.02);
  EXPECT_NEAR(loop.DeltaTime(), 0.002f, 1e-5f) << "a tenth of the way from 0";
  // Another 500 frames each close a tenth of the remaining gap, which leaves practically nothing
  // of it.
  StepSeconds(10, 0.02);
  EXPECT_NEAR(loop.DeltaTime(), 0.02f, 1e-4f);
}

}  // namespace
