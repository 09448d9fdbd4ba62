// The BC/load executors: each typed line gives the record of its kind with the fields the
// current settings supply; the same lines replayed from the journal give the same table;
// refused operands and entities leave the table as it was.
#include <functional>

#include "bc_fixture.h"

namespace bctest {
namespace {

// Drives the command executors with typed text and checks what they leave in the global tables.
// RunCommand takes one line, gets missing operands from scripted dialog answers, and returns 1
// when the line was carried out or 0 when it was refused or cancelled. An accepted load line ends
// up as a record in BcLoadTable and as a line in the journal, and the tests compare both. Settings
// such as the load case and time curve are globals read while a line runs, so they must be set
// before the lines that depend on them.
class BcCommandTest : public BcTest {};

// Pairs a command line with the record it must produce. Entity is zero-based, and it is 0 for
// loads that name no entity, such as gravity. More checks the fields peculiar to one kind and may
// be null.
struct LineCase {
    const char* Line;
    uint8_t Kind;
    uint8_t EntityType;
    int32_t Entity;
    int32_t LoadCase;
    int32_t TimeCurve;
    uint8_t Coordinate;
    uint8_t Shown;
    std::function<void(const BcLoadRecord&)> More;
};

TEST_F(BcCommandTest, TypedLinesMakeTheirRecords)
{
    // The rows below name time curves up to number 6, in the ambient operand of RADIA, so six are
    // defined first.
    DefineTimeCurves(6);
    // The settings hold different numbers, so a field filled from the wrong one shows up. Rows
    // expecting load case 1 belong to kinds that do not take the current load case 2, and rows
    // expecting time curve or coordinate system 0 likewise ignore the current 3 or 5.
    CurrentLoadCase = 2;
    CurrentTimeCurve = 3;
    CurrentCoordinateSystem = 5;
    CurrentBeamFace = 1;
    // Curve 1 is the target of the PRESS row, which expects the current beam face 1 in its record
    // although the line itself carries no face.
    CurveTable[1].MeshMark = CurveMeshMarkLineElements;
    const LineCase cases[] = {
        {"CNST,6,0,7,0,0", 1, 6, 0, 1, 3, 5, 1,
         [](const BcLoadRecord& r) {
             EXPECT_EQ(r.DirectionCode, 7);
             EXPECT_EQ(r.Value, 0.0f);
             EXPECT_EQ(r.AreaId, 0);
         }},
        {"CNST,6,1,7,0.5,3", 1, 6, 1, 1, 3, 5, 0, // an area constraint is not drawn
         [](const BcLoadRecord& r) {
             EXPECT_EQ(r.AreaId, 3);
             EXPECT_FLOAT_EQ(r.Value, 0.5f);
         }},
        {"MCNST,6,2,63,4", 2, 6, 2, 1, 0, 0, 1,
         [](const BcLoadRecord& r) {
             EXPECT_EQ(r.SetNumber, 4);
             EXPECT_EQ(r.DirectionCode, 63);
         }},
        {"DYDISP,6,3,8,2.5", 39, 6, 3, 2, 3, 5, 1,
         [](const BcLoadRecord& r) {
             EXPECT_EQ(r.DirectionCode, 8);
             EXPECT_FLOAT_EQ(r.Value, 2.5f);
         }},
        {"DISP,6,4,1,0.01", 3, 6, 4, 2, 3, 5, 1,
         [](const BcLoadRecord& r) { EXPECT_FLOAT_EQ(r.Value, 0.01f); }},
        {"FORCE,6,5,1,100,0", 4, 6, 5, 2, 3, 5, 1,
         [](const BcLoadRecord& r) {
             EXPECT_EQ(r.DirectionCode, 1);
             EXPECT_FLOAT_EQ(r.Value, 100.0f);
         }},
        {"PRESS,2,1,1,0,50", 5, 2, 1, 2, 3, 0, 1,
         [](const BcLoadRecord& r) {
             // The operands after the entity are direction 1, top/bottom 0 and pressure 50.
             EXPECT_EQ(r.PressureDirection, 1);
             EXPECT_EQ(r.BeamFace, 1);
             EXPECT_EQ(r.PressureTopBottom, 0);
             EXPECT_FLOAT_EQ(r.Value, 50.0f);
         }},
        {"VPRESS,4,0,0,3,10,20,1,2,3,5", 23, 4, 0, 2, 3, 0, 1,
         [](const BcLoadRecord& r) {
             // The operands do not follow the order of the fields: the third, 0, is the pressure
             // direction, the fourth, 3, is the direction code, and the last, 5, is the top/bottom
             // code. The two pressures go to Values[0] and [1], and the three numbers after them
             // start at Values[3].
             EXPECT_EQ(r.DirectionCode, 3);
             EXPECT_EQ(r.PressureDirection, 0);
             EXPECT_EQ(r.PressureTopBottom, 5);
             EXPECT_FLOAT_EQ(r.Values[0], 10.0f);
             EXPECT_FLOAT_EQ(r.Values[1], 20.0f);
             EXPECT_FLOAT_EQ(r.Values[3], 1.0f);
             EXPECT_FLOAT_EQ(r.Values[5], 3.0f);
         }},
        {"GRAVITY,0,-9.81,0", 7, 0, 0, 2, 3, 5, 0, // gravity and centrifugal are not drawn
         [](const BcLoadRecord& r) { EXPECT_FLOAT_EQ(r.Values[1], -9.81f); }},
        {"CENT,1,2,3,4,5,6", 8, 0, 0, 2, 0, 0, 0,
         [](const BcLoadRecord& r) {
             for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(r.Values[k], float(k + 1));
         }},
        {"TEMP,6,6,80", 6, 6, 6, 2, 3, 0, 1,
         [](const BcLoadRecord& r) { EXPECT_FLOAT_EQ(r.Value, 80.0f); }},
        {"PTEMP,6,6,90", 9, 6, 6, 1, 3, 0, 1,
         [](const BcLoadRecord& r) { EXPECT_FLOAT_EQ(r.Value, 90.0f); }},
        {"NHEAT,6,7,5,0", 12, 6, 7, 1, 3, 0, 1,
         [](const BcLoadRecord& r) { EXPECT_FLOAT_EQ(r.Value, 5.0f); }},
        {"HFLUX,4,1,7", 13, 4, 1, 1, 3, 0, 1, nullptr},
        {"HEATG,8,0,9", 14, 8, 0, 1, 3, 0, 1, nullptr},
        {"CONVEC,4,2,20,15,1,2,1", 10, 4, 2, 1, 0, 0, 1,
         [](const BcLoadRecord& r) {
             EXPECT_FLOAT_EQ(r.Values[0], 20.0f);
             EXPECT_FLOAT_EQ(r.Values[1], 15.0f);
             // CONVEC carries its own two time curves, 1 for the ambient and 2 for the
             // coefficient, which is why the common TimeCurve field is 0 in this row.
             EXPECT_EQ(r.AmbientTimeCurve, 1);
             EXPECT_EQ(r.CoefficientTimeCurve, 2);
             EXPECT_EQ(r.ConvectionTopBottom, 1);
         }},
        {"RADIA,4,2,5.67e-8,0.9,300,4,6,0", 11, 4, 2, 1, 0, 0, 1,
         [](const BcLoadRecord& r) {
             EXPECT_FLOAT_EQ(r.Values[0], 5.67e-8f);
             EXPECT_FLOAT_EQ(r.Values[1], 0.9f);
             EXPECT_FLOAT_EQ(r.Values[2], 300.0f);
             // The emissivity curve comes before the ambient curve on the line, so 4 and 6 would
             // be swapped if the executor read them in the order CONVEC uses.
             EXPECT_EQ(r.EmissivityTimeCurve, 4);
             EXPECT_EQ(r.AmbientTimeCurve, 6);
         }},
        {"CNST,9,0,63,0,0", 1, 9, 0, 1, 3, 5, 1, nullptr},
    };
    int32_t expected = 0;
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.Line);
        ASSERT_EQ(RunCommand(c.Line), 1);
        // The counter is raised inside the check, so expected - 1 is the index of the new record:
        // after the first row it is 1 and record 0 is read. A fatal failure here stops the test
        // before a wrong record is compared.
        ASSERT_EQ(BcLoadCount, ++expected);
        const BcLoadRecord& r = BcLoadTable[expected - 1];
        // A record keeps its own position in the table, so code that moves records must update
        // this field too.
        EXPECT_EQ(r.OwnIndex, expected - 1);
        EXPECT_EQ(r.Kind, c.Kind);
        EXPECT_EQ(r.EntityType, c.EntityType);
        EXPECT_EQ(r.EntityIndex, c.Entity);
        EXPECT_EQ(r.LoadCase, c.LoadCase);
        EXPECT_EQ(r.TimeCurve, c.TimeCurve);
        EXPECT_EQ(r.CoordinateSystem, c.Coordinate);
        EXPECT_EQ(r.Shown, c.Shown);
        EXPECT_EQ(r.Reserved, 0u);
        // HFLUX, HEATG and the last CNST row pass nullptr, and calling an empty std::function
        // would throw.
        if (c.More) c.More(r);
    }
    // Every line was journalled as given.
    std::vector<std::string> lines = JournalLines();
    // The sizes are compared first so that cases[i] stays in range. The journal writes a comma
    // after the last operand, hence the one added to the expected text.
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], std::string(cases[i].Line) + ",");
}

