// Load cases and structural loads of the input file: nodal forces and moments, beam line
// loads, plane edge pressures, nodal temperatures, gravity and centrifugal loads.
#include "engine/Loads.h"

#include <cerrno>
#include <cstdio>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "elements/elements.h"
#include "engine/Heat.h"
#include "engine/solver_services.h"
#include "engine/util.h"

// Turns the load lines of the input into nodal force records per load case slot, and keeps
// gravity, centrifugal and thermal data in the slot's own entry of LoadReader. The hooks set the
// order: StartLoadCaseSlot blanks the slot's records and makes it current, then ReadLoads takes a
// header line that picks the kind and hands the data lines below it to the matching reader. Beam,
// plane, solid and shell pressures become equivalent nodal forces, which go through
// LoadReader.LoadBuffer to AddNodalLoad. That method turns them into the node's own system and
// adds them to the record already in the file.
LoadReaderState LoadReader;

namespace {

// Beam member-load equivalents per (slot - 1) * N + node, as added to the load file.
std::unordered_map<int64_t, std::array<double, 6>> BeamShares;

// Sub-block kind of "#DYDISP" (after the 20 words below and 21, none).
constexpr int32_t kDynamicMotionKind = 22;

// The index is the Kind number that the switches in ReadLoads test, so the order of the words is
// fixed. Place 0 stays empty because the search starts at 1.
const char* const kLoadWords[21] = {"",        "FORCES ", "PRESSUR", "TEMPERA", "GRAVITY", "LDCOMB ", "HEATGEN",
                                    "CONVECT", "NHFLUX ", "EHFLUX ", "VOLTAGE", "CURRGEN", "NCURREN", "ECURREN",
                                    "HEAD   ", "FLOWGEN", "NFLOW  ", "RECHARG", "PTEMPER", "CENTRIF", "RADIATI"};

// Free-format fields of a numbers text: 'i' integer, 'r' real, separated by blanks or commas.
// Returns the number of fields read before the first that cannot be read.
int ScanFields(const char* text, const char* pattern, int32_t* ints, double* reals) {
  const char* p = text;
  // Integers and reals are counted apart, so a pattern "irii" puts its real in reals[0] and its
  // integers in ints[0] to ints[2]. Fields read before a failure stay stored, which is why callers
  // compare the returned count before using them.
  int done = 0, ni = 0, nr = 0;
  for (const char* f = pattern; *f; ++f) {
    while (*p == ' ' || *p == ',' || *p == '\t') ++p;
    if (*p == '\0') break;
    const char* end = p;
    while (*end && *end != ' ' && *end != ',' && *end != '\t') ++end;
    std::string token(p, end);
    char* stop = nullptr;
    if (*f == 'i') {
      errno = 0;
      const long long v = std::strtoll(token.c_str(), &stop, 10);
      // The whole token must be an integer within 32 bits: "12.5" stops at the point and ends the
      // scan, so the caller sees a short count.
      if (stop == token.c_str() || *stop != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
        break;
      ints[ni++] = static_cast<int32_t>(v);
    } else {
      // Fortran-style exponents are not known to strtod, so "1.5D3" becomes "1.5E3" and reads as
      // 1500.
      for (char& c : token)
        if (c == 'd' || c == 'D') c = 'E';
      double v = std::strtod(token.c_str(), &stop);
      if (stop == token.c_str() || *stop != '\0') break;
      // strtod accepts words such as "inf" and turns 1e999 into infinity. Such values stop the
      // input instead of just ending the scan, since they would spread through the sums.
      if (!std::isfinite(v)) {
        char what[120];
        std::snprintf(what, sizeof what, "The load value \"%.40s\" is not a finite number", token.c_str());
        StopInputLine(what);
      }
      reals[nr++] = v;
    }
    ++done;
    p = end;
  }
  return done;
}

// The range tests come first so that NodeExistence is asked only about numbers inside the model.
// Node 0, used for an absent node, fails at once.
bool NodeDefined(int n) { return n >= 1 && n <= ProblemSizes.N && n <= ModelCounts.HighestNode && NodeExistence(n) >= 0; }

// T is stored by columns, so T[3a] to T[3a+2] is column a. AddNodalLoad uses this product to go
// from a local system to the global one, and MatVec for the way back.
void MatTVec(const double* T, const double* in, double* out) {  // out = T-transposed in
  for (int a = 0; a < 3; ++a) out[a] = T[3 * a] * in[0] + T[3 * a + 1] * in[1] + T[3 * a + 2] * in[2];
}
void MatVec(const double* T, const double* in, double* out) {  // out = T in (T by columns)
  for (int a = 0; a < 3; ++a) out[a] = T[a] * in[0] + T[a + 3] * in[1] + T[a + 6] * in[2];
}
void Cross(const double* a, const double* b, double* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}
double Norm(const double* a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

}  // namespace

// The default state has slot 0 and kind 21, so data lines are ignored until a slot is started and
// a header is read.
void ResetLoadReader() {
  LoadReader = LoadReaderState();
  BeamShares.clear();
  ResetFieldLoads();
}

// Looks up with find rather than the index operator, so asking about a node without beam loads
// gives six zeros and adds no entry. The key uses HighestNode, which must be the same here as when
// the shares were added.
void BeamMemberShare(int slot, int node, double* share) {
  const auto it = BeamShares.find(static_cast<int64_t>(slot - 1) * ModelCounts.HighestNode + node);
  for (int j = 0; j < 6; ++j) share[j] = it == BeamShares.end() ? 0.0 : it->second[j];
}

void InstallLoadReader() {
  LoadReaderHooks.Reset = &ResetLoadReader;
  LoadReaderHooks.StartCaseSlot = &StartLoadCaseSlot;
  LoadReaderHooks.ReadLine = &ReadLoads;
  LoadReaderHooks.PrintTables = &PrintLoadTables;
  LoadReaderHooks.PrintFieldTables = &PrintFieldLoadTables;
}

// Records lie slot after slot: with HighestNode 100, node 7 of slot 2 is record 107. The result is
// 1 only if the stored node number matches, so a blanked record, with number 0, counts as no load.
// A failed read leaves r zeroed.
int ReadLoadRecord(int slot, int node, LoadRecord& r) {
  std::memset(&r, 0, sizeof r);
  const int64_t record = static_cast<int64_t>(slot - 1) * ModelCounts.HighestNode + node;
  if (!ReadRecord(UnitLoads, record, &r, sizeof r)) {
    std::memset(&r, 0, sizeof r);
    return 0;
  }
  return r.Node == node;
}

void WriteLoadRecord(int slot, int node, const LoadRecord& r) {
  WriteRecord(UnitLoads, static_cast<int64_t>(slot - 1) * ModelCounts.HighestNode + node, &r, sizeof r);
}

// HighestNode and HighestElement must be final before this call, as the record bases are built
// from them. Blanking gives later reads a known start, because AddNodalLoad adds to what it finds.
void StartLoadCaseSlot(int slot) {
  if (slot < 1 || slot > MaxLoadSlots) return;
  LoadReader.CurrentSlot = slot;
  LoadReader.LdsBase = static_cast<int64_t>(slot - 1) * ModelCounts.HighestNode;
  LoadReader.PreBase = static_cast<int64_t>(slot - 1) * ModelCounts.HighestElement;
  // Every record of the slot starts empty (node number 0, the rest zero).
  LoadRecord empty;
  std::memset(&empty, 0, sizeof empty);
  for (int n = 1; n <= ModelCounts.HighestNode; ++n) WriteRecord(UnitLoads, LoadReader.LdsBase + n, &empty, sizeof empty);
}

void ReadLoads(const char* numbers, int /*length*/) {
  if (InputLineState.LineKind == 2) {
    LoadReader.Kind = 21;
    // Four characters are enough to tell the words apart; HEATGEN and HEAD differ only in the
    // fourth. A word not found leaves kind 21, whose data lines are skipped.
    for (int k = 1; k <= 20; ++k)
      if (std::strncmp(InputLineState.Keyword, kLoadWords[k], 4) == 0) {
        LoadReader.Kind = k;
        break;
      }
    // "#DYDISP": prescribed motions of a dynamic run, read as force lines whose curve numbers
    // are negated (a negative curve number marks a prescribed motion in the load file).
    if (std::strncmp(InputLineState.Keyword, "DYDI", 4) == 0) LoadReader.Kind = kDynamicMotionKind;
    int32_t iv[6] = {};
    double rv[6] = {};
    const int slot = LoadReader.CurrentSlot;
    switch (LoadReader.Kind) {
      case 1:
        // With fewer than six numbers the curve numbers of the earlier header stay in force. They
        // are copied into a node's record when a load is added, so they must be set before the
        // data lines.
        if (ScanFields(numbers, "iiiiii", iv, rv) == 6) std::memcpy(LoadPresence.ForceCurveNumbers, iv, sizeof iv);
        break;
      case 2:
        if (ScanFields(numbers, "ii", iv, rv) == 2) {
          LoadReader.PressureKind = iv[0];
          // A pressure header gives one curve for the whole block, spread over the six components
          // because a face load can act in several directions.
          for (int j = 0; j < 6; ++j) LoadPresence.ForceCurveNumbers[j] = iv[1];
        }
        break;
      case 3:
        if (AnalysisControl.ITHSP != -1 && slot >= 1) {
          LoadReader.Slots[slot].Thermal = 1;
          LoadPresence.Thermal = 1;
        }
        break;
      case 4:
        if (slot >= 1 && ScanFields(numbers, "rrr", iv, rv) == 3) {
          // Gravity is kept as an acceleration per slot and makes no nodal loads here. The same
          // holds for the angular velocity and acceleration of the centrifugal header.
          std::memcpy(LoadReader.Slots[slot].G, rv, 3 * sizeof(double));
          LoadReader.Slots[slot].Gravity = 1;
          LoadPresence.BodyForce = 1;
        }
        break;
      case 19:
        if (slot >= 1 && ScanFields(numbers, "rrrrrr", iv, rv) == 6) {
          std::memcpy(LoadReader.Slots[slot].AV, rv, 3 * sizeof(double));
          std::memcpy(LoadReader.Slots[slot].AA, rv + 3, 3 * sizeof(double));
          LoadReader.Slots[slot].Centrifugal = 1;
          LoadPresence.BodyForce = 1;
        }
        break;
      case kDynamicMotionKind:
        // The absolute value makes the sign certain: both 3 and -3 give -3, while 0 stays 0.
        if (ScanFields(numbers, "iiiiii", iv, rv) == 6)
          for (int j = 0; j < 6; ++j) LoadPresence.ForceCurveNumbers[j] = -std::abs(iv[j]);
        break;
      default:
        if (LoadReader.Kind >= 6 && LoadReader.Kind <= 20) ReadFieldLoadHeader(LoadReader.Kind, numbers);
        break;  // LDCOMB reads nothing
    }
    return;
  }
  // Without a started slot the record numbers would fall below 1, so data lines are dropped.
  if (LoadReader.CurrentSlot < 1) return;
  switch (LoadReader.Kind) {
    case 1:
      ReadForceLine(numbers);
      break;
    case 2:
      ReadPressureLine(numbers);
      break;
    case 3:
      if (AnalysisControl.MODEX == 0 || AnalysisControl.MODEX == 2) ReadNodalTemperatureLine(numbers);
      break;
    case kDynamicMotionKind:
      // Motion lines count only when MODEX is 3; in other modes they are passed over and add no
      // force.
      if (AnalysisControl.MODEX == 3) ReadForceLine(numbers);
      break;
    default:
      if (LoadReader.Kind >= 6 && LoadReader.Kind <= 20) ReadFieldLoadData(LoadReader.Kind, numbers);
      break;
  }
}

// The ten fields are node, load system, six components and two series values. The integers land in
// iv in the order they appear, so the series values are iv[2] and iv[3]. A short line is ignored.
void ReadForceLine(const char* numbers) {
  int32_t iv[4] = {};
  double rv[6] = {};
  if (ScanFields(numbers, "iirrrrrrii", iv, rv) < 10) return;
  const int lcs = iv[1];
  ForInputSeries(iv[0], iv[2], iv[3], "node", ProblemSizes.N, NodeDefined, [&](int nd) {
    std::memcpy(LoadReader.LoadBuffer, rv, sizeof rv);
    AddNodalLoad(nd, lcs, 6);
  });
}

// Works in two turns: from system L to global, then from global to the node's system S. For L = 2
// and S = 3 both are made; for L = S neither is, and for L = 0 only the second can be. With a
// negative S the values stay global. Moments are turned only when k is above 3, and a caller with
// k below 3 must zero the rest of the first three buffer values when L is not 0.
void AddNodalLoad(int n, int L, int k, double* share) {
  const double* pos = &NodeCoordinate(n, 0);
  const int S = NodeConstraintSystem(n);
  double F[6] = {};
  const double* in = LoadReader.LoadBuffer;
  if (L != 0 && L != S) {
    double T[9];
    TransformNodalVector(L, pos, 0, T);
    MatTVec(T, in, F);
    if (k > 3) MatTVec(T, in + 3, F + 3);
  } else {
    for (int j = 0; j < std::min(k, 6); ++j) F[j] = in[j];
  }
  if (S >= 0 && S != L) {
    double T[9], G[6];
    // MatVec reads its whole input for each output component, so it cannot work in place and needs
    // a copy.
    std::memcpy(G, F, sizeof G);
    TransformNodalVector(S, pos, 0, T);
    MatVec(T, G, F);
    if (k > 3) MatVec(T, G + 3, F + 3);
  }
  // The share must be taken before the old record is added below, or it would also hold loads from
  // other sources.
  if (share)
    for (int j = 0; j < 6; ++j) share[j] += F[j];
  LoadRecord r;
  double temperature = 0.0;
  if (ReadLoadRecord(LoadReader.CurrentSlot, n, r)) {
    for (int j = 0; j < 6; ++j) F[j] += r.F[j];  // components beyond k keep their values
    temperature = r.Temperature;
  }
  r.Node = n;
  r.Temperature = temperature;
  std::memcpy(r.F, F, sizeof F);
  // A record has one set of curve numbers, so the curves of the latest load apply to the node's
  // whole sum.
  std::memcpy(r.Curve, LoadPresence.ForceCurveNumbers, sizeof r.Curve);
  WriteLoadRecord(LoadReader.CurrentSlot, n, r);
}

// A temperature replaces the earlier one, while forces add up. Forces and curve numbers already in
// the record are kept, and setting Node marks a blank record as in use, so later loads on the node
// find the temperature.
void ReadNodalTemperatureLine(const char* numbers) {
  int32_t iv[3] = {};
  double rv[1] = {};
  if (ScanFields(numbers, "irii", iv, rv) < 4) return;
  ForInputSeries(iv[0], iv[1], iv[2], "node", ProblemSizes.N, NodeDefined, [&](int nd) {
    LoadRecord r;
    if (!ReadLoadRecord(LoadReader.CurrentSlot, nd, r)) std::memset(r.F, 0, sizeof r.F);
    r.Node = nd;
    r.Temperature = rv[0];
    WriteLoadRecord(LoadReader.CurrentSlot, nd, r);
  });
}

void ReadPressureLine(const char* numbers) {
  int32_t iv[5] = {};
  double p[6] = {};
  const bool one = LoadReader.PressureKind == 0;
  // A line holds element, face, code and two series values, then one pressure or six. The single
  // value is copied to all six places, so the element routines can read one value per node in both
  // cases.
  if (ScanFields(numbers, one ? "iiiiir" : "iiiiirrrrrr", iv, p) < (one ? 6 : 11)) return;
  if (one)
    for (int j = 1; j < 6; ++j) p[j] = p[0];
  const int face = iv[1], code = iv[2];
  // The element number is checked before its record is read, and the group before it is used as an
  // index. A result of 0 means that the element is not in the model.
  auto groupOf = [](int e) -> int {
    if (e < 1 || e > ProblemSizes.E || e > ModelCounts.HighestElement) return 0;
    const int g = ElementRecord(e)[ElemGroup];
    return g >= 1 && g <= MaxElementGroups ? g : 0;
  };
  auto inModel = [&](int e) { return groupOf(e) != 0; };
  ForInputSeries(iv[0], iv[3], iv[4], "element", static_cast<int>(ProblemSizes.E), inModel, [&](int nel) {
    const int g = groupOf(nel);
    switch (EngineElementGroups[g].ElementGroupType) {
      case GroupTruss:
        break;
      case GroupPlane:
        PlanePressureLoads(nel, face, code, p);
        break;
      case GroupSolid:
        SolidPressureLoads(nel, face, code, p);
        break;
      case GroupShell:
        ShellPressureLoads(nel, face, code, p);
        break;
      default:
        BeamLineLoads(nel, face, code, p[0], p[1]);
        break;
    }
  });
}

// Stores the line load for the element and adds its fixed-end forces and moments to both end
// nodes. Face 1 acts along local y and face 2 along local z, unless the code picks a global axis.
void BeamLineLoads(int nel, int face, int code, double p1, double p2) {
  if (face != 1 && face != 2) return;  // a line load has two direction slots
  const int32_t* row = ElementRecord(nel);
  const int n1 = row[ElemNode1], n2 = row[ElemNode1 + 1], n3 = row[ElemNode1 + 2];
  if (!NodeDefined(n1) || !NodeDefined(n2)) return;
  const int64_t record = LoadReader.PreBase + nel;
  PressureRecord pr;
  std::memset(&pr, 0, sizeof pr);
  // Starting a slot does not blank the ".PRE" records, so a failed read or a flag other than 1
  // means starting from zeros. A valid record is kept, so that loads on faces 1 and 2 can stand
  // together.
  if (!ReadRecord(UnitPressure, record, &pr, sizeof pr) || pr.Flag != 1) std::memset(&pr, 0, sizeof pr);
  if (face == 1) {
    pr.Code1 = code;
    pr.Value1[0] = p1;
    pr.Value1[1] = p2;
  } else {
    pr.Code2 = code;
    pr.Value2[0] = p1;
    pr.Value2[1] = p2;
  }
  pr.Flag = 1;
  WriteRecord(UnitPressure, record, &pr, sizeof pr);

  const double* a = &NodeCoordinate(n1, 0);
  const double* b = &NodeCoordinate(n2, 0);
  double o[3];
  if (NodeDefined(n3)) {
    std::memcpy(o, &NodeCoordinate(n3, 0), sizeof o);
  } else {
    std::memcpy(o, a, sizeof o);
    // Without a third node a point off the axis is made up: one unit up in Y, or one unit towards
    // minus X when the beam itself runs along Y. A beam along X thus gets local y and z equal to
    // global Y and Z.
    const double dx = b[0] - a[0], dz = b[2] - a[2];
    if (dx * dx + dz * dz < SmallLimit) o[0] -= 1.0;
    else o[1] += 1.0;
  }
  double x[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double L = Norm(x);
  if (L < SmallLimit) return;
  for (double& v : x) v /= L;
  const double v[3] = {o[0] - a[0], o[1] - a[1], o[2] - a[2]};
  double z[3], y[3];
  Cross(x, v, z);
  const double zl = Norm(z);
  // A third node on the beam's axis leaves the local plane undefined, and dividing by zl would
  // fail.
  if (zl < SmallLimit) return;
  for (double& c : z) c /= zl;
  Cross(z, x, y);
  // Fixed-end values for a load varying linearly from p1 to p2. With p1 = p2 = 10 and L = 6 both
  // forces are 30 and the moments are 30 and -30, that is pL/2 and pL²/12.
  const double F1 = (7 * p1 + 3 * p2) * L / 20, F2 = (3 * p1 + 7 * p2) * L / 20;
  double M1 = (3 * p1 + 2 * p2) * L * L / 60, M2 = -(2 * p1 + 3 * p2) * L * L / 60;
  double f[3], m[3];
  if (face == 1) {
    std::memcpy(f, y, sizeof f);
    std::memcpy(m, z, sizeof m);
  } else {
    std::memcpy(f, z, sizeof f);
    std::memcpy(m, y, sizeof m);
    // The moment of a force along z about y has the opposite sign, since x cross z is minus y.
    M1 = -M1;
    M2 = -M2;
  }
  if (code >= 1 && code <= 3) {
    f[0] = f[1] = f[2] = 0.0;
    f[code - 1] = 1.0;
    // The moment axis is x cross the load direction. Face 2 has its moments negated above, so the
    // reversed product gives the same result. A load along the beam gives a zero product and so no
    // end moments.
    if (face == 1) Cross(x, f, m);
    else Cross(f, x, m);
  }
  for (int j = 0; j < 3; ++j) {
    LoadReader.LoadBuffer[j] = F1 * f[j];
    LoadReader.LoadBuffer[j + 3] = M1 * m[j];
  }
  const int64_t slotBase = static_cast<int64_t>(LoadReader.CurrentSlot - 1) * ModelCounts.HighestNode;
  // The index operator creates a zeroed share on first use, and AddNodalLoad adds to it, so beams
  // meeting at a node sum up.
  AddNodalLoad(n1, 0, 6, BeamShares[slotBase + n1].data());
  for (int j = 0; j < 3; ++j) {
    LoadReader.LoadBuffer[j] = F2 * f[j];
    LoadReader.LoadBuffer[j + 3] = M2 * m[j];
  }
  AddNodalLoad(n2, 0, 6, BeamShares[slotBase + n2].data());
}

// Integrates the pressure along one edge and gives forces in the first two directions only. Loads
// are gathered first and added after the loop, so an early return leaves the file unchanged.
void PlanePressureLoads(int nel, int face, int code, const double* P) {
  const int32_t* row = ElementRecord(nel);
  const int g = row[ElemGroup];
  const int enod = EngineElementGroups[g].ENOD;
  const int op1 = EngineElementGroups[g].OP[0];
  // From six nodes on, half of them are corners: 8 gives 4. Face 2 of such an element runs from
  // corner 2 to 3 with its middle node at place 6, and the last face wraps round to corner 1.
  const int c = enod >= 6 ? enod / 2 : enod;
  if (face < 1 || face > c || c < 2) return;
  int a = face, b = face % c + 1;
  const int mid = enod >= 6 ? row[ElemNode1 + face + c - 1] : 0;
  int na = row[ElemNode1 + a - 1], nb = row[ElemNode1 + b - 1];
  if (!NodeDefined(na) || !NodeDefined(nb)) return;
  double pa = P[0], pb = P[1];
  // Corner order: the centroid lies on the right of the direction from the first corner.
  double cx = 0, cy = 0;
  int corners = 0;
  for (int i = 0; i < c; ++i) {
    const int n = row[ElemNode1 + i];
    if (NodeDefined(n)) {
      cx += NodeCoordinate(n, 0);
      cy += NodeCoordinate(n, 1);
      ++corners;
    }
  }
  if (corners == 0) return;
  cx /= corners;
  cy /= corners;
  {
    const double ex = NodeCoordinate(nb, 0) - NodeCoordinate(na, 0), ey = NodeCoordinate(nb, 1) - NodeCoordinate(na, 1);
    const double qx = cx - NodeCoordinate(na, 0), qy = cy - NodeCoordinate(na, 1);
    // For the unit square with edge (0,0) to (1,0) the product is 0.5, so the edge is turned to
    // run from (1,0) to (0,0), and the normal (dy, -dx) then points inward as (0, 1). The
    // pressures are not exchanged: the first value belongs to the start corner after turning.
    if (ex * qy - ey * qx > 0.0) std::swap(na, nb);  // centroid on the left: turn the edge round
  }
  const int nodes[3] = {na, nb, NodeDefined(mid) ? mid : 0};
  const int n = nodes[2] ? 3 : 2;
  const double pv[3] = {pa, pb, P[2]};
  double t = 1.0;
  // Options 1 and 2 do not use the property's thickness: 1 takes unit thickness, and for 2 the x
  // coordinate at each point takes its place below. In the other cases a missing property gives
  // thickness 0 and so no load.
  if (op1 != 1 && op1 != 2) {
    const int gp = row[ElemProperty];
    t = (gp >= 1 && gp <= MaxPropertySets && PropertyFirst[gp] > 0) ? PropertyPool[PropertyFirst[gp]] : 0.0;
  }
  const double g2 = 0.57735026918962576451;  // 1 / sqrt 3
  const double xi2[2] = {-g2, g2};
  // Two points integrate up to cubic terms, needed for a curved edge or the radius factor. The
  // single point takes the mean pressure and gives each corner half: with values 0 and 6, length 2
  // and thickness 1, both get 3.
  const int points = (n == 3 || op1 == 2) ? 2 : 1;
  double load[3][2] = {};
  for (int ip = 0; ip < points; ++ip) {
    const double xi = points == 1 ? 0.0 : xi2[ip];
    const double w = points == 1 ? 2.0 : 1.0;
    double N[3], dN[3];
    LineShapeFunctions(n, xi, N, dN);
    double p = 0, dx = 0, dy = 0, r = 0;
    for (int i = 0; i < n; ++i) {
      p += N[i] * pv[i];
      dx += dN[i] * NodeCoordinate(nodes[i], 0);
      dy += dN[i] * NodeCoordinate(nodes[i], 1);
      r += N[i] * NodeCoordinate(nodes[i], 0);
    }
    const double J = std::sqrt(dx * dx + dy * dy);
    if (J <= SmallLimit) return;
    double dir[2];
    if (code == 0) {
      dir[0] = dy / J;
      dir[1] = -dx / J;
    } else if (code == 1) {
      dir[0] = 1;
      dir[1] = 0;
    } else if (code == 2) {
      dir[0] = 0;
      dir[1] = 1;
    } else {
      return;
    }
    const double thick = op1 == 2 ? r : t;
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < 2; ++k) load[i][k] += N[i] * w * p * thick * J * dir[k];
  }
  for (int i = 0; i < n; ++i) {
    LoadReader.LoadBuffer[0] = load[i][0];
    LoadReader.LoadBuffer[1] = load[i][1];
    for (int j = 2; j < 6; ++j) LoadReader.LoadBuffer[j] = 0.0;
    AddNodalLoad(nodes[i], 0, 2);
  }
}

// Integrates over one face, with pressures in the order of the face tables, whose entries are
// 1-based places in the element's node list. In the six-node faces the corners come first, so only
// the first three must exist; a missing mid-side node is left out of the sums.
void SolidPressureLoads(int nel, int face, int code, const double* P) {
  // Face nodes by their places in the element's node list.
  static const int tetFaces[4][6] = {{1, 2, 4, 5, 9, 8}, {2, 3, 4, 6, 10, 9}, {3, 1, 4, 7, 8, 10}, {1, 2, 3, 5, 6, 7}};
  static const int brickFaces[6][4] = {{1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}, {1, 2, 3, 4}, {5, 6, 7, 8}};
  const int32_t* row = ElementRecord(nel);
  const int enod = EngineElementGroups[row[ElemGroup]].ENOD;
  int nf = 0, corners = 0;
  const int* places = nullptr;
  if ((enod == 4 || enod == 10) && face >= 1 && face <= 4) {
    nf = enod == 4 ? 3 : 6;
    corners = 4;
    places = tetFaces[face - 1];
  } else if (enod == 8 && face >= 1 && face <= 6) {
    nf = 4;
    corners = 8;
    places = brickFaces[face - 1];
  } else {
    return;  // other solids have no face tables
  }
  int nodes[7] = {};  // 1-based; 0 = an absent mid-side node
  for (int i = 1; i <= nf; ++i) {
    const int n = row[ElemNode1 + places[i - 1] - 1];
    nodes[i] = NodeDefined(n) ? n : 0;
    if (i <= (nf == 6 ? 3 : nf) && nodes[i] == 0) return;
  }
  double c[3] = {0, 0, 0};
  for (int i = 0; i < corners; ++i) {
    const int n = row[ElemNode1 + i];
    if (!NodeDefined(n)) return;
    for (int j = 0; j < 3; ++j) c[j] += NodeCoordinate(n, j) / corners;
  }
  const int points = nf == 3 ? 1 : nf == 6 ? 3 : 4;
  // For a straight-sided triangle the cross product of the tangents is twice the area, hence the
  // half.
  const double factor0 = nf == 4 ? 1.0 : 0.5;
  double factor = factor0;
  double load[7][3] = {};
  for (int ip = 1; ip <= points; ++ip) {
    double r = 0, s = 0, w = 0;
    PlaneIntegrationPoint(ip, points, r, s, w);
    PlaneShapeFunctionsFor(r, s, nf, nodes);
    const double* N = ShapeFunctionValues.N;
    const double* DN = ShapeFunctionValues.DN;
    double p = 0, t1[3] = {0, 0, 0}, t2[3] = {0, 0, 0};
    for (int i = 1; i <= nf; ++i) {
      if (nodes[i] == 0) continue;
      p += N[i] * P[i - 1];
      for (int j = 0; j < 3; ++j) {
        t1[j] += DN[3 * (i - 1)] * NodeCoordinate(nodes[i], j);
        t2[j] += DN[3 * (i - 1) + 1] * NodeCoordinate(nodes[i], j);
      }
    }
    double n[3];
    Cross(t1, t2, n);
    const double J = Norm(n);
    if (J <= SmallLimit) return;
    for (double& v : n) v /= J;
    double dir[3] = {0, 0, 0};
    if (code == 0) {
      // A positive pressure pushes into the element.
      if (ip == 1) {
        const double* x1 = &NodeCoordinate(nodes[1], 0);
        const double in = n[0] * (c[0] - x1[0]) + n[1] * (c[1] - x1[1]) + n[2] * (c[2] - x1[2]);
        // The sign is found once, at the first point, by comparing the normal with the direction
        // to the corner centroid, and then kept for the other points. So the input does not depend
        // on which way the face nodes run.
        factor = in < 0 ? -factor0 : factor0;
      }
      std::memcpy(dir, n, sizeof dir);
    } else if (code >= 1 && code <= 3) {
      dir[code - 1] = 1.0;
    } else {
      return;
    }
    for (int i = 1; i <= nf; ++i)
      for (int j = 0; j < 3; ++j) load[i][j] += N[i] * p * J * factor * w * dir[j];
  }
  for (int i = 1; i <= nf; ++i) {
    if (nodes[i] == 0) continue;
    for (int j = 0; j < 3; ++j) LoadReader.LoadBuffer[j] = load[i][j];
    for (int j = 3; j < 6; ++j) LoadReader.LoadBuffer[j] = 0.0;
    AddNodalLoad(nodes[i], 0, 3);
  }
}

void ShellPressureLoads(int nel, int face, int code, const double* P) {
  const int32_t* row = ElementRecord(nel);
  const int g = row[ElemGroup];
  const int enod = EngineElementGroups[g].ENOD;
  // Face 0 is taken as face 5, the surface pressure along the node-order normal.
  if (face == 0) face = 5;
  if (face < 1 || face > 6) {
    char what[96];
    std::snprintf(what, sizeof what, "Element %d: shell pressure face %d is outside 1 to 6", nel, face);
    StopInputLine(what);
  }
  const int corners = (enod == 3 || enod == 6) ? 3 : (enod == 4 || enod == 8) ? 4 : 0;
  // This return must precede the node loop, because nodes has room for eight entries.
  if (corners == 0) return;  // shells of other node counts have no faces
  int nodes[9] = {};
  for (int i = 1; i <= enod; ++i) {
    const int n = row[ElemNode1 + i - 1];
    nodes[i] = NodeDefined(n) ? n : 0;
    if (i <= corners && nodes[i] == 0) return;
  }
  // On a three-cornered shell face 4 is past the last edge and so is a surface load too.
  if (face > corners) {
    const int points = enod == 3 ? 1 : enod == 6 ? 3 : 4;
    const double factor = corners == 3 ? 0.5 : 1.0;
    double load[9][3] = {};
    for (int ip = 1; ip <= points; ++ip) {
      double r = 0, s = 0, w = 0;
      PlaneIntegrationPoint(ip, points, r, s, w);
      PlaneShapeFunctionsFor(r, s, enod, nodes);
      const double* N = ShapeFunctionValues.N;
      const double* DN = ShapeFunctionValues.DN;
      double p = 0, t1[3] = {0, 0, 0}, t2[3] = {0, 0, 0};
      for (int i = 1; i <= enod; ++i) {
        if (nodes[i] == 0) continue;
        p += N[i] * P[i - 1];
        for (int j = 0; j < 3; ++j) {
          t1[j] += DN[3 * (i - 1)] * NodeCoordinate(nodes[i], j);
          t2[j] += DN[3 * (i - 1) + 1] * NodeCoordinate(nodes[i], j);
        }
      }
      double n[3];
      Cross(t1, t2, n);
      const double J = Norm(n);
      if (J <= SmallLimit) return;
      double dir[3] = {0, 0, 0};
      if (code == 0) {
        // There is no inward test as for solids: the node order alone sets the direction, and face
        // 6 reverses it.
        const double sign = face == 6 ? -1.0 : 1.0;
        for (int j = 0; j < 3; ++j) dir[j] = sign * n[j] / J;
      } else if (code >= 1 && code <= 3) {
        dir[code - 1] = 1.0;
      } else {
        return;
      }
      for (int i = 1; i <= enod; ++i)
        for (int j = 0; j < 3; ++j) load[i][j] += N[i] * p * J * factor * w * dir[j];
    }
    for (int i = 1; i <= enod; ++i) {
      if (nodes[i] == 0) continue;
      for (int j = 0; j < 3; ++j) LoadReader.LoadBuffer[j] = load[i][j];
      for (int j = 3; j < 6; ++j) LoadReader.LoadBuffer[j] = 0.0;
      AddNodalLoad(nodes[i], 0, 6);
    }
    return;
  }
  // Edge load: a beam along the edge, in the shell's plane towards the element's centre.
  const int na = nodes[face], nb = nodes[face % corners + 1];
  double X[3], Y[3], Z[3];
  for (int k = 0; k < 2; ++k) {
    const int n = k == 0 ? na : nb;
    X[k] = NodeCoordinate(n, 0), Y[k] = NodeCoordinate(n, 1), Z[k] = NodeCoordinate(n, 2);
  }
  // The mean of the defined nodes is the third point, which puts the local y axis in the shell's
  // plane and pointing inward. If it lies on the edge line the area is zero and no axes can be
  // formed.
  X[2] = Y[2] = Z[2] = 0.0;
  int counted = 0;
  for (int i = 1; i <= enod; ++i) {
    if (nodes[i] == 0) continue;
    X[2] += NodeCoordinate(nodes[i], 0), Y[2] += NodeCoordinate(nodes[i], 1), Z[2] += NodeCoordinate(nodes[i], 2);
    ++counted;
  }
  X[2] /= counted, Y[2] /= counted, Z[2] /= counted;
  double L = 0, projection = 0, height = 0, area = 0, T[9] = {};
  LocalAxisVector(X, Y, Z, L, projection, height, area, T);
  if (L < SmallLimit || area <= 0.0) return;
  // The edge carries the whole section: the sum of the layer thicknesses (one layer: the
  // property's first value).
  const int gp = row[ElemProperty];
  // An option of 0 still counts as one layer. With three layers of 0.1, 0.2 and 0.1 the sum is
  // 0.4; the loop also stops at the end of the property's values and of the pool.
  const int nlay = std::max(1, static_cast<int>(EngineElementGroups[g].OP[0]));
  double t = 0.0;
  if (gp >= 1 && gp <= MaxPropertySets && PropertyFirst[gp] > 0)
    for (int i = 0; i < nlay && i < PropertyCount[gp] && PropertyFirst[gp] + i <= PropertyPoolSize; ++i)
      t += PropertyPool[PropertyFirst[gp] + i];
  const double p1 = P[0], p2 = P[1];
  // The thickness turns the pressure into a line load, then the beam formulas apply. With p1 = p2
  // = 10, L = 3 and t = 0.2 each end gets a force of 3, and the moments are 1.5 and -1.5.
  const double F1 = (7 * p1 + 3 * p2) * L * t / 20, F2 = (3 * p1 + 7 * p2) * L * t / 20;
  double M1 = (3 * p1 + 2 * p2) * L * L * t / 60, M2 = -(2 * p1 + 3 * p2) * L * L * t / 60;
  double f[3], m[3];
  for (int j = 0; j < 3; ++j) f[j] = T[1 + 3 * j], m[j] = T[2 + 3 * j];
  if (code >= 1 && code <= 3) {
    f[0] = f[1] = f[2] = 0.0;
    f[code - 1] = 1.0;
    // A load along a global axis is passed on as end forces only.
    M1 = M2 = 0.0;
  } else if (code != 0) {
    return;
  }
  for (int j = 0; j < 3; ++j) {
    LoadReader.LoadBuffer[j] = F1 * f[j];
    LoadReader.LoadBuffer[j + 3] = M1 * m[j];
  }
  AddNodalLoad(na, 0, 6);
  for (int j = 0; j < 3; ++j) {
    LoadReader.LoadBuffer[j] = F2 * f[j];
    LoadReader.LoadBuffer[j + 3] = M2 * m[j];
  }
  AddNodalLoad(nb, 0, 6);
}

void PrintLoadTables() {
  // An unset count falls back to six components, and larger ones are cut to the six a record
  // holds.
  const int dof = ModelCounts.ModelDofCount > 0 ? std::min<int>(ModelCounts.ModelDofCount, 6) : 6;
  for (int slot = 1; slot <= LoadCaseControl.NUMLC && slot <= MaxLoadSlots; ++slot) {
    const int caseNumber = LoadCaseControl.CaseNumbers[slot];
    if (caseNumber < 1 || caseNumber > 50) continue;
    WriteUnitLine(UnitListing, "");
    WriteUnitLine(UnitListing, "");
    WriteUnitLine(UnitListing, "L O A D    V E C T O R S");
    WriteUnitLine(UnitListing, ("LOAD CASE =" + FieldI(caseNumber, 4)).c_str());
    std::string head = "   ND LCS    TEMP         FX";
    for (const char* c : {"FY", "FZ", "MX", "MY", "MZ"}) head += std::string(10, ' ') + c;
    WriteUnitLine(UnitListing, head.c_str());
    for (int n = 1; n <= ModelCounts.HighestNode; ++n) {
      if (NodeExistence(n) < 0) continue;
      LoadRecord r;
      // Nodes without a record in this slot get no row, so the table lists just those with a load
      // or temperature entered.
      if (!ReadLoadRecord(slot, n, r)) continue;
      const int s = NodeConstraintSystem(n);
      // Forces are listed in the node's own system, whose number stands in the second column; a
      // negative number is shown as 0.
      std::string line = FieldI(n, 5) + FieldI(s > 0 ? s : 0, 3) + FieldE(r.Temperature, 12, 4);
      for (int j = 0; j < dof; ++j) line += FieldE(r.F[j], 12, 4);
      WriteUnitLine(UnitListing, line.c_str());
    }
    const LoadSlotRecord& sl = LoadReader.Slots[slot];
    if (sl.Gravity) {
      WriteUnitLine(UnitListing, "");
      std::string line = "GRAVITATIONAL ACCELERATION GX,GY,GZ =";
      for (double g : sl.G) line += FieldE(g, 13, 4);
      WriteUnitLine(UnitListing, line.c_str());
      WriteUnitLine(UnitListing, "");
    }
    if (sl.Centrifugal) {
      WriteUnitLine(UnitListing, "");
      WriteUnitLine(UnitListing, "CENTRIFUGAL LOADING");
      std::string l1 = " ANGULAR VELOCITY     AVX,AVY,AVZ =", l2 = " ANGULAR ACCELERATION AAX,AAY,AAZ =";
      for (int j = 0; j < 3; ++j) {
        l1 += FieldE(sl.AV[j], 13, 4);
        l2 += FieldE(sl.AA[j], 13, 4);
      }
      WriteUnitLine(UnitListing, l1.c_str());
      WriteUnitLine(UnitListing, l2.c_str());
    }
  }
}
