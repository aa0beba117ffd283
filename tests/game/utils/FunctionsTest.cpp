/*
 * Tests small helpers that pass a value to a block: Apply returns the receiver, ApplyIfValid runs
 * the block just for a live target, and Let returns the block's result. Validity is checked first
 * with a fake handle and a plain pointer, then with real engine objects that were destroyed but
 * are still in memory.
 */
#include "game/utils/Functions.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "support/EngineFixture.h"

namespace game::utils {
namespace {

// Stands in for an engine handle: it tests true only while its target lives.
struct FakeHandle {
  // Allows three states: no target at all, a target that is gone (false) and a live one (true).
  std::shared_ptr<bool> alive;
  explicit operator bool() const { return alive && *alive; }
};

TEST(FunctionsTest, ApplyPassesTheReceiverAndReturnsIt) {
  std::vector<int> list;
  auto& same = Functions::Apply(list, [](std::vector<int>& l) { l.push_back(1); });
  EXPECT_EQ(&same, &list);
  EXPECT_EQ(list.size(), 1u);

  // A temporary comes back by value, not as a reference to a dead object.
  auto built = Functions::Apply(std::string("ab"), [](std::string& s) { s += "c"; });
  // Checks the declared return type at compile time. A std::string&& here would dangle once the
  // temporary is gone.
  static_assert(std::is_same_v<decltype(Functions::Apply(std::string(), [](std::string&) {})), std::string>);
  EXPECT_EQ(built, "abc");
}

TEST(FunctionsTest, ApplyIfValidCallsTheBlockOnlyForALiveTarget) {
  struct Case { const char* name; FakeHandle handle; bool called; };
  // The second case holds a non-null pointer to false, so a check for null alone would wrongly run
  // the block.
  const std::vector<Case> cases = {
      {"alive", {std::make_shared<bool>(true)}, true},
      {"destroyed but still referenced", {std::make_shared<bool>(false)}, false},
      {"null", {nullptr}, false},
  };
  for (const auto& c : cases) {
    int calls = 0;
    const auto& result = Functions::ApplyIfValid(c.handle, [&](const FakeHandle&) { ++calls; });
    // The handle comes back even when the block was skipped.
    EXPECT_EQ(&result, &c.handle) << c.name;
    EXPECT_EQ(calls, c.called ? 1 : 0) << c.name;
  }

  int* none = nullptr;
  int calls = 0;
  EXPECT_EQ(Functions::ApplyIfValid(none, [&](int*) { ++calls; }), nullptr);
  EXPECT_EQ(calls, 0);
}

TEST(FunctionsTest, LetGivesTheBlocksResult) {
  const std::string word = "four";
  EXPECT_EQ(Functions::Let(word, [](const std::string& s) { return s.size(); }), 4u);
  // A unique_ptr cannot be copied, so this compiles only if Let forwards the temporary into the
  // block's parameter by move.
  auto owned = Functions::Let(std::make_unique<int>(5), [](std::unique_ptr<int> p) { return *p + 1; });
  EXPECT_EQ(owned, 6);
}

class FunctionsEngineTest : public testing_support::EngineFixture {};

struct Probe : platform::Component {};

TEST_F(FunctionsEngineTest, ApplyIfValidSkipsARawPointerToAnObjectDestroyedThisFrame) {
  auto& kept = platform::SceneObject::Create("Kept");
  auto& gone = platform::SceneObject::Create("Gone");
  Probe& keptProbe = kept.AddComponent<Probe>();
  // Placed on the kept object, so that this component can be destroyed by itself while its owner
  // lives on.
  Probe& goneProbe = kept.AddComponent<Probe>();
  Probe& onGoneObject = gone.AddComponent<Probe>();
  platform::Component::Destroy(goneProbe);
  platform::SceneObject::Destroy(gone);  // memory stays until the frame ends

  // The targets are base class pointers, so validity has to be found from the object at run time.
  // The last case was never destroyed directly: it is invalid because its owner is.
  struct Case { const char* name; platform::EngineObject* target; bool called; };
  const Case cases[] = {
      {"live object", &kept, true},
      {"live component", &keptProbe, true},
      {"destroyed object", &gone, false},
      {"destroyed component", &goneProbe, false},
      {"component of a destroyed object", &onGoneObject, false},
  };
  for (const Case& c : cases) {
    int calls = 0;
    platform::EngineObject* result = Functions::ApplyIfValid(c.target, [&](platform::EngineObject*) { ++calls; });
    EXPECT_EQ(result, c.target) << c.name;
    EXPECT_EQ(calls, c.called ? 1 : 0) << c.name;
  }
  // Repeats the check with the static type Probe*, since the cases above all pass EngineObject*.
  Probe* typed = &goneProbe;
  int calls = 0;
  Functions::ApplyIfValid(typed, [&](Probe*) { ++calls; });
  EXPECT_EQ(calls, 0) << "a pointer of the component's own type";
}

}  // namespace
}  // namespace game::utils
