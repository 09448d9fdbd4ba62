// Profile extrusion, revolution and blend: the records the generators build, faces that point
// out of the solid, the commands' questions and operators, the table limits, and rebuilding
// the same tables from undo, redo and the journal.
#include <algorithm>
#include <array>
#include <cmath>

#include "commands_fixture.h"
#include "mesh/MeshServices.h"

namespace geomcmdtest {
namespace {

// Polygon of a loop the way the boundary normal walks it: the first curve forward when the
// direction flag is set, every later curve from its nearer end.
std::vector<std::array<float, 3>> LoopPolygon(int loop)
{
    std::vector<std::array<float, 3>> poly;
    const LoopRecord& l = LoopTable[loop];
    // The buffer is reused for each curve, so its points are copied into c before the next call
    // overwrites them.
    float pts[3 * 16];
    for (int i = 0; i < l.CurveCount; ++i) {
        const int n = CurveSamplePoints(pts, l.Curves[i]);
        std::vector<std::array<float, 3>> c;
        for (int j = 0; j < n; ++j)
            c.push_back({pts[3 * j], pts[3 * j + 1], pts[3 * j + 2]});
        // The first curve has no predecessor to join on to, so the loop's flag alone decides which
        // way it runs. It then fixes the sense of the whole polygon.
        if (poly.empty()) {
            if (!l.Direction)
                std::reverse(c.begin(), c.end());
            poly = c;
            continue;
        }
        // The sum of the coordinate differences is enough to tell which end is nearer; no true
        // distance is needed.
        auto dist = [](const std::array<float, 3>& a, const std::array<float, 3>& b) {
            return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]);
        };
        if (dist(poly.back(), c.back()) < dist(poly.back(), c.front()))
            std::reverse(c.begin(), c.end());
        // The first point of c is the corner already at the end of the polygon, so it is skipped.
        poly.insert(poly.end(), c.begin() + 1, c.end());
    }
    // A closed loop ends where it began. Dropping the repeated point keeps it from counting twice
    // in the centroid. If each side of a square gives two points, the polygon grows to 2 + 1 + 1 +
    // 1 = 5 and ends with 4.
    if (!poly.empty())
        poly.pop_back();
    return poly;
}

// Area-weighted (Newell) normal and the centroid of a surface's first loop.
void FaceNormal(int surface, float* normal, float* centroid)
{
    // Just the first loop is walked, so further loops of a surface have no part in the normal or
    // the centroid.
    const auto poly = LoopPolygon(SurfaceTable[surface].Loops[0]);
    double n[3] = {0, 0, 0}, c[3] = {0, 0, 0};
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const auto& a = poly[i];
        const auto& b = poly[(i + 1) % poly.size()];
        // For the unit square (0,0), (1,0), (1,1), (0,1) the z terms are 0, 0, (1 - 0) * (1 + 1) =
        // 2 and 0. The sum is twice the area, and positive because the walk is counter-clockwise
        // seen from +z.
        n[0] += (a[1] - b[1]) * (a[2] + b[2]);
        n[1] += (a[2] - b[2]) * (a[0] + b[0]);
        n[2] += (a[0] - b[0]) * (a[1] + b[1]);
        for (int k = 0; k < 3; ++k)
            c[k] += a[k] / poly.size();
    }
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (int k = 0; k < 3; ++k) {
        // A polygon without area gives the zero vector instead of a division by zero. The outward
        // test then gets 0 and fails, as it should for such a face.
        normal[k] = static_cast<float>(len > 0 ? n[k] / len : 0);
        centroid[k] = static_cast<float>(c[k]);
    }
}

