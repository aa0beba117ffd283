/*
 * Validates numeric options strictly and merges the taps given on the command line with those from
 * a file. Each validator returns an empty string to accept a value and a message to refuse it, as
 * CLI11 expects. ReadTaps leaves the parsing to ParseTaps and only adapts the file's separators
 * and error text to it.
 */
#include "app/Options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "app/LevelHarness.h"
#include "platform/json/Json.h"

namespace app {
namespace {

// Text of nothing but blanks gives an empty string, which the callers refuse.
std::string Trimmed(const std::string& text) {
  size_t a = text.find_first_not_of(" \t"), b = text.find_last_not_of(" \t");
  return a == std::string::npos ? std::string() : text.substr(a, b - a + 1);
}

// from_chars stops at the first character that does not fit, so the end must be reached: "12x"
// fails. It takes no minus for unsigned types, so "-1" is refused and does not wrap.
template <class T>
bool ReadWhole(const std::string& text, T& value) {
  std::string t = Trimmed(text);
  auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
  return error == std::errc() && end == t.data() + t.size() && !t.empty();
}

}  // namespace

CLI::Validator NumberIn(double min, double max) {
  return CLI::Validator(
      [min, max](std::string& text) -> std::string {
        std::string t = Trimmed(text);
        char* end = nullptr;
        double value = std::strtod(t.c_str(), &end);
        // strtod accepts "nan", and NaN passes both range comparisons, so isfinite has to catch
        // it.
        if (t.empty() || end != t.c_str() + t.size() || !std::isfinite(value) || value < min || value > max)
          return fmt::format("must be a number from {} to {}, not '{}'", min, max, text);
        return {};
      },
      fmt::format("NUMBER in [{} - {}]", min, max));
}

CLI::Validator WholeIn(int64_t min, int64_t max) {
  return CLI::Validator(
      [min, max](std::string& text) -> std::string {
        int64_t value = 0;
        if (!ReadWhole(text, value) || value < min || value > max)
          return fmt::format("must be a whole number from {} to {}, not '{}'", min, max, text);
        return {};
      },
      fmt::format("INT in [{} - {}]", min, max));
}

CLI::Validator Unsigned64() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        uint64_t value = 0;
        if (!ReadWhole(text, value))
          return fmt::format("must be a whole number from 0 to {}, not '{}'", UINT64_MAX, text);
        return {};
      },
      "UINT64");
}

std::vector<double> ReadTaps(const std::string& list, const std::string& file) {
  std::vector<double> taps = ParseTaps(list);
  if (file.empty()) return taps;
  // One or more a line, separated by commas, spaces or line ends.
  std::string text = platform::ReadTextFile(file);
  // Runs of separators become empty items, which ParseTaps skips.
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r' || c == ' ' || c == '\t'; }, ',');
  std::vector<double> fromFile;
  try {
    fromFile = ParseTaps(text);
  } catch (const std::invalid_argument& e) {
    std::string why = e.what();
    // Drops the 8 characters of "--taps: ", so the message names only the file option.
    if (why.starts_with("--taps: ")) why.erase(0, 8);
    throw std::invalid_argument(fmt::format("--taps-file {}: {}", file, why));
  }
  taps.insert(taps.end(), fromFile.begin(), fromFile.end());
  // Both lists are sorted, but joined end to end they need not be.
  std::sort(taps.begin(), taps.end());
  return taps;
}

}  // namespace app
