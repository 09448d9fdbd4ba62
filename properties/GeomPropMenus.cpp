// The GPROP menu flows: shell thickness, truss area, composite shell and beam section, and the
// lumped mass of the mesh menus. Each picks its entities, fills its dialogs and composes the
// journalled lines (one MTGID line per picked entity, then the defining command).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "graphics/GraphicsServices.h"
#include "graphics/Picking.h"
#include "properties/BeamSections.h"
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
#include "shell/Settings.h"

namespace {

// Leads the user through menus, picks and dialogs and turns the answers into command lines for
// RunCommand, which does the storing; only a whole-part composite empties the table directly. The
// item functions at the end prepare the screen, call a Define flow and let ReportGroup print the
// group number if the flow returned 1. Picks travel as MTGID lines with PendingEntityCount as
// their position, so a flow resets that count before picking. DialogFieldTable and CancelFlag are
// shared between dialogs: fields are filled before each run, and a cancel is cleared before the
// flow ends.
constexpr int ModeWhole = 1;
constexpr int ModeSurfaces = 2;
constexpr int ModeCurves = 4;
// The MTGID positions a group can list (0 to 100).
constexpr int PickLimit = PendingEntitySlots - 1;

void Hints(int a, int b, int c)
{
    ShowHint(a);
    ShowHint(b);
    ShowHint(c);
}

// Returns 1 when the caller must stop, the reverse of the Define flows, where 1 means done.
// NoCurves and PickLimitReached follow the same sense.
int FemapRefuses()
{
    if (MaterialServices.FemapLinkMode() != 1) return 0;
    MaterialServices.FemapModeNotice();
    return 1;
}

int NoCurves()
{
    if (CurveCount > 0) return 0;
    ShowMessage(147);
    return 1;
}

int PickLimitReached()
{
    // The count is also the next free position, so with a limit of 100 the last accepted pick goes
    // to position 99.
    if (PendingEntityCount < PickLimit) return 0;
    char text[80];
    std::snprintf(text, sizeof text, "At most %d entities can be picked for one group.", PickLimit);
    PrintMessage(text);
    return 1;
}

// Picks surfaces or curves until a pick is cancelled, with one MTGID line each.
void PickEntities(int kind, const char* format)
{
    for (;;) {
        if (PickLimitReached()) break;
        const int e = kind == ModeSurfaces ? MaterialServices.PickSurface()
                                           : MaterialServices.PickCurve();
        if (e < 0) break;
        if (kind == ModeSurfaces) MaterialServices.SurfaceInfo(e);
        else MaterialServices.CurveInfo(e);
        char line[64];
        std::snprintf(line, sizeof line, format, kind, PendingEntityCount, e);
        // A refused line ends the picking without raising the count, so the positions in use stay
        // consecutive from 0.
        if (!RunCommand(line)) break;
        ++PendingEntityCount;
    }
}

void SetField(int slot, int id, const char* text)
{
    DialogFieldTable[slot].ControlId = id;
    std::snprintf(DialogFieldTable[slot].DefaultText, DialogTextSize, "%s", text);
}

void SetFieldNumber(int slot, int id, double v)
{
    char text[32];
    // Six significant digits are kept: a stored 0.1234567 is offered as 0.123457, and that rounded
    // number is stored if the user just confirms the dialog.
    std::snprintf(text, sizeof text, "%g", v);
    SetField(slot, id, text);
}

// The last complete layered shell group of the assignment mode, -1 none.
int LastComposite(int mode)
{
    // Searches from the end so that the newest match wins. The test on LayerCount also guards the
    // caller, which reads Values up to slot 3 * LayerCount + 1: for 50 layers that is 151, the
    // last one.
    for (int g = GeomPropCount - 1; g >= 0; --g) {
        const GeomPropRecord& r = GeomPropTable[g];
        if (r.Layout == GeomPropLayered && r.AssignmentType == mode && r.LayerCount >= 1 &&
            r.LayerCount <= CompositeLayerLimit)
            return g;
    }
    return -1;
}

const char* Ordinal(int i, char* buffer, int size)
{
    static const char* const First[3] = {"Define 1st Layer Parameter", "Define 2nd Layer Parameter",
                                         "Define 3rd Layer Parameter"};
    // The index is 0-based: 0 to 2 return fixed texts, 3 gives "Define 4th Layer Parameter". From
    // 3 on the result points into the caller's buffer, which must stay alive while the text is
    // used.
    if (i < 3) return First[i];
    std::snprintf(buffer, static_cast<std::size_t>(size), "Define %dth Layer Parameter", i + 1);
    return buffer;
}

// Holds the answers for one layer until the whole stack has been accepted.
struct Layer {
    float Thickness;
    int Material;
    float Angle;
};

// Passes a failure on without printing. The new group is the last one, so the count is its 1-based
// number: index 2 is reported as group 3. The format must contain exactly one %d.
int ReportGroup(int ok, const char* format)
{
    if (!ok) return 0;
    char text[MessageBufferSize];
    std::snprintf(text, sizeof text, format, static_cast<int>(GeomPropCount));
    PrintMessage(text);
    return 1;
}

}  // namespace

