// "*CONSTRAINTS" and its "#MULTIPOINT" blocks, and the model walks that the constraint, load
// and initial-condition writers share.
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "analysis/ControlRecord.h"
#include "analysis/InputBc.h"
#include "analysis/InputFile.h"
#include "mesh/MeshPrimitives.h"
#include "properties/BcStore.h"
#include "properties/GeomProp.h"
#include "shell/Messages.h"
#include "shell/Tables.h"

int32_t DofPerNode = 6;
int32_t ConstrainedDofCount = 0;
int32_t MultipointNodeCount = 0;

namespace {

constexpr int VolumeNodeCountWord = 12;
constexpr int VolumeNodeListWord = 13;
constexpr int VolumeElementCountWord = 14;
constexpr int VolumeElementListWord = 15;
constexpr uint8_t GroupRemovedMarker = '@';
constexpr int EngineLineColumns = 90;

// A list in the pool, or null when the record's offset and count do not lie in it (a damaged
// record read from a project never sends the walk outside the pool).
const int32_t* PoolList(int32_t offset, int32_t count) {
  if (!ListPool.Base || count < 1 || offset < 0 || (offset & 3) != 0 ||
      int64_t(offset) + 4 * int64_t(count) > ListPool.Used)
    return nullptr;
  return ListPoolWords(offset);
}

void AppendNodes(const int32_t* list, int32_t count, std::vector<int32_t>& out) {
  if (!list) return;
  for (int32_t k = 0; k < count; ++k)
    if (list[k] >= 0 && list[k] < NodeCount) out.push_back(list[k]);
}

int NodeDeactivated(int32_t i) { return NodeFlagTable && NodeFlagTable[i].Deactivated == 1; }

// Kinds of the element groups that carry elements of the element table.
int StructuralGroupKind(int kind) { return kind >= 1 && kind <= 5; }
int GroupLive(const ElementGroupRecord& g) { return g.Marker != GroupRemovedMarker; }

// The degrees of freedom an element kind leaves fixed, as a mask (bit k-1 for code k).
int KindFixedMask(int kind) {
  switch (kind) {
    case 1: return 0x38;   // truss "000111"
    case 3: return 0x3C;   // plane "001111"
    case 4: return 0x38;   // solid "000111"
    default: return 0;     // beam and shell "000000"
  }
}

// One node's state while the section is written.
struct NodeWork {
  uint8_t Flag;       // 1: the node gets a line
  uint8_t Csys;
  uint8_t Mask;       // fixed degrees of freedom, bit k-1 for code k
  uint8_t Used;       // 1: some element, spring, gap or mass uses the node
  float Values[6];    // prescribed values
};

// Mixed model: two runs of element kinds or more, one of them truss, plane or solid.
int MixedModelFlag() {
  int runs = 0, last = -1, simple = 0;
  for (int32_t i = 0; ElementGroupTable && i < ElementGroupCount; ++i) {
    const ElementGroupRecord& g = ElementGroupTable[i];
    if (!GroupLive(g) || !StructuralGroupKind(g.ElementKind)) continue;
    if (g.ElementKind != last) ++runs;
    last = g.ElementKind;
    if (g.ElementKind == 1 || g.ElementKind == 3 || g.ElementKind == 4) simple = 1;
  }
  return runs >= 2 && simple ? 1 : 0;
}

void WriteLine(FILE* file, const char* text) {
  std::fputs(text, file);
  std::fflush(file);
}

void ApplyElementDofCodes(NodeWork* work, int mixed) {
  for (int32_t i = 0; i < NodeCount; ++i) {
    work[i].Mask = 0x3F;
    if (NodeDeactivated(i)) continue;
    work[i].Flag = static_cast<uint8_t>(mixed);
    work[i].Csys = 0;
  }
  std::vector<int32_t> elements;
  for (int32_t gi = 0; ElementGroupTable && gi < ElementGroupCount; ++gi) {
    const ElementGroupRecord& g = ElementGroupTable[gi];
    if (!GroupLive(g) || !StructuralGroupKind(g.ElementKind)) continue;
    const int keep = KindFixedMask(g.ElementKind);
    EntityElements(g.EntityKind, g.EntityIndex, elements);
    for (int32_t e : elements) {
      const int n = ElementNodeCount(e);
      for (int k = 0; k < n; ++k) {
        const int32_t node = ElementTable[e].Nodes[k];
        if (node < 0 || node >= NodeCount || NodeDeactivated(node)) continue;
        work[node].Mask &= static_cast<uint8_t>(keep);
      }
    }
  }
}

// Which nodes some element of the table, or a spring, gap or mass uses. A node that only a
// spring or gap uses carries every degree of freedom the spring gives it.
void MarkUsedNodes(NodeWork* work) {
  for (int32_t e = 0; ElementTable && e < ElementCount; ++e) {
    if (ElementLeftOut(e)) continue;
    const int n = ElementNodeCount(e);
    for (int k = 0; k < n; ++k) {
      const int32_t node = ElementTable[e].Nodes[k];
      if (node >= 0 && node < NodeCount) work[node].Used = 1;
    }
  }
  auto useLoose = [&](int32_t node) {
    if (node < 0 || node >= NodeCount || work[node].Used) return;
    work[node].Used = 1;
    work[node].Mask = 0;
  };
  for (int32_t gi = 0; ElementGroupTable && gi < ElementGroupCount; ++gi) {
    const ElementGroupRecord& g = ElementGroupTable[gi];
    if (!GroupLive(g) || (g.ElementKind != 6 && g.ElementKind != 7)) continue;
    useLoose(g.Node1);
    if (g.SubKind != 0) useLoose(g.Node2);   // a ground node is fixed below
  }
  for (int p = 0; GeomPropTable && p < GeomPropCount; ++p) {
    const int32_t node = GeomPropTable[p].MassNode;
    if (GeomPropTable[p].ElementKind == GeomPropLumpedMass && node >= 0 && node < NodeCount)
      work[node].Used = 1;
  }
}

// Constraint records, and the prescribed displacements of the load cases: the engine takes
// prescribed values from the constraint lines only, so they travel there.
void ApplyConstraintRecords(NodeWork* work) {
  std::vector<int32_t> nodes;
  for (int32_t r = 0; BcLoadTable && r < BcLoadCount; ++r) {
    const BcLoadRecord& rec = BcLoadTable[r];
    if (rec.Kind != BcKindConstraint && rec.Kind != BcKindDisplacement) continue;
    if (rec.Reserved == BcRecordSkipped) continue;
    EntityNodes(rec.EntityType, rec.EntityIndex, nodes);
    for (int32_t i : nodes) {
      NodeWork& w = work[i];
      w.Flag = 1;
      w.Csys = rec.CoordinateSystem;
      w.Mask |= static_cast<uint8_t>(rec.DirectionCode & 0x3F);
      for (int k = 0; k < 6; ++k)
        if (rec.DirectionCode & (1 << k)) w.Values[k] = rec.Value;
    }
  }
}

void FixGroundNodes(NodeWork* work) {
  for (int kind : {7, 6}) {
    for (int32_t gi = 0; ElementGroupTable && gi < ElementGroupCount; ++gi) {
      const ElementGroupRecord& g = ElementGroupTable[gi];
      if (!GroupLive(g) || g.ElementKind != kind || g.SubKind != 0) continue;
      // Ground nodes are the helper nodes appended after the mesh nodes.
      const int32_t node = g.Node2;
      if (HelperNodeCount < 1 || node < SavedNodeCount || node >= NodeCount) continue;
      work[node].Flag = 1;
      work[node].Csys = 0;
      work[node].Mask = 0x3F;
      work[node].Used = 1;
    }
  }
}

int WriteConstraintLines(FILE* file, const NodeWork* work) {
  ConstrainedDofCount = 0;
  char line[256];
  char code[8];
  for (int32_t i = 0; i < NodeCount; ++i) {
    const NodeWork& w = work[i];
    if (!w.Flag || NodeDeactivated(i)) continue;
    DofMaskToString(w.Mask, code);
    // The engine reads 90 columns: long prescribed values lose digits rather than whole
    // values (a value past the column would read as 0).
    for (int digits = 6; digits >= 2; --digits) {
      int n = std::snprintf(line, sizeof line, "%d,%d,%s,%d,%d", i + 1, w.Csys, code, i + 1, 1);
      for (int k = 0; k < 6 && n > 0 && n < int(sizeof line); ++k)
        n += std::snprintf(line + n, sizeof line - n, " %.*g", digits, double(w.Values[k]));
      if (n <= EngineLineColumns) break;
    }
    WriteLine(file, line);
    WriteLine(file, "\n");
    for (int k = 0; k < DofPerNode && k < 6; ++k)
      if (code[k] == '1') ++ConstrainedDofCount;
  }
  for (int32_t i = 0; i < NodeCount; ++i) {
    if (NodeDeactivated(i) || work[i].Used) continue;
    std::snprintf(line, sizeof line, "%d,0,111111,%d,1 0 0 0 0 0 0\n", i + 1, i + 1);
    WriteLine(file, line);
  }
  return std::ferror(file) ? 0 : 1;
}

}  // namespace

