// Presentations: the keyword kinds and the line fields; a ".DEM" file beside a saved plate
// project played from the RESULTS panel's "Presentation" item with the dialog's values
// (automatic with a repeat count of 0 plays each animation 3 times; automatic 0 waits for a
// click and shows the "Animation" box), pictures kept for the seconds or ended by a right click,
// names in another letter case, skipped lines, and the "Version Check" refusal. A fake clock
// takes the waits.
#include <fstream>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "plot_fixture.h"
#include "result_fixture.h"

namespace {

long long Elapsed = 0;
int Waits = 0;
int ClickAtWait = -1;

void FakeWait(int milliseconds)
{
    Elapsed += milliseconds;
    if (Waits++ == ClickAtWait) {
        ui::Event e;
        e.kind = ui::EventButtonDown;
        e.window = MainWindow;
        e.button = ui::ButtonLeft;
        ui::PostEvent(e);
        e.kind = ui::EventButtonUp;
        ui::PostEvent(e);
    }
}

int PicturesShown = 0;
int FakeShowBmp(int, const char* path)
{
    ++PicturesShown;
    return std::ifstream(path).good() ? 1 : 0;
}

TEST(PresentationLines, KeywordsAndFields)
{
    const struct {
        const char* Word;
        int Kind;
    } kinds[] = {{"DISPLACEMENT", 1}, {"di", 1}, {"st", 2}, {"Stress", 2}, {"FREQ", 3}, {"bu", 4}, {"DY", 5},
                 {"thermal", 6},      {"SE", 7}, {"el", 8}, {"NONLINEARDISP", 9}, {"nonlinearstress", 10},
                 {"NONLINEAR", 0},    {"D", 0},  {"", 0},   {"picture", 0}};
    for (const auto& k : kinds)
        EXPECT_EQ(PresentationKeyword(k.Word), k.Kind) << k.Word;

    PresentationLineRecord r;
    EXPECT_EQ(ParsePresentationLine("! a comment line\n", &r), 0);
    EXPECT_EQ(ParsePresentationLine("\n", &r), 0);
    EXPECT_EQ(ParsePresentationLine("x", &r), 0);
    EXPECT_EQ(ParsePresentationLine("", &r), 0);
    ASSERT_EQ(ParsePresentationLine("plate st 1\n", &r), 1);
    EXPECT_STREQ(r.Name, "PLATE");
    EXPECT_STREQ(r.Keyword, "st");
    EXPECT_EQ(r.Number, 1);
    ASSERT_EQ(ParsePresentationLine("  logo.bmp\r\n", &r), 1);
    EXPECT_STREQ(r.Name, "LOGO.BMP");
    EXPECT_STREQ(r.Keyword, "");
    EXPECT_EQ(r.Number, 0);
    // A name longer than its field is refused, not cut.
    EXPECT_EQ(ParsePresentationLine((std::string(300, 'a') + " di 1\n").c_str(), &r), 0);
}

class PresentationTest : public plottest::PlotTest {
protected:
    std::string Demo;

