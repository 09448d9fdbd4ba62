// The engine's input reader, continued: materials, geometric properties and element groups;
// curves, initial conditions, prescribed displacements and print sets; ReadInputFile itself
// with its resets, and the model tables printed after reading.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "elements/elements.h"
#include "engine/Input.h"
#include "engine/Window.h"
#include "engine/util.h"

// Turns the data lines of each input section into the global tables and the work-array records,
// then completes, checks and prints them. A section or "#" line leaves what the following data
// lines depend on in shared state: the set number and line counter in InputLineState.SectionState,
// or the file-local ElementReader, CurveKind, InitialKind and PrintSetKind. ReadInputFile drives
// it: it resets the tables, passes each line to the reader of its section, and after the last line
// runs the checks that need the whole model. PrintModelTables then writes the tables through a
// ListingBlock. Tables count from 1, so entry 0 stays unused.
EngineMaterialRecord EngineMaterials[MaxMaterialSets + 1];
double PropertyPool[PropertyPoolSize + 1];
int32_t PropertyFirst[MaxPropertySets + 1];
int32_t PropertyCount[MaxPropertySets + 1];
EngineElementGroupRecord EngineElementGroups[MaxElementGroups + 1];
const char* const ElementGroupWords[11] = {"       ", "TRUSS  ", "BEAM   ", "TWOD   ", "SOLID  ",
                                           "SHELL  ", "SPRING ", "GAP    ", "AXSHEL ", "MASS   ",
                                           "RBAR   "};
EngineCurveRecord TimeCurves[MaxTimeCurves + 1];
int32_t LastTimeCurve = 0;
SpectrumCurveRecord SpectrumCurves[MaxSpectra + 1];
int32_t LastSpectrumCurve = 0;
EngineCurveRecord ConductivityCurves[MaxTemperatureCurves + 1];
EngineCurveRecord SpecificHeatCurves[MaxTemperatureCurves + 1];
int32_t HighestConductivityCurve = 0, HighestSpecificHeatCurve = 0;
PrintRangesRecord PrintRanges;
InitialConditionCountsRecord InitialConditionCounts;
ElementLineCheck ElementLineChecks[11];

namespace {

// Compares four characters only, so longer words in the calls are for reading: "SPECTRU" matches
// any keyword that begins with "SPEC". Words that agree in their first four characters, such as
// "TEMPH" and "TEMPC", must be told apart by the caller.
int KeywordIs(const char* word) { return std::strncmp(InputLineState.Keyword, word, 4) == 0; }

// Reader state of the current element group (from a "#" line to the following lines).
struct ElementReaderState {
  // Group 0 means that no group line is in force, and ReadElementLine then ignores element lines.
  // Material and property set start at 1, the same default that a 0 on the group line stands for.
  int32_t Group = 0, ENOD = 0, Material = 1, Property = 1, IEC = 0;
} ElementReader;

int CurveKind = 5;         // 1 time, 2 spectrum, 3 conductivity, 4 specific heat, 5 none
int InitialKind = 7;       // 1..6, 7 none
int PrintSetKind = 3;      // 1 nodes, 2 elements, 3 none

// Limit of the "*GPROP" line counter: the n / 8 + 2 lines of a block, or as many lines of
// seven values as a longer set needs.
int PropertyLineLimit(int n) { return std::max(n / 8 + 1, (n + 6) / 7 - 1); }

}  // namespace

// ---- materials ------------------------------------------------------------------------

void ReadMaterialSectionLine(const char* numbers) {
  int32_t v[2] = {0, 0};
  // With fewer than two readable integers nothing changes here, neither the counts nor the current
  // set.
  if (ReadFreeIntegers(numbers, v, 2) < 2) return;
  int s = v[0] == 0 ? 1 : v[0];
  if (s < 1 || s > MaxMaterialSets) {
    char what[96];
    std::snprintf(what, sizeof what, "Material set %d is outside 1 to %d", s, MaxMaterialSets);
    StopInputLine(what);
  }
  // A type other than 0 or 1 is taken as isotropic, so ReadMaterials has just two layouts to deal
  // with.
  int type = (v[1] == 0 || v[1] == 1) ? v[1] : 0;
  if (s > ModelCounts.HighestMaterial) ModelCounts.HighestMaterial = s;
  // Counts the lines that open a set, not the distinct sets: naming set 3 twice adds 2 here while
  // HighestMaterial stays 3. The listing loop therefore runs to HighestMaterial.
  ModelCounts.MaterialCount += 1;
  EngineMaterials[s].Type = type;
  EngineMaterials[s].Defined = 1;
  // Hands the set to ReadMaterials. The counter must go back to 0 with it, otherwise the first
  // line of an orthotropic set would be read with the layout of a later one.
  InputLineState.SectionState[2] = s;
  InputLineState.SectionState[0] = 0;
}

// An isotropic set takes its ten values from a single line. An orthotropic set is spread over five
// lines of different layout, and the counter in SectionState[0] tells which one is due. A line
// with too few values is dropped without moving the counter, so the next line is read in its
// place.
void ReadMaterials(const char* numbers, int, int) {
  const int s = InputLineState.SectionState[2];
  if (s < 1 || s > MaxMaterialSets) return;
  EngineMaterialRecord& m = EngineMaterials[s];
  double r[10] = {};
  if (m.Type == 0) {
    if (ReadFreeValues(numbers, "rrrrrrrrrr", nullptr, r) < 10) return;
    m.EX = r[0]; m.VXY = r[1]; m.ALX = r[2]; m.DENS = r[3]; m.HCX = r[4];
    m.CSH = r[5]; m.KEX = r[6]; m.KSX = r[7]; m.ETAN = r[8]; m.YDS = r[9];
    // G = E / (2 (1 + v)): EX = 200000 and VXY = 0.25 give 80000. This comes before the ratio is
    // adjusted below, so G follows the ratio as it was read.
    m.GXY = m.EX / ((1.0 + m.VXY) * 2.0);
    m.EY = m.EZ = m.EX;
    // At exactly 0.5 the term 1 - 2v of isotropic elasticity is zero and dividing by it fails; a
    // value just below keeps it positive. It must come before the copies to VZX and VYZ.
    if (m.VXY == 0.5) m.VXY = 0.49999991059303284;
    m.VZX = m.VYZ = m.VXY;
    m.GZX = m.GYZ = m.GXY;
    m.ALY = m.ALZ = m.ALX;
    m.HCY = m.HCZ = m.HCX;
    m.KEY = m.KEZ = m.KEX;
    m.KSY = m.KSZ = m.KSX;
    return;
  }
  int32_t& c = InputLineState.SectionState[0];
  // The layouts of the five orthotropic lines, indexed by the counter. The index stays within 0 to
  // 4 because the counter wraps to 0 after the fifth line.
  static const char* const patterns[5] = {"rrrrrr", "rrrrrrr", "rrrrrrr", "rrr", "rrrrrr"};
  const int count = static_cast<int>(std::strlen(patterns[c]));
  if (ReadFreeValues(numbers, patterns[c], nullptr, r) < count) return;
  switch (c) {
    // The Poisson's ratios come in the main program's order: NUXY, NUYZ, NUZX.
    case 0: m.EX = r[0]; m.EY = r[1]; m.EZ = r[2]; m.VXY = r[3]; m.VYZ = r[4]; m.VZX = r[5]; break;
    case 1:
      m.GXY = r[0]; m.GZX = r[1]; m.GYZ = r[2]; m.ALX = r[3]; m.ALY = r[4]; m.ALZ = r[5];
      m.DENS = r[6];
      break;
    case 2:
      m.HCX = r[0]; m.HCY = r[1]; m.HCZ = r[2]; m.CSH = r[3]; m.KEX = r[4]; m.KEY = r[5];
      m.KEZ = r[6];
      break;
    case 3: m.KSX = r[0]; m.KSY = r[1]; m.KSZ = r[2]; break;
    default:
      for (int k = 0; k < 6; ++k) m.Further[k] = r[k];
      break;
  }
  c += 1;
  // A shear modulus left at about zero is estimated from the two moduli of its plane and the
  // ratio. With EX = EY = 200 and VXY = 0.25 this gives 40000 / (200 + 1.5 * 200) = 80, the
  // isotropic value. It runs after each line: the first line already produces estimates, the
  // second replaces them with the values read, and any of those that are zero are estimated again.
  if (m.GXY <= SmallLimit && (m.EX > SmallLimit || m.EY > SmallLimit))
    m.GXY = m.EX * m.EY / (m.EX + (1.0 + 2.0 * m.VXY) * m.EY);
  if (m.GZX <= SmallLimit && (m.EX > SmallLimit || m.EZ > SmallLimit))
    m.GZX = m.EX * m.EZ / (m.EX + (1.0 + 2.0 * m.VZX) * m.EZ);
  if (m.GYZ <= SmallLimit && (m.EY > SmallLimit || m.EZ > SmallLimit))
    m.GYZ = m.EY * m.EZ / (m.EY + (1.0 + 2.0 * m.VYZ) * m.EZ);
  // After the fifth line the count starts over, so a sixth line for the same set overwrites the
  // values of the first.
  if (c >= 5) c = 0;
}

