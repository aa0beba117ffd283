/*
 * Checks an event processor from outside, by the requests a test collector has recorded, the token
 * and version left in the preferences, and the log. A test first puts stored values and the
 * collector's scripted answers in place, then builds the processor with Make, starts its daemon
 * and advances time with RunUntil or Play until the expected traffic has appeared. That order
 * matters, because the daemon fetches or reuses its token before its first health check and posts
 * events only after a check has passed. The request list and the scripted answers are guarded by a
 * mutex, which tests hold when they change them directly.
 */
#include <gtest/gtest.h>

#include "game/analytics/EventProcessor.h"
#include "platform/core/Log.h"
#include "platform/store/Store.h"
#include "CollectorFixture.h"

namespace {

using namespace analytics_test;
using platform::LogLevel;

// Looks up the current store on each call instead of keeping a reference, so it follows whichever
// store is current at that moment.
platform::Store& Prefs() { return platform::Store::Current(); }

// Adds the result of each comparison as 0 or 1, so a message that holds the text twice still
// counts once.
size_t CountContaining(const platform::LogCapture& log, LogLevel level, const std::string& text) {
  size_t n = 0;
  for (const auto& m : log.Messages(level)) n += m.find(text) != std::string::npos;
  return n;
}

using EventProcessorTest = CollectorFixture;

TEST_F(EventProcessorTest, AFreshTokenIsFetchedStoredAndCarriedByEveryLaterRequest) {
  Make();
  Queue(0, 2);
  processor->StartDaemon();
  ASSERT_TRUE(RunUntil([&] { return Count("/event") == 1; }));

  auto sessions = Requests("/session");
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0].target, "/session/rollhop/1.2.0");
  EXPECT_FALSE(sessions[0].HasHeader("Session"));
  EXPECT_FALSE(sessions[0].HasHeader("Authorization"));
  EXPECT_FALSE(sessions[0].HasHeader("Content-Type"));
  EXPECT_EQ(Prefs().GetString("Token"), "tok-1");
  // The version is saved beside the token because a later start compares it with its own to decide
  // whether the token can be reused.
  EXPECT_EQ(Prefs().GetString("Version"), Version);

  for (const auto& r : Requests("/actuator/health")) {
    EXPECT_EQ(r.Header("Authorization"), "Bearer tok-1");
    EXPECT_EQ(r.Header("Session"), processor->SessionId());
  }
  auto post = Requests("/event")[0];
  EXPECT_EQ(post.Header("Authorization"), "Bearer tok-1");
  EXPECT_EQ(post.Header("Session"), processor->SessionId());
  EXPECT_EQ(post.Header("Content-Type"), "application/json");
  // The body is compared as exact text, which fixes the order of events, the order of keys and the
  // number format. Both queued events travel in one array.
  EXPECT_EQ(post.body, R"([{"event":"load_level","params":[{"name":"level","value":"L0"},{"name":"level_idx","value":0}],)"
                       R"("gameTimeMinutes":1.25},{"event":"load_level","params":[{"name":"level","value":"L1"},)"
                       R"({"name":"level_idx","value":1}],"gameTimeMinutes":1.25}])");

  // Comparing the whole list of names also catches a header that was added a second time instead
  // of being replaced.
  std::vector<std::string> names;
  for (const auto& [name, value] : processor->Headers().Entries()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"Content-Type", "Session", "Authorization"}));
}

TEST_F(EventProcessorTest, AStoredTokenOfThisVersionNeedsNoSession) {
  Prefs().SetString("Token", "stored-1");
  Prefs().SetString("Version", Version);
  Make();
  processor->StartDaemon();
  // The health check is the first request that carries the token, so a session request, had one
  // been needed, would already have been counted by now.
  ASSERT_TRUE(RunUntil([&] { return Count("/actuator/health") >= 1; }));
  EXPECT_EQ(Count("/session"), 0u);
  EXPECT_EQ(Requests("/actuator/health")[0].Header("Authorization"), "Bearer stored-1");
}

