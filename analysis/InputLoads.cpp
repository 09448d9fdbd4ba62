// The structural load blocks of "*LOADS": forces, dynamic displacements, pressures,
// structural temperatures, gravity and centrifugal loads, and the outside temperature file.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/ControlRecord.h"
#include "analysis/InputBc.h"
#include "analysis/InputFile.h"
#include "analysis/ViewFactors.h"
#include "graphics/BcSymbols.h"
#include "results/FieldResults.h"
#include "graphics/Topology.h"
#include "mesh/MeshPrimitives.h"
#include "platform/ui/ui.h"
#include "properties/BcStore.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/Settings.h"
#include "shell/Tables.h"

namespace {

// Load cases are numbered 1 to 50. The `used` arrays below have one slot more, so that a case
// number is its own index and slot 0 stays free.
constexpr int MaxLoadCase = 50;

// The sub-block the engine is in: the kind of the last header written (word 0), and the
// curve numbers of the last thermal header of each kind. -1 when no header was written.
constexpr int HeaderKindSlots = 26;
struct LoadHeaderState {
  int32_t Words[9];
  int32_t Curves[HeaderKindSlots][2];
};
// Shared by the header writers below and cleared at the start of each load case. Code that writes
// a sub-block header must also set Words[0]. Otherwise a later temperature record could believe
// "#TEMPERATURE" is still in force and leave its header out, and its lines would fall under the
// wrong one.
LoadHeaderState LoadHeaderMemory;

// The cleared value is -1 and not 0, because 0 is a curve number that gets written in headers.
// With 0 here, a record without a time curve could look as if its header were already there.
void ClearLoadHeaderMemory() {
  for (int32_t& w : LoadHeaderMemory.Words) w = -1;
  for (auto& c : LoadHeaderMemory.Curves) c[0] = c[1] = -1;
}

// Write errors are not looked at here. The stream keeps its error flag, and the section writers
// test it once with ferror at their end.
void Put(FILE* file, const char* text) {
  std::fputs(text, file);
  std::fflush(file);
}

// Each pass over the table for one load case goes through this test, so a record marked as skipped
// stays out of the merged blocks and the single-record blocks alike.
int RecordInCase(const BcLoadRecord& r, int loadCase) {
  return r.LoadCase == loadCase && r.Reserved != BcRecordSkipped;
}

// ---- forces and dynamic displacements -------------------------------------------------

struct MergedNode {
  // Zero-based node index; WriteMergedBlock adds 1 when it prints the line.
  int32_t Node;
  // Taken from the first record that names the node; later records for the same node do not change
  // it.
  int Csys;
  float Values[6];
  int32_t Curves[6];
};

// Records of `kind` in the case merged by node, in the order their nodes first appear; a
// later record overwrites the components it sets. A key point's record acts on its node.
void MergeNodeRecords(int kind, int loadCase, std::vector<MergedNode>& out) {
  // Forces and dynamic displacements need one line per node with six components, while the table
  // holds one value per record. Example: a record with value 100 and DirectionCode 1, then one
  // with value 50 and DirectionCode 2 on the same node, give the single entry 100,50,0,0,0,0. Two
  // records on the same component do not add up: the later value stands.
  out.clear();
  std::vector<int32_t> nodes;
  for (int32_t r = 0; r < BcLoadCount; ++r) {
    const BcLoadRecord& rec = BcLoadTable[r];
    if (rec.Kind != kind || !RecordInCase(rec, loadCase)) continue;
    if (kind == BcKindDynamicDisplacement && rec.TimeCurve <= 0) {
      // The engine tells a prescribed motion from a force by its (negated) time curve.
      char text[120];
      std::snprintf(text, sizeof text,
                    "The dynamic displacement %d has no time curve and is not written.", r + 1);
      PrintMessage(text);
      continue;
    }
    EntityNodes(rec.EntityType, rec.EntityIndex, nodes);
    for (int32_t node : nodes) {
      MergedNode* m = nullptr;
      for (MergedNode& e : out)
        if (e.Node == node) m = &e;
      // The pointer is taken again after push_back, since growing the vector can move its entries.
      // It is used for this node only, before the next entry can be added.
      if (!m) {
        out.push_back(MergedNode{node, rec.CoordinateSystem, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}});
        m = &out.back();
      }
      // Bits 0 to 5 of DirectionCode select the six components. A code of 5 (binary 101) sets
      // components 0 and 2 and leaves the others as earlier records left them. The time curve is
      // kept per component too, because the block header lists six curves.
      for (int k = 0; k < 6; ++k)
        if (rec.DirectionCode & (1 << k)) {
          m->Values[k] = rec.Value;
          m->Curves[k] = rec.TimeCurve;
        }
    }
  }
}

// Writes a header with six curve numbers, then the node lines it applies to. A new header comes
// when a node's curves differ from those of the node before it. Nodes keep their order and are not
// sorted by curve, so curve sets that alternate from node to node repeat their headers.
int WriteMergedBlock(FILE* file, const char* word, int kind, int loadCase) {
  std::vector<MergedNode> merged;
  MergeNodeRecords(kind, loadCase, merged);
  int32_t header[6] = {0, 0, 0, 0, 0, 0};
  int haveHeader = 0;
  char line[256];
  for (const MergedNode& m : merged) {
    // The haveHeader flag is needed for the first node: `header` starts as zeros, so a node whose
    // six curves are all 0 would compare equal and its line would go out with no header above it.
    if (!haveHeader || std::memcmp(header, m.Curves, sizeof header) != 0) {
      int n = std::snprintf(line, sizeof line, "%s", word);
      for (int k = 0; k < 6; ++k) n += std::snprintf(line + n, sizeof line - n, ",%d", m.Curves[k]);
      std::snprintf(line + n, sizeof line - n, "\n");
      Put(file, line);
      std::memcpy(header, m.Curves, sizeof header);
      haveHeader = 1;
      LoadHeaderMemory.Words[0] = kind;
    }
    int n = std::snprintf(line, sizeof line, "%d,%d", m.Node + 1, m.Csys);
    for (int k = 0; k < 6; ++k)
      n += std::snprintf(line + n, sizeof line - n, ",%g", double(m.Values[k]));
    std::snprintf(line + n, sizeof line - n, "\n");
    Put(file, line);
  }
  return 1;
}

