#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

namespace platform {

/// An RGBA picture: rows top to bottom, four bytes per pixel.
struct PngImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

/// PNG files without a compression library: the image data goes into uncompressed
/// ("stored") deflate blocks, which every PNG reader accepts.
class PngWriter {
 public:
  static std::vector<uint8_t> Encode(const PngImage& image);
  /// Throws std::runtime_error when the file cannot be written.
  static void Write(const std::filesystem::path& file, const PngImage& image);
  /// Reads back a PNG whose data is in stored deflate blocks (as Encode writes them), 8-bit
  /// RGBA, not interlaced; throws std::runtime_error for anything else.
  static PngImage DecodeStored(const std::vector<uint8_t>& bytes);
};

}  // namespace platform
