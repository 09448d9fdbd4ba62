// Beam sections of eight shapes: the section commands that make a beam group from a shape and
// its dimensions, assigned to the whole part or to the curves of the MTGID lines, and the
// section dialogs that compose them.
#include "properties/BeamSections.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "properties/GeomProp.h"
#include "properties/Material.h"
#include "properties/MaterialServices.h"
#include "properties/Purge.h"
#include "shell/CommandLine.h"
#include "shell/Dialogs.h"
#include "shell/Dispatcher.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/Pending.h"
#include "shell/ProcessPanels.h"

namespace {

// The mode values are part of the command language: they appear in the section and MTGID lines and
// are stored as the group's AssignmentType.
constexpr int ModeWhole = 1;
constexpr int ModeCurves = 4;
// A group lists the curves of positions 0 to 100 of the MTGID lines.
constexpr int SectionCurveLimit = PendingEntitySlots - 1;
constexpr double DimensionLimit = 1e16;

// How a section command names its group.
enum SectionNaming { NameFixed, NameByShape, NameByTitle };

// Describes one section command for RunSectionCommand: the prompts, limits and defaults of its
// arguments and the way its group is named.
struct SectionCommand {
    const char* Keyword;
    const char* ShapeLabel;
    // The value count is an argument of its own and is stored as given. It does not decide how
    // many dimensions are read; FloatCount does.
    int ValueDefault, ValueMin;
    int CountMin;
    // At most 5, the size of FloatLabels and of the value array in RunSectionCommand.
    int FloatCount;
    const char* FloatLabels[5];
    SectionNaming Naming;
    const char* FixedName;
};

const SectionCommand G1beam = {"G1BEAM", "Rectangle ", 2, 2, -2, 2,
                               {"Width of Section", "Height of Section"}, NameFixed,
                               "Rectangle Beam"};
const SectionCommand G2beam = {"G2BEAM", "Circle    ", 1, 1, -1, 1, {"Diameter of circle"},
                               NameFixed, "Circle Beam"};
#define BOX_LABELS \
    {"Width of beam ", "Height of beam", "Thickness of verticle", "Thickness of horizontal"}
const SectionCommand Gboxbeam = {"GBOXBEAM", "Beam id ", 4, 1, -2, 4, BOX_LABELS, NameByTitle,
                                 nullptr};
// The only command that names its group by shape: its title is still read, but serves as the name
// only for shapes other than box, T and L.
const SectionCommand Gtbeam = {"GTBEAM", "Beam id ", 4, 1, -2, 4, BOX_LABELS, NameByShape,
                               nullptr};
const SectionCommand Glbeam = {"GLBEAM", "Beam id ", 4, 1, -2, 4, BOX_LABELS, NameByTitle,
                               nullptr};
#undef BOX_LABELS
const SectionCommand G4beam = {"G4BEAM", "Box Beam  ", 4, 1, -2, 3,
                               {"Diameter of pipe  ", "Thickness of pipe ",
                                "Inner pressure of pipe"},
                               NameByTitle, nullptr};
#define I_LABELS                                                                        \
    {"Width of Beam ", "Height of Beam  ", "Thickness of web ", "Thickness of Top ", \
     "Thickness of Bottom "}
const SectionCommand Gibeam = {"GIBEAM", "Beam  ", 5, 1, -2, 5, I_LABELS, NameByTitle, nullptr};
const SectionCommand Gcbeam = {"GCBEAM", "Beam  ", 5, 1, -2, 5, I_LABELS, NameByTitle, nullptr};
#undef I_LABELS

// A title goes into the journal as one token. Commas, semicolons and control characters would
// split or end it there: refused. Blanks (the default title has one) become '_' in the title and
// in the line, with a message, so the journal carries the title whole.
int MakeTitleToken(char* title)
{
    // Works in place, in one pass: a forbidden character ends it with 0, and the caller then drops
    // the title. "My Beam" becomes "My_Beam".
    int blanks = 0;
    for (char* p = title; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == ',' || c == ';' || c < 0x20 || c == 0x7f) {
            PrintMessage("Error: A beam title cannot hold commas or semicolons.");
            return 0;
        }
        if (c == ' ') {
            *p = '_';
            blanks = 1;
        }
    }
    if (!blanks) return 1;
    // NextToken already stands behind the title, so the title's own slot is the one before it. The
    // range test keeps the write inside TokenList.
    if (NextToken > 0 && NextToken <= MaxTokens)
        std::snprintf(TokenList[NextToken - 1], TokenSize, "%s", title);
    char text[80];
    std::snprintf(text, sizeof text, "The beam title is written as \"%s\".", title);
    PrintMessage(text);
    return 1;
}

