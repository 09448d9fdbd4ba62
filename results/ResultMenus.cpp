// The RESULTS panel items, the pop-up menu of each result kind and the plot menus (see
// ResultCommands.h). Every item test is made in the order listed, so a later picked item
// overrides an earlier one.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "analysis/analysis.h"
#include "graphics/graphics.h"
#include "listings/Listings.h"
#include "results/BeamSection.h"
#include "results/ContourColour.h"
#include "results/Legend.h"
#include "results/PlotPipeline.h"
#include "results/Presentation.h"
#include "results/ResultCommandPending.h"
#include "listings/Listings.h"
#include "results/ResultCommands.h"
#include "results/ResultQuestions.h"
#include "results/ResultServices.h"
#include "results/ResultStore.h"
#include "shell/shell.h"

namespace {

// Unit-table entries of the result kinds.
constexpr int UnitLength = 0, UnitStress = 4, UnitTemperature = 5, UnitVoltage = 19;

// A negative slot empties the label, as the frequency, buckling and dynamic items ask; other slots
// copy the unit name, cut to 39 characters if longer.
void SetUnitLabel(int slot)
{
    std::snprintf(ResultUnitLabel, sizeof ResultUnitLabel, "%s", slot < 0 ? "" : LegendUnitName(slot));
}

int Picked(const char* title, const char* label) { return IsMenuItemPicked(title, label); }

void Hints(int a, int b, int c)
{
    ShowHint(a);
    ShowHint(b);
    ShowHint(c);
}

// Shared by the "Shaded" and "ShadeAnimate" items, which call it only after their question has
// been answered, so a refused question leaves the outline settings alone.
int EdgeOutlinesOn()
{
    EdgeOutlineFlag = 1;
    EdgeColourIndex = 4;
    return 1;
}

// The deformation items of the plot menus, each after the nodes are put back.
void DeformItems(const char* title)
{
    // With no deformation item picked, DeformMode keeps the value it had on entry, which
    // ModePlotMenu uses to preset its own default. The nodes are put back only when an item is
    // picked.
    if (Picked(title, "Real Deformed")) {
        ReloadNodes();
        DeformMode = 2;
    }
    if (Picked(title, "Adjust Deformed")) {
        ReloadNodes();
        DeformMode = 1;
    }
    if (Picked(title, "Undeformed")) {
        ReloadNodes();
        DeformMode = 0;
    }
}

struct ComponentItem {
    const char* Label;
    int Component;
};

// Tests the whole table without stopping at a match: "Sigma X" and "Node" picked together give 42,
// the later row. With no match ResultComponent stays as the caller left it.
void ComponentItems(const char* title, const ComponentItem* items, int count)
{
    for (int i = 0; i < count; ++i)
        if (Picked(title, items[i].Label))
            ResultComponent = items[i].Component;
}

// Call after the menu items have been read, since it copies the globals as they stand.
// ResultsElemWire later reads the deformation word back.
void RecordDeformAndComponent()
{
    SetPlotRequestWord(PlotWordDeformMode, DeformMode);
    SetPlotRequestWord(PlotWordComponent, ResultComponent);
}

// Shared by the displacement, buckling and mode menus, so a changed number changes all three.
const ComponentItem DispItems[] = {{"X displacement", 0}, {"Y displacement", 1}, {"Z displacement", 2},
                                   {"X rotation", 3},     {"Y rotation", 4},     {"Z rotation", 5},
                                   {"DispXYZ", 6}};
const ComponentItem StressItems[] = {{"Sigma X", 3}, {"Sigma Y", 4},   {"Sigma Z", 5},        {"Tau XY", 6},
                                     {"Tau YZ", 7},  {"Tau ZX", 8},    {"Von Mises", 9},      {"Safety Factor", 10},
                                     {"Element", 41}, {"Node", 42}};
// Component numbers have a meaning only together with the result kind: 3 is Velocity X here, X
// rotation in DispItems and Sigma X in StressItems.
const ComponentItem DynamicItems[] = {{"Displacement X", 0}, {"Displacement Y", 1}, {"Displacement Z", 2},
                                      {"Velocity X", 3},     {"Velocity Y", 4},     {"Velocity Z", 5},
                                      {"Acceleration X", 6}, {"Acceleration Y", 7}, {"Acceleration Z", 8}};
const ComponentItem TempItems[] = {
    {"Temperature", 0}, {"TGradient X", 1}, {"TGradient Y", 2}, {"TGradient Z", 3}, {"P2uvw/2", 4}};
const ComponentItem HeadItems[] = {{"Head", 0}, {"Velocity X", 1}, {"Velocity Y", 2}, {"Velocity Z", 3}};
const ComponentItem EleItems[] = {{"Voltage", 0}, {"Current X", 1}, {"Current Y", 2}, {"Current Z", 3}};

// Takes the array by reference, so the length is known at compile time and a plain pointer is
// refused.
template <int N> constexpr int CountOf(const ComponentItem (&)[N]) { return N; }

// The steady field menus: head and electric results.
int SteadyFieldMenu(const char* title, const ComponentItem* items, int count)
{
    // Leaving the menu returns before any state is changed, so the earlier component, step and
    // deformation stay in force.
    if (!ChooseInMenu(title))
        return 0;
    ComponentItems(title, items, count);
    // These menus ask no load case or step question, so the combination and the step are reset
    // here; otherwise values chosen for an earlier result would carry over.
    LoadCaseCombination.Count = 0;
    CurrentResultStep = 0;
    ReloadNodes();
    DeformMode = 0;
    AnimationSettings.Direction = 1;
    return 1;
}

// ---- RESULTS panel items ----

int ResultsDisplacement()
{
    // Source, unit and prompt list are set before the driver runs, because the pop-up acts on them
    // at once. The nonlinear item opens the same pop-up with source 2.
    SetUnitLabel(UnitLength);
    ResultSource = 0;
    PromptListKind = 1000;
    return ResultMenuDriver("DISPLACEMENT", ResultKindDisplacement);
}

int ResultsStress()
{
    SetUnitLabel(UnitStress);
    ResultSource = 0;
    PromptListKind = 1000;
    return ResultMenuDriver("STRESS", ResultKindStress);
}

int ResultsDynaStress()
{
    // Same pop-up and kind as the "Stress" item; source 1 in place of 0 is what tells the two
    // apart.
    SetUnitLabel(UnitStress);
    ResultSource = 1;
    return ResultMenuDriver("STRESS", ResultKindStress);
}

int ResultsFrequency()
{
    SetUnitLabel(-1);
    PromptListKind = 1001;
    return ResultMenuDriver("FREQUENCY", ResultKindMode);
}

int ResultsBuckling()
{
    SetUnitLabel(-1);
    PromptListKind = 1000;
    return ResultMenuDriver("BUCKLING", ResultKindBuckling);
}

int ResultsTemperature()
{
    // The kind is cleared before the pop-up opens, so the kind of an earlier result is not current
    // while the choices are made.
    SetUnitLabel(UnitTemperature);
    ResultKind = ResultKindNone;
    return ResultMenuDriver("TEMPERATURE", ResultKindThermal);
}

int ResultsDynamic()
{
    SetUnitLabel(-1);
    ResultSource = 1;
    ResultKind = ResultKindNone;
    return ResultMenuDriver("DYNAMIC", ResultKindDynamic);
}

int ResultsSeepage()
{
    SetUnitLabel(UnitStress);
    // The seepage and electric results have their own choice menus, "HEAD" and "VOLTAGE";
    // "SEEPAGE" and "ELECTRIC" are the boundary-condition panels.
    return ResultMenuDriver("HEAD", ResultKindSeepage);
}

int ResultsElectric()
{
    SetUnitLabel(UnitVoltage);
    return ResultMenuDriver("VOLTAGE", ResultKindElectric);
}

int ResultsNonlinearDisp()
{
    SetUnitLabel(UnitLength);
    // Source 2 is what lets the "NonlinearDispC" item of the pop-up go on to the time history;
    // with another source it only shows a message.
    ResultSource = 2;
    PromptListKind = 1002;
    return ResultMenuDriver("DISPLACEMENT", ResultKindDisplacement);
}

int ResultsNonlinearStress()
{
    SetUnitLabel(UnitStress);
    ResultSource = 2;
    PromptListKind = 1002;
    return ResultMenuDriver("STRESS", ResultKindStress);
}

int ResultsElemWire()
{
    // Nothing is loaded here: the picture is drawn from the present result with the deformation
    // last recorded in word 33. The pop-up's "ElemWire" differs in that it loads the displacement
    // result first.
    DeformMode = PlotRequestWord(PlotWordDeformMode);
    SetPlotRequestWord(PlotWordElementWire, 1);
    ResultComponent = 41;
    return PlotResult();
}

int ResultsClear() { return ClearGraphicsWindow(CurrentWindowIndex); }
int ResultsCombine() { return LoadCaseCombineDialog(); }

struct PanelItem {
    const char* Title;
    const char* Label;
    int (*Run)();
};

// One table serves both registration and dispatch, so a new RESULTS item needs only a row here.
// Labels must be unique within a title, because the lookup stops at the first match.
const PanelItem PanelItems[] = {
    {"RESULTS", "Status", AnalysisStatusReport},
    {"ANALYSIS", "Status", AnalysisStatusReport},
    {"RESULTS", "LC_Combine", ResultsCombine},
    {"RESULTS", "Displacement", ResultsDisplacement},
    {"RESULTS", "Stress", ResultsStress},
    {"RESULTS", "DynaStress", ResultsDynaStress},
    {"RESULTS", "Frequency", ResultsFrequency},
    {"RESULTS", "Buckling", ResultsBuckling},
    {"RESULTS", "Temperature", ResultsTemperature},
    {"RESULTS", "Dynamic", ResultsDynamic},
    {"RESULTS", "Seepage", ResultsSeepage},
    {"RESULTS", "Electric", ResultsElectric},
    {"RESULTS", "NonlinearDisp", ResultsNonlinearDisp},
    {"RESULTS", "NonlinearStress", ResultsNonlinearStress},
    {"RESULTS", "ElemWire", ResultsElemWire},
    {"RESULTS", "Clear", ResultsClear},
    {"RESULTS", "Presentation", RunPresentation},
    {"RESULTS", "List Results", ListResultsCommand},
};

// Common handler of all RESULTS rows; the label alone selects the function. The title test passes
// over the "ANALYSIS" row, which has the same "Status" label. A null or unknown label gives 0.
int ResultsPanelAction(const char* label)
{
    if (!label)
        return 0;
    for (const PanelItem& item : PanelItems)
        if (std::strcmp(item.Title, "RESULTS") == 0 && std::strcmp(item.Label, label) == 0)
            return item.Run();
    return 0;
}

int AnalysisStatusAction(const char*) { return AnalysisStatusReport(); }

// ---- pop-up items ----

int PopupOnEdge(int kind)
{
    if (ResultInputFileMode() == 2)
        return 0;
    ClearScreen();
    Hints(414, 413, 412);
    std::snprintf(XyAxisUnitLabel, sizeof XyAxisUnitLabel, "%s", LegendUnitName(UnitLength));
    if (ResultFemapLinkMode() == 1)
        return FemapResultNotice();
    if (ResultDxfMeshModel())
        return 0;
    // AllTrussElements also answers 1 for a model with no element group, so an empty model ends
    // here too. The truss case counts as handled and returns 1 with component 99.
    if (kind == ResultKindStress && AllTrussElements()) {
        ResultMessage(220);
        ResultComponent = 99;
        return 1;
    }
    if (kind == ResultKindStress && AllBeamElements()) {
        ResultMessage(221);
        return 0;
    }
    EnableMenuBar(0);
    // The return value is held back so that the menu bar is enabled again and the result released
    // whatever the outcome.
    const int done = ResultOnEdge(kind);
    EnableMenuBar(1);
    ReleaseResult();
    return done;
}

int PopupOnSurface(int kind)
{
    if (ResultInputFileMode() == 2)
        return 0;
    ClearScreen();
    Hints(417, 416, 415);
    if (ResultFemapLinkMode() == 1)
        return FemapResultNotice();
    if (ResultDxfMeshModel())
        return 0;
    // Unlike On Edge, this refusal applies to every result kind, not just stress, and returns 1.
    // It comes before the user is asked to pick anything.
    if (AllBeamElements()) {
        ResultMessage(222);
        return 1;
    }
    if (AllTrussElements()) {
        ResultMessage(223);
        return 1;
    }
    ResultPrint("Pick a surface by picking any 2 edges on the surface.");
    // Only -1 counts as failure; a 0 from ResultOnSurface still becomes 1.
    return ResultOnSurface(kind) == -1 ? 0 : 1;
}

// A number typed into a dialog field; empty or not a number gives the default.
double FieldNumber(const char* text, double fallback)
{
    // Text after a leading number is ignored, so "3 steps" gives 3. Without a leading number the
    // end pointer stays at the start and the default is used, as it is for "inf" or "nan".
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || !std::isfinite(v))
        return fallback;
    return v;
}

