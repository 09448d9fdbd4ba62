// Nonlinear flat shell (3-node triangle, 4-node quadrilateral): incremental stress resultants.
// Every integration point keeps its eight resultants and the element its accumulated internal
// force; each formulation adds the increments of the last correction. One isotropic layer
// follows resultant plasticity (isotropic hardening from ET); several layers, or an orthotropic
// layer, are followed layer by layer: each point keeps the stress of every layer at its
// mid-plane, an isotropic layer with plasticity data returns to its von Mises surface (plane
// stress, isotropic hardening), an orthotropic layer with strengths fails once its Tsai-Wu
// index reaches 1 and carries nothing more; the section matrix is rebuilt from the tangents of
// the yielded and intact layers.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "elements/Eint.h"
#include "engine/util.h"

namespace {

constexpr int MaxPoints = 4;
constexpr int MaxValues = 24;
constexpr double Small12 = 9.99999996e-13;    // 1.0e-12 in single precision
constexpr double Drill = 9.999999747378752e-06;  // 1.0e-5 in single precision
// Values kept per point and layer: the stresses x, y, xy at the layer's mid-plane, the yield
// level and the layer state.
constexpr int LayerValues = 5;
constexpr double LayerElastic = 1.0, LayerPlastic = 2.0, LayerFailed = 3.0;
constexpr int MaxLayerValues = MaxPoints * MaxShellLayers * LayerValues;

struct ShellState {
  double Sigma[MaxPoints + 1][8] = {}, SigmaStart[MaxPoints + 1][8] = {};
  int32_t PointState[MaxPoints + 1] = {};
  double Yield[MaxPoints + 1] = {};
  int32_t ElementYield = 0;
  double Force[MaxValues] = {}, ForceStart[MaxValues] = {};
};

int ShellStateBytes(int nip, int nd2) { return 4 + nip * (8 * 16 + 12) + 4 + nd2 * 16; }

void FreshShellState(ShellState& st, int nip) {
  st = ShellState();
  if (NonlinearElement.MaterialNonlinear)
    for (int p = 1; p <= nip; ++p) st.Yield[p] = NonlinearElement.SIGY;
}

void ReadShellState(int nel, int nip, int nd2, ShellState& st) {
  FreshShellState(st, nip);
  if (NonlinearElement.ReadState == nullptr) return;
  unsigned char rec[ElementStateBytes];
  if (!NonlinearElement.ReadState(nel, rec) || GetI32(rec) != nel) return;
  const unsigned char* q = rec + 4;
  for (int p = 1; p <= nip; ++p) {
    for (int k = 0; k < 8; ++k, q += 16) {
      st.Sigma[p][k] = GetF64(q);
      st.SigmaStart[p][k] = GetF64(q + 8);
    }
    st.PointState[p] = GetI32(q);
    st.Yield[p] = GetF64(q + 4);
    q += 12;
  }
  st.ElementYield = GetI32(q);
  q += 4;
  for (int i = 0; i < nd2; ++i, q += 16) {
    st.Force[i] = GetF64(q);
    st.ForceStart[i] = GetF64(q + 8);
  }
}

void WriteShellState(int nel, int nip, int nd2, const ShellState& st) {
  if (NonlinearElement.WriteState == nullptr) return;
  unsigned char rec[ElementStateBytes] = {};
  PutI32(rec, nel);
  unsigned char* q = rec + 4;
  for (int p = 1; p <= nip; ++p) {
    for (int k = 0; k < 8; ++k, q += 16) {
      PutF64(q, st.Sigma[p][k]);
      PutF64(q + 8, st.SigmaStart[p][k]);
    }
    PutI32(q, st.PointState[p]);
    PutF64(q + 4, st.Yield[p]);
    q += 12;
  }
  PutI32(q, st.ElementYield);
  q += 4;
  for (int i = 0; i < nd2; ++i, q += 16) {
    PutF64(q, st.Force[i]);
    PutF64(q + 8, st.ForceStart[i]);
  }
  NonlinearElement.WriteState(nel, rec);
}

// One integration point on a set of node coordinates.
struct Point {
  double N[5] = {};
  double DN[3 * 4] = {};
  double axes[9] = {};  // rows e1, e2, e3 (by columns, as the element axes)
  double det = 0.0, a = 0.0, b = 0.0, c = 0.0;
  double B[6 * MaxValues] = {};
  double Bs[2 * MaxValues] = {};
};

void EvaluatePoint(int nel, int n, double r, double s, const double* X, Point& p) {
  PlaneShapeFunctions(r, s, n);
  for (int k = 1; k <= 4; ++k) {
    p.N[k] = k <= n ? ShapeFunctionValues.N[k] : 0.0;
    for (int i = 0; i < 3; ++i) p.DN[(k - 1) * 3 + i] = k <= n ? ShapeFunctionValues.DN[(k - 1) * 3 + i] : 0.0;
  }
  double v1[3] = {0, 0, 0}, v2[3] = {0, 0, 0};
  for (int k = 1; k <= n; ++k)
    for (int j = 0; j < 3; ++j) {
      v1[j] += p.DN[(k - 1) * 3] * X[3 * (k - 1) + j];
      v2[j] += p.DN[(k - 1) * 3 + 1] * X[3 * (k - 1) + j];
    }
  std::memcpy(p.axes, CurrentElement.T, sizeof p.axes);
  p.det = p.a = p.b = p.c = 0.0;
  CrossProductUnit(v1, v2, p.a, p.b, p.c, p.det, p.axes);
  for (double& v : p.B) v = 0.0;
  for (double& v : p.Bs) v = 0.0;
  ShellStrainMatrix(nel, X, p.N, p.DN, p.axes, n, p.det, r, s, p.B, p.Bs, p.a, p.b, p.c);
}

// The axes applied to every triple of a vector of nd values (1-based in and out).
void TriplesToLocal(const double* axes, int nd, const double* g, double* l) {
  for (int t = 0; t < nd / 3; ++t)
    for (int i = 0; i < 3; ++i) {
      double v = 0.0;
      for (int k = 0; k < 3; ++k) v += axes[i + 3 * k] * g[3 * t + k + 1];
      l[3 * t + i + 1] = v;
    }
}

bool WarnedBefore(int nel, unsigned char bit) {
  std::vector<unsigned char>& w = NonlinearWarned;
  if (nel < 1) return true;
  if (static_cast<size_t>(nel) >= w.size()) w.resize(static_cast<size_t>(nel) + 1, 0);
  const bool before = (w[nel] & bit) != 0;
  w[nel] |= bit;
  return before;
}

// In-place Gauss-Jordan inverse (as EliminatePivot) that passes over pivots not above 1e-20 and
// gives how many it passed over.
int InvertPassingOver(double* A, int n) {
  int passed = 0;
  for (int k = 1; k <= n; ++k) {
    const double p = At(A, n, k, k);
    if (!(p > ElementSmall)) {
      ++passed;
      continue;
    }
    for (int j = 1; j <= n; ++j)
      if (j != k) At(A, n, k, j) = -At(A, n, k, j) / p;
    for (int i = 1; i <= n; ++i) {
      if (i == k) continue;
      const double aik = At(A, n, i, k);
      if (aik == 0.0) continue;
      for (int j = 1; j <= n; ++j)
        if (j != k) At(A, n, i, j) += aik * At(A, n, k, j);
    }
    for (int i = 1; i <= n; ++i)
      if (i != k) At(A, n, i, k) /= p;
    At(A, n, k, k) = 1.0 / p;
  }
  return passed;
}

// ---- the point increment ------------------------------------------------------------------

// Working words of the point being updated.
struct PointWork {
  ShellState* State = nullptr;
  int Point = 0;
  double ElasticE = 0.0;
  int MaterialType = 0;
  int Layers = 1;
  const double* Ul = nullptr;  // local total displacements (1-based)
  const double* B = nullptr;   // previous-iterate strain matrices
  const double* Bs = nullptr;
  const double* dUl = nullptr;  // local increments (1-based)
  double* LayerState = nullptr;  // the point's layer states (LayerValues per layer)
  int Degraded = 0;             // 1 when a layer of the point has yielded or failed
};
thread_local PointWork Work;

double MatVec6(const double* D, const double* x, int i) {
  double v = 0.0;
  for (int k = 1; k <= 6; ++k) v += At(D, 6, i, k) * x[k - 1];
  return v;
}

void ShellResultantPlasticity(int nel, int p, double* D, const double* de, double* ds, double h, int& elementYield);
void LayeredShellIncrement(int nel, int nlay, int nd2, double* D, const double* de, double* ds);

void ShellPointIncrement(int nel, int material, int, int p, int nd2, double* D, const double* Ds, int nlay,
                         int& elementYield, double* dsigma) {
  double de[6] = {}, dg[2] = {};
  for (int j = 1; j <= nd2; ++j) {
    const double u = Work.dUl[j];
    if (u == 0.0) continue;
    for (int i = 0; i < 6; ++i) de[i] += Work.B[6 * (j - 1) + i] * u;
    for (int i = 0; i < 2; ++i) dg[i] += Work.Bs[2 * (j - 1) + i] * u;
  }
  dsigma[6] = Ds[0] * dg[0] + Ds[2] * dg[1];
  dsigma[7] = Ds[1] * dg[0] + Ds[3] * dg[1];
  const NonlinearElementWords& w = NonlinearElement;
  if (!material) {
    for (int i = 1; i <= 6; ++i) dsigma[i - 1] = MatVec6(D, de, i);
  } else if (nlay == 1 && Work.MaterialType == 0) {
    if (std::fabs(Work.ElasticE - w.ET) < Small12 || w.SIGY < Small12) {
      for (int i = 1; i <= 6; ++i) dsigma[i - 1] = MatVec6(D, de, i);
    } else {
      const ShellLayerTable& L = CurrentElement.Layers;
      ShellResultantPlasticity(nel, p, D, de, dsigma, L.Z[2] - L.Z[1], elementYield);
    }
  } else {
    LayeredShellIncrement(nel, nlay, nd2, D, de, dsigma);
  }
}

void ShellResultantPlasticity(int nel, int p, double* D, const double* de, double* ds, double h, int& elementYield) {
  ShellState& st = *Work.State;
  const double* s0 = st.Sigma[p];
  double dE[6], trial[6];
  for (int i = 1; i <= 6; ++i) {
    dE[i - 1] = MatVec6(D, de, i);
    trial[i - 1] = s0[i - 1] + dE[i - 1];
  }
  double& y = st.Yield[p];
  double Ft = 0.0;
  ShellYieldFunction(trial, h, Ft);
  if (Ft - y * y <= PlasticYieldTest) {
    st.PointState[p] = 1;
    for (int i = 0; i < 6; ++i) ds[i] = dE[i];
    return;
  }
  elementYield = 1;
  double alpha = 0.0;
  if (st.PointState[p] != 2) {
    st.PointState[p] = 2;
    double F0 = 0.0, Fd = 0.0;
    ShellYieldFunction(s0, h, F0);
    ShellYieldFunction(dE, h, Fd);
    if (Fd >= PlasticSmall) alpha = std::clamp((y - std::sqrt(std::max(0.0, F0))) / std::sqrt(Fd), 0.0, 1.0);
  }
  const double E = Work.ElasticE, ET = NonlinearElement.ET;
  double sigma[6], Dep[36], D0[36];
  std::memcpy(D0, D, sizeof D0);
  for (int i = 0; i < 6; ++i) sigma[i] = s0[i] + alpha * dE[i];
  std::memcpy(Dep, D0, sizeof Dep);
  ShellResultantTangent(nel, Dep, sigma, E, ET, h);
  double rest[6];
  for (int i = 0; i < 6; ++i) rest[i] = (1.0 - alpha) * de[i];
  for (int i = 1; i <= 6; ++i) sigma[i - 1] += MatVec6(Dep, rest, i);
  double Fs = 0.0;
  ShellYieldFunction(sigma, h, Fs);
  if (Fs > 0.0) y = std::sqrt(Fs);
  std::memcpy(D, D0, sizeof D0);
  ShellResultantTangent(nel, D, sigma, E, ET, h);
  for (int i = 0; i < 6; ++i) ds[i] = sigma[i] - s0[i];
}

// Loads layer L's material into the material words; Q in element axes, T to the material axes.
void NonlinearLayerMaterial(int nlay, int L, double* Q, double* T, int& state) {
  CurrentElementData& e = CurrentElement;
  const ShellLayerWords& m = e.Layers.Words[L];
  e.EX = m.EX, e.EY = m.EY, e.VXY = m.VXY, e.GXY = m.GXY;
  NonlinearElement.ET = m.ET;
  NonlinearElement.SIGY = m.SIGY;
  e.MaterialKind = m.Type;
  bool strengths = m.Type == 1;
  for (double v : m.Strength) strengths = strengths && v >= ElementSmall;
  // The von Mises law is isotropic: an orthotropic layer without strengths stays elastic.
  if (strengths) state = 1;
  else state = (m.Type == 1 || std::fabs(m.ET - m.EX) < Small12 || m.SIGY < ElementSmall) ? 2 : 0;
  double G[4], q[3];
  ShellLayerMaterial(nlay, L, Q, G, q, 0);
  // The material direction in element axes, as the layer stiffness takes it.
  const double th = e.Layers.Angle[L] * M_PI / 180.0;
  double d[3], c = 0.0, s = 0.0;
  for (int k = 0; k < 3; ++k) d[k] = std::cos(th) * e.Ecs[0 + 3 * k] + std::sin(th) * e.Ecs[1 + 3 * k];
  for (int k = 0; k < 3; ++k) {
    c += d[k] * e.T[0 + 3 * k];
    s += d[k] * e.T[1 + 3 * k];
  }
  At(T, 3, 1, 1) = c * c, At(T, 3, 1, 2) = s * s, At(T, 3, 1, 3) = 2.0 * s * c;
  At(T, 3, 2, 1) = s * s, At(T, 3, 2, 2) = c * c, At(T, 3, 2, 3) = -2.0 * s * c;
  At(T, 3, 3, 1) = -s * c, At(T, 3, 3, 2) = s * c, At(T, 3, 3, 3) = c * c - s * s;
}

double MatVec3(const double* Q, const double* x, int i) {
  return At(Q, 3, i, 1) * x[0] + At(Q, 3, i, 2) * x[1] + At(Q, 3, i, 3) * x[2];
}

// The part 0..1 of the step from s0 by ds that reaches the Tsai-Wu surface (the index is
// quadratic along the step; index(s0) is not above 0, index(s0 + ds) is).
double TsaiWuFraction(const double* X, const double* T, const double* s0, const double* ds) {
  auto index = [&](double t) {
    const double s[3] = {s0[0] + t * ds[0], s0[1] + t * ds[1], s0[2] + t * ds[2]};
    double v = 0.0;
    TsaiWuIndex(X[0], X[1], X[2], X[3], X[4], X[5], v, s, T);
    return v;
  };
  const double f0 = index(0.0), f1 = index(1.0), fh = index(0.5);
  if (!(f0 < 0.0)) return 0.0;
  const double A = 2.0 * (f1 + f0) - 4.0 * fh, B = f1 - f0 - A;
  double t = 1.0;
  if (std::fabs(A) > 1e-12 * (std::fabs(B) + std::fabs(f0))) {
    const double disc = std::max(0.0, B * B - 4.0 * A * f0);
    // The root between 0 and 1 of A t^2 + B t + f0 (f0 < 0 < f1), in the form without cancellation.
    const double q = -0.5 * (B + (B >= 0.0 ? std::sqrt(disc) : -std::sqrt(disc)));
    const double r1 = q != 0.0 ? q / A : 1.0, r2 = q != 0.0 ? f0 / q : 1.0;
    t = (r1 >= 0.0 && r1 <= 1.0) ? r1 : r2;
  } else if (B != 0.0) {
    t = -f0 / B;
  }
  return std::clamp(t, 0.0, 1.0);
}

// One layer of an isotropic material with plasticity data: the plane-stress von Mises law of
// the plane elements on the layer's stress and yield level, measured from the kept state.
// Gives the stress increment and the layer's tangent in Q (elastic in, elasto-plastic out).
void LayerPlasticity(double* layer, const double* dEps, double* Q, double* dS) {
  PlasticPointState& pt = NonlinearElement.Point[1];
  pt = PlasticPointState();
  for (int i = 0; i < 3; ++i) pt.Stress[i] = layer[i];
  pt.Yield = layer[3];
  pt.Flag = layer[4] == LayerPlastic ? 2 : (layer[4] == LayerElastic ? 1 : 0);
  double D4[16] = {};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) D4[4 * (j - 1) + (i - 1)] = At(Q, 3, i, j);
  const double strain[4] = {dEps[0], dEps[1], dEps[2], 0.0};
  double stress[4] = {};
  int yielded = 0;
  PlaneReturnMapping(1, 0, D4, strain, stress, yielded);
  for (int i = 0; i < 3; ++i) {
    dS[i] = stress[i] - layer[i];
    layer[i] = stress[i];
  }
  layer[3] = pt.Yield;
  layer[4] = pt.Flag == 2 ? LayerPlastic : LayerElastic;
  if (pt.Flag == 2) LayerElastoPlasticMatrix(Q, stress);
}

