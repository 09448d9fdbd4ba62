// Text through FreeType: face choice, metrics, extents and monochrome glyph pixels.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/raster/raster.h"

using namespace raster;

// Checks which font file a description leads to, how text is measured, and which pixels it sets.
// Sizes that depend on the font are compared with one another instead of with fixed numbers, and
// drawn text is scanned pixel by pixel against the box GetTextExtent reports. The font folder and
// the glyph cache are state outside the fonts and images, so the last test saves the folder,
// redirects it, and then restores it and resets the cache.
TEST(RasterText, FaceNamesWeightAndSlantChooseTheFile) {
  struct Case {
    const char* face;
    int weight, italic;
    const char* file;
  };
  // Weights 599 and 600 fix the border between regular and bold. Empty and unknown faces fall back
  // to the sans family, whose slanted file is named Oblique where the serif one is Italic.
  const Case cases[] = {
      {"Arial", 400, 0, "DejaVuSans.ttf"},
      {"System", 700, 0, "DejaVuSans-Bold.ttf"},
      {"MS Shell Dlg", 599, 0, "DejaVuSans.ttf"},
      {"Microsoft Sans Serif", 600, 0, "DejaVuSans-Bold.ttf"},
      {"Times New Roman", 400, 1, "DejaVuSerif-Italic.ttf"},
      {"serif", 800, 1, "DejaVuSerif-BoldItalic.ttf"},
      {"Courier New", 400, 0, "DejaVuSansMono.ttf"},
      {"Lucida Console", 900, 1, "DejaVuSansMono-BoldOblique.ttf"},
      {"", 400, 0, "DejaVuSans.ttf"},
      {"Some Unknown Face", 400, 1, "DejaVuSans-Oblique.ttf"},
  };
  for (const Case& c : cases) EXPECT_EQ(FontFileName(MakeFont(c.face, -12, c.weight, c.italic)), c.file) << c.face;
  // Face names longer than the field are cut, never overrun.
  Font f = MakeFont("A face name far longer than thirty-one characters in all", -12);
  // One byte of the field is kept for the terminating null.
  EXPECT_EQ(std::string(f.face).size(), sizeof(f.face) - 1);
}

TEST(RasterText, MetricsAndExtents) {
  TextMetrics m{};
  ASSERT_EQ(GetTextMetrics(MakeFont("Arial", -16), &m), 1);
  EXPECT_EQ(m.emHeight, 16);
  EXPECT_GT(m.ascent, m.descent);
  EXPECT_GT(m.descent, 0);
  EXPECT_EQ(m.lineHeight, m.ascent + m.descent);
  EXPECT_GT(m.avgCharWidth, 3);
  EXPECT_LT(m.avgCharWidth, 16);
  EXPECT_GE(m.maxCharWidth, m.avgCharWidth);

  // A positive height asks for the cell height, a negative one for the character height.
  TextMetrics cell{};
  ASSERT_EQ(GetTextMetrics(MakeFont("Arial", 20), &cell), 1);
  // Ascent and descent are whole pixels, so their sum is allowed to miss the requested cell by
  // one.
  EXPECT_NEAR(cell.lineHeight, 20, 1);
  EXPECT_LT(cell.emHeight, 20);
  TextMetrics def{};
  ASSERT_EQ(GetTextMetrics(MakeFont("Arial", 0), &def), 1);
  EXPECT_EQ(def.emHeight, 11);

  int w = 0, h = 0, w2 = 0;
  // A length of -1 measures up to the terminating null.
  ASSERT_EQ(GetTextExtent(MakeFont("Arial", -16), "Hello", -1, &w, &h), 1);
  EXPECT_EQ(h, m.lineHeight);
  EXPECT_GT(w, 20);
  ASSERT_EQ(GetTextExtent(MakeFont("Arial", -16), "HelloHello", 10, &w2, nullptr), 1);
  // An exact double shows that nothing is added or taken away at the seam between the two words.
  EXPECT_EQ(w2, 2 * w);
  // The length wins over the terminator: just the first five bytes are measured.
  ASSERT_EQ(GetTextExtent(MakeFont("Arial", -16), "Hello world", 5, &w2, nullptr), 1);
  EXPECT_EQ(w2, w);
  ASSERT_EQ(GetTextExtent(MakeFont("Arial", -16), "", 0, &w2, &h), 1);
  EXPECT_EQ(w2, 0);
  // Bold is wider; the mono face gives every character the same advance.
  ASSERT_EQ(GetTextExtent(MakeFont("Arial", -16, 700), "Hello", -1, &w2, nullptr), 1);
  EXPECT_GT(w2, w);
  int narrow = 0, wide = 0;
  ASSERT_EQ(GetTextExtent(MakeFont("Courier New", -14), "iiii", -1, &narrow, nullptr), 1);
  ASSERT_EQ(GetTextExtent(MakeFont("Courier New", -14), "WWWW", -1, &wide, nullptr), 1);
  EXPECT_EQ(narrow, wide);
  // UTF-8 where it is UTF-8 (one degree sign), else Latin-1 bytes (one degree sign).
  int utf = 0, latin = 0, one = 0;
  ASSERT_EQ(GetTextExtent(MakeFont("Arial", -16), "\xC2\xB0", -1, &utf, nullptr), 1);
  ASSERT_EQ(GetTextExtent(MakeFont("Arial", -16), "\xB0", -1, &latin, nullptr), 1);
  // 0xC2 opens a two-byte sequence but the terminator follows; the byte must still count as a
  // character with a width.
  ASSERT_EQ(GetTextExtent(MakeFont("Arial", -16), "\xC2", -1, &one, nullptr), 1);   // cut sequence
  EXPECT_EQ(utf, latin);
  EXPECT_GT(one, 0);
}

