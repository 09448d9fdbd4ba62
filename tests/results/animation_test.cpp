// The result animation on a small plate: frame counts from the interval and direction, the
// cycles of a repeat count and the click that ends the play, the three styles (colours growing
// on the undeformed model, colours and shape, shaded shape), the node table given back byte for
// byte, frames that cannot be made, the dynamic shaded animation's steps, and the Frequency
// pop-up of the RESULTS panel animating a mode of a mode file. A fake clock takes the frame
// interval, so nothing sleeps.
#include <cmath>
#include <cstring>
#include <vector>

#include "analysis/analysis.h"
#include "plot_fixture.h"
#include "result_fixture.h"

namespace {

// The fake clock: every wait adds the interval; the window picture at each wait is kept (the
// frame just shown), and a hook may act at a given wait.
struct FakeClock {
    long long Elapsed = 0;
    int Waits = 0;
    int ClickAtWait = -1;   // posts a left click at this wait (0: during the first frame)
    int CommandAtWait = -1; // posts a menu-bar command at this wait
    bool Keep = false;
    std::vector<raster::Image> Shown;
    std::vector<int> Busy;
};
FakeClock Clock;

void PostLeftClick()
{
    ui::Event e;
    e.kind = ui::EventButtonDown;
    e.window = MainWindow;
    e.button = ui::ButtonLeft;
    e.x = 50;
    e.y = 50;
    ui::PostEvent(e);
    e.kind = ui::EventButtonUp;
    ui::PostEvent(e);
}

void FakeWait(int milliseconds)
{

    Clock.Elapsed += milliseconds;
    if (Clock.Keep)
        Clock.Shown.push_back(*ui::WindowPicture(MainWindow));
    Clock.Busy.push_back(AnimationBusy);
    if (Clock.Waits == Clock.CommandAtWait)
        ui::PostCommand(MainWindow, 601, ui::CommandFromMenu);   // X displacement contour
    if (Clock.Waits++ == Clock.ClickAtWait)
        PostLeftClick();
}

int FramesMade = 0;
int FailAtFrame = -1;
int FailingCreate(raster::Image* image, int w, int h)
{
    if (FramesMade++ == FailAtFrame)
        return 0;
    raster::InitImage(*image, w, h, 0);
    return 1;
}

class AnimationTest : public plottest::PlotTest {
protected:
    void SetUp() override
    {
        PlotTest::SetUp();
        if (HasFatalFailure())
            return;
        ClientTo(400, 300);
        Clock = FakeClock{};
        AnimationServices.Wait = FakeWait;
        FramesMade = 0;
        FailAtFrame = -1;
        Plate(4, 3, 40.0, 30.0);
        ViewTop();
        ControlRecord = ControlRecordData{};
        SetAnalysesSetUp(1);
    }
    void TearDown() override
    {
        ResetAnimation();
        ControlRecord = ControlRecordData{};
        PlotTest::TearDown();
    }

    // A displacement result: translations growing with x (and a little y), the magnitude in 6.
    void LoadDisplacement(int component, float scale = 1.0f)
    {
        ASSERT_EQ(AllocResultBlock(ResultKindDisplacement, 7, NodeCount), 1);
        ResultKind = ResultKindDisplacement;
        ResultLoaded = 1;
        ResultComponent = component;
        for (int i = 0; i < NodeCount; ++i) {
            ResultArrays[0][i] = scale * 0.01f * NodeTable[i].X;
            ResultArrays[1][i] = scale * 0.002f * NodeTable[i].Y;
            ResultArrays[2][i] = 0.0f;
            ResultArrays[6][i] = std::fabs(ResultArrays[0][i]) + std::fabs(ResultArrays[1][i]);
        }
    }

