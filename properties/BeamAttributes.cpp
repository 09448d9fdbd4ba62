// Beam attributes: end releases, shear data, offsets and taper of one beam element or of every
// element of its curve. Each is kept in an attribute group, a copy of the element's section
// group that names its owner element (and curve); B2SHEAR changes the section group itself.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "properties/BeamSections.h"
#include "properties/GeomProp.h"
#include "shell/CommandLine.h"
#include "shell/Dialogs.h"
#include "shell/Dispatcher.h"
#include "shell/Messages.h"
#include "shell/ProcessPanels.h"

// Supplies the beam end for the dialogs. It returns nonzero after storing the element and node,
// both 0-based because they go unchanged into the commands. While it is null the dialogs refuse to
// open, but the typed commands still work.
int (*BeamElementPicker)(int* element, int* node) = nullptr;

namespace {

// Bounds the typed element and node numbers only; whether the element exists is tested against
// ElementCount.
constexpr int IndexLimit = 90000;
constexpr double ValueLimit = 1e16;
constexpr int ReleaseCodeLimit = 63;   // bits 0 to 5: the six degrees of freedom

// The element list of a curve in the list pool, null when it has none (or lies outside).
const int32_t* CurveElements(int curve, int32_t* count)
{
    *count = 0;
    if (!CurveTable || curve < 0 || curve >= CurveCapacity || !ListPool.Base) return nullptr;
    const CurveRecord& c = CurveTable[curve];
    // ElementList is a byte offset into the pool, so it must be a multiple of 4 and the whole list
    // must end within the used part: offset 400 with 10 elements needs at least 440 bytes used.
    // The sum is done in 64 bits so that a large count cannot wrap round and pass.
    if (c.ElementCount < 1 || c.ElementList < 0 || (c.ElementList & 3) != 0 ||
        int64_t(c.ElementList) + 4 * int64_t(c.ElementCount) > ListPool.Used)
        return nullptr;
    const int32_t* list = ListPoolWords(c.ElementList);
    // A list may end early with -2.
    int32_t n = 0;
    while (n < c.ElementCount && list[n] != -2) ++n;
    *count = n;
    // The pointer can be non-null with a count of 0, when the first word is already -2. Callers
    // therefore loop on the count.
    return list;
}

struct Target {
    int Element, Node;
    int EndSlot, Section, Curve;
};

// Arguments element and node, then the element's end slot, section group and curve. Message
// 236 when the element cannot be found.
int ReadElementNode(Target* t, const char* elementLabel, const char* nodeLabel)
{
    if (!GetIntArg(&t->Element, 0, 0, IndexLimit, elementLabel, 0)) return 0;
    if (!GetIntArg(&t->Node, 0, 0, IndexLimit, nodeLabel, 0)) return 0;
    // Gives the more precise message when the element exists but the node is not one of its ends.
    // An element out of range passes by here and is refused by the search below with message 236.
    if (t->Element >= 0 && t->Element < ElementCount) {
        const ElementRecord& r = ElementTable[t->Element];
        if (r.Nodes[0] != t->Node && r.Nodes[1] != t->Node) {
            char text[120];
            std::snprintf(text, sizeof text, "Error: The node %d is not an end of the element %d.",
                          t->Node + 1, t->Element + 1);
            PrintMessage(text);
            return 0;
        }
    }
    // After success Section and Curve are both 0 or more, which the commands rely on when they
    // index the tables without another test.
    if (!FindBeamElementCurve(t->Element, t->Node, &t->EndSlot, &t->Section, &t->Curve)) {
        ShowMessage(236);
        return 0;
    }
    return 1;
}

// The attribute group for element e (rules a to d); -1 when a new one is needed and the table
// is full (message 273). *fresh is 1 for a new group (not counted yet).
int ChooseAttributeGroup(const Target& t, int flag, int* fresh)
{
    *fresh = 0;
    // Owner words are 1-based, so element 0 is stored as 1 and a zero word matches no element.
    const int owner = t.Element + 1;
    // The order of the searches decides which group is changed: first one this element owns that
    // is not limited to the element (-1), then for a curve command one owned by another element of
    // the curve, and last the element's own limited group.
    for (int g = 0; g < GeomPropCount; ++g)
        if (GeomPropTable[g].OwnerElement == owner && GeomPropTable[g].OwnerCurve != -1) return g;
    // Lets a curve share one group whichever of its elements is named. If element 5 defined it,
    // the owner word is 6, and a later command on element 8 of the same curve finds 5 in the list
    // and reuses that group.
    if (flag == 1) {
        int32_t n = 0;
        const int32_t* list = CurveElements(t.Curve, &n);
        for (int g = 0; g < GeomPropCount; ++g) {
            const GeomPropRecord& r = GeomPropTable[g];
            if (r.OwnerCurve == -1 || r.OwnerElement < 1) continue;
            for (int32_t k = 0; k < n; ++k)
                if (r.OwnerElement == list[k] + 1) return g;
        }
    }
    for (int g = 0; g < GeomPropCount; ++g)
        if (GeomPropTable[g].OwnerElement == owner && GeomPropTable[g].OwnerCurve == -1) return g;
    if (GeomPropCount >= GeomPropCapacity) {
        GpropLimitMessage();
        return -1;
    }
    *fresh = 1;
    // The first free entry, not yet counted; ApplyAttribute raises the count once the group is
    // filled.
    return GeomPropCount;
}

// Indexes outside the element table are ignored, so a stray number in a curve's list writes
// nothing.
void MarkElement(int e, int mark)
{
    if (e >= 0 && e < ElementCount) ElementTable[e].BeamAttributeMark = static_cast<uint8_t>(mark);
}

// Steps 2 to 4 of an attribute command: the group, its owner words and the element marks.
// `fill` writes the attribute slots. Returns the group, -1 refused.
template <typename Fill>
int ApplyAttribute(const Target& t, int flag, int mark, int curveMark, Fill fill)
{
    // The group is chosen before anything is written, so a full table leaves both the groups and
    // the element marks as they were.
    int fresh = 0;
    const int g = ChooseAttributeGroup(t, flag, &fresh);
    if (g < 0) return -1;
    GeomPropRecord& r = GeomPropTable[g];
    // A new group starts as a copy of the section, so slots the command does not set keep the
    // section's data. A reused group is not copied again, which would wipe attributes set by
    // earlier commands.
    if (fresh) std::memcpy(static_cast<void*>(&r), &GeomPropTable[t.Section], sizeof r);
    MarkElement(t.Element, mark);
    r.ValueCount = BeamAttributeValueCount;
    fill(r);
    // The owner words follow the copy, which would otherwise overwrite them. In a reused curve
    // group the ownership passes to the element just named; it lies on the same curve, so the list
    // search still finds the group.
    r.OwnerElement = t.Element + 1;
    r.OwnerCurve = -1;
    // For a curve command the 1-based curve number replaces the -1, and every listed element is
    // marked, normally including the one marked above.
    if (flag == 1) {
        r.OwnerCurve = t.Curve + 1;
        int32_t n = 0;
        const int32_t* list = CurveElements(t.Curve, &n);
        for (int32_t k = 0; k < n; ++k) MarkElement(list[k], curveMark);
    }
    // Only a new group adds to the count. Left uncounted, it would be invisible to later searches
    // and the next new group would take its entry.
    if (fresh) ++GeomPropCount;
    return g;
}

int GetValue(float* v, const char* label)
{
    return GetFloatArg(v, 0.0, -ValueLimit, ValueLimit, label, 0);
}

}  // namespace

