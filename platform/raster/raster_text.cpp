// Text: FreeType faces from the DejaVu fonts, monochrome glyphs, extents and line metrics.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/raster/raster_internal.h"

namespace raster {

namespace {

// The face cache: one FreeType face per font file, loaded on first use. Guarded by one
// mutex because the engine's worker thread may draw while the window thread does.
struct CachedFace {
  char path[512];
  FT_Face face;
  uint32_t serial;   // names the face in the glyph cache keys
};
// Rendered glyphs by face, size and character, so repainting text does not render again.
struct CachedGlyph {
  int left, top;            // bitmap offset from the pen position on the baseline
  int width, rows, pitch;   // monochrome bitmap, pitch bytes per row
  int advance;              // whole pixels
  std::vector<uint8_t> bits;
};
constexpr size_t kMaxGlyphs = 8192;
std::unordered_map<uint64_t, CachedGlyph> gGlyphs;
uint32_t gFaceSerial = 0;
constexpr int kMaxFaces = 16;
FT_Library gLibrary = nullptr;
CachedFace gFaces[kMaxFaces];
int gFaceCount = 0;
std::string gFontFolder = "/usr/share/fonts/truetype/dejavu";
std::mutex gFontMutex;

constexpr int kDefaultEm = 11;   // the default GUI font's character height
constexpr int kMaxEm = 2048;     // a bound on glyph sizes, so a wild height cannot exhaust memory

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

void FreeFacesLocked() {
  for (int i = 0; i < gFaceCount; ++i) FT_Done_Face(gFaces[i].face);
  gFaceCount = 0;
  gGlyphs.clear();
}

bool Contains(const std::string& lower, const char* word) { return lower.find(word) != std::string::npos; }

// Family of a face name: 0 sans, 1 serif, 2 mono.
int FaceFamily(const char* face) {
  std::string n;
  for (size_t i = 0; i < sizeof(Font::face) && face[i]; ++i)
    n += static_cast<char>(std::tolower(static_cast<unsigned char>(face[i])));
  if (Contains(n, "mono") || Contains(n, "courier") || Contains(n, "console") || Contains(n, "consolas") ||
      Contains(n, "fixed") || Contains(n, "terminal"))
    return 2;
  if (Contains(n, "sans")) return 0;
  if (Contains(n, "serif") || Contains(n, "times") || Contains(n, "roman") || Contains(n, "georgia") ||
      Contains(n, "garamond") || Contains(n, "book"))
    return 1;
  return 0;
}

// Finds or loads the face of a font file.
FT_Face FaceForFileLocked(const std::string& path, uint32_t* serial, std::string* error) {
  for (int i = 0; i < gFaceCount; ++i)
    if (path == gFaces[i].path) {
      *serial = gFaces[i].serial;
      return gFaces[i].face;
    }
  if (!gLibrary && FT_Init_FreeType(&gLibrary) != 0) {
    gLibrary = nullptr;
    SetError(error, "The font library could not be started");
    return nullptr;
  }
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    SetError(error, "Font file not found: " + path);
    return nullptr;
  }
  if (path.size() >= sizeof(gFaces[0].path)) {
    SetError(error, "Font file path too long: " + path);
    return nullptr;
  }
  FT_Face face = nullptr;
  FT_Error rc = FT_New_Face(gLibrary, path.c_str(), 0, &face);
  if (rc != 0 || !face) {
    SetError(error, "Font file cannot be read: " + path + " (error " + std::to_string(rc) + ")");
    return nullptr;
  }
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
    FT_Done_Face(face);
    SetError(error, "Font file is not a scalable font: " + path);
    return nullptr;
  }
  if (gFaceCount == kMaxFaces) {
    // Full: the oldest face makes room (callers use a handful of files).
    FT_Done_Face(gFaces[0].face);
    std::memmove(&gFaces[0], &gFaces[1], sizeof(CachedFace) * (kMaxFaces - 1));
    --gFaceCount;
  }
  CachedFace& c = gFaces[gFaceCount++];
  std::snprintf(c.path, sizeof(c.path), "%s", path.c_str());
  c.face = face;
  c.serial = ++gFaceSerial & 0xFFFFF;
  *serial = c.serial;
  return face;
}

// A face at the size the font asks for, and its metrics.
struct SizedFace {
  FT_Face face;
  uint32_t serial;
  TextMetrics m;
};

int FontAscentUnits(FT_Face face, int* descentUnits) {
  // The Windows ascent and descent of the OS/2 table bound the glyphs; hhea is the fallback.
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    *descentUnits = os2->usWinDescent;
    return os2->usWinAscent;
  }
  *descentUnits = -face->descender;
  return face->ascender;
}