// Every face of the volume points away from the volume's middle.
void ExpectFacesPointOut(int volume)
{
    const VolumeRecord& v = VolumeTable[volume];
    // The middle is the mean of the face centroids, deleted faces included. The test needs it to
    // lie behind each face, so it suits simple shapes such as a box or a piece of a ring, not any
    // solid.
    float middle[3] = {0, 0, 0};
    for (int i = 0; i < v.SurfaceCount; ++i) {
        float n[3], c[3];
        FaceNormal(v.Surfaces[i], n, c);
        for (int k = 0; k < 3; ++k)
            middle[k] += c[k] / v.SurfaceCount;
    }
    for (int i = 0; i < v.SurfaceCount; ++i) {
        const int s = v.Surfaces[i];
        if (SurfaceTable[s].Status == SurfaceStatusDeleted)
            continue;
        float n[3], c[3];
        FaceNormal(s, n, c);
        // This is the distance from the middle to the face along the face's normal. For a unit
        // square extruded by 10 the middle is at height (0 + 10 + 4 * 5) / 6 = 5, so the end face
        // gives 5; a normal turned inwards would give -5.
        const double out = n[0] * (c[0] - middle[0]) + n[1] * (c[1] - middle[1])
            + n[2] * (c[2] - middle[2]);
        EXPECT_GT(out, 0.0) << "surface " << s;
        // The boundary normal the program uses agrees where the face is plane.
        if (SurfaceTable[s].Kind != SurfaceKindRevolutionSide) {
            float b[3];
            ASSERT_EQ(SurfaceNormal(s, b), 1);
            EXPECT_GT(b[0] * n[0] + b[1] * n[1] + b[2] * n[2], 0.99f) << "surface " << s;
        }
    }
}

// Unlike tests that call a generator on typed geometry alone, these record the sketch first, so
// that commands can append operators to it and regeneration can rebuild the tables from the
// history.
class ProfileTest : public CommandTest {
protected:
    // A typed square recorded as the base sketch and shown with its profile surface.
    static void SketchSquare(float x0 = 0.0f, float size = 1.0f)
    {
        // The order matters: AddSection records what has been typed, and RegenerateGeometry then
        // rebuilds the tables from that record and adds the profile surface. The tests depend on
        // it being surface 0.
        TypeSquare(x0, size);
        ASSERT_EQ(AddSection(), 1);
        ASSERT_EQ(RegenerateGeometry(), 1);
        ASSERT_EQ(SurfaceCount, 1);
    }

    // The sketch lies in the plane z = 0, so the normal is +z or -z. Its sign tells the tests on
    // which side of the sketch the solid will stand.
    static float ProfileNormalZ()
    {
        float n[3];
        SurfaceNormal(0, n);
        return n[2];
    }
};

TEST_F(ProfileTest, SquareExtrudesIntoAClosedSolid)
{
    SketchSquare();
    const float side = ProfileNormalZ() > 0 ? 1.0f : -1.0f;
    // The answer has to be queued before the command runs, because the command asks for its value
    // through the dialog.
    ui::AddScriptLine("answer TESTDLG OK 1008=10");
    ASSERT_EQ(ExtrudeProfile(), 1);
    EXPECT_TRUE(Rec.Printed("Extrude is done. Doen. Success."));
    ASSERT_EQ(GetOperatorCount(), 1);
    EXPECT_EQ(HistoryBlock.OperatorList[0].Word[1], OperatorProfileExtrusion);
    EXPECT_FLOAT_EQ(OperatorFloat(HistoryBlock.OperatorList[0], 6), 10.0f);

    // Four corners and their copies make 8 key points. The curves are 4 in the profile, 4 in the
    // end copy and 4 joining the corners. Loops and surfaces are one each for the profile, the end
    // and the four sides.
    EXPECT_EQ(KeyPointCount, 8);
    EXPECT_EQ(CurveCount, 12);
    EXPECT_EQ(LoopCount, 6);
    EXPECT_EQ(SurfaceCount, 6);
    EXPECT_EQ(SolidCount, 1);
    ASSERT_EQ(VolumeCount, 1);
    EXPECT_EQ(ModelStage, 4);
    EXPECT_EQ(SurfaceTable[1].Kind, SurfaceKindExtrusionEnd);
    for (int s = 2; s < 6; ++s) {
        EXPECT_EQ(SurfaceTable[s].Kind, SurfaceKindExtrusionSide);
        EXPECT_EQ(SurfaceTable[s].OwnerSolid, 0);
    }
    for (int k = 4; k < 8; ++k) {
        // Each copy sits 10 along the profile normal above its corner.
        const KeyPointRecord& c = KeyPointTable[k];
        EXPECT_FLOAT_EQ(c.Z, 10.0f * side);
        EXPECT_TRUE((c.X == 0.0f || c.X == 1.0f) && (c.Y == 0.0f || c.Y == 1.0f));
    }
    const VolumeRecord& v = VolumeTable[0];
    EXPECT_EQ(v.Kind, VolumeKindExtruded);
    ASSERT_EQ(v.SurfaceCount, 6);
    // The volume lists its faces in the order they were built: profile, end, then the sides.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(v.Surfaces[i], i);
    EXPECT_FLOAT_EQ(v.SweepValue, 10.0f);
    EXPECT_EQ(SolidTable[0].Kind, 1);
    ExpectFacesPointOut(0);
}

