// Field loads of "*LOADS": prescribed nodal values, element generation, convection and
// radiation on element faces (the ".HFC" records), nodal fluxes and element face fluxes, and
// their listing tables.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "elements/elements.h"
#include "engine/Heat.h"
#include "engine/Input.h"
#include "engine/Loads.h"
#include "engine/solver_services.h"

// Turns the field sub-blocks of the load input into per-node and per-element data. A header line
// leaves its curve numbers in FieldLoadState, and the data lines that follow pick them up, so a
// header has to be handled before its data. ReadFieldLoadData maps the kind and the data goes
// three ways: prescribed values into the table here, element loads into the record file through
// read-modify-write, fluxes into NodalFlux. FieldLoadMarker ties these together per node: a
// negative value points to a prescribed entry, a positive one is a flux curve. The listing reads
// the same stores back afterwards.
FieldLoadStateRecord FieldLoadState;

namespace {

void List(const std::string& s) { WriteUnitLine(UnitListing, s.c_str()); }

// A field load line that names something outside the model is reported, not stored.
void Reject(const char* what, int number) {
  char line[160];
  std::snprintf(line, sizeof line, " WARNING - field load line %d: %s %d is not in the model; the line is not stored",
                InputLineState.LineNumber, what, number);
  List(line);
  FieldLoadState.Rejected += 1;
}

// The range tests come first so that NodeExistence is asked only about numbers inside the model; a
// negative answer there counts as undefined.
bool NodeDefined(int n) {
  return n >= 1 && n <= ProblemSizes.N && n <= ModelCounts.HighestNode && NodeExistence(n) >= 0;
}

// Gives 0 for an element or group number out of range, which callers treat as an element without
// faces. The element number is tested before its record is fetched.
int ElementType(int e) {
  if (e < 1 || e > ModelCounts.HighestElement || e > ProblemSizes.E) return 0;
  const int g = ElementRecord(e)[ElemGroup];
  if (g < 1 || g > MaxElementGroups) return 0;
  return EngineElementGroups[g].ElementGroupType;
}

// Checks only the group, not the element number, so the caller must have validated e first, as
// FieldFaceCount does through ElementType.
int ElementNodes(int e) {
  const int g = ElementRecord(e)[ElemGroup];
  return (g >= 1 && g <= MaxElementGroups) ? EngineElementGroups[g].ENOD : 0;
}

// The numbers of a series K, K + INC, ... not beyond K2; fn returns 0 to stop. The first
// number is checked like the others: `valid` tells whether a number is in the model.
template <class Valid, class Fn>
void ForFieldSeries(int k, int k2, int inc, const char* what, Valid valid, Fn fn) {
  // A bad first number drops the whole series, while a bad later one ends it there and keeps what
  // was already stored.
  if (!valid(k)) {
    Reject(what, k);
    return;
  }
  fn(k);
  // The step must point from k towards k2; otherwise the line stands for the single number k. This
  // also covers omitted values, which arrive as zeros, and keeps a zero step out of the division
  // below.
  if (!((k2 > k && inc > 0) || (k2 < k && inc < 0))) return;
  // Integer division counts the whole steps left, so the end is never overshot. With 1, 10, 4 the
  // counts are 2, 1, 0 and the series is 1, 5, 9.
  int n = std::abs((k2 - k) / inc);
  while (n >= 1) {
    k += inc;
    if (!valid(k)) {
      Reject(what, k);
      return;
    }
    fn(k);
    n = std::abs((k2 - k) / inc);
  }
}

// A record counts only if it carries its own element number. On a failed read or a foreign number
// the record is cleared again, since the read may have filled part of it, so callers can always
// build on r whatever the result.
int ReadHfc(int e, HeatFluxRecord& r) {
  std::memset(&r, 0, sizeof r);
  if (!ReadRecord(UnitHeatFlux, e, &r, sizeof r) || r.Element != e) {
    std::memset(&r, 0, sizeof r);
    return 0;
  }
  return 1;
}

// Face node lists of solid faces (brick faces 1..6; tetrahedra 1..4: corners then midsides).
const int kBrickFaces[6][4] = {{1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}, {1, 2, 3, 4}, {5, 6, 7, 8}};
// Row entries are local node positions counted from 1. For a four-node tetrahedron only the first
// three columns are used.
const int kTetFaces[4][6] = {{1, 2, 4, 5, 9, 8}, {2, 3, 4, 6, 10, 9}, {3, 1, 4, 7, 8, 10}, {1, 2, 3, 5, 6, 7}};

}  // namespace

