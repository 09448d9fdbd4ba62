// BMP and PNG files: round trips of both BMP depths, refusal of broken files, PNG output.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/raster/raster.h"

using namespace raster;
namespace fs = std::filesystem;

namespace {

// Puts small indexed pictures through the BMP reader and writer and the PNG writer, checks chosen
// bytes of the result by offset, and decodes them again. TestPicture supplies known indices and
// colours, while Put16 and Put32 patch header fields of a valid file to make its variants. Tests
// without disk access go through EncodeBmp and ReadBmpBytes on byte vectors; the others write into
// a TempFolder, which deletes its directory when it goes out of scope, and load the bytes with
// ReadAll. The library calls return 1 for success and 0 for a refusal, with the reason in an error
// string.
struct TempFolder {
  fs::path path;
  TempFolder() {
    // mkdtemp replaces the X's in place, so the template has to be a writable array rather than a
    // pointer to a literal.
    char tmpl[] = "/tmp/qel_raster_XXXXXX";
    path = mkdtemp(tmpl);
  }
  // Also runs when an ASSERT ends the test early, because that is an ordinary return from the test
  // body.
  ~TempFolder() { fs::remove_all(path); }
  // Returns a temporary string; callers use c_str() within the same full expression, while it is
  // still alive.
  std::string File(const char* name) const { return (path / name).string(); }
};

// A file that cannot be opened gives an empty vector, because the stream iterator is then at its
// end from the start.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An odd-sized picture (rows need padding) using 40 distinct palette colours.
Image TestPicture(int w, int h) {
  Image img;
  InitImage(img, w, h, 0);
  // Red alone makes all 256 entries distinct, so an exact nearest match has one possible index.
  // Blue wraps modulo 256: entry 39 is (39, 216, 17), since 39 * 7 = 273.
  for (int i = 0; i < 256; ++i)
    img.palette[i] = Rgb{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7)};
  // Row and column both enter the value, so shifted or reversed rows show up. Pixel (2, 3) gets (6
  // + 33) % 40 = 39, the highest index used.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.pixels[static_cast<size_t>(y * w + x)] = static_cast<uint8_t>((x * 3 + y * 11) % 40);
  return img;
}

// Stores the low byte first, as BMP headers need on any host: 100 becomes 100, 0, 0, 0. The index
// is unchecked, so at + 3 must lie inside b.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

