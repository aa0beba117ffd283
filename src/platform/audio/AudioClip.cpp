#include "platform/audio/AudioClip.h"

#include <stdexcept>

namespace platform {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : m_Name(std::move(name)), m_SampleCount(samples.size()), m_SampleRate(sampleRate), m_Samples(std::move(samples)) {
  if (sampleRate <= 0) throw std::invalid_argument("an audio clip needs a positive sample rate");
}

AudioClip::AudioClip(std::string name, size_t sampleCount, int sampleRate, std::function<std::vector<float>()> make)
    : m_Name(std::move(name)), m_SampleCount(sampleCount), m_SampleRate(sampleRate), m_Make(std::move(make)) {
  if (sampleRate <= 0) throw std::invalid_argument("an audio clip needs a positive sample rate");
}

const std::vector<float>& AudioClip::Samples() const {
  std::call_once(m_Made, [this] {
    if (!m_Make) return;
    m_Samples = m_Make();
    m_Samples.resize(m_SampleCount);  // the length told before stays the length
    m_Make = nullptr;
  });
  return m_Samples;
}

}  // namespace platform
