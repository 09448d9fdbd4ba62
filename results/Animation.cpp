// Deformed shapes, the message-area blanking and the result animation (see Animation.h).
#include "results/Animation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "analysis/analysis.h"
#include "graphics/graphics.h"
#include "platform/os/os.h"
#include "platform/ui/ui.h"
#include "results/ContourColour.h"
#include "results/Legend.h"
#include "results/PlotPipeline.h"
#include "results/ResultCommands.h"
#include "results/ResultReaders.h"
#include "results/ResultServices.h"
#include "results/ResultStore.h"
#include "shell/shell.h"

// Draws deformed shapes by adding scaled result translations to the node coordinates in place, and
// makes result animations by drawing a series of pictures first and playing them afterwards.
// AnimateResult runs the sequence: RenderAnimationFrames prepares pictures and colours,
// DrawAnimationFrame and CaptureAnimationFrame alternate per frame, PlayAnimation shows the result
// and DeleteAnimationBitmaps clears up. DeformationFactor is the shared scale, for the whole shape
// in ShowDeformed but for one step in an animation. Since nodes are really moved, a copy is taken
// before the first move and ReloadNodes must put it back before other code relies on the mesh.
float DeformationFactor = 1e9f;
// ResetAnimation repeats these start values, so a change here has to be made there too.
AnimationSettingsRecord AnimationSettings = {160, 2, 6, 0, AnimationStyleColours};
int32_t DynamicStepIncrement = 1;
float AnimationAmplitude = 1.0f;
AnimationFrameTable AnimationFrames;
AnimationPlayRecord AnimationPlay = {0, 0, -1, 0};
AnimationProgressRecord AnimationProgress = {0, 0, 0};

