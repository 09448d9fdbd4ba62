// A started program with a small model filled straight into the tables, and an image of every
// table a project stores, for the project file and project command tests.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "analysis/ControlRecord.h"
#include "geometry/History.h"
#include "graphics/GeometryDraw.h"
#include "shell_fixture.h"

namespace shelltest {

// Base of the project tests. A test fills the tables with FillModel, saves them with SaveModel,
// and compares the tables through Image and the files through SetFiles. Since both results are
// plain values, a snapshot stays valid while the tables change.
class ProjectTest : public ShellTest {
 protected:
  // The base class must run first, as it makes the folder and starts the headless screen.
  // Commands, file set and file state go back to their start before StartProgram, so nothing
  // registered by an earlier test is in place when the program starts.
  void SetUp() override {
    ShellTest::SetUp();
    ResetProjectCommands();
    ResetProjectFileSet();
    ResetProjectFileState();
    ASSERT_EQ(StartProgram(""), 1);
    // Start-up shows boxes of its own. Once the record is cleared, a later search finds only what
    // the test itself caused.
    ui::ClearRecord();
  }

  // A path in the test's folder without an extension; each file of the set adds its own with a
  // dot.
  std::string Base(const char* name) const { return Path(name); }

  // A model of every kind of record the container stores itself.
  static void FillModel() {
    // Values go straight into the tables, without any command, so they need not form a model that
    // could be drawn or solved. Fields not named here keep what they held, so a test that fills a
    // second time closes the project first. The function returns void because the ASSERT macros
    // need that.
    KeyPointCount = 4;
    for (int i = 0; i < 4; ++i) {
      KeyPointRecord& k = KeyPointTable[i];
      k = KeyPointRecord{};
      // The first three key points are linked to nodes 0 to 2, the last one is a construction
      // point, so both kinds of link pass through the file.
      k.NodeLink = i == 3 ? NodeLinkConstruction : i;
      k.X = float(i);
      // Gives 0.5, 1.5, 4.5 and 9.5. X, Y and Z all follow different rules, so swapped coordinates
      // or records show up.
      k.Y = float(i * i) + 0.5f;
      k.Z = -float(i);
    }
    CurveCount = 3;
    for (int i = 0; i < 3; ++i) {
      CurveRecord& c = CurveTable[i];
      c.Type = CurveTypeLine;
      // The curves form a chain, 0-1, 1-2 and 2-3, which uses all four key points.
      c.FirstKeyPoint = i;
      c.SecondKeyPoint = i + 1;
      c.Radius = 1.25f * float(i);
    }
    int32_t at = 0;
    // Each reservation puts the place of the new list into at. The variable is used again for
    // every list, so its value has to be stored in the owning record before the next call.
    ASSERT_EQ(ReserveListPoolWords(&at, 3), 1);
    CurveTable[0].NodeCount = 3;
    CurveTable[0].NodeList = at;
    for (int i = 0; i < 3; ++i) ListPoolWords(at)[i] = i;
    ASSERT_EQ(ReserveListPoolWords(&at, 2), 1);
    CurveTable[0].ElementCount = 2;
    CurveTable[0].ElementList = at;
    ListPoolWords(at)[0] = 0;
    ListPoolWords(at)[1] = 1;
    // A deletion is noted twice, in the state of the curve and in a separate mark. CurveCount
    // stays 3, since the slot remains occupied.
    CurveTable[2].State = CurveStateDeleted;
    DeletedMarks.Curves[2] = DeletedMark;
    LoopCount = 1;
    LoopTable[0].CurveCount = 3;
    for (int i = 0; i < 3; ++i) LoopTable[0].Curves[i] = i;
    LoopTable[0].Direction = 1;
    SurfaceCount = 1;
    SurfaceRecord& s = SurfaceTable[0];
    s.Kind = SurfaceKindPlane;
    s.LoopCount = 1;
    s.Loops[0] = 0;
    s.Normal[2] = 1.0f;
    s.MaterialGroup = 0;
    ASSERT_EQ(ReserveListPoolWords(&at, 5), 1);
    s.NodeCount = 5;
    s.NodeList = at;
    // The list runs backwards, 4 to 0, so it cannot be confused with the rising list of the curve.
    for (int i = 0; i < 5; ++i) ListPoolWords(at)[i] = 4 - i;
    SolidCount = 1;
    SolidTable[0].Kind = 1;
    SolidTable[0].Value = 2.5f;
    FeatureCount = 1;
    FeatureTable[0].Kind = 11;
    FeatureTable[0].Volume = 0;
    VolumeCount = 1;
    VolumeTable[0].Kind = VolumeKindExtruded;
    VolumeTable[0].SurfaceCount = 1;
    VolumeTable[0].SweepValue = 3.0f;

    NodeCount = 5;
    for (int i = 0; i < 5; ++i) {
      NodeTable[i] = NodeRecord{float(i), 2.0f * float(i), 0.25f};
      NodeFlagTable[i] = NodeFlagRecord{};
      // The numbers 100 to 104 differ from the table indices, so an index written in place of the
      // stored number is noticed.
      NodeFlagTable[i].FemapId = 100 + i;
    }
    // Node 4 is marked as deleted but still counted. No element uses it: the two elements take
    // nodes 0 to 2 and 1 to 3.
    NodeFlagTable[4].Deleted = 1;
    ElementCount = 2;
    for (int e = 0; e < 2; ++e) {
      ElementRecord& r = ElementTable[e];
      r.InUse = 1;
      r.TypeCode = 3;
      r.NodeCount = 3;
      // Element 0 gets nodes 0, 1, 2 and element 1 gets 1, 2, 3.
      r.Nodes[0] = e;
      r.Nodes[1] = e + 1;
      r.Nodes[2] = e + 2;
    }
    ElementGroupCount = 2;
    ElementGroupTable[0].ElementKind = 3;
    ElementGroupTable[1].ElementKind = 2;
    ElementGroupTable[1].MeshLength = 0.5f;
    MaterialCount = 1;
    GeomPropCount = 1;
    // Each byte gets a value derived from its position, cut to eight bits: 0, 7, 14 and so on,
    // with byte 37 wrapping from 259 to 3. As 7 is odd, no value returns within 256 bytes, so a
    // shifted or dropped byte is seen.
    for (std::size_t b = 0; b < MaterialRecordSize; ++b)
      reinterpret_cast<uint8_t*>(MaterialTable)[b] = uint8_t(b * 7);
    // Another step and start than for the material, so the two records cannot be mistaken for each
    // other.
    for (std::size_t b = 0; b < GeomPropRecordSize; ++b)
      reinterpret_cast<uint8_t*>(GeomPropTable)[b] = uint8_t(b * 3 + 1);

    // The history: one section holding the four key points and three curves, one operator.
    for (int i = 0; i < 4; ++i) SectionKeyPointPool[i] = KeyPointTable[i];
    // The history has pools of its own. They receive copies, so the section no longer depends on
    // the live tables.
    for (int i = 0; i < 3; ++i) SectionCurvePool[i] = CurveTable[i];
    SectionKeyPointPoolCount = 4;
    SectionCurvePoolCount = 3;
    HistoryBlock.SectionCount = 1;
    // These counts must agree with the pool counts above: the section takes all four key points
    // and all three curves, and the open refuses a section that reaches past its pool.
    HistoryBlock.SectionTable[0].KeyPointCount = 4;
    HistoryBlock.SectionTable[0].CurveCount = 3;
    HistoryBlock.OperatorCount = 1;
    // Word 1 holds the kind of the operator. The float that follows is stored by SetOperatorFloat
    // into the same row of words.
    HistoryBlock.OperatorList[0].Word[1] = OperatorExtrusion;
    SetOperatorFloat(HistoryBlock.OperatorList[0], 2, 4.0f);

    ModelStage = 4;
    UnitSystem = 1;
    AnalysisType = 0;
    // The same position pattern for the whole control record, which is the first 920 bytes of the
    // ANA file.
    for (std::size_t b = 0; b < sizeof ControlRecord; ++b)
      reinterpret_cast<uint8_t*>(&ControlRecord)[b] = uint8_t(b * 5 + 3);
    RestartPointCount = 1;
    RestartPointTable[0] = RestartPointRecord{0.5f, 1.0f, 10, 0};
    CoordinateViewerNearCursor = 1;
    ProjectHeader.ElementCoordinateSetting = 2;   // a word of an area that has not landed
    ProjectHeader.ShearElementOption = 1;
    ProjectState.GridPixels = 12;
    GeometryDisplayMask = GeoLayerCurves;         // the curves are on screen, as after an open
  }

