// The element routine contract: the shared element data, the element set-up helpers, the reuse
// test, the routine table, the nodal stress entries, static condensation and the element files.
#include <cmath>
#include <cstring>

#include "elements/Eint.h"

// Indexed by element type. It holds zeros until ResetElementTypeDofTable has run.
int ElementTypeDofTable[11][2];
int ElementPhase = 1;
ElementRunControl ElementControl;
// Lets a thread collect the element load flag in a variable of its own instead of writing to the
// shared run control.
thread_local constinit int* ElementLoadFlagHeld = nullptr;
// One per thread, so threads can form different elements at the same time. Anything set here is
// invisible to other threads.
thread_local constinit CurrentElementData CurrentElement;
// When set, nodal stress entries are handed to this function and not written to the stress file.
thread_local constinit NodalEntrySink NodalEntryHeld = nullptr;
ElementIoHooks ElementIo;

namespace {

constexpr int MaxUnits = 41;
FILE* UnitFiles[MaxUnits] = {};

// Writes one record at a byte position and returns 1 only when all of it went out. The flush makes
// the record visible to other readers of the file at once.
int DefaultWrite(int unit, int64_t position, const void* data, int bytes) {
  if (unit < 0 || unit >= MaxUnits || UnitFiles[unit] == nullptr || position < 0) return 0;
  FILE* f = UnitFiles[unit];
  if (fseeko(f, (off_t)position, SEEK_SET) != 0) return 0;
  if (fwrite(data, 1, (size_t)bytes, f) != (size_t)bytes) return 0;
  fflush(f);
  return 1;
}

// A short read, as past the end of the file, counts as failure, though part of the buffer may then
// be filled.
int DefaultRead(int unit, int64_t position, void* data, int bytes) {
  if (unit < 0 || unit >= MaxUnits || UnitFiles[unit] == nullptr || position < 0) return 0;
  FILE* f = UnitFiles[unit];
  if (fseeko(f, (off_t)position, SEEK_SET) != 0) return 0;
  return fread(data, 1, (size_t)bytes, f) == (size_t)bytes ? 1 : 0;
}

void DefaultLine(int unit, const char* text) {
  if (unit < 0 || unit >= MaxUnits || UnitFiles[unit] == nullptr) return;
  FILE* f = UnitFiles[unit];
  // Text is always appended, wherever a record read or write has left the file position.
  fseeko(f, 0, SEEK_END);
  fputs(text, f);
  fputc('\n', f);
  fflush(f);
}

// The previous element of the reuse test, one per forming thread.
thread_local constinit ElementReuseRecord Previous;

}  // namespace

void ResetElementTypeDofTable() {
  static const int pairs[11][2] = {{0, 0}, {3, 3}, {3, 6}, {2, 2}, {3, 3}, {3, 6},
                                   {3, 6}, {3, 3}, {2, 6}, {3, 6}, {0, 0}};
  memcpy(ElementTypeDofTable, pairs, sizeof pairs);
}

// The phase goes back to forming, the only phase in which a matrix can be reused.
void ResetElementControl() {
  ElementControl = ElementRunControl{};
  ElementPhase = 1;
}

// Installs the file-based functions and forgets the attached files without closing them; they stay
// with whoever opened them.
void ResetElementIo() {
  ElementIo.Write = DefaultWrite;
  ElementIo.Read = DefaultRead;
  ElementIo.Line = DefaultLine;
  for (auto& f : UnitFiles) f = nullptr;
}

void ElementAttachUnit(int unit, FILE* file) {
  // The hooks are installed before the file is stored, because installing them clears the unit
  // table and would lose the new entry.
  if (ElementIo.Write == nullptr) ResetElementIo();
  if (unit >= 0 && unit < MaxUnits) UnitFiles[unit] = file;
}

void ElementListingLine(const char* text) {
  if (ElementIo.Line == nullptr) ResetElementIo();
  ElementIo.Line(ElementControl.ListingUnit, text);
}

static int IoWrite(int unit, int64_t pos, const void* data, int bytes) {
  if (ElementIo.Write == nullptr) ResetElementIo();
  return ElementIo.Write(unit, pos, data, bytes);
}

static int IoRead(int unit, int64_t pos, void* data, int bytes) {
  if (ElementIo.Read == nullptr) ResetElementIo();
  return ElementIo.Read(unit, pos, data, bytes);
}

void ResetCurrentElement() { CurrentElement = CurrentElementData{}; }

void WarnZeroStiffness(int nel) {
  char line[96];
  snprintf(line, sizeof line, " Warning - Zero element stiffness %8d", nel);
  ElementListingLine(line);
}

