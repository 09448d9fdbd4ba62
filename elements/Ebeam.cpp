// Three-dimensional beam element: section properties, local axes with offsets, taper, principal
// axes and shear centre, end releases, stiffness, loads, masses, stresses and geometric stiffness.
#include <cmath>
#include <cstring>

#include "elements/Eint.h"

namespace {

// Pi exact; the empirical coefficients of the torsion and shear formulas as the single-precision
// literals they were entered with.
constexpr double Pi = 3.14159265358979323846;
// A float literal widened to double is not the decimal it looks like: 0.21f differs from 0.21 by a
// few billionths. Writing these as plain double literals would change the last digits of the
// torsion results.
constexpr double C021 = (double)0.21f;
constexpr double C18 = (double)1.8f;
constexpr double C0105 = (double)0.105f;
constexpr double C03 = (double)0.3f;
constexpr double C015 = (double)0.15f;
constexpr double C014 = (double)0.14f;
constexpr double C007 = (double)0.07f;
constexpr double C1em5 = (double)1.0e-5f;
constexpr double PiQuarter = Pi / 4.0;

// Torsion constant of a flat rectangle with long side b and thickness t; the bracket takes off the
// loss at the two short ends. For b = 10, t = 1 it gives 10 * (0.3333 - 0.0210) = 3.123. The sides
// are not swapped here, so the caller passes the longer one first.
double Jr(double b, double t) {
  if (b == 0.0) return 0.0;
  return b * t * t * t * (1.0 / 3.0 - C021 * (t / b) * (1.0 - t * t * t * t / (12.0 * b * b * b * b)));
}

// As Jr, but with half the end correction, for a plate that loses stiffness at one end only. For h
// = 10, t = 1 it gives 10 * (0.3333 - 0.0105) = 3.228.
double Js(double h, double t) {
  if (h == 0.0) return 0.0;
  double q = t / h;
  return h * t * t * t * (1.0 / 3.0 - C0105 * q * (1.0 - q * q * q * q / 192.0));
}

// T (rows = local axes) applied to each triple of a 12-vector: local = T * global.
void ToLocal(const double* T, const double* g, double* l) {
  // The four blocks are the translations and rotations of end 1, then of end 2. The result may not
  // share storage with the input, because g is still being read while l is written.
  for (int b = 0; b < 4; b++)
    for (int i = 1; i <= 3; i++) {
      double s = 0.0;
      for (int j = 1; j <= 3; j++) s += At(T, 3, i, j) * g[3 * b + j - 1];
      l[3 * b + i - 1] = s;
    }
}

// The rows of T are orthonormal, so its transpose is its inverse and this undoes ToLocal. Here too
// the input and output must be different arrays.
void ToGlobal(const double* T, const double* l, double* g) {
  for (int b = 0; b < 4; b++)
    for (int j = 1; j <= 3; j++) {
      double s = 0.0;
      for (int i = 1; i <= 3; i++) s += At(T, 3, i, j) * l[3 * b + i - 1];
      g[3 * b + j - 1] = s;
    }
}

// y := TOFF^T x (12 values).
void ToffTransposeTimes(const double* toff, const double* x, double* y) {
  // Forces go from the flexible ends to the nodes with the transpose of the matrix that takes
  // displacements the other way, which keeps the work of both pairs equal.
  for (int i = 1; i <= 12; i++) {
    double s = 0.0;
    for (int j = 1; j <= 12; j++) s += At(toff, 12, j, i) * x[j - 1];
    y[i - 1] = s;
  }
}

// Takes node displacements in element axes to displacements of the flexible ends, in principal
// axes. Toff is valid only while OffsetFlag is set.
void ToffTimes(const double* toff, const double* x, double* y) {
  for (int i = 1; i <= 12; i++) {
    double s = 0.0;
    for (int j = 1; j <= 12; j++) s += At(toff, 12, i, j) * x[j - 1];
    y[i - 1] = s;
  }
}

// Axial force from internal pressure in a pipe: the pressure on the bore area less the shortening
// through VXY. With D = 10, t = 1, p = 2 and VXY = 0.3 the bracket is 64 / 36 - 0.3 * 7 / 2 =
// 0.728, and an area of 28.27 gives a thrust of 41.2. It reads EffArea, so BeamLocalAxes must have
// run first.
double PipeThrust(int shape) {
  const CurrentElementData& e = CurrentElement;
  if (shape != BeamPipe) return 0.0;
  double D = e.G[1], t = e.G[2], p = e.G[3];
  double di = D - 2.0 * t;
  double den = D * D - di * di;
  if (den == 0.0 || t == 0.0) return 0.0;
  return e.Section.EffArea * p * (di * di / den - e.VXY * (di / t - 1.0) / 2.0);
}

// Averages the two end temperatures, since the axial strain is taken as constant along the member.
// A case without temperatures gives zero, so callers can use the result without a test.
double MeanTemperature(int lc) {
  if (!CaseHasTemperature(lc)) return 0.0;
  return (CurrentElement.Temperature[lc][1] + CurrentElement.Temperature[lc][2]) / 2.0;
}

// Meaningful only after BeamLocalAxes, which sets EffArea to zero to mark a member that must be
// left out. The stiffness, stress and geometric routines ask this before they divide by area or
// length.
int BeamUsable() {
  const BeamSectionBlock& s = CurrentElement.Section;
  return !(s.EffArea < ElementSmall || s.EffLength < ElementSmall);
}

// Local axial load vector (thermal and pipe thrust) of case lc into v (12, element axes).
int BeamAxialLoad(int lc, int shape, double* v) {
  // Returns 1 when the case has a load to add. On 0 the vector is still filled with zeros, so
  // BeamStresses can use it without looking at the result.
  const CurrentElementData& e = CurrentElement;
  for (int i = 0; i < 12; i++) v[i] = 0.0;
  double Np = PipeThrust(shape);
  if (!CaseHasTemperature(lc) && Np == 0.0) return 0;
  // A thread that has set its own flag pointer reports the load there; otherwise the shared run
  // control is marked.
  if (ElementLoadFlagHeld != nullptr)
    *ElementLoadFlagHeld = 1;
  else
    ElementControl.ElementLoadFlag = 1;
  // The force that would hold the heated member at its original length, plus the pressure thrust.
  // Applied to the nodes it pushes them apart, so end 1 gets -N and end 2 gets +N along the
  // element's x axis.
  double N = e.Section.EffArea * e.ALX * e.EX * MeanTemperature(lc) + Np;
  v[0] = -N;
  v[6] = N;
  // The load acts at the flexible ends, and an eccentric end also gives its node a moment. The
  // work array is needed because the product cannot be formed in place.
  if (e.Section.OffsetFlag) {
    double w[12];
    ToffTransposeTimes(e.Section.Toff, v, w);
    memcpy(v, w, sizeof w);
  }
  return 1;
}

}  // namespace

