/*
 * Checks how the web client turns HTTP exchanges into task results, using servers on loopback.
 * Requests finish while engine frames run, so the tests pump the engine through Finish() before
 * they read a result. The first fixture answers by path and is used for statuses, bodies and
 * errors. The second adds a raw server that keeps the request bytes, for checks on header order
 * and the body sent.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "game/analytics/WebClient.h"
#include "platform/web/WebFixture.h"
#include "support/EngineFixture.h"
#include "support/LoopbackHttpServer.h"

namespace {

using namespace game::analytics;
using platform::Task;

// A loopback server answering by path, and the client under test.
class WebClientTest : public testing_support::EngineFixture {
 protected:
  // Requests have to be allowed out, since even loopback goes through the platform's real web
  // requests.
  WebClientTest() : server([](httplib::Server& s) { Routes(s); }) { platform::WebRequests::SetOffline(false); }

  static void Routes(httplib::Server& s) {
    s.set_error_handler([](const httplib::Request&, httplib::Response&) {});
    auto answer = [](int status, std::string body) {
      // Status and body are captured by copy, because the handler runs on later requests, long
      // after Routes() has returned.
      return [status, body](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        if (!body.empty()) res.set_content(body, "application/json");
      };
    };
    for (auto* method : {"GET", "POST"}) {
      // Registers a path for the method of the current pass, so GET and POST meet the same answer
      // and differ only in how the client treats it.
      auto route = [&](const char* path, int status, std::string body) {
        if (std::string(method) == "GET") s.Get(path, answer(status, body));
        else s.Post(path, answer(status, body));
      };
      // The capital T and the extra member check that the answer is read regardless of case and
      // unknown members.
      route("/token", 200, R"({"Token":"abc","extra":[1]})");
      route("/empty", 200, "");
      route("/bad", 200, "not json");
      // The body holds a readable token on purpose: the status must decide, so this may not come
      // back as a value.
      route("/401", 401, R"({"token":"no"})");
      route("/403", 403, "");
      route("/500", 500, "");
    }
  }

  Uri At(std::string_view path) const { return Uri(server.Url(path)); }

  template <class T>
  bool Finish(const Task<T>& task, double realSeconds = 10) {
    // Steps the engine until the task is done or the real-time limit passes, with a short sleep so
    // the server thread gets its turn. A false return means the task is still pending and its
    // result should not be read.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!task.IsDone() && std::chrono::steady_clock::now() < deadline) {
      engine().Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return task.IsDone();
  }

  // Empty is a success without a record. Auth is a refused credential, told apart from the other
  // failures, which count as General.
  enum class Outcome { Value, Empty, Auth, General };
  template <class T>
  Outcome OutcomeOf(const Task<std::optional<T>>& task) {
    EXPECT_TRUE(Finish(task));
    // Result() throws the failure the task ended with. AuthException is caught first so that the
    // wider handler cannot take it and report General.
    try {
      return task.Result() ? Outcome::Value : Outcome::Empty;
    } catch (const AuthException&) {
      return Outcome::Auth;
    } catch (const std::exception& e) {
      EXPECT_FALSE(std::string(e.what()).empty());
      return Outcome::General;
    }
  }

  PlatformWebClient client;
  testing_support::LoopbackHttpServer server;
};

TEST_F(WebClientTest, EachOperationMapsTheExchangeToItsResult) {
  // The columns stand for a GET, a POST without a body and a POST with one. On "/bad" the first
  // two fail while parsing "not json", but the third succeeds as Empty.
  struct Case {
    const char* path;
    Outcome get, post, postBody;
  };
  // The body-carrying post never reads the answer, so success is always the empty value.
  const Case cases[] = {
      {"/token", Outcome::Value, Outcome::Value, Outcome::Empty},
      {"/empty", Outcome::Empty, Outcome::Empty, Outcome::Empty},
      {"/bad", Outcome::General, Outcome::General, Outcome::Empty},
      {"/401", Outcome::Auth, Outcome::Auth, Outcome::Auth},
      {"/403", Outcome::General, Outcome::General, Outcome::General},
      {"/500", Outcome::General, Outcome::General, Outcome::General},
  };
  std::vector<EventData> body{EventData("e", {}, 1.0f)};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(OutcomeOf(client.Get<Token>(At(c.path), {})), c.get);
    EXPECT_EQ(OutcomeOf(client.Post<Token>(At(c.path), {})), c.post);
    EXPECT_EQ(OutcomeOf(client.Post<std::vector<EventData>, Token>(At(c.path), {}, body)), c.postBody);
  }
}

TEST_F(WebClientTest, TheParsedRecordAndTheErrorTextComeThrough) {
  auto token = client.Get<Token>(At("/token"), {});
  ASSERT_TRUE(Finish(token));
  ASSERT_TRUE(token.Result());
  EXPECT_EQ(token.Result()->token(), "abc");

  auto refused = client.Get<Token>(At("/403"), {});
  ASSERT_TRUE(Finish(refused));
  try {
    (void)refused.Result();
    // Reaching this line means that Result() did not throw, which has to count as a failure of its
    // own.
    ADD_FAILURE() << "a 403 succeeded";
  } catch (const AuthException&) {
    ADD_FAILURE() << "a 403 is no refused credential";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("403"), std::string::npos) << e.what();
  }
}

TEST_F(WebClientTest, NoConnectionIsAGeneralError) {
  // Nothing is expected to listen on port 1, so the connection is refused without any HTTP status.
  // That must still end the task with an error and not leave it pending.
  Uri closed("http://127.0.0.1:1/token");
  EXPECT_EQ(OutcomeOf(client.Get<Token>(closed, {})), Outcome::General);
  EXPECT_EQ(OutcomeOf(client.Post<std::vector<EventData>, Token>(closed, {}, {})), Outcome::General);
}

// httplib sorts headers; the raw server keeps the request bytes as they came.
class WebClientRawTest : public WebClientTest {
 protected:
  // Runs one request and returns its raw text. The count taken beforehand proves that exactly one
  // request went out, with no hidden retry. If none arrived, the empty string makes the caller's
  // searches fail in place of a back() on an empty list.
  std::string Sent(const std::function<Task<std::optional<Token>>(const Uri&)>& send) {
    size_t before = raw.Requests().size();
    auto task = send(Uri(raw.Url("/raw")));
    EXPECT_TRUE(Finish(task));
    auto requests = raw.Requests();
    EXPECT_EQ(requests.size(), before + 1);
    return requests.empty() ? std::string() : requests.back();
  }
  web_test::RawHttpServer raw{"HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"};
};

TEST_F(WebClientRawTest, HeadersAreTheCallersOwnInTheirOrder) {
  HeaderMap headers;
  std::string bare = Sent([&](const Uri& u) { return client.Post<Token>(u, headers); });
  // With no headers set by the caller, the client may not add a content type of its own to the
  // POST.
  EXPECT_EQ(bare.find("Content-Type"), std::string::npos) << bare;
  EXPECT_NE(bare.find("POST /raw"), std::string::npos);

  headers.Set("Content-Type", "application/json");
  headers.Set("Session", "s-1");
  std::string first = Sent([&](const Uri& u) { return client.Get<Token>(u, headers); });
  EXPECT_EQ(first.find("Authorization"), std::string::npos);

  headers.Set("Authorization", "Bearer t1");
  headers.Set("Session", "s-2");  // replaced in place, not moved to the end
  std::vector<EventData> body{EventData("e", {}, 1.0f)};
  std::string later = Sent([&](const Uri& u) { return client.Post<std::vector<EventData>, Token>(u, headers, body); });
  // The offsets in the raw text give the order of the headers. Session was set again after
  // Authorization, yet it must still come before it.
  size_t type = later.find("Content-Type: application/json"), session = later.find("Session: s-2"),
         auth = later.find("Authorization: Bearer t1");
  // These checks have to come before the comparisons: npos is the largest size_t, so a missing
  // Authorization would otherwise pass as being last.
  ASSERT_NE(type, std::string::npos) << later;
  ASSERT_NE(session, std::string::npos) << later;
  ASSERT_NE(auth, std::string::npos) << later;
  EXPECT_LT(type, session);
  EXPECT_LT(session, auth);
  // A single event still travels as a JSON array.
  EXPECT_NE(later.find(R"([{"event":"e","params":[],"gameTimeMinutes":1.0}])"), std::string::npos) << later;
}

}  // namespace
