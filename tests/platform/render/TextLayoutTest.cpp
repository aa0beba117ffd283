#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Fonts.h"
#include "platform/render/Graphics.h"
#include "platform/render/TextLayouter.h"

namespace {

using namespace platform;

// Letters 10 px apart, each a picture 8 x 10 px, 1 px right of the pen and 2 px below the
// line's top, with its character as the picture's x in the atlas; spaces 5 px and no picture.
// "AV" kerns by -2.
class FixedFont : public GlyphSource {
 public:
  const GlyphInfo& Glyph(char32_t c) override {
    auto [it, added] = m_Glyphs.try_emplace(c);
    if (added) {
      if (c == U' ') it->second.advance = 5;
      else it->second = {10, {1, 2, 8, 10}, {static_cast<float>(c), 0, 8, 10}, 0};
    }
    return it->second;
  }
  float Kerning(char32_t left, char32_t right) override { return left == U'A' && right == U'V' ? -2.0f : 0.0f; }

 private:
  std::map<char32_t, GlyphInfo> m_Glyphs;
};

constexpr float FixedLineHeight = 20;

TextBlock LayOutFixed(const std::string& text, float maxWidth, TextAlign align = TextAlign::Left,
                      float lineHeight = FixedLineHeight) {
  FixedFont font;
  TextLayouter layouter;
  TextBlock block;
  layouter.LayOut(text, font, lineHeight, maxWidth, align, block);
  return block;
}

// The block's lines read back from where its glyphs are: a space for every 5 px between them.
std::vector<std::string> Lines(const TextBlock& block) {
  std::vector<std::string> lines(std::max(block.lines, 0));
  std::vector<float> pens(lines.size(), 0);
  for (const PlacedGlyph& g : block.glyphs) {
    const size_t line = static_cast<size_t>((g.dest.y - 2) / FixedLineHeight);
    if (line >= lines.size()) {
      ADD_FAILURE() << "a glyph below the block's lines, at y " << g.dest.y;
      continue;
    }
    const float pen = g.dest.x - 1;
    while (pens[line] < pen) lines[line] += ' ', pens[line] += 5;
    EXPECT_EQ(pens[line], pen) << "a glyph off the pen in line " << line;
    lines[line] += static_cast<char>(g.source.x);
    pens[line] = pen + 10;
  }
  return lines;
}

TEST(TextLayoutTest, LinesBreakAtSpacesAndNewlinesAndLongWordsBreakBetweenCharacters) {
  struct Case {
    const char* name;
    std::string text;
    float maxWidth;
    std::vector<std::string> lines;
    float width;
    bool overflowed;
  } cases[] = {
      {"empty text", "", 100, {}, 0, false},
      {"fits on one line", "ab cd", 100, {"ab cd"}, 45, false},
      {"fits exactly", "ab cd", 45, {"ab cd"}, 45, false},
      {"wraps at a space", "ab cd ef", 50, {"ab cd", "ef"}, 45, false},
      {"wraps at every space that must", "ab cd ef gh", 25, {"ab", "cd", "ef", "gh"}, 20, false},
      {"the spaces at a break are dropped", "ab    cd", 30, {"ab", "cd"}, 20, false},
      {"no wrapping without a width", "ab cd ef gh", 0, {"ab cd ef gh"}, 95, false},
      {"no wrapping with a negative width", "ab cd ef gh", -5, {"ab cd ef gh"}, 95, false},
      {"a newline always breaks", "ab\ncd", 0, {"ab", "cd"}, 20, false},
      {"a newline breaks when wrapping too", "ab\ncd ef", 100, {"ab", "cd ef"}, 45, false},
      {"empty lines count", "ab\n\ncd\n", 0, {"ab", "", "cd", ""}, 20, false},
      {"a word too long is broken", "abcdefgh", 35, {"abc", "def", "gh"}, 30, true},
      {"a long word starts its own line", "ab abcdefgh", 35, {"ab", "abc", "def", "gh"}, 30, true},
      {"words follow a broken word's last line", "abcdefgh ij", 60, {"abcdef", "gh ij"}, 60, true},
      {"a line holds one character however narrow", "ab", 5, {"a", "b"}, 10, true},
      {"leading spaces are kept", "  ab", 0, {"  ab"}, 30, false},
      {"leading spaces go when the word fits only alone", " abcd", 40, {"abcd"}, 40, false},
      {"trailing spaces count", "ab  ", 0, {"ab"}, 30, false},
      {"trailing spaces that do not fit go", "ab  ", 25, {"ab"}, 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextBlock block = LayOutFixed(c.text, c.maxWidth);
    EXPECT_EQ(block.lines, static_cast<int>(c.lines.size()));
    EXPECT_EQ(Lines(block), c.lines);
    EXPECT_EQ(block.size.x, c.width);
    EXPECT_EQ(block.size.y, FixedLineHeight * static_cast<float>(c.lines.size()));
    EXPECT_EQ(block.overflowed, c.overflowed);
  }
}

TEST(TextLayoutTest, LinesAreAlignedOnWholePixelsWithinTheWidthOrTheWidestLine) {
  struct Case {
    TextAlign align;
    float maxWidth;
    float firstX, secondX;  // of each line's first glyph; the lines are 20 and 40 px wide
  } cases[] = {
      {TextAlign::Left, 0, 1, 1},       {TextAlign::Center, 0, 11, 1},    {TextAlign::Right, 0, 21, 1},
      {TextAlign::Left, 100, 1, 1},     {TextAlign::Center, 100, 41, 31}, {TextAlign::Right, 100, 81, 61},
      {TextAlign::Center, 45, 13, 3},   {TextAlign::Right, 45.5f, 26, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "align " << static_cast<int>(c.align) << ", width " << c.maxWidth);
    TextBlock block = LayOutFixed("ab\nabcd", c.maxWidth, c.align);
    ASSERT_EQ(block.glyphs.size(), 6u);
    EXPECT_EQ(block.glyphs[0].dest.x, c.firstX);
    EXPECT_EQ(block.glyphs[1].dest.x, c.firstX + 10);
    EXPECT_EQ(block.glyphs[2].dest.x, c.secondX);
    EXPECT_EQ(block.glyphs[5].dest.x, c.secondX + 30);
    EXPECT_EQ(block.size.x, 40);  // the widest line, whatever the width aligned in
  }
}

TEST(TextLayoutTest, KerningMovesPairsAndCountsInTheWidth) {
  TextBlock block = LayOutFixed("AVA", 0);
  ASSERT_EQ(block.glyphs.size(), 3u);
  EXPECT_EQ(block.glyphs[0].dest.x, 1);
  EXPECT_EQ(block.glyphs[1].dest.x, 9);
  EXPECT_EQ(block.glyphs[2].dest.x, 19);
  EXPECT_EQ(block.size.x, 28);
  // A pair split by a break does not kern.
  EXPECT_EQ(Lines(LayOutFixed("AV", 10)), (std::vector<std::string>{"A", "V"}));
}

TEST(TextLayoutTest, LinesStartOnWholePixelsWhateverTheLineHeight) {
  TextBlock block = LayOutFixed("a\nb\nc", 0, TextAlign::Left, 20.5f);
  ASSERT_EQ(block.glyphs.size(), 3u);
  EXPECT_EQ(block.glyphs[0].dest.y, 2);
  EXPECT_EQ(block.glyphs[1].dest.y, 21 + 2);
  EXPECT_EQ(block.glyphs[2].dest.y, 41 + 2);
  EXPECT_EQ(block.size.y, 61.5f);
}

TEST(TextLayoutTest, BadUtf8IsLaidOutAsReplacementCharacters) {
  TextBlock block = LayOutFixed("\xFF" "a\xE2\x82", 0);
  ASSERT_EQ(block.glyphs.size(), 3u);
  EXPECT_EQ(block.glyphs[0].source.x, 0xFFFD);
  EXPECT_EQ(block.glyphs[1].source.x, 'a');
  EXPECT_EQ(block.glyphs[2].source.x, 0xFFFD);
}

// The same through Graphics with the DejaVu fonts, drawn by the software renderer.
class GraphicsTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(graphics->LineHeight({}), 0) << "no font in " << Fonts::Folder();
  }

  struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  };
  // Where pixels differ from the background.
  static Box Ink(const PngImage& image, Rgba8 background) {
    Box box;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
        if (Rgba8{p[0], p[1], p[2], p[3]} != background)
          box.left = std::min(box.left, x), box.right = std::max(box.right, x), box.top = std::min(box.top, y),
          box.bottom = std::max(box.bottom, y);
      }
    return box;
  }

  static constexpr Rgba8 Black{0, 0, 0, 255};
  std::unique_ptr<Graphics> graphics = Graphics::Offscreen(320, 120);
};

TEST_F(GraphicsTextTest, GlyphsLandWhereTheFontPutsThemInALine) {
  ASSERT_EQ(TTF_Init(), 0);
  for (int size : {16, 40}) {
    TTF_Font* font = TTF_OpenFont(Fonts::Regular().c_str(), size);
    ASSERT_NE(font, nullptr);
    // Pairs the font kerns are left out: its own line does not kern them.
    for (const char* text : {"Hello", "jump_", "\xC3\x85g1", "mind the gap"}) {
      SCOPED_TRACE(testing::Message() << text << " at " << size << " points");
      graphics->Clear(Color::Black());
      graphics->DrawText(10, 10, text, Color::White(), size);
      Box drawn = Ink(graphics->ReadPixels(), Black);

      SDL_Surface* line = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
      ASSERT_NE(line, nullptr);
      SDL_Surface* argb = SDL_ConvertSurfaceFormat(line, SDL_PIXELFORMAT_ARGB8888, 0);
      Box expected;
      for (int y = 0; y < argb->h; ++y)
        for (int x = 0; x < argb->w; ++x)
          if (static_cast<const uint32_t*>(argb->pixels)[y * (argb->pitch / 4) + x] >> 24)
            expected.left = std::min(expected.left, 10 + x), expected.right = std::max(expected.right, 10 + x),
            expected.top = std::min(expected.top, 10 + y), expected.bottom = std::max(expected.bottom, 10 + y);
      SDL_FreeSurface(argb);
      SDL_FreeSurface(line);

      EXPECT_EQ(drawn.top, expected.top);
      EXPECT_EQ(drawn.bottom, expected.bottom);
      // The font's own line starts where its first glyph does, which for "j" is a pixel left
      // of the pen: it moves the whole line right by that, a block keeps the pen where it is.
      EXPECT_NEAR(drawn.left, expected.left, 1);
      EXPECT_NEAR(drawn.right, expected.right, 1);
    }
    TTF_CloseFont(font);
    const float apart = graphics->MeasureText("A", size).x + graphics->MeasureText("V", size).x;
    EXPECT_LT(graphics->MeasureText("AV", size).x, apart);  // the font kerns the pair
  }
  TTF_Quit();
}