// ---- shared walks ------------------------------------------------------------------------

int DofMaskToString(int mask, char* out) {
  for (int k = 0; k < 6; ++k) out[k] = (mask >> k) & 1 ? '1' : '0';
  out[6] = '\0';
  return 1;
}

int DofMaskToShortString(int mask, char* out) {
  DofMaskToString(mask, out);
  for (int k = 5; k >= 0 && out[k] == '0'; --k) out[k] = '\0';
  return 1;
}

int ModelSpaceDimension() {
  if (SolidCount > 0) return 3;
  // A model drawn out of its plane needs the third direction too.
  int have = 0;
  float z0 = 0;
  for (int32_t i = 0; NodeTable && i < NodeCount; ++i) {
    if (NodeFlagTable && (NodeFlagTable[i].Deleted == 1 || NodeFlagTable[i].Deactivated == 1))
      continue;
    if (!have) {
      z0 = NodeTable[i].Z;
      have = 1;
    } else if (std::fabs(NodeTable[i].Z - z0) > 1e-6f * (1.0f + std::fabs(z0))) {
      return 3;
    }
  }
  return 2;
}

int StructuralAnalysisWanted() {
  const int32_t kind = ControlRecord.AnalysisWord;
  if (kind == AnalysisElectric || kind == AnalysisSeepage) return 0;
  if (kind == AnalysisThermal && ControlRecord.OutsideFlag == 0) return 0;
  return 1;
}