int CurvesListed(int n)
{
    // The whole list is checked before the caller changes a curve or a group. Entries count from
    // 0, while the message shows the number from 1. The caller must have limited n to the size of
    // the list first.
    for (int i = 0; i < n; ++i) {
        const int c = PendingEntityList[i];
        if (c < 0 || c >= CurveCount) {
            char text[80];
            std::snprintf(text, sizeof text, "Error: The curve %d does not exist.", c + 1);
            PrintMessage(text);
            return 0;
        }
    }
    return 1;
}

int TableFull(int dropping)
{
    // `dropping` is the number of groups the caller is about to purge. A full table still has room
    // for the new group if at least one of them goes. The limit message is shown here, so callers
    // just return 0.
    if (GeomPropCount - dropping < GeomPropCapacity) return 0;
    GpropLimitMessage();
    return 1;
}

void NameGroup(char* out, std::size_t size, const SectionCommand& c, int shape, const char* title)
{
    // The title is the fallback, so a shape without a fixed name keeps it. GTBEAM with shape 8,
    // for example, gives "L Beam" whatever title was typed.
    const char* name = title;
    if (c.Naming == NameFixed) {
        name = c.FixedName;
    } else if (c.Naming == NameByShape) {
        // The four dimensions of GTBEAM also describe a box or an L.
        if (shape == BeamShapeBox) name = "Box Beam";
        else if (shape == BeamShapeT) name = "T Beam";
        else if (shape == BeamShapeL) name = "L Beam";
    }
    std::snprintf(out, size, "%s", name);
}

// The title: its first token, and the tokens after it joined to it, so a title longer than
// one token of the command language reaches the group whole. A title of more than 39
// characters is refused rather than cut.
int ReadSectionTitle(char* title, std::size_t size)
{
    char first[TokenSize];
    if (!GetStringArg(first, "Beam Title", "Beam title", 0)) return 0;
    if (!MakeTitleToken(first)) return 0;
    std::size_t used = std::strlen(first);
    std::snprintf(title, size, "%s", first);
    // The pieces are joined without a separator, so "Box" and "Beam" give "BoxBeam". Advancing
    // NextToken itself marks the joined tokens as used.
    for (; NextToken < TokenCount && NextToken < MaxTokens; ++NextToken) {
        const std::size_t more = std::strlen(TokenList[NextToken]);
        // The equal case is refused because the terminating null needs a place: with a size of 40,
        // 30 + 9 characters fit and 30 + 10 do not.
        if (used + more >= size) {
            char text[96];
            std::snprintf(text, sizeof text, "Error: A beam title holds at most %d characters.",
                          static_cast<int>(size) - 1);
            PrintMessage(text);
            return 0;
        }
        // The extra byte copies the terminating null, so the title is a complete string after each
        // round.
        std::memcpy(title + used, TokenList[NextToken], more + 1);
        used += more;
    }
    return 1;
}

