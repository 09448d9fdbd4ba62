// The DXF import through File > "Open DXF File" on the headless backend: the reader, the
// sections, blocks and inserts, the merge rule, every entity builder and the trace, on small
// drawings written here from their group code/value pairs.
#include <cmath>

#include "dxf_fixture.h"
#include "mesh/MeshSteps.h"
#include "results/ResultServices.h"

namespace dxftest {
namespace {

using DxfImport = DxfTest;

constexpr double Deg = 0.01745329277777778;

TEST_F(DxfImport, ALineDrawingBecomesAProjectWithItsTrace) {
  const std::string path = WriteDrawing("drawing.dxf", Entities(LineEntity(0, 0, 0, 10, 0, 0)));
  ImportFile(path, Answers{});
  EXPECT_EQ(std::string(ProjectName), Path("job"));
  ASSERT_EQ(KeyPointCount, 2);
  ASSERT_EQ(CurveCount, 1);
  EXPECT_EQ(CurveTable[0].Type, CurveTypeLine);
  EXPECT_EQ(KeyPointTable[1].X, 10.0f);
  EXPECT_EQ(KeyPointTable[0].NodeLink, NodeLinkNone);
  EXPECT_EQ(CurveTable[0].MaterialGroup, GroupNone);
  EXPECT_FLOAT_EQ(MergeTolerance, 0.001f);
  const std::vector<std::string> lines = TraceLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "C* DXFIN " + path);
  EXPECT_EQ(lines[1],
            "DXFLINE,fX1=0.000000,fY1=0.000000,fZ1=0.000000,fX2=10.000000,fY2=0.000000,fZ2=0.000000,"
            "fThick=0.000000,fExtX=0.000000,fExtY=0.000000,fExtZ=1.000000;");
  EXPECT_EQ(lines[2], "C* End DXFIN " + path);
  EXPECT_TRUE(BoxShown("NOTE:|Do you want to save dxf to the session file?"));
  EXPECT_TRUE(Printed("The DXF file " + path + " opened. The project name is " + Path("job") +
                      ". Done. Success."));
  // Answered No: no section recorded.
  EXPECT_EQ(HistoryBlock.SectionCount, 0);
}

TEST_F(DxfImport, TheDrawingsUnitsOrTheUsersChoiceGiveTheUnitSystem) {
  const std::string line = Section("ENTITIES", LineEntity(0, 0, 0, 10, 0, 0));
  const struct {
    int InsUnits;     // -1: no $INSUNITS in the header
    const char* Answer;
    int System;
  } cases[] = {
      {4, "", 4},                                    // millimetres
      {6, "", 2},                                    // metres
      {1, "", 0},                                    // inches
      {-1, "answer TESTDLG_UNITSYST OK 105=1", 3},   // none: the user picks CM Standard
      {2, "answer TESTDLG_UNITSYST OK 102=1", 0},    // feet name no system here: asked
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.InsUnits);
    ResetArea();
    UnitSystem = 2;
    const std::string header = c.InsUnits < 0 ? "" : Section("HEADER", P(9, "$INSUNITS") + P(70, c.InsUnits));
    Script("menu 113");
    Script("file " + WriteDrawing("units.dxf", Drawing(header + line)));
    Script("answer TestDlg OK 1008=" + Path("units"));
    Script("answer TestDlg OK 1008=0.001");
    if (*c.Answer) Script(c.Answer);
    Script("answer NOTE: No");
    ui::RunScriptToEnd();
    EXPECT_EQ(CurveCount, 1);
    EXPECT_EQ(UnitSystem, c.System);
    EXPECT_TRUE(Printed(std::string("The unit system of the imported model: ") + UnitSystemName(c.System) + "."));
  }
}

TEST_F(DxfImport, YesRecordsTheGeometryAsABaseSectionInTheJournal) {
  Answers a;
  a.SaveToSession = "Yes";
  Import(Entities(LineEntity(0, 0, 0, 1, 0, 0) + LineEntity(1, 0, 0, 1, 1, 0)), a);
  ASSERT_EQ(HistoryBlock.SectionCount, 1);
  EXPECT_EQ(HistoryBlock.SectionTable[0].KeyPointCount, 3);
  EXPECT_EQ(HistoryBlock.SectionTable[0].CurveCount, 2);
  CloseSessionJournal();
  EXPECT_NE(graphicstest::ReadFile(Path("SYS0001.SAS")).find("@SECTION"), std::string::npos);
}