// ---- Thickness ----------------------------------------------------------------------------

int DefineShellThickness()
{
    // Counts left over from an earlier flow would shift the MTGID positions.
    PendingEntityCount = 0;
    if (!ChooseInMenu("G SHELL")) return 0;
    if (NoCurves()) return 0;
    PromptUnitIndex = 0;
    if (IsMenuItemPicked("G SHELL", "Quit")) return 0;
    int mode = 0;
    if (IsMenuItemPicked("G SHELL", "Surface")) mode = ModeSurfaces;
    else if (IsMenuItemPicked("G SHELL", "Whole part")) mode = ModeWhole;
    if (mode == 0) return 0;
    if (mode == ModeSurfaces) {
        ShowMessage(110);
        MaterialServices.RedrawBcLoads();
    }
    const double def = LastShellThickness > 0.0f ? LastShellThickness : 1.0;
    float t = 0.0f;
    PromptUnitIndex = 0;
    if (!PromptFloat(&t, def, "Input Shell Thickness ")) return 0;
    if (mode == ModeWhole) {
        LastShellThickness = t;
        // No entity is listed for the whole part; the 1 only gets past the test for an empty pick
        // below. ExecGshell reads this number but does not use it in whole-part mode.
        PendingEntityCount = 1;
        ShowMessage(156);
    } else {
        PickEntities(ModeSurfaces, "MTGID,%d,%d,%d,");
    }
    if (PendingEntityCount == 0) return 0;
    char line[96];
    // The third number is the value count, 1 because a plain shell stores only its thickness.
    std::snprintf(line, sizeof line, "GSHELL,%d,%d,%d,%g", mode, PendingEntityCount, 1,
                  static_cast<double>(t));
    if (!RunCommand(line)) return 0;
    return ReportGroup(1, "The geometry property group %d is defined.");
}

// ---- Truss area ---------------------------------------------------------------------------

int DefineTrussSection()
{
    PendingEntityCount = 0;
    float area = 1.0f;
    // The area is asked before the menu, so cancelling here ends the flow before a curve can be
    // picked.
    if (!PromptFloat(&area, 1.0, "Input Truss Section Area")) return 0;
    if (!ChooseInMenu("G TRUSS")) return 0;
    if (NoCurves()) return 0;
    if (IsMenuItemPicked("G TRUSS", "Quit")) return 0;
    char line[96];
    if (IsMenuItemPicked("G TRUSS", "Curve")) {
        MaterialServices.RedrawBcLoads();
        ShowStatus(1);
        ShowMessage(1);
        MaterialServices.DrawCurves();
        PickEntities(ModeCurves, "MTGID,%d,%d,%d");
        if (PendingEntityCount == 0) return 0;
        std::snprintf(line, sizeof line, "GTRUSS,%d,%d,%d,%g", ModeCurves, PendingEntityCount, 1,
                      static_cast<double>(area));
        return RunCommand(line) ? 1 : 0;
    }
    if (IsMenuItemPicked("G TRUSS", "Whole part")) {
        std::snprintf(line, sizeof line, "GTRUSS,%d,%d,%d,%g", ModeWhole, 0, 1,
                      static_cast<double>(area));
        if (!RunCommand(line)) return 0;
        ShowMessage(158);
        // LineGroup sets the family itself only for beams; for a truss it is set here, once the
        // command has succeeded.
        WholePartPropFamily = 4;
        PendingEntityCount = 1;
        return 1;
    }
    return 0;
}