// Finds which end of the element the node is, and the curve and section group it belongs to. The
// outputs may be partly written on failure, so they hold only when 1 is returned.
int FindBeamElementCurve(int element, int node, int* endSlot, int* group, int* curve)
{
    if (!ElementTable || !CurveTable || element < 0 || element >= ElementCount) return 0;
    const ElementRecord& e = ElementTable[element];
    if (e.Nodes[0] == node) *endSlot = BeamSlotReleaseI;
    else if (e.Nodes[1] == node) *endSlot = BeamSlotReleaseJ;
    else return 0;   // not an end: the slot would be undetermined
    *group = -1;
    *curve = -1;
    if (CurveCount == 0) {
        // A model without curves keeps the element's group in the curve record of its number.
        if (element >= CurveCapacity) return 0;
        *curve = element;
        *group = GeomPropRefIndex(CurveTable[element].PropertyGroup);
        return *group >= 0 ? 1 : 0;
    }
    // The first curve that lists the element decides. If that curve has no section group the
    // search fails at once and later curves are not tried.
    for (int c = 0; c < CurveCount; ++c) {
        int32_t n = 0;
        const int32_t* list = CurveElements(c, &n);
        for (int32_t k = 0; k < n; ++k) {
            if (list[k] != element) continue;
            *curve = c;
            *group = GeomPropRefIndex(CurveTable[c].PropertyGroup);
            // No section group to copy or to change.
            return *group >= 0 ? 1 : 0;
        }
    }
    // Curves exist but none lists the element, so there is no section to start from.
    return 0;
}

