// 8-bit palette rasters: the pictures every window shows and every drawing routine draws into.
//
// Conventions of the drawing routines:
// - Coordinates are pixels, x to the right, y down, (0, 0) the top-left pixel.
// - A Rect is half-open: it covers left <= x < right and top <= y < bottom. A rect whose
//   right <= left or bottom <= top is empty.
// - Every routine clips to the image and, when the state's clip is on, to the clip rect.
//   No routine ever writes outside the image, whatever its arguments.
// - In XOR mode a pixel becomes (pixel ^ colour): drawing the same figure twice restores the
//   picture. Every figure writes each of its pixels once, so XOR figures are clean (a
//   polyline writes each joint once; segments that cross or fold back share pixels).
// - Routines that can fail return 1 for done and 0 for refused, with a clear text in *error
//   when error is not null. Drawing routines never fail: outside or empty figures draw nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace raster {

struct Rgb {
  uint8_t r, g, b;
};

// The widest and tallest raster a screen shows (an 8K display fits); a picture read from a file
// beyond it is refused rather than made.
constexpr int MaxRasterSide = 8192;

// A picture of width x height palette indices, row 0 at the top.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;       // width * height indices, row by row
  std::array<Rgb, 256> palette{};    // colour of each index
};

// Makes an image of the given size filled with index `fill`. Sizes below 0 become 0.
// The palette is kept.
void InitImage(Image& img, int width, int height, uint8_t fill = 0);
// Fills the whole image with one index (no clip, no mode).
void ClearImage(Image& img, uint8_t fill);

struct Point {
  int x, y;
};

struct Rect {
  int left, top, right, bottom;     // right and bottom exclusive
};

// The rect of w x h pixels with its top-left pixel at (x, y).
Rect MakeRect(int x, int y, int w, int h);
int RectEmpty(const Rect& r);                       // 1 when it covers no pixel
Rect IntersectRect(const Rect& a, const Rect& b);   // empty rects come out empty
Rect ImageRect(const Image& img);                   // (0, 0, width, height)

enum DrawMode : uint8_t {
  DRAW_COPY = 0,   // pixel = colour
  DRAW_XOR = 1,    // pixel = pixel ^ colour
};

enum BackgroundMode : uint8_t {
  BACK_TRANSPARENT = 0,   // text leaves the pixels between glyph strokes alone
  BACK_OPAQUE = 1,        // text first fills its extent with `background`
};

// The small drawing state every routine takes.
struct DrawState {
  uint8_t colour = 0;                    // index drawn by lines, fills, markers and text
  uint8_t mode = DRAW_COPY;              // DrawMode
  uint8_t clipOn = 0;                    // 1: clip to `clip` as well as to the image
  uint8_t backMode = BACK_TRANSPARENT;   // BackgroundMode, for text
  uint8_t background = 0;                // index of an opaque text background
  Rect clip{0, 0, 0, 0};
};

// A state drawing `colour` in `mode` without a clip rect.
DrawState MakeState(uint8_t colour, uint8_t mode = DRAW_COPY);
void SetClip(DrawState& st, const Rect& clip);   // clip on, to `clip`
void ClearClip(DrawState& st);                   // clip off
// The rect a routine may write: the image, cut by the clip rect when it is on.
Rect ClipBox(const Image& img, const DrawState& st);

// ---- Pixels and primitives ----