// When set, this receives the section trace of the current thread; when null, the trace goes to
// standard output.
thread_local constinit SectionTraceSink SectionTraceHeld = nullptr;

// Fills V[1] to V[3] with area, Iy and Iz, and V[4] to V[7] with the signed distances from
// centroid to outer fibres, first along y, then along z. Back in G it leaves the torsion constant
// (17), the torsion stress factor (18), the product of inertia (19) and the shear centre offsets
// (20, 21), which BeamLocalAxes reads later.
void SectionProperties(int shape, double* G, double* V) {
  // Here G[1] to G[3] already are the properties, and G[4] and G[5] are full widths halved for the
  // fibre distances. The return comes before the clearing below, so values entered in G[17] to
  // G[21] survive.
  if (shape == BeamGiven) {
    V[1] = G[1], V[2] = G[2], V[3] = G[3];
    V[4] = G[5] / 2.0, V[5] = -G[5] / 2.0;
    V[6] = G[4] / 2.0, V[7] = -G[4] / 2.0;
    return;
  }
  // Shapes set only the derived values they have. A rectangle leaves 19 to 21 at zero, which later
  // means no principal axis rotation and no shear centre offset.
  for (int k = 17; k <= 21; k++) G[k] = 0.0;
  char trace[192];
  snprintf(trace, sizeof trace, " ibtyp %d\n gprop %g %g %g %g %g\n", shape, G[1], G[2], G[3], G[4], G[5]);
  if (SectionTraceHeld != nullptr)
    SectionTraceHeld(trace);
  else
    fputs(trace, stdout);
  // A shape number outside the known range is computed as a rectangle. The trace above has already
  // shown the number as entered.
  if (shape > BeamAngle || shape < 0) shape = BeamRectangle;
  double A = 0, Iy = 0, Iz = 0, J = 0;
  switch (shape) {
    case BeamRectangle: {
      // A missing depth means a square section.
      double b = G[1], h = G[2] == 0.0 ? G[1] : G[2];
      A = b * h;
      Iy = b * b * b * h / 12.0;
      Iz = h * h * h * b / 12.0;
      V[4] = h / 2.0, V[5] = -h / 2.0, V[6] = b / 2.0, V[7] = -b / 2.0;
      // The torsion series needs the short side over the long side, so the sides are sorted first.
      // The bending inertias above keep the entered orientation.
      double a = b > h ? b : h, c = b > h ? h : b;
      if (a > 0.0) {
        J = a * c * c * c * (1.0 / 3.0 - C021 * (c / a) * (1.0 - c * c * c * c / (12.0 * a * a * a * a)));
        // Chosen so that moment * G[18] / J gives the peak shear stress moment * (3a + 1.8c) /
        // (a²c²) at the middle of the long side.
        if (c > 0.0) G[18] = J * (3.0 * a + C18 * c) / (a * a * c * c);
      }
      break;
    }
    case BeamCircle: {
      double R = G[1] / 2.0;
      A = Pi * R * R;
      Iy = Iz = Pi * R * R * R * R / 4.0;
      V[4] = R, V[5] = -R, V[6] = R, V[7] = -R;
      J = 2.0 * Iy;
      G[18] = R;
      break;
    }
    case BeamBox: {
      // A missing second wall thickness takes the first. t1 belongs to the walls standing along h,
      // t2 to those lying along b.
      double b = G[1], h = G[2] == 0.0 ? G[1] : G[2], t1 = G[3], t2 = G[4] <= ElementSmall ? G[3] : G[4];
      double bi = b - 2.0 * t1, hi = h - 2.0 * t2;
      A = b * h - bi * hi;
      Iy = (b * b * b * h - bi * bi * bi * hi) / 12.0;
      Iz = (h * h * h * b - hi * hi * hi * bi) / 12.0;
      V[4] = h / 2.0, V[5] = -h / 2.0, V[6] = b / 2.0, V[7] = -b / 2.0;
      double den = t1 * (b - t1) + t2 * (h - t2);
      // Closed thin-wall torsion: four times the squared area inside the wall midlines, divided by
      // the sum of wall length over thickness. A 10 by 10 box with walls of 1 encloses 81, so J =
      // 2 * 81 * 81 / 18 = 729.
      if (den != 0.0) J = 2.0 * t1 * t2 * (b - t1) * (b - t1) * (h - t2) * (h - t2) / den;
      double tmin = t1 < t2 ? t1 : t2;
      // The shear flow is constant around the box, so the thinnest wall has the highest stress.
      // For the 10 by 10 box G[18] = 729 / 162 = 4.5.
      double d2 = 2.0 * (b - t1) * (h - t2) * tmin;
      if (d2 != 0.0) G[18] = J / d2;
      break;
    }
    case BeamPipe: {
      double R = G[1] / 2.0, Ri = R - G[2];
      A = Pi * (R * R - Ri * Ri);
      Iy = Iz = Pi * (R * R * R * R - Ri * Ri * Ri * Ri) / 4.0;
      V[4] = R, V[5] = -R, V[6] = R, V[7] = -R;
      J = 2.0 * Iy;
      G[18] = R;
      break;
    }
    case BeamI:
    case BeamChannel: {
      // tf1 is the flange at the top (y = d) and tf2 the one at the bottom (y = 0). A missing
      // bottom thickness copies the top one.
      double bf = G[1], d = G[2], tw = G[3], tf1 = G[4], tf2 = G[5] <= ElementSmall ? G[4] : G[5];
      double hw = d - tf1 - tf2;
      A = bf * tf1 + tw * hw + bf * tf2;
      // Height of the centroid above the bottom face, from the first moments of both flanges and
      // the web. The tests against a zero area keep an empty section from producing NaN.
      double yc = A != 0.0 ? (bf * tf2 * tf2 / 2.0 + bf * tf1 * (d - tf1 / 2.0) + tw * hw * (tf2 + hw / 2.0)) / A : 0.0;
      Iz = (bf * (tf1 * tf1 * tf1 + tf2 * tf2 * tf2) + tw * hw * hw * hw) / 12.0 +
           bf * tf1 * (d - tf1 / 2.0 - yc) * (d - tf1 / 2.0 - yc) + bf * tf2 * (tf2 / 2.0 - yc) * (tf2 / 2.0 - yc) +
           tw * hw * (tf2 + hw / 2.0 - yc) * (tf2 + hw / 2.0 - yc);
      V[4] = d - yc, V[5] = -yc;
      double tm = (tf1 + tf2) / 2.0;
      // D is the circle that fits into the joint of web and flange, and alpha the thickness ratio,
      // turned so that it never exceeds 1. Their product with D to the fourth adds the stiffness
      // of the joints. With tm = 2 and tw = 1, D = 2.125 and alpha = 0.5.
      double D = tm != 0.0 ? (tm * tm + tw * tw / 4.0) / tm : 0.0;
      double alpha = (tm != 0.0 && tw != 0.0) ? (tw / tm < tm / tw ? tw / tm : tm / tw) : 0.0;
      double tmax = tw > tf1 ? tw : tf1;
      if (tf2 > tmax) tmax = tf2;
      G[18] = tmax;
      // The shear centre divides the distance between the flange midlines in proportion to the
      // flange inertias; the equal widths cancel, leaving the thicknesses. For equal flanges the
      // result is zero, as it is measured from the centroid.
      G[20] = (tf1 + tf2) != 0.0 ? (d - tm) * tf1 / (tf1 + tf2) - yc + tf2 / 2.0 : 0.0;
      if (shape == BeamI) {
        Iy = tw * tw * tw * hw / 12.0 + (tf1 + tf2) * bf * bf * bf / 12.0;
        V[6] = bf / 2.0, V[7] = -bf / 2.0;
        J = Jr(bf, tf1) + Jr(bf, tf2) + tw * tw * tw * hw / 3.0 + C03 * alpha * D * D * D * D;
      } else {
        // Distance of the centroid from the outer face of the web. The channel is not symmetric in
        // z, so the two fibre distances below differ: zc on the web side, zc - bf at the flange
        // tips.
        double zc = A != 0.0 ? (tw * tw * hw + bf * bf * (tf1 + tf2)) / (2.0 * A) : 0.0;
        Iy = tw * tw * tw * hw / 12.0 + tw * hw * (tw / 2.0 - zc) * (tw / 2.0 - zc) +
             bf * (tf1 + tf2) * (bf / 2.0 - zc) * (bf / 2.0 - zc) + (tf1 + tf2) * bf * bf * bf / 12.0;
        V[6] = zc, V[7] = zc - bf;
        J = Jr(bf, tf1) + Jr(bf, tf2) + Js(hw, tw) + C014 * alpha * D * D * D * D;
        // e0 is the distance of the shear centre from the web midline, on the side away from the
        // flanges. Adding zc - tw / 2 refers it to the centroid, and the minus sign follows the
        // sense used for the angle below.
        double e0 = Iz != 0.0 ? (bf - tw / 2.0) * (bf - tw / 2.0) * (d - tm) * (d - tm) * tm / (4.0 * Iz) : 0.0;
        G[21] = -(e0 - tw / 2.0 + zc);
      }
      break;
    }
    case BeamT: {
      double bf = G[1], d = G[2], tw = G[3], tf = G[4];
      double hs = d - tf;
      A = bf * tf + tw * hs;
      // Measured from the foot of the stem; the flange is at the top.
      double yc = A != 0.0 ? (bf * tf * (d - tf / 2.0) + tw * hs * hs / 2.0) / A : 0.0;
      Iy = (tw * tw * tw * hs + bf * bf * bf * tf) / 12.0;
      Iz = (hs * hs * hs * tw + bf * tf * tf * tf) / 12.0 + tw * hs * (hs / 2.0 - yc) * (hs / 2.0 - yc) +
           bf * tf * (d - tf / 2.0 - yc) * (d - tf / 2.0 - yc);
      V[4] = d - yc, V[5] = -yc, V[6] = bf / 2.0, V[7] = -bf / 2.0;
      double D = tf != 0.0 ? (tf * tf + tw * tw / 4.0) / tf : 0.0;
      double alpha = (tf != 0.0 && tw != 0.0) ? (tw / tf < tf / tw ? tw / tf : tf / tw) : 0.0;
      J = Jr(bf, tf) + Js(hs, tw) + C015 * alpha * D * D * D * D;
      G[18] = tw > tf ? tw : tf;
      double q = tw != 0.0 ? bf / tw : 0.0;
      G[20] = (d - tf / 2.0) - d / (2.0 * (1.0 + q * q * q * hs * tf)) - yc;
      break;
    }
    case BeamAngle: {
      double b = G[1], d = G[2], t1 = G[3], t2 = G[4];
      // The upright leg is counted from the top of the lying leg, so the corner belongs to the
      // lying leg alone and is not added twice.
      A = t1 * (d - t2) + b * t2;
      double yc = A != 0.0 ? (b * t2 * t2 / 2.0 + t1 * (d - t2) * (t2 + (d - t2) / 2.0)) / A : 0.0;
      double zc = A != 0.0 ? (t1 * t1 * (d - t2) + b * b * t2) / (2.0 * A) : 0.0;
      Iy = (t1 * t1 * t1 * (d - t2) + b * b * b * t2) / 12.0 + t1 * (d - t2) * (zc - t1 / 2.0) * (zc - t1 / 2.0) +
           b * t2 * (b / 2.0 - zc) * (b / 2.0 - zc);
      Iz = ((d - t2) * (d - t2) * (d - t2) * t1 + b * t2 * t2 * t2) / 12.0 +
           t1 * (d - t2) * ((d + t2) / 2.0 - yc) * ((d + t2) / 2.0 - yc) + b * t2 * (t2 / 2.0 - yc) * (t2 / 2.0 - yc);
      V[4] = d - yc, V[5] = -yc, V[6] = zc, V[7] = zc - b;
      double D = (t1 + t2) / 2.0;
      double alpha = (t1 != 0.0 && t2 != 0.0) ? (t1 / t2 < t2 / t1 ? t1 / t2 : t2 / t1) : 0.0;
      J = Jr(b, t2) + Js(d - t2, t1) + C007 * alpha * D * D * D * D;
      G[18] = t1 > t2 ? t1 : t2;
      // Only the transfer terms appear, because each leg's own product of inertia is zero about
      // its own axes. For legs of 10 and thickness 1, yc = zc = 2.868 and the sum is -56.09 -
      // 50.48 = -106.58.
      G[19] = t1 * (d - t2) * ((d + t2) / 2.0 - yc) * (t1 / 2.0 - zc) + b * t2 * (t2 / 2.0 - yc) * (b / 2.0 - zc);
      // The shear centre of an angle lies where the midlines of the two legs cross, because the
      // shear flow of both legs passes through that point.
      G[20] = t2 / 2.0 - yc;
      G[21] = t1 / 2.0 - zc;
      break;
    }
    default: break;
  }
  V[1] = A, V[2] = Iy, V[3] = Iz;
  G[17] = J;
}

