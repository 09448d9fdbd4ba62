// BMP pictures of the graphics window and the screen image tools of the Edit menu and the
// IMAGE EDT panel.
#include "graphics/ScreenImage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "graphics/Device.h"
#include "graphics/GraphicsServices.h"
#include "graphics/GraphicsWindow.h"
#include "graphics/ViewControl.h"
#include "platform/os/os.h"
#include "platform/ui/ui.h"
#include "shell/MainWindow.h"
#include "shell/MenuActions.h"
#include "shell/MenuBar.h"
#include "shell/CommandLine.h"
#include "shell/Dialogs.h"
#include "shell/Messages.h"
#include "shell/Settings.h"

// Reads and writes BMP pictures and lets the user edit the current graphics window's pixels by
// hand: erase, fill, move, and write text or the time. The drawing tools take CurrentPicture,
// change its palette indices directly and finish with ShowCurrent, which marks the picture as
// foreign so that printing stretches the back buffer instead of redrawing the model. They share
// the mark colour, the text settings and a text position that is used up by one string.
// RegisterScreenImageActions connects the tools to the menu tables and has to run before
// ShowPictureFile, which reaches ShowBmpFile through such a table.
int MarkColourIndex = 0;
// Size is in tenths of a point, so 100 means 10 points. WriteScreenText fills the record, and the
// plain string and time tools use its face and size too.
ScreenTextSettingsRecord ScreenTextSettings;
// Set is 1 from SetScreenTextPosition until the next DrawScreenString takes the position and
// clears it.
ScreenTextPositionRecord ScreenTextPosition;

namespace {

// Stores the low byte first, as BMP requires, whatever the machine's own byte order. The vector
// must already reach at + 1; nothing is checked here.
void Put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t Get16(const uint8_t* p) { return p[0] | (uint32_t(p[1]) << 8); }
// The bytes are widened to uint32_t before shifting, because a byte of 128 or more shifted by 24
// would not fit a signed int.
uint32_t Get32(const uint8_t* p) {
  return p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

int ReadWholeFile(const char* path, std::vector<uint8_t>& data) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return 0;
  in.seekg(0, std::ios::end);
  const std::streamoff n = in.tellg();
  // A negative position means the size could not be found; files over 1 GiB are refused before
  // memory is taken for them. An empty file counts as read and leaves data empty.
  if (n < 0 || n > (std::streamoff(1) << 30)) return 0;
  in.seekg(0);
  data.resize(static_cast<size_t>(n));
  if (n && !in.read(reinterpret_cast<char*>(data.data()), n)) return 0;
  return 1;
}

raster::Image* MainPicture() { return MainWindow ? ui::WindowPicture(MainWindow) : nullptr; }

// The picture of the current graphics window (the main window's when the record has none).
raster::Image* CurrentPicture() {
  // The index is checked before the table is read, and a record without a picture falls through to
  // the main window. The result can be null when there is no main window, so callers test it.
  if (CurrentWindowIndex >= 0 && CurrentWindowIndex < WindowTableSize &&
      WindowTable[CurrentWindowIndex].InUse && WindowTable[CurrentWindowIndex].Handle) {
    raster::Image* p = ui::WindowPicture(WindowTable[CurrentWindowIndex].Handle);
    if (p) return p;
  }
  return MainPicture();
}

// Shows a picture edited outside the model (a BMP picture, a hand edit): the view redraw can
// no longer repeat what the window shows.
int ShowCurrent() {
  // PagePictureRedrawable reads this flag, so a tool that skipped this step would have its edit
  // missing from a redrawn page.
  ForeignPictureShown = 1;
  if (CurrentWindowIndex >= 0 && CurrentWindowIndex < WindowTableSize &&
      WindowTable[CurrentWindowIndex].Handle)
    return ui::ShowPicture(WindowTable[CurrentWindowIndex].Handle);
  return MainWindow ? ui::ShowPicture(MainWindow) : 0;
}

// The back buffer filled with white, then the window's picture copied into it.
void RefreshBackBufferFromWindow() {
  if (!BackBuffer.Exists) return;
  raster::Image& b = BackBuffer.Image;
  // White first, so that a part of the buffer the capture does not cover shows no stale pixels.
  std::fill(b.pixels.begin(), b.pixels.end(), static_cast<uint8_t>(ColourWhite));
  CaptureToBackBuffer();
}

void Order(int& a, int& b) {
  if (a > b) std::swap(a, b);
}

}  // namespace

