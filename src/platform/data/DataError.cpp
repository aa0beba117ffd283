#include "platform/data/DataError.h"

namespace platform {
namespace {

std::string Compose(const DataError::Place& p, const std::string& detail) {
  std::string out = p.file.empty() ? "data" : p.file;
  if (!p.object.empty()) out += ": object '" + p.object + "'";
  if (!p.component.empty()) out += ", component '" + p.component + "'";
  if (!p.field.empty()) out += (p.object.empty() ? ": field '" : ", field '") + p.field + "'";
  return out + ": " + detail;
}

}  // namespace

DataError::DataError(Place place, std::string detail)
    : std::runtime_error(Compose(place, detail)), m_Place(std::move(place)), m_Detail(std::move(detail)) {}

}  // namespace platform
