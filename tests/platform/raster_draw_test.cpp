// Pixel-exact checks of the raster primitives on small images.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/raster/raster.h"

using namespace raster;

namespace {

using Pixels = std::set<std::pair<int, int>>;

Pixels SetPixels(const Image& img) {
  Pixels out;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (GetPixel(img, x, y) != 0) out.insert({x, y});
  return out;
}

// Rows of '.' (index 0) and '#' (anything else), for readable expectations.
std::string Picture(const Image& img) {
  std::string s;
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) s += GetPixel(img, x, y) ? '#' : '.';
    s += '\n';
  }
  return s;
}

Image Blank(int w, int h, uint8_t fill = 0) {
  Image img;
  InitImage(img, w, h, fill);
  return img;
}

// Reference line: for each major-axis coordinate inside the image, the step number and
// the documented minor offset round(i * db / da) (halves away from the start), in 128 bits.
Pixels ReferenceLine(int w, int h, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  Pixels out;
  int64_t dx = x1 - x0, dy = y1 - y0;
  int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  if (adx == 0 && ady == 0) return out;
  bool xMajor = adx >= ady;
  int64_t da = xMajor ? adx : ady, db = xMajor ? ady : adx;
  int64_t a0 = xMajor ? x0 : y0, b0 = xMajor ? y0 : x0;
  int sa = (xMajor ? dx : dy) < 0 ? -1 : 1, sb = (xMajor ? dy : dx) < 0 ? -1 : 1;
  int extent = xMajor ? w : h;
  for (int64_t a = 0; a < extent; ++a) {
    int64_t i = (a - a0) * sa;
    if (i < 0 || i >= da) continue;
    __int128 k = (__int128{2} * i * db + da) / (__int128{2} * da);
    int64_t b = b0 + sb * static_cast<int64_t>(k);
    int64_t x = xMajor ? a : b, y = xMajor ? b : a;
    if (x >= 0 && x < w && y >= 0 && y < h) out.insert({static_cast<int>(x), static_cast<int>(y)});
  }
  return out;
}

}  // namespace

TEST(RasterLine, EveryOctantStepsAsDocumentedAndLeavesTheEndPoint) {
  struct Case {
    int x0, y0, x1, y1;
    Pixels want;
  };
  const Case cases[] = {
      {5, 5, 10, 7, {{5, 5}, {6, 5}, {7, 6}, {8, 6}, {9, 7}}},   // x major, down-right
      {5, 5, 7, 10, {{5, 5}, {5, 6}, {6, 7}, {6, 8}, {7, 9}}},   // y major, down-right
      {5, 5, 3, 10, {{5, 5}, {5, 6}, {4, 7}, {4, 8}, {3, 9}}},   // y major, down-left
      {5, 5, 0, 7, {{5, 5}, {4, 5}, {3, 6}, {2, 6}, {1, 7}}},    // x major, down-left
      {5, 5, 0, 3, {{5, 5}, {4, 5}, {3, 4}, {2, 4}, {1, 3}}},    // x major, up-left
      {5, 5, 3, 0, {{5, 5}, {5, 4}, {4, 3}, {4, 2}, {3, 1}}},    // y major, up-left
      {5, 5, 7, 0, {{5, 5}, {5, 4}, {6, 3}, {6, 2}, {7, 1}}},    // y major, up-right
      {5, 5, 10, 3, {{5, 5}, {6, 5}, {7, 4}, {8, 4}, {9, 3}}},   // x major, up-right
      {5, 5, 8, 8, {{5, 5}, {6, 6}, {7, 7}}},                    // diagonal
      {5, 5, 9, 5, {{5, 5}, {6, 5}, {7, 5}, {8, 5}}},            // horizontal
      {5, 5, 5, 2, {{5, 5}, {5, 4}, {5, 3}}},                    // vertical, up
      {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},            // a half rounds away from the start
      {3, 3, 3, 3, {}},                                          // ends coincide: nothing
  };
  for (const Case& c : cases) {
    Image img = Blank(12, 12);
    DrawLine(img, MakeState(1), c.x0, c.y0, c.x1, c.y1);
    EXPECT_EQ(SetPixels(img), c.want) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1 << "\n"
                                      << Picture(img);
  }
}