void WarnZeroJacobian(int nel) {
  char line[96];
  snprintf(line, sizeof line, " Warning - Zero determinant of Jacobi %8d", nel);
  ElementListingLine(line);
}

// Takes x from node 1 to node 2, z normal to the plane through the third point, and y to complete
// the system. Returns 0 when the three points lie on one line; T then keeps its former contents.
int SetElementAxes() {
  CurrentElementData& e = CurrentElement;
  for (int k = 0; k < 3; k++) {
    e.X[k] = e.Coord[3 * k + 0];
    e.Y[k] = e.Coord[3 * k + 1];
    e.Z[k] = e.Coord[3 * k + 2];
  }
  if (e.Nodes[3] == 0) {
    // A line element without an orientation node: a point beside node 1 sets the x-y plane.
    e.X[2] = e.X[0];
    e.Y[2] = e.Y[0] + 1.0;
    e.Z[2] = e.Z[0];
    // A member along global Y would run through the helper point and span no plane. The point then
    // moves to -X, so the element's y axis becomes -X, while z is global Z as for a member along
    // +X.
    if (e.X[1] == e.X[0] && e.Z[1] == e.Z[0]) {
      e.X[2] = e.X[0] - 1.0;
      e.Y[2] = e.Y[0];
    }
  }
  double a[3] = {e.X[1] - e.X[0], e.Y[1] - e.Y[0], e.Z[1] - e.Z[0]};
  double b[3] = {e.X[2] - e.X[0], e.Y[2] - e.Y[0], e.Z[2] - e.Z[0]};
  double c[3];
  CrossProduct(a, b, c);
  double c2 = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
  // Half the length of the cross product is the area of the triangle through the three points.
  e.Area = std::sqrt(c2) / 2.0;
  if (c2 > ElementSmallSquared) {
    double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    double lc = std::sqrt(c2);
    double x[3], z[3], y[3];
    for (int k = 0; k < 3; k++) x[k] = a[k] / la, z[k] = c[k] / lc;
    // x and z are unit vectors at right angles, so y needs no scaling.
    CrossProduct(z, x, y);
    for (int k = 0; k < 3; k++) {
      // Stored by columns, so that each row of T is one element axis.
      e.T[3 * k + 0] = x[k];
      e.T[3 * k + 1] = y[k];
      e.T[3 * k + 2] = z[k];
    }
  }
  if (e.Iec < 0) memcpy(e.Ecs, e.T, sizeof e.T);
  return c2 > ElementSmallSquared ? 1 : 0;
}

void SetElementMaterial(int kind, double ex, double ey, double ez, double gxy, double gyz,
                        double gzx, double vxy, double vyz, double vzx, double dens,
                        double alx, double aly, double alz) {
  CurrentElementData& e = CurrentElement;
  e.MaterialKind = kind;
  e.EX = ex, e.EY = ey, e.EZ = ez;
  e.GXY = gxy, e.GYZ = gyz, e.GZX = gzx;
  e.VXY = vxy, e.VYZ = vyz, e.VZX = vzx;
  e.DENS = dens, e.ALX = alx, e.ALY = aly, e.ALZ = alz;
  // Index 0 is unused and 4 to 6 are shear, which has no thermal expansion. The base copy keeps
  // the entered values beside the working ones.
  double base[7] = {0.0, alx, aly, alz, 0.0, 0.0, 0.0};
  memcpy(e.ExpansionBase, base, sizeof base);
  memcpy(e.Expansion, base, sizeof base);
}

void SetBeamSection() {
  CurrentElementData& e = CurrentElement;
  // A taper ratio that was not given means a uniform member.
  if (e.G[10] <= ElementSmall) e.G[10] = 1.0;
  if (e.Op[1] >= 0) {
    SectionProperties(e.Op[1], e.G, e.Section.V);
  } else {
    for (int k = 1; k <= 5; k++) e.Section.V[k] = e.G[k];
  }
  // Without a torsion constant, the sum of the two entered inertias is used for a section given by
  // its properties.
  if (e.G[17] <= ElementSmall) e.G[17] = e.G[2] + e.G[3];
}

void ResetElementReuse() { Previous = ElementReuseRecord{}; }