TEST_F(DxfImport, MergeRuleIsStrictPerAxis) {
  // Ends within the tolerance: no curve, but the line is traced.
  Import(Entities(LineEntity(0, 0, 0, 0.0004, 0.0004, 0) +
                  // the same ends in opposite directions: one curve
                  LineEntity(5, 0, 0, 6, 0, 0) + LineEntity(6, 0, 0, 5, 0, 0) +
                  // 0.0005 on every axis merges with the point (5, 0, 0); 0.001 on one axis does not
                  LineEntity(5.0005, 0.0005, 0.0005, 7, 0, 0) + LineEntity(0, 0.001, 0, 6, 0, 0)));
  EXPECT_EQ(Traced("DXFLINE").size(), 5u);
  // Key points: (0,0,0), (5,0,0), (6,0,0), (7,0,0), (0,0.001,0).
  ASSERT_EQ(KeyPointCount, 5);
  EXPECT_EQ(KeyPointTable[4].Y, 0.001f);
  EXPECT_EQ(CurveCount, 3);
  EXPECT_EQ(LinesBetween(1, 2), 1);
  EXPECT_EQ(LinesBetween(1, 3), 1);
  EXPECT_EQ(LinesBetween(4, 2), 1);
}

TEST_F(DxfImport, ArcsAreNormalisedAndGetACentreOfTheirOwn) {
  // Angles: 350 to 10 is taken from -10 to 10; 360 to 90 starts at 0; no group 40: radius 1.
  Import(Entities(Arc(0, 0, 2, 350, 10) + Arc(10, 0, 1, 360, 90) + P(0, "ARC") +
                  Xyz(10, 20, 0, 0) + P(50, 0.0) + P(51, 90.0)));
  ASSERT_EQ(CurveCount, 3);
  const CurveRecord& a = CurveTable[0];
  EXPECT_EQ(a.Type, CurveTypeArc);
  EXPECT_FLOAT_EQ(RecordFloat(&a, DxfArcStartWord), -10.0f);
  EXPECT_FLOAT_EQ(RecordFloat(&a, DxfArcEndWord), 10.0f);
  EXPECT_NEAR(a.Angle, 20.0 * Deg, 1e-6);   // sweep in radians
  EXPECT_FLOAT_EQ(a.Radius, 2.0f);
  EXPECT_EQ(a.Normal[2], 1.0f);
  EXPECT_EQ(RecordWord(&a, 31), 0);
  // Start, end and middle points on the circle (closed form), the centre a construction point.
  EXPECT_NEAR(KeyPointTable[a.ArcFirstEnd].X, 2 * std::cos(-10 * Deg), 1e-6);
  EXPECT_NEAR(KeyPointTable[a.ArcFirstEnd].Y, 2 * std::sin(-10 * Deg), 1e-6);
  EXPECT_NEAR(KeyPointTable[a.ArcMiddle].X, 2.0, 1e-6);
  EXPECT_NEAR(KeyPointTable[a.ArcMiddle].Y, 0.0, 1e-6);
  EXPECT_EQ(KeyPointTable[a.ArcCentre].NodeLink, NodeLinkConstruction);
  EXPECT_FLOAT_EQ(RecordFloat(&CurveTable[1], DxfArcStartWord), 0.0f);
  EXPECT_FLOAT_EQ(CurveTable[2].Radius, 1.0f);
  const auto arcs = Traced("1 DXFARC");
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_EQ(arcs[0],
            "1 DXFARC,fX1=0.000000,fY1=0.000000,fZ1=0.000000,fR=2.000000,fAngleS=-10.000000,"
            "fAngleE=10.000000,fThick=0.000000,fExtX=0.000000,fExtY=0.000000,fExtZ=1.000000;");
}