// The layers of one point: every layer's mid-plane stress takes the increment of the strain
// increment `de`, with the layer's own law; the section's resultant increments are the sums over
// the layers (the layer's own bending with its tangent). Without a yielded or failed layer the
// elastic section matrix D gives the increments; otherwise D becomes the section matrix of the
// layer tangents (failed layers left out).
void LayeredShellIncrement(int, int nlay, int, double* D, const double* de, double* ds) {
  CurrentElementData& e = CurrentElement;
  NonlinearElementWords& w = NonlinearElement;
  // The element's own material words come back after the layers borrowed them.
  const double ex = e.EX, ey = e.EY, vxy = e.VXY, gxy = e.GXY, et = w.ET, sigy = w.SIGY;
  const int kind = e.MaterialKind;
  double Dacc[36] = {}, sum[6] = {};
  int count = 0;
  const ShellLayerTable& T = e.Layers;
  for (int L = 1; L <= nlay && L <= T.Count; ++L) {
    double Q[9], Tm[9];
    int state = 0;
    NonlinearLayerMaterial(nlay, L, Q, Tm, state);
    double* layer = Work.LayerState + (L - 1) * LayerValues;
    const double zb = T.Z[L], zt = T.Z[L + 1], zm = (zb + zt) / 2.0, d1 = zt - zb;
    double dEps[3], dE[3], dS[3];
    for (int i = 0; i < 3; ++i) dEps[i] = de[i] + zm * de[3 + i];
    for (int i = 1; i <= 3; ++i) dE[i - 1] = MatVec3(Q, dEps, i);
    bool failed = false;
    if (state == 0) {
      LayerPlasticity(layer, dEps, Q, dS);
      if (layer[4] == LayerPlastic) ++count;
    } else if (state == 1) {
      if (layer[4] == LayerFailed) {
        failed = true;
        dS[0] = dS[1] = dS[2] = 0.0;
      } else {
        const double trial[3] = {layer[0] + dE[0], layer[1] + dE[1], layer[2] + dE[2]};
        const double* X = T.Words[L].Strength;
        double index = 0.0;
        TsaiWuIndex(X[0], X[1], X[2], X[3], X[4], X[5], index, trial, Tm);
        // A failed layer keeps the stress it failed at and takes no further share.
        const double part = index > 0.0 ? TsaiWuFraction(X, Tm, layer, dE) : 1.0;
        failed = index > 0.0;
        for (int i = 0; i < 3; ++i) dS[i] = part * dE[i];
        layer[4] = failed ? LayerFailed : LayerElastic;
      }
      if (failed) ++count;
    } else {
      for (int i = 0; i < 3; ++i) dS[i] = dE[i];
      layer[4] = LayerElastic;
    }
    if (state != 0)
      for (int i = 0; i < 3; ++i) layer[i] += dS[i];
    double own[3] = {0.0, 0.0, 0.0};
    if (!failed)
      for (int i = 1; i <= 3; ++i) own[i - 1] = MatVec3(Q, de + 3, i);
    for (int i = 0; i < 3; ++i) {
      sum[i] += dS[i] * d1;
      sum[3 + i] += dS[i] * zm * d1 + own[i] * d1 * d1 * d1 / 12.0;
    }
    if (failed) continue;
    const double d2 = zt * zt - zb * zb, d3 = zt * zt * zt - zb * zb * zb;
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        const double q = At(Q, 3, i, j);
        At(Dacc, 6, i, j) += q * d1;
        At(Dacc, 6, i, j + 3) += q * d2 / 2.0;
        At(Dacc, 6, i + 3, j) += q * d2 / 2.0;
        At(Dacc, 6, i + 3, j + 3) += q * d3 / 3.0;
      }
  }
  e.EX = ex, e.EY = ey, e.VXY = vxy, e.GXY = gxy, w.ET = et, w.SIGY = sigy, e.MaterialKind = kind;
  Work.Degraded = count > 0 ? 1 : 0;
  if (count > 0) {
    std::memcpy(D, Dacc, sizeof Dacc);
    for (int i = 0; i < 6; ++i) ds[i] = sum[i];
  } else {
    for (int i = 1; i <= 6; ++i) ds[i - 1] = MatVec6(D, de, i);
  }
}