int EntityNodes(int entityType, int32_t entity, std::vector<int32_t>& out) {
  out.clear();
  switch (entityType) {
    case BcEntityKeyPoint:
      if (KeyPointTable && entity >= 0 && entity < KeyPointCount) {
        const int32_t node = KeyPointTable[entity].NodeLink;
        if (node >= 0 && node < NodeCount) out.push_back(node);
      }
      break;
    case BcEntityCurve:
      if (CurveTable && entity >= 0 && entity < CurveCount &&
          CurveTable[entity].State != CurveStateDeleted)
        AppendNodes(PoolList(CurveTable[entity].NodeList, CurveTable[entity].NodeCount),
                    CurveTable[entity].NodeCount, out);
      break;
    case BcEntitySurface:
      if (SurfaceTable && entity >= 0 && entity < SurfaceCount &&
          SurfaceTable[entity].Status != SurfaceStatusDeleted)
        AppendNodes(PoolList(SurfaceTable[entity].NodeList, SurfaceTable[entity].NodeCount),
                    SurfaceTable[entity].NodeCount, out);
      break;
    case BcEntityNode:
      if (entity >= 0 && entity < NodeCount) out.push_back(entity);
      break;
    case BcEntityVolume:
      if (VolumeTable && entity >= 0 && entity < VolumeCount) {
        const VolumeRecord& v = VolumeTable[entity];
        const int32_t count = RecordWord(&v, VolumeNodeCountWord);
        AppendNodes(PoolList(RecordWord(&v, VolumeNodeListWord), count), count, out);
      }
      break;
    case BcEntityWholePart:
      for (int32_t i = 0; i < NodeCount; ++i) out.push_back(i);
      break;
    default:
      break;
  }
  return static_cast<int>(out.size());
}