TEST(RasterLine, ClippingKeepsTheUnclippedPixelsExactly) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> coord(-60, 100);
  for (int n = 0; n < 3000; ++n) {
    int x0 = coord(rng), y0 = coord(rng), x1 = coord(rng), y1 = coord(rng);
    Image img = Blank(40, 30);
    DrawLine(img, MakeState(1), x0, y0, x1, y1);
    ASSERT_EQ(SetPixels(img), ReferenceLine(40, 30, x0, y0, x1, y1)) << x0 << "," << y0 << " " << x1 << "," << y1;
    // A clip rect shows the same pixels, cut.
    DrawState st = MakeState(1);
    SetClip(st, Rect{7, 5, 31, 22});
    Image clipped = Blank(40, 30);
    DrawLine(clipped, st, x0, y0, x1, y1);
    Pixels want;
    for (auto p : SetPixels(img))
      if (p.first >= 7 && p.first < 31 && p.second >= 5 && p.second < 22) want.insert(p);
    ASSERT_EQ(SetPixels(clipped), want);
  }
  // Ends far outside the int range of any image, in every direction.
  const int big = 2000000000;
  const int far[][4] = {{-big, -big + 7, big, big - 3}, {big, 13, -big, 2}, {11, -big, 17, big},
                        {-big, big, big - 5, -big}, {-big, 5, big, 6}};
  for (const auto& f : far) {
    Image img = Blank(40, 30);
    DrawLine(img, MakeState(1), f[0], f[1], f[2], f[3]);
    EXPECT_EQ(SetPixels(img), ReferenceLine(40, 30, f[0], f[1], f[2], f[3]));
  }
}

TEST(RasterSpan, SpansAreClippedToImageAndClipRect) {
  struct Case {
    int x0, x1, y;
    bool clip;
    const char* want;
  };
  const Case cases[] = {
      {-5, 3, 1, false, "........\n####....\n........\n"},
      {6, 100, 0, false, "......##\n........\n........\n"},
      {4, 2, 2, false, "........\n........\n..###...\n"},   // ends in either order
      {0, 7, 3, false, "........\n........\n........\n"},   // row below the image
      {0, 7, -1, false, "........\n........\n........\n"},
      {-100, 100, 1, true, "........\n..###...\n........\n"},
      {-2147483647 - 1, 2147483647, 2, false, "........\n........\n########\n"},
  };
  for (const Case& c : cases) {
    Image img = Blank(8, 3);
    DrawState st = MakeState(5);
    if (c.clip) SetClip(st, Rect{2, 0, 5, 3});
    DrawSpan(img, st, c.x0, c.x1, c.y);
    EXPECT_EQ(Picture(img), c.want) << c.x0 << ".." << c.x1 << " row " << c.y;
  }
}

TEST(RasterRect, FillAndOutlineCoverTheHalfOpenRect) {
  Image img = Blank(7, 6);
  FillRect(img, MakeState(1), Rect{1, 1, 5, 4});
  EXPECT_EQ(Picture(img), ".......\n.####..\n.####..\n.####..\n.......\n.......\n");
  img = Blank(7, 6);
  DrawRect(img, MakeState(1), MakeRect(1, 1, 5, 4));
  EXPECT_EQ(Picture(img), ".......\n.#####.\n.#...#.\n.#...#.\n.#####.\n.......\n");
  // Empty rects draw nothing; a rect past the image is cut.
  img = Blank(7, 6);
  FillRect(img, MakeState(1), Rect{4, 4, 4, 9});
  DrawRect(img, MakeState(1), Rect{3, 3, 2, 5});
  EXPECT_EQ(SetPixels(img), Pixels{});
  FillRect(img, MakeState(1), Rect{5, -3, 99, 2});
  EXPECT_EQ(Picture(img), ".....##\n.....##\n.......\n.......\n.......\n.......\n");
}