int WriteForceLoads(FILE* file, int loadCase) {
  if (!StructuralAnalysisWanted()) return 0;
  return WriteMergedBlock(file, "#FORCES", BcKindForce, loadCase);
}

// Dynamic displacements need both the dynamic analysis type and a structural run. In other cases
// nothing is written, not even the message about a missing time curve, as the records are not
// merged at all.
int WriteDynamicDisplacements(FILE* file, int loadCase) {
  if (AnalysisType != AnalysisDynamic || !StructuralAnalysisWanted()) return 0;
  return WriteMergedBlock(file, "#DYDISP", BcKindDynamicDisplacement, loadCase);
}

// ---- pressures --------------------------------------------------------------------------

void PressureHeader(FILE* file, const BcLoadRecord& rec) {
  char line[64];
  std::snprintf(line, sizeof line, "#PRESSURE %d %d\n", 0, rec.TimeCurve);
  Put(file, line);
  LoadHeaderMemory.Words[0] = rec.Kind;
}

// The value of the record at an element face: the record's own, or the varying value there.
float PressureAt(int record, int32_t element, int face) {
  const BcLoadRecord& rec = BcLoadTable[record];
  if (rec.Kind != BcKindVaryingPressure) return rec.Value;
  float v = 0;
  VaryingLoadAtPoint(record, element, face, 1, &v);
  return v;
}

// `element` is a zero-based index, while `face` must already be one-based: callers add 1 to the
// face and this function adds 1 to the element.
void PressureLine(FILE* file, int32_t element, int face, int code, float value) {
  char line[160];
  std::snprintf(line, sizeof line, "%d,%d,%d,%d,%d,%g\n", element + 1, face, code, element + 1, 1,
                double(value));
  Put(file, line);
}

int SurfaceHasElements(int s) {
  return SurfaceTable && s >= 0 && s < SurfaceCount && SurfaceTable[s].ElementCount > 0;
}

// The first test is a range over the numeric type codes. A new code placed between ElementTypeTri3
// and ElementTypeFurtherQuad8 would count as a shell or plate.
int ShellOrPlateType(int32_t code) {
  return (code >= ElementTypeTri3 && code <= ElementTypeFurtherQuad8) ||
         code == ElementTypeFileShell;
}

// The surface whose elements carry a load on the edge `curve`: the first surface it bounds,
// or the second when only that one is meshed; -1 when it bounds none. *bothMeshed tells that
// two meshed surfaces share the edge.
int EdgeLoadSurface(int32_t curve, int* bothMeshed) {
  *bothMeshed = 0;
  // One slot per surface, so the list can hold every surface the curve might bound. The vector has
  // at least one entry, because surfaces[0] is read further down.
  std::vector<int> surfaces(SurfaceCount > 0 ? SurfaceCount : 1, 0);
  const int found = SurfacesOfCurve(surfaces.data(), curve);
  if (found < 1) return -1;
  int s = surfaces[0];
  if (found >= 2) {
    if (SurfaceHasElements(surfaces[0]) && SurfaceHasElements(surfaces[1]))
      *bothMeshed = 1;
    else if (!SurfaceHasElements(surfaces[0]))
      s = surfaces[1];
  }
  return s;
}

// Calls fn(element, edge) for every side of an element of surface s that joins two
// consecutive nodes of the curve (mid-side nodes of 6- and 8-node meshes stepped over).
template <class Fn>
void ForEachCurveEdge(int32_t curve, int s, Fn fn) {
  // A side is found by asking each element of the surface about each pair of neighbouring corner
  // nodes. With mid-side nodes the step is 2: curve nodes 0 1 2 3 4 give the pairs 0-2 and 2-4. An
  // element with two sides on the curve is passed to fn twice, so callers that want it once must
  // filter. `s` must be a valid surface index.
  std::vector<int32_t> nodes, elements;
  EntityNodes(BcEntityCurve, curve, nodes);
  // The node list of a closed circle does not repeat its first node, so that node is added at the
  // end. Without it the side between the last node and the first would get no load.
  if (CurveIsCircle(curve) && !nodes.empty()) nodes.push_back(nodes.front());
  const int step = (SurfaceTable[s].ElementType == 6 || SurfaceTable[s].ElementType == 8) ? 2 : 1;
  EntityElements(BcEntitySurface, s, elements);
  // The step is added on the left and not subtracted from nodes.size(). The size is unsigned, so
  // for an empty list the subtraction would wrap round to a huge number.
  for (std::size_t k = 0; k + step < nodes.size(); k += step)
    for (int32_t e : elements) {
      const int edge = ElementEdgeNumber(e, nodes[k], nodes[k + step]);
      if (edge >= 0) fn(e, edge);
    }
}

