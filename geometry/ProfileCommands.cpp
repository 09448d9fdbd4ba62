// GEOMETRY "Extrude", "Rotate" and "Blend": the operators of types 1 to 3, the blend dialog and
// its stage tables, the shell/solid choice, and the replays of the three types. See Profile.h.
#include "geometry/Profile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "geometry/GeometryCommands.h"
#include "graphics/Topology.h"
#include "graphics/VectorMath.h"
#include "platform/ui/ui.h"
#include "shell/CommandLine.h"
#include "shell/DialogStandin.h"
#include "shell/Dispatcher.h"

// Gathers the user's values for an extrusion, a revolution or a blend into one OperatorRecord,
// appends it with AddOperator and then regenerates the model. No command writes geometry itself:
// the replay routines restore the operator's section, look for its profile surface and hand the
// record's words to the generators. The word layout is therefore a contract between each command
// and its replay, and both sides must change together. The two stage tables and SeamMergeFlag are
// state shared outside the record. RegisterProfileActions ties the replays and the stage services
// to the history.
float BlendStageHeights[BlendStageCapacity] = {};
float BlendStageRatios[BlendStageCapacity] = {};

namespace {

constexpr double kValueLimit = 1e16;
// The operator keeps its angle in degrees while the generators take radians: 90 becomes about
// 1.5708.
constexpr float kDegreeFactor = 0.017453292f;
constexpr const char* BlendTemplate = "TestDlg_v3_blend";

GeometryCommandServiceTable& Svc()
{
    return GeometryCommandServices;
}

// An index outside the table returns 0 and leaves both outputs as the caller had them.
int GetStage(int stage, float* height, float* ratio)
{
    if (stage < 0 || stage >= BlendStageCapacity)
        return 0;
    *height = BlendStageHeights[stage];
    *ratio = BlendStageRatios[stage];
    return 1;
}

int SetStage(int stage, float height, float ratio)
{
    if (stage < 0 || stage >= BlendStageCapacity)
        return 0;
    BlendStageHeights[stage] = height;
    BlendStageRatios[stage] = ratio;
    return 1;
}

void ArrowOfLastVolume()
{
    if (VolumeCount <= 0)
        return;
    const VolumeRecord& v = VolumeTable[VolumeCount - 1];
    // BuildVolume puts the base surface in slot 0 and the end surface in slot 1, so the arrow goes
    // on the end surface. A volume with fewer than two surfaces has no slot 1 to read.
    if (v.SurfaceCount >= 2)
        Svc().DrawFeatureArrow(v.Surfaces[1]);
}

// The blend dialog's template, when no fuller template table has defined it.
void DefineBlendTemplate()
{
    if (ui::FindDialogTemplate(BlendTemplate) >= 0)
        return;
    // Static, because t.controls points at this array and must not dangle once the function
    // returns. The edit ids 102 to 104 must match those BlendExtrusionDialog writes into
    // DialogFieldTable.
    static const ui::ControlSpec c[] = {
        {ui::ControlLabel, 2126, "Line Ratio of One Stage", 8, 8, 90, 10, 0},
        {ui::ControlEdit, 102, "", 100, 6, 50, 12, 0},
        {ui::ControlLabel, 2127, "Height of One Stage", 8, 24, 90, 10, 0},
        {ui::ControlEdit, 103, "", 100, 22, 50, 12, 0},
        {ui::ControlLabel, 2128, "Number of Stages", 8, 40, 90, 10, 0},
        {ui::ControlEdit, 104, "", 100, 38, 50, 12, 0},
        {ui::ControlButton, 1, "OK", 20, 62, 50, 14, ui::ControlDefaultButton},
        {ui::ControlButton, 2, "Cancel", 90, 62, 50, 14, 0},
    };
    ui::DialogTemplate t;
    t.name = "TESTDLG_V3_BLEND";
    t.width = 161;
    t.height = 84;
    t.caption = "Blend Extrusion";
    t.controls = c;
    t.controlCount = static_cast<int>(sizeof c / sizeof c[0]);
    ui::DefineDialogTemplate(t);
}

// A typed number of the dialog; an empty text takes the default. 0 for text that is no number.
int ReadNumber(const char* text, double def, double* out)
{
    // Leading spaces go first, so a field holding only spaces counts as empty and takes the
    // default.
    while (*text == ' ')
        ++text;
    if (!*text) {
        *out = def;
        return 1;
    }
    char* end = nullptr;
    *out = std::strtod(text, &end);
    while (end && *end == ' ')
        ++end;
    // The whole text must be used up: "1.5 " passes, "1.5x" and "abc" fail. The finite test is
    // needed because strtod also accepts "inf" and "nan". A refused text may still have changed
    // *out.
    return end && *end == '\0' && std::isfinite(*out) ? 1 : 0;
}

// "The ratio of the first stair", ... "The ratio of 4-th stair"; heights add the unit.
void Label(char* out, int size, const char* what, int stage, const char* unit)
{
    static const char* const Ordinals[] = {"first", "second", "third"};
    char name[32];
    // The stage counts from 0, and only the first three have a word in Ordinals; stage 3 is shown
    // as "4-th".
    if (stage < 3)
        std::snprintf(name, sizeof name, "the %s", Ordinals[stage]);
    else
        std::snprintf(name, sizeof name, "%d-th", stage + 1);
    if (unit)
        std::snprintf(out, static_cast<std::size_t>(size), "The %s of %s stair (%s)", what, name,
                      unit);
    else
        std::snprintf(out, static_cast<std::size_t>(size), "The %s of %s stair", what, name);
}

// Each stage's value asked in turn, the previous answer as the next default.
int AskStages(float* values, int stages, const char* what, const char* unit)
{
    // The first question offers 1.0. With three stages, answering 2 and then accepting the default
    // twice gives 2, 2, 2.
    float previous = 1.0f;
    for (int i = 0; i < stages; ++i) {
        char label[160];
        Label(label, sizeof label, what, i, unit);
        float v = previous;
        if (!GetFloatArg(&v, previous, -kValueLimit, kValueLimit, label, 1))
            return 0;
        values[i] = v;
        previous = v;
    }
    return 1;
}

// The profile surface of a restored section, -1 when the profile does not close (message 101
// from the closure test, then `message` when it is not 0).
int ProfileOfSection(const SectionRecord* section, int message)
{
    // The section has to be restored before the closure test, which takes no section argument and
    // works on the live tables. A failed restore also returns -1, so callers cannot tell it from
    // an open outline.
    if (!RestoreSection(*section))
        return -1;
    int surface = -1;
    if (PlaneSurfaceNormal(&surface) && surface >= 0)
        return surface;
    if (message)
        Svc().ShowMessage(message);
    return -1;
}

void Words(const OperatorRecord* op, int first, float* out)
{
    for (int i = 0; i < 3; ++i)
        out[i] = OperatorFloat(*op, first + i);
}

} // namespace