// Derives the whole section block of the current element from Coord, G and V: effective length and
// area, principal inertias, releases and the offset matrix. It is run again before stiffness,
// stress and geometric work, so no routine relies on what another element left behind.
void BeamLocalAxes() {
  CurrentElementData& e = CurrentElement;
  BeamSectionBlock& s = e.Section;
  s.OffsetFlag = 0;
  double d[3];
  for (int j = 0; j < 3; j++) d[j] = e.Coord[3 + j] - e.Coord[j];
  double L = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // Length and area are stored before the first return, because BeamUsable decides from them.
  s.EffLength = L;
  s.EffArea = s.V[1];
  s.Theta = 0.0;
  if (s.EffArea < ElementSmall || L < ElementSmall) return;
  double J = e.G[17];
  double Iy = s.V[2];
  // A section given with one inertia bends equally stiffly both ways.
  double Iz = s.V[3] < ElementSmall ? Iy : s.V[3];
  if (J <= ElementSmall || Iy < ElementSmall || Iz < ElementSmall) {
    // Without bending or torsion stiffness the member is not usable: it adds nothing rather
    // than working on the previous beam's values.
    s.EffArea = 0.0;
    return;
  }
  s.EffJ = J;
  // The release codes are entered as real numbers whose decimal digits each stand for one end
  // value; CondenseReleasesWithLoads takes them apart.
  s.Release1 = (int)std::trunc(e.G[6]);
  s.Release2 = (int)std::trunc(e.G[7]);
  double Iyz = e.G[19];
  s.V[14] = Iyz;
  double r = e.G[10] <= ElementSmall ? 1.0 : e.G[10];
  s.Taper = r;
  for (int j = 0; j < 3; j++) {
    s.E1[j] = e.G[11 + j];
    s.E2[j] = e.G[14 + j];
  }
  s.Ctor = e.G[18];
  s.ShearA = e.G[20];
  s.ShearB = e.G[21];
  // End 2 has area r * A and inertias r² * I. The member uses averages: the squared mean of the
  // roots for the area, the fourth power of the mean fourth root for inertia. With r = 0.25, area
  // 4 becomes 1.5² = 2.25 and an inertia of 1 becomes 0.75⁴ = 0.316.
  if (r != 1.0) {
    double A = s.EffArea, A2 = r * A;
    double Iy2 = r * r * Iy, Iz2 = r * r * Iz;
    s.EffArea = (A + 2.0 * std::sqrt(A * A2) + A2) / 4.0;
    auto taper = [](double I1, double I2) {
      return (I1 + 4.0 * std::pow(I1 * I1 * I1 * I2, 0.25) + 6.0 * std::sqrt(I1 * I2) +
              4.0 * std::pow(I1 * I2 * I2 * I2, 0.25) + I2) * 0.0625;
    };
    Iy = taper(Iy, Iy2);
    Iz = taper(Iz, Iz2);
  }
  if (Iyz != 0.0) {
    // The rotation to principal axes is carried by Toff, so the offset path is needed even when
    // neither end is eccentric.
    s.OffsetFlag = 1;
    double dd = Iz - Iy;
    // Equal inertias would divide by zero, and there the principal axes lie at 45 degrees. An
    // equal-leg angle takes this branch.
    s.Theta = std::fabs(dd) > ElementSmall ? 0.5 * std::atan(2.0 * Iyz / dd) : PiQuarter;
    double c2 = std::cos(2.0 * s.Theta), s2 = std::sin(2.0 * s.Theta);
    // For the untapered 10 by 10 by 1 angle Iy = Iz = 180.0 and Iyz = -106.6. At 45 degrees the
    // new Iy is 180.0 + 106.6 = 286.6, which leaves 73.4 for Iz.
    double IyNew = (Iy + Iz) / 2.0 + (Iy - Iz) / 2.0 * c2 - Iyz * s2;
    Iz = s.V[2] + s.V[3] - IyNew;
    Iy = IyNew;
  }
  // The principal values go into their own slots; V[2] and V[3] keep those of end 1, which the
  // listing and the stresses of tapered members need.
  s.V[12] = Iy;
  s.V[13] = Iz;
  double c = std::cos(s.Theta), sn = std::sin(s.Theta);
  s.Sa = s.Sb = 0.0;
  // Components of the shear centre offset along the principal axes. Without rotation Sa = -ShearB
  // and Sb = ShearA.
  if (s.ShearA != 0.0 || s.ShearB != 0.0) {
    s.Sa = s.ShearA * sn - s.ShearB * c;
    s.Sb = s.ShearB * sn + s.ShearA * c;
    s.OffsetFlag = 1;
  }
  double e1sq = s.E1[0] * s.E1[0] + s.E1[1] * s.E1[1] + s.E1[2] * s.E1[2];
  double e2sq = s.E2[0] * s.E2[0] + s.E2[1] * s.E2[1] + s.E2[2] * s.E2[2];
  // The limit applies to squared lengths, so eccentricities shorter than about 0.003 in total
  // count as none.
  if (e1sq + e2sq > C1em5) s.OffsetFlag = 1;
  // Only the difference between the end offsets tilts the flexible part against the line through
  // the nodes. Equal offsets move it parallel, and M stays the unit matrix.
  double dx = s.E2[0] - s.E1[0], dy = s.E2[1] - s.E1[1], dz = s.E2[2] - s.E1[2];
  double* M = s.M;  // M(i, j) at (j - 1) * 3 + (i - 1)
  for (int i = 0; i < 9; i++) M[i] = 0.0;
  M[0] = M[4] = M[8] = 1.0;
  if (dx * dx + dy * dy + dz * dz > C1em5) {
    double L0 = L;
    double Lyz = std::sqrt(L0 * L0 - dz * dz);
    double Lx = std::sqrt(Lyz * Lyz - dy * dy);
    s.EffLength = Lx + dx;
    // M is orthogonal. With L0 = 5, dy = 3 and no other difference, Lx = 4 and the first two rows
    // are (0.8, 0.6, 0) and (-0.6, 0.8, 0). The lateral differences must be shorter than L0 for
    // both roots to be real.
    At(M, 3, 1, 1) = Lx / L0, At(M, 3, 1, 2) = dy / Lyz, At(M, 3, 1, 3) = Lx * dz / (L0 * Lyz);
    At(M, 3, 2, 1) = -dy / L0, At(M, 3, 2, 2) = Lx / Lyz, At(M, 3, 2, 3) = -dy * dz / (L0 * Lyz);
    At(M, 3, 3, 1) = -dz / L0, At(M, 3, 3, 2) = 0.0, At(M, 3, 3, 3) = Lyz / L0;
  }
  // From here on only Toff is built. Without the flag it keeps old contents, so users must test
  // OffsetFlag before they touch it.
  if (!s.OffsetFlag) return;
  double Rt[9] = {1, 0, 0, 0, c, -sn, 0, sn, c};  // rows (1,0,0), (0,c,s), (0,-s,c) by columns
  double Q[9];
  for (int i = 1; i <= 3; i++)
    for (int j = 1; j <= 3; j++) {
      double sum = 0.0;
      for (int k = 1; k <= 3; k++) sum += At(Rt, 3, i, k) * At(M, 3, k, j);
      At(Q, 3, i, j) = sum;
    }
  double* toff = s.Toff;
  for (int i = 0; i < 144; i++) toff[i] = 0.0;
  // Each end has a 6 by 6 block of its own and the ends are not coupled. The direction block Q
  // appears twice, for translations and rotations; the upper right part adds the translation
  // caused by a node rotation.
  for (int end = 0; end < 2; end++) {
    int o = 6 * end;
    const double* ev = end == 0 ? s.E1 : s.E2;
    double ex = ev[0], ey = ev[1], ez = ev[2];
    for (int i = 1; i <= 3; i++)
      for (int j = 1; j <= 3; j++) {
        At(toff, 12, o + i, o + j) = At(Q, 3, i, j);
        At(toff, 12, o + 3 + i, o + 3 + j) = At(Q, 3, i, j);
      }
    auto m = [&](int i, int j) { return At(M, 3, i, j); };
    for (int j = 1; j <= 3; j++) {
      double m3 = j == 3 ? At(Q, 3, 3, 3) : m(3, j);
      double m1 = j == 3 ? At(Q, 3, 1, 3) : m(1, j);
      // Rigid arm: the rotation vector crossed with the end offset. With M as unit matrix this row
      // reads ez * theta_y - ey * theta_z.
      At(toff, 12, o + 1, o + 3 + j) = ez * m(2, j) - ey * m(3, j);
      At(toff, 12, o + 2, o + 3 + j) =
          (ex * m3 - ez * m1) * c + (ey * m(1, j) - ex * m(2, j)) * sn + s.Sa * m(1, j);
      At(toff, 12, o + 3, o + 3 + j) =
          (ey * m(1, j) - ex * m(2, j)) * c - (ex * m3 - ez * m1) * sn + s.Sb * m(1, j);
    }
  }
}