    std::vector<NodeRecord> Nodes() const { return std::vector<NodeRecord>(NodeTable, NodeTable + NodeCount); }
    bool SameNodes(const std::vector<NodeRecord>& before) const
    {
        return static_cast<int>(before.size()) == NodeCount &&
               std::memcmp(before.data(), NodeTable, sizeof(NodeRecord) * before.size()) == 0;
    }
    static bool Printed(const char* text)
    {
        for (int i = 0; i < MessageListCount(); ++i)
            if (std::string(text) == MessageListLine(i))
                return true;
        return false;
    }
    // Pixels away from the frame legends: the notes and title above y = 64 and the colour bar
    // left of x = 150.
    static bool OutsideLegend(const raster::Image& img, std::size_t p)
    {
        const int x = static_cast<int>(p % static_cast<std::size_t>(img.width));
        const int y = static_cast<int>(p / static_cast<std::size_t>(img.width));
        return x >= 150 && y >= 64;
    }
    // Pixels of ramp colours other than the lowest.
    static int OtherRampPixels(const raster::Image& img)
    {
        int n = 0;
        for (int k = 1; k < 60; ++k)
            if (ContourColourTable[k] != ContourColourTable[0])
                n += Count(img, ContourColourTable[k]);
        return n;
    }
};

// Sources: the frame counts, cycle order and mode frequency follow from the definitions of the
// animation (F = 6, or 12 above 250 ms; a cycle shows F frames forward and F back, and the
// negative half again for a mode shape; f = omega / 2 pi).
TEST_F(AnimationTest, FrameCountFollowsIntervalAndDirection)
{
    const struct {
        int Interval, Direction, Frames, ShownPerCycle;
    } rows[] = {
        {250, 2, 6, 12},
        {251, 2, 12, 24},
        {160, 1, 6, 6},
        {300, 4, 12, 48},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Interval);
        Clock = FakeClock{};
        LoadDisplacement(0);
        DeformMode = 1;
        ResultKind = r.Direction == 4 ? ResultKindMode : ResultKindDisplacement;
        ModeValue = static_cast<float>(2.0 * M_PI);
        CurrentResultStep = 0;
        AnimationSettings.Interval = r.Interval;
        AnimationSettings.Direction = static_cast<uint8_t>(r.Direction);
        AnimationSettings.RepeatCount = 1;
        ResetMessageList();
        ASSERT_EQ(AnimateResult(), 1);
        EXPECT_EQ(AnimationSettings.FrameCount, r.Frames);
        EXPECT_EQ(AnimationPlay.Cycles, 1);
        EXPECT_EQ(AnimationPlay.FramesShown, r.ShownPerCycle);
        EXPECT_EQ(Clock.Elapsed, static_cast<long long>(r.ShownPerCycle) * r.Interval);
        EXPECT_EQ(AnimationProgress.Total, r.Direction == 4 ? 2 * r.Frames + 1 : r.Frames + 1);
        EXPECT_EQ(AnimationProgress.Position, r.Direction == 4 ? 2 * r.Frames : r.Frames);
        EXPECT_EQ(AnimationProgress.Active, 0);
        EXPECT_EQ(Printed("The natural frequency of mode 1 = 1 Hz"), r.Direction == 4);
        EXPECT_TRUE(Printed("Click the left button to stop the animation."));
        EXPECT_TRUE(ui::FindRecord("Generating the animation frames, please wait ...") >= 0 ||
                    Printed("Generating the animation frames, please wait ..."));
        EXPECT_EQ(AnimationFrames.Count, 0);    // the frame pictures are gone afterwards
        EXPECT_EQ(ShadingState.AnimationFlag, 0);
        ReleaseResult();
    }
}