// ---- BMP files ------------------------------------------------------------------------------

int BmpRowBytes(int width, int bits) {
  // BMP rows are padded to whole 4-byte units. Five pixels at 24 bits are 120 bits: (120 + 31) /
  // 32 = 4 units, so 16 bytes for 15 bytes of colour. The 64-bit product keeps wide rows from
  // overflowing.
  return static_cast<int>(((static_cast<int64_t>(bits) * width + 31) / 32) * 4);
}

// Writes an uncompressed 24-bit BMP: 14 bytes of file header, 40 of bitmap header, then the rows.
// A 2 x 2 picture has rows of 8 bytes, 16 bytes of pixels and 70 bytes in total.
int EncodeWindowBmp(const raster::Image& picture, std::vector<uint8_t>& out) {
  const int w = picture.width, h = picture.height;
  if (w <= 0 || h <= 0) return 0;
  const int row = BmpRowBytes(w, 24);
  const uint32_t image = static_cast<uint32_t>(row) * static_cast<uint32_t>(h);
  // Zero filling also sets what is not written below, such as the compression field, the colour
  // count and the row padding.
  out.assign(54 + static_cast<size_t>(image), 0);
  out[0] = 'B';
  out[1] = 'M';
  Put32(out, 2, 54 + image);
  Put32(out, 10, 54);
  Put32(out, 14, 40);
  Put32(out, 18, static_cast<uint32_t>(w));
  // A positive height declares the rows as stored bottom to top, which is why the loop puts row y
  // at h - 1 - y.
  Put32(out, 22, static_cast<uint32_t>(h));
  Put16(out, 26, 1);
  Put16(out, 28, 24);
  Put32(out, 34, image);
  for (int y = 0; y < h; ++y) {
    uint8_t* dst = out.data() + 54 + static_cast<size_t>(h - 1 - y) * row;
    for (int x = 0; x < w; ++x) {
      const raster::Rgb c = picture.palette[picture.pixels[static_cast<size_t>(y) * w + x]];
      // BMP stores blue, green, red in that order.
      dst[3 * x] = c.b;
      dst[3 * x + 1] = c.g;
      dst[3 * x + 2] = c.r;
    }
  }
  return 1;
}

