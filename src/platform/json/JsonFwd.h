#pragma once
#include <nlohmann/json_fwd.hpp>

namespace platform {

/// The JSON value type, declared only: for headers that pass documents along. Code that
/// reads or writes them includes platform/json/Json.h.
using Json = nlohmann::json;

}  // namespace platform