// Writes the 12 by 12 matrix in principal axes into the top left of S, whose leading dimension nd2
// may be larger. It needs the section block of BeamLocalAxes, and the releases are already
// condensed in the result.
void BeamLocalStiffness(int nd2, double* S) {
  const CurrentElementData& e = CurrentElement;
  const BeamSectionBlock& s = e.Section;
  for (int j = 1; j <= 12; j++)
    for (int i = 1; i <= 12; i++) At(S, nd2, i, j) = 0.0;
  double E = e.EX, G = e.GXY, A = s.EffArea, L = s.EffLength, J = s.EffJ;
  double Iy = s.V[12], Iz = s.V[13];
  // Ratio of shear to bending flexibility in each plane. Without a shear modulus or shear factors
  // it stays zero, and the terms below become the usual 12, 6, 4 and 2 of slender beams.
  double py = 0.0, pz = 0.0;
  if (G != 0.0 && A != 0.0) {
    py = 12.0 * E * Iz * e.G[8] / (G * A * L * L);
    pz = 12.0 * E * Iy * e.G[9] / (G * A * L * L);
  }
  auto set = [&](int i, int j, double v) {
    At(S, nd2, i, j) = v;
    At(S, nd2, j, i) = v;
  };
  double L2 = L * L, L3 = L2 * L;
  double k11 = E * A / L;
  double k22 = 12.0 * E * Iz / ((1.0 + py) * L3), k26 = 6.0 * E * Iz / ((1.0 + py) * L2);
  // k35 is negative where k26 is positive, because a positive rotation about y lowers w along x.
  double k33 = 12.0 * E * Iy / ((1.0 + pz) * L3), k35 = -6.0 * E * Iy / ((1.0 + pz) * L2);
  double k44 = G * J / L;
  double k55 = (4.0 + pz) * E * Iy / ((1.0 + pz) * L), k511 = (2.0 - pz) * E * Iy / ((1.0 + pz) * L);
  double k66 = (4.0 + py) * E * Iz / ((1.0 + py) * L), k612 = (2.0 - py) * E * Iz / ((1.0 + py) * L);
  set(1, 1, k11), set(1, 7, -k11);
  set(2, 2, k22), set(2, 6, k26), set(2, 8, -k22), set(2, 12, k26);
  set(3, 3, k33), set(3, 5, k35), set(3, 9, -k33), set(3, 11, k35);
  set(4, 4, k44), set(4, 10, -k44);
  set(5, 5, k55), set(5, 9, -k35), set(5, 11, k511);
  set(6, 6, k66), set(6, 8, -k26), set(6, 12, k612);
  set(7, 7, k11);
  set(8, 8, k22), set(8, 12, -k26);
  set(9, 9, k33), set(9, 11, -k35);
  set(10, 10, k44);
  set(11, 11, k55);
  set(12, 12, k66);
  // Condensation needs the complete matrix, so it comes last. The routine works on a leading
  // dimension of 12, hence the copy for larger arrays.
  if (s.Release1 != 0 || s.Release2 != 0) {
    if (nd2 == 12) {
      CondenseBeamReleases(S, s.Release1, s.Release2);
    } else {
      double W[144];
      for (int j = 1; j <= 12; j++)
        for (int i = 1; i <= 12; i++) At(W, 12, i, j) = At(S, nd2, i, j);
      CondenseBeamReleases(W, s.Release1, s.Release2);
      for (int j = 1; j <= 12; j++)
        for (int i = 1; i <= 12; i++) At(S, nd2, i, j) = At(W, 12, i, j);
    }
  }
}