// Accepts a BMP with its file header or a bare bitmap that starts at the bitmap header. The checks
// run before pic is changed, so a refused picture leaves pic as it was, with the reason in error
// when the caller gave one.
int DecodeBmp(const uint8_t* data, size_t size, BmpPicture& pic, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return 0;
  };
  size_t base = 0;          // start of the bitmap header
  uint32_t offset = 0;      // data offset from the start of the file header
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
    if (size < 14) return fail("the file header is cut short");
    offset = Get32(data + 10);
    base = 14;
  }
  // The subtraction cannot wrap: base is 14 only after size was found to be at least 14.
  if (size - base < 4) return fail("the bitmap header is missing");
  const uint32_t headerSize = Get32(data + base);
  int32_t width = 0, height = 0;
  uint32_t bits = 0, compression = 0, imageSize = 0, used = 0;
  // The 40-byte header has signed 32-bit sides and a compression field. The older 12-byte one has
  // unsigned 16-bit sides and leaves compression, image size and colour count at 0.
  if (headerSize == 40) {
    if (size - base < 40) return fail("the bitmap header is cut short");
    const uint8_t* h = data + base;
    width = static_cast<int32_t>(Get32(h + 4));
    height = static_cast<int32_t>(Get32(h + 8));
    bits = Get16(h + 14);
    compression = Get32(h + 16);
    imageSize = Get32(h + 20);
    used = Get32(h + 32);
  } else if (headerSize == 12) {
    if (size - base < 12) return fail("the bitmap header is cut short");
    const uint8_t* h = data + base;
    width = static_cast<int32_t>(Get16(h + 4));
    height = static_cast<int32_t>(Get16(h + 6));
    bits = Get16(h + 10);
  } else {
    return fail("the bitmap header size is not 12 or 40");
  }
  if (compression != 0) return fail("the bitmap is compressed");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return fail("the colour depth is not read");
  // The sign of the height gives the row order and has to be kept before the height is made
  // positive.
  const int bottomUp = height > 0;
  if (height < 0) height = -height;
  if (width <= 0 || height <= 0) return fail("the width or the height is out of range");
  // This limit also keeps the row and pixel counts worked out below within range.
  if (width > raster::MaxRasterSide || height > raster::MaxRasterSide)
    return fail("the picture is larger than the screen's raster limit");
  uint32_t colours = used;
  // A count of 0 stands for the full table of the depth. At 24 bits it means no table, since the
  // pixels carry their own colours.
  if (colours == 0) colours = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
  if (bits != 24 && colours > (1u << bits)) return fail("the colour count is out of range");
  if (colours > 256) return fail("the colour count is out of range");
  // Table entries have a fourth, unused byte after the 40-byte header and three bytes after the
  // 12-byte one.
  const size_t entry = headerSize == 40 ? 4 : 3;
  const size_t tableAt = base + headerSize;
  // The min keeps the subtraction from wrapping should the table start past the end of the data.
  if (colours * entry > size - std::min(size, tableAt) || tableAt > size)
    return fail("the colour table is cut short");
  const uint64_t row = static_cast<uint64_t>(BmpRowBytes(width, static_cast<int>(bits)));
  const uint64_t need = row * static_cast<uint64_t>(height);
  // An uncompressed bitmap may leave its image size at 0, so the size is then taken from the rows.
  if (imageSize == 0) imageSize = static_cast<uint32_t>(std::min<uint64_t>(need, 0xFFFFFFFFu));
  if (imageSize < need) return fail("the image size is smaller than its rows");
  // Without a file header the pixels follow the table directly: an 8-bit bitmap with 256 colours
  // has them at 40 + 256 * 4 = 1064.
  const uint64_t pixelsAt = offset ? offset : tableAt + colours * entry;
  // The start is tested first, so size - pixelsAt cannot wrap, and comparing with the remainder
  // avoids a sum that might overflow.
  if (pixelsAt > size || need > size - pixelsAt) return fail("the pixel data is cut short");

  pic.Width = width;
  pic.Height = height;
  pic.Bits = static_cast<int>(bits);
  pic.Palette.clear();
  for (uint32_t i = 0; i < colours; ++i) {
    const uint8_t* e = data + tableAt + i * entry;
    pic.Palette.push_back({e[2], e[1], e[0]});
  }
  // A 24-bit file without a table still gets a palette of 256 mixed colours; the pixels do not use
  // it. Entry 77 is red 5 * 32 = 160, green 1 * 32 = 32 and blue 1 * 64 = 64.
  if (bits == 24 && colours == 0)
    for (int i = 0; i < 256; ++i)
      pic.Palette.push_back({static_cast<uint8_t>((i % 8) * 32),
                             static_cast<uint8_t>(((i / 8) % 8) * 32),
                             static_cast<uint8_t>((i / 64) * 64)});
  pic.Colours = static_cast<int>(pic.Palette.size());
  pic.Pixels.assign(static_cast<size_t>(width) * height, raster::Rgb{0, 0, 0});
  for (int y = 0; y < height; ++y) {
    // Turns the rows so that pic.Pixels runs top to bottom whichever way the file stored them.
    const uint8_t* src = data + pixelsAt + static_cast<uint64_t>(bottomUp ? height - 1 - y : y) * row;
    raster::Rgb* dst = pic.Pixels.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      if (bits == 24) {
        dst[x] = {src[3 * x + 2], src[3 * x + 1], src[3 * x]};
        continue;
      }
      unsigned index;
      // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 is the low half of byte 1;
      // at 1 bit, x = 10 is byte 1 shifted right by 5.
      if (bits == 8) index = src[x];
      else if (bits == 4) index = (src[x / 2] >> ((x % 2) ? 0 : 4)) & 15;
      else index = (src[x / 8] >> (7 - x % 8)) & 1;
      // A file may declare fewer colours than its depth allows; an index past the table keeps the
      // black set above.
      if (index < pic.Palette.size()) dst[x] = pic.Palette[index];
    }
  }
  return 1;
}