// ---- Composite shell ----------------------------------------------------------------------

int DefineCompositeShell()
{
    if (!ChooseInMenu("G SHELL")) return 0;
    if (NoCurves()) return 0;
    if (IsMenuItemPicked("G SHELL", "Quit")) return 0;
    int mode = 0, surface = 0;
    if (IsMenuItemPicked("G SHELL", "Surface") && SurfaceCount > 0) {
        mode = ModeSurfaces;
        ShowMessage(110);
        surface = MaterialServices.PickSurface();
        if (surface < 0) return 0;
        MaterialServices.SurfaceInfo(surface);
    } else if (IsMenuItemPicked("G SHELL", "Surface") || IsMenuItemPicked("G SHELL", "Whole part")) {
        mode = ModeWhole;
    } else {
        return 0;
    }
    // The stored group of the same kind of assignment is offered.
    const int offered = LastComposite(mode);
    // Points straight into the table, so it is good only until the groups are cleared below; the
    // old values are read before that.
    const GeomPropRecord* old = offered >= 0 ? &GeomPropTable[offered] : nullptr;
    const int oldLayers = old ? old->LayerCount : 0;
    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", "Define Composite Parameters");
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", "CompDlg_0");
    SetField(2, 102, "0");
    SetField(3, 103, "0.0");
    SetField(4, 104, "0.0");
    if (old) {
        SetFieldNumber(2, 102, oldLayers);
        // The axis and gradient follow the three blocks of layer values: for an old group of 4
        // layers they are in slots 12 and 13.
        SetFieldNumber(3, 103, old->Values[3 * oldLayers]);
        SetFieldNumber(4, 104, old->Values[3 * oldLayers + 1]);
    }
    RunThreeValueDialog();
    if (CancelFlag) {
        // The flag is shared by the dialogs, so it is reset here and the next flow does not take
        // this cancel for its own.
        CancelFlag = 0;
        return 0;
    }
    // Text that is not a number converts to 0, which the range test below refuses.
    const int n = std::atoi(DialogFieldTable[2].ResultText);
    const double axis = std::atof(DialogFieldTable[3].ResultText);
    const double gradient = std::atof(DialogFieldTable[4].ResultText);
    if (n < 1 || n > CompositeLayerLimit) {
        char text[80];
        std::snprintf(text, sizeof text, "The number of layers must be 1 to %d.",
                      CompositeLayerLimit);
        PrintMessage(text);
        return 0;
    }
    // Every layer is asked first, so a cancelled layer leaves the groups as they were.
    Layer layers[CompositeLayerLimit];
    for (int i = 0; i < n; ++i) {
        char title[DialogTitleSize];
        std::snprintf(DialogTitle, sizeof DialogTitle, "%s", Ordinal(i, title, sizeof title));
        std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", "CompDlg_i");
        SetField(2, 102, "0.0");
        SetField(3, 103, "0");
        SetField(4, 104, "0.0");
        // The offsets use the old layer count, not the new one. With 2 old layers, the material of
        // layer 1 is in slot 3 and its angle in slot 5; new layers beyond the old count start from
        // the blank defaults.
        if (old && i < oldLayers) {
            SetFieldNumber(2, 102, old->Values[i]);
            SetFieldNumber(3, 103, old->Values[oldLayers + i]);
            SetFieldNumber(4, 104, old->Values[2 * oldLayers + i]);
        }
        RunThreeValueDialog();
        if (CancelFlag) {
            CancelFlag = 0;
            return 0;
        }
        layers[i].Thickness = static_cast<float>(std::atof(DialogFieldTable[2].ResultText));
        layers[i].Material = std::atoi(DialogFieldTable[3].ResultText);
        layers[i].Angle = static_cast<float>(std::atof(DialogFieldTable[4].ResultText));
        // The same range that ExecCgshell accepts. Testing it here stops the flow before the table
        // is emptied or a first layer is sent.
        if (layers[i].Material < 1 || layers[i].Material > 500) {
            char text[96];
            std::snprintf(text, sizeof text, "The material group of layer %d must be 1 to 500.",
                          i + 1);
            PrintMessage(text);
            return 0;
        }
    }
    if (mode == ModeWhole) {
        // A whole-part composite replaces every group (no entity keeps naming one).
        ClearGeomPropRefs(-1, 0);
        std::memset(static_cast<void*>(GeomPropTable), 0,
                    sizeof(GeomPropRecord) * GeomPropCapacity);
        GeomPropCount = 0;
    }
    // Layers go out in rising order because ExecCgshell counts the group only when it gets layer n
    // - 1. For n = 3 the lines carry layers 0, 1 and 2, and the third completes the group. If a
    // line is refused, the rest are not sent.
    for (int i = 0; i < n; ++i) {
        char line[200];
        std::snprintf(line, sizeof line, "CGSHELL,%d,%d,%d,%d,%g,%g,%g,%d,%g", n, i, mode, surface,
                      axis, gradient, static_cast<double>(layers[i].Thickness), layers[i].Material,
                      static_cast<double>(layers[i].Angle));
        if (!RunCommand(line)) return 0;
    }
    return 1;
}