int RunSectionCommand(const SectionCommand& c)
{
    // Without curves there is nothing to assign to, except in automatic mesh mode 6, where the
    // command may run before curves exist.
    if (CurveCount == 0 && AutoMeshMode != 6) {
        ShowMessage(235);
        return 0;
    }
    int shape = 1, valueCount = c.ValueDefault, mode = 0, n = 0;
    // The order of these reads is the format of the line, which the dialogs also compose. "G1BEAM
    // 1 2 1 1 10 20 BeamRectangle" reads as shape 1, two values, mode 1, count 1, width 10, height
    // 20 and the title.
    if (!GetIntArg(&shape, 1, 1, 10, c.ShapeLabel, 0)) return 0;
    if (!GetIntArg(&valueCount, c.ValueDefault, c.ValueMin, 10, "num", 0)) return 0;
    if (!GetIntArg(&mode, 0, 0, 10, "Gprop type 1:whole, 2:Curve", 0)) return 0;
    // Negative counts pass this prompt. StoreBeamSectionGroup refuses them for listed curves and
    // does not use the count for the whole part.
    if (!GetIntArg(&n, 0, c.CountMin, 100000, "Curve index", 0)) return 0;
    // Five places for every command; those beyond FloatCount stay zero and are not handed on as
    // values.
    float v[5] = {};
    for (int i = 0; i < c.FloatCount; ++i)
        if (!GetFloatArg(&v[i], 1.0, -DimensionLimit, DimensionLimit, c.FloatLabels[i], 0))
            return 0;
    char title[GeomPropNameSize];
    // The title is read even when the group has a fixed name, so its token is consumed and its
    // characters are checked for the journal in every case.
    if (!ReadSectionTitle(title, sizeof title)) return 0;
    MaterialServices.SelectDrawingWindow();
    char name[GeomPropNameSize];
    NameGroup(name, sizeof name, c, shape, title);
    return StoreBeamSectionGroup(mode, n, name, shape, valueCount, v, c.FloatCount);
}

}  // namespace

int StoreBeamSectionGroup(int mode, int n, const char* name, int shape, int valueCount,
                          const float* v, int count)
{
    // An unknown mode stores nothing yet counts as done, so the command does not fail on it.
    if (mode != ModeWhole && mode != ModeCurves) return 1;
    if (mode == ModeWhole) {
        // The whole part replaces the truss and beam groups, so their places count as free. The
        // test comes before the purge: a refusal here leaves the old groups as they were.
        if (TableFull(GeomPropDropCount(GeomPropTruss, GeomPropBeam))) return 0;
        if (!PurgeLineProps()) return 0;
    } else {
        // This range test has to precede CurvesListed, which reads the first n places of
        // PendingEntityList.
        if (n < 0 || n > SectionCurveLimit) {
            char text[96];
            std::snprintf(text, sizeof text,
                          "Error: A beam section lists 0 to %d curves, not %d.", SectionCurveLimit,
                          n);
            PrintMessage(text);
            return 0;
        }
        if (!CurvesListed(n)) return 0;
        // Nothing counts as dropped here: the purge for listed curves comes after the new group is
        // stored, so a free record is needed now.
        if (TableFull(0)) return 0;
    }
    // Taken after PurgeLineProps, which can lower the count. An index read earlier could point
    // past the end of the packed table.
    const int g = GeomPropCount;
    GeomPropRecord& r = GeomPropTable[g];
    // A record left behind by a purge may still hold words of another group.
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    std::snprintf(r.Name, sizeof r.Name, "%s", name);
    const int16_t w = static_cast<int16_t>(g);
    if (mode == ModeWhole) {
        // Each curve points to the new group, while the group itself lists none: EntityCount stays
        // 0 from the clearing above.
        for (int i = 0; i < CurveCount; ++i) CurveTable[i].PropertyGroup = w;
    } else {
        for (int i = 0; i < n; ++i) {
            // The link is kept on both sides, the curve in the group's list and the group in the
            // curve's record. A change to one needs the other.
            r.Entities[i] = PendingEntityList[i];
            CurveTable[PendingEntityList[i]].PropertyGroup = w;
        }
        r.EntityCount = n;
    }
    r.AssignmentType = mode;
    r.ElementKind = GeomPropBeam;
    r.Shape = shape;
    r.ValueCount = valueCount;
    r.Layout = GeomPropPlainLayout;
    r.LayerCount = 1;
    // Bounded by the slots of the record as well as by `count`. The slots behind the dimensions,
    // such as the end releases in 5 and 6, stay zero until an attribute is set.
    for (int i = 0; i < count && i < GeomPropValueSlots; ++i) r.Values[i] = v[i];
    // The count goes up once the record is filled and before the purge below, which has to see the
    // new group as part of the table. After that purge neither `g` nor `r` may be relied on.
    ++GeomPropCount;
    if (mode == ModeWhole) {
        WholePartPropFamily = 4;
    } else {
        // The groups the listed curves left behind go; the new one may move down.
        PurgeGeomProps();
    }
    return 1;
}