void CurvePressure(FILE* file, int record, int32_t curve) {
  const BcLoadRecord& rec = BcLoadTable[record];
  std::vector<int32_t> elements;
  // A curve meshed with line elements carries the pressure on those elements, on the face named by
  // the record's BeamFace. Face 0 passed to PressureAt picks no side there: for line elements a
  // varying value is taken at the mean of the element's nodes.
  if (CurveTable[curve].MeshMark == CurveMeshMarkLineElements) {
    EntityElements(BcEntityCurve, curve, elements);
    for (int32_t e : elements)
      PressureLine(file, e, rec.BeamFace + 1, rec.PressureDirection, PressureAt(record, e, 0));
    return;
  }
  int bothMeshed = 0;
  const int s = EdgeLoadSurface(curve, &bothMeshed);
  if (s < 0) return;
  if (bothMeshed) {
    if (rec.Kind == BcKindVaryingPressure)
      ui::ShowMessageBox(MainWindow, "The pressure cannot be defined",
                         "The edge belongs two surfaces, The pressure cannot be defined on it");
    else
      ui::ShowMessageBox(MainWindow, "The pressure",
                         "The edge belongs two surfaces, the pressure cannot be defined on it.");
  }
  ForEachCurveEdge(curve, s, [&](int32_t e, int edge) {
    PressureLine(file, e, edge + 1, rec.PressureDirection, PressureAt(record, e, edge));
  });
}

void SurfacePressure(FILE* file, int record, int32_t surface) {
  const BcLoadRecord& rec = BcLoadTable[record];
  std::vector<int32_t> elements;
  EntityElements(BcEntitySurface, surface, elements);
  for (int32_t e : elements) {
    // A negative result means that the element has no face on this surface, and it gets no line.
    const int face = SurfaceElementFace(e, surface, rec.PressureTopBottom, nullptr, nullptr);
    if (face < 0) continue;
    PressureLine(file, e, face + 1, rec.PressureDirection, PressureAt(record, e, face));
  }
}

// A pressure record (kind 5) and a coordinate-varying pressure record (kind 23): one header
// each, then the loaded element faces of its curve or surface.
int WritePressureRecord(FILE* file, int record) {
  const BcLoadRecord& rec = BcLoadTable[record];
  PressureHeader(file, rec);
  // The range over the whole curve or surface must be known before the first face is written,
  // since each face value is interpolated between its two ends. The ends are globals and still
  // hold the previous record's range until this call.
  if (rec.Kind == BcKindVaryingPressure &&
      (rec.EntityType == BcEntityCurve || rec.EntityType == BcEntitySurface))
    VaryingLoadRange(record, rec.EntityIndex, rec.EntityType, 0);
  if (rec.EntityType == BcEntityCurve && CurveTable && rec.EntityIndex >= 0 &&
      rec.EntityIndex < CurveCount)
    CurvePressure(file, record, rec.EntityIndex);
  else if (rec.EntityType == BcEntitySurface && SurfaceTable && rec.EntityIndex >= 0 &&
           rec.EntityIndex < SurfaceCount)
    SurfacePressure(file, record, rec.EntityIndex);
  return 1;
}

int WriteEdgePressure(FILE* file, int record) { return WritePressureRecord(file, record); }
int WriteSurfacePressure(FILE* file, int record) { return WritePressureRecord(file, record); }

// ---- temperatures and body loads ------------------------------------------------------

// The analysis that writes a field kind (thermal, seepage, electric), 0 for the others.
int FieldKindAnalysis(int kind) {
  if ((kind >= BcKindThermalTemperature && kind <= BcKindHeatGeneration) || kind == BcKindSurfaceRadiation)
    return AnalysisThermal;
  if (kind >= BcKindSeepageHead && kind <= BcKindFlowGeneration) return AnalysisSeepage;
  if (kind >= BcKindVoltage && kind <= BcKindCurrentGeneration) return AnalysisElectric;
  return 0;
}

// The sub-block header a record needs. Thermal headers only when the kind or its curves change
// since the last header of that kind; seepage and electric headers before every record.
int WriteThermalHeaders(FILE* file, int record, int kind) {
  const BcLoadRecord& rec = BcLoadTable[record];
  char line[64];
  // Temperature lines carry no curve, so one header serves all the records that follow until
  // another kind writes its own. The thermal, electric and seepage analyses get no "#TEMPERATURE"
  // here.
  if (kind == BcKindStructuralTemperature) {
    const int32_t a = ControlRecord.AnalysisWord;
    if (LoadHeaderMemory.Words[0] != BcKindStructuralTemperature && a != AnalysisThermal &&
        a != AnalysisElectric && a != AnalysisSeepage) {
      Put(file, "#TEMPERATURE\n");
      LoadHeaderMemory.Words[0] = BcKindStructuralTemperature;
    }
    return 1;
  }
  const char* word = nullptr;
  int curves = 0;
  int32_t c[2] = {0, 0};
  switch (kind) {
    case BcKindThermalTemperature: word = "#PTEMPERATURE", curves = 1, c[0] = rec.TimeCurve; break;
    case BcKindConvection:
      word = "#CONVECTION", curves = 2, c[0] = rec.CoefficientTimeCurve, c[1] = rec.AmbientTimeCurve;
      break;
    case BcKindRadiation:
      word = "#RADIATION", curves = 2, c[0] = rec.EmissivityTimeCurve, c[1] = rec.AmbientTimeCurve;
      break;
    case BcKindNodalHeat: word = "#NHFLUX", curves = 1, c[0] = rec.TimeCurve; break;
    case BcKindHeatFlow: word = "#EHFLUX", curves = 1, c[0] = rec.TimeCurve; break;
    case BcKindHeatGeneration: word = "#HEATGEN", curves = 1, c[0] = rec.TimeCurve; break;
    case BcKindSurfaceRadiation:
      // Written with fixed zeros and not through the curve memory. Both radiation kinds use the
      // word "#RADIATION", but they are told apart by kind, so a change from one to the other
      // writes a new header.
      if (LoadHeaderMemory.Words[0] != BcKindSurfaceRadiation) Put(file, "#RADIATION 0 0\n");
      LoadHeaderMemory.Words[0] = kind;
      return 1;
    case BcKindSeepageHead: Put(file, "#HEAD\n"); break;
    case BcKindNodalFlow: Put(file, "#NFLOW\n"); break;
    case BcKindRecharge: Put(file, "#RECHARGE\n"); break;
    case BcKindFlowGeneration: Put(file, "#FLOWGEN\n"); break;
    case BcKindVoltage: Put(file, "#VOLTAGE\n"); break;
    case BcKindNodalCurrent: Put(file, "#NCURREN\n"); break;
    case BcKindCurrent: Put(file, "#ECURREN\n"); break;
    case BcKindCurrentGeneration: Put(file, "#CURRGEN\n"); break;
    default: return 1;
  }
  if (word) {
    // The kind is used directly as index, so a kind that sets `word` must be below
    // HeaderKindSlots.
    int32_t* last = LoadHeaderMemory.Curves[kind];
    // Comparing the curves is not enough. Take convection with curves 1 and 2, then heat
    // generation, then convection with 1 and 2 again: the curves match the remembered ones, but
    // Words[0] names heat generation, so "#CONVECTION 1 2" is written a second time.
    if (LoadHeaderMemory.Words[0] != kind || last[0] != c[0] || (curves == 2 && last[1] != c[1])) {
      if (curves == 1)
        std::snprintf(line, sizeof line, "%s %d\n", word, c[0]);
      else
        std::snprintf(line, sizeof line, "%s %d %d\n", word, c[0], c[1]);
      Put(file, line);
      last[0] = c[0];
      last[1] = c[1];
    }
  }
  // Also reached by the seepage and electric kinds, which leave `word` null and have written their
  // header in the switch.
  LoadHeaderMemory.Words[0] = kind;
  return 1;
}