// ---- geometric properties ---------------------------------------------------------------

void ReadPropertySectionLine(const char* numbers) {
  int32_t v[2] = {0, 0};
  if (ReadFreeIntegers(numbers, v, 2) < 2) return;
  int s = v[0] == 0 ? 1 : v[0];
  // A value count of 0 stands for 1, as set number 0 stands for set 1.
  int n = v[1] == 0 ? 1 : v[1];
  char what[120];
  if (s < 1 || s > MaxPropertySets) {
    std::snprintf(what, sizeof what, "Property set %d is outside 1 to %d", s, MaxPropertySets);
    StopInputLine(what);
  }
  // The sum is formed in 64 bits so that a huge count cannot wrap round and pass. With the next
  // free position at 2095, 6 values end at 2100 and fit, while 7 would end at 2101 and stop the
  // run.
  if (n < 1 || int64_t(ModelCounts.NextPoolPosition) + n - 1 > PropertyPoolSize) {
    std::snprintf(what, sizeof what, "Property set %d of %d values exceeds the property pool of %d",
                  s, n, PropertyPoolSize);
    StopInputLine(what);
  }
  if (s > ModelCounts.HighestProperty) ModelCounts.HighestProperty = s;
  ModelCounts.PropertyCount += 1;
  // The pool is handed out upwards and nothing is given back: a set that is named again gets a new
  // stretch, and its former one stays used up.
  PropertyFirst[s] = ModelCounts.NextPoolPosition;
  PropertyCount[s] = n;
  ModelCounts.NextPoolPosition += n;
  InputLineState.SectionState[0] = 0;
  // The limit is the highest counter value still accepted, so one line more than the limit is
  // read. For n = 10 it is max(2, 1) = 2, three lines; for n = 100 it is max(13, 14) = 14, fifteen
  // lines of seven values.
  InputLineState.SectionState[1] = PropertyLineLimit(n);
  InputLineState.SectionState[2] = s;
}

void ReadGeometricProperties(const char* numbers, int, int) {
  const int s = InputLineState.SectionState[2];
  if (s < 1 || s > MaxPropertySets) return;
  int32_t& c = InputLineState.SectionState[0];
  // Lines beyond the block are ignored, so surplus data cannot run on through the pool.
  if (c > InputLineState.SectionState[1]) return;
  double r[7] = {};
  // The number of values read is not needed: r starts at zero, so places missing from a short line
  // are stored as 0.
  ReadFreeValues(numbers, "rrrrrrr", nullptr, r);
  // Each line covers seven positions. For a set that starts at position 11, the second line (c =
  // 1) begins at 18.
  const int64_t first = PropertyFirst[s] + 7 * static_cast<int64_t>(c);
  // All seven values are stored even when the set is shorter: a set of 3 values at position 1 also
  // writes positions 4 to 7. The next set opened starts at 4, and its own lines, read later,
  // replace them.
  for (int k = 0; k < 7; ++k)
    if (first + k <= PropertyPoolSize) PropertyPool[first + k] = r[k];   // spill stays in the pool
  c += 1;
}

// ---- element groups and elements --------------------------------------------------------

