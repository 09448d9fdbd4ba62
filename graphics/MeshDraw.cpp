// Wire drawing of the mesh, node markers, spring, gap and mass symbols, and the clearing of
// the geometry's mesh links after the whole mesh is deleted.
#include "graphics/MeshDraw.h"

#include <cstdio>

#include "graphics/Device.h"
#include "graphics/GraphicsServices.h"
#include "graphics/GraphicsWindow.h"
#include "graphics/ViewMatrix.h"
#include "mesh/MeshPrimitives.h"
#include "properties/GeomProp.h"
#include "shell/MainWindow.h"
#include "shell/MenuBar.h"
#include "shell/Settings.h"
#include "shell/Tables.h"

namespace {

// Turns node coordinates into pixels and draws them through DeviceRoutineTable. DrawMesh holds one
// context and passes each drawable element to the line, solid or plane drawer by its type; the
// solid and plane drawers take a context themselves only when none is held. Node and list indices
// go through NodePointOf and ListPoolRange, so a shape with a missing node is left out rather than
// drawn in part. The held context, the current colour and the number flag are shared by the
// drawers. The last routine draws nothing and resets the geometry's mesh counts and marks.
constexpr uint8_t GroupKindSpring = 6;
constexpr uint8_t GroupKindGap = 7;
constexpr uint8_t GroupRemoved = '@';
constexpr uint8_t SpringGrounded = 0;   // option: no second node, the ground point instead
constexpr int SymbolColour = 6;
constexpr int MassColour = 12;
constexpr int NumberColour = ColourRed;
constexpr int32_t VolumeSkipped = 100;

// An empty service slot reads as mode 0, which switches off the Active filter used by the element
// drawers.
int FemapMode() { return GraphicsServices.FemapLinkMode ? GraphicsServices.FemapLinkMode() : 0; }

// Nodes of an element as the drawers read them: at most the record's slots.
int ElementNodeTotal(const ElementRecord& r) {
  // The limit matters because callers fill arrays of ElementNodeSlots entries by this count.
  return r.NodeCount > ElementNodeSlots ? ElementNodeSlots : r.NodeCount;
}

// Pixels of the first n nodes of an element; 0 when one of them is not a node.
int ProjectNodes(const ElementRecord& r, int n, int* xs, int* ys) {
  // The arrays may be partly filled when 0 comes back, so callers draw only after a return of 1.
  for (int k = 0; k < n; ++k) {
    float p[3];
    if (!NodePointOf(p, r.Nodes[k])) return 0;
    ToScreen(&xs[k], &ys[k], p);
  }
  return 1;
}

void WriteNumber(int x, int y, int32_t number) {
  // Sixteen characters hold the longest value, -2147483648, which needs 11 and a terminator, so n
  // is the true text length.
  char text[16];
  const int n = std::snprintf(text, sizeof text, "%d", number);
  DeviceRoutineTable.DevText(x, y, text, n);
}

void WriteNumber3D(const float* p, int32_t number) {
  char text[16];
  const int n = std::snprintf(text, sizeof text, "%d", number);
  DeviceRoutineTable.DevText3D(p, text, n);
}

// Takes the context of the current window unless one is already held (a drawer called on its
// own refreshes first; inside a whole-mesh picture the held context goes on).
int TakeContext() {
  // The 0 tells GiveBack to leave the context alone. Releasing it here would end the outer
  // drawer's bracket after its first element.
  if (WindowDC.Held) return 0;
  RefreshWindowDC();
  AcquireWindowDC(CurrentWindowIndex);
  return 1;
}

void GiveBack(int taken) {
  if (taken) ReleaseWindowDC(CurrentWindowIndex);
}

int DrawNodesOfList(const int32_t* list, int32_t count) {
  // Accepts the null that ListPoolRange returns for a bad range, so its result can be passed
  // straight in.
  if (!list) return 1;
  for (int32_t k = 0; k < count; ++k) DrawNodeMarker(list[k]);
  return 1;
}

int SpringOrGapSymbols(uint8_t kind) {
  SelectGraphicsWindow(CurrentWindowIndex);
  RefreshWindowDC();
  AcquireWindowDC(CurrentWindowIndex);
  // Set after SelectGraphicsWindow, which changes the colour to white.
  DeviceRoutineTable.DevSetColour(SymbolColour);
  int drawn = 0;
  for (int32_t g = 0; ElementGroupTable && g < ElementGroupCount; ++g) {
    const ElementGroupRecord& r = ElementGroupTable[g];
    if (r.ElementKind != kind || r.Marker == GroupRemoved) continue;
    float a[3], b[3];
    // The first node is needed by both forms; the second is looked up only when the group is not
    // grounded. A group lacking a needed node is neither drawn nor counted.
    if (!NodePointOf(a, r.Node1)) continue;
    if (r.SubKind == SpringGrounded) {
      b[0] = r.Point[0], b[1] = r.Point[1], b[2] = r.Point[2];
    } else if (!NodePointOf(b, r.Node2)) {
      continue;
    }
    int x1, y1, x2, y2;
    ToScreen(&x1, &y1, a);
    ToScreen(&x2, &y2, b);
    DeviceRoutineTable.DevLine(x1, y1, x2, y2);
    DeviceRoutineTable.DevCircle(x1, y1, 3);
    DeviceRoutineTable.DevCircle(x2, y2, 3);
    ++drawn;
  }
  ReleaseWindowDC(CurrentWindowIndex);
  return drawn;
}

void MassCircle(int32_t node) {
  float p[3];
  if (!NodePointOf(p, node)) return;
  int x, y;
  ToScreen(&x, &y, p);
  DeviceRoutineTable.DevCircle(x, y, 4);
}

}  // namespace

