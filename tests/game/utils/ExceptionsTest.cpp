/*
 * Checks that SkipException returns true after a normal call, and that it turns any thrown value
 * into one log entry and a false result.
 */
#include "game/utils/Exceptions.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Log.h"

namespace game::utils {
namespace {

TEST(ExceptionsTest, NormalReturnIsTrueAndLogsNothing) {
  platform::LogCapture log;
  int calls = 0;
  EXPECT_TRUE(Exceptions::SkipException([&] { ++calls; }));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(log.Entries().empty());
}

TEST(ExceptionsTest, AnyErrorIsLoggedAsAnExceptionAndSwallowed) {
  struct Case { std::function<void()> raise; std::string logged; };
  // The thrown int is not a std::exception and has no message, so a fixed text is logged for it.
  const std::vector<Case> cases = {
      {[] { throw std::runtime_error("boom"); }, "boom"},
      {[] { throw std::out_of_range("index 9"); }, "index 9"},
      {[] { throw 42; }, "unknown exception"},
  };
  for (const auto& c : cases) {
    // A new capture for each case, so the expected count of one entry starts from zero.
    platform::LogCapture log;
    // Starts as true, so the false below must come from the call.
    bool result = true;
    EXPECT_NO_THROW(result = Exceptions::SkipException(c.raise));
    EXPECT_FALSE(result);
    ASSERT_EQ(log.Entries().size(), 1u) << c.logged;
    EXPECT_EQ(log.Entries()[0].level, platform::LogLevel::Exception);
    EXPECT_NE(log.Entries()[0].message.find(c.logged), std::string::npos) << log.Entries()[0].message;
  }
}

}  // namespace
}  // namespace game::utils