void ResetBlendStages()
{
    std::memset(BlendStageHeights, 0, sizeof BlendStageHeights);
    std::memset(BlendStageRatios, 0, sizeof BlendStageRatios);
}

// ---------------------------------------------------------------------------------------------
// Commands
// ---------------------------------------------------------------------------------------------

int RefuseWithoutProfile()
{
    Svc().ShowMessage(82);
    Svc().PrintMessage("A profile is made in a sketch: GEOMETRY > Sketch, draw a closed outline, then Done.");
    return 0;
}

int ProfileToSolid(int mode)
{
    if (!HasSections()) {
        return RefuseWithoutProfile();
    }
    OperatorRecord r{};
    r.Word[1] = mode;
    r.Word[2] = 2;
    r.Word[3] = 0;
    // The closure test runs only when no surface exists; a surface already in the table is taken
    // as a closed profile.
    if (SurfaceCount == 0 && !CheckSectionProfileClosed()) {
        // Word 2 set to 1 sends the replay to the shell generators, and word 3 holds
        // ShellOpenCurves, which makes them sweep the loose curves without needing a surface.
        r.Word[2] = 1; // open curves
        r.Word[3] = 1;
    }
    if (mode == OperatorProfileExtrusion) {
        PromptUnitIndex = 0;
        float length = 0.0f;
        if (!GetFloatArg(&length, Svc().GridUnits(), -kValueLimit, kValueLimit,
                         "Extrusion distance", 1))
            return 0;
        // The sign is kept. For a closed profile ExtrusionContext turns the direction to the side
        // of the profile normal, so a negative length sweeps against that normal.
        SetOperatorFloat(r, 6, length);
        SetOperatorFloat(r, 16, 0.0f);
        SetOperatorFloat(r, 17, 0.0f);
        SetOperatorFloat(r, 18, 1.0f);
    } else {
        // Cleared before the question so that a merge chosen for an earlier revolution does not
        // carry over to this one.
        SeamMergeFlag = 0;
        PromptUnitIndex = 2;
        float angle = 0.0f;
        if (!GetFloatArg(&angle, 0.0, -kValueLimit, kValueLimit, "Revolve angle in degrees", 1))
            return 0;
        // 360 is exact in a float, so the plain comparison works for 360 and -360; at 359.9 there
        // is no seam to merge and nothing is asked.
        if (std::fabs(angle) == 360.0f) {
            const int answer = Svc().MessageBox(
                "NOTE: Merge Info", "Do you want to merge between two surfaces of 0 and 360 degrees?",
                ui::BoxYesNoCancel, ui::IconQuestion);
            if (answer == ui::AnswerCancel)
                return 0;
            if (answer == ui::AnswerYes)
                SeamMergeFlag = 1;
        }
        // The merge choice travels with the operator (an integer word of its journal block),
        // so a later revolution cannot change how this one is rebuilt.
        r.Word[5] = SeamMergeFlag;
        SetOperatorFloat(r, 7, angle);
        float a[3], b[3], d;
        HistoryServices.GetRotationAxis(a, b);
        FltDistance(&d, a, b, 3);
        // An axis whose two points coincide has no direction, so the Y axis through the origin
        // replaces it. Written as a negated test, it also catches a distance that is not a number.
        if (!(d > 0.0f)) {
            a[0] = 0.0f, a[1] = 1.0f, a[2] = 0.0f;
            b[0] = b[1] = b[2] = 0.0f;
        }
        for (int i = 0; i < 3; ++i) {
            SetOperatorFloat(r, 16 + i, a[i]);
            SetOperatorFloat(r, 19 + i, b[i]);
        }
    }
    return AddOperator(r);
}