// Limits the index to 0 to 255: -5 gives 0 and 300 gives 255. DrawNodeMarker relies on this before
// narrowing to uint8_t.
int BoundedColourIndex(int index) { return index < 0 ? 0 : (index > 255 ? 255 : index); }

const int32_t* ListPoolRange(int32_t offset, int32_t count) {
  if (!ListPool.Base || offset < 0 || count < 0) return nullptr;
  // The offset is in bytes and the count in 32-bit words: offset 100 with 10 words needs an End of
  // at least 140. The sum is made in 64 bits so that a large count cannot wrap past the test. A
  // count of 0 passes and gives a pointer to an empty list.
  if (static_cast<int64_t>(offset) + 4 * static_cast<int64_t>(count) > ListPool.End) return nullptr;
  return ListPoolWords(offset);
}

int NodeIndexValid(int32_t n) { return NodeTable && n >= 0 && n < NodeCount ? 1 : 0; }

// On a return of 0 the output is left unwritten, so callers must test the result before using the
// point.
int NodePointOf(float* out, int32_t node) {
  if (!NodeIndexValid(node)) return 0;
  out[0] = NodeTable[node].X;
  out[1] = NodeTable[node].Y;
  out[2] = NodeTable[node].Z;
  return 1;
}

int ElementDrawable(int32_t e) {
  if (!ElementTable || e < 0 || e >= ElementCount) return 0;
  const ElementRecord& r = ElementTable[e];
  if (r.EditMark == 1 || r.DeactivatedMark == 1) return 0;
  // In mode 1 an element must also be marked Active; in other modes that mark is ignored.
  if (FemapMode() == 1 && r.Active != 1) return 0;
  return 1;
}

// Only the first two transformed coordinates are kept, so the wire drawing carries no depth and
// later strokes lie over earlier ones.
int ToScreen(int* x, int* y, const float* point) {
  float q[3];
  ViewTransformPoint(q, point);
  *x = TruncPixel(q[0]);
  *y = TruncPixel(q[1]);
  return 1;
}