void CondenseBeamReleases(double* S, int code1, int code2) { CondenseReleasesWithLoads(S, nullptr, code1, code2); }

// Each code is six decimal digits for the values 1 to 6 of one end. Code 11 frees both bending
// rotations: 11 >= 10 takes value 5 and leaves 1, which takes value 6. Digits must be 0 or 1, as
// only one place value is subtracted. F may be null when only the matrix is wanted.
void CondenseReleasesWithLoads(double* S, double* F, int code1, int code2) {
  static const int place[6] = {100000, 10000, 1000, 100, 10, 1};
  for (int end = 0; end < 2; end++) {
    int code = end == 0 ? code1 : code2;
    for (int p = 0; p < 6; p++) {
      if (code < place[p]) continue;
      int i = 6 * end + p + 1;
      // Read again for each release, since earlier ones have already changed the diagonal.
      double pivot = At(S, 12, i, i);
      // A value that has already lost its stiffness is passed over (zero pivots at either end).
      int skip = end == 1 ? pivot < 1.0e-10 : pivot == 0.0;
      if (!skip) {
        // Row and column are copied first, because the update below overwrites them while they are
        // still needed.
        double col[12], row[12];
        for (int j = 1; j <= 12; j++) col[j - 1] = At(S, 12, j, i), row[j - 1] = At(S, 12, i, j);
        // Eliminates value i and leaves its row and column at zero. With EI = L = 1, freeing the
        // rotation at end 2 turns the 4 at end 1 into 4 - 2 * 2 / 4 = 3, the known 3EI/L.
        for (int l = 1; l <= 12; l++)
          for (int j = 1; j <= 12; j++) At(S, 12, j, l) -= col[j - 1] * row[l - 1] / pivot;
        // The released value carries no load of its own: its share moves to the others.
        if (F != nullptr) {
          double fi = F[i - 1];
          for (int j = 1; j <= 12; j++) F[j - 1] -= col[j - 1] * fi / pivot;
        }
      }
      code -= place[p];
    }
  }
}

