// BMP files: uncompressed 8-bit palette and 24-bit pictures, written and read with every
// header field checked against the file's length before it is trusted.
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "platform/raster/raster_internal.h"

namespace raster {

namespace {

// The two headers of a BMP file, in their file order and sizes. They are read and written
// field by field in little-endian order; the packing only makes the size checks hold.
#pragma pack(push, 1)
struct BmpFileHeader {
  uint16_t bfType;       // "BM"
  uint32_t bfSize;       // whole file
  uint16_t bfReserved1;
  uint16_t bfReserved2;
  // Reading seeks the rows through this offset, so a gap between the palette and the first row is
  // accepted.
  uint32_t bfOffBits;    // start of the pixel rows
};
struct BmpInfoHeader {
  uint32_t biSize;       // 40, or more for the later header versions
  int32_t biWidth;
  int32_t biHeight;      // > 0 bottom-up, < 0 top-down
  uint16_t biPlanes;     // 1
  uint16_t biBitCount;   // 8, 24 (32 is read too)
  uint32_t biCompression;// 0: none
  // Padded row length times height when written; reading ignores it and works the size out from
  // width, height and bit count.
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;    // palette entries; 0 means all 2^bits
  uint32_t biClrImportant;
};
#pragma pack(pop)
// The literal offsets 14 and 40 in the encoder and reader rest on these sizes. Without the
// packing, bfSize would be aligned to 4 bytes and the file header would grow to 16.
static_assert(sizeof(BmpFileHeader) == 14, "BMP file header is 14 bytes");
static_assert(sizeof(BmpInfoHeader) == 40, "BMP info header is 40 bytes");

// 96 / 0.0254 = 3779.5, rounded up.
constexpr uint32_t kPixelsPerMeter = 3780;   // 96 dots per inch
// Limit on width * height when reading, checked before anything is allocated. 16384 x 16384 is
// exactly the limit and still passes.
constexpr uint64_t kMaxPixels = uint64_t{1} << 28;

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

void Put16(std::vector<uint8_t>& o, uint16_t v) {
  o.push_back(static_cast<uint8_t>(v));
  o.push_back(static_cast<uint8_t>(v >> 8));
}
// Low byte first, whatever the byte order of the machine: 0x01020304 goes out as 04 03 02 01.
void Put32(std::vector<uint8_t>& o, uint32_t v) {
  for (int i = 0; i < 4; ++i) o.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened to uint32_t before its shift; as a plain int, a top byte of 0x80 or more
// shifted by 24 would reach the sign bit.
uint32_t Get32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// Needs 14 readable bytes at p; the caller checks the length first.
BmpFileHeader ReadFileHeader(const uint8_t* p) {
  BmpFileHeader h;
  h.bfType = Get16(p);
  h.bfSize = Get32(p + 2);
  h.bfReserved1 = Get16(p + 6);
  h.bfReserved2 = Get16(p + 8);
  h.bfOffBits = Get32(p + 10);
  return h;
}

// Needs 40 readable bytes at p. Longer header versions start with these same fields, so the rest
// of a longer header is skipped by way of biSize. Width and height are converted to signed so that
// a top-down file's negative height survives: 0xFFFFFFFE becomes -2.
BmpInfoHeader ReadInfoHeader(const uint8_t* p) {
  BmpInfoHeader h;
  h.biSize = Get32(p);
  h.biWidth = static_cast<int32_t>(Get32(p + 4));
  h.biHeight = static_cast<int32_t>(Get32(p + 8));
  h.biPlanes = Get16(p + 12);
  h.biBitCount = Get16(p + 14);
  h.biCompression = Get32(p + 16);
  h.biSizeImage = Get32(p + 20);
  h.biXPelsPerMeter = static_cast<int32_t>(Get32(p + 24));
  h.biYPelsPerMeter = static_cast<int32_t>(Get32(p + 28));
  h.biClrUsed = Get32(p + 32);
  h.biClrImportant = Get32(p + 36);
  return h;
}

void WriteFileHeader(std::vector<uint8_t>& o, const BmpFileHeader& h) {
  Put16(o, h.bfType);
  Put32(o, h.bfSize);
  Put16(o, h.bfReserved1);
  Put16(o, h.bfReserved2);
  Put32(o, h.bfOffBits);
}

void WriteInfoHeader(std::vector<uint8_t>& o, const BmpInfoHeader& h) {
  Put32(o, h.biSize);
  Put32(o, static_cast<uint32_t>(h.biWidth));
  Put32(o, static_cast<uint32_t>(h.biHeight));
  Put16(o, h.biPlanes);
  Put16(o, h.biBitCount);
  Put32(o, h.biCompression);
  Put32(o, h.biSizeImage);
  Put32(o, static_cast<uint32_t>(h.biXPelsPerMeter));
  Put32(o, static_cast<uint32_t>(h.biYPelsPerMeter));
  Put32(o, h.biClrUsed);
  Put32(o, h.biClrImportant);
}

// Bytes of one stored row, rounded up to whole 32-bit words. Five pixels at 24 bits are 120 bits:
// (120 + 31) / 32 = 4 words, so 16 bytes, of which 15 hold pixels and 1 is padding. The 64-bit
// arithmetic keeps width * bits from wrapping.
uint64_t RowBytes(uint64_t width, unsigned bits) { return (width * bits + 31) / 32 * 4; }

// Palette for colours beyond 256: a 6 x 7 x 6 cube (252 colours) and 4 greys.
void CubePalette(std::array<Rgb, 256>& pal) {
  // Entry r * 42 + g * 6 + b holds the colour of step (r, g, b): step (1, 2, 3) is entry 57,
  // colour (51, 85, 153). Green gets the seventh level.
  int n = 0;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 7; ++g)
      for (int b = 0; b < 6; ++b)
        pal[n++] = Rgb{static_cast<uint8_t>(r * 51), static_cast<uint8_t>(g * 255 / 6), static_cast<uint8_t>(b * 51)};
  // Entries 252..255. The cube's red and green levels coincide only at 0 and 255, so black and
  // white are its only exact greys; these fill in between.
  const uint8_t greys[4] = {64, 96, 160, 192};
  for (uint8_t v : greys) pal[n++] = Rgb{v, v, v};
}

// Packs a colour as 0xRRGGBB, distinct for each colour, so it can serve as a hash map key.
uint32_t Key(Rgb c) { return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b; }

}  // namespace

int EncodeBmp(const Image& img, int bitsPerPixel, std::vector<uint8_t>& out, std::string* error) {
  if (bitsPerPixel != 8 && bitsPerPixel != 24) {
    SetError(error, "BMP bit count must be 8 or 24, not " + std::to_string(bitsPerPixel));
    return 0;
  }
  // The size comparison also guards the row loop below, which reads width * height indices through
  // a raw pointer.
  if (img.width <= 0 || img.height <= 0 ||
      img.pixels.size() != static_cast<size_t>(img.width) * static_cast<size_t>(img.height)) {
    SetError(error, "The picture is empty");
    return 0;
  }
  unsigned bits = static_cast<unsigned>(bitsPerPixel);
  uint64_t row = RowBytes(static_cast<uint64_t>(img.width), bits);
  uint64_t paletteBytes = bits == 8 ? 256 * 4 : 0;
  // Pixel rows start at 54 for 24 bits, and at 54 + 1024 = 1078 for 8 bits. A 3 x 2 picture at 24
  // bits has rows of 12 bytes, 54 + 24 = 78 in total.
  uint64_t offset = 14 + 40 + paletteBytes;
  uint64_t total = offset + row * static_cast<uint64_t>(img.height);
  // Must come before the casts to 32-bit header fields below, which would otherwise cut the sizes
  // short.
  if (total > 0x7FFFFFFFu) {
    SetError(error, "The picture is too large for a BMP file");
    return 0;
  }
  BmpFileHeader fh{0x4D42, static_cast<uint32_t>(total), 0, 0, static_cast<uint32_t>(offset)};
  BmpInfoHeader ih{40, img.width, img.height, 1, static_cast<uint16_t>(bits), 0,
                   static_cast<uint32_t>(row * static_cast<uint64_t>(img.height)),
                   kPixelsPerMeter, kPixelsPerMeter, bits == 8 ? 256u : 0u, 0};
  // Cleared only after the last check, so a refusal leaves the caller's bytes as they were.
  out.clear();
  out.reserve(static_cast<size_t>(total));
  WriteFileHeader(out, fh);
  WriteInfoHeader(out, ih);
  if (bits == 8)
    for (const Rgb& c : img.palette) {
      // BMP stores colours as blue, green, red; a palette entry has a fourth, zero byte.
      out.push_back(c.b);
      out.push_back(c.g);
      out.push_back(c.r);
      out.push_back(0);
    }
  for (int y = img.height - 1; y >= 0; --y) {
    const uint8_t* p = img.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(img.width);
    size_t start = out.size();
    if (bits == 8) {
      out.insert(out.end(), p, p + img.width);
    } else {
      for (int x = 0; x < img.width; ++x) {
        const Rgb& c = img.palette[p[x]];
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
      }
    }
    // Pads the row with zeros to its full length; `start` is where this row began.
    out.resize(start + static_cast<size_t>(row), 0);
  }
  return 1;
}

int WriteBmp(const char* path, const Image& img, int bitsPerPixel, std::string* error) {
  if (!path || !*path) {
    SetError(error, "No BMP file name");
    return 0;
  }
  std::vector<uint8_t> bytes;
  if (!EncodeBmp(img, bitsPerPixel, bytes, error)) return 0;
  // Written beside the target and renamed, so a failed write never leaves half a file.
  std::string tmp = std::string(path) + ".part";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    SetError(error, std::string("Cannot create the BMP file ") + path);
    return 0;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first in the condition so that the file is closed even after a short write. Its
  // result counts too, because buffered bytes may fail to reach the disk only then.
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), path) != 0) {
    std::remove(tmp.c_str());
    SetError(error, std::string("Cannot write the BMP file ") + path);
    return 0;
  }
  return 1;
}