TEST_F(AnimationTest, RepeatCountEndsAfterItsCyclesAndAClickAtOnce)
{
    LoadDisplacement(6);
    DeformMode = 1;
    AnimationSettings.RepeatCount = 3;
    ASSERT_EQ(AnimateResult(), 1);
    EXPECT_EQ(AnimationPlay.Cycles, 3);
    EXPECT_EQ(AnimationPlay.FramesShown, 3 * 12);
    EXPECT_EQ(AnimationPlay.Clicked, 0);
    for (int busy : Clock.Busy)
        EXPECT_EQ(busy, 1);
    EXPECT_EQ(AnimationBusy, 0);

    // A menu-bar command chosen while the frames play is dropped.
    Clock = FakeClock{};
    Clock.CommandAtWait = 2;
    AnimationSettings.RepeatCount = 1;
    ui::ClearRecord();
    const int lastKind = LastResultRequest.Kind;
    ASSERT_EQ(AnimateResult(), 1);
    EXPECT_EQ(AnimationPlay.FramesShown, 12);
    EXPECT_EQ(ResultComponent, 6);
    EXPECT_EQ(ResultLoaded, 1);
    EXPECT_LT(ui::FindRecord("Load case number"), 0);
    EXPECT_EQ(LastResultRequest.Kind, lastKind);
    AnimationSettings.RepeatCount = 3;

    // Until a click: the click during the first frame ends the play with no other frame shown.
    Clock = FakeClock{};
    Clock.ClickAtWait = 0;
    AnimationSettings.RepeatCount = 0;
    ASSERT_EQ(AnimateResult(), 1);
    EXPECT_EQ(AnimationPlay.Clicked, 1);
    EXPECT_EQ(AnimationPlay.FramesShown, 1);
    EXPECT_EQ(AnimationPlay.LastFrame, 0);
    EXPECT_EQ(Clock.Waits, 1);

    // A click later in the second cycle.
    Clock = FakeClock{};
    Clock.ClickAtWait = 12 + 4;
    ASSERT_EQ(AnimateResult(), 1);
    EXPECT_EQ(AnimationPlay.Cycles, 1);
    EXPECT_EQ(AnimationPlay.FramesShown, 17);
    EXPECT_EQ(AnimationPlay.LastFrame, 4);
}

TEST_F(AnimationTest, ColourStyleGrowsOnTheUndeformedModel)
{
    LoadDisplacement(0);
    DeformMode = 0;
    AnimationSettings.Direction = 1;
    AnimationSettings.RepeatCount = 1;
    Clock.Keep = true;
    const std::vector<NodeRecord> before = Nodes();
    ASSERT_EQ(AnimateResult(), 1);
    EXPECT_EQ(AnimationSettings.Style, AnimationStyleColours);
    ASSERT_EQ(Clock.Shown.size(), 6u);
    // Frame 0: every face in the lowest colour of the ramp.
    EXPECT_GT(Count(Clock.Shown[0], ContourColourTable[0]), 1000);
    EXPECT_EQ(OtherRampPixels(Clock.Shown[0]), 0);
    // The last frame: the full contour.
    EXPECT_GT(OtherRampPixels(Clock.Shown[5]), 1000);
    EXPECT_GT(Count(Clock.Shown[5], ContourColourTable[59]), 0);
    // The shape never moves: all frames cover the same pixels.
    const uint8_t background = Clock.Shown[0].pixels[0];
    for (std::size_t f = 1; f < Clock.Shown.size(); ++f)
        for (std::size_t p = 0; p < Clock.Shown[0].pixels.size(); ++p)
            if (OutsideLegend(Clock.Shown[0], p)) {
                ASSERT_EQ(Clock.Shown[f].pixels[p] == background, Clock.Shown[0].pixels[p] == background) << f;
            }
    EXPECT_TRUE(SameNodes(before));
    // A repaint shows the last frame of the series.
    EXPECT_EQ(BackBuffer.Image.pixels, Clock.Shown[5].pixels);
}

