// Builders of the IGES data the automatic mesher reads: a geometry pool with spline curves
// (type 16) and B-spline surfaces written as the import lays them out, the surface table, and
// the model key points and curves around them. Reference curves and surfaces are built here in
// closed form (a line as a cubic B-spline, circle arcs as rational quadratics, a cylinder).
#pragma once

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "mesh/automatic/Mesher.h"
#include "shell/Tables.h"

namespace meshertest {

struct Pool {
    std::vector<uint8_t> Bytes = std::vector<uint8_t>(1 << 20, 0);
    int32_t Used = 0;
    std::vector<std::array<int32_t, 11>> Surfaces;

    int32_t Put(const void* data, std::size_t size)
    {
        const int32_t at = Used;
        std::memcpy(Bytes.data() + at, data, size);
        Used += int32_t((size + 3) / 4 * 4);
        return at;
    }
    int32_t PutFloats(const std::vector<float>& v) { return Put(v.data(), 4 * v.size()); }
};

inline Pool* CurrentPool = nullptr;
inline uint8_t* PoolBase() { return CurrentPool ? CurrentPool->Bytes.data() : nullptr; }
inline int32_t PoolUsed() { return CurrentPool ? CurrentPool->Used : 0; }
inline int32_t SurfaceCountOf() { return CurrentPool ? int32_t(CurrentPool->Surfaces.size()) : 0; }
inline const int32_t* SurfaceWordsOf(int i)
{
    if (!CurrentPool || i < 0 || i >= int(CurrentPool->Surfaces.size()))
        return nullptr;
    return CurrentPool->Surfaces[std::size_t(i)].data();
}

inline void Install(Pool* p)
{
    CurrentPool = p;
    MesherSources = {PoolBase, PoolUsed, SurfaceCountOf, SurfaceWordsOf};
}

inline void SetWord(CurveRecord& c, int word, int32_t v)
{
    std::memcpy(reinterpret_cast<uint8_t*>(&c) + 4 * word, &v, 4);
}
inline void SetFloatWord(CurveRecord& c, int word, float v)
{
    std::memcpy(reinterpret_cast<uint8_t*>(&c) + 4 * word, &v, 4);
}

inline int AddKeyPoint(double x, double y, double z)
{
    KeyPointRecord& k = KeyPointTable[KeyPointCount];
    k = KeyPointRecord{};
    k.NodeLink = NodeLinkNone;
    k.X = float(x);
    k.Y = float(y);
    k.Z = float(z);
    return KeyPointCount++;
}

// A type-16 curve with its arrays in the pool; its end key points at the given points.
// points: x, y, z, w per control point. Returns the curve index.
inline int AddSpline(Pool& pool, int degree, const std::vector<float>& knots,
                     const std::vector<float>& points, const float* start, const float* end,
                     int surface = 0)
{
    const int n = int(points.size() / 4);
    const int32_t k = pool.PutFloats(knots);
    const int32_t p = pool.PutFloats(points);
    const int32_t l = pool.PutFloats(std::vector<float>(std::size_t(n + 1), 0.0f));
    const int a = AddKeyPoint(start[0], start[1], start[2]);
    const int b = AddKeyPoint(end[0], end[1], end[2]);
    CurveRecord& c = CurveTable[CurveCount];
    c = CurveRecord{};
    c.Type = CurveTypeSpline;
    SetWord(c, 10, 16);
    SetWord(c, 11, degree);
    SetWord(c, 12, 0);
    SetWord(c, 13, n);
    SetWord(c, 14, k);
    SetWord(c, 15, p);
    SetWord(c, 16, l);
    SetWord(c, 18, surface);
    SetWord(c, 19, a);
    SetWord(c, 20, b);
    return CurveCount++;
}

// The rational quadratic arc of radius r about the origin in the x-y plane from angle 0 to
// sweep (at most 180 degrees): weights 1, cos(sweep / 2), 1.
inline std::vector<float> ArcNet(double r, double sweep)
{
    const double h = sweep / 2.0, w = std::cos(h), d = r / std::cos(h);
    return {float(r), 0.0f, 0.0f, 1.0f,
            float(d * std::cos(h)), float(d * std::sin(h)), 0.0f, float(w),
            float(r * std::cos(sweep)), float(r * std::sin(sweep)), 0.0f, 1.0f};
}

inline int AddArcSpline(Pool& pool, double r, double sweep)
{
    const std::vector<float> net = ArcNet(r, sweep);
    return AddSpline(pool, 2, {0, 0, 0, 1, 1, 1}, net, &net[0], &net[8]);
}

// A clamped cubic on the straight line from a to b with its control points unevenly spaced
// (the parameter is not proportional to arc length), knots 0 0 0 0 0.4 1 1 1 1.
inline int AddStraightCubic(Pool& pool, const float* a, const float* b)
{
    const float f[5] = {0.0f, 0.1f, 0.5f, 0.6f, 1.0f};
    std::vector<float> pts;
    for (float t : f) {
        for (int i = 0; i < 3; ++i)
            pts.push_back(a[i] + t * (b[i] - a[i]));
        pts.push_back(1.0f);
    }
    return AddSpline(pool, 3, {0, 0, 0, 0, 0.4f, 1, 1, 1, 1}, pts, a, b);
}

// A B-spline surface block in the pool and its entry in the surface table; returns its
// 1-based number. points: CountU x CountV entries (x, y, z, w), u running fastest.
inline int AddSurface(Pool& pool, int du, int dv, const std::vector<float>& ku,
                      const std::vector<float>& kv, const std::vector<float>& points, int closedU = 0,
                      int closedV = 0)
{
    IgesSurfaceData d = {};
    d.DegreeU = du;
    d.DegreeV = dv;
    d.CountU = int32_t(ku.size()) - du - 1;
    d.CountV = int32_t(kv.size()) - dv - 1;
    d.Rational = 0;
    d.KnotsU = pool.PutFloats(ku);
    d.KnotsV = pool.PutFloats(kv);
    d.Points = pool.PutFloats(points);
    IgesSurfaceBlock b = {};
    b.Kind = MesherSurfaceBSpline;
    b.ClosedU = closedU;
    b.ClosedV = closedV;
    b.UMin = ku[std::size_t(du)];
    b.UMax = ku[std::size_t(d.CountU)];
    b.VMin = kv[std::size_t(dv)];
    b.VMax = kv[std::size_t(d.CountV)];
    b.Data = pool.Put(&d, sizeof d);
    const int32_t at = pool.Put(&b, sizeof b);
    std::array<int32_t, 11> w = {};
    w[1] = int32_t(pool.Surfaces.size()) + 1;
    w[2] = MesherSurfaceBSpline;
    w[10] = at;
    pool.Surfaces.push_back(w);
    return int(pool.Surfaces.size());
}

// A quarter cylinder of radius r about the z axis, height h: u the angle (rational quadratic),
// v the height (linear).
inline int AddQuarterCylinder(Pool& pool, double r, double h)
{
    const std::vector<float> arc = ArcNet(r, M_PI / 2.0);
    std::vector<float> pts;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i) {
            const float w = arc[std::size_t(4 * i + 3)];
            pts.insert(pts.end(), {arc[std::size_t(4 * i)], arc[std::size_t(4 * i + 1)],
                                   float(j * h), w});
        }
    return AddSurface(pool, 2, 1, {0, 0, 0, 1, 1, 1}, {0, 0, 1, 1}, pts);
}

// A flat bilinear patch with the given four corners (p00, p10, p01, p11).
inline int AddFlatPatch(Pool& pool, const float c[4][3])
{
    std::vector<float> pts;
    for (int k = 0; k < 4; ++k)
        pts.insert(pts.end(), {c[k][0], c[k][1], c[k][2], 1.0f});
    return AddSurface(pool, 1, 1, {0, 0, 1, 1}, {0, 0, 1, 1}, pts);
}

} // namespace meshertest
