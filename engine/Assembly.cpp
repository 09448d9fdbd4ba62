// Element matrix assembly in blocks. Memory holds at most two stiffness blocks, so the
// element loop runs once per pair of blocks, from the last pair down, and each pass adds
// only the entries of the columns in memory.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "elements/elements.h"
#include "engine/Assembly.h"
#include "engine/Colsol.h"
#include "engine/ElementThreads.h"
#include "engine/Equations.h"
#include "engine/fmain.h"
#include "engine/Input.h"
#include "engine/Loads.h"
#include "engine/Parallel.h"
#include "engine/Results.h"
#include "engine/SparseSolver.h"
#include "engine/StaticOutput.h"
#include "engine/solver_services.h"

SolverAreasRecord SolverAreas;
AssemblyStateRecord AssemblyState;

void ResetAssembly() {
  AssemblyState = AssemblyStateRecord();
  SolverAreas = SolverAreasRecord();
}

namespace {

constexpr int kStatusBase = 3;

inline int64_t DP(int c) { return SolverAreas.DiagonalPointers[c - 1]; }

// Position of (i, j), i <= j, 1-based, in the upper triangle packed by rows.
inline int64_t PackedIndex(int i, int j, int nd) {
  return static_cast<int64_t>(i - 1) * nd - static_cast<int64_t>(i - 1) * (i - 2) / 2 + (j - i);
}

bool BinaryUnit(int unit) {
  return UnitIsOpen(unit) && (EngineUnits[unit].Kind == UnitBlock || EngineUnits[unit].Kind == UnitDirect);
}

int IoWrite(int unit, int64_t position, const void* data, int bytes) {
  if (BinaryUnit(unit)) return WriteUnitBytes(unit, position, data, bytes);
  std::FILE* f = UnitFile(unit);
  if (!f || position < 0) return 0;
  if (fseeko(f, static_cast<off_t>(position), SEEK_SET) != 0) return 0;
  const size_t done = std::fwrite(data, 1, static_cast<size_t>(bytes), f);
  std::fflush(f);
  return done == static_cast<size_t>(bytes);
}

int IoRead(int unit, int64_t position, void* data, int bytes) {
  if (BinaryUnit(unit)) return ReadUnitBytes(unit, position, data, bytes);
  std::FILE* f = UnitFile(unit);
  if (!f || position < 0) return 0;
  if (fseeko(f, static_cast<off_t>(position), SEEK_SET) != 0) return 0;
  const size_t got = std::fread(data, 1, static_cast<size_t>(bytes), f);
  if (got < static_cast<size_t>(bytes)) std::memset(static_cast<char*>(data) + got, 0, static_cast<size_t>(bytes) - got);
  return got == static_cast<size_t>(bytes);
}

void IoLine(int unit, const char* text) { WriteUnitLine(unit, text); }

bool InPrintRanges(int e) {
  if (PrintRanges.ElementCount <= 0) return true;
  for (int i = 1; i <= std::min<int>(PrintRanges.ElementCount, MaxPrintRanges); ++i)
    if (e >= PrintRanges.Element[i][0] && e <= PrintRanges.Element[i][1]) return true;
  return false;
}

// The node's rotation from nodal into global components (transpose of its nodal matrix).
void NodalToGlobal(int node, double* Q) {
  double T[9];
  TransformNodalVector(NodeConstraintSystem(node), &NodeCoordinate(node, 0), 0, T);
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) Q[a + 3 * b] = T[b + 3 * a];
}

// Element state kept between elements: the last property and material loaded (per thread that
// runs elements).
thread_local int LastProperty = -1, LastType = -1, LastMaterial = -1;

// A lock held for a short read only: a thread that finds it taken waits on the processor
// rather than going to sleep (waking a sleeping thread took far longer than the reads, so that
// the element loops of the stress pass spent most of their time waiting), and gives way to
// others only after a long wait.
class ShortLock {
 public:
  void lock() {
    for (int spins = 0; Held.exchange(true, std::memory_order_acquire);) {
      while (Held.load(std::memory_order_relaxed)) {
#if defined(__x86_64__)
        __builtin_ia32_pause();
#endif
        if (++spins > 4096) std::this_thread::yield();
      }
    }
  }
  void unlock() { Held.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> Held{false};
};

// Threads that run elements share the engine's files: their reads take this lock (the
// one-thread loop never contends for it).
ShortLock ThreadReadLock;
thread_local bool OnWorker = false;

// ---- what a thread that runs elements holds back for the calling thread ------------------
// (the records are in engine/ElementThreads.h)

ElementIoHooks EngineHooks;               // the hooks the holding stands in for
thread_local ThreadChunk* Holding = nullptr;
thread_local bool Discard = false;        // an element run for its state only: nothing is kept

void Hold(ThreadChunk& c, HeldIo io, const void* data, size_t bytes) {
  io.At = c.Bytes.size();
  const unsigned char* p = static_cast<const unsigned char*>(data);
  c.Bytes.insert(c.Bytes.end(), p, p + bytes);
  c.Io.push_back(io);
}

void HoldText(int kind, int unit, const char* text) {
  HeldIo io;
  io.Kind = kind;
  io.Unit = unit;
  const size_t n = std::strlen(text);
  io.Bytes = static_cast<int>(n);
  Hold(*Holding, io, text, n + 1);
}

int HoldWrite(int unit, int64_t position, const void* data, int bytes) {
  if (Holding == nullptr) return EngineHooks.Write(unit, position, data, bytes);
  if (Discard) return 1;
  if (bytes < 0) return 0;
  HeldIo io;
  io.Unit = unit;
  io.Position = position;
  io.Bytes = bytes;
  Hold(*Holding, io, data, static_cast<size_t>(bytes));
  return 1;
}

int HoldRead(int unit, int64_t position, void* data, int bytes) {
  if (Holding == nullptr) return EngineHooks.Read(unit, position, data, bytes);
  std::lock_guard<ShortLock> lock(ThreadReadLock);
  return EngineHooks.Read(unit, position, data, bytes);
}

void HoldLine(int unit, const char* text) {
  if (Holding == nullptr) {
    EngineHooks.Line(unit, text);
    return;
  }
  if (!Discard) HoldText(HeldLine, unit, text);
}

void HoldTrace(const char* text) {
  if (Holding == nullptr) {
    std::fputs(text, stdout);
    return;
  }
  if (!Discard) HoldText(HeldTrace, 0, text);
}

void HoldNodalEntry(int unit, int64_t base, int node, int place, const unsigned char* entry, int bytes) {
  if (Holding == nullptr || Discard || bytes < 0) return;
  HeldIo io;
  io.Kind = HeldNodalEntry;
  io.Unit = unit;
  io.Position = base;
  io.Node = node;
  io.Place = place;
  io.Bytes = bytes;
  Hold(*Holding, io, entry, static_cast<size_t>(bytes));
}

}  // namespace

void ListElementHead(const char* text) {
  if (Holding == nullptr) {
    WriteUnitLine(UnitListing, text);
    return;
  }
  if (!Discard) HoldText(HeldEngineLine, UnitListing, text);
}

int ReadLoadRecordShared(int slot, int node, LoadRecord& r) {
  if (!OnWorker) return ReadLoadRecord(slot, node, r);
  std::lock_guard<ShortLock> lock(ThreadReadLock);
  return ReadLoadRecord(slot, node, r);
}

