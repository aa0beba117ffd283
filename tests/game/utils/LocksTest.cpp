/*
 * Exercises running task-returning blocks under an async semaphore with one permit. A block starts
 * once it gets the permit, and the permit goes back when the block's task ends or when the block
 * gives no task to wait for. Waiting and releasing advance with the engine, so the tests call Step
 * before looking at results. Errors of a block are looked for in the fixture's log.
 */
#include "game/utils/Locks.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace game::utils {
namespace {

using platform::LogLevel;
using platform::Task;
using platform::TaskCompletionSource;

class LocksTest : public testing_support::EngineFixture {};

enum class Outcome { Completes, Fails, Cancelled, RaisesAtOnce, ReturnsNoTask };

TEST_F(LocksTest, BlocksRunOneAtATimeAndErrorsGoToTheLog) {
  struct Case {
    const char* name;
    Outcome first;
    const char* logged;  // expected in an exception entry; null: nothing logged
  };
  const Case cases[] = {
      {"completes", Outcome::Completes, nullptr},
      {"task fails", Outcome::Fails, "load failed"},
      {"task cancelled", Outcome::Cancelled, "cancelled"},
      {"block raises", Outcome::RaisesAtOnce, "no network"},
      {"no task", Outcome::ReturnsNoTask, "no task"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    platform::AsyncSemaphore lock(1);
    std::vector<std::string> events;
    // The block captures a copy of this source, yet the test ends the work through the original.
    // This relies on copies sharing one task.
    TaskCompletionSource<void> firstWork;
    TaskCompletionSource<void> secondWork;

    Outcome outcome = c.first;
    // The return type is spelled out because the empty braces below could not be deduced.
    Locks::AwaitLockBlock(lock, [&events, firstWork, outcome]() -> Task<void> {
      events.push_back("first");
      if (outcome == Outcome::RaisesAtOnce) throw std::runtime_error("no network");
      if (outcome == Outcome::ReturnsNoTask) return {};
      return firstWork.GetTask();
    });
    Locks::AwaitLockBlock(lock, [&events, secondWork] {
      events.push_back("second");
      return secondWork.GetTask();
    });
    engine().Step();
    // Only these outcomes hand back a task that is still running. In the other two the permit is
    // returned within the same Step, so the second block has already run.
    bool holdsTheLock = outcome == Outcome::Completes || outcome == Outcome::Fails || outcome == Outcome::Cancelled;
    if (holdsTheLock) {
      EXPECT_EQ(events, (std::vector<std::string>{"first"}));
      // This marker in the list shows that the second block starts after the first one ended, not
      // merely after it started.
      events.push_back("first ended");
      if (outcome == Outcome::Completes) firstWork.SetResult();
      if (outcome == Outcome::Fails) firstWork.SetException(std::make_exception_ptr(std::runtime_error("load failed")));
      if (outcome == Outcome::Cancelled) firstWork.SetCanceled();
      EXPECT_EQ(events.size(), 2u);  // the release waits for the main-thread continuation
      engine().Step();
      EXPECT_EQ(events, (std::vector<std::string>{"first", "first ended", "second"}));
    } else {
      EXPECT_EQ(events, (std::vector<std::string>{"first", "second"}));
    }
    // The second block now holds the permit, whatever became of the first.
    EXPECT_EQ(lock.CurrentCount(), 0);
    secondWork.SetResult();
    engine().Step();
    // A count of 1, not more, shows that the failed paths gave the permit back exactly once.
    EXPECT_EQ(lock.CurrentCount(), 1);

    auto errors = log.Messages(LogLevel::Exception);
    if (c.logged) {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find(c.logged), std::string::npos) << errors[0];
    } else {
      EXPECT_TRUE(errors.empty());
    }
  }
}

TEST_F(LocksTest, ABlockWaitsForALockTakenElsewhere) {
  platform::AsyncSemaphore lock(1);
  // Takes the only permit directly, so the block has to queue behind a holder that did not come
  // through Locks.
  Task<void> taken = lock.WaitAsync();
  bool ran = false;
  Locks::AwaitLockBlock(lock, [&ran] {
    ran = true;
    return platform::CompletedTask();
  });
  engine().Step();
  EXPECT_FALSE(ran);
  lock.Release();
  engine().Step();
  EXPECT_TRUE(ran);
  // The block's task is already complete when returned, so one Step both runs it and gives the
  // permit back.
  EXPECT_EQ(lock.CurrentCount(), 1);
}

}  // namespace
}  // namespace game::utils