void NodeValueLines(FILE* file, const std::vector<int32_t>& nodes, float value) {
  char line[64];
  for (int32_t n : nodes) {
    std::snprintf(line, sizeof line, "%d,%g\n", n + 1, double(value));
    Put(file, line);
  }
}

// "%d,%g": the record's node, or every node of its curve, surface or volume.
int WriteNodeValueLines(FILE* file, int record) {
  const BcLoadRecord& rec = BcLoadTable[record];
  std::vector<int32_t> nodes;
  EntityNodes(rec.EntityType, rec.EntityIndex, nodes);
  NodeValueLines(file, nodes, rec.Value);
  return 1;
}

// The same for a node, a curve or a surface; a volume (or the whole part) writes nothing.
int WriteEdgeValueLines(FILE* file, int record) {
  const BcLoadRecord& rec = BcLoadTable[record];
  // This test is what separates it from WriteNodeValueLines, which also spreads a value over the
  // nodes of a volume.
  if (rec.EntityType == BcEntityVolume || rec.EntityType == BcEntityWholePart) return 1;
  std::vector<int32_t> nodes;
  EntityNodes(rec.EntityType, rec.EntityIndex, nodes);
  NodeValueLines(file, nodes, rec.Value);
  return 1;
}

int WriteSurfaceValueLines(FILE* file, int record) { return WriteEdgeValueLines(file, record); }

int CurveIndexValid(int32_t curve) { return CurveTable && curve >= 0 && curve < CurveCount; }
int SurfaceIndexValid(int32_t surface) { return SurfaceTable && surface >= 0 && surface < SurfaceCount; }

// "%d,%g": every element of the record's volume or surface; of a curve its line elements, or
// the elements of the surface that have a side on the curve (each once).
int WriteElementValueLines(FILE* file, int record) {
  // One line per element, so a value given on a curve must not be repeated for an element with two
  // sides on it. Record types other than volume, surface and curve leave the list empty and write
  // nothing.
  const BcLoadRecord& rec = BcLoadTable[record];
  std::vector<int32_t> elements;
  if (rec.EntityType == BcEntityVolume || rec.EntityType == BcEntitySurface) {
    EntityElements(rec.EntityType, rec.EntityIndex, elements);
  } else if (rec.EntityType == BcEntityCurve && CurveIndexValid(rec.EntityIndex)) {
    if (CurveTable[rec.EntityIndex].MeshMark == CurveMeshMarkLineElements) {
      EntityElements(BcEntityCurve, rec.EntityIndex, elements);
    } else {
      int bothMeshed = 0;
      const int s = EdgeLoadSurface(rec.EntityIndex, &bothMeshed);
      if (s >= 0)
        ForEachCurveEdge(rec.EntityIndex, s, [&](int32_t e, int) {
          // ForEachCurveEdge reports sides, and a corner element may have two of them on the
          // curve; the search keeps the first and drops the second.
          if (std::find(elements.begin(), elements.end(), e) == elements.end()) elements.push_back(e);
        });
    }
  }
  char line[64];
  for (int32_t e : elements) {
    std::snprintf(line, sizeof line, "%d,%g\n", e + 1, double(rec.Value));
    Put(file, line);
  }
  return 1;
}