TEST_F(DxfImport, ACircleIsTwoHalfArcsSharingTheirEnds) {
  Import(Entities(LineEntity(0, 0, 0, 1, 0, 0) + Circle(5, 5, 2)));
  const std::vector<std::string> lines = TraceLines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[2].rfind("2 DXFARC,", 0), 0u);
  EXPECT_EQ(lines[3].rfind("3 DXFARC,", 0), 0u);
  EXPECT_EQ(lines[4], "DXFCIRCLE,fX1=5.000000,fY1=5.000000,fZ1=0.000000,fR=2.000000,fThick=0.000000,"
                      "fExtX=0.000000,fExtY=0.000000,fExtZ=1.000000;");
  // Two of the line, four on the circle and two centres.
  ASSERT_EQ(KeyPointCount, 8);
  const CurveRecord& a = CurveTable[1];
  const CurveRecord& b = CurveTable[2];
  EXPECT_EQ(a.ArcFirstEnd, b.ArcSecondEnd);
  EXPECT_EQ(a.ArcSecondEnd, b.ArcFirstEnd);
  EXPECT_NE(a.ArcCentre, b.ArcCentre);
  EXPECT_NEAR(a.Angle, M_PI, 1e-6);
  EXPECT_NEAR(b.Angle, M_PI, 1e-6);
}

TEST_F(DxfImport, FacesBuildLoopsAndSurfaces) {
  // A triangle (corner 4 left out, so it is corner 3), a square, and a face whose corners are
  // all within the tolerance of one point.
  Import(Entities(P(0, "3DFACE") + Xyz(10, 0, 0, 0) + Xyz(11, 1, 0, 0) + Xyz(12, 0, 1, 0) +
                  Face("3DFACE", {10, 0, 0, 11, 0, 0, 11, 1, 0, 10, 1, 0}) +
                  Face("3DFACE", {20, 0, 0, 20.0001, 0, 0, 20, 0.0001, 0, 20, 0, 0})));
  ASSERT_EQ(SurfaceCount, 2);
  ASSERT_EQ(LoopCount, 2);
  EXPECT_EQ(LoopTable[0].CurveCount, 3);
  EXPECT_EQ(LoopTable[1].CurveCount, 4);
  EXPECT_EQ(RecordWord(&LoopTable[1], 1), 1);
  EXPECT_EQ(LoopTable[0].Direction, 1);
  const SurfaceRecord& s = SurfaceTable[1];
  EXPECT_EQ(s.Kind, SurfaceKindPlane);
  EXPECT_EQ(s.LoopCount, 1);
  EXPECT_EQ(s.Loops[0], 1);
  EXPECT_EQ(RecordWord(&s, 2), 1);
  EXPECT_EQ(s.MaterialGroup, GroupNone);
  EXPECT_EQ(s.PropertyGroup, GroupNone);
  EXPECT_EQ(CurveCount, 7);
  EXPECT_EQ(Traced("DXF3DFACE").size(), 2u);   // the dropped face writes no line
}

TEST_F(DxfImport, PolylinesBuildSegmentsAndClosedOnes) {
  const std::vector<std::vector<double>> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  Import(Entities(Polyline(1, square)));
  EXPECT_EQ(CurveCount, 4);
  EXPECT_EQ(Traced("DXFPOLYSEG").size(), 4u);
  EXPECT_EQ(Traced("DXFPOLYSEG")[0],
            "DXFPOLYSEG,fX1=0.000000,fY1=0.000000,fZ1=0.000000,fX2=1.000000,fY2=0.000000,"
            "fZ2=0.000000,fBulge=0.000000,fThick=0.000000,fExtX=0.000000,fExtY=0.000000,fExtZ=1.000000;");
  CloseProjectReset();
  Answers a;
  a.Project = "open";
  Import(Entities(Polyline(0, square) + LineEntity(5, 5, 0, 6, 6, 0)), a);
  EXPECT_EQ(CurveCount, 4);   // three segments and the line after the SEQEND
  EXPECT_EQ(Traced("DXFPOLYSEG").size(), 3u);
}