void BeamPressureLoads(int, const int* codes, const double* p, double L, const double* T,
                       double* F) {
  for (int i = 0; i < 12; i++) F[i] = 0.0;
  double xax[3], yax[3], zax[3];
  for (int c = 1; c <= 3; c++) {
    // The rows of T are the element axes in global components, which lets loads along global and
    // element directions be summed in one system.
    xax[c - 1] = At(T, 3, 1, c);
    yax[c - 1] = At(T, 3, 2, c);
    zax[c - 1] = At(T, 3, 3, c);
  }
  double G[12] = {};
  for (int slot = 0; slot < 2; slot++) {
    double p1 = p[2 * slot], p2 = p[2 * slot + 1];
    if (p1 * p1 + p2 * p2 < 1.0e-10) continue;
    // Fixed-end forces of a load varying linearly from p1 to p2. A uniform load of 1 on length 1
    // gives 10 / 20 = 0.5 at each end and moments of 5 / 60 = 1/12 with opposite signs.
    double F1 = (7.0 * p1 + 3.0 * p2) * L / 20.0, F2 = (3.0 * p1 + 7.0 * p2) * L / 20.0;
    double M1 = (3.0 * p1 + 2.0 * p2) * L * L / 60.0, M2 = -(2.0 * p1 + 3.0 * p2) * L * L / 60.0;
    // For loads along z the moment axis is y, about which the same bending turns the other way.
    if (slot == 1) M1 = -M1, M2 = -M2;
    double f[3], m[3];
    int code = codes[slot];
    // Codes 1 to 3 are global directions; any other code means the element's own y or z axis. The
    // moment axis comes from a cross product with x, so the part of the load along the member
    // makes no moment. For the second slot the swapped factors undo the sign change above.
    if (code >= 1 && code <= 3) {
      f[0] = f[1] = f[2] = 0.0;
      f[code - 1] = 1.0;
      if (slot == 0)
        CrossProduct(xax, f, m);
      else
        CrossProduct(f, xax, m);
    } else {
      memcpy(f, slot == 0 ? yax : zax, sizeof f);
      memcpy(m, slot == 0 ? zax : yax, sizeof m);
    }
    for (int j = 0; j < 3; j++) {
      G[j] += F1 * f[j];
      G[3 + j] += M1 * m[j];
      G[6 + j] += F2 * f[j];
      G[9 + j] += M2 * m[j];
    }
  }
  ToLocal(T, G, F);
}

// The fixed-end forces of the element's member loads of case lc in element axes (F), and the
// same forces with the released values condensed out (Fc). 0 when the element has none.
static int ReleasedMemberLoads(int nel, int lc, double* F, double* Fc) {
  CurrentElementData& e = CurrentElement;
  BeamSectionBlock& s = e.Section;
  int codes[2];
  double p[4];
  for (int i = 0; i < 12; i++) F[i] = Fc[i] = 0.0;
  if (!ReadBeamMemberLoads(nel, lc, codes, p)) return 0;
  BeamPressureLoads(lc, codes, p, s.EffLength, e.T, F);
  memcpy(Fc, F, 12 * sizeof(double));
  if (s.Release1 != 0 || s.Release2 != 0) {
    int r1 = s.Release1, r2 = s.Release2;
    // The releases are switched off while the full stiffness is formed, because the load
    // condensation needs the pivots from before the release. For a unit uniform load, L = EI = 1
    // and a hinge at end 2, the moment at end 1 goes from 1/12 to 1/12 + 0.5 / 12 = 1/8.
    s.Release1 = s.Release2 = 0;
    double W[144];
    BeamLocalStiffness(12, W);
    s.Release1 = r1, s.Release2 = r2;
    CondenseReleasesWithLoads(W, Fc, r1, r2);
  }
  return 1;
}

// Forms stiffness, element loads, lumped masses and volume. Loads and masses are cleared before
// the usability test, so a member that is left out returns zeros instead of the previous element's
// values.
void BeamStiffness(int nel, int reuse, double* S, int nd2, double* R, int shape) {
  CurrentElementData& e = CurrentElement;
  BeamSectionBlock& s = e.Section;
  int numlc = ElementControl.Numlc;
  for (int i = 0; i < nd2 * numlc; i++) R[i] = 0.0;
  for (int i = 1; i <= 12; i++) e.LumpedMass[i] = 0.0;
  BeamLocalAxes();
  if (!BeamUsable()) return;
  // With reuse, S still holds the global matrix of the preceding equal element. Loads, masses and
  // the element record are made anew every time.
  if (reuse == 0) {
    BeamLocalStiffness(nd2, S);
    // The offsets are given in element axes, so the matrix is carried from the flexible ends to
    // the nodes before it is turned to global axes.
    if (s.OffsetFlag) {
      double W[144];
      for (int j = 1; j <= 12; j++)
        for (int i = 1; i <= 12; i++) At(W, 12, i, j) = At(S, nd2, i, j);
      TransformMatrix(12, 12, 12, 12, s.Toff, W, W, 0);
      for (int j = 1; j <= 12; j++)
        for (int i = 1; i <= 12; i++) At(S, nd2, i, j) = At(W, 12, i, j);
    }
    if (nd2 == 12) {
      TransformByBlocks3x3(S, e.T, 12);
    } else {
      double W[144];
      for (int j = 1; j <= 12; j++)
        for (int i = 1; i <= 12; i++) At(W, 12, i, j) = At(S, nd2, i, j);
      TransformByBlocks3x3(W, e.T, 12);
      for (int j = 1; j <= 12; j++)
        for (int i = 1; i <= 12; i++) At(S, nd2, i, j) = At(W, 12, i, j);
    }
  }
  for (int k = 1; k <= numlc; k++) {
    double v[12];
    // This overwrites the column, so it must come before the release loads, which are added to it.
    if (BeamAxialLoad(k, shape, v)) ToGlobal(e.T, v, &At(R, nd2, 1, k));
    // The load reader gave the member loads as fixed-end forces of an element without releases;
    // a released element adds the difference to its condensed forces as an element load.
    double F[12], Fc[12];
    if ((s.Release1 != 0 || s.Release2 != 0) && ReleasedMemberLoads(nel, k, F, Fc)) {
      double d[12], g[12];
      for (int i = 0; i < 12; i++) d[i] = Fc[i] - F[i];
      ToGlobal(e.T, d, g);
      for (int i = 0; i < 12; i++) At(R, nd2, i + 1, k) += g[i];
    }
  }
  double A = s.EffArea, L = s.EffLength;
  if (MassesWanted()) {
    // Half the mass goes to each end. With offsets it acts at the end of the rigid arm, so the
    // rotational terms are mass times squared distance from each axis; without them the term from
    // L³ is used.
    double m = (A / 2.0) * L * e.DENS;
    double mr = A * e.DENS * L * L * L / 78.0;
    for (int end = 0; end < 2; end++) {
      int o = 6 * end;
      for (int j = 1; j <= 3; j++) e.LumpedMass[o + j] = m;
      if (s.OffsetFlag) {
        const double* ev = end == 0 ? s.E1 : s.E2;
        double ex = ev[0], ey = ev[1], ez = ev[2];
        e.LumpedMass[o + 4] = m * (ey * ey + ez * ez);
        e.LumpedMass[o + 5] = m * (ez * ez + ex * ex);
        e.LumpedMass[o + 6] = m * (ey * ey + ex * ex);
      } else {
        for (int j = 4; j <= 6; j++) e.LumpedMass[o + j] = mr;
      }
    }
  }
  e.Volume = A * L;
  // The axes go behind the 16-byte head of the record, where ReadElementInfoAxes looks for them.
  WriteElementInfo(nel, ElementBeam, e.Volume, e.T, 16, 9);
}

