// The three examples replayed by Qel in a fresh program folder, from the model part of their
// scripts (up to File > Save) as the README's run command plays them: the session journal
// rebuilds the model through the program's own commands, File > Save writes the project, and
// the saved tables hold the model that the journal describes (geometry, mesh, material from
// the library, properties, constraints, loads and the static analysis set-up). The projects
// kept in examples/ are the same model.
#include <cmath>
#include <map>
#include <set>

#include "e2e_fixture.h"
#include "analysis/ControlRecord.h"
#include "mesh/MeshPrimitives.h"
#include "properties/BcStore.h"
#include "properties/GeomProp.h"
#include "properties/Material.h"
#include "properties/MaterialLibrary.h"

namespace e2e {
namespace {

struct ModelCounts {
  const char* Name;
  int KeyPoints, Curves, Surfaces, Nodes, Elements, ElementCode, NodesPerElement, Groups;
  int GeomPropKind;
  int Constraints, Forces, Pressures;
};

// Nodes and elements of the plate follow from its mesh length; the others are exact.
const ModelCounts Expected[] = {
    {"cantilever", 2, 1, 0, 11, 10, ElementTypeBeam, 2, 1, GeomPropBeam, 1, 1, 0},
    {"truss", 9, 15, 0, 9, 15, ElementTypeTruss, 2, 15, GeomPropTruss, 9, 3, 0},
    {"plate", 7, 5, 1, -1, -1, ElementTypeQuad4, 0, 1, GeomPropPlane, 2, 0, 1},
};

int CountKind(uint8_t kind) {
  int n = 0;
  for (int i = 0; i < BcLoadCount; ++i)
    if (BcLoadTable[i].Kind == kind) ++n;
  return n;
}

const BcLoadRecord* FindBc(uint8_t kind, int entityType, int entity) {
  for (int i = 0; i < BcLoadCount; ++i) {
    const BcLoadRecord& r = BcLoadTable[i];
    if (r.Kind == kind && r.EntityType == entityType && r.EntityIndex == entity) return &r;
  }
  return nullptr;
}

// The node of a key point (the meshers put a node on every key point they mesh).
int NodeAt(double x, double y) {
  for (int i = 0; i < NodeCount; ++i)
    if (std::fabs(NodeTable[i].X - x) < 1e-3 && std::fabs(NodeTable[i].Y - y) < 1e-3) return i;
  return -1;
}

class ExampleModels : public ExampleRun {
 protected:
  // Replays the example with the model part of its script and opens the project it saved in
  // this process.
  void ReplayAndOpen(const std::string& name) {
    CopyExample(name);
    ASSERT_EQ(RunQel(ModelPartOfScript(name)), 0) << record;
    EXPECT_FALSE(Recorded("script-failed", "")) << record;
    EXPECT_FALSE(Recorded("list: 1", "Error")) << record;
    ASSERT_TRUE(Recorded("list: 1", "Done. Success.")) << record;
    StartInProcess();
    ASSERT_TRUE(OpenSavedProject(Base(name)));
  }

