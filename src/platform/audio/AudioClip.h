#pragma once
#include <memory>
#include <string>
#include <vector>

namespace platform {

/// A mono sound held in memory: samples in [-1, 1] at a sample rate. Clips are shared and
/// never change once made, so sources and backends may hold them as long as they like.
class AudioClip {
 public:
  AudioClip(std::string name, std::vector<float> samples, int sampleRate);

  const std::string& Name() const { return m_Name; }
  const std::vector<float>& Samples() const { return m_Samples; }
  int SampleRate() const { return m_SampleRate; }
  /// Seconds at pitch 1.
  double Length() const { return static_cast<double>(m_Samples.size()) / m_SampleRate; }

 private:
  std::string m_Name;
  std::vector<float> m_Samples;
  int m_SampleRate;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace platform
