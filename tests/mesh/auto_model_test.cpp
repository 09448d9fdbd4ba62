// The automatic modelling option: the AUTO3D/AUTO2D/AUTOBM, REMESH and CAUTO commands, the
// automatic dialogs as a user answers them, the whole-part mesh, "SaveAuto" and Open Auto with
// its checked lines, the automatic sections with "g_bm", and the status listing.
#include <filesystem>
#include <string>
#include <vector>

#include "commands_fixture.h"
#include "listings/Listings.h"
#include "properties/BeamSections.h"
#include "properties/GeomProp.h"
#include "properties/Material.h"
#include "shell/ProjectFiles.h"
#include "shell/UnitSystems.h"

namespace {

using meshtest::MeshCommandTest;

// Drives the automatic modelling option through typed lines, menu numbers and scripted dialogs,
// then reads the outcome from the global settings, the model tables, the journal and the interface
// record. The settings are process-wide globals, so they are reset before and after each test. A
// dialog takes its answer from a line queued with AddScriptLine, so the answer has to be queued
// before the call that opens the dialog. "SaveAuto" and "g_bm" are ordinary files, which tests
// write or remove by hand to set up a case.
class AutoModelTest : public MeshCommandTest {
protected:
    // The base fixture comes first because the copies and the project name below use its folder.
    // The material libraries are copied before the material services are reset and the actions
    // registered.
    void SetUp() override
    {
        MeshCommandTest::SetUp();
        // copy_file without options throws when the target exists, so the folder must not hold
        // these two files yet.
        for (const char* f : {"MATERIAL.LIB", "MATER2.LIB"})
            std::filesystem::copy_file(std::string(QEL_PROGRAM_DIR) + "/" + f, Path(f));
        ResetMaterialServices();
        RegisterMaterialActions();
        RegisterUnitSystems();
        RegisterAutoModelling();
        ResetAutoModelling();
        // The remembered state of the library box is cleared separately here; one test leaves a 1
        // in it, which would otherwise tick the box in a later test.
        std::fill(std::begin(AutoLibraryChoice), std::end(AutoLibraryChoice), 0);
        UnitSystem = 0;
        std::snprintf(ProjectName, sizeof ProjectName, "%s/Job", folder.c_str());
    }
    // Undoes the settings of this class before the base fixture takes its own part down, the
    // reverse of the order in SetUp.
    void TearDown() override
    {
        ResetAutoModelling();
        UnitSystem = 0;
        ProjectName[0] = '\0';
        ResetMaterialServices();
        MeshCommandTest::TearDown();
    }

    // Two squares side by side in z = 0: seven curves, two plane surfaces.
    static void Plate() { TwoSquaresSharingACurve(); }

    std::string SaveAutoText() { return shelltest::ReadFile(Path("SaveAuto")); }

    static int Boxes(const char* fragment)
    {
        int n = 0;
        for (int at = ui::FindRecord(fragment); at >= 0; at = ui::FindRecord(fragment, at + 1)) ++n;
        return n;
    }

