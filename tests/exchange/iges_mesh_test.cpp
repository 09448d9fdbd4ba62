// MSHELL on a model imported from an IGES file: two trimmed squares that share an edge are
// meshed by the automatic mesher into three-node shell triangles, the nodes of the shared edge
// are merged, and the mesh is one conforming piece.
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "iges_fixture.h"
#include "mesh/MeshPrimitives.h"
#include "mesh/automatic/Mesher.h"
#include "shell/CommandLine.h"
#include "shell/Tables.h"

namespace igestest {
namespace {

using IgesMesh = IgesTest;

Entity LineEntity(double x1, double y1, double x2, double y2) {
  return {110, Params(110, {x1, y1, 0, x2, y2, 0})};
}
Entity BilinearSurface(const std::vector<double>& corners) {
  std::vector<double> v = {1, 1, 1, 1, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1};
  v.insert(v.end(), corners.begin(), corners.end());
  v.insert(v.end(), {0, 1, 0, 1});
  return {128, Params(128, v)};
}
// The square [x0, x0 + 1] x [0, 1] as a trimmed surface from entity `first` on; `shared`
// names the entity of its left edge instead of a new one.
std::vector<Entity> TrimmedSquare(int first, double x0, int shared = 0) {
  std::vector<Entity> e = {LineEntity(x0, 0, x0 + 1, 0), LineEntity(x0 + 1, 0, x0 + 1, 1),
                           LineEntity(x0 + 1, 1, x0, 1), LineEntity(x0, 1, x0, 0)};
  const int left = shared ? shared : De(first + 3);
  e.push_back({102, Ints(102, {4, De(first), De(first + 1), De(first + 2), left})});
  e.push_back(BilinearSurface({x0, 0, 0, x0 + 1, 0, 0, x0, 1, 0, x0 + 1, 1, 0}));
  e.push_back({142, Ints(142, {1, De(first + 5), 0, De(first + 4), 2})});
  e.push_back({144, Ints(144, {De(first + 5), 1, 0, De(first + 6)})});
  return e;
}

TEST_F(IgesMesh, MshellMeshesBothSurfacesIntoOneConformingShellMesh) {
  std::vector<Entity> e = TrimmedSquare(0, 0);
  const std::vector<Entity> second = TrimmedSquare(8, 1, De(1));
  e.insert(e.end(), second.begin(), second.end());
  ImportIgesText(File(e));
  ASSERT_EQ(SurfaceCount, 2);
  ASSERT_GT(ProjectHeader.IgesCurveCount, 0);
  FreeMeshFlag = 0;
  ASSERT_EQ(RunCommand("MSHELL,1,0,3,0.1"), 1);
  EXPECT_EQ(MeshErrorCode, 0);
  EXPECT_EQ(FreeMeshFlag, 1);
  for (int s = 0; s < 2; ++s) EXPECT_EQ(SurfaceTable[s].Status & 1, 1) << s;
  // Two unit squares at 0.097: about 2 x 2 x 106 triangles, every one a shell triangle.
  EXPECT_GT(ElementCount, 350);
  EXPECT_LT(ElementCount, 650);
  std::map<std::pair<int, int>, int> edges;
  for (int i = 0; i < ElementCount; ++i) {
    const ElementRecord& r = ElementTable[i];
    ASSERT_EQ(r.NodeCount, 3);
    EXPECT_EQ(r.TypeCode, ElementTypeTri3);
    for (int k = 0; k < 3; ++k) {
      int a = r.Nodes[k], b = r.Nodes[(k + 1) % 3];
      if (a > b) std::swap(a, b);
      ++edges[{a, b}];
    }
  }
  // The shared edge was merged: every inner edge has two triangles, the free ones lie on the
  // outline of the 2 x 1 rectangle.
  int free = 0;
  for (const auto& [edge, count] : edges) {
    EXPECT_LE(count, 2);
    if (count != 1) continue;
    ++free;
    for (int n : {edge.first, edge.second}) {
      const NodeRecord& p = NodeTable[n];
      const float d = std::min({std::fabs(p.X), std::fabs(p.Y), std::fabs(p.X - 2.0f),
                                std::fabs(p.Y - 1.0f)});
      EXPECT_LT(d, 1e-4f) << "free edge node " << n << " at " << p.X << ", " << p.Y;
    }
  }
  EXPECT_EQ(free, 6 * 11);
}

}  // namespace
}  // namespace igestest