// The widths cover each possible row padding, 0 to 3 bytes, at both depths: width 5 needs 3 bytes
// of padding at 8 bits and 1 at 24 bits.
TEST(RasterBmp, BothDepthsRoundTripWithPaddedRows) {
  TempFolder tmp;
  for (int w : {1, 2, 3, 5, 8}) {
    Image img = TestPicture(w, 4);
    // 8 bits: indices and palette come back as they were.
    ASSERT_EQ(WriteBmp(tmp.File("p8.bmp").c_str(), img, 8), 1);
    std::vector<uint8_t> bytes = ReadAll(tmp.File("p8.bmp"));
    // Rounds the row up to a multiple of four bytes: width 5 gives (5 + 3) / 4 * 4 = 8.
    size_t row8 = (static_cast<size_t>(w) + 3) / 4 * 4;
    // File header, info header, and 256 palette entries of 4 bytes come before the rows; at width
    // 5 the file has 1078 + 32 = 1110 bytes.
    EXPECT_EQ(bytes.size(), 14u + 40u + 1024u + row8 * 4);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(bytes[28], 8);
    // Bottom-up: the first stored row is the picture's last.
    EXPECT_EQ(bytes[14 + 40 + 1024], img.pixels[static_cast<size_t>(3 * w)]);
    Image back;
    std::string error;
    ASSERT_EQ(ReadBmp(tmp.File("p8.bmp").c_str(), back, BMP_NEAREST, &error), 1) << error;
    EXPECT_EQ(back.width, w);
    EXPECT_EQ(back.height, 4);
    EXPECT_EQ(back.pixels, img.pixels);
    EXPECT_EQ(std::memcmp(back.palette.data(), img.palette.data(), sizeof(img.palette)), 0);

    // 24 bits: the colours; read against the same palette, the indices come back.
    ASSERT_EQ(WriteBmp(tmp.File("p24.bmp").c_str(), img, 24), 1);
    bytes = ReadAll(tmp.File("p24.bmp"));
    // Three bytes a pixel, then the same rounding: width 5 gives 15 bytes, stored as 16.
    size_t row24 = (static_cast<size_t>(w) * 3 + 3) / 4 * 4;
    EXPECT_EQ(bytes.size(), 14u + 40u + row24 * 4);
    // With no palette in the file the rows start at offset 54, and each pixel is stored as blue,
    // green, red.
    const Rgb& last = img.palette[img.pixels[static_cast<size_t>(3 * w)]];
    EXPECT_EQ(bytes[54], last.b);
    EXPECT_EQ(bytes[55], last.g);
    EXPECT_EQ(bytes[56], last.r);
    Image same;
    // Must be set before the read, because BMP_NEAREST maps the file's colours onto the palette
    // the image already holds.
    same.palette = img.palette;
    ASSERT_EQ(ReadBmp(tmp.File("p24.bmp").c_str(), same, BMP_NEAREST, &error), 1) << error;
    EXPECT_EQ(same.pixels, img.pixels);
    // With a built palette the colours of every pixel are kept.
    Image built;
    ASSERT_EQ(ReadBmp(tmp.File("p24.bmp").c_str(), built, BMP_BUILD_PALETTE, &error), 1) << error;
    ASSERT_EQ(built.pixels.size(), img.pixels.size());
    // A built palette may order its entries differently, so colours are compared here and not
    // indices.
    for (size_t i = 0; i < img.pixels.size(); ++i) {
      const Rgb& a = img.palette[img.pixels[i]];
      const Rgb& b = built.palette[built.pixels[i]];
      ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << i;
    }
  }
}

TEST(RasterBmp, ColoursMapToTheNearestEntryOrABuiltPalette) {
  // A 24-bit picture of more than 256 colours, read against a 3-entry palette and built.
  Image rgb;
  // A row of 32 pixels takes 96 bytes, already a multiple of four, so the offsets below need no
  // padding term.
  InitImage(rgb, 32, 16, 0);
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 256; ++i) rgb.palette[i] = Rgb{static_cast<uint8_t>(i), static_cast<uint8_t>(i / 2), 200};
  // The index wraps at 256, so the 512 pixels use each palette entry twice.
  for (size_t i = 0; i < rgb.pixels.size(); ++i) rgb.pixels[i] = static_cast<uint8_t>(i);
  ASSERT_EQ(EncodeBmp(rgb, 24, bytes), 1);
  // 512 pixels of 256 colours, plus a few more written straight into the rows.
  for (int k = 0; k < 40; ++k) bytes[54 + static_cast<size_t>(k) * 3] = static_cast<uint8_t>(k * 5 + 1);
  Image three;
  three.palette[0] = Rgb{0, 0, 0};
  three.palette[1] = Rgb{255, 128, 200};
  three.palette[2] = Rgb{128, 64, 200};
  std::string error;
  ASSERT_EQ(ReadBmpBytes(bytes.data(), bytes.size(), three, BMP_NEAREST, &error), 1) << error;
  for (size_t i = 0; i < three.pixels.size(); ++i) {
    // Picture row 0 is file row 15, and pixel 511 is in file row 15 - 15 = 0.
    size_t row = 15 - i / 32, col = i % 32;   // the file is bottom-up
    const uint8_t* q = bytes.data() + 54 + (row * 32 + col) * 3;
    // The limit of 3 keeps the expected index among the entries set above. The reader is given no
    // such limit, so the entries left at their defaults must not win there either.
    ASSERT_EQ(three.pixels[i], NearestPaletteIndex(three.palette, Rgb{q[2], q[1], q[0]}, 3)) << i;
  }
  EXPECT_EQ(NearestPaletteIndex(three.palette, Rgb{250, 120, 190}), 1);
  EXPECT_EQ(NearestPaletteIndex(three.palette, Rgb{120, 60, 200}), 2);
  Image built;
  // The 40 patched blues run from 1 to 196 and so differ from 200, while the second copy of each
  // patched colour is untouched. That makes 256 + 40 = 296 colours, more than a palette holds.
  ASSERT_EQ(ReadBmpBytes(bytes.data(), bytes.size(), built, BMP_BUILD_PALETTE, &error), 1) << error;
  // Too many colours for their own palette: each pixel takes a close cube colour.
  for (size_t i = 0; i < built.pixels.size(); ++i) {
    size_t row = 15 - i / 32, col = i % 32;
    const uint8_t* q = bytes.data() + 54 + (row * 32 + col) * 3;
    const Rgb& c = built.palette[built.pixels[i]];
    // The bound is on the sum of the channel differences, 74 in all, not on each channel by
    // itself.
    EXPECT_LE(std::abs(c.r - q[2]) + std::abs(c.g - q[1]) + std::abs(c.b - q[0]), 26 + 22 + 26) << i;
  }
}