TEST(RasterEllipse, OutlineFillAndArcs) {
  Image img = Blank(12, 9);
  DrawEllipse(img, MakeState(1), Rect{1, 1, 11, 8});
  const char* ring =
      "............\n"
      "...######...\n"
      "..#......#..\n"
      ".#........#.\n"
      ".#........#.\n"
      ".#........#.\n"
      "..#......#..\n"
      "...######...\n"
      "............\n";
  EXPECT_EQ(Picture(img), ring);
  Image fill = Blank(12, 9);
  FillEllipse(fill, MakeState(1), Rect{1, 1, 11, 8});
  // The fill covers the outline and the inside, nothing more.
  Pixels out = SetPixels(img), in = SetPixels(fill);
  for (auto p : out) EXPECT_TRUE(in.count(p)) << p.first << "," << p.second;
  EXPECT_EQ(in.size(), 8u * 2 + 10u * 3 + 6u * 2);

  // Equal rays draw the whole ellipse; so does a full sweep.
  Image arc = Blank(12, 9);
  DrawArc(arc, MakeState(1), Rect{1, 1, 11, 8}, 11, 2, 11, 2);
  EXPECT_EQ(Picture(arc), ring);
  arc = Blank(12, 9);
  DrawArcAngles(arc, MakeState(1), Rect{1, 1, 11, 8}, 30, -360);
  EXPECT_EQ(Picture(arc), ring);

  // A quarter from the right counter-clockwise to the top is the upper right quadrant, and
  // the other three quarters complete it: only the pixels on the rays are shared.
  Image q = Blank(13, 13), rest = Blank(13, 13), whole = Blank(13, 13);
  DrawArc(q, MakeState(1), Rect{1, 1, 12, 12}, 12, 6, 6, 0);
  DrawArc(rest, MakeState(1), Rect{1, 1, 12, 12}, 6, 0, 12, 6);
  DrawEllipse(whole, MakeState(1), Rect{1, 1, 12, 12});
  for (auto p : SetPixels(q)) EXPECT_TRUE(p.first >= 6 && p.second <= 6) << p.first << "," << p.second;
  Pixels both = SetPixels(q);
  for (auto p : SetPixels(rest)) both.insert(p);
  EXPECT_EQ(both, SetPixels(whole));
  // The same quarter by angles.
  Image qa = Blank(13, 13);
  DrawArcAngles(qa, MakeState(1), Rect{1, 1, 12, 12}, 0, 90);
  EXPECT_EQ(SetPixels(qa), SetPixels(q));
  Image qc = Blank(13, 13);
  DrawArcAngles(qc, MakeState(1), Rect{1, 1, 12, 12}, 90, -90);   // clockwise from the top
  EXPECT_EQ(SetPixels(qc), SetPixels(q));
}

TEST(RasterPolygon, EvenOddLeavesTheStarsCentreWindingFillsIt) {
  // A five-pointed star in one stroke: its centre pentagon is wound twice.
  const Point star[5] = {{10, 0}, {16, 20}, {0, 7}, {20, 7}, {4, 20}};
  Image eo = Blank(21, 21), nz = Blank(21, 21);
  FillPolygon(eo, MakeState(1), star, 5, FILL_EVEN_ODD);
  FillPolygon(nz, MakeState(1), star, 5, FILL_WINDING);
  EXPECT_EQ(GetPixel(eo, 10, 11), 0);   // centre
  EXPECT_EQ(GetPixel(nz, 10, 11), 1);
  for (const Image* img : {&eo, &nz}) {
    EXPECT_EQ(GetPixel(*img, 10, 3), 1);    // top point
    EXPECT_EQ(GetPixel(*img, 2, 7), 1);     // left point
    EXPECT_EQ(GetPixel(*img, 5, 17), 1);    // lower left point
    EXPECT_EQ(GetPixel(*img, 10, 19), 0);   // between the lower points
  }
  // Outside the star both agree; the winding fill is the even-odd fill plus the centre.
  Pixels e = SetPixels(eo), w = SetPixels(nz);
  for (auto p : e) EXPECT_TRUE(w.count(p));
  EXPECT_GT(w.size(), e.size() + 20);

  // Centres on left and top edges count, right and bottom do not: a square of corners
  // (1,1)-(4,3) fills exactly the pixels of the rect, and two squares sharing an edge
  // never overlap.
  const Point sq[4] = {{1, 1}, {4, 1}, {4, 3}, {1, 3}};
  Image a = Blank(7, 5);
  FillPolygon(a, MakeState(1), sq, 4, FILL_EVEN_ODD);
  EXPECT_EQ(Picture(a), ".......\n.###...\n.###...\n.......\n.......\n");
  const Point sq2[4] = {{4, 1}, {6, 1}, {6, 3}, {4, 3}};
  FillPolygon(a, MakeState(1, DRAW_XOR), sq2, 4, FILL_WINDING);
  EXPECT_EQ(Picture(a), ".......\n.#####.\n.#####.\n.......\n.......\n");
  // Degenerate polygons fill nothing.
  Image d = Blank(7, 5);
  const Point flat[3] = {{0, 2}, {6, 2}, {3, 2}};
  FillPolygon(d, MakeState(1), flat, 3, FILL_WINDING);
  FillPolygon(d, MakeState(1), sq, 2, FILL_WINDING);
  EXPECT_EQ(SetPixels(d), Pixels{});
}