// Records everything that decides the matrix. Coordinates are taken relative to the centroid of
// the present nodes, so two elements that differ only by a shift give the same record, while a
// rotation makes them differ.
void MakeElementReuseRecord(ElementReuseRecord& now) {
  const CurrentElementData& e = CurrentElement;
  now = ElementReuseRecord{};
  now.valid = 1;
  now.type = e.GroupType, now.material = e.MaterialSet, now.property = e.PropertySet;
  now.enod = e.Enod, now.iec = e.Iec;
  for (int k = 1; k <= 4; k++) now.op[k] = e.Op[k];
  double c[3] = {0, 0, 0};
  int count = 0;
  for (int k = 1; k <= MaxElementNodes; k++) {
    now.present[k] = e.Nodes[k] != 0;
    if (!now.present[k]) continue;
    for (int j = 0; j < 3; j++) c[j] += e.Coord[3 * (k - 1) + j];
    count++;
  }
  if (count > 0)
    for (int j = 0; j < 3; j++) c[j] /= count;
  for (int k = 1; k <= MaxElementNodes; k++)
    for (int j = 0; j < 3; j++)
      now.rel[3 * (k - 1) + j] = now.present[k] ? e.Coord[3 * (k - 1) + j] - c[j] : 0.0;
  // An element with skewed nodes neither reuses a matrix nor passes its own on, as the test checks
  // this mark on both records.
  now.forceNext = e.Nskew > 0;
}

int ElementReuseBetween(const ElementReuseRecord& previous, const ElementReuseRecord& now) {
  int reuse = previous.valid && !previous.forceNext && !now.forceNext && ElementPhase == 1 &&
              !ReformulatedPass() && now.type == previous.type &&
              now.material == previous.material && now.property == previous.property &&
              now.enod == previous.enod && now.iec == previous.iec;
  // The group options (formulation, section shape) and the node pattern must match too.
  for (int k = 1; k <= 4 && reuse; k++) reuse = now.op[k] == previous.op[k];
  for (int k = 1; k <= MaxElementNodes && reuse; k++) reuse = now.present[k] == previous.present[k];
  // These two element kinds get a fresh matrix whenever heat results are in use, however alike the
  // elements are.
  if (reuse && ElementControl.HeatResults &&
      ((now.type == ElementTwod && now.enod == 4) || (now.type == ElementSolid && now.enod == 8)))
    reuse = 0;
  if (reuse) {
    double d = 0.0;
    for (int i = 0; i < 3 * MaxElementNodes; i++) {
      double x = now.rel[i] - previous.rel[i];
      d += x * x;
    }
    // The limit is for the sum of squares, so all coordinates together may deviate by about
    // 0.00001 in length.
    reuse = d <= 1.0e-10;
  }
  return reuse ? 1 : 0;
}

// Compares with the element before and then takes its place, whatever the answer. Call it once for
// each element in forming order: a second call would compare the element with itself.
int ElementReuseFlag() {
  ElementReuseRecord now;
  MakeElementReuseRecord(now);
  const int reuse = ElementReuseBetween(Previous, now);
  Previous = now;
  return reuse;
}

static int MassRoutine(int& nel, int& reuse, int& npack, double* S, int& nd, int& nd2, double* R,
                       int& lc, int*) {
  return MassElementGroup(nel, reuse, npack, S, nd, nd2, R, lc);
}

// The gap forms no matrix: it is called without S.
static int GapRoutine(int& nel, int& reuse, int& npack, double*, int& nd, int& nd2, double* R,
                      int& lc, int* nodeOffsets) {
  return GapElementGroup(nel, reuse, npack, nd, nd2, R, lc, nodeOffsets);
}

// Callers must test for null before calling. A type not listed is treated as a truss.
ElementRoutine ElementRoutineOfType(int type) {
  switch (type) {
    case ElementBeam: return BeamElementGroup;
    case ElementTwod: return PlaneElementGroup;
    case ElementSolid: return SolidElementGroup;
    case ElementMass: return MassRoutine;
    case ElementShell: return ShellElementGroup;
    case ElementSpring: return SpringElementGroup;
    case ElementGap: return GapRoutine;
    // No routine in this engine: the driver refuses such groups when the input is read.
    case ElementAxshel:
    case ElementRbar: return nullptr;
    default: return TrussElementGroup;
  }
}

// nd counts the values at the nodes, nd2 the size of the working matrix. The two larger cases
// leave room for internal values: at two values per node a 4-node plane element has nd = 8 and nd2
// = 12.
void ElementSizes(int type, int enod, int valuesPerNode, int& nd, int& nd2) {
  if (type == ElementBeam) {
    nd = nd2 = 12;
    return;
  }
  nd = enod * valuesPerNode;
  nd2 = nd;
  if (type == ElementTwod && enod == 4) nd2 = 12;
  if (type == ElementSolid && enod == 8) nd2 = 33;
}