  // Every byte that a project stores, with the counts.
  static std::string Image() {
    // Everything is joined into one string without separators. The counts at the front keep the
    // layout unambiguous, because two images can only be equal if all tables have the same
    // lengths.
    std::string s;
    auto add = [&s](const void* p, std::size_t n) { s.append(static_cast<const char*>(p), n); };
    // Braces do not allow narrowing, so this array compiles only while each of these counts fits
    // an int16_t by type; the wider ones have their own array below.
    const int16_t counts[] = {KeyPointCount, CurveCount,    LoopCount,    SurfaceCount,
                              SolidCount,    FeatureCount,  VolumeCount,  MaterialCount,
                              GeomPropCount, SectionKeyPointPoolCount, SectionCurvePoolCount};
    add(counts, sizeof counts);
    const int32_t mesh[] = {NodeCount, ElementCount, ElementGroupCount, ListPool.Used, ModelStage,
                            UnitSystem, AnalysisType, CoordinateViewerNearCursor};
    add(mesh, sizeof mesh);
    // Only the records in use are added. What lies beyond the count is left over from earlier work
    // and is not stored, so it must not affect the comparison.
    add(KeyPointTable, sizeof(KeyPointRecord) * std::size_t(KeyPointCount));
    add(CurveTable, sizeof(CurveRecord) * std::size_t(CurveCount));
    add(LoopTable, sizeof(LoopRecord) * std::size_t(LoopCount));
    add(SurfaceTable, sizeof(SurfaceRecord) * std::size_t(SurfaceCount));
    add(SolidTable, sizeof(SolidRecord) * std::size_t(SolidCount));
    add(FeatureTable, sizeof(FeatureRecord) * std::size_t(FeatureCount));
    add(VolumeTable, sizeof(VolumeRecord) * std::size_t(VolumeCount));
    add(MaterialTable, MaterialRecordSize * std::size_t(MaterialCount));
    add(GeomPropTable, GeomPropRecordSize * std::size_t(GeomPropCount));
    add(NodeTable, sizeof(NodeRecord) * std::size_t(NodeCount));
    add(NodeFlagTable, sizeof(NodeFlagRecord) * std::size_t(NodeCount));
    add(ElementTable, sizeof(ElementRecord) * std::size_t(ElementCount));
    add(ElementGroupTable, sizeof(ElementGroupRecord) * std::size_t(ElementGroupCount));
    // Used counts bytes, not words, so it needs no factor here.
    add(ListPool.Base, std::size_t(ListPool.Used));
    add(DeletedMarks.Curves, std::size_t(CurveCount));
    add(DeletedMarks.Surfaces, std::size_t(SurfaceCount));
    // The block goes in whole, including sections and operators beyond their counts, so an open
    // has to restore those as well.
    add(&HistoryBlock, sizeof HistoryBlock);
    add(SectionKeyPointPool, sizeof(KeyPointRecord) * std::size_t(SectionKeyPointPoolCount));
    add(SectionCurvePool, sizeof(CurveRecord) * std::size_t(SectionCurvePoolCount));
    add(&ControlRecord, sizeof ControlRecord);
    add(&RestartPointCount, sizeof RestartPointCount);
    add(RestartPointTable, sizeof(RestartPointRecord) * std::size_t(RestartPointCount));
    // Only single words are taken from the header and the state record; the remaining fields of
    // those two records are not compared.
    add(&ProjectHeader.ElementCoordinateSetting, sizeof(int16_t));
    add(&ProjectState.GridPixels, sizeof(int32_t));
    return s;
  }

