#pragma once

namespace platform {

/// Files the game keeps between runs (the clip cache). On the desktop a written file is on disk
/// already; in the browser the files live in memory over IndexedDB, and a change is copied
/// there shortly after it is made (and when the page is hidden).
class PersistentFiles {
 public:
  /// The folder whose files persist; the browser mounts it before the program starts.
  static constexpr const char* BrowserFolder = "/persist";
  /// Something under the persistent folder was written or removed.
  static void Changed();
  /// Copies what changed to the browser's storage now (the page is going away).
  static void Flush();
};

}  // namespace platform