// Calls fn(element, face + 1) for every element face the record loads: a node's truss or beam
// end (face 1 or 2), the faces of a surface's elements, a curve's line elements (face 1) or the
// element sides on a curve that bounds a surface. `topBottom` is the shell face word.
template <class Fn>
void ForEachLoadedFace(int record, int topBottom, Fn fn) {
  // Turns the record's entity into pairs of element and one-based face, so that the flux,
  // convection and radiation writers differ only in the line they print. Elements without a face
  // on the surface are passed over. Volumes and the whole part match no branch and give no calls.
  const BcLoadRecord& rec = BcLoadTable[record];
  if (rec.EntityType == BcEntityNode || rec.EntityType == BcEntityKeyPoint) {
    std::vector<int32_t> nodes;
    EntityNodes(rec.EntityType, rec.EntityIndex, nodes);
    for (int32_t n : nodes) {
      int32_t e = -1;
      int end = -1;
      // A return of 0 means found. The search stops at the first truss or beam in table order, so
      // where several meet at the node one of them takes the load.
      if (FindLineElementEnd(n, &e, &end) == 0) {
        fn(e, end + 1);
      } else {
        // A face 0 means nothing to the engine: the line is left out, and said so.
        char text[120];
        std::snprintf(text, sizeof text,
                      "The load on node %d is on no end of a truss or beam element and is not written.", n + 1);
        PrintMessage(text);
      }
    }
  } else if (rec.EntityType == BcEntitySurface && SurfaceIndexValid(rec.EntityIndex)) {
    std::vector<int32_t> elements;
    EntityElements(BcEntitySurface, rec.EntityIndex, elements);
    for (int32_t e : elements) {
      const int face = SurfaceElementFace(e, rec.EntityIndex, topBottom, nullptr, nullptr);
      if (face >= 0) fn(e, face + 1);
    }
  } else if (rec.EntityType == BcEntityCurve && CurveIndexValid(rec.EntityIndex)) {
    if (CurveTable[rec.EntityIndex].MeshMark == CurveMeshMarkLineElements) {
      std::vector<int32_t> elements;
      EntityElements(BcEntityCurve, rec.EntityIndex, elements);
      for (int32_t e : elements) fn(e, 1);
    } else {
      int bothMeshed = 0;
      const int s = EdgeLoadSurface(rec.EntityIndex, &bothMeshed);
      if (s >= 0) ForEachCurveEdge(rec.EntityIndex, s, [&](int32_t e, int edge) { fn(e, edge + 1); });
    }
  }
}

// "%d,%d,%g": element, face, the face flux or current.
int WriteFaceValueLines(FILE* file, int record) {
  const float v = BcLoadTable[record].Value;
  char line[80];
  // With 0 as the shell face word, SurfaceElementFace falls back to its face 4 for shells and
  // plates, which is printed as 5.
  ForEachLoadedFace(record, 0, [&](int32_t e, int face) {
    std::snprintf(line, sizeof line, "%d,%d,%g\n", e + 1, face, double(v));
    Put(file, line);
  });
  return 1;
}

// "%d,%d,%g,%g": element, face, the convection coefficient and the ambient temperature.
int WriteConvectionFaces(FILE* file, int record) {
  const BcLoadRecord& rec = BcLoadTable[record];
  char line[96];
  ForEachLoadedFace(record, rec.ConvectionTopBottom, [&](int32_t e, int face) {
    // The values are printed in the opposite order to their storage: Values[1] is the coefficient
    // and Values[0] the ambient temperature. The curves in the "#CONVECTION" header have the same
    // order as the printed values, coefficient first.
    std::snprintf(line, sizeof line, "%d,%d,%g,%g\n", e + 1, face, double(rec.Values[1]), double(rec.Values[0]));
    Put(file, line);
  });
  return 1;
}

// "%d,%d,%g,%g": element, face, Stefan-Boltzmann constant times emissivity, ambient temperature.
int WriteRadiationFaces(FILE* file, int record) {
  const BcLoadRecord& rec = BcLoadTable[record];
  char line[96];
  // The line has one place for both factors, so they are multiplied here. The ambient temperature
  // follows from Values[2].
  const float radiation = rec.Values[0] * rec.Values[1];
  ForEachLoadedFace(record, rec.RadiationTopBottom, [&](int32_t e, int face) {
    std::snprintf(line, sizeof line, "%d,%d,%g,%g\n", e + 1, face, double(radiation), double(rec.Values[2]));
    Put(file, line);
  });
  return 1;
}

// The lines of one field record; only in its own analysis.
int WriteFieldRecord(FILE* file, int record) {
  const int kind = BcLoadTable[record].Kind;
  // The test for 0 stands by itself so that a kind without a field analysis is refused whatever
  // the analysis word holds.
  if (FieldKindAnalysis(kind) == 0 || FieldKindAnalysis(kind) != ControlRecord.AnalysisWord) return 0;
  // The header must come before the value lines, which do not name their kind themselves.
  WriteThermalHeaders(file, record, kind);
  switch (kind) {
    case BcKindThermalTemperature: return WriteNodeValueLines(file, record);
    case BcKindConvection: return WriteConvectionFaces(file, record);
    case BcKindRadiation: return WriteRadiationFaces(file, record);
    case BcKindNodalHeat:
    case BcKindNodalFlow:
    case BcKindNodalCurrent: return WriteSurfaceValueLines(file, record);
    case BcKindHeatFlow:
    case BcKindRecharge:
    case BcKindCurrent: return WriteFaceValueLines(file, record);
    case BcKindHeatGeneration:
    case BcKindFlowGeneration:
    case BcKindCurrentGeneration: return WriteElementValueLines(file, record);
    case BcKindSeepageHead:
    case BcKindVoltage: return WriteEdgeValueLines(file, record);
    case BcKindSurfaceRadiation: return WriteRadiationFaceLines(file, record);
    default: return 0;
  }
}