  // The files of a project set, by extension (only those that exist).
  std::map<std::string, std::string> SetFiles(const std::string& base) const {
    // Lists extensions of areas beyond those FillModel fills, so an unexpected extra file in a set
    // appears in the comparison. A new extension must be added here or the tests will not see its
    // file.
    static const char* const exts[] = {"PRT", "LBC", "GPR", "MPR", "LCS", "KCR", "NOD", "ELE",
                                       "BUF", "STA", "PAR", "INI", "EGR", "LCR", "SCR", "ANA",
                                       "KUV", "BCS", "FMT", "FGP", "FCN", "FLO", "FGE", "FFU"};
    std::map<std::string, std::string> files;
    for (const char* e : exts) {
      const std::string p = base + "." + e;
      if (os::FileExists(p)) files[e] = ReadFile(p);
    }
    return files;
  }

  // Saves the filled model as `name` and returns its base path.
  std::string SaveModel(const char* name) {
    // SaveProject takes no name, so the global has to be set first. The project then stays open
    // under this name, and the tests of refused opens rely on that.
    std::snprintf(ProjectName, ProjectNameSize, "%s", Base(name).c_str());
    // EXPECT is used because ASSERT cannot stand in a function that returns a value.
    EXPECT_EQ(SaveProject(), 1);
    return Base(name);
  }
};

}  // namespace shelltest