// A stored token whose version is older or absent is traded in through the oldToken query. The
// last case has characters that would change the meaning of the URL if sent raw: "&" would end the
// value and "#" would cut off the rest, so they must arrive as %26 and %23.
TEST_F(EventProcessorTest, AStoredTokenOfAnotherVersionIsRenewedWithItEscaped) {
  struct Case {
    const char* what;
    const char* token;
    const char* version;  // nullptr: none stored
    const char* target;
  };
  const Case cases[] = {
      {"older version", "plain", "1.1.0", "/session/rollhop/1.2.0?oldToken=plain"},
      {"no version", "plain", nullptr, "/session/rollhop/1.2.0?oldToken=plain"},
      {"token with delimiters", "a b&c=d/+%#", "0.9", "/session/rollhop/1.2.0?oldToken=a%20b%26c%3Dd%2F%2B%25%23"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case ends with a fresh token stored under the current version. Left in place, it would
    // let the "no version" case start without a session request.
    Prefs().DeleteAll();
    {
      std::lock_guard lock(mutex);
      seen.clear();
    }
    Prefs().SetString("Token", c.token);
    if (c.version) Prefs().SetString("Version", c.version);
    Make();
    processor->StartDaemon();
    ASSERT_TRUE(RunUntil([&] { return Count("/actuator/health") >= 1; }));
    auto sessions = Requests("/session");
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].target, c.target);
    EXPECT_EQ(Prefs().GetString("Version"), Version);
    // The first 7 characters are "Bearer ", so "Bearer tok-1" leaves "tok-1". Comparing with the
    // header avoids assuming which number the collector has reached, as the cases share one
    // collector.
    EXPECT_EQ(Prefs().GetString("Token"), Requests("/actuator/health")[0].Header("Authorization").substr(7));
    // The old daemon must have finished before the next case clears the request list, or its late
    // requests would be counted there.
    processor->StopDaemon();
    ASSERT_TRUE(RunUntil([&] { return processor->Daemon().IsDone(); }));
  }
}

// A raw "/" in the game name would add a path segment and a raw "?" would start a query, so both
// must be escaped: "roll hop/x?" becomes "roll%20hop%2Fx%3F".
TEST_F(EventProcessorTest, GameAndVersionAreEscapedAsPathSegments) {
  Make(3, false, 10000, "roll hop/x?", "2.0#beta");
  processor->StartDaemon();
  ASSERT_TRUE(RunUntil([&] { return Count("/session") >= 1; }));
  EXPECT_EQ(Requests("/session")[0].target, "/session/roll%20hop%2Fx%3F/2.0%23beta");
}

// The first check carries "stale" and gets 401, which leads to a new session. No event goes out in
// that cycle; the next one checks again with tok-1 and then posts. The refused token is not
// offered as oldToken, although its stored version is current.
TEST_F(EventProcessorTest, ARefusedHealthCheckGetsANewTokenAndSkipsTheCycle) {
  Prefs().SetString("Token", "stale");
  Prefs().SetString("Version", Version);
  {
    std::lock_guard lock(mutex);
    healthAnswers = {401};
  }
  Make();
  Queue(0, 1);
  processor->StartDaemon();
  ASSERT_TRUE(RunUntil([&] { return Count("/event") == 1; }));
  auto sessions = Requests("/session");
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0].target, "/session/rollhop/1.2.0");
  auto checks = Requests("/actuator/health");
  ASSERT_EQ(checks.size(), 2u);  // the refused one sent nothing; the next cycle did
  EXPECT_EQ(checks[0].Header("Authorization"), "Bearer stale");
  EXPECT_EQ(checks[1].Header("Authorization"), "Bearer tok-1");
  EXPECT_EQ(Requests("/event")[0].Header("Authorization"), "Bearer tok-1");
}

// Every request would fail before it is sent, and only a refusal renews a token: such a
// token, once taken, would end the pipeline for good.
TEST_F(EventProcessorTest, ATokenWithALineBreakOrNulIsNeitherSentNorKept) {
  {
    std::lock_guard lock(mutex);
    // In a raw string the backslashes reach the JSON parser untouched, so it is the parsed token
    // that holds the real line break or NUL, not the answer's text.
    tokenAnswers = {R"({"token":"a\r\nInjected: 1"})", R"({"token":"nul\u0000"})"};
  }
  Make();
  Queue(0, 1);
  processor->StartDaemon();
  ASSERT_TRUE(RunUntil([&] { return Count("/event") == 1; }));
  // Two answers with unusable tokens, then the one that gives tok-1.
  EXPECT_EQ(Count("/session"), 3u);
  EXPECT_EQ(Requests("/event")[0].Header("Authorization"), "Bearer tok-1");
  EXPECT_EQ(Prefs().GetString("Token"), "tok-1");
  EXPECT_TRUE(log.Contains(LogLevel::Exception, "token cannot be sent in a header"));
}