// Index at (x, y); -1 outside the image.
int GetPixel(const Image& img, int x, int y);
// Writes one pixel with the state's colour, mode and clip.
void SetPixel(Image& img, const DrawState& st, int x, int y);
// Horizontal span on row y from x0 to x1, both ends included, in either order.
void DrawSpan(Image& img, const DrawState& st, int x0, int x1, int y);
// Line from (x0, y0) towards (x1, y1); the end point is not drawn, so polylines in XOR mode
// touch each joint once. Bresenham stepping along the major axis: for step i the minor
// coordinate is the start's plus round(i * dminor / dmajor), halves rounded away from the
// start. A line whose ends coincide draws nothing. Any int coordinates are safe.
void DrawLine(Image& img, const DrawState& st, int x0, int y0, int x1, int y1);
// Connected lines through the n points; closed adds the line from the last to the first.
// The last point of an open polyline is not drawn.
void DrawPolyline(Image& img, const DrawState& st, const Point* pts, int n, int closed);
// Outline of the rect: its border pixels, each once (a 1-pixel-wide rect is a line).
void DrawRect(Image& img, const DrawState& st, const Rect& r);
void FillRect(Image& img, const DrawState& st, const Rect& r);
// Outline and fill of the ellipse inscribed in the box (pixels left..right-1, top..bottom-1).
// Boxes wider or taller than 1 << 28 pixels draw nothing.
void DrawEllipse(Image& img, const DrawState& st, const Rect& box);
void FillEllipse(Image& img, const DrawState& st, const Rect& box);
// Part of the ellipse outline of the box, counter-clockwise as seen on the screen, from the
// ray through the start point to the ray through the end point (both rays from the box's
// centre; the points need not lie on the ellipse). Equal rays draw the whole ellipse.
void DrawArc(Image& img, const DrawState& st, const Rect& box, int xStart, int yStart, int xEnd,
             int yEnd);
// The same by angles in degrees: 0 = to the right, 90 = up on the screen; a positive sweep
// goes counter-clockwise, a negative one clockwise; |sweep| >= 360 draws the whole ellipse.
void DrawArcAngles(Image& img, const DrawState& st, const Rect& box, double startDegrees,
                   double sweepDegrees);

enum FillRule : uint8_t {
  FILL_EVEN_ODD = 0,   // a pixel is inside when a ray from it crosses the outline an odd number of times
  FILL_WINDING = 1,    // a pixel is inside when the outline winds round it a non-zero number of times
};

// Fills the polygon through the n points (closed implicitly). A pixel is filled when its
// centre (x + 0.5, y + 0.5) is inside; centres on a left or top edge count, right or bottom
// do not, so polygons sharing an edge never fill a pixel twice.
void FillPolygon(Image& img, const DrawState& st, const Point* pts, int n, int rule);
// The scan conversion of FillPolygon without drawing: calls fn(ctx, y, x0, x1) for every
// inside span x0..x1 (both included) of rows inside `clip`, top to bottom, left to right.
// For callers that colour each pixel themselves (shaded fills).
using SpanFn = void (*)(void* ctx, int y, int x0, int x1);
void ScanPolygon(const Point* pts, int n, int rule, const Rect& clip, SpanFn fn, void* ctx);

enum MarkerShape : uint8_t {
  MARK_CROSS = 0,     // diagonal cross, x
  MARK_PLUS = 1,      // +
  MARK_BOX = 2,       // square outline
  MARK_DOT = 3,       // filled square
  MARK_DIAMOND = 4,   // diamond outline
  MARK_CIRCLE = 5,    // circle outline
  MARK_SHAPE_COUNT = 6
};
// A marker centred on (x, y) covering (2 * size + 1) pixels each way; size 0 is one pixel.
// Unknown shapes draw a dot.
void DrawMarker(Image& img, const DrawState& st, int x, int y, int shape, int size);

// ---- Copies between images (indices only; the palettes are not touched) ----

// Copies the source rect of `src` so that its top-left lands on (dx, dy) of `dst`. The
// state's mode applies (XOR: dst ^= src) and its clip; colour is not used. The source rect is
// cut to `src`. src and dst may be the same image, overlapping.
void CopyImage(Image& dst, const DrawState& st, int dx, int dy, const Image& src,
               const Rect& srcRect);
// Stretches (nearest pixel) the source rect onto the destination rect: destination pixel
// (x, y) takes source (srcRect.left + (x - dstRect.left) * sw / dw, likewise y), so a whole
// scale factor s turns each source pixel into an s x s block. A source pixel outside `src`
// leaves its destination pixels alone. src and dst may be the same image.
void StretchImage(Image& dst, const DrawState& st, const Rect& dstRect, const Image& src,
                  const Rect& srcRect);

// ---- Text (FreeType, monochrome glyphs from the DejaVu fonts) ----

// What chooses a face. The face name is any name: names with "mono", "courier", "console",
// "fixed" or "terminal" map to DejaVu Sans Mono, names with "serif" (but not "sans"),
// "times", "roman", "georgia", "garamond" or "book" to DejaVu Serif, all others ("Arial",
// "System", "MS Shell Dlg", ...) to DejaVu Sans. Weight >= 600 takes the Bold face.
// Height < 0: the character (em) height is -height pixels; height > 0: the cell height
// (ascent + descent) is about height pixels; 0: the default GUI font height.
struct Font {
  char face[32];
  int height;
  int weight;    // 100..900, 400 normal, 700 bold
  int italic;    // 1: the Oblique / Italic face
};