// The layer states of an element's points: kept ones, or fresh (no stress, yield level SIGY of
// the layer's material).
void ReadLayerStates(int nel, int nip, int nlay, double* v) {
  const int count = nip * nlay * LayerValues;
  if (NonlinearElement.ReadLayerState != nullptr && NonlinearElement.ReadLayerState(nel, v, count)) return;
  const ShellLayerTable& T = CurrentElement.Layers;
  for (int p = 0; p < nip; ++p)
    for (int L = 1; L <= nlay; ++L) {
      double* layer = v + (p * nlay + L - 1) * LayerValues;
      for (int i = 0; i < LayerValues; ++i) layer[i] = 0.0;
      layer[3] = L <= T.Count ? T.Words[L].SIGY : 0.0;
    }
}

}  // namespace

void ShellYieldFunction(const double* s, double h, double& value) {
  const double h2 = h * h;
  value = (s[0] * s[0] - s[0] * s[1] + s[1] * s[1] + 3.0 * s[2] * s[2]) / h2 +
          16.0 * (s[3] * s[3] - s[3] * s[4] + s[4] * s[4] + 3.0 * s[5] * s[5]) / (h2 * h2);
}

void ShellBlockOuterProduct(const double* M1, const double* p, const double* q, const double* M2, double* out) {
  double a[3], b[3];
  for (int i = 1; i <= 3; ++i) {
    a[i - 1] = At(M1, 3, i, 1) * p[0] + At(M1, 3, i, 2) * p[1] + At(M1, 3, i, 3) * p[2];
    // M2^T q
    b[i - 1] = At(M2, 3, 1, i) * q[0] + At(M2, 3, 2, i) * q[1] + At(M2, 3, 3, i) * q[2];
  }
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) At(out, 3, i, j) = a[i - 1] * b[j - 1];
}