// The stored version matches, so only the line break in the token forces the new session. The
// token is not passed on as oldToken either.
TEST_F(EventProcessorTest, AStoredTokenThatCannotBeSentIsReplacedByANewSession) {
  Prefs().SetString("Token", "kept\nby an older build");
  Prefs().SetString("Version", Version);
  Make();
  processor->StartDaemon();
  ASSERT_TRUE(RunUntil([&] { return Count("/actuator/health") >= 1; }));
  auto sessions = Requests("/session");
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0].target, "/session/rollhop/1.2.0");
  EXPECT_EQ(Requests("/actuator/health")[0].Header("Authorization"), "Bearer tok-1");
}

TEST_F(EventProcessorTest, ADelayBelowASecondCannotMakeTheDaemonPingEveryFrame) {
  for (double delay : {0.0, -3.0}) {
    SCOPED_TRACE(delay);
    {
      std::lock_guard lock(mutex);
      seen.clear();
    }
    // Built directly instead of through Make, so that the delay under test can be passed in.
    processor = std::make_shared<EventProcessor>("rollhop", Version, server.Url(""), webClient, 3, delay, false);
    processor->StartDaemon();
    ASSERT_TRUE(RunUntil([&] { return Count("/actuator/health") >= 1; }));
    // At 0.05 s a frame, a ping on every frame would give about 50 checks. With at least a second
    // between cycles, 2.5 s leaves room for no more than the 4 allowed below.
    Play(2.5);  // 50 frames
    EXPECT_LE(Count("/actuator/health"), 4u);
    processor->StopDaemon();
    ASSERT_TRUE(RunUntil([&] { return processor->Daemon().IsDone(); }));
  }
}

TEST_F(EventProcessorTest, TokensNeverReachTheLog) {
  Prefs().SetString("Token", "old secret&1");
  Prefs().SetString("Version", "0.1");
  // Version 0.1 makes the first session request carry the stored token in its URL. Answering it
  // with 500 covers the failure path, where a logged URL would expose the token.
  AnswerSessions(500);
  Make();
  processor->StartDaemon();
  ASSERT_TRUE(RunUntil([&] { return Count("/session") >= 1; }));
  AnswerSessions(200);
  ASSERT_TRUE(RunUntil([&] { return Count("/actuator/health") >= 1; }));
  // Whatever writes them, a stored, an escaped or a received token shows as "***".
  platform::Log::Info("stored old secret&1, escaped old%20secret%261, received tok-1");
  EXPECT_TRUE(log.Contains(LogLevel::Info, "stored ***, escaped ***, received ***"));
  for (const auto& e : log.Entries()) {
    EXPECT_EQ(e.message.find("old secret"), std::string::npos) << e.message;
    EXPECT_EQ(e.message.find("tok-1"), std::string::npos) << e.message;
  }
}

// The posts run stale, tok-1, tok-2. The first refusal is followed at once by a new session and a
// retry; the second has to wait out the delay, which keeps a server that refuses every token from
// being flooded with session requests.
TEST_F(EventProcessorTest, ARefusedBatchGetsANewTokenThenWaitsBeforeTryingAgain) {
  Prefs().SetString("Token", "stale");
  Prefs().SetString("Version", Version);
  AnswerEvents({401, 401});
  Make();
  Queue(0, 2);
  processor->StartDaemon();
  ASSERT_TRUE(RunUntil([&] { return Count("/event") == 2; }));
  EXPECT_EQ(Count("/session"), 1u);

  // The new token was refused at once: no new session before the delay is out.
  Play(DelaySec * 0.7);
  EXPECT_EQ(Count("/session"), 1u);
  ASSERT_TRUE(RunUntil([&] { return Count("/event") == 3; }));

  auto sessions = Requests("/session");
  ASSERT_EQ(sessions.size(), 2u);
  for (const auto& s : sessions) EXPECT_EQ(s.target, "/session/rollhop/1.2.0");  // brand new, no oldToken
  auto posts = Requests("/event");
  EXPECT_EQ(posts[0].Header("Authorization"), "Bearer stale");
  EXPECT_EQ(posts[1].Header("Authorization"), "Bearer tok-1");
  EXPECT_EQ(posts[2].Header("Authorization"), "Bearer tok-2");
  // Equal bodies show that a refused batch stays at the head of the queue and is sent again
  // unchanged.
  EXPECT_EQ(posts[0].body, posts[1].body);
  EXPECT_EQ(posts[1].body, posts[2].body);
  EXPECT_EQ(processor->QueuedEvents(), 0u);
}

