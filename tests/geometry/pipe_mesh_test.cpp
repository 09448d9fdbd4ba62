// A pipe on a cylinder, modelled with the panels and meshed with the mesh commands: the cylinder
// side carrying the pipe is meshed unrolled and wrapped back round the pipe's rim, the pipe's
// sides meet it on the rim, and the geometry comes out of the meshing as it went in.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "feature_fixture.h"
#include "mesh/mesh.h"

namespace featuretest {
namespace {

constexpr double kAxisX = 5.0, kAxisY = 5.0;
constexpr double kRadius = 4.0, kLength = 10.0;

// The geometry tables with the words that meshing writes cleared (node links, mesh states and
// marks, node, element and face lists, group words, surface status and element type).
std::string GeometryWithoutMesh() {
  std::string out;
  auto add = [&out](const void* p, std::size_t n) { out.append(static_cast<const char*>(p), n); };
  const int counts[7] = {KeyPointCount, CurveCount, LoopCount, SurfaceCount, SolidCount, FeatureCount, VolumeCount};
  add(counts, sizeof counts);
  for (int i = 0; i < KeyPointCount; ++i) {
    KeyPointRecord k = KeyPointTable[i];
    k.NodeLink = 0;
    add(&k, sizeof k);
  }
  for (int i = 0; i < CurveCount; ++i) {
    CurveRecord c = CurveTable[i];
    c.State = c.MeshMark = 0;
    c.MeshSetting = c.NodeCount = c.NodeList = c.ElementCount = c.ElementList = 0;
    add(&c, sizeof c);
  }
  for (int i = 0; i < SurfaceCount; ++i) {
    SurfaceRecord s = SurfaceTable[i];
    s.Status = s.ElementType = 0;
    s.MeshSetting = s.NodeCount = s.NodeList = s.ElementCount = s.ElementList = s.MeshSetting2 = 0;
    add(&s, sizeof s);
  }
  add(LoopTable, sizeof(LoopRecord) * static_cast<std::size_t>(LoopCount));
  add(SolidTable, sizeof(SolidRecord) * static_cast<std::size_t>(SolidCount));
  add(FeatureTable, sizeof(FeatureRecord) * static_cast<std::size_t>(FeatureCount));
  add(VolumeTable, sizeof(VolumeRecord) * static_cast<std::size_t>(VolumeCount));
  return out;
}

std::vector<int> Listed(int32_t offset, int32_t n) {
  if (n < 1) return {};
  const int32_t* w = ListPoolWords(offset);
  return std::vector<int>(w, w + n);
}

const float* At(int node) { return &NodeTable[node].X; }

double Gap(const float* a, const float* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

class PipeMeshRun : public FeatureRun {
 protected:
  // The cylinder of radius 4 about (5, 5), 10 long in z, with a pipe of radius c at height Z and
  // angle theta on one half of its side: sketched, extruded and "Extrude Pipe" through the panels.
  // which: 0 the first half of the cylinder's side, 1 the other half.
  void Model(const char* pipeFields, int which = 0) {
    Start();
    Script("panel GEOMETRY Sketch\npanel SKETCH Circle\n" + Pixel("click", SketchMatrix, 5, 5) +
           Pixel("move", SketchMatrix, 9, 5) + Pixel("click", SketchMatrix, 9, 5) + "panel SKETCH Done\n");
    ASSERT_EQ(CurveCount, 2);
    Script("panel GEOMETRY Extrude\nanswer TESTDLG OK 1008=10\n");
    ASSERT_EQ(VolumeCount, 1);
    for (int s = 0, seen = 0; s < SurfaceCount && side < 0; ++s) {
      const SurfaceRecord& f = SurfaceTable[s];
      if (f.Kind == SurfaceKindExtrusionSide && CurveTable[LoopTable[f.Loops[0]].Curves[0]].Type == CurveTypeArc &&
          seen++ == which)
        side = s;
    }
    ASSERT_GE(side, 0);
    const LoopRecord& l = LoopTable[SurfaceTable[side].Loops[0]];
    // Both halves hold the two side lines and the pick takes the first: the second half is
    // picked by its bottom arc and a line.
    Script("panel FEATURE Extrude Pipe\n" + (which ? ClickArc(l.Curves[0]) : ClickCurve(l.Curves[3])) +
           ClickCurve(l.Curves[1]) +
           "answer TESTDLG_PIPE_EXTRUDE OK " + pipeFields + "\n");
    ASSERT_EQ(VolumeCount, 2);
    ASSERT_EQ(FeatureCount, 1);
    const OperatorRecord& op = Op(HistoryBlock.OperatorCount - 1);
    ASSERT_EQ(op.Word[1], OperatorPipe);
    ASSERT_EQ(op.Word[4], side);
    Z = OperatorFloat(op, 16);
    theta = OperatorFloat(op, 17);
    c = OperatorFloat(op, 18);
  }
  static std::string ClickArc(int c) {
    int px[2];
    ViewToPixel(px, &KeyPointTable[CurveTable[c].ArcMiddle].X);
    return "click " + std::to_string(px[0]) + " " + std::to_string(px[1]) + "\n";
  }
  const VolumeRecord& PipeVolume() const { return VolumeTable[1]; }
  std::vector<int> RingCurves() const {
    const LoopRecord& l = LoopTable[SurfaceTable[PipeVolume().Surfaces[0]].Loops[0]];
    return std::vector<int>(l.Curves, l.Curves + l.CurveCount);
  }
  static std::vector<int> Nodes(int s) { return Listed(SurfaceTable[s].NodeList, SurfaceTable[s].NodeCount); }
  static std::vector<int> Elements(int s) {
    return Listed(SurfaceTable[s].ElementList, SurfaceTable[s].ElementCount);
  }
  // Cylindrical coordinates of a point about the cylinder's axis: radius, angle, height.
  static void Cylindrical(const float* p, double* r, double* phi, double* z) {
    *r = std::hypot(p[0] - kAxisX, p[1] - kAxisY);
    *phi = std::atan2(p[1] - kAxisY, p[0] - kAxisX);
    *z = p[2];
  }
  int side = -1;
  float Z = 0, theta = 0, c = 0;
};

struct PipeCase {
  const char* Fields;  // the pipe dialog's answers
  const char* Mesh;    // the mesh command
  int Side;            // which half of the cylinder's side carries the pipe
};

class PipeMeshCases : public PipeMeshRun, public ::testing::WithParamInterface<PipeCase> {};

// The whole path: the side carrying the pipe is meshed on the cylinder round the rim, the pipe's
// sides are meshed and meet it on the rim, the ring inside the rim gets no element, the geometry
// is untouched, and deleting the mesh and meshing again gives the same mesh size.
TEST_P(PipeMeshCases, MeshesTheCylinderRoundThePipe) {
  const PipeCase& pc = GetParam();
  Model(pc.Fields, pc.Side);
  const std::string geometry = GeometryWithoutMesh();
  ASSERT_EQ(RunCommand(pc.Mesh), 1) << MeshErrorCode;
  EXPECT_EQ(MeshErrorCode, 0);
  EXPECT_EQ(BaseSurfaceMeshed, 1);
  EXPECT_EQ(GeometryWithoutMesh(), geometry);

  // The angle of the pipe centre about the cylinder's axis: the pipe points radially along the
  // normal of its end.
  const VolumeRecord& pipe = PipeVolume();
  const std::vector<int> ring = RingCurves();
  ASSERT_EQ(ring.size(), 4u);
  const float* out = SurfaceTable[pipe.Surfaces[1]].Normal;
  ASSERT_NEAR(out[2], 0.0f, 1e-6);
  const double centreAngle = std::atan2(out[1], out[0]);

  // The cylinder side: every node on the cylinder within its height, no element over the rim.
  const std::vector<int> sideNodes = Nodes(side);
  ASSERT_GT(sideNodes.size(), 0u);
  ASSERT_GT(SurfaceTable[side].ElementCount, 0);
  for (int node : sideNodes) {
    double r, phi, z;
    Cylindrical(At(node), &r, &phi, &z);
    EXPECT_NEAR(r, kRadius, 1e-4) << node;
    EXPECT_GE(z, -1e-4) << node;
    EXPECT_LE(z, kLength + 1e-4) << node;
  }
  // No element of the cylinder (its side halves and ends) over the pipe's opening.
  int inside = 0;
  const VolumeRecord& cylinder = VolumeTable[0];
  for (int j = 0; j < cylinder.SurfaceCount; ++j)
    for (int e : Elements(cylinder.Surfaces[j])) {
      const ElementRecord& el = ElementTable[e];
      const int n = el.NodeCount;
      double cx = 0, cy = 0, cz = 0;
      for (int i = 0; i < n; ++i) {
        const float* p = At(el.Nodes[i]);
        cx += p[0] / n, cy += p[1] / n, cz += p[2] / n;
      }
      const double phi = std::atan2(cy - kAxisY, cx - kAxisX);
      const double lateral = kRadius * std::sin(phi - centreAngle);
      const bool front = std::cos(phi - centreAngle) > 0;
      if (front && std::hypot(cx - kAxisX, cy - kAxisY) > 0.9 * kRadius && std::hypot(lateral, cz - Z) < 0.8 * c)
        ++inside;
    }
  EXPECT_EQ(inside, 0);
  // The ring is the pipe's opening: no element of its own.
  EXPECT_EQ(SurfaceTable[pipe.Surfaces[0]].ElementCount, 0);

  // The rim's nodes are the cylinder side's.
  std::vector<int> rimNodes;
  for (int curve : ring) {
    ASSERT_TRUE(CurveTable[curve].State & CurveMeshNodes) << curve;
    for (int node : Listed(CurveTable[curve].NodeList, CurveTable[curve].NodeCount)) {
      rimNodes.push_back(node);
      EXPECT_NE(std::find(sideNodes.begin(), sideNodes.end(), node), sideNodes.end()) << node;
    }
  }
  ASSERT_GE(rimNodes.size(), 8u);

  // The pipe's four sides: meshed, standing on the rim: each rim node of the side's own arc has a
  // node of the side in its place, and no node of the side lies inside the cylinder.
  ASSERT_EQ(pipe.SurfaceCount, 6);
  for (int k = 2; k < 6; ++k) {
    const int s = pipe.Surfaces[k];
    SCOPED_TRACE(s);
    EXPECT_EQ(SurfaceTable[s].Kind, SurfaceKindCylinderEnd);
    ASSERT_GT(SurfaceTable[s].ElementCount, 0);
    const std::vector<int> mine = Nodes(s);
    const int arc = LoopTable[SurfaceTable[s].Loops[0]].Curves[0];
    for (int r : Listed(CurveTable[arc].NodeList, CurveTable[arc].NodeCount)) {
      bool met = false;
      for (int node : mine) met = met || Gap(At(node), At(r)) < 1e-5;
      EXPECT_TRUE(met) << "rim node " << r;
    }
    for (int node : mine) {
      double rr, phi, z;
      Cylindrical(At(node), &rr, &phi, &z);
      EXPECT_GE(rr, kRadius - 1e-3) << node;
    }
  }

  const int nodes = NodeCount, elements = ElementCount;
  ASSERT_EQ(RunCommand("DMESH"), 1);
  EXPECT_EQ(NodeCount, 0);
  EXPECT_EQ(BaseSurfaceMeshed, 0);
  EXPECT_EQ(GeometryWithoutMesh(), geometry);
  ASSERT_EQ(RunCommand(pc.Mesh), 1) << MeshErrorCode;
  EXPECT_EQ(NodeCount, nodes);
  EXPECT_EQ(ElementCount, elements);
  EXPECT_EQ(GeometryWithoutMesh(), geometry);

  // The mesh command merged the coincident nodes of the unrolled sides: the pipe, the two side
  // halves and the ends are one mesh, with no two nodes in one place, and a merge by hand finds
  // nothing more to join. Each rim node is used by elements of both the pipe and the cylinder.
  int doubled = 0;
  for (int i = 0; i < NodeCount; ++i)
    for (int j = i + 1; j < NodeCount; ++j)
      if (Gap(At(i), At(j)) < 1e-4) ++doubled;
  EXPECT_EQ(doubled, 0);
  ASSERT_EQ(RunCommand("MERGE 0.001"), 1);
  EXPECT_EQ(NodeCount, nodes);
  auto used = [](int s) {
    std::vector<int> out;
    for (int e : Elements(s))
      for (int i = 0; i < ElementTable[e].NodeCount; ++i) out.push_back(ElementTable[e].Nodes[i]);
    return out;
  };
  const std::vector<int> onSide = used(side);
  for (int k = 2; k < 6; ++k) {
    const int s = pipe.Surfaces[k];
    const std::vector<int> onPipe = used(s);
    const int arc = LoopTable[SurfaceTable[s].Loops[0]].Curves[0];
    for (int r : Listed(CurveTable[arc].NodeList, CurveTable[arc].NodeCount)) {
      EXPECT_NE(std::find(onPipe.begin(), onPipe.end(), r), onPipe.end()) << s << " " << r;
      EXPECT_NE(std::find(onSide.begin(), onSide.end(), r), onSide.end()) << s << " " << r;
    }
  }
}

// A pipe side meshed on its own before the cylinder under it: the user is told to mesh the
// base first, nothing is meshed, and the model is as it was; once the cylinder side is meshed
// the same command meshes the pipe side.
TEST_F(PipeMeshRun, PipeSideWaitsForItsCylinder) {
  Model("107=1");
  const std::string geometry = GeometryWithoutMesh();
  const int pipeSide = PipeVolume().Surfaces[2];
  char line[64];
  std::snprintf(line, sizeof line, "MSHELL,2,%d,4,0.5", pipeSide);
  ui::ClearRecord();
  RunCommand(line);
  const int box = ui::FindRecord("Mesh Info");
  ASSERT_GE(box, 0);
  EXPECT_NE(ui::RecordLine(box).find("Please mesh the base surface first."), std::string::npos);
  EXPECT_EQ(NodeCount, 0);
  EXPECT_EQ(ElementCount, 0);
  EXPECT_EQ(GeometryWithoutMesh(), geometry);

  std::snprintf(line, sizeof line, "MSHELL,2,%d,4,0.5", side);
  ASSERT_EQ(RunCommand(line), 1);
  ASSERT_GT(SurfaceTable[side].ElementCount, 0);
  std::snprintf(line, sizeof line, "MSHELL,2,%d,4,0.5", pipeSide);
  ASSERT_EQ(RunCommand(line), 1);
  EXPECT_GT(SurfaceTable[pipeSide].ElementCount, 0);
  EXPECT_EQ(GeometryWithoutMesh(), geometry);
}

// Surface by surface, as a user meshes a model: every MSHELL keeps each node that existed before
// it (its number and its coordinates, to the bit) and stands on the nodes of the edges meshed
// before it, so the pieces are one mesh with no two nodes in one place and nothing to merge.
TEST_F(PipeMeshRun, EachSurfaceMeshKeepsTheNodesBeforeItAndMeetsThem) {
  Model("107=1");
  std::vector<int> order;
  for (int s = 0; s < SurfaceCount; ++s)
    if (s != side && SurfaceTable[s].Status != SurfaceStatusDeleted) order.push_back(s);
  order.insert(order.begin(), side);   // the pipe's sides need the cylinder side first
  for (int s : order) {
    SCOPED_TRACE(s);
    const std::vector<NodeRecord> before(NodeTable, NodeTable + NodeCount);
    char line[64];
    std::snprintf(line, sizeof line, "MSHELL,2,%d,4,0.5", s);
    RunCommand(line);
    ASSERT_EQ(MeshErrorCode, 0);
    ASSERT_GE(NodeCount, int(before.size()));
    if (!before.empty()) {
      EXPECT_EQ(std::memcmp(before.data(), NodeTable, sizeof(NodeRecord) * before.size()), 0);
    }
  }
  EXPECT_GT(SurfaceTable[PipeVolume().Surfaces[2]].ElementCount, 0);
  int doubled = 0;
  for (int i = 0; i < NodeCount; ++i)
    for (int j = i + 1; j < NodeCount; ++j)
      if (Gap(At(i), At(j)) < 1e-4) ++doubled;
  EXPECT_EQ(doubled, 0);
  const int nodes = NodeCount;
  ASSERT_EQ(RunCommand("MERGE 0.001"), 1);
  EXPECT_EQ(NodeCount, nodes);
}

// The arcs of the sketched circle, and their copies on the cylinder and on the pipe, carry a unit
// normal, so a click on any of them in the 3-D view picks it.
TEST_F(PipeMeshRun, ArcsOfTheModelHaveUnitNormalsAndTakeAClick) {
  Model("107=1");
  int arcs = 0;
  for (int i = 0; i < CurveCount; ++i) {
    const CurveRecord& a = CurveTable[i];
    if (a.Type != CurveTypeArc) continue;
    ++arcs;
    EXPECT_NEAR(std::hypot(a.Normal[0], a.Normal[1], a.Normal[2]), 1.0, 1e-6) << i;
    int px[2];
    ViewToPixel(px, &KeyPointTable[a.ArcMiddle].X);
    EXPECT_EQ(HitArcCurve(px[0], px[1], i), 1) << i;
  }
  EXPECT_EQ(arcs, 4 + 4 + 4);  // the cylinder's two ends, the ring and the pipe's end
  // The sketched circle's halves lie in the x-y plane.
  EXPECT_NEAR(std::fabs(CurveTable[0].Normal[2]), 1.0f, 1e-6);
  EXPECT_NEAR(std::fabs(CurveTable[1].Normal[2]), 1.0f, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Pipes, PipeMeshCases,
                         ::testing::Values(PipeCase{"107=1", "MSHELL,1,0,4,0.5", 0},
                                           PipeCase{"107=1.5 106=2 105=30", "MSHELL,1,0,3,0.5", 0},
                                           PipeCase{"107=1 102=3", "MSHELL,1,0,4,0.4", 0},
                                           PipeCase{"107=1", "MSHELL,1,0,4,0.5", 1},
                                           PipeCase{"107=1.2 105=-140 102=7", "MSHELL,1,0,3,0.5", 1},
                                           PipeCase{"107=1.2 105=140 102=7", "MSHELL,1,0,4,0.5", 0}));

}  // namespace
}  // namespace featuretest