TEST_F(ProfileTest, DirectionAgainstTheNormalBuildsTheSameSolid)
{
    SketchSquare();
    const float up[3] = {0, 0, 1}, down[3] = {0, 0, -1};
    // One of up and down runs against the profile's normal, whichever way that normal points, so
    // the two calls cover both cases.
    ASSERT_EQ(ExtrudeSolid(0, up, 4.0f, GeneratorProfileExtrusion), 1);
    const TableImage a = TableImage::Take();
    ASSERT_EQ(RegenerateGeometry(), 1); // the bare sketch again
    ASSERT_EQ(ExtrudeSolid(0, down, 4.0f, GeneratorProfileExtrusion), 1);
    ExpectSameTables(TableImage::Take(), a);

    // Along the profile's plane there is no solid.
    ASSERT_EQ(RegenerateGeometry(), 1);
    const float flat[3] = {1, 0, 0};
    // This direction is square to the normal and so has no part along it to choose a side by. The
    // call must refuse and leave the bare sketch as it was.
    EXPECT_EQ(ExtrudeSolid(0, flat, 4.0f, GeneratorProfileExtrusion), 0);
    EXPECT_TRUE(Rec.Shown(78));
    EXPECT_EQ(SurfaceCount, 1);
    EXPECT_EQ(VolumeCount, 0);
}

TEST_F(ProfileTest, QuarterTurnRevolution)
{
    // The square reaches from x = 1 to x = 2, so it stays clear of the y axis it is turned about
    // and each corner sweeps a real arc.
    SketchSquare(1.0f, 1.0f);
    ui::AddScriptLine("answer TESTDLG OK 1008=90");
    ASSERT_EQ(RotateProfile(), 1);
    EXPECT_TRUE(Rec.Printed("Rotate is done. Done. Success."));
    EXPECT_TRUE(Rec.Boxes.empty()); // no merge question for a partial turn
    // Each of the four corners brings three new points, among them its turned copy and the centre
    // of its arc: 4 + 3 * 4 = 16.
    EXPECT_EQ(KeyPointCount, 16);
    EXPECT_EQ(CurveCount, 12);
    EXPECT_EQ(LoopCount, 6);
    EXPECT_EQ(SurfaceCount, 6);
    EXPECT_EQ(SolidCount, 1);
    ASSERT_EQ(VolumeCount, 1);
    EXPECT_EQ(VolumeTable[0].Kind, VolumeKindRevolved);
    EXPECT_EQ(SurfaceTable[1].Kind, SurfaceKindRevolutionEnd);
    for (int s = 2; s < 6; ++s)
        EXPECT_EQ(SurfaceTable[s].Kind, SurfaceKindRevolutionSide);
    // The end face lies in the plane x = 0, each corner as far from the y axis as before.
    const SurfaceRecord& end = SurfaceTable[1];
    const LoopRecord& l = LoopTable[end.Loops[0]];
    for (int i = 0; i < l.CurveCount; ++i) {
        const CurveRecord& c = CurveTable[l.Curves[i]];
        ASSERT_EQ(c.Type, CurveTypeLine);
        for (int k : {c.FirstKeyPoint, c.SecondKeyPoint}) {
            EXPECT_NEAR(KeyPointTable[k].X, 0.0f, 1e-5);
            // After a quarter turn the old x distance appears in z, so the corners are at 1 or 2.
            // The sign depends on the turning sense and is left out.
            const float r = std::fabs(KeyPointTable[k].Z);
            EXPECT_TRUE(std::fabs(r - 1.0f) < 1e-5 || std::fabs(r - 2.0f) < 1e-5) << r;
        }
    }
    // The side arcs turn about the axis by a quarter, with their distance as radius.
    for (int c = 0; c < CurveCount; ++c) {
        const CurveRecord& r = CurveTable[c];
        if (r.Type != CurveTypeArc)
            continue;
        // The dialog takes degrees and the curve record holds radians: 90 becomes pi / 2.
        EXPECT_NEAR(std::fabs(r.Angle), M_PI / 2, 1e-5);
        EXPECT_NEAR(r.Radius, std::fabs(KeyPointTable[r.ArcFirstEnd].X), 1e-5);
        EXPECT_NEAR(KeyPointTable[r.ArcCentre].X, 0.0f, 1e-6);
    }
    ExpectFacesPointOut(0);
}