TEST_F(AnimationTest, ShapeStyleEndsOnTheAdjustedDeformedPicture)
{
    LoadDisplacement(6);
    DeformMode = 1;
    AnimationSettings.Direction = 1;
    AnimationSettings.RepeatCount = 1;
    Clock.Keep = true;
    const std::vector<NodeRecord> before = Nodes();
    ASSERT_EQ(AnimateResult(), 1);
    EXPECT_EQ(AnimationSettings.Style, AnimationStyleColoursAndShape);
    ASSERT_EQ(Clock.Shown.size(), 6u);
    EXPECT_TRUE(SameNodes(before));
    EXPECT_FALSE(NodesDeformed());

    // Five steps of a fifth of the factor make the shape ShowDeformed draws.
    ASSERT_EQ(ShowDeformed(), 1);
    const std::vector<NodeRecord> deformed = Nodes();
    ASSERT_EQ(ReloadNodes(), 1);
    AnimationSettings.FrameCount = 6;
    AnimationDeformScale();
    for (int i = 0; i < 5; ++i)
        AdvanceAnimationShape();
    for (int i = 0; i < NodeCount; ++i) {
        EXPECT_NEAR(NodeTable[i].X, deformed[i].X, 1e-4f) << i;
        EXPECT_NEAR(NodeTable[i].Y, deformed[i].Y, 1e-4f) << i;
    }
    ReloadNodes();
    EXPECT_TRUE(SameNodes(before));

    // The picture of that deformed shape with the full contour, drawn as a frame is drawn.
    ShowDeformed();
    FrameValueRange();
    PrepareContourRamp();
    FrameValueToColour(5, 6);
    EnableShadedFill();
    SetAnimationFlag();
    BeginShadedDrawing();
    DrawFaces(PlotModeContour);
    const raster::Image reference = ShadingState.Memory;
    DeleteAnimationBitmaps();
    ReloadNodes();
    ASSERT_EQ(reference.pixels.size(), Clock.Shown[5].pixels.size());
    int differ = 0;
    for (std::size_t p = 0; p < reference.pixels.size(); ++p)
        differ += OutsideLegend(reference, p) && reference.pixels[p] != Clock.Shown[5].pixels[p];
    EXPECT_LE(differ, static_cast<int>(reference.pixels.size() / 500));   // rounding of the summed steps
    // The frames before it show a shape that is still moving.
    int moved = 0;
    for (std::size_t p = 0; p < reference.pixels.size(); ++p)
        moved += Clock.Shown[0].pixels[p] != Clock.Shown[5].pixels[p];
    EXPECT_GT(moved, 100);
}

TEST_F(AnimationTest, NodesComeBackByteForByteAndZeroResultsDoNotMove)
{
    const struct {
        int Component, DeformMode, Direction;
        float Scale;
    } rows[] = {
        {6, 1, 2, 1.0f}, {-1, 1, 4, 1.0f}, {0, 0, 2, 1.0f}, {-1, 2, 2, 1.0f}, {6, 1, 2, 0.0f}, {-1, 1, 4, 0.0f},
    };
    const std::vector<NodeRecord> before = Nodes();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Component * 100 + r.DeformMode * 10 + r.Direction + (r.Scale == 0.0f ? 1000 : 0));
        Clock = FakeClock{};
        Clock.Keep = true;
        LoadDisplacement(r.Component, r.Scale);
        DeformMode = r.DeformMode;
        AnimationSettings.Direction = static_cast<uint8_t>(r.Direction);
        AnimationSettings.RepeatCount = 1;
        ASSERT_EQ(AnimateResult(), 1);
        EXPECT_TRUE(SameNodes(before));
        EXPECT_TRUE(std::isfinite(DeformationFactor));
        if (r.Scale == 0.0f) {
            // Nothing moves: every frame shows the same shape.
            ASSERT_FALSE(Clock.Shown.empty());
            const uint8_t background = Clock.Shown[0].pixels[0];
            for (const raster::Image& f : Clock.Shown)
                for (std::size_t p = 0; p < f.pixels.size(); p += 7)
                    if (OutsideLegend(f, p)) {
                        ASSERT_EQ(f.pixels[p] == background, Clock.Shown[0].pixels[p] == background);
                    }
        }
        ReleaseResult();
    }
    // An unsaved project deformed by a plot is given back from memory, not from a file.
    LoadDisplacement(6);
    DeformMode = 1;
    ASSERT_EQ(ShowDeformed(), 1);
    EXPECT_FALSE(SameNodes(before));
    DeformMode = 0;   // even when the mode changed meanwhile
    ReloadNodes();
    EXPECT_TRUE(SameNodes(before));
}