void ShellResultantTangent(int, double* D, const double* s, double E, double ET, double h) {
  double A[9], Dm[9];
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      At(A, 3, i, j) = At(D, 6, i, j);
      At(Dm, 3, i, j) = At(D, 6, i + 3, j + 3);
    }
  const double h2 = h * h, h4 = h2 * h2;
  const double a[3] = {(2.0 * s[0] - s[1]) / h2, (2.0 * s[1] - s[0]) / h2, 6.0 * s[2] / h2};
  const double b[3] = {16.0 * (2.0 * s[3] - s[4]) / h4, 16.0 * (2.0 * s[4] - s[3]) / h4, 96.0 * s[5] / h4};
  if (std::fabs(E - ET) < Small12 || std::fabs(h) < ElementSmall) return;
  const double Hh = E * ET / ((E - ET) * h);
  double Aa[3], Db[3];
  for (int i = 1; i <= 3; ++i) {
    Aa[i - 1] = At(A, 3, i, 1) * a[0] + At(A, 3, i, 2) * a[1] + At(A, 3, i, 3) * a[2];
    Db[i - 1] = At(Dm, 3, i, 1) * b[0] + At(Dm, 3, i, 2) * b[1] + At(Dm, 3, i, 3) * b[2];
  }
  double den = 0.0;
  for (int i = 0; i < 3; ++i) den += a[i] * Aa[i] + b[i] * Db[i] + 2.0 * Hh * (a[i] * s[i] + b[i] * s[3 + i]);
  if (std::fabs(den) < Small12) return;
  double AA[9], DD[9], AD[9];
  ShellBlockOuterProduct(A, a, a, A, AA);
  ShellBlockOuterProduct(Dm, b, b, Dm, DD);
  ShellBlockOuterProduct(A, a, b, Dm, AD);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      At(D, 6, i, j) = At(A, 3, i, j) - At(AA, 3, i, j) / den;
      At(D, 6, i + 3, j + 3) = At(Dm, 3, i, j) - At(DD, 3, i, j) / den;
      At(D, 6, i, j + 3) = -At(AD, 3, i, j) / den;
      At(D, 6, j + 3, i) = -At(AD, 3, i, j) / den;
    }
}

