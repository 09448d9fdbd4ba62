// Blocks with holes and blends, built from a sketch and features as a user builds them, meshed
// by MSOLID with bricks, held on three planes and pressed on their top, written as the analysis
// input file and solved by the engine. Far from a hole the stress is the uniaxial closed form:
// sigma_z = -p, sigma_x = sigma_y = 0.
#include <cmath>
#include <cstdio>

#include "../geometry/feature_fixture.h"
#include "analysis/InputFile.h"
#include "input_engine_support.h"

namespace {

class BrickHoleEngine : public featuretest::FeatureRun {
protected:
    // The live meshed faces whose extent along `axis` is the single value.
    static std::vector<int> FacesOnPlane(int axis, float value)
    {
        std::vector<int> out;
        for (int f = 0; f < SurfaceCount; ++f) {
            if (SurfaceTable[f].Status == SurfaceStatusDeleted || SurfaceTable[f].NodeCount <= 0)
                continue;
            float box[6];
            SurfaceExtents(f, box);
            if (std::fabs(box[2 * axis] - value) < 1e-4f && std::fabs(box[2 * axis + 1] - value) < 1e-4f)
                out.push_back(f);
        }
        return out;
    }
};

enum class Model { BlindHole, ThroughStack, SideBlend };

// Blocks on a 20 x 20 base, 10 high, meshed by MSOLID with bricks, held on the planes x = 0,
// y = 0 and z = 0 and pressed on every face of their top: far from a hole the stress is the
// uniaxial closed form.
TEST_F(BrickHoleEngine, PressedBlocksHaveTheUniaxialStressFarFromTheirHoles)
{
    constexpr double Press = 10.0;
    struct Case {
        Model Kind;
        const char* Name;
        float Top;
    };
    const Case cases[] = {{Model::BlindHole, "blind hole", 10.0f},
                          {Model::ThroughStack, "through hole across two blocks", 15.0f},
                          {Model::SideBlend, "blend on a side", 10.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Start();
        BaseSketch(0, 0, 20, 20);
        Script("panel GEOMETRY Extrude\nanswer TESTDLG OK 1008=10\n");
        ASSERT_EQ(VolumeCount, 1);
        const int top = FaceOnPlane(2, 10.0f);
        ASSERT_GE(top, 0);
        bool hole = true;
        if (c.Kind == Model::BlindHole) {
            SketchedSection(top, 0, 1, 9, 9, 11, 11);
            AddFeature(OperatorBlindHole, top, 4.0f);
        } else if (c.Kind == Model::ThroughStack) {
            const int bottom = FaceOnPlane(2, 0.0f);
            ASSERT_GE(bottom, 0);
            SketchedSection(top, 0, 1, 0, 0, 20, 20);
            AddFeature(OperatorExtrusion, top, 5.0f);
            const int stackTop = FaceOnPlane(2, 15.0f);
            ASSERT_GE(stackTop, 0);
            SketchedSection(stackTop, 0, 1, 9, 9, 11, 11);
            AddFeature(OperatorThroughHole, stackTop, 0.0f, bottom);
        } else {
            hole = false;
            const int side = FaceOnPlane(0, 20.0f);
            ASSERT_GE(side, 0);
            Script("panel FEATURE Extrude Surface\n" + ClickSurface(side) + "answer TESTDLG OK 1008=4\n");
        }
        ASSERT_EQ(VolumeCount, c.Kind == Model::ThroughStack ? 3 : 2);
        ASSERT_EQ(RunCommand("MSOLID,8,2"), 1) << MeshErrorCode;
        std::vector<std::string> lines = {"MPROP,1,0,1000,0.3,0,0,Steel", "CMPROP,1,0,0,0,0,0,0"};
        char line[80];
        const int axes[3] = {1, 2, 4};
        for (int axis = 0; axis < 3; ++axis)
            for (int f : FacesOnPlane(axis, 0.0f)) {
                std::snprintf(line, sizeof line, "CNST,4,%d,%d,0,0", f, axes[axis]);
                lines.push_back(line);
            }
        const std::vector<int> pressed = FacesOnPlane(2, c.Top);
        ASSERT_FALSE(pressed.empty());
        for (int f : pressed) {
            std::snprintf(line, sizeof line, "PRESS,4,%d,0,0,%g", f, Press);
            lines.push_back(line);
        }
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
            double p[3] = {0, 0, 0};
            for (int i = 0; i < 8; ++i) {
                const NodeRecord& n = NodeTable[ElementTable[e].Nodes[i]];
                p[0] += n.X / 8.0, p[1] += n.Y / 8.0, p[2] += n.Z / 8.0;
            }
            // Away from the hole and from the top, where the load's edge at the hole spreads.
            if (hole && (std::hypot(p[0] - 10.0, p[1] - 10.0) < 7.0 || p[2] > c.Top - 3.0))
                continue;
            ++far;
            SCOPED_TRACE(e);
            ASSERT_GE(centres[std::size_t(e)].size(), 6u);
            EXPECT_NEAR(centres[std::size_t(e)][2], -Press, 0.03 * Press);
            EXPECT_NEAR(centres[std::size_t(e)][0], 0.0, 0.03 * Press);
            EXPECT_NEAR(centres[std::size_t(e)][1], 0.0, 0.03 * Press);
        }
        EXPECT_GT(far, 20);
        StopInProcess();
    }
}

} // namespace
