// Helpers shared by the raster sources only; the rest of the program includes raster.h.
#pragma once

#include "platform/raster/raster.h"

namespace raster {

// Writes pixels [x0, x1] of row y, which the caller has already clipped.
inline void WriteRun(Image& img, const DrawState& st, int x0, int x1, int y) {
  uint8_t* p = img.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(img.width);
  if (st.mode == DRAW_XOR) {
    for (int x = x0; x <= x1; ++x) p[x] ^= st.colour;
  } else {
    for (int x = x0; x <= x1; ++x) p[x] = st.colour;
  }
}

// Writes one pixel when it lies inside the clip box.
inline void PlotIn(Image& img, const DrawState& st, const Rect& box, int x, int y) {
  if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) return;
  uint8_t& p = img.pixels[static_cast<size_t>(y) * static_cast<size_t>(img.width) +
                          static_cast<size_t>(x)];
  p = st.mode == DRAW_XOR ? static_cast<uint8_t>(p ^ st.colour) : st.colour;
}

// Writes the span [x0, x1] of row y, cut to the clip box.
inline void SpanIn(Image& img, const DrawState& st, const Rect& box, int x0, int x1, int y) {
  if (y < box.top || y >= box.bottom) return;
  if (x0 > x1) {
    int t = x0;
    x0 = x1;
    x1 = t;
  }
  if (x0 < box.left) x0 = box.left;
  if (x1 >= box.right) x1 = box.right - 1;
  if (x0 > x1) return;
  WriteRun(img, st, x0, x1, y);
}

// The same with 64-bit ends, for figures whose coordinates may pass the int range.
inline void SpanIn64(Image& img, const DrawState& st, const Rect& box, int64_t x0, int64_t x1,
                     int64_t y) {
  if (y < box.top || y >= box.bottom || x0 > x1) return;
  if (x0 < box.left) x0 = box.left;
  if (x1 >= box.right) x1 = box.right - 1;
  if (x0 > x1) return;
  WriteRun(img, st, static_cast<int>(x0), static_cast<int>(x1), static_cast<int>(y));
}

}  // namespace raster