// A translation that is not a number at any node (not only in the first face) stops the plot
// with its box instead of drawing indefinite coordinates.
TEST_F(AnimationTest, DisplacementThatIsNotANumberStopsThePlot)
{
    for (const int node : {0, NodeCount - 1}) {
        SCOPED_TRACE(node);
        LoadDisplacement(6);
        ResultArrays[1][node] = std::nanf("");
        DeformMode = 1;
        ResetResultStandins();
        ASSERT_EQ(ShowDeformed(), 1);
        EXPECT_TRUE(std::isfinite(DeformationFactor));
        RenderPlot(PlotModeShaded);
        EXPECT_EQ(FaceListFailure, 2);
        bool boxed = false;
        for (int i = 0; i < ResultNoticeCount; ++i)
            boxed |= ResultNotices[i].Kind == NoticeBox &&
                     std::string(ResultNotices[i].Text) == "The result is not right. Please check the outputt file.";
        EXPECT_TRUE(boxed);
        ReloadNodes();
        ReleaseResult();
    }
}

TEST_F(AnimationTest, FramesThatCannotBeMadeEndTheAnimationCleanly)
{
    LoadDisplacement(6);
    DeformMode = 1;
    AnimationSettings.Direction = 4;
    AnimationSettings.Interval = 300;
    AnimationServices.CreateFrame = FailingCreate;
    FailAtFrame = 20;
    const std::vector<NodeRecord> before = Nodes();
    EXPECT_EQ(AnimateResult(), 0);
    EXPECT_TRUE(Printed("The animation frames cannot be made: not enough memory."));
    EXPECT_EQ(AnimationFrames.Count, 0);
    EXPECT_EQ(AnimationPlay.FramesShown, 0);
    EXPECT_EQ(ShadingState.AnimationFlag, 0);
    EXPECT_EQ(ShadingState.MemoryExists, 0);
    EXPECT_EQ(AnimationBusy, 0);
    EXPECT_TRUE(SameNodes(before));
    // Through the command: the result is released and the panels are back to normal.
    FramesMade = 0;
    ASSERT_EQ(AnimateCommand(), 1);
    EXPECT_EQ(ResultLoaded, 0);
    EXPECT_EQ(MenuPanelState, 0);
    EXPECT_TRUE(Printed("The animation is done. Done. Success."));
}

TEST_F(AnimationTest, ClearScreenBlanksTheMessageAreaAndKeepsItsLines)
{
    PrintMessage("first");
    PrintMessage("second");
    const int lines = MessageListCount();
    ASSERT_EQ(ClearScreen(), 1);
    EXPECT_EQ(ui::ControlShown(MainWindow, MessageListBox), 0);
    EXPECT_EQ(MessageListCount(), lines);
    PrintMessage("third");
    EXPECT_EQ(ui::ControlShown(MainWindow, MessageListBox), 1);
    EXPECT_EQ(MessageListCount(), lines + 1);
    EXPECT_STREQ(MessageListLine(1), "second");
}