void DiscardHeldOutput(bool discard) { Discard = discard; }

HeldElementHooks::HeldElementHooks() {
  if (ElementIo.Write == nullptr || ElementIo.Read == nullptr || ElementIo.Line == nullptr) ResetElementIo();
  EngineHooks = ElementIo;
  ElementIo.Write = &HoldWrite;
  ElementIo.Read = &HoldRead;
  ElementIo.Line = &HoldLine;
}

HeldElementHooks::~HeldElementHooks() { ElementIo = EngineHooks; }

HoldingChunk::HoldingChunk(ThreadChunk& chunk) {
  OnWorker = true;
  Holding = &chunk;
  NodalEntryHeld = &HoldNodalEntry;
  SectionTraceHeld = &HoldTrace;
  Discard = false;
}

HoldingChunk::~HoldingChunk() {
  Discard = false;
  SectionTraceHeld = nullptr;
  NodalEntryHeld = nullptr;
  Holding = nullptr;
  OnWorker = false;
}

void ApplyHeldIo(ThreadChunk& chunk, const HeldIo& io, const double* carried, int32_t* nodeTable) {
  unsigned char* bytes = chunk.Bytes.data() + io.At;
  switch (io.Kind) {
    case HeldWrite: EngineHooks.Write(io.Unit, io.Position, bytes, io.Bytes); break;
    case HeldLine: EngineHooks.Line(io.Unit, reinterpret_cast<const char*>(bytes)); break;
    case HeldEngineLine: WriteUnitLine(io.Unit, reinterpret_cast<const char*>(bytes)); break;
    case HeldTrace: std::fputs(reinterpret_cast<const char*>(bytes), stdout); break;
    case HeldNodalEntry: {
      FillUnsetNodalStresses(bytes, io.Place, carried);
      int32_t& offset = nodeTable[io.Node - 1];
      EngineHooks.Write(io.Unit, static_cast<int64_t>(offset) + io.Position, bytes, io.Bytes);
      offset += io.Bytes;
      break;
    }
    default: break;
  }
}

int SetElementEquations(const int32_t* id, int e, int& nd, int& nd2) {
  CurrentElementData& ce = CurrentElement;
  const int32_t* row = ElementRecord(e);
  const int group = row[ElemGroup];
  const EngineElementGroupRecord& g = EngineElementGroups[group];
  const int type = g.ElementGroupType;
  ce.Number = e;
  ce.Group = group;
  ce.GroupType = type;
  ce.Enod = std::clamp<int>(g.ENOD, 0, 10);
  for (int k = 1; k <= 4; ++k) ce.Op[k] = g.OP[k - 1];
  ce.CoordDim = ElementTypeDofTable[std::clamp(type, 0, 10)][0];
  ce.ValuesPerNode = ElementTypeDofTable[std::clamp(type, 0, 10)][1];
  ce.MaterialSet = row[ElemMaterial];
  ce.PropertySet = row[ElemProperty];
  ce.Iec = row[ElemIEC];
  for (int k = 1; k <= 10; ++k) ce.Nodes[k] = k <= ce.Enod ? row[ElemNode1 + k - 1] : 0;
  ElementSizes(type, ce.Enod, ce.ValuesPerNode, nd, nd2);
  const int w = ce.ValuesPerNode;
  const int nodesWithValues = w > 0 ? std::min(nd / w, 10) : 0;
  int positive = 0, prescribed = 0, inMemory = 0, beyond = 0;
  for (int i = 1; i <= nodesWithValues; ++i) {
    const int node = ce.Nodes[i];
    for (int j = 1; j <= w; ++j) {
      int eq = 0;
      if (node >= 1 && node <= ModelCounts.HighestNode) eq = id[6 * static_cast<int64_t>(node - 1) + j - 1];
      ce.Lm[(i - 1) * w + j] = eq;
      if (eq < 0) ++prescribed;
      if (eq > 0) {
        ++positive;
        if (eq >= AssemblyState.FirstLow && eq <= AssemblyState.LastHigh) ++inMemory;
        if (eq > AssemblyState.LastHigh) ++beyond;
      }
    }
  }
  int skip = 0;
  // An element whose values are all prescribed still has stresses (and its share of the
  // reactions) in the stress pass.
  if (positive == 0 && !(ElementPhase == 2 && prescribed > 0)) skip = 1;
  else if (ElementPhase != 2) skip = inMemory == 0 ? 1 : (beyond > 0 ? 2 : 0);
  return skip;
}

void FillElementMaterial() {
  const int m = std::clamp<int>(CurrentElement.MaterialSet, 0, MaxMaterialSets);
  const EngineMaterialRecord& mt = EngineMaterials[m];
  SetElementMaterial(mt.Type, mt.EX, mt.EY, mt.EZ, mt.GXY, mt.GYZ, mt.GZX, mt.VXY, mt.VYZ, mt.VZX, mt.DENS, mt.ALX,
                     mt.ALY, mt.ALZ);
}

void FillElementProperty() {
  CurrentElementData& ce = CurrentElement;
  std::fill(ce.G, ce.G + GeomPropValues + 1, 0.0);
  const int gp = ce.PropertySet;
  if (gp >= 1 && gp <= MaxPropertySets && PropertyFirst[gp] > 0) {
    const int first = PropertyFirst[gp];
    const int count = std::min({static_cast<int>(PropertyCount[gp]), GeomPropValues, PropertyPoolSize - first + 1});
    for (int k = 1; k <= count; ++k) ce.G[k] = PropertyPool[first + k - 1];
  }
  if (ce.GroupType == GroupBeam) SetBeamSection();
}

