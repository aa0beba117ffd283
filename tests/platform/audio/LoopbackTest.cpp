// The OpenAL backend rendered through the loopback device: what was played, sample by sample.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/OpenALAudioBackend.h"
#include "platform/core/SceneObject.h"
#include "support/EngineFixture.h"

using platform::AudioSource;

namespace {

constexpr int Rate = 44100;

platform::AudioClipPtr Sine(double seconds, double frequency, float amplitude) {
  std::vector<float> samples(static_cast<size_t>(seconds * Rate));
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / Rate));
  return std::make_shared<const platform::AudioClip>("sine", std::move(samples), Rate);
}

double Rms(const std::vector<float>& s, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

// Index just past the last sample louder than a whisper.
size_t SoundEnd(const std::vector<float>& s) {
  size_t end = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if (std::abs(s[i]) > 1e-3f) end = i + 1;
  return end;
}

class LoopbackTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    auto backend = platform::OpenALAudioBackend::OpenLoopback(Rate);
    if (!backend) GTEST_SKIP() << "OpenAL Soft's loopback device is not available";
    m_Backend = backend.get();
    m_System = std::make_unique<platform::AudioSystem>(engine(), std::move(backend));
  }
  void TearDown() override {
    if (m_System) platform::SceneObject::Destroy(*m_Object);
    m_System.reset();
  }

  AudioSource& Source(platform::AudioClipPtr clip) {
    auto& s = m_Object->AddComponent<AudioSource>();
    s.playOnAwake = false;
    s.clip = std::move(clip);
    return s;
  }
  std::vector<float> Render(double seconds) {
    std::vector<float> out(static_cast<size_t>(seconds * Rate));
    m_Backend->RenderSamples(out.data(), out.size());
    return out;
  }

  platform::SceneObject* m_Object = &platform::SceneObject::Create("speakers");
  platform::OpenALAudioBackend* m_Backend = nullptr;
  std::unique_ptr<platform::AudioSystem> m_System;
};

TEST_F(LoopbackTest, PlaysTheClipAtItsVolumeAndThenFallsSilent) {
  AudioSource& source = Source(Sine(0.5, 441, 0.8f));
  source.volume = 0.5f;
  source.Play();
  std::vector<float> out = Render(1.0);
  EXPECT_NEAR(Rms(out, 2000, 20000), 0.8 * 0.5 / std::sqrt(2.0), 0.02);
  EXPECT_NEAR(static_cast<double>(SoundEnd(out)), 0.5 * Rate, 0.01 * Rate);
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(LoopbackTest, PitchSpeedsUpLoopRepeatsStopSilences) {
  struct Case {
    const char* name;
    float pitch;
    bool loop;
    double soundUntil;  // seconds of the 1 s rendered
  };
  const Case cases[] = {{"pitch 2 ends at half", 2, false, 0.2}, {"loop goes on", 1, true, 1.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AudioSource& source = Source(Sine(0.4, 441, 0.5f));
    source.pitch = c.pitch;
    source.loop = c.loop;
    source.Play();
    std::vector<float> out = Render(1.0);
    EXPECT_NEAR(static_cast<double>(SoundEnd(out)), c.soundUntil * Rate, 0.02 * Rate);
    EXPECT_EQ(source.IsPlaying(), c.loop);
    source.Stop();
    EXPECT_EQ(SoundEnd(Render(0.1)), 0u);
    platform::Component::Destroy(source);
  }
}

TEST_F(LoopbackTest, FieldChangesReachTheMixerOnTheNextFrame) {
  AudioSource& source = Source(Sine(2, 441, 0.8f));
  source.loop = true;
  source.Play();
  double loud = Rms(Render(0.2), 0, Rate / 5);
  source.volume = 0.25f;
  EXPECT_NEAR(Rms(Render(0.2), 2000, Rate / 5), loud, 0.01) << "not before the frame";
  engine().Step();
  EXPECT_NEAR(Rms(Render(0.2), 2000, Rate / 5), loud * 0.25, 0.01);
}

TEST(AudioDevice, OpensOrReportsNone) {
  auto device = platform::OpenALAudioBackend::OpenDevice();
  if (!device) GTEST_SKIP() << "no audio device on this machine";
  EXPECT_FALSE(device->DeviceName().empty());
}

}  // namespace