// The RESULTS panel's Frequency item opens its pop-up; ShadeAnimate there animates the asked
// mode of the project's mode file until the scripted click, through the same input path as a
// user's clicks.
class AnimationPanelTest : public AnimationTest {
protected:
    void SetUp() override
    {
        AnimationTest::SetUp();
        if (HasFatalFailure())
            return;
        ResetResultCommands();
        ResetProcessPanels();
        ResetMenuActions();
        RegisterResultCommands();
        AnimationServices.Wait = FakeWait;   // the command reset put the real clock back
        std::filesystem::copy_file(std::string(QEL_PROGRAM_DIR) + "/MENU.TXT", Path("MENU.TXT"),
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_EQ(OpenProcessMenu(), 1);
        std::snprintf(ProjectName, sizeof ProjectName, "%s/Truss", folder.c_str());
        // One mode: x translation 0.01 x, y translation 0.002 y; 2 pi rad/s.
        std::vector<int32_t> id(static_cast<std::size_t>(6 * NodeCount), 0);
        std::vector<double> mode(static_cast<std::size_t>(3 * NodeCount), 0.0);
        for (int i = 0; i < NodeCount; ++i) {
            for (int c = 0; c < 3; ++c)
                id[static_cast<std::size_t>(6 * i + c)] = 3 * i + c + 1;
            mode[static_cast<std::size_t>(3 * i)] = 0.01 * NodeTable[i].X;
            mode[static_cast<std::size_t>(3 * i + 1)] = 0.002 * NodeTable[i].Y;
        }
        rt::EigenImage(NodeCount, 3 * NodeCount, 1, {2.0 * M_PI}, id, {mode}).Save(Path("Truss.EIG"));
        ControlRecord.Eigenvalues = 1;
        AnalysisType = 1;

    }
    void TearDown() override
    {
        ResetResultCommands();
        ResetProcessPanels();
        ResetMenuActions();
        AnalysisType = 0;
        AnimationTest::TearDown();
    }
};

TEST_F(AnimationPanelTest, FrequencyPopupShadeAnimatesTheMode)
{
    const std::vector<NodeRecord> before = Nodes();
    Clock.ClickAtWait = 30;
    for (const char* line : {"panel FREQUENCY ShadeAnimate", "answer TestDlg OK 1008=1", "panel RESULTS Frequency"})
        ASSERT_EQ(ui::AddScriptLine(line), 1);
    ui::RunScriptToEnd();
    EXPECT_EQ(AnimationSettings.Direction, 4);
    EXPECT_EQ(AnimationSettings.Style, AnimationStyleShaded);
    EXPECT_EQ(AnimationPlay.Clicked, 1);
    EXPECT_EQ(AnimationPlay.FramesShown, 31);
    EXPECT_TRUE(Printed("The natural frequency of mode 1 = 1 Hz"));
    EXPECT_TRUE(Printed("The animation is done. Done. Success."));
    EXPECT_EQ(MenuPanelState, 0);
    EXPECT_EQ(AnimationBusy, 0);
    EXPECT_TRUE(SameNodes(before));

    // The pop-up's Plot item of the same menu draws the mode shape and leaves it loaded.
    ASSERT_EQ(ClickPanelItem("FREQUENCY", "Plot"), 1);
    ASSERT_EQ(ClickPanelItem("DISP PLOT", "DispXYZ"), 1);
    ASSERT_EQ(ClickPanelItem("DISP PLOT", "Done"), 1);
    ASSERT_EQ(ui::AddScriptLine("answer TestDlg OK 1008=1"), 1);
    ASSERT_EQ(ClickPanelItem("RESULTS", "Frequency"), 1);
    EXPECT_EQ(ResultLoaded, 1);
    EXPECT_EQ(ResultKind, ResultKindMode);
    EXPECT_EQ(ResultComponent, 6);
    EXPECT_GT(OtherRampPixels(Picture()), 1000);
    EXPECT_TRUE(SameNodes(before));
}

// ShadeAnimate of a dynamic result: the "Dynamic Shaded Animation" values (first step, steps per
// frame, factor), 12 frames moving from step to step, stopping past the stored steps.
TEST_F(AnimationPanelTest, DynamicShadedAnimationMovesFromStepToStep)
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
    rt::DynamicImage(n, 3 * n, 3, 1, id, {}, steps).Save(Path("Truss.DYS"));
    ControlRecord.DynamicSteps = 3;
    AnalysisType = 3;
    const std::vector<NodeRecord> before = Nodes();
    Clock.ClickAtWait = 5;
    for (const char* line : {"panel DYNAMIC ShadeAnimate", "answer TESTDLG_DYNA_SHADE OK 102=1 103=1 104=2.0",
                             "panel RESULTS Dynamic"})
        ASSERT_EQ(ui::AddScriptLine(line), 1);
    ui::RunScriptToEnd();
    EXPECT_EQ(AnimationSettings.FrameCount, 12);
    EXPECT_EQ(AnimationSettings.Style, AnimationStyleShaded);
    EXPECT_EQ(DynamicStepIncrement, 1);
    EXPECT_FLOAT_EQ(AnimationAmplitude, 2.0f);
    EXPECT_GE(CurrentResultStep, 3);   // the steps ran past the stored ones
    EXPECT_EQ(AnimationPlay.Clicked, 1);
    EXPECT_TRUE(Printed("The animation is done. Done. Success."));
    EXPECT_TRUE(SameNodes(before));