namespace {

// ---- Dialogs ------------------------------------------------------------------------------

struct SectionDialog {
    const char* Title;
    const char* Template;
    // Takes no arguments; RunSectionFields hands it the title, template and picture through
    // globals.
    int (*Launch)();
    DialogCallbackFn Picture;    // through DialogCallback; null: the dialog draws its own
    int FieldCount;
    // May be smaller than FieldCount, for values that are allowed to be zero.
    int CheckedCount;            // fields with a zero check, from the first
    // Letters[i] names field i, so the string needs at least CheckedCount characters in field
    // order.
    const char* Letters;         // of the zero messages
    const char* Noun;
    const char* Keyword;
    int Shape;
    int ValueCount;
    const char* Title2;          // the title on the line
};

// No picture is given for the rectangle, circle and pipe: RegisterBeamSectionActions hands theirs
// to DialogServices.
const SectionDialog RectDialog = {"Input Rectangular Beam", "TestDlg_b_rect",
                                  RunRectSectionDialog, nullptr, 2, 2, "WH", "rectangular",
                                  "G1BEAM", BeamShapeRectangle, 2, "BeamRectangle"};
const SectionDialog CircleDialog = {"Input Circle Beam", "TestDlg_b_circ", RunCircSectionDialog,
                                    nullptr, 1, 1, "d", "circular", "G2BEAM", BeamShapeCircle, 1,
                                    "BeamCircle"};
// The box, T and L dialogs share one template and launcher. The picture tells the user which wall
// a and b mean.
const SectionDialog BoxDialog = {"Input Box Beam", "TestDlg_b_box", RunBoxSectionDialog,
                                 DrawBoxSection, 4, 4, "whab", "box", "GBOXBEAM", BeamShapeBox, 4,
                                 "BoxBeam"};
const SectionDialog TDialog = {"Input T-Beam Parameters", "TestDlg_b_box", RunBoxSectionDialog,
                               DrawTSection, 4, 4, "whab", "T", "GTBEAM", BeamShapeT, 4, "TBeam"};
const SectionDialog LDialog = {"Input L-Beam Parameters", "TestDlg_b_box", RunBoxSectionDialog,
                               DrawLSection, 4, 4, "whab", "L", "GLBEAM", BeamShapeL, 4, "LBeam"};
// Three fields but two checks: the diameter and the wall must not be zero, while a pipe without
// inner pressure is accepted.
const SectionDialog PipeDialog = {"Input Pipe Beam", "TestDlg_b_pipe", RunPipeSectionDialog,
                                  nullptr, 3, 2, "dap", "pipe", "G4BEAM", BeamShapePipe, 3,
                                  "PipeBeam"};
// The I and C dialogs take five values with a picture, as the beam data dialog does.
const SectionDialog IDialog = {"Input I-Beam Parameters", "TestDlg_i_beam", RunBeamDataDialog,
                               DrawISection, 5, 5, "whabc", "I", "GIBEAM", BeamShapeI, 5, "IBeam"};
const SectionDialog CDialog = {"Input C-Beam Parameters", "TestDlg_i_beam", RunBeamDataDialog,
                               DrawCSection, 5, 5, "whabc", "C", "GCBEAM", BeamShapeC, 5, "CBeam"};


}  // namespace

int RunSectionFields(const char* title, const char* templ, DialogCallbackFn picture,
                     int (*launch)())
{
    // These globals must be filled before `launch`, which has no parameters to receive them.
    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", title);
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", templ);
    SetBeamDialogIds();
    // The callback is put back after a cancelled dialog too, so this picture does not appear in
    // the next dialog that uses the global. With a null `picture` the current callback stays in
    // force.
    const DialogCallbackFn saved = DialogCallback;
    if (picture) DialogCallback = picture;
    launch();
    DialogCallback = saved;
    // The cancel is consumed here and turned into the result 0, so the flag does not reach a later
    // command.
    if (CancelFlag) {
        CancelFlag = 0;
        return 0;
    }
    return 1;
}