int SaveWindowBmp(const char* path) {
  const raster::Image* picture = CurrentPicture();
  if (!picture) return 0;
  std::vector<uint8_t> bytes;
  if (!EncodeWindowBmp(*picture, bytes)) return 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return 0;
  // Pieces of at most 32768 bytes.
  for (size_t at = 0; at < bytes.size(); at += 32768) {
    const size_t n = std::min<size_t>(32768, bytes.size() - at);
    out.write(reinterpret_cast<const char*>(bytes.data() + at), static_cast<std::streamsize>(n));
  }
  // A failed write leaves the stream in a failed state and the later ones do nothing, so a single
  // test after the loop covers the pieces.
  return out.good() ? 1 : 0;
}

// The window index is ignored: the picture goes into the current window. A file that cannot be
// read returns 0 silently, while one that cannot be decoded also prints the reason.
int ShowBmpFile(int, const char* path) {
  std::vector<uint8_t> data;
  if (!path || !ReadWholeFile(path, data)) return 0;
  BmpPicture pic;
  std::string why;
  if (!DecodeBmp(data.data(), data.size(), pic, &why)) {
    char line[700];
    // The path is cut to 400 characters so that the reason after it still fits in the line.
    std::snprintf(line, sizeof line, "The picture %.400s is not shown: %s.", path, why.c_str());
    PrintMessage(line);
    return 0;
  }
  raster::Image* target = CurrentPicture();
  if (!target) return 0;
  // The picture lands where SaveWindowBmp took it: its top-left at the window's, unscaled;
  // each colour takes the nearest entry of the window's palette.
  const int w = std::min(pic.Width, target->width), h = std::min(pic.Height, target->height);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      target->pixels[static_cast<size_t>(y) * target->width + x] = static_cast<uint8_t>(
          raster::NearestPaletteIndex(target->palette, pic.Pixels[static_cast<size_t>(y) * pic.Width + x]));
  ShowCurrent();
  return 1;
}

int BitmapFileDialog(int mode, std::string* path) {
  // Mode 1 asks for a file to save and mode 2 for one to open. Another mode returns 1 without a
  // dialog and leaves path alone.
  if (mode != 1 && mode != 2) return 1;
  ui::FileDialogSpec dialog;
  dialog.filter = "Bitmap Files (*.BMP)|*.bmp|ASCII Files (*.OUT)|*.out|All Files (*.*)|*.*";
  dialog.defaultExtension = "txt";
  dialog.askOverwrite = mode == 1;
  dialog.mustExist = mode == 2;
  std::string chosen;
  const int ok = mode == 1 ? ui::AskSaveFile(MainWindow, dialog, &chosen)
                           : ui::AskOpenFile(MainWindow, dialog, &chosen);
  if (!ok || chosen.empty()) return 0;
  if (path) *path = chosen;
  return 1;
}

// ---- Edit menu and IMAGE EDT tools ------------------------------------------------------------

int SaveScreenBitmap() {
  // The picture goes to a temporary file before the dialog opens, and is then copied to the chosen
  // name. The temporary file is removed only after a successful copy; after a cancel or a failed
  // copy it stays in the program folder.
  const std::string temp = ProgramFolderPath() + "/temp_bt.bmp";
  SaveWindowBmp(temp.c_str());
  std::string chosen;
  if (!BitmapFileDialog(1, &chosen)) return 0;
  char line[600];
  std::error_code ec;
  std::filesystem::copy_file(temp, chosen, std::filesystem::copy_options::overwrite_existing, ec);
  if (!ec) {
    std::filesystem::remove(temp, ec);
    std::snprintf(line, sizeof line, "The screen is saved as bitmap file %s.", chosen.c_str());
  } else {
    std::snprintf(line, sizeof line, "The screen is saved as temporary file %s.", temp.c_str());
  }
  PrintMessage(line);
  return 1;
}

int SaveScreenCommand() {
  PrintMessage("Save the screen as a bitmap file");
  return SaveScreenBitmap();
}

int ShowPictureFile() {
  std::string chosen;
  if (!BitmapFileDialog(2, &chosen)) return 0;
  GraphicsServices.ShowBmpFile(CurrentWindowIndex, chosen.c_str());
  // Printing a foreign picture reads the back buffer, so the new picture has to be copied there
  // too.
  RefreshBackBufferFromWindow();
  char line[600];
  std::snprintf(line, sizeof line, "The file name of the picture is %s", chosen.c_str());
  PrintMessage(line);
  return 1;
}

