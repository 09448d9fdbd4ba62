// The information lines of a picked entity with its boundary conditions, and the PICK menus.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/GeometryDraw.h"
#include "graphics/GraphicsServices.h"
#include "graphics/GraphicsWindow.h"
#include "graphics/Picking.h"
#include "listings/Listings.h"
#include "properties/BcStore.h"
#include "shell/Messages.h"
#include "shell/Tables.h"
#include "shell/UnitSystems.h"

namespace {

// Prints what is known about a picked entity as message lines. EntityInfo selects the routine by
// entity code; each routine bounds its index, gathers the boundary conditions and formats the
// record's fields. The BC text comes from one scan of BcLoadTable, in which CollectBcText passes
// each matching record to BcListText, and a shared counter tells whether a phrase has been
// started. Surfaces and volumes are also redrawn and remembered in LastInfoSurface and
// LastInfoVolume. Indices are 0-based inside.
struct BcKindName {
  int Kind;
  const char* Name;
};
constexpr BcKindName BcKindNames[] = {
    {1, "Constraint"},          {2, "Multiple Constraint"},     {3, "Prescribed Displacement"},
    {4, "Force"},               {5, "Pressure"},                {6, "Structural Temperature"},
    {9, "Thermal Temperature"}, {10, "Convection"},             {12, "Nodal Heat"},
    {13, "Heat Flow"},          {14, "Heat Generation"},        {15, "Head"},
    {16, "Nodal Flow"},         {17, "Recharge"},               {18, "Flow Generation"},
    {19, "Voltage"},            {20, "Nodal Current"},          {21, "Current Density"},
    {22, "Current Generation"}, {23, "Varying Pressure"},
};
constexpr int BcKindNameCount = static_cast<int>(sizeof BcKindNames / sizeof BcKindNames[0]);
// Adding or removing a kind means changing this count too. Kinds 7, 8 and 11 have no entry, so
// BcKindListName gives null for them and BcListText leaves them out of the text.
static_assert(BcKindNameCount == 20, "the kinds of the information lines");

// Appends `add` to the text, truncating at the buffer's end.
void Append(char* text, size_t size, const char* add) {
  // The text must already be terminated, because its length is measured first. When only the
  // terminator still fits, nothing is added; otherwise snprintf cuts the addition and terminates
  // it.
  const size_t used = std::strlen(text);
  if (used + 1 >= size) return;
  std::snprintf(text + used, size - used, "%s", add);
}

// Every BC record on the entity, collected into `text`; returns the counter (-1 none).
int CollectBcText(int entityType, int index, char* text, size_t size) {
  // The counter starts at -1 and rises by one for each named record, so three named BCs return 2.
  // Records of an unnamed kind do not move it: an entity with only such records returns -1, the
  // same as one with none.
  int counter = -1;
  // Terminated before the table test, so that the caller holds a valid empty string even when
  // there is no BC table.
  text[0] = '\0';
  if (!BcLoadTable) return counter;
  for (int i = 0; i < BcLoadCount; ++i) {
    const BcLoadRecord& r = BcLoadTable[i];
    if (r.EntityType == entityType && r.EntityIndex == index)
      BcListText(&counter, i, text, size);
  }
  return counter;
}

void PrintCoordinateLine(const char* head, int keyPoint) {
  // A key point outside the table still gets its line, with zero coordinates: index -1 prints as
  // number 0 at 0, 0, 0.
  float x = 0, y = 0, z = 0;
  if (KeyPointTable && keyPoint >= 0 && keyPoint < KeyPointCount) {
    x = KeyPointTable[keyPoint].X, y = KeyPointTable[keyPoint].Y, z = KeyPointTable[keyPoint].Z;
  }
  char line[200];
  std::snprintf(line, sizeof line, "%s=%d: x= %g,  y= %g,  z= %g", head, keyPoint + 1,
                static_cast<double>(x), static_cast<double>(y), static_cast<double>(z));
  PrintMessage(line);
}

// The BC text followed by "." or the line of no BC.
void PrintBcLine(int entityType, int index, const char* none) {
  char text[1024];
  if (CollectBcText(entityType, index, text, sizeof text) < 0) {
    PrintMessage(none);
    return;
  }
  Append(text, sizeof text, ".");
  PrintMessage(text);
}

}  // namespace