    void SetUp() override
    {
        PlotTest::SetUp();
        if (HasFatalFailure())
            return;
        ResetResultCommands();
        ResetProcessPanels();
        ResetMenuActions();
        RegisterResultCommands();
        ResetAnimation();
        AnimationServices.Wait = FakeWait;
        Elapsed = 0;
        Waits = 0;
        ClickAtWait = -1;
        PicturesShown = 0;
        std::filesystem::copy_file(std::string(QEL_PROGRAM_DIR) + "/MENU.TXT", Path("MENU.TXT"),
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_EQ(OpenProcessMenu(), 1);
        ClientTo(400, 300);
        // The plate project, saved in its own folder with a displacement result of one case.
        std::filesystem::create_directory(Path("demo"));
        Plate(4, 3, 40.0, 30.0);
        ViewTop();
        ControlRecord = ControlRecordData{};
        std::snprintf(ProjectName, sizeof ProjectName, "%s/demo/Plate", folder.c_str());
        ASSERT_EQ(SaveProject(), 1);
        std::vector<double> values(static_cast<std::size_t>(6 * NodeCount), 0.0);
        for (int i = 0; i < NodeCount; ++i) {
            values[static_cast<std::size_t>(6 * i)] = 0.01 * NodeTable[i].X;
            values[static_cast<std::size_t>(6 * i + 1)] = 0.002 * NodeTable[i].Y;
        }
        rt::CaseFileImage(NodeCount, {{1, 1.0, values}}).Save(Path("demo/Plate.DIS"));
        raster::Image logo;
        raster::InitImage(logo, 8, 8, 3);
        ASSERT_EQ(raster::WriteBmp(Path("demo/Logo.bmp").c_str(), logo, 8), 1);
        ProjectName[0] = '\0';
        Demo = Path("demo/show.dem");
    }
    void TearDown() override
    {
        GraphicsServices.ShowBmpFile = SavedShowBmp;
        ResetResultCommands();
        ResetProcessPanels();
        ResetMenuActions();
        ResetAnimation();
        PlotTest::TearDown();
    }
    int (*SavedShowBmp)(int, const char*) = GraphicsServices.ShowBmpFile;

    void WriteDemo(const std::string& text) const { std::ofstream(Demo) << text; }
    static void Script(const std::string& line) { ASSERT_EQ(ui::AddScriptLine(line.c_str()), 1); }
    void Start(const char* dialog)
    {
        Script("file " + Demo);
        Script(std::string("answer 110 OK ") + dialog);
        Script("answer \"Close Project\" No");
        ASSERT_EQ(ClickPanelItem("RESULTS", "Presentation"), 1);
        ui::RunScriptToEnd();
    }
    static int Printed(const std::string& text)
    {
        int n = 0;
        for (int i = 0; i < MessageListCount(); ++i)
            n += text == MessageListLine(i);
        return n;
    }
};

TEST_F(PresentationTest, AutomaticPlaysEachAnimationItsCyclesAndSkipsLines)
{
    WriteDemo("! the demonstration\n\nx\nplate di 7\nMISSING di 1\nplate DISPLACEMENT 1\n");
    Start("102=2.0 103=0 104=1");
    EXPECT_EQ(Printed("The animation is done. Done. Success."), 2);
    EXPECT_EQ(AnimationPlay.Cycles, 3);   // a repeat count below 1 becomes 3
    EXPECT_EQ(AnimationPlay.Clicked, 0);
    EXPECT_EQ(ResultComponent, 0);        // the last line: component 1 - 1
    EXPECT_EQ(Printed("The project MISSING of the presentation is not found; it is skipped."), 1);
    EXPECT_LT(ui::FindRecord("Waiting for closing the database."), 0);
    // The end: repeat count 0, the project closed (a presentation changes nothing, so the
    // close asks no save question), panels normal.
    EXPECT_EQ(AnimationSettings.RepeatCount, 0);
    EXPECT_EQ(PresentationRunning, 0);
    EXPECT_LT(ui::FindRecord("Do you want to save the changes?"), 0);
    EXPECT_STREQ(ProjectName, "");
    EXPECT_EQ(MenuPanelState, 0);
    EXPECT_GE(ui::FindRecord("Presentation"), 0);
}

// Numbers at the ends of the 32-bit range (and beyond it) name no component: the first one is
// shown, and taking one off or adding two to them never overflows.
TEST_F(PresentationTest, NumbersAtTheEndsOfTheRangeNameTheFirstComponent)
{
    PresentationLineRecord r;
    ASSERT_EQ(ParsePresentationLine("plate di 99999999999\n", &r), 1);
    EXPECT_EQ(r.Number, 2147483647);
    ASSERT_EQ(ParsePresentationLine("plate di -2147483648\n", &r), 1);
    EXPECT_EQ(r.Number, -2147483647);
    WriteDemo("plate di 2147483647\nplate di -2147483648\nplate NONLINEARS 2147483647\nplate di 2\n");
    Start("102=1 103=1 104=1");
    EXPECT_EQ(Printed("The animation is done. Done. Success."), 3);
    EXPECT_EQ(ResultComponent, 1);   // the last line: component 2 - 1
}

TEST_F(PresentationTest, WithoutAutomaticEveryAnimationWaitsForAClick)
{
    WriteDemo("Plate di 7\n");
    ClickAtWait = 5;
    Start("102=3.0 103=5 104=0");
    EXPECT_EQ(AnimationPlay.Clicked, 1);
    EXPECT_EQ(AnimationPlay.FramesShown, 6);
    EXPECT_GE(ui::FindRecord("Waiting for closing the database."), 0);
    EXPECT_EQ(Printed("The animation is done. Done. Success."), 1);
}

TEST_F(PresentationTest, PicturesStayForTheSecondsOrUntilARightClick)
{
    GraphicsServices.ShowBmpFile = FakeShowBmp;
    WriteDemo("LOGO.BMP\nplate di 1\n");
    Start("102=2.5 103=1 104=1");
    EXPECT_EQ(PicturesShown, 1);
    EXPECT_GE(Elapsed, 2500);
    EXPECT_EQ(Printed("The animation is done. Done. Success."), 1);

    // Automatic 0: the right button on the picture ends the presentation after it.
    ResetMessageList();
    PicturesShown = 0;
    WriteDemo("logo.bmp\nplate di 1\n");
    Script("file " + Demo);
    Script("answer 110 OK 102=2.5 103=1 104=0");
    Script("click 20 20 right");
    Script("answer \"Close Project\" No");
    ASSERT_EQ(ClickPanelItem("RESULTS", "Presentation"), 1);
    ui::RunScriptToEnd();
    EXPECT_EQ(PicturesShown, 1);
    EXPECT_EQ(Printed("The animation is done. Done. Success."), 0);
    EXPECT_EQ(PresentationRunning, 0);
}

// "DY" with a step number: that step's dynamic displacement, animated as a deformed shape;
// 0 or a number beyond the stored steps takes the last stored step.
TEST_F(PresentationTest, DynamicLineAnimatesTheNumberedStep)
{
    const int n = NodeCount;
    std::vector<int32_t> id(static_cast<std::size_t>(6 * n), 0);
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            id[static_cast<std::size_t>(6 * i + c)] = 3 * i + c + 1;
    std::vector<std::vector<double>> steps;
    for (int k = 0; k < 3; ++k) {
        std::vector<double> v(static_cast<std::size_t>(9 * n), 0.0);
        for (int i = 0; i < n; ++i)
            v[static_cast<std::size_t>(3 * i)] = 0.01 * (k + 1) * NodeTable[i].X;
        steps.push_back(v);
    }
    rt::DynamicImage(n, 3 * n, 3, 1, id, {}, steps).Save(Path("demo/Plate.DYS"));
    const struct {
        const char* Line;
        int Step;
    } rows[] = {{"plate dy 2\n", 1}, {"plate dy 0\n", 2}, {"plate dy 9\n", 2}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Line);
        ResetMessageList();
        WriteDemo(r.Line);
        Start("102=1 103=1 104=1");
        EXPECT_EQ(Printed("The animation is done. Done. Success."), 1);
        EXPECT_EQ(CurrentResultStep, r.Step);
        EXPECT_EQ(ResultSource, 1);
        EXPECT_EQ(AnimationSettings.Style, AnimationStyleShaded);
    }
}

TEST_F(PresentationTest, StressLineAndAnOpenProjectAndCancel)
{
    // "st" 1 asks the stress result, Sigma X; this project has none, so the line is skipped.
    WriteDemo("plate st 1\n");
    Start("102=1 103=1 104=1");
    EXPECT_EQ(ResultComponent, 3);
    EXPECT_EQ(DeformMode, 1);
    EXPECT_EQ(Printed("The animation is done. Done. Success."), 0);
    EXPECT_GE(ui::FindRecord("cannot be loaded; the presentation goes on."), 0);

    // A project open: the "Version Check" box, nothing played, the file dialog never shown.
    ui::ClearRecord();
    std::snprintf(ProjectName, sizeof ProjectName, "%s/demo/Plate", folder.c_str());
    ASSERT_EQ(ClickPanelItem("RESULTS", "Presentation"), 1);
    EXPECT_GE(ui::FindRecord("Version Check"), 0);
    EXPECT_GE(ui::FindRecord("Please close current project"), 0);
    EXPECT_LT(ui::FindRecord("Open An Existing Presentation File"), 0);
    ProjectName[0] = '\0';

    // The dialog cancelled: nothing played.
    ui::ClearRecord();
    Script("file " + Demo);
    Script("answer 110 Cancel");
    ASSERT_EQ(ClickPanelItem("RESULTS", "Presentation"), 1);
    ui::RunScriptToEnd();
    EXPECT_EQ(PresentationRunning, 0);
    EXPECT_EQ(MenuPanelState, 0);
    EXPECT_LT(ui::FindRecord("The animation is done."), 0);
}

} // namespace