namespace {

// The nodal coordinates and the nodal systems of CurrentElement's nodes (the rotations only
// when asked: the reuse test needs no more than their count).
void GatherCoordinates(int nodesWithValues, bool rotations) {
  CurrentElementData& ce = CurrentElement;
  ce.Nskew = 0;
  for (int k = 1; k <= 10; ++k) {
    const int node = ce.Nodes[k];
    ce.SkewSystem[k] = 0;
    for (int j = 0; j < 3; ++j)
      ce.Coord[3 * (k - 1) + j] = (node >= 1 && node <= ModelCounts.HighestNode) ? NodeCoordinate(node, j) : 0.0;
    if (node >= 1 && node <= ModelCounts.HighestNode && k <= nodesWithValues && NodeConstraintSystem(node) > 0) {
      ce.SkewSystem[k] = NodeConstraintSystem(node);
      if (rotations) NodalToGlobal(node, ce.SkewRotation[k]);
      ++ce.Nskew;
    }
  }
}

// The property set of CurrentElement, remembered for the next element.
void LoadElementProperty() {
  FillElementProperty();
  LastProperty = CurrentElement.PropertySet;
}

// The material of CurrentElement, remembered for the next element.
void LoadElementMaterial() {
  FillElementMaterial();
  LastMaterial = CurrentElement.MaterialSet;
}

// Fills CurrentElement for element e; returns the skip flag (1 skip, 2 reached before, 0 the
// pass holding its highest equation) and sets nd, nd2.
int PrepareElement(int e, int& nd, int& nd2) {
  CurrentElementData& ce = CurrentElement;
  const int skip = SetElementEquations(SolverAreas.Id, e, nd, nd2);
  const int32_t* row = ElementRecord(e);
  const int type = ce.GroupType;
  const int w = ce.ValuesPerNode;
  const int nodesWithValues = w > 0 ? std::min(nd / w, 10) : 0;
  if (skip == 1 && type != GroupGap) return 1;

  // Property set and material, when they or the type changed.
  if (ce.PropertySet != LastProperty || type != LastType) LoadElementProperty();
  if (ce.MaterialSet != LastMaterial || type != LastType) LoadElementMaterial();
  LastType = type;

  // Coordinates, axes and nodal systems.
  GatherCoordinates(nodesWithValues, true);
  SetElementAxes();
  if (ce.Iec >= 0) {
    double c[3] = {0, 0, 0};
    int count = 0;
    for (int k = 1; k <= ce.Enod; ++k)
      if (ce.Nodes[k] > 0) {
        for (int j = 0; j < 3; ++j) c[j] += ce.Coord[3 * (k - 1) + j];
        ++count;
      }
    if (count > 0)
      for (double& v : c) v /= count;
    TransformNodalVector(ce.Iec, c, 0, ce.Ecs);
    // A shell's coordinate system is laid on the element: its normal becomes the third axis.
    if (type == GroupShell) DirectionCosines(ce.Ecs, ce.T);
  }
  if (type == GroupShell) SetShellLayerTable(ShellMaterialWords, nullptr, 0);

  // Nodal temperatures of the cases that have them.
  for (int k = 1; k <= LoadCaseControl.NUMLC && k <= MaxLoadSlots; ++k) {
    if (!LoadReader.Slots[k].Thermal) continue;
    for (int i = 1; i <= ce.Enod; ++i) {
      ce.Temperature[k][i] = 0.0;
      const int node = ce.Nodes[i];
      if (node < 1 || node > ModelCounts.HighestNode) continue;
      LoadRecord r;
      if (ReadLoadRecordShared(k, node, r)) ce.Temperature[k][i] = r.Temperature;
    }
  }
  ce.PrintFlag = AnalysisControl.InputPrintFlag == 1 ? 0 : (InPrintRanges(e) ? 1 : 0);

  if (ElementPhase == 2 || ElementPhase == 3 || (AnalysisControl.IPSTF == 1 && AssemblyState.FirstCaseIndex == 2)) {
    if (ElementPhase == 2 && type != GroupMass && ce.PrintFlag) {
      std::string head = "  NEL =" + FieldI(e, 6) + ",  EG =" + FieldI(row[0], 4) + ",  MP =" + FieldI(row[1], 4) +
                         ",  GP =" + FieldI(row[2], 4) + ",  EC =" + FieldI(row[3], 4) + "   (" +
                         std::string(ElementGroupWords[std::clamp(type, 0, 10)]).substr(0, 7) + ")";
      ListElementHead("");
      ListElementHead(head.c_str());
    }
    std::fill(ce.U, ce.U + MaxElementMatrix * 2 + 1, 0.0);
    for (int k = 1; k <= nd && k <= MaxElementValues; ++k) {
      const int eq = ce.Lm[k];
      if (eq > 0) ce.U[k] = SolverAreas.Solution[eq - 1];
      else if (eq < 0 && -eq <= EquationTables.NPRE) ce.U[k] = EquationTables.Prescribed[-eq];
    }
    if (ce.Nskew > 0) {
      // Nodal components to global ones, triple by triple.
      for (int i = 1; i <= nodesWithValues; ++i) {
        if (ce.SkewSystem[i] <= 0) continue;
        const double* Q = ce.SkewRotation[i];
        for (int t = 0; t < (w == 6 ? 2 : 1); ++t) {
          const int base = (i - 1) * w + 3 * t + 1;
          const int m = std::min(w, 3);
          double v[3] = {0, 0, 0}, out[3] = {0, 0, 0};
          for (int a = 0; a < m; ++a) v[a] = ce.U[base + a];
          for (int a = 0; a < m; ++a)
            for (int b = 0; b < m; ++b) out[a] += Q[a + 3 * b] * v[b];
          for (int a = 0; a < m; ++a) ce.U[base + a] = out[a];
        }
      }
    }
  }
  return skip;
}

// Upper triangle by rows, after turning the full matrix into the nodal systems.
void PackElementMatrix(double* S, double* packed, int nd, int ndx) {
  const CurrentElementData& ce = CurrentElement;
  const int w = ce.ValuesPerNode;
  if (ce.Nskew > 0 && w > 0) {
    // S := Q^T S Q with Q block-diagonal (a node's triples), Q turning nodal into global; the
    // nodes without a system of their own take the identity.
    const int perNode = w == 6 ? 2 : 1, blocks = (nd / w) * perNode;
    double R[9 * 2 * MaxElementValues];
    for (int b = 0; b < blocks && b < 2 * MaxElementValues; ++b) {
      const int i = b / perNode + 1;
      double* Rb = R + 9 * b;
      if (ce.SkewSystem[i] > 0) {
        std::copy(ce.SkewRotation[i], ce.SkewRotation[i] + 9, Rb);
      } else {
        std::fill(Rb, Rb + 9, 0.0);
        Rb[0] = Rb[4] = Rb[8] = 1.0;
      }
    }
    RotateMatrixToNodalSystems(S, nd, ndx, R, w);
  }
  int64_t k = 0;
  for (int i = 1; i <= nd; ++i)
    for (int j = i; j <= nd; ++j) packed[k++] = S[static_cast<int64_t>(j - 1) * ndx + (i - 1)];
}

// Element loads into the load file, prescribed-displacement loads, lumped masses.
void AddElementLoads(double* RE, int nd, int nd2, const double* S, double* M) {
  CurrentElementData& ce = CurrentElement;
  const int w = ce.ValuesPerNode;
  const int numlc = LoadCaseControl.NUMLC;
  double v[MaxElementValues + 1] = {};
  int c = 0;
  if (EquationTables.NPRE > 0) {
    for (int j = 1; j <= nd; ++j) {
      if (ce.Lm[j] >= 0) continue;
      ++c;
      const double pj = EquationTables.Prescribed[-ce.Lm[j]];
      for (int i = 1; i <= nd; ++i)
        if (i != j) v[i] += S[static_cast<int64_t>(j - 1) * nd2 + (i - 1)] * pj;
    }
  }
  for (int k = 1; k <= numlc && k <= MaxLoadSlots; ++k) {
    double* col = RE + static_cast<int64_t>(k - 1) * nd2;
    // Besides temperatures, an element may load a case of its own (a beam with end releases
    // under member loads).
    bool own = false;
    for (int i = 0; i < nd && !own; ++i) own = col[i] != 0.0;
    if (!LoadReader.Slots[k].Thermal && c == 0 && !own) continue;
    if (c > 0)
      for (int i = 1; i <= nd; ++i) col[i - 1] -= v[i];
    if (ce.Nskew > 0) RotateElementLoads(col);
    for (int m = 1; m <= ce.Enod && w > 0 && m <= nd / w; ++m) {
      const int n = ce.Nodes[m];
      if (n < 1 || n > ModelCounts.HighestNode) continue;
      LoadRecord r;
      const int own = ReadLoadRecord(k, n, r);
      double B[6] = {};
      for (int j = 1; j <= w && j <= 6; ++j) B[j - 1] = col[(m - 1) * w + j - 1];
      if (own) {
        for (int j = 1; j <= 6; ++j) B[j - 1] = j <= w ? B[j - 1] + r.F[j - 1] : r.F[j - 1];
      } else {
        std::memset(r.Curve, 0, sizeof r.Curve);
        r.Temperature = 0.0;
      }
      r.Node = n;
      std::memcpy(r.F, B, sizeof B);
      WriteLoadRecord(k, n, r);
    }
  }
  const int modex = AnalysisControl.MODEX;
  if (modex == 1 || modex == 3 || modex == 4 || LoadPresence.BodyForce == 1)
    for (int i = 1; i <= nd; ++i)
      if (ce.Lm[i] > 0) M[ce.Lm[i] - 1] += ce.LumpedMass[i];
}

}  // namespace