// Checks run from the headers to the pixel data, each relying on the ones before it, and the
// picture is built in a local image that replaces `img` only at the end.
int ReadBmpBytes(const uint8_t* data, size_t size, Image& img, int paletteMode, std::string* error) {
  const uint64_t len = size;
  if (!data || len < 14 + 40) {
    SetError(error, "Not a BMP file: too short for its headers");
    return 0;
  }
  BmpFileHeader fh = ReadFileHeader(data);
  if (fh.bfType != 0x4D42) {
    SetError(error, "Not a BMP file: it does not begin with \"BM\"");
    return 0;
  }
  // A size of 0 is tolerated, and so are extra bytes after the stated size; only a file shorter
  // than its header says is refused here.
  if (fh.bfSize != 0 && fh.bfSize > len) {
    SetError(error, "BMP file is truncated: its header gives " + std::to_string(fh.bfSize) + " bytes, the file has " +
                        std::to_string(len));
    return 0;
  }
  BmpInfoHeader ih = ReadInfoHeader(data + 14);
  // Added in 64 bits, since a biSize near 2^32 would wrap and pass the test.
  if (ih.biSize < 40 || 14 + uint64_t{ih.biSize} > len) {
    SetError(error, "BMP file has an unsupported or cut header (size " + std::to_string(ih.biSize) + ")");
    return 0;
  }
  if (ih.biPlanes != 1) {
    SetError(error, "BMP file has " + std::to_string(ih.biPlanes) + " planes; 1 is required");
    return 0;
  }
  unsigned bits = ih.biBitCount;
  if (bits != 8 && bits != 24 && bits != 32) {
    SetError(error, "BMP bit count " + std::to_string(bits) + " is not supported (8, 24 or 32)");
    return 0;
  }
  if (ih.biCompression != 0) {
    SetError(error, "Compressed BMP files are not supported (compression " + std::to_string(ih.biCompression) + ")");
    return 0;
  }
  // Widened before negating: the lowest 32-bit value, -2147483648, has no positive 32-bit
  // counterpart.
  int64_t height = ih.biHeight;
  bool topDown = height < 0;
  if (topDown) height = -height;
  if (ih.biWidth <= 0 || height <= 0) {
    SetError(error, "BMP file has an invalid size " + std::to_string(ih.biWidth) + " x " + std::to_string(ih.biHeight));
    return 0;
  }
  uint64_t w = static_cast<uint64_t>(ih.biWidth), h = static_cast<uint64_t>(height);
  if (w * h > kMaxPixels) {
    SetError(error, "BMP file is too large: " + std::to_string(w) + " x " + std::to_string(h) + " pixels");
    return 0;
  }
  uint64_t paletteAt = 14 + uint64_t{ih.biSize};
  // Stays 0 for 24 and 32 bits, so a palette in such a file is not read, merely stepped over by
  // the pixel offset.
  uint64_t colours = 0;
  if (bits == 8) {
    colours = ih.biClrUsed == 0 ? 256 : ih.biClrUsed;
    if (colours > 256) {
      SetError(error, "BMP palette of " + std::to_string(ih.biClrUsed) + " colours is invalid (at most 256)");
      return 0;
    }
  }
  uint64_t paletteEnd = paletteAt + colours * 4;
  uint64_t row = RowBytes(w, bits);
  uint64_t dataBytes = row * h;  // w and h below 2^28 each: no overflow
  if (fh.bfOffBits < paletteEnd) {
    SetError(error, "BMP pixel offset " + std::to_string(fh.bfOffBits) + " points into the headers or palette");
    return 0;
  }
  // The offset is compared first so that the subtraction cannot wrap below zero.
  if (fh.bfOffBits > len || dataBytes > len - fh.bfOffBits) {
    SetError(error, "BMP file is truncated: " + std::to_string(w) + " x " + std::to_string(h) + " pixels need " +
                        std::to_string(dataBytes) + " bytes from offset " + std::to_string(fh.bfOffBits) +
                        ", the file has " + std::to_string(len));
    return 0;
  }

  Image out;
  // Carries the caller's palette over for BMP_NEAREST, which maps onto it; the other paths replace
  // it.
  out.palette = img.palette;
  InitImage(out, static_cast<int>(w), static_cast<int>(h), 0);
  if (bits == 8) {
    out.palette.fill(Rgb{0, 0, 0});
    for (uint64_t i = 0; i < colours; ++i) {
      const uint8_t* q = data + paletteAt + 4 * i;
      out.palette[i] = Rgb{q[2], q[1], q[0]};
    }
    for (uint64_t y = 0; y < h; ++y) {
      // `y` counts rows from the top of the picture. In a bottom-up file of 3 rows, y = 0 reads
      // stored row 2.
      const uint8_t* src = data + fh.bfOffBits + (topDown ? y : h - 1 - y) * row;
      // Copies w bytes, not `row`, leaving the padding behind. Every byte value is a valid index
      // because the palette has 256 entries.
      std::memcpy(out.pixels.data() + y * w, src, static_cast<size_t>(w));
    }
  } else {
    unsigned step = bits / 8;
    int count = 256;
    // Maps colour keys to palette indices. A built palette fills it beforehand; otherwise it is a
    // cache, so the search for the nearest entry runs once per distinct colour instead of once per
    // pixel.
    std::unordered_map<uint32_t, uint8_t> index;
    if (paletteMode == BMP_BUILD_PALETTE) {
      // The file's own colours when they fit, else the cube.
      std::array<Rgb, 256> pal{};
      int n = 0;
      bool fits = true;
      for (uint64_t y = 0; y < h && fits; ++y) {
        const uint8_t* src = data + fh.bfOffBits + y * row;
        for (uint64_t x = 0; x < w; ++x) {
          Rgb c{src[x * step + 2], src[x * step + 1], src[x * step]};
          if (index.count(Key(c))) continue;
          // Reached only by a colour not seen before, so exactly 256 distinct colours still fit
          // and the 257th gives up. The break leaves the row; `fits` ends the outer loop.
          if (n == 256) {
            fits = false;
            break;
          }
          index.emplace(Key(c), static_cast<uint8_t>(n));
          pal[n++] = c;
        }
      }
      if (!fits) {
        // The indices gathered so far refer to the abandoned palette and would give wrong colours
        // with the cube.
        index.clear();
        CubePalette(pal);
      }
      out.palette = pal;
    }
    for (uint64_t y = 0; y < h; ++y) {
      const uint8_t* src = data + fh.bfOffBits + (topDown ? y : h - 1 - y) * row;
      uint8_t* dst = out.pixels.data() + y * w;
      for (uint64_t x = 0; x < w; ++x) {
        Rgb c{src[x * step + 2], src[x * step + 1], src[x * step]};
        auto it = index.find(Key(c));
        if (it == index.end())
          it = index.emplace(Key(c), static_cast<uint8_t>(NearestPaletteIndex(out.palette, c, count))).first;
        dst[x] = it->second;
      }
    }
  }
  img = std::move(out);
  return 1;
}

int ReadBmp(const char* path, Image& img, int paletteMode, std::string* error) {
  if (!path || !*path) {
    SetError(error, "No BMP file name");
    return 0;
  }
  FILE* f = std::fopen(path, "rb");
  if (!f) {
    SetError(error, std::string("Cannot open the BMP file ") + path);
    return 0;
  }
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof(chunk), f)) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + got);
    // Checked after each chunk, so memory use stops growing within one chunk past the 2 GiB limit.
    if (bytes.size() > (size_t{1} << 31)) {
      std::fclose(f);
      SetError(error, std::string("BMP file is too large: ") + path);
      return 0;
    }
  }
  // Must be asked before fclose, as fread returns 0 both at the end of the file and on an error.
  bool readError = std::ferror(f) != 0;
  std::fclose(f);
  if (readError) {
    SetError(error, std::string("Cannot read the BMP file ") + path);
    return 0;
  }
  // Collected locally so that the path can be appended. An empty file also ends here, refused by
  // the length check.
  std::string why;
  if (!ReadBmpBytes(bytes.data(), bytes.size(), img, paletteMode, &why)) {
    SetError(error, why + ": " + path);
    return 0;
  }
  return 1;
}

}  // namespace raster
