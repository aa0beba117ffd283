/*
 * Builds one readable message from the place and detail of a data mistake, and merges several
 * mistakes into a single error.
 */
#include "platform/data/DataError.h"

namespace platform {
namespace {

std::string Compose(const DataError::Place& p, const std::string& detail) {
  std::string out = p.file.empty() ? "data" : p.file;
  if (!p.object.empty()) out += ": object '" + p.object + "'";
  if (!p.object.empty() && !p.name.empty()) out += " (" + p.name + ")";
  if (!p.component.empty()) out += ", component '" + p.component + "'";
  // The separator depends on whether an object came before: "a.json: object 'Door', field 'speed':
  // ..." but "a.json: field 'speed': ...".
  if (!p.field.empty()) out += (p.object.empty() ? ": field '" : ", field '") + p.field + "'";
  return out + ": " + detail;
}

}  // namespace

DataError::DataError(Place place, std::string detail)
    : std::runtime_error(Compose(place, detail)), m_Place(std::move(place)), m_Detail(std::move(detail)) {}

DataError::DataError(Place place, std::string detail, const std::string& message)
    : std::runtime_error(message), m_Place(std::move(place)), m_Detail(std::move(detail)) {}

DataError DataError::Several(const std::vector<DataError>& errors, size_t shown) {
  if (errors.empty()) return DataError({}, "no mistakes");
  if (errors.size() == 1) return errors.front();
  std::string message;
  for (size_t i = 0; i < errors.size() && i < shown; ++i) message += (i ? "\n" : "") + std::string(errors[i].what());
  // With 12 errors and shown at 10, the last line reads "and 2 more".
  if (errors.size() > shown) message += "\nand " + std::to_string(errors.size() - shown) + " more";
  // The place and detail come from the first error; only the message covers the others.
  return DataError(errors.front().Where(), errors.front().Detail(), message);
}

}  // namespace platform