// "TEMPIN.TMP" in the data folder: node and temperature per line, "!" lines are notes.
int WriteOutsideTemperatures(FILE* file) {
  char path[FolderPathSize + 16];
  const int n = std::snprintf(path, sizeof path, "%s/TEMPIN.TMP", FixedDataFolder);
  // A result as large as the buffer means the path was cut off. An empty folder name would leave
  // "/TEMPIN.TMP", a path at the root of the disk, so it is refused as well.
  if (n <= 0 || n >= int(sizeof path) || FixedDataFolder[0] == '\0') return 0;
  FILE* in = std::fopen(path, "r");
  if (!in) return 0;
  // When the case's own temperature records came last, their header is still in force and the
  // file's lines simply continue that block.
  if (LoadHeaderMemory.Words[0] != BcKindStructuralTemperature) {
    Put(file, "#TEMPERATURE\n");
    LoadHeaderMemory.Words[0] = BcKindStructuralTemperature;
  }
  char text[256];
  char line[64];
  while (std::fgets(text, sizeof text, in)) {
    if (text[0] == '!') continue;
    int node = 0;
    float t = 0;
    // Blank lines and lines without both numbers are passed over and do not end the reading.
    if (std::sscanf(text, "%d  %f", &node, &t) != 2) continue;
    // The node number goes out as it was read. The file counts from 1 already, unlike the node
    // indexes elsewhere here, which need 1 added.
    std::snprintf(line, sizeof line, "%d,%g\n", node, double(t));
    Put(file, line);
  }
  std::fclose(in);
  return 1;
}

// Handles the records that are written one by one, in table order. Forces have been merged by
// WriteForceLoads, and constraints and displacements belong to the constraint lines, so those
// kinds are passed over. Field records go to WriteFieldRecord, which checks the analysis itself;
// the structural kinds depend on `structural`.
int WriteLoadCaseBlocks(FILE* file, int loadCase) {
  const int structural = StructuralAnalysisWanted();
  char line[200];
  for (int32_t r = 0; r < BcLoadCount; ++r) {
    const BcLoadRecord& rec = BcLoadTable[r];
    if (!RecordInCase(rec, loadCase)) continue;
    const int kind = rec.Kind;
    if (kind == BcKindConstraint || kind == BcKindMultipleConstraint ||
        kind == BcKindDisplacement || kind == BcKindForce)
      continue;
    if (FieldKindAnalysis(kind)) {
      WriteFieldRecord(file, r);
      continue;
    }
    // Of the kinds that get this far, only the structural temperature has a header here. Pressures
    // write theirs in WritePressureRecord, and gravity and centrifugal loads have their values on
    // the header line.
    if (structural) WriteThermalHeaders(file, r, kind);
    switch (kind) {
      case BcKindPressure:
        if (structural) WriteEdgePressure(file, r);
        break;
      case BcKindVaryingPressure:
        if (structural) WriteSurfacePressure(file, r);
        break;
      case BcKindStructuralTemperature:
        if (structural) WriteNodeValueLines(file, r);
        break;
      case BcKindGravity:
        if (!structural) break;
        std::snprintf(line, sizeof line, "#GRAVITY %g,%g,%g\n", double(rec.Values[0]),
                      double(rec.Values[1]), double(rec.Values[2]));
        Put(file, line);
        // Gravity has no lines of its own below the header, but the kind is still noted, so that
        // temperatures after it start with a new "#TEMPERATURE".
        LoadHeaderMemory.Words[0] = kind;
        break;
      case BcKindCentrifugal:
        if (!structural) break;
        std::snprintf(line, sizeof line, "#CENTRIFUGAL %g,%g,%g,%g,%g,%g\n",
                      double(rec.Values[0]), double(rec.Values[1]), double(rec.Values[2]),
                      double(rec.Values[3]), double(rec.Values[4]), double(rec.Values[5]));
        Put(file, line);
        LoadHeaderMemory.Words[0] = kind;
        break;
      default:
        break;
    }
  }
  // Runs once per load case, so in a static analysis the temperatures of the file are repeated in
  // every case written.
  if (ControlRecord.AnalysisWord == AnalysisStatic) WriteOutsideTemperatures(file);
  return 1;
}

}  // namespace

int WriteLoadsSection(FILE* file) {
  if (!file) return 0;
  if (!BcLoadTable || BcLoadCount < 1) {
    ShowMessage(243);
    return 0;
  }
  uint8_t used[MaxLoadCase + 1] = {};
  int any = 0;
  for (int32_t r = 0; r < BcLoadCount; ++r) {
    const BcLoadRecord& rec = BcLoadTable[r];
    if (rec.Kind == BcKindConstraint || rec.Reserved == BcRecordSkipped) continue;
    // Sets both the case's flag and `any`. Records outside cases 1 to 50 are ignored. A prescribed
    // displacement counts as well, so a case that holds nothing else still gets its "*LOADS" line,
    // although its values are in the constraint lines.
    if (rec.LoadCase >= 1 && rec.LoadCase <= MaxLoadCase) used[rec.LoadCase] = any = 1;
  }
  ClearLoadHeaderMemory();
  if (!any) {
    Put(file, "*LOADS 1 \n");
    return 0;
  }
  char line[32];
  for (int c = 1; c <= MaxLoadCase; ++c) {
    if (!used[c]) continue;
    // A new "*LOADS" line ends the sub-block before it, so the memory is emptied. Otherwise case 2
    // could leave out a header that was written only in case 1.
    ClearLoadHeaderMemory();
    std::snprintf(line, sizeof line, "*LOADS %d \n", c);
    Put(file, line);
    WriteForceLoads(file, c);
    WriteDynamicDisplacements(file, c);
    WriteLoadCaseBlocks(file, c);
    // Prescribed displacements of the case travel in the constraint lines, where the engine
    // reads prescribed values (WriteConstraintsSection).
  }
  const int32_t a = ControlRecord.AnalysisWord;
  // These loads come from earlier results and not from the table, so they are written once, after
  // the last case, and not inside the loop.
  if (a == AnalysisStatic && ControlRecord.HeatCoupling > 0) WriteTemperatureLoads(file);
  if ((a == AnalysisThermal || a == AnalysisBuckling) && ControlRecord.VoltageCombine == 1)
    WriteFieldLoads(file);
  ClearLoadHeaderMemory();
  // One test covers every line, because the error flag of the stream stays set after the first
  // failed write.
  return std::ferror(file) ? 0 : 1;
}