void RotateElementLoads(double* x) {
  const CurrentElementData& ce = CurrentElement;
  const int w = ce.ValuesPerNode;
  if (w < 1) return;
  const int t = w == 6 ? 3 : w;
  for (int i = 1; i <= ce.Enod && i <= 10; ++i) {
    if (ce.SkewSystem[i] <= 0) continue;
    const double* Q = ce.SkewRotation[i];
    for (int part = 0; part < (w == 6 ? 2 : 1); ++part) {
      double* v = x + (i - 1) * w + 3 * part;
      double out[3] = {0, 0, 0};
      for (int a = 0; a < t; ++a)
        for (int b = 0; b < t; ++b) out[a] += Q[b + 3 * a] * v[b];
      for (int a = 0; a < t; ++a) v[a] = out[a];
    }
  }
}

void ConnectElementFiles() {
  ElementIo.Write = &IoWrite;
  ElementIo.Read = &IoRead;
  ElementIo.Line = &IoLine;
}

void SetElementRunControl() {
  ElementRunControl& c = ElementControl;
  c.Modex = AnalysisControl.MODEX;
  c.Ipstf = AnalysisControl.IPSTF;
  c.FirstCaseIndex = AssemblyState.FirstCaseIndex;
  c.Numlc = LoadCaseControl.NUMLC;
  for (int k = 1; k <= MaxElementLoadCases; ++k)
    c.CaseTemperature[k] = k <= MaxLoadSlots ? LoadReader.Slots[k].Thermal : 0;
  c.BodyLoads = LoadPresence.BodyForce;
  c.HeatResults = AssemblyState.HeatResults[0];
  c.PrintFlag = AnalysisControl.InputPrintFlag == 1 ? 1 : 0;
  c.HighestElement = ModelCounts.HighestElement;
  c.HighestNode = ModelCounts.HighestNode;
  c.ListingUnit = UnitListing;
  c.StressUnit = UnitNodalStresses;
  c.PressureUnit = UnitPressure;
  c.EinUnit = UnitElementVolumes;
  c.Qm6Unit = UnitCondensed;
  c.Qm6RecordLength = ModelCounts.Solid8Flag ? 2376 : 384;
  const int ci = AssemblyState.CurrentCaseIndex;
  const int caseNumber = (ci >= 1 && ci <= MaxLoadSlots) ? LoadCaseControl.CaseNumbers[ci] : 0;
  c.StressCaseBase = (caseNumber >= 1 && caseNumber <= 51) ? StressCaseTable[caseNumber] : 0;
}

void AssembleElementMatrix(const int32_t* lm, const double* P, int nd) {
  const AssemblyStateRecord& s = AssemblyState;
  if (s.SparseFormation) {
    for (int i = 1; i <= nd; ++i) {
      const int c = lm[i - 1];
      if (c <= 0) continue;
      for (int j = 1; j <= nd; ++j) {
        const int r = lm[j - 1];
        if (r > 0 && r <= c) SparseAddEntry(r, c, P[PackedIndex(std::min(i, j), std::max(i, j), nd)]);
      }
    }
    return;
  }
  for (int i = 1; i <= nd; ++i) {
    const int c = lm[i - 1];
    if (c < s.FirstLow || c > s.LastHigh || c <= 0) continue;
    double* base = c <= s.LastLow ? s.Slot1 + (DP(c) - DP(s.FirstLow)) : s.Slot2 + (DP(c) - DP(s.FirstHigh));
    for (int j = 1; j <= nd; ++j) {
      const int r = lm[j - 1];
      if (r <= 0 || r > c) continue;
      base[c - r] += P[PackedIndex(std::min(i, j), std::max(i, j), nd)];
    }
  }
}

// ---- element loops on several threads -----------------------------------------------------
// Elements are cut into chunks of a fixed size, so nothing depends on the thread count. Each
// thread runs the elements of its chunks with its own element state and work area, holding back
// what the routines write to the element files and the listing and what they would add to the
// tables shared by all elements (nodal stress entries, gap rows, the load flag); the calling
// thread then applies it element by element in element order, as the one-thread loop does: in
// the stiffness phases it also adds the element loads and assembles, in the stress phase it
// writes the nodal stress entries at their places.
//
// An element takes over some of its state from the elements before it: the property set, the
// material and the beam section while they do not change (a beam of given section values keeps
// the fibre distances of the last section computed from a shape), the axes when its first three
// points are in line, the nodal stress values its routine does not set. So a chunk starts from
// the state the one-thread loop is in when it reaches the chunk: the calling thread finds the
// elements that set each part last, the thread sets those elements up again before its first
// element, and the nodal stress values an element leaves unset are filled in by the calling
// thread, which keeps the values the elements set. A chunk whose first element takes the matrix
// of an earlier one (the reuse test) first forms that earlier element, so every matrix is the one
// the one-thread loop would use. At the end the calling thread runs the last element again for
// its state only, so what it leaves for the next loop is what the one-thread loop leaves.
// Families whose routines, linear and nonlinear, keep their state per thread and write only
// through the element file hooks and the holds of the element library (the beams' load flag,
// the nodal stress entries and forces, the gap rows, the section trace).
static bool RunsOnThreads(int type) {
  switch (type) {
    case GroupTruss:
    case GroupBeam:
    case GroupPlane:
    case GroupSolid:
    case GroupShell:
    case GroupSpring:
    case GroupGap:
    case GroupMass: return true;
    default: return false;
  }
}

bool ModelRunsOnThreads() {
  for (int g = 1; g <= MaxElementGroups; ++g) {
    const EngineElementGroupRecord& r = EngineElementGroups[g];
    if (r.ElementGroupType >= 1 && r.ENOD >= 1 && !RunsOnThreads(r.ElementGroupType)) return false;
  }
  return true;
}