int ExtrudeProfile()
{
    // These steps run before the length is asked, so cancelling the question does not undo them.
    Svc().DeleteAutoMesh();
    Svc().ClearScreen();
    Svc().ShowHint(102);
    Svc().ShowHint(101);
    Svc().ShowHint(100);
    if (!ProfileToSolid(OperatorProfileExtrusion))
        return 0;
    // The arrow reads the last volume of the table, so it can be drawn only after regeneration has
    // rebuilt the geometry.
    RegenerateGeometry();
    ArrowOfLastVolume();
    Svc().PrintMessage("Extrude is done. Doen. Success.");
    return 1;
}

int RotateProfile()
{
    Svc().DeleteAutoMesh();
    Svc().ClearScreen();
    Svc().ShowHint(106);
    Svc().ShowHint(104);
    Svc().ShowHint(103);
    if (!ProfileToSolid(OperatorProfileRevolution))
        return 0;
    RegenerateGeometry();
    ArrowOfLastVolume();
    Svc().PrintMessage("Rotate is done. Done. Success.");
    return 1;
}

// A zero means "ask for each stage", so a uniform ratio or height of 0 cannot be given. With 3
// stages, ratio 0.75 and height 0, the ratios become 0.75 three times and three heights are asked.
int FillBlendStages(int stages, float height, float ratio)
{
    if (stages < 0)
        stages = 0;
    if (stages > BlendStageCapacity)
        stages = BlendStageCapacity;
    // Answers collect in local copies, so cancelling a height question also drops the ratios
    // already typed. Starting from the current tables keeps the entries beyond the stage count.
    float heights[BlendStageCapacity], ratios[BlendStageCapacity];
    std::memcpy(heights, BlendStageHeights, sizeof heights);
    std::memcpy(ratios, BlendStageRatios, sizeof ratios);
    if (ratio == 0.0f) {
        if (!AskStages(ratios, stages, "ratio", nullptr))
            return 0;
    } else {
        for (int i = 0; i < stages; ++i)
            ratios[i] = ratio;
    }
    if (height == 0.0f) {
        if (!AskStages(heights, stages, "height", Svc().LengthUnitName()))
            return 0;
    } else {
        for (int i = 0; i < stages; ++i)
            heights[i] = height;
    }
    std::memcpy(BlendStageHeights, heights, sizeof heights);
    std::memcpy(BlendStageRatios, ratios, sizeof ratios);
    return 1;
}

