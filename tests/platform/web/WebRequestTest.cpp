#include <cstdlib>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "WebFixture.h"

namespace web_test {
namespace {

using platform::WebRequest;
using platform::WebResult;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// A frame's worth of work: a Poll that takes longer has waited on the network.
constexpr double SlowPoll = 0.1;

class WebRequestTest : public WebFixture {};

std::string HeaderOf(const httplib::Headers& headers, const char* name) {
  auto it = headers.find(name);
  return it == headers.end() ? "" : it->second;
}

TEST_F(WebRequestTest, GetReadsStatusAndBody) {
  auto request = WebRequest::Get(Url("/hello"));
  EXPECT_EQ(request->Result(), WebResult::InProgress);
  ASSERT_TRUE(Run(*request));
  EXPECT_EQ(request->Result(), WebResult::Success);
  EXPECT_EQ(request->ResponseCode(), 200);
  EXPECT_EQ(request->Text(), "hello world");
  EXPECT_EQ(request->Error(), "");
  EXPECT_EQ(request->Method(), "GET");
  EXPECT_EQ(platform::WebRequests::InFlight(), 0u);
}

TEST_F(WebRequestTest, PostSendsBodyAndTheCallersHeadersInOrder) {
  RawHttpServer raw("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
  auto request = WebRequest::Post(raw.Url("/post"), "{\"score\":7}");
  request->SetHeader("X-Zulu", "1").SetHeader("Content-Type", "application/json").SetHeader("X-Alpha", "2");
  request->SetHeader("x-zulu", "3");  // replaces the value, keeps the place
  request->SetHeader("X-Empty", "");
  ASSERT_TRUE(Run(*request));
  ASSERT_EQ(request->Result(), WebResult::Success) << request->Error();
  EXPECT_EQ(request->Text(), "ok");

  auto requests = raw.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const std::string& sent = requests[0];
  EXPECT_THAT(sent, StartsWith("POST /post HTTP/1.1\r\n"));
  size_t zulu = sent.find("\r\nX-Zulu: 3\r\n"), type = sent.find("\r\nContent-Type: application/json\r\n");
  size_t alpha = sent.find("\r\nX-Alpha: 2\r\n"), empty = sent.find("\r\nX-Empty:");
  ASSERT_NE(zulu, std::string::npos) << sent;
  ASSERT_NE(type, std::string::npos) << sent;
  ASSERT_NE(alpha, std::string::npos) << sent;
  ASSERT_NE(empty, std::string::npos) << sent;
  EXPECT_LT(zulu, type);
  EXPECT_LT(type, alpha);
  EXPECT_LT(alpha, empty);
  EXPECT_THAT(sent, Not(HasSubstr("X-Zulu: 1")));
  EXPECT_THAT(sent, Not(HasSubstr("Expect:")));
  EXPECT_THAT(sent, Not(HasSubstr("User-Agent:")));
  EXPECT_THAT(sent, HasSubstr("\r\n\r\n{\"score\":7}"));
}

TEST_F(WebRequestTest, PostBodyAndContentType) {
  struct Case {
    std::string body;
    std::string callerType;  // empty: none set
    std::string expectedType;  // empty: none sent
  } cases[] = {
      {"", "", ""},
      {"", "text/plain", "text/plain"},
      {"a=1&b=2", "", "application/x-www-form-urlencoded"},
      {std::string(2 << 20, 'p')  /* where curl would ask to continue */, "application/octet-stream", "application/octet-stream"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body.substr(0, 10) + " / " + c.callerType);
    auto request = WebRequest::Post(Url("/echo"), c.body);
    if (!c.callerType.empty()) request->SetHeader("Content-Type", c.callerType);
    ASSERT_TRUE(Run(*request));
    ASSERT_EQ(request->Result(), WebResult::Success) << request->Error();
    EXPECT_EQ(request->Text(), c.body);
    SeenRequest seen = LastEcho();
    EXPECT_EQ(seen.body, c.body);
    EXPECT_EQ(seen.headers.count("Content-Type"), c.expectedType.empty() ? 0u : 1u);
    EXPECT_EQ(HeaderOf(seen.headers, "Content-Type"), c.expectedType);
    EXPECT_EQ(seen.headers.count("Expect"), 0u);
  }
}

TEST_F(WebRequestTest, ErrorStatusesAreProtocolErrorsWithBodyAndStatusLine) {
  struct Case {
    int status;
    const char* error;
  } cases[] = {{401, "HTTP/1.1 401 Unauthorized"}, {404, "HTTP/1.1 404 Not Found"}, {500, "HTTP/1.1 500 Internal Server Error"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    auto request = WebRequest::Get(Url("/status/" + std::to_string(c.status)));
    ASSERT_TRUE(Run(*request));
    EXPECT_EQ(request->Result(), WebResult::ProtocolError);
    EXPECT_EQ(request->ResponseCode(), c.status);
    EXPECT_EQ(request->Error(), c.error);
    EXPECT_EQ(request->Text(), "status " + std::to_string(c.status));
  }
  auto redirect = WebRequest::Get(Url("/status/204"));
  ASSERT_TRUE(Run(*redirect));
  EXPECT_EQ(redirect->Result(), WebResult::Success);
  EXPECT_EQ(redirect->ResponseCode(), 204);
}

TEST_F(WebRequestTest, StatusLineWithoutReasonIsReportedByCode) {
  RawHttpServer raw("HTTP/1.1 503\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  auto request = WebRequest::Get(raw.Url("/"));
  ASSERT_TRUE(Run(*request));
  EXPECT_EQ(request->Result(), WebResult::ProtocolError);
  EXPECT_EQ(request->ResponseCode(), 503);
  EXPECT_EQ(request->Error(), "HTTP/1.1 503");
}

TEST_F(WebRequestTest, RefusedPortIsConnectionError) {
  int port;
  {
    testing_support::LoopbackHttpServer closed([](httplib::Server&) {});
    port = closed.Port();
  }
  auto request = WebRequest::Get("http://127.0.0.1:" + std::to_string(port) + "/");
  ASSERT_TRUE(Run(*request));
  EXPECT_EQ(request->Result(), WebResult::ConnectionError);
  EXPECT_EQ(request->ResponseCode(), 0);
  EXPECT_THAT(request->Error(), StartsWith("Couldn't connect to server"));
}

TEST_F(WebRequestTest, OnlyHttpAndHttpsAreSpoken) {
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "gopher://127.0.0.1/"}) {
    SCOPED_TRACE(url);
    auto request = WebRequest::Get(url);
    ASSERT_TRUE(Run(*request));
    EXPECT_EQ(request->Result(), WebResult::ConnectionError);
    EXPECT_EQ(request->Text(), "");
  }
}

TEST_F(WebRequestTest, SilentServerEndsAtTheTotalTimeoutWhilePollNeverWaits) {
  auto request = WebRequest::Get(Url("/hang"));
  request->SetTimeouts(5, 0.5);
  auto start = Clock::now();
  (void)request->Send();
  Outcome outcome = PollUntil([&] { return request->IsDone(); });
  double took = std::chrono::duration<double>(Clock::now() - start).count();
  ASSERT_TRUE(outcome.done);
  EXPECT_EQ(request->Result(), WebResult::ConnectionError);
  EXPECT_THAT(request->Error(), StartsWith("Timeout was reached"));
  EXPECT_GE(took, 0.45);
  EXPECT_LT(took, 5.0);
  EXPECT_LT(outcome.worstPoll, SlowPoll);
}

TEST_F(WebRequestTest, RedirectsAreFollowedUpToFiveAndOnlyToTheWeb) {
  struct Case {
    const char* path;
    WebResult result;
    int64_t code;
    const char* error;
  } cases[] = {
      {"/redirect/5", WebResult::Success, 200, ""},
      {"/redirect/6", WebResult::ConnectionError, 302, "Number of redirects hit maximum amount"},
      {"/loop", WebResult::ConnectionError, 302, "Number of redirects hit maximum amount"},
      {"/to-file", WebResult::ConnectionError, 302, "Unsupported protocol"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto request = WebRequest::Get(Url(c.path));
    ASSERT_TRUE(Run(*request));
    EXPECT_EQ(request->Result(), c.result) << request->Error();
    EXPECT_EQ(request->ResponseCode(), c.code);
    EXPECT_THAT(request->Error(), StartsWith(c.error));
    EXPECT_EQ(request->Text(), c.result == WebResult::Success ? "arrived" : "");
  }
}

TEST_F(WebRequestTest, BodiesOverEightMebibytesFailWhole) {
  constexpr size_t Cap = size_t{8} << 20;
  struct Case {
    std::string path;
    bool keep;
    WebResult result;
    size_t textSize;
  } cases[] = {
      {"/bytes/" + std::to_string(Cap), true, WebResult::Success, Cap},
      {"/bytes/" + std::to_string(Cap + 1), true, WebResult::DataProcessingError, 0},
      {"/stream/" + std::to_string(Cap + 1), true, WebResult::DataProcessingError, 0},
      {"/stream/" + std::to_string(Cap + 1), false, WebResult::Success, 0},  // nothing kept, nothing to cap
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + (c.keep ? " kept" : " dropped"));
    auto request = WebRequest::Get(Url(c.path));
    request->KeepResponse(c.keep);
    ASSERT_TRUE(Run(*request));
    EXPECT_EQ(request->Result(), c.result) << request->Error();
    EXPECT_EQ(request->Text().size(), c.textSize);
    EXPECT_EQ(request->ResponseCode(), 200);
    if (c.result == WebResult::DataProcessingError) {
      EXPECT_EQ(request->Error(), "the response is larger than 8388608 bytes");
    }
  }
}

TEST_F(WebRequestTest, LoopbackIsNotSentThroughTheEnvironmentsProxy) {
  // A proxy that refuses everything: a request routed through it would fail.
  int deadPort;
  {
    testing_support::LoopbackHttpServer closed([](httplib::Server&) {});
    deadPort = closed.Port();
  }
  std::string proxy = "http://127.0.0.1:" + std::to_string(deadPort);
  setenv("http_proxy", proxy.c_str(), 1);
  setenv("HTTPS_PROXY", proxy.c_str(), 1);
  for (std::string url : {Url("/hello"), "http://localhost:" + std::to_string(server.Port()) + "/hello"}) {
    SCOPED_TRACE(url);
    auto request = WebRequest::Get(url);
    ASSERT_TRUE(Run(*request));
    EXPECT_EQ(request->Result(), WebResult::Success) << request->Error();
  }
  unsetenv("http_proxy");
  unsetenv("HTTPS_PROXY");
}

TEST_F(WebRequestTest, SendingAgainReturnsTheSameExchange) {
  auto request = WebRequest::Get(Url("/hello"));
  auto first = request->Send();
  auto second = request->Send();
  EXPECT_EQ(first.GetState(), second.GetState());
  ASSERT_TRUE(PollUntil([&] { return request->IsDone(); }).done);
  EXPECT_EQ(hits.load(), 1);
  EXPECT_EQ(request->Send().GetState(), first.GetState());
  EXPECT_EQ(hits.load(), 1);
}

TEST_F(WebRequestTest, TheTaskResumesItsAwaiterInTheFrameWithTheResultInPlace) {
  auto request = WebRequest::Get(Url("/hello"));
  WebResult seen = WebResult::InProgress;
  std::string text;
  auto awaiting = [](std::shared_ptr<WebRequest> r, WebResult& result, std::string& body) -> platform::Task<void> {
    co_await r->Send();
    result = r->Result();
    body = r->Text();
  }(request, seen, text);
  // Poll alone finishes the exchange; the awaiter waits for the frame's main-thread work.
  auto deadline = Clock::now() + std::chrono::seconds(20);
  while (!request->IsDone() && Clock::now() < deadline) {
    platform::WebRequests::Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(request->IsDone());
  EXPECT_EQ(seen, WebResult::InProgress);
  engine().DrainPosted();
  EXPECT_TRUE(awaiting.IsCompleted());
  EXPECT_EQ(seen, WebResult::Success);
  EXPECT_EQ(text, "hello world");
}

TEST(WebRequestHeaders, HeadersThatWouldSplitTheRequestAreRefused) {
  struct Case {
    std::string name, value;
  } cases[] = {{"", "x"},         {"Bad Name", "x"},          {"Bad:Name", "x"},
               {"X-A", "a\r\nX-Injected: 1"}, {"X-A", "a\nb"}, {"X-A", std::string("a\0b", 3)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + "=" + c.value);
    auto request = WebRequest::Get("http://127.0.0.1/");
    EXPECT_THROW(request->SetHeader(c.name, c.value), std::invalid_argument);
    EXPECT_TRUE(request->Headers().empty());
  }
  auto request = WebRequest::Get("http://127.0.0.1/");
  request->SetHeader("X-Token_1.ok~", "value with spaces: and colons");
  EXPECT_EQ(request->Headers().size(), 1u);
}

}  // namespace
}  // namespace web_test