TEST_F(BcCommandTest, ReplayedJournalGivesTheSameTables)
{
    // This is assigned directly and not by a command, so the journal knows nothing of it and the
    // replay has to set it again by hand.
    CurrentTimeCurve = 2;
    // The missing force and area id are asked.
    ui::AddScriptLine("answer TESTDLG OK 1008=12.5");
    // The answers are used up in order, 12.5 for the force and 0 for the area id. No more are
    // scripted for the replay, which therefore depends on the journal holding the completed FORCE
    // line.
    ui::AddScriptLine("answer TESTDLG OK 1008=0");
    // Order matters within the list: LCOORD creates system 7 before CSYSSET selects it for DISP,
    // and RADSFS fills the scratch entry that RSFTOSF then reads.
    const char* lines[] = {"LCASE 3",
                           "FORCE,6,1,2",
                           "CNST,1,2,7,0,0",
                           "PRESS,4,0,0,4,2",
                           "LCOORD 7,1,0,0,0,1,0,0,0,1,0",
                           "CSYSSET 7",
                           "DISP,2,3,1,0.5",
                           "DINITIAL,6,2,1,2,3",
                           "TINITIAL,6,2,50",
                           "VINITIAL,6,2,4,5,6",
                           "AINITIAL,9,0,7,8,9",
                           "RADSFS,1,0.8,0",
                           "RSFTOSF,2,1",
                           "PSDIR,2,1",
                           "VPRESS,2,1,2,1,1,2,0,0,0,0"};
    for (const char* l : lines) ASSERT_EQ(RunCommand(l), 1) << l;
    // Six lines define loads: FORCE, CNST, PRESS, DISP, RSFTOSF and VPRESS. The four INITIAL lines
    // differ in kind, so they make four separate records.
    ASSERT_GT(BcLoadCount, 5);
    ASSERT_EQ(InitialConditionCount, 4);
    // Tables and journal are copied into local strings here because the steps below clear the
    // tables and close the journal.
    const std::string table = TableBytes(), initial = InitialBytes();
    const std::vector<std::string> journal = JournalLines();
    const int32_t coordinates = LocalCoordinateCount;

    FreeBcRecords();
    InitialConditionCount = 0;
    LocalCoordinateCount = 0;
    std::memset(LocalCoordinateTable, 0, sizeof(LocalCoordinateRecord) * LocalCoordinateCapacity);
    ResetCurrentSettings();
    // This must follow ResetCurrentSettings, which would otherwise undo it, and must come before
    // the replay, whose records take the current time curve.
    CurrentTimeCurve = 2;
    ResetBcCommandDefaults();
    CloseSessionJournal();
    for (const std::string& l : journal) ASSERT_EQ(ReplayCommand(l.c_str()), 1) << l;
    // FirstDifference gives the position of the first unequal byte, and -1 when both texts are the
    // same.
    EXPECT_EQ(FirstDifference(TableBytes(), table), -1);
    EXPECT_EQ(FirstDifference(InitialBytes(), initial), -1);
    EXPECT_EQ(LocalCoordinateCount, coordinates);
    // Neither value is set by hand after the reset, so they can come back only through the
    // replayed CSYSSET and LCASE lines.
    EXPECT_EQ(CurrentCoordinateSystem, 7);
    EXPECT_EQ(CurrentLoadCase, 3);
}