TEST_F(ProfileTest, FullTurnAsksAboutTheSeam)
{
    struct Case {
        int Answer;
        int Appended;
        bool EndDeleted;
    };
    // Yes and No both build the solid and differ in whether the end face survives; Cancel must
    // append nothing at all.
    const Case cases[] = {
        {ui::AnswerYes, 1, true},
        {ui::AnswerNo, 1, false},
        {ui::AnswerCancel, 0, false},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(ResetModelTables(), 1);
        // The flag is shared state that a revolution sets, so it is cleared before each case and
        // again after it. Otherwise one answer could pass for the next.
        SeamMergeFlag = 0;
        SketchSquare(1.0f, 1.0f);
        Rec.Boxes.clear();
        Rec.BoxAnswer = c.Answer;
        ui::AddScriptLine("answer TESTDLG OK 1008=360");
        EXPECT_EQ(RotateProfile(), c.Appended);
        ASSERT_EQ(Rec.Boxes.size(), 1u);
        EXPECT_EQ(Rec.Boxes[0].first, "NOTE: Merge Info");
        EXPECT_EQ(Rec.Boxes[0].second,
                  "Do you want to merge between two surfaces of 0 and 360 degrees?");
        EXPECT_EQ(GetOperatorCount(), c.Appended);
        // After Cancel there is no solid, so the checks on its faces and arcs do not apply.
        if (!c.Appended)
            continue;
        ASSERT_EQ(SurfaceCount, 6);
        // Merging marks the end face as deleted but keeps its record, so the count stays at 6 and
        // the numbers of the other surfaces do not move.
        EXPECT_EQ(SurfaceTable[1].Status == SurfaceStatusDeleted, c.EndDeleted);
        // Every side arc turns its corner all the way back onto itself.
        for (int i = 0; i < CurveCount; ++i) {
            const CurveRecord& r = CurveTable[i];
            if (r.Type != CurveTypeArc)
                continue;
            const KeyPointRecord& p = KeyPointTable[r.ArcFirstEnd];
            const KeyPointRecord& q = KeyPointTable[r.ArcSecondEnd];
            EXPECT_NEAR(std::hypot(p.X - q.X, p.Z - q.Z), 0.0, 1e-4);
        }
        // The answer is the free-mesh flag the shell mesh command reads (merge after meshing).
        EXPECT_EQ(MeshServices.FreeMeshFlag(), c.EndDeleted ? 1 : 0);
        // The choice stays with the operator, whatever a later revolution or the free-mesh
        // driver leaves in the flag.
        for (const int later : {0, 1}) {
            // The telling pairs are Yes with 0 and No with 1: a rebuild that read the flag instead
            // of the operator would get the end face wrong there.
            SeamMergeFlag = later;
            ASSERT_EQ(RegenerateGeometry(), 1);
            EXPECT_EQ(SurfaceTable[1].Status == SurfaceStatusDeleted, c.EndDeleted) << later;
        }
        SeamMergeFlag = 0;
    }
}