// Doubles as the test for a usable element: 0 means the element is undefined or of a kind without
// field faces, and the series readers reject it.
int FieldFaceCount(int element) {
  const int type = ElementType(element);
  if (type == GroupTruss || type == GroupBeam) return 2;
  if (type == GroupPlane || type == GroupShell) return 6;
  if (type == GroupSolid) return ElementNodes(element) == 8 ? 6 : 4;
  return 0;
}

// Face nodes of a solid element face (local positions 1..10) and their integrals of N_i dA.
int SolidFaceIntegrals(const int* nodes, int enod, int face, int* local, double* weights) {
  auto X = [&](int pos, int k) { return NodeCoordinate(nodes[pos], k); };
  if (enod == 8) {
    // The caller's arrays need room for 4 entries here and for 6 in the ten-node tetrahedron case;
    // nothing is written for a bad face number.
    if (face < 1 || face > 6) return 0;
    for (int i = 0; i < 4; ++i) local[i] = kBrickFaces[face - 1][i];
    for (int i = 0; i < 4; ++i) weights[i] = 0.0;
    // Two-by-two Gauss points at plus and minus 1/sqrt(3). Each has weight 1, so no weight factor
    // appears in the sum.
    const double g = 1.0 / std::sqrt(3.0);
    // The same signs serve as the corner positions of the face and, scaled by g, as the
    // integration points.
    const double sr[4] = {-1, 1, 1, -1}, ss[4] = {-1, -1, 1, 1};
    for (int p = 0; p < 4; ++p) {
      const double r = sr[p] * g, s = ss[p] * g;
      double N[4], dr[3] = {}, ds[3] = {};
      for (int i = 0; i < 4; ++i) {
        N[i] = (1 + sr[i] * r) * (1 + ss[i] * s) / 4;
        const double dNr = sr[i] * (1 + ss[i] * s) / 4, dNs = ss[i] * (1 + sr[i] * r) / 4;
        for (int k = 0; k < 3; ++k) {
          dr[k] += dNr * X(local[i], k);
          ds[k] += dNs * X(local[i], k);
        }
      }
      // The cross product of the two tangent vectors has the local area scale as its length, which
      // makes the result independent of how the face lies in space and of its node direction. For
      // a flat 2 by 2 face J is 1 at each point and each node receives 1, a quarter of the area 4.
      const double c[3] = {dr[1] * ds[2] - dr[2] * ds[1], dr[2] * ds[0] - dr[0] * ds[2], dr[0] * ds[1] - dr[1] * ds[0]};
      const double J = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
      for (int i = 0; i < 4; ++i) weights[i] += N[i] * J;
    }
    return 4;
  }
  if (enod != 4 && enod != 10) return 0;
  if (face < 1 || face > 4) return 0;
  const int count = enod == 4 ? 3 : 6;
  for (int i = 0; i < count; ++i) local[i] = kTetFaces[face - 1][i];
  double a[3], b[3];
  for (int k = 0; k < 3; ++k) {
    a[k] = X(local[1], k) - X(local[0], k);
    b[k] = X(local[2], k) - X(local[0], k);
  }
  const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  // The area comes from the three corners alone, so a ten-node face is taken as flat with straight
  // edges. Legs of 3 and 4 at a right angle give 6: 2 per corner for the linear face, 2 per
  // midside for the quadratic one.
  const double area = 0.5 * std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
  // Linear triangle: A/3 at each corner; quadratic: nothing at the corners, A/3 at the midsides.
  for (int i = 0; i < count; ++i) weights[i] = count == 3 ? area / 3.0 : (i < 3 ? 0.0 : area / 3.0);
  int used = 0;
  for (int i = 0; i < count; ++i)
    if (nodes[local[i]] > 0) used = i + 1;
  return used >= 3 ? count : 0;
}

// Clears the curves, time flags, prescribed table and rejected count together. The node markers
// hold indices into that table but live in InputArrays and are not touched here.
void ResetFieldLoads() { FieldLoadState = FieldLoadStateRecord(); }