TEST_F(DxfImport, PolygonMeshGridsBuildFaceElements) {
  // M = 3 vertices a row, N = 2 rows: two faces; closed in M (flag 1): a third per row.
  const std::vector<std::vector<double>> grid = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0},
                                                 {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
  Import(Entities(Polyline(16, grid, 3, 2)));
  ASSERT_EQ(ElementCount, 2);
  EXPECT_EQ(NodeCount, 6);
  const ElementRecord& e = ElementTable[1];
  EXPECT_EQ(e.TypeCode, DxfMeshFaceElementType);
  EXPECT_EQ(e.Active, 1);
  EXPECT_EQ(e.LayerCount, 1);
  EXPECT_EQ(e.MaterialGroup, 0);
  EXPECT_EQ(e.NodeCount, 4);
  // Vertices (0, 1), (0, 2), (1, 2), (1, 1) of the grid, merged into the nodes of face 1.
  EXPECT_EQ(e.Nodes[0], 1);
  EXPECT_EQ(e.Nodes[1], 4);
  EXPECT_EQ(e.Nodes[2], 5);
  EXPECT_EQ(e.Nodes[3], 2);
  EXPECT_EQ(DxfMeshModel(), 1);
  EXPECT_EQ(CurveCount, 7);   // the two squares share their middle edge
  const std::vector<std::string> lines = TraceLines();
  ASSERT_EQ(lines.size(), 1u + 1u + 2u * 5u + 1u);
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "DXFPMFACE,fX1=0.000000,fY1=0.000000,fZ1=0.000000,&");
  EXPECT_EQ(lines[3], "          fX2=1.000000,fY2=0.000000,fZ2=0.000000,&");
  EXPECT_EQ(lines[6], "          fBulge=0.000000,fThick=0.000000,fExtX=0.000000,fExtY=0.000000,fExtZ=1.000000;");
  // With elements there is neither the session question nor the success message.
  EXPECT_FALSE(BoxShown("NOTE:|Do you want to save dxf to the session file?"));
  EXPECT_FALSE(PrintedPart("Done. Success."));
}

TEST_F(DxfImport, ClosedGridAndAGridOfTheWrongCountAreTold) {
  const std::vector<std::vector<double>> grid = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0},
                                                 {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
  std::vector<std::vector<double>> shortGrid = grid;
  shortGrid.pop_back();
  Import(Entities(Polyline(16 | 1, grid, 3, 2) + Polyline(16, shortGrid, 3, 2)));
  EXPECT_EQ(ElementCount, 3);
  EXPECT_TRUE(Printed("The polygon mesh has 5 vertices, not 3 x 2; its faces are not built."));
}

TEST_F(DxfImport, SolidsBuildTetrahedraAndEndWithoutTheQuestion) {
  Import(Entities(Face("SOLID", {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1})));
  ASSERT_EQ(ElementCount, 1);
  EXPECT_EQ(NodeCount, 4);
  EXPECT_EQ(ElementTable[0].TypeCode, DxfSolidElementType);
  EXPECT_EQ(ElementTable[0].NodeCount, 4);
  EXPECT_EQ(CurveCount, 6);
  EXPECT_EQ(DxfMeshModel(), 1);
  EXPECT_EQ(Traced("DXFSOLID,").size(), 1u);
  EXPECT_FALSE(BoxShown("NOTE:|Do you want to save dxf to the session file?"));
  EXPECT_FALSE(PrintedPart("Done. Success."));
  // The result display sees the drawing's mesh; deleting the mesh clears the mark.
  EXPECT_EQ(ResultDxfMeshModel(), 1);
}

TEST_F(DxfImport, TheDrawingsMeshMarkIsSavedAndGoesWithTheMesh) {
  Import(Entities(Face("SOLID", {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1})));
  ASSERT_EQ(DxfMeshModel(), 1);
  // The mesh has no node or element lists: the pool file keeps only its size word.
  ASSERT_EQ(SaveProject(), 1);
  EXPECT_EQ(graphicstest::ReadFile(Path("job.BUF")), std::string(4, '\0'));
  CloseProjectReset();
  EXPECT_EQ(DxfMeshModel(), 0);
  ASSERT_GE(RetrieveProject(Path("job").c_str()), 0);
  EXPECT_EQ(ElementCount, 1);
  EXPECT_EQ(DxfMeshModel(), 1);
  DeleteMesh();
  EXPECT_EQ(DxfMeshModel(), 0);
}

