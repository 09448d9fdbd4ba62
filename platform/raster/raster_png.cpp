// PNG files through libpng's simplified writer (no setjmp in our code).
#include <png.h>

#include <cstdio>
#include <cstring>

#include "platform/raster/raster_internal.h"

namespace raster {

// Turns an indexed image into a PNG in one of two layouts: the pixel bytes as they are with a
// colour table, or each pixel expanded through the palette to three RGB bytes. Either way libpng
// writes a temporary file that is then renamed to the target. Returns 1 on success, or 0 with the
// reason in error when the caller gave one.
int WritePng(const char* path, const Image& img, int format, std::string* error) {
  auto fail = [&](const std::string& text) {
    if (error) *error = text;
    return 0;
  };
  if (!path || !*path) return fail("No PNG file name");
  // libpng takes only a pointer and the sizes, so a buffer shorter than width * height would be
  // read past its end.
  if (img.width <= 0 || img.height <= 0 ||
      img.pixels.size() != static_cast<size_t>(img.width) * static_cast<size_t>(img.height))
    return fail("The picture is empty");
  png_image pi;
  std::memset(&pi, 0, sizeof(pi));
  pi.version = PNG_IMAGE_VERSION;
  pi.width = static_cast<png_uint_32>(img.width);
  pi.height = static_cast<png_uint_32>(img.height);
  std::vector<uint8_t> buffer;
  uint8_t colourMap[256 * 3];
  const void* pixels = nullptr;
  const void* map = nullptr;
  if (format == PNG_AS_PALETTE) {
    pi.format = PNG_FORMAT_RGB_COLORMAP;
    // A pixel byte can hold any value from 0 to 255, so the whole palette goes out.
    pi.colormap_entries = 256;
    for (int i = 0; i < 256; ++i) {
      colourMap[3 * i] = img.palette[i].r;
      colourMap[3 * i + 1] = img.palette[i].g;
      colourMap[3 * i + 2] = img.palette[i].b;
    }
    pixels = img.pixels.data();
    map = colourMap;
  } else {
    pi.format = PNG_FORMAT_RGB;
    buffer.resize(img.pixels.size() * 3);
    for (size_t i = 0; i < img.pixels.size(); ++i) {
      const Rgb& c = img.palette[img.pixels[i]];
      // Pixel i fills bytes 3i to 3i + 2; pixel 2 lands in bytes 6, 7 and 8.
      buffer[3 * i] = c.r;
      buffer[3 * i + 1] = c.g;
      buffer[3 * i + 2] = c.b;
    }
    pixels = buffer.data();
  }
  // Written beside the target and renamed, so a failed write never leaves half a file.
  std::string tmp = std::string(path) + ".part";
  // Row stride 0 tells libpng the rows are packed without padding, as both buffers are.
  if (!png_image_write_to_file(&pi, tmp.c_str(), 0, pixels, 0, map)) {
    std::string why = pi.message;
    png_image_free(&pi);
    std::remove(tmp.c_str());
    return fail(std::string("Cannot write the PNG file ") + path + ": " + why);
  }
  png_image_free(&pi);
  if (std::rename(tmp.c_str(), path) != 0) {
    std::remove(tmp.c_str());
    return fail(std::string("Cannot write the PNG file ") + path);
  }
  return 1;
}

}  // namespace raster