// Curve numbers are replaced by each header, and a missing number gives curve 0. The time flags
// are only ever raised here, so one header with a curve of 1 or more marks that load type as time
// dependent until the next reset.
void ReadFieldLoadHeader(int kind, const char* numbers) {
  FieldLoadStateRecord& s = FieldLoadState;
  int32_t iv[2] = {0, 0};
  double rv[1] = {};
  switch (kind) {
    case 6:
      s.GenerationCurve = 0;
      ReadFreeValues(numbers, "i", iv, rv);
      s.GenerationCurve = iv[0];
      if (iv[0] >= 1) s.GenerationTime = 1;
      break;
    case 7:
      s.ConvectionCurveH = s.ConvectionCurveTe = 0;
      ReadFreeValues(numbers, "ii", iv, rv);
      s.ConvectionCurveH = iv[0];
      s.ConvectionCurveTe = iv[1];
      if (iv[0] >= 1 || iv[1] >= 1) s.ConvectionTime = 1;
      break;
    case 8:
      s.NodalFluxCurve = 0;
      ReadFreeValues(numbers, "i", iv, rv);
      s.NodalFluxCurve = iv[0];
      if (iv[0] >= 1) s.FluxTime = 1;
      break;
    case 9:
      s.ElementFluxCurve = 0;
      ReadFreeValues(numbers, "i", iv, rv);
      s.ElementFluxCurve = iv[0];
      if (iv[0] >= 1) s.FluxTime = 1;
      break;
    case 18:
      s.PrescribedCurve = 0;
      ReadFreeValues(numbers, "i", iv, rv);
      s.PrescribedCurve = iv[0];
      if (iv[0] >= 1) s.PrescribedTime = 1;
      break;
    case 20:
      s.RadiationCurve1 = s.RadiationCurve2 = 0;
      ReadFreeValues(numbers, "ii", iv, rv);
      s.RadiationCurve1 = iv[0];
      s.RadiationCurve2 = iv[1];
      if (iv[0] >= 1 || iv[1] >= 1) s.RadiationTime = 1;
      break;
    default:
      break;   // VOLTAGE, CURRGEN, NCURREN, ECURREN, HEAD, FLOWGEN, NFLOW, RECHARG
  }
}

int ReadFieldLoadData(int kind, const char* numbers) {
  const int modex = AnalysisControl.MODEX;
  // The electric and seepage words are read as their heat counterparts.
  int k = kind;
  if (k == 11 || k == 15) k = 6;
  else if (k == 12 || k == 16) k = 8;
  else if (k == 13 || k == 17) k = 9;
  // Nodal values are accepted only in the matching analysis: 10 or 18 for MODEX 5, 10 for 6, 14
  // for 7. In the other cases the line is still reported as handled, so it is skipped without
  // effect.
  if (k == 10 || k == 14 || k == 18) {
    if ((modex == 5 && (k == 18 || k == 10)) || (modex == 6 && k == 10) || (modex == 7 && k == 14))
      ReadNodalValueLoad(numbers, k);
    return 1;
  }
  if ((k >= 6 && k <= 9) || k == 20) {
    if (modex >= 5 && modex <= 7) ReadFieldLoadLine(numbers, k);
    return 1;
  }
  return 0;
}

