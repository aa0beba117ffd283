#pragma once
#include <string>
#include <string_view>

namespace collector {

/// A new opaque token: 256 bits from the OS random source, as 64 lower-case hex digits.
/// Throws std::runtime_error when the random source fails.
std::string NewToken();

/// The SHA-256 of `text` as 64 lower-case hex digits: what is stored in place of a token.
std::string Sha256Hex(std::string_view text);

}  // namespace collector
