#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "collector/ReadOnlyFile.h"

namespace collector {

/// A request for a file, as any HTTP server hands it over.
struct StaticRequest {
  std::string_view method;
  std::string_view target;          // the request-target as sent: still percent-encoded, query allowed
  std::string_view acceptEncoding;  // every Accept-Encoding field, joined by commas; "" for none
  std::string_view ifNoneMatch;     // likewise
};

/// How to answer it. A HEAD is answered as its GET would be, without sending the body.
struct StaticAnswer {
  int status = 200;
  std::string contentType;     // of `file` or `body`; "" for neither (a 304)
  uint64_t contentLength = 0;  // what a GET sends: `file`'s size or `body`'s
  std::vector<std::pair<std::string, std::string>> headers;  // all others
  std::string body;                     // a refusal's reason, as JSON
  std::shared_ptr<ReadOnlyFile> file;  // a 200's content, sent whole from offset 0
};

/// The files of one folder, as a web server gives them out: only regular files inside it,
/// never a dotfile, never a listing; `/` is its index.html. Files are opened afresh for each
/// request, so a rebuild shows at once. The precompressed `X.br` or `X.gz` beside `X` is sent
/// in its place when the request accepts it. Safe to use from several threads.
class StaticFiles {
 public:
  /// Throws std::runtime_error, naming `root`, when it is not a folder holding an index.html.
  explicit StaticFiles(std::filesystem::path root);

  StaticAnswer Answer(const StaticRequest& request) const;

  /// The media type given to a file name, by its extension.
  static std::string_view MediaType(std::string_view name);
  /// Whether a file name carries a hash of its content (`name.3fa9c2d1.ext`), so that what it
  /// names never changes and may be cached for good.
  static bool IsContentHashed(std::string_view name);
  /// The weight Accept-Encoding gives `coding` (lower case): 0 when it is refused or not named.
  static double AcceptedWeight(std::string_view acceptEncoding, std::string_view coding);

 private:
  std::filesystem::path m_Root;
};

}  // namespace collector