int ExecBerls()
{
    Target t{};
    if (!ReadElementNode(&t, "Element number", "Node number")) return 0;
    int code = 0;
    // The range here is wider than the valid codes, so that 64 to 128 reach the message below,
    // which states the real limit.
    if (!GetIntArg(&code, 0, 0, 128, "Release code", 0)) return 0;
    if (code > ReleaseCodeLimit) {
        // Bits 6 and 7 name no degree of freedom and never reach the input file.
        char text[96];
        std::snprintf(text, sizeof text, "Error: A release code is 0 to %d, not %d.",
                      ReleaseCodeLimit, code);
        PrintMessage(text);
        return 0;
    }
    // Only the slot of the named end is written, so releasing the other end takes a second
    // command, which finds the same group and keeps this code. Bits 3, 4 and 5 together give 8 +
    // 16 + 32 = 56, stored as 56.0.
    const int g = ApplyAttribute(t, 0, 1, 1, [&](GeomPropRecord& r) {
        r.Values[t.EndSlot] = static_cast<float>(code);
    });
    if (g < 0) return 0;
    char text[MessageBufferSize];
    std::snprintf(text, sizeof text, "The end release at the node %d (Element %d) is done. Success",
                  t.Node + 1, t.Element + 1);
    PrintMessage(text);
    return 1;
}

// Reads all seven values and the flag before it touches a group, so a refused argument leaves the
// model unchanged.
int ExecBshear()
{
    Target t{};
    if (!ReadElementNode(&t, "Element number", "Node number")) return 0;
    static const char* const Labels[7] = {
        "Shear Factor s",           "Shear Factor t",       "Moment Inertial r",
        "Torsion constant Max",     "Inertia centroid product", "Shear Center to CG s",
        "Shear Center to CG t"};
    // Runs parallel to Labels: the value typed for Labels[i] goes to Slots[i]. A change of order
    // in one must be made in the other, and in the command line BeamShearDialog builds.
    static const int Slots[7] = {BeamSlotShearS,        BeamSlotShearT,       BeamSlotTorsion,
                                 BeamSlotTorsionMax,    BeamSlotInertiaProduct,
                                 BeamSlotShearCentreS,  BeamSlotShearCentreT};
    float v[7] = {};
    for (int i = 0; i < 7; ++i)
        if (!GetValue(&v[i], Labels[i])) return 0;
    int flag = 0;
    if (!GetIntArg(&flag, 0, 0, 1, "Flag of on curve", 0)) return 0;
    const int g = ApplyAttribute(t, flag, 4, 4, [&](GeomPropRecord& r) {
        for (int i = 0; i < 7; ++i) r.Values[Slots[i]] = v[i];
    });
    if (g < 0) return 0;
    ShowMessage(238);
    char text[MessageBufferSize];
    std::snprintf(text, sizeof text,
                  "The shear attribute is defined at the node %d of beam %d in the Geometry group %d.",
                  t.Node + 1, t.Element + 1, g + 1);
    PrintMessage(text);
    return 1;
}

// Writes into the section group itself, so everything that refers to that section sees the new
// values. No group is created and no element is marked. Attribute groups copied from the section
// earlier keep their old values.
int ExecB2shear()
{
    Target t{};
    if (!ReadElementNode(&t, "Element number", "Node number")) return 0;
    float v[3] = {};
    if (!GetValue(&v[0], "Inertia centroid product")) return 0;
    if (!GetValue(&v[1], "Shear Center to CG s")) return 0;
    if (!GetValue(&v[2], "Shear Center to CG t")) return 0;
    GeomPropRecord& r = GeomPropTable[t.Section];
    r.Values[BeamSlotInertiaProduct] = v[0];
    r.Values[BeamSlotShearCentreS] = v[1];
    r.Values[BeamSlotShearCentreT] = v[2];
    ShowMessage(238);
    char text[MessageBufferSize];
    std::snprintf(text, sizeof text,
                  "The shear attribute is defined at the node %d of beam %d in the Geometry group %d.",
                  t.Node + 1, t.Element + 1, t.Section + 1);
    PrintMessage(text);
    return 1;
}

