/*
 * Checks callbacks that turn a single call into the end of a task. AwaitToCall fills the task
 * passed to it and returns the callback, whose arguments become the result: nothing, one value, or
 * a pair for two. A second call raises and leaves the first result in place.
 */
#include "game/utils/Promises.h"

#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace game::utils {
namespace {

using platform::Task;
using platform::TaskAlreadyEndedError;

TEST(PromisesTest, TheCallbackCompletesItsTaskOnceAndRaisesOnASecondCall) {
  Task<void> none;
  // The task is an output argument: the one declared above is replaced by a pending task tied to
  // this callback.
  auto done = Promises::AwaitToCall(none);
  EXPECT_FALSE(none.IsDone());
  done();
  EXPECT_TRUE(none.IsCompleted());
  EXPECT_THROW(done(), TaskAlreadyEndedError);

  Task<std::string> one;
  auto loaded = Promises::AwaitToCall<std::string>(one);
  EXPECT_FALSE(one.IsDone());
  loaded("ad");
  EXPECT_THROW(loaded("other"), TaskAlreadyEndedError);
  EXPECT_EQ(one.Result(), "ad");

  Task<std::pair<int, std::string>> two;
  auto answered = Promises::AwaitToCall<int, std::string>(two);
  EXPECT_FALSE(two.IsDone());
  answered(3, "no fill");
  EXPECT_THROW(answered(4, "late"), TaskAlreadyEndedError);
  EXPECT_EQ(two.Result(), (std::pair<int, std::string>{3, "no fill"}));
}

TEST(PromisesTest, ValuesThatCanOnlyBeMovedPassThrough) {
  Task<std::unique_ptr<int>> task;
  auto callback = Promises::AwaitToCall<std::unique_ptr<int>>(task);
  // A unique_ptr cannot be copied, so this compiles only if the value is moved along the whole way
  // into the task.
  callback(std::make_unique<int>(7));
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(*task.Result(), 7);
}

}  // namespace
}  // namespace game::utils