// The "G BEAM" choice of a section or data dialog: the whole part, or picked curves (one MTGID
// line each). 1 with *mode set and PendingEntityCount above 0; 0 for Quit, no choice or nothing
// picked. `noCurveMessage` is the message shown for a model without curves.
int ChooseBeamTargets(int* mode, int noCurveMessage)
{
    if (!ChooseInMenu("G BEAM")) return 0;
    if (CurveCount == 0) {
        ShowMessage(noCurveMessage);
        return 0;
    }
    if (IsMenuItemPicked("G BEAM", "Quit")) return 0;
    if (IsMenuItemPicked("G BEAM", "Curve")) {
        *mode = ModeCurves;
        // The count doubles as the position of the next pick, so it starts at 0.
        PendingEntityCount = 0;
        MaterialServices.RedrawBcLoads();
        ShowStatus(1);
        ShowMessage(1);
        MaterialServices.DrawCurves();
        for (;;) {
            // Tested before each pick. Reaching the limit ends the picking but keeps the curves
            // already taken.
            if (PendingEntityCount >= SectionCurveLimit) {
                char text[96];
                std::snprintf(text, sizeof text,
                              "At most %d curves can be picked for one group.", SectionCurveLimit);
                PrintMessage(text);
                break;
            }
            const int c = MaterialServices.PickCurve();
            if (c < 0) break;
            MaterialServices.CurveInfo(c);
            char line[64];
            // The position is the count before this pick: a third pick that returns 7 runs
            // "MTGID,4,2,7".
            std::snprintf(line, sizeof line, "MTGID,%d,%d,%d", ModeCurves, PendingEntityCount, c);
            // The count rises only after the line has run, so a failed line leaves no gap in the
            // list and the earlier picks remain usable.
            if (!RunCommand(line)) break;
            ++PendingEntityCount;
        }
    } else if (IsMenuItemPicked("G BEAM", "Whole part")) {
        *mode = ModeWhole;
        // The whole part needs no list; 1 merely satisfies the test below and fills the count
        // place of the command line.
        PendingEntityCount = 1;
    }
    // If no item matched, the count is the caller's, which is why both callers in this file set it
    // to 0 before they open their dialog.
    return PendingEntityCount > 0 ? 1 : 0;
}

namespace {

int RunSectionDialog(const SectionDialog& d)
{
    PendingEntityCount = 0;
    if (!RunSectionFields(d.Title, d.Template, d.Picture, d.Launch)) return 0;
    double v[5] = {};
    // The values start at entry 2 of the field table. Empty or non-numeric text gives 0 from atof,
    // so the check below also catches a field left blank.
    for (int i = 0; i < d.FieldCount; ++i) v[i] = std::atof(DialogFieldTable[2 + i].ResultText);
    for (int i = 0; i < d.CheckedCount; ++i) {
        // The first zero stops the dialog before targets are chosen, so no curve is picked for a
        // section that cannot be used.
        if (v[i] != 0.0) continue;
        char text[96];
        std::snprintf(text, sizeof text, "The %c of the %s beam is zero. Please try again.",
                      d.Letters[i], d.Noun);
        ui::ShowMessageBox(MainWindow, "Beam Section", text, ui::BoxOk, ui::IconInfo);
        return 0;
    }
    int mode = 0;
    if (!ChooseBeamTargets(&mode, 235)) return 0;
    char line[256];
    int at = std::snprintf(line, sizeof line, "%s %d %d %d %d", d.Keyword, d.Shape, d.ValueCount,
                           mode, PendingEntityCount);
    // snprintf returns the length it would have needed, so `at` can pass the end of the buffer.
    // The test stops the loop before the remaining size would wrap round. %g keeps six significant
    // digits: 1234567 is written as 1.23457e+06.
    for (int i = 0; i < d.FieldCount && at > 0 && at < static_cast<int>(sizeof line); ++i)
        at += std::snprintf(line + at, sizeof line - static_cast<std::size_t>(at), " %g", v[i]);
    if (at > 0 && at < static_cast<int>(sizeof line))
        std::snprintf(line + at, sizeof line - static_cast<std::size_t>(at), " %s", d.Title2);
    // The dialog stores nothing itself. Its line takes the same way as a typed one, so both meet
    // the same checks in RunSectionCommand.
    return RunCommand(line) ? 1 : 0;
}

}  // namespace