int SizeFaceLocked(const Font& font, SizedFace* out, std::string* error) {
  uint32_t serial = 0;
  FT_Face face = FaceForFileLocked(gFontFolder + "/" + FontFileName(font), &serial, error);
  if (!face) return 0;
  int descU = 0;
  int ascU = FontAscentUnits(face, &descU);
  double upem = face->units_per_EM;
  int em;
  if (font.height < 0)
    em = font.height < -kMaxEm ? kMaxEm : -font.height;
  else if (font.height > 0)
    em = static_cast<int>(std::lround(std::min<double>(font.height, kMaxEm) * upem /
                                      std::max(1, ascU + descU)));
  else
    em = kDefaultEm;
  em = std::clamp(em, 1, kMaxEm);
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) != 0) {
    SetError(error, "Font size cannot be set: " + std::to_string(em) + " pixels");
    return 0;
  }
  TextMetrics& m = out->m;
  m.emHeight = em;
  m.ascent = static_cast<int>(std::ceil(ascU * em / upem));
  m.descent = static_cast<int>(std::ceil(descU * em / upem));
  m.lineHeight = m.ascent + m.descent;
  double lineU = face->height;  // hhea ascender - descender + line gap
  m.externalLeading = std::max(0, static_cast<int>(std::lround(lineU * em / upem)) - m.lineHeight);
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0)
    m.avgCharWidth = static_cast<int>(std::lround(os2->xAvgCharWidth * em / upem));
  else
    m.avgCharWidth = static_cast<int>(std::lround(face->max_advance_width * em / upem / 2));
  m.maxCharWidth = static_cast<int>(std::ceil(face->max_advance_width * em / upem));
  out->face = face;
  out->serial = serial;
  return 1;
}

// A byte that is not part of UTF-8: Latin-1, with the Windows code page's letters and
// signs in 0x80..0x9F (euro, dashes, quotes), where the program's texts keep them.
uint32_t SingleByteChar(unsigned char c) {
  static const uint16_t k80[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                   0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  return c >= 0x80 && c < 0xA0 ? k80[c - 0x80] : c;
}

// Next character of the text: UTF-8 where the bytes form it, otherwise one single byte.
uint32_t NextChar(const unsigned char* s, int len, int* at) {
  unsigned char c = s[*at];
  int need = c >= 0xC2 && c < 0xE0 ? 1 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xF0 && c < 0xF5 ? 3 : 0;
  if (need == 0 || *at + need >= len) {
    ++*at;
    return SingleByteChar(c);
  }
  uint32_t cp = c & (0x3F >> need);
  for (int k = 1; k <= need; ++k) {
    unsigned char d = s[*at + k];
    if ((d & 0xC0) != 0x80) {
      ++*at;
      return SingleByteChar(c);
    }
    cp = (cp << 6) | (d & 0x3F);
  }
  // Overlong or surrogate forms are not UTF-8: the lead byte stands alone.
  if ((need == 2 && (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000))) || (need == 3 && (cp < 0x10000 || cp > 0x10FFFF))) {
    ++*at;
    return SingleByteChar(c);
  }
  *at += need + 1;
  return cp;
}

int TextLength(const char* text, int len) {
  if (!text) return 0;
  if (len < 0) return static_cast<int>(std::strlen(text));
  return len;
}

// The glyph of one character at the face's current size, hinted for monochrome output and
// rendered; from the cache when it was made before. Null when FreeType refuses it.
const CachedGlyph* GlyphLocked(const SizedFace& sf, uint32_t cp) {
  uint64_t key = (uint64_t{sf.serial} << 44) | (uint64_t(sf.m.emHeight) << 32) | cp;
  auto it = gGlyphs.find(key);
  if (it != gGlyphs.end()) return &it->second;
  FT_Face face = sf.face;
  if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0) return nullptr;
  if (face->glyph->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0)
    return nullptr;
  const FT_GlyphSlot g = face->glyph;
  const FT_Bitmap& bm = g->bitmap;
  CachedGlyph out{};
  out.advance = static_cast<int>((g->advance.x + 32) >> 6);
  if (bm.pixel_mode == FT_PIXEL_MODE_MONO && bm.buffer && bm.width > 0 && bm.rows > 0) {
    out.left = g->bitmap_left;
    out.top = g->bitmap_top;
    out.width = static_cast<int>(bm.width);
    out.rows = static_cast<int>(bm.rows);
    out.pitch = (out.width + 7) / 8;
    out.bits.resize(static_cast<size_t>(out.pitch) * static_cast<size_t>(out.rows));
    for (int row = 0; row < out.rows; ++row)
      std::memcpy(out.bits.data() + static_cast<size_t>(row) * out.pitch,
                  bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch, static_cast<size_t>(out.pitch));
  }
  if (gGlyphs.size() >= kMaxGlyphs) gGlyphs.clear();
  return &gGlyphs.emplace(key, std::move(out)).first->second;
}

