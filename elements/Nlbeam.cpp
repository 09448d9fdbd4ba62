// Nonlinear beam element: incremental end forces. The state record keeps the accumulated end
// forces (global directions) and the axial force; every formulation adds K du of the last
// correction. Large displacements act through the current axes and length and the geometric
// stiffness of the axial force; plasticity switches the whole element to the tangent modulus
// once a converged step's section stress passes the yield stress.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "elements/Eint.h"

namespace {

constexpr int BeamStateBytes = 216;

struct BeamState {
  int32_t Yield = 0;
  double Force[12] = {}, ForceStart[12] = {};
  double N = 0.0, NStart = 0.0;
};

BeamState ReadBeamState(int nel) {
  BeamState st;
  if (NonlinearElement.ReadState == nullptr) return st;
  unsigned char rec[ElementStateBytes];
  if (!NonlinearElement.ReadState(nel, rec) || GetI32(rec) != nel) return st;
  st.Yield = GetI32(rec + 4);
  const unsigned char* q = rec + 8;
  for (int i = 0; i < 12; ++i, q += 16) {
    st.Force[i] = GetF64(q);
    st.ForceStart[i] = GetF64(q + 8);
  }
  st.N = GetF64(q);
  st.NStart = GetF64(q + 8);
  return st;
}

void WriteBeamState(int nel, const BeamState& st) {
  if (NonlinearElement.WriteState == nullptr) return;
  unsigned char rec[ElementStateBytes] = {};
  PutI32(rec, nel);
  PutI32(rec + 4, st.Yield);
  unsigned char* q = rec + 8;
  for (int i = 0; i < 12; ++i, q += 16) {
    PutF64(q, st.Force[i]);
    PutF64(q + 8, st.ForceStart[i]);
  }
  PutF64(q, st.N);
  PutF64(q + 8, st.NStart);
  static_assert(8 + 12 * 16 + 16 == BeamStateBytes, "beam state record");
  NonlinearElement.WriteState(nel, rec);
}

// R (rows = axes) applied to each triple of a 12-vector, and its transpose.
void TriplesToLocal(const double* R, const double* g, double* l) {
  for (int b = 0; b < 4; ++b)
    for (int i = 1; i <= 3; ++i) {
      double v = 0.0;
      for (int j = 1; j <= 3; ++j) v += At(R, 3, i, j) * g[3 * b + j - 1];
      l[3 * b + i - 1] = v;
    }
}

void TriplesToGlobal(const double* R, const double* l, double* g) {
  for (int b = 0; b < 4; ++b)
    for (int j = 1; j <= 3; ++j) {
      double v = 0.0;
      for (int i = 1; i <= 3; ++i) v += At(R, 3, i, j) * l[3 * b + i - 1];
      g[3 * b + j - 1] = v;
    }
}

// Whether the element's warning of kind `bit` was already given; marks it given.
bool WarnedBefore(int nel, unsigned char bit) {
  std::vector<unsigned char>& w = NonlinearWarned;
  if (nel < 1) return true;
  if (static_cast<size_t>(nel) >= w.size()) w.resize(static_cast<size_t>(nel) + 1, 0);
  const bool before = (w[nel] & bit) != 0;
  w[nel] |= bit;
  return before;
}

}  // namespace

