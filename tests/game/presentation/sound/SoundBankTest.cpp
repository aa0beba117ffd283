#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/presentation/sound/RegisterSoundComponents.h"
#include "game/presentation/sound/SoundBank.h"
#include "game/progress/DataStorage.h"
#include "game/utils/Errors.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/data/DataError.h"
#include "platform/data/SceneLoader.h"
#include "support/EngineFixture.h"

using game::DataStorage;
using game::Sound;
using game::components::SoundBank;
using platform::AudioSource;

namespace {

platform::AudioClipPtr Clip(std::string name, double seconds = 1) {
  return std::make_shared<const platform::AudioClip>(std::move(name), std::vector<float>(size_t(seconds * 100), 0.1f), 100);
}

class SoundBankTest : public testing_support::EngineFixture {
 protected:
  SoundBankTest() : object(platform::SceneObject::Create("GameManager")), bank(object.AddComponent<SoundBank>()) {}

  void SetMusic(bool on) {
    DataStorage::SetMusicOn(on);
    bank.UpdateFlags();
  }
  void SetPlaylist(size_t clips) {
    for (size_t i = 0; i < clips; ++i) bank.musics.push_back(Clip(std::to_string(i), 3));
  }
  // Seeds the random numbers so that the playlist's first draw gives `track`.
  void SeedFirstTrack(int track) {
    for (uint64_t seed = 0;; ++seed) {
      platform::Random::Seed(seed);
      if (platform::Random::Range(0, static_cast<int32_t>(bank.musics.size())) == track) {
        platform::Random::Seed(seed);
        return;
      }
    }
  }
  AudioSource& Music() { return *bank.MusicSource(); }
  size_t Sources() const { return object.GetComponents<AudioSource>().size(); }