int EntityElements(int entityKind, int32_t entity, std::vector<int32_t>& out) {
  out.clear();
  const int32_t* list = nullptr;
  int32_t count = 0;
  if (entityKind == BcEntityCurve && CurveTable && entity >= 0 && entity < CurveCount) {
    count = CurveTable[entity].ElementCount;
    list = PoolList(CurveTable[entity].ElementList, count);
  } else if (entityKind == BcEntitySurface && SurfaceTable && entity >= 0 &&
             entity < SurfaceCount) {
    count = SurfaceTable[entity].ElementCount;
    list = PoolList(SurfaceTable[entity].ElementList, count);
  } else if (entityKind == BcEntityVolume && VolumeTable && entity >= 0 &&
             entity < VolumeCount) {
    const VolumeRecord& v = VolumeTable[entity];
    if (v.Kind == VolumeKindExtruded13 || v.Kind == VolumeKindNotBrick14) return 0;
    count = RecordWord(&v, VolumeElementCountWord);
    list = PoolList(RecordWord(&v, VolumeElementListWord), count);
  }
  if (!list || !ElementTable) return 0;
  for (int32_t k = 0; k < count; ++k) {
    const int32_t e = list[k];
    if (e >= 0 && e < ElementCount && ElementTable[e].EditMark != 1) out.push_back(e);
  }
  return static_cast<int>(out.size());
}

int ElementNodeCount(int32_t e) {
  if (!ElementTable || e < 0 || e >= ElementCount) return 0;
  const ElementRecord& r = ElementTable[e];
  int n = r.NodeCount > ElementNodeSlots ? ElementNodeSlots : r.NodeCount;
  if (r.TypeCode == ElementTypeBeam3 && n > 2) n = 2;
  return n;
}

int ElementLeftOut(int32_t e) {
  return ElementTable[e].EditMark == 1 || ElementTable[e].DeactivatedMark != 0;
}

// ---- the section -----------------------------------------------------------------------

namespace {

int ConstraintHeader(FILE* file) {
  int lastKind = 0, rotations = 0;
  for (int32_t i = 0; ElementGroupTable && i < ElementGroupCount; ++i) {
    const ElementGroupRecord& g = ElementGroupTable[i];
    if (!GroupLive(g) || !StructuralGroupKind(g.ElementKind)) continue;
    if (g.ElementKind == 2 || g.ElementKind == 5) rotations = 1;
    else lastKind = g.ElementKind;
  }
  WriteLine(file, "*CONSTRAINTS\n");
  // Springs and gaps alone (or no groups) take six values per node.
  const char* line = "#NODAL 0 0 0 0 0 0\n";
  DofPerNode = 6;
  if (!rotations && lastKind == 1 && ModelSpaceDimension() == 2) {
    line = "#NODAL 0 0 1 1 1 1\n";
    DofPerNode = 2;
  } else if (!rotations && (lastKind == 1 || lastKind == 4)) {
    line = "#NODAL 0 0 0 1 1 1\n";
    DofPerNode = 3;
  } else if (!rotations && lastKind == 3) {
    line = "#NODAL 0 0 1 1 1 1\n";
    DofPerNode = 2;
  }
  WriteLine(file, line);
  return 1;
}

}  // namespace

