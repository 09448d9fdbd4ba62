// The definition handlers of the THERMAL menu: prescribed temperature, nodal heat,
// convection, radiation, surface-to-surface radiation, heat flow and heat generation. Each
// runs one PTEMP, NHEAT, CONVEC, RADIA, RADSFS/RSFTOSF, HFLUX or HEATG line per pick.
#include <cstdlib>
#include <string>

#include "properties/BcDefineSteps.h"
#include "properties/BcPlot.h"
#include "properties/LoadCases.h"
#include "shell/Settings.h"

namespace {

using namespace bcdefine;

// Turns menu choices, dialog values and picks into the thermal command lines of the BC store. A
// handler asks for its options or values, keeps them in Memory, and hands a small line maker to a
// pick loop, which calls it with the index of the picked node, edge, surface or volume.
// Surface-to-surface radiation has no such loop: it reads two lists from a dialog and runs its
// lines itself. Command lines carry 0-based indices while messages and dialog lists show 1-based
// numbers, so the +1 and -1 steps belong to that border. RegisterThermalDefineActions must run
// before the menu can reach the handlers by name.
constexpr int UnitHeat = 13, UnitConvection = 16, UnitRadiation = 17;

// Pick codes of the repeated loops.
constexpr int CodePrescribed = 9, CodeConvection = 10, CodeRadiation = 11, CodeNodalHeat = 12,
              CodeHeatFlow = 13, CodeHeatGeneration = 14;

// The values the dialogs offer again (process-lifetime).
struct ThermalMemory {
    // Changed only after AskValue has delivered a value, so a cancelled prompt keeps the last one
    // as the next default.
    float NodalHeat;
    float ConvectionTemperature, ConvectionCoefficient;
    // Curve numbers are whole, but the dialogs deliver floats; the handlers cut the fraction when
    // they store them, so 3.7 is kept as 3.
    int ConvectionTemperatureCurve, ConvectionCoefficientCurve;
    // The Stefan-Boltzmann constant of the radiation dialog has no field here: it is offered
    // afresh from the unit system at each call.
    float Emissivity, RadiationTemperature;
    int EmissivityCurve, RadiationTemperatureCurve;
    // Geometry takes 0 in GenerationEntity to mean that no type has been chosen yet.
    int PrescribedEntity, ConvectionEntity, GenerationEntity;   // last entity type chosen
};
// The braces zero the fields, so the first dialogs offer 0 for values and curves alike.
ThermalMemory Memory{};

int Geometry(int lastEntity)
{
    // An earlier choice counts as success even though nothing was picked this time; only a handler
    // that has never had a type prompts and returns 0.
    if (lastEntity != 0) return 1;
    TypeNotDefinedPrompt("geometry");
    return 0;
}

int PickCurveNodes(int curve) { return PickCurveNode(curve); }

// The node loops of the pick options 0 (any node), 1 (on a curve) and 2 (on a surface). With
// `prescribed` a missing curve or surface shows message 0, and options 1 and 2 end with
// message 2 even when nothing was defined.
template <class Compose>
int NodeOptionLoop(int option, int code, int* ran, Compose compose, const char* const texts[5],
                   int prescribed)
{
    // Stays -1 for option 0, where the pick function does not use it.
    int owner = -1;
    if (option == 1 || option == 2) {
        // The texts are laid out so that the option is the index: option 1 shows texts[1] for the
        // curve and then texts[3] for its node, option 2 shows texts[2] and then texts[4].
        PrintMessage(texts[option]);
        owner = option == 1 ? PickCurveFirst() : PickSurfaceFirst();
        // A negative index means no curve or surface was picked. The node loop must not start
        // then, because its pick function would search on owner -1.
        if (owner < 0) {
            if (prescribed) ShowMessage(0);
            return 0;
        }
        PrintMessage(texts[option + 2]);
    } else {
        RedrawMesh();
        PrintMessage(texts[0]);
    }
    // The owner is captured once, so repeated picks stay on the same curve or surface until the
    // loop ends.
    auto pick = [option, owner] {
        if (option == 1) return PickCurveNodes(owner);
        if (option == 2) return PickSurfaceNode(owner);
        return PickModelNode();
    };
    // A refused loop leaves at once, without the closing message that the other endings get.
    if (PickAndRun(1, code, "node", ran, pick, compose) == LoopRefused) return 0;
    if (prescribed && option != 0) ShowMessage(2);
    else EndOfLoop(*ran);
    // The result says the loop ended normally, not that something was defined; that count is in
    // *ran.
    return 1;
}

// Reads the dialog slot `slot` as a number (empty: `def`).
int SlotValue(int slot, double def, float* out)
{
    return ReadDialogValue(DialogFieldTable[slot].ResultText, def, out);
}

void SetSlot(int slot, const char* format, double v)
{
    // Prepares one dialog field before the dialog runs. The control id is the slot plus 100, so
    // slot 2 belongs to control 102; a new slot has to follow the same numbering.
    DialogField& f = DialogFieldTable[slot];
    f.ControlId = 100 + slot;
    // Only the character after the percent sign is looked at, so the format must be a plain "%d"
    // or "%g". The cast is needed because printf would misread a double passed for %d.
    if (format[1] == 'd')
        std::snprintf(f.DefaultText, sizeof f.DefaultText, format, static_cast<int>(v));
    else
        std::snprintf(f.DefaultText, sizeof f.DefaultText, format, v);
    // Clears what an earlier dialog left in the shared table. SlotValue reads an empty result as
    // the default, so an untouched field keeps its offered value.
    f.ResultText[0] = '\0';
}

} // namespace