TEST_F(ProfileTest, BlendStagesShrinkAndRise)
{
    // With side 2 the square is centred on (1, 1) and its half side is 1, so the half side after
    // each stage is simply the product of the ratios.
    SketchSquare(0.0f, 2.0f);
    const float side = ProfileNormalZ() > 0 ? 1.0f : -1.0f;
    ui::AddScriptLine("answer TestDlg_v3_blend OK 102=0.75 103=1 104=3");
    ASSERT_EQ(Run("BLEND"), 1);
    EXPECT_TRUE(Rec.Printed("The blend extrusion is done. Done. Success."));
    ASSERT_EQ(GetOperatorCount(), 1);
    const OperatorRecord& op = HistoryBlock.OperatorList[0];
    EXPECT_EQ(op.Word[12], 3);
    EXPECT_FLOAT_EQ(OperatorFloat(op, 11), 0.75f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(BlendStageHeights[i], 1.0f);
        EXPECT_FLOAT_EQ(BlendStageRatios[i], 0.75f);
    }
    // Profile, then per stage its copy and four sides; one solid, no volume.
    EXPECT_EQ(SurfaceCount, 16);
    EXPECT_EQ(KeyPointCount, 16);
    EXPECT_EQ(SolidCount, 1);
    EXPECT_EQ(VolumeCount, 0);
    for (int stage = 1; stage <= 3; ++stage) {
        // A stage's copy comes before its four sides, so the copies are surfaces 1, 6 and 11.
        const SurfaceRecord& copy = SurfaceTable[1 + 5 * (stage - 1)];
        EXPECT_EQ(copy.Kind, SurfaceKindPlane);
        const LoopRecord& l = LoopTable[copy.Loops[0]];
        // The ratio applies to the stage before, not to the profile, so the half sides are 0.75,
        // 0.5625 and about 0.4219.
        const double half = std::pow(0.75, stage); // half the side of this stage's square
        for (int i = 0; i < l.CurveCount; ++i) {
            const CurveRecord& c = CurveTable[l.Curves[i]];
            for (int k : {c.FirstKeyPoint, c.SecondKeyPoint}) {
                EXPECT_NEAR(KeyPointTable[k].Z, stage * side, 1e-5);
                EXPECT_NEAR(std::fabs(KeyPointTable[k].X - 1.0), half, 1e-5);
                EXPECT_NEAR(std::fabs(KeyPointTable[k].Y - 1.0), half, 1e-5);
            }
        }
    }
    // The journal keeps the operator block with its three stages, not the command line.
    const std::string journal = Journal();
    // Each stage is written as its height followed by its ratio.
    EXPECT_NE(journal.find("1.000000,0.750000\n1.000000,0.750000\n1.000000,0.750000\n@END"),
              std::string::npos)
        << journal;
    EXPECT_EQ(journal.find("BLEND"), std::string::npos);
    const TableImage built = TableImage::Take();
    ReplayJournal();
    ExpectSameTables(TableImage::Take(), built);
}

