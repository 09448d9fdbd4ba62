// Cutting sketch curves at their crossings, on key points and curves written straight into the
// tables (sketch pixels, pick tolerance 5).
#include <cmath>

#include "GeometryFixture.h"
#include "geometry/Sketch.h"

namespace {

class CurveIntersect : public GeometryFixture {
 protected:
  void SetUp() override {
    GeometryFixture::SetUp();
    PickTolerance = 5;
    SnapEnabled = 1;
    ResetCurveIntersection();
  }

  static double Dist(int k, double x, double y) {
    return std::hypot(KeyPointTable[k].X - x, KeyPointTable[k].Y - y);
  }
  static int Count(int type) {
    int n = 0;
    for (int i = 0; i < CurveCount; ++i) n += CurveTable[i].Type == type;
    return n;
  }
  // The number of curves that end at key point k.
  static int Meeting(int k) {
    int n = 0;
    for (int i = 0; i < CurveCount; ++i) {
      const CurveRecord& c = CurveTable[i];
      if (c.Type == CurveTypeLine) n += (c.FirstKeyPoint == k) + (c.SecondKeyPoint == k);
      else n += (c.ArcFirstEnd == k) + (c.ArcSecondEnd == k);
    }
    return n;
  }
  static double Sweep(int s, int m, int e) {
    const float p1[2] = {KeyPointTable[s].X, KeyPointTable[s].Y}, p2[2] = {KeyPointTable[m].X, KeyPointTable[m].Y},
                p3[2] = {KeyPointTable[e].X, KeyPointTable[e].Y};
    float cx, cy, r, a0, sweep;
    EXPECT_EQ(ArcThroughThreePoints(p1, p2, p3, &cx, &cy, &r, &a0, &sweep), 1);
    return sweep;
  }
  static double ArcSweep(int arc) {
    const CurveRecord& c = CurveTable[arc];
    return Sweep(c.ArcFirstEnd, c.ArcMiddle, c.ArcSecondEnd);
  }
  // The arc pieces on the circle (cx, cy, r): each middle lies on it and between the piece's
  // ends (the pieces turn the original way and their sweeps add up to the original's).
  static void PiecesCover(double cx, double cy, double r, double sweep, int pieces) {
    int n = 0;
    double total = 0.0;
    for (int i = 0; i < CurveCount; ++i) {
      const CurveRecord& c = CurveTable[i];
      if (c.Type != CurveTypeArc || std::fabs(KeyPointTable[c.ArcCentre].X - cx) > 0.5 ||
          std::fabs(KeyPointTable[c.ArcCentre].Y - cy) > 0.5)
        continue;
      ++n;
      EXPECT_NEAR(Dist(c.ArcMiddle, cx, cy), r, 0.05) << i;
      const double s = Sweep(c.ArcFirstEnd, c.ArcMiddle, c.ArcSecondEnd);
      EXPECT_GT(s * sweep, 0.0) << i;
      total += s;
    }
    EXPECT_EQ(n, pieces);
    EXPECT_NEAR(total, sweep, 1e-3);
  }
};

TEST_F(CurveIntersect, LinesCrossingInAnXMakeFourLinesAtOneNewKeyPoint) {
  const int a = Line(Kp(100, 100), Kp(300, 300));
  const int b = Line(Kp(100, 300), Kp(300, 100));
  ASSERT_EQ(IntersectCurves(a, b), 1);
  EXPECT_EQ(CurveCount, 4);
  ASSERT_EQ(KeyPointCount, 5);
  EXPECT_NEAR(Dist(4, 200, 200), 0.0, 1e-3);
  EXPECT_EQ(Meeting(4), 4);
  ASSERT_EQ(IntersectionKeyPointCount, 1);
  EXPECT_EQ(IntersectionKeyPoints[0], 4);
}

// A line ending on another (a T) cuts only the other one, at the touching end's own key point,
// so curves that met there stay joined.
TEST_F(CurveIntersect, ATCutsOnlyTheOtherLine) {
  const int a = Line(Kp(100, 200), Kp(300, 200));
  const int end = Kp(200, 200);
  const int b = Line(Kp(200, 50), end);
  ASSERT_EQ(IntersectCurves(b, a), 1);
  EXPECT_EQ(CurveCount, 3);
  EXPECT_EQ(KeyPointCount, 4);
  EXPECT_EQ(CurveTable[b].FirstKeyPoint, 3);
  EXPECT_EQ(CurveTable[b].SecondKeyPoint, end);
  EXPECT_EQ(Meeting(end), 3);
  EXPECT_EQ(IntersectionKeyPoints[0], end);
}

// Lines that share an end, parallel lines, lines that miss and a line too short to have a
// direction are refused and leave the tables as they were.
TEST_F(CurveIntersect, LinesThatCannotBeCutAreRefused) {
  struct Case {
    const char* what;
    double a[4], b[4];
  } cases[] = {
      {"parallel", {100, 100, 300, 100}, {100, 150, 300, 150}},
      {"coincident", {100, 100, 300, 100}, {150, 100, 250, 100}},
      {"apart", {100, 100, 200, 200}, {300, 100, 400, 0}},
      {"tiny", {200, 198, 202, 201}, {100, 200, 300, 200}},
  };
  for (const Case& c : cases) {
    KeyPointCount = CurveCount = 0;
    const int a = Line(Kp(c.a[0], c.a[1]), Kp(c.a[2], c.a[3]));
    const int b = Line(Kp(c.b[0], c.b[1]), Kp(c.b[2], c.b[3]));
    EXPECT_EQ(IntersectCurves(a, b), 0) << c.what;
    EXPECT_EQ(CurveCount, 2) << c.what;
    EXPECT_EQ(KeyPointCount, 4) << c.what;
  }
  KeyPointCount = CurveCount = 0;
  const int shared = Kp(200, 200);
  const int a = Line(Kp(100, 100), shared), b = Line(shared, Kp(300, 100));
  EXPECT_EQ(IntersectCurves(a, b), 0);
  EXPECT_EQ(CurveCount, 2);
}

// A line across an arc twice: three line pieces and three arc pieces.
TEST_F(CurveIntersect, LineCrossingAnArcTwiceGivesThreePiecesOfEach) {
  // Upper half circle about (200, 200), radius 100 (y down: the middle above the centre).
  const int arc = Arc(Kp(300, 200), Kp(200, 100), Kp(100, 200));
  const double sweep = ArcSweep(arc);
  const int line = Line(Kp(50, 150), Kp(350, 150));
  ASSERT_EQ(IntersectCurves(line, arc), 1);
  EXPECT_EQ(Count(CurveTypeLine), 3);
  EXPECT_EQ(Count(CurveTypeArc), 3);
  ASSERT_EQ(IntersectionKeyPointCount, 2);
  const double h = std::sqrt(100.0 * 100.0 - 50.0 * 50.0);
  for (int i = 0; i < 2; ++i) {
    const int k = IntersectionKeyPoints[i];
    EXPECT_NEAR(KeyPointTable[k].Y, 150.0, 1e-3);
    EXPECT_NEAR(std::fabs(KeyPointTable[k].X - 200.0), h, 1e-2);
    EXPECT_EQ(Meeting(k), 4);
  }
  PiecesCover(200, 200, 100, sweep, 3);
}

// Two arcs that cross twice away from their ends: three pieces of each, every piece with its
// middle key point inside it.
TEST_F(CurveIntersect, ArcsCrossingTwiceGiveThreePiecesEach) {
  // Two three-quarter circles of radius 100 whose centres lie 100 apart.
  const int a = Arc(Kp(200, 300), Kp(300, 200), Kp(100, 200));
  const double sa = ArcSweep(a);
  const int b = Arc(Kp(300, 300), Kp(200, 200), Kp(400, 200));
  const double sb = ArcSweep(b);
  ASSERT_EQ(IntersectCurves(a, b), 1);
  EXPECT_EQ(Count(CurveTypeArc), 6);
  ASSERT_EQ(IntersectionKeyPointCount, 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Meeting(IntersectionKeyPoints[i]), 4);
  PiecesCover(200, 200, 100, sa, 3);
  PiecesCover(300, 200, 100, sb, 3);
}

// Circles that do not meet, one inside the other, concentric arcs and arcs that share both ends
// are not cut.
TEST_F(CurveIntersect, ArcsThatDoNotMeetAreRefused) {
  struct Case {
    const char* what;
    double a[6], b[6];
  } cases[] = {
      {"apart", {300, 200, 200, 100, 100, 200}, {700, 200, 600, 100, 500, 200}},
      {"inside", {300, 200, 200, 100, 100, 200}, {220, 200, 200, 180, 180, 200}},
      {"concentric", {300, 200, 200, 100, 100, 200}, {250, 200, 200, 150, 150, 200}},
  };
  for (const Case& c : cases) {
    KeyPointCount = CurveCount = 0;
    const int a = Arc(Kp(c.a[0], c.a[1]), Kp(c.a[2], c.a[3]), Kp(c.a[4], c.a[5]));
    const int b = Arc(Kp(c.b[0], c.b[1]), Kp(c.b[2], c.b[3]), Kp(c.b[4], c.b[5]));
    EXPECT_EQ(IntersectCurves(a, b), 0) << c.what;
    EXPECT_EQ(CurveCount, 2) << c.what;
    EXPECT_EQ(KeyPointCount, 8) << c.what;
  }
  KeyPointCount = CurveCount = 0;
  const int s = Kp(300, 200), e = Kp(100, 200);
  const int a = Arc(s, Kp(200, 100), e), b = Arc(s, Kp(200, 300), e);
  EXPECT_EQ(IntersectCurves(a, b), 0);
  EXPECT_EQ(CurveCount, 2);
}

// A line from a circle's rim outward ends there: the circle half is cut, the line is not.
TEST_F(CurveIntersect, LineEndingOnAnArcCutsTheArcAtThatEnd) {
  const double sweep = ArcSweep(Arc(Kp(300, 200), Kp(200, 100), Kp(100, 200)));
  const int end = Kp(260, 120);
  const int line = Line(end, Kp(290, 80));
  ASSERT_EQ(IntersectCurves(0, line), 1);
  EXPECT_EQ(Count(CurveTypeLine), 1);
  EXPECT_EQ(Count(CurveTypeArc), 2);
  EXPECT_EQ(Meeting(end), 3);
  PiecesCover(200, 200, 100, sweep, 2);
}

}  // namespace