namespace {

// What the calling thread learns of an element before the elements are run.
struct SurveyedElement {
  int Processed = 0;  // the loop reaches its routine in this pass
  int Type = 0, Property = 0;
  int Shaped = 0;     // a beam whose section is computed from its shape (OP1 >= 0)
  int AxesSet = 0;    // its axes come from its points
  int SecondNode = 0;
};

// Where the one-thread loop last did what the next element takes over.
struct CarriedFrom {
  int Previous = 0;  // the last element the loop reached (0: none yet in this pass)
  int PreviousType = 0, PreviousProperty = 0;
  int Property = 0;    // the last that loaded its property set
  int Beam = 0;        // the last beam among those (it set the beam section)
  int ShapedBeam = 0;  // the last of those whose section came from its shape
  int Axes = 0;        // the last that took its axes from its points
};

// The calling thread's element state when the pass began: the one-thread loop's state before
// its first element.
CurrentElementData PassStart;

int IdentifyElement(int e) {
  int nd = 0, nd2 = 0;
  SetElementEquations(SolverAreas.Id, e, nd, nd2);
  const int w = CurrentElement.ValuesPerNode;
  return w > 0 ? std::min(nd / w, 10) : 0;
}

// Puts this thread's element state where the one-thread loop has it after the elements `from`
// names: they are set up again (property sets, beam sections, axes, material), nothing is run.
void TakeCarriedState(const CarriedFrom& from) {
  CurrentElement = PassStart;
  LastProperty = LastType = LastMaterial = -1;
  if (from.Previous == 0) return;
  if (from.ShapedBeam != 0 && from.ShapedBeam != from.Beam) {
    IdentifyElement(from.ShapedBeam);
    LoadElementProperty();
  }
  if (from.Beam != 0 && from.Beam != from.Property) {
    IdentifyElement(from.Beam);
    LoadElementProperty();
  }
  IdentifyElement(from.Property);
  LoadElementProperty();
  if (from.Axes != 0) {
    GatherCoordinates(IdentifyElement(from.Axes), false);
    SetElementAxes();
  }
  IdentifyElement(from.Previous);
  LoadElementMaterial();
  LastType = CurrentElement.GroupType;
}

// Whether the loop reaches element e's routine in this pass, what the carried state needs of it
// and, with `record`, its reuse record.
int SurveyElement(int e, bool gapPass, SurveyedElement& s, ElementReuseRecord* record) {
  s = SurveyedElement{};
  const int32_t* row = ElementRecord(e);
  const int group = row[ElemGroup];
  if (group < 1 || group > MaxElementGroups) return 0;
  const int type = EngineElementGroups[group].ElementGroupType;
  if (type < 1 || EngineElementGroups[group].ENOD < 1) return 0;
  if (type == GroupGap && !gapPass) return 0;
  int nd = 0, nd2 = 0;
  if (SetElementEquations(SolverAreas.Id, e, nd, nd2) == 1 && type != GroupGap) return 0;
  const CurrentElementData& ce = CurrentElement;
  const int w = ce.ValuesPerNode;
  GatherCoordinates(w > 0 ? std::min(nd / w, 10) : 0, false);
  s.Processed = 1;
  s.Type = type;
  s.Property = ce.PropertySet;
  s.Shaped = type == GroupBeam && ce.Op[1] >= 0;
  s.SecondNode = ce.Nodes[2];
  if (record) MakeElementReuseRecord(*record);
  s.AxesSet = SetElementAxes();
  return 1;
}

// Work area of a thread, as large as any element may need.
thread_local std::vector<double> ThreadWork;

// Runs element e on this thread with the reuse flag and gap row given; with f, keeps what the
// calling thread needs in the chunk.
void RunOnThread(int e, int reuseFlag, int gapRow, ThreadChunk& chunk, ThreadElement* f) {
  CurrentElementData& ce = CurrentElement;
  if (f) {
    f->Processed = 1;
    f->IoFirst = chunk.Io.size();
  }
  struct Close {
    ThreadChunk& c;
    ThreadElement* f;
    ~Close() {
      if (f) f->IoCount = c.Io.size() - f->IoFirst;
    }
  } close{chunk, f};
  if (ElementPhase == 2) MarkNodalStressesUnset();
  int nd = 0, nd2 = 0;
  const int skip = PrepareElement(e, nd, nd2);
  const int type = ce.GroupType;
  if (f) f->Type = type;
  ElementRoutine routine = ElementRoutineOfType(type);
  if (routine == nullptr || nd < 1 || nd > MaxElementValues) {
    if (f)
      std::snprintf(f->Stop, sizeof f->Stop, " STOP - Element %d (group %d, %.6s) has no element routine in this engine",
                    e, ce.Group, ElementGroupWords[std::clamp(type, 0, 10)]);
    return;
  }
  const int numlc = std::max<int>(1, LoadCaseControl.NUMLC);
  const int npackCount = nd * (nd + 1) / 2;
  const int64_t need = static_cast<int64_t>(nd2) * nd2 + npackCount + static_cast<int64_t>(nd2) * numlc;
  if (need > SolverAreas.ElementWorkDoubles || nd2 < 1 || nd2 > MaxElementValues) {
    if (f) std::snprintf(f->Stop, sizeof f->Stop, " STOP - Element %d: its matrices do not fit the element work area", e);
    return;
  }
  const size_t room = static_cast<size_t>(MaxElementValues) * MaxElementValues +
                      static_cast<size_t>(MaxElementValues) * (MaxElementValues + 1) / 2 +
                      static_cast<size_t>(MaxElementValues) * numlc;
  if (ThreadWork.size() < room) ThreadWork.assign(room, 0.0);
  double* S = ThreadWork.data();
  double* packed = S + static_cast<int64_t>(nd2) * nd2;
  double* R = packed + npackCount;
  int reuse = reuseFlag;
  int npack = npackCount;
  int nel = e;
  int lc = AssemblyState.CurrentCaseIndex;
  int loadFlag = 0;
  GapRowHold gap;
  gap.Row = gapRow;
  ElementLoadFlagHeld = &loadFlag;
  GapRowHeld = &gap;
  struct Release {
    ~Release() {
      ElementLoadFlagHeld = nullptr;
      GapRowHeld = nullptr;
    }
  } release;
  routine(nel, reuse, npack, S, nd, nd2, R, lc, SolverAreas.NodeTable);
  if (f) {
    f->LoadFlag = loadFlag;
    f->Skip = skip;
    f->Nd = nd;
    f->Nd2 = nd2;
    f->IoCount = chunk.Io.size() - f->IoFirst;
    f->ValuesAt = chunk.Values.size();
    if (type == GroupGap) {
      f->GapRow = gapRow;
      f->GapRecorded = gap.Recorded;
      f->Gap = gap.Record;
    }
  }
  // The stress phase assembles nothing, and the gap forms no matrix.
  if (ElementPhase == 2) {
    if (f) chunk.Values.insert(chunk.Values.end(), ce.NodalStress, ce.NodalStress + 8 * MaxElementNodes + 1);
    return;
  }
  if (type == GroupGap) return;
  const bool loads = ElementPhase == 1 && skip == 0;
  if (f) {
    f->HasFull = loads;
    // The loads and the full matrix as the routine left them, before the packing turns it.
    if (loads) {
      chunk.Values.insert(chunk.Values.end(), R, R + static_cast<int64_t>(nd2) * numlc);
      chunk.Values.insert(chunk.Values.end(), S, S + static_cast<int64_t>(nd2) * nd2);
    }
  }
  if (reuse == 0) PackElementMatrix(S, packed, nd, nd2);
  if (!f) return;
  chunk.Values.insert(chunk.Values.end(), packed, packed + nd * (nd + 1) / 2);
  std::memcpy(f->Lm, ce.Lm, sizeof f->Lm);
  std::memcpy(f->Nodes, ce.Nodes, sizeof f->Nodes);
  f->Enod = ce.Enod;
  f->ValuesPerNode = ce.ValuesPerNode;
  f->Nskew = ce.Nskew;
  std::memcpy(f->SkewSystem, ce.SkewSystem, sizeof f->SkewSystem);
  std::memcpy(f->SkewRotation, ce.SkewRotation, sizeof f->SkewRotation);
  std::memcpy(f->LumpedMass, ce.LumpedMass, sizeof f->LumpedMass);
}

// What the calling thread keeps over the whole pass.
struct PassRecord {
  CarriedFrom Running;        // the carried state after the elements surveyed so far
  ElementReuseRecord Previous;  // the last element the loop reached (reuse test)
  int Source = 0;             // the last element formed anew
  int GapRows = 0;            // gap rows given so far
  // The last element reached and what it was run with, to leave the one-thread loop's state.
  int Last = 0, LastFlag = 0, LastSource = 0, LastGapRow = 0, LastType = 0;
  CarriedFrom BeforeLast;
  // The nodal stress values the elements applied so far leave (NodalStress layout).
  double Carried[8 * MaxElementNodes + 1] = {};
};

// The element loop of the current phase on the engine's threads.
void RunElementsOnThreads(bool gapPass) {
  const int E = ModelCounts.HighestElement;
  const int threads = EngineThreadCount();
  const int batch = ElementChunkSize * ChunksPerThread * threads;
  HeldElementHooks hooks;
  PassStart = CurrentElement;
  PassRecord pass;
  pass.GapRows = GapCount;
  std::copy(PassStart.NodalStress, PassStart.NodalStress + 8 * MaxElementNodes + 1, pass.Carried);
  const bool stiffness = ElementPhase == 1;
  std::vector<SurveyedElement> surveyed;
  std::vector<ElementReuseRecord> records;
  std::vector<int> flags, sources, gapRows;
  std::vector<CarriedFrom> chunkFrom;
  std::vector<ThreadChunk> chunks;
  for (int first = 1; first <= E; first += batch) {
    const int last = std::min(E, first + batch - 1);
    const int count = last - first + 1;
    const int nChunks = (count + ElementChunkSize - 1) / ElementChunkSize;
    surveyed.assign(count, SurveyedElement{});
    if (stiffness) records.assign(count, ElementReuseRecord{});
    flags.assign(count, 0);
    sources.assign(count, 0);
    gapRows.assign(count, 0);
    chunkFrom.assign(nChunks, CarriedFrom{});
    ParallelFor(nChunks, [&](int c) {
      const int a = first + c * ElementChunkSize, b = std::min(last, a + ElementChunkSize - 1);
      for (int e = a; e <= b; ++e)
        SurveyElement(e, gapPass, surveyed[e - first], stiffness ? &records[e - first] : nullptr);
    });
    // In element order: reuse flags, gap rows and the carried state at every chunk's start.
    for (int i = 0; i < count; ++i) {
      if (i % ElementChunkSize == 0) chunkFrom[i / ElementChunkSize] = pass.Running;
      const SurveyedElement& s = surveyed[i];
      if (!s.Processed) continue;
      const int e = first + i;
      if (stiffness) {
        flags[i] = ElementReuseBetween(pass.Previous, records[i]);
        if (!flags[i]) pass.Source = e;
        sources[i] = pass.Source;
        pass.Previous = records[i];
      }
      if (s.Type == GroupGap) gapRows[i] = s.SecondNode > 0 && pass.GapRows < MaxGaps ? ++pass.GapRows : 0;
      pass.BeforeLast = pass.Running;
      pass.Last = e;
      pass.LastFlag = flags[i];
      pass.LastSource = sources[i];
      pass.LastGapRow = gapRows[i];
      pass.LastType = s.Type;
      CarriedFrom& r = pass.Running;
      if (r.Previous == 0 || s.Property != r.PreviousProperty || s.Type != r.PreviousType) {
        r.Property = e;
        if (s.Type == GroupBeam) {
          r.Beam = e;
          if (s.Shaped) r.ShapedBeam = e;
        }
      }
      if (s.AxesSet) r.Axes = e;
      r.Previous = e;
      r.PreviousProperty = s.Property;
      r.PreviousType = s.Type;
    }
    chunks.resize(nChunks);
    ParallelFor(nChunks, [&](int c) {
      ThreadChunk& chunk = chunks[c];
      const int a = first + c * ElementChunkSize, b = std::min(last, a + ElementChunkSize - 1);
      chunk.Clear(b - a + 1);
      HoldingChunk holding(chunk);
      Discard = true;
      TakeCarriedState(chunkFrom[c]);
      Discard = false;
      bool led = false;
      for (int e = a; e <= b; ++e) {
        const int i = e - first;
        if (!surveyed[i].Processed) continue;
        ThreadElement& f = chunk.Elements[e - a];
        try {
          if (!led) {
            led = true;
            if (flags[i] && surveyed[i].Type != GroupGap) {
              Discard = true;
              RunOnThread(sources[i], 0, 0, chunk, nullptr);
              Discard = false;
            }
          }
          RunOnThread(e, flags[i], gapRows[i], chunk, &f);
        } catch (...) {
          Discard = false;
          f.Processed = 1;
          std::snprintf(f.Stop, sizeof f.Stop, " STOP - Element %d could not be formed", e);
        }
        if (f.Stop[0] != '\0') break;
      }
    });
    for (int c = 0; c < nChunks; ++c) {
      ThreadChunk& chunk = chunks[c];
      const int a = first + c * ElementChunkSize;
      for (size_t k = 0; k < chunk.Elements.size(); ++k) {
        StepProgress();
        const ThreadElement& f = chunk.Elements[k];
        if (!f.Processed) continue;
        for (size_t q = f.IoFirst; q < f.IoFirst + f.IoCount; ++q) ApplyHeldIo(chunk, chunk.Io[q], pass.Carried, SolverAreas.NodeTable);
        if (f.Stop[0] != '\0') StopRun(f.Stop);
        if (f.LoadFlag) ElementControl.ElementLoadFlag = 1;
        if (ElementPhase == 2) KeepSetNodalStresses(chunk.Values.data() + f.ValuesAt, pass.Carried);
        if (f.Type == GroupGap) {
          if (f.GapRow > 0) {
            GapCount = f.GapRow;
            if (f.GapRecorded) {
              GapTable.Row[f.GapRow] = f.Gap;
              GapTableCount = std::max(GapTableCount, f.GapRow);
            }
          }
          continue;
        }
        if (ElementPhase == 2) continue;
        CurrentElementData& ce = CurrentElement;
        std::memcpy(ce.Lm, f.Lm, sizeof ce.Lm);
        std::memcpy(ce.Nodes, f.Nodes, sizeof ce.Nodes);
        ce.Number = a + static_cast<int>(k);
        ce.Enod = f.Enod;
        ce.ValuesPerNode = f.ValuesPerNode;
        ce.Nskew = f.Nskew;
        std::memcpy(ce.SkewSystem, f.SkewSystem, sizeof ce.SkewSystem);
        std::memcpy(ce.SkewRotation, f.SkewRotation, sizeof ce.SkewRotation);
        std::memcpy(ce.LumpedMass, f.LumpedMass, sizeof ce.LumpedMass);
        double* v = chunk.Values.data() + f.ValuesAt;
        if (f.HasFull) {
          double* R = v;
          double* S = R + static_cast<int64_t>(f.Nd2) * std::max<int>(1, LoadCaseControl.NUMLC);
          AddElementLoads(R, f.Nd, f.Nd2, S, SolverAreas.Mass);
          v = S + static_cast<int64_t>(f.Nd2) * f.Nd2;
        }
        AssembleElementMatrix(&ce.Lm[1], v, f.Nd);
      }
    }
  }
  if (pass.Last == 0) return;
  // The calling thread's element state as the one-thread loop leaves it.
  ThreadChunk scratch;
  HoldingChunk holding(scratch);
  Discard = true;
  TakeCarriedState(pass.BeforeLast);
  if (pass.LastFlag && pass.LastType != GroupGap) RunOnThread(pass.LastSource, 0, 0, scratch, nullptr);
  RunOnThread(pass.Last, pass.LastFlag, pass.LastGapRow, scratch, nullptr);
  std::copy(pass.Carried, pass.Carried + 8 * MaxElementNodes + 1, CurrentElement.NodalStress);
}

}  // namespace

