#include "platform/render/Fonts.h"

#include <cstdlib>

#include "platform/core/Engine.h"

namespace platform {
namespace {

std::filesystem::path& SetOne() {
  static std::filesystem::path folder;
  return folder;
}

bool HoldsFonts(const std::filesystem::path& folder) {
  std::error_code ec;
  return std::filesystem::is_regular_file(folder / Fonts::RegularFile, ec);
}

}  // namespace

void Fonts::SetFolder(std::filesystem::path folder) { SetOne() = std::move(folder); }

std::filesystem::path Fonts::Folder() {
  if (!SetOne().empty()) return SetOne();
  // A test's engine may read its data from a folder of its own, without fonts.
  if (Engine* engine = Engine::CurrentOrNull(); engine && HoldsFonts(engine->DataDir() / "fonts"))
    return engine->DataDir() / "fonts";
  if (const char* data = std::getenv("ROLLHOP_DATA_DIR"); data && *data) return std::filesystem::path(data) / "fonts";
  return std::filesystem::path("data") / "fonts";
}

std::filesystem::path Fonts::Regular() { return Folder() / RegularFile; }
std::filesystem::path Fonts::Bold() { return Folder() / BoldFile; }

}  // namespace platform