TEST_F(GraphicsTextTest, BlocksGrowWithThePointSize) {
  Vector2 previous;
  float previousLine = 0;
  for (int size : {8, 12, 16, 24, 48, 96}) {
    SCOPED_TRACE(size);
    TextStyle style{size};
    TextBlock block = graphics->LayoutText("Rollhop 42", style, 0, TextAlign::Left);
    EXPECT_EQ(block.lines, 1);
    EXPECT_GT(block.size.x, previous.x);
    EXPECT_GT(block.size.y, previous.y);
    EXPECT_EQ(block.size.y, graphics->LineHeight(style));
    EXPECT_GT(graphics->LineHeight(style), previousLine);
    EXPECT_GT(graphics->Ascent(style), 0);
    EXPECT_LT(graphics->Ascent(style), graphics->LineHeight(style));
    EXPECT_EQ(graphics->MeasureText("Rollhop 42", size).x, block.size.x);
    EXPECT_EQ(graphics->MeasureText("Rollhop 42", size).y, block.size.y);
    previous = block.size;
    previousLine = graphics->LineHeight(style);
  }
  EXPECT_GT(graphics->MeasureText("Rollhop", 16, true).x, graphics->MeasureText("Rollhop", 16).x);
  EXPECT_EQ(graphics->MeasureText("", 16).x, 0);
}

TEST_F(GraphicsTextTest, RealTextWrapsAtSpacesWithinTheWidth) {
  const float width = graphics->MeasureText("jump over").x;
  TextStyle style{16, false, 1.5f};
  TextBlock block = graphics->LayoutText("jump over the lava", style, width, TextAlign::Left);
  EXPECT_EQ(block.lines, 2);
  EXPECT_EQ(block.size.x, width);
  EXPECT_FALSE(block.overflowed);
  EXPECT_EQ(block.glyphs.size(), 15u);  // every letter, no space
  EXPECT_FLOAT_EQ(graphics->LineHeight(style), 1.5f * graphics->LineHeight({}));
  EXPECT_EQ(block.size.y, 2 * graphics->LineHeight(style));
  // "the" begins the second line, at its left.
  const PlacedGlyph& t = block.glyphs[8];
  EXPECT_LT(t.dest.x, 3);
  EXPECT_GE(t.dest.y, graphics->LineHeight(style) - 1);
}