// The corners may come in either order and both belong to the erased area. A drag from 40, 10 to
// 10, 30 is sorted to 10, 10 and 40, 30, and FillRect gets 41 and 31 as its far edges.
int EraseRectangle(int x1, int y1, int x2, int y2) {
  raster::Image* p = CurrentPicture();
  if (!p) return 0;
  Order(x1, x2);
  Order(y1, y2);
  int colour;
  // The colour follows the background scheme, so that the erased area matches the window's ground.
  switch (BackgroundScheme) {
    case 214: colour = ColourGreyBackground; break;
    case 215: colour = ColourBlack; break;
    default: colour = ColourWindow; break;
  }
  raster::DrawState st;
  st.colour = static_cast<uint8_t>(colour);
  raster::FillRect(*p, st, raster::Rect{x1, y1, x2 + 1, y2 + 1});
  ShowCurrent();
  return 1;
}

int FillRectangle(int x1, int y1, int x2, int y2) {
  raster::Image* p = CurrentPicture();
  if (!p) return 0;
  Order(x1, x2);
  Order(y1, y2);
  raster::DrawState st;
  st.colour = 220;
  raster::FillRect(*p, st, raster::Rect{x1, y1, x2, y2});
  st.colour = static_cast<uint8_t>(MarkColourIndex);
  // The frame in the mark colour lies on the outermost filled pixels: for 10, 10 to 40, 30 it runs
  // from 10 to 39 across and from 10 to 29 down.
  const raster::Point pts[4] = {{x1, y1}, {x2 - 1, y1}, {x2 - 1, y2 - 1}, {x1, y2 - 1}};
  raster::DrawPolyline(*p, st, pts, 4, 1);
  ShowCurrent();
  return 1;
}

int EraseScreenArea() {
  int x1, y1, x2, y2;
  // A result other than 1 means no rectangle was given, and the four coordinates must then not be
  // used.
  if (GraphicsServices.DragTwoPoints(&x1, &y1, &x2, &y2) != 1) return 0;
  return EraseRectangle(x1, y1, x2, y2);
}

int FillScreenArea() {
  int x1, y1, x2, y2;
  if (GraphicsServices.DragTwoPoints(&x1, &y1, &x2, &y2) != 1) return 0;
  return FillRectangle(x1, y1, x2, y2);
}

int MoveImageArea() {
  int x1, y1, x2, y2;
  if (GraphicsServices.DragTwoPoints(&x1, &y1, &x2, &y2) != 1) return 0;
  raster::Image* p = CurrentPicture();
  if (!p) return 0;
  Order(x1, x2);
  Order(y1, y2);
  // The size of the inside, without the frame: x from 10 to 40 gives 29 columns, 11 to 39. A very
  // thin drag gives 0 or less, so nothing is saved or put back, though the rectangle is still
  // erased.
  const int w = x2 - x1 - 1, h = y2 - y1 - 1;
  std::vector<int> saved;   // the inside of the frame (-1 outside the picture)
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) saved.push_back(raster::GetPixel(*p, x1 + 1 + x, y1 + 1 + y));
  // The frame's bottom-right corner follows the pointer until a press.
  int nx = x2, ny = y2;
  GraphicsLocator e{};
  // If the events end without a press, nx and ny keep the old corner. The inside then returns to
  // its own place, since x2 - w is x1 + 1.
  while (GraphicsServices.WaitLocatorEvent(&e)) {
    if (e.Kind == GraphicsLocatorPress) {
      nx = e.X;
      ny = e.Y;
      break;
    }
  }
  // Done after saving and before drawing, because the new place may overlap the old one.
  EraseRectangle(x1, y1, x2, y2);
  // The press marks the bottom-right corner of the frame: at nx = 100 with w = 29 the pixels fill
  // columns 71 to 99.
  const int left = nx - w, top = ny - h;
  raster::DrawState st;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int c = saved[static_cast<size_t>(y) * w + x];
      // Points that lay outside the picture were saved as -1 and carry no colour to put back.
      if (c < 0) continue;
      st.colour = static_cast<uint8_t>(c);
      raster::SetPixel(*p, st, left + x, top + y);
    }
  ShowCurrent();
  CaptureToBackBuffer();
  return 1;
}

