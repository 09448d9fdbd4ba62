// Load cases and current settings, local coordinate systems, ".LBC" files, the project table
// files of the store, the pick-option dialogs, and the BC/Load menus.
#include "bc_fixture.h"

namespace bctest {
namespace {

class BcLoadCaseTest : public BcTest {
  protected:
    // Fills the table through the commands rather than by hand. Seven lines give six records,
    // because LCASE only changes the current load case: constraint at index 0, force 1, pressure
    // 2, convection 3, gravity 4, multiple constraint 5. The file test relies on gravity being at
    // 4.
    void MakeRecords()
    {
        // The curves must exist before the loop runs, since the CONVEC line refers to them.
        DefineTimeCurves(2);
        const char* lines[] = {"CNST,6,0,7,0,0",     "FORCE,6,5,2,-12.5,0",    "LCASE 4",
                               "PRESS,4,1,0,0,3.25", "CONVEC,4,2,20,15,1,2,1", "GRAVITY,0,0,-9.81",
                               "MCNST,6,3,63,2"};
        for (const char* l : lines) ASSERT_EQ(RunCommand(l), 1) << l;
    }
};

TEST_F(BcLoadCaseTest, SettingCommandsAndTheirRanges)
{
    EXPECT_EQ(RunCommand("LCASE 51"), 1);
    EXPECT_EQ(CurrentLoadCase, 51);
    EXPECT_EQ(RunCommand("LCASE 52"), 0);
    EXPECT_EQ(CurrentLoadCase, 51);
    EXPECT_STREQ(MessageListLine(0), "Error: Input value is out of range!");
    EXPECT_TRUE(BoxShown("Load Case Number", "The load case number is over the limitation  51"));
    // The box of the refused LCASE 52 has to leave the record first, or the search after the
    // cancelled prompt would find it.
    ui::ClearRecord();
    EXPECT_EQ(RunCommand("LCASE"), 0); // a cancelled prompt: no box
    EXPECT_EQ(ui::FindRecord("box: \"Load Case Number\""), -1);

    // Word points at the global that a line should set or leave alone, so one table can watch
    // different settings.
    struct Case {
        const char* Line;
        int Result;
        const int32_t* Word;
        int32_t Value;
    };
    // The rows run in order and share state: a refused row expects the value left by the accepted
    // row before it. PSDIR,2,16 has an acceptable direction but a refused face, and the direction
    // must still be 3 afterwards, so neither operand may be stored until both are checked. The
    // line is run a second time only to look at the face, which stays 1.
    const Case cases[] = {
        {"MULSET 99", 1, &CurrentMultiConstraintSet, 99},
        {"MULSET 100", 0, &CurrentMultiConstraintSet, 99},
        {"CSYSSET -1", 1, &CurrentCoordinateSystem, -1},
        {"CSYSSET 51", 0, &CurrentCoordinateSystem, -1},
        {"LCSET 50", 1, &CurrentTimeCurve, 50},
        {"LCSET 51", 0, &CurrentTimeCurve, 50},
        {"SCSET 5", 1, &CurrentSpectrumCurve, 5},
        {"SCSET 6", 0, &CurrentSpectrumCurve, 5},
        {"PSDIR,3,1", 1, &CurrentPressureDirection, 3},
        {"PSDIR,2,16", 0, &CurrentPressureDirection, 3},
        {"PSDIR,2,16", 0, &CurrentBeamFace, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        EXPECT_EQ(RunCommand(c.Line), c.Result);
        EXPECT_EQ(*c.Word, c.Value);
    }
    // -1 is accepted here as it is for CSYSSET, so a range check must not treat negative numbers
    // as wrong in general.
    EXPECT_EQ(RunCommand("ECSYS -1"), 1);
    EXPECT_EQ(ElementCoordinateSystem, -1);
    EXPECT_EQ(RunCommand("ECSYS 51"), 0);
    EXPECT_EQ(ElementCoordinateSystem, -1);
}

TEST_F(BcLoadCaseTest, LocalCoordinateSystems)
{
    // The operands are the number, the type and three points of three coordinates each. The number
    // is also the table index, and a successful definition makes that system the current one.
    ASSERT_EQ(RunCommand("LCOORD 5,1,1,2,3,4,5,6,7,8,9"), 1);
    EXPECT_EQ(LocalCoordinateCount, 1);
    EXPECT_EQ(CurrentCoordinateSystem, 5);
    ASSERT_EQ(RunCommand("LCOORD 5,2,-1,-2,-3,-4,-5,-6,-7,-8,-9"), 1);
    // A redefinition replaces the entry without growing the count.
    EXPECT_EQ(LocalCoordinateCount, 1);
    // Coordinates fill the points in order: the first goes to KeyPoint1[0], the fifth to
    // KeyPoint2[1] and the ninth to KeyPoint3[2]. The second definition used negated values so
    // that leftovers of the first would show.
    const LocalCoordinateRecord& e = LocalCoordinateTable[5];
    EXPECT_EQ(e.Number, 5);
    EXPECT_EQ(e.Mark, 'Q');
    EXPECT_EQ(e.Type, 2);
    EXPECT_FLOAT_EQ(e.KeyPoint1[0], -1.0f);
    EXPECT_FLOAT_EQ(e.KeyPoint2[1], -5.0f);
    EXPECT_FLOAT_EQ(e.KeyPoint3[2], -9.0f);
    // 49 is the last of the 50 slots. The count goes up to 2 because slot 49 was free, unlike slot
    // 5 at its redefinition.
    ASSERT_EQ(RunCommand("LCOORD 49,0,0,0,0,1,0,0,0,1,0"), 1);
    EXPECT_EQ(LocalCoordinateCount, 2);
    EXPECT_EQ(IsLocalCoordinateIdFree(49), 0);
    EXPECT_EQ(IsLocalCoordinateIdFree(6), 1);
    // Out of the table, a wrong type, a built-in number: nothing is written.
    const std::string before(reinterpret_cast<const char*>(LocalCoordinateTable),
                             sizeof(LocalCoordinateRecord) * LocalCoordinateCapacity);
    EXPECT_EQ(RunCommand("LCOORD 50,0,1,1,1,1,1,1,1,1,1"), 0);
    EXPECT_EQ(RunCommand("LCOORD 6,3,1,1,1,1,1,1,1,1,1"), 0);
    EXPECT_EQ(RunCommand("LCOORD 1,0,1,1,1,1,1,1,1,1,1"), 0);
    EXPECT_EQ(RunCommand("LCOORD 7,0,1,1,1"), 0); // the missing coordinates are cancelled
    // The whole table is compared, not just the slots named, so a write to any wrong slot would
    // show as well. The current system must also still be 49, the last one defined successfully.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(LocalCoordinateTable), before.size()),
              before);
    EXPECT_EQ(LocalCoordinateCount, 2);
    EXPECT_EQ(CurrentCoordinateSystem, 49);
}

TEST_F(BcLoadCaseTest, MenuSidesComposeTheirLines)
{
    // The answer goes in before the call because the dialog reads it as it opens. Each menu
    // function turns the answer into a command line, which the journal check further down reads
    // back.
    ui::AddScriptLine("answer TESTDLG OK 1008=7");
    ASSERT_EQ(SetLoadCase("Set Load Case"), 1);
    EXPECT_EQ(CurrentLoadCase, 7);
    EXPECT_STREQ(MessageListLine(0), "The load case 7 is active. Success");
    // The face dialog asks only for the face. The direction comes from the current setting, which
    // is why the journalled line reads PSDIR,2,1.
    CurrentPressureDirection = 2;
    ui::AddScriptLine("answer TESTDLG OK \"1008=Face2 (T)\"");
    ASSERT_EQ(SetPressureDirection("Pressure Direction"), 1);
    EXPECT_EQ(CurrentBeamFace, 1);
    EXPECT_STREQ(MessageListLine(0),
                 "The pressure is on the face 2(T) of beam eleemnt. Done. Success.");
    ui::AddScriptLine("answer TESTDLG OK \"1008=Element Coordinate\"");
    ASSERT_EQ(SetElementCoordinate("Shell Elem Coord"), 1);
    EXPECT_EQ(ElementCoordinateSystem, -1);
    // Three dialogs follow each other: the number, the type by its label, then the coordinates.
    ui::AddScriptLine("answer TESTDLG OK 1008=6");
    ui::AddScriptLine("answer TESTDLG OK 1008=Cylindrical");
    // The edit fields are numbered across the points, not along them: 101, 104 and 107 hold the
    // first point, 102, 105 and 108 the second, 103, 106 and 109 the third. So 102=4 becomes
    // KeyPoint2[0] and 109=9 becomes KeyPoint3[2].
    ui::AddScriptLine(
        "answer TestDlg_coord OK 101=1 104=2 107=3 102=4 105=5 108=6 103=7 106=8 109=9");
    ASSERT_EQ(DefineLocalCoordinate("Local Coord"), 1);
    EXPECT_EQ(LocalCoordinateTable[6].Type, 1);
    EXPECT_FLOAT_EQ(LocalCoordinateTable[6].KeyPoint2[0], 4.0f);
    EXPECT_FLOAT_EQ(LocalCoordinateTable[6].KeyPoint3[2], 9.0f);
    ui::AddScriptLine("answer TESTDLG OK 1008=2"); // below 3: nothing defined
    EXPECT_EQ(DefineLocalCoordinate("Local Coord"), 1);
    ui::AddScriptLine("answer TESTDLG Cancel");
    EXPECT_EQ(SetCurrentTimeCurve("Set Time Curve"), 0);
    // Exactly four lines: the number below 3 returns 1 yet journals nothing, and neither does the
    // cancelled dialog.
    EXPECT_EQ(JournalLines(), (std::vector<std::string>{"LCASE,7,", "PSDIR,2,1,", "ECSYS,-1,",
                                                        "LCOORD,6,1,1,2,3,4,5,6,7,8,9,"}));

    // While a FEMAP model is loaded the settings answer with the notice and change nothing.
    ProjectState.FemapLinkMode = 1;
    EXPECT_EQ(SetLoadCase("Set Load Case"), 0);
    EXPECT_TRUE(BoxShown("FEMAP Information", "This function should be done in FEMAP, thank you!"));
    EXPECT_EQ(CurrentLoadCase, 7);
    ui::AddScriptLine("answer TESTDLG OK 1008=3");
    EXPECT_EQ(SetCurrentCoordinateSystem("Set Coord"), 1); // has no such test
    EXPECT_EQ(CurrentCoordinateSystem, 3);
    ProjectState.FemapLinkMode = 0;
}

TEST_F(BcLoadCaseTest, PickOptionDialogsGiveTheRadioChoice)
{
    // Starting at -1, outside the expected choices, shows that the dialog really writes the
    // result.
    int choice = -1;
    ui::AddScriptLine("answer TestDlg_NODEOPT OK 214=1");
    ASSERT_EQ(NodePickOptionDialog(&choice), 1);
    // The choice counts from control 211, so 214 gives 3 and the preset 211 gives 0.
    EXPECT_EQ(choice, 3);
    // 213 differs from the preset 211, so a dialog that left its own radio value in this shared
    // word would be noticed.
    ShadingScheme = 213;
    ui::AddScriptLine("answer TestDlg_Constraint OK");
    ASSERT_EQ(ConstraintPickOptionDialog(&choice), 1);
    EXPECT_EQ(choice, 0); // 211 is preset
    EXPECT_EQ(ShadingScheme, 213); // the shell's word is put back
    EXPECT_EQ(ConstraintPickOptionDialog(&choice), 0); // no answer: cancelled
    EXPECT_EQ(CancelFlag, 0);
}

// ---------------------------------------------------------------------------------------------
// ".LBC" files

TEST_F(BcLoadCaseTest, SavedFileReadsBackByteForByte)
{
    MakeRecords();
    // The name carries no extension because the default file name adds ".LBC" to it.
    std::snprintf(ProjectName, ProjectNameSize, "%s", Path("part").c_str());
    const std::string table = TableBytes();
    const int32_t count = BcLoadCount;
    ui::AddScriptLine("answer TESTDLG OK 1008="); // the default "%s.LBC"
    ASSERT_EQ(SaveBcLoadFile("Save"), 1);
    const std::string file = shelltest::ReadFile(Path("part.LBC"));
    // The file is a 4-byte count followed by 272 bytes for each record. Six records make 4 + 6 *
    // 272 = 1636 bytes.
    ASSERT_EQ(file.size(), 4 + 272 * std::size_t(count));
    int32_t n = 0;
    std::memcpy(&n, file.data(), 4);
    EXPECT_EQ(n, count);
    EXPECT_EQ(FirstDifference(file.substr(4), table), -1);
    EXPECT_FALSE(os::FileExists(Path("part.LBC.tmp")));

    // Read back raw: the table is the file's records (the drawing, which marks records shown,
    // is watched instead of run).
    static int drawn;
    // The counter is static so that a lambda without captures can reach it. A static keeps its
    // value if the test is repeated in one process, hence the separate reset.
    drawn = 0;
    BcServices.DrawBcLoad = [](int) { return ++drawn; };
    // With the table emptied, the records compared below can only have come from the file.
    FreeBcRecords();
    ui::AddScriptLine("answer TESTDLG OK 1008=");
    ASSERT_EQ(RetrieveBcLoadFile("Retrieve"), 1);
    EXPECT_EQ(BcLoadCount, count);
    EXPECT_EQ(drawn, count);
    EXPECT_EQ(FirstDifference(TableBytes(), table), -1);
    ui::AddScriptLine(("answer TESTDLG OK 1008=" + Path("again.LBC")).c_str());
    ASSERT_EQ(SaveBcLoadFile("Save"), 1);
    EXPECT_EQ(FirstDifference(shelltest::ReadFile(Path("again.LBC")), file), -1);
    EXPECT_EQ(Journal().find("LBC"), std::string::npos); // neither is journalled

    // The project's table file is the same format.
    FILE* f = std::fopen(Path("table.LBC").c_str(), "wb");
    ASSERT_EQ(WriteBcLoadTable(f), 1);
    std::fclose(f);
    EXPECT_EQ(FirstDifference(shelltest::ReadFile(Path("table.LBC")), file), -1);
    char reason[80];
    EXPECT_EQ(CheckBcLoadTableData(reinterpret_cast<const uint8_t*>(file.data()), file.size(),
                                   reason, sizeof reason),
              1);
    // One byte less is enough for refusal, so the size must match the count exactly.
    EXPECT_EQ(CheckBcLoadTableData(reinterpret_cast<const uint8_t*>(file.data()), file.size() - 1,
                                   reason, sizeof reason),
              0);

    // With the drawing, every retrieved record is shown (gravity was not drawn when made).
    ResetBcServices();
    // Index 4 is the fifth record made, as the LCASE line adds none. Its Shown of 0 came through
    // the file unchanged, which makes it the record that proves the drawing below.
    EXPECT_EQ(BcLoadTable[4].Kind, BcKindGravity);
    EXPECT_EQ(BcLoadTable[4].Shown, 0);
    ui::AddScriptLine("answer TESTDLG OK 1008=");
    ASSERT_EQ(RetrieveBcLoadFile("Retrieve"), 1);
    for (int32_t i = 0; i < BcLoadCount; ++i) EXPECT_EQ(BcLoadTable[i].Shown, 1) << i;
}

TEST_F(BcLoadCaseTest, MalformedFilesAreRefusedAndChangeNothing)
{
    MakeRecords();
    const std::string table = TableBytes();
    std::string record(272, '\x01');
    // The count in the header and the number of records that follow are chosen separately, so the
    // two can disagree: withCount(10, 2) announces 2720 bytes of records but supplies 544.
    auto withCount = [&](int32_t n, int records) {
        std::string s(4, '\0');
        std::memcpy(s.data(), &n, 4);
        for (int i = 0; i < records; ++i) s += record;
        return s;
    };
    struct Case {
        const char* Name;
        std::string Bytes;
    };
    // The count is signed, so a negative one needs its own check. The 2-byte file is too short to
    // hold even the count.
    const Case cases[] = {
        {"short.LBC", withCount(10, 2)}, // more records counted than the file holds
        {"long.LBC", withCount(1, 2)}, // bytes beyond the counted records
        {"over.LBC", withCount(5001, 0)}, // more than the table holds
        {"negative.LBC", withCount(-1, 0)}, {"tiny.LBC", std::string("\x01\x00", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        shelltest::WriteFile(Path(c.Name), c.Bytes);
        ui::AddScriptLine(("answer TESTDLG OK 1008=" + Path(c.Name)).c_str());
        EXPECT_EQ(RetrieveBcLoadFile("Retrieve"), 0);
        // Comparing the bytes after each refusal shows that the file is checked before the
        // existing records are given up.
        EXPECT_EQ(FirstDifference(TableBytes(), table), -1);
        EXPECT_NE(std::string(MessageListLine(0)).find("The load/bc file is not read"),
                  std::string::npos);
    }
    // A file that can't be opened gets a message with its path, different from the one for a file
    // whose contents are refused.
    ui::AddScriptLine(("answer TESTDLG OK 1008=" + Path("missing.LBC")).c_str());
    EXPECT_EQ(RetrieveBcLoadFile("Retrieve"), 0);
    EXPECT_EQ(std::string(MessageListLine(0)),
              "Can not open project files <" + Path("missing.LBC") + ">.");
    EXPECT_EQ(FirstDifference(TableBytes(), table), -1);

    // An empty file of zero records is whole: it empties the table.
    shelltest::WriteFile(Path("empty.LBC"), withCount(0, 0));
    ui::AddScriptLine(("answer TESTDLG OK 1008=" + Path("empty.LBC")).c_str());
    EXPECT_EQ(RetrieveBcLoadFile("Retrieve"), 1);
    EXPECT_EQ(BcLoadCount, 0);
    // Saving an empty table: message 269 and no file.
    EXPECT_EQ(SaveBcLoadFile("Save"), 0);
    EXPECT_STREQ(MessageListLine(0), "Load/BC is not defined.");
    EXPECT_FALSE(os::FileExists(Path(".LBC")));
}

TEST_F(BcLoadCaseTest, CoordinateAndInitialConditionTableFiles)
{
    ASSERT_EQ(RunCommand("LCOORD 3,0,1,2,3,4,5,6,7,8,9"), 1);
    ASSERT_EQ(RunCommand("DINITIAL,6,1,1,2,3"), 1);
    ASSERT_EQ(RunCommand("TINITIAL,6,2,40"), 1);
    FILE* f = std::fopen(Path("p.LCS").c_str(), "wb");
    ASSERT_EQ(WriteLocalCoordinateTable(f), 1);
    std::fclose(f);
    f = std::fopen(Path("p.INI").c_str(), "wb");
    ASSERT_EQ(WriteInitialConditionTable(f), 1);
    std::fclose(f);
    // The two formats differ: the coordinate file holds all 50 slots of 40 bytes whatever the
    // count, 2004 bytes in all, while the other holds only the records in use, here two of 60
    // bytes, 124 in all.
    EXPECT_EQ(shelltest::ReadFile(Path("p.LCS")).size(), 4u + 50 * 40);
    EXPECT_EQ(shelltest::ReadFile(Path("p.INI")).size(), 4u + 2 * 60);
    const std::string lcs(reinterpret_cast<const char*>(LocalCoordinateTable), 50 * 40);
    const std::string ini = InitialBytes();
    // Allocating the store again stands between writing and reading, so the counts and images
    // below test what the read functions bring back.
    ASSERT_EQ(AllocBcStore(), 1);
    f = std::fopen(Path("p.LCS").c_str(), "rb");
    ASSERT_EQ(ReadLocalCoordinateTable(f), 1);
    std::fclose(f);
    f = std::fopen(Path("p.INI").c_str(), "rb");
    ASSERT_EQ(ReadInitialConditionTable(f), 1);
    std::fclose(f);
    EXPECT_EQ(LocalCoordinateCount, 1);
    EXPECT_EQ(FirstDifference(
                  std::string(reinterpret_cast<const char*>(LocalCoordinateTable), 50 * 40), lcs),
              -1);
    EXPECT_EQ(FirstDifference(InitialBytes(), ini), -1);
    const std::string lcsFile = shelltest::ReadFile(Path("p.LCS"));
    const std::string iniFile = shelltest::ReadFile(Path("p.INI"));
    char reason[80];
    auto bytes = [](const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); };
    EXPECT_EQ(CheckLocalCoordinateTableData(bytes(lcsFile), lcsFile.size(), reason, 80), 1);
    // The sizes are wrong by one whole record, 40 bytes short here and 60 too many below, so
    // checking for a multiple of the record size would not be enough.
    EXPECT_EQ(CheckLocalCoordinateTableData(bytes(lcsFile), lcsFile.size() - 40, reason, 80), 0);
    EXPECT_EQ(CheckInitialConditionTableData(bytes(iniFile), iniFile.size(), reason, 80), 1);
    EXPECT_EQ(CheckInitialConditionTableData(bytes(iniFile), iniFile.size() + 60, reason, 80), 0);
    // The coordinate and initial condition tables are in use and give 1 each. No load was defined,
    // so the third gives 0.
    EXPECT_EQ(LocalCoordinateTableInUse() + InitialConditionTableInUse() + BcLoadTableInUse(), 2);
    // A count the file cannot hold is refused.
    shelltest::WriteFile(Path("bad.INI"),
                         std::string("\x05\x00\x00\x00", 4) + std::string(60, 'x'));
    f = std::fopen(Path("bad.INI").c_str(), "rb");
    EXPECT_EQ(ReadInitialConditionTable(f), 0);
    std::fclose(f);
    EXPECT_EQ(FirstDifference(InitialBytes(), ini), -1);
}

// ---------------------------------------------------------------------------------------------
// Menus and prompts

// The OPTIONS menu as the user marks it: Done with the labels in `Marked`.
const char* const* Marked = nullptr;
// Answers Done only for the OPTIONS menu and only while labels are marked, so a null Marked acts
// as Quit.
int MarkedChoose(const char* title) { return Marked && std::strcmp(title, "OPTIONS") == 0; }
// The list has no length; the search ends at its null entry, so each list assigned to Marked needs
// one.
int MarkedPicked(const char* title, const char* label)
{
    if (!Marked || std::strcmp(title, "OPTIONS") != 0) return 0;
    for (const char* const* m = Marked; *m; ++m)
        if (std::strcmp(*m, label) == 0) return 1;
    return 0;
}

TEST_F(BcLoadCaseTest, BranchRegistrationAndTheOptionsMenu)
{
    // The registry has to be empty first, or the count of 70 would include actions registered
    // earlier.
    ResetMenuActions();
    EXPECT_EQ(BuildBcLoadMenu(), 0);
    ASSERT_EQ(MenuActionRegistry.Count, 70);
    EXPECT_STREQ(MenuActionRegistry.Records[0].MenuTitle, "BC/Load");
    EXPECT_STREQ(MenuActionRegistry.Records[0].ItemLabel, "AdvancedOpt");
    for (int i = 0; i < BcLoadMenuItemCount(); ++i) {
        const char *title = nullptr, *label = nullptr;
        ASSERT_EQ(BcLoadMenuItem(i, &title, &label, nullptr), 1);
        int found = -1;
        EXPECT_EQ(FindMenuAction(&found, title, label, 0), 1) << title << " / " << label;
    }
    // An item of an area not bound yet answers with message 249.
    InvokeMenuAction("LOAD", "Force", 0);
    EXPECT_STREQ(MessageListLine(0), "This command is not available.");
    // A handler built into this module can't be replaced or removed by binding; the refusal is the
    // return value 0.
    EXPECT_EQ(BindBcLoadMenuHandler("SetLoadCase", nullptr), 0); // built here: kept
    // The List items open their report.
    InvokeMenuAction("THERMAL", "List", 0);
    EXPECT_GE(ui::FindRecord("dialog: LISTDLG_M1 | \"Thermal Boundary Condition Info\""), 0);
    // Bound by the start-up registration, the shell's registry runs it.
    ResetMenuActions();
    RegisterBcLoadActions();
    RegisterBuiltinActions();
    int index = -1;
    EXPECT_EQ(FindMenuAction(&index, "MULT CNST", "Mult_Set", 0), 1);

    // Marked "List Coord" and "Local Coord": the definition runs first, then the list.
    static const char* const picked[] = {"List Coord", "Local Coord", nullptr};
    // The labels are marked in the opposite order to the one expected, so the running order must
    // come from the menu function and not from the marks.
    Marked = picked;
    BcServices.ChooseInMenu = MarkedChoose;
    BcServices.IsMenuItemPicked = MarkedPicked;
    // The THERMAL list above already recorded a LISTDLG_M1 dialog, which would spoil the later
    // searches.
    ui::ClearRecord();
    ui::AddScriptLine("answer TESTDLG OK 1008=8");
    ui::AddScriptLine("answer TESTDLG OK 1008=Cartesian");
    // Only field 103 is answered, the first coordinate of the third point, so 2.5 arrives in
    // KeyPoint3[0].
    ui::AddScriptLine("answer TestDlg_coord OK 103=2.5");
    EXPECT_EQ(BcLoadOptionsMenu("AdvancedOpt"), 1);
    EXPECT_EQ(LocalCoordinateTable[8].Mark, 'Q');
    EXPECT_FLOAT_EQ(LocalCoordinateTable[8].KeyPoint3[0], 2.5f);
    const int dialog = ui::FindRecord("TESTDLG_COORD");
    const int list = ui::FindRecord("dialog: LISTDLG_M1 | \"Coordinate System Info\"");
    ASSERT_GE(dialog, 0);
    // Positions in the record follow the order of events, so a larger index means the list opened
    // after the coordinate dialog.
    EXPECT_GT(list, dialog);
    // Quit runs nothing.
    Marked = nullptr;
    ui::ClearRecord();
    EXPECT_EQ(BcLoadOptionsMenu("AdvancedOpt"), 0);
    EXPECT_EQ(ui::FindRecord("LISTDLG_M1"), -1);
}

TEST_F(BcLoadCaseTest, PromptTexts)
{
    PickNextPrompt("node");
    EXPECT_STREQ(MessageListLine(0), "Pick next node, or click the rigth button or click the left "
                                     "button on the empty place to finish");
    TypeNotDefinedPrompt("geometry");
    EXPECT_STREQ(MessageListLine(0), "The geometry type is not defined. Please try again.");
    // The language variant changes the text in the message list, but the box keeps its English
    // wording.
    LanguageVariant = 1;
    EXPECT_EQ(FemapModeNotice(), 1);
    EXPECT_STREQ(MessageListLine(0), "This function is not available");
    EXPECT_TRUE(BoxShown("FEMAP Information", "This function should be done in FEMAP, thank you!"));
}

} // namespace
} // namespace bctest
