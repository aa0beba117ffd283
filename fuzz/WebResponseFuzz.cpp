// Feeds arbitrary bytes as the answers of one exchange (header blocks, each a status line and
// headers up to a blank line, then a body) to the web layer's response reader, in chunks as a
// transfer would hand them over: it must never crash, keep more than its cap, or keep a body
// other than the one that came.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/web/WebResponseReader.h"

namespace {

constexpr size_t Cap = 256;

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the body's chunk size, the rest is the answer.
  size_t chunk = data[0] % 64 + 1;
  std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  platform::WebResponseReader reader(Cap);

  size_t at = 0;
  bool inHeaders = true;
  while (inHeaders && at < input.size()) {
    size_t end = input.find('\n', at);
    std::string_view line = input.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at + 1);
    at += line.size();
    reader.HeaderLine(line);
    bool blank = line == "\r\n" || line == "\n";
    // After a blank line another answer may follow (an interim 1xx), else the body does.
    if (blank && !input.substr(at).starts_with("HTTP/")) inHeaders = false;
  }
  if (!reader.StatusLine().empty()) Check(platform::WebResponseReader::ParseStatusLine(reader.StatusLine()) == reader.StatusCode());
  Check(reader.StatusCode() >= 0 && reader.StatusCode() <= 999);

  std::string_view body = input.substr(at);
  bool accepted = true;
  for (size_t i = 0; i < body.size(); i += chunk) accepted = reader.BodyChunk(body.substr(i, chunk)) && accepted;
  Check(reader.Body().size() <= Cap);
  Check(reader.Overflowed() == (body.size() > Cap));
  Check(accepted == !reader.Overflowed());
  Check(reader.Overflowed() ? reader.Body().empty() : reader.Body() == body);
  (void)reader.Describe(reader.StatusCode());
  return 0;
}