TEST_F(BcCommandTest, RemembersAcceptedValuesAsPromptDefaults)
{
    ASSERT_EQ(RunCommand("FORCE,6,0,1,250,0"), 1);
    ASSERT_EQ(RunCommand("FORCE,6,1,1,,0"), 1); // an empty token takes the remembered force
    EXPECT_FLOAT_EQ(BcLoadTable[1].Value, 250.0f);
    // No dialog was opened: an empty token between commas counts as given, whereas a line that
    // stops early leads to a prompt.
    EXPECT_EQ(ui::FindRecord("dialog"), -1);
    // A missing value is asked with the remembered force as default; an empty answer keeps it.
    ui::AddScriptLine("answer TESTDLG OK 1008=");
    ASSERT_EQ(RunCommand("FORCE,6,2,8"), 0); // the area id is then missing: cancelled
    // The last prompt was for the area id, so the default seen here is its remembered 0 and not
    // the 250 of the force prompt before it.
    EXPECT_STREQ(DialogFieldTable[1].DefaultText, "0");
    ui::AddScriptLine("answer TESTDLG OK 1008=");
    ui::AddScriptLine("answer TESTDLG OK 1008=0");
    ASSERT_EQ(RunCommand("FORCE,6,2,8"), 1);
    // Index 2 follows directly on the two typed forces, so the cancelled attempt has left no gap.
    EXPECT_FLOAT_EQ(BcLoadTable[2].Value, 250.0f);
    // Operands that were typed are journalled as typed, while a force obtained from the prompt is
    // written with six decimals.
    EXPECT_EQ(JournalLines().back(), "FORCE,6,2,8,250.000000,0,");
    // A refused operand leaves the remembered value alone.
    ASSERT_EQ(RunCommand("PRESS,4,0,1,0,7"), 1);
    // Direction 9 is refused, so the 3 at the end of this line must not replace the remembered 7
    // that the next line asks for with its empty token.
    EXPECT_EQ(RunCommand("PRESS,4,1,9,0,3"), 0);
    ASSERT_EQ(RunCommand("PRESS,4,1,1,0,,"), 1);
    EXPECT_FLOAT_EQ(BcLoadTable[4].Value, 7.0f);
}

