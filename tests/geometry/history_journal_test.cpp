// The "@OPERATOR" and "@SECTION" journal blocks: their lines, their readers, refusals, and a
// journal replayed into an empty model.
#include "history_support.h"

using namespace historytest;

namespace {

class JournalTest : public HistoryTest {};

// The block lines that follow the start line (what the reader is handed).
std::string BlockBody(const std::string& journal, const char* start)
{
    // Takes the first match in the journal. When there is none the test is marked failed but goes
    // on: the second find also gives npos, npos + 1 wraps to 0 and the whole journal is returned.
    const std::size_t at = journal.find(start);
    EXPECT_NE(at, std::string::npos);
    return journal.substr(journal.find('\n', at) + 1);
}

// Words 6 and 11 repeat the height and ratio of stage 0, and word 12 announces three stages, so a
// caller sets stages 0 to 2 with RecSetStage before it passes this record to AddOperator, which
// writes one journal line a stage.
OperatorRecord BlendRecord()
{
    OperatorRecord r = Operator(OperatorBlendExtrusion);
    r.Word[2] = 2;
    SetOperatorFloat(r, 6, 1.5f);   // height of one stage
    SetOperatorFloat(r, 11, 0.75f); // ratio of one stage
    r.Word[12] = 3;                 // stages
    SetOperatorFloat(r, 18, 1.0f);  // direction (0, 0, 1)
    return r;
}

TEST_F(JournalTest, BlendOperatorCarriesItsStages)
{
    const float heights[3] = {1.5f, 2.25f, 0.125f};
    const float ratios[3] = {0.75f, 0.5f, 1.0f};
    for (int i = 0; i < 3; ++i) RecSetStage(i, heights[i], ratios[i]);
    SeamMergeFlag = 1;
    ASSERT_EQ(AddOperator(BlendRecord()), 1);
    // The first number line starts with the operator's index, type and word 2 and ends with the
    // seam flag. The next runs from word 6 to word 12, so the height comes first, the ratio sixth
    // and the stage count last. The third starts at word 16, which puts the 1.0 of word 18 in
    // third place.
    const std::vector<std::string> expected = {
        "@OPERATOR",
        "0,3,2,0,0,0,1",
        "1.500000,0.000000,0.000000,0.000000,0.000000,0.750000,3",
        "0.000000,0.000000,1.000000,0.000000,0.000000,0.000000",
        "1.500000,0.750000",
        "2.250000,0.500000",
        "0.125000,1.000000",
        "@END",
    };
    EXPECT_EQ(Lines(Rec.Journal), expected);

    // Read back into an empty history: the record and the stage tables come back.
    const OperatorRecord written = HistoryBlock.OperatorList[0];
    const std::string journal = Rec.Journal;
    NewModel();
    // Zeroed so that the stage values found later can only have come from the block's own stage
    // lines.
    std::memset(Rec.Heights, 0, sizeof Rec.Heights);
    std::memset(Rec.Ratios, 0, sizeof Rec.Ratios);
    FILE* f = TextFile(BlockBody(journal, "@OPERATOR"));
    ASSERT_EQ(ReadOperatorBlock(f), 1);
    std::fclose(f);
    EXPECT_EQ(HistoryBlock.OperatorCount, 1);
    EXPECT_EQ(std::memcmp(&HistoryBlock.OperatorList[0], &written, sizeof written), 0);
    EXPECT_EQ(SeamMergeFlag, 1);
    for (int i = 0; i < 3; ++i) {
        // Exact comparison works because these heights and ratios are binary fractions that six
        // decimals print in full.
        EXPECT_EQ(Rec.Heights[i], heights[i]);
        EXPECT_EQ(Rec.Ratios[i], ratios[i]);
    }
}

TEST_F(JournalTest, SquareSectionBlock)
{
    SketchSquare(0, 10);
    const float n[3] = {0, 0, 1}, o[3] = {5, 5, 0}, x[3] = {1, 0, 0};
    ASSERT_EQ(SetSectionPlane(-1, n, o, -1, x), 1);
    // AddSection takes the axis from here, so it has to be set first; 2.5 then turns up in the
    // block's axis line and, after reading, in AxisStart.
    Rec.Axis[0] = 2.5f;
    ASSERT_EQ(AddSection(), 1);
    const std::vector<std::string> lines = Lines(Rec.Journal);
    // Seven lines of plane and axis, a line a key point and a curve, the end line.
    ASSERT_EQ(lines.size(), 7u + 4u + 4u + 1u) << Rec.Journal;
    EXPECT_EQ(lines[0], "@SECTION");
    EXPECT_EQ(lines[1], "0,0,0,4,4");
    EXPECT_EQ(lines[2], "-1,0,-1");
    EXPECT_EQ(lines[3], "0.000000,0.000000,1.000000");
    EXPECT_EQ(lines[5], "5.000000,5.000000,0.000000");
    EXPECT_EQ(lines[6], "2.500000,1.000000,0.000000,0.000000,0.000000,0.000000");
    EXPECT_EQ(lines[8], "PT,1,10.000000,0.000000,0.000000");
    EXPECT_EQ(lines[11], "SEG,0,0,1");
    EXPECT_EQ(lines[14], "SEG,3,3,0");
    EXPECT_EQ(lines[15], "@END");

    NewModel();
    // Something in the pools already: the section is appended behind it.
    SketchSquare(50, 1);
    // Cutting the sketch to two points and one curve gives the pools different fill levels, so
    // mixing up the two start positions would show.
    KeyPointCount = 2;
    CurveCount = 1;
    ASSERT_EQ(AddSection(), 1);
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    FILE* f = TextFile(BlockBody(text, "@SECTION"));
    HistoryBlock.SectionCount = 0; // the block names section 0
    ASSERT_EQ(ReadSectionBlock(f), 1);
    std::fclose(f);
    const SectionRecord& s = HistoryBlock.SectionTable[0];
    EXPECT_EQ(HistoryBlock.SectionCount, 1);
    EXPECT_EQ(s.KeyPointCount, 4);
    EXPECT_EQ(s.CurveCount, 4);
    EXPECT_EQ(s.FirstKeyPoint, 2);
    EXPECT_EQ(s.FirstCurve, 1);
    EXPECT_EQ(s.KeyPointOffset, 2 * 32);
    EXPECT_EQ(s.CurveOffset, 1 * 196);
    EXPECT_EQ(s.Origin[0], 5.0f);
    EXPECT_EQ(s.AxisStart[0], 2.5f);
    EXPECT_EQ(SectionKeyPointPoolCount, 6);
    EXPECT_EQ(SectionCurvePoolCount, 5);
    // The point and segment lines carry just coordinates and end points, so the reader has to fill
    // the remaining fields with their fresh values. Curve ends stay numbered from the section's
    // own first point: curve 1 joins 1 and 2, not 3 and 4, although its points lie in the pool
    // from index 2.
    for (int i = 0; i < 4; ++i) {
        const KeyPointRecord& k = SectionKeyPointPool[2 + i];
        EXPECT_EQ(k.NodeLink, NodeLinkNone);
        const CurveRecord& c = SectionCurvePool[1 + i];
        EXPECT_EQ(c.Type, CurveTypeLine);
        EXPECT_EQ(c.State, CurveStateNormal);
        EXPECT_EQ(c.FirstKeyPoint, i);
        EXPECT_EQ(c.SecondKeyPoint, (i + 1) % 4);
        EXPECT_EQ(c.MaterialGroup, GroupNone);
    }
    EXPECT_EQ(SectionKeyPointPool[3].X, 10.0f);
    EXPECT_EQ(SectionKeyPointPool[4].Y, 10.0f);
}

TEST_F(JournalTest, ArcsAndOtherCurvesKeepOneLineEach)
{
    // Points 0 and 1 are the ends of a half circle of radius 5 about point 3, with point 2 at its
    // middle, so the arc's 180 degrees and radius fit the points.
    KeyPointTable[0] = Point(0, 0);
    KeyPointTable[1] = Point(10, 0);
    KeyPointTable[2] = Point(5, 5);
    KeyPointTable[3] = Point(5, 0);
    KeyPointCount = 4;
    CurveTable[0] = Line(0, 1);
    CurveRecord arc = FreshCurve();
    arc.Type = CurveTypeArc;
    arc.ArcCentre = 3, arc.ArcFirstEnd = 1, arc.ArcSecondEnd = 0, arc.ArcMiddle = 2;
    arc.Angle = 180.0f, arc.Radius = 5.0f, arc.Normal[2] = 1.0f;
    CurveTable[1] = arc;
    CurveRecord spline = FreshCurve();
    spline.Type = CurveTypeSpline;
    CurveTable[2] = spline;
    CurveCount = 3;
    ASSERT_EQ(AddSection(), 1);
    const std::vector<std::string> lines = Lines(Rec.Journal);
    ASSERT_EQ(lines.size(), 7u + 4u + 3u + 1u);
    EXPECT_EQ(lines[12], "ARC,1,3,1,0,2,180.000000,5.000000,0.000000,0.000000,1.000000");
    // A spline leaves just its number and type, without geometry; it still takes up a line and a
    // pool entry, so the curve total holds.
    EXPECT_EQ(lines[13], "CRV,2,16");

    const std::string journal = Rec.Journal;
    NewModel();
    FILE* f = TextFile(BlockBody(journal, "@SECTION"));
    ASSERT_EQ(ReadSectionBlock(f), 1);
    std::fclose(f);
    // The byte comparison also covers arc fields that have no place on the line; the reader has to
    // restore these to what FreshCurve gives.
    EXPECT_EQ(std::memcmp(&SectionCurvePool[1], &arc, sizeof arc), 0);
    EXPECT_EQ(SectionCurvePool[2].Type, 0); // a curve without geometry
    EXPECT_EQ(SectionCurvePoolCount, 3);
}

// The pipe's placeholder section holds the model's first key point and first curve; the
// curve keeps the model's key point numbers, past the section's one point, and reads back.
TEST_F(JournalTest, PlaceholderSectionWithCurvePastItsPointsReadsBack)
{
    for (int i = 0; i < 4; ++i)
        KeyPointTable[i] = Point(float(i), 1);
    CurveRecord arc = FreshCurve();
    arc.Type = CurveTypeArc;
    arc.ArcCentre = 3, arc.ArcFirstEnd = 1, arc.ArcSecondEnd = 0, arc.ArcMiddle = 2;
    arc.Angle = 90.0f, arc.Radius = 4.0f, arc.Normal[2] = 1.0f;
    CurveTable[0] = arc;
    // Only point 0 goes into the section, while the arc refers to points 0 to 3. The reader
    // therefore cannot measure curve ends against this section's count of one; the limit is the
    // size of the key point table.
    KeyPointCount = 1;
    CurveCount = 1;
    ASSERT_EQ(AddSection(), 1);
    const std::string journal = Rec.Journal;
    NewModel();
    Rec.Messages.clear();
    FILE* f = TextFile(BlockBody(journal, "@SECTION"));
    ASSERT_EQ(ReadSectionBlock(f), 1);
    std::fclose(f);
    EXPECT_TRUE(Rec.Messages.empty());
    EXPECT_EQ(HistoryBlock.SectionCount, 1);
    EXPECT_EQ(std::memcmp(&SectionCurvePool[0], &arc, sizeof arc), 0);
}

TEST_F(JournalTest, BadBlocksAreRefusedAndChangeNothing)
{
    AddStep(OperatorBaseSection, 0, 10);
    RecSetStage(0, 7.0f, 0.5f);
    // The operator bodies below carry a seam flag of 1 in op2, so a reader that stored it before
    // the whole block was checked would change this 0.
    SeamMergeFlag = 0;
    ASSERT_EQ(UndoFeature(), 1); // a depth a refused block must not clear
    // Three valid number lines of an operator with index 1. Cases replace or drop some of them,
    // and the end of the test reads them unchanged.
    const std::string op2 = "1,11,2,0,0,0,1\n";
    const std::string op3 = "1.000000,0.000000,0.000000,0.000000,0.000000,0.000000,0\n";
    const std::string op4 = "0.000000,0.000000,1.000000,0.000000,0.000000,0.000000\n";
    // The valid start of a section block with index 1: counts of three points and three curves,
    // plane, axis and the point lines. Each case built on it adds its own curve lines, so the
    // fault can sit there; one swaps the leading index digit for 500 through substr(1).
    const std::string sec = "1,0,0,3,3\n-1,0,-1\n0,0,1\n1,0,0\n0,0,0\n0,1,0,0,0,0\n"
                            "PT,0,0,0,0\nPT,1,1,0,0\nPT,2,0,1,0\n";
    struct Case {
        const char* Name;
        int Section; // 1 section block, 0 operator block
        std::string Body;
    } cases[] = {
        {"operator end line missing", 0, op2 + op3 + op4 + "STATIC,1,\n"},
        {"operator ends early", 0, op2 + "@END\n"},
        {"operator cut by the end of the file", 0, op2 + op3},
        {"operator index past the list", 0, "500,11,2,0,0,0,0\n" + op3 + op4 + "@END\n"},
        {"operator index negative", 0, "-1,11,2,0,0,0,0\n" + op3 + op4 + "@END\n"},
        {"operator word not a number", 0, "1,1x,2,0,0,0,0\n" + op3 + op4 + "@END\n"},
        {"operator line short", 0, "1,11,2,0,0,0\n" + op3 + op4 + "@END\n"},
        {"blend with more stages than the tables", 0,
         "1,3,2,0,0,0,1\n1.0,0,0,0,0,0.5,51\n" + op4 + "@END\n"},
        {"blend stage line missing", 0,
         "1,3,2,0,0,0,1\n1.0,0,0,0,0,0.5,2\n" + op4 + "1.0,0.5\n@END\n"},
        {"section end line missing", 1, sec + "SEG,0,0,1\nSEG,1,1,2\nSEG,2,2,0\nSTATIC,1,\n"},
        {"section index past the table", 1,
         "500" + sec.substr(1) + "SEG,0,0,1\nSEG,1,1,2\nSEG,2,2,0\n@END\n"},
        {"section key point past the key point table", 1,
         sec + "SEG,0,0,1\nSEG,1,1,2000\nSEG,2,2,0\n@END\n"},
        {"section line tail past the key point table", 1,
         sec + "SEG,0,0,1,-1,-1,-1,2000\nSEG,1,1,2\nSEG,2,2,0\n@END\n"},
        {"section point not a construction point", 1,
         "1,0,0,1,0\n-1,0,-1\n0,0,1\n1,0,0\n0,0,0\n0,1,0,0,0,0\nPT,0,0,0,0,5\n@END\n"},
        {"section key point negative", 1, sec + "SEG,0,0,1\nSEG,1,1,-1\nSEG,2,2,0\n@END\n"},
        {"section arc short", 1, sec + "SEG,0,0,1\nARC,1,0,1,2,0\nSEG,2,2,0\n@END\n"},
        {"section point line short", 1,
         "1,0,0,3,0\n-1,0,-1\n0,0,1\n1,0,0\n0,0,0\n0,1,0,0,0,0\nPT,0,0,0\nPT,1,1,0,0\n"
         "PT,2,0,1,0\n@END\n"},
        {"section over the key point pool", 1,
         "1,0,0,1997,0\n-1,0,-1\n0,0,1\n1,0,0\n0,0,0\n0,1,0,0,0,0\n@END\n"},
        {"section negative curve count", 1,
         "1,0,0,0,-1\n-1,0,-1\n0,0,1\n1,0,0\n0,0,0\n0,1,0,0,0,0\n@END\n"},
        {"section fewer curves than counted", 1, sec + "SEG,0,0,1\n@END\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string before = HistoryBytes();
        Rec.Messages.clear();
        FILE* f = TextFile(c.Body);
        EXPECT_EQ(c.Section ? ReadSectionBlock(f) : ReadOperatorBlock(f), 0);
        std::fclose(f);
        // Message 248 names a bad operator; a section block is refused without it.
        EXPECT_EQ(Rec.Messages, c.Section ? std::vector<int>{} : std::vector<int>{248});
        EXPECT_TRUE(HistoryBytes() == before);
    }
    // The same bodies with their end lines are taken (the cases fail for their fault alone).
    FILE* f = TextFile(op2 + op3 + op4 + "@END\n");
    EXPECT_EQ(ReadOperatorBlock(f), 1);
    std::fclose(f);
    f = TextFile(sec + "SEG,0,0,1\nSEG,1,1,2\nSEG,2,2,0\n@END\n");
    EXPECT_EQ(ReadSectionBlock(f), 1);
    std::fclose(f);
    EXPECT_EQ(HistoryBlock.SectionCount, 2);
    EXPECT_EQ(HistoryBlock.OperatorCount, 1); // undone to 0, then one read
}

TEST_F(JournalTest, BlockIntoAFullListIsRefused)
{
    // Only the count is raised; no records are added. Index 499 is a valid entry and the body is
    // well formed, so the full list is the sole ground for the refusal.
    HistoryBlock.OperatorCount = OperatorCapacity;
    const std::string before = HistoryBytes();
    FILE* f = TextFile("499,11,2,0,0,0,0\n0,0,0,0,0,0,0\n0,0,0,0,0,0\n@END\n");
    EXPECT_EQ(ReadOperatorBlock(f), 0);
    std::fclose(f);
    EXPECT_EQ(Rec.Messages, (std::vector<int>{248}));
    EXPECT_TRUE(HistoryBytes() == before);
}

// A modelling session with sections, operators, undo and redo; its journal replayed into an
// empty model rebuilds the very same history.
TEST_F(JournalTest, ReplayedJournalRebuildsTheSameHistory)
{
    // Two different axes, switched between the steps, so each section block has to carry the axis
    // of its own moment; a replay that used one axis for all would differ.
    const float axisA[6] = {0, 1, 0, 0, 0, 0};
    const float axisB[6] = {1, 2, 3, 4, 5, 6.5f};

    std::memcpy(Rec.Axis, axisA, sizeof axisA);
    SketchSquare(0, 10);
    const float n[3] = {0, 0, 1}, o[3] = {5, 5, 0}, x[3] = {1, 0, 0};
    SetSectionPlane(-1, n, o, -1, x);
    ASSERT_EQ(AddSection(), 1);
    ASSERT_EQ(AddOperator(Operator(OperatorBaseSection)), 1);
    RegenerateGeometry();

    // An extrusion of a profile with an arc, on another plane and axis.
    std::memcpy(Rec.Axis, axisB, sizeof axisB);
    KeyPointTable[0] = Point(0, 0, 1);
    KeyPointTable[1] = Point(10, 0, 1);
    KeyPointTable[2] = Point(5, 5, 1);
    KeyPointTable[3] = Point(5, 0, 1);
    KeyPointCount = 4;
    CurveTable[0] = Line(0, 1);
    CurveRecord arc = FreshCurve();
    arc.Type = CurveTypeArc;
    arc.ArcCentre = 3, arc.ArcFirstEnd = 1, arc.ArcSecondEnd = 0, arc.ArcMiddle = 2;
    arc.Angle = 180.0f, arc.Radius = 5.0f, arc.Normal[2] = -1.0f;
    CurveTable[1] = arc;
    CurveCount = 2;
    const float n2[3] = {0, 1, 0}, o2[3] = {0.5f, 0.25f, -3}, x2[3] = {0, 0, 1};
    SetSectionPlane(0, n2, o2, 2, x2);
    ASSERT_EQ(AddSection(), 1);
    OperatorRecord ext = Operator(OperatorProfileExtrusion);
    ext.Word[2] = 2;
    SetOperatorFloat(ext, 6, 12.5f);
    SetOperatorFloat(ext, 18, 1.0f);
    ASSERT_EQ(AddOperator(ext), 1);
    RegenerateGeometry();

    // A blend of three stages with the seam flag set.
    std::memcpy(Rec.Axis, axisA, sizeof axisA);
    RecSetStage(0, 1.5f, 0.75f);
    RecSetStage(1, 2.25f, 0.5f);
    RecSetStage(2, 0.125f, 1.0f);
    SeamMergeFlag = 1;
    SketchSquare(30, 4);
    ASSERT_EQ(AddSection(), 1);
    ASSERT_EQ(AddOperator(BlendRecord()), 1);
    RegenerateGeometry();

    // Operators in use go from 3 to 2 to 1, then to 2 after the redo; the added extrusion makes 3
    // again and the last undo leaves 2 with a depth of 1. The journal must record these steps too,
    // or the replay could not end at the same depth.
    ASSERT_EQ(UndoFeatureMenu(), 1);
    ASSERT_EQ(UndoFeatureMenu(), 1);
    ASSERT_EQ(RedoFeatureMenu(), 1);
    AddStep(OperatorExtrusion, 60, 2); // overwrites the undone blend
    ASSERT_EQ(UndoFeatureMenu(), 1);
    ASSERT_EQ(HistoryBlock.SectionCount, 2);
    ASSERT_EQ(HistoryBlock.OperatorCount, 2);
    ASSERT_EQ(UndoDepth, 1);
    ASSERT_EQ(UndoBaseCount, 3);

    // Snapshot and journal are both taken before NewModel empties the session. The line put in
    // front starts with # and belongs to no block, so the replay has to pass over it.
    const std::string expected = HistoryBytes();
    const std::string journal = "#01/02/2024/Tue(2) 10:00:00 (1)\n" + Rec.Journal;

    NewModel();
    std::memset(Rec.Heights, 0, sizeof Rec.Heights);
    std::memset(Rec.Ratios, 0, sizeof Rec.Ratios);
    // Makes sure the replay starts from nothing: a history left over from the session could
    // satisfy the later checks by itself.
    ASSERT_EQ(HistoryBlock.SectionCount, 0);
    ASSERT_EQ(SectionKeyPointPoolCount, 0);
    ASSERT_EQ(ReplayJournal(journal), 1);
    EXPECT_EQ(HistoryBlock.SectionCount, 2);
    EXPECT_EQ(HistoryBlock.OperatorCount, 2);
    EXPECT_EQ(UndoDepth, 1);
    EXPECT_EQ(UndoBaseCount, 3);
    EXPECT_TRUE(HistoryBytes() == expected) << "history tables differ after the replay";
    // And the model regenerated from it holds what the session showed: two operators.
    EXPECT_EQ(SolidCount, 2);
    // The redo still works on the replayed history.
    ASSERT_EQ(RedoFeature(), 1);
    // Place 2 holds the extrusion that replaced the blend, so the redo brings back the newer step,
    // not the one undone first.
    EXPECT_EQ(HistoryBlock.OperatorList[2].Word[1], OperatorExtrusion);
    EXPECT_EQ(HistoryBlock.OperatorCount, 3);
}

} // namespace