namespace {

// Serves messages of two or three numbers. Callers with two pass a 0 as the last argument, which
// printf ignores because the format has no place for it.
[[noreturn]] void StopElement(const char* format, int a, int b, int c) {
  char what[160];
  std::snprintf(what, sizeof what, format, a, b, c);
  StopInputLine(what);
}

// Reads nine integers: group number, nodes per element, material set, property set, element
// coordinate system and OP1 to OP4. The group's type comes from the keyword of the line, not from
// a number. Material, property and coordinate system go into ElementReader rather than the group
// table, so elements carry the values of the latest "#" line.
void ReadElementGroupLine(const char* numbers) {
  int32_t v[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  if (ReadFreeIntegers(numbers, v, 9) < 9) return;
  int group = v[0], enod = v[1], mat = v[2] == 0 ? 1 : v[2], prop = v[3] == 0 ? 1 : v[3];
  if (group < 0 || group > MaxElementGroups)
    StopElement("Element group %d is outside 1 to %d", group, MaxElementGroups, 0);
  if (mat < 1 || mat > MaxMaterialSets)
    StopElement("Element group %d: material set %d is outside 1 to %d", group, mat, MaxMaterialSets);
  if (prop < 1 || prop > MaxPropertySets)
    StopElement("Element group %d: property set %d is outside 1 to %d", group, prop, MaxPropertySets);
  // The slot of a system is its id less 2, so with 47 slots the highest id is 49. Whether that
  // system has been defined is not asked here.
  if (v[4] > MaxLocalSystems + 2)
    StopElement("Element group %d: element coordinate system %d is outside 0 to %d", group, v[4],
                MaxLocalSystems + 2);
  // Stored before the keyword is looked up, so this state follows the latest complete "#" line
  // even when its word names no element type. Group 0 makes ReadElementLine skip the lines that
  // follow.
  ElementReader.Group = group;
  ElementReader.ENOD = enod;
  ElementReader.Material = mat;
  ElementReader.Property = prop;
  ElementReader.IEC = v[4];
  int type = 0;
  // Four characters are enough to tell the ten words apart. "GAP" relies on its padding, since the
  // fourth character compared is a blank.
  for (int t = 1; t <= 10; ++t)
    if (std::strncmp(InputLineState.Keyword, ElementGroupWords[t], 4) == 0) {
      type = t;
      break;
    }
  if (type == 0 || group == 0) return;
  // The limit protects later code too: ReadElementLine and the element record have fixed room for
  // the node numbers.
  if (enod < 1 || enod > MaxElementNodes)
    StopElement("Element group %d has %d nodes per element (1 to %d)", group, enod, MaxElementNodes);
  EngineElementGroupRecord& g = EngineElementGroups[group];
  g.ElementGroupType = type;
  g.ENOD = enod;
  for (int k = 0; k < 4; ++k) g.OP[k] = v[5 + k];
  if (type == GroupPlane && enod == 4) ModelCounts.Plane4Flag = 1;
  if (type == GroupSolid && enod == 8) ModelCounts.Solid8Flag = 1;
}

// Stores element `nel` with its nodes; every node must be a defined node (a beam's third,
// orienting node may be left 0).
void StoreElement(int nel, const int32_t* nodes, int enod, int type) {
  // The existence test is made as each element is stored, so the nodes must come before the
  // elements in the file. The range test has to stay in front of NodeExistence, which uses the
  // number as an index.
  for (int k = 0; k < enod; ++k) {
    const int node = nodes[k];
    if (node == 0 && type == GroupBeam && k == 2) continue;
    if (node < 1 || node > ProblemSizes.N || NodeExistence(node) < 0)
      StopElement("Element %d: node %d (place %d) is not a defined node", nel, node, k + 1);
  }
  // Shells are formulated for three and four nodes only; nothing else runs as a shell.
  if (type == GroupShell && enod != 3 && enod != 4)
    StopElement("Element %d: a shell element of %d nodes is not available (3 or 4 nodes)", nel, enod, 0);
  if (nel > ModelCounts.HighestElement) ModelCounts.HighestElement = nel;
  // Counts elements stored, so an element number given twice counts twice, and its later data
  // replace the earlier. HighestElement is the bound for walking the table.
  ModelCounts.NELEM += 1;
  // The record is written after the node and shell checks have passed. Words beyond enod keep what
  // they held, 0 after ResetWorkTables, so a reader must take the number of nodes from the group's
  // ENOD.
  int32_t* rec = ElementRecord(nel);
  rec[ElemGroup] = ElementReader.Group;
  rec[ElemMaterial] = ElementReader.Material;
  rec[ElemProperty] = ElementReader.Property;
  rec[ElemIEC] = ElementReader.IEC;
  for (int k = 0; k < enod; ++k) rec[ElemNode1 + k] = nodes[k];
  // The check of the element type sees the record already in the table. A null entry means no
  // check; a refusal ends the run with the message that the check wrote.
  if (type >= 1 && type <= 10 && ElementLineChecks[type]) {
    char message[160] = "";
    if (!ElementLineChecks[type](nel, rec, message, sizeof message)) StopInputLine(message);
  }
}

void ReadElementLine(const char* numbers) {
  const int group = ElementReader.Group;
  if (group <= 0 || group > MaxElementGroups) return;
  const EngineElementGroupRecord& g = EngineElementGroups[group];
  // A group number that was never given a type has ENOD 0, so its element lines hold four integers
  // and no nodes.
  const int enod = std::clamp(static_cast<int>(g.ENOD), 0, MaxElementNodes);
  // A line holds enod + 4 integers. With enod = 8, v[0] is the element, v[1] to v[8] its nodes,
  // v[9] the last element of the series, v[10] the element step and v[11] the node increment. The
  // pattern also needs room for its terminator, so both buffers must grow if MaxElementNodes is
  // raised above 11.
  char pattern[16];
  std::memset(pattern, 'i', static_cast<size_t>(enod + 4));
  pattern[enod + 4] = '\0';
  int32_t v[16] = {};
  if (ReadFreeValues(numbers, pattern, v, nullptr) < enod + 4) return;
  int nel = v[0];
  int32_t nodes[MaxElementNodes] = {};
  for (int k = 0; k < enod; ++k) nodes[k] = v[1 + k];
  const int nel2 = v[enod + 1], inc = v[enod + 2], ninc = v[enod + 3];
  // Tests the whole series before its first element is stored, so a bad end number does not leave
  // half a series behind.
  StopSeriesOutside("element", nel, nel2, inc, static_cast<int>(ProblemSizes.E));
  // One line can generate a row of elements. Element 1 with nodes 1 and 2, last element 3, step 1
  // and node increment 1 gives elements 1 (1, 2), 2 (2, 3) and 3 (3, 4).
  for (;;) {
    StoreElement(nel, nodes, enod, g.ElementGroupType);
    if (!NextSeriesMember(nel, nel2, inc, &nel)) return;
    for (int k = 0; k < enod; ++k) {
      // A 0 is a beam's omitted orienting node. It must stay 0 through the series, or the
      // increment would turn it into a real node number.
      if (nodes[k] == 0) continue;
      // Added in 64 bits because an overflow of the 32-bit node number would be undefined. A
      // result that fits but names no defined node is caught by StoreElement in the next round.
      const int64_t node = int64_t(nodes[k]) + ninc;
      if (node < INT32_MIN || node > INT32_MAX)
        StopElement("Element %d: the node increment %d takes node %d out of range", nel, ninc,
                    nodes[k]);
      nodes[k] = static_cast<int32_t>(node);
    }
  }
}

}  // namespace

void ReadElements(const char* numbers, int, int) {
  if (InputLineState.LineKind == 2) ReadElementGroupLine(numbers);
  else ReadElementLine(numbers);
}

// ---- curves -------------------------------------------------------------------------------

namespace {

[[noreturn]] void StopCurve(const char* format, int a, int b) {
  char what[140];
  std::snprintf(what, sizeof what, format, a, b);
  StopInputLine(what);
}

// Reads up to three pairs from a line into the points that the line counter points to. The curve
// must have been opened by a "#" line, which sets Points and puts the counter back to 0.
void ReadCurvePairs(EngineCurveRecord& curve, const char* numbers) {
  int32_t& c = InputLineState.SectionState[0];
  // A harmonic curve has no pairs: its seven coefficients stand in X[1] to X[7] and Y is not used.
  // A second complete line would overwrite them.
  if (curve.Points == HarmonicCurve) {
    double r[7] = {};
    if (ReadFreeValues(numbers, "rrrrrrr", nullptr, r) < 7) return;
    for (int k = 0; k < 7; ++k) curve.X[k + 1] = r[k];
    c += 1;
    return;
  }
  // For a curve of 5 points the first line fills points 1 to 3 and the second 4 and 5. A third
  // would begin at 7, past the end, and is ignored.
  const int first = 3 * c + 1;
  if (curve.Points <= 0 || first > curve.Points) return;
  double r[6] = {};
  // Six values must be readable even when fewer are needed: the second line of a 5-point curve
  // uses only four of them. A line that fails is skipped and the counter stays, so the next line
  // fills the same points.
  if (ReadFreeValues(numbers, "rrrrrr", nullptr, r) < 6) return;
  const int last = std::min(3 * c + 3, static_cast<int>(curve.Points));
  for (int p = first; p <= last; ++p) {
    curve.X[p] = r[2 * (p - first)];
    curve.Y[p] = r[2 * (p - first) + 1];
  }
  c += 1;
}

}  // namespace

// A "#" line chooses the kind of curve, clears the table entry and makes it the current one; the
// data lines that follow fill it point by point. The curve number is kept in SectionState[2] and
// the line counter in SectionState[0].
void ReadCurves(const char* numbers, int, int) {
  int32_t& current = InputLineState.SectionState[2];
  if (InputLineState.LineKind == 2) {
    CurveKind = 5;
    if (KeywordIs("TIME")) CurveKind = 1;
    else if (KeywordIs("SPECTRU")) CurveKind = 2;
    else if (KeywordIs("TEMP"))
      // "#TEMPC" (and the engine's own "#TEMPSC") are specific-heat curves; the fifth
      // character tells them from the conductivity curves of "#TEMPH".
      CurveKind = (InputLineState.Keyword[4] == 'C' || InputLineState.Keyword[4] == 'S') ? 4 : 3;
    // Cleared before the line is read. If the keyword is unknown or the values are incomplete, the
    // following data lines find no current curve and are ignored instead of running into the
    // previous one.
    current = 0;
    InputLineState.SectionState[0] = 0;
    if (CurveKind == 5) return;
    int32_t v[3] = {0, 0, 0};
    double damping = 0.0;
    if (CurveKind == 1) {
      if (ReadFreeIntegers(numbers, v, 3) < 3) return;
      const int n = v[0];
      if (n < 1 || n > MaxTimeCurves) StopCurve("Time curve %d is outside 1 to %d", n, MaxTimeCurves);
      int points = v[2];
      // The point count does not matter for a harmonic curve (v[1] == 1), so it is not checked
      // there.
      if (v[1] != 1 && points > MaxCurvePoints)
        StopCurve("Time curve %d has more than %d points", n, MaxCurvePoints);
      // A curve number used again starts from an empty record, so no points of the earlier curve
      // remain behind a shorter new one.
      TimeCurves[n] = EngineCurveRecord{};
      TimeCurves[n].Points = v[1] == 1 ? HarmonicCurve : std::max(points, 0);
      LastTimeCurve = n;
      // A curve with no points is not made current, so data lines after it are ignored. A harmonic
      // curve is made current whatever its point count says.
      current = (v[1] != 1 && points <= 0) ? 0 : n;
    } else if (CurveKind == 2) {
      // The two integers go to v and the real to damping, each type filling its own target in
      // turn.
      if (ReadFreeValues(numbers, "iir", v, &damping) < 3) return;
      const int n = v[0];
      if (n < 1 || n > MaxSpectra) StopCurve("Spectrum curve %d is outside 1 to %d", n, MaxSpectra);
      if (v[1] > MaxSpectrumPoints)
        StopCurve("Spectrum curve %d has more than %d points", n, MaxSpectrumPoints);
      SpectrumCurves[n] = SpectrumCurveRecord{};
      SpectrumCurves[n].Points = std::max(v[1], 0);
      SpectrumCurves[n].Damping = damping;
      LastSpectrumCurve = n;
      current = n;
    } else {
      if (ReadFreeIntegers(numbers, v, 2) < 2) return;
      const int n = v[0];
      if (n < 1 || n > MaxTemperatureCurves)
        StopCurve("Temperature curve %d is outside 1 to %d", n, MaxTemperatureCurves);
      if (v[1] > MaxCurvePoints)
        StopCurve("Temperature curve %d has more than %d points", n, MaxCurvePoints);
      // Conductivity and specific heat are numbered separately: curve 3 of "#TEMPH" and curve 3 of
      // "#TEMPC" are different curves.
      EngineCurveRecord* table = CurveKind == 3 ? ConductivityCurves : SpecificHeatCurves;
      int32_t& highest = CurveKind == 3 ? HighestConductivityCurve : HighestSpecificHeatCurve;
      table[n] = EngineCurveRecord{};
      table[n].Points = std::max(v[1], 0);
      if (n > highest) highest = n;
      current = v[1] <= 0 ? 0 : n;
    }
    return;
  }
  const int n = current;
  if (n < 1) return;
  if (CurveKind == 1 && n <= MaxTimeCurves) {
    ReadCurvePairs(TimeCurves[n], numbers);
  } else if (CurveKind == 2 && n <= MaxSpectra) {
    // The same three pairs per line as in ReadCurvePairs, written out here because the spectrum
    // record has arrays of its own in place of X and Y.
    SpectrumCurveRecord& s = SpectrumCurves[n];
    int32_t& c = InputLineState.SectionState[0];
    const int first = 3 * c + 1;
    if (s.Points <= 0 || first > s.Points) return;
    double r[6] = {};
    if (ReadFreeValues(numbers, "rrrrrr", nullptr, r) < 6) return;
    const int last = std::min(3 * c + 3, static_cast<int>(s.Points));
    for (int p = first; p <= last; ++p) {
      s.Frequency[p] = r[2 * (p - first)];
      s.Value[p] = r[2 * (p - first) + 1];
    }
    c += 1;
  } else if (CurveKind == 3 && n <= MaxTemperatureCurves) {
    ReadCurvePairs(ConductivityCurves[n], numbers);
  } else if (CurveKind == 4 && n <= MaxTemperatureCurves) {
    ReadCurvePairs(SpecificHeatCurves[n], numbers);
  }
}

// ---- initial conditions, prescribed displacements, print sets ------------------------

void ReadInitialVectorLine(const char* numbers, double* table, int capacity) {
  int32_t iv[3] = {0, 0, 0};
  double v[3] = {};
  // The line holds the node, three components, the last node and the step. The integers collect in
  // iv in that order, so iv[1] and iv[2] come from behind the reals.
  if (ReadFreeValues(numbers, "irrrii", iv, v) < 6) return;
  int nd = iv[0];
  const int nd2 = iv[1], inc = iv[2];
  // Only the range is tested, not whether the nodes are defined, so these lines may stand before
  // the nodes in the file. The range test is what keeps the writes below inside the table.
  StopSeriesOutside("node", nd, nd2, inc, capacity);
  for (;;) {
    for (int k = 0; k < 3; ++k) table[3 * static_cast<int64_t>(nd - 1) + k] = v[k];
    if (!NextSeriesMember(nd, nd2, inc, &nd)) return;
  }
}

void ReadInitialConditions(const char* numbers, int, int) {
  if (InputLineState.LineKind == 2) {
    static const char* const words[6] = {"DISPLAC", "VELOCIT", "ACCELER", "TEMPERA", "VOLTAGE", "HEAD   "};
    InitialKind = 7;
    for (int k = 0; k < 6; ++k)
      if (KeywordIs(words[k])) {
        InitialKind = k + 1;
        break;
      }
    return;
  }
  InitialConditionCountsRecord& c = InitialConditionCounts;
  switch (InitialKind) {
    case 1:
      ReadInitialVectorLine(numbers, InputArrays.InitialDisplacements, ProblemSizes.N);
      // Counts lines, not nodes, unlike FieldValues, which goes up by one for each node given a
      // value.
      c.DisplacementLines += 1;
      return;
    case 2:
      ReadInitialVectorLine(numbers, InputArrays.InitialVelocities, ProblemSizes.N);
      c.VelocityLines += 1;
      return;
    case 3:
      ReadInitialVectorLine(numbers, InputArrays.InitialAccelerations, ProblemSizes.N);
      c.AccelerationLines += 1;
      return;
    case 4:
    case 5:
    case 6:
      break;
    default:
      return;
  }
  // InitialKind 4, 5 and 6 belong to MODEX 5, 6 and 7, so a temperature line in any other analysis
  // is ignored. MODEX must therefore be set before these lines are read.
  if (AnalysisControl.MODEX != InitialKind + 1) return;   // 5 heat, 6 electric, 7 seepage
  int32_t iv[3] = {0, 0, 0};
  double value = 0.0;
  if (ReadFreeValues(numbers, "irii", iv, &value) < 4) return;
  int nd = iv[0];
  const int nd2 = iv[1], inc = iv[2];
  // Unlike the vector lines above, the series stops with a warning at the first node that is not
  // defined, so nodes must come earlier in the file. Values stored up to that point stay.
  ForInputSeries(nd, nd2, inc, "node", ProblemSizes.N, [](int n) { return NodeExistence(n) >= 0; }, [&](int n) {
    InputArrays.InitialFieldValues[n - 1] = value;
    c.FieldValues += 1;
  });
}

// Uses the storage of the initial displacements, but with six values per node instead of three:
// node 2 takes places 6 to 11 here and 3 to 5 there. Values from the two sections would overwrite
// each other.
void ReadPrescribedDisplacements(const char* numbers, int, int) {
  int32_t nd = 0;
  double v[6] = {};
  if (ReadFreeValues(numbers, "irrrrrr", &nd, v) < 7) return;
  // A line for an undefined node is passed over without a message. The range is tested first
  // because NodeExistence indexes with the number.
  if (nd < 1 || nd > ModelCounts.HighestNode || NodeExistence(nd) < 0) return;
  for (int k = 0; k < 6; ++k) InputArrays.InitialDisplacements[6 * static_cast<int64_t>(nd - 1) + k] = v[k];
}

void ReadPrintSets(const char* numbers, int, int) {
  if (InputLineState.LineKind == 2) {
    PrintSetKind = KeywordIs("NDPSET") ? 1 : KeywordIs("ELPSET") ? 2 : 3;
    return;
  }
  if (PrintSetKind == 3) return;
  // The count and the table must be chosen by the same test, as one indexes the other.
  int32_t& count = PrintSetKind == 1 ? PrintRanges.NodeCount : PrintRanges.ElementCount;
  int32_t (*ranges)[2] = PrintSetKind == 1 ? PrintRanges.Node : PrintRanges.Element;
  if (count >= MaxPrintRanges) {
    WriteUnitLine(UnitListing, " Warning - more than 20 print ranges: the range is not used");
    return;
  }
  count += 1;
  int32_t v[2] = {0, 0};
  // Numbers that are missing stay 0, and the line still takes up one of the 20 ranges.
  ReadFreeIntegers(numbers, v, 2);
  ranges[count][0] = v[0];
  ranges[count][1] = v[1];
}

// ---- resets and the work-array layout --------------------------------------------------

void ResetInputTables() {
  // Puts every table back to its declared default. The hooks in LoadReaderHooks and the entries of
  // ElementLineChecks are left alone, so what was plugged in before a run stays in force.
  AnalysisControl = AnalysisControlRecord{};
  NonlinearControl = NonlinearControlRecord{};
  FrequencyControl = FrequencyControlRecord{};
  DynamicControl = DynamicControlRecord{};
  SpectrumControl = SpectrumControlRecord{};
  HeatControl = HeatControlRecord{};
  LoadCaseControl = LoadCaseControlRecord{};
  LoadPresence = LoadPresenceRecord{};
  ModelCounts = ModelCountsRecord{};
  for (auto& s : LocalSystems) s = LocalSystemRecord{};
  for (auto& s : MultipointSets) s = MultipointSetRecord{};
  std::memset(TitleLines, 0, sizeof TitleLines);
  TitleLineCount = 0;
  InputLineState = InputLineStateRecord{};
  for (auto& m : EngineMaterials) m = EngineMaterialRecord{};
  std::fill(std::begin(PropertyPool), std::end(PropertyPool), 0.0);
  std::fill(std::begin(PropertyFirst), std::end(PropertyFirst), 0);
  std::fill(std::begin(PropertyCount), std::end(PropertyCount), 0);
  for (auto& g : EngineElementGroups) g = EngineElementGroupRecord{};
  for (auto& c : TimeCurves) c = EngineCurveRecord{};
  for (auto& c : SpectrumCurves) c = SpectrumCurveRecord{};
  for (auto& c : ConductivityCurves) c = EngineCurveRecord{};
  for (auto& c : SpecificHeatCurves) c = EngineCurveRecord{};
  LastTimeCurve = LastSpectrumCurve = 0;
  HighestConductivityCurve = HighestSpecificHeatCurve = 0;
  PrintRanges = PrintRangesRecord{};
  InitialConditionCounts = InitialConditionCountsRecord{};
  // The readers' own state has to go with the tables. Data lines before the first "#" line of
  // their section then find no group or kind and are ignored, instead of continuing with that of a
  // previous run.
  ElementReader = ElementReaderState{};
  CurveKind = 5;
  InitialKind = 7;
  PrintSetKind = 3;
}

int InputArraysFromPartition(WorkArrayPartitionRecord& areas, InputArraysRecord& arrays) {
  const int64_t N = ProblemSizes.N;
  arrays = InputArraysRecord{};
  // Six doubles beyond 15N leave room for the prescribed values of at least one node: 100 nodes
  // need 1506. On failure the pointers stay null, because the record was cleared just before.
  if (!areas.A1 || areas.A11Doubles < 15 * N + 6) return 0;
  arrays.PrescribedIndex = areas.A1;
  arrays.FieldLoadMarker = areas.A1 + N;
  arrays.Unused = areas.A1 + 2 * N;
  arrays.NodalFlux = areas.A11;
  arrays.InitialFieldValues = areas.A11 + N;
  arrays.HeatVoltage = areas.A11 + 2 * N;
  // The piece spans 6N doubles, enough for the six values per node of "*PDISP". For N = 10,
  // counted from 0, displacements take 30 to 89, velocities 90 to 119, accelerations 120 to 149,
  // and the prescribed pool starts at 150.
  arrays.InitialDisplacements = areas.A11 + 3 * N;
  arrays.InitialVelocities = areas.A11 + 9 * N;
  arrays.InitialAccelerations = areas.A11 + 12 * N;
  arrays.PrescribedPool = areas.A11 + 15 * N;
  arrays.PrescribedPoolSize = areas.A11Doubles - 15 * N;
  arrays.Coordinates = areas.A6;
  arrays.ConstraintSystem = areas.A7;
  arrays.NodeExists = areas.A8;
  arrays.ConstraintCodes = areas.A9;
  arrays.ElementTable = areas.A10;
  return 1;
}

namespace {

void ResetWorkTables(InputArraysRecord& a) {
  const int64_t N = ProblemSizes.N, E = ProblemSizes.E;
  for (int64_t i = 0; i < N; ++i) {
    // The mark is -1 because pool index 0 is a real position. The same holds for the constraint
    // system below, where 0 can be named by a constraint line and -1 means that the node has none.
    a.PrescribedIndex[i] = -1;
    a.FieldLoadMarker[i] = 0;
    a.Unused[i] = 0;
    a.NodalFlux[i] = 0.0;
    a.InitialFieldValues[i] = 0.0;
    a.HeatVoltage[i] = 0.0;
    a.ConstraintSystem[i] = -1;
    a.NodeExists[i] = -1;
  }
  std::fill(a.Coordinates, a.Coordinates + 3 * N, 0.0);
  // One fill covers displacements (6N), velocities (3N) and accelerations (3N), which works only
  // while the three pieces lie one behind the other as InputArraysFromPartition places them.
  std::fill(a.InitialDisplacements, a.InitialDisplacements + 12 * N, 0.0);
  std::fill(a.ConstraintCodes, a.ConstraintCodes + 6 * N, 0);
  std::fill(a.ElementTable, a.ElementTable + ElementRecordWords * E, 0);
  // The group word -1 marks an element that no line has defined; PrintConnectivity skips it. It
  // must follow the fill with zeros.
  for (int64_t e = 0; e < E; ++e) a.ElementTable[ElementRecordWords * e] = -1;
}

// After reading: the "#NODAL" defaults hold for every node without a constraint line of its
// own, and every local system that constraints name must exist.
void FinishConstraints() {
  for (int n = 1; n <= ModelCounts.HighestNode; ++n) {
    if (NodeExistence(n) < 0) continue;
    // Negative means that no constraint line named the node. Ids up to 2 have no slot in
    // LocalSystems and need no test; id 3 is slot 1. Testing after the last line lets a system be
    // defined behind the constraints that use it.
    const int system = NodeConstraintSystem(n);
    if (system < 0) {
      // Only a default of 1 is carried over; other codes leave the node's freedom as it is.
      for (int k = 0; k < 6; ++k)
        if (ModelCounts.DefaultCodes[k] == 1) ConstraintCode(n, k) = 1;
    } else if (system > 2 && LocalSystems[system - 2].Type < 0) {
      char text[140];
      std::snprintf(text, sizeof text,
                    " STOP - Node %d: constraint coordinate system %d is not defined", n, system);
      StopRun(text);
    }
  }
}

// A node that only orients beams (the third node of a three-node beam, in no element as one
// of its own nodes) has no stiffness: its six freedoms are fixed, so that the main program's
// reference-point nodes never leave the stiffness matrix singular.
void FixOrientationNodes() {
  const int highest = ModelCounts.HighestNode;
  if (highest < 1) return;
  // A role can rise but not fall: a node that orients one beam and is an end of another finishes
  // as 2, in whichever order the elements come. Nodes in no element keep 0 and are not touched.
  std::vector<char> role(static_cast<size_t>(highest) + 1, 0);   // 1 orients, 2 carries
  for (int e = 1; e <= ModelCounts.HighestElement; ++e) {
    const int32_t* rec = ElementRecord(e);
    const int group = rec[ElemGroup];
    if (group < 1 || group > MaxElementGroups) continue;
    const EngineElementGroupRecord& g = EngineElementGroups[group];
    const int enod = std::clamp(static_cast<int>(g.ENOD), 0, MaxElementNodes);
    for (int k = 0; k < enod; ++k) {
      const int node = rec[ElemNode1 + k];
      if (node < 1 || node > highest) continue;
      const bool orients = g.ElementGroupType == GroupBeam && enod == 3 && k == 2;
      role[static_cast<size_t>(node)] = orients ? std::max<char>(role[static_cast<size_t>(node)], 1) : 2;
    }
  }
  // The codes are set without giving the node a constraint system, so an orienting node without a
  // constraint line of its own does not appear in the constraint table of the listing.
  for (int n = 1; n <= highest; ++n)
    if (role[static_cast<size_t>(n)] == 1 && NodeExistence(n) >= 0)
      for (int k = 0; k < 6; ++k) ConstraintCode(n, k) = 1;
}

// Every shell element's section must be complete once the whole file is read: the layer
// thicknesses, material sets and angles of a layered section, and defined layer materials.
void CheckShellSections() {
  for (int e = 1; e <= ModelCounts.HighestElement; ++e) {
    const int32_t* rec = ElementRecord(e);
    const int group = rec[ElemGroup];
    if (group < 1 || group > MaxElementGroups) continue;
    const EngineElementGroupRecord& g = EngineElementGroups[group];
    if (g.ElementGroupType != GroupShell) continue;
    // OP1 is the number of layers; zero or less stands for one.
    const int nlay = g.OP[0] <= 0 ? 1 : g.OP[0];
    const int gp = rec[ElemProperty];
    // A property set that was never opened counts as having no values, so the test below stops the
    // run before its pool position is used.
    const int count = (gp >= 1 && gp <= MaxPropertySets && PropertyFirst[gp] > 0) ? PropertyCount[gp] : 0;
    char text[200];
    if (nlay > MaxShellLayers) {
      std::snprintf(text, sizeof text, " STOP - Element %d: %d shell layers (at most %d)", e, nlay, MaxShellLayers);
      StopRun(text);
    }
    // A single layer needs just its thickness. Several layers need three values each: 3 layers
    // need 9.
    if (count < 1 || (nlay > 1 && count < 3 * nlay)) {
      std::snprintf(text, sizeof text,
                    " STOP - Element %d: property set %d has %d values, a shell of %d layers needs %d", e, gp,
                    count, nlay, nlay > 1 ? 3 * nlay : 1);
      StopRun(text);
    }
    const int first = PropertyFirst[gp];
    const int own = rec[ElemMaterial];
    for (int i = 1; i <= nlay; ++i) {
      int m = own;
      // The material sets follow the thicknesses. With 3 layers and a set that starts at 11, the
      // material of layer 2 is at 11 + 3 + 2 - 1 = 15. A single layer with only a thickness has no
      // such value and keeps the element's own material, as does an entry of zero or less.
      if (nlay + i <= count && first + nlay + i - 1 <= PropertyPoolSize) {
        const int layer = static_cast<int>(PropertyPool[first + nlay + i - 1]);
        if (layer > 0) m = layer;
      }
      ShellLayerWords words;
      if (!ShellMaterialWords(m, words)) {
        std::snprintf(text, sizeof text, " STOP - Element %d: material set %d of shell layer %d is not defined", e,
                      m, i);
        StopRun(text);
      }
    }
  }
}

}  // namespace

// Returns 0 and leaves `out` untouched for a number outside 1 to 99 or a set that no line defined,
// so a caller must test the result before using the words.
int ShellMaterialWords(int set, ShellLayerWords& out) {
  if (set < 1 || set > MaxMaterialSets || !EngineMaterials[set].Defined) return 0;
  const EngineMaterialRecord& m = EngineMaterials[set];
  out.EX = m.EX, out.EY = m.EY, out.VXY = m.VXY, out.GXY = m.GXY, out.GYZ = m.GYZ, out.GZX = m.GZX;
  out.DENS = m.DENS, out.ALX = m.ALX, out.ALY = m.ALY;
  out.ET = m.ETAN, out.SIGY = m.YDS, out.Type = m.Type;
  for (int k = 0; k < 6; ++k) out.Strength[k] = m.Further[k];
  return 1;
}

// ---- the listing tables -------------------------------------------------------------------

namespace {

// The tables' lines are put together in place and go to the listing a block at a time, as one
// text of lines that WriteUnitLine ends: the same bytes as a write per line, without a
// temporary string or a stream call per line. Whatever else writes to the listing (the load
// reader's tables) comes after a Flush; the destructor writes what is left.
class ListingBlock {
 public:
  // The room of one line that Open hands out; no table line comes near it.
  static constexpr size_t LineRoom = 512;

