// A solid meshed by MSOLID, end to end: a square section extruded into a bar, meshed with
// bricks or tetrahedra, held on three symmetry planes and pulled by a pressure on its far end,
// written as the analysis input file and solved by the engine. Closed form (uniaxial stress,
// any element that can represent a linear displacement field is exact): the end moves by
// sigma L / E, the free sides draw in by nu sigma b / E.
#include <cmath>

#include "geometry/Profile.h"
#include "input_engine_support.h"
#include "writer_fixture.h"

namespace analysistest {
namespace {

constexpr double E = 1000.0, Nu = 0.3, Pull = 10.0, L = 4.0, B = 1.0;

// Surfaces of the volume whose nodes all lie on the plane coordinate[axis] = value.
std::vector<int> FacesOnPlane(int axis, float value)
{
    std::vector<int> out;
    const VolumeRecord& v = VolumeTable[0];
    for (int i = 0; i < v.SurfaceCount; ++i) {
        const SurfaceRecord& s = SurfaceTable[v.Surfaces[i]];
        if (s.NodeCount <= 0)
            continue;
        bool all = true;
        const int32_t* list = ListPoolWords(s.NodeList);
        for (int k = 0; k < s.NodeCount; ++k) {
            const NodeRecord& n = NodeTable[list[k]];
            const float c = axis == 0 ? n.X : (axis == 1 ? n.Y : n.Z);
            all = all && std::fabs(c - value) < 1e-5f;
        }
        if (all)
            out.push_back(v.Surfaces[i]);
    }
    return out;
}

TEST_F(WriterTest, ExtrudedBarInTensionMatchesTheClosedForm)
{
    for (const char* mesh : {"MSOLID,8,0.5", "MSOLID,4,0.5"}) {
        SCOPED_TRACE(mesh);
        ASSERT_EQ(AllocModelTables(), 1);
        ASSERT_EQ(AllocNodeElementTables(), 1);
        ASSERT_EQ(AllocBcStore(), 1);
        ResetMeshCommandState();
        ResetMaterialState();
        ResetCurrentSettings();
        Run({"PT,0,0,0,0", "PT,1,1,0,0", "PT,2,1,1,0", "PT,3,0,1,0", "SEG,0,0,1", "SEG,1,1,2",
             "SEG,2,2,3", "SEG,3,3,0", "BD,0,4,0,1,2,3", "SF,0,1,0"});
        const float up[3] = {0, 0, 1};
        ASSERT_EQ(ExtrudeSolid(0, up, float(L), GeneratorProfileExtrusion), 1);
        Run({mesh, "MPROP,1,0,1000,0.3,0,0,Steel", "CMPROP,1,0,0,0,0,0,0", "STATIC 0 1 1 0 0 0 0 0"});
        const std::vector<int> x0 = FacesOnPlane(0, 0.0f), y0 = FacesOnPlane(1, 0.0f);
        // The extrusion runs to the side the profile's normal points to: z = L or z = -L.
        const int far = VolumeTable[0].Surfaces[1];
        const float zEnd = NodeTable[ListPoolWords(SurfaceTable[far].NodeList)[0]].Z;
        ASSERT_NEAR(std::fabs(zEnd), L, 1e-5);
        const std::vector<int> z0 = FacesOnPlane(2, 0.0f), zL = FacesOnPlane(2, zEnd);
        ASSERT_EQ(x0.size(), 1u);
        ASSERT_EQ(y0.size(), 1u);
        ASSERT_EQ(z0.size(), 1u);
        ASSERT_EQ(zL.size(), 1u);
        char line[80];
        std::vector<std::string> bc;
        std::snprintf(line, sizeof line, "CNST,4,%d,1,0,0", x0[0]);
        bc.push_back(line);
        std::snprintf(line, sizeof line, "CNST,4,%d,2,0,0", y0[0]);
        bc.push_back(line);
        std::snprintf(line, sizeof line, "CNST,4,%d,4,0,0", z0[0]);
        bc.push_back(line);
        std::snprintf(line, sizeof line, "PRESS,4,%d,0,0,%g", zL[0], -Pull);
        bc.push_back(line);
        Run(bc);
        ASSERT_EQ(WriteAnalysisInput(), 1);
        const std::string input = Input();
        ASSERT_NE(input.find("#SOLID"), std::string::npos) << input;
        const EngineRunOutcome r =
            RunEngineOnInput(folder + "/engine_bar", input, "2000,2000,300,400000,8");
        ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
        // Every node: u_z = sigma z / E, u_x = -nu sigma x / E, u_y = -nu sigma y / E (the
        // sign of the pull as the pressure's sense gives it).
        const double strain = Pull / E;
        const double uzEnd = r.Displacement(1, 1 + [&] {
            for (int i = 0; i < NodeCount; ++i)
                if (std::fabs(NodeTable[i].Z - zEnd) < 1e-5 && NodeTable[i].X == 1.0f && NodeTable[i].Y == 1.0f)
                    return i;
            return 0;
        }(), 2);
        EXPECT_NEAR(std::fabs(uzEnd), strain * L, 1e-6 * strain * L);
        const double sign = uzEnd * zEnd > 0 ? 1.0 : -1.0;
        for (int i = 0; i < NodeCount; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(r.Displacement(1, i + 1, 2), sign * strain * NodeTable[i].Z, 1e-5 * strain * L);
            EXPECT_NEAR(r.Displacement(1, i + 1, 0), -sign * Nu * strain * NodeTable[i].X, 1e-5 * strain * L);
            EXPECT_NEAR(r.Displacement(1, i + 1, 1), -sign * Nu * strain * NodeTable[i].Y, 1e-5 * strain * L);
        }
        (void)B;
    }
}

} // namespace
} // namespace analysistest