TEST_F(EventProcessorTest, SendsRefusedTogetherShareOneNewToken) {
  Prefs().SetString("Token", "stale");
  Prefs().SetString("Version", Version);
  AnswerEvents({401, 401});
  sessionLatency = 0.3;  // both refusals are in before the new token
  Make();
  // Both sends start before any frame is run, so both go out with "stale". The daemon is not
  // started here: SendEvent renews the token by itself.
  auto first = processor->SendEvent(Event(1));
  auto second = processor->SendEvent(Event(2));
  ASSERT_TRUE(RunUntil([&] { return first.IsDone() && second.IsDone(); }));
  EXPECT_EQ(Count("/session"), 1u);
  auto posts = Requests("/event");
  // Two refused posts and one retry for each. The second refusal must wait for the session already
  // under way instead of asking for its own.
  ASSERT_EQ(posts.size(), 4u);
  EXPECT_EQ(posts[2].Header("Authorization"), "Bearer tok-1");
  EXPECT_EQ(posts[3].Header("Authorization"), "Bearer tok-1");
}

TEST_F(EventProcessorTest, WhileTheServerIsDownEventsWaitThenLeaveOldestFirstInBatches) {
  SetUp(false);
  Make(3);
  processor->StartDaemon();
  Queue(0, 7);
  Play(DelaySec * 2.5);
  EXPECT_EQ(Count("/event"), 0u);
  EXPECT_GE(Count("/actuator/health"), 2u);
  EXPECT_EQ(processor->QueuedEvents(), 7u);
  // Every failed check is one more of the same: an outage is logged once.
  EXPECT_EQ(log.Messages(LogLevel::Exception).size(), 1u);

  SetUp(true);
  ASSERT_TRUE(RunUntil([&] { return Count("/event") == 3; }));
  // Seven events with a batch size of 3 leave as 3, 3 and 1, oldest first.
  EXPECT_EQ(Posted(), (std::vector<std::vector<int>>{{0, 1, 2}, {3, 4, 5}, {6}}));
  EXPECT_EQ(processor->QueuedEvents(), 0u);
}

TEST_F(EventProcessorTest, ABatchFailingAsTheServerGoesDownIsKeptForLater) {
  Make(3);
  AnswerEvents({GoDown});
  Queue(0, 5);
  processor->StartDaemon();
  ASSERT_TRUE(RunUntil([&] { return log.Contains(LogLevel::Error, "Send events failed"); }));
  // All 5 are still queued after the failed post, since a batch leaves the queue only once it has
  // been accepted.
  EXPECT_EQ(processor->QueuedEvents(), 5u);

  SetUp(true);
  ASSERT_TRUE(RunUntil([&] { return Count("/event") == 3; }));
  // The first entry is the failed post, which the collector had recorded before going down. The
  // same three events then lead the retry.
  EXPECT_EQ(Posted(), (std::vector<std::vector<int>>{{0, 1, 2}, {0, 1, 2}, {3, 4}}));
  EXPECT_EQ(CountContaining(log, LogLevel::Error, "Send events failed"), 1u);
}

TEST_F(EventProcessorTest, PastTheBoundTheOldestAreDroppedCountedAndLoggedOncePerOutage) {
  SetUp(false);
  // The batch size of 10 is above the queue bound of 5, so the bound alone decides what is left:
  // of events 0 to 11, the oldest 7 are dropped and 7 to 11 remain.
  Make(10, false, 5);
  processor->StartDaemon();
  Queue(0, 12);
  EXPECT_EQ(processor->QueuedEvents(), 5u);
  EXPECT_EQ(processor->DroppedEvents(), 7u);
  EXPECT_EQ(CountContaining(log, LogLevel::Error, "Analytics queue full"), 1u);

  SetUp(true);
  // The collector records a post before the processor has its answer. Waiting for the exchange to
  // end matters because the next part counts on an empty queue.
  ASSERT_TRUE(RunUntil([&] { return Count("/event") == 1 && platform::WebRequests::InFlight() == 0; }));
  Play(0.1);  // the daemon takes the answer
  EXPECT_EQ(Posted(), (std::vector<std::vector<int>>{{7, 8, 9, 10, 11}}));

  // A new outage is reported again, once.
  SetUp(false);
  // Eight events into an empty queue of 5 drop 3 more, which takes the running total from 7 to 10.
  Queue(20, 8);
  EXPECT_EQ(processor->DroppedEvents(), 10u);
  EXPECT_EQ(CountContaining(log, LogLevel::Error, "Analytics queue full"), 2u);
}