// ---- Beam section -------------------------------------------------------------------------

int DefineBeamType()
{
    if (FemapRefuses()) return 0;
    if (!ChooseInMenu("BEAM TYPE")) return 0;
    if (NoCurves()) return 0;
    auto picked = [](const char* item) { return IsMenuItemPicked("BEAM TYPE", item); };
    if (picked("Select AISC")) {
        // Sections from the AISC tables are offered only while UnitSystem is 0.
        if (UnitSystem != 0) {
            PrintMessage("The AISC code is the unit of American Standard only.");
            return 0;
        }
        MaterialServices.ClearScreen();
        Hints(284, 283, 282);
        if (!AiscBeamMenu()) return 0;
        ShowMessage(160);
        return 1;
    }
    if (picked("Data input")) {
        MaterialServices.ClearScreen();
        Hints(281, 280, 279);
        if (!DefineBeamSectionData()) return 0;
        ShowMessage(160);
        return 1;
    }
    struct Shape {
        const char* Item;
        int FirstHint;   // the hints count down from it
        int (*Dialog)();
        int Message;
    };
    // Each row ties a menu text to its first hint, its dialog and the message shown on success.
    // Rectangle shows hints 287, 286 and 285, then message 161. A further shape needs only a row
    // here and a matching menu item.
    static const Shape Shapes[] = {
        {"Rectangle", 287, RectBeamDialog, 161}, {"Circle", 290, CircleBeamDialog, 162},
        {"Box", 293, BoxBeamDialog, 163},        {"Pipe", 296, PipeBeamDialog, 164},
        {"I_Beam", 299, IBeamDialog, 165},       {"T_Beam", 302, TBeamDialog, 166},
        {"C_Beam", 305, CBeamDialog, 167},       {"L_Beam", 308, LBeamDialog, 168},
    };
    for (const Shape& s : Shapes) {
        if (!picked(s.Item)) continue;
        MaterialServices.ClearScreen();
        Hints(s.FirstHint, s.FirstHint - 1, s.FirstHint - 2);
        if (!s.Dialog()) return 0;
        ShowMessage(s.Message);
        return 1;
    }
    // Turns whatever non-zero result comes back into the plain 1 that ReportGroup expects.
    if (picked("AdvancedOpt")) return BeamAttributeMenu() ? 1 : 0;
    // Nothing chosen defines nothing: no success is reported.
    return 0;
}

