#pragma once
#include <stdexcept>
#include <string>

namespace platform {

/// Bad outside data: names the file, the object path, the component and the field, each
/// where it applies, and what is wrong.
class DataError : public std::runtime_error {
 public:
  struct Place {
    std::string file, object, component, field;
  };

  DataError(Place place, std::string detail);

  const Place& Where() const { return m_Place; }
  const std::string& Detail() const { return m_Detail; }

 private:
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
