/*
 * Encode turns pixels into PNG bytes: the signature, an IHDR chunk, one IDAT chunk holding a zlib
 * stream of stored blocks, and IEND. Write puts the same bytes into a file. DecodeStored goes the
 * other way, first gathering the IDAT data from the chunks, then unpacking the blocks, then
 * stripping the filter byte from each row. Both directions share the signature and the CRC helper.
 */
#include "platform/render/PngWriter.h"

#include <array>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

namespace platform {
namespace {

constexpr uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Works a byte at a time through a table built on first use. The value is inverted on entry and on
// exit, so passing an earlier result as `crc` continues the sum over the following bytes.
uint32_t Crc(const uint8_t* data, size_t size, uint32_t crc = 0) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
  return ~crc;
}

// Reducing at every step keeps both sums below 65521, so they cannot overflow. For the single byte
// 0x61, a and b both become 98 and the result is 0x00620062.
uint32_t Adler(const uint8_t* data, size_t size) {
  uint32_t a = 1, b = 0;
  for (size_t i = 0; i < size; ++i) {
    a = (a + data[i]) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

// Most significant byte first, as PNG and the zlib checksum need: 258 becomes 0, 0, 1, 2.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

uint32_t Get32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

void Chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  // Marks the place after the length field, because the CRC covers the type and the data but not
  // the length.
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, Crc(out.data() + start, out.size() - start));
}

}  // namespace

std::vector<uint8_t> PngWriter::Encode(const PngImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
    throw std::runtime_error("PNG: the pixels do not match the size");
  std::vector<uint8_t> out(Signature, Signature + 8);

  std::vector<uint8_t> header;
  Put32(header, static_cast<uint32_t>(image.width));
  Put32(header, static_cast<uint32_t>(image.height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter method, no interlace
  Chunk(out, "IHDR", header);

  // Every row starts with filter type 0 (none).
  const size_t row = static_cast<size_t>(image.width) * 4;
  std::vector<uint8_t> raw;
  // One extra byte per row for the filter type: a 2 by 2 picture has 8-byte rows and gives 18 raw
  // bytes.
  raw.reserve((row + 1) * image.height);
  for (int y = 0; y < image.height; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), image.rgba.begin() + y * row, image.rgba.begin() + (y + 1) * row);
  }
  // The zlib header; its second byte makes 0x7801 a multiple of 31, which readers check.
  std::vector<uint8_t> z = {0x78, 0x01};
  for (size_t at = 0; at < raw.size() || at == 0;) {
    // A stored block has a 16-bit length, so 70000 raw bytes become one block of 65535 and a last
    // one of 4465.
    size_t n = std::min<size_t>(65535, raw.size() - at);
    bool last = at + n == raw.size();
    // Bit 0 marks the last block and the two type bits stay 0 for "stored". The length follows,
    // low byte first, and then its complement: 18 is written as 12 00 ED FF in hex.
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<uint8_t>(n));
    z.push_back(static_cast<uint8_t>(n >> 8));
    z.push_back(static_cast<uint8_t>(~n));
    z.push_back(static_cast<uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
    at += n;
    if (last) break;
  }
  // The checksum is taken over the raw bytes, without the block headers.
  Put32(z, Adler(raw.data(), raw.size()));
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", {});
  return out;
}

void PngWriter::Write(const std::filesystem::path& file, const PngImage& image) {
  // Encoding comes before opening, so a picture that does not fit its size throws without
  // truncating an existing file.
  std::vector<uint8_t> bytes = Encode(image);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

PngImage PngWriter::DecodeStored(const std::vector<uint8_t>& bytes) {
  // It always throws; the PngImage return type just lets each check be written as `return
  // fail(...)`.
  auto fail = [](const char* why) -> PngImage { throw std::runtime_error(std::string("PNG: ") + why); };
  if (bytes.size() < 8 || std::memcmp(bytes.data(), Signature, 8) != 0) return fail("no PNG signature");
  PngImage image;
  std::vector<uint8_t> z;
  // The 12 bytes are a chunk's length, type and CRC. Having them in hand keeps the subtraction
  // below from wrapping, and comparing by subtraction means a huge length cannot overflow a sum.
  for (size_t at = 8; at + 12 <= bytes.size();) {
    uint32_t length = Get32(&bytes[at]);
    if (length > bytes.size() - at - 12) return fail("chunk runs past the end");
    std::string type(bytes.begin() + at + 4, bytes.begin() + at + 8);
    const uint8_t* data = &bytes[at + 8];
    if (Crc(&bytes[at + 4], length + 4) != Get32(data + length)) return fail("bad chunk CRC");
    if (type == "IHDR") {
      // The length is tested first, so the bytes after it are read only from a full header.
      if (length != 13 || data[8] != 8 || data[9] != 6 || data[12] != 0) return fail("not 8-bit RGBA");
      image.width = static_cast<int>(Get32(data));
      image.height = static_cast<int>(Get32(data + 4));
    } else if (type == "IDAT") {
      // Image data may be split over several chunks at any byte, so it is joined before blocks are
      // parsed.
      z.insert(z.end(), data, data + length);
    }
    at += 12 + length;
  }
  // Also catches a file without IHDR, whose width and height are still 0.
  if (image.width <= 0 || image.height <= 0 || image.width > 16384 || image.height > 16384) return fail("bad size");
  std::vector<uint8_t> raw;
  size_t at = 2;
  for (bool last = false; !last;) {
    if (at + 5 > z.size()) return fail("truncated data");
    if ((z[at] & 6) != 0) return fail("compressed blocks are not read");
    last = z[at] & 1;
    size_t n = z[at + 1] | (z[at + 2] << 8);
    at += 5;
    if (at + n > z.size()) return fail("truncated block");
    raw.insert(raw.end(), z.begin() + at, z.begin() + at + n);
    at += n;
  }
  const size_t row = static_cast<size_t>(image.width) * 4;
  // This exact match is what lets the row loop index `raw` without further bounds checks.
  if (raw.size() != (row + 1) * image.height) return fail("wrong amount of data");
  for (int y = 0; y < image.height; ++y) {
    if (raw[y * (row + 1)] != 0) return fail("filtered rows are not read");
    image.rgba.insert(image.rgba.end(), raw.begin() + y * (row + 1) + 1, raw.begin() + (y + 1) * (row + 1));
  }
  return image;
}

}  // namespace platform