namespace {

// Calls f(pair) for each multipoint tie of the equations in the current blocks: the master's
// equation and a slave's former one.
template <class F>
void ForEachMultipointTie(F&& f) {
  for (int s = 1; s <= std::min<int>(ModelCounts.MultipointSetCount, MaxMultipointSets); ++s) {
    const MultipointSetRecord& set = MultipointSets[s];
    for (int t = 0; t < 6; ++t) {
      if (set.Flags[t] == 0 || ModelCounts.GlobalSuppression[t] == 1) continue;
      for (int k = 2; k <= std::min<int>(set.K, MaxMultipointNodes); ++k) {
        const int32_t pair[2] = {EquationTables.Multipoint[s][t][0], EquationTables.Multipoint[s][t][k - 1]};
        auto in = [&](int q) { return q >= AssemblyState.FirstLow && q <= AssemblyState.LastHigh; };
        if (pair[0] > 0 && pair[1] > 0 && pair[0] != pair[1] && (in(pair[0]) || in(pair[1]))) f(pair);
      }
    }
  }
}

}  // namespace

void AssembleMultipointTies() {
  static const double tie[3] = {1.0, -1.0, 1.0};
  ForEachMultipointTie([](const int32_t* pair) { AssembleElementMatrix(pair, tie, 2); });
}

