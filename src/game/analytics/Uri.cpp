/*
 * Splits URIs into components, resolves references against a base and joins the result back into
 * text. The constructor and Resolve both split with one expression and pass new paths through
 * RemoveDotSegments, so a stored path is already normalized when it serves as a base.
 */
#include "game/analytics/Uri.h"

#include <regex>

#include "game/utils/Errors.h"

namespace game::analytics {
namespace {

struct Parts {
  std::optional<std::string> scheme, authority, query, fragment;
  std::string path;
};

// The splitting expression of RFC 3986, appendix B.
Parts Split(std::string_view text) {
  // The outer groups 3, 6 and 8 include the delimiter and tell whether a part is present; 4, 7 and
  // 9 hold its text. The expression is compiled once.
  static const std::regex pattern(R"(^(([^:/?#]+):)?(//([^/?#]*))?([^?#]*)(\?([^#]*))?(#(.*))?)");
  std::match_results<std::string_view::const_iterator> m;
  std::regex_match(text.begin(), text.end(), m, pattern);
  Parts p;
  if (m[2].matched) p.scheme = m[2].str();
  if (m[3].matched) p.authority = m[4].str();
  p.path = m[5].str();
  if (m[6].matched) p.query = m[7].str();
  if (m[8].matched) p.fragment = m[9].str();
  return p;
}

// RFC 3986, 5.2.4.
std::string RemoveDotSegments(std::string in) {
  // Whole segments move from in to out. "/a/b/../c" builds "/a/b", then ".." cuts it to "/a", and
  // "/c" makes it "/a/c".
  std::string out;
  while (!in.empty()) {
    if (in.starts_with("../")) in.erase(0, 3);
    else if (in.starts_with("./")) in.erase(0, 2);
    else if (in.starts_with("/./")) in.erase(0, 2);
    else if (in == "/.") in = "/";
    else if (in.starts_with("/../") || in == "/..") {
      in = in == "/.." ? "/" : in.substr(3);
      // With out empty there is nothing to cut, so ".." cannot climb above the root.
      auto slash = out.rfind('/');
      out.erase(slash == std::string::npos ? 0 : slash);
    } else if (in == "." || in == "..") in.clear();
    else {
      // The search skips a leading slash so that the segment takes it along and each pass shortens
      // in.
      auto next = in.find('/', in[0] == '/' ? 1 : 0);
      out += in.substr(0, next);
      in.erase(0, next == std::string::npos ? in.size() : next);
    }
  }
  return out;
}

}  // namespace

Uri::Uri(std::string_view text) {
  Parts p = Split(text);
  // Only a scheme is required. "localhost:8080" is accepted as scheme "localhost" with path
  // "8080", so an endpoint has to spell out its scheme.
  if (!p.scheme || p.scheme->empty()) utils::Errors::Throw("not an absolute URI: '" + std::string(text) + "'");
  m_Scheme = *p.scheme;
  m_Authority = p.authority;
  m_Path = RemoveDotSegments(p.path);
  m_Query = p.query;
  m_Fragment = p.fragment;
}

Uri Uri::Resolve(std::string_view reference) const {
  Parts r = Split(reference);
  Uri t;
  if (r.scheme) {
    t.m_Scheme = *r.scheme;
    t.m_Authority = r.authority;
    t.m_Path = RemoveDotSegments(r.path);
    t.m_Query = r.query;
  } else {
    t.m_Scheme = m_Scheme;
    if (r.authority) {
      t.m_Authority = r.authority;
      t.m_Path = RemoveDotSegments(r.path);
      t.m_Query = r.query;
    } else {
      t.m_Authority = m_Authority;
      if (r.path.empty()) {
        t.m_Path = m_Path;
        t.m_Query = r.query ? r.query : m_Query;
      } else {
        if (r.path[0] == '/') {
          t.m_Path = RemoveDotSegments(r.path);
        } else {
          // Merge (5.2.3): the base path up to its last segment, then the reference.
          std::string merged;
          if (m_Authority && m_Path.empty()) merged = "/" + r.path;
          else {
            // A trailing slash on the base matters: "x" against "/api/" gives "/api/x", but
            // against "/api" it gives "/x".
            auto slash = m_Path.rfind('/');
            merged = (slash == std::string::npos ? std::string() : m_Path.substr(0, slash + 1)) + r.path;
          }
          t.m_Path = RemoveDotSegments(merged);
        }
        t.m_Query = r.query;
      }
    }
  }
  t.m_Fragment = r.fragment;
  return t;
}

std::string Uri::ToString() const {
  std::string s = m_Scheme + ":";
  if (m_Authority) s += "//" + *m_Authority;
  s += m_Path;
  if (m_Query) s += "?" + *m_Query;
  if (m_Fragment) s += "#" + *m_Fragment;
  return s;
}

std::string PercentEncode(std::string_view value) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so that bytes from 0x80 up give valid indexes into hex. A "%" is encoded too: "%20"
  // becomes "%2520", so pass raw text only.
  for (unsigned char c : value) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace game::analytics