TEST(RasterBmp, ThirtyTwoBitFilesAreReadWithoutTheirFourthByte) {
  // 2 x 1 pixels: pure red and pure blue, each followed by a filler byte.
  std::vector<uint8_t> b(14 + 40 + 8, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<uint32_t>(b.size()));
  Put32(b, 10, 54);
  Put32(b, 14, 40);
  Put32(b, 18, 2);
  Put32(b, 22, 1);
  Put16(b, 26, 1);
  Put16(b, 28, 32);
  // Stored as blue, green, red, filler: the first pixel is pure red. The 77 must not affect the
  // match.
  const uint8_t px[8] = {0, 0, 255, 77, 255, 0, 0, 77};
  std::memcpy(&b[54], px, 8);
  Image img;
  // Close to the file's colours but not equal, so the nearest search is needed; swapped channels
  // would give 2, 1 in place of 1, 2.
  img.palette[1] = Rgb{250, 0, 0};
  img.palette[2] = Rgb{0, 0, 250};
  std::string error;
  ASSERT_EQ(ReadBmpBytes(b.data(), b.size(), img, BMP_NEAREST, &error), 1) << error;
  EXPECT_EQ(img.pixels, (std::vector<uint8_t>{1, 2}));
}

TEST(RasterBmp, TopDownFilesAreRead) {
  Image img = TestPicture(3, 3);
  std::vector<uint8_t> bytes;
  ASSERT_EQ(EncodeBmp(img, 8, bytes), 1);
  // Turn the rows round and mark the height negative.
  std::vector<uint8_t> flipped = bytes;
  size_t at = 14 + 40 + 1024;
  // A row is 3 pixels and 1 padding byte. Copying out of the untouched original keeps a row from
  // being overwritten before it is read.
  for (int y = 0; y < 3; ++y) std::memcpy(&flipped[at + 4 * static_cast<size_t>(y)], &bytes[at + 4 * static_cast<size_t>(2 - y)], 4);
  Put32(flipped, 22, static_cast<uint32_t>(-3));
  Image back;
  ASSERT_EQ(ReadBmpBytes(flipped.data(), flipped.size(), back), 1);
  EXPECT_EQ(back.pixels, img.pixels);
}