namespace {

// The undeformed coordinates while the nodes are deformed (empty otherwise).
std::vector<NodeRecord> UndeformedNodes;

void WaitInterval(int milliseconds)
{
    // Nobody can click a headless window whose script is used up: the loop goes straight on to
    // the watchdog instead of sleeping through every frame first.
    if (ui::IsHeadless() && ui::IdlePolls() > 0)
        return;
    // An interval of 0 or less plays without any pause.
    if (milliseconds > 0)
        os::SleepMillis(milliseconds);
}

// Turns a failed allocation into a 0 result, so that RenderAnimationFrames can free the earlier
// pictures and report it instead of letting the exception escape.
int CreateFramePicture(raster::Image* image, int width, int height)
{
    try {
        raster::InitImage(*image, width, height, 0);
    } catch (const std::bad_alloc&) {
        *image = raster::Image();
        return 0;
    }
    return 1;
}

// Waiting and picture creation are called through the replaceable AnimationServices table; this
// constant is its start value and what ResetAnimation puts back.
constexpr AnimationServiceTable DefaultAnimationServices = {WaitInterval, CreateFramePicture};

// Looks for a group of kind 7 whose marker is not '@'. DeformScale then keeps the true scale.
int HasGapElements()
{
    if (!ElementGroupTable)
        return 0;
    for (int32_t g = 0; g < ElementGroupCount; ++g)
        if (ElementGroupTable[g].ElementKind == 7 && ElementGroupTable[g].Marker != '@')
            return 1;
    return 0;
}

// MoveNodes indexes the three arrays without testing them, so its callers ask this first.
int HasTranslations() { return ResultArrays[0] && ResultArrays[1] && ResultArrays[2]; }

// Takes the copy of the undeformed coordinates before the first move.
void KeepUndeformed()
{
    // Does nothing once a copy exists. Later steps of an animation find the nodes already moved,
    // and copying again would save a deformed shape as the undeformed one.
    if (UndeformedNodes.empty() && NodeTable && NodeCount > 0)
        UndeformedNodes.assign(NodeTable, NodeTable + NodeCount);
}

void MoveNodes(double factor)
{
    for (int32_t i = 0; i < NodeCount; ++i) {
        NodeTable[i].X = static_cast<float>(NodeTable[i].X + factor * ResultArrays[0][i]);
        NodeTable[i].Y = static_cast<float>(NodeTable[i].Y + factor * ResultArrays[1][i]);
        NodeTable[i].Z = static_cast<float>(NodeTable[i].Z + factor * ResultArrays[2][i]);
    }
}

// Direction 4 has a second half with the shape reversed, so 6 frames become a series of 12
// pictures.
int SeriesLength()
{
    return AnimationSettings.Direction == 4 ? 2 * AnimationSettings.FrameCount : AnimationSettings.FrameCount;
}

// ---- Progress bar of the frame generation ----

void AnimationProgressStart(int total)
{
    ShowMessage(132);
    // Active is set even without a main window, so the position is still counted when no bar can
    // be shown.
    AnimationProgress = {1, total, 0};
    if (!MainWindow)
        return;
    int w = 0, h = 0;
    ui::ClientSize(MainWindow, &w, &h);
    const int bar = std::max(ui::StatusBarHeight(MainWindow), 12);
    ui::ControlSpec desc;
    desc.kind = ui::ControlProgress;
    desc.id = AnimationProgressControl;
    desc.x = w / 2;
    desc.y = std::max(0, h - bar);
    desc.width = std::max(1, w / 3);
    desc.height = bar;
    // Removes a bar left under the same id before a new one is added.
    ui::RemoveControl(MainWindow, AnimationProgressControl);
    if (ui::AddControl(MainWindow, desc))
        ui::SetProgressRange(MainWindow, AnimationProgressControl, 0, total);
}

void AnimationProgressStep()
{
    if (!AnimationProgress.Active)
        return;
    // The position stops at the total, so extra steps do no harm.
    if (AnimationProgress.Position < AnimationProgress.Total)
        ++AnimationProgress.Position;
    if (MainWindow)
        ui::SetProgressPosition(MainWindow, AnimationProgressControl, AnimationProgress.Position);
}

void AnimationProgressEnd()
{
    if (AnimationProgress.Active && MainWindow)
        ui::RemoveControl(MainWindow, AnimationProgressControl);
    // Clearing the flag makes a second call harmless. AnimateResult depends on that: it ends the
    // bar after drawing and once more on its common way out.
    AnimationProgress.Active = 0;
}

void FreeFrames()
{
    // Goes through the whole array, not just Count entries, because a picture whose creation
    // failed has not been counted.
    for (raster::Image& f : AnimationFrames.Frames)
        f = raster::Image();
    AnimationFrames.Count = 0;
}

// A copy into the back buffer, fitted to the window first (a repaint shows it).
void IntoBackBuffer(const raster::Image& picture)
{
    if (!BackBuffer.Exists)
        return;
    FitBackBufferToWindow();
    raster::CopyImage(BackBuffer.Image, raster::MakeState(0), 0, 0, picture, raster::ImageRect(picture));
}

void ShowFrame(int index)
{
    RefreshWindowDC();
    AcquireWindowDC(CurrentWindowIndex);
    // Without a window surface the copy is left out, but the frame still counts as shown below.
    if (raster::Image* w = WindowSurface()) {
        const raster::Image& f = AnimationFrames.Frames[index];
        raster::CopyImage(*w, raster::MakeState(0), 0, 0, f, raster::ImageRect(f));
    }
    ShowWindowSurface();
    ReleaseWindowDC(CurrentWindowIndex);
    ++AnimationPlay.FramesShown;
    AnimationPlay.LastFrame = index;
}

// The legend of a frame, drawn onto its picture with the screen's drawing routines (the
// series keeps the shaded ones installed between frames).
void FrameLegend(raster::Image& target, int frame)
{
    const int f = AnimationSettings.FrameCount;
    // The first test also protects the modulo below from a zero frame count.
    if (f < 1 || !AcquirePictureDC(&target))
        return;
    // Drawing the legend needs the screen routines; the saved table goes back at the end, or the
    // next frame would lose its shaded drawing.
    const DeviceRoutines kept = DeviceRoutineTable;
    UseScreenDevice();
    // With 6 frames per half, picture 8 gives k = 2, the third picture of the second half.
    const int k = frame % f;
    // Frame k shows k steps of the shape; the second half of direction 4 runs the other way
    // (DeformationFactor is negative by then).
    AnimationFrameLegend(k, f, AnimationSettings.Style, static_cast<double>(DeformationFactor) * k);
    ReleasePictureDC();
    DeviceRoutineTable = kept;
}

} // namespace

