/*
 * Writes a fixed 44-byte header followed by the samples, each number put out low byte first
 * whatever the machine's own byte order.
 */
#include "platform/audio/WaveFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace platform {
namespace {

void Put32(std::ofstream& out, uint32_t v) {
  const char bytes[] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char((v >> 24) & 0xff)};
  out.write(bytes, 4);
}

void Put16(std::ofstream& out, uint16_t v) {
  const char bytes[] = {char(v & 0xff), char((v >> 8) & 0xff)};
  out.write(bytes, 2);
}

}  // namespace

void WriteWaveFile(const AudioClip& clip, const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + file.string());
  const auto rate = static_cast<uint32_t>(clip.SampleRate());
  const auto dataBytes = static_cast<uint32_t>(clip.Samples().size() * 2);
  out.write("RIFF", 4);
  // The RIFF size leaves out its own field and the tag before it: 100 samples make 200 data bytes
  // and a size of 236.
  Put32(out, 36 + dataBytes);
  out.write("WAVEfmt ", 8);
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, rate);
  Put32(out, rate * 2);
  Put16(out, 2);
  Put16(out, 16);
  out.write("data", 4);
  Put32(out, dataBytes);
  // Clamping first keeps the product within 16 bits: 0.5 becomes 16384, and 1.5 becomes 32767
  // instead of wrapping.
  for (float s : clip.Samples()) Put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace platform