    // A first step beyond the stored ones is refused before anything is loaded.
    ReleaseResult();
    ResetMessageList();
    for (const char* line : {"panel DYNAMIC ShadeAnimate", "answer TESTDLG_DYNA_SHADE OK 102=9 103=1 104=1",
                             "panel RESULTS Dynamic"})
        ASSERT_EQ(ui::AddScriptLine(line), 1);
    ui::RunScriptToEnd();
    EXPECT_TRUE(Printed("The number of time steps is out of the limitation! <3>."));
    EXPECT_EQ(ResultLoaded, 0);
}

// A scripted click line ends an animation that runs until a click.
TEST_F(AnimationPanelTest, ScriptedClickEndsTheAnimation)
{
    for (const char* line : {"panel FREQUENCY Animate", "panel DISP PLOT DispXYZ", "panel DISP PLOT Done",
                             "answer TestDlg OK 1008=1", "panel RESULTS Frequency", "click 60 60"})
        ASSERT_EQ(ui::AddScriptLine(line), 1);
    ui::RunScriptToEnd();
    EXPECT_EQ(AnimationPlay.Clicked, 1);
    EXPECT_GE(AnimationPlay.FramesShown, 1);
    EXPECT_EQ(AnimationSettings.Style, AnimationStyleColoursAndShape);
    EXPECT_TRUE(Printed("The animation is done. Done. Success."));
}

// The dynamic shaded animation on a three-node model: each frame adds the next stored step's
// scaled displacements; past the stored steps the shape stops; a failed read keeps the shape.
class DynamicAnimationTest : public rt::ResultTest {};

TEST_F(DynamicAnimationTest, StepsAdvanceAndStopPastTheStoredSteps)
{
    // Node 2 (equations 1..3 x, y, z) moves by 1 in x per stored step; the other nodes stay.
    std::vector<std::vector<double>> steps;
    for (int s = 0; s < 3; ++s) {
        std::vector<double> v(9, 0.0);
        v[0] = 1.0 * (s + 1);
        steps.push_back(v);
    }
    const std::vector<int32_t> id = {0, 0, 0, 0, 0, 0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    rt::DynamicImage(3, 3, 3, 1, id, {}, steps).Save(PathOf("DYS"));
    ControlRecord.DynamicSteps = 3;
    NodeTable[0] = NodeRecord{0.0f, 0.0f, 0.0f};
    NodeTable[1] = NodeRecord{10.0f, 0.0f, 0.0f};
    NodeTable[2] = NodeRecord{0.0f, 10.0f, 0.0f};
    CurrentResultStep = 0;
    ResultSource = 1;
    ASSERT_EQ(LoadResult(ResultKindDynamic), 1);
    ShadeAnimationFlag = 1;
    DynamicStepIncrement = 1;
    AnimationAmplitude = 0.0f;   // counts as 1.0
    DeformationFactor = 0.5f;
    const float x0 = NodeTable[1].X;
    ASSERT_EQ(AdvanceAnimationShape(), 1);   // step 2: +0.5 x 2
    EXPECT_EQ(CurrentResultStep, 1);
    EXPECT_FLOAT_EQ(NodeTable[1].X, x0 + 1.0f);
    ASSERT_EQ(AdvanceAnimationShape(), 1);   // step 3: +0.5 x 3
    EXPECT_FLOAT_EQ(NodeTable[1].X, x0 + 2.5f);
    ASSERT_EQ(AdvanceAnimationShape(), 1);   // past the stored steps: no more motion
    EXPECT_FLOAT_EQ(NodeTable[1].X, x0 + 2.5f);
    EXPECT_FLOAT_EQ(NodeTable[0].X, 0.0f);
    ReloadNodes();

    // A step whose read fails keeps the values of the step before.
    CurrentResultStep = 0;
    ASSERT_EQ(LoadResult(ResultKindDynamic), 1);
    std::filesystem::remove(PathOf("DYS"));
    ASSERT_EQ(AdvanceAnimationShape(), 1);
    EXPECT_FLOAT_EQ(NodeTable[1].X, x0 + 0.5f);   // step 1's displacement once more
    ReloadNodes();
    EXPECT_FLOAT_EQ(NodeTable[1].X, x0);
    ShadeAnimationFlag = 0;
    ResetAnimation();
}

} // namespace

