#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/core/SceneObject.h"
#include "support/EngineFixture.h"

using platform::AudioClip;
using platform::AudioSource;

namespace {

// A clip of exactly `seconds` at 1000 samples per second.
platform::AudioClipPtr Clip(double seconds) {
  return std::make_shared<const AudioClip>("test", std::vector<float>(static_cast<size_t>(seconds * 1000), 0.1f), 1000);
}

class AudioSourceTest : public testing_support::EngineFixture {
 protected:
  AudioSource& NewSource(double clipSeconds) {
    auto& source = platform::SceneObject::Create("speaker").AddComponent<AudioSource>();
    source.clip = Clip(clipSeconds);
    return source;
  }
};

struct PlayCase {
  const char* name;
  float pitch;
  bool loop;
  double checkAt;
  bool playing;
};

// Without a device, a source plays for its clip's length in real time, scaled by its pitch.
TEST_F(AudioSourceTest, SilentStateFollowsLengthPitchAndLoop) {
  const PlayCase cases[] = {
      {"just before the end", 1, false, 0.95, true},
      {"just after the end", 1, false, 1.05, false},
      {"double speed ends at half", 2, false, 0.55, false},
      {"half speed lasts twice", 0.5f, false, 1.9, true},
      {"negative pitch plays at its size", -2, false, 0.55, false},
      {"looping keeps playing", 1, true, 30, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AudioSource& source = NewSource(1.0);
    source.pitch = c.pitch;
    source.loop = c.loop;
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    StepSeconds(c.checkAt, 0.05);
    EXPECT_EQ(source.IsPlaying(), c.playing);
    platform::SceneObject::Destroy(source.GetObject());
  }
}

TEST_F(AudioSourceTest, PausedGameTimeDoesNotHoldRealTimePlayback) {
  AudioSource& source = NewSource(1.0);
  engine().SetTimeScale(0);
  source.Play();
  StepSeconds(1.1, 0.05);
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsStopEndsAndAClipChangeStops) {
  AudioSource& source = NewSource(1.0);
  source.Play();
  StepSeconds(0.8, 0.05);
  source.Play();  // from the beginning again
  StepSeconds(0.8, 0.05);
  EXPECT_TRUE(source.IsPlaying());
  source.Stop();
  EXPECT_FALSE(source.IsPlaying());

  source.Play();
  source.clip = Clip(5);
  EXPECT_FALSE(source.IsPlaying());
  source.clip = nullptr;
  source.Play();
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, PitchChangedMidwayScalesOnlyWhatIsLeft) {
  AudioSource& source = NewSource(1.0);
  source.Play();
  StepSeconds(0.5, 0.05);
  source.pitch = 0.5f;  // the remaining half second of clip now takes a second
  StepSeconds(0.9, 0.05);
  EXPECT_TRUE(source.IsPlaying());
  StepSeconds(0.2, 0.05);
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, LoopSwitchedOffEndsAtTheEndOfTheCurrentPass) {
  AudioSource& source = NewSource(1.0);
  source.loop = true;
  source.Play();
  StepSeconds(2.5, 0.05);
  source.loop = false;
  StepSeconds(0.4, 0.05);
  EXPECT_TRUE(source.IsPlaying());
  StepSeconds(0.2, 0.05);
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, SceneSourcesPlayOnAwakeUnlessTold) {
  auto& object = platform::SceneObject::Create("speakers");
  object.SetActive(false);
  auto& onAwake = object.AddComponent<AudioSource>();
  onAwake.clip = Clip(1);
  auto& quiet = object.AddComponent<AudioSource>();
  quiet.clip = Clip(1);
  quiet.playOnAwake = false;
  object.SetActive(true);
  EXPECT_TRUE(onAwake.IsPlaying());
  EXPECT_FALSE(quiet.IsPlaying());
}

TEST_F(AudioSourceTest, SourcesOutlivingTheirSystemKeepWorkingSilently) {
  auto system = std::make_unique<platform::AudioSystem>(engine(), std::make_unique<platform::SilentAudioBackend>());
  EXPECT_EQ(platform::AudioSystem::Current(), system.get());
  AudioSource& source = NewSource(1.0);
  source.Play();
  engine().Step();
  EXPECT_TRUE(source.IsPlaying());
  system.reset();
  EXPECT_EQ(platform::AudioSystem::Current(), nullptr);
  EXPECT_FALSE(source.IsPlaying());  // its voice went with the system
  source.Play();
  EXPECT_TRUE(source.IsPlaying());
}

TEST(AudioSystemStart, FallsBackToTheSilentBackendWithoutADevice) {
  platform::Engine engine(std::make_unique<platform::VirtualClock>());
  platform::LogCapture log;
  auto system = platform::AudioSystem::Start(engine);
  if (std::string(system->Backend().Name()) != "silent") GTEST_SKIP() << "this machine has an audio device";
  auto again = platform::AudioSystem::Start(engine);
  EXPECT_EQ(log.Messages(platform::LogLevel::Info).size(), 1u) << "the backend is named once";
  again.reset();
  system.reset();
}

TEST(AudioSystemStart, AHeadlessStartPlaysSilentlyWithoutTouchingTheDevice) {
  platform::Engine engine(std::make_unique<platform::VirtualClock>());
  auto system = platform::AudioSystem::Start(engine, false);
  EXPECT_STREQ(system->Backend().Name(), "silent");
  EXPECT_EQ(platform::AudioSystem::Current(), system.get());
}

}  // namespace
