// A small model builder for the geometry tests: key points, lines, arcs and loops written
// straight into the model tables, which are emptied before every test.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "geometry/PlaneGeometry.h"
#include "shell/Tables.h"

class GeometryFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(AllocModelTables(), 1); }
  void TearDown() override { FreeModelTables(); }

  static int Kp(double x, double y, double z = 0.0) {
    KeyPointRecord& k = KeyPointTable[KeyPointCount];
    k.NodeLink = NodeLinkNone;
    k.X = static_cast<float>(x);
    k.Y = static_cast<float>(y);
    k.Z = static_cast<float>(z);
    return KeyPointCount++;
  }

  static int Line(int a, int b) {
    CurveRecord& c = CurveTable[CurveCount];
    c.Type = CurveTypeLine;
    c.FirstKeyPoint = a;
    c.SecondKeyPoint = b;
    return CurveCount++;
  }

  // An arc from key point s through m to e, made the way the sketcher makes it.
  static int Arc(int s, int m, int e) {
    const float p1[2] = {KeyPointTable[s].X, KeyPointTable[s].Y};
    const float p2[2] = {KeyPointTable[m].X, KeyPointTable[m].Y};
    const float p3[2] = {KeyPointTable[e].X, KeyPointTable[e].Y};
    float cx, cy, r, a0, sweep;
    EXPECT_EQ(ArcThroughThreePoints(p1, p2, p3, &cx, &cy, &r, &a0, &sweep), 1);
    const int centre = Kp(cx, cy);
    KeyPointTable[centre].NodeLink = NodeLinkConstruction;
    CurveRecord& c = CurveTable[CurveCount];
    c.Type = CurveTypeArc;
    c.ArcFirstEnd = s;
    c.ArcSecondEnd = e;
    c.ArcMiddle = m;
    c.ArcCentre = centre;
    c.Radius = r;
    c.StartAngle = a0;
    // The sweep is measured with y reversed; in the model's y-up plane the arc turns the
    // other way about +z.
    c.Angle = -sweep;
    c.Normal[2] = 1.0f;
    return CurveCount++;
  }

  // A closed polygon of lines through the key points, in order.
  static void Polygon(std::initializer_list<int> kps, int* curves = nullptr) {
    const int* k = kps.begin();
    const int n = static_cast<int>(kps.size());
    for (int i = 0; i < n; i++) {
      const int c = Line(k[i], k[(i + 1) % n]);
      if (curves) curves[i] = c;
    }
  }

  static int Loop(std::initializer_list<int> curves, int direction) {
    LoopRecord& l = LoopTable[LoopCount];
    l.CurveCount = 0;
    for (int c : curves) l.Curves[l.CurveCount++] = c;
    l.Direction = static_cast<uint8_t>(direction);
    return LoopCount++;
  }

  static int Surface(std::initializer_list<int> loops) {
    SurfaceRecord& s = SurfaceTable[SurfaceCount];
    s.LoopCount = 0;
    for (int l : loops) s.Loops[s.LoopCount++] = l;
    s.Kind = SurfaceKindPlane;
    return SurfaceCount++;
  }

  // A short line starting at (x, y): its start point is what the inside test probes.
  static int Probe(double x, double y) { return Line(Kp(x, y), Kp(x + 0.01, y + 0.02)); }


 public:
  static float Dist(const float* a, const float* b) {
    return std::hypot(a[0] - b[0], a[1] - b[1]);
  }
};