int WriteModelLoadCases(FILE* file, int headers) {
  if (!file) return 0;
  // No records is a success here, since the model's cases are an addition to load sets already
  // written; WriteLoadsSection reports the same state to the user and returns 0.
  if (!BcLoadTable || BcLoadCount < 1) return 1;
  uint8_t used[MaxLoadCase + 1] = {};
  for (int32_t r = 0; r < BcLoadCount; ++r) {
    const BcLoadRecord& rec = BcLoadTable[r];
    if (rec.Kind == BcKindConstraint || rec.Reserved == BcRecordSkipped) continue;
    if (rec.LoadCase >= 1 && rec.LoadCase <= MaxLoadCase) used[rec.LoadCase] = 1;
  }
  char line[32];
  for (int c = 1; c <= MaxLoadCase; ++c) {
    if (!used[c]) continue;
    // Needed with headers off too. The text already in the file comes from another writer, so
    // nothing can be assumed about the sub-block it ended in.
    ClearLoadHeaderMemory();
    if (headers) {
      std::snprintf(line, sizeof line, "*LOADS %d \n", c);
      Put(file, line);
    }
    WriteForceLoads(file, c);
    WriteLoadCaseBlocks(file, c);
    WriteDynamicDisplacements(file, c);
  }
  ClearLoadHeaderMemory();
  return std::ferror(file) ? 0 : 1;
}

// ---- faces of solids and coordinate-varying loads ----------------------------------------

namespace {

// Corners of the element that lie in the surface's node list.
int CornersOnSurface(int surface, int32_t element, int corners) {
  // Only the first `corners` nodes of the element are tested, so mid-side nodes do not count. The
  // break makes a corner count once even if the surface's list names its node twice.
  std::vector<int32_t> list;
  EntityNodes(BcEntitySurface, surface, list);
  const ElementRecord& r = ElementTable[element];
  int n = 0;
  for (int k = 0; k < corners && k < r.NodeCount; ++k)
    for (int32_t m : list)
      if (m == r.Nodes[k]) {
        ++n;
        break;
      }
  return n;
}

// The measure of a point for the record's variation kind, from its reference point.
float Measure(const BcLoadRecord& rec, const float* p) {
  // DirectionCode is read as bits, 1 for x, 2 for y and 4 for z, and Values[3] to Values[5] are
  // the reference point. A single axis gives a signed offset, a combination gives a distance that
  // is never negative. Example: code 5 with offsets 3, 9 and 4 uses x and z and gives 5. Other
  // codes give 0.
  float m = 0.0f;
  const float dx = p[0] - rec.Values[3], dy = p[1] - rec.Values[4], dz = p[2] - rec.Values[5];
  switch (rec.DirectionCode) {
    case 1: m = dx; break;
    case 2: m = dy; break;
    case 3: m = std::sqrt(dx * dx + dy * dy); break;
    case 4: m = dz; break;
    case 5: m = std::sqrt(dx * dx + dz * dz); break;
    case 6: m = std::sqrt(dy * dy + dz * dz); break;
    case 7: m = std::sqrt(dx * dx + dy * dy + dz * dz); break;
    default: break;
  }
  return m;
}

int RecordValid(int record) { return BcLoadTable && record >= 0 && record < BcLoadCount; }

}  // namespace

// Shared state of the varying loads: VaryingLoadRange sets the two ends and VaryingLoadAtPoint
// reads them and sets the scale. The ends start the wrong way round, so the first measured node
// replaces both.
float VaryingLoadMin = 1e16f, VaryingLoadMax = -1e16f, VaryingLoadScale = 1.0f;

int VaryingLoadValue(int record, const float* point, float* measure) {
  // *measure is left alone for an invalid record or a code outside 1 to 7, while the result is 1
  // in each case. The caller should set it beforehand.
  if (!RecordValid(record)) return 1;
  const int kind = BcLoadTable[record].DirectionCode;
  if (kind >= 1 && kind <= 7) *measure = Measure(BcLoadTable[record], point);
  return 1;
}

// A tetrahedron face lies on the surface when three of its corners do: the face the symbols
// find (TetFaceOnSurface).
int EdgeSurface(int* face, int surface, int32_t element) {
  // Returns 0 when a face was found and 1 when not, the reverse of the section writers. The corner
  // count comes first, so TetFaceOnSurface is asked only about elements that have a whole face on
  // the surface.
  if (!ElementTable || element < 0 || element >= ElementCount) return 1;
  if (CornersOnSurface(surface, element, 4) < 3) return 1;
  TetFaceOnSurface(face, surface, element);
  return 0;
}

int EdgeOutwardDirection(int* face, int surface, int32_t element) {
  if (!ElementTable || element < 0 || element >= ElementCount) return 1;
  // Starts at -1 so that a search without a result can be recognised; the caller's *face changes
  // only when a face was found. As in EdgeSurface, 0 means found.
  int found = -1;
  HexFaceOnSurface(&found, surface, element);
  if (found < 0) return 1;
  *face = found;
  return 0;
}

// Measures every node of the curve or surface and keeps the smallest and largest result. The ends
// are reset before the checks, so a refused call does not leave the range of an earlier record
// behind.
int VaryingLoadRange(int record, int32_t entity, int entityType, int) {
  VaryingLoadMin = 1e16f;
  VaryingLoadMax = -1e16f;
  if (!RecordValid(record)) return 1;
  if (entityType != BcEntityCurve && entityType != BcEntitySurface) return 1;
  std::vector<int32_t> nodes;
  EntityNodes(entityType, entity, nodes);
  for (int32_t n : nodes) {
    const float p[3] = {NodeTable[n].X, NodeTable[n].Y, NodeTable[n].Z};
    const float m = Measure(BcLoadTable[record], p);
    if (m < VaryingLoadMin) VaryingLoadMin = m;
    if (m > VaryingLoadMax) VaryingLoadMax = m;
  }
  return 1;
}