  platform::SceneObject& object;
  SoundBank& bank;
};

TEST_F(SoundBankTest, EachRecordGetsOneSourceFixedAtItsFirstPlay) {
  Sound a, b;
  for (Sound* s : {&a, &b}) {
    s->audio = Clip("hit");
    s->volume = 0.4f;
    s->loop = true;
  }
  AudioSource& source = bank.PlaySound(a);
  EXPECT_EQ(&source.GetObject(), &object);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_FLOAT_EQ(source.volume, 0.4f);
  EXPECT_TRUE(source.loop);
  EXPECT_FALSE(source.playOnAwake);

  a.volume = 0.9f;
  a.loop = false;
  EXPECT_EQ(&bank.PlaySound(a), &source);
  EXPECT_FLOAT_EQ(source.volume, 0.4f) << "volume and loop stay as at the first play";
  EXPECT_TRUE(source.loop);
  EXPECT_NE(&bank.PlaySound(b), &source) << "equal fields, another record";
  EXPECT_EQ(Sources(), 2u);
}

TEST_F(SoundBankTest, WithSoundOffTheSourceIsMadeButSilent) {
  Sound hit;
  hit.audio = Clip("hit");
  DataStorage::SetSoundOn(false);
  bank.UpdateFlags();
  AudioSource& source = bank.PlaySound(hit);
  EXPECT_EQ(Sources(), 1u);
  EXPECT_FALSE(source.IsPlaying());
  DataStorage::SetSoundOn(true);
  bank.UpdateFlags();
  EXPECT_FALSE(source.IsPlaying()) << "switching sound on replays nothing";
  bank.PlaySound(hit);
  EXPECT_TRUE(source.IsPlaying());
}

TEST_F(SoundBankTest, PitchIsTheStartOrADrawFromTheRange) {
  struct Case {
    bool random;
    float start, end;
  };
  const Case cases[] = {{false, 1.5f, 3}, {false, -1, 3}, {true, 2, 2}, {true, 0.5f, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.random << " " << c.start << ".." << c.end);
    Sound s;
    s.audio = Clip("hit");
    s.randomPitch = c.random;
    s.startPitch = c.start;
    s.endPitch = c.end;
    float low = 10, high = -10;
    for (int i = 0; i < 200; ++i) {
      float pitch = bank.PlaySound(s).pitch;
      low = std::min(low, pitch);
      high = std::max(high, pitch);
    }
    EXPECT_GE(low, c.start);
    EXPECT_LE(high, c.random ? c.end : c.start);
    if (c.random && c.end - c.start > 1) {
      EXPECT_GT(high - low, 1.0f) << "draws spread over the range";
    }
  }
}

TEST_F(SoundBankTest, EachEffectOperationPlaysItsOwnRecord) {
  struct Effect {
    void (*play)(SoundBank&);
    Sound SoundBank::*record;
  };
  const Effect effects[] = {
      {[](SoundBank& b) { b.JumpSound(); }, &SoundBank::jumpSound},
      {[](SoundBank& b) { b.DashSound(); }, &SoundBank::dashSound},
      {[](SoundBank& b) { b.TouchSound(); }, &SoundBank::touchSound},
      {[](SoundBank& b) { b.PushSound(); }, &SoundBank::pushSound},
      {[](SoundBank& b) { b.AccelerationSound(); }, &SoundBank::accelerationSound},
      {[](SoundBank& b) { b.SpawnSound(); }, &SoundBank::spawnSound},
      {[](SoundBank& b) { b.DeadSound(); }, &SoundBank::deadSound},
      {[](SoundBank& b) { b.WinSound(); }, &SoundBank::winSound},
  };
  size_t made = 0;
  for (const Effect& e : effects) {
    (bank.*e.record).audio = Clip("effect");
    e.play(bank);
    EXPECT_EQ(Sources(), ++made);
    EXPECT_TRUE(bank.PlaySound(bank.*e.record).IsPlaying());
    EXPECT_EQ(Sources(), made) << "the operation used the field's record";
  }
}

TEST_F(SoundBankTest, PlaylistStartsAtRandomThenFollowsTheListFadingInEachTrack) {
  struct Case {
    size_t clips;
    int first;
    std::vector<std::string> order;
  };
  const Case cases[] = {{3, 2, {"2", "0", "1", "2", "0"}}, {1, 0, {"0", "0", "0"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clips);
    bank.musics.clear();
    SetPlaylist(c.clips);
    bank.musicVolume = 0.05f;  // five steps
    bank.musicTrackSeconds = 1;
    SeedFirstTrack(c.first);
    bank.PlayMusic();
    // A track starts where the volume first rises from 0.
    std::vector<std::string> started;
    float before = Music().volume;
    for (int frame = 0; frame < 10000 && started.size() < c.order.size(); ++frame) {
      engine().Step(0.01);
      if (before == 0 && Music().volume > 0) {
        started.push_back(Music().clip->Name());
        EXPECT_TRUE(Music().IsPlaying());
        EXPECT_TRUE(Music().loop);
      }
      before = Music().volume;
    }
    EXPECT_EQ(started, c.order);
    SetMusic(false);
    SetMusic(true);
  }
}

TEST_F(SoundBankTest, FadesStepEveryTenthOfARealSecondAlsoWhilePaused) {
  SetPlaylist(2);
  bank.musicTrackSeconds = 5;
  engine().SetTimeScale(0);
  bank.PlayMusic();
  double fadedIn = -1, fadeOutStart = -1, fadedOut = -1;
  for (double t = 0; t < 30 && fadedOut < 0; t += 0.01) {
    engine().Step(0.01);
    float v = Music().volume;
    if (std::abs(t - 5) < 0.005) {
      EXPECT_NEAR(v, 0.5f, 0.06f) << "half-way through the fade-in";
    }
    if (fadedIn < 0 && v == 1.0f) fadedIn = t;
    if (fadedIn >= 0 && fadeOutStart < 0 && v < 1.0f) fadeOutStart = t;
    if (fadeOutStart >= 0 && v == 0.0f) fadedOut = t;
  }
  EXPECT_NEAR(fadedIn, 10.0, 0.05) << "a hundred steps of 0.01";
  EXPECT_NEAR(fadeOutStart - fadedIn, 5.1, 0.1) << "held for musicTrackSeconds";
  EXPECT_NEAR(fadedOut - fadeOutStart, 9.9, 0.05);
}

TEST_F(SoundBankTest, MusicSwitchedOffStopsAtOnceAndEndsTheRun) {
  struct Case {
    const char* phase;
    double offAt;
  };
  // Fade-in until about 10 s, hold until about 30 s, fade-out after.
  const Case cases[] = {{"fading in", 5}, {"holding", 15}, {"fading out", 35}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.phase);
    bank.musics.clear();
    SetPlaylist(3);
    bank.musicTrackSeconds = 20;
    bank.PlayMusic();
    StepSeconds(c.offAt, 0.01);
    ASSERT_TRUE(Music().IsPlaying());
    platform::AudioClipPtr clip = Music().clip;
    SetMusic(false);
    EXPECT_FALSE(Music().IsPlaying()) << "stopped at once";
    float volume = Music().volume;
    StepSeconds(0.11, 0.01);
    bool holding = c.offAt == 15;
    EXPECT_EQ(Music().volume, holding ? volume : 0.0f) << "a fade ends at its next step, a hold leaves it";
    EXPECT_EQ(engine().Routines().Count(), holding ? 1u : 0u) << "a hold is not cut short";
    StepSeconds(20, 0.1);  // past the hold, if it was holding
    EXPECT_EQ(engine().Routines().Count(), 0u) << "the run ended";
    EXPECT_FALSE(Music().IsPlaying());
    EXPECT_EQ(Music().clip, clip);
    SetMusic(true);
  }
}

TEST_F(SoundBankTest, ANewRunRetiresTheOneBefore) {
  SetPlaylist(3);
  bank.musicTrackSeconds = 20;

  // Entering the menu twice: one fade, not two at once.
  bank.PlayMusic();
  bank.PlayMusic();
  StepSeconds(5, 0.01);
  EXPECT_NEAR(Music().volume, 0.5f, 0.06f);

  // Off and on again within the hold: the first run's hold ends while the second one holds
  // its track, and must not fade it out.
  StepSeconds(10, 0.01);
  SetMusic(false);
  SetMusic(true);
  bank.PlayMusic();
  EXPECT_EQ(Music().volume, 0.0f);
  StepSeconds(11, 0.01);
  ASSERT_EQ(Music().volume, 1.0f);
  for (int i = 0; i < 180; ++i) {
    StepSeconds(0.1, 0.01);
    ASSERT_EQ(Music().volume, 1.0f) << "at " << i * 0.1 << " s into the hold";
  }
  EXPECT_EQ(engine().Routines().Count(), 1u);
}

TEST_F(SoundBankTest, FadesCanBeAwaitedFromOutside) {
  auto& source = object.AddComponent<AudioSource>();
  source.volume = 0;
  bank.musicVolume = 0.1f;
  auto in = bank.MusicFadeIn(source);
  StepSeconds(0.95, 0.01);
  EXPECT_FALSE(in.IsDone());
  StepSeconds(0.1, 0.01);
  EXPECT_TRUE(in.IsCompleted());
  EXPECT_EQ(source.volume, 0.1f);
  auto out = bank.FadeOut(source);
  StepSeconds(1.1, 0.01);
  EXPECT_TRUE(out.IsCompleted());
  EXPECT_EQ(source.volume, 0.0f);

  auto cut = bank.MusicFadeIn(source);
  StepSeconds(0.5, 0.01);
  platform::Component::Destroy(bank);
  engine().Step();
  EXPECT_TRUE(cut.IsCanceled()) << "a fade whose bank went ends, cancelled";
}

TEST_F(SoundBankTest, AnEmptyPlaylistIsAnErrorNotACrash) {
  bank.PlayMusic();
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "playlist is empty"));
}