int BlendExtrusionDialog(int mode)
{
    if (!HasSections()) {
        return RefuseWithoutProfile();
    }
    OperatorRecord r{};
    r.Word[1] = mode;
    r.Word[2] = 2;
    DefineBlendTemplate();
    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", "Blend Extrusion");
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", BlendTemplate);
    // In the order of controls 102 to 104: ratio, height, number of stages. ReadNumber is given
    // the same values below as its defaults for empty fields.
    static const char* const Defaults[3] = {"0.75", "1.0", "1"};
    for (int i = 0; i < 3; ++i) {
        DialogFieldTable[2 + i].ControlId = 102 + i;
        std::snprintf(DialogFieldTable[2 + i].DefaultText, DialogTextSize, "%s", Defaults[i]);
        // Cleared so that an answer left from an earlier dialog cannot be read as this one's.
        DialogFieldTable[2 + i].ResultText[0] = '\0';
    }
    RunThreeValueDialog();
    if (CancelFlag) {
        // The flag is global, so it is consumed here rather than left set for the next command
        // that tests it.
        CancelFlag = 0;
        return 0;
    }
    // The stage count must be a whole number from 1 to BlendStageCapacity, so 2.5 is refused; this
    // also keeps the later integer cast exact. A ratio or height of 0 passes, as the request to
    // ask per stage.
    double ratio = 0, height = 0, stages = 0;
    if (!ReadNumber(DialogFieldTable[2].ResultText, 0.75, &ratio)
        || !ReadNumber(DialogFieldTable[3].ResultText, 1.0, &height)
        || !ReadNumber(DialogFieldTable[4].ResultText, 1.0, &stages) || stages < 1
        || stages > BlendStageCapacity || stages != std::floor(stages)) {
        Svc().PrintMessage("Error: Input value is out of range!");
        return 0;
    }
    // A 0 stored in word 11 or word 6 tells the replay to take that value from the stage tables
    // instead.
    SetOperatorFloat(r, 11, static_cast<float>(ratio));
    SetOperatorFloat(r, 6, static_cast<float>(height));
    // Stored as a plain integer, unlike its neighbours, and read back the same way by the replay.
    r.Word[12] = static_cast<int32_t>(stages);
    // Only the blend of an open outline uses this direction; stages of a closed profile rise along
    // their own surface normal.
    SetOperatorFloat(r, 16, 0.0f);
    SetOperatorFloat(r, 17, 0.0f);
    SetOperatorFloat(r, 18, 1.0f);
    // A cancelled stage question appends nothing.
    if (!FillBlendStages(r.Word[12], static_cast<float>(height), static_cast<float>(ratio)))
        return 0;
    return AddOperator(r);
}

int ExecBlend()
{
    Svc().DeleteAutoMesh();
    Svc().ClearScreen();
    Svc().ShowHint(109);
    Svc().ShowHint(108);
    Svc().ShowHint(107);
    if (!BlendExtrusionDialog(OperatorBlendExtrusion))
        return 0;
    RegenerateGeometry();
    ArrowOfLastVolume();
    return 1;
}