// Takes no context and does not test ElementDrawable; DrawMesh does both before calling it.
int DrawLineElement(int32_t e) {
  if (!ElementTable || e < 0 || e >= ElementCount) return 0;
  const ElementRecord& r = ElementTable[e];
  if (ElementNodeTotal(r) < 2) return 0;
  int xs[2], ys[2];
  if (!ProjectNodes(r, 2, xs, ys)) return 0;
  DeviceRoutineTable.DevSetColour(BoundedColourIndex(ForegroundColourIndex));
  DeviceRoutineTable.DevLine(xs[0], ys[0], xs[1], ys[1]);
  // Markers follow the line so that their filled discs cover its ends.
  DrawNodeMarker(r.Nodes[0]);
  DrawNodeMarker(r.Nodes[1]);
  // Numbers shown count from 1, so element 0 is labelled 1. The label sits at the middle pixel:
  // ends (10, 20) and (31, 40) give (20, 30).
  if (ShowMeshNumbersFlag) WriteNumber((xs[0] + xs[1]) / 2, (ys[0] + ys[1]) / 2, e + 1);
  return 1;
}

int DrawSolidElementEdges(int32_t e) {
  if (!ElementTable || e < 0 || e >= ElementCount) return 0;
  const ElementRecord& r = ElementTable[e];
  if (FemapMode() == 1 && r.Active != 1) return 0;
  // Positions within the element's node list: three edges round the base, then three up to node 3.
  // The brick has two rings of four and four edges joining node k to k + 4.
  static const int TetraEdges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
  static const int BrickEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                        {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  // A solid that is not a brick is drawn from its first four nodes as a tetrahedron, so further
  // nodes of a larger element are not used.
  const int brick = r.TypeCode == ElementTypeBrick;
  const int corners = brick ? 8 : 4;
  if (ElementNodeTotal(r) < corners) return 0;
  int xs[8], ys[8];
  if (!ProjectNodes(r, corners, xs, ys)) return 0;
  const int taken = TakeContext();
  // Set for each element because a line element drawn before it leaves the foreground colour
  // behind.
  DeviceRoutineTable.DevSetColour(ElementColourIndex);
  const int (*edges)[2] = brick ? BrickEdges : TetraEdges;
  const int count = brick ? 12 : 6;
  for (int k = 0; k < count; ++k)
    DeviceRoutineTable.DevLine(xs[edges[k][0]], ys[edges[k][0]], xs[edges[k][1]], ys[edges[k][1]]);
  GiveBack(taken);
  return 1;
}

int DrawPlaneElement(int32_t e) {
  if (!ElementTable || e < 0 || e >= ElementCount) return 0;
  const ElementRecord& r = ElementTable[e];
  if (r.TypeCode == ElementTypeBeam || r.TypeCode == ElementTypeBeam3) return 0;
  if (FemapMode() == 1 && r.Active != 1) return 0;
  int n = ElementNodeTotal(r);
  // The corners come first in the node list, so shortening the count is enough to drop the
  // mid-side nodes.
  if (n == 6) n = 3;   // corner nodes of the quadratic triangle
  if (n == 8) n = 4;   // and of the quadratic quadrilateral
  if (n < 1) return 0;
  int xs[ElementNodeSlots], ys[ElementNodeSlots];
  if (!ProjectNodes(r, n, xs, ys)) return 0;
  const int taken = TakeContext();
  DeviceRoutineTable.DevSetColour(ElementColourIndex);
  DeviceRoutineTable.DevPolyline(n, xs, ys);
  if (ShowMeshNumbersFlag) {
    float c[3] = {0, 0, 0};
    for (int k = 0; k < n; ++k) {
      const NodeRecord& p = NodeTable[r.Nodes[k]];
      // The label point is the mean of the nodes kept in n: corners (0, 0), (3, 0) and (0, 3) give
      // about (1, 1). NodeTable is read directly because ProjectNodes has already accepted these
      // indices.
      c[0] += p.X / n, c[1] += p.Y / n, c[2] += p.Z / n;
    }
    WriteNumber3D(c, e + 1);
  }
  GiveBack(taken);
  return 1;
}

int DrawMesh() {
  RefreshWindowDC();
  // Held over the whole loop, so the window is shown once at the release instead of after each
  // element.
  AcquireWindowDC(CurrentWindowIndex);
  DeviceRoutineTable.DevSetColour(ElementColourIndex);
  for (int32_t e = 0; ElementTable && e < ElementCount; ++e) {
    if (!ElementDrawable(e)) continue;
    const int32_t code = ElementTable[e].TypeCode;
    if (IsLineElementType(code))
      DrawLineElement(e);
    else if (IsSolidElementType(code))
      DrawSolidElementEdges(e);
    else
      DrawPlaneElement(e);
  }
  ReleaseWindowDC(CurrentWindowIndex);
  return 1;
}

int DrawElementOutlines(int) {
  SelectGraphicsWindow(CurrentWindowIndex);
  for (int32_t e = 0; ElementTable && e < ElementCount; ++e)
    if (IsSolidElementType(ElementTable[e].TypeCode) && ElementDrawable(e)) DrawSolidElementEdges(e);
  return 0;
}

int DrawSurfaceElements(int surface) {
  if (!SurfaceTable || surface < 0 || surface >= SurfaceCount) return 1;
  const SurfaceRecord& s = SurfaceTable[surface];
  const int32_t* list = ListPoolRange(s.ElementList, s.ElementCount);
  if (!list) return 1;
  const uint8_t* faces = nullptr;
  // One face byte is stored for each listed element, so the range is checked in bytes and not in
  // words. When it does not fit, or the offset is negative, face 0 is used for the solids.
  if (s.MeshSetting2 >= 0 && static_cast<int64_t>(s.MeshSetting2) + s.ElementCount <= ListPool.End)
    faces = ListPoolAt(s.MeshSetting2);
  for (int32_t k = 0; k < s.ElementCount; ++k) {
    const int32_t e = list[k];
    if (!ElementDrawable(e)) continue;
    const ElementRecord& r = ElementTable[e];
    const int face = faces ? faces[k] : 0;
    int positions[6];
    int n = 0;
    if (r.TypeCode == ElementTypeTetra && face < 4) {
      n = 3;
      // The face table turns a face number into positions in the element's own node list; node
      // indices are looked up from these below.
      for (int i = 0; i < 3; ++i) positions[i] = TetraFaceTable[face][i];
    } else if (r.TypeCode == ElementTypeBrick && face < 6) {
      n = 4;
      for (int i = 0; i < 4; ++i) positions[i] = BrickFaceTable[face][i];
    } else if (r.TypeCode == ElementTypeSolid10 && face < 4) {
      n = 6;
      for (int i = 0; i < 6; ++i) positions[i] = Tetra10FaceTable[face][i];
    } else if (!IsSolidElementType(r.TypeCode)) {
      // A shell element is the surface itself, so it is drawn whole and needs no face number.
      DrawPlaneElement(e);
      continue;
    } else {
      continue;   // a face number the element does not have
    }
    int xs[6], ys[6];
    int ok = 1;
    for (int i = 0; i < n && ok; ++i) {
      float p[3];
      // One position beyond the element's nodes, or one invalid node, discards the whole face.
      if (positions[i] >= ElementNodeTotal(r) || !NodePointOf(p, r.Nodes[positions[i]])) ok = 0;
      else ToScreen(&xs[i], &ys[i], p);
    }
    if (!ok) continue;
    // This gives up a context the caller may hold, so a caller that draws on afterwards must take
    // it again.
    RefreshWindowDC();
    AcquireWindowDC(CurrentWindowIndex);
    DeviceRoutineTable.DevSetColour(BoundedColourIndex(ForegroundColourIndex));
    DeviceRoutineTable.DevPolyline(n, xs, ys);
    ReleaseWindowDC(CurrentWindowIndex);
  }
  return 1;
}

int HighlightCurveNodes(int curve) {
  if (!CurveTable || curve < 0 || curve >= CurveCount) return 1;
  const CurveRecord& c = CurveTable[curve];
  // No context is taken or released here. The markers use the held one, or the current window's
  // picture when none is held, and showing the result is left to the caller.
  DeviceRoutineTable.DevSetColour(BoundedColourIndex(ForegroundColourIndex));
  return DrawNodesOfList(ListPoolRange(c.NodeList, c.NodeCount), c.NodeCount);
}

int HighlightSurfaceNodes(int surface) {
  if (!SurfaceTable || surface < 0 || surface >= SurfaceCount) return 1;
  const SurfaceRecord& s = SurfaceTable[surface];
  DeviceRoutineTable.DevSetColour(BoundedColourIndex(ForegroundColourIndex));
  return DrawNodesOfList(ListPoolRange(s.NodeList, s.NodeCount), s.NodeCount);
}

int DrawCurveMeshNodes(int curve) {
  if (!CurveTable || curve < 0 || curve >= CurveCount) return 0;
  const CurveRecord& c = CurveTable[curve];
  const int32_t* elements = ListPoolRange(c.ElementList, c.ElementCount);
  // Leaves before the context is taken, so this return needs no release.
  if (c.ElementCount <= 0 || !elements) return 0;
  AcquireWindowDC(CurrentWindowIndex);
  DeviceRoutineTable.DevSetColour(ElementColourIndex);
  // Cleared by an index outside the table or by an element that is not a line. The lines found are
  // still drawn, but the node markers are left out and 0 is returned. A line element with a
  // missing node is skipped without clearing it.
  int allLines = 1;
  for (int32_t k = 0; k < c.ElementCount; ++k) {
    const int32_t e = elements[k];
    if (!ElementTable || e < 0 || e >= ElementCount) {
      allLines = 0;
      continue;
    }
    const ElementRecord& r = ElementTable[e];
    if (!IsLineElementType(r.TypeCode)) {
      allLines = 0;
      continue;
    }
    int xs[2], ys[2];
    if (ElementNodeTotal(r) < 2 || !ProjectNodes(r, 2, xs, ys)) continue;
    DeviceRoutineTable.DevLine(xs[0], ys[0], xs[1], ys[1]);
    if (ShowMeshNumbersFlag) WriteNumber((xs[0] + xs[1]) / 2, (ys[0] + ys[1]) / 2, e + 1);
  }
  if (!allLines) {
    ReleaseWindowDC(CurrentWindowIndex);
    return 0;
  }
  DrawNodesOfList(ListPoolRange(c.NodeList, c.NodeCount), c.NodeCount);
  ReleaseWindowDC(CurrentWindowIndex);
  return 1;
}

int DrawNodeMarker(int32_t node) {
  float p[3];
  if (!NodePointOf(p, node)) return 0;
  int x, y;
  ToScreen(&x, &y, p);
  const int brush = (BackgroundScheme == 210 || BackgroundScheme == 214) ? ColourBlack : ColourWhite;
  // This routine draws on the raster directly, so it subtracts the window origin itself: x 100
  // with origin 30 is centred on 70, and the box runs from 68 to 72.
  const int ox = WindowDC.Held ? WindowDC.OriginX : 0, oy = WindowDC.Held ? WindowDC.OriginY : 0;
  // Far-off points stay far off: the raster clips the box to the picture.
  auto local = [](int v, int o) {
    // The subtraction is made in 64 bits, since two ints far apart could overflow, and is then
    // limited to 2 to the power 30 either way.
    const int64_t r = static_cast<int64_t>(v) - o;
    return static_cast<int>(r < -(1 << 30) ? -(1 << 30) : (r > (1 << 30) ? (1 << 30) : r));
  };
  const raster::Rect box{local(x - 2, ox), local(y - 2, oy), local(x + 2, ox), local(y + 2, oy)};
  const raster::DrawState fill = raster::MakeState(static_cast<uint8_t>(brush));
  const raster::DrawState pen = raster::MakeState(static_cast<uint8_t>(BoundedColourIndex(CurrentColourIndex)));
  raster::Image* window = WindowSurface();
  raster::Image* back = BackBuffer.Exists ? &BackBuffer.Image : nullptr;
  for (raster::Image* img : {window, back}) {
    if (!img || (img == back && img == window)) continue;
    raster::FillEllipse(*img, fill, box);
    raster::DrawEllipse(*img, pen, box);
  }
  if (ShowMeshNumbersFlag) {
    // The outline pen above reads CurrentColourIndex, so the number's colour is undone afterwards;
    // otherwise it could carry over to the next marker in a list.
    const int remembered = CurrentColourIndex;
    DeviceRoutineTable.DevSetColour(NumberColour);
    WriteNumber3D(p, node + 1);
    DeviceRoutineTable.DevSetColour(BoundedColourIndex(remembered));
  }
  return 1;
}

int DrawSprings(int) { return SpringOrGapSymbols(GroupKindSpring); }
int DrawGaps(int) { return SpringOrGapSymbols(GroupKindGap); }

int DrawMasses(int) {
  const int remembered = ForegroundColourIndex;
  SelectGraphicsWindow(CurrentWindowIndex);
  DeviceRoutineTable.DevSetColour(MassColour);
  // SelectGraphicsWindow has just set DrawWindowIndex to the current window, so this takes that
  // window's context.
  AcquireWindowDC(DrawWindowIndex);
  int drawn = 0;
  for (int g = 0; GeomPropTable && g < GeomPropCount; ++g) {
    if (GeomPropTable[g].ElementKind != GeomPropLumpedMass) continue;
    // Checked here because MassCircle returns nothing, and the count must include only circles
    // that are drawn.
    if (!NodeIndexValid(GeomPropTable[g].MassNode)) continue;
    MassCircle(GeomPropTable[g].MassNode);
    ++drawn;
  }
  // In this mode active imported elements are masses too, each drawn at its first node and added
  // to the same count.
  if (FemapMode() == 1) {
    for (int32_t e = 0; ElementTable && e < ElementCount; ++e) {
      const ElementRecord& r = ElementTable[e];
      if (r.Active != 1 || r.TypeCode != ElementTypeImported || ElementNodeTotal(r) < 1) continue;
      if (!NodeIndexValid(r.Nodes[0])) continue;
      MassCircle(r.Nodes[0]);
      ++drawn;
    }
  }
  ReleaseWindowDC(DrawWindowIndex);
  // The colour left behind is the foreground one, not the one that was current on entry.
  DeviceRoutineTable.DevSetColour(BoundedColourIndex(remembered));
  return drawn;
}

int DrawSpringsInCurrentWindow() { return DrawSprings(CurrentWindowIndex); }
int DrawGapsInCurrentWindow() { return DrawGaps(CurrentWindowIndex); }
int DrawMassesInCurrentWindow() { return DrawMasses(CurrentWindowIndex); }

int ClearGeometryMeshLinks() {
  // Construction links are kept; each other link becomes NodeLinkNone, as the node it named
  // belongs to the mesh.
  for (int k = 0; KeyPointTable && k < KeyPointCount; ++k)
    if (KeyPointTable[k].NodeLink != NodeLinkConstruction) KeyPointTable[k].NodeLink = NodeLinkNone;
  for (int c = 0; CurveTable && c < CurveCount; ++c) {
    CurveRecord& r = CurveTable[c];
    // Writing 0 to State would take the deleted mark off a curve, so these are passed over.
    if (r.State == CurveStateDeleted) continue;
    r.State = 0;
    r.MeshMark = 0;
    // The counts go to 0 while the list offsets stay, so the lists read as empty:
    // DrawCurveMeshNodes, for one, returns at once on an element count of 0.
    r.NodeCount = 0;
    r.ElementCount = 0;
  }
  for (int s = 0; SurfaceTable && s < SurfaceCount; ++s) {
    SurfaceRecord& r = SurfaceTable[s];
    // As with curves, a deleted surface must keep its status, so it is skipped before Status is
    // written.
    if (r.Status == SurfaceStatusDeleted) continue;
    r.Status = 0;
    r.NodeCount = 0;
    r.ElementCount = 0;
  }
  // Volumes flagged VolumeSkipped keep that flag; the others go back to 0.
  for (int v = 0; VolumeTable && v < VolumeCount; ++v)
    if (VolumeTable[v].Flag != VolumeSkipped) VolumeTable[v].Flag = 0;
  return 1;
}