TEST_F(ProfileTest, BlendStagesAskedOneByOne)
{
    SketchSquare(0.0f, 2.0f);
    // The value 7 is a marker: it would be lost if a cancelled blend wrote its heights into the
    // shared array.
    BlendStageHeights[1] = 7.0f;
    // A ratio of 0 makes the command ask for the ratio of each stage in turn, so two stages need
    // two further answers.
    ui::AddScriptLine("answer TestDlg_v3_blend OK 102=0 103=0.5 104=2");
    ui::AddScriptLine("answer TESTDLG OK 1008=0.5");
    ui::AddScriptLine("answer TESTDLG Cancel");
    EXPECT_EQ(ExecBlend(), 0);
    EXPECT_EQ(GetOperatorCount(), 0); // a cancelled stage appends nothing
    EXPECT_FLOAT_EQ(BlendStageHeights[1], 7.0f);
    // The first stage was answered with 0.5 before the cancel, yet the array still holds 0.
    // Answers must be held back until the last stage has been given.
    EXPECT_FLOAT_EQ(BlendStageRatios[0], 0.0f);

    ui::AddScriptLine("answer TestDlg_v3_blend OK 102=0 103=0.5 104=2");
    ui::AddScriptLine("answer TESTDLG OK 1008=0.5");
    ui::AddScriptLine("answer TESTDLG OK 1008=0.8");
    ASSERT_EQ(ExecBlend(), 1);
    EXPECT_FLOAT_EQ(BlendStageRatios[0], 0.5f);
    EXPECT_FLOAT_EQ(BlendStageRatios[1], 0.8f);
    EXPECT_FLOAT_EQ(BlendStageHeights[1], 0.5f);
    ASSERT_EQ(GetOperatorCount(), 1);
    // The second stage: 0.5 then 0.8 of the half side 1, 1.0 above the profile.
    const LoopRecord& l = LoopTable[SurfaceTable[6].Loops[0]];
    const CurveRecord& c = CurveTable[l.Curves[0]];
    // 1 * 0.5 * 0.8 = 0.4 from the centre line, and two stages of height 0.5 put the copy at 1.0.
    EXPECT_NEAR(std::fabs(KeyPointTable[c.FirstKeyPoint].X - 1.0), 0.4, 1e-5);
    EXPECT_NEAR(std::fabs(KeyPointTable[c.FirstKeyPoint].Z), 1.0, 1e-5);
    EXPECT_TRUE(Rec.Printed("The blend extrusion is done. Done. Success."));

    // Typed values that are no numbers, or stages beyond the tables, are refused.
    ui::AddScriptLine("answer TestDlg_v3_blend OK 102=x 103=1 104=2");
    EXPECT_EQ(ExecBlend(), 0);
    ui::AddScriptLine("answer TestDlg_v3_blend OK 102=1 103=1 104=51");
    EXPECT_EQ(ExecBlend(), 0);
    // The count is still the 1 from the accepted blend, so neither refusal appended an operator.
    EXPECT_EQ(GetOperatorCount(), 1);
}

TEST_F(ProfileTest, UndoAndRedoRegenerateTheSameTables)
{
    SketchSquare();
    const TableImage sketch = TableImage::Take();
    ui::AddScriptLine("answer TESTDLG OK 1008=3");
    ASSERT_EQ(ExtrudeProfile(), 1);
    const TableImage solid = TableImage::Take();
    // Undo takes the operator off the count and rebuilds the tables, so they must match the image
    // of the bare sketch record for record.
    ASSERT_EQ(UndoFeature(), 1);
    EXPECT_EQ(GetOperatorCount(), 0);
    ExpectSameTables(TableImage::Take(), sketch);
    ASSERT_EQ(RedoFeature(), 1);
    ExpectSameTables(TableImage::Take(), solid);
    // Rebuilding without a change must give the same tables again; nothing may pile up from one
    // regeneration to the next.
    ASSERT_EQ(RegenerateGeometry(), 1);
    ExpectSameTables(TableImage::Take(), solid);

    // And the journal of the whole session rebuilds it.
    ReplayJournal();
    ExpectSameTables(TableImage::Take(), solid);
}

TEST_F(ProfileTest, OpmodifyOfABlendChangesTheRebuiltStages)
{
    SketchSquare(0.0f, 2.0f);
    ui::AddScriptLine("answer TestDlg_v3_blend OK 102=0.75 103=1 104=2");
    ASSERT_EQ(ExecBlend(), 1);
    // The values are the ratio and then the height, and they replace those of both stages. The
    // second stage then has half side 0.5 * 0.5 = 0.25 and lies at 2 * 2 = 4.
    ASSERT_EQ(Run("OPMODIFY,0,0.5,2"), 1);
    const LoopRecord& l = LoopTable[SurfaceTable[6].Loops[0]];
    const CurveRecord& c = CurveTable[l.Curves[0]];
    EXPECT_NEAR(std::fabs(KeyPointTable[c.FirstKeyPoint].X - 1.0), 0.25, 1e-5);
    EXPECT_NEAR(std::fabs(KeyPointTable[c.FirstKeyPoint].Z), 4.0, 1e-5);
}

