// A block with a blind hole in its top, built from a sketch and a hole feature as a user builds
// it, meshed by MSOLID with bricks, held on three planes and pressed on its top, written as the
// analysis input file and solved by the engine. Far from the hole the stress is the uniaxial
// closed form: sigma_z = -p, sigma_x = sigma_y = 0.
#include <cmath>
#include <cstdio>

#include "../geometry/feature_fixture.h"
#include "analysis/InputFile.h"
#include "input_engine_support.h"

namespace {

class BrickHoleEngine : public featuretest::FeatureRun {
protected:
    // The live face of the model whose extent along `axis` is the single value.
    static int FaceOnPlane(int axis, float value)
    {
        for (int f = 0; f < SurfaceCount; ++f) {
            if (SurfaceTable[f].Status == SurfaceStatusDeleted || SurfaceTable[f].NodeCount <= 0)
                continue;
            float box[6];
            SurfaceExtents(f, box);
            if (std::fabs(box[2 * axis] - value) < 1e-4f && std::fabs(box[2 * axis + 1] - value) < 1e-4f)
                return f;
        }
        return -1;
    }
};

TEST_F(BrickHoleEngine, BlindHoleBlockUnderPressureHasTheUniaxialStressFarFromTheHole)
{
    constexpr double E = 1000.0, Press = 10.0, Side = 20.0, Height = 10.0;
    Start();
    BaseSketch(0, 0, Side, Side);
    Script("panel GEOMETRY Extrude\nanswer TESTDLG OK 1008=10\n");
    ASSERT_EQ(VolumeCount, 1);
    int top = -1;
    for (int f = 0; f < SurfaceCount; ++f) {
        float box[6];
        SurfaceExtents(f, box);
        if (SurfaceTable[f].Status != SurfaceStatusDeleted && box[4] > Height - 1e-3 && box[5] < Height + 1e-3)
            top = f;
    }
    ASSERT_GE(top, 0);
    SketchedSection(top, 0, 1, 9, 9, 11, 11);
    AddFeature(OperatorBlindHole, top, 4.0f);
    ASSERT_EQ(VolumeCount, 2);
    ASSERT_EQ(RunCommand("MSOLID,8,2"), 1) << MeshErrorCode;
    const int x0 = FaceOnPlane(0, 0.0f), y0 = FaceOnPlane(1, 0.0f), z0 = FaceOnPlane(2, 0.0f);
    const int zTop = FaceOnPlane(2, float(Height));
    ASSERT_GE(x0, 0);
    ASSERT_GE(y0, 0);
    ASSERT_GE(z0, 0);
    ASSERT_EQ(zTop, top);
    char line[80];
    std::vector<std::string> lines = {"MPROP,1,0,1000,0.3,0,0,Steel", "CMPROP,1,0,0,0,0,0,0"};
    std::snprintf(line, sizeof line, "CNST,4,%d,1,0,0", x0);
    lines.push_back(line);
    std::snprintf(line, sizeof line, "CNST,4,%d,2,0,0", y0);
    lines.push_back(line);
    std::snprintf(line, sizeof line, "CNST,4,%d,4,0,0", z0);
    lines.push_back(line);
    std::snprintf(line, sizeof line, "PRESS,4,%d,0,0,%g", zTop, Press);
    lines.push_back(line);
    lines.push_back("STATIC 0 1 1 0 0 0 0 0");
    for (const std::string& l : lines)
        ASSERT_EQ(RunCommand(l.c_str()), 1) << l;
    ASSERT_EQ(WriteAnalysisInput(), 1);
    const std::string input = e2e::ReadFile(folder + "/qz_ana_z.QEL");
    const analysistest::EngineRunOutcome r =
        analysistest::RunEngineOnInput(folder + "/engine_hole", input, "4000,4000,4000,4000000,8");
    ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
    const auto centres = analysistest::ListingRows(r.Listing, "CNTR");
    ASSERT_EQ(int(centres.size()), ElementCount);
    int far = 0;
    for (int e = 0; e < ElementCount; ++e) {
        double c[3] = {0, 0, 0};
        for (int i = 0; i < 8; ++i) {
            const NodeRecord& n = NodeTable[ElementTable[e].Nodes[i]];
            c[0] += n.X / 8.0, c[1] += n.Y / 8.0, c[2] += n.Z / 8.0;
        }
        // Away from the hole and from the top, where the load's edge at the hole spreads.
        if (std::hypot(c[0] - 10.0, c[1] - 10.0) < 7.0 || c[2] > 7.0)
            continue;
        ++far;
        SCOPED_TRACE(e);
        ASSERT_GE(centres[std::size_t(e)].size(), 6u);
        EXPECT_NEAR(centres[std::size_t(e)][2], -Press, 0.03 * Press);
        EXPECT_NEAR(centres[std::size_t(e)][0], 0.0, 0.03 * Press);
        EXPECT_NEAR(centres[std::size_t(e)][1], 0.0, 0.03 * Press);
    }
    EXPECT_GT(far, 20);
    (void)E;
}

} // namespace