  // The buffer is left uninitialized; only the part up to used_ ever holds text.
  ListingBlock() : text_(new char[Size]) {}
  ~ListingBlock() { Flush(); }
  ListingBlock(const ListingBlock&) = delete;
  ListingBlock& operator=(const ListingBlock&) = delete;

  // Where the next line is put together, with LineRoom characters of room.
  char* Open() {
    // The extra 1 is for the line end that Close adds. Open does not claim the space: used_ moves
    // only in Close, so a line that is opened and not closed is overwritten by the next.
    if (used_ + LineRoom + 1 > Size) Flush();
    return text_.get() + used_;
  }
  // The line put together from Open's place up to end.
  void Close(char* end) {
    *end = '\n';
    used_ = static_cast<size_t>(end + 1 - text_.get());
  }
  void Line(const char* text) {
    const size_t n = std::strlen(text);
    // A text longer than the room of a line goes straight to the listing. The block has to be
    // written first, or the lines before it would come out after it.
    if (n > LineRoom) {
      Flush();
      WriteUnitLine(UnitListing, text);
      return;
    }
    char* p = Open();
    std::memcpy(p, text, n);
    Close(p + n);
  }
  void Empty(int count = 1) {
    for (int i = 0; i < count; ++i) Close(Open());
  }
  void Flush() {
    if (used_ == 0) return;
    // The last line end becomes the terminator: "AB", "CD" are held as two ended lines and go out
    // as one text whose final end WriteUnitLine supplies. Without this an empty line would follow
    // each block.
    text_[used_ - 1] = '\0';   // WriteUnitLine ends the last line
    WriteUnitLine(UnitListing, text_.get());
    used_ = 0;
  }