// Expects e.Force in element axes. Each end gets eight values: axial, two fibres for each bending
// plane, torsion, then the largest and smallest normal stress.
void BeamSectionStresses(int shape) {
  CurrentElementData& e = CurrentElement;
  BeamSectionBlock& s = e.Section;
  double A = s.EffArea, Iy = s.V[12], Iz = s.V[13], J = s.EffJ, ctor = s.Ctor;
  double* ns = e.NodalStress;
  for (int end = 0; end < 2; end++) {
    int o = 6 * end, q = 8 * end;
    double fx = e.Force[o + 1], mx = e.Force[o + 4], my = e.Force[o + 5], mz = e.Force[o + 6];
    ns[q + 1] = fx / A;
    ns[q + 2] = my * s.V[6] / Iy;
    ns[q + 3] = my * s.V[7] / Iy;
    ns[q + 4] = mz * s.V[4] / Iz;
    ns[q + 5] = mz * s.V[5] / Iz;
    ns[q + 6] = J != 0.0 ? mx * ctor / J : 0.0;
    double r = e.G[10];
    if (r != 1.0 && r > 0.0 && s.V[2] != 0.0 && s.V[3] != 0.0) {
      // A tapered member is checked with the section at each end, not the average. Inertia goes
      // with r² and depth with the root of r, so stress at end 2 grows by r^-1.5: r = 0.25 gives a
      // factor of 8.
      double f = end == 0 ? 1.0 : std::pow(r, -1.5);
      ns[q + 2] = my * s.V[6] / s.V[2] * f;
      ns[q + 3] = my * s.V[7] / s.V[2] * f;
      ns[q + 4] = mz * s.V[4] / s.V[3] * f;
      ns[q + 5] = mz * s.V[5] / s.V[3] * f;
    }
    if (shape == BeamCircle || shape == BeamPipe) {
      // A round section has no corners: both moments act as one resultant, so 3 and 4 bend it like
      // 5.
      double sb = std::sqrt(my * my + mz * mz) * s.V[4] / Iy;
      ns[q + 7] = ns[q + 1] + sb;
      ns[q + 8] = ns[q + 1] - sb;
      if (shape == BeamPipe && e.G[2] != 0.0) {
        // Pressure times inner radius over wall thickness. D = 10, t = 1 and p = 2 give 8, which
        // replaces the maximum only when it is larger in size.
        double hoop = ((e.G[1] / 2.0 - e.G[2]) / e.G[2]) * e.G[3];
        if (std::fabs(ns[q + 7]) < std::fabs(hoop)) ns[q + 7] = hoop;
      }
    } else {
      double a = ns[q + 1], b = ns[q + 2], c = ns[q + 3], d = ns[q + 4], ee = ns[q + 5];
      // The extremes lie at a corner, so all four pairings of the y and z fibres are added to the
      // axial stress.
      double c4[4] = {a + d + b, a + ee + b, a + d + c, a + ee + c};
      double mx4 = c4[0], mn4 = c4[0];
      for (int k = 1; k < 4; k++) {
        if (c4[k] > mx4) mx4 = c4[k];
        if (c4[k] < mn4) mn4 = c4[k];
      }
      ns[q + 7] = mx4;
      ns[q + 8] = mn4;
    }
  }
  if (e.PrintFlag) {
    char line[200], f[32];
    if (shape > 0) {
      ElementListingLine("     AREA        Ir         Is         It        Ist        CsT        CsB        CtT        CtB");
      double vals[9] = {A, J, s.V[2], s.V[3], s.V[14], s.V[4], s.V[5], s.V[6], s.V[7]};
      int n = snprintf(line, sizeof line, " ");
      for (double v : vals) {
        FormatExponent(f, sizeof f, 11, 3, v);
        n += snprintf(line + n, sizeof line - n, "%s", f);
      }
      ElementListingLine(line);
    }
    ElementListingLine("  NODE       Fr          Fs          Ft          Mr          Ms          Mt");
    for (int end = 0; end < 2; end++) {
      int n = snprintf(line, sizeof line, " %5d ", e.Nodes[end + 1]);
      for (int j = 1; j <= 6; j++) {
        FormatExponent(f, sizeof f, 12, 4, e.Force[6 * end + j]);
        n += snprintf(line + n, sizeof line - n, "%s", f);
      }
      ElementListingLine(line);
    }
    ElementListingLine("            P/A          (T) Ms/Ss (B)           (T) Mt/St (B)       Tr*CTOR/Jp    STRmax      STRmin");
    for (int end = 0; end < 2; end++) {
      int n = snprintf(line, sizeof line, " %5d ", e.Nodes[end + 1]);
      for (int j = 1; j <= 8; j++) {
        FormatExponent(f, sizeof f, 12, 4, ns[8 * end + j]);
        n += snprintf(line + n, sizeof line - n, "%s", f);
      }
      ElementListingLine(line);
    }
  }
}

