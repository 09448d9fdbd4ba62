// The Display/Results commands, PlotResult and the At Node, On Edge, time history and On
// Surface requests (see ResultCommands.h).
#include "results/ResultCommands.h"

#include <cstdio>
#include <cstring>

#include "analysis/analysis.h"
#include "geometry/GeometryCommands.h"
#include "graphics/graphics.h"
#include "properties/BcServices.h"
#include "properties/MaterialServices.h"
#include "properties/properties.h"
#include "results/BeamSection.h"
#include "results/ContourColour.h"
#include "results/NodePicking.h"
#include "results/PlotPipeline.h"
#include "results/Presentation.h"
#include "results/ResultCommandPending.h"
#include "listings/Listings.h"
#include "results/ResultQuestions.h"
#include "results/ResultServices.h"
#include "results/ResultStore.h"
#include "results/XyGraphs.h"
#include "shell/shell.h"

// Turns the result menu ids into a result request, has it loaded and draws the picture that fits
// it. DisplayResultsCommand and FieldResultsCommand set component, source and deform mode, ask for
// a load case or step, and end in LoadAndDraw; PlotResult then chooses the picture from
// EdgePlotMode first and ResultComponent second. The At Node, On Edge, time history and On Surface
// requests use the same shared state. That state must be set before loading, and a cancelled
// question ends the command before anything is loaded. RegisterResultCommands connects all this to
// the menus and to other areas.
char ResultUnitLabel[ResultUnitLabelSize] = "";
char XyAxisUnitLabel[ResultUnitLabelSize] = "";
uint8_t EdgePlotMode = 0;
int32_t ShadeAnimationFlag = 0;

namespace {

// Both menu commands store this before any question is asked.
constexpr int RedrawResults = 3; // ViewContentMode of result pictures

void ApplySchemeOfResults() { ApplyColourScheme(); }

// The element groups that count (de-activated or removed groups are marked '@').
template <class Test> int EveryGroup(Test test)
{
    // Answers 0 in the FEMAP link mode, so neither the beam nor the truss test holds there. A
    // model without groups passes any test.
    if (ResultFemapLinkMode() == 1)
        return 0;
    if (!ElementGroupTable || ElementGroupCount < 1)
        return 1;
    for (int32_t g = 0; g < ElementGroupCount; ++g)
        if (!test(ElementGroupTable[g]))
            return 0;
    return 1;
}

int AnyGroupOfKind(int kind)
{
    if (!ElementGroupTable)
        return 0;
    // A group marked '@' does not count, even when its kind matches.
    for (int32_t g = 0; g < ElementGroupCount; ++g)
        if (ElementGroupTable[g].ElementKind == kind && ElementGroupTable[g].Marker != '@')
            return 1;
    return 0;
}

// PlotResult and AnimateCommand call this first, because a negative flag left from another display
// would keep that surface's elements out of the picture.
int AllSurfacesShown()
{
    for (int s = 0; s < SurfaceCapacity; ++s)
        SurfaceShowFlags[s] = 1;
    return 1;
}

// The common end of the menu-bar commands: the request is recorded, loaded and drawn.
int LoadAndDraw(int kind)
{
    // The request is recorded before loading, with the values the menu branch has just set; a
    // branch must therefore finish its settings before it comes here.
    LastResultRequest = {kind, DeformMode, ResultComponent, ResultSource};
    LoadResultAndRemember(kind);
    PlotResult();
    return 1;
}

// Analysis type 13 reads source 2 with deform mode 2; for other types the source is 0 and the
// deform mode set by the caller stays.
int StaticOrNonlinear()
{
    if (ResultAnalysisType() == 13) {
        ResultSource = 2;
        DeformMode = 2;
    } else {
        ResultSource = 0;
    }
    return 1;
}

int EdgeOutlinesOn()
{
    EdgeOutlineFlag = 1;
    EdgeColourIndex = 4;
    return 1;
}

// The list of the load-case question: the stored cases (1-based) of the kind asked last.
int StoredLoadCaseNumbers(int* out, int max)
{
    // Any kind other than buckling is looked up through the displacement results.
    const int kind = LastAskedKind == ResultKindBuckling ? ResultKindBuckling : ResultKindDisplacement;
    int n = 0;
    // With results in slots 0 and 2 the list becomes 1 and 3. The scan stops when max entries are
    // written.
    for (int c = 0; c < CaseIndexSlots && n < max; ++c) {
        int has = 0;
        if (HasLoadCaseResult(kind, c, &has) && has)
            out[n++] = c + 1;
    }
    return n;
}

// These two small functions exist because DialogServices takes function pointers, so the counts
// are read when a prompt needs them and not at registration.
int EigenvalueCount() { return ControlRecord.Eigenvalues; }
int NonlinearStepCount() { return ControlRecord.LoadSteps; }

} // namespace

