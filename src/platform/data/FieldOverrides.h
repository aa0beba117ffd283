#pragma once
#include <string>
#include <string_view>

#include "platform/json/JsonFwd.h"

namespace platform {

/// Field values the host puts over what the data files say, for every component of a kind
/// that any scene or template builds from now on: the same data serves hosts that differ in
/// where things are (the browser's page gives the game its own address for the analytics and
/// the connection probe). Main thread only.
class FieldOverrides {
 public:
  /// `fields` is an object of field names and values as a data file would give them. Throws
  /// std::invalid_argument naming the kind or field when the kind is not registered, has no
  /// such field, or `fields` is not an object; a value of the wrong type fails the loads of
  /// that kind as a data error does.
  static void Set(std::string_view component, const Json& fields);
  static void Clear();
  /// The overrides of a kind, or nullptr.
  static const Json* For(std::string_view component);
};

}  // namespace platform