int WriteConstraintsSection(FILE* file) {
  if (!file || !StructuralAnalysisWanted()) return 0;
  const int mixed = MixedModelFlag();
  ConstraintHeader(file);
  ConstrainedDofCount = 0;
  const int32_t count = NodeCount > 0 && NodeTable ? NodeCount : 0;
  std::unique_ptr<NodeWork[]> work(new (std::nothrow) NodeWork[count > 0 ? count : 1]());
  if (!work) {
    ShowMessage(242);
    return 0;
  }
  ApplyElementDofCodes(work.get(), mixed);
  MarkUsedNodes(work.get());
  ApplyConstraintRecords(work.get());
  FixGroundNodes(work.get());
  return WriteConstraintLines(file, work.get());
}

namespace {

// The nodes of set s in record order, and the direction text of its last record.
void CollectMultipointSet(int s, char* code, std::vector<int32_t>& setNodes) {
  std::vector<int32_t> nodes;
  setNodes.clear();
  int mask = 0;
  for (int32_t r = 0; r < BcLoadCount; ++r) {
    const BcLoadRecord& rec = BcLoadTable[r];
    if (rec.Kind != BcKindMultipleConstraint || rec.Reserved == BcRecordSkipped ||
        rec.SetNumber != s)
      continue;
    EntityNodes(rec.EntityType, rec.EntityIndex, nodes);
    setNodes.insert(setNodes.end(), nodes.begin(), nodes.end());
    mask = rec.DirectionCode;
  }
  MultipointNodeCount = static_cast<int32_t>(setNodes.size());
  DofMaskToShortString(mask, code);
}

// " %d, %d, %d, %d, %d, %d": 1 where the code text has "1", else 0.
void FormatSixInts(const char* code, char* out, std::size_t size) {
  int f[6];
  const std::size_t n = std::strlen(code);
  for (int k = 0; k < 6; ++k) f[k] = n > std::size_t(k) && code[k] == '1';
  std::snprintf(out, size, " %d, %d, %d, %d, %d, %d", f[0], f[1], f[2], f[3], f[4], f[5]);
}

// The node numbers seven to a line, the remainder as a last line.
void WriteMultipointNodes(FILE* file, const std::vector<int32_t>& setNodes) {
  std::string text;
  for (std::size_t k = 0; k < setNodes.size(); ++k) {
    char piece[24];
    std::snprintf(piece, sizeof piece, "%d,", setNodes[k] + 1);
    text += piece;
    if (k % 7 == 6 || k + 1 == setNodes.size()) {
      text += "\n";
      WriteLine(file, text.c_str());
      text.clear();
    }
  }
}

}  // namespace

int WriteMultipointSection(FILE* file) {
  if (!file || !StructuralAnalysisWanted()) return 0;
  constexpr int SetSlots = 100;
  uint8_t marked[SetSlots] = {};
  for (int32_t r = 0; BcLoadTable && r < BcLoadCount; ++r) {
    const BcLoadRecord& rec = BcLoadTable[r];
    if (rec.Kind != BcKindMultipleConstraint || rec.Reserved == BcRecordSkipped) continue;
    if (rec.SetNumber >= 1 && rec.SetNumber < SetSlots) marked[rec.SetNumber] = 1;
  }
  char line[160];
  std::vector<int32_t> setNodes;
  for (int s = 1; s < SetSlots; ++s) {
    if (!marked[s]) continue;
    if (s > MultipointSetLimit) {
      // The engine keeps sets 1 to 20; a higher set would end its run.
      std::snprintf(line, sizeof line,
                    "The multiple constraint set %d is over %d and is not written.", s,
                    MultipointSetLimit);
      PrintMessage(line);
      continue;
    }
    char code[8];
    CollectMultipointSet(s, code, setNodes);
    char flags[64];
    FormatSixInts(code, flags, sizeof flags);
    std::snprintf(line, sizeof line, "#MULTIPOINT %d, %d,%s\n", s, MultipointNodeCount, flags);
    WriteLine(file, line);
    WriteMultipointNodes(file, setNodes);
  }
  return std::ferror(file) ? 0 : 1;
}
