#pragma once
#include <memory>
#include <string>

namespace app {

/// The browser's web transport tried against the collector that serves the page (a test
/// page's `?webcheck`): an answer, a refusal, headers and a body, no server, a body not kept,
/// one over the cap, an abort, a request let go while running, and offline. Each exchange's
/// end is checked a while after it came, so that nothing arriving late can change it; the
/// results go to the page.
class BrowserChecks {
 public:
  /// `base`: the page's folder on the collector, ending in '/'.
  explicit BrowserChecks(const std::string& base);
  ~BrowserChecks();
  /// False once every result is with the page.
  bool Frame();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_Impl;
};

}  // namespace app