TEST(RasterText, GlyphPixelsLieInsideTheReportedExtent) {
  const Font fonts[] = {MakeFont("Arial", -13), MakeFont("Times New Roman", -18, 700),
                        MakeFont("Courier New", 15, 400, 1), DefaultGuiFont()};
  for (const Font& f : fonts) {
    Image img;
    InitImage(img, 120, 40, 0);
    int w = 0, h = 0;
    ASSERT_EQ(GetTextExtent(f, "Hello, Wy!", -1, &w, &h), 1);
    ASSERT_EQ(DrawText(img, MakeState(7), f, 5, 3, "Hello, Wy!", -1), 1);
    int count = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        int v = GetPixel(img, x, y);
        // Index 0 is the cleared ground, so any other value was set by the text.
        if (v == 0) continue;
        EXPECT_EQ(v, 7);
        EXPECT_TRUE(x >= 5 && x < 5 + w && y >= 3 && y < 3 + h) << f.face << " pixel " << x << "," << y;
        ++count;
      }
    // Without this minimum, a DrawText that drew nothing would pass the checks in the loop.
    EXPECT_GT(count, 30) << f.face;
    // Glyphs from the cache and freshly rendered ones are the same.
    Image again;
    InitImage(again, 120, 40, 0);
    // Emptying the cache first makes the second drawing render its glyphs anew.
    ResetFontCache();
    ASSERT_EQ(DrawText(again, MakeState(7), f, 5, 3, "Hello, Wy!", -1), 1);
    EXPECT_EQ(again.pixels, img.pixels) << f.face;
  }
  // An opaque background fills exactly the extent, then the glyphs.
  Image img;
  InitImage(img, 80, 30, 0);
  DrawState st = MakeState(2);
  st.backMode = BACK_OPAQUE;
  st.background = 9;
  int w = 0, h = 0;
  ASSERT_EQ(GetTextExtent(DefaultGuiFont(), "Label", -1, &w, &h), 1);
  ASSERT_EQ(DrawText(img, st, DefaultGuiFont(), 4, 2, "Label", -1), 1);
  int glyph = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      // The right and bottom edges are exclusive: the columns run from 4 to 4 + w - 1.
      bool in = x >= 4 && x < 4 + w && y >= 2 && y < 2 + h;
      int v = GetPixel(img, x, y);
      if (!in) {
        ASSERT_EQ(v, 0) << x << "," << y;
      } else {
        ASSERT_TRUE(v == 9 || v == 2);
        glyph += v == 2;
      }
    }
  EXPECT_GT(glyph, 10);
}

TEST(RasterText, AMissingFontFileIsAClearRefusal) {
  // Copied into a string, so the later calls to SetFontFolder cannot change it.
  std::string old = FontFolder();
  // Ends in a slash, while the temporary folder below does not; the expected message has a single
  // slash before the file name.
  SetFontFolder("/nonexistent/fonts/");
  std::string error;
  TextMetrics m{};
  EXPECT_EQ(GetTextMetrics(MakeFont("Arial", -12), &m, &error), 0);
  EXPECT_NE(error.find("Font file not found"), std::string::npos) << error;
  EXPECT_NE(error.find("/nonexistent/fonts/DejaVuSans.ttf"), std::string::npos) << error;
  Image img;
  InitImage(img, 10, 10, 0);
  // Cleared so that the text found afterwards must come from DrawText.
  error.clear();
  EXPECT_EQ(DrawText(img, MakeState(1), MakeFont("Arial", -12), 0, 0, "x", 1, &error), 0);
  EXPECT_FALSE(error.empty());
  int w = -1;
  EXPECT_EQ(GetTextExtent(MakeFont("Arial", -12), "x", 1, &w, nullptr), 0);
  // The refused drawing must leave all 10 * 10 pixels at 0.
  EXPECT_EQ(img.pixels, std::vector<uint8_t>(100, 0));
  // A file of that name that is not a font is refused the same way.
  char tmpl[] = "/tmp/qel_font_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string bogus = std::string(tmpl) + "/DejaVuSans.ttf";
  FILE* f = std::fopen(bogus.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("not a font", f);
  std::fclose(f);
  SetFontFolder(tmpl);
  error.clear();
  EXPECT_EQ(GetTextMetrics(MakeFont("Arial", -12), &m, &error), 0);
  EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
  // The file goes first, since rmdir removes empty directories only.
  std::remove(bogus.c_str());
  rmdir(tmpl);
  SetFontFolder(old.c_str());
  ResetFontCache();
  // A success after the failures shows that a refusal is not remembered once the folder is right
  // again.
  EXPECT_EQ(GetTextMetrics(MakeFont("Arial", -12), &m), 1);
}