void ElementGroupDispatch() {
  SetElementRunControl();
  LastProperty = LastType = LastMaterial = -1;
  ResetElementReuse();
  double* work = SolverAreas.ElementWork;
  int32_t* nodeOffsets = SolverAreas.NodeTable;
  int lc = AssemblyState.CurrentCaseIndex;
  // Gaps are recorded once per formation, in the pass whose blocks hold equation 1, and
  // counted again in every stress pass.
  const bool gapPass = ElementPhase == 2 || (ElementPhase == 1 && AssemblyState.FirstLow <= 1);
  if (gapPass) GapCount = 0;
  if (ElementPhase == 1 && gapPass) GapTableCount = 0;
  const bool threaded =
      ModelCounts.HighestElement > ElementChunkSize && EngineThreadCount() > 1 && ModelRunsOnThreads();
  if (threaded) RunElementsOnThreads(gapPass);
  for (int e = 1; e <= ModelCounts.HighestElement && !threaded; ++e) {
    StepProgress();
    const int32_t* row = ElementRecord(e);
    const int group = row[ElemGroup];
    if (group < 1 || group > MaxElementGroups) continue;
    const int type = EngineElementGroups[group].ElementGroupType;
    if (type < 1 || EngineElementGroups[group].ENOD < 1) continue;
    if (type == GroupGap && !gapPass) continue;
    int nd = 0, nd2 = 0;
    const int skip = PrepareElement(e, nd, nd2);
    if (skip == 1 && type != GroupGap) continue;
    ElementRoutine routine = ElementRoutineOfType(type);
    if (routine == nullptr || nd < 1 || nd > MaxElementValues) {
      char text[128];
      std::snprintf(text, sizeof text, " STOP - Element %d (group %d, %.6s) has no element routine in this engine",
                    e, group, ElementGroupWords[std::clamp(type, 0, 10)]);
      StopRun(text);
    }
    const int npackCount = nd * (nd + 1) / 2;
    double* S = work;
    double* packed = work + static_cast<int64_t>(nd2) * nd2;
    double* R = packed + npackCount;
    if (static_cast<int64_t>(nd2) * nd2 + npackCount + static_cast<int64_t>(nd2) * std::max<int>(1, LoadCaseControl.NUMLC) >
        SolverAreas.ElementWorkDoubles) {
      char text[128];
      std::snprintf(text, sizeof text, " STOP - Element %d: its matrices do not fit the element work area", e);
      StopRun(text);
    }
    int reuse = ElementReuseFlag();
    int npack = npackCount;
    int nel = e;
    routine(nel, reuse, npack, S, nd, nd2, R, lc, nodeOffsets);
    // The gap forms no matrix: nothing of it is packed or assembled.
    if (ElementPhase == 2 || type == GroupGap) continue;
    if (ElementPhase == 1 && skip == 0) AddElementLoads(R, nd, nd2, S, SolverAreas.Mass);
    if (reuse == 0) PackElementMatrix(S, packed, nd, nd2);
    AssembleElementMatrix(&CurrentElement.Lm[1], packed, nd);
  }
  if (ElementPhase != 1) return;
  AssembleMultipointTies();
  if (AssemblyState.SparseFormation) CloseSparseAssembly();
  const int modex = AnalysisControl.MODEX;
  for (int m = AssemblyState.FirstLow; m <= AssemblyState.LastHigh && m >= 1; ++m) {
    double* d = DiagonalEntry(m);
    const double Mm = SolverAreas.Mass[m - 1];
    if (modex == 1 && FrequencyControl.IFSH != 0) *d -= Mm * FrequencyControl.EigenShift;
    if (modex == 3) {
      const double c = *d * DynamicControl.DampingBeta + Mm * DynamicControl.DampingAlpha;
      if (static_cast<int>(SolverAreas.Damping.size()) >= m) SolverAreas.Damping[m - 1] = c;
      *d += c * DynamicControl.A[1] + Mm * DynamicControl.A[0];
    }
    if (*d > AssemblyState.MaxDiagonal) {
      AssemblyState.MaxDiagonal = *d;
      AssemblyState.MaxDiagonalEquation = m;
    }
    if (*d < AssemblyState.MinDiagonal) {
      AssemblyState.MinDiagonal = *d;
      AssemblyState.MinDiagonalEquation = m;
    }
    if (AnalysisControl.SoftSpringFlag == 1) *d += AnalysisControl.SoftSpringValue;
  }
}

namespace {

// Clears the block slots on the engine's threads, in stretches of 8 MB: for a large profile
// this first touch of its pages costs more than forming the elements.
void ClearSlots(double* slot, int64_t count) {
  constexpr int64_t kStretch = int64_t{1} << 20;
  const int64_t stretches = (count + kStretch - 1) / kStretch;
  if (stretches < 2 || EngineThreadCount() < 2) {
    std::fill(slot, slot + count, 0.0);
    return;
  }
  ParallelFor(static_cast<int>(stretches), [&](int i) {
    const int64_t a = i * kStretch;
    std::fill(slot + a, slot + std::min(count, a + kStretch), 0.0);
  });
}

}  // namespace

double* DiagonalEntry(int m) {
  const AssemblyStateRecord& s = AssemblyState;
  if (s.SparseFormation) return SparseDiagonal(m);
  return m <= s.LastLow ? s.Slot1 + (DP(m) - DP(s.FirstLow)) : s.Slot2 + (DP(m) - DP(s.FirstHigh));
}