TEST_F(EventProcessorTest, DebugModeSendsNothingAndLogsEachStep) {
  Make(3, true);
  Queue(0, 2);
  processor->StartDaemon();
  Play(DelaySec * 2.5);
  auto done = processor->SendEvent(Event(9));
  ASSERT_TRUE(RunUntil([&] { return done.IsDone(); }));

  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(CountContaining(log, LogLevel::Info, "Analytics debug: GetSessionToken(authError = False)"), 1u);
  EXPECT_GE(CountContaining(log, LogLevel::Info, "Analytics debug: Ping()"), 2u);
  auto lines = log.Messages(LogLevel::Info);
  // Events 0 and 1 come through the queue and 9 through SendEvent. Each must be printed exactly
  // once, as a whole line.
  for (int i : {0, 1, 9}) {
    std::string line = "Analytics debug: " + CollectorFixture::Event(i).ToJson().dump();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;
  }
  EXPECT_EQ(processor->QueuedEvents(), 0u);
  EXPECT_FALSE(Prefs().HasKey("Token"));
}

TEST_F(EventProcessorTest, TheStopFlagEndsTheDaemonAtItsNextCheck) {
  Make();
  processor->StartDaemon();
  ASSERT_TRUE(RunUntil([&] { return Count("/actuator/health") >= 1 && platform::WebRequests::InFlight() == 0; }));
  Play(0.1);  // the daemon is in its wait now
  processor->StopDaemon();
  Play(0.3);  // far less than the delay: the wait ends with the stop
  EXPECT_TRUE(processor->Daemon().IsCompleted());

  // After the stop, queued events are kept but not sent, and SendEvent completes without making a
  // request.
  size_t before = Requests().size();
  Queue(0, 3);
  auto now = processor->SendEvent(Event(5));
  Play(DelaySec * 2);
  EXPECT_TRUE(now.IsCompleted());
  EXPECT_EQ(Requests().size(), before);
  EXPECT_EQ(processor->QueuedEvents(), 3u);
}

TEST_F(EventProcessorTest, StoppingDuringTokenRetriesEndsWithDaemonStopped) {
  AnswerSessions(503);
  Make();
  processor->StartDaemon();
  ASSERT_TRUE(RunUntil([&] { return Count("/session") >= 2; }));
  processor->StopDaemon();
  ASSERT_TRUE(RunUntil([&] { return processor->Daemon().IsDone(); }));
  // A stop during token retries ends the daemon as faulted, whereas a stop during the wait between
  // cycles ends it as completed. Code that watches the task has to accept both.
  EXPECT_TRUE(processor->Daemon().IsFaulted());
  EXPECT_TRUE(log.Contains(LogLevel::Exception, "Daemon stopped"));
  EXPECT_FALSE(Prefs().HasKey("Token"));
}

TEST_F(EventProcessorTest, SendEventPostsAtOnceBesideTheQueue) {
  Prefs().SetString("Token", "stored-1");
  Prefs().SetString("Version", Version);
  Make();
  Queue(0, 2);
  auto done = processor->SendEvent(Event(7));
  ASSERT_TRUE(RunUntil([&] { return done.IsDone(); }));
  EXPECT_TRUE(done.IsCompleted());
  EXPECT_EQ(Posted(), (std::vector<std::vector<int>>{{7}}));
  // The direct send neither takes queued events along nor removes them. With no daemon running,
  // they stay where they are.
  EXPECT_EQ(processor->QueuedEvents(), 2u);
}

TEST_F(EventProcessorTest, TheClientDrivesItsProcessorFromTheSettings) {
  auto client = std::make_unique<AnalyticsClient>(webClient, AnalyticsSettings("rollhop", Version, server.Url(""), 2, 1, false));
  client->QueueEvent(Event(0));
  client->QueueEvent(Event(1));
  client->QueueEvent(Event(2));
  client->StartDaemon();
  ASSERT_TRUE(RunUntil([&] { return Count("/event") == 2; }));
  EXPECT_EQ(Posted(), (std::vector<std::vector<int>>{{0, 1}, {2}}));
  EXPECT_EQ(Requests("/session")[0].target, "/session/rollhop/1.2.0");
  Play(0.2);
  // The task is taken before the client is destroyed, because afterwards there is no processor
  // left to ask for it.
  auto daemon = client->Processor().Daemon();
  client.reset();  // a client that is gone stops its daemon
  ASSERT_TRUE(RunUntil([&] { return daemon.IsDone(); }));
}

}  // namespace