TEST(RasterBmp, BrokenFilesAreRefusedAndTheImageIsKept) {
  Image img = TestPicture(5, 4);
  std::vector<uint8_t> good8, good24;
  ASSERT_EQ(EncodeBmp(img, 8, good8), 1);
  ASSERT_EQ(EncodeBmp(img, 24, good24), 1);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* words;   // part of the expected message
  };
  std::vector<Case> cases;
  // Works on a copy, so the good files stay intact for later cases. The change parameter is auto
  // because each lambda has its own type.
  auto edit = [&](const char* name, const std::vector<uint8_t>& base, const char* words, auto change) {
    std::vector<uint8_t> b = base;
    change(b);
    cases.push_back({name, b, words});
  };
  // data() of an empty vector may be null, so the length has to be judged before a byte is read.
  edit("empty", good8, "too short", [](auto& b) { b.clear(); });
  edit("headers cut", good8, "too short", [](auto& b) { b.resize(30); });
  edit("not BM", good8, "\"BM\"", [](auto& b) { b[0] = 'X'; });
  // Width 5 has 3 padding bytes a row, so this cut removes nothing but the padding of the last
  // stored row and must still be refused.
  edit("truncated rows", good8, "truncated", [](auto& b) { b.resize(b.size() - 3); });
  edit("truncated 24", good24, "truncated", [](auto& b) { b.resize(b.size() - 1); });
  // With the size field corrected, the missing half row can be noticed only by comparing the rows
  // with the real length.
  edit("rows cut, size fixed", good24, "truncated", [](auto& b) {
    b.resize(b.size() - 8);
    Put32(b, 2, static_cast<uint32_t>(b.size()));
  });
  // In 32-bit arithmetic this offset plus the 32 row bytes would wrap round to 16 and appear to
  // fit.
  edit("offset past the end", good8, "truncated", [](auto& b) { Put32(b, 10, 0xFFFFFFF0u); });
  // The palette of this file occupies bytes 54 to 1077, so rows cannot start at 100.
  edit("offset into palette", good8, "offset", [](auto& b) { Put32(b, 10, 100); });
  edit("offset into header", good24, "offset", [](auto& b) { Put32(b, 10, 20); });
  edit("absurd width", good8, "too large", [](auto& b) { Put32(b, 18, 0x40000000u); });
  edit("absurd height", good24, "too large", [](auto& b) { Put32(b, 22, 0x7FFFFFFFu); });
  // The rows would need 16384 * 3 * 16384 = 805306368 bytes, far more than the file holds.
  edit("huge but under the cap", good24, "truncated", [](auto& b) {
    Put32(b, 18, 16384);
    Put32(b, 22, 16384);
  });
  // The value is -2^31, whose positive counterpart does not fit in 32 signed bits.
  edit("most negative height", good8, "too large", [](auto& b) { Put32(b, 22, 0x80000000u); });
  edit("zero width", good8, "invalid size", [](auto& b) { Put32(b, 18, 0); });
  edit("negative width", good8, "invalid size", [](auto& b) { Put32(b, 18, static_cast<uint32_t>(-5)); });
  edit("16 bits", good24, "bit count 16", [](auto& b) { Put16(b, 28, 16); });
  edit("0 bits", good24, "bit count 0", [](auto& b) { Put16(b, 28, 0); });
  edit("compressed", good8, "Compressed", [](auto& b) { Put32(b, 30, 1); });
  edit("2 planes", good8, "planes", [](auto& b) { Put16(b, 26, 2); });
  edit("palette of 1000", good8, "palette", [](auto& b) { Put32(b, 46, 1000); });
  edit("palette of 2^32-1", good8, "palette", [](auto& b) { Put32(b, 46, 0xFFFFFFFFu); });
  edit("core header", good8, "header", [](auto& b) { Put32(b, 14, 12); });
  edit("header past the end", good8, "header", [](auto& b) { Put32(b, 14, 0xFFFFFFF0u); });
  edit("file size beyond", good8, "truncated", [](auto& b) { Put32(b, 2, static_cast<uint32_t>(b.size() + 1)); });
  for (const Case& c : cases) {
    // Differs in size from the 5 x 4 source, so a refused read that had already changed the target
    // would be noticed.
    Image keep = TestPicture(2, 2);
    std::string error;
    EXPECT_EQ(ReadBmpBytes(c.bytes.data(), c.bytes.size(), keep, BMP_NEAREST, &error), 0) << c.name;
    EXPECT_NE(error.find(c.words), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(keep.width, 2) << c.name;
    EXPECT_EQ(keep.pixels, TestPicture(2, 2).pixels) << c.name;
  }
  // A smaller palette count is fine: the missing entries are black, the offset may follow it.
  std::vector<uint8_t> small = good8;
  // The palette now ends at 54 + 160 = 214 while the rows still start at 1078, so they must be
  // found through the offset field.
  Put32(small, 46, 40);
  Image back;
  std::string error;
  ASSERT_EQ(ReadBmpBytes(small.data(), small.size(), back, BMP_NEAREST, &error), 1) << error;
  EXPECT_EQ(back.pixels, img.pixels);
  EXPECT_EQ(back.palette[39].r, img.palette[39].r);
  // The file still holds (200, 55, 120) at this entry's old place; black shows that bytes past the
  // stated count are not taken as colours.
  EXPECT_EQ(back.palette[200].r, 0);
  EXPECT_EQ(back.palette[200].g, 0);

  // Files: a missing one and a truncated one name the file; writing refuses empty pictures.
  TempFolder tmp;
  EXPECT_EQ(ReadBmp(tmp.File("none.bmp").c_str(), back, BMP_NEAREST, &error), 0);
  EXPECT_NE(error.find("none.bmp"), std::string::npos) << error;
  // The temporary stream is destroyed at the end of the statement, which closes the file before
  // ReadBmp opens it.
  std::ofstream(tmp.File("cut.bmp"), std::ios::binary).write(reinterpret_cast<const char*>(good8.data()), 100);
  EXPECT_EQ(ReadBmp(tmp.File("cut.bmp").c_str(), back, BMP_NEAREST, &error), 0);
  EXPECT_NE(error.find("cut.bmp"), std::string::npos) << error;
  Image empty;
  EXPECT_EQ(WriteBmp(tmp.File("e.bmp").c_str(), empty, 8, &error), 0);
  EXPECT_FALSE(fs::exists(tmp.File("e.bmp")));
  EXPECT_EQ(WriteBmp(tmp.File("e.bmp").c_str(), img, 16, &error), 0);
  EXPECT_NE(error.find("8 or 24"), std::string::npos) << error;
  EXPECT_EQ(WriteBmp(tmp.File("no/such/folder.bmp").c_str(), img, 8, &error), 0);
  EXPECT_NE(error.find("Cannot create"), std::string::npos) << error;
}