TEST_F(ProfileTest, GeneratorsRefuseWhenATableIsFull)
{
    struct Case {
        const char* Table;
        int16_t* Count;
        int Capacity;
        int Room;  // records short of what one extrusion of the square needs
    };
    // Each Room is one less than the square needs: 4 key points, 8 curves, 5 loops, 5 surfaces and
    // 1 volume.
    Case cases[] = {
        {"key points", &KeyPointCount, KeyPointCapacity, 3},
        {"curves", &CurveCount, CurveCapacity, 7},
        {"loops", &LoopCount, LoopCapacity, 4},
        {"surfaces", &SurfaceCount, SurfaceCapacity, 4},
        {"volumes", &VolumeCount, VolumeCapacity, 0},
    };
    const float up[3] = {0, 0, 1};
    for (Case& c : cases) {
        // A fresh sketch for each case brings the other counts back to normal, so the refusal can
        // come just from the table under test.
        ASSERT_EQ(ResetModelTables(), 1);
        SketchSquare();
        *c.Count = static_cast<int16_t>(c.Capacity - c.Room);
        // The image is taken after the count has been raised. Equal tables afterwards show that
        // the room is checked before the first record is written, so no half-built solid is left.
        const TableImage before = TableImage::Take();
        Rec.Boxes.clear();
        EXPECT_EQ(ExtrudeSolid(0, up, 2.0f, GeneratorProfileExtrusion), 0) << c.Table;
        ASSERT_EQ(Rec.Boxes.size(), 1u) << c.Table;
        EXPECT_EQ(Rec.Boxes[0].first, "GEOMETRY Limitation Check");
        EXPECT_EQ(Rec.Boxes[0].second, "It is over the limitation of Geometry modeling!");
        ExpectSameTables(TableImage::Take(), before);
    }
    // A revolution needs three key points per corner; a blend needs room for every stage.
    ASSERT_EQ(ResetModelTables(), 1);
    SketchSquare(1.0f, 1.0f);
    // Four corners need 4 * 3 = 12 key points and 11 are free, one too few.
    KeyPointCount = KeyPointCapacity - 11;
    const float a[3] = {0, 0, 0}, b[3] = {0, 1, 0};
    EXPECT_EQ(RevolveSolid(0, a, b, 1.0f, GeneratorProfileRevolution), 0);
    EXPECT_EQ(KeyPointCount, KeyPointCapacity - 11);
    // The true count of the sketch is put back so that the next refusal comes from the surfaces.
    // One stage takes 5 of them, so 9 free places hold one stage but not two.
    KeyPointCount = 4;
    SurfaceCount = static_cast<int16_t>(SurfaceCapacity - 9);
    EXPECT_EQ(BlendStagesFit(0, 2), 0);
    EXPECT_EQ(BlendStagesFit(0, 1), 1);
}

TEST_F(ProfileTest, ShellsKeepTheEndsAsked)
{
    Rec.Picks = {"Shell", "With top"};
    int kind = 0, attribute = 0;
    ASSERT_EQ(ShellAttributeMenu(&kind, &attribute), 1);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(attribute, ShellWithTop);
    Rec.Picks = {"Solid"};
    ASSERT_EQ(ShellAttributeMenu(&kind, &attribute), 1);
    EXPECT_EQ(kind, 2);
    // With no pick left the menu counts as abandoned: the call returns 0 and sets kind to -1, so
    // an earlier choice cannot be mistaken for a new one.
    Rec.Picks = {};
    EXPECT_EQ(ShellAttributeMenu(&kind, &attribute), 0);
    EXPECT_EQ(kind, -1);

    SketchSquare();
    const float up[3] = {0, 0, 1};
    // Attribute 0 asks for neither end. The sweep still builds both and then marks them deleted,
    // so the sides keep the numbers 2 to 5 they have in a solid.
    ASSERT_EQ(ExtrudeShell(0, up, 2.0f, 0), 1);
    EXPECT_EQ(VolumeCount, 0);
    EXPECT_EQ(SurfaceTable[0].Status, SurfaceStatusDeleted);
    EXPECT_EQ(SurfaceTable[1].Status, SurfaceStatusDeleted);
    for (int s = 2; s < 6; ++s)
        EXPECT_NE(SurfaceTable[s].Status, SurfaceStatusDeleted);

    // Regeneration restores the profile surface that the first shell marked as deleted. The two
    // end flags are then combined with a bitwise or.
    ASSERT_EQ(RegenerateGeometry(), 1);
    ASSERT_EQ(ExtrudeShell(0, up, 2.0f, ShellWithBottom | ShellWithTop), 1);
    EXPECT_NE(SurfaceTable[0].Status, SurfaceStatusDeleted);
    EXPECT_NE(SurfaceTable[1].Status, SurfaceStatusDeleted);
}