// Stores the value in the load record of the current slot and, while NUMLC is 1, in the prescribed
// table as well. The heat analysis with kind 10 is separate: the value goes to HeatVoltage and no
// value is prescribed.
void ReadNodalValueLoad(const char* numbers, int kind) {
  int32_t iv[3] = {0, 0, 0};
  double rv[1] = {0.0};
  // Node and value are required; the end and step of the series may be left out.
  if (ReadFreeValues(numbers, "irii", iv, rv) < 2) return;
  const double value = rv[0];
  ForFieldSeries(iv[0], iv[1], iv[2], "node", NodeDefined, [&](int nd) {
    if (AnalysisControl.MODEX == 5 && kind == 10) {
      InputArrays.HeatVoltage[nd - 1] = value;
      LoadPresence.Voltage = 1;
      LoadPresence.HeatGeneration = 1;
      return;
    }
    LoadRecord r;
    // An existing record is updated so that its other components survive; only when none can be
    // read are the force components zeroed.
    if (!ReadLoadRecord(LoadReader.CurrentSlot, nd, r)) std::memset(r.F, 0, sizeof r.F);
    r.Node = nd;
    r.Temperature = value;
    WriteLoadRecord(LoadReader.CurrentSlot, nd, r);
    if (LoadCaseControl.NUMLC == 1) {
      FieldLoadStateRecord& s = FieldLoadState;
      // A node named twice keeps one entry: its latest value.
      int32_t& marker = InputArrays.FieldLoadMarker[nd - 1];
      // The marker holds the negated table index. The first prescribed node gets entry 1 and
      // marker -1; a second line for it finds entry 1 again and Count stays 1.
      int entry = marker < 0 ? -marker : 0;
      if (entry == 0) {
        // Entries run from 1 to 2000. The lines below rely on StopInputLine not returning, since
        // entry 2001 would lie past both arrays.
        if (s.Count >= MaxPrescribedFieldValues) {
          char text[120];
          std::snprintf(text, sizeof text, "More than %d prescribed nodal values", MaxPrescribedFieldValues);
          StopInputLine(text);
        }
        entry = ++s.Count;
      }
      s.Value[entry] = value;
      s.Curve[entry] = s.PrescribedCurve;
      // Overwrites a flux curve left by an earlier line: a prescribed value takes precedence over
      // a flux at the same node.
      marker = -entry;
      LoadPresence.PrescribedField = 1;
      LoadPresence.PrescribedFieldCount = s.Count;
    }
  });
}

void ReadFieldLoadLine(const char* numbers, int kind) {
  FieldLoadStateRecord& s = FieldLoadState;
  int32_t iv[4] = {0, 0, 0, 0};
  double rv[2] = {0.0, 0.0};
  auto elementValid = [](int e) { return FieldFaceCount(e) > 0; };
  if (kind == 6) {
    if (ReadFreeValues(numbers, "irii", iv, rv) < 2) return;
    ForFieldSeries(iv[0], iv[1], iv[2], "element", elementValid, [&](int e) {
      HeatFluxRecord r;
      // The result is ignored on purpose, because a failed read leaves a cleared record that is
      // filled in just like an existing one.
      ReadHfc(e, r);   // another element's record: everything starts cleared
      r.Element = e;
      r.Generation = 1;
      r.Q = rv[0];
      r.GenerationCurve = s.GenerationCurve;
      // The whole record goes back, so radiation faces of earlier lines stay.
      WriteRecord(UnitHeatFlux, e, &r, sizeof r);
    });
    LoadPresence.HeatGeneration = 1;
  } else if (kind == 7 || kind == 20) {
    if (ReadFreeValues(numbers, "iirrii", iv, rv) < 4) return;
    const int face = iv[1];
    ForFieldSeries(iv[0], iv[2], iv[3], "element", elementValid, [&](int e) {
      // The face limit depends on the element, so it is tested for each member of the series; a
      // bad face skips that element and the series goes on.
      if (face < 1 || face > FieldFaceCount(e)) {
        Reject("face", face);
        return;
      }
      HeatFluxRecord r;
      ReadHfc(e, r);
      r.Element = e;
      if (kind == 7) {
        r.ConvectionFlag[face - 1] = 1;
        // Faces are numbered from 1 in the input and from 0 in the record. A later line for the
        // same face replaces the earlier values.
        r.Convection[face - 1] = {rv[0], s.ConvectionCurveH, rv[1], s.ConvectionCurveTe};
      } else {
        r.RadiationFlag[face - 1] = 1;
        r.Radiation[face - 1] = {rv[0], s.RadiationCurve1, rv[1], s.RadiationCurve2};
      }
      WriteRecord(UnitHeatFlux, e, &r, sizeof r);
    });
    if (kind == 7) LoadPresence.Convection = 1;
    else LoadPresence.Radiation = 1;
  } else if (kind == 8) {
    if (ReadFreeValues(numbers, "irii", iv, rv) < 2) return;
    ForFieldSeries(iv[0], iv[1], iv[2], "node", NodeDefined, [&](int nd) {
      // A nodal line replaces the flux held so far, whereas face fluxes are added, so the order of
      // input lines matters at a shared node: 5 and then a face share of 2 gives 7.
      InputArrays.NodalFlux[nd - 1] = rv[0];
      int32_t& marker = InputArrays.FieldLoadMarker[nd - 1];
      // A negative marker is a prescribed entry and must stay, or the node would lose its link to
      // the table.
      if (marker >= 0) marker = s.NodalFluxCurve;
    });
    LoadPresence.NodalFlux = 1;
  } else if (kind == 9) {
    DistributeFaceFlux(numbers);
  }
}