TEST_F(DxfImport, PointsMergeAndEllipsesAreOnlyTraced) {
  Import(Entities(P(0, "POINT") + Xyz(10, 1, 2, 3) + P(39, 0.5) + P(0, "POINT") +
                  Xyz(10, 1.0002, 2, 3) + P(0, "ELLIPSE") + Xyz(10, 0, 0, 0) + Xyz(11, 4, 0, 0) +
                  P(40, 0.5)));
  EXPECT_EQ(KeyPointCount, 1);
  EXPECT_EQ(CurveCount, 0);
  const std::vector<std::string> points = Traced("DXFPOINT");
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0], "DXFPOINT,fX1=1.000000,fY1=2.000000,fZ1=3.000000,fThick=0.500000,"
                       "fExtX=0.000000,fExtY=0.000000,fExtZ=1.000000;");
  EXPECT_EQ(Traced("DXFELLIPSE"),
            std::vector<std::string>{"DXFELLIPSE,fXC=0.000000,fYC=0.000000,fZC=0.000000,"
                                     "fXM=4.000000,fYM=0.000000,fZM=0.000000,fRatio=0.500000,"
                                     "fAngleS=0.000000,fAngleE=6.283185,fThick=0.000000,"
                                     "fExtX=0.000000,fExtY=0.000000,fExtZ=1.000000;"});
}

TEST_F(DxfImport, ABlockPlacedInsideAnotherIsPlacedWithIt) {
  // B holds A moved by (5, 0, 0); B is placed at (0, 10, 0), and no block holds itself.
  const std::string blocks =
      Section("BLOCKS", Block("A", LineEntity(0, 0, 0, 1, 0, 0)) +
                            Block("B", Insert("A", 5, 0, 0) + Insert("B", 1, 1, 1)));
  Import(Drawing(blocks + Section("ENTITIES", Insert("B", 0, 10, 0))));
  ASSERT_EQ(CurveCount, 1);
  const CurveRecord& c = CurveTable[0];
  EXPECT_EQ(KeyPointTable[c.FirstKeyPoint].X, 5.0f);
  EXPECT_EQ(KeyPointTable[c.SecondKeyPoint].X, 6.0f);
  EXPECT_EQ(KeyPointTable[c.SecondKeyPoint].Y, 10.0f);
  EXPECT_EQ(GeometrySnapshotTables.CurveCount, 2);
}

TEST_F(DxfImport, HeaderIsTracedAndAShortExtentReadsTheNextPairAgain) {
  const std::string header = Section(
      "HEADER", P(9, "$ACADVER") + P(1, "AC1009") + P(9, "$EXTMIN") + P(10, 1.5) + P(20, -2.0) +
                    P(9, "$EXTMAX") + Xyz(10, 3, 4, 5) + P(9, "$INSBASE") + Xyz(10, 0, 0, 0));
  Import(Drawing(header + Section("ENTITIES", LineEntity(0, 0, 0, 1, 0, 0))));
  const std::vector<std::string> want = {
      "C* ProcessHeaderBegin", "C* AUTOCADVERSION=AC1009", "C* EXTMINX=1.500000",
      "C* EXTMINY=-2.000000",  "C* EXTMAXX=3.000000",      "C* EXTMAXY=4.000000",
      "C* EXTMAXZ=5.000000",   "C* ProcessHeaderEnd"};
  const std::vector<std::string> lines = TraceLines();
  ASSERT_GE(lines.size(), want.size() + 1);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 1 + long(want.size())), want);
  EXPECT_EQ(CurveCount, 1);
}

TEST_F(DxfImport, AnExtentCutShortByTheSectionEndKeepsTheNextSection) {
  const std::string header = Section("HEADER", P(9, "$EXTMIN") + P(10, 1.0));
  Import(Drawing(header + Section("ENTITIES", LineEntity(0, 0, 0, 1, 0, 0))));
  EXPECT_EQ(Traced("C* EXTMINX=1.000000").size(), 1u);
  EXPECT_EQ(Traced("C* EXTMINY").size(), 1u);
  EXPECT_EQ(CurveCount, 1);
}