// The "Dynamic Shaded Animation" dialog: the first time step, the steps advanced per frame and
// the factor of each step's displacements. 0 when cancelled or the first step is not stored.
int DynamicShadeDialog()
{
    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", "Dynamic Shaded Animation");
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", "TESTDLG_DYNA_SHADE");
    char first[32];
    // The user counts steps from 1, the store from 0: a current step of 4 is offered as 5 and
    // turned back below.
    std::snprintf(first, sizeof first, "%d", CurrentResultStep + 1);
    const char* defaults[3] = {first, "1", "1.0"};
    for (int i = 0; i < 3; ++i) {
        DialogFieldTable[2 + i].ControlId = 102 + i;
        std::snprintf(DialogFieldTable[2 + i].DefaultText, DialogTextSize, "%s", defaults[i]);
        // Old result text is cleared so that an answer from an earlier dialog cannot be read as
        // this one's.
        DialogFieldTable[2 + i].ResultText[0] = '\0';
    }
    RunThreeValueDialog();
    // The flag is shared, so it is reset once seen; left set, it could make a later dialog look
    // cancelled.
    if (CancelFlag) {
        CancelFlag = 0;
        return 0;
    }
    // The numbers stay double until they have been range checked, because converting a double too
    // large for an int is undefined. Fractions are cut downwards: 2.9 becomes step 2.
    const double step = std::floor(FieldNumber(DialogFieldTable[2].ResultText, 1.0));
    const double increment = std::floor(FieldNumber(DialogFieldTable[3].ResultText, 1.0));
    const double amplitude = FieldNumber(DialogFieldTable[4].ResultText, 1.0);
    const int steps = ControlRecord.DynamicSteps;
    // With 20 stored steps, 21 is refused and the message shows 20. Nothing has been stored at
    // this point, so the earlier step and increment survive.
    if (step > steps || step > 1e9) {
        char value[32];
        std::snprintf(value, sizeof value, "%d", steps);
        PrintMessageValue("The number of time steps is out of the limitation!", value);
        return 0;
    }
    // Step 5 is stored as 4; zero and negative entries go to the first step.
    CurrentResultStep = step < 1 ? 0 : static_cast<int32_t>(step) - 1;
    // Limited to 1 up to the number of steps: with 20 steps, 0 becomes 1 and 50 becomes 20. The
    // inner maximum keeps the increment at 1 even when no steps are stored.
    DynamicStepIncrement = increment < 1 ? 1 : increment > steps ? std::max(steps, 1) : static_cast<int32_t>(increment);
    AnimationAmplitude = static_cast<float>(amplitude);
    return 1;
}

