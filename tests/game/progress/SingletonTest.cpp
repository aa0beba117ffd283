/*
 * Tests the rules by which one component per type becomes the shared instance: who wins a contest,
 * when an instance counts as absent, and which calls raise errors. Components register themselves
 * in Awake, and Make sets their persistent flag before that happens. Each test uses its own
 * Single<Id>, and so its own registry, so an instance left by one test cannot affect another.
 */
#include <gtest/gtest.h>

#include "game/progress/Singleton.h"
#include "game/utils/Errors.h"
#include "support/EngineFixture.h"

using game::Singleton;
using platform::Ref;
using platform::SceneObject;

namespace {

// Each kind has its own registry; the flag is taken from the instance as it registers.
template <int Id>
struct Single : platform::Component {
  bool persistent = false;
  bool registered = false;
  // Keeps the result, which tells whether this component became the instance.
  void Awake() override { registered = Singleton<Single>::Register(this, persistent); }
};

template <class T>
T& Make(const char* name, bool persistent) {
  // Inactive first, so the flag is set before the awake step registers.
  auto& o = SceneObject::Create(name);
  o.SetActive(false);
  auto& c = o.AddComponent<T>();
  c.persistent = persistent;
  o.SetActive(true);
  return c;
}

// Runs f and returns the GameError's message, or "no error" if nothing was thrown. Other exception
// types pass through and fail the test.
std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const game::utils::GameError& e) {
    return e.what();
  }
  return "no error";
}

class SingletonTest : public testing_support::EngineFixture {};

TEST_F(SingletonTest, TheRegisteredFlagDecidesAContest) {
  struct Case {
    const char* name;
    bool firstPersistent;
    bool newcomerWins;
  };
  using S = Single<1>;
  // The newcomer is non-persistent in both cases, so the flag of the first instance alone decides.
  for (const Case& c : {Case{"non-persistent gives way", false, true}, Case{"persistent stays", true, false}}) {
    SCOPED_TRACE(c.name);
    auto& first = Make<S>("first", c.firstPersistent);
    // A Ref turns false when its target is destroyed, which is how the test sees who lost.
    Ref<S> firstRef(first);
    EXPECT_TRUE(first.registered);
    auto& second = Make<S>("second", false);
    Ref<S> secondRef(second);
    EXPECT_EQ(second.registered, c.newcomerWins);
    EXPECT_EQ(static_cast<bool>(firstRef), !c.newcomerWins);
    EXPECT_EQ(static_cast<bool>(secondRef), c.newcomerWins);
    EXPECT_EQ(&Singleton<S>::Instance(), c.newcomerWins ? secondRef.Get() : firstRef.Get());
    // Empties the registry for the next case, then steps the engine to end the frame and finish
    // the pending destruction.
    Singleton<S>::Destroy();
    engine().Step();
  }
}

TEST_F(SingletonTest, ADestroyedInstanceIsAbsentWhateverItsFlag) {
  using S = Single<2>;
  auto& first = Make<S>("first", true);
  // No engine step follows, so the instance must count as absent at once, even though its flag was
  // persistent.
  SceneObject::Destroy(first.GetObject());
  EXPECT_FALSE(Singleton<S>::Instantiated());
  EXPECT_NE(MessageOf([] { Singleton<S>::Instance(); }).find("No one instance of class"), std::string::npos);
  EXPECT_NE(MessageOf([] { Singleton<S>::Instance(); }).find("Single<2>"), std::string::npos);
  auto& second = Make<S>("second", false);
  EXPECT_TRUE(second.registered);
  EXPECT_EQ(&Singleton<S>::Instance(), &second);
}

TEST_F(SingletonTest, RegisteringTwiceChangesNothing) {
  using S = Single<3>;
  auto& first = Make<S>("first", false);
  // The second call passes true but must not raise the stored flag. If it did, the newcomer below
  // would lose.
  EXPECT_FALSE(Singleton<S>::Register(&first, true));
  auto& second = Make<S>("second", false);  // still non-persistent: the newcomer wins
  EXPECT_TRUE(second.registered);
  Singleton<S>::Destroy();
}

TEST_F(SingletonTest, InstantiateAndDestroy) {
  using S = Single<4>;
  S& made = Singleton<S>::Instantiate();
  EXPECT_TRUE(made.registered);
  EXPECT_EQ(MessageOf([] { Singleton<S>::Instantiate(); }), "Singleton instantiated");
  // Refers to the owning object, to show that Destroy removes the whole object and not just the
  // component.
  Ref<SceneObject> object(made.GetObject());
  Singleton<S>::Destroy();
  EXPECT_FALSE(object);
  Singleton<S>::Destroy();  // nothing registered: nothing happens
  EXPECT_NO_THROW(Singleton<S>::Instantiate());
  Singleton<S>::Destroy();
}

TEST_F(SingletonTest, ErrorsOutsidePlayAndForNull) {
  using S = Single<5>;
  EXPECT_EQ(MessageOf([] { Singleton<S>::Register(nullptr, false); }), "Null singleton attempt");
  // Outside play both reads throw, and play is switched on again so that the last check can get a
  // plain answer.
  engine().SetPlaying(false);
  EXPECT_EQ(MessageOf([] { Singleton<S>::Instance(); }), "Editor singleton unsupported");
  EXPECT_EQ(MessageOf([] { Singleton<S>::Instantiated(); }), "Editor singleton unsupported");
  engine().SetPlaying(true);
  // The lock is released on the error paths: a later read goes through.
  EXPECT_FALSE(Singleton<S>::Instantiated());
}

}  // namespace
