// 8-bit palette rasters: the pictures every window shows and every drawing routine draws into.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace raster {

struct Rgb {
  uint8_t r, g, b;
};

// A picture of width x height palette indices, row 0 at the top.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;       // width * height indices, row by row
  std::array<Rgb, 256> palette{};    // colour of each index
};

// Makes an image of the given size filled with index `fill`. Sizes below 0 become 0.
void InitImage(Image& img, int width, int height, uint8_t fill = 0);

}  // namespace raster
