#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/Utf8.h"

namespace {

using platform::DecodeUtf8;

std::vector<char32_t> Decode(const std::string& text) {
  std::vector<char32_t> out;
  for (size_t at = 0; at < text.size();) {
    size_t before = at;
    out.push_back(DecodeUtf8(text, at));
    if (at <= before || at > text.size()) {
      ADD_FAILURE() << "decoding did not move on at byte " << before;
      break;
    }
  }
  return out;
}

constexpr char32_t Bad = 0xFFFD;

TEST(Utf8Test, GoodTextDecodesAndEveryBadSequenceBecomesOneReplacement) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<char32_t> expected;
  } cases[] = {
      {"ascii", "ab", {U'a', U'b'}},
      {"nul is a character", std::string("a\0b", 3), {U'a', 0, U'b'}},
      {"two bytes", "\xC3\xA9", {0xE9}},
      {"three bytes", "\xE2\x82\xAC", {0x20AC}},
      {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
      {"highest character", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
      {"stray continuation", "a\x80" "b", {U'a', Bad, U'b'}},
      {"byte that never starts one", "\xFF\xFE", {Bad, Bad}},
      {"overlong two bytes", "\xC0\xAF", {Bad, Bad}},
      {"overlong three bytes", "\xE0\x80\x80", {Bad, Bad, Bad}},
      {"surrogate", "\xED\xA0\x80", {Bad, Bad, Bad}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {Bad, Bad, Bad, Bad}},
      {"cut short at the end", "\xE2\x82", {Bad}},
      {"cut short by a letter", "\xF0\x9F\x98z", {Bad, U'z'}},
      {"cut short by a new start", "\xE2\xE2\x82\xAC", {Bad, 0x20AC}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decode(c.text), c.expected);
  }
}

}  // namespace