int PopupShadeAnimate(int kind)
{
    SetPlotRequestWord(PlotWordPictureKind, PictureAnimation);
    int asked = 0;
    if (kind == ResultKindDynamic) {
        if (!DynamicShadeDialog())
            return 0;
        // Raised only after the dialog is accepted; ResultMenuDriver clears it again the next time
        // a pop-up is opened.
        ShadeAnimationFlag = 1;
        asked = AskResultLoadCase(kind);
        AnimationSettings.Direction = 2;
    } else if (kind == ResultKindMode) {
        asked = AskResultStep(kind);
        AnimationSettings.Direction = 4;
    } else {
        asked = AskResultLoadCase(kind);
        AnimationSettings.Direction = 2;
    }
    if (!asked)
        return 0;
    LoadResultAndRemember(kind);
    EdgeOutlinesOn();
    ReloadNodes();
    DeformMode = 1;
    // No component table contains -1, so this stands for a picture without a chosen component;
    // DispPlotMenu presets the same value.
    ResultComponent = -1;
    return AnimateCommand();
}

int PopupShaded(int kind)
{
    SetPlotRequestWord(PlotWordPictureKind, PictureShaded);
    // Starts at 1 so that kinds without a question here, such as stress and temperature, go
    // straight on to the drawing.
    int asked = 1;
    if (kind == ResultKindMode)
        asked = AskResultStep(kind);
    else if (kind == ResultKindDisplacement || kind == ResultKindBuckling || kind == ResultKindDynamic)
        asked = AskResultLoadCase(kind);
    if (!asked)
        return 0;
    EdgeOutlinesOn();
    ReloadNodes();
    DeformMode = 1;
    ResultComponent = -1;
    // The record is written after the question and the assignments above, so it holds the
    // component, deformation and combination count this picture really uses.
    SetPlotRequestWord(PlotWordComponent, ResultComponent);
    SetPlotRequestWord(PlotWordDeformMode, DeformMode);
    SetPlotRequestWord(PlotWordCombinationCount, LoadCaseCombination.Count);
    LoadResultAndRemember(kind);
    PlotResult();
    return 1;
}