// Interpolates from Values[0] at the smallest measure to Values[1] at the largest. Example: values
// 10 and 30 over a range of 0 to 4 give 15 at measure 1, and a scale of 15 / 30 = 0.5. The range
// must come from VaryingLoadRange for the same record.
int VaryingLoadAtPoint(int record, int32_t element, int face, int faceFlag, float* value) {
  if (!RecordValid(record)) return 1;
  const BcLoadRecord& rec = BcLoadTable[record];
  float p[3] = {0, 0, 0};
  // With faceFlag 0 the argument `element` is a node index and the value is taken at that node.
  if (faceFlag == 0) {
    if (element >= 0 && element < NodeCount) {
      p[0] = NodeTable[element].X;
      p[1] = NodeTable[element].Y;
      p[2] = NodeTable[element].Z;
    }
  } else if (ElementTable && element >= 0 && element < ElementCount) {
    int nodes[ElementNodeSlots] = {};
    int n = 0;
    const ElementRecord& r = ElementTable[element];
    if (r.TypeCode == ElementTypeTetra || r.TypeCode == ElementTypeBrick) {
      n = FaceNodes(nodes, element, face);
    } else if (ShellOrPlateType(r.TypeCode) && face < 4) {
      n = EdgeNodes(nodes, element, face);
    } else {
      n = ElementNodeCount(element);
      for (int k = 0; k < n; ++k) nodes[k] = r.Nodes[k];
    }
    for (int k = 0; k < n; ++k) {
      if (nodes[k] < 0 || nodes[k] >= NodeCount) continue;
      p[0] += NodeTable[nodes[k]].X / float(n);
      p[1] += NodeTable[nodes[k]].Y / float(n);
      p[2] += NodeTable[nodes[k]].Z / float(n);
    }
  }
  const float a = rec.Values[0], b = rec.Values[1];
  // The end value of larger size, with its sign, is the reference for the scale. It is 0 only when
  // both ends are 0, and then the scale is 1 to avoid dividing by zero.
  const float ref = std::fabs(b) > std::fabs(a) ? b : a;
  // When all nodes measure the same, the division below would be by zero. The load is then
  // constant, with Values[1] as its value.
  if (VaryingLoadMax == VaryingLoadMin) {
    *value = b;
    VaryingLoadScale = 1.0f;
    return 1;
  }
  const float m = Measure(rec, p);
  *value = (b - a) / (VaryingLoadMax - VaryingLoadMin) * (m - VaryingLoadMin) + a;
  VaryingLoadScale = ref != 0.0f ? *value / ref : 1.0f;
  return 1;
}

// Returns 0 when found and 1 when not. *element is filled for each candidate before its nodes are
// compared, so it means something only after a 0; on failure *end is -1. Left-out elements are
// passed over, so a load does not land on one of them.
int FindLineElementEnd(int32_t node, int32_t* element, int* end) {
  *end = -1;
  if (!ElementTable) return 1;
  for (int32_t e = 0; e < ElementCount; ++e) {
    const ElementRecord& r = ElementTable[e];
    if (r.TypeCode != ElementTypeTruss && r.TypeCode != ElementTypeBeam && r.TypeCode != ElementTypeBeam3) continue;
    if (ElementLeftOut(e)) continue;
    *element = e;
    // The comma expression stores the end number and then returns 0, for found.
    if (r.Nodes[0] == node) return *end = 0, 0;
    if (r.Nodes[1] == node) return *end = 1, 0;
  }
  return 1;
}

// Gives the zero-based face that the load lines use (callers add 1), or -1 when the element has no
// face on the surface. *corners receives the number of nodes to take for the face, 0 when there is
// none, and *ownFace the face number before it is reordered. Both pointers may be null.
int SurfaceElementFace(int32_t e, int surface, int topBottom, int* corners, int* ownFace) {
  // The face searches and the load lines number faces differently, and these tables translate.
  // Example: face 2 of a brick as found becomes 0 and is printed as 1; face 0 of a tetrahedron
  // becomes 3 and is printed as 4.
  static const int tetraOrder[4] = {3, 0, 2, 1};
  static const int brickOrder[6] = {4, 5, 0, 1, 2, 3};
  int face = -1, n = 0, own = 0;
  if (ElementTable && e >= 0 && e < ElementCount) {
    const ElementRecord& r = ElementTable[e];
    if (ShellOrPlateType(r.TypeCode)) {
      // A shell lies in the surface as a whole, so no search is needed and the record chooses the
      // side. A word other than 4 or 5, such as the 0 from WriteFaceValueLines, gives 4.
      face = (topBottom == 4 || topBottom == 5) ? topBottom : 4;
      n = r.NodeCount;
    } else if (r.TypeCode == ElementTypeTetra && (r.NodeCount == 4 || r.NodeCount == 10)) {
      // The bounds on `own` protect the table lookup. Tetrahedra with 4 or 10 nodes and bricks
      // with 8 are handled; other node counts keep -1 and get no load line.
      if (EdgeSurface(&own, surface, e) == 0 && own >= 0 && own < 4) face = tetraOrder[own], n = 3;
    } else if (r.TypeCode == ElementTypeBrick && r.NodeCount == 8) {
      if (EdgeOutwardDirection(&own, surface, e) == 0 && own >= 0 && own < 6) face = brickOrder[own], n = 4;
    }
  }
  if (corners) *corners = n;
  if (ownFace) *ownFace = own;
  return face;
}

