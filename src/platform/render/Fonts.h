#pragma once
#include <filesystem>

namespace platform {

/// Where the game's fonts are: the data folder's fonts/, shipped with the game on every
/// platform, so that text looks the same wherever it runs and needs no system font.
class Fonts {
 public:
  /// The folder used from now on; empty: found as Folder() says.
  static void SetFolder(std::filesystem::path folder);
  /// The folder set, else fonts/ in the running engine's data folder when it holds the
  /// fonts, else fonts/ in $ROLLHOP_DATA_DIR.
  static std::filesystem::path Folder();
  static std::filesystem::path Regular();
  static std::filesystem::path Bold();

  static constexpr const char* RegularFile = "DejaVuSans.ttf";
  static constexpr const char* BoldFile = "DejaVuSans-Bold.ttf";
};

}  // namespace platform