int PopupBeamSection(int kind)
{
    ClearScreen();
    Hints(423, 422, 421);
    if (ResultDxfMeshModel())
        return 0;
    if (!HasBeamGroup()) {
        ResultMessage(224);
        return 0;
    }
    // The loaded result is released before the question, so after a refused question no result
    // remains loaded.
    ReleaseResult();
    if (!AskResultLoadCase(kind))
        return 0;
    ResultKind = ResultKindNone;
    return BeamSectionStress();
}

int PopupTruss(int kind)
{
    if (ResultDxfMeshModel())
        return 0;
    // Nodes are put back even when the model turns out to have no truss group and the command ends
    // with a message.
    ReloadNodes();
    if (!HasTrussGroup()) {
        ResultMessage(225);
        return 0;
    }
    ReleaseResult();
    if (!AskResultLoadCase(kind))
        return 0;
    ResultKind = ResultKindNone;
    return TrussPaCommand();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Registration of the RESULTS panel

int ResultsMenu()
{
    // Stops at the first refused registration and returns 0; rows registered before it are not
    // taken back here.
    for (const PanelItem& item : PanelItems) {
        const int ok = std::strcmp(item.Title, "RESULTS") == 0
                           ? RegisterMenuAction(item.Title, item.Label, ResultsPanelAction)
                           : RegisterMenuAction(item.Title, item.Label, AnalysisStatusAction);
        if (!ok)
            return 0;
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Pop-up of a result kind

int ResultMenuDriver(const char* title, int kind)
{
    ViewContentMode = 3;
    ApplyColourScheme();
    const int chosen = ChooseInMenu(title);
    // The choice is held in a variable so that both modes left by an earlier picture are cleared
    // even when the menu is ended without a choice.
    AtNodeMode = 0;
    ShadeAnimationFlag = 0;
    if (!chosen)
        return 0;
    // Items that do not set their own result, such as "Plot" and "Animate", report 1 once they
    // have run through.
    int result = 1;
    if (Picked(title, "Quit"))
        return 0;
    if (Picked(title, "Plot")) {
        ClearScreen();
        Hints(405, 404, 403);
        // The menu must succeed before anything is loaded: it sets the component, deformation and
        // step that the load and the drawing then use.
        if (!ChoosePlotMenu(kind))
            return 0;
        LoadResultAndRemember(kind);
        PlotResult();
    }
    if (Picked(title, "At Node")) {
        ClearScreen();
        Hints(411, 410, 409);
        ResultAtNode(kind);
        PlotResult();
    }
    if (Picked(title, "NonlinearDispC")) {
        if (ResultSource != 2) {
            ResultMessage(133);
            return 0;
        }
        return ResultTimeHistory(kind);
    }
    if (Picked(title, "Animate")) {
        ClearScreen();
        Hints(408, 407, 406);
        SetPlotRequestWord(PlotWordPictureKind, PictureAnimation);
        if (!ChoosePlotMenu(kind))
            return 0;
        LoadResultAndRemember(kind);
        AnimateCommand();
    }
    if (Picked(title, "ShadeAnimate"))
        result = PopupShadeAnimate(kind);
    if (Picked(title, "Shaded"))
        result = PopupShaded(kind);
    if (Picked(title, "Curve1")) {
        if (!ChoosePlotMenu(kind))
            return 0;
        LoadResultAndRemember(kind);
        // Set only after the menu and the load, directly before drawing, because PlotResult takes
        // it as a pending request; an abandoned menu therefore leaves none behind.
        EdgePlotMode = 1;
        ReloadNodes();
        PlotResult();
    }
    if (Picked(title, "On Edge"))
        result = PopupOnEdge(kind);
    if (Picked(title, "Time History")) {
        ClearScreen();
        Hints(420, 419, 418);
        std::snprintf(XyAxisUnitLabel, sizeof XyAxisUnitLabel, "Second");
        EnableMenuBar(0);
        result = ResultTimeHistory(kind);
        EnableMenuBar(1);
    }
    if (Picked(title, "On Surface"))
        result = PopupOnSurface(kind);
    if (Picked(title, "BeamSectionStress"))
        result = PopupBeamSection(kind);
    if (Picked(title, "Truss P/A"))
        result = PopupTruss(kind);
    if (Picked(title, "ElemWire")) {
        SetPlotRequestWord(PlotWordElementWire, 1);
        ResultComponent = 41;
        // Loads the displacement result whatever kind the pop-up was opened for, so the wire
        // picture from the stress menu also rests on displacements.
        LoadResultAndRemember(ResultKindDisplacement);
        PlotResult();
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Plot menus

int ChoosePlotMenu(int kind)
{
    // A 0 from any of these menus makes the driver stop before loading. An unlisted kind also
    // gives 0.
    switch (kind) {
    case ResultKindDisplacement: return DispPlotMenu(kind);
    case ResultKindStress: return StressPlotMenu(kind);
    case ResultKindMode: return ModePlotMenu(kind);
    case ResultKindBuckling: return BucklingPlotMenu(kind);
    case ResultKindDynamic: return DynamicPlotMenu(kind);
    case ResultKindThermal: return TempPlotMenu(kind);
    case ResultKindSeepage: return HeadPlotMenu(kind);
    case ResultKindElectric: return ElePlotMenu(kind);
    default: return 0;
    }
}

namespace {

int DisplacementLikeMenu(int kind)
{
    if (!ChooseInMenu("DISP PLOT"))
        return 0;
    DeformItems("DISP PLOT");
    ComponentItems("DISP PLOT", DispItems, CountOf(DispItems));
    // The question comes before the recording, so a refusal leaves words 33 and 34 as they were,
    // although DeformMode and ResultComponent have already changed.
    if (!AskResultLoadCase(kind))
        return 0;
    AnimationSettings.Direction = 2;
    RecordDeformAndComponent();
    return 1;
}

} // namespace

int DispPlotMenu(int kind)
{
    // Preset so that picking only a deformation item does not reuse the component of an earlier
    // plot.
    ResultComponent = -1;
    return DisplacementLikeMenu(kind);
}

int BucklingPlotMenu(int kind)
{
    // Cleared before the load case question, so a combination left active by another result kind
    // is not in force for buckling.
    CombinationActive = 0;
    return DisplacementLikeMenu(kind);
}

int StressPlotMenu(int kind)
{
    // Both tests precede the menu, so a model of beams or trusses alone gets a message instead of
    // a choice. A FEMAP model passes, since both functions answer 0 for it.
    if (AllBeamElements()) {
        ResultMessage(230);
        return 0;
    }
    if (AllTrussElements()) {
        ResultMessage(231);
        return 0;
    }
    if (!ChooseInMenu("STRESS PLOT"))
        return 0;
    DeformItems("STRESS PLOT");
    ComponentItems("STRESS PLOT", StressItems, CountOf(StressItems));
    AnimationSettings.Direction = 2;
    // Here the words are recorded before the load case question, so they change even when that
    // question is refused, unlike in the displacement menu.
    RecordDeformAndComponent();
    return AskResultLoadCase(kind);
}

int ModePlotMenu(int kind)
{
    // Default for a menu ended without a deformation item; set before the menu so that a picked
    // item can override it.
    DeformMode = 1;
    if (!ChooseInMenu("DISP PLOT"))
        return 0;
    DeformItems("DISP PLOT");
    ComponentItems("DISP PLOT", DispItems, CountOf(DispItems));
    if (!AskResultStep(kind))
        return 0;
    // Needed because DeformItems puts the nodes back only when one of its items was picked.
    ReloadNodes();
    AnimationSettings.Direction = 4;
    return 1;
}

int DynamicPlotMenu(int kind)
{
    AnimationSettings.Direction = 1;
    // The spelling of this title is a key: ChooseInMenu and both item tests must be given the same
    // string, or picks are not found.
    if (!ChooseInMenu("DYNAMC PLOT"))
        return 0;
    DeformItems("DYNAMC PLOT");
    ComponentItems("DYNAMC PLOT", DynamicItems, CountOf(DynamicItems));
    if (!AskResultStep(kind))
        return 0;
    // A dynamic picture is chosen by step, so a load case combination left from a static result is
    // dropped.
    LoadCaseCombination.Count = 0;
    AnimationSettings.Direction = 2;
    return 1;
}

int TempPlotMenu(int kind)
{
    if (!ChooseInMenu("TEMP PLOT"))
        return 0;
    ComponentItems("TEMP PLOT", TempItems, CountOf(TempItems));
    LoadCaseCombination.Count = 0;
    // Without heat time steps there is nothing to ask and step 0 is used; with 5 steps, say, the
    // user is asked and a refusal ends the menu.
    if (ControlRecord.HeatTimeSteps < 1)
        CurrentResultStep = 0;
    else if (!AskResultStep(kind))
        return 0;
    ReloadNodes();
    DeformMode = 0;
    AnimationSettings.Direction = 1;
    return 1;
}

// The kind is not needed, because the steady menus ask no load case or step question that would
// depend on it.
int HeadPlotMenu(int) { return SteadyFieldMenu("HEAD PLOT", HeadItems, CountOf(HeadItems)); }
int ElePlotMenu(int) { return SteadyFieldMenu("ELE PLOT", EleItems, CountOf(EleItems)); }