// The keyword binding takes a plain function without arguments, so each command has a small
// function that supplies its description.
int ExecG1beam() { return RunSectionCommand(G1beam); }
int ExecG2beam() { return RunSectionCommand(G2beam); }
int ExecGboxbeam() { return RunSectionCommand(Gboxbeam); }
int ExecGtbeam() { return RunSectionCommand(Gtbeam); }
int ExecGlbeam() { return RunSectionCommand(Glbeam); }
int ExecG4beam() { return RunSectionCommand(G4beam); }
int ExecGibeam() { return RunSectionCommand(Gibeam); }
int ExecGcbeam() { return RunSectionCommand(Gcbeam); }

int RectBeamDialog() { return RunSectionDialog(RectDialog); }
int CircleBeamDialog() { return RunSectionDialog(CircleDialog); }
int BoxBeamDialog() { return RunSectionDialog(BoxDialog); }
int TBeamDialog() { return RunSectionDialog(TDialog); }
int LBeamDialog() { return RunSectionDialog(LDialog); }
int PipeBeamDialog() { return RunSectionDialog(PipeDialog); }
int IBeamDialog() { return RunSectionDialog(IDialog); }
int CBeamDialog() { return RunSectionDialog(CDialog); }

// Sections given by area, Is, It, w and h rather than by shape. The flow is that of
// RunSectionDialog without zero checks and without a title.
int DefineBeamSectionData()
{
    PendingEntityCount = 0;
    if (!RunSectionFields("Input Beam Parameters", "TestDlg_b_data", DrawDataSection,
                          RunBeamDataDialog))
        return 0;
    double v[5];
    for (int i = 0; i < 5; ++i) v[i] = std::atof(DialogFieldTable[2 + i].ResultText);
    int mode = 0;
    if (!ChooseBeamTargets(&mode, 147)) return 0;
    char line[256];
    // Unlike the shape commands, GBEAM takes the mode and the curve count first and then the
    // number of values, here fixed at 5. For the whole part the line starts "GBEAM,1,1,5,".
    std::snprintf(line, sizeof line, "GBEAM,%d,%d,%d,%g,%g,%g,%g,%g", mode, PendingEntityCount, 5,
                  v[0], v[1], v[2], v[3], v[4]);
    return RunCommand(line) ? 1 : 0;
}

// Run this before the section keywords or dialogs are used: it binds the executors and also
// registers the beam attribute and AISC actions.
int RegisterBeamSectionActions()
{
    static const struct {
        const char* Keyword;
        CommandExecutor Executor;
    } executors[] = {
        {"G1BEAM", ExecG1beam}, {"G2BEAM", ExecG2beam}, {"GBOXBEAM", ExecGboxbeam},
        {"GTBEAM", ExecGtbeam}, {"GLBEAM", ExecGlbeam}, {"G4BEAM", ExecG4beam},
        {"GIBEAM", ExecGibeam}, {"GCBEAM", ExecGcbeam},
    };
    for (const auto& x : executors) BindKeywordExecutor(x.Keyword, x.Executor);
    RegisterBeamAttributeActions();
    RegisterAiscActions();
    // These three dialogs pass no picture to RunSectionFields, so their drawing functions are
    // supplied here.
    DialogServices.PaintCircleSection = DrawCircleSection;
    DialogServices.PaintRectSection = DrawRectangleSection;
    DialogServices.PaintPipeSection = DrawPipeSection;
    return 1;
}