TEST(RasterMarker, ShapesAtASize) {
  struct Case {
    int shape;
    const char* want;
  };
  const Case cases[] = {
      {MARK_CROSS, "#...#\n.#.#.\n..#..\n.#.#.\n#...#\n"},
      {MARK_PLUS, "..#..\n..#..\n#####\n..#..\n..#..\n"},
      {MARK_BOX, "#####\n#...#\n#...#\n#...#\n#####\n"},
      {MARK_DOT, "#####\n#####\n#####\n#####\n#####\n"},
      {MARK_DIAMOND, "..#..\n.#.#.\n#...#\n.#.#.\n..#..\n"},
      {99, "#####\n#####\n#####\n#####\n#####\n"},
  };
  for (const Case& c : cases) {
    Image img = Blank(5, 5);
    DrawMarker(img, MakeState(1, DRAW_XOR), 2, 2, c.shape, 2);
    EXPECT_EQ(Picture(img), c.want) << "shape " << c.shape;
  }
  Image one = Blank(3, 3);
  DrawMarker(one, MakeState(1), 1, 1, MARK_CIRCLE, 0);
  EXPECT_EQ(Picture(one), "...\n.#.\n...\n");
}

TEST(RasterCopy, CopyAndStretchBetweenImages) {
  Image src = Blank(4, 3);
  for (int i = 0; i < 12; ++i) src.pixels[static_cast<size_t>(i)] = static_cast<uint8_t>(i + 1);
  // The source rect is cut to the source; its top-left still lands on (dx, dy).
  Image dst = Blank(6, 5);
  CopyImage(dst, MakeState(0), 1, 1, src, Rect{-1, 1, 3, 9});
  EXPECT_EQ(GetPixel(dst, 1, 1), 0);
  EXPECT_EQ(GetPixel(dst, 2, 1), 5);
  EXPECT_EQ(GetPixel(dst, 4, 2), 11);
  EXPECT_EQ(GetPixel(dst, 5, 2), 0);
  EXPECT_EQ(SetPixels(dst).size(), 6u);

  // Overlapping copies inside one image behave as if through a copy, in every direction.
  const int shifts[][2] = {{2, 1}, {-1, -1}, {1, 0}, {-2, 0}, {0, 2}, {0, -1}};
  for (const auto& s : shifts) {
    Image a = Blank(6, 5);
    for (size_t i = 0; i < a.pixels.size(); ++i) a.pixels[i] = static_cast<uint8_t>(i * 7 + 1);
    for (uint8_t mode : {DRAW_COPY, DRAW_XOR}) {
      Image viaCopy = a, inPlace = a;
      Image tmp = a;
      CopyImage(viaCopy, MakeState(0, mode), 1 + s[0], 1 + s[1], tmp, Rect{1, 1, 5, 4});
      CopyImage(inPlace, MakeState(0, mode), 1 + s[0], 1 + s[1], inPlace, Rect{1, 1, 5, 4});
      EXPECT_EQ(inPlace.pixels, viaCopy.pixels) << s[0] << "," << s[1] << " mode " << int(mode);
    }
  }

  // A whole scale turns each source pixel into a block; the clip rect cuts it.
  Image small = Blank(2, 2);
  small.pixels = {1, 2, 3, 4};
  Image big = Blank(6, 6);
  StretchImage(big, MakeState(0), Rect{0, 0, 6, 6}, small, Rect{0, 0, 2, 2});
  EXPECT_EQ(big.pixels, (std::vector<uint8_t>{1, 1, 1, 2, 2, 2, 1, 1, 1, 2, 2, 2, 1, 1, 1, 2, 2, 2,
                                              3, 3, 3, 4, 4, 4, 3, 3, 3, 4, 4, 4, 3, 3, 3, 4, 4, 4}));
  Image clipped = Blank(6, 6);
  DrawState st = MakeState(0);
  SetClip(st, Rect{2, 2, 4, 4});
  StretchImage(clipped, st, Rect{0, 0, 6, 6}, small, Rect{0, 0, 2, 2});
  EXPECT_EQ(SetPixels(clipped), (Pixels{{2, 2}, {3, 2}, {2, 3}, {3, 3}}));
  EXPECT_EQ(GetPixel(clipped, 2, 2), 1);
  EXPECT_EQ(GetPixel(clipped, 3, 3), 4);
  // Shrinking picks every other pixel; a stretch onto itself reads the old picture.
  Image shrunk = Blank(2, 2);
  StretchImage(shrunk, MakeState(0), Rect{0, 0, 2, 2}, big, Rect{0, 0, 6, 6});
  EXPECT_EQ(shrunk.pixels, (std::vector<uint8_t>{1, 2, 3, 4}));
  Image self = big;
  StretchImage(self, MakeState(0), Rect{0, 0, 6, 6}, self, Rect{0, 0, 3, 3});
  EXPECT_EQ(GetPixel(self, 5, 5), 1);
}