TEST_F(DxfImport, BlocksArePlacedByInsertTranslatedOnly) {
  const std::string blocks = Section(
      "BLOCKS", Block("B", LineEntity(0, 0, 0, 1, 0, 0) + Arc(0, 0, 1, 0, 90)) +
                    Block("ONLYINBLOCK", LineEntity(0, 0, 0, 0, 5, 0)));
  // Twice at one point (scaled and turned the second time: neither is applied), once
  // elsewhere, and a block that does not exist.
  const std::string insertTwice = Insert("B", 10, 0, 0) + Insert("B", 10, 0, 0) + P(41, 2.0) +
                                  P(50, 90.0) + Insert("NONE", 0, 0, 0);
  Import(Drawing(blocks + Section("ENTITIES", insertTwice)));
  // The line once, the arc twice.
  EXPECT_EQ(CountCurves(CurveTypeLine), 1);
  EXPECT_EQ(CountCurves(CurveTypeArc), 2);
  ASSERT_EQ(CurveCount, 3);
  const CurveRecord& line = CurveTable[0];
  EXPECT_EQ(KeyPointTable[line.FirstKeyPoint].X, 10.0f);
  EXPECT_EQ(KeyPointTable[line.SecondKeyPoint].X, 11.0f);
  EXPECT_EQ(KeyPointTable[CurveTable[2].ArcCentre].X, 10.0f);
  EXPECT_NE(CurveTable[1].ArcCentre, CurveTable[2].ArcCentre);
  // Copies carry the number of blocks defined, which no block has.
  EXPECT_EQ(RecordWord(&line, BlockNumberWord), 2);
  // The definitions are stored, not in the model.
  EXPECT_EQ(GeometrySnapshotTables.CurveCount, 3);
  EXPECT_EQ(RecordWord(&GeometrySnapshotTables.CurveTable[2], BlockNumberWord), 1);
  // The stored line keeps the index its copy would have had at the last placement.
  EXPECT_EQ(RecordWord(&GeometrySnapshotTables.CurveTable[0], BlockCopyWord), 2);
}

TEST_F(DxfImport, ASecondImportStartsWithAnEmptyBlockTable) {
  const std::string first = Drawing(Section("BLOCKS", Block("B", LineEntity(0, 0, 0, 1, 0, 0))) +
                                    Section("ENTITIES", Insert("B", 0, 0, 0)));
  Import(first);
  EXPECT_EQ(CurveCount, 1);
  CloseProjectReset();
  Answers a;
  a.Project = "second";
  Import(Entities(Insert("B", 0, 0, 0) + LineEntity(0, 0, 0, 0, 1, 0)), a);
  EXPECT_EQ(std::string(ProjectName), Path("second"));
  EXPECT_EQ(CurveCount, 1);
  EXPECT_EQ(KeyPointTable[1].Y, 1.0f);
}

TEST_F(DxfImport, LinesEndingInCrLfAndBlanksAroundCodes) {
  // A blank before a group code still is that code; a blank behind an entity name is not the
  // entity; nothing after the EOF pair is read.
  const std::string text = P(0, "SECTION") + P(2, "ENTITIES") + "  " + LineEntity(0, 0, 0, 1, 0, 0) +
                           P(0, "LINE ") + Xyz(10, 5, 5, 0) + P(0, "ENDSEC") + P(0, "EOF") +
                           Section("ENTITIES", LineEntity(0, 0, 0, 0, 9, 0));
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  Import(crlf);
  EXPECT_EQ(CurveCount, 1);
  EXPECT_EQ(KeyPointCount, 2);
  EXPECT_EQ(Traced("DXFLINE").size(), 1u);
}

TEST_F(DxfImport, LongLinesAreComparedWhole) {
  // A block name of 400 characters whose first 299 are those of the inserted name.
  const std::string longName(400, 'A');
  const std::string cut(299, 'A');
  Import(Drawing(Section("BLOCKS", Block(longName, LineEntity(0, 0, 0, 1, 0, 0))) +
                 Section("ENTITIES", Insert(cut, 0, 0, 0) + Insert(longName, 0, 0, 0) +
                                         P(0, "LINE" + std::string(400, ' ')))));
  EXPECT_EQ(CurveCount, 0);
  EXPECT_TRUE(PrintedPart("longer than 299 characters"));
  // A version text past its 80 bytes is cut, with a message.
  CloseProjectReset();
  Answers a;
  a.Project = "version";
  Import(Drawing(Section("HEADER", P(9, "$ACADVER") + P(1, std::string(100, 'V')))), a);
  EXPECT_EQ(Traced("C* AUTOCADVERSION=" + std::string(79, 'V')).size(), 1u);
  EXPECT_TRUE(Printed("The drawing version text is longer than 79 characters; it is cut."));
}