// ---------------------------------------------------------------------------------------------
// Plot request words

int SetPlotRequestWord(int word, int32_t value)
{
    // Without a record, or with a word outside it, the request is dropped and 0 is returned; many
    // callers here ignore that and go on.
    if (!PlotSelectionRecord || word < 0 || word >= PlotSelectionWordCount)
        return 0;
    PlotSelectionRecord->Words[word] = static_cast<uint32_t>(value);
    return 1;
}

int32_t PlotRequestWord(int word)
{
    if (!PlotSelectionRecord || word < 0 || word >= PlotSelectionWordCount)
        return 0;
    // The cast undoes the one in SetPlotRequestWord, so a stored -1 comes back as -1. A result of
    // 0 may also mean that there is no such word.
    return static_cast<int32_t>(PlotSelectionRecord->Words[word]);
}

int RecordCombinationWords()
{
    // The loop bound keeps the case words within CombinationCapacity, however large the count is.
    const int n = LoadCaseCombination.Count < CombinationCapacity ? LoadCaseCombination.Count : CombinationCapacity;
    SetPlotRequestWord(PlotWordCombinationCount, LoadCaseCombination.Count);
    for (int i = 0; i < n; ++i)
        SetPlotRequestWord(PlotWordFirstCase + i, LoadCaseCombination.Cases[i]);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Model tests and notices

int AllBeamElements()
{
    return EveryGroup([](const ElementGroupRecord& g) { return g.ElementKind == 2; });
}

int AllTrussElements()
{
    return EveryGroup([](const ElementGroupRecord& g) { return g.ElementKind == 1; });
}

int HasBeamGroup() { return AnyGroupOfKind(2); }
int HasTrussGroup() { return AnyGroupOfKind(1); }

// The notices return 0 so that a command can show the message and refuse in one return statement,
// as ResultTimeHistory does.
int FemapResultNotice()
{
    ResultMessage(129);
    return 0;
}

int SteadyProblemNotice()
{
    ResultMessage(229);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Menu bar

int DisplayResultsCommand(int id)
{
    ViewContentMode = RedrawResults;
    // These are defaults; the branches below overwrite them where their result needs something
    // else.
    DeformMode = ResultAnalysisType() == 4 ? 2 : 1;
    ResultComponent = 1;
    int kind = 0;
    if (id == 600) {
        LoadCaseCombineDialog();
        return 1;
    }
    if (id >= 601 && id <= 607) {
        kind = ResultKindDisplacement;
        // Id 601 gives component 0 and 607 gives component 6.
        ResultComponent = id - 601;
        StaticOrNonlinear();
        if (!AskResultLoadCase(kind))
            return 0;
        AnimationSettings.Direction = 2;
    } else if ((id >= 610 && id <= 616) || id == 618) {
        // Tested before the load-case question, so the user is not asked for a case whose contour
        // cannot be drawn.
        if (AllBeamElements()) {
            ResultPrint("It cannot draw stress contour for beam element.");
            return 0;
        }
        if (AllTrussElements()) {
            ResultPrint("It cannot draw stress contour for truss element.");
            return 0;
        }
        kind = ResultKindStress;
        // Stress components follow the displacement ones in the same numbering: 610 gives 3, 616
        // gives 9 and 618 gives 11. Id 617 belongs to the range command below.
        ResultComponent = id - 607;
        // Type 8 takes its stress from source 1, the source the dynamic ids also use.
        if (ResultAnalysisType() == 8) {
            ResultSource = 1;
            DeformMode = 1;
        } else {
            StaticOrNonlinear();
        }
        if (!AskResultLoadCase(kind))
            return 0;
        AnimationSettings.Direction = 2;
    } else if (id == 617 || id == 664) {
        return ContourRangeCommand(id);
    } else if (id == 619) {
        return SpecialContourCommand();
    } else if (id >= 620 && id <= 626) {
        kind = ResultKindMode;
        if (!AskResultStep(kind))
            return 0;
        EdgeOutlinesOn();
        ReloadNodes();
        DeformMode = 1;
        // Component -1 makes PlotResult draw the shaded shape and not a contour. All ids from 620
        // to 626 lead to this same request.
        ResultComponent = -1;
        SetPlotRequestWord(PlotWordDeformMode, DeformMode);
        SetPlotRequestWord(PlotWordComponent, ResultComponent);
        SetPlotRequestWord(PlotWordCombinationCount, LoadCaseCombination.Count);
    } else if (id >= 630 && id <= 636) {
        kind = ResultKindBuckling;
        // The seven ids give components 0 to 6.
        ResultComponent = id - 630;
        DeformMode = 1;
        ResultSource = 0;
        if (!AskResultLoadCase(kind))
            return 0;
        AnimationSettings.Direction = 2;
    } else if (id >= 640 && id <= 648) {
        kind = ResultKindDynamic;
        ResultComponent = id - 640;
        ResultSource = 1;
        if (!AskResultStep(kind))
            return 0;
    } else if (id >= 649 && id <= 655) {
        kind = ResultKindStress;
        // Subtracting 646 gives 3 to 9, the same stress components as ids 610 to 616, but read
        // from source 1. No question is asked in this branch.
        ResultComponent = id - 646;
        ResultSource = 1;
        AnimationSettings.Direction = 2;
    } else {
        return 0;
    }
    return LoadAndDraw(kind);
}

int FieldResultsCommand(int id)
{
    // Field results start from an undeformed shape and component 0; the branches change only the
    // kind, the step and the animation direction.
    ViewContentMode = RedrawResults;
    DeformMode = 0;
    ResultComponent = 0;
    ResultSource = 0;
    int kind = 0;
    if (id == 660) {
        kind = ResultKindThermal;
        if (!AskResultStep(kind))
            return 0;
        AnimationSettings.Direction = 2;
        ReloadNodes();
    } else if (id == 661 || id == 662) {
        kind = id == 661 ? ResultKindElectric : ResultKindSeepage;
        // Steady results: the first step, whatever an earlier question left.
        CurrentResultStep = 0;
        AnimationSettings.Direction = 2;
    } else if (id == 663) {
        // A copy is edited, so a cancelled prompt or a value below 1 leaves the stored interval
        // alone.
        int interval = AnimationSettings.Interval;
        if (PromptInt(&interval, 160, "Animation Time Interval, msec")) {
            if (interval < 1) {
                ResultPrint("The animation time interval must be at least 1 msec.");
            } else {
                AnimationSettings.Interval = interval;
            }
        }
        // Recorded with the menu id as its kind: the loaded result goes, nothing is drawn.
        LastResultRequest = {id, DeformMode, ResultComponent, ResultSource};
        // Reached after a cancelled prompt too; the return skips LoadAndDraw and with it the
        // drawing.
        LoadResultAndRemember(id);
        return 1;
    } else {
        return 0;
    }
    return LoadAndDraw(kind);
}

// ---------------------------------------------------------------------------------------------
// Pictures

int PlotResult()
{
    AllSurfacesShown();
    // Component 41 is the plain element outline, which needs no loaded result.
    if (!ResultLoaded && ResultComponent != 41)
        return 0;
    ReloadNodes();
    // Moves the nodes to the deformed shape, starting from the coordinates just reloaded;
    // otherwise one deformation could be added to another.
    ShowDeformed();
    bool release = false;
    // The edge mode is tested before the component and cleared after use, so it serves one picture
    // and the next call goes by the component again.
    if (EdgePlotMode == 1 || EdgePlotMode == 2) {
        ReloadNodes();
        if (EdgePlotMode == 1)
            EdgeCurvePlot();
        else
            OnEdgePlot();
        EdgePlotMode = 0;
        release = true;
    } else if (ResultComponent == 41 || ResultComponent == 42 ||
               (ResultComponent >= 43 && ResultComponent <= 50)) {
        // 41 draws element outlines, 42 node marks, and 43 to 50 redraw the mesh and let the user
        // pick nodes for their values.
        if (ResultComponent == 41)
            RenderPlot(PlotModeElements);
        else if (ResultComponent == 42)
            RenderPlot(PlotModeNodes);
        else {
            if (GraphicsServices.RedrawMesh)
                GraphicsServices.RedrawMesh();
            PickNodeResults(ResultComponent);
        }
        ReloadNodes();
        // ResultComponent 99 marks a refused At Node request: the nodes are restored and nothing
        // is drawn.
        release = true;
    } else if (ResultComponent == 99) {
        ReloadNodes();
        PromptUnitIndex = -1;
        return 0;
    }
    // The one-time pictures end here, and their result must be loaded again for another plot.
    if (release) {
        PromptUnitIndex = -1;
        ReleaseResult();
        return 0;
    }
    // RenderResultPlot is used in place of RenderPlot because it adds the legend to the shaded
    // shape.
    if (ResultComponent < 0) {
        RenderResultPlot(PlotModeShaded);
        ReloadNodes();
    } else if (ResultComponent < ResultSlotCount) {
        // The flag is raised for the contour alone and lowered at once, so later drawing does not
        // inherit it.
        ShadeToScreenFlag = 1;
        RenderPlot(PlotModeContour);
        ShadeToScreenFlag = 0;
        ReloadNodes();
    } else {
        // A code without a picture.
        ReloadNodes();
        PromptUnitIndex = -1;
        return 0;
    }
    ApplySchemeOfResults();
    PromptUnitIndex = -1;
    return 1;
}

int AnimateCommand()
{
    AllSurfacesShown();
    if (!ResultLoaded)
        return 0;
    // The panels stay closed while the animation runs. The early return above comes before this
    // call, so closing and opening remain paired.
    DisableMenuPanels();
    if (!AnimateResult())
        ReleaseResult();
    PromptUnitIndex = -1;
    ResultPrint("The animation is done. Done. Success.");
    EnableMenuPanels();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// At Node, edges, histories and surfaces

int ResultAtNode(int kind)
{
    SetPlotRequestWord(PlotWordPictureKind, PictureAtNode);
    // Keeps the beam boxes out of the face list while an At Node result is in use.
    AtNodeMode = 1;
    int asked = 1;
    switch (kind) {
    case ResultKindStress:
        ResultComponent = ComponentAtNodeStress;
        // A refused stress request leaves component 99, which PlotResult and ContourOnSurfaceLoop
        // take as nothing to draw.
        if (AllBeamElements()) {
            ResultMessage(226);
            ResultComponent = 99;
            return 0;
        }
        if (AllTrussElements()) {
            ResultMessage(227);
            ResultComponent = 99;
            return 0;
        }
        asked = AskResultLoadCase(kind);
        break;
    case ResultKindDisplacement:
        ResultComponent = ComponentAtNodeDisplacement;
        asked = AskResultLoadCase(kind);
        break;
    case ResultKindMode:
        ResultComponent = 49;
        asked = AskResultStep(kind);
        break;
    case ResultKindBuckling:
        ResultComponent = 50;
        asked = AskResultLoadCase(kind);
        break;
    case ResultKindThermal:
        ResultComponent = 45;
        ReloadNodes();
        // Without time steps there is nothing to choose, so step 0 is taken and asked keeps its
        // starting value 1.
        if (ControlRecord.HeatTimeSteps < 1)
            CurrentResultStep = 0;
        else
            asked = AskResultStep(kind);
        break;
    case ResultKindDynamic:
        ResultComponent = 46;
        if (ControlRecord.DynamicSteps < 1)
            CurrentResultStep = 0;
        else
            asked = AskResultStep(kind);
        break;
    case ResultKindSeepage:
    case ResultKindElectric:
        // These fields are not asked for a step; the nodes are reloaded and the load follows
        // directly.
        ResultComponent = kind == ResultKindSeepage ? 47 : 48;
        ReloadNodes();
        break;
    default:
        return 0;
    }
    if (!asked)
        return 0;
    return LoadResultAndRemember(kind);
}

// Stress, displacement and buckling are chosen by load case, modes, dynamic and thermal results by
// step, and the two steady fields without a question. Returns 0 when the user cancels or the kind
// is unknown.
int AskResultSelection(int kind)
{
    switch (kind) {
    case ResultKindDisplacement:
    case ResultKindStress:
    case ResultKindBuckling:
        return AskResultLoadCase(kind);
    case ResultKindMode:
        return AskResultStep(kind);
    case ResultKindDynamic:
        if (!AskResultStep(kind))
            return 0;
        ResultComponent = 0;
        ReloadNodes();
        return 1;
    case ResultKindThermal:
        if (!AskResultStep(kind))
            return 0;
        ReloadNodes();
        return 1;
    case ResultKindSeepage:
    case ResultKindElectric:
        CurrentResultStep = 0;
        ResultComponent = 0;
        ReloadNodes();
        return 1;
    default:
        return 0;
    }
}

int ResultOnEdge(int kind)
{
    if (!AskResultSelection(kind))
        return 0;
    EdgePlotMode = 2;
    SetPlotRequestWord(PlotWordPictureKind, PictureOnEdge);
    // On failure the edge mode is taken back; otherwise the next ordinary PlotResult would draw
    // edges.
    if (!LoadResultAndRemember(kind)) {
        EdgePlotMode = 0;
        return 0;
    }
    ReloadNodes();
    SetPlotRequestWord(PlotWordDeformMode, 0);
    SetPlotRequestWord(PlotWordEdgeMode, 2);
    // PlotResult returns 0 after an edge picture because it releases the result, so its value is
    // not passed on.
    PlotResult();
    return 1;
}

int ResultTimeHistory(int kind)
{
    SetPlotRequestWord(PlotWordPictureKind, PictureTimeHistory);
    // Only kinds 1, 5 and 6 have a history, and kind 6 needs at least one heat time step; the
    // others get the steady-problem notice.
    if (kind == 2 || kind == 3 || kind == 4 || kind == 7 || kind == 8 ||
        (kind == 6 && ControlRecord.HeatTimeSteps < 1))
        return SteadyProblemNotice();
    ReloadNodes();
    SetPlotRequestWord(PlotWordDeformMode, 0);
    if (kind == 6)
        ThermalTimeHistory();
    else if (kind == 5)
        DynamicTimeHistory();
    else if (kind == 1)
        NonlinearTimeHistory();
    return 1;
}

int PickResultSurface(int* surface)
{
    *surface = -1;
    // The surfaces are drawn in the current window before the pick so that the user has something
    // to point at.
    SelectGraphicsWindow(CurrentWindowIndex);
    DrawSurfaces(CurrentWindowIndex);
    ShowStatus(298);
    // With no pick service the answer is -1, handled like a pick that hit nothing. Returns -1 for
    // no surface and 0 for a deactivated one; the output stays -1 in both cases.
    const int picked = GraphicsServices.PickSurface ? GraphicsServices.PickSurface() : -1;
    if (picked < 0 || picked >= SurfaceCount) {
        ResultMessage(228);
        return -1;
    }
    if (SurfaceTable[picked].Status == SurfaceStatusDeactivated) {
        char line[96];
        std::snprintf(line, sizeof line, "The surface %d is de active. Returned", picked + 1);
        ResultPrint(line);
        return 0;
    }
    *surface = picked;
    return 1;
}

int ResultOnSurface(int kind)
{
    SetPlotRequestWord(PlotWordPictureKind, PictureOnSurface);
    SetPlotRequestWord(PlotWordSurfaceRequest, 2);
    ReloadNodes();
    int surface = -1;
    PickResultSurface(&surface);
    // Testing the output covers a missed pick and a deactivated surface together, which is why the
    // return value is not needed.
    if (surface < 0 || surface >= SurfaceCount)
        return -1;
    SetPlotRequestWord(PlotWordSurface, surface);
    ContourOnSurfaceLoop(kind, surface);
    return 1;
}

// First a menu decides between a contour and node values, then contours are drawn surface after
// surface until the user stops. The surface must be a valid 0-based index.
int ContourOnSurfaceLoop(int kind, int surface)
{
    if (SurfaceCount < 1) {
        ResultMessage(130);
        return 0;
    }
    if (!ChooseInMenu("SURFACE")) {
        PromptUnitIndex = -1;
        return 0;
    }
    if (IsMenuItemPicked("SURFACE", "Plot")) {
        SetPlotRequestWord(PlotWordPictureKind, PictureShaded);
        if (!ChoosePlotMenu(kind)) {
            PromptUnitIndex = -1;
            return 0;
        }
        // The outcome is not tested here because the ResultLoaded test below covers both menu
        // items.
        LoadResultAndRemember(kind);
    }
    if (IsMenuItemPicked("SURFACE", "At Node") && !ResultAtNode(kind)) {
        PromptUnitIndex = -1;
        return 0;
    }
    if (!ResultLoaded)
        return 0;
    // Node values are picked on this one surface, after which the command ends without entering
    // the contour loop.
    if (ResultComponent >= 43 && ResultComponent <= 50) {
        if (GraphicsServices.DrawSurfaceElements)
            GraphicsServices.DrawSurfaceElements(surface);
        PickSurfaceNodeResults(ResultComponent, surface);
        ReloadNodes();
        return 1;
    }
    if (ResultComponent == 99)
        return 1;
    char line[160];
    for (;;) {
        // Each round starts from the stored coordinates and limits the selection to the current
        // surface.
        ReloadNodes();
        SetPlotRequestWord(PlotWordDeformMode, 0);
        SelectedSurfaces.Count = 1;
        SelectedSurfaces.Surfaces[0] = surface;
        RenderSurfacePlot(PlotModeContour, surface);
        // With a single surface there is no next one to pick, so the loop ends after one picture.
        if (SurfaceCount == 1) {
            ResultPrint("Done. Success.");
            return 1;
        }
        std::snprintf(line, sizeof line,
                      "The contour plot on the surface %d picked. Pick next surface or click the right button to finish.",
                      surface + 1);
        ResultPrint(line);
        // State 3 is a plane model, which also gets one picture only.
        if (ModelDimensionStateOf() == 3) {
            ResultPrint("Done. Success.");
            return 1;
        }
        // A cancel still pending is cleared before the next pick so that it does not carry over.
        if (CancelFlag) {
            CancelFlag = 0;
            ResultPrint("No reference surface is set.");
        }
        const int next = GraphicsServices.PickSurface ? GraphicsServices.PickSurface() : -1;
        // Clicking the right button to finish is announced as the way out, and a pick without a
        // valid surface ends here; the 0 returned is therefore also the normal end.
        if (next < 0 || next >= SurfaceCount) {
            ResultPrint("Done. Success.");
            return 0;
        }
        if (SurfaceTable[next].Status == SurfaceStatusDeactivated) {
            std::snprintf(line, sizeof line, "The surface %d is de active. Returned.", next + 1);
            ResultPrint(line);
            return 0;
        }
        surface = next;
        DrawSurfaces(CurrentWindowIndex);
    }
}

// ---------------------------------------------------------------------------------------------
// Registration

int RegisterResultCommands()
{
    BindMenuHandler("DisplayResultsCommand", DisplayResultsCommand);
    BindMenuHandler("FieldResultsCommand", FieldResultsCommand);
    BindMenuRegistrar("ResultsMenu", ResultsMenu);
    GraphicsServices.PlotResult = PlotResult;
    // The value prompt's lists of the result questions.
    DialogServices.ResultLoadCases = StoredLoadCaseNumbers;
    DialogServices.FrequencyModeCount = EigenvalueCount;
    DialogServices.NonlinearStepCount = NonlinearStepCount;
    // A save never writes deformed coordinates.
    ProjectServices.ReloadNodesIfDeformed = ReloadNodes;
    // The commands of other areas blank the message area before their hints.
    GeometryCommandServices.ClearScreen = ClearScreen;
    BcServices.ClearScreen = ClearScreen;
    MaterialServices.ClearScreen = ClearScreen;
    // The echo lines of picked nodes and key points and the loops of the "PICK" items.
    RegisterNodePicking();
    // The beam section dialog's buttons and picture.
    RegisterBeamStress();
    // The XY graphs of the defined curves behind the menu bar and the material commands.
    RegisterXyGraphs();
    return 1;
}

// Clears this area's labels and modes, then passes the reset on to the areas that keep their own
// state. The menu and service connections stay in place, so no new registration is needed here.
void ResetResultCommands()
{
    ResultUnitLabel[0] = '\0';
    XyAxisUnitLabel[0] = '\0';
    EdgePlotMode = 0;
    ShadeAnimationFlag = 0;
    ResetResultQuestions();
    ResetResultCommandPending();
    ResetResultList();
    ResetPresentation();
    ResetNodePicking();
    ResetBeamStress();
    ResetXyGraphs();
}