TEST_F(SoundBankTest, ASecondBankRemovesOnlyItself) {
  EXPECT_EQ(&SoundBank::Instance(), &bank);
  auto& other = platform::SceneObject::Create("Other");
  auto& second = other.AddComponent<SoundBank>();
  EXPECT_FALSE(second.IsAlive());
  EXPECT_TRUE(other.IsAlive());
  EXPECT_EQ(&SoundBank::Instance(), &bank);
  platform::SceneObject::Destroy(object);
  EXPECT_THROW(SoundBank::Instance(), game::utils::GameError);
}

TEST_F(SoundBankTest, SceneDataNamesClipsAndChecksRanges) {
  game::RegisterSoundComponents(platform::ComponentRegistry::Global());
  platform::SceneObject::Destroy(object);
  platform::Templates::Define("bank", R"({"name": "Bank", "components": [{"type": "SoundBank",
      "jumpSound": {"audio": "sounds/jump", "volume": 0.7, "randomPitch": true, "startPitch": 0.9, "endPitch": 1.1},
      "musics": ["music/cave"], "musicTrackSeconds": 30, "musicVolume": 0.6}]})");
  auto* loaded = platform::Templates::Instantiate("bank").GetComponent<SoundBank>();
  ASSERT_NE(loaded, nullptr);
  ASSERT_TRUE(loaded->jumpSound.audio);
  EXPECT_EQ(loaded->jumpSound.audio->Name(), "sounds/jump");
  EXPECT_FLOAT_EQ(loaded->jumpSound.volume, 0.7f);
  ASSERT_EQ(loaded->musics.size(), 1u);
  EXPECT_GT(loaded->musics[0]->Length(), 1.0);

  const std::pair<const char*, const char*> bad[] = {
      {R"("jumpSound": {"volume": 1.5})", "jumpSound.volume"},
      {R"("deadSound": {"endPitch": -4})", "deadSound.endPitch"},
      {R"("winSound": {"audio": "sounds/nothing"})", "winSound.audio"},
  };
  for (auto [fields, where] : bad) {
    SCOPED_TRACE(where);
    platform::Templates::Define("bad", std::string(R"({"name": "Bad", "components": [{"type": "SoundBank", )") + fields + "}]}");
    try {
      platform::Templates::Instantiate("bad");
      ADD_FAILURE() << "loaded";
    } catch (const platform::DataError& e) {
      EXPECT_EQ(e.Where().field, where) << e.what();
    }
  }
}

}  // namespace