AnimationServiceTable AnimationServices = DefaultAnimationServices;

// ---------------------------------------------------------------------------------------------
// Deformed shape

int DeformScale()
{
    // Leaves the old factor untouched when no deformation is wanted; the result 0 tells the caller
    // so.
    if (DeformMode == 0)
        return 0;
    if (DeformMode == 2) {
        DeformationFactor = 1.0f;
        return 1;
    }
    // The limits start inverted, so the first active node replaces them.
    double lo[3] = {1e30, 1e30, 1e30}, hi[3] = {-1e30, -1e30, -1e30};
    double umax = 0.0;
    for (int32_t i = 0; i < NodeCount; ++i) {
        // Deactivated nodes count neither for the model size nor for the largest movement.
        if (NodeFlagTable && NodeFlagTable[i].Deactivated == 1)
            continue;
        const float p[3] = {NodeTable[i].X, NodeTable[i].Y, NodeTable[i].Z};
        double u = 0.0;
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::fmin(lo[c], p[c]);
            hi[c] = std::fmax(hi[c], p[c]);
            // Movement is measured as the sum of the absolute components, not as a length, in line
            // with the extent below, which adds the three box sides. A missing component adds
            // nothing.
            if (ResultArrays[c])
                u += std::fabs(ResultArrays[c][i]);
        }
        umax = std::fmax(umax, u);
    }
    const double extent = std::fabs(lo[0] - hi[0]) + std::fabs(lo[1] - hi[1]) + std::fabs(lo[2] - hi[2]);
    // Nothing moving gives no finite scale: the shape is then drawn as it is.
    DeformationFactor = umax > 0.0 ? static_cast<float>(extent * 0.06666666666666667 / umax) : 1.0f;
    // A very small movement can push the quotient beyond the float range; the shape then falls
    // back to true scale.
    if (!std::isfinite(DeformationFactor))
        DeformationFactor = 1.0f;
    // Comes last because it overrides the computed scale.
    if (HasGapElements() || ResultSource == 2)
        DeformationFactor = 1.0f;
    return 1;
}

int ShowDeformed()
{
    if (DeformMode == 0 || !NodeTable)
        return 0;
    // Without translations there is nothing to add (an element picture draws no result).
    if (!HasTranslations())
        return 0;
    DeformScale();
    // The order matters: the copy must be taken before MoveNodes changes the table. Call
    // ReloadNodes before showing another shape, since a second move would add to the first.
    KeepUndeformed();
    MoveNodes(static_cast<double>(DeformationFactor));
    return 1;
}

int ReloadNodes()
{
    // Prefers the copy in memory. The node file is read only when there is none and a deformation
    // mode is set, for example on a second call in a row.
    if (!UndeformedNodes.empty()) {
        // The copy is only good for the node table it was taken from.
        if (NodeTable && static_cast<int32_t>(UndeformedNodes.size()) == NodeCount)
            std::copy(UndeformedNodes.begin(), UndeformedNodes.end(), NodeTable);
        // An empty copy is also the mark for undeformed nodes that NodesDeformed and
        // KeepUndeformed test, so it is cleared even when the node count no longer matches.
        UndeformedNodes.clear();
        return DeformMode == 0 ? 0 : 1;
    }
    if (DeformMode == 0)
        return 0;
    const char* project = ResultProjectName();
    if (!project || !*project || !NodeTable)
        return 1;
    char path[300];
    // snprintf returns the length it wanted, so this catches a name that was cut and would open
    // the wrong file.
    if (std::snprintf(path, sizeof path, "%s.NOD", project) >= static_cast<int>(sizeof path))
        return 1;
    if (FILE* f = std::fopen(path, "rb")) {
        ReadNodeFile(f);
        std::fclose(f);
    }
    // The result reflects the deformation mode, not success: a file that cannot be opened also
    // gives 1.
    return 1;
}

int NodesDeformed() { return UndeformedNodes.empty() ? 0 : 1; }

int UndeformedNodePoint(int32_t node, float* out)
{
    // Answers only while nodes are deformed. Otherwise the copy is empty, the range test fails and
    // out stays untouched.
    if (!out || node < 0 || node >= static_cast<int32_t>(UndeformedNodes.size()))
        return 0;
    const NodeRecord& r = UndeformedNodes[static_cast<std::size_t>(node)];
    out[0] = r.X;
    out[1] = r.Y;
    out[2] = r.Z;
    return 1;
}