 private:
  static constexpr size_t Size = size_t(1) << 16;
  std::unique_ptr<char[]> text_;
  size_t used_ = 0;
};

// Copies without a terminator and returns the place behind the text, so calls can be nested to
// build a line from left to right. Nothing checks the room here; the line must stay within
// LineRoom.
char* Put(char* at, const char* text) {
  const size_t n = std::strlen(text);
  std::memcpy(at, text, n);
  return at + n;
}
char* Blanks(char* at, int count) {
  std::memset(at, ' ', static_cast<size_t>(count));
  return at + count;
}
char* E(char* at, double v) { return PutFieldE(at, v, 12, 4); }
char* I(char* at, long long v, int w) { return PutFieldI(at, v, w); }

void PrintTitle(ListingBlock& out) {
  out.Empty(2);
  out.Line("T I T L E    O F   T H E    P R O B L E M");
  out.Empty();
  for (int k = 1; k <= TitleLineCount && k <= MaxTitleLines; ++k) {
    char* p = out.Open();
    const size_t n = std::min<size_t>(std::strlen(TitleLines[k]), 80);
    std::memcpy(p, TitleLines[k], n);
    // Short titles are filled with blanks, so each title line is 80 characters wide.
    out.Close(Blanks(p + n, static_cast<int>(80 - n)));
  }
}

void PrintCoordinateSystems(ListingBlock& out) {
  out.Empty(2);
  out.Line("C O O R D I N A T E    S Y S T E M");
  out.Empty();
  out.Line("IDCSY   CSTYP    ORIGIN              TRANSFORMATION MATRIX ");
  for (int slot = 1; slot <= MaxLocalSystems; ++slot) {
    const LocalSystemRecord& s = LocalSystems[slot];
    if (s.Type < 0) continue;
    for (int r = 0; r < 3; ++r) {
      char* p = out.Open();
      // The first of the three rows carries the system id (slot + 2) and its type. The other two
      // get 11 blanks, the same width: 1 + 2 + 3 + 5.
      p = r == 0 ? I(Put(I(Put(p, " "), slot + 2, 2), "   "), s.Type, 5) : Blanks(p, 11);
      p = E(Put(p, "  "), s.Origin[r]);
      // Row r of the axis matrix: axis r + 1 in global components.
      for (int c = 0; c < 3; ++c) p = E(Put(p, "  "), s.Axes[c * 3 + r]);
      out.Close(p);
    }
  }
}

void PrintNodes(ListingBlock& out) {
  out.Empty();
  out.Line("N O D A L    I N F O R M A T I O N");
  out.Empty();
  out.Line("   ND        X           Y           Z   ");
  for (int n = 1; n <= ModelCounts.HighestNode; ++n) {
    if (NodeExistence(n) < 0) continue;
    char* p = Put(I(out.Open(), n, 5), "  ");
    for (int k = 0; k < 3; ++k) p = E(p, NodeCoordinate(n, k));
    out.Close(p);
  }
}

// " NAME = value   NAME = value ...": a line of named material values.
struct NamedValue {
  const char* Name;
  double Value;
};
void PrintNamedValues(ListingBlock& out, std::initializer_list<NamedValue> values) {
  char* p = out.Open();
  const char* lead = " ";
  for (const NamedValue& v : values) {
    p = E(Put(Put(p, lead), v.Name), v.Value);
    lead = "   ";
  }
  out.Close(p);
}

void PrintMaterials(ListingBlock& out) {
  out.Empty(2);
  out.Line("M A T E R I A L    I N F O R M A T I O N");
  // Runs through all numbers up to the highest, so a set that no line defined also appears, as an
  // isotropic one with zeros.
  for (int s = 1; s <= ModelCounts.HighestMaterial; ++s) {
    const EngineMaterialRecord& m = EngineMaterials[s];
    out.Empty();
    char* p = Put(I(Put(out.Open(), "MATERIAL SET NUMBER ="), s, 3), "     ");
    out.Close(Put(p, m.Type == 1 ? "(ORTHOTROPIC MATERIAL)" : "(ISOTROPIC MATERIAL)"));
    PrintNamedValues(out, {{"EX  = ", m.EX}, {"EY  = ", m.EY}, {"EZ  = ", m.EZ}});
    PrintNamedValues(out, {{"VXY = ", m.VXY}, {"VZX = ", m.VZX}, {"VYZ = ", m.VYZ}});
    PrintNamedValues(out, {{"GXY = ", m.GXY}, {"GZX = ", m.GZX}, {"GYZ = ", m.GYZ}});
    PrintNamedValues(out, {{"ALX = ", m.ALX}, {"ALY = ", m.ALY}, {"ALZ = ", m.ALZ}});
    PrintNamedValues(out, {{"DENS= ", m.DENS}, {"CSH = ", m.CSH}});
    PrintNamedValues(out, {{"HCX = ", m.HCX}, {"HCY = ", m.HCY}, {"HCZ = ", m.HCZ}});
  }
}

void PrintProperties(ListingBlock& out) {
  out.Empty(2);
  out.Line("G E O M E T R I C    P R O P E R T I E S");
  for (int s = 1; s <= ModelCounts.HighestProperty; ++s) {
    if (PropertyFirst[s] == 0) continue;
    out.Empty();
    out.Close(I(Put(out.Open(), "SET NUMBER = "), s, 5));
    out.Line("       G1           G2           G3           G4           G5");
    const int n = PropertyCount[s];
    // A null p means that no line is open. A line is opened with its first value and closed after
    // five or at the end of the set, so 12 values print as 5, 5 and 2 and no empty line follows an
    // exact multiple.
    char* p = nullptr;
    for (int k = 0; k < n; ++k) {
      const int64_t at = PropertyFirst[s] + k;
      if (!p) p = out.Open();
      p = E(Put(p, " "), at <= PropertyPoolSize ? PropertyPool[at] : 0.0);
      if ((k + 1) % 5 == 0 || k + 1 == n) {
        out.Close(p);
        p = nullptr;
      }
    }
  }
}

void PrintConstraints(ListingBlock& out) {
  out.Empty(2);
  char* p = Put(out.Open(), "C O N S T R A I N T S   ");
  for (int k = 0; k < 6; ++k) p = I(p, ModelCounts.DefaultCodes[k], 4);
  out.Close(p);
  out.Empty();
  out.Line("   ND   IDCSY   IDCODE       DX          DY          DZ");
  if (ModelCounts.ModelDofCount > 3) out.Line("                             RX          RY          RZ");
  for (int n = 1; n <= ModelCounts.HighestNode; ++n) {
    // Only nodes with a constraint line of their own are listed; those that just took the "#NODAL"
    // defaults are left out, and the defaults stand in the heading.
    if (NodeExistence(n) < 0 || NodeConstraintSystem(n) < 0) continue;
    p = Put(I(Put(I(out.Open(), n, 5), " "), NodeConstraintSystem(n), 5), "     ");
    // The clamp keeps each code to a single digit, so IDCODE is six characters wide whatever the
    // table holds.
    for (int k = 0; k < 6; ++k) *p++ = static_cast<char>('0' + std::clamp(ConstraintCode(n, k), 0, 9));
    const int32_t index = NodePrescribedIndex(n);
    if (index >= 0) {
      const double* v = InputArrays.PrescribedPool + index;
      p = Put(p, "  ");
      for (int k = 0; k < 3; ++k) p = E(p, v[k]);
      out.Close(p);
      // The rotations go on a second line behind 24 blanks, the width of what precedes DX on the
      // first: 5 + 1 + 5 + 5 + 6 + 2. RX therefore stands under DX.
      p = Blanks(out.Open(), 24);
      for (int k = 3; k < 6; ++k) p = E(p, v[k]);
    }
    out.Close(p);
  }
}

void PrintMultipoint(ListingBlock& out) {
  if (ModelCounts.MultipointLinesRead == 0) return;
  out.Empty(2);
  out.Line("M U L T I P O I N T    C O N S T R A I N T S   ");
  for (int s = 1; s <= ModelCounts.MultipointSetCount && s <= MaxMultipointSets; ++s) {
    const MultipointSetRecord& set = MultipointSets[s];
    if (set.K <= 0) continue;
    out.Empty();
    char* p = Put(I(Put(out.Open(), "SET NUMBER = "), s, 4), "     MPCDIR = ");
    for (int k = 0; k < 6; ++k) p = I(p, set.Flags[k], 4);
    out.Close(p);
    out.Line(" NODES TO BE COUPLED             ");
    p = nullptr;
    for (int k = 0; k < set.K; ++k) {
      if (!p) p = out.Open();
      p = I(Put(p, "    "), set.Nodes[k], 5);
      if ((k + 1) % 7 == 0 || k + 1 == set.K) {
        out.Close(p);
        p = nullptr;
      }
    }
  }
}

void PrintElementGroups(ListingBlock& out) {
  out.Empty(2);
  out.Line("E L E M E N T    G R O U P S            ");
  out.Empty();
  out.Line("EGSET    EGNAM    ENOD    OP1  OP2  OP3  OP4 ");
  for (int g = 1; g <= MaxElementGroups; ++g) {
    const EngineElementGroupRecord& r = EngineElementGroups[g];
    if (r.ElementGroupType < 1 || r.ElementGroupType > 10) continue;
    char* p = Put(Put(I(out.Open(), g, 3), "      "), ElementGroupWords[r.ElementGroupType]);
    p = Put(I(Put(p, "  "), r.ENOD, 3), "   ");
    for (int k = 0; k < 4; ++k) p = I(p, r.OP[k], 5);
    out.Close(p);
  }
}

void PrintConnectivity(ListingBlock& out) {
  out.Empty(2);
  out.Line("E L E M E N T    C O N N E C T I V I T Y");
  out.Empty();
  out.Line("   NEL   EGR   MAT  IGPR   IEC               CONNECTIVITY ");
  for (int e = 1; e <= ModelCounts.HighestElement; ++e) {
    const int32_t* rec = ElementRecord(e);
    const int group = rec[ElemGroup];
    // Elements never defined still carry the -1 of ResetWorkTables. The walk meets them when the
    // element numbers have gaps.
    if (group < 0) continue;
    const int enod = (group >= 1 && group <= MaxElementGroups)
                         ? std::clamp(static_cast<int>(EngineElementGroups[group].ENOD), 0, MaxElementNodes)
                         : 0;
    char* p = I(out.Open(), e, 5);
    for (int k : {ElemGroup, ElemMaterial, ElemProperty, ElemIEC}) p = I(Put(p, " "), rec[k], 5);
    p = Put(p, "    ");
    for (int k = 0; k < enod && k < 5; ++k) p = Put(I(p, rec[ElemNode1 + k], 6), " ");
    out.Close(p);
    if (enod > 5) {
      // The nodes from the sixth on continue under the first ones: 33 is 5 for the element number,
      // four fields of 6 and 4 blanks. An element of 8 nodes prints 5 and then 3.
      p = Blanks(out.Open(), 33);
      for (int k = 5; k < enod; ++k) p = Put(I(p, rec[ElemNode1 + k], 6), " ");
      out.Close(p);
    } else if (enod == 5) {
      out.Empty();
    }
  }
}

void PrintCurvePoints(ListingBlock& out, const double* x, const double* y, int points) {
  for (int p = 1; p <= points; ++p)
    out.Close(PutFieldE(PutFieldE(I(out.Open(), p, 5), x[p], 13, 5), y[p], 13, 5));
}

void PrintCurves(ListingBlock& out) {
  if (LastTimeCurve > 0) {
    out.Empty(2);
    out.Line("T I M E    C U R V E S");
    for (int n = 1; n <= LastTimeCurve; ++n) {
      const EngineCurveRecord& c = TimeCurves[n];
      // Points also tells the kind: positive is a list of pairs, negative the harmonic curve with
      // its coefficients in X, and 0 a number that was not defined or has no points, which is
      // skipped.
      if (c.Points > 0) {
        out.Empty();
        out.Close(I(Put(out.Open(), "TIME CURVE NUMBER ="), n, 4));
        out.Line("   NO.     TIME          VALUE");
        PrintCurvePoints(out, c.X, c.Y, c.Points);
      } else if (c.Points < 0) {
        out.Empty();
        out.Close(I(Put(out.Open(), "HARMONIC NUMBER ="), n, 4));
        out.Line("      As          Ws          Ps          Ac          Wc          Pc          Ec");
        char* p = out.Open();
        for (int k = 1; k <= 7; ++k) p = E(p, c.X[k]);
        out.Close(p);
      }
    }
  }
  if (LastSpectrumCurve > 0) {
    out.Empty(2);
    out.Line("R E S P O N S E    S P E C T R U M    C U R V E S");
    for (int n = 1; n <= LastSpectrumCurve && n <= MaxSpectra; ++n) {
      const SpectrumCurveRecord& s = SpectrumCurves[n];
      if (s.Points < 0) continue;
      out.Empty();
      out.Close(E(Put(I(Put(out.Open(), "CURVE NUMBER ="), n, 4), "     DAMPING FACTOR = "), s.Damping));
      out.Line("   NO.     FREQ        VALUE");
      PrintCurvePoints(out, s.Frequency, s.Value, s.Points);
    }
  }
  // Both temperature tables have the same record and the same print layout, so one loop serves
  // them and just the heading and the highest number differ.
  struct {
    const EngineCurveRecord* table;
    int highest;
    const char* heading;
  } temperature[2] = {
      {ConductivityCurves, HighestConductivityCurve,
       " T E M P   &   C O N D U C T I V I T Y    C U R V E S "},
      {SpecificHeatCurves, HighestSpecificHeatCurve,
       " T E M P   &   S P E C I F I C  H E A T   C U R V E S "}};
  for (const auto& t : temperature) {
    if (t.highest <= 0) continue;
    out.Empty(2);
    out.Line(t.heading);
    for (int n = 1; n <= t.highest; ++n) {
      if (t.table[n].Points <= 0) continue;
      out.Empty();
      out.Close(I(Put(out.Open(), "CURVE NUMBER ="), n, 4));
      out.Line("   NO.     TEMP        VALUE");
      PrintCurvePoints(out, t.table[n].X, t.table[n].Y, t.table[n].Points);
    }
  }
}

void PrintInitialTemperatures(ListingBlock& out) {
  if (InitialConditionCounts.FieldValues <= 0) return;
  out.Empty();
  out.Line("                     INITIAL TEMPERATURE ");
  out.Line("  NODE      TEMP        NODE      TEMP        NODE      TEMP");
  char* p = nullptr;
  int onLine = 0;
  for (int n = 1; n <= ModelCounts.HighestNode; ++n) {
    const double v = InputArrays.InitialFieldValues[n - 1];
    // Values below about 1.0e-5 in size are not listed, so a node missing from this table may
    // still be defined. The limit is the float constant widened to double.
    if (NodeExistence(n) < 0 || std::fabs(v) < static_cast<double>(1.0e-5f)) continue;
    if (!p) p = out.Open();
    p = Put(PutFieldE(Put(I(p, n, 6), " "), v, 13, 5), "   ");
    if (++onLine == 3) {
      out.Close(p);
      p = nullptr;
      onLine = 0;
    }
  }
  // Closes a line begun but not filled: seven values print as 3, 3 and 1. Without it the last one
  // or two values would be lost.
  if (onLine > 0) out.Close(p);
}

}  // namespace

void PrintModelTables() {
  ListingBlock out;
  PrintTitle(out);
  PrintCoordinateSystems(out);
  PrintNodes(out);
  PrintMaterials(out);
  PrintProperties(out);
  PrintConstraints(out);
  PrintMultipoint(out);
  PrintElementGroups(out);
  PrintConnectivity(out);
  if (LoadReaderHooks.PrintTables) {
    // The load reader writes to the same listing on its own. Lines still held in the block would
    // otherwise appear after its tables.
    out.Flush();
    LoadReaderHooks.PrintTables();
  }
  PrintCurves(out);
  if (LoadReaderHooks.PrintFieldTables) {
    out.Flush();
    LoadReaderHooks.PrintFieldTables();
  }
  PrintInitialTemperatures(out);
}

// ---- ReadInputFile ------------------------------------------------------------------------

void ReadInputFile(InputArraysRecord& arrays) {
  int count = 0;
  GetInputLineCount(count);
  if (!EngineFileExists(EngineInputName)) StopRun(" STOP - Input file does not exist");
  if (!OpenTextUnit(UnitInput, EngineInputName, TextExisting))
    StopRun(" STOP - ERROR OPEN FILE qz_ana_z.QEL");
  char name[48];
  std::snprintf(name, sizeof name, "%-40s", EngineBaseName);
  int trimmed = 0;
  TrimmedNameLength(name, trimmed);
  // With 35 characters and a four-character extension the name has 39, which stays inside the
  // 40-column field prepared above.
  if (trimmed > 35) StopRun(" STOP - File name exceeds the limit");
  MakeFileName(name, trimmed, ".OUT");
  if (!OpenTextUnit(UnitListing, name, TextNew)) StopRun(" STOP - ERROR OPEN FILE qz_ana_z.OUT");
  PrintBanner(UnitListing);

  ResetInputTables();
  // The readers and the node and element accessors work on the global copy, so it must be set
  // before ResetWorkTables and before the first line is read.
  InputArrays = arrays;
  ResetWorkTables(InputArrays);
  if (LoadReaderHooks.Reset) LoadReaderHooks.Reset();

  struct {
    const char* ext;
    int unit;
    int length;
  } loadFiles[3] = {{".LDS", UnitLoads, 84}, {".PRE", UnitPressure, 76}, {".HFC", UnitHeatFlux, 356}};
  for (const auto& f : loadFiles) {
    MakeFileName(name, trimmed, f.ext);
    if (!OpenDirectUnit(f.unit, name, f.length)) {
      char text[96];
      std::snprintf(text, sizeof text, " STOP - ERROR OPEN FILE %s", name);
      StopRun(text);
    }
  }
  // ResetInputTables has just put the flag back to 0, its default, since the control line that may
  // change it is still to be read.
  if (AnalysisControl.InputPrintFlag == 0) {
    WriteUnitLine(UnitListing, " E C H O    O F    T H E    I N P U T    F I L E ");
    WriteUnitLine(UnitListing, (" " + std::string(49, '-')).c_str());
  }
  StartProgress(count);

  std::FILE* f = UnitFile(UnitInput);
  char raw[4096];
  char line[InputColumns + 1];
  char numbers[NumbersLength + 1];
  int section = 0;
  InputLineState.LineNumber = 0;
  while (std::fgets(raw, sizeof raw, f)) {
    size_t n = std::strlen(raw);
    // A piece without a line end that is not the end of the file is part of a longer line. The
    // rest is read and dropped, so one line of the file counts once and LineNumber stays right for
    // the " STOP - " messages.
    int ended = n > 0 && raw[n - 1] == '\n';
    if (!ended && !std::feof(f)) {
      int ch;
      while ((ch = std::fgetc(f)) != EOF && ch != '\n') {
      }
    }
    InputLineState.LineNumber += 1;
    while (n > 0 && (raw[n - 1] == '\n' || raw[n - 1] == '\r')) --n;
    // The line is filled with blanks and cut to 90 columns, so the readers see a fixed width and
    // text beyond column 90 has no effect.
    std::memset(line, ' ', InputColumns);
    std::memcpy(line, raw, std::min<size_t>(n, InputColumns));
    line[InputColumns] = '\0';
    StepProgress();
    // The echo comes before the line is interpreted. A line that switches the echo off is thus
    // still echoed itself, and so is a line that stops the run.
    if (AnalysisControl.InputPrintFlag == 0) WriteUnitLine(UnitListing, line);
    // ReadInputLine updates `section`, which stays in force for the lines that follow. A result of
    // 1 leaves nothing for the section readers, and 2 ends the reading.
    const int result = ReadInputLine(section, 14, line, numbers);
    if (result == 1) continue;
    if (result == 2) break;
    // Lines before the first section belong to no reader and are passed over.
    if (section == 0) continue;
    if (section >= 14) break;
    const int L = UnitListing;
    switch (section) {
      case 1: ReadTitle(numbers, NumbersLength, L); break;
      case 2: ReadCoordinateSystems(numbers, NumbersLength, L); break;
      case 3: ReadNodes(numbers, NumbersLength, L); break;
      case 4: ReadConstraints(numbers, NumbersLength, L); break;
      case 5:
        if (LoadReaderHooks.ReadLine) LoadReaderHooks.ReadLine(numbers, NumbersLength);
        break;
      case 6: ReadControlData(numbers, NumbersLength, L); break;
      case 7: ReadGeometricProperties(numbers, NumbersLength, L); break;
      case 8: ReadMaterials(numbers, NumbersLength, L); break;
      case 9: ReadElements(numbers, NumbersLength, L); break;
      case 10: ReadCurves(numbers, NumbersLength, L); break;
      case 11: ReadInitialConditions(numbers, NumbersLength, L); break;
      case 12: ReadPrintSets(numbers, NumbersLength, L); break;
      case 13: ReadPrescribedDisplacements(numbers, NumbersLength, L); break;
      default: break;
    }
  }
  // These steps need the whole file, because the sections they compare may come in different
  // orders. They run even when the tables are not printed, and before printing, so a model that
  // fails stops without its tables.
  FinishConstraints();
  FixOrientationNodes();
  CheckShellSections();
  if (AnalysisControl.InputPrintFlag == 1) return;
  WriteUnitLine(UnitListing, (" " + std::string(49, '-')).c_str());
  PrintModelTables();
}

// The driver of a run that only reads: the input file, its tables, the end of the run.
void InputOnlyAnalysisDriver(WorkArrayPartitionRecord& areas) {
  // Lays the tables into the work array before any file is opened; a model that does not fit stops
  // here.
  InputArraysRecord arrays;
  if (!InputArraysFromPartition(areas, arrays))
    StopRun(" STOP - NOT ENOUGH MEMORY TO SOLVE THIS PROBLEM (input tables)");
  ShowStatus("PREPARING ANALYSIS DATA", 11, 8);
  ReadInputFile(arrays);
  EndOfRun();
}