// ---- Lumped mass --------------------------------------------------------------------------

int DefineLumpedMass()
{
    MaterialServices.ClearScreen();
    Hints(217, 216, 215);
    if (NodeCount <= 0) {
        ui::ShowMessageBox(MainWindow, "MESH Report",
                           "Please mesh element first, then generate mass element!", ui::BoxOk,
                           ui::IconInfo);
        return 0;
    }
    GraphicsServices.RedrawMesh();
    // Handles one node per turn and ends when a pick or a dialog is cancelled; masses stored in
    // earlier turns stay.
    for (;;) {
        const int node = PickNodeHere();
        if (node < 0) break;
        GraphicsServices.EntityEcho(6, node);
        // The last lumped mass at this node is offered.
        int last = -1;
        // ExecMass adds a new group each time instead of changing an old one, so a node can have
        // several. The loop runs to the end on purpose to keep the highest index.
        for (int g = 0; g < GeomPropCount; ++g)
            if (GeomPropTable[g].ElementKind == GeomPropLumpedMass &&
                GeomPropTable[g].MassNode == node)
                last = g;
        for (int i = 0; i < 6; ++i) {
            // Component i is in value slot 3 + i, where ExecMass puts it, and is shown in field 2
            // + i.
            if (last >= 0) SetFieldNumber(2 + i, 102 + i, GeomPropTable[last].Values[3 + i]);
            else SetField(2 + i, 102 + i, "0.0");
        }
        std::snprintf(DialogTitle, sizeof DialogTitle, "%s", "Define Lumped Mass Element");
        std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", "TestDlg_g1");
        RunLumpedMassDialog();
        if (CancelFlag) break;
        double m[6];
        for (int i = 0; i < 6; ++i) m[i] = std::atof(DialogFieldTable[2 + i].ResultText);
        char line[200];
        // The node goes out 0-based, as picked; ExecMass adds 1 only in its error text.
        std::snprintf(line, sizeof line, "MASS,%d,%g,%g,%g,%g,%g,%g,", node, m[0], m[1], m[2], m[3],
                      m[4], m[5]);
        // The result is not tested: after a refused mass the user can go on with another node.
        RunCommand(line);
    }
    // The loop may have ended through a cancelled dialog, so the flag is cleared for the next
    // flow.
    CancelFlag = 0;
    return 0;
}

// ---- The GPROP items ----------------------------------------------------------------------

int ThicknessItem()
{
    MaterialServices.ClearScreen();
    Hints(272, 271, 270);
    PromptUnitIndex = 0;
    MaterialServices.DrawCurves();
    return ReportGroup(DefineShellThickness(), "The geometry property group %d (thickness) is defined.");
}

int TrussAreaItem()
{
    MaterialServices.ClearScreen();
    Hints(275, 274, 273);
    // Set before the call because DefineTrussSection asks for the area at once and does not choose
    // the unit itself; the thickness flow uses index 0.
    PromptUnitIndex = 1;
    MaterialServices.DrawCurves();
    return ReportGroup(DefineTrussSection(),
                    "The geometry property group %d (the area of truss cross section) is defined.");
}

int CompositeItem()
{
    MaterialServices.ClearScreen();
    Hints(278, 277, 276);
    MaterialServices.DrawCurves();
    return ReportGroup(DefineCompositeShell(),
                    "The geometry property group %d (the composite shell) is defined.");
}

int BeamSectionItem()
{
    // The screen is not cleared and no hints are shown here, because DefineBeamType does both once
    // it knows which section was chosen.
    MaterialServices.DrawCurves();
    return ReportGroup(DefineBeamType(), "The beam cross section %d is defined.");
}
