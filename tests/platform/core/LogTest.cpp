/*
 * Checks that log sinks receive entries of each level used here, with registered secrets already
 * masked in the text.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"

namespace {

TEST(LogTest, SinksSeeEveryLevelAndSecretsNeverReachThem) {
  platform::Log::SetStderr(false);
  platform::LogCapture capture;
  platform::Log::AddSecret("tok-123");
  platform::Log::Info("session tok-123 opened; again tok-123");
  platform::Log::Error("plain error");
  platform::Log::Exception(std::runtime_error("boom"));
  // Secrets and the stderr switch are process-wide settings, so both are put back for later tests.
  platform::Log::RemoveSecret("tok-123");
  platform::Log::SetStderr(true);

  ASSERT_EQ(capture.Entries().size(), 3u);
  EXPECT_EQ(capture.Entries()[0].message, "session *** opened; again ***");
  EXPECT_EQ(capture.Messages(platform::LogLevel::Error), std::vector<std::string>{"plain error"});
  EXPECT_TRUE(capture.Contains(platform::LogLevel::Exception, "std::runtime_error: boom"));
}

}  // namespace