// Assigning a fresh record also forgets the last entity types, so the next heat generation call
// without a choice prompts again.
void ResetThermalDefineState() { Memory = ThermalMemory{}; }

// Looks up the constant offered by the radiation dialog. An index outside 0 to 5 gives 5.67e-8,
// the same as entry 2: system 3 yields 5.67e-12, system 9 yields 5.67e-8.
double StefanBoltzmannOfUnitSystem(int unitSystem)
{
    static const double table[6] = {3.3e-15, 1.35433e-12, 5.67e-8, 5.67e-12, 5.67e-14, 5.67e-8};
    return unitSystem >= 0 && unitSystem < 6 ? table[unitSystem] : 5.67e-8;
}

// ---- Prescribed temperature ----------------------------------------------------------------

int DefinePrescribedTemperature(const char*)
{
    PickWord word;
    const char* title = "DEFINE";
    if (!Begin(348, 347, 346, title)) return 0;
    int ran = 0;
    // One line maker serves both branches below, the node options and the whole entities, so they
    // write the same form of PTEMP line.
    const auto line = EntityOnlyLine("PTEMP");
    if (Picked(title, "Node")) {
        // Stored before the option dialog, so the node type is remembered even when that dialog is
        // cancelled.
        Memory.PrescribedEntity = BcEntityNode;
        int option = 0;
        if (!ConstraintPickOptionDialog(&option)) return 0;
        // Options 0 to 2 are the ones NodeOptionLoop knows; a higher option goes on to the
        // whole-entity items below.
        if (option <= 2) {
            static const char* const texts[5] = {
                "Pick a node to define the temperature at it.",
                "Pick an edge, then pick a node on it to define the temperatured at the node.",
                "Pick a surface, then pick a node on it to define the temperature at the node.",
                "Pick a node on the edge to define the temperature at it.",
                "Pick a node on the surface to define the temperature at the node."};
            // Capturing by reference is enough because the loop runs to its end inside this call,
            // while the line maker still exists.
            auto compose = [&line](int n, char* l, int ls, char* text, int ts) {
                line(BcEntityNode, n, l, ls);
                // The line carries n itself and the message n + 1: node index 4 is reported to the
                // user as node 5.
                std::snprintf(text, static_cast<std::size_t>(ts),
                              "The temperature is defined at the node %d.", n + 1);
                return 1;
            };
            return NodeOptionLoop(option, CodePrescribed, &ran, compose, texts, 1);
        }
    }
    // There is no node entry in this list, because nodes have been dealt with above through their
    // pick options.
    static const WholeItem items[] = {
        {"Edge", BcEntityCurve, "Pick an edge to define the temperature on it.",
         "The temperature is defined on the edge %d.", "edge"},
        {"Surface", BcEntitySurface, "Pick a surface to define the temperature on it.",
         "The temperature is defined on the surface %d.", "surface"},
        {"Volume", BcEntityVolume, "Pick a volume to define the temperature on it.",
         "The temperature is defined on the volume %d. Done. Success.", "volume"},
    };
    return RunEntityItems({.Title = title,
                           .Items = items,
                           .Code = CodePrescribed,
                           .LastEntity = &Memory.PrescribedEntity},
                          line);
}