// The lines count entities from 0 and the messages from 1, so index 20 is reported as node 21.
struct RefusedCase {
    const char* Line;
    const char* Message; // newest message-list line
};

TEST_F(BcCommandTest, RefusedEntitiesAndOperandsLeaveEverythingAsItWas)
{
    // One load and one initial condition are stored first, so the byte comparisons would also
    // notice damage to existing records.
    ASSERT_EQ(RunCommand("CNST,6,0,7,0,0"), 1);
    ASSERT_EQ(RunCommand("DINITIAL,6,0,1,1,1"), 1);
    // The deleted node and curve keep their places in the tables, so an index below the count is
    // not enough: the executors must look at the deletion marks as well.
    NodeFlagTable[3].Deleted = 1;
    CurveTable[2].State = CurveStateDeleted;
    // The copies are taken after the valid lines and the deletions, which makes them the state
    // that each refusal has to preserve.
    const std::string table = TableBytes(), initial = InitialBytes();
    const std::string journal = Journal();
    const RefusedCase cases[] = {
        {"CNST,6,20,7,0,0", "Error: The node 21 does not exist."}, // 20 nodes: 0 to 19
        {"CNST,6,99,7,0,0", "Error: The node 100 does not exist."}, // below MaxNodes, no node
        {"CNST,6,3,7,0,0", "Error: The node 4 does not exist."}, // deleted by DNODE
        {"FORCE,1,5,1,1,0", "Error: The key point 6 does not exist."},
        {"PRESS,2,4,0,0,1", "Error: The curve 5 does not exist."},
        {"PRESS,2,2,0,0,1", "Error: The curve 3 does not exist."}, // deleted
        {"HFLUX,4,3,1", "Error: The surface 4 does not exist."},
        {"TEMP,8,1,1", "Error: The volume 2 does not exist."},
        {"CNST,9,1,7,0,0", "Error: The entity index of the whole part must be 0!"},
        {"CNST,3,0,7,0,0", "Error: The entity type 3 is not defined."},
        {"CNST,6,-1,7,0,0", "Error: Input value is out of range!"},
        {"CNST,6,0,0,0,0", "Error: Input value is out of range!"}, // direction 1 to 128
        {"CNST,6,0,129,0,0", "Error: Input value is out of range!"},
        {"FORCE,11,0,1,1,0", "Error: Input value is out of range!"}, // type 1 to 10
        {"CNST,6,0,7,0,5001", "Error: Input value is out of range!"},
        {"CONVEC,4,0,1,1,51,0,0", "Error: Input value is out of range!"}, // time curve
        {"RADIA,4,0,1,1,1,0,51,0", "Error: Input value is out of range!"},
        {"RADSFS,3,0.5,0", "Error: The surface 4 does not exist."},
        {"RADSFS,1,0.5,20", "Error: Input value is out of range!"},
        {"RSFTOSF,3,1", "Error: The surface 4 does not exist."},
        {"DINITIAL,6,25,1,1,1", "Error: The node 26 does not exist."},
        {"TINITIAL,4,7,10", "Error: The surface 8 does not exist."},
        // The largest index: its number in the message is one past the int range.
        {"CNST,6,2147483647,7,0,0", "Error: The node 2147483648 does not exist."},
        {"FORCE,1,2147483647,1,1,0", "Error: The key point 2147483648 does not exist."},
        {"HFLUX,4,2147483647,1", "Error: The surface 2147483648 does not exist."},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.Line);
        EXPECT_EQ(RunCommand(c.Line), 0);
        EXPECT_STREQ(MessageListLine(0), c.Message);
        EXPECT_EQ(FirstDifference(TableBytes(), table), -1);
        EXPECT_EQ(FirstDifference(InitialBytes(), initial), -1);
    }
    // The whole journal is compared once after the loop, since a refused line that was recorded
    // would fail again on replay.
    EXPECT_EQ(Journal(), journal);
    // A cancelled prompt stores nothing either.
    EXPECT_EQ(RunCommand("CNST,6,1,7"), 0);
    EXPECT_EQ(FirstDifference(TableBytes(), table), -1);
}

