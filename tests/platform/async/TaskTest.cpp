#include <gtest/gtest.h>

#include <thread>

#include "platform/async/AsyncSemaphore.h"
#include "platform/async/Delay.h"
#include "platform/async/Task.h"
#include "support/EngineFixture.h"

using platform::Task;
using platform::TaskCompletionSource;

namespace {

class TaskTest : public testing_support::EngineFixture {};

Task<int> AddLater(Task<int> a, int b, std::vector<std::thread::id>* threads) {
  int v = co_await a;
  threads->push_back(std::this_thread::get_id());
  co_return v + b;
}

TEST_F(TaskTest, ContinuationsResumeOnTheMainThreadWhenCompletedElsewhere) {
  TaskCompletionSource<int> source;
  std::vector<std::thread::id> threads;
  Task<int> sum = AddLater(source.GetTask(), 2, &threads);
  EXPECT_FALSE(sum.IsDone());
  std::thread worker([source]() mutable { source.SetResult(40); });
  worker.join();
  EXPECT_FALSE(sum.IsDone());  // not resumed on the worker
  engine().Step();
  ASSERT_TRUE(sum.IsCompleted());
  EXPECT_EQ(sum.Result(), 42);
  EXPECT_EQ(threads, (std::vector<std::thread::id>{std::this_thread::get_id()}));
}

Task<void> Fails() {
  co_await platform::Delay(0.1);
  throw std::runtime_error("late failure");
}

TEST_F(TaskTest, EndingsAreFirstWinsAndErrorsCarryThrough) {
  TaskCompletionSource<int> s;
  EXPECT_TRUE(s.TrySetCanceled());
  EXPECT_FALSE(s.TrySetResult(1));
  EXPECT_THROW(s.SetResult(1), platform::TaskAlreadyEndedError);
  EXPECT_TRUE(s.GetTask().IsCanceled());
  EXPECT_THROW((void)s.GetTask().Result(), platform::TaskCanceledError);

  Task<void> failing = Fails();
  platform::Spawn(failing);
  StepSeconds(0.2);
  EXPECT_TRUE(failing.IsFaulted());
  EXPECT_TRUE(log.Contains(platform::LogLevel::Exception, "late failure"));
}

TEST_F(TaskTest, DelayIsRealTimeAndCancellable) {
  engine().SetTimeScale(0);
  Task<void> d = platform::Delay(0.5);
  platform::CancellationSource cancel;
  Task<void> c = platform::Delay(0.5, cancel.Token());
  StepSeconds(0.3);
  EXPECT_FALSE(d.IsDone());
  cancel.Cancel();
  engine().Step();
  EXPECT_TRUE(c.IsCanceled());
  StepSeconds(0.3);
  EXPECT_TRUE(d.IsCompleted());
}

TEST_F(TaskTest, WhenAnyGivesTheFirstToEnd) {
  std::vector<Task<void>> tasks{platform::Delay(1.0), platform::Delay(0.2), platform::Delay(0.5)};
  Task<size_t> first = platform::WhenAny(tasks);
  StepSeconds(0.3);
  ASSERT_TRUE(first.IsCompleted());
  EXPECT_EQ(first.Result(), 1u);
}

Task<void> Hold(platform::AsyncSemaphore* lock, std::vector<int>* order, int id, double seconds) {
  co_await lock->WaitAsync();
  order->push_back(id);
  co_await platform::Delay(seconds);
  order->push_back(-id);
  lock->Release();
}

TEST_F(TaskTest, SemaphoreServesWaitersOneAtATimeInOrder) {
  platform::AsyncSemaphore lock(1);
  std::vector<int> order;
  platform::Spawn(Hold(&lock, &order, 1, 0.1));
  platform::Spawn(Hold(&lock, &order, 2, 0.1));
  platform::Spawn(Hold(&lock, &order, 3, 0.1));
  StepSeconds(0.5);
  EXPECT_EQ(order, (std::vector<int>{1, -1, 2, -2, 3, -3}));
  EXPECT_EQ(lock.CurrentCount(), 1);
}

}  // namespace

namespace {

Task<void> AwaitEmpty() { co_await Task<void>{}; }

TEST_F(TaskTest, EmptyTasksAndNullErrorsRaiseInsteadOfCrashing) {
  Task<void> t = AwaitEmpty();
  EXPECT_TRUE(t.IsFaulted());
  TaskCompletionSource<int> s;
  EXPECT_TRUE(s.TrySetException(nullptr));
  EXPECT_THROW((void)s.GetTask().Result(), std::invalid_argument);
}

}  // namespace
