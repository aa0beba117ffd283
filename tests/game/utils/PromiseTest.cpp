/*
 * Drives a promise through its possible endings and checks the task that Start returns. Start runs
 * the given block and passes it a resolve and a reject callback. Complete and Cancel end the
 * promise from outside and may come even before Start. Whichever ending comes first decides the
 * task, and later ones are ignored without an error. The last test uses the engine fixture,
 * because an awaiting coroutine resumes only when the engine steps.
 */
#include "game/utils/Promise.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace game::utils {
namespace {

using platform::Task;

// A promise whose block only keeps its callbacks, so that a test decides when they fire.
struct Held {
  int runs = 0;
  Promise<int>::Resolve resolve;
  Promise<int>::Reject reject;
  // The block captures this, so a Held must stay where it was built once it may be started. The
  // callbacks are empty until Start has run the block.
  Promise<int> promise{[this](Promise<int>::Resolve res, Promise<int>::Reject rej) {
    ++runs;
    resolve = std::move(res);
    reject = std::move(rej);
  }};
};

enum class Op { Start, Resolve1, Reject, Complete2, Cancel };
enum class End { Pending, Value1, Value2, Faulted, Canceled };

// Result is read last because it raises on a faulted task. A value other than 1 is reported as
// Value2, which is enough here since the tests use only 1 and 2.
End EndOf(const Task<int>& t) {
  if (t.IsCanceled()) return End::Canceled;
  if (t.IsFaulted()) return End::Faulted;
  if (!t.IsCompleted()) return End::Pending;
  return t.Result() == 1 ? End::Value1 : End::Value2;
}

TEST(PromiseTest, TheFirstEndingWinsBeforeAndAfterStart) {
  struct Case {
    const char* name;
    std::vector<Op> ops;
    End end;
  };
  // Resolve1 and Reject use callbacks that exist only once the block has run, so in these lists
  // they come after Start. Complete2 and Cancel act on the promise itself and may come before it.
  const Case cases[] = {
      {"started, nothing else", {Op::Start}, End::Pending},
      {"resolve then complete", {Op::Start, Op::Resolve1, Op::Complete2}, End::Value1},
      {"complete then resolve", {Op::Start, Op::Complete2, Op::Resolve1}, End::Value2},
      {"cancel then complete", {Op::Start, Op::Cancel, Op::Complete2}, End::Canceled},
      {"complete then cancel", {Op::Start, Op::Complete2, Op::Cancel}, End::Value2},
      {"reject then resolve", {Op::Start, Op::Reject, Op::Resolve1}, End::Faulted},
      {"cancel then reject", {Op::Start, Op::Cancel, Op::Reject}, End::Canceled},
      {"complete before start", {Op::Complete2, Op::Start, Op::Resolve1}, End::Value2},
      {"cancel before start", {Op::Cancel, Op::Start, Op::Resolve1}, End::Canceled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Held h;
    Task<int> task;
    for (Op op : c.ops) {
      switch (op) {
        case Op::Start: task = h.promise.Start(); break;
        case Op::Resolve1: h.resolve(1); break;
        case Op::Reject: h.reject(std::make_exception_ptr(std::runtime_error("no"))); break;
        case Op::Complete2: h.promise.Complete(2); break;
        case Op::Cancel: h.promise.Cancel(); break;
      }
    }
    // The block runs even when the promise was completed or cancelled before Start. Its later
    // resolve then has no effect.
    EXPECT_EQ(h.runs, 1);
    EXPECT_EQ(EndOf(task), c.end);
  }
}

TEST(PromiseTest, ABlockThatResolvesAtOnceHandsBackAnEndedTask) {
  Promise<std::string> p([](auto resolve, auto) { resolve("ready"); });
  Task<std::string> t = p.Start();
  ASSERT_TRUE(t.IsCompleted());
  EXPECT_EQ(t.Result(), "ready");

  Promise<int> failing([](auto, auto reject) { reject(std::make_exception_ptr(std::runtime_error("refused"))); });
  Task<int> f = failing.Start();
  ASSERT_TRUE(f.IsFaulted());
  // Reading the result of a rejected promise raises the error that was passed to reject.
  EXPECT_THROW((void)f.Result(), std::runtime_error);
}

TEST(PromiseTest, ASecondStartRaisesWithoutRunningTheBlockAgain) {
  Held h;
  Task<int> first = h.promise.Start();
  // Caught by hand instead of with EXPECT_THROW so that the message can be compared too.
  try {
    (void)h.promise.Start();
    FAIL() << "second Start returned";
  } catch (const GameError& e) {
    EXPECT_STREQ(e.what(), "Promise started already");
  }
  EXPECT_EQ(h.runs, 1);
  // The refused second call must not end the task handed out by the first.
  EXPECT_FALSE(first.IsDone());
}

TEST(PromiseTest, AnErrorOfTheBlockLeavesThePromiseUnstarted) {
  int runs = 0;
  Promise<int> p([&runs](auto resolve, auto) {
    // Only the first run raises. The second Start is therefore accepted, runs the block again and
    // gets its 5, where a promise marked as started would have refused it.
    if (++runs == 1) throw std::runtime_error("not yet");
    resolve(5);
  });
  EXPECT_THROW((void)p.Start(), std::runtime_error);
  Task<int> t = p.Start();
  EXPECT_EQ(runs, 2);
  ASSERT_TRUE(t.IsCompleted());
  EXPECT_EQ(t.Result(), 5);
}

TEST(PromiseTest, RejectingWithoutAnErrorRaisesAndLeavesTheTaskPending) {
  Held h;
  Task<int> t = h.promise.Start();
  // A null exception pointer would give the task no error to raise, so it is refused at the caller
  // and the task remains open.
  EXPECT_THROW(h.reject(nullptr), std::invalid_argument);
  EXPECT_FALSE(t.IsDone());
}

TEST(PromiseTest, CallbacksKeptByTheBlockStillWorkOnceThePromiseIsGone) {
  Task<int> t;
  Promise<int>::Resolve resolve;
  {
    // The promise is destroyed at the end of this scope, while the copied callback and the task
    // live on. The callback must therefore share ownership of what it completes and not refer back
    // to the promise.
    Held h;
    t = h.promise.Start();
    resolve = h.resolve;
  }
  resolve(1);
  ASSERT_TRUE(t.IsCompleted());
  EXPECT_EQ(t.Result(), 1);
}

TEST(PromiseTest, TheVoidFormResolvesWithNoValue) {
  std::function<void()> resolve;
  Promise<> p([&resolve](std::function<void()> res, auto) { resolve = std::move(res); });
  Task<void> t = p.Start();
  EXPECT_FALSE(t.IsDone());
  resolve();
  EXPECT_TRUE(t.IsCompleted());

  Promise<> completed([](auto, auto) {});
  // Complete comes first, so the Cancel after it is ignored and Start returns a completed task.
  completed.Complete();
  completed.Cancel();
  EXPECT_TRUE(completed.Start().IsCompleted());

  Promise<> canceled([](auto resolve, auto) { resolve(); });
  // Here the block does resolve during Start, but the earlier Cancel has already decided the
  // ending.
  canceled.Cancel();
  EXPECT_TRUE(canceled.Start().IsCanceled());
}

class PromiseAwaitTest : public testing_support::EngineFixture {};

// The pointer is taken by value, so the coroutine keeps its own share of the promise while it is
// suspended. A reference could dangle by the time it resumes.
Task<int> Doubled(std::shared_ptr<Promise<int>> promise) {
  int v = co_await promise->Start();
  co_return v * 2;
}

TEST_F(PromiseAwaitTest, AnAwaiterResumesOnTheMainThreadAfterAResolveFromOutside) {
  Promise<int>::Resolve resolve;
  auto promise = std::make_shared<Promise<int>>([&resolve](auto res, auto) { resolve = std::move(res); });
  // The coroutine runs up to its co_await during this call. That starts the promise and fills
  // resolve, which the next line needs.
  Task<int> doubled = Doubled(promise);
  resolve(21);
  EXPECT_FALSE(doubled.IsDone());  // continuations wait for the frame's main-thread work
  engine().Step();
  ASSERT_TRUE(doubled.IsCompleted());
  EXPECT_EQ(doubled.Result(), 42);
}

}  // namespace
}  // namespace game::utils