  void ExpectCounts(const ModelCounts& m) {
    SCOPED_TRACE(m.Name);
    EXPECT_EQ(KeyPointCount, m.KeyPoints);
    EXPECT_EQ(CurveCount, m.Curves);
    EXPECT_EQ(SurfaceCount, m.Surfaces);
    if (m.Nodes >= 0) {
      EXPECT_EQ(NodeCount, m.Nodes);
    }
    if (m.Elements >= 0) {
      EXPECT_EQ(ElementCount, m.Elements);
    }
    for (int e = 0; e < ElementCount; ++e) {
      ASSERT_EQ(ElementTable[e].TypeCode, m.ElementCode) << "element " << e + 1;
      const int n = ElementTable[e].NodeCount;
      if (m.NodesPerElement > 0) {
        ASSERT_EQ(n, m.NodesPerElement) << "element " << e + 1;
      } else {
        // The quadrilateral mesher pairs triangles; a few stay triangles.
        ASSERT_TRUE(n == 3 || n == 4) << "element " << e + 1;
      }
      for (int k = 0; k < n; ++k) {
        ASSERT_GE(ElementTable[e].Nodes[k], 0);
        ASSERT_LT(ElementTable[e].Nodes[k], NodeCount);
      }
    }
    EXPECT_EQ(ElementGroupCount, m.Groups);
    // One material from the library, for the whole part.
    ASSERT_EQ(MaterialCount, 1);
    const MaterialRecord& mat = MaterialTable[0];
    EXPECT_STREQ(mat.Name, "Steel_A36");
    EXPECT_EQ(mat.MaterialKind, MaterialIsotropic);
    EXPECT_FLOAT_EQ(mat.Constants[0], 2.0e8f);   // kPa: 200 GPa
    EXPECT_FLOAT_EQ(mat.Constants[1], 0.3f);
    ASSERT_EQ(GeomPropCount, 1);
    EXPECT_EQ(GeomPropTable[0].ElementKind, m.GeomPropKind);
    EXPECT_EQ(CountKind(BcKindConstraint), m.Constraints);
    EXPECT_EQ(CountKind(BcKindForce), m.Forces);
    EXPECT_EQ(CountKind(BcKindPressure), m.Pressures);
    // The static analysis is set up, with stresses.
    EXPECT_EQ(ControlRecord.AnalysisWord, AnalysisStatic);
    EXPECT_EQ(ControlRecord.StaticSetUp, 1);
    EXPECT_EQ(ControlRecord.StressFlag, 1);
  }
};

TEST_F(ExampleModels, CantileverOfTenBeamsWithATipLoad) {
  ReplayAndOpen("cantilever");
  ExpectCounts(Expected[0]);
  // Ten equal beams along x from the fixed end to the loaded tip.
  for (int e = 0; e < ElementCount; ++e) {
    const NodeRecord& a = NodeTable[ElementTable[e].Nodes[0]];
    const NodeRecord& b = NodeTable[ElementTable[e].Nodes[1]];
    EXPECT_NEAR(std::fabs(b.X - a.X), 100.0, 1e-3);
    EXPECT_EQ(a.Y, 0.0f);
    EXPECT_EQ(b.Y, 0.0f);
  }
  EXPECT_GE(NodeAt(0, 0), 0);
  EXPECT_GE(NodeAt(1000, 0), 0);
  const GeomPropRecord& g = GeomPropTable[0];
  EXPECT_FLOAT_EQ(g.Values[0], 120.0f);    // area
  EXPECT_FLOAT_EQ(g.Values[1], 1000.0f);   // second moments
  EXPECT_FLOAT_EQ(g.Values[2], 1000.0f);
  const BcLoadRecord* fixed = FindBc(BcKindConstraint, BcEntityKeyPoint, 0);
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->DirectionCode, 63);
  const BcLoadRecord* tip = FindBc(BcKindForce, BcEntityKeyPoint, 1);
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->DirectionCode, 2);
  EXPECT_FLOAT_EQ(tip->Value, -10000.0f);   // mN: 10 N
}

TEST_F(ExampleModels, WarrenTrussIsStaticallyDeterminate) {
  ReplayAndOpen("truss");
  ExpectCounts(Expected[1]);
  // One bar per member, between two joints; m = 2j - 3 with the three support reactions.
  std::set<std::pair<int, int>> bars;
  for (int e = 0; e < ElementCount; ++e) {
    const int a = ElementTable[e].Nodes[0], b = ElementTable[e].Nodes[1];
    EXPECT_NE(a, b);
    bars.insert({std::min(a, b), std::max(a, b)});
  }
  EXPECT_EQ(int(bars.size()), 15);
  EXPECT_EQ(ElementCount, 2 * NodeCount - 3);
  EXPECT_FLOAT_EQ(GeomPropTable[0].Values[0], 2000.0f);
  // Pin at the left support, roller at the right one, every joint held out of its plane.
  ASSERT_NE(FindBc(BcKindConstraint, BcEntityKeyPoint, 0), nullptr);
  EXPECT_EQ(FindBc(BcKindConstraint, BcEntityKeyPoint, 0)->DirectionCode, 7);
  ASSERT_NE(FindBc(BcKindConstraint, BcEntityKeyPoint, 4), nullptr);
  EXPECT_EQ(FindBc(BcKindConstraint, BcEntityKeyPoint, 4)->DirectionCode, 6);
  for (int k : {1, 2, 3}) {
    const BcLoadRecord* f = FindBc(BcKindForce, BcEntityKeyPoint, k);
    ASSERT_NE(f, nullptr) << k;
    EXPECT_EQ(f->DirectionCode, 2);
    EXPECT_FLOAT_EQ(f->Value, -1.0e7f);   // mN: 10 kN
  }
}

