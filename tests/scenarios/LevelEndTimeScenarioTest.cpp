// The level end's time, score and "Best", played through the real flow on the tests' own
// catalogue, whose second level ("pushes", a par of 24 s) has a checkpoint before its spikes.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/FlowSession.h"
#include "game/flow/StateGraphManager.h"
#include "game/flow/StateGraphVariables.h"
#include "game/presentation/ui/LevelEndController.h"
#include "game/progress/GameStatus.h"
#include "game/progress/RunRecord.h"
#include "game/progress/RunRecorder.h"
#include "platform/ui/Text.h"
#include "scenarios/SessionFixture.h"

namespace {

using namespace game::components;

// Clean through to the exit at 12.9 s; with the fifth tap 0.02 s early the hero passes the
// checkpoint and dies on the spikes after it.
const std::vector<double> CleanTaps = {2.02, 2.46, 2.53, 3.53, 4.42, 11.94, 12.11, 12.38};
const std::vector<double> DeathTaps = {2.02, 2.46, 2.53, 3.53, 4.40, 11.94, 12.11, 12.38};

class LevelEndTimeScenarioTest : public scenarios::SessionFixture {
 protected:
  void Start() {
    session->OpenMenu(app::ChooseLevel("pushes", ROLLHOP_TEST_CATALOGUE), game::GameMode::Regular);
    session->StartLevel();
  }
  /// Taps at these seconds of play until `done` holds.
  void PlayTaps(const std::vector<double>& taps, const std::function<bool()>& done) {
    size_t next = 0;
    ASSERT_TRUE(session->StepUntil(
        [&] {
          while (next < taps.size() && taps[next] <= session->PlaySeconds() + 1e-9) {
            session->Tap();
            ++next;
          }
          return done();
        },
        60))
        << session->State();
  }
  int Visits(const std::string& state) const {
    int n = 0;
    for (const app::FlowSession::Entry& e : session->Entered()) n += e.state == state;
    return n;
  }
  /// The level end once every count has ended.
  void CountedUp() {
    ASSERT_TRUE(session->StepUntil([&] { return session->State() == "LevelEndMenu"; }, 30)) << session->State();
    const double until = session->Now() + LevelEndController::Instance().lerpSeconds + 0.5;
    session->StepUntil([&] { return session->Now() > until; }, 5);
  }
  static std::string Shown(platform::Ref<platform::Text>& text) { return text->GetText(); }
};

TEST_F(LevelEndTimeScenarioTest, ADeathAfterTheCheckpointCountsTheWholeAttemptAndBestIsThePlayersOwn) {
  Start();
  PlayTaps(CleanTaps, [&] { return session->State() == "ReachExit"; });
  CountedUp();
  LevelEndController& clean = LevelEndController::Instance();
  const LevelEndController::Totals first = clean.Counted();
  ASSERT_TRUE(first.time && first.score);
  EXPECT_NEAR(*first.time, 12.9, 0.05);
  EXPECT_EQ(Shown(clean.time), "12.90");
  EXPECT_EQ(Shown(clean.bestTime), "12.90") << "a first finish: the best is this run, not the catalogue's 24 s";

  // Again, dying on the spikes after the checkpoint, and out through the exit soon after the
  // respawn: the hero's last life is short, the attempt is not.
  Start();
  PlayTaps(DeathTaps, [&] { return Visits("SpawnFinish") == 1 && session->State() == "Play"; });
  const float levelTime = GameStatus::Instance().LevelTime();
  ASSERT_GT(levelTime, 15);
  ASSERT_LT(GameStatus::Instance().LifeTime(), 1) << "the hero's last life began under a second ago";
  StateGraphManager::Instance().TriggerGraphEvent(game::StateGraphVariables::Events::OnReachExit);
  CountedUp();
  LevelEndController& card = LevelEndController::Instance();
  const LevelEndController::Totals second = card.Counted();
  ASSERT_TRUE(second.time && second.score && second.deaths);
  EXPECT_NEAR(*second.time, levelTime, 0.05) << "the time counts from the start of play, not from the respawn";
  EXPECT_EQ(*second.deaths, 1);
  EXPECT_LT(*second.score, *first.score) << "slower, with a death: no better score than the clean run";
  EXPECT_EQ(Shown(card.bestTime), "12.90") << "the clean run stays the best";
  const std::optional<game::RunRecord>& ended = RunRecorder::LastEnded();
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->deaths, 1);
  EXPECT_NEAR(ended->Seconds(), *second.time, 0.03) << "the recorded attempt and the card agree";
  std::optional<game::RunRecord> best = game::BestRuns::Load("pushes", game::GameMode::Regular);
  ASSERT_TRUE(best);
  EXPECT_EQ(best->deaths, 0);
  EXPECT_NEAR(best->Seconds(), 12.9, 0.03);
}

}  // namespace
