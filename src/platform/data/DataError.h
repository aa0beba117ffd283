#pragma once
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

/// Bad outside data: names the file, the object path, the component and the field, each
/// where it applies, and what is wrong.
class DataError : public std::runtime_error {
 public:
  struct Place {
    std::string file, object, component, field;
    std::string name = {};  // the object's own name, shown beside `object` when given
  };

  DataError(Place place, std::string detail);
  /// All the mistakes of one piece of data as one error, one line each; past `shown` lines
  /// the rest are counted. Where() and Detail() are the first one's; a single mistake is
  /// returned as it is.
  static DataError Several(const std::vector<DataError>& errors, size_t shown = 20);

  const Place& Where() const { return m_Place; }
  const std::string& Detail() const { return m_Detail; }

 private:
  DataError(Place place, std::string detail, const std::string& message);

  Place m_Place;
  std::string m_Detail;
};

/// A wrong value inside a field; the loader adds the file, object and component.
class FieldError : public std::runtime_error {
 public:
  FieldError(std::string path, std::string detail)
      : std::runtime_error(detail), m_Path(std::move(path)), m_Detail(std::move(detail)) {}
  const std::string& Path() const { return m_Path; }
  const std::string& Detail() const { return m_Detail; }

 private:
  std::string m_Path;  // inside the field: "[2].x"
  std::string m_Detail;
};

}  // namespace platform