int ClearScreen()
{
    // The list keeps its lines; AddMessageListLine and the main window's repaint show it again.
    if (MainWindow && ui::HasControl(MainWindow, MessageListBox))
        ui::ShowControl(MainWindow, MessageListBox, 0);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Animation

int ChooseAnimationStyle()
{
    // Without a result component there is nothing to colour, so this test comes before the
    // deformation mode.
    if (ResultComponent < 0)
        AnimationSettings.Style = AnimationStyleShaded;
    else if (DeformMode != 0)
        AnimationSettings.Style = AnimationStyleColoursAndShape;
    else
        AnimationSettings.Style = AnimationStyleColours;
    return AnimationSettings.Style;
}

int AnimationDeformScale()
{
    DeformScale();
    const int f = AnimationSettings.FrameCount;
    // Frame 0 shows the undeformed shape, so f frames hold f - 1 steps: factor 40 over 6 frames
    // gives 8 per step, and the last frame reaches 40. A single frame keeps the full factor and
    // avoids dividing by zero.
    if (f > 1)
        DeformationFactor = DeformationFactor / static_cast<float>(f - 1);
    return 1;
}

int RenderAnimationFrames()
{
    // Overwrites the frame count before anything uses it. The default interval of 160 gives 6
    // frames, unless ShadeAnimationFlag asks for 12.
    AnimationSettings.FrameCount = AnimationSettings.Interval > 250 || ShadeAnimationFlag ? 12 : 6;
    SetAnimationFlag();
    ChooseAnimationStyle();
    SelectGraphicsWindow(CurrentWindowIndex);
    int w = 0, h = 0;
    if (MainWindow)
        ui::ClientSize(MainWindow, &w, &h);
    AnimationFrames.Width = w;
    AnimationFrames.Height = h;
    FreeFrames();
    const int n = SeriesLength();
    for (int i = 0; i < n && i < AnimationFrameCapacity; ++i) {
        // On failure the pictures made so far are released and the animation flag is cleared, so
        // the caller finds nothing half prepared.
        if (!AnimationServices.CreateFrame(&AnimationFrames.Frames[i], w, h)) {
            FreeFrames();
            ClearAnimationFlag();
            ResultPrint("The animation frames cannot be made: not enough memory.");
            return 0;
        }
        ApplyPaletteToImage(AnimationFrames.Frames[i]);
        // Raised only after a picture exists, so Count is the limit that capturing and playing can
        // rely on.
        AnimationFrames.Count = i + 1;
    }
    // Each style sets up only what its frames use: a value range and contour ramp for colours, a
    // step size for a moving shape, a shade ramp for the shaded style.
    switch (AnimationSettings.Style) {
    case AnimationStyleColours:
        FrameValueRange();
        PrepareContourRamp();
        EnableShadedFill();
        break;
    case AnimationStyleColoursAndShape:
        FrameValueRange();
        AnimationDeformScale();
        PrepareContourRamp();
        EnableShadedFill();
        break;
    default:
        AnimationDeformScale();
        BuildShadeRamp();
        break;
    }
    BeginShadedDrawing();
    return 1;
}

int DrawAnimationFrame(int frame)
{
    const int f = AnimationSettings.FrameCount;
    if (AnimationSettings.Style == AnimationStyleShaded) {
        DrawFaces(PlotModeShaded);
        // The shape advances after it has been drawn, so frame k shows k steps and frame 0 none.
        AdvanceAnimationShape();
        return 1;
    }
    FrameValueToColour(frame, f);
    // The fill stays on for every frame of the series (the end of each picture turns it off).
    EnableShadedFill();
    DrawFaces(PlotModeContour);
    if (AnimationSettings.Style == AnimationStyleColoursAndShape)
        AdvanceAnimationShape();
    return 1;
}

int AdvanceAnimationShape()
{
    if (!NodeTable || !HasTranslations())
        return 0;
    double factor = 1.0;
    // With this flag each frame adds the translations of a later stored step; without it the same
    // translations are added each time, giving equal steps.
    if (ShadeAnimationFlag) {
        CurrentResultStep += DynamicStepIncrement;
        if (CurrentResultStep >= ControlRecord.DynamicSteps) {
            // Past the stored steps the shape stops moving.
            for (int c = 0; c < 3; ++c)
                std::fill(ResultArrays[c], ResultArrays[c] + NodeCount, 0.0f);
        } else {
            // A failed read keeps the previous step's values.
            std::vector<float> kept(static_cast<std::size_t>(3) * NodeCount);
            for (int c = 0; c < 3; ++c)
                std::copy(ResultArrays[c], ResultArrays[c] + NodeCount, kept.begin() + static_cast<std::ptrdiff_t>(c) * NodeCount);
            if (!ReadDynamicFrames() || !HasTranslations()) {
                // A failed read may have left the arrays missing, so they are allocated again
                // before the saved values go back. If that fails too, the nodes are not moved.
                if (!HasTranslations() && !AllocResultBlock(ResultKindDynamic, 3, NodeCount))
                    return 0;
                for (int c = 0; c < 3; ++c)
                    std::copy(kept.begin() + static_cast<std::ptrdiff_t>(c) * NodeCount,
                              kept.begin() + static_cast<std::ptrdiff_t>(c + 1) * NodeCount, ResultArrays[c]);
                ResultKind = ResultKindDynamic;
                ResultLoaded = 1;
            }
        }
        // An amplitude of 0 counts as 1, since multiplying by it would freeze the shape.
        factor = AnimationAmplitude == 0.0f ? 1.0 : AnimationAmplitude;
    }
    KeepUndeformed();
    MoveNodes(static_cast<double>(DeformationFactor) * factor);
    return 1;
}

int CaptureAnimationFrame(int frame)
{
    // A series longer than the picture array reaches this with indices beyond Count; they are
    // skipped.
    if (frame < 0 || frame >= AnimationFrames.Count)
        return 0;
    raster::Image& target = AnimationFrames.Frames[frame];
    // The shaded style is copied from the window surface, the contour styles from the picture in
    // memory, which must then be cleared for the next frame.
    if (AnimationSettings.Style == AnimationStyleShaded) {
        if (raster::Image* w = WindowSurface())
            raster::CopyImage(target, raster::MakeState(0), 0, 0, *w, raster::ImageRect(*w));
    } else if (ShadingState.MemoryExists) {
        raster::CopyImage(target, raster::MakeState(0), 0, 0, ShadingState.Memory,
                          raster::ImageRect(ShadingState.Memory));
        // The next frame starts on the background.
        ClearGraphicsWindow(CurrentWindowIndex);
        if (raster::Image* w = WindowSurface())
            raster::CopyImage(ShadingState.Memory, raster::MakeState(0), 0, 0, *w, raster::ImageRect(*w));
    }
    // Drawn on the captured picture only, after the memory picture was refilled, so a legend does
    // not show through in the next frame. The back buffer copy below includes it.
    FrameLegend(target, frame);
    // The last frame of the series stays in the back buffer, so a repaint shows it.
    if (frame == SeriesLength() - 1)
        IntoBackBuffer(target);
    return 1;
}

int PlayAnimation()
{
    ShowStatus(303);
    ResultPrint("Click the left button to stop the animation.");
    UseScreenDevice();
    AnimationPlay = {0, 0, -1, 0};
    // Limits the frames to the pictures that really exist.
    const int f = std::min<int>(AnimationSettings.FrameCount, AnimationFrames.Count);
    int order[4 * AnimationFrameCapacity];
    int n = 0;
    for (int i = 0; i < f; ++i)
        order[n++] = i;
    // Directions other than 1 also run back. Three frames give 0 1 2 2 1 0, so the end frames are
    // shown twice in a row.
    if (AnimationSettings.Direction != 1)
        for (int i = f - 1; i >= 0; --i)
            order[n++] = i;
    // The reversed half joins only when its pictures were made; for three frames it appends 3 4 5
    // 5 4 3.
    if (AnimationSettings.Direction == 4 && AnimationFrames.Count >= 2 * f) {
        for (int i = f; i < 2 * f; ++i)
            order[n++] = i;
        for (int i = 2 * f - 1; i >= f; --i)
            order[n++] = i;
    }
    const int interval = AnimationSettings.Interval;
    const int repeat = AnimationSettings.RepeatCount;
    // Only the window shows the frames; the back buffer keeps the last one of the series.
    const int screenOnly = ScreenOnlyFlag;
    ScreenOnlyFlag = 1;
    // The test of n matters: with no pictures and no repeat limit the loop would otherwise spin
    // without ever polling for a click.
    while (n > 0 && !AnimationPlay.Clicked) {
        for (int k = 0; k < n; ++k) {
            ShowFrame(order[k]);
            AnimationServices.Wait(interval);
            // Polled once per frame after the wait, so a click takes effect within about one
            // interval.
            if (PollLeftButtonDown()) {
                AnimationPlay.Clicked = 1;
                break;
            }
        }
        if (AnimationPlay.Clicked)
            break;
        ++AnimationPlay.Cycles;
        // A repeat count of 0 sets no limit; playing then ends by a click or a request to quit. A
        // pass cut short by a click is not counted.
        if ((repeat > 0 && AnimationPlay.Cycles >= repeat) || ui::QuitRequested())
            break;
    }
    ScreenOnlyFlag = screenOnly;
    FreeAnimationFrames();
    return 1;
}

int DeleteAnimationBitmaps()
{
    // Also runs when the pictures could not be made, so it must not assume that any of this state
    // exists.
    ClearAnimationFlag();
    ShadingState.MemoryExists = 0;
    ShadingState.Memory = raster::Image();
    ShadingState.Mode = 0;
    FreeFrames();
    UseScreenDevice();
    return 1;
}

int AnimateResult()
{
    AnimationBusy = 1;
    ClearScreen();
    int done = 0;
    if (RenderAnimationFrames()) {
        const int f = AnimationSettings.FrameCount;
        const int four = AnimationSettings.Direction == 4;
        // The total is one more than the number of steps taken: 7 for 6 frames, or 13 for
        // direction 4.
        AnimationProgressStart(four ? 2 * f + 1 : f + 1);
        for (int i = 0; i < f; ++i) {
            AnimationProgressStep();
            DrawAnimationFrame(i);
            CaptureAnimationFrame(i);
        }
        // The first half leaves the nodes moved. Restoring them lets the reversed half start from
        // the undeformed shape again.
        ReloadNodes();
        if (four) {
            // Reverses every step of the second half, and FrameLegend reads the sign to label it.
            DeformationFactor = -DeformationFactor;
            for (int i = 0; i < f; ++i) {
                DrawAnimationFrame(i);
                CaptureAnimationFrame(f + i);
                AnimationProgressStep();
            }
            char line[120];
            // The factor is 1 / (2 pi), turning an angular frequency into hertz: 62.83 prints as
            // about 10 Hz. The mode number is shown 1-based.
            std::snprintf(line, sizeof line, "The natural frequency of mode %d = %g Hz", CurrentResultStep + 1,
                          static_cast<double>(ModeValue) * 0.15915494);
            ResultPrint(line);
        } else {
            ShowStatus(303);
        }
        AnimationProgressEnd();
        // Playing needs only the stored pictures, so the mesh is put back before the player
        // starts, which may run until someone clicks.
        ReloadNodes();
        PlayAnimation();
        done = 1;
    }
    // From here on the steps run whether or not the pictures were made, so the busy flag and
    // device routines are released on both ways.
    DeleteAnimationBitmaps();
    AnimationProgressEnd();
    // Never left deformed, whatever way the animation ended.
    ReloadNodes();
    AnimationBusy = 0;
    if (MainWindow)
        ui::RedrawMenuBar(MainWindow);
    LayoutMenuPanels();
    return done;
}

void ResetAnimation()
{
    DeformationFactor = 1e9f;
    AnimationSettings = {160, 2, 6, 0, AnimationStyleColours};
    DynamicStepIncrement = 1;
    AnimationAmplitude = 1.0f;
    // Drops the copy without writing it back, so nodes still deformed need ReloadNodes before this
    // call.
    UndeformedNodes.clear();
    FreeFrames();
    AnimationFrames.Width = AnimationFrames.Height = 0;
    AnimationPlay = {0, 0, -1, 0};
    AnimationProgress = {0, 0, 0};
    AnimationServices = DefaultAnimationServices;
}