    // Runs a listing function and copies the shared list lines, so the result outlives the next
    // listing. The return value of fill is dropped; tests compare the text alone.
    static std::vector<std::string> Listed(int (*fill)())
    {
        fill();
        std::vector<std::string> out;
        for (int i = 0; i < ListLineCount; ++i) out.push_back(ListLines[i]);
        return out;
    }
};

// ---------------------------------------------------------------------------------------------
// Commands

TEST_F(AutoModelTest, TypedLinesSetTheModeAndMeshTheWholePart)
{
    Plate();
    struct Case {
        const char* Line;
        int Mode, Nodes, Section;
        int32_t TypeCode;   // of the first element
    };
    // The operands are mode, second number, material position, mesh length and thickness or area.
    // The second number is the node count for surface modes but the section kind for modes 6 and
    // 7, where the node count becomes 2: "7,5,0,1.0,2.0" gives section 5 and 2 nodes.
    const Case cases[] = {
        {"AUTO2D,3,3,0,0.8,0.25", 3, 3, 0, ElementTypeTri3},
        {"AUTO3D,2,4,0,1.0,0.5", 2, 4, 0, ElementTypeQuad4},
        // The keyword does not restrict the mode: a plane line with mode 7 is a truss setting.
        {"AUTO2D,7,5,0,1.0,2.0", 7, 2, 5, ElementTypeTruss},
        {"AUTOBM,6,0,0,0.5,1.0", 6, 2, 0, ElementTypeBeam},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        ASSERT_EQ(RunCommand(c.Line), 1);
        EXPECT_EQ(AutoMeshMode, c.Mode);
        EXPECT_EQ(AutoElementNode, c.Nodes);
        EXPECT_EQ(AutoSectionKind, c.Section);
        // Element 0 is read next, so an empty mesh has to stop the test here.
        ASSERT_GT(ElementCount, 0);
        EXPECT_EQ(ElementTable[0].TypeCode, c.TypeCode);
        // The whole part is meshed again: nothing of an earlier setting's mesh is left.
        for (int e = 0; e < ElementCount; ++e) EXPECT_EQ(ElementTable[e].TypeCode, c.TypeCode) << e;
    }
    // The settings line is journalled, the mesh commands it ran are not.
    const std::vector<std::string> j = JournalLines();
    ASSERT_GE(j.size(), 4u);
    EXPECT_EQ(j[0].rfind("AUTO2D,3,3,0,", 0), 0u) << j[0];
    // Mesh commands such as MSHELL begin with M, so one journalled by mistake would be caught by
    // its first letter.
    for (const std::string& l : j) EXPECT_EQ(l.rfind("M", 0), std::string::npos) << l;

    // A number out of range fails the command and leaves the settings.
    EXPECT_EQ(RunCommand("AUTO3D,101,3,0,1,1"), 0);
    EXPECT_EQ(RunCommand("AUTO3D,2,21,0,1,1"), 0);
    // Mode 6 comes from the last row of the table, so neither refused line has written its mode
    // before its range check failed.
    EXPECT_EQ(AutoMeshMode, 6);

    // REMESH takes the new length and meshes again; CAUTO switches off and keeps the mesh.
    const int32_t before = ElementCount;
    // The length in force is 0.5 from the last row; halving it must give more elements on the same
    // curves.
    ASSERT_EQ(RunCommand("REMESH,0.25"), 1);
    EXPECT_FLOAT_EQ(AutoMeshLength, 0.25f);
    EXPECT_GT(ElementCount, before);
    const int32_t meshed = ElementCount;
    ASSERT_EQ(CancelAutoMeshMenu(), 1);
    EXPECT_EQ(AutoMeshMode, 0);
    EXPECT_EQ(ElementCount, meshed);
    EXPECT_TRUE(HasMessage("The automatic mesh is canceled. Done. Success."));
    EXPECT_EQ(JournalLines().back(), "CAUTO,");
}

// Shows that the command's result and the mesher's result are separate: the typed line returns 1
// and keeps its setting even though the mesh it started ran out of nodes.
TEST_F(AutoModelTest, FailedAutomaticMeshLeavesNoMeshAndReportsTheNodeLimit)
{
    Plate();
    // Twelve nodes cannot hold a mesh of length 0.2 on the plate, so the limit is met partway and
    // the counts below show that nothing of the attempt is kept.
    MaxNodes = 12;
    ASSERT_EQ(RunCommand("AUTO2D,3,4,0,0.2,1.0"), 1);   // the command stands, the mesh does not
    EXPECT_EQ(AutoMeshMode, 3);
    EXPECT_EQ(NodeCount, 0);
    EXPECT_EQ(ElementCount, 0);
    EXPECT_GE(ui::FindRecord("Node Limitation"), 0);
    // The setting is still in force, so a direct run tries again, meets the same limit and returns
    // 0.
    EXPECT_EQ(RunAutoMesh(), 0);
}

TEST_F(AutoModelTest, ModeOffAndModelsWithoutTheirEntitiesMeshNothing)
{
    EXPECT_EQ(RunAutoMesh(), 0);   // no curves
    Plate();
    EXPECT_EQ(RunAutoMesh(), 0);   // option off
    // The return value 1 means only that the line was accepted; the plate has surfaces but no
    // solid for mode 1 to mesh.
    ASSERT_EQ(RunCommand("AUTO3D,1,4,0,1,0"), 1);   // solid, but no solid
    EXPECT_EQ(ElementCount, 0);
    UnitSystem = 5;
    // The mode is assigned directly, so that the unit check in RunAutoMesh itself is reached. With
    // curves and a surface mode present, unit system 5 is the only thing left to stop the mesh.
    AutoMeshMode = 3;
    EXPECT_EQ(RunAutoMesh(), 0);
    EXPECT_TRUE(HasMessage("It doesn't support the User defined unit system."));
    EXPECT_EQ(ElementCount, 0);
}

// ---------------------------------------------------------------------------------------------
// Dialogs

TEST_F(AutoModelTest, PlaneStressDialogRunsItsLineAndACancelSwitchesTheOptionOff)
{
    Plate();
    // Box 102 is the material library, 103 the length and 104 the thickness; 105 picks the
    // three-node element, as the journalled line shows.
    ui::AddScriptLine("answer TESTDLG_GPLANESTRESS OK 102=0 103=0.8 104=0.25 105=1");
    ASSERT_EQ(RouteMenuCommand(680), 1);
    EXPECT_EQ(JournalLines().back(), "AUTO2D,3,3,0,0.800000,0.250000,");
    EXPECT_EQ(AutoMeshMode, 3);
    EXPECT_FLOAT_EQ(AutoThickness, 0.25f);
    ASSERT_GT(ElementCount, 0);
    EXPECT_EQ(GeomPropCount, 1);   // the automatic thickness
    EXPECT_FLOAT_EQ(GeomPropTable[0].Values[0], 0.25f);
    const int32_t meshed = ElementCount;

    // Cancelled with the mesh in force: the option is off, the mesh stays.
    ui::AddScriptLine("answer TESTDLG_GPLANESTRESS Cancel");
    // The cancelled dialog returns 0 and clears the mode, but it does not delete elements that are
    // already made.
    EXPECT_EQ(AutoPlaneStressDialog(), 0);
    EXPECT_EQ(AutoMeshMode, 0);
    EXPECT_EQ(ElementCount, meshed);
}

// Each refusal must return 0, switch the option off, print its message and make no element. The
// plate is there so that a missing mesh comes from the refusal and not from an empty model.
TEST_F(AutoModelTest, DialogsRefuseWhatCannotBeMeshed)
{
    Plate();
    struct Case {
        const char* Answer;
        int (*Dialog)();
        const char* Printed;
        const char* Box;   // fragment of the box, null none
    };
    // A length of zero or a missing element type also raises a box, while the second shell row and
    // the truss row only print, so their Box is null.
    const Case cases[] = {
        {"answer TESTDLG_GSHELL OK 103=0 104=1 106=1", AutoShellDialog, "AutoMesh is not set!",
         "No mesh length"},
        {"answer TESTDLG_GSHELL OK 103=1 104=0 106=1", AutoShellDialog, "AutoMesh is not set!",
         nullptr},
        {"answer TESTDLG_GSOLID OK 103=1", AutoSolidDialog, "AutoMesh is not set!",
         "No element type"},
        {"answer TESTDLG_GPLANESTRAIN OK 103=1", AutoPlaneStrainDialog, "Auto Plane2D is not set!",
         "No element type"},
        {"answer TESTDLG_GBEAM OK 103=0 105=1", AutoBeamDialog, "AutoMesh is not set!",
         "No mesh length"},
        {"answer TESTDLG_GTRUSS OK 104=0", AutoTrussDialog, "AutoMesh is not set!", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Answer);
        // Boxes of the previous row must be gone, or the searches below would find them.
        ui::ClearRecord();
        // Starting from a live mode makes the later check for 0 meaningful: the dialog itself has
        // to switch the option off.
        AutoMeshMode = 2;
        ui::AddScriptLine(c.Answer);
        EXPECT_EQ(c.Dialog(), 0);
        EXPECT_EQ(AutoMeshMode, 0);
        EXPECT_TRUE(HasMessage(c.Printed));
        if (c.Box) EXPECT_GE(ui::FindRecord(c.Box), 0);
        else EXPECT_LT(ui::FindRecord("box: \"AutoMESH\""), 0);
        EXPECT_EQ(ElementCount, 0);
    }
    // The shell dialog starts with Shell3 chosen.
    ui::AddScriptLine("answer TESTDLG_GSHELL OK 103=1 104=0.5");
    // The answer names no element type, so the three nodes expected below come from the dialog's
    // initial choice.
    ASSERT_EQ(AutoShellDialog(), 1);
    EXPECT_EQ(AutoMeshMode, 2);
    EXPECT_EQ(AutoElementNode, 3);

    UnitSystem = 5;
    EXPECT_EQ(AutoSolidDialog(), 0);
    EXPECT_TRUE(HasMessage("It doesn't support the User defined unit system."));
    // The AISC menu refuses the metric system as well: it shows the box and returns before opening
    // its dialog, so no answer is queued for it.
    UnitSystem = 1;
    ui::ClearRecord();
    EXPECT_EQ(AutoAiscBeamMenu(), 0);
    EXPECT_GE(ui::FindRecord("box: \"User defined unit system\""), 0);
    EXPECT_LT(ui::FindRecord("dialog: TESTDLG_GLOBALBEAM_AISC"), 0);
}

// Ticking box 102 opens a second dialog, the material list, so two answers are queued in the order
// in which the dialogs appear.
TEST_F(AutoModelTest, LibraryBoxIsRememberedAndChoosesTheMaterial)
{
    Plate();
    // Entry 8 of the library (row 7 of the list).
    ui::AddScriptLine("answer TESTDLG_GPLANESTRESS OK 102=1 103=1 104=1 106=1");
    ui::AddScriptLine("answer ListDlg_material OK 99=#7");
    ASSERT_EQ(AutoPlaneStressDialog(), 1);
    // List rows count from 0 and material positions from 1, so row #7 is stored as 8. The position
    // 0 means that no material is chosen.
    EXPECT_EQ(AutoMaterialId, 8);
    EXPECT_EQ(AutoLibraryChoice[AutoDialogPlaneStress], 1);
    ASSERT_EQ(MaterialCount, 1);
    EXPECT_STREQ(MaterialTable[0].Name, "Aluminium_7075-T6");
    // The group is an index into MaterialTable, so 0 is the one material just added.
    EXPECT_EQ(SurfaceTable[0].MaterialGroup, 0);
    // The next opening offers the box ticked.
    ui::ClearRecord();
    ui::AddScriptLine("answer TESTDLG_GPLANESTRESS Cancel");
    AutoPlaneStressDialog();
    const int open = ui::FindRecord("dialog: TESTDLG_GPLANESTRESS");
    ASSERT_GE(open, 0);
    // The state of the box is read from the line recorded when the dialog opened, because the
    // cancel that follows changes no material.
    EXPECT_NE(ui::RecordLine(open).find("102=1"), std::string::npos) << ui::RecordLine(open);
}

// ---------------------------------------------------------------------------------------------
// Sections

TEST_F(AutoModelTest, BeamMenuAsksTheSectionAndKeepsItsLine)
{
    Plate();
    ui::AddScriptLine("answer TESTDLG_GBEAM OK 102=0 103=1 109=1");
    // The section dialog opens after the beam dialog and takes the second answer: w 10, h 20, a 1,
    // b 2 and c 2.
    ui::AddScriptLine("answer TestDlg_i_beam OK 102=10 103=20 104=1 105=2 106=2");
    ASSERT_EQ(RouteMenuCommand(696), 1);
    EXPECT_EQ(AutoMeshMode, 6);
    EXPECT_EQ(AutoSectionKind, 5);
    // After the keyword come the section kind 5 and the number of values 5, then two more words,
    // the five values and the title. A reader finds the title at word 5 + 5 = 10, counting the
    // keyword as word 0.
    EXPECT_EQ(shelltest::ReadFile(Path("g_bm")), "GIBEAM 5 5 1 1 10 20 1 2 2 IBeamA\n");
    ASSERT_EQ(GeomPropCount, 1);
    EXPECT_EQ(GeomPropTable[0].Shape, BeamShapeI);
    EXPECT_FLOAT_EQ(GeomPropTable[0].Values[1], 20.0f);
    ASSERT_GT(ElementCount, 0);
    EXPECT_EQ(ElementTable[0].TypeCode, ElementTypeBeam);
    // Each curve must point at property group 0, the only section in the table.
    for (int c = 0; c < CurveCount; ++c) EXPECT_EQ(CurveTable[c].PropertyGroup, 0);
    char line[100];
    ASSERT_EQ(ReadAutoSectionName(line, sizeof line), 1);
    // The line comes back with its newline still attached, which matters to a caller that writes
    // it out again.
    EXPECT_STREQ(line, "GIBEAM 5 5 1 1 10 20 1 2 2 IBeamA\n");
}

// A kind without a dialog still returns 1, since it is no failure; 0 is kept for the case where
// the option is off.
TEST_F(AutoModelTest, SectionKindsWithoutADialogMakeNoBeamGroup)
{
    Plate();
    EXPECT_EQ(ApplyAutoBeamSection(), 0);   // option off
    AutoMeshMode = 6;
    for (int kind : {17, 9, 10, 21, -1}) {
        SCOPED_TRACE(kind);
        // A count of 1 stands for an earlier group, so the 0 expected below shows that the old
        // section is dropped even when no new one is made.
        GeomPropCount = 1;
        ui::ClearRecord();
        AutoSectionKind = kind;
        EXPECT_EQ(ApplyAutoBeamSection(), 1);
        EXPECT_EQ(GeomPropCount, 0);
        EXPECT_LT(ui::FindRecord("dialog: "), 0);
    }
    // The truss group of the whole part carries the area of the setting.
    AutoMeshMode = 7;
    AutoThickness = 2.5f;
    ASSERT_EQ(ApplyAutoTrussSection(), 1);
    ASSERT_EQ(GeomPropCount, 1);
    EXPECT_EQ(GeomPropTable[0].ElementKind, GeomPropTruss);
    EXPECT_FLOAT_EQ(GeomPropTable[0].Values[0], 2.5f);
}

// ---------------------------------------------------------------------------------------------
// SaveAuto and Open Auto

TEST_F(AutoModelTest, SaveAutoWritesTheSettingAndOpenAutoRestoresIt)
{
    // With the mode at 0 there is nothing to save, so the call fails and leaves no file behind.
    EXPECT_EQ(SaveAutoParameters(), 0);
    EXPECT_TRUE(HasMessage("The Automatic doesn't exist."));
    EXPECT_FALSE(std::filesystem::exists(Path("SaveAuto")));

    Plate();
    UnitSystem = 1;
    shelltest::WriteFile(Path("g_bm"), "G1BEAM 1 2 1 1 0.5 2 RectangleBeamA\n");
    ASSERT_EQ(RunCommand("AUTOBM,6,1,0,0.5,1.0"), 1);
    ASSERT_EQ(SaveAutoParameters(), 1);
    // The keyword is followed by a space here, not by the comma of the typed form. The section
    // line brings its own newline and one more is written, which gives the blank line at the end.
    EXPECT_EQ(SaveAutoText(),
              "UNSYS,1\nAUTOBM 6,1,0,0.500000,1.000000\nG1BEAM 1 2 1 1 0.5 2 RectangleBeamA\n\n");
    EXPECT_TRUE(HasMessage("The Automatic parameters are saved. Done. Success."));

    // A fresh model: opening restores the beam setting, its section kind and the section.
    ResetModel();
    // The setting is cleared so that the values checked after opening can only come from disk. The
    // plate is rebuilt because a beam setting needs curves to take its section and mesh.
    ResetAutoModelling();
    Plate();
    ASSERT_EQ(OpenAutoParameters(), 1);
    EXPECT_EQ(AutoMeshMode, 6);
    EXPECT_EQ(AutoSectionKind, 1);
    ASSERT_EQ(GeomPropCount, 1);
    EXPECT_EQ(GeomPropTable[0].Shape, BeamShapeRectangle);
    EXPECT_TRUE(HasMessage("The Automatic parameters are opened and setted. Done. Success."));

    // Without "g_bm" the beam setting is saved with its second line repeated.
    std::filesystem::remove(Path("g_bm"));
    ui::ClearRecord();
    ASSERT_EQ(SaveAutoParameters(), 1);
    EXPECT_GE(ui::FindRecord("gbmAutomatic database is not opened."), 0);
    EXPECT_EQ(SaveAutoText(),
              "UNSYS,1\nAUTOBM 6,1,0,0.500000,1.000000\nAUTOBM 6,1,0,0.500000,1.000000\n\n");
}

TEST_F(AutoModelTest, OpenAutoChecksTheUnitSystemAndTheModel)
{
    shelltest::WriteFile(Path("SaveAuto"), "UNSYS,2\nAUTO2D 3,4,0,1.000000,0.500000\n");
    // No curves: the file's unit system is taken whatever the current one.
    UnitSystem = 0;
    ASSERT_EQ(OpenAutoParameters(), 1);
    EXPECT_EQ(UnitSystem, 2);
    EXPECT_EQ(AutoMeshMode, 3);
    EXPECT_FLOAT_EQ(AutoThickness, 0.5f);

    // With curves, another unit system is refused by name.
    Plate();
    // The current system is 1 in each round, so all three codes differ from it. Code 7 shows that
    // a number without a name of its own is reported as user defined.
    const struct {
        int Code;
        const char* Name;
    } units[] = {{0, "American Standard"}, {4, "MM International Standard"}, {7, "user defined"}};
    for (const auto& u : units) {
        SCOPED_TRACE(u.Code);
        UnitSystem = 1;
        AutoMeshMode = 0;
        shelltest::WriteFile(Path("SaveAuto"), "UNSYS," + std::to_string(u.Code) +
                                                   "\nAUTO2D 3,4,0,1.000000,0.500000\n");
        EXPECT_EQ(OpenAutoParameters(), 0);
        EXPECT_TRUE(HasMessage(std::string("The unit system of database is ") + u.Name +
                               ", different with current unit system. No open, you may set it."));
        // The refusal must come before the second line runs, so both the mode and the unit system
        // keep their values.
        EXPECT_EQ(AutoMeshMode, 0);
        EXPECT_EQ(UnitSystem, 1);
    }

    // Gap, mass or spring elements refuse the file.
    UnitSystem = 0;
    // The file now agrees with the current unit system, which leaves the gap element as the only
    // reason to refuse.
    shelltest::WriteFile(Path("SaveAuto"), "UNSYS,0\nAUTO2D 3,4,0,1.000000,0.500000\n");
    ProjectState.GapElementCount = 1;
    EXPECT_EQ(OpenAutoParameters(), 0);
    EXPECT_TRUE(HasMessage("The gap, mass, or spring element exist, cannot open Auto file."));
    // The count is a global and is put back at once, so that the missing file alone decides the
    // last case.
    ProjectState.GapElementCount = 0;
    EXPECT_EQ(AutoMeshMode, 0);

    std::filesystem::remove(Path("SaveAuto"));
    ui::ClearRecord();
    EXPECT_EQ(OpenAutoParameters(), 0);
    EXPECT_GE(ui::FindRecord("box: \"DataBase\" | \"Automatic database is not opened.\""), 0);
}

// Opening a file runs its lines as commands, so each line must have an accepted keyword and
// well-formed operands. Each row breaks one of these rules, and the mesh made beforehand shows
// whether a refused line ran.
TEST_F(AutoModelTest, OpenAutoRunsOnlyTheAutomaticLines)
{
    Plate();
    const char* const files[] = {
        "DMESH\nAUTO2D 3,4,0,1.000000,0.500000\n",             // another command first
        "UNSYS,0\nDMESH\n",                                     // ... or second
        "UNSYS,0\nAUTO2D 3,x,0,1.000000,0.500000\n",            // an operand not a number
        "UNSYS,0\nAUTO2D 3,4,0,1.000000\n",                     // an operand missing
        "UNSYS,0\nAUTOBM 6,1,0,1.000000,1.0\nG1BEAM 1 2 1 1 0.5 2 ../x\n",   // a title no name
        "UNSYS,0\nAUTOBM 6,1,0,1.000000,1.0\nSESREAD,x\n",      // the section line
        "UNSYS,0,DMESH\nAUTO2D 3,4,0,1.000000,0.500000\n",      // a word too many
    };
    for (const char* text : files) {
        SCOPED_TRACE(text);
        ResetAutoModelling();
        // System 0 matches the UNSYS,0 rows, so the unit check cannot be what turns them away.
        UnitSystem = 0;
        DeleteMesh();
        // This known mesh serves as a marker: had an AUTO2D line been run, the mode would be 3 and
        // the part meshed again.
        ASSERT_EQ(RunCommand("MSHELL,1,0,4,1"), 1);
        const int32_t meshed = ElementCount;
        shelltest::WriteFile(Path("SaveAuto"), text);
        OpenAutoParameters();
        EXPECT_FALSE(HasMessage("The Automatic parameters are opened and setted. Done. Success."));
        // In the AUTOBM rows the second line is valid and only the third is bad, so the beam
        // setting may already be in force and have replaced the mesh. In the other rows the
        // element count must be untouched.
        EXPECT_EQ(ElementCount == meshed || AutoMeshMode == 6, true);
        EXPECT_NE(AutoMeshMode, 3);
    }
    EXPECT_EQ(AutoLineAccepted("GIBEAM 5 5 1 1 10 20 1 2 2 IBeamA"), 1);
    // The kind is 8 and there are 4 values, so the title is word 5 + 4 = 9; hyphens are allowed in
    // it, and so is the number after it.
    EXPECT_EQ(AutoLineAccepted("GLBEAM 8 4 1 1 4 4 0.25 0.25 AISC-ANGLE-L4X4X1 4"), 1);
    EXPECT_EQ(AutoLineAccepted("GBEAM,1,1,5,1,2,3,4,5"), 1);
    EXPECT_EQ(AutoLineAccepted("AISCBEAM W8X10 20 1 1 1 2.96 30.8 2.09 3.94 7.89"), 1);
    EXPECT_EQ(AutoLineAccepted("MESHUNDO"), 0);
    // The C library's number conversion accepts "nan", so an operand that merely converts is not
    // enough to pass.
    EXPECT_EQ(AutoLineAccepted("GTRUSS,1,0,1,nan"), 0);
}

// ---------------------------------------------------------------------------------------------
// Status listing

TEST_F(AutoModelTest, StatusListsTheSettingsInForceAndTheSavedOnes)
{
    using Lines = std::vector<std::string>;
    const std::string nine(9, ' ');
    // Option off and no "SaveAuto": the current block, then the box.
    Lines t = Listed(ListAutoStatus);
    // With no saved file the listing ends after the current block, and the box takes the place of
    // the second block.
    EXPECT_EQ(t, (Lines{"\tCurrent Automatic Status", nine, "American Standard unit system",
                        "No Automatic", "    ", "\t*** The END ***", nine}));
    EXPECT_GE(ui::FindRecord("box: \"DataBase\" | \"Automatic database is not opened.\""), 0);

    // A 10-node tetrahedron setting in force, a beam setting saved.
    AutoMeshMode = 1;
    AutoElementNode = 10;
    AutoMeshLength = 1.5f;
    AutoMaterialId = 0;
    shelltest::WriteFile(Path("SaveAuto"), "UNSYS,1\nAUTOBM 6,5,8,0.500000,1.000000\n"
                                           "GIBEAM 5 5 1 1 10 20 1 2 2 IBeamA\n\n");
    t = Listed(ListAutoStatus);
    // The first block comes from the globals and the second from the file. Material 0 lists as
    // none; material 8 is looked up in the library, and its name appears with a space where the
    // table holds an underscore. The w to c lines are words 5 to 9 of the section line.
    const Lines expected = {"\tCurrent Automatic Status", nine,
                            "American Standard unit system", "Automatic Solid:",
                            "\tElement\t\tBrick8", "\tMesh length=\t1.500000",
                            "\tMaterial Name\tnone",
                            "\tMaterial position \t0\t in the material lib", "    ",
                            "\t*** The END ***", nine, "\tDatabase Automatic Status", nine,
                            "Metric unit system", "Automatic:\tIShape Beam Section", "\tw\t\t10",
                            "\th\t\t20", "\ta\t\t1", "\tb\t\t2", "\tc\t\t2",
                            "\tMesh length=\t0.500000", "\tMaterial Name\tAluminium 7075-T6",
                            "\tMaterial position \t8\t in the material lib", "    ",
                            "\t*** The END ***"};
    EXPECT_EQ(t, expected);

    // Element lines by mode and node count, and the AISC name at 5 + the value count.
    const struct {
        int Mode, Nodes, Section;
        const char* Line;
        const char* Expected;
    } cases[] = {
        {2, 4, 0, "", "\tElement\t\tShell4"},
        {3, 8, 0, "", "\tElement 8\t\tNode"},
        {4, 8, 0, "", "\tElement\t\t8 Node"},
        {5, 4, 0, "", "\tElement\t\t4 Node 4"},
        {7, 2, 9, "", "Truss cross area\t=\t2.000000"},
        {6, 2, 20, "GIBEAM 5 5 1 1 7.89 3.94 0.17 0.205 0.205 AISC-WBEAM-W8X10", "\tName\t\tAISC-WBEAM-W8X10"},
        {6, 2, 9, "", "\tAutomatic:\tTruss"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Expected);
        // The formatter adds to the list window, so without this reset a line from an earlier row
        // could satisfy the search.
        ListWindowReset();
        // The settings are passed as arguments, so no global has to be set: 1.0 is the mesh length
        // and 2.0 the thickness, which the truss row prints as its area.
        FormatAutoStatus(c.Mode, c.Nodes, 0, c.Section, 1.0, 2.0, 9, c.Line);
        bool found = false;
        for (int i = 0; i < ListLineCount; ++i) found = found || ListLines[i] == c.Expected;
        EXPECT_TRUE(found);
        EXPECT_EQ(ListLines[ListLineCount - 1], "\t*** The END ***");
    }
}

// ---------------------------------------------------------------------------------------------
// Project files and reset

TEST_F(AutoModelTest, SettingsTravelWithTheStateFileAndCloseResetsThem)
{
    // The values differ from the reset values checked below, and the fractions are exact in
    // binary, so a field that is not restored shows up.
    AutoMeshMode = 6;
    AutoElementNode = 2;
    AutoMeshLength = 0.75f;
    AutoMaterialId = 3;
    AutoThickness = 0.125f;
    AutoSectionKind = 12;
    FILE* f = std::fopen(Path("state.sta").c_str(), "w+b");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(WriteStaFile(f), 1);
    // Clearing the globals between writing and reading proves that the final values come from the
    // file.
    ResetAutoModelling();
    EXPECT_EQ(AutoMeshMode, 0);
    EXPECT_EQ(AutoElementNode, 4);
    EXPECT_EQ(AutoMaterialId, 1);
    EXPECT_EQ(AutoSectionKind, 0);
    // One stream is used for both directions, and C requires a repositioning between a write and a
    // following read; it also brings the reader back to the start.
    std::rewind(f);
    ASSERT_EQ(ReadStaFile(f), 1);
    std::fclose(f);
    EXPECT_EQ(AutoMeshMode, 6);
    EXPECT_EQ(AutoElementNode, 2);
    EXPECT_FLOAT_EQ(AutoMeshLength, 0.75f);
    EXPECT_EQ(AutoMaterialId, 3);
    EXPECT_FLOAT_EQ(AutoThickness, 0.125f);
    EXPECT_EQ(AutoSectionKind, 12);
}

} // namespace
