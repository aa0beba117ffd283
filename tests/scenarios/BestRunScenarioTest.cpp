// Attempts recorded as the game plays them, the best run kept, and its ghost.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/FlowSession.h"
#include "app/GameRegistry.h"
#include "game/hero/HeroGhost.h"
#include "game/hero/HeroPhysics.h"
#include "game/progress/RunRecord.h"
#include "game/progress/RunRecorder.h"
#include "platform/ads/Ads.h"
#include "platform/core/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/Store.h"
#include "support/EngineFixture.h"

namespace {

using namespace game::components;
using game::BestRuns;
using game::GameMode;

class BestRunScenarioTest : public testing_support::EngineFixture {
 protected:
  BestRunScenarioTest() {
    app::RegisterGameComponents();
    m_Ads = platform::ads::AdsProvider::SetCurrent(nullptr);
    session = std::make_unique<app::FlowSession>(engine());
  }
  ~BestRunScenarioTest() override {
    session.reset();
    platform::ads::AdsProvider::SetCurrent(std::move(m_Ads));
  }

  void Start() {
    // The tests' own catalogue, whose first level is finished by a tap at 3.2 s.
    session->OpenMenu(app::ChooseLevel("first", ROLLHOP_TEST_CATALOGUE), GameMode::Regular);
    session->StartLevel();
    if (session->State() == "Tutorial") session->Press("CloseTutorialButton");
  }
  RunRecorder& Recorder() {
    RunRecorder* r = RunRecorder::Current();
    EXPECT_TRUE(r);
    return *r;
  }
  /// Plays with taps at these seconds of play until the attempt is over (or `steps` of play);
  /// `each` runs after every step.
  void Play(std::vector<double> taps, uint64_t steps, const std::function<void()>& each = [] {}) {
    size_t next = 0;
    while (!Recorder().Over() && Recorder().PlayStep() < steps) {
      while (next < taps.size() && taps[next] <= session->PlaySeconds() + 1e-9) {
        session->Tap();
        ++next;
      }
      session->Step();
      each();
    }
  }

  std::unique_ptr<app::FlowSession> session;

 private:
  std::unique_ptr<platform::ads::AdsProvider> m_Ads;
};

TEST_F(BestRunScenarioTest, TheFinishedAttemptBecomesTheBestRunAndItsGhostRetracesIt) {
  Start();
  EXPECT_EQ(engine().FindObjectOfType<HeroGhost>(), nullptr) << "no best run yet, no ghost";
  // Where the hero was after each step of play.
  std::map<uint64_t, platform::Vector2> hero;
  Play({3.22}, 3000, [&] { hero[Recorder().PlayStep()] = HeroPhysics::Instance().Position(); });
  ASSERT_TRUE(Recorder().Record().reachedExit);
  const game::RunRecord finished = Recorder().Record();
  EXPECT_EQ(finished.level, "first");
  EXPECT_EQ(finished.taps.size(), 1u);

  std::optional<game::RunRecord> best = BestRuns::Load("first", GameMode::Regular);
  ASSERT_TRUE(best) << "the finished attempt was not kept";
  EXPECT_EQ(best->steps, finished.steps);
  EXPECT_EQ(best->taps, finished.taps);
  ASSERT_GT(best->path.size(), 20u);
  for (size_t i = 1; i < best->path.size(); ++i) EXPECT_EQ(best->path[i], hero[i * 5]) << "sample " << i;

  // The next attempt, tapping later: the ghost goes where the best run's hero went, step for step.
  Start();
  auto* ghost = engine().FindObjectOfType<HeroGhost>();
  ASSERT_NE(ghost, nullptr);
  auto* sprite = ghost->GetObject().GetComponent<platform::SpriteRenderer>();
  ASSERT_NE(sprite, nullptr);
  EXPECT_FLOAT_EQ(sprite->color.a, HeroGhost::Alpha);
  EXPECT_EQ(sprite->material, "hero_regular");
  int compared = 0;
  Play({4.02}, 400, [&] {
    const uint64_t step = Recorder().PlayStep();
    if (step < 2) return;
    // Drawn a step behind, as the hero's body is: at the start of this frame's blend. On a
    // sample it is where the hero was; between samples close to it.
    platform::Vector2 at = ghost->GetTransform().Position();
    platform::Vector2 was = hero[step - 1];
    const double near = (step - 1) % 5 == 0 ? 1e-4 : 0.2;  // a blend of a tenth of a second
    EXPECT_NEAR(at.x, was.x, near) << step;
    EXPECT_NEAR(at.y, was.y, near) << step;
    compared += (step - 1) % 5 == 0;
  });
  EXPECT_GT(compared, 70);

  // The ghost switched off in the store: none.
  platform::Store::Current().SetInt(RunRecorder::GhostSettingKey, 0);
  Start();
  EXPECT_EQ(engine().FindObjectOfType<HeroGhost>(), nullptr);
  platform::Store::Current().SetInt(RunRecorder::GhostSettingKey, 1);
}

TEST_F(BestRunScenarioTest, ARestartEndsTheAttemptWithoutKeepingIt) {
  Start();
  Play({}, 150);
  EXPECT_FALSE(Recorder().Over());
  session->Press("PauseButton");
  session->Step();
  session->Press("RestartButton");
  EXPECT_EQ(Recorder().Record().end, "restart");
  EXPECT_EQ(Recorder().Snapshot().steps, 150u);
  EXPECT_FALSE(BestRuns::Load("first", GameMode::Regular));
  // The reloaded scene records the next attempt afresh.
  session->StartLevel();
  ASSERT_TRUE(Recorder().Begun());
  EXPECT_EQ(Recorder().Record().end, "playing");
  EXPECT_TRUE(Recorder().Record().taps.empty());
}

}  // namespace