int SetScreenTextPosition() {
  int x = 0, y = 0;
  if (!GetIntArg(&x, ScreenTextPosition.X, 0, 3000, "String position x =", 1)) return 0;
  if (!GetIntArg(&y, ScreenTextPosition.Y, 0, 3000, "String position y =", 1)) return 0;
  // Stored after both answers are in, so giving up at the second question keeps the earlier
  // position.
  ScreenTextPosition = ScreenTextPositionRecord{x, y, 1};
  return 1;
}

int DrawScreenString(const char* text, int x1, int y1, int x2, int y2) {
  raster::Image* p = CurrentPicture();
  if (!p || !text) return 0;
  int x = std::min(x1, x2), y = std::min(y1, y2);
  if (ScreenTextPosition.Set) {
    x = ScreenTextPosition.X;
    y = ScreenTextPosition.Y;
    // The position serves one string; the next one asks for a rectangle again unless a new
    // position is set.
    ScreenTextPosition.Set = 0;
  }
  // The string drawn at its corner, in the mark colour on a transparent background.
  const raster::DrawState st = raster::MakeState(static_cast<uint8_t>(MarkColourIndex));
  // Line ends at the tail are dropped, which matters for the time text, as ctime_r ends it with a
  // newline.
  int n = static_cast<int>(std::strlen(text));
  while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r')) --n;
  raster::DrawText(*p, st, ScreenFontOf(ScreenTextSettings.FaceName, ScreenTextSettings.Size), x, y,
                   text, n);
  ShowCurrent();
  return 1;
}

raster::Font ScreenFontOf(const char* face, int tenths) {
  // Turns tenths of a point into tenths of a pixel. With 96 pixels per inch, size 100 gives 100 *
  // 96 / 72 = 133, which rounds to 13 pixels, passed on as -13. The height is kept between -2000
  // and -1.
  const int t = static_cast<int>(static_cast<long long>(tenths) * ScreenPixelsPerInch / 72);
  int height = -static_cast<int>(t / 10.0 + 0.5);
  if (height >= 0) height = -1;   // a size of nothing still draws a text one can find
  if (height < -2000) height = -2000;
  char name[32];
  // The face name is cut to the 31 characters that fit before the closing zero; a null face
  // becomes an empty name.
  std::snprintf(name, sizeof name, "%.31s", face ? face : "");
  return raster::MakeFont(name, height, 600, 0);
}

// Takes the face from dialog field 0, so it depends on the result the text dialog has just left
// there.
raster::Font PaintRotatedText() { return ScreenFontOf(DialogFieldTable[0].ResultText, ScreenTextSettings.Size); }

namespace {

// The corner of a string: the set position, else a dragged rectangle (2 when cancelled).
int StringCorner(int* x1, int* y1, int* x2, int* y2) {
  *x1 = *y1 = *x2 = *y2 = 0;
  // With a set position no drag is asked for. The corners stay 0, and DrawScreenString uses the
  // set position instead of them.
  if (ScreenTextPosition.Set) return 1;
  return GraphicsServices.DragTwoPoints(x1, y1, x2, y2);
}

}  // namespace

int WriteStringOnScreen() {
  int x1, y1, x2, y2;
  if (StringCorner(&x1, &y1, &x2, &y2) != 1) return 0;
  char text[256];
  if (!GetStringArg(text, " ", "Writing on screen ", 1)) return 0;
  return DrawScreenString(text, x1, y1, x2, y2);
}

