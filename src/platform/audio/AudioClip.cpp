#include "platform/audio/AudioClip.h"

#include <stdexcept>

namespace platform {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : m_Name(std::move(name)), m_Samples(std::move(samples)), m_SampleRate(sampleRate) {
  if (sampleRate <= 0) throw std::invalid_argument("an audio clip needs a positive sample rate");
}

}  // namespace platform