void TsaiWuIndex(double Xt, double Xc, double Yt, double Yc, double Sp, double Sn, double& index,
                 const double* stress, const double* T) {
  double m[3];
  for (int i = 1; i <= 3; ++i)
    m[i - 1] = At(T, 3, i, 1) * stress[0] + At(T, 3, i, 2) * stress[1] + At(T, 3, i, 3) * stress[2];
  const double F1 = 1.0 / Xt - 1.0 / Xc, F11 = 1.0 / (Xt * Xc);
  const double F2 = 1.0 / Yt - 1.0 / Yc, F22 = 1.0 / (Yt * Yc);
  const double F6 = 1.0 / Sp - 1.0 / Sn, F66 = 1.0 / (Sp * Sn);
  const double F12 = -1.0 / std::sqrt(Xt * Xc * Yt * Yc);
  index = F11 * m[0] * m[0] + F22 * m[1] * m[1] + F66 * m[2] * m[2] + F12 * m[0] * m[1] + F1 * m[0] + F2 * m[1] +
          F6 * m[2] - 1.0;
}

void LayerElastoPlasticMatrix(double* Q, const double* sig) {
  // The plane-stress tangent of the plane elements: the deviator of (x, y, xy) with a zero z
  // stress, the hardening term at the stress's own yield level, condensed to a zero z stress.
  double level = 0.0;
  VonMises(sig[0], sig[1], 0.0, sig[2], 0.0, 0.0, level);
  const double yield = level > ElementSmall ? level : NonlinearElement.SIGY;
  const double stress[4] = {sig[0], sig[1], sig[2], 0.0};
  double Dep[16] = {};
  PlaneElastoPlasticMatrix(Dep, stress, stress, yield, 0);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) At(Q, 3, i, j) = Dep[4 * (j - 1) + (i - 1)];
}