int64_t TextWidthLocked(const SizedFace& sf, const char* text, int len) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
  int64_t w = 0;
  for (int at = 0; at < len;) {
    const CachedGlyph* g = GlyphLocked(sf, NextChar(s, len, &at));
    if (g) w += g->advance;
  }
  return w;
}

}  // namespace

Font MakeFont(const char* face, int height, int weight, int italic) {
  Font f{};
  std::snprintf(f.face, sizeof(f.face), "%s", face ? face : "");
  f.height = height;
  f.weight = weight;
  f.italic = italic ? 1 : 0;
  return f;
}

Font DefaultGuiFont() { return MakeFont("MS Shell Dlg", -kDefaultEm, 400, 0); }

void SetFontFolder(const char* folder) {
  std::lock_guard<std::mutex> lock(gFontMutex);
  FreeFacesLocked();
  gFontFolder = folder ? folder : "";
  while (gFontFolder.size() > 1 && gFontFolder.back() == '/') gFontFolder.pop_back();
}

std::string FontFolder() {
  std::lock_guard<std::mutex> lock(gFontMutex);
  return gFontFolder;
}

std::string FontFileName(const Font& font) {
  static const char* const kNames[3][4] = {
      {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"},
      {"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSerif-Italic.ttf", "DejaVuSerif-BoldItalic.ttf"},
      {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf",
       "DejaVuSansMono-BoldOblique.ttf"}};
  int style = (font.weight >= 600 ? 1 : 0) + (font.italic ? 2 : 0);
  return kNames[FaceFamily(font.face)][style];
}

int GetTextMetrics(const Font& font, TextMetrics* out, std::string* error) {
  std::lock_guard<std::mutex> lock(gFontMutex);
  SizedFace sf{};
  if (!SizeFaceLocked(font, &sf, error)) return 0;
  if (out) *out = sf.m;
  return 1;
}

int GetTextExtent(const Font& font, const char* text, int len, int* width, int* height, std::string* error) {
  std::lock_guard<std::mutex> lock(gFontMutex);
  SizedFace sf{};
  if (!SizeFaceLocked(font, &sf, error)) return 0;
  int64_t w = TextWidthLocked(sf, text, TextLength(text, len));
  if (width) *width = static_cast<int>(std::min<int64_t>(w, INT32_MAX));
  if (height) *height = sf.m.lineHeight;
  return 1;
}

int DrawText(Image& img, const DrawState& st, const Font& font, int x, int y, const char* text, int len,
             std::string* error) {
  std::lock_guard<std::mutex> lock(gFontMutex);
  SizedFace sf{};
  if (!SizeFaceLocked(font, &sf, error)) return 0;
  len = TextLength(text, len);
  Rect box = ClipBox(img, st);
  if (st.backMode == BACK_OPAQUE) {
    int64_t w = TextWidthLocked(sf, text, len);
    Rect back = IntersectRect(box, MakeRect(x, y, static_cast<int>(std::min<int64_t>(w, INT32_MAX)),
                                             sf.m.lineHeight));
    DrawState bg = st;
    bg.colour = st.background;
    for (int yy = back.top; yy < back.bottom; ++yy) WriteRun(img, bg, back.left, back.right - 1, yy);
  }
  if (RectEmpty(box)) return 1;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
  int64_t penX = x, baseline = int64_t{y} + sf.m.ascent;
  for (int at = 0; at < len;) {
    const CachedGlyph* g = GlyphLocked(sf, NextChar(s, len, &at));
    if (!g) continue;
    int64_t gx = penX + g->left, gy = baseline - g->top;
    for (int row = 0; row < g->rows; ++row) {
      int64_t py = gy + row;
      if (py < box.top || py >= box.bottom) continue;
      const uint8_t* bits = g->bits.data() + static_cast<size_t>(row) * g->pitch;
      for (int col = 0; col < g->width; ++col) {
        if (!(bits[col >> 3] & (0x80 >> (col & 7)))) continue;
        int64_t px = gx + col;
        if (px >= box.left && px < box.right) PlotIn(img, st, box, static_cast<int>(px), static_cast<int>(py));
      }
    }
    penX += g->advance;
  }
  return 1;
}

void ResetFontCache() {
  std::lock_guard<std::mutex> lock(gFontMutex);
  FreeFacesLocked();
  if (gLibrary) FT_Done_FreeType(gLibrary);
  gLibrary = nullptr;
}

}  // namespace raster