TEST_F(GraphicsTextTest, TheSameCallsGiveTheSameBytes) {
  auto draw = [](Graphics& g) {
    g.Clear({0.1f, 0.2f, 0.3f, 1});
    g.DrawText(4, 4, "Score 1200", Color::White(), 16, true);
    g.DrawText(4.5f, 30, "Tap to jump", {1, 0.8f, 0.2f, 0.5f}, 20);
    TextBlock block = g.LayoutText("Level 02\nThe hills are alive", {14}, 150, TextAlign::Center);
    g.DrawTextBlock(block, 150, 50, {0.6f, 1, 0.6f, 1});
    return g.ReadPixels().rgba;
  };
  const auto first = draw(*graphics);
  EXPECT_EQ(draw(*graphics), first);               // again, from a warm atlas
  EXPECT_EQ(draw(*Graphics::Offscreen(320, 120)), first);  // and from a new one
  graphics->Clear({0.1f, 0.2f, 0.3f, 1});
  EXPECT_NE(graphics->ReadPixels().rgba, first);
}

TEST_F(GraphicsTextTest, AWarmAtlasUploadsNothingForACountingNumber) {
  graphics->DrawText(0, 0, "0123456789", Color::White(), 24);
  const TextStats warm = graphics->GetTextStats();
  EXPECT_EQ(warm.glyphUploads, 10);  // each digit once
  EXPECT_EQ(warm.glyphs, 10);
  EXPECT_EQ(warm.pages, 1);
  for (int i = 0; i < 1000; ++i) graphics->DrawText(10, 10, std::to_string(i), {1, 1, 1, i / 1000.0f}, 24);
  const TextStats after = graphics->GetTextStats();
  EXPECT_EQ(after.glyphUploads, warm.glyphUploads);
  EXPECT_EQ(after.glyphs, warm.glyphs);
  EXPECT_EQ(after.pages, warm.pages);
  // Another size or weight is other glyphs.
  graphics->DrawText(0, 0, "0123456789", Color::White(), 24, true);
  EXPECT_EQ(graphics->GetTextStats().glyphUploads, warm.glyphUploads + 10);
}

TEST_F(GraphicsTextTest, AlphaZeroDrawsNothing) {
  graphics->Clear({0, 0, 1, 1});
  const auto clear = graphics->ReadPixels().rgba;
  graphics->DrawText(10, 10, "Hidden", {1, 1, 1, 0}, 24);
  TextBlock block = graphics->LayoutText("Hidden too", {24}, 0, TextAlign::Left);
  graphics->DrawTextBlock(block, 10, 50, {1, 1, 1, 0});
  EXPECT_EQ(graphics->ReadPixels().rgba, clear);
  graphics->DrawTextBlock(block, 10, 50, {1, 1, 1, 0.01f});
  EXPECT_NE(graphics->ReadPixels().rgba, clear);
}

TEST_F(GraphicsTextTest, BadUtf8DrawsReplacementCharacters) {
  TextBlock block = graphics->LayoutText("\xFF\xFE ok \xE2\x82", {}, 0, TextAlign::Left);
  EXPECT_EQ(block.glyphs.size(), 5u);
  graphics->Clear(Color::Black());
  graphics->DrawText(2, 2, "\xC0\xAF\xED\xA0\x80", Color::White());
  EXPECT_GE(Ink(graphics->ReadPixels(), Black).right, 0);
}

// Text of ever new sizes must not fill memory: past its last page the atlas starts again,
// and a block laid out before then draws nothing rather than other glyphs.
TEST_F(GraphicsTextTest, AFullAtlasStartsAgainAndOldBlocksDrawNothing) {
  TextBlock old = graphics->LayoutText("Hi", {40}, 0, TextAlign::Left);
  for (int size = 100; graphics->GetTextStats().pages <= 8; size += 10)
    graphics->MeasureText("ABCDEFGHIJKLMNOPQRSTUVWXYZ", size);
  graphics->MeasureText("x", 12);
  EXPECT_LE(graphics->GetTextStats().pages, 1);

  graphics->Clear(Color::Black());
  const auto clear = graphics->ReadPixels().rgba;
  graphics->DrawTextBlock(old, 10, 10, Color::White());
  EXPECT_EQ(graphics->ReadPixels().rgba, clear);

  graphics->DrawText(10, 10, "Hi", Color::White(), 40);
  auto fresh = Graphics::Offscreen(320, 120);
  fresh->Clear(Color::Black());
  fresh->DrawText(10, 10, "Hi", Color::White(), 40);
  EXPECT_EQ(graphics->ReadPixels().rgba, fresh->ReadPixels().rgba);
}

}  // namespace