const char* BcKindListName(int kind) {
  for (const BcKindName& k : BcKindNames)
    if (k.Kind == kind) return k.Name;
  return nullptr;
}

// Adds the phrase of one BC record to the text and returns 1, or returns 0 with text and counter
// untouched when the record is out of range or its kind has no name. The caller sets the counter
// to -1 before the first record and passes the same counter and buffer for the rest.
int BcListText(int* counter, int record, char* text, size_t textSize) {
  if (!counter || !text || textSize == 0 || !BcLoadTable || record < 0 || record >= BcLoadCount)
    return 0;
  const char* name = BcKindListName(BcLoadTable[record].Kind);
  if (!name) return 0;
  // The first named record overwrites the buffer with the heading; later ones are appended. Kinds
  // 4 and 5 on one entity give "The BC on it: Force, Pressure" and leave the counter at 1.
  if (*counter == -1) {
    std::snprintf(text, textSize, "The BC on it: %s", name);
  } else if (BcLoadTable[record].Kind == BcKindDisplacement) {
    Append(text, textSize, ", Prescribed Displacement, ");
  } else {
    Append(text, textSize, ", ");
    Append(text, textSize, name);
  }
  ++*counter;
  return 1;
}

// Returns 0 when found and -1 when not, so callers compare with 0. The match is on Node1 of a
// group of kind 7, and the first such group in table order supplies Node2.
int GapPartner(int* partner, int node) {
  if (partner) *partner = -1;
  if (!ElementGroupTable) return -1;
  for (int i = 0; i < ElementGroupCount; ++i) {
    const ElementGroupRecord& g = ElementGroupTable[i];
    if (g.ElementKind == 7 && g.Node1 == node) {
      if (partner) *partner = g.Node2;
      return 0;
    }
  }
  return -1;
}

int KeyPointInfo(int keyPoint) {
  // An index outside the table falls back to key point 0 instead of ending the call, unlike the
  // other information routines here.
  const int k = KeyPointTable && keyPoint >= 0 && keyPoint < KeyPointCount ? keyPoint : 0;
  if (GraphicsServices.EntityEcho) GraphicsServices.EntityEcho(1, k);
  return 1;
}

int NodeInfo(int node) {
  if (!NodeTable || node < 0 || node >= NodeCount) return 1;
  PrintBcLine(BcEntityNode, node, "There is not BC defined at the node.");
  int partner = -1;
  if (GapPartner(&partner, node) == 0) {
    char line[96];
    std::snprintf(line, sizeof line, "This node and the node %d are the contact element.",
                  partner + 1);
    PrintMessage(line);
  } else {
    PrintMessage("This node is not on the contact element.");
  }
  if (GraphicsServices.EntityEcho) GraphicsServices.EntityEcho(6, node);
  return 1;
}