int ShellAttributeMenu(int* kind, int* attribute)
{
    *kind = -1;
    *attribute = 0;
    if (!Svc().ChooseInMenu("FT_type"))
        return 0;
    if (Svc().IsMenuItemPicked("FT_type", "Solid")) {
        *kind = 2;
        return 1;
    }
    if (!Svc().IsMenuItemPicked("FT_type", "Shell"))
        return 0;
    *kind = 1;
    // Leaving this menu without a choice still counts as a shell, with attribute 0: both ends are
    // then marked deleted and only the sides stay. Bits 2 and 4 together give 6, which keeps both
    // ends.
    if (Svc().ChooseInMenu("Shell attr")) {
        if (Svc().IsMenuItemPicked("Shell attr", "With bottom"))
            *attribute |= ShellWithBottom;
        if (Svc().IsMenuItemPicked("Shell attr", "With top"))
            *attribute |= ShellWithTop;
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Replays
// ---------------------------------------------------------------------------------------------

int ReplayProfileExtrusion(SectionRecord* section, OperatorRecord* op)
{
    // Needed for open curves too, since this call is what restores the section they are swept
    // from.
    const int profile = ProfileOfSection(section, 178);
    float d[3];
    Words(op, 16, d);
    const float length = OperatorFloat(*op, 6);
    // A profile of -1 is acceptable here only with attribute 1, because ExtrudeShell tests that
    // before it looks at the surface; with other attributes it returns 0.
    if (op->Word[2] == 1) {
        ModelStage = 5;
        return ExtrudeShell(profile, d, length, op->Word[3]);
    }
    if (op->Word[2] != 2)
        return 0;
    if (profile < 0) {
        // A profile that no longer closes: its curves are swept alone.
        ModelStage = 5;
        return ExtrudeCurvesOnly(d, length);
    }
    ModelStage = 4;
    return ExtrudeSolid(profile, d, length, GeneratorProfileExtrusion);
}

int ReplayProfileRevolution(SectionRecord* section, OperatorRecord* op)
{
    const int profile = ProfileOfSection(section, 179);
    float a[3], b[3];
    Words(op, 19, a);
    Words(op, 16, b);
    const float angle = OperatorFloat(*op, 7) * kDegreeFactor;
    // The operator's own merge choice, whatever the word holds now (the free-mesh driver
    // also sets it).
    const int32_t keepMerge = SeamMergeFlag;
    // The generators merge only when this flag is 1 and the angle is a full turn, so any other
    // stored value means no merge.
    SeamMergeFlag = op->Word[5] == 1 ? 1 : 0;
    int result = 0;
    if (op->Word[2] == 1) {
        ModelStage = 5;
        result = RevolveShell(profile, a, b, angle, op->Word[3]);
    } else if (op->Word[2] == 2) {
        if (profile < 0) {
            ModelStage = 5;
            result = RevolveCurvesOnly(a, b, angle);
        } else {
            ModelStage = 4;
            result = RevolveSolid(profile, a, b, angle, GeneratorProfileRevolution);
        }
    }
    // All branches meet here. An early return added above would leave this operator's choice in
    // the global flag.
    SeamMergeFlag = keepMerge;
    return result;
}

int ReplayBlendExtrusion(SectionRecord* section, OperatorRecord* op)
{
    const int profile = ProfileOfSection(section, 0);
    float d[3];
    Words(op, 16, d);
    int stages = op->Word[12];
    // The count indexes the stage tables below, so it is held to their size whatever the record
    // contains.
    if (stages < 0)
        stages = 0;
    if (stages > BlendStageCapacity)
        stages = BlendStageCapacity;
    const float ratio = OperatorFloat(*op, 11);
    const float height = OperatorFloat(*op, 6);
    if (profile < 0) {
        // BlendCurves lifts loose curves without scaling them, so an open outline is accepted only
        // at a ratio of exactly 1. Its heights come from the stage tables, not from word 6.
        if (ratio == 1.0f) {
            BlendCurves(d, stages);
            return 0;
        }
        Svc().PrintMessage("The ratio is not 1.0. Quit the blend extrusion.");
        return 1;
    }
    if (op->Word[2] != 2)
        return 0;
    // BlendSurfaceCopy checks room for its own stage only; without this test of the whole blend, a
    // full table could stop it halfway with some stages already written.
    if (!BlendStagesFit(profile, stages))
        return 0;
    // A blend of equal stages keeps its values in the operator (what OPMODIFY changes); the
    // stage tables hold the values of stages that differ.
    int surface = profile;
    // Each stage starts from the copy the previous one made, so ratios multiply and heights add
    // up. Three stages of ratio 0.75 and height 1 give outlines of 0.75, 0.5625 and about 0.42 of
    // the profile at heights 1, 2 and 3. A refused stage returns -1 and ends the loop.
    for (int i = 0; i < stages && surface >= 0; ++i) {
        const float h = height != 0.0f ? height : BlendStageHeights[i];
        const float r = ratio != 0.0f ? ratio : BlendStageRatios[i];
        surface = BlendSurfaceCopy(surface, h, r);
    }
    // Written after the stages because BlendSurfaceCopy labels its surfaces with the current
    // SolidCount; counting the solid earlier would leave them pointing at the next one.
    // BlendStagesFit has already reserved this slot.
    SolidTable[SolidCount] = SolidRecord{};
    SolidTable[SolidCount].Kind = OperatorBlendExtrusion;
    SolidTable[SolidCount].Index = SolidCount;
    ++SolidCount;
    ModelStage = 4;
    Svc().PrintMessage("The blend extrusion is done. Done. Success.");
    return 1;
}

int RegisterProfileActions()
{
    BindKeywordExecutor("BLEND", ExecBlend);
    // The blend travels in the journal as its "@OPERATOR" block; a journalled BLEND line
    // would ask the dialog again on replay and append the operator twice.
    const int i = FindKeyword("BLEND");
    // A keyword that is not found gives a negative index, which must not reach the table.
    if (i >= 0)
        KeywordTable[i].NeverJournal = 1;
    RegisterReplayRoutine(OperatorProfileExtrusion, ReplayProfileExtrusion);
    RegisterReplayRoutine(OperatorProfileRevolution, ReplayProfileRevolution);
    RegisterReplayRoutine(OperatorBlendExtrusion, ReplayBlendExtrusion);
    // Through these two pointers the history can read and write stage values with the index
    // checked, without touching the tables directly.
    HistoryServices.GetBlendStage = GetStage;
    HistoryServices.SetBlendStage = SetStage;
    return 1;
}
