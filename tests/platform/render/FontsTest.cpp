#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/render/Fonts.h"
#include "platform/render/Utf8.h"

namespace {

namespace fs = std::filesystem;
using platform::Fonts;

void CollectCharacters(const nlohmann::json& value, std::set<char32_t>& out) {
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    for (size_t at = 0; at < text.size();) out.insert(platform::DecodeUtf8(text, at));
  } else if (value.is_structured()) {
    for (const auto& item : value) CollectCharacters(item, out);
  }
}

// Characters the code writes itself: UTF-8 in its text and \uXXXX escapes.
void CollectSourceCharacters(const std::string& text, std::set<char32_t>& out) {
  for (size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) >= 0x80) {
      out.insert(platform::DecodeUtf8(text, at));
    } else if (text.compare(at, 2, "\\u") == 0 && at + 6 <= text.size() &&
               text.find_first_not_of("0123456789abcdefABCDEF", at + 2) >= at + 6) {
      out.insert(static_cast<char32_t>(std::stoul(text.substr(at + 2, 4), nullptr, 16)));
      at += 6;
    } else {
      ++at;
    }
  }
}

// The fonts are a subset of DejaVu: a text of the game with a character outside it would show
// a box in its place, whether the data or the code writes it.
TEST(Fonts, ShippedFacesHoldEveryCharacterTheGameWrites) {
  const char* data = std::getenv("ROLLHOP_DATA_DIR");
  ASSERT_NE(data, nullptr);
  std::set<char32_t> used;
  for (const auto& entry : fs::recursive_directory_iterator(data)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    CollectCharacters(nlohmann::json::parse(in, nullptr, false), used);
  }
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(data) / ".." / "src")) {
    if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
    std::ifstream in(entry.path());
    CollectSourceCharacters(std::string(std::istreambuf_iterator<char>(in), {}), used);
  }
  ASSERT_TRUE(used.count(U'\u2605')) << "the test ads' stars were not found in the code";
  ASSERT_GT(used.size(), 60u);
  ASSERT_EQ(TTF_Init(), 0);
  for (const fs::path& face : {Fonts::Regular(), Fonts::Bold()}) {
    TTF_Font* font = TTF_OpenFont(face.c_str(), 16);
    ASSERT_NE(font, nullptr) << face;
    for (char32_t c : used) {
      if (c < 0x20) continue;
      EXPECT_TRUE(TTF_GlyphIsProvided32(font, c)) << face << " lacks U+" << std::hex << uint32_t(c);
    }
    TTF_CloseFont(font);
  }
  TTF_Quit();
}

TEST(Fonts, ASetFolderWinsOverTheDataFolder) {
  Fonts::SetFolder("/somewhere/fonts");
  EXPECT_EQ(Fonts::Bold(), fs::path("/somewhere/fonts") / Fonts::BoldFile);
  Fonts::SetFolder({});
  EXPECT_EQ(Fonts::Folder(), fs::path(std::getenv("ROLLHOP_DATA_DIR")) / "fonts");
}

}  // namespace
