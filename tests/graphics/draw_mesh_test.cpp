// Mesh drawing in the headless raster: corner outlines of quadratic elements, the solid edge
// and face tables, elements that are never drawn, node markers on the backgrounds, springs to
// their ground point, masses, the curve and surface node drawers, and the clearing of the
// geometry's mesh links.
#include <array>

#include "mesh/CurveMesh.h"
#include "mesh/MeshServices.h"
#include "mesh_fixture.h"
#include "properties/MaterialServices.h"

namespace graphicstest {
namespace {

using DrawMeshTest = MeshViewTest;

TEST_F(DrawMeshTest, QuadraticElementsAreOutlinedThroughTheirCorners) {
  // A six-node triangle and an eight-node quadrilateral whose mid-side nodes bulge outward.
  const int a = Node(0, 0), b = Node(10, 0), c = Node(0, 10);
  const int ab = Node(5, -3), bc = Node(6, 6), ca = Node(-3, 5);
  Element(ElementTypeTri6, {a, b, c, ab, bc, ca});
  const int p = Node(20, 0), q = Node(30, 0), r = Node(30, 10), s = Node(20, 10);
  const int pq = Node(25, -3), qr = Node(33, 5), rs = Node(25, 13), sp = Node(17, 5);
  Element(ElementTypeQuad8, {p, q, r, s, pq, qr, rs, sp});
  EXPECT_EQ(DrawMesh(), 1);
  const int e = ElementColourIndex;
  // Straight sides between the corners ...
  for (auto [x, y] : {std::pair{5.0, 0.0}, {5.0, 5.0}, {0.0, 5.0}, {25.0, 0.0}, {30.0, 5.0},
                      {25.0, 10.0}, {20.0, 5.0}})
    EXPECT_EQ(AtModel(x, y), e) << x << "," << y;
  // ... never through the mid-side nodes.
  for (auto [x, y] : {std::pair{5.0, -3.0}, {-3.0, 5.0}, {25.0, -3.0}, {33.0, 5.0}, {25.0, 13.0}})
    EXPECT_EQ(AtModel(x, y), ColourWhite) << x << "," << y;
  EXPECT_TRUE(SamePixels(Picture(), BackBuffer.Image));
}

TEST_F(DrawMeshTest, TenNodeTetrahedronShowsSixEdgesAndAHexagonOnItsSurface) {
  // Corners 0..3; mid-side nodes 4..9 pushed off the straight edges (edge order of the
  // ten-node face table: 4 on 0-1, 5 on 1-2, 6 on 2-0, 7 on 0-3, 8 on 1-3, 9 on 2-3).
  const int n0 = Node(0, 0, 0), n1 = Node(20, 0, 0), n2 = Node(0, 20, 0), n3 = Node(5, 5, 10);
  const int m4 = Node(10, -4), m5 = Node(12, 12), m6 = Node(-4, 10);
  const int m7 = Node(2.5, 2.5, 5), m8 = Node(12.5, 2.5, 5), m9 = Node(2.5, 12.5, 5);
  const int tet = Element(ElementTypeSolid10, {n0, n1, n2, n3, m4, m5, m6, m7, m8, m9});
  DrawMesh();
  const int e = ElementColourIndex;
  EXPECT_EQ(AtModel(10, 0), e);      // edge 0-1
  EXPECT_EQ(AtModel(10, 10), e);     // edge 1-2
  EXPECT_EQ(AtModel(0, 10), e);      // edge 2-0
  EXPECT_EQ(AtModel(10, -4), ColourWhite);
  EXPECT_EQ(AtModel(-4, 10), ColourWhite);
  const raster::Image edges = Picture();

  // On a surface its face 0 (0, 6, 2, 5, 1, 4) is a hexagon through the mid-side nodes.
  ClearGraphicsWindow(0);
  MeshedSurface(0, {tet}, {n0, n1, n2, m4, m5, m6}, {0});
  EXPECT_EQ(DrawSurfaceElements(0), 1);
  const int f = ForegroundColourIndex;
  for (auto [x, y] : {std::pair{5.0, -2.0}, {15.0, -2.0}, {-2.0, 5.0}, {16.0, 6.0}})
    EXPECT_EQ(AtModel(x, y), f) << x << "," << y;
  EXPECT_EQ(AtModel(10, 0), ColourWhite);   // not the straight corner edge
  EXPECT_FALSE(SamePixels(Picture(), edges));
  // The same through the services the mesh commands and the results call.
  ClearGraphicsWindow(0);
  MeshServices.DrawSurfaceElements(0);
  EXPECT_EQ(AtModel(5, -2), f);
  ClearGraphicsWindow(0);
  GraphicsServices.DrawSurfaceElements(0);
  EXPECT_EQ(AtModel(5, -2), f);
}

TEST_F(DrawMeshTest, DeletedDeactivatedAndInactiveImportedElementsLeaveThePicture) {
  const int a = Node(0, 0), b = Node(10, 0), c = Node(10, 10), d = Node(0, 10);
  const int q = Element(ElementTypeQuad4, {a, b, c, d});
  const int t = Element(ElementTypeTruss, {a, c});
  const int h = Element(ElementTypeTetra, {a, b, d, Node(3, 3, 5)});
  MeshedSurface(0, {q, t}, {a, b, c, d}, {0, 0});
  const raster::Image empty = Picture();
  struct Case {
    const char* Name;
    void (*Mark)(ElementRecord&);
    int Femap;
  };
  static int femap = 0;
  GraphicsServices.FemapLinkMode = [] { return femap; };
  const Case cases[] = {
      {"deleted", [](ElementRecord& r) { r.EditMark = 1; }, 0},
      {"de-activated", [](ElementRecord& r) { r.DeactivatedMark = 1; }, 0},
      {"inactive while imported", [](ElementRecord& r) { r.Active = 0; }, 1},
  };
  for (const Case& k : cases) {
    for (int e : {q, t, h}) k.Mark(ElementTable[e]);
    femap = k.Femap;
    ClearGraphicsWindow(0);
    DrawMesh();
    DrawSurfaceElements(0);
    DrawElementOutlines(0);
    EXPECT_TRUE(SamePixels(Picture(), empty)) << k.Name;
    for (int e : {q, t, h}) {
      ElementTable[e].EditMark = ElementTable[e].DeactivatedMark = 0;
      ElementTable[e].Active = 1;
    }
  }
  // Put back, every one of them draws again.
  femap = 1;
  ClearGraphicsWindow(0);
  DrawMesh();
  EXPECT_EQ(AtModel(5, 0), ElementColourIndex);
  EXPECT_EQ(AtModel(5, 5), ForegroundColourIndex);   // the truss diagonal
}

TEST_F(DrawMeshTest, NodeMarkersAreBlackOrWhiteDiscsByBackground) {
  const int n = Node(10, 10);
  int p[2];
  Px(10, 10, p);
  struct Case {
    int Scheme;
    int Disc;
  };
  for (const Case& k : {Case{210, ColourBlack}, {214, ColourBlack}, {211, ColourWhite},
                        {212, ColourWhite}, {217, ColourWhite}}) {
    BackgroundScheme = k.Scheme;
    ClearGraphicsWindow(0);
    raster::ClearImage(Picture(), 2);   // a green picture shows both disc colours
    raster::ClearImage(BackBuffer.Image, 2);
    AcquireWindowDC(0);
    DeviceRoutineTable.DevSetColour(ColourRed);
    EXPECT_EQ(DrawNodeMarker(n), 1);
    ReleaseWindowDC(0);
    EXPECT_EQ(At(p[0], p[1]), k.Disc) << k.Scheme;
    EXPECT_EQ(BackAt(p[0], p[1]), k.Disc) << k.Scheme;
    // Four pixels across, outlined in the pen: nothing beyond two pixels from the centre.
    EXPECT_EQ(At(p[0] - 3, p[1]), 2);
    EXPECT_EQ(At(p[0], p[1] + 3), 2);
    int ring = 0;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) ring += At(p[0] + dx, p[1] + dy) == ColourRed;
    EXPECT_GT(ring, 0) << k.Scheme;
  }
  // A node index outside the table draws nothing.
  ClearGraphicsWindow(0);
  const raster::Image before = Picture();
  EXPECT_EQ(DrawNodeMarker(NodeCount), 0);
  EXPECT_EQ(DrawNodeMarker(-1), 0);
  EXPECT_TRUE(SamePixels(Picture(), before));
}

TEST_F(DrawMeshTest, SpringsAndGapsReachTheirGroundPointAndMassesAreCircled) {
  const int a = Node(0, 0), b = Node(10, 0), m = Node(20, 20);
  ElementGroupRecord& spring = ElementGroupTable[ElementGroupCount++];
  spring.ElementKind = 6;
  spring.SubKind = 0;   // grounded: the ground point stands for the second node
  spring.Node1 = a;
  spring.Node2 = -1;
  spring.Point[0] = 0, spring.Point[1] = 10, spring.Point[2] = 0;
  ElementGroupRecord& gap = ElementGroupTable[ElementGroupCount++];
  gap.ElementKind = 7;
  gap.SubKind = 1;
  gap.Node1 = a;
  gap.Node2 = b;
  ElementGroupRecord& broken = ElementGroupTable[ElementGroupCount++];
  broken.ElementKind = 6;
  broken.SubKind = 1;
  broken.Node1 = a;
  broken.Node2 = 999;   // not a node: that spring only is left out
  EXPECT_EQ(MeshServices.DrawSprings(), 1);
  EXPECT_EQ(AtModel(0, 5), 6);        // the line up to the ground point
  int g[2];
  Px(0, 10, g);
  EXPECT_EQ(At(g[0], g[1] - 3), 6);   // the end circle of radius 3 at the ground point
  EXPECT_EQ(AtModel(5, 0), ColourWhite);
  EXPECT_EQ(MeshServices.DrawGaps(), 1);
  EXPECT_EQ(AtModel(5, 0), 6);

  GeomPropRecord& mass = GeomPropTable[GeomPropCount++];
  mass.ElementKind = GeomPropLumpedMass;
  mass.MassNode = m;
  const int fg = ForegroundColourIndex;
  EXPECT_EQ(DrawMasses(0), 1);
  int c[2];
  Px(20, 20, c);
  EXPECT_EQ(At(c[0] - 4, c[1]), 12);
  EXPECT_EQ(ForegroundColourIndex, fg);
  ClearGraphicsWindow(0);
  MaterialServices.DrawMasses();   // the slot the MASS command calls
  EXPECT_EQ(At(c[0] - 4, c[1]), 12);
}

TEST_F(DrawMeshTest, CurveNodesAreMarkedOnlyWhenTheCurveCarriesLineElements) {
  const int a = Node(0, 0), b = Node(10, 0), c = Node(20, 0);
  const int e1 = Element(ElementTypeBeam, {a, b}), e2 = Element(ElementTypeBeam, {b, c});
  CurveCount = 1;
  CurveRecord& curve = CurveTable[0];
  curve.NodeCount = 3;
  curve.NodeList = PoolList({a, b, c});
  curve.ElementCount = 2;
  curve.ElementList = PoolList({e1, e2});
  BackgroundScheme = 210;
  EXPECT_EQ(DrawCurveMeshNodes(0), 1);
  EXPECT_EQ(MeshDrawCurveNodes(0), 1);   // the curve mesher's call
  EXPECT_EQ(AtModel(5, 0), ElementColourIndex);
  EXPECT_EQ(AtModel(10, 0), ColourBlack);   // the disc at the middle node
  // One plane element in its list: the lines, but no markers, and 0.
  const int q = Element(ElementTypeTri3, {a, b, Node(5, 5)});
  curve.ElementList = PoolList({e1, q});
  ClearGraphicsWindow(0);
  EXPECT_EQ(DrawCurveMeshNodes(0), 0);
  EXPECT_EQ(AtModel(5, 0), ElementColourIndex);
  EXPECT_NE(AtModel(10, 0), ColourBlack);
  // A list that runs past the pool ends the drawing, not the program.
  curve.ElementList = ListPool.End - 4;
  curve.ElementCount = 1000;
  EXPECT_EQ(DrawCurveMeshNodes(0), 0);
  EXPECT_EQ(HighlightCurveNodes(0), 1);
}

TEST_F(DrawMeshTest, CorruptListsAndFarOffNodesEndOneSymbolOnly) {
  const int a = Node(0, 0), b = Node(10, 0), c = Node(10, 10);
  const int far = Node(1e12, -1e12);
  const int bad = Element(ElementTypeTri3, {a, b, 99999});     // no such node
  const int neg = Element(ElementTypeQuad4, {a, -5, b, c});
  const int wild = Element(ElementTypeBrick, {a, b, c, 77777, a, b, c, a});
  ElementTable[Element(ElementTypeTri3, {a, b, c})].NodeCount = 200;   // more than its slots
  const int off = Element(ElementTypeTruss, {a, far});
  const int good = Element(ElementTypeTri3, {a, b, c});
  (void)bad, (void)neg, (void)wild, (void)good;
  EXPECT_EQ(DrawMesh(), 1);
  EXPECT_EQ(AtModel(5, 0), ElementColourIndex);   // the sound triangle is there
  // The line toward the far-off node is clipped to the picture.
  EXPECT_EQ(AtModel(0.5, -0.5), ForegroundColourIndex);
  MeshedSurface(0, {off, 12345, -3, good}, {a, b, 4242}, {0, 0, 0, 0});
  EXPECT_EQ(DrawSurfaceElements(0), 1);
  EXPECT_EQ(HighlightSurfaceNodes(0), 1);
  // A surface whose lists point outside the pool draws nothing.
  SurfaceTable[0].ElementList = ListPool.End;
  SurfaceTable[0].NodeList = -8;
  const raster::Image before = Picture();
  EXPECT_EQ(DrawSurfaceElements(0), 1);
  EXPECT_EQ(HighlightSurfaceNodes(0), 1);
  EXPECT_EQ(DrawSurfaceElements(SurfaceCapacity + 5), 1);
  EXPECT_TRUE(SamePixels(Picture(), before));
}

TEST_F(DrawMeshTest, NumbersAreWrittenBesideTheMeshWhenAsked) {
  const int a = Node(0, 0), b = Node(20, 0), c = Node(20, 20);
  Element(ElementTypeTri3, {a, b, c});
  DrawMesh();
  const int plain = Painted(Picture());
  ClearGraphicsWindow(0);
  ShowMeshNumbersFlag = 1;
  DrawMesh();
  HighlightSurfaceNodes(-1);
  EXPECT_GT(Painted(Picture()), plain);
  ShowMeshNumbersFlag = 0;
}

TEST_F(DrawMeshTest, ClearingTheMeshLinksKeepsDeletedRecordsAndTheLists) {
  KeyPointCount = 3;
  KeyPointTable[0].NodeLink = 4;
  KeyPointTable[1].NodeLink = NodeLinkConstruction;
  KeyPointTable[2].NodeLink = 0;
  CurveCount = 2;
  CurveTable[0].State = CurveStateNodesGenerated;
  CurveTable[0].MeshMark = CurveMeshMarkLineElements;
  CurveTable[0].NodeCount = 5;
  CurveTable[0].ElementCount = 4;
  CurveTable[0].NodeList = 40;
  CurveTable[1].State = CurveStateDeleted;
  CurveTable[1].NodeCount = 5;
  SurfaceCount = 2;
  SurfaceTable[0].Status = SurfaceStatusMeshedBit;
  SurfaceTable[0].NodeCount = 9;
  SurfaceTable[0].ElementCount = 4;
  SurfaceTable[1].Status = SurfaceStatusDeleted;
  SurfaceTable[1].NodeCount = 9;
  VolumeCount = 2;
  VolumeTable[0].Flag = 1;
  VolumeTable[1].Flag = 100;
  EXPECT_EQ(ClearGeometryMeshLinks(), 1);
  EXPECT_EQ(KeyPointTable[0].NodeLink, NodeLinkNone);
  EXPECT_EQ(KeyPointTable[1].NodeLink, NodeLinkConstruction);
  EXPECT_EQ(KeyPointTable[2].NodeLink, NodeLinkNone);
  EXPECT_EQ(CurveTable[0].State, 0);
  EXPECT_EQ(CurveTable[0].MeshMark, 0);
  EXPECT_EQ(CurveTable[0].NodeCount, 0);
  EXPECT_EQ(CurveTable[0].ElementCount, 0);
  EXPECT_EQ(CurveTable[0].NodeList, 40);   // the list itself stays
  EXPECT_EQ(CurveTable[1].State, CurveStateDeleted);
  EXPECT_EQ(CurveTable[1].NodeCount, 5);
  EXPECT_EQ(SurfaceTable[0].Status, 0);
  EXPECT_EQ(SurfaceTable[0].NodeCount, 0);
  EXPECT_EQ(SurfaceTable[1].NodeCount, 9);
  EXPECT_EQ(VolumeTable[0].Flag, 0);
  EXPECT_EQ(VolumeTable[1].Flag, 100);
}

}  // namespace
}  // namespace graphicstest