TEST(RasterPng, RgbAndPaletteFilesHaveTheSignatureAndThePixels) {
  TempFolder tmp;
  Image img = TestPicture(7, 5);
  for (int format : {PNG_AS_RGB, PNG_AS_PALETTE}) {
    std::string path = tmp.File(format == PNG_AS_RGB ? "rgb.png" : "pal.png");
    std::string error;
    ASSERT_EQ(WritePng(path.c_str(), img, format, &error), 1) << error;
    std::vector<uint8_t> bytes = ReadAll(path);
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(std::memcmp(bytes.data(), signature, 8), 0);
    EXPECT_FALSE(fs::exists(path + ".part"));
    // Read back as RGB: every pixel has its palette colour.
    png_image pi;
    // libpng's simplified interface requires a zeroed structure with the version set before
    // reading begins.
    std::memset(&pi, 0, sizeof(pi));
    pi.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&pi, path.c_str()));
    EXPECT_EQ(pi.width, 7u);
    EXPECT_EQ(pi.height, 5u);
    // Has to be checked before the next line overwrites the format found in the file.
    EXPECT_EQ((pi.format & PNG_FORMAT_FLAG_COLORMAP) != 0, format == PNG_AS_PALETTE);
    // Asks libpng to convert, so both kinds of file arrive as three bytes a pixel. The buffer size
    // depends on this format and is computed afterwards: 7 * 5 * 3 = 105 bytes.
    pi.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(pi));
    ASSERT_TRUE(png_image_finish_read(&pi, nullptr, rgb.data(), 0, nullptr));
    for (size_t i = 0; i < img.pixels.size(); ++i) {
      const Rgb& c = img.palette[img.pixels[i]];
      ASSERT_EQ(rgb[3 * i], c.r) << i;
      ASSERT_EQ(rgb[3 * i + 1], c.g) << i;
      ASSERT_EQ(rgb[3 * i + 2], c.b) << i;
    }
  }
  std::string error;
  Image empty;
  EXPECT_EQ(WritePng(tmp.File("e.png").c_str(), empty, PNG_AS_RGB, &error), 0);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(WritePng(tmp.File("no/such/x.png").c_str(), img, PNG_AS_RGB, &error), 0);
  EXPECT_NE(error.find("x.png"), std::string::npos) << error;
}