Font MakeFont(const char* face, int height, int weight = 400, int italic = 0);
// The font of ordinary window texts (labels, lists, status): sans, 11-pixel em, normal.
Font DefaultGuiFont();

struct TextMetrics {
  int ascent;          // pixels above the baseline
  int descent;         // pixels below the baseline
  int lineHeight;      // ascent + descent: the height of a text cell
  int externalLeading; // extra space the font suggests between lines
  int avgCharWidth;    // average width of a character
  int maxCharWidth;    // widest advance of the face
  int emHeight;        // the pixel size the glyphs were made at
};

// The folder the font files are read from (default /usr/share/fonts/truetype/dejavu).
// Changing it empties the face cache.
void SetFontFolder(const char* folder);
std::string FontFolder();
// The file name (in the font folder) the font maps to, e.g. "DejaVuSans-Bold.ttf".
std::string FontFileName(const Font& font);

int GetTextMetrics(const Font& font, TextMetrics* out, std::string* error = nullptr);
// Width (sum of advances) and height (the line height) of `len` bytes of text. The bytes are
// UTF-8 where they form valid UTF-8, otherwise one character per byte: Latin-1, with the
// Windows code page's signs at 0x80..0x9F (euro, dashes, quotes). Rendered glyphs are cached.
int GetTextExtent(const Font& font, const char* text, int len, int* width, int* height,
                  std::string* error = nullptr);
// Draws the text with the top-left of its cell at (x, y): the baseline is y + ascent. Glyph
// pixels take the state's colour and mode; with BACK_OPAQUE the extent is filled with the
// state's background first. Clipped like every figure.
int DrawText(Image& img, const DrawState& st, const Font& font, int x, int y, const char* text,
             int len, std::string* error = nullptr);
// Frees every cached face and the FreeType library (they are loaded again when needed).
void ResetFontCache();

// ---- Files ----

enum BmpPaletteMode : uint8_t {
  BMP_NEAREST = 0,        // 24-bit pixels take the nearest colour of the image's own palette
  BMP_BUILD_PALETTE = 1,  // a palette is built: the file's own colours when there are at most
                          // 256, otherwise a 6x7x6 colour cube (+ 4 greys) and nearest colours
};

// Writes the image as an uncompressed BMP: bitsPerPixel 8 (palette of 256) or 24 (the
// palette's colours). Rows bottom-up, each padded to 4 bytes.
int WriteBmp(const char* path, const Image& img, int bitsPerPixel, std::string* error = nullptr);
// Reads an uncompressed 8-bit or 24-bit BMP (bottom-up or top-down; 32-bit files are read as
// 24-bit ones, their fourth byte ignored). Every header field is checked against the file's
// length before it is used; a refusal says what is wrong. An 8-bit file's palette
// becomes the image's palette (entries it lacks are black). A 24-bit file is mapped as
// `paletteMode` says. On refusal the image is left as it was.
int ReadBmp(const char* path, Image& img, int paletteMode = BMP_NEAREST,
            std::string* error = nullptr);
// The same from bytes in memory.
int ReadBmpBytes(const uint8_t* data, size_t size, Image& img, int paletteMode = BMP_NEAREST,
                 std::string* error = nullptr);
// The BMP file bytes of the image.
int EncodeBmp(const Image& img, int bitsPerPixel, std::vector<uint8_t>& out,
              std::string* error = nullptr);

enum PngFormat : uint8_t {
  PNG_AS_RGB = 0,       // 8-bit RGB pixels
  PNG_AS_PALETTE = 1,   // 8-bit palette PNG with all 256 entries
};
int WritePng(const char* path, const Image& img, int format = PNG_AS_RGB,
             std::string* error = nullptr);

// Index of the palette colour nearest (squared RGB distance; the lowest index on a tie) to c
// among the first `count` entries.
int NearestPaletteIndex(const std::array<Rgb, 256>& palette, Rgb c, int count = 256);

}  // namespace raster