int CurveInfo(int curve) {
  if (!CurveTable || curve < 0 || curve >= CurveCount) return 1;
  const CurveRecord& c = CurveTable[curve];
  char bc[1024];
  // Collected before the switch because both the arc and the line summary end with it. The text is
  // used only when the result is 0 or more; otherwise "No BC" takes its place.
  const int any = CollectBcText(BcEntityCurve, curve, bc, sizeof bc) >= 0;
  char line[1200];
  switch (c.Type) {
    case CurveTypeArc:
      PrintCoordinateLine("Midle", c.ArcMiddle);
      PrintCoordinateLine("To    KP2", c.ArcSecondEnd);
      PrintCoordinateLine("From KP1", c.ArcFirstEnd);
      std::snprintf(line, sizeof line, "Curve %d, ARC, R = %g, M-group= %d, G-group= %d, %s",
                    curve + 1, static_cast<double>(c.Radius), c.MaterialGroup + 1,
                    c.PropertyGroup + 1, any ? bc : "No BC");
      PrintMessage(line);
      return 1;
    case CurveTypeLine: {
      PrintCoordinateLine("To    KP2", c.SecondKeyPoint);
      PrintCoordinateLine("From KP1", c.FirstKeyPoint);
      // The length stays 0 when either end is not in the key point table. Ends at (0, 0, 0) and
      // (3, 4, 0) give 5, followed by the current length unit word.
      float length = 0.0f;
      if (KeyPointTable && c.FirstKeyPoint >= 0 && c.FirstKeyPoint < KeyPointCount &&
          c.SecondKeyPoint >= 0 && c.SecondKeyPoint < KeyPointCount) {
        const KeyPointRecord& a = KeyPointTable[c.FirstKeyPoint];
        const KeyPointRecord& b = KeyPointTable[c.SecondKeyPoint];
        const float dx = b.X - a.X, dy = b.Y - a.Y, dz = b.Z - a.Z;
        length = std::sqrt(dx * dx + dy * dy + dz * dz);
      }
      std::snprintf(line, sizeof line,
                    "Curve %d,  LINE, Length= %g %s, Material group= %d, Geo group= %d, %s",
                    curve + 1, static_cast<double>(length), CurrentUnitWords[CurrentWordLength],
                    c.MaterialGroup + 1, c.PropertyGroup + 1, any ? bc : "No BC");
      PrintMessage(line);
      return 1;
    }
    case CurveTypeSpline:
      PrintCoordinateLine("To    KP2", c.SecondKeyPoint);
      PrintCoordinateLine("From KP1", c.FirstKeyPoint);
      std::snprintf(line, sizeof line, "Curve %d, B-SPLINE", curve + 1);
      PrintMessage(line);
      return 1;
    default: return 1;
  }
}

int SurfaceInfo(int surface) {
  // The table and index are tested before the record is read; a failed pick shows a message and
  // leaves LastInfoSurface as it was.
  if (!SurfaceTable || surface < 0 || surface >= SurfaceCount) {
    ShowMessage(233);
    return 1;
  }
  const SurfaceRecord& s = SurfaceTable[surface];
  PrintBcLine(BcEntitySurface, surface, "There is not BC on it. ");
  char line[160];
  std::snprintf(line, sizeof line,
                "Material property group number = %d,  Geometry property group number = %d",
                s.MaterialGroup + 1, s.PropertyGroup);
  PrintMessage(line);
  std::snprintf(line, sizeof line, "Surface %d,  Node = %d,  Element = %d,  Operator = %d",
                surface + 1, s.NodeCount, s.ElementCount, s.OwnerSolid + 1);
  PrintMessage(line);
  DrawSurface(surface, 2);
  LastInfoSurface = surface;
  return 1;
}

namespace {

// Words 12 and 14 of a volume record: its node and element counts, as the brick mesher
// writes them (0 before a mesh).
constexpr int VolumeWordNodeCount = 12;
constexpr int VolumeWordElementCount = 14;

}  // namespace

int VolumeInfo(int volume) {
  if (!VolumeTable || volume < 0 || volume >= VolumeCount) {
    PrintMessage("Volume is not picked. Please try again.");
    return 1;
  }
  const VolumeRecord& v = VolumeTable[volume];
  PrintBcLine(BcEntityVolume, volume, "There is not BC on it. ");
  char line[160];
  std::snprintf(line, sizeof line, "The material group number = %d", v.MaterialGroup + 1);
  PrintMessage(line);
  // The two counts are read by word position in the record, so a change to the layout of
  // VolumeRecord must keep words 12 and 14 in place.
  const int nodes = RecordWord(&v, VolumeWordNodeCount);
  const int elements = RecordWord(&v, VolumeWordElementCount);
  std::snprintf(line, sizeof line, "Volume %d,  Node = %d,  Element = %d,  Operator = %d",
                volume + 1, nodes, elements, v.OwnerSolid + 1);
  PrintMessage(line);
  DrawVolume(volume, 2);
  LastInfoVolume = volume;
  return 1;
}

// Returns 1 for every code, including unknown ones and indices that the routine rejected, so the
// result does not tell whether anything was printed.
int EntityInfo(int code, int index) {
  switch (code) {
    case 1: KeyPointInfo(index); break;
    case 2: CurveInfo(index); break;
    case 4: SurfaceInfo(index); break;
    case 6: NodeInfo(index); break;
    case 18: VolumeInfo(index); break;
    default: break;
  }
  return 1;
}