// Recovers the end forces of one case from the displacements. S is used as work space and
// afterwards holds the matrix in element axes, not the global one.
void BeamStresses(int nel, double* S, int nd2, double* R, int lc, int shape, int* nodeOffsets) {
  CurrentElementData& e = CurrentElement;
  BeamSectionBlock& s = e.Section;
  for (int i = 1; i <= 16; i++) e.NodalStress[i] = 0.0;
  BeamLocalAxes();
  if (!BeamUsable()) return;
  double W[12];
  // Only the column of this case is rebuilt; it is needed below for the values at supports.
  for (int i = 1; i <= 12; i++) At(R, nd2, i, lc) = 0.0;
  if (BeamAxialLoad(lc, shape, W)) ToGlobal(e.T, W, &At(R, nd2, 1, lc));
  double u[12], uu[12];
  ToLocal(e.T, &e.U[1], u);
  if (s.OffsetFlag) {
    ToffTimes(s.Toff, u, uu);
    memcpy(u, uu, sizeof u);
  }
  BeamLocalStiffness(nd2, S);
  double F[12] = {}, Fnone[12];
  ReleasedMemberLoads(nel, lc, Fnone, F);  // condensed when the element has releases
  for (int i = 1; i <= 12; i++) {
    double sum = 0.0;
    for (int j = 1; j <= 12; j++) sum += At(S, nd2, j, i) * u[j - 1];
    // End force is member load plus axial load less stiffness times displacement. W then keeps
    // only the elastic part for the nodal entries.
    e.Force[i] = F[i - 1] + W[i - 1] - sum;
    W[i - 1] = -sum;
  }
  // Must come before e.Force is overwritten with global components.
  BeamSectionStresses(shape);
  // Nodal entries: the elastic end forces in global axes. At supported values the element's own
  // load of the case is added back, member loads included, so reactions come out whole.
  ToGlobal(e.T, W, &e.Force[1]);
  double own[12], memberGlobal[12];
  ToGlobal(e.T, F, memberGlobal);
  for (int i = 0; i < 12; i++) own[i] = At(R, nd2, i + 1, lc) + memberGlobal[i];
  AccumulateNodalStresses(nel, ElementControl.StressUnit, ElementControl.StressCaseBase,
                          nodeOffsets, own, 12);
}

// Adds the effect of an axial force N, tension positive, to the upper triangle and mirrors it at
// the end. Tension stiffens bending and compression softens it. The lower triangle of S is
// overwritten, so the caller's upper triangle must be complete.
void AddBeamGeometricStiffness(int, int n, double* S, double N) {
  const BeamSectionBlock& s = CurrentElement.Section;
  const double L = s.EffLength, A = s.EffArea;
  // Common factor of the terms below: the lateral one is 36c = 1.2 N / L.
  double c = N / (30.0 * L);
  auto add = [&](int i, int j, double v) { At(S, n, i, j) += v; };
  add(2, 2, 36 * c), add(3, 3, 36 * c), add(8, 8, 36 * c), add(9, 9, 36 * c);
  add(2, 8, -36 * c), add(3, 9, -36 * c);
  add(2, 6, 3 * L * c), add(2, 12, 3 * L * c), add(6, 8, -3 * L * c), add(8, 12, -3 * L * c);
  // Bending in the x-z plane turns with theta_y = -dw/dx (as the elastic stiffness does), so its
  // coupling terms carry the opposite signs of the x-y plane.
  add(3, 5, -3 * L * c), add(3, 11, -3 * L * c), add(5, 9, 3 * L * c), add(9, 11, 3 * L * c);
  add(5, 5, 4 * L * L * c), add(6, 6, 4 * L * L * c), add(11, 11, 4 * L * L * c), add(12, 12, 4 * L * L * c);
  add(5, 11, -L * L * c), add(6, 12, -L * L * c);
  // A negative zero offset is no offset.
  if (s.OffsetFlag && (std::fabs(s.ShearA) > 0.0 || std::fabs(s.ShearB) > 0.0)) {
    double th = s.Theta, a = s.ShearA, b = s.ShearB;
    double p = (N / L) * (b * std::cos(th) - a * std::sin(th));
    double q = (N / L) * (b * std::sin(th) + a * std::cos(th));
    // The bracket is the squared polar radius of the section about its shear centre: inertias over
    // area plus the squared offset.
    double tau = N * ((s.V[12] + s.V[13]) / A + a * a + b * b) / L;
    add(2, 4, p), add(2, 10, -p), add(4, 8, -p), add(8, 10, p);
    add(3, 4, q), add(3, 10, -q), add(4, 9, q), add(9, 10, -q);
    add(4, 4, tau), add(4, 10, -tau), add(10, 10, tau);
  }
  for (int j = 1; j <= n; j++)
    for (int i = j + 1; i <= n; i++) At(S, n, i, j) = At(S, n, j, i);
}

void BeamGeometricStiffness(double* S, int nd2, int lc) {
  CurrentElementData& e = CurrentElement;
  const BeamSectionBlock& s = e.Section;
  BeamLocalAxes();
  if (!BeamUsable()) return;
  double u[12];
  ToLocal(e.T, &e.U[1], u);
  double L = s.EffLength, A = s.EffArea;
  // Axial strain less free thermal strain, so a freely expanding member carries no force. With
  // extension 0.1 on length 100, ALX * temperature = 0.0005, A = 10 and EX = 200000, N = 0.0005 *
  // 10 * 200000 = 1000.
  double eps = (u[6] - u[0]) / L - e.ALX * MeanTemperature(lc);
  double N = eps * A * e.EX;
  double KG[144] = {};
  AddBeamGeometricStiffness(0, 12, KG, N);
  TransformByBlocks3x3(KG, e.T, 12);
  for (int j = 1; j <= 12; j++)
    for (int i = 1; i <= 12; i++) {
      // Zero asks for the geometric matrix alone; otherwise it is added to the elastic matrix
      // already in S.
      if (ElementControl.Ipstf == 0)
        At(S, nd2, i, j) = At(KG, 12, i, j);
      else
        At(S, nd2, i, j) += At(KG, 12, i, j);
    }
}

// Entry point for all beam work. Phase 2 recovers stresses, phase 3 forms the geometric matrix,
// and any other phase forms stiffness and loads.
int BeamElementGroup(int& nel, int& reuse, int&, double* S, int&, int& nd2, double* R, int& lc,
                     int* nodeOffsets) {
  int shape = CurrentElement.Op[1];
  // Cleared only for a fresh matrix. With reuse the old contents are the result and must stay.
  if (reuse == 0)
    for (int i = 0; i < nd2 * nd2; i++) S[i] = 0.0;
  if (ElementPhase == 2) {
    BeamStresses(nel, S, nd2, R, lc, shape, nodeOffsets);
  } else if (ElementPhase == 3) {
    BeamGeometricStiffness(S, nd2, lc);
  } else {
    BeamStiffness(nel, reuse, S, nd2, R, shape);
    // Comes after the elastic matrix, to which it can then be added.
    if (ReformulatedPass()) BeamGeometricStiffness(S, nd2, lc);
  }
  return 1;
}