TEST_F(ExampleModels, PlateWithAHoleIsMeshedAroundTheHole) {
  ReplayAndOpen("plate");
  ExpectCounts(Expected[2]);
  EXPECT_GT(ElementCount, 1500);
  EXPECT_LT(NodeCount, MaxNodes);
  // Every element lies in the plate, outside the hole; the mesh covers the quarter plate's
  // area (the hole's arc is a polygon of the arc's nodes, so its area is a little larger).
  double area = 0.0;
  int triangles = 0;
  for (int e = 0; e < ElementCount; ++e) {
    const ElementRecord& r = ElementTable[e];
    const int n = r.NodeCount;
    double a = 0.0, cx = 0.0, cy = 0.0;
    for (int k = 0; k < n; ++k) {
      const NodeRecord& p = NodeTable[r.Nodes[k]];
      const NodeRecord& q = NodeTable[r.Nodes[(k + 1) % n]];
      a += 0.5 * (double(p.X) * q.Y - double(q.X) * p.Y);
      cx += p.X / n;
      cy += p.Y / n;
    }
    if (n == 3) ++triangles;
    ASSERT_GT(a, 0.0) << "element " << e + 1 << " is not counter-clockwise";
    area += a;
    ASSERT_GT(std::hypot(cx, cy), 10.0) << "element " << e + 1;
    ASSERT_TRUE(cx > 0 && cx < 100 && cy > 0 && cy < 100) << "element " << e + 1;
  }
  const double exact = 100.0 * 100.0 - M_PI * 100.0 / 4.0;
  EXPECT_NEAR(area, exact, 0.5);
  EXPECT_LT(triangles, ElementCount / 5);
  std::printf("plate mesh: %d nodes, %d elements (%d triangles)\n", NodeCount, ElementCount,
              triangles);
  // Nodes on the hole lie on its circle; the two symmetry edges and the loaded edge.
  int onHole = 0;
  for (int i = 0; i < NodeCount; ++i) {
    const double r = std::hypot(NodeTable[i].X, NodeTable[i].Y);
    ASSERT_GE(r, 10.0 - 1e-3) << "node " << i + 1;
    if (r < 10.0 + 1e-3) ++onHole;
  }
  EXPECT_GE(onHole, 8);
  EXPECT_GE(NodeAt(0, 10), 0);
  EXPECT_GE(NodeAt(10, 0), 0);
  EXPECT_EQ(ElementGroupTable[0].SubKind, 0);   // plane stress
  EXPECT_FLOAT_EQ(GeomPropTable[0].Values[0], 1.0f);   // thickness
  ASSERT_NE(FindBc(BcKindConstraint, BcEntityCurve, 0), nullptr);
  EXPECT_EQ(FindBc(BcKindConstraint, BcEntityCurve, 0)->DirectionCode, 2);
  ASSERT_NE(FindBc(BcKindConstraint, BcEntityCurve, 3), nullptr);
  EXPECT_EQ(FindBc(BcKindConstraint, BcEntityCurve, 3)->DirectionCode, 1);
  const BcLoadRecord* p = FindBc(BcKindPressure, BcEntityCurve, 1);
  ASSERT_NE(p, nullptr);
  EXPECT_FLOAT_EQ(p->Value, -1.0e5f);   // kPa; a negative pressure pulls: tension
}

