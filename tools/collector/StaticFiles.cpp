#include "collector/StaticFiles.h"


#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include "collector/Text.h"

namespace collector {

namespace fs = std::filesystem;

namespace {

// Calls `each` with every piece of `text` between `separator`s.
template <typename Each>
void Split(std::string_view text, char separator, Each each) {
  for (size_t start = 0;;) {
    size_t end = text.find(separator, start);
    each(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return;
    start = end + 1;
  }
}

StaticAnswer Refusal(int status, std::string_view reason) {
  StaticAnswer answer;
  answer.status = status;
  answer.contentType = "application/json";
  answer.body = nlohmann::json{{"error", reason}}.dump();
  answer.contentLength = answer.body.size();
  answer.headers = {{"X-Content-Type-Options", "nosniff"}, {"Cache-Control", "no-cache"}};
  return answer;
}

StaticAnswer NotFound() { return Refusal(404, "not found"); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decoded exactly once: a name holding "%2e" after decoding is a name, not a dot.
std::optional<std::string> PercentDecoded(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '%') {
      out += path[i];
      continue;
    }
    int high = i + 2 < path.size() ? HexDigit(path[i + 1]) : -1;
    int low = high >= 0 ? HexDigit(path[i + 2]) : -1;
    if (low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

// The path segments a target names, or the refusal of it. Checked after decoding, so that an
// escaped slash, dot or NUL is caught like a plain one.
std::optional<StaticAnswer> ParsePath(std::string_view target, std::vector<std::string>& segments) {
  std::string_view path = target.substr(0, target.find_first_of("?#"));
  if (path.empty() || path[0] != '/') return Refusal(400, "path: expected one starting with /");
  auto decoded = PercentDecoded(path);
  if (!decoded) return Refusal(400, "path: malformed percent-escape");
  if (decoded->find_first_of(std::string_view("\0\\", 2)) != std::string::npos)
    return Refusal(400, "path: NUL and backslashes are refused");
  if (*decoded == "/") {
    segments = {"index.html"};
    return std::nullopt;
  }
  std::optional<StaticAnswer> refusal;
  std::string_view rest = std::string_view(*decoded).substr(1);
  Split(rest, '/', [&](std::string_view segment) {
    if (refusal) return;
    bool last = segment.data() + segment.size() == rest.data() + rest.size();
    if (segment.empty()) {
      // A trailing slash asks for a folder's listing, which is never given.
      refusal = last ? NotFound() : Refusal(400, "path: empty segment");
    } else if (segment == "." || segment == "..") {
      refusal = Refusal(400, "path: . and .. segments are refused");
    } else if (segment[0] == '.') {
      refusal = NotFound();  // dotfiles and dot folders are not there to the web
    } else {
      segments.emplace_back(segment);
    }
  });
  return refusal;
}

// The regular file `relative` names under `root` (canonical). Symlinks may point anywhere, so
// what they lead to must itself be under `root` and not hidden.
std::unique_ptr<ReadOnlyFile> OpenInside(const fs::path& root, const fs::path& relative) {
  std::error_code error;
  fs::path real = fs::canonical(root / relative, error);
  if (error) return nullptr;
  fs::path inside = real.lexically_relative(root);
  if (inside.empty()) return nullptr;
  for (const auto& part : inside)
    if (part.native().starts_with('.')) return nullptr;  // "..", ".", or a dotfile
  return ReadOnlyFile::OpenRegular(real);
}

// If-None-Match compares weakly: a W/ prefix is ignored.
bool MatchesAny(std::string_view ifNoneMatch, std::string_view etag) {
  size_t i = 0;
  while (i < ifNoneMatch.size()) {
    char c = ifNoneMatch[i];
    if (c == ' ' || c == '\t' || c == ',') {
      ++i;
      continue;
    }
    if (c == '*') return true;
    if (ifNoneMatch.substr(i, 2) == "W/") i += 2;
    if (i >= ifNoneMatch.size() || ifNoneMatch[i] != '"') return false;
    size_t end = ifNoneMatch.find('"', i + 1);
    if (end == std::string_view::npos) return false;
    if (ifNoneMatch.substr(i, end + 1 - i) == etag) return true;
    i = end + 1;
  }
  return false;
}

// A qvalue; one that does not parse counts as a refusal, so the plain file is sent.
double Weight(std::string_view text) {
  double q = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), q);
  if (error != std::errc() || end != text.data() + text.size() || !(q >= 0)) return 0;
  return std::min(q, 1.0);
}

struct Variant {
  std::string_view coding;
  std::string_view suffix;
};
// In the order preferred: brotli is the smaller.
constexpr Variant Variants[] = {{"br", ".br"}, {"gzip", ".gz"}};

}  // namespace

StaticFiles::StaticFiles(fs::path root) : m_Root(fs::absolute(root)) {
  std::error_code error;
  if (!fs::is_directory(m_Root, error)) throw std::runtime_error(fmt::format("web folder {}: not a folder", root.string()));
  if (!fs::is_regular_file(m_Root / "index.html", error))
    throw std::runtime_error(fmt::format("web folder {}: holds no index.html", root.string()));
}

StaticAnswer StaticFiles::Answer(const StaticRequest& request) const {
  if (request.method != "GET" && request.method != "HEAD") {
    StaticAnswer refusal = Refusal(405, "method: expected GET or HEAD");
    refusal.headers.emplace_back("Allow", "GET, HEAD");
    return refusal;
  }
  std::vector<std::string> segments;
  if (auto refusal = ParsePath(request.target, segments)) return *refusal;

  // Resolved anew each time: the folder may be a symlink that a deployment repoints.
  std::error_code error;
  fs::path root = fs::canonical(m_Root, error);
  if (error) return NotFound();
  fs::path relative;
  for (const auto& segment : segments) relative /= segment;
  std::shared_ptr<ReadOnlyFile> file = OpenInside(root, relative);
  if (!file) return NotFound();

  const std::string& name = segments.back();
  int64_t plainModified = file->ModifiedNs();
  std::string_view coding;
  bool varies = false;
  for (const auto& variant : Variants) {
    auto compressed = OpenInside(root, relative.parent_path() / (name + std::string(variant.suffix)));
    // One older than its file is left from an earlier build and would send old content.
    if (!compressed || compressed->ModifiedNs() < plainModified) continue;
    varies = true;
    if (coding.empty() && AcceptedWeight(request.acceptEncoding, variant.coding) > 0) {
      file = std::move(compressed);
      coding = variant.coding;
    }
  }

  // Each variant is its own file, so size and time tell its versions apart; the coding keeps
  // variants that happen to agree on both apart.
  std::string etag = fmt::format("\"{:x}-{:x}{}{}\"", file->Size(), file->ModifiedNs(), coding.empty() ? "" : "-", coding);
  StaticAnswer answer;
  answer.headers = {{"X-Content-Type-Options", "nosniff"},
                    {"Cache-Control", IsContentHashed(name) ? "public, max-age=31536000, immutable" : "no-cache"},
                    {"ETag", etag}};
  if (varies) answer.headers.emplace_back("Vary", "Accept-Encoding");
  if (MatchesAny(request.ifNoneMatch, etag)) {
    answer.status = 304;
    return answer;
  }
  if (!coding.empty()) answer.headers.emplace_back("Content-Encoding", std::string(coding));
  answer.headers.emplace_back("Accept-Ranges", "none");
  answer.contentType = MediaType(name);
  answer.contentLength = file->Size();
  answer.file = std::move(file);
  return answer;
}

std::string_view StaticFiles::MediaType(std::string_view name) {
  static constexpr std::pair<std::string_view, std::string_view> Types[] = {
      {"html", "text/html; charset=utf-8"},
      {"js", "text/javascript"},
      {"mjs", "text/javascript"},
      {"wasm", "application/wasm"},
      {"data", "application/octet-stream"},
      {"json", "application/json"},
      {"webmanifest", "application/manifest+json"},
      {"png", "image/png"},
      {"svg", "image/svg+xml"},
      {"css", "text/css"},
      {"ico", "image/x-icon"},
      {"txt", "text/plain; charset=utf-8"},
  };
  size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) {
    std::string extension = Lower(name.substr(dot + 1));
    for (const auto& [known, type] : Types)
      if (extension == known) return type;
  }
  return "application/octet-stream";
}

bool StaticFiles::IsContentHashed(std::string_view name) {
  for (size_t dot = name.find('.'); dot != std::string_view::npos; dot = name.find('.', dot + 1)) {
    size_t end = dot + 1;
    while (end < name.size() && std::isxdigit(static_cast<unsigned char>(name[end]))) ++end;
    if (end - dot - 1 >= 8 && end < name.size() && name[end] == '.') return true;
  }
  return false;
}

double StaticFiles::AcceptedWeight(std::string_view acceptEncoding, std::string_view coding) {
  std::optional<double> named;
  std::optional<double> any;
  Split(acceptEncoding, ',', [&](std::string_view entry) {
    size_t semicolon = entry.find(';');
    std::string name = Lower(Trim(entry.substr(0, semicolon)));
    if (name.empty()) return;
    double q = 1;
    if (semicolon != std::string_view::npos) {
      Split(entry.substr(semicolon + 1), ';', [&](std::string_view parameter) {
        parameter = Trim(parameter);
        if (parameter.size() >= 2 && (parameter[0] == 'q' || parameter[0] == 'Q') && parameter[1] == '=')
          q = Weight(Trim(parameter.substr(2)));
      });
    }
    if (name == "x-gzip") name = "gzip";  // the old name, which RFC 9110 still asks to honour
    if (name == coding) {
      named = std::max(named.value_or(0), q);
    } else if (name == "*") {
      any = std::max(any.value_or(0), q);
    }
  });
  return named ? *named : any.value_or(0);
}

}  // namespace collector