void AccumulateNodalStresses(int nel, int stressUnit, int64_t caseBase, int* nodeOffsets,
                             const double* Rcase, int nd) {
  CurrentElementData& e = CurrentElement;
  // A supported or prescribed value also carries the element's own load there.
  if (Rcase != nullptr)
    for (int k = 1; k <= nd && k <= MaxElementValues; k++)
      if (e.Lm[k] <= 0) e.Force[k] += Rcase[k - 1];
  // The support correction above is made even when no entries can be written because the offsets
  // or the value count are missing.
  int v = e.ValuesPerNode;
  if (v < 1 || v > 6 || nodeOffsets == nullptr) return;
  int enod = nd / v;
  if (enod > MaxElementNodes) enod = MaxElementNodes;
  for (int i = 1; i <= enod; i++) {
    int p = e.Nodes[i];
    if (p <= 0) continue;
    // One entry is 116 bytes: the element number, six forces from byte 4 and eight stresses from
    // byte 52. Forces a node does not have are written as zero.
    unsigned char rec[116] = {};
    PutI32(rec, nel);
    for (int j = 1; j <= 6; j++) PutF64(rec + 4 + 8 * (j - 1), j <= v ? e.Force[(i - 1) * v + j] : 0.0);
    for (int j = 1; j <= 8; j++) PutF64(rec + 52 + 8 * (j - 1), e.NodalStress[(i - 1) * 8 + j]);
    // The sink gets node and place instead of a file position, and the node's offset is left
    // alone.
    if (NodalEntryHeld != nullptr) {
      NodalEntryHeld(stressUnit, caseBase + 4, p, i, rec, 116);
      continue;
    }
    IoWrite(stressUnit, (int64_t)nodeOffsets[p - 1] + caseBase + 4, rec, 116);
    // Moves this node's write position on, so the next element sharing it follows directly; the
    // third entry lies 232 bytes after the first.
    nodeOffsets[p - 1] += 116;
  }
}

namespace {

// A quiet NaN with a payload of its own: no computation gives it, and the routines never
// compute with a value they have not set.
constexpr uint64_t UnsetBits = 0x7FF85EED0000C0DEull;

double UnsetValue() {
  double v;
  memcpy(&v, &UnsetBits, 8);
  return v;
}

// A NaN is unequal even to itself, so the bits are compared.
bool IsUnset(double v) {
  uint64_t b;
  memcpy(&b, &v, 8);
  return b == UnsetBits;
}

}  // namespace

// Run before an element routine, this shows afterwards which stresses it really set.
// KeepSetNodalStresses saves those, and FillUnsetNodalStresses puts saved values into the gaps of
// a finished entry.
void MarkNodalStressesUnset() {
  const double u = UnsetValue();
  for (int k = 1; k <= 8 * MaxElementNodes; k++) CurrentElement.NodalStress[k] = u;
}

// place is the node's position within the element, from 1. The stresses start at byte 52, as
// AccumulateNodalStresses writes them.
void FillUnsetNodalStresses(unsigned char* entry, int place, const double* carried) {
  if (place < 1 || place > MaxElementNodes) return;
  for (int j = 1; j <= 8; j++) {
    unsigned char* at = entry + 52 + 8 * (j - 1);
    if (IsUnset(GetF64(at))) PutF64(at, carried[(place - 1) * 8 + j]);
  }
}

// Unset values leave the carried ones as they are, so each keeps the last value that was really
// computed.
void KeepSetNodalStresses(const double* values, double* carried) {
  for (int k = 1; k <= 8 * MaxElementNodes; k++)
    if (!IsUnset(values[k])) carried[k] = values[k];
}

void StaticCondensation(int n, int m, double* S, double* R, double* U, int nd2, int numlc,
                        int loadFlag, int recoveryFlag, int lc) {
  // Eliminated from the last value down, so each condensed row holds the matrix that remains
  // after the values behind it are gone: the form the mode recovery reads back.
  for (int j = n; j > m; j--) {
    double pivot = At(S, nd2, j, j);
    // A value without stiffness cannot be eliminated and is passed over; recovery sets it to zero.
    if (pivot == 0.0) continue;
    for (int a = 1; a < j; a++) {
      double saj = At(S, nd2, a, j);
      if (saj == 0.0) continue;
      // With S = (4, 2; 2, 4), R = (0, 8), n = 2 and m = 1, f is 0.5. That leaves 4 - 0.5 * 2 = 3
      // and a load of -4, so the kept value becomes -4/3.
      double f = saj / pivot;
      for (int b = 1; b < j; b++) At(S, nd2, a, b) -= f * At(S, nd2, j, b);
      if (loadFlag == 1 && R != nullptr)
        for (int k = 1; k <= numlc; k++) At(R, nd2, a, k) -= f * At(R, nd2, j, k);
    }
  }
  // Goes upward from m + 1, since row j refers only to values before it. In the example above,
  // U[2] = (8 + 2 * 4/3) / 4 = 8/3.
  if (recoveryFlag == 1 && U != nullptr) {
    for (int j = m + 1; j <= n; j++) {
      double pivot = At(S, nd2, j, j);
      if (pivot == 0.0) {
        U[j] = 0.0;
        continue;
      }
      double sum = (R != nullptr && lc >= 1) ? At(R, nd2, j, lc) : 0.0;
      for (int i = 1; i < j; i++) sum -= At(S, nd2, j, i) * U[i];
      U[j] = sum / pivot;
    }
  }
}

