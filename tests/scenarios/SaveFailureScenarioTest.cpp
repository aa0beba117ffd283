// A store file that refuses the game's writes (a full disk, another program holding it) never
// stops play: the level end still comes, the settings switch still flips, what the player did
// is kept in memory, and it reaches the file once the file takes writes again.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/FlowSession.h"
#include "app/GameRegistry.h"
#include "game/flow/StateGraphManager.h"
#include "game/presentation/sound/SoundBank.h"
#include "game/presentation/ui/UnsavedProgressNotice.h"
#include "game/progress/DataStorage.h"
#include "platform/ads/Ads.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/store/SqliteStore.h"
#include "platform/store/StoreRefusal.h"
#include "platform/store/TestFiles.h"
#include "support/EngineFixture.h"

namespace {

using namespace game::components;
using game::DataStorage;
using storetest::StoreRefusal;

/// Each test runs once with a trigger refusing the key's writes and once with the file locked.
class SaveFailureScenarioTest : public testing_support::EngineFixture,
                                public ::testing::WithParamInterface<StoreRefusal::Kind> {
 protected:
  SaveFailureScenarioTest() {
    app::RegisterGameComponents();
    m_Ads = platform::ads::AdsProvider::SetCurrent(nullptr);
    m_Store = platform::Store::SetCurrent(platform::SqliteStore::Open(file));
    session = std::make_unique<app::FlowSession>(engine());
  }
  ~SaveFailureScenarioTest() override {
    session.reset();
    platform::Store::SetCurrent(std::move(m_Store));
    platform::ads::AdsProvider::SetCurrent(std::move(m_Ads));
  }

  /// The tests' catalogue's first level, finished by a tap at 3.2 s of play.
  void Start() {
    session->OpenMenu(app::ChooseLevel("first", ROLLHOP_TEST_CATALOGUE), game::GameMode::Regular);
    session->StartLevel();
    if (session->State() == "Tutorial") Press("CloseTutorialButton");
  }
  void Press(const std::string& button) {
    session->Press(button);
    session->Step();
  }
  bool FinishLevel() {
    bool tapped = false;
    return session->StepUntil(
        [&] {
          if (!tapped && session->PlaySeconds() >= 3.22 - 1e-9) {
            session->Tap();
            tapped = true;
          }
          return session->State() == "LevelEndMenu";
        },
        60);
  }
  bool NoticeShown() {
    auto* notice = engine().FindObjectOfType<UnsavedProgressNotice>();
    return notice && notice->line->ActiveInHierarchy();
  }
  std::vector<std::string> Errors() const { return log.Messages(platform::LogLevel::Error); }

  storetest::ScratchDir dir;
  std::filesystem::path file = dir.Path() / "store.sqlite3";
  std::unique_ptr<app::FlowSession> session;

 private:
  std::unique_ptr<platform::Store> m_Store;
  std::unique_ptr<platform::ads::AdsProvider> m_Ads;
};

TEST_P(SaveFailureScenarioTest, ARefusedSaveStillEndsTheLevelAndTheLevelIsWrittenOnceTheFileTakesWrites) {
  Start();
  StoreRefusal refusal(GetParam(), file, "Level");
  refusal.Start();
  log.Clear();

  ASSERT_TRUE(FinishLevel()) << "stuck in " << session->State();
  EXPECT_EQ(DataStorage::GetSavedLevel(), 2) << "what the player reached, in memory";
  EXPECT_TRUE(DataStorage::IsLevelUnsaved());
  EXPECT_EQ(storetest::IntInFile(file, "Level"), 1);
  EXPECT_TRUE(NoticeShown()) << "the level end says the progress is not saved";
  // Once, for the first change refused (with the file locked, the best run goes before the level).
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find(refusal.Cause()), std::string::npos) << Errors()[0];

  // Still refused a while later: nothing more in the log, the notice stays.
  for (int i = 0; i < 200; ++i) session->Step();
  EXPECT_EQ(Errors().size(), 1u);
  EXPECT_TRUE(NoticeShown());

  refusal.End();
  ASSERT_TRUE(session->StepUntil([] { return !DataStorage::IsLevelUnsaved(); }, 5)) << "never tried again";
  EXPECT_EQ(storetest::IntInFile(file, "Level"), 2);
  session->Step();
  EXPECT_FALSE(NoticeShown()) << "gone once the level is saved";

  session->Tap();
  ASSERT_TRUE(session->StepUntil([&] { return session->State() == "Play"; }, 30)) << session->State();
  EXPECT_EQ(StateGraphManager::Instance().GetLevelIdx(), 2);
}

TEST_P(SaveFailureScenarioTest, ARefusedSoundSwitchStillFlipsAndThePauseGoesOn) {
  Start();
  const bool before = SoundBank::Instance().IsSoundOn();
  const std::optional<int> inFile = storetest::IntInFile(file, "SoundOn");
  StoreRefusal refusal(GetParam(), file, "SoundOn");
  refusal.Start();

  Press("PauseButton");
  Press("SoundButton");
  session->Step();
  EXPECT_EQ(session->State(), "Pause") << "back on the pause panel";
  EXPECT_NE(SoundBank::Instance().IsSoundOn(), before) << "the switch flipped";
  EXPECT_NE(DataStorage::IsSoundOn(), before);
  EXPECT_EQ(storetest::IntInFile(file, "SoundOn"), inFile);

  Press("SoundButton");
  session->Step();
  EXPECT_EQ(session->State(), "Pause");
  EXPECT_EQ(SoundBank::Instance().IsSoundOn(), before) << "and flips back";
  Press("SoundButton");
  session->Step();

  refusal.End();
  ASSERT_TRUE(session->StepUntil([] { return !platform::Store::Current().HasUnsavedChanges(); }, 5));
  EXPECT_EQ(storetest::IntInFile(file, "SoundOn"), before ? 0 : 1);
  Press("ResumeButton");
  EXPECT_EQ(session->State(), "Play");
}

INSTANTIATE_TEST_SUITE_P(Refusals, SaveFailureScenarioTest,
                         ::testing::Values(StoreRefusal::Kind::Trigger, StoreRefusal::Kind::Lock),
                         [](const auto& info) { return std::string(StoreRefusal::Name(info.param)); });

}  // namespace
