// A 10 x 10 square in the top view, for the fixtures that click on geometry and mesh: four key
// points, four lines, surface 1 bounded by curves 1 and 4 and surface 2 by curves 2 and 3 (so
// two clicks pick one surface); and, meshed on surface 1, a 3 x 3 grid of nodes (x and y at
// 1, 5, 9; node 3r + c at (1 + 4c, 1 + 4r)) with four quads in one shell group of mesh length 2.
#pragma once

#include "graphics/ViewControl.h"
#include "mesh/MeshPrimitives.h"
#include "shell/shell.h"

namespace testsupport {

inline void SquareGeometry() {
  const float xy[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  for (int k = 0; k < 4; ++k) {
    KeyPointTable[k].NodeLink = NodeLinkNone;
    KeyPointTable[k].X = xy[k][0];
    KeyPointTable[k].Y = xy[k][1];
    KeyPointTable[k].Z = 0.0f;
    CurveTable[k].Type = CurveTypeLine;
    CurveTable[k].FirstKeyPoint = k;
    CurveTable[k].SecondKeyPoint = (k + 1) % 4;
  }
  KeyPointCount = 4;
  CurveCount = 4;
  LoopTable[0].CurveCount = 2;
  LoopTable[0].Curves[0] = 0;
  LoopTable[0].Curves[1] = 3;
  LoopTable[1].CurveCount = 2;
  LoopTable[1].Curves[0] = 1;
  LoopTable[1].Curves[1] = 2;
  LoopCount = 2;
  for (int s = 0; s < 2; ++s) {
    SurfaceTable[s].LoopCount = 1;
    SurfaceTable[s].Loops[0] = s;
  }
  SurfaceCount = 2;
  ViewTop();
}

// The square with its mesh on surface 1. 1 done, 0 when the list pool is full.
inline int MeshedSquare() {
  SquareGeometry();
  NodeCount = 0;
  ElementCount = 0;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      NodeTable[NodeCount++] = NodeRecord{1.0f + 4 * c, 1.0f + 4 * r, 0.0f};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      ElementRecord& e = ElementTable[ElementCount++];
      e = ElementRecord{};
      e.InUse = 1;
      e.Active = 1;
      e.TypeCode = ElementTypeQuad4;
      const int n = 3 * r + c;
      const int nodes[4] = {n, n + 1, n + 4, n + 3};
      for (int k = 0; k < 4; ++k) e.Nodes[k] = nodes[k];
      e.NodeCount = 4;
    }
  int32_t at = 0;
  if (!ReserveListPoolWords(&at, 9)) return 0;
  for (int k = 0; k < 9; ++k) ListPoolWords(at)[k] = k;
  SurfaceTable[0].NodeList = at;
  SurfaceTable[0].NodeCount = 9;
  SurfaceTable[0].Status = SurfaceStatusMeshedBit;
  ElementGroupCount = 1;
  ElementGroupTable[0] = ElementGroupRecord{};
  ElementGroupTable[0].ElementKind = 5;
  ElementGroupTable[0].EntityKind = 4;
  ElementGroupTable[0].MeshLength = 2.0f;
  return 1;
}

}  // namespace testsupport