TEST_F(ProfileTest, OpenProfileSweepsItsCurves)
{
    // Two segments over three points form an open chain, which encloses no area and so yields no
    // profile surface to sweep.
    ASSERT_EQ(Run("PT,0,0,0,0"), 1);
    ASSERT_EQ(Run("PT,1,1,0,0"), 1);
    ASSERT_EQ(Run("PT,2,1,1,0"), 1);
    ASSERT_EQ(Run("SEG,0,0,1"), 1);
    ASSERT_EQ(Run("SEG,1,1,2"), 1);
    ASSERT_EQ(AddSection(), 1);
    ui::AddScriptLine("answer TESTDLG OK 1008=5");
    ASSERT_EQ(ExtrudeProfile(), 1);
    const OperatorRecord& op = HistoryBlock.OperatorList[0];
    EXPECT_EQ(op.Word[2], 1);
    EXPECT_EQ(op.Word[3], 1);
    EXPECT_TRUE(Rec.Shown(80));
    EXPECT_TRUE(Rec.Shown(178));
    // A swept open profile leaves the stage at 5, where a closed solid leaves it at 4.
    EXPECT_EQ(ModelStage, 5);
    EXPECT_EQ(KeyPointCount, 6);
    EXPECT_EQ(CurveCount, 7);   // 2 profile, 2 copies, 3 side lines
    EXPECT_EQ(SurfaceCount, 2); // one side surface per curve
    EXPECT_EQ(VolumeCount, 0);
    // Key point 5 is the copy of key point 2, the last of the chain.
    EXPECT_FLOAT_EQ(KeyPointTable[5].Z, 5.0f);

    // A blend of open curves with ratio 1 extrudes them stage by stage.
    ASSERT_EQ(ResetModelTables(), 1);
    ASSERT_EQ(Run("PT,0,0,0,0"), 1);
    ASSERT_EQ(Run("PT,1,1,0,0"), 1);
    ASSERT_EQ(Run("SEG,0,0,1"), 1);
    ASSERT_EQ(AddSection(), 1);
    ui::AddScriptLine("answer TestDlg_v3_blend OK 102=1 103=2 104=3");
    ASSERT_EQ(ExecBlend(), 1);
    // Ratio 1 keeps the length, and each stage adds 2 key points and 1 surface: 2 + 3 * 2 = 8
    // points and 3 surfaces. The last copy lies at 3 * 2 = 6.
    EXPECT_EQ(KeyPointCount, 8);
    EXPECT_EQ(SurfaceCount, 3);
    EXPECT_FLOAT_EQ(KeyPointTable[7].Z, 6.0f);
}

TEST_F(ProfileTest, NoSectionNoOperator)
{
    // No dialog answer is queued here: without a recorded section the commands must refuse before
    // they ask for a value.
    EXPECT_EQ(ExtrudeProfile(), 0);
    EXPECT_EQ(RotateProfile(), 0);
    EXPECT_EQ(ExecBlend(), 0);
    EXPECT_TRUE(Rec.Shown(82));
    EXPECT_EQ(GetOperatorCount(), 0);
    // With a section present the commands do reach their dialogs, and a cancel there must leave
    // the history as empty as the refusals did.
    SketchSquare();
    ui::AddScriptLine("answer TESTDLG Cancel");
    EXPECT_EQ(ExtrudeProfile(), 0);
    ui::AddScriptLine("answer TestDlg_v3_blend Cancel");
    EXPECT_EQ(ExecBlend(), 0);
    EXPECT_EQ(GetOperatorCount(), 0);
}

} // namespace
} // namespace geomcmdtest
