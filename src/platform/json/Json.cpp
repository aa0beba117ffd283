/*
 * Parses JSON text, reads files under a size limit, and fills records from JSON objects. Failures
 * leave as DataError with the source's name, so callers need not know the JSON library's
 * exceptions. Record fields are matched by name, with exact spelling preferred over a match that
 * ignores case.
 */
#include "platform/json/Json.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cctype>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "platform/data/AssetFile.h"
#include "platform/data/DataError.h"

namespace platform {
namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // Sizes are compared first because std::equal takes its length from a alone. The casts are
  // needed since tolower is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

Json ParseJson(std::string_view text, const std::string& source) {
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    std::string what = e.what();
    auto colon = what.rfind(": ");
    throw DataError({source, {}, {}, {}}, fmt::format("malformed JSON at line {}, column {}: {}", line, column,
                                                      colon == std::string::npos ? what : what.substr(colon + 2)));
  } catch (const Json::exception& e) {
    // A number too large for any type is refused while parsing, but not as a parse error.
    std::string what = e.what();
    // The library's message opens with a bracketed identifier, which is cut off here.
    auto bracket = what.find("] ");
    throw DataError({source, {}, {}, {}},
                    "malformed JSON: " + (bracket == std::string::npos ? what : what.substr(bracket + 2)));
  }
}

std::string ReadTextFile(const std::filesystem::path& file, size_t maxBytes) {
  // Throws on each call, so the code after a failed check does not run.
  auto fail = [&](const std::string& why) { throw DataError({file.string(), {}, {}, {}}, why); };
  // Non-blocking, so that a FIFO in a file's place is refused instead of waited on.
  int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) fail("file not found or unreadable");
  // Closes the descriptor on return and on each throw below.
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) fail("file not found or unreadable");
  if (!S_ISREG(st.st_mode)) fail(S_ISDIR(st.st_mode) ? "a directory, not a file" : "not a regular file");
  // Checked before memory is reserved. A file of exactly maxBytes passes; the shift turns bytes
  // into whole MB, 67108864 into 64.
  if (static_cast<uint64_t>(st.st_size) > maxBytes)
    fail(fmt::format("{} bytes, more than the {} MB such a file may hold", st.st_size, maxBytes >> 20));
  std::string text;
  text.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fail(fmt::format("cannot read: {}", std::strerror(errno)));
    if (got == 0) break;
    // A file still growing as it is read is held to the same limit.
    if (text.size() + static_cast<size_t>(got) > maxBytes)
      fail(fmt::format("more than the {} MB such a file may hold", maxBytes >> 20));
    text.append(buffer, static_cast<size_t>(got));
  }
  return text;
}

const Json* FindMemberIgnoreCase(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  // With both "Name" and "name" present, the key "name" finds its exact spelling; the loop below
  // takes the first match in iteration order.
  if (auto exact = object.find(key); exact != object.end()) return &*exact;
  for (auto it = object.begin(); it != object.end(); ++it)
    if (EqualsIgnoreCase(it.key(), key)) return &*it;
  return nullptr;
}

namespace detail {

void ReadRecordFields(const Json& value, void* owner, const std::vector<FieldInfo>& fields, const std::string& source) {
  if (!value.is_object()) throw DataError({source, {}, {}, {}}, "expected an object");
  NoReferences context;
  for (const auto& field : fields) {
    const Json* member = FindMemberIgnoreCase(value, field.name);
    // An absent member leaves the owner's field as it was, so defaults set beforehand survive.
    if (!member) continue;
    try {
      field.read(owner, ValueReader(*member, field.name), context);
    } catch (const FieldError& e) {
      // The error's own path is used when it has one, otherwise the field's name.
      throw DataError({source, {}, {}, e.Path().empty() ? field.name : e.Path()}, e.Detail());
    }
  }
}

}  // namespace detail

}  // namespace platform