int ExecBoffs()
{
    Target t{};
    if (!ReadElementNode(&t, "Element number", "Node number")) return 0;
    float d[3] = {};
    if (!GetValue(&d[0], "Offset Dx")) return 0;
    if (!GetValue(&d[1], "Offset Dy")) return 0;
    if (!GetValue(&d[2], "Offset Dz")) return 0;
    int flag = 0;
    if (!GetIntArg(&flag, 0, 0, 1, "Flag of on curve", 0)) return 0;
    // Both ends get the same offset, whichever node was named; the node serves to identify the
    // element and its curve.
    const int g = ApplyAttribute(t, flag, 8, 8, [&](GeomPropRecord& r) {
        for (int i = 0; i < 3; ++i) {
            r.Values[BeamSlotOffsetI + i] = d[i];
            r.Values[BeamSlotOffsetJ + i] = d[i];
        }
    });
    if (g < 0) return 0;
    ShowMessage(239);
    char text[MessageBufferSize];
    std::snprintf(text, sizeof text,
                  "The beam offset is defined at the node %d of beam %d. The geometry group %d is "
                  "modified.",
                  t.Node + 1, t.Element + 1, g + 1);
    PrintMessage(text);
    return 1;
}

int ExecTaper()
{
    Target t{};
    if (!ReadElementNode(&t, "Element number ", "Node number ")) return 0;
    float typed = 0.0f;
    if (!GetValue(&typed, "Taper Ratio ")) return 0;
    int flag = 0;
    if (!GetIntArg(&flag, 0, 0, 1, "Flag of on curve", 0)) return 0;
    if (typed == 0.0f) {
        PrintMessage("Error: A taper ratio of 0 is not possible.");
        return 0;
    }
    double ratio = typed;
    if (t.EndSlot == BeamSlotReleaseI) ratio = 1.0 / ratio;
    if (flag == 1) {
        int32_t m = 0;
        CurveElements(t.Curve, &m);
        // A curve without an element list carries this element alone.
        if (m < 1) m = 1;
        // Shares the change from 1 equally among the elements: a ratio of 2.0 over 4 elements
        // gives (2 - 1) / 4 + 1 = 1.25, and 0.5 over 5 gives 0.9.
        ratio = (ratio - 1.0) / m + 1.0;
    }
    const int g = ApplyAttribute(t, flag, 2, 8, [&](GeomPropRecord& r) {
        r.Values[BeamSlotTaper] = static_cast<float>(ratio);
        r.Values[BeamSlotTaperTyped] = typed;
    });
    if (g < 0) return 0;
    char text[MessageBufferSize];
    if (flag == 1)
        std::snprintf(text, sizeof text,
                      "The taper ratio is defined on the curve %d. The geometry group %d modified.",
                      t.Curve + 1, g + 1);
    else
        std::snprintf(text, sizeof text,
                      "The taper ratio is defined on the element %d. The geometry group %d is "
                      "modified.",
                      t.Element + 1, g + 1);
    PrintMessage(text);
    return 1;
}

// ---- Menu and dialogs ---------------------------------------------------------------------

int SetBeamAttributeDialogIds()
{
    // Prepares fields 2 to 9 with control ids 102 to 109: seven values and, last, the curve flag.
    // All four dialogs share this layout, and Field and Check add the same offset of 2.
    for (int i = 0; i < 8; ++i) {
        DialogFieldTable[2 + i].ControlId = 102 + i;
        std::snprintf(DialogFieldTable[2 + i].DefaultText, DialogTextSize, "%s",
                      i < 7 ? "0.0" : "0");
    }
    return 1;
}

