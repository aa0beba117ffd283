#pragma once
#include <cstddef>
#include <string_view>

namespace platform {

/// The character starting at byte `at` of UTF-8 `text`, moving `at` past it (at < size).
/// A byte that cannot start a character, or a sequence that is cut short, overlong, a
/// surrogate or past U+10FFFF, gives U+FFFD for its longest valid beginning (at least one
/// byte), so that bad text shows where it is bad and decoding always moves on.
char32_t DecodeUtf8(std::string_view text, size_t& at);

}  // namespace platform
