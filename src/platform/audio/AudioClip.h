#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

/// A mono sound held in memory: samples in [-1, 1] at a sample rate. Clips are shared and
/// never change once made, so sources and backends may hold them as long as they like.
class AudioClip {
 public:
  AudioClip(std::string name, std::vector<float> samples, int sampleRate);
  /// A clip whose samples are made when first asked for (a silent run never asks): make
  /// returns sampleCount samples, always the same ones.
  AudioClip(std::string name, size_t sampleCount, int sampleRate, std::function<std::vector<float>()> make);

  const std::string& Name() const { return m_Name; }
  const std::vector<float>& Samples() const;
  size_t SampleCount() const { return m_SampleCount; }
  int SampleRate() const { return m_SampleRate; }
  /// Seconds at pitch 1.
  double Length() const { return static_cast<double>(m_SampleCount) / m_SampleRate; }

 private:
  std::string m_Name;
  size_t m_SampleCount;
  int m_SampleRate;
  mutable std::once_flag m_Made;
  mutable std::function<std::vector<float>()> m_Make;
  mutable std::vector<float> m_Samples;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace platform