namespace {

// Every figure, drawn with one state; used by the XOR and clipping checks.
void DrawEverything(Image& img, const DrawState& st) {
  DrawLine(img, st, -3, 2, 40, 25);
  DrawLine(img, st, 30, -10, 2, 35);
  const Point zig[5] = {{1, 1}, {20, 4}, {6, 12}, {25, 20}, {3, 28}};
  DrawPolyline(img, st, zig, 5, 1);
  DrawSpan(img, st, -4, 50, 9);
  DrawRect(img, st, Rect{4, 3, 29, 27});
  FillRect(img, st, Rect{10, 10, 14, 30});
  DrawEllipse(img, st, Rect{-5, 5, 20, 34});
  FillEllipse(img, st, Rect{18, 1, 31, 9});
  DrawArc(img, st, Rect{2, 2, 30, 30}, 0, 0, 30, 30);
  DrawArcAngles(img, st, Rect{6, 6, 26, 26}, 200, 250);
  const Point star[5] = {{15, 0}, {24, 30}, {0, 10}, {31, 10}, {6, 30}};
  FillPolygon(img, st, star, 5, FILL_EVEN_ODD);
  FillPolygon(img, st, star, 5, FILL_WINDING);
  for (int s = 0; s < MARK_SHAPE_COUNT; ++s) DrawMarker(img, st, 3 + 5 * s, 20, s, 2);
  DrawText(img, st, MakeFont("Arial", -12), 2, 14, "Xor Tg", -1);
  SetPixel(img, st, 0, 0);
  SetPixel(img, st, 31, 29);
}

}  // namespace