// ---- Nodal heat ------------------------------------------------------------------------------

int DefineNodalHeat(const char*)
{
    PickWord word;
    ClearWindow();
    Hints(351, 350, 349);
    // This check comes before any dialog opens, so a refusal leaves the remembered heat and the
    // dialog fields alone.
    if (Femap() == 1) return Refuse();
    int option = 0;
    if (!NodePickOptionDialog(&option)) return 0;
    // Option 3 works on an area of a surface and has its own input and definition path, so it must
    // leave before NodeOptionLoop, whose texts cover options 0 to 2 only.
    if (option == 3) {
        PrintMessage("Input a surface number, then draw an area on the surface to define nodal "
                     "heat.");
        const int surface = ChooseAreaSurface();
        if (surface < 0) return 0;
        SurfaceInfo(surface);
        NodalHeatOnArea(surface);
        return 1;
    }
    static const char* const texts[5] = {
        "Pick a node to define the nodal heat at it.",
        "Pick a curve, then pick a node on it to define the nodal heat at the node.",
        "Pick a surface, then pick a node on it to define the nodal heat at the node.",
        "Pick a node on the curve to define the nodal heat at it.",
        "Pick a node on the surface to define the nodal heat at the node."};
    // Asks for the heat anew at each picked node, offering the value given for the one before.
    // Returning 0 on a cancelled prompt leaves the line unwritten.
    auto compose = [](int n, char* l, int ls, char* text, int ts) {
        float v = 0.0f;
        if (!AskValue(&v, Memory.NodalHeat, "Nodal Heat", UnitHeat)) return 0;
        Memory.NodalHeat = v;
        // A heat of 250 at node index 9 gives NHEAT, the node type, 9, 250 and 0, while the
        // message names node 10.
        std::snprintf(l, static_cast<std::size_t>(ls), "NHEAT,%d,%d,%g,0", BcEntityNode, n,
                      static_cast<double>(v));
        std::snprintf(text, static_cast<std::size_t>(ts),
                      "The nodal heat is defined at the node %d.", n + 1);
        return 1;
    };
    int ran = 0;
    // The last argument 0 makes a missed curve or surface end silently and leaves the closing
    // message to EndOfLoop.
    return NodeOptionLoop(option, CodeNodalHeat, &ran, compose, texts, 0);
}

// ---- Convection and radiation ------------------------------------------------------------------

namespace {

// The items of the convection and radiation menus; the line maker of a handler writes the line
// of an entity with its top/bottom flag.
struct SurfaceBcTexts {
    // Kept apart from Items because RunEntityItems takes the node entry through its own pointer,
    // with its own repeat setting.
    const WholeItem Node;
    const WholeItem Items[2];   // edge, surface
};

template <class Line>
int RunSurfaceBcItems(const char* title, const SurfaceBcTexts& t, int nodeRepeat, int code,
                      int* lastEntity, Line line)
{
    // Tells a cancelled side dialog apart from a line maker that refuses for another reason.
    // RunEntityItems gets its address, so it has to live until that call returns.
    int sideCancelled = 0;
    // Wraps the handler's line maker: a surface is first asked for its top or bottom side, and the
    // answer is passed on as an extra argument. Nodes and edges skip the question and pass side 0.
    auto withSide = [&](int type, int i, char* out, int size) {
        int side = 0;
        if (type == BcEntitySurface && !TopBottomDialog(i, &side)) {
            sideCancelled = 1;
            return 0;
        }
        return line(type, i, side, out, size);
    };
    return RunEntityItems({.Title = title,
                           .Node = &t.Node,
                           .NodeRepeat = nodeRepeat,
                           .Items = t.Items,
                           .Code = code,
                           .LastEntity = lastEntity,
                           .EndsLoopOnRefusal = &sideCancelled},
                          withSide);
}

} // namespace