namespace {

// The last picked beam and end, -1 until a pick succeeds; the dialogs put them straight into their
// commands.
int PickedBeamElement = -1;
int PickedBeamNode = -1;

// The beam element by its two end nodes.
int PickBeam()
{
    if (!BeamElementPicker) {
        PrintMessage("The beam element cannot be picked here. Type BERLS, BSHEAR, BOFFS or TAPER "
                     "with the element and node numbers.");
        return 0;
    }
    return BeamElementPicker(&PickedBeamElement, &PickedBeamNode) ? 1 : 0;
}

// The title, template and field defaults are globals and must be in place before `launch` runs the
// dialog. The outcome is read from CancelFlag, not from the return value of `launch`.
int OpenAttributeDialog(const char* title, const char* templ, int (*launch)())
{
    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", title);
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", templ);
    SetBeamAttributeDialogIds();
    launch();
    // The flag is cleared here so that this cancel is not taken for one of the next dialog.
    if (CancelFlag) {
        CancelFlag = 0;
        return 0;
    }
    return 1;
}

// Text that is not a number, or is empty, reads as 0.
double Field(int i) { return std::atof(DialogFieldTable[2 + i].ResultText); }
// Any nonzero whole number counts as checked. The default "0.0" reads as 0, so an untouched
// release box is off.
int Check(int i) { return std::atoi(DialogFieldTable[2 + i].ResultText) != 0 ? 1 : 0; }

}  // namespace

int EndReleaseDialog()
{
    if (!PickBeam()) return 0;
    if (!OpenAttributeDialog("Set Beam End Release Flag", "TestDlg_end_release",
                             RunEndReleaseDialog))
        return 0;
    int code = 0;
    // Box i stands for bit i: boxes 0 and 4 checked give 1 + 16 = 17, and all six give 63, the
    // highest code BERLS accepts.
    for (int i = 0; i < 6; ++i)
        if (Check(i)) code += 1 << i;
    char line[96];
    std::snprintf(line, sizeof line, "BERLS %d %d %d ", PickedBeamElement, PickedBeamNode, code);
    RunCommand(line);
    return 1;
}

int BeamShearDialog()
{
    if (!PickBeam()) return 0;
    if (!OpenAttributeDialog("Input Beam Shear Attribute", "TestDlg_beam_attr",
                             RunSevenValueDialog))
        return 0;
    char line[256];
    // The order of the numbers must match the order in which ExecBshear reads its arguments:
    // element, node, seven values, flag.
    std::snprintf(line, sizeof line, "BSHEAR %d %d %g %g %g %g %g %g %g %d", PickedBeamElement,
                  PickedBeamNode, Field(0), Field(1), Field(2), Field(3), Field(4), Field(5),
                  Field(6), Check(7));
    RunCommand(line);
    return 1;
}

int BeamOffsetDialog()
{
    if (!PickBeam()) return 0;
    if (!OpenAttributeDialog("Input Beam Offset", "TestDlg_beam_Offset", RunSevenValueDialog))
        return 0;
    char line[160];
    // Uses the first three values and the curve flag in field 7; the four values between them are
    // not read.
    std::snprintf(line, sizeof line, "BOFFS %d %d %g %g %g %d", PickedBeamElement, PickedBeamNode,
                  Field(0), Field(1), Field(2), Check(7));
    RunCommand(line);
    return 1;
}

int TaperRatioDialog()
{
    if (!PickBeam()) return 0;
    if (!OpenAttributeDialog("Input Beam Taper Ratio", "TestDlg_beam_Taper_Ratio",
                             RunSevenValueDialog))
        return 0;
    char line[128];
    std::snprintf(line, sizeof line, "TAPER %d,%d,%g,%d", PickedBeamElement, PickedBeamNode,
                  Field(0), Check(7));
    RunCommand(line);
    return 1;
}

// Returns 0 when nothing was chosen or Quit was picked. Otherwise it returns 1, even if the dialog
// it opened was cancelled.
int BeamAdvancedMenu()
{
    if (!ChooseInMenu("BEAM ADV")) return 0;
    auto picked = [](const char* item) { return IsMenuItemPicked("BEAM ADV", item); };
    if (picked("Quit")) return 0;
    if (picked("EndRelease")) EndReleaseDialog();
    else if (picked("ShearAttr")) BeamShearDialog();
    else if (picked("Offset")) BeamOffsetDialog();
    else if (picked("TaperRatio")) TaperRatioDialog();
    return 1;
}

int BeamAttributeMenu() { return BeamAdvancedMenu(); }

// The dialogs only compose command lines, so these keywords must be bound before the menu is used.
int RegisterBeamAttributeActions()
{
    BindKeywordExecutor("BERLS", ExecBerls);
    BindKeywordExecutor("BSHEAR", ExecBshear);
    BindKeywordExecutor("B2SHEAR", ExecB2shear);
    BindKeywordExecutor("BOFFS", ExecBoffs);
    BindKeywordExecutor("TAPER", ExecTaper);
    return 1;
}