TEST_F(DxfImport, FullTablesEndTheImportCleanly) {
  // 301 blocks: the import stops at the 301st with what was built.
  std::string blocks;
  for (int b = 0; b < 301; ++b) blocks += Block("B" + std::to_string(b), "");
  Import(Drawing(Section("BLOCKS", blocks) + Section("ENTITIES", LineEntity(0, 0, 0, 1, 0, 0))));
  EXPECT_TRUE(Printed("The DXF file defines more than 300 blocks; the import stops here."));
  EXPECT_EQ(CurveCount, 0);
  EXPECT_EQ(Traced("C* End DXFIN").size(), 1u);

  // 2001 points: the key point table stops at 2000.
  CloseProjectReset();
  std::string points;
  for (int i = 0; i < 2001; ++i) points += P(0, "POINT") + Xyz(10, i, 0, 0);
  Answers a;
  a.Project = "points";
  Import(Entities(points + LineEntity(0, 5, 0, 1, 5, 0)), a);
  EXPECT_EQ(KeyPointCount, KeyPointCapacity);
  EXPECT_EQ(CurveCount, 0);
  EXPECT_TRUE(Printed("The key point table is full (2000 key points); the DXF import stops here."));
  EXPECT_EQ(Traced("DXFPOINT").size(), 2000u);

  // A full node table (903) and a full element table (902).
  MaxNodes = 5;
  CloseProjectReset();
  a.Project = "nodes";
  Import(Entities(Face("SOLID", {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}) +
                  Face("SOLID", {5, 0, 0, 6, 0, 0, 5, 1, 0, 5, 0, 1})), a);
  EXPECT_EQ(ElementCount, 1);
  EXPECT_EQ(NodeCount, 5);
  EXPECT_EQ(MeshErrorCode, 903);
  EXPECT_TRUE(Printed("The node table is full; the DXF import stops here."));
  MaxNodes = 100;
  MaxElements = 1;
  CloseProjectReset();
  a.Project = "elements";
  Import(Entities(Face("SOLID", {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}) +
                  Face("SOLID", {5, 0, 0, 6, 0, 0, 5, 1, 0, 5, 0, 1})), a);
  EXPECT_EQ(ElementCount, 1);
  EXPECT_EQ(MeshErrorCode, 902);
  EXPECT_EQ(Traced("DXFSOLID").size(), 1u);
}

TEST_F(DxfImport, RefusalsLeaveEverythingAsItWas) {
  // A project open: the File menu prints and does nothing; the import itself says so in a box.
  std::snprintf(ProjectName, ProjectNameSize, "%s", Path("open").c_str());
  Script("menu 113");
  ui::RunScriptToEnd();
  EXPECT_TRUE(Printed("Please close current project " + Path("open") + ", then open DXF file"));
  EXPECT_EQ(ImportDxf(), 0);
  EXPECT_TRUE(BoxShown("CLOSE Current Project|Please close current project = " + Path("open") +
                       ", and try again."));
  ProjectName[0] = '\0';

  // A missing file, a binary drawing, a cancelled dialog and a cancelled project name.
  Answers fileOnly;
  fileOnly.FileOnly = 1;
  ImportFile(Path("missing.dxf"), fileOnly);
  EXPECT_TRUE(BoxShown("DXFIN Error|File " + Path("missing.dxf") + " is not found."));
  const std::string binary =
      WriteDrawing("binary.dxf", std::string("AutoCAD Binary DXF\r\n\x1a\0\0\1", 25));
  ImportFile(binary, fileOnly);
  EXPECT_TRUE(BoxShown("DXFIN Error|The file " + binary +
                       " is a binary DXF file; save the drawing as ASCII DXF."));
  Script("menu 113");
  Script("file cancel");
  ui::RunScriptToEnd();
  Answers none;
  none.Project = "";
  Import(Entities(LineEntity(0, 0, 0, 1, 0, 0)), none);
  EXPECT_STREQ(ProjectName, "");
  EXPECT_EQ(KeyPointCount, 0);
  EXPECT_EQ(CurveCount, 0);
  EXPECT_FALSE(graphicstest::ReadFile(Path("dxfout.txt")).size());
  EXPECT_FLOAT_EQ(MergeTolerance, MergeToleranceAtStart);

  // The trace cannot be written: no project is left open.
  std::filesystem::create_directories(Path("ro/dxfout.txt"));
  Answers ro;
  ro.Project = "ro/job";
  Import(Entities(LineEntity(0, 0, 0, 1, 0, 0)), ro);
  EXPECT_TRUE(BoxShown("DXFIN Error|The file dxfout.txt cannot open"));
  EXPECT_STREQ(ProjectName, "");
}