int DefineConvection(const char*)
{
    PickWord word;
    const char* title = "DEFINE2";
    if (!Begin(360, 359, 358, title)) return 0;
    PromptUnitIndex = UnitConvection;
    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", "Define Convection Boundary Condition");
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", "TestDlg_Convection");
    // Slots 2 to 5 correspond to v[0] to v[3] and defs[0] to defs[3] below. A field added here
    // must be added at the same place in both arrays and in the loop count.
    SetSlot(2, "%g", Memory.ConvectionTemperature);
    SetSlot(3, "%g", Memory.ConvectionCoefficient);
    SetSlot(4, "%d", Memory.ConvectionTemperatureCurve);
    SetSlot(5, "%d", Memory.ConvectionCoefficientCurve);
    RunConvectionDialog();
    // The flag is shared by the dialogs, so it is consumed here; left set, it would make the next
    // dialog look cancelled.
    if (CancelFlag) {
        CancelFlag = 0;
        return 0;
    }
    float v[4] = {0, 0, 0, 0};
    const double defs[4] = {Memory.ConvectionTemperature, Memory.ConvectionCoefficient,
                            static_cast<double>(Memory.ConvectionTemperatureCurve),
                            static_cast<double>(Memory.ConvectionCoefficientCurve)};
    // The four fields are read into v before Memory is touched. If the third cannot be read, the
    // two good values before it are dropped too and the remembered set stays consistent.
    for (int k = 0; k < 4; ++k)
        if (!SlotValue(2 + k, defs[k], &v[k])) return 0;
    Memory.ConvectionTemperature = v[0];
    Memory.ConvectionCoefficient = v[1];
    Memory.ConvectionTemperatureCurve = static_cast<int>(v[2]);
    Memory.ConvectionCoefficientCurve = static_cast<int>(v[3]);
    static const SurfaceBcTexts texts = {
        {"Node", BcEntityNode, "Pick a node to define the convection boundary condition at it.",
         "The convection boundary condition is defined at the node %d.", "node"},
        {{"Edge", BcEntityCurve, "Pick a curve to define the convection boundary condition on it.",
          "The convection boundary condition is defined on the curve %d.", "curve"},
         {"Surface", BcEntitySurface,
          "Pick a surface to define the convection boundary condition on it.",
          "The convection boundary condition is defined on the surface %d.", "surface"}},
    };
    // The lambda captures nothing: it reads Memory when a line is made, which is why the values
    // are stored before the picks begin. Temperature 25, coefficient 10 and no curves on surface
    // index 3, side 1, end the line with 3,25,10,0,0,1.
    return RunSurfaceBcItems(title, texts, 1, CodeConvection, &Memory.ConvectionEntity,
                             [](int type, int i, int side, char* out, int size) {
                                 std::snprintf(out, static_cast<std::size_t>(size),
                                               "CONVEC,%d,%d,%g,%g,%d,%d,%d", type, i,
                                               static_cast<double>(Memory.ConvectionTemperature),
                                               static_cast<double>(Memory.ConvectionCoefficient),
                                               Memory.ConvectionTemperatureCurve,
                                               Memory.ConvectionCoefficientCurve, side);
                                 return 1;
                             });
}