TEST_F(BcCommandTest, ForceAndDynamicDisplacementNoteTheRefusedOperand)
{
    // The starting 77 is none of the expected codes, so a code that was not written would be
    // noticed.
    BcStandinMeshProgressCode = 77;
    EXPECT_EQ(RunCommand("FORCE,0,0,1,1,0"), 0);
    EXPECT_EQ(BcStandinMeshProgressCode, 4001);
    // The entity type is now valid and the node is not, which gives 4002 where a bad type gave
    // 4001. A refused direction in DYDISP gives 4003, and an accepted line sets the code back to
    // 0.
    EXPECT_EQ(RunCommand("FORCE,6,50,1,1,0"), 0);
    EXPECT_EQ(BcStandinMeshProgressCode, 4002);
    EXPECT_EQ(RunCommand("DYDISP,6,0,200,1"), 0);
    EXPECT_EQ(BcStandinMeshProgressCode, 4003);
    EXPECT_EQ(RunCommand("DYDISP,6,0,2,1"), 1);
    EXPECT_EQ(BcStandinMeshProgressCode, 0);
}

TEST_F(BcCommandTest, SurfaceRadiationFromTheScratchLists)
{
    // The surface count is raised so that surfaces 5 and 7 pass the existence check.
    SurfaceCount = 8;
    ASSERT_EQ(RunCommand("RADSFS,5,0.8,0"), 1);
    ASSERT_EQ(RunCommand("RADSFS,7,0.6,1"), 1);
    ASSERT_EQ(RunCommand("RSFTOSF,2,2"), 1);
    // RADSFS stores nothing in the load table. Its operands are surface, emissivity and scratch
    // position, and RSFTOSF gathers the first two positions into one record for receiving surface
    // 2.
    ASSERT_EQ(BcLoadCount, 1);
    const BcLoadRecord& r = BcLoadTable[0];
    EXPECT_EQ(r.Kind, BcKindSurfaceRadiation);
    EXPECT_EQ(r.EntityType, BcEntitySurface);
    EXPECT_EQ(r.ReceivingSurface, 2);
    EXPECT_EQ(r.EmittingCount, 2);
    EXPECT_EQ(r.EmittingSurfaces[0], 5);
    EXPECT_EQ(r.EmittingSurfaces[1], 7);
    EXPECT_FLOAT_EQ(r.Emissivities[0], 0.8f);
    EXPECT_FLOAT_EQ(r.Emissivities[1], 0.6f);
    // None of the three lines supplies this number, so the executor fills it in itself.
    EXPECT_FLOAT_EQ(r.Values[0], 5.67e-8f);
    EXPECT_STREQ(MessageListLine(0), "Surface 3 from surfaces radiation defined. Success");
    // The same receiving surface again takes the new lists.
    ASSERT_EQ(RunCommand("RSFTOSF,2,1"), 1);
    EXPECT_EQ(BcLoadCount, 1);
    EXPECT_EQ(BcLoadTable[0].EmittingCount, 1);
    // The slot held surface 7 before. It has to be cleared when the list shrinks from two to one,
    // or the old entry would stay behind the new count.
    EXPECT_EQ(BcLoadTable[0].EmittingSurfaces[1], 0);
    // A scratch entry that no longer names a surface is refused.
    SurfaceTable[7].Status = SurfaceStatusDeleted;
    EXPECT_EQ(RunCommand("RSFTOSF,3,2"), 0);
    EXPECT_STREQ(MessageListLine(0), "Error: The radiation surface 8 does not exist.");
    EXPECT_EQ(BcLoadCount, 1);
}