int NonlinearBeamElement(int& nel, int&, double* F, double* S, int& nd, int& nd2, int& skip,
                         int* nodeTable) {
  CurrentElementData& e = CurrentElement;
  NonlinearElementWords& w = NonlinearElement;
  if (nd != 12 || nd2 != 12) return 0;
  const int shape = e.Op[1];
  if (ElementPhase == 1)
    for (int i = 0; i < nd2 * nd2; ++i) S[i] = 0.0;
  for (int i = 1; i <= 12; ++i) e.Force[i] = 0.0;
  for (int i = 1; i <= 16; ++i) e.NodalStress[i] = 0.0;

  BeamState st = ReadBeamState(nel);
  if (w.NAUTO > 0 && ElementPhase == 1 && w.IterationNumber == 1) {
    if (w.RefinementFlag == 0) {
      std::copy(st.Force, st.Force + 12, st.ForceStart);
      st.NStart = st.N;
    } else {
      std::copy(st.ForceStart, st.ForceStart + 12, st.Force);
      st.N = st.NStart;
    }
  }
  if (w.MaterialNonlinear && st.Yield == 1) e.EX = w.ET;

  BeamLocalAxes();
  const BeamSectionBlock& s = e.Section;
  if (s.EffArea < ElementSmall || s.EffLength < ElementSmall) {
    if (!WarnedBefore(nel, 1)) {
      char line[128];
      std::snprintf(line, sizeof line, " Warning - Beam element %8d has no usable area or length and is left out", nel);
      ElementListingLine(line);
    }
    return 1;
  }
  double K[144];
  BeamLocalStiffness(12, K);
  if (s.OffsetFlag) TransformMatrix(12, 12, 12, 12, s.Toff, K, K, 0);

  // Axes of the previous iterate.
  double X[3], Y[3], Z[3];
  const double* P = w.PreviousCoord;
  for (int k = 0; k < 3; ++k) {
    X[k] = P[3 * k];
    Y[k] = P[3 * k + 1];
    Z[k] = P[3 * k + 2];
  }
  if (e.Nodes[3] == 0) {
    X[2] = X[0];
    Y[2] = Y[0] + 1.0;
    Z[2] = Z[0];
    if (X[1] == X[0] && Z[1] == Z[0]) {
      X[2] = X[0] - 1.0;
      Y[2] = Y[0];
    }
  }
  double R[9];
  std::memcpy(R, e.T, sizeof R);
  double length = 0, projection = 0, height = 0, area = 0;
  LocalAxisVector(X, Y, Z, length, projection, height, area, R);

  double du[12], dF[12] = {};
  TriplesToLocal(R, &w.DU[1], du);
  if (skip == 0)
    for (int i = 1; i <= 12; ++i) {
      double v = 0.0;
      for (int j = 1; j <= 12; ++j) v += At(K, 12, i, j) * du[j - 1];
      dF[i - 1] = v;
    }

  if (ElementPhase == 1) {
    if (w.GeometricNonlinear) {
      st.N += e.EX * s.EffArea * (du[6] - du[0]) / s.EffLength;
      AddBeamGeometricStiffness(nel, 12, K, st.N);
    }
    for (int i = 0; i < 144; ++i) S[i] = K[i];
    TransformByBlocks3x3(S, e.T, 12);
    if (skip != 0) return 1;
    double dFg[12];
    TriplesToGlobal(e.T, dF, dFg);
    for (int i = 0; i < 12; ++i) st.Force[i] += dFg[i];
    for (int i = 1; i <= 12; ++i) e.Force[i] = st.Force[i - 1];
    AddInternalForce(F, 12);
    WriteBeamState(nel, st);
    return 1;
  }

  // Stress pass: the end forces in element axes, the section stresses and the tables.
  double fl[12];
  TriplesToLocal(R, st.Force, fl);
  for (int i = 1; i <= 12; ++i) e.Force[i] = -(fl[i - 1] + dF[i - 1]);
  BeamSectionStresses(shape);
  if (w.MaterialNonlinear && w.SIGY > 0.0 && w.ET > 0.0) {
    bool beyond = false;
    for (int end = 0; end < 2; ++end)
      if (std::fabs(e.NodalStress[8 * end + 7]) > w.SIGY || std::fabs(e.NodalStress[8 * end + 8]) > w.SIGY)
        beyond = true;
    if (beyond) {
      if (e.PrintFlag) {
        char f[32], line[96];
        FormatExponent(f, sizeof f, 12, 4, w.ET);
        std::snprintf(line, sizeof line, "         ELASTO-PLASTIC ANALYSIS, ET = %s", f);
        ElementListingLine(line);
      }
      // Only the flag changes: the forces stay those of the last formulation.
      BeamState kept = ReadBeamState(nel);
      kept.Yield = 1;
      WriteBeamState(nel, kept);
    }
  }
  double T0[9];
  if (ReadElementInfoAxes(nel, T0)) {
    double g[12];
    TriplesToGlobal(T0, &e.Force[1], g);
    for (int i = 1; i <= 12; ++i) e.Force[i] = g[i - 1];
  }
  const int enod = e.Enod;
  e.Enod = 2;
  WriteNonlinearStressRecord(nel, w.StressUnit, nodeTable);
  e.Enod = enod;
  return 1;
}