int NonlinearShellElement(int& nel, int&, double* F, double* S, double* W, int& nd, int& nd2, int& skip,
                          int* nodeTable) {
  CurrentElementData& e = CurrentElement;
  NonlinearElementWords& w = NonlinearElement;
  const int n = e.Enod;
  if ((n != 3 && n != 4) || nd != 6 * n || nd2 != nd) return 0;
  const int nip = n == 3 ? 1 : 4;
  if (ShellStateBytes(nip, nd2) > ElementStateBytes) return 0;
  const int nlay = std::max(1, e.Op[1]);
  static thread_local double Wown[MaxValues * MaxValues];
  if (W == nullptr) W = Wown;
  double U0[MaxValues + 1] = {};
  for (int i = 1; i <= nd; ++i) U0[i] = e.U[i];
  if (ElementPhase == 1)
    for (int i = 0; i < nd2 * nd2; ++i) S[i] = 0.0;
  for (int i = 1; i <= nd && i <= MaxElementValues; ++i) e.Force[i] = 0.0;
  for (int i = 1; i <= 8 * n; ++i) e.NodalStress[i] = 0.0;

  ShellState st;
  ReadShellState(nel, nip, nd2, st);
  if (w.NAUTO > 0 && ElementPhase == 1 && w.IterationNumber == 1) {
    for (int p = 1; p <= nip; ++p)
      for (int k = 0; k < 8; ++k) {
        if (w.RefinementFlag == 0) st.SigmaStart[p][k] = st.Sigma[p][k];
        else st.Sigma[p][k] = st.SigmaStart[p][k];
      }
    for (int i = 0; i < nd2; ++i) {
      if (w.RefinementFlag == 0) st.ForceStart[i] = st.Force[i];
      else st.Force[i] = st.ForceStart[i];
    }
  }
  const int kind = e.MaterialKind;
  ShellLayerMatrices(nel, nlay);
  double ABD[36], Ss[4];
  std::memcpy(ABD, ShellSection.ABD, sizeof ABD);
  std::memcpy(Ss, ShellSection.S, sizeof Ss);
  // Layer states, for the points that go layer by layer.
  const bool layered = w.MaterialNonlinear && !(nlay == 1 && kind == 0);
  static thread_local double layers[MaxLayerValues];
  if (layered) {
    if (nip * nlay * LayerValues > MaxLayerValues) return 0;
    ReadLayerStates(nel, nip, nlay, layers);
  }
  Work.State = &st;
  Work.ElasticE = e.Layers.Words[1].EX;
  Work.MaterialType = kind;
  Work.Layers = nlay;

  const double factor = n == 3 ? 0.5 : 1.0;
  double dsig[MaxPoints + 1][8] = {};
  double pointAxes[MaxPoints + 1][6] = {};
  double Dw1[36] = {}, normal[3] = {0, 0, 1};
  if (ElementPhase == 1 && w.GeometricNonlinear)
    for (int i = 0; i < nd2 * nd2; ++i) W[i] = 0.0;
  for (int p = 1; p <= nip; ++p) {
    double r = 0, s = 0, wt = 0;
    PlaneIntegrationPoint(p, nip, r, s, wt);
    static thread_local Point prev;
    EvaluatePoint(nel, n, r, s, w.PreviousCoord, prev);
    if (ElementPhase == 2)
      for (int k = 0; k < 3; ++k) {
        pointAxes[p][k] = prev.axes[0 + 3 * k];
        pointAxes[p][3 + k] = prev.axes[1 + 3 * k];
      }
    double ul[MaxValues + 1] = {}, dul[MaxValues + 1] = {};
    TriplesToLocal(prev.axes, nd, U0, ul);
    TriplesToLocal(prev.axes, nd, w.DU, dul);
    Work.Point = p;
    Work.Ul = ul;
    Work.dUl = dul;
    Work.B = prev.B;
    Work.Bs = prev.Bs;
    Work.LayerState = layers + (p - 1) * nlay * LayerValues;
    Work.Degraded = 0;
    double D[36];
    std::memcpy(D, ABD, sizeof D);
    ShellPointIncrement(nel, w.MaterialNonlinear, w.GeometricNonlinear, p, nd2, D, Ss, nlay, st.ElementYield,
                        dsig[p]);
    if (ElementPhase == 2) continue;

    static thread_local Point cur;
    EvaluatePoint(nel, n, r, s, e.Coord, cur);
    const double dA = wt * cur.det * factor;
    if (!(dA >= ElementSmall)) {
      WarnZeroStiffness(nel);
      for (int i = 0; i < nd2 * nd2; ++i) S[i] = 0.0;
      return 1;
    }
    // A point past yield, or with a yielded or failed layer, stiffens by its tangent section.
    const bool plastic = w.MaterialNonlinear && (st.PointState[p] == 2 || Work.Degraded);
    double Dw[36], Dsw[4];
    for (int i = 0; i < 36; ++i) Dw[i] = (plastic ? D[i] : ABD[i]) * dA;
    for (int i = 0; i < 4; ++i) Dsw[i] = Ss[i] * dA;
    if (p == 1) std::memcpy(Dw1, Dw, sizeof Dw1);
    for (int k = 0; k < 3; ++k) normal[k] = cur.axes[2 + 3 * k];
    if (w.GeometricNonlinear) {
      const double Nx = (st.Sigma[p][0] + dsig[p][0]) * dA, Ny = (st.Sigma[p][1] + dsig[p][1]) * dA,
                   Nxy = (st.Sigma[p][2] + dsig[p][2]) * dA;
      static thread_local double G[MaxValues * MaxValues];
      for (int i = 0; i < nd2 * nd2; ++i) G[i] = 0.0;
      for (int I = 1; I <= n; ++I)
        for (int J = 1; J <= n; ++J) {
          const int uI = 6 * (I - 1) + 1, uJ = 6 * (J - 1) + 1;
          const double a = cur.B[6 * (uI - 1) + 0], b = cur.B[6 * (uI - 1) + 2];
          const double c = cur.B[6 * (uJ - 1) + 0], d = cur.B[6 * (uJ - 1) + 2];
          const double g = (Nx * a + Nxy * b) * c + (Nxy * a + Ny * b) * d;
          for (int k = 0; k < 3; ++k) {
            At(G, nd2, uI + k, uJ + k) = g;
            At(G, nd2, uJ + k, uI + k) = g;
          }
        }
      // Local u, v, w of every node to global: G := Tb^T G Tb with the point's axes.
      TransformByBlocks3x3(G, cur.axes, nd2);
      for (int i = 0; i < nd2 * nd2; ++i) W[i] += G[i];
    }
    ProjectOnShellAxes(cur.axes, cur.B, cur.Bs, n);
    if (skip == 0) {
      for (int k = 0; k < 8; ++k) st.Sigma[p][k] += dsig[p][k];
      for (int j = 1; j <= nd2; ++j) {
        double v = 0.0;
        for (int i = 0; i < 6; ++i) v += cur.B[6 * (j - 1) + i] * dsig[p][i] * dA;
        for (int i = 0; i < 2; ++i) v += cur.Bs[2 * (j - 1) + i] * dsig[p][6 + i] * dA;
        st.Force[j - 1] += v;
      }
    }
    TransformMatrix(6, nd2, 6, 6, cur.B, Dw, S, 1);
    TransformMatrix(2, nd2, 2, 2, cur.Bs, Dsw, S, 1);
  }

  if (ElementPhase == 1) {
    if (w.GeometricNonlinear)
      for (int i = 0; i < nd2 * nd2; ++i) S[i] += W[i];
    // The rotation about the normal tied to the membrane rotation, as in the linear element:
    // its stiffness, and its force on the increment.
    double tie[MaxValues], kt = 0.0;
    if (ShellRotationTie(n, tie, kt)) {
      for (int i = 0; i < nd2; ++i)
        for (int j = 0; j < nd2; ++j) S[j * nd2 + i] += kt * tie[i] * tie[j];
      if (skip == 0) {
        double mismatch = 0.0;
        for (int j = 0; j < nd2; ++j) mismatch += tie[j] * w.DU[j + 1];
        for (int j = 0; j < nd2; ++j) st.Force[j] += kt * mismatch * tie[j];
      }
    }
    if (n == 3) {
      const double kd = (e.Op[4] == 0 ? Drill : 1.0) * Dw1[0];
      for (int I = 1; I <= 3; ++I)
        for (int J = 1; J <= 3; ++J) {
          const double cij = I == J ? 1.0 : -0.5;
          for (int pp = 1; pp <= 3; ++pp)
            for (int q = 1; q <= 3; ++q)
              At(S, nd2, 6 * (I - 1) + 3 + pp, 6 * (J - 1) + 3 + q) += kd * cij * normal[pp - 1] * normal[q - 1];
        }
    }
    if (skip == 0) {
      for (int i = 1; i <= nd2; ++i) e.Force[i] = st.Force[i - 1];
      AddInternalForce(F, nd2);
      WriteShellState(nel, nip, nd2, st);
      if (layered && NonlinearElement.WriteLayerState != nullptr)
        NonlinearElement.WriteLayerState(nel, layers, nip * nlay * LayerValues);
    }
    return 1;
  }

  // Stress pass: resultants with the last correction, node values, tables and the record.
  double X[MaxPoints + 1][8], Y[5][8];
  for (int p = 1; p <= nip; ++p)
    for (int k = 0; k < 8; ++k) X[p][k] = st.Sigma[p][k] + dsig[p][k];
  for (int i = 1; i <= n; ++i)
    for (int k = 0; k < 8; ++k) {
      if (n == 3) Y[i][k] = X[1][k];
      else if (st.ElementYield) Y[i][k] = X[i][k];
      else {
        double v = 0.0;
        for (int p = 1; p <= 4; ++p) v += PlaneExtrapolation(i, p, 4) * X[p][k];
        Y[i][k] = v;
      }
    }
  if (e.PrintFlag) {
    char line[200], f[32];
    const char* heads[9] = {" NY", "NXY", " MX", " MY", "MXY", " VX", " VY", " SY", nullptr};
    int len = std::snprintf(line, sizeof line, "  %s", st.ElementYield ? " INT PT      NX" : " NODE        NX");
    for (int h = 0; h < (st.ElementYield ? 8 : 7); ++h)
      len += std::snprintf(line + len, sizeof line - len, "          %s", heads[h]);
    ElementListingLine(line);
    const int rows = st.ElementYield ? nip : n;
    for (int i = 1; i <= rows; ++i) {
      if (!st.ElementYield && e.Nodes[i] <= 0) continue;
      len = std::snprintf(line, sizeof line, "%7d ", st.ElementYield ? i : e.Nodes[i]);
      for (int k = 0; k < 8; ++k) {
        FormatExponent(f, sizeof f, 13, 4, st.ElementYield ? X[i][k] : Y[i][k]);
        len += std::snprintf(line + len, sizeof line - len, "%s", f);
      }
      if (st.ElementYield) {
        FormatExponent(f, sizeof f, 13, 4, st.Yield[i]);
        std::snprintf(line + len, sizeof line - len, "%s", f);
      }
      ElementListingLine(line);
    }
  }
  for (int i = 1; i <= n; ++i)
    for (int k = 0; k < 6; ++k) e.Force[6 * (i - 1) + k + 1] = pointAxes[n == 3 ? 1 : i][k];
  const int passed = InvertPassingOver(ABD, 6) + InvertPassingOver(Ss, 2);
  if (passed > 0 && !WarnedBefore(nel, 2)) {
    char line[128];
    std::snprintf(line, sizeof line, " Warning - Shell element %8d has a singular section: its strains are not recorded",
                  nel);
    ElementListingLine(line);
  }
  for (int i = 1; i <= n; ++i) {
    double* v = &e.NodalStress[(i - 1) * 8];
    for (int k = 1; k <= 8; ++k) v[k] = 0.0;
    if (passed > 0) continue;
    for (int k = 1; k <= 6; ++k) v[k] = MatVec6(ABD, Y[i], k);
    v[7] = Ss[0] * Y[i][6] + Ss[2] * Y[i][7];
    v[8] = Ss[1] * Y[i][6] + Ss[3] * Y[i][7];
  }
  WriteNonlinearStressRecord(nel, w.StressUnit, nodeTable);
  return 1;
}