// Fills the dialog's fields from the stored settings, runs it, takes the answers back into those
// settings and draws the text. The settings last, so the next call offers them as defaults.
int WriteScreenText() {
  // The dialog's colour list in its order, and the palette index of each.
  static const char* const names[8] = {"Black", "Red", "Green", "Blue", "Cyan", "Magenta", "Yellow", "White"};
  // Must stay in step with names: entry 4 is Cyan there and palette index 3 here.
  static const int palette[8] = {0, 4, 2, 1, 3, 5, 14, 15};
  ScreenTextSettingsRecord& t = ScreenTextSettings;
  std::snprintf(DialogTitle, sizeof DialogTitle, "%s", "Write text string on the screen");
  std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", "TEXTDLG_SCREEN");
  const int colour = t.Colour >= 0 && t.Colour < 8 ? t.Colour : 0;
  struct Slot {
    int Index, Control;
    std::string Text;
  };
  // The first number is the row in DialogFieldTable, where row 1 is not used, and the second is
  // the control's id. Size is shown in whole points, so 100 appears as 10.
  const Slot slots[] = {{0, 1001, t.FaceName[0] ? t.FaceName : "Times New Roman"},
                        {2, 1002, std::to_string(t.Size / 10)},
                        {3, 103, std::to_string(t.X)},
                        {4, 104, std::to_string(t.Y)},
                        {5, 105, t.Text},
                        {6, 1005, names[colour]}};
  for (const Slot& f : slots) {
    DialogFieldTable[f.Index].ControlId = f.Control;
    std::snprintf(DialogFieldTable[f.Index].DefaultText, DialogTextSize, "%s", f.Text.c_str());
    // Emptied so that an answer from an earlier dialog cannot be taken for a new one.
    DialogFieldTable[f.Index].ResultText[0] = '\0';
  }
  RunScreenTextDialog();
  if (CancelFlag) {
    // The cancel is used up here, so that it does not reach a later command; the text settings
    // keep their old values.
    CancelFlag = 0;
    return 0;
  }
  std::snprintf(t.FaceName, sizeof t.FaceName, "%.31s", DialogFieldTable[0].ResultText);   // 31 used
  const long size = std::strtol(DialogFieldTable[2].ResultText, nullptr, 10);
  // Accepts 1 to 1000 points and stores tenths. Text that is not a number reads as 0 and so keeps
  // the old size.
  t.Size = size > 0 && size <= 1000 ? static_cast<int>(size) * 10 : t.Size;
  const long x = std::strtol(DialogFieldTable[3].ResultText, nullptr, 10);
  const long y = std::strtol(DialogFieldTable[4].ResultText, nullptr, 10);
  // Held within 0 to 30000, where an unreadable entry becomes 0.
  t.X = x < 0 ? 0 : (x > 30000 ? 30000 : static_cast<int>(x));
  t.Y = y < 0 ? 0 : (y > 30000 ? 30000 : static_cast<int>(y));
  std::snprintf(t.Text, sizeof t.Text, "%.255s", DialogFieldTable[5].ResultText);
  // The colour combo gives its choice as an index; a name is taken too.
  const char* c = DialogFieldTable[6].ResultText;
  char* end = nullptr;
  const long index = std::strtol(c, &end, 10);
  // end differs from c when digits were read, so an empty answer is not taken as index 0. The loop
  // below then accepts a colour name, and with no match the old colour stays.
  if (end != c && index >= 0 && index < 8) t.Colour = static_cast<int>(index);
  for (int k = 0; k < 8; ++k)
    if (std::strcmp(c, names[k]) == 0) t.Colour = k;
  // The choice becomes the mark colour, so it also applies to later strings and to the frames of
  // filled areas.
  MarkColourIndex = palette[t.Colour >= 0 && t.Colour < 8 ? t.Colour : 0];
  // The text in the chosen face and size, its top-left at (x, y), on a transparent background.
  raster::Image* p = CurrentPicture();
  if (!p) return 0;
  const raster::DrawState st = raster::MakeState(static_cast<uint8_t>(MarkColourIndex));
  raster::DrawText(*p, st, PaintRotatedText(), t.X, t.Y, t.Text, static_cast<int>(std::strlen(t.Text)));
  ShowCurrent();
  RefreshBackBufferFromWindow();
  return 1;
}

int WriteTimeOnScreen() {
  int x1, y1, x2, y2;
  if (StringCorner(&x1, &y1, &x2, &y2) != 1) return 0;
  const std::time_t now = std::time(nullptr);
  // ctime_r needs at least 26 bytes here.
  char text[64];
  if (!ctime_r(&now, text)) return 0;
  return DrawScreenString(text, x1, y1, x2, y2);
}

int ClearWindowRecord(int index) {
  ClearGraphicsWindow(index);
  return 1;
}

// Gives the window being drawn to, which is a different variable from the CurrentWindowIndex that
// CurrentPicture uses.
int CurrentGraphicsWindow() { return DrawWindowIndex; }

int DestroyWindowRecord(int index) {
  if (index < 0 || index >= WindowTableSize) return 0;
  if (WindowTable[index].Handle) ui::DisposeWindow(WindowTable[index].Handle);
  // Cleared after the window is disposed of, so CurrentPicture stops using this slot and falls
  // back to the main window. A slot that is already empty also returns 1.
  WindowTable[index].Handle = 0;
  WindowTable[index].InUse = 0;
  return 1;
}