int DefineRadiation(const char*)
{
    PickWord word;
    ClearWindow();
    Hints(363, 362, 361);
    if (Femap() == 1) return Refuse();
    PromptUnitIndex = UnitRadiation;
    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", "Define Radiation Boundary Condition");
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", "TestDlg_Radiation");
    // Used twice, as the text shown in the field and as the default for an empty one, so both
    // agree even if the table changes.
    const double sb0 = StefanBoltzmannOfUnitSystem(UnitSystem);
    SetSlot(2, "%g", sb0);
    SetSlot(3, "%g", Memory.Emissivity);
    SetSlot(4, "%g", Memory.RadiationTemperature);
    SetSlot(5, "%d", Memory.EmissivityCurve);
    SetSlot(6, "%d", Memory.RadiationTemperatureCurve);
    RunRadiationDialog();
    if (CancelFlag) {
        CancelFlag = 0;
        return 0;
    }
    float v[5] = {0, 0, 0, 0, 0};
    const double defs[5] = {sb0, Memory.Emissivity, Memory.RadiationTemperature,
                            static_cast<double>(Memory.EmissivityCurve),
                            static_cast<double>(Memory.RadiationTemperatureCurve)};
    for (int k = 0; k < 5; ++k)
        if (!SlotValue(2 + k, defs[k], &v[k])) return 0;
    // Held only for this call. A constant edited in the dialog goes into the lines of these picks,
    // and the next call starts from the unit system again.
    const float sb = v[0];
    Memory.Emissivity = v[1];
    Memory.RadiationTemperature = v[2];
    Memory.EmissivityCurve = static_cast<int>(v[3]);
    Memory.RadiationTemperatureCurve = static_cast<int>(v[4]);
    const char* title = "DEFINE2";
    // The entity menu opens after the values have been accepted, the reverse of the convection
    // handler. Leaving the menu therefore still keeps the new emissivity, temperature and curves
    // in Memory.
    if (!Choose(title)) return 0;
    static const SurfaceBcTexts texts = {
        {"Node", BcEntityNode, "Pick a node to define the radiation boundary condition at it.",
         "The radiation boundary condition is defined at the node %d.", "node"},
        {{"Edge", BcEntityCurve, "Pick a curve to define the radiation boundary condition on it.",
          "The radiation boundary condition is defined on the edge %d.", "curve"},
         {"Surface", BcEntitySurface,
          "Pick a surface to define the radiation boundary condition on it.",
          "The radiation boundary condition is defined on the surface %d.", "surface"}},
    };
    // The node entry repeats only when RepeatFlag is 1. The null pointer means no last entity type
    // is remembered for radiation; sb is copied into the lambda because it is not in Memory.
    return RunSurfaceBcItems(title, texts, RepeatFlag == 1, CodeRadiation, nullptr,
                             [sb](int type, int i, int side, char* out, int size) {
                                 std::snprintf(out, static_cast<std::size_t>(size),
                                               "RADIA,%d,%d,%g,%g,%g,%d,%d,%d", type, i,
                                               static_cast<double>(sb),
                                               static_cast<double>(Memory.Emissivity),
                                               static_cast<double>(Memory.RadiationTemperature),
                                               Memory.EmissivityCurve,
                                               Memory.RadiationTemperatureCurve, side);
                                 return 1;
                             });
}

// ---- Surface-to-surface radiation ----------------------------------------------------------------

namespace {

// Splits `text` at commas into at most `max` entries; -1 when it holds more.
int SplitList(const char* text, std::string* out, int max)
{
    int n = 0;
    const char* p = text;
    while (*p == ' ') ++p;
    // An empty or blank field is a list of no entries, not one empty entry.
    if (!*p) return 0;
    // Each round takes the text up to the next comma. "3,5" gives two entries; "3,,5" gives three
    // with an empty middle one, so later entries keep their position against the other list.
    for (;;) {
        const char* q = p;
        while (*q && *q != ',') ++q;
        // Tested before storing, so out is never written past max. A list of exactly max entries
        // leaves at the break below and does not reach this test again.
        if (n == max) return -1;
        out[n++].assign(p, static_cast<std::size_t>(q - p));
        if (!*q) break;
        p = q + 1;
    }
    return n;
}

} // namespace

