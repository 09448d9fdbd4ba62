// Spline curves of the model (type 16) drawn and picked through their mesher geometry: a
// polyline of 15 points at equal arc length.
#include "graphics/Device.h"
#include "graphics/GraphicsWindow.h"
#include "graphics/ViewMatrix.h"
#include "mesh/automatic/Mesher.h"


namespace {

const MesherCurveGeometry* GeometryOf(int curve)
{
    // Records outlive a reset of the counts (DeleteMesh): a record exists by its number.
    const int n = curve + 1;
    if (!MesherEntityExists(MesherCurves, n))
        return nullptr;
    const MesherCurveGeometry* g = MesherTables.Curves[n].Geometry;
    return g && g->Kind != 0 ? g : nullptr;
}

// The 15 points of the polyline in window pixels; 0 when the curve has no geometry.
int PolylinePixels(int curve, int xy[15][2])
{
    const MesherCurveGeometry* g = GeometryOf(curve);
    if (!g)
        return 0;
    float length;
    MesherCurveLength(&length, g);
    float f = 0.0f;
    for (int k = 0; k < 15; ++k) {
        float t, p[3];
        ParamAtLength(&t, double(f) * length, g);
        if (!EvalMesherCurve(g, 1, t, p, nullptr, 0))
            return 0;
        ViewToPixel(xy[k], p);
        f += 0.071428575f;
    }
    return 1;
}

} // namespace

int DrawSplineCurve(int curve, int mode)
{
    int xy[15][2];
    if (!PolylinePixels(curve, xy))
        return 1;
    if (mode & 2)
        SetColour(4);
    for (int k = 0; k < 14; ++k)
        ScreenLine(xy[k][0], xy[k][1], xy[k + 1][0], xy[k + 1][1]);
    if (mode & 2)
        SetColour(ForegroundColour());
    return 1;
}

int SplineCurvePoint(int curve, double f, int, float* out)
{
    const MesherCurveGeometry* g = GeometryOf(curve);
    if (!g)
        return 0;
    float length, t;
    MesherCurveLength(&length, g);
    ParamAtLength(&t, f * length, g);
    return EvalMesherCurve(g, 1, t, out, nullptr, 0);
}
