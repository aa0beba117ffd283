#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/render/PngWriter.h"

using platform::PngImage;
using platform::PngWriter;

namespace {

PngImage Gradient(int w, int h) {
  PngImage image{w, h, {}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.rgba.insert(image.rgba.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x ^ y), 255});
  return image;
}

TEST(PngWriterTest, WhatIsWrittenReadsBack) {
  // One pixel, and one picture needing several stored blocks (each at most 65535 bytes).
  for (auto [w, h] : {std::pair{1, 1}, std::pair{200, 120}}) {
    PngImage image = Gradient(w, h);
    std::vector<uint8_t> bytes = PngWriter::Encode(image);
    EXPECT_EQ(bytes[1], 'P');
    // IHDR carries the size, big-endian, right after the signature and chunk header.
    EXPECT_EQ((bytes[16] << 24) | (bytes[17] << 16) | (bytes[18] << 8) | bytes[19], w);
    EXPECT_EQ((bytes[20] << 24) | (bytes[21] << 16) | (bytes[22] << 8) | bytes[23], h);
    PngImage back = PngWriter::DecodeStored(bytes);
    EXPECT_EQ(back.width, w);
    EXPECT_EQ(back.height, h);
    EXPECT_EQ(back.rgba, image.rgba);
  }
}

TEST(PngWriterTest, DamageIsNoticed) {
  std::vector<uint8_t> bytes = PngWriter::Encode(Gradient(8, 8));
  std::vector<uint8_t> flipped = bytes;
  flipped[40] ^= 0x10;  // inside IDAT: its CRC no longer matches
  EXPECT_THROW(PngWriter::DecodeStored(flipped), std::runtime_error);
  EXPECT_THROW(PngWriter::DecodeStored({bytes.begin(), bytes.begin() + 30}), std::runtime_error);
  EXPECT_THROW(PngWriter::Encode({2, 2, std::vector<uint8_t>(3)}), std::runtime_error);
  EXPECT_THROW(PngWriter::Write("/nonexistent/dir/x.png", Gradient(1, 1)), std::runtime_error);
}

}  // namespace
