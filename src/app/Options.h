#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace app {

/// A number option that must be finite and within [min, max]; the message gives the range.
/// (CLI11's own range lets NaN through and prints its bounds in full.)
CLI::Validator NumberIn(double min, double max);
/// A whole number option within [min, max], read exactly: no sign wrap, no overflow.
CLI::Validator WholeIn(int64_t min, int64_t max);
/// An unsigned 64-bit number, read exactly (a seed).
CLI::Validator Unsigned64();

/// The taps of --taps and --taps-file together, sorted. Throws std::invalid_argument naming
/// the file and the item that is not a time.
std::vector<double> ReadTaps(const std::string& list, const std::string& file);

}  // namespace app