int DefineSurfaceRadiation(const char*)
{
    // Checked before anything is drawn or asked, so a wrong unit system leaves the window and the
    // dialog fields as they were.
    if (UnitSystem != 2) {
        ui::ShowMessageBox(MainWindow, "INFO: Unit System",
                           "The radiation BC should use Kelvin(International) unit system",
                           ui::BoxOk, ui::IconInfo);
        return 0;
    }
    ClearWindow();
    DrawSurfaces(CurrentWindowIndex);
    PrintMessage("Pick a surface to receive the radiation from other surfaces.");
    ActiveBcCommand = 0;
    const int receiving = PickSurface(CurrentWindowIndex);
    if (receiving < 0) return 0;
    // This global holds the 1-based number, while the local receiving stays 0-based for the table
    // search and the final command.
    RadiationBaseSurface = receiving + 1;

    // An existing record of the receiving surface fills the fields with its lists.
    std::string surfaces, factors;
    // The null test sits in the loop condition, so a missing table simply gives no rounds and
    // empty lists.
    for (int32_t i = 0; BcLoadTable && i < BcLoadCount; ++i) {
        const BcLoadRecord& r = BcLoadTable[i];
        if (r.Kind != BcKindSurfaceRadiation || r.ReceivingSurface != receiving) continue;
        // Limits the count to the number of slots, which bounds the reads from both arrays of the
        // record.
        const int n = r.EmittingCount < SurfaceRadiationSlots ? r.EmittingCount
                                                               : SurfaceRadiationSlots;
        // Builds both lists in step. Emitting indices 2 and 4 with emissivities 0.9 and 0.75
        // become "3,5" and "0.90,0.75"; the comma is written before each entry except the first.
        for (int k = 0; k < n; ++k) {
            char a[32], b[32];
            std::snprintf(a, sizeof a, "%s%d", k ? "," : "", r.EmittingSurfaces[k] + 1);
            std::snprintf(b, sizeof b, "%s%3.2f", k ? "," : "",
                          static_cast<double>(r.Emissivities[k]));
            surfaces += a;
            factors += b;
        }
        // Only the first record of the receiving surface is used.
        break;
    }
    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", "Surface to Surface Radiation");
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", "TestDlg_SftoSfRadiation");
    for (int slot = 2; slot <= 3; ++slot) {
        DialogField& f = DialogFieldTable[slot];
        f.ControlId = 100 + slot;
        const std::string& s = slot == 2 ? surfaces : factors;
        std::snprintf(f.DefaultText, sizeof f.DefaultText, "%s", s.c_str());
        // SplitList reads ResultText directly and has no default to fall back on, so the lists are
        // put there as well as into the default, unlike in SetSlot.
        std::snprintf(f.ResultText, sizeof f.ResultText, "%s", s.c_str());
    }
    RunSurfaceRadiationDialog();
    if (CancelFlag) {
        CancelFlag = 0;
        return 0;
    }
    std::string numbers[SurfaceRadiationSlots], emissivities[SurfaceRadiationSlots];
    const int ns = SplitList(DialogFieldTable[2].ResultText, numbers, SurfaceRadiationSlots);
    const int ne = SplitList(DialogFieldTable[3].ResultText, emissivities, SurfaceRadiationSlots);
    // Both lists are checked before the first command runs, so an overlong one changes nothing in
    // the model.
    if (ns < 0 || ne < 0) {
        std::snprintf(MessageBuffer, sizeof MessageBuffer,
                      "Error: At most %d radiation surfaces can be given.", SurfaceRadiationSlots);
        PrintMessage(MessageBuffer);
        return 0;
    }
    int n = ne;
    if (ns != ne) {
        // Entries are paired by position and the surplus is left out: 3 surfaces with 2
        // emissivities run 2 pairs.
        n = ns < ne ? ns : ne;
        std::snprintf(MessageBuffer, sizeof MessageBuffer,
                      "The lists hold %d surfaces and %d emissivities: only the first %d pairs "
                      "are taken.",
                      ns, ne, n);
        PrintMessage(MessageBuffer);
    }
    // Sends one RADSFS line per pair, with k as its position. The first pair "3" and "0.90"
    // becomes RADSFS,2,0.900000,0.
    for (int k = 0; k < n; ++k) {
        float s = 0, e = 0;
        if (!ReadDialogValue(numbers[k].c_str(), 0.0, &s)
            || !ReadDialogValue(emissivities[k].c_str(), 0.0, &e))
            return 0;
        char line[120];
        std::snprintf(line, sizeof line, "RADSFS,%d,%f,%d", static_cast<int>(s) - 1,
                      static_cast<double>(e), k);
        // Stops before RSFTOSF when a pair is refused, so no receiving surface is joined to a
        // partly filled list. Pairs already sent are not taken back.
        if (!RunCommand(line)) return 0;
    }
    char line[80];
    // Comes after the pairs because it names the receiving surface and how many of them belong to
    // it. Empty lists skip the loop and send a count of 0.
    std::snprintf(line, sizeof line, "RSFTOSF,%d,%d", receiving, n);
    RunCommand(line);
    return 1;
}

// ---- Heat flow and heat generation -----------------------------------------------------------------