int ForeColourMenu() {
  // Both entries are looked up at run time and may be unset; the menu is then reported as not
  // done.
  if (!GraphicsServices.ChooseInMenu || !GraphicsServices.IsMenuItemPicked) return 0;
  if (!GraphicsServices.ChooseInMenu("FORECOLOR")) return 0;
  if (GraphicsServices.IsMenuItemPicked("FORECOLOR", "Quit")) return 0;   // the colour stays
  struct Named {
    const char* Name;
    int Index;
  };
  // Pairs each menu name with its palette index, the same pairs as in WriteScreenText. The first
  // name found picked decides.
  static const Named colours[] = {{"White", 15}, {"Black", 0}, {"Red", 4},  {"Yellow", 14},
                                  {"Green", 2},  {"Blue", 1},  {"Cyan", 3}, {"Magenta", 5}};
  for (const Named& c : colours)
    if (GraphicsServices.IsMenuItemPicked("FORECOLOR", c.Name)) {
      MarkColourIndex = c.Index;
      return 1;
    }
  return 0;
}

// Starting values: black marks, 10 point text at 30, 40 and no set position. The progress record
// from PrintPage.cpp is cleared here as well.
void ResetScreenImage() {
  MarkColourIndex = 0;
  ScreenTextSettings = ScreenTextSettingsRecord{};
  ScreenTextSettings.Size = 100;
  ScreenTextSettings.X = 30;
  ScreenTextSettings.Y = 40;
  ScreenTextPosition = ScreenTextPositionRecord{};
  ProgressBar = ProgressBarRecord{};
}

// ---- Connections ----------------------------------------------------------------------------

namespace {

// These wrappers give the tools the signature BindMenuAction takes; the argument is not used.
int ImageColourAction(const char*) { return ForeColourMenu(); }
int ImageEraseAction(const char*) { return EraseScreenArea(); }
int ImageBackColourAction(const char*) { return FillScreenArea(); }
int ImageMoveAction(const char*) { return MoveImageArea(); }
int ImageSaveAction(const char*) { return SaveScreenBitmap(); }
int ImageSaveAsAction(const char*) { return SaveScreenCommand(); }
int ImageOpenBmpAction(const char*) { return ShowPictureFile(); }
int ImagePositionAction(const char*) { return SetScreenTextPosition(); }
// Asks for a plain string and its place, while ImageDrawStringAction below opens the full text
// dialog with face, size and colour.
int ImageTextAction(const char*) { return WriteStringOnScreen(); }
int ImageTimeAction(const char*) { return WriteTimeOnScreen(); }
int ImageDrawStringAction(const char*) { return WriteScreenText(); }
int PrintAction(const char*) { return StartPrintThread(); }
int PrinterCheckAction(const char*) { return CheckPrinter(); }

}  // namespace

// Some tools are connected twice, as direct entries in MenuBarServices and by action name. The
// names must match those the menus use.
int RegisterScreenImageActions() {
  MenuBarServices.SaveScreenBitmap = SaveScreenBitmap;
  MenuBarServices.SaveScreenCommand = SaveScreenCommand;
  MenuBarServices.ShowPictureFile = ShowPictureFile;
  MenuBarServices.StartPrintThread = StartPrintThread;
  MenuBarServices.WriteScreenText = WriteScreenText;
  GraphicsServices.ShowBmpFile = ShowBmpFile;
  BindMenuAction("ImageColour", ImageColourAction);
  BindMenuAction("ImageErase", ImageEraseAction);
  BindMenuAction("ImageBackColour", ImageBackColourAction);
  BindMenuAction("ImageMove", ImageMoveAction);
  BindMenuAction("ImageSave", ImageSaveAction);
  BindMenuAction("ImageSaveAs", ImageSaveAsAction);
  BindMenuAction("ImageOpenBmp", ImageOpenBmpAction);
  BindMenuAction("ImagePosition", ImagePositionAction);
  BindMenuAction("ImageText", ImageTextAction);
  BindMenuAction("ImageTime", ImageTimeAction);
  BindMenuAction("ImageDrawString", ImageDrawStringAction);
  BindMenuAction("StartPrintThread", PrintAction);
  BindMenuAction("PrinterCheck", PrinterCheckAction);
  return 1;
}