// Converts a flux per unit area on an element face into consistent nodal fluxes, using the face
// integrals for solids and edge length times thickness for plane and shell elements.
void DistributeFaceFlux(const char* numbers) {
  int32_t iv[4] = {0, 0, 0, 0};
  double rv[1] = {0.0};
  if (ReadFreeValues(numbers, "iirii", iv, rv) < 3) return;
  const int face0 = iv[1];
  const double Q = rv[0];
  const int curve = FieldLoadState.ElementFluxCurve;
  auto addFlux = [&](int node, double q) {
    if (node < 1 || node > ModelCounts.HighestNode) return;
    InputArrays.NodalFlux[node - 1] += q;
    int32_t& marker = InputArrays.FieldLoadMarker[node - 1];
    // Only an unmarked node takes the curve, so the first curve set at a node stays, as does a
    // prescribed entry.
    if (marker == 0) marker = curve;
  };
  auto valid = [](int e) { return FieldFaceCount(e) > 0; };
  ForFieldSeries(iv[0], iv[2], iv[3], "element", valid, [&](int e) {
    const int32_t* rec = ElementRecord(e);
    const int g = rec[ElemGroup];
    const EngineElementGroupRecord& grp = EngineElementGroups[g];
    const int type = grp.ElementGroupType, enod = grp.ENOD, op1 = grp.OP[0];
    // Line elements pass the validity test because they have two end faces, but they take no face
    // flux here.
    if (type == GroupTruss || type == GroupBeam) return;
    // Filled from index 1 to match the local positions in the face tables; positions beyond the
    // element's node count stay 0.
    int nodes[11] = {};
    for (int i = 1; i <= std::min(enod, 10); ++i) nodes[i] = rec[ElemNode1 + i - 1];
    int face = face0;
    if (type == GroupSolid) {
      int local[6];
      double w[6];
      const int count = SolidFaceIntegrals(nodes, enod, face, local, w);
      if (count == 0) {
        Reject("face", face);
        return;
      }
      for (int i = 0; i < count; ++i) addFlux(nodes[local[i]], Q * w[i]);
      return;
    }
    if (type == GroupShell && face == 6) face = 5;
    const int edges = (enod == 3 || enod == 6) ? 3 : 4;
    if (face < 1 || face > edges) {
      Reject("face", face0);
      return;
    }
    // Each row lists the two end nodes of an edge and then its midside node, which is used only
    // with five or more nodes.
    static const int tri[3][3] = {{1, 2, 4}, {2, 3, 5}, {3, 1, 6}};
    static const int quad[4][3] = {{1, 2, 5}, {2, 3, 6}, {3, 4, 7}, {4, 1, 8}};
    const int* edge = edges == 3 ? tri[face - 1] : quad[face - 1];
    const int n1 = nodes[edge[0]], n2 = nodes[edge[1]], nm = enod >= 5 ? nodes[edge[2]] : 0;
    if (n1 < 1 || n2 < 1) return;
    double L = 0.0;
    for (int k = 0; k < 3; ++k) {
      const double d = NodeCoordinate(n2, k) - NodeCoordinate(n1, k);
      L += d * d;
    }
    L = std::sqrt(L);
    // The clamp keeps the property number inside the table. A set without a first entry gives
    // thickness 0, unless a plane option below replaces it.
    const int first = PropertyFirst[std::clamp(rec[ElemProperty], 0, MaxPropertySets)];
    double t = first > 0 ? PropertyPool[first] : 0.0;
    if (type == GroupPlane) {
      // Option 1 works per unit thickness; option 2 uses the mean first coordinate of the edge
      // ends in place of a thickness, so ends at 2 and 4 give 3.
      if (op1 == 1) t = 1.0;
      else if (op1 == 2) t = 0.5 * (NodeCoordinate(n1, 0) + NodeCoordinate(n2, 0));
    } else if (type == GroupShell && op1 > 1 && first > 0) {
      // A layered shell uses the sum of its layer values, at most as many as the set holds: 0.1,
      // 0.2 and 0.1 give 0.4.
      t = 0.0;
      const int count = PropertyCount[std::clamp(rec[ElemProperty], 0, MaxPropertySets)];
      for (int l = 0; l < op1 && l < count; ++l) t += PropertyPool[first + l];
    }
    // Half of the edge total. With Q = 100, L = 2 and t = 0.5 the total is 100 and q is 50: linear
    // ends get 50 each, while a quadratic edge gets 16.67, 66.67 and 16.67 by the 1-4-1 rule.
    const double q = Q * L * t / 2.0;
    if (enod < 5) {
      addFlux(n1, q);
      addFlux(n2, q);
    } else {
      addFlux(n1, q / 3.0);
      addFlux(n2, q / 3.0);
      addFlux(nm, 4.0 * q / 3.0);
    }
  });
  LoadPresence.ElementFlux = 1;
}