TEST(RasterXor, EveryFigureWritesEachPixelOnceSoTwiceRestores) {
  // Each figure alone: XOR onto zeros equals COPY onto zeros (a pixel written twice would
  // come back to 0), and XOR twice over noise restores the noise.
  std::mt19937 rng(3);
  Image noise = Blank(32, 30);
  for (auto& p : noise.pixels) p = static_cast<uint8_t>(rng());
  Image copy = Blank(32, 30), xored = Blank(32, 30), twice = noise;
  DrawEverything(twice, MakeState(0x5A, DRAW_XOR));
  EXPECT_NE(twice.pixels, noise.pixels);
  DrawEverything(twice, MakeState(0x5A, DRAW_XOR));
  EXPECT_EQ(twice.pixels, noise.pixels);

  struct Fig {
    const char* name;
    void (*draw)(Image&, const DrawState&);
  };
  const Fig figs[] = {
      {"polyline", [](Image& i, const DrawState& s) {
         // Joints are written once (segments that fold back on each other would share pixels).
         const Point path[6] = {{1, 1}, {20, 4}, {28, 15}, {25, 27}, {9, 25}, {3, 12}};
         DrawPolyline(i, s, path, 6, 1);
       }},
      {"rect", [](Image& i, const DrawState& s) { DrawRect(i, s, Rect{4, 3, 29, 27}); }},
      {"thin rect", [](Image& i, const DrawState& s) { DrawRect(i, s, Rect{4, 3, 5, 27}); }},
      {"ellipse", [](Image& i, const DrawState& s) { DrawEllipse(i, s, Rect{-5, 5, 20, 34}); }},
      {"thin ellipse", [](Image& i, const DrawState& s) { DrawEllipse(i, s, Rect{3, 1, 5, 29}); }},
      {"arc", [](Image& i, const DrawState& s) { DrawArc(i, s, Rect{2, 2, 30, 30}, 0, 0, 30, 30); }},
      {"fill ellipse", [](Image& i, const DrawState& s) { FillEllipse(i, s, Rect{2, 2, 29, 28}); }},
      {"star", [](Image& i, const DrawState& s) {
         const Point star[5] = {{15, 0}, {24, 30}, {0, 10}, {31, 10}, {6, 30}};
         FillPolygon(i, s, star, 5, FILL_WINDING);
       }},
      {"markers", [](Image& i, const DrawState& s) {
         for (int m = 0; m < MARK_SHAPE_COUNT; ++m) DrawMarker(i, s, 3 + 5 * m, 20, m, 2);
       }},
      {"text", [](Image& i, const DrawState& s) { DrawText(i, s, MakeFont("Arial", -12), 2, 14, "Xor Tg", -1); }},
  };
  for (const Fig& f : figs) {
    copy = Blank(32, 30);
    xored = Blank(32, 30);
    f.draw(copy, MakeState(1));
    f.draw(xored, MakeState(1, DRAW_XOR));
    EXPECT_EQ(Picture(xored), Picture(copy)) << f.name;
    EXPECT_FALSE(SetPixels(copy).empty()) << f.name;
  }
}

TEST(RasterClip, NothingIsWrittenOutsideTheClipOrTheImage) {
  // The whole set of figures through a clip rect changes nothing outside it.
  Image img = Blank(32, 30, 9);
  DrawState st = MakeState(3);
  SetClip(st, Rect{5, 4, 20, 18});
  DrawEverything(img, st);
  int inside = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 32; ++x) {
      bool in = x >= 5 && x < 20 && y >= 4 && y < 18;
      if (!in) {
        ASSERT_EQ(GetPixel(img, x, y), 9) << x << "," << y;
      }
      inside += in && GetPixel(img, x, y) == 3;
    }
  EXPECT_GT(inside, 20);
  // A clip rect reaching past the image is cut to it; wild coordinates write nothing
  // anywhere else (the sanitizer builds check the buffer).
  Image small = Blank(3, 2, 0);
  DrawState wild = MakeState(1);
  SetClip(wild, Rect{-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647});
  const int m = 2147483647;
  DrawLine(small, wild, -m, -m, m, m);
  DrawRect(small, wild, Rect{-m - 1, -m - 1, m, m});
  FillRect(small, wild, Rect{-m - 1, -m - 1, m, m});
  DrawEllipse(small, wild, Rect{-m - 1, -m - 1, m, m});
  DrawArc(small, wild, Rect{-100000, -3, 100000, 5}, m, m, -m, -m);
  const Point huge[3] = {{-m, -m}, {m, 0}, {0, m}};
  FillPolygon(small, wild, huge, 3, FILL_WINDING);
  DrawMarker(small, wild, m, m, MARK_BOX, 1 << 30);
  DrawMarker(small, wild, -m, 0, MARK_CIRCLE, 100);
  CopyImage(small, wild, m, m, small, Rect{-m, -m, m, m});
  StretchImage(small, wild, Rect{-m, -m, m, m}, small, Rect{0, 0, 3, 2});
  StretchImage(small, wild, Rect{-m, -m, m, m}, small, Rect{-m, -m, m, m});
  StretchImage(small, wild, Rect{0, 0, 3, 2}, small, Rect{-m, -m, m, m});
  DrawText(small, wild, MakeFont("Arial", -40000), -m, m, "Wg", -1);
  EXPECT_EQ(small.pixels.size(), 6u);
  // An image whose buffer does not match its size is never written.
  Image broken;
  broken.width = 100;
  broken.height = 100;
  broken.pixels.assign(10, 0);
  DrawEverything(broken, MakeState(1));
  EXPECT_EQ(broken.pixels, std::vector<uint8_t>(10, 0));
}