int DefineHeatFlow(const char*)
{
    // Heat flow needs no values and no line maker of its own here, so the handler is only data:
    // keyword, pick code, texts and items, all passed to DefineOnEntities.
    static const WholeItem items[] = {
        {"Edge", BcEntityCurve, "Pick an edge to define the heat flow boundary condition on it.",
         "The heat flow boundary condition is defined on the edge %d.", "edge"},
        {"Surface", BcEntitySurface,
         "Pick a surface to define the heat flow boundary condition on it.",
         "The heat flow boundary condition is defined on the surface %d.", "surface"},
    };
    static const EntityDefinition heatFlow{
        "DEFINE2", {354, 353, 352}, "HFLUX", CodeHeatFlow,
        {"Node", BcEntityNode, "Pick a node to define the heat flow boundary condition at it.",
         "The heat flow boundary condition is defined at the node %d.", "node"},
        items};
    return DefineOnEntities(heatFlow);
}

int DefineHeatGeneration(const char*)
{
    PickWord word;
    const char* title = "DEFINE";
    if (!Begin(357, 356, 355, title)) return 0;
    int ran = 0, any = 0;
    auto line = [](int type, int i, char* out, int size) {
        std::snprintf(out, static_cast<std::size_t>(size), "HEATG,%d,%d", type, i);
        return 1;
    };
    // Read once, so the mode cannot change between items while the loop below runs.
    const int repeat = RepeatFlag == 1;
    static const WholeItem single[] = {
        {"Edge", BcEntityCurve,
         "Pick an edge to define the heat generation boundary condition on it.",
         "The heat generation boundary condition is defined on the edge %d.", "edge"},
        {"Surface", BcEntitySurface,
         "Pick a surface to define the heat generation boundary condition on it.",
         "The heat generation boundary condition is defined on the surface %d.", "surface"},
        {"Volume", BcEntityVolume,
         "Pick a volume to define the heat generation boundary condition on it.",
         "The heat generation boundary condition is defined on the volume %d.", "volume"},
    };
    // Stands in for the edge entry of the list above when picks repeat; only the wording of its
    // done message differs.
    static const WholeItem repeatedEdge{
        "Edge", BcEntityCurve, "Pick an edge to define the heat generation boundary condition on it.",
        "The heatgeneration boundary condition is defined on the edge %d.", "edge"};
    // Goes through the types in order and handles those whose label was chosen. Without repetition
    // it continues to the next label after a pick.
    for (const WholeItem& item : single) {
        if (!Picked(title, item.Label)) continue;
        any = 1;
        Memory.GenerationEntity = item.Type;
        // A volume is picked once even in repeat mode, and so it gets no closing EndOfLoop call
        // either.
        const int loop = repeat && item.Type != BcEntityVolume;
        const WholeItem& e = loop && item.Type == BcEntityCurve ? repeatedEdge : item;
        const int end = RunWholeItem(e, loop, CodeHeatGeneration, &ran, line);
        if (end == LoopRefused) return 0;
        // A repeated loop ends the whole handler, so the entries after it are not examined.
        if (loop) {
            EndOfLoop(ran);
            return 0;
        }
        if (end == LoopNoPick && item.Type == BcEntityCurve) return 0;
    }
    // No label matched, so the answer depends on whether a type was chosen in an earlier call.
    if (!any) return Geometry(Memory.GenerationEntity);
    return 1;
}

int RegisterThermalDefineActions()
{
    // The names are the keys under which the menu handlers are bound, so renaming a function does
    // not require changing its string. The functions share the BcMenuHandler signature, which is
    // why they take a text argument they leave unnamed.
    static const struct {
        const char* Name;
        BcMenuHandler Handler;
    } handlers[] = {
        {"DefinePrescribedTemperature", DefinePrescribedTemperature},
        {"DefineNodalHeat", DefineNodalHeat},
        {"DefineConvection", DefineConvection},
        {"DefineRadiation", DefineRadiation},
        {"DefineSurfaceRadiation", DefineSurfaceRadiation},
        {"DefineHeatFlow", DefineHeatFlow},
        {"DefineHeatGeneration", DefineHeatGeneration},
    };
    for (const auto& h : handlers) BindBcLoadMenuHandler(h.Name, h.Handler);
    return 1;
}