void WriteElementInfo(int nel, int type, double volume, const double* block, int blockOffset,
                      int blockDoubles) {
  if (nel < 1) return;
  // Records are 160 bytes and elements count from 1. The head takes 16 bytes, and a block that
  // would run past the record is left out.
  int64_t base = (int64_t)(nel - 1) * 160;
  unsigned char head[16];
  PutI32(head, nel);
  PutI32(head + 4, type);
  PutF64(head + 8, volume);
  IoWrite(ElementControl.EinUnit, base, head, 16);
  if (block != nullptr && blockDoubles > 0 && blockOffset + 8 * blockDoubles <= 160) {
    unsigned char buf[160];
    for (int i = 0; i < blockDoubles; i++) PutF64(buf + 8 * i, block[i]);
    IoWrite(ElementControl.EinUnit, base + blockOffset, buf, 8 * blockDoubles);
  }
}

int ReadElementInfoAxes(int nel, double* T) {
  if (nel < 1) return 0;
  unsigned char buf[88];
  if (!IoRead(ElementControl.EinUnit, (int64_t)(nel - 1) * 160, buf, 88)) return 0;
  // The stored number must match, which rejects a record that was never written for this element.
  if (GetI32(buf) != nel) return 0;
  for (int i = 0; i < 9; i++) T[i] = GetF64(buf + 16 + 8 * i);
  return 1;
}

// Writes number and type only; volume and axes already in the record stay.
void WriteElementInfoHead(int nel, int type) {
  if (nel < 1) return;
  unsigned char head[8];
  PutI32(head, nel);
  PutI32(head + 4, type);
  IoWrite(ElementControl.EinUnit, (int64_t)(nel - 1) * 160, head, 8);
}

void WriteModeRecord(int nel, const double* values, int count) {
  if (nel < 1 || count < 1 || count * 8 > ElementControl.Qm6RecordLength) return;
  unsigned char buf[297 * 8];
  for (int i = 0; i < count; i++) PutF64(buf + 8 * i, values[i]);
  IoWrite(ElementControl.Qm6Unit, (int64_t)(nel - 1) * ElementControl.Qm6RecordLength, buf,
          8 * count);
}

// Returns 0 and leaves values untouched when the record cannot be read or count does not fit its
// length.
int ReadModeRecord(int nel, double* values, int count) {
  if (nel < 1 || count < 1 || count * 8 > ElementControl.Qm6RecordLength) return 0;
  unsigned char buf[297 * 8];
  if (!IoRead(ElementControl.Qm6Unit, (int64_t)(nel - 1) * ElementControl.Qm6RecordLength, buf,
              8 * count))
    return 0;
  for (int i = 0; i < count; i++) values[i] = GetF64(buf + 8 * i);
  return 1;
}

// Reads the beam's member-load record of a case slot from the pressure file.
int ReadBeamMemberLoads(int nel, int lc, int codes[2], double p[4]) {
  int E = ElementControl.HighestElement;
  if (nel < 1 || lc < 1 || E < 1) return 0;
  unsigned char rec[76];
  // Records are ordered by case, then by element. With 100 elements, case 2 and element 3 start at
  // (100 + 2) * 76 = 7752.
  int64_t pos = ((int64_t)(lc - 1) * E + (nel - 1)) * 76;
  if (!IoRead(ElementControl.PressureUnit, pos, rec, 76)) return 0;
  // A first number other than 1 means that the element has no member load in this case.
  if (GetI32(rec) != 1) return 0;
  codes[0] = GetI32(rec + 4);
  p[0] = GetF64(rec + 8);
  p[1] = GetF64(rec + 16);
  codes[1] = GetI32(rec + 24);
  p[2] = GetF64(rec + 28);
  p[3] = GetF64(rec + 36);
  return 1;
}