// A model built before any project is named stays as it was when the import is refused or
// cancelled before the drawing is read.
TEST_F(DxfImport, ARefusedImportKeepsTheModelBuiltBeforeAnyName) {
  for (const char* line : {"PT,0,1,2,0", "PT,1,3,2,0", "SEG,0,0,1"}) ASSERT_EQ(RunCommand(line), 1) << line;
  ASSERT_EQ(KeyPointCount, 2);
  ASSERT_EQ(CurveCount, 1);
  auto expectModel = [](const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(KeyPointCount, 2);
    EXPECT_EQ(CurveCount, 1);
    EXPECT_FLOAT_EQ(KeyPointTable[1].X, 3.0f);
  };
  Answers fileOnly;
  fileOnly.FileOnly = 1;
  ImportFile(Path("missing.dxf"), fileOnly);
  expectModel("a missing file");
  ImportFile(WriteDrawing("binary.dxf", std::string("AutoCAD Binary DXF\r\n\x1a\0\0\1", 25)), fileOnly);
  expectModel("a binary drawing");
  Script("menu 113");
  Script("file cancel");
  ui::RunScriptToEnd();
  expectModel("a cancelled dialog");
  Answers none;
  none.Project = "";
  Import(Entities(LineEntity(0, 0, 0, 1, 0, 0)), none);
  EXPECT_STREQ(ProjectName, "");
  expectModel("a cancelled project name");
}

TEST_F(DxfImport, AnyBytesEndWithAMessageOrAModel) {
  // Garbage, a SECTION without a name, a file without EOF, and numbers no float holds.
  const std::string cases[] = {
      std::string("\x00\x01\x02\xff\n\n\n", 7),
      P(0, "SECTION") + P(0, "SECTION") + P(2, "ENTITIES") + LineEntity(0, 0, 0, 1, 0, 0),
      P(0, "SECTION") + P(2, "ENTITIES") + Polyline(16, {{0, 0, 0}}, 100000, 100000),
      P(0, "SECTION") + P(2, "ENTITIES") + Arc(3e38, 0, 3e38, 0, 90),
  };
  int k = 0;
  for (const std::string& text : cases) {
    CloseProjectReset();
    Answers a;
    a.Project = "case" + std::to_string(k++);
    Import(text, a);
    EXPECT_EQ(std::string(ProjectName), Path(a.Project.c_str())) << k;
    EXPECT_EQ(Traced("C* End DXFIN").size(), 1u) << k;
    for (int i = 0; i < KeyPointCount; ++i) EXPECT_TRUE(std::isfinite(KeyPointTable[i].X)) << k;
    for (int i = 0; i < CurveCount; ++i) EXPECT_TRUE(std::isfinite(CurveTable[i].Radius)) << k;
  }
  EXPECT_TRUE(Printed("The polygon mesh of 100000 x 100000 vertices is too large; it is read as lines."));
}

// A number no float holds (not finite, or beyond single precision) refuses the drawing: the
// message names the file and the line, and no project or model is left of it.
TEST_F(DxfImport, ANumberThatIsNotFiniteRefusesTheDrawing) {
  const std::string cases[][2] = {
      {P(0, "SECTION") + P(2, "ENTITIES") + P(0, "LINE") + P(10, "nan") + P(11, "1e300"), "line 8: the number \"nan\""},
      {P(0, "SECTION") + P(2, "ENTITIES") + LineEntity(0, 0, 0, 1, 0, 0) + P(0, "LINE") + P(10, "0") + P(20, "1e300"),
       "\"1e300\""},
  };
  int k = 0;
  for (const auto& c : cases) {
    CloseProjectReset();
    Answers a;
    a.Project = "bad" + std::to_string(k++);
    Import(c[0], a);
    EXPECT_TRUE(PrintedPart("The DXF file ")) << k;
    EXPECT_TRUE(PrintedPart(c[1])) << k;
    EXPECT_TRUE(PrintedPart("is not finite or beyond single precision; nothing of the file is used.")) << k;
    EXPECT_STREQ(ProjectName, "") << k;
    EXPECT_EQ(KeyPointCount, 0) << k;
    EXPECT_EQ(CurveCount, 0) << k;
  }
}

}  // namespace
}  // namespace dxftest