namespace {

// The pattern of the sparse matrix before its first formation: the equations of every element
// the formation assembles (as SetElementEquations gives them) and the multipoint ties.
void SetPatternOfElements(int neq) {
  const int E = ModelCounts.HighestElement;
  const int chunks = (E + ElementChunkSize - 1) / ElementChunkSize;
  std::vector<std::vector<int32_t>> equationsOf(static_cast<size_t>(chunks)), countsOf(static_cast<size_t>(chunks));
  std::atomic<int> noMemory{0};
  // The element state of each thread is taken over by the next element loop; the calling
  // thread's is kept as it was.
  const auto kept = std::make_unique<CurrentElementData>(CurrentElement);
  ParallelFor(chunks, [&](int c) {
    try {
      std::vector<int32_t>& equations = equationsOf[static_cast<size_t>(c)];
      std::vector<int32_t>& counts = countsOf[static_cast<size_t>(c)];
      const int a = 1 + c * ElementChunkSize, b = std::min(E, a + ElementChunkSize - 1);
      for (int e = a; e <= b; ++e) {
        const int group = ElementRecord(e)[ElemGroup];
        if (group < 1 || group > MaxElementGroups) continue;
        const int type = EngineElementGroups[group].ElementGroupType;
        if (type < 1 || EngineElementGroups[group].ENOD < 1 || type == GroupGap) continue;
        int nd = 0, nd2 = 0;
        if (SetElementEquations(SolverAreas.Id, e, nd, nd2) == 1 || nd < 1 || nd > MaxElementValues) continue;
        int count = 0;
        for (int k = 1; k <= nd; ++k)
          if (CurrentElement.Lm[k] > 0) {
            equations.push_back(CurrentElement.Lm[k]);
            ++count;
          }
        counts.push_back(count);
      }
    } catch (const std::bad_alloc&) {
      noMemory.store(1);  // the worker threads may not throw
    }
  });
  CurrentElement = *kept;
  if (noMemory.load() != 0) throw std::bad_alloc();
  std::vector<int64_t> starts(1, 0);
  std::vector<int32_t> equations;
  for (int c = 0; c < chunks; ++c) {
    for (const int32_t n : countsOf[static_cast<size_t>(c)]) starts.push_back(starts.back() + n);
    equations.insert(equations.end(), equationsOf[static_cast<size_t>(c)].begin(), equationsOf[static_cast<size_t>(c)].end());
    std::vector<int32_t>().swap(equationsOf[static_cast<size_t>(c)]);
  }
  std::vector<std::pair<int32_t, int32_t>> pairs;
  ForEachMultipointTie([&](const int32_t* pair) { pairs.emplace_back(pair[0], pair[1]); });
  SetSparsePattern(neq, starts, equations, pairs);
}

}  // namespace

static void FormSparseStiffness() {
  AssemblyStateRecord& s = AssemblyState;
  s.FirstLow = s.FirstHigh = 1;
  s.LastLow = s.LastHigh = Skyline.NEQ;
  s.SparseFormation = 1;
  if (!SparsePatternKnown(Skyline.NEQ)) SetPatternOfElements(Skyline.NEQ);
  OpenSparseAssembly(Skyline.NEQ);
  ElementGroupDispatch();
  s.SparseFormation = 0;
}

void FormStiffnessBlocks(int unit) {
  const int row = kStatusBase + 8;
  const char* label = "STIFFNESS MATRIX FORMULATION (BLOCK NO.=";
  ShowStatusLine(label, static_cast<int>(std::strlen(label)), row, 8, 0, 0);
  if (ElementPhase == 1 && SparseSolverActive(unit)) {
    // One pass of every element into the sparse matrix.
    StartProgress(std::max(1, ModelCounts.HighestElement));
    ShowStatusLine("  1", 3, row, 26, 0, 0);
    FormSparseStiffness();
    return;
  }
  const int nbk = Skyline.NBK;
  StartProgress(((nbk + 1) / 2) * std::max(1, ModelCounts.HighestElement));
  const int64_t B = Skyline.BlockSize;
  double* slot1 = SolverAreas.Blocks;
  // The geometric stiffness of a one-block run is formed beside the stiffness in slot 1.
  if (ElementPhase == 3 && nbk == 1) slot1 = SolverAreas.SecondBlocks;
  AssemblyState.Slot1 = slot1;
  AssemblyState.Slot2 = slot1 + B;
  const std::vector<int>& first = Skyline.BlockFirstColumn;
  // One block holds the whole profile and never goes to a file: only the profile's entries
  // are cleared, not the whole slot (which is as large as the work array allows, and whose
  // untouched pages then cost no memory). Blocks that go to the block file are written whole,
  // their unused tail as zeros, so their slots are cleared whole.
  const int32_t* dp = SolverAreas.DiagonalPointers;
  const int64_t profile = dp && Skyline.NEQ > 0 ? static_cast<int64_t>(dp[Skyline.NEQ]) - dp[0] : B;
  for (int b = nbk; b >= 1; b -= 2) {
    const int k = b > 1 ? 1 : 0;
    const int64_t clear = nbk == 1 ? std::clamp<int64_t>(profile, 0, B) : (k + 1) * B;
    ClearSlots(slot1, clear);
    AssemblyState.FirstLow = first[b - k];
    AssemblyState.LastLow = first[b - k + 1] - 1;
    AssemblyState.FirstHigh = first[b];
    AssemblyState.LastHigh = first[b + 1] - 1;
    const std::string n = FieldI(b, 3);
    ShowStatusLine(n.c_str(), 3, row, 26, 0, 0);
    ElementGroupDispatch();
    if (nbk > 1) {
      WriteStiffnessBlock(slot1, b - k, B, unit, 1);
      if (k == 1) WriteStiffnessBlock(slot1 + B, b, B, unit, 2);
    }
  }
}

void DirectionCosines(double* T, const double* source) {
  for (int i = 0; i < 3; ++i) T[2 + 3 * i] = source[2 + 3 * i];
  auto v = [&](int k, int i) -> double& { return T[k + 3 * i]; };
  const double dot = v(0, 0) * v(2, 0) + v(0, 1) * v(2, 1) + v(0, 2) * v(2, 2);
  if (std::fabs(dot) >= std::sqrt(0.5))
    for (int i = 0; i < 3; ++i) v(0, i) = v(1, i);
  double y[3] = {v(2, 1) * v(0, 2) - v(2, 2) * v(0, 1), v(2, 2) * v(0, 0) - v(2, 0) * v(0, 2),
                 v(2, 0) * v(0, 1) - v(2, 1) * v(0, 0)};
  const double l = std::sqrt(y[0] * y[0] + y[1] * y[1] + y[2] * y[2]);
  if (l > 0)
    for (double& c : y) c /= l;
  for (int i = 0; i < 3; ++i) v(1, i) = y[i];
  const double x[3] = {v(1, 1) * v(2, 2) - v(1, 2) * v(2, 1), v(1, 2) * v(2, 0) - v(1, 0) * v(2, 2),
                       v(1, 0) * v(2, 1) - v(1, 1) * v(2, 0)};
  for (int i = 0; i < 3; ++i) v(0, i) = x[i];
}