void PrintFieldLoadTables() {
  const int modex = AnalysisControl.MODEX;
  if (modex < 5 || modex > 7) return;
  const LoadPresenceRecord& p = LoadPresence;
  if (p.HeatGeneration || p.Convection || p.Radiation) {
    List("");
    List("");
    List(modex == 5 ? "HEAT GENERATION   &   CONVECTION   /   RADIATION"
         : modex == 6 ? "E L E C T R I C    GENERATION  &  CONVECTION         "
                      : "H E A D   G E N E R A T I O N  &  C O N V E C T I O N");
    std::string head = "ELEMENT    " "  Qb " "     ";
    for (int i = 0; i < 4; ++i) head += std::string(" FACE") + "     H    " + "      Te    ";
    List(head);
    for (int e = 1; e <= ModelCounts.HighestElement; ++e) {
      HeatFluxRecord r;
      // Elements without field loads have no record of their own and are left out of the table.
      if (!ReadHfc(e, r)) continue;
      int conv = 0, rad = 0;
      for (int f = 0; f < 6; ++f) {
        conv += r.ConvectionFlag[f] == 1;
        rad += r.RadiationFlag[f] == 1;
      }
      // Starts a new line after four faces, so five convection faces take two lines. The last line
      // is written even with no face on it, which is how an element with generation alone is
      // listed.
      auto faces = [&](const int32_t* flags, const HeatFaceValues* v, std::string line) {
        int onLine = 0;
        for (int f = 0; f < 6; ++f) {
          if (flags[f] != 1) continue;
          if (onLine == 4) {
            List(line);
            line = std::string(25, ' ');
            onLine = 0;
          }
          line += FieldI(f + 1, 3) + FieldE(v[f].Value, 12, 4) + FieldE(v[f].Te, 12, 4);
          ++onLine;
        }
        List(line);
      };
      if (r.Generation == 1 || conv > 0)
        faces(r.ConvectionFlag, r.Convection, " " + FieldI(e, 5) + " " + FieldE(r.Generation == 1 ? r.Q : 0.0, 12, 4) + "  ");
      else if (rad > 0)
        faces(r.RadiationFlag, r.Radiation, " " + FieldI(e, 5) + " " + "   RADIATION" + "  ");
    }
  }
  if (p.NodalFlux || p.ElementFlux) {
    List("");
    List("");
    List(modex == 5 ? "N O D A L    H E A T    F L U X" : modex == 6 ? "N O D A L    E L E C    F L U X"
                                                                      : "N O D A L    H E A D    F L U X");
    List("  NODE       HEAT FLUX");
    for (int n = 1; n <= ModelCounts.HighestNode; ++n) {
      if (NodeExistence(n) < 0) continue;
      const double q = InputArrays.NodalFlux[n - 1];
      // Leaves out nodes whose flux is about 1.0E-5 or less in size, including those where face
      // contributions cancel.
      if (std::fabs(q) > 9.999999747378752e-06) List(" " + FieldI(n, 5) + "     " + FieldE(q, 12, 4));
    }
  }
  if (HeatControl.NHTS >= 1) {
    List("");
    List("TRANSIENT HEAT TRANSFER ANALYSIS");
    List("  TIME STEPS     = " + FieldI(HeatControl.NHTS, 8));
    List("  TIME INCREMENT = " + FieldE(HeatControl.DLTA, 12, 4));
    List("");
  }
}
