// The image itself: sizes, rects, the drawing state, pixels, spans and copies.
#include <algorithm>
#include <cstring>

#include "platform/raster/raster_internal.h"

namespace raster {

void InitImage(Image& img, int width, int height, uint8_t fill) {
  img.width = width > 0 ? width : 0;
  img.height = height > 0 ? height : 0;
  img.pixels.assign(static_cast<size_t>(img.width) * static_cast<size_t>(img.height), fill);
}

void ClearImage(Image& img, uint8_t fill) {
  std::fill(img.pixels.begin(), img.pixels.end(), fill);
}

Rect MakeRect(int x, int y, int w, int h) {
  // Computed in 64 bits and saturated so huge sizes never wrap round.
  auto sat = [](int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  return Rect{x, y, sat(int64_t{x} + (w > 0 ? w : 0)), sat(int64_t{y} + (h > 0 ? h : 0))};
}

int RectEmpty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top ? 1 : 0; }

Rect IntersectRect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (RectEmpty(r)) r = Rect{0, 0, 0, 0};
  return r;
}

Rect ImageRect(const Image& img) { return Rect{0, 0, img.width, img.height}; }

DrawState MakeState(uint8_t colour, uint8_t mode) {
  DrawState st;
  st.colour = colour;
  st.mode = mode;
  return st;
}

void SetClip(DrawState& st, const Rect& clip) {
  st.clipOn = 1;
  st.clip = clip;
}

void ClearClip(DrawState& st) {
  st.clipOn = 0;
  st.clip = Rect{0, 0, 0, 0};
}

Rect ClipBox(const Image& img, const DrawState& st) {
  // An image whose pixel buffer does not match its size is treated as empty, so a
  // half-made image can never be written past its end.
  if (img.width <= 0 || img.height <= 0 ||
      img.pixels.size() != static_cast<size_t>(img.width) * static_cast<size_t>(img.height))
    return Rect{0, 0, 0, 0};
  Rect box = ImageRect(img);
  if (st.clipOn) box = IntersectRect(box, st.clip);
  return box;
}

int GetPixel(const Image& img, int x, int y) {
  if (x < 0 || y < 0 || x >= img.width || y >= img.height) return -1;
  size_t at = static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x);
  if (at >= img.pixels.size()) return -1;
  return img.pixels[at];
}

void SetPixel(Image& img, const DrawState& st, int x, int y) {
  PlotIn(img, st, ClipBox(img, st), x, y);
}

void DrawSpan(Image& img, const DrawState& st, int x0, int x1, int y) {
  SpanIn(img, st, ClipBox(img, st), x0, x1, y);
}

void CopyImage(Image& dst, const DrawState& st, int dx, int dy, const Image& src,
               const Rect& srcRect) {
  Rect box = ClipBox(dst, st);
  DrawState whole;  // the source only needs its own bounds
  Rect s = IntersectRect(srcRect, ClipBox(src, whole));
  if (RectEmpty(s) || RectEmpty(box)) return;
  // Destination of the cut source rect, in 64 bits since dx + offsets may pass int.
  int64_t ox = int64_t{dx} - srcRect.left, oy = int64_t{dy} - srcRect.top;
  int64_t l = std::max<int64_t>(s.left + ox, box.left);
  int64_t t = std::max<int64_t>(s.top + oy, box.top);
  int64_t r = std::min<int64_t>(s.right + ox, box.right);
  int64_t b = std::min<int64_t>(s.bottom + oy, box.bottom);
  if (l >= r || t >= b) return;
  int w = static_cast<int>(r - l);
  int sx = static_cast<int>(l - ox);
  // Overlapping copies inside one image run rows in the safe order; memmove handles a row.
  bool up = &dst == &src && oy > 0;
  for (int64_t k = 0; k < b - t; ++k) {
    int64_t y = up ? b - 1 - k : t + k;
    int sy = static_cast<int>(y - oy);
    uint8_t* d = dst.pixels.data() + static_cast<size_t>(y) * dst.width + static_cast<size_t>(l);
    const uint8_t* p = src.pixels.data() + static_cast<size_t>(sy) * src.width + sx;
    if (st.mode == DRAW_XOR) {
      if (&dst == &src) {
        // Same row may overlap: go in the direction that reads before it writes.
        if (d > p)
          for (int i = w - 1; i >= 0; --i) d[i] ^= p[i];
        else
          for (int i = 0; i < w; ++i) d[i] ^= p[i];
      } else {
        for (int i = 0; i < w; ++i) d[i] ^= p[i];
      }
    } else {
      std::memmove(d, p, static_cast<size_t>(w));
    }
  }
}

void StretchImage(Image& dst, const DrawState& st, const Rect& dstRect, const Image& src,
                  const Rect& srcRect) {
  if (RectEmpty(dstRect) || RectEmpty(srcRect)) return;
  if (&dst == &src) {
    Image copy = src;  // reading and writing one image would smear it
    StretchImage(dst, st, dstRect, copy, srcRect);
    return;
  }
  Rect box = IntersectRect(ClipBox(dst, st), dstRect);
  DrawState whole;
  Rect sbox = ClipBox(src, whole);
  if (RectEmpty(box) || RectEmpty(sbox)) return;
  int64_t dw = int64_t{dstRect.right} - dstRect.left, dh = int64_t{dstRect.bottom} - dstRect.top;
  int64_t sw = int64_t{srcRect.right} - srcRect.left, sh = int64_t{srcRect.bottom} - srcRect.top;
  std::vector<int> column(static_cast<size_t>(box.right - box.left));
  for (int x = box.left; x < box.right; ++x) {
    // (x - left) * sw may pass 64 bits when both rects are huge.
    int64_t s = srcRect.left + static_cast<int64_t>(static_cast<__int128>(int64_t{x} - dstRect.left) * sw / dw);
    column[static_cast<size_t>(x - box.left)] =
        s >= sbox.left && s < sbox.right ? static_cast<int>(s) : -1;
  }
  for (int y = box.top; y < box.bottom; ++y) {
    int64_t sy = srcRect.top + static_cast<int64_t>(static_cast<__int128>(int64_t{y} - dstRect.top) * sh / dh);
    if (sy < sbox.top || sy >= sbox.bottom) continue;
    const uint8_t* p = src.pixels.data() + static_cast<size_t>(sy) * src.width;
    uint8_t* d = dst.pixels.data() + static_cast<size_t>(y) * dst.width;
    for (int x = box.left; x < box.right; ++x) {
      int s = column[static_cast<size_t>(x - box.left)];
      if (s < 0) continue;
      if (st.mode == DRAW_XOR)
        d[x] ^= p[s];
      else
        d[x] = p[s];
    }
  }
}

int NearestPaletteIndex(const std::array<Rgb, 256>& palette, Rgb c, int count) {
  if (count <= 0) return 0;
  if (count > 256) count = 256;
  int best = 0;
  long bestD = -1;
  for (int i = 0; i < count; ++i) {
    long dr = long{palette[i].r} - c.r, dg = long{palette[i].g} - c.g, db = long{palette[i].b} - c.b;
    long d = dr * dr + dg * dg + db * db;
    if (bestD < 0 || d < bestD) {
      bestD = d;
      best = i;
      if (d == 0) break;
    }
  }
  return best;
}

}  // namespace raster