namespace {

// Text pixels (the foreground colour) of a picture's rows y0 .. y1 - 1 from x = 40.
int TextPixels(const raster::Image& img, int y0, int y1)
{
    int n = 0;
    for (int y = y0; y < y1 && y < img.height; ++y)
        for (int x = 40; x < img.width; ++x)
            n += img.pixels[static_cast<std::size_t>(y) * img.width + x] == ForegroundColourIndex;
    return n;
}

TEST_F(AnimationTest, EveryFrameCarriesItsLegend)
{
    // A mode shape, shaded, out and back in both senses: each frame names the mode, its
    // frequency and the frame's own scale.
    LoadDisplacement(-1);
    ResultKind = ResultKindMode;
    CurrentResultStep = 0;
    ModeValue = static_cast<float>(4.0 / 0.15915494);
    DeformMode = 1;
    AnimationSettings.Direction = 4;
    AnimationSettings.RepeatCount = 1;
    Clock.Keep = true;
    ASSERT_EQ(AnimateResult(), 1);
    EXPECT_EQ(AnimationSettings.Style, AnimationStyleShaded);
    ASSERT_EQ(Clock.Shown.size(), 24u);
    EXPECT_STREQ(LastColourBar.Title, "Mode Shape 1   4 Hz");
    ASSERT_EQ(LastColourBar.NoteCount, 1);
    EXPECT_EQ(std::string(LastColourBar.Notes[0]).rfind("Frame 6 of 6, deformed shape x -", 0), 0u) << LastColourBar.Notes[0];
    for (const raster::Image& f : Clock.Shown) {
        EXPECT_GT(TextPixels(f, 49, 63), 30);   // the title
        EXPECT_GT(TextPixels(f, 33, 47), 30);   // the frame note
    }
    // Frames 1 and 6 differ in their note, not in their title.
    int titleDiffer = 0, noteDiffer = 0;
    const int w = Clock.Shown[0].width;
    for (int y = 33; y < 63; ++y)
        for (int x = 40; x < 100; ++x) {   // left of the plate
            const bool differ = Clock.Shown[0].pixels[static_cast<std::size_t>(y) * w + x] !=
                                Clock.Shown[5].pixels[static_cast<std::size_t>(y) * w + x];
            (y >= 49 ? titleDiffer : noteDiffer) += differ;
        }
    EXPECT_EQ(titleDiffer, 0);
    EXPECT_GT(noteDiffer, 0);

    // The colour style: the last frame has the full bar, the first none.
    ReleaseResult();
    Clock = FakeClock{};
    Clock.Keep = true;
    LoadDisplacement(0);
    DeformMode = 0;
    AnimationSettings.Direction = 1;
    ASSERT_EQ(AnimateResult(), 1);
    EXPECT_STREQ(LastColourBar.Notes[0], "Frame 6 of 6");
    EXPECT_EQ(LastColourBar.Count, 16);
    char top[LegendLabelSize];
    FormatBarLabel(top, sizeof top, ContourRange.Maximum);
    EXPECT_STREQ(LastColourBar.Labels[0], top);
    EXPECT_EQ(Clock.Shown.back().pixels[78u * Clock.Shown.back().width + 43],
              ContourColourTable[static_cast<int>(15.5 * ContourLevelCount / 16)]);
    EXPECT_EQ(Clock.Shown.front().pixels[78u * Clock.Shown.front().width + 43], Clock.Shown.front().pixels[0]);
}

} // namespace