TEST_F(BcCommandTest, InitialConditionsAndDelinit)
{
    ASSERT_EQ(RunCommand("DINITIAL,6,1,1,2,3"), 1);
    ASSERT_EQ(RunCommand("VINITIAL,6,1,4,5,6"), 1);
    ASSERT_EQ(RunCommand("DINITIAL,6,1,7,8,9"), 1); // same key: values overwritten
    ASSERT_EQ(RunCommand("TINITIAL,4,0,300"), 1);
    // Four lines give three records: the key is kind, entity type and index, so the velocity at
    // node 1 stands beside its displacement and the second displacement replaces the first.
    ASSERT_EQ(InitialConditionCount, 3);
    const InitialConditionRecord& d = InitialConditionTable[0];
    EXPECT_EQ(d.Kind, InitialKindDisplacement);
    EXPECT_EQ(d.EntityType, 6);
    EXPECT_EQ(d.EntityIndex, 1);
    EXPECT_FLOAT_EQ(d.Displacement[0], 7.0f);
    EXPECT_FLOAT_EQ(d.Displacement[2], 9.0f);
    EXPECT_EQ(d.Shown, 1);
    EXPECT_FLOAT_EQ(InitialConditionTable[1].Velocity[1], 5.0f);
    EXPECT_FLOAT_EQ(InitialConditionTable[2].Temperature, 300.0f);
    ASSERT_EQ(RunCommand("DELINIT"), 1);
    EXPECT_EQ(InitialConditionCount, 0);
    // Slot 0 is read although the count is 0, because DELINIT also resets the contents: -1 in the
    // key fields and 0 in the values.
    EXPECT_EQ(InitialConditionTable[0].Kind, -1);
    EXPECT_EQ(InitialConditionTable[0].EntityIndex, -1);
    EXPECT_EQ(InitialConditionTable[0].Displacement[0], 0.0f);
    EXPECT_EQ(InitialConditionTable[0].Shown, 1); // the shown flag stays
    EXPECT_EQ(RunCommand("DELINIT"), 1); // on an empty table
    EXPECT_EQ(InitialConditionCount, 0);
}

TEST_F(BcCommandTest, WithoutMeshRecordsAreStoredButNotDrawn)
{
    // Only the node count changes. The surface still exists, so PRESS is accepted and just the
    // drawing is skipped.
    NodeCount = 0;
    ASSERT_EQ(RunCommand("PRESS,4,1,0,0,3"), 1);
    EXPECT_EQ(BcLoadCount, 1);
    EXPECT_EQ(BcLoadTable[0].Shown, 0);
    EXPECT_STREQ(MessageListLine(0), "BC/Load is not drawn, because there are no mesh.");
}

} // namespace
} // namespace bctest