// The kept project opens as the README's desktop run opens it: named on Qel's command line.
TEST_F(ExampleModels, KeptProjectOpensFromTheCommandLine) {
  namespace fs = std::filesystem;
  const fs::path kept = fs::path(QEL_SOURCE_DIR) / "examples" / "cantilever";
  fs::create_directories(Path("examples/cantilever"));
  for (const auto& entry : fs::directory_iterator(kept))
    fs::copy_file(entry.path(), Path("examples/cantilever/") + entry.path().filename().string());
  StartInProcess("examples/cantilever/cantilever.PRT");
  EXPECT_EQ(std::string(ProjectName), Base("cantilever"));
  ExpectCounts(Expected[0]);
}

// The material lines of the journals are those that choosing "Steel A36" from the library
// composes in the MM unit system.
TEST_F(ExampleModels, JournalMaterialIsTheLibrarySteel) {
  StartInProcess();
  ASSERT_EQ(ReadMaterialLibrary(), 1);
  int steel = -1;
  for (int i = 0; i < MaterialLibrary.Count; ++i)
    if (std::strcmp(MaterialLibrary.Entries[i].Name, "Steel A36") == 0) steel = i;
  ASSERT_GE(steel, 0);
  static const char* const Names[10] = {"EX", "NUXY", "ALPX", "DENS", "KX",
                                        "C(Cp)", "KE", "KS", "ETAN", "YDS"};
  float v[10];
  for (int i = 0; i < 10; ++i) ASSERT_EQ(GetLibraryPropertyIn(&v[i], steel, Names[i], 4), 1);
  ReleaseMaterialLibrary();
  char mprop[160], cmprop[160];
  std::snprintf(mprop, sizeof mprop, "MPROP,1,1,%g,%g,%g,%g,Steel_A36,", v[0], v[1], v[2], v[3]);
  std::snprintf(cmprop, sizeof cmprop, "CMPROP,1,%g,%g,%g,%g,%g,%g,", v[4], v[5], v[6], v[7], v[8],
                v[9]);
  for (const char* name : ExampleNames) {
    SCOPED_TRACE(name);
    const std::vector<std::string> lines =
        Lines(ReadFile(std::string(QEL_SOURCE_DIR) + "/examples/" + name + "/" + name + ".SES"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "UNSYS,4,");   // MM: kg, mm, s (force mN, stress kPa)
    int found = 0;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
      if (lines[i] == mprop && lines[i + 1] == cmprop) ++found;
    EXPECT_EQ(found, 1) << mprop << "\n" << cmprop;
  }
}

// Replaying adds no command line to the session file (only the comment line of the replay),
// so the saved project's journal rebuilds the same model again; and the project kept in
// examples/ holds the tables that the journal builds.
TEST_F(ExampleModels, SavedProjectsMatchTheJournals) {
  namespace fs = std::filesystem;
  for (const char* name : ExampleNames) {
    SCOPED_TRACE(name);
    CopyExample(name);
    const std::string journal = ReadFile(Base(name) + ".SES");
    ASSERT_EQ(RunQel(ModelPartOfScript(name)), 0) << record;
    const std::string saved = ReadFile(Base(name) + ".SES");
    ASSERT_EQ(saved.compare(0, journal.size(), journal), 0);
    for (const std::string& line : Lines(saved.substr(journal.size())))
      EXPECT_TRUE(line.empty() || line[0] == '#') << line;
    // Every table file of the kept project is the one the replay wrote.
    const fs::path kept = fs::path(QEL_SOURCE_DIR) / "examples" / name;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(kept)) {
      const std::string ext = entry.path().extension().string();
      if (ext == ".SES" || ext == ".SS0") continue;
      ++files;
      const std::string replayed = Path(std::string("examples/") + name + "/") +
                                   entry.path().filename().string();
      ASSERT_TRUE(os::FileExists(replayed)) << replayed;
      EXPECT_TRUE(ReadFile(entry.path().string()) == ReadFile(replayed))
          << entry.path().filename() << " differs from the replayed project";
    }
    EXPECT_GE(files, 8);
  }
}

}  // namespace
}  // namespace e2e
