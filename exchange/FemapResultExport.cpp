// The results of a FEMAP model written back in the neutral format: File > "Save as FEM&AP
// file" asks which analysis and which vectors, loads that result, writes the output set
// (block 450) and its output vectors (block 451) into the work file "sys0002.neu", and builds
// "%s.neu" as the echo of the imported file followed by the work file.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "analysis/EngineStart.h"
#include "analysis/InputBc.h"
#include "exchange/Exchange.h"
#include "platform/os/os.h"
#include "results/ResultCommands.h"
#include "results/ResultQuestions.h"
#include "results/ResultStore.h"
#include "results/StressReader.h"
#include "shell/Dialogs.h"
#include "shell/MainWindow.h"
#include "shell/MenuActions.h"
#include "shell/Messages.h"
#include "shell/ProjectCommands.h"
#include "shell/ProjectFiles.h"
#include "shell/Tables.h"

// Turns loaded result arrays into FEMAP output vectors by way of slot tables that pair a vector id
// and name with a result array. One export passes its state through these globals: the dialog sets
// the analysis type, flags and title, FemapVectorIds fills the default slots, and FemapVectorNames
// adapts them to the analysis and loads the result. The writers then read slots and ResultArrays
// together. That order is required, because FemapVectorNames reuses texts that FemapVectorIds
// stored. Beam vectors come last, since they replace the loaded nodal result with beam end forces.
int32_t FemapAnalysisTypeCode = -1;
int32_t FemapOutputFlags[FemapNodalVectorCount];
FemapVectorSlot FemapNodalSlots[FemapNodalVectorCount];
FemapVectorSlot FemapBeamSlots[FemapBeamVectorCount];
char FemapOutputTitle[FemapOutputTitleSize];

namespace {

constexpr const char* WorkFileName = "sys0002.neu";
constexpr const char* SameComponents = "0,0,0,0,0,0,0,0,0,0,";

// Name and component string are kept within their 49-character fields.
// The texts may be the slot's own.
void SetSlot(FemapVectorSlot& s, const char* name, int vectorId, int resultSlot, const char* components)
{
    // Both texts are built in local buffers first, because FemapVectorNames passes a slot's own
    // Name and Components back in, and snprintf must not read from the buffer it is writing.
    char n[sizeof s.Name], c[sizeof s.Components];
    std::snprintf(n, sizeof n, "%.49s", name);
    std::snprintf(c, sizeof c, "%.49s", components);
    std::memcpy(s.Name, n, sizeof n);
    std::memcpy(s.Components, c, sizeof c);
    s.VectorId = vectorId;
    s.ResultSlot = resultSlot;
}

// A value of the loaded result: 0 where the reader left the slot out or the index is outside
// the arrays' length.
double SlotValue(int slot, int32_t index, int32_t length)
{
    if (slot < 0 || slot >= ResultSlotCount || !ResultArrays[slot] || index < 0 || index >= length)
        return 0.0;
    return double(ResultArrays[slot][index]);
}

// Decides which nodes appear in the file. WriteFemapTriples and the value loop in
// WriteFemapNodalVectors both ask it, so the extremes describe exactly the nodes that are listed.
int NodeExported(int32_t n)
{
    return FemapNodeDefined && n >= 0 && n < NodeCount && FemapNodeDefined[n] == 1;
}

// The id written for node n: its imported FEMAP id, or the position + 1 when there is none, so
// node 0 without an id becomes 1. The index is not checked here; callers ask NodeExported first.
int32_t NodeId(int32_t n)
{
    return NodeFlagTable && NodeFlagTable[n].FemapId > 0 ? NodeFlagTable[n].FemapId : n + 1;
}

// Range and table checks come before the record is touched, so ElementId may be called without
// checks of its own once this has returned 1.
int BeamExported(int32_t e)
{
    if (!ElementTable || e < 0 || e >= ElementCount)
        return 0;
    const ElementRecord& r = ElementTable[e];
    return r.InUse == 1 && r.Active == 1 && (r.TypeCode == 33 || r.TypeCode == 34);
}

// The element's FEMAP id, so that the values land on the elements FEMAP knows; the position
// + 1 when the element came without one.
int32_t ElementId(int32_t e)
{
    return ElementTable[e].FemapId > 0 ? ElementTable[e].FemapId : e + 1;
}

// Running minimum, maximum and largest magnitude of one vector, with the ids where the first two
// occur. Values -3 at id 10, 2 at id 12 and 2 at id 15 write "-3,2,3," and leave MinAt 10 and
// MaxAt 12: the comparisons are strict, so the first of equal values keeps its place.
struct Extremes {
    double Min = 9e39, Max = -9e39, AbsMax = 0.0;
    int32_t MinAt = 0, MaxAt = 0;
    int Seen = 0;
    void Take(double v, int32_t id)
    {
        // The first id is taken whatever the value, so that both places name a real entity even if
        // neither comparison below succeeds, as with a NaN.
        if (!Seen) {
            MinAt = MaxAt = id;
            Seen = 1;
        }
        if (v < Min) {
            Min = v;
            MinAt = id;
        }
        if (v > Max) {
            Max = v;
            MaxAt = id;
        }
        if (std::fabs(v) > AbsMax)
            AbsMax = std::fabs(v);
    }
    void Write(FILE* f) const
    {
        // With nothing taken, the starting values of 9e39 and -9e39 must not reach the file, so
        // zeros are written and both ids stay 0.
        if (Seen)
            std::fprintf(f, "%g,%g,%g,\n", Min, Max, AbsMax);
        else
            std::fprintf(f, "0,0,0,\n");
    }
};

// Lets WriteFemapBeamVectors return before it releases the nodal result and reads end forces that
// no element would use.
int HasActiveBeam()
{
    for (int32_t e = 0; e < ElementCount; ++e)
        if (BeamExported(e))
            return 1;
    return 0;
}

int ShowExportBox(const char* text)
{
    ui::ShowMessageBox(MainWindow, "String_test", text, ui::BoxOk, ui::IconInfo);
    return 1;
}

// Copies the whole of `from` after what `to` holds; 0 when a read or write failed.
int CopyFileInto(FILE* from, FILE* to)
{
    char buffer[8192];
    std::size_t n;
    // A short read ends the loop only when it returns 0 bytes, which happens at the end of the
    // file and on an error alike; ferror afterwards tells the two apart.
    while ((n = std::fread(buffer, 1, sizeof buffer, from)) > 0)
        if (std::fwrite(buffer, 1, n, to) != n)
            return 0;
    return !std::ferror(from);
}

std::string WorkFilePath() { return os::JoinPath(HandOffFolder(), WorkFileName); }

// The file the results go to: "%s.neu" of the project, unless a file of that name (in any
// letter case) is the imported neutral file itself (the import was named after it, or the
// file holds just what the import read): then "%s-results.neu" beside it, so the model the
// user imported is never overwritten.
std::string ResultNeutralPath(const char* echoName)
{
    const std::filesystem::path base(ProjectName);
    const std::string folder = base.has_parent_path() ? base.parent_path().string() : std::string(".");
    const std::string plain = std::string(ProjectName) + ".neu";
    // The folder is searched without regard to letter case, so "Part.NEU" is noticed for project
    // "part". When such a file exists and is not the import, its own spelling is returned and that
    // file is replaced.
    const std::string found = os::FindFileNoCase(folder, base.filename().string() + ".neu");
    std::error_code ec;
    const bool exists = std::filesystem::is_regular_file(found, ec);
    bool imported = false;
    if (exists) {
        // The path test catches an import made from this very file, even if it is spelled
        // differently; the content comparison with the echo catches one whose recorded name is
        // empty or points elsewhere.
        imported = LastNeutralFile[0] != '\0' && std::filesystem::equivalent(found, LastNeutralFile, ec);
        imported = imported || os::SameFileContents(found, echoName);
    }
    if (!imported)
        return exists ? found : plain;
    return std::string(ProjectName) + "-results.neu";
}

// Errors go into ec and are dropped: this clears up after an export, and a file that cannot be
// removed must not turn into an exception.
void RemoveFileIfThere(const std::string& path)
{
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec))
        std::filesystem::remove(path, ec);
}

}  // namespace

int FemapVectorIds()
{
    // Only the stress ids depend on this. With three degrees of freedom per node they run from
    // 60031 to 60037, otherwise from 11 to 17.
    const int solid = DofPerNode == 3;
    const char* stressNames[7] = {"Von Mises Stress", "S1 Stress",  "S2 Stress", "S3 Stress",
                                  "S12 Stress",       "S23 Stress", "S31 Stress"};
    // Result array of each stress name above, in the same order: Von Mises is read from array 9,
    // while S1 to S31 come from arrays 3 to 8. The two lists must be changed together.
    const int stressSlots[7] = {9, 3, 4, 5, 6, 7, 8};
    SetSlot(FemapNodalSlots[0], "Total Translation", 1, 13, "2,3,4,0,0,0,0,0,0,0,");
    SetSlot(FemapNodalSlots[1], "T1 Translation", 2, 0, "2,0,0,0,0,0,0,0,0,0,");
    SetSlot(FemapNodalSlots[2], "T2 Translation", 3, 1, "0,3,0,0,0,0,0,0,0,0,");
    SetSlot(FemapNodalSlots[3], "T3 Translation", 4, 2, "0,0,4,0,0,0,0,0,0,0,");
    SetSlot(FemapNodalSlots[4], "R1 Rotation", 5, 10, SameComponents);
    SetSlot(FemapNodalSlots[5], "R2 Rotation", 6, 11, SameComponents);
    SetSlot(FemapNodalSlots[6], "R3 Rotation", 7, 12, SameComponents);
    for (int k = 0; k < 7; ++k)
        SetSlot(FemapNodalSlots[7 + k], stressNames[k], (solid ? 60031 : 11) + k, stressSlots[k],
                SameComponents);
    return 1;
}

// Fills the twelve beam slots, six for end A and then six for end B. It is called after
// ReadBeamEndForces, and only the slot table changes, not the result arrays.
int FemapBeamVectorIds()
{
    const char* names[12] = {"Beam EndA Axial r-Force", "Beam EndA s Shear Force", "Beam EndA t Shear Force",
                             "Beam EndA s Moment",      "Beam EndA t Moment",      "Beam EndA Torque Force",
                             "Beam EndB Axial r-Force", "Beam EndB s Shear Force", "Beam EndB t Shear Force",
                             "Beam EndB s Moment",      "Beam EndB t Moment",      "Beam EndB Torque Force"};
    // The arrays hold the torque before the two moments, while the vectors list it after them. So
    // the s moment at k = 3 reads array 4, the t moment array 5 and the torque array 3; end B
    // repeats this with 6 added.
    const int slots[12] = {0, 1, 2, 4, 5, 3, 6, 7, 8, 10, 11, 9};
    const int pairs[6] = {1, 2, 3, 4, 5, 6};
    for (int k = 0; k < 12; ++k) {
        char components[64];
        // Both ends of one quantity carry the same component pair. For k = 2 and k = 8 alike a is
        // 3003 and the text starts "3003,3009,", while the vector ids are 3003 and 3009.
        const int a = 3000 + pairs[k % 6];
        std::snprintf(components, sizeof components, "%d,%d,0,0,0,0,0,0,0,0,", a, a + 6);
        SetSlot(FemapBeamSlots[k], names[k], 3001 + k, slots[k], components);
    }
    return 1;
}

int FemapVectorNames()
{
    // The previous result is dropped before any question is asked, so a cancelled question leaves
    // nothing loaded. Each case then asks for the load case or step, adapts the slots and flags,
    // and returns 1 only if LoadResult returned 1.
    ReleaseResult();
    ResultSource = 0;
    // Result arrays for the seven displacement vectors of a mode or buckling shape: the total is
    // array 6 and the components are 0 to 5. This differs from the static layout in
    // FemapVectorIds, where the total is array 13 and the rotations are 10 to 12.
    const int modeSlots[7] = {6, 0, 1, 2, 3, 4, 5};
    switch (FemapAnalysisTypeCode) {
    case 1:
    case 5:
        if (!AskResultLoadCase(ResultKindStress))
            return 0;
        // Type 5 asks for and loads the same stress result as type 1 and is written as type 1 from
        // here on.
        FemapAnalysisTypeCode = 1;
        return LoadResult(ResultKindStress) == 1;
    case 2:
    case 7: {
        const int mode = FemapAnalysisTypeCode == 2;
        const int kind = mode ? ResultKindMode : ResultKindBuckling;
        if (!(mode ? AskResultStep(kind) : AskResultLoadCase(kind)))
            return 0;
        const char* modeNames[7] = {"Total Translation", "T1 Translation", "T2 Translation", "T3 Translation",
                                    "R1 Rotation X",     "R2 Rotation Y",  "R3 Rotation Z"};
        for (int k = 0; k < 7; ++k) {
            const char* name = mode ? modeNames[k] : FemapNodalSlots[k].Name;
            // Modes get ids 21 to 27 and buckling shapes 71 to 77. Buckling keeps the names from
            // FemapVectorIds, and both keep its component strings, so that function must have run
            // before.
            SetSlot(FemapNodalSlots[k], name, (mode ? 21 : 71) + k, modeSlots[k], FemapNodalSlots[k].Components);
            // The ticks made in the dialog are overridden here: all seven displacement vectors are
            // written and the seven stress vectors are not.
            FemapOutputFlags[k] = 1;
            FemapOutputFlags[7 + k] = 0;
        }
        return LoadResult(kind) == 1;
    }
    case 20:
        if (!TempPlotMenu(ResultKindThermal))
            return 0;
        // A temperature result has one vector, so slot 0 is renamed and pointed at array 0, and
        // every other flag is cleared whatever was ticked.
        SetSlot(FemapNodalSlots[0], "Temperature", 201, 0, FemapNodalSlots[0].Components);
        for (int k = 0; k < FemapNodalVectorCount; ++k)
            FemapOutputFlags[k] = k == 0;
        return LoadResult(ResultKindThermal) == 1;
    default:
        return 0;
    }
}

int WriteFemapOutputSet(FILE* f)
{
    std::fprintf(f, "   -1\n   450\n%d,\n%s\n%d,%d,\n", 1, FemapOutputTitle, 9, FemapAnalysisTypeCode);
    // Only type 2 carries a value, ModeValue; the other analysis types write 0.
    std::fprintf(f, "%g,\n", FemapAnalysisTypeCode == 2 ? double(ModeValue) : 0.0);
    std::fprintf(f, "%d,\n<NULL>\n   -1\n", 1);
    return 1;
}

int WriteFemapTriples(int slot, FILE* f, int32_t* minNode, int32_t* maxNode)
{
    Extremes x;
    // The nodes are filtered and numbered as in the value loop of WriteFemapNodalVectors, so the
    // ids returned here are ids that also appear among the listed values.
    for (int32_t n = 0; n < NodeCount; ++n)
        if (NodeExported(n))
            x.Take(SlotValue(slot, n, NodeCount), NodeId(n));
    x.Write(f);
    *minNode = x.MinAt;
    *maxNode = x.MaxAt;
    return 1;
}

int WriteFemapBeamTriples(int slot, FILE* f, int32_t* minElement, int32_t* maxElement)
{
    Extremes x;
    for (int32_t e = 0; e < ElementCount; ++e)
        if (BeamExported(e))
            x.Take(SlotValue(slot, e, ElementCount), ElementId(e));
    x.Write(f);
    *minElement = x.MinAt;
    *maxElement = x.MaxAt;
    return 1;
}

int WriteFemapNodalVectors(FILE* f)
{
    WriteFemapOutputSet(f);
    // Opens block 451, which stays open across the nodal vectors and the beam vectors; the "-1"
    // after the WriteFemapBeamVectors call closes it. Each vector inside ends with its own
    // "-1,0.0," line.
    std::fprintf(f, "   -1\n   451\n");
    for (int k = 0; k < FemapNodalVectorCount; ++k) {
        if (FemapOutputFlags[k] != 1)
            continue;
        const FemapVectorSlot& s = FemapNodalSlots[k];
        std::fprintf(f, "%d,%d,1,\n%s\n", 1, s.VectorId, s.Name);
        int32_t lo = 0, hi = 0;
        WriteFemapTriples(s.ResultSlot, f, &lo, &hi);
        std::fprintf(f, "%s\n%s\n", s.Components, SameComponents);
        std::fprintf(f, "%d,%d,%d,%d,\n%d,%d,%d,\n", lo, hi, k < 7 ? 1 : 4, 7, 1, 1, 1);
        for (int32_t n = 0; n < NodeCount; ++n)
            if (NodeExported(n))
                std::fprintf(f, "%d,%g,\n", NodeId(n), SlotValue(s.ResultSlot, n, NodeCount));
        std::fprintf(f, "-1,0.0,\n");
    }
    // Must follow the nodal loop: the call releases the arrays that the loop reads.
    WriteFemapBeamVectors(f);
    std::fprintf(f, "   -1\n");
    return 1;
}

int WriteFemapBeamVectors(FILE* f)
{
    // Beam end forces are written for static results only. The other analysis types and models
    // without an exported beam return 1, because having nothing to write is not a failure.
    if ((FemapAnalysisTypeCode != 1 && FemapAnalysisTypeCode != 5) || !HasActiveBeam())
        return 1;
    ReleaseResult();
    if (ReadBeamEndForces() == 0)
        return 0;
    FemapBeamVectorIds();
    for (int k = 0; k < FemapBeamVectorCount; ++k) {
        const FemapVectorSlot& s = FemapBeamSlots[k];
        std::fprintf(f, "%d,%d,1,\n%s\n", 1, s.VectorId, s.Name);
        int32_t lo = 0, hi = 0;
        WriteFemapBeamTriples(s.ResultSlot, f, &lo, &hi);
        std::fprintf(f, "%s\n%s\n", s.Components, SameComponents);
        std::fprintf(f, "%d,%d,%d,%d,\n%d,%d,%d,\n", lo, hi, 3, 8, 0, 3, 1);
        for (int32_t e = 0; e < ElementCount; ++e)
            if (BeamExported(e))
                std::fprintf(f, "%d,%g,\n", ElementId(e), SlotValue(s.ResultSlot, e, ElementCount));
        std::fprintf(f, "-1,0.0,\n");
    }
    ReleaseResult();
    return 1;
}

void InitFemapOutputFields()
{
    ResetDialogFields();
    DialogFieldTable[0].ControlId = 101;
    for (int k = 0; k < 7; ++k) {
        // From entry 2 on, an entry's control id is its index + 100: displacement boxes use
        // entries 2 to 8 with ids 102 to 108, stress boxes entries 12 to 18 with ids 112 to 118.
        // FemapOutputDialog reads the answers back by the same indices.
        DialogFieldTable[2 + k].ControlId = 102 + k;
        DialogFieldTable[12 + k].ControlId = 112 + k;
    }
    DialogFieldTable[9].ControlId = 109;
    DialogFieldTable[10].ControlId = 110;
    for (int slot : {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18})
        std::snprintf(DialogFieldTable[slot].DefaultText, DialogTextSize, "%s", "0");
    // Entry 10 is the title text, so the "0" given to it by the loop is replaced.
    std::snprintf(DialogFieldTable[10].DefaultText, DialogTextSize, "%s", "QZ Analyzer");
}

int FemapOutputDialog()
{
    InitFemapOutputFields();
    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", "FEMAP output selection");
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", "TestDlg_FEMAPout");
    RunFemapOutputDialog();
    // The flag is reset once it is noticed, so it does not cancel a later dialog. The analysis
    // type, flags and title of the previous export are untouched on this path.
    if (CancelFlag == 1) {
        CancelFlag = 0;
        return 0;
    }
    for (int k = 0; k < FemapNodalVectorCount; ++k)
        FemapOutputFlags[k] = 0;
    switch (std::atoi(DialogFieldTable[0].ResultText)) {
    case 211: FemapAnalysisTypeCode = 1; break;
    case 212: FemapAnalysisTypeCode = 7; break;
    case 213: FemapAnalysisTypeCode = 2; break;
    case 214: FemapAnalysisTypeCode = 5; break;
    case 215: FemapAnalysisTypeCode = 20; break;
    default:
        FemapAnalysisTypeCode = -1;
        ShowExportBox("Analysis type doesn't define!");
        return 0;
    }
    for (int k = 0; k < FemapNodalVectorCount; ++k) {
        // Flags 0 to 6 come from entries 2 to 8 and flags 7 to 13 from entries 12 to 18; flag 9,
        // for instance, is read from entry 14.
        const int slot = k < 7 ? 2 + k : 12 + (k - 7);
        FemapOutputFlags[k] = std::atoi(DialogFieldTable[slot].ResultText) == 1;
    }
    std::snprintf(FemapOutputTitle, sizeof FemapOutputTitle, "%s", DialogFieldTable[10].ResultText);
    return 1;
}

int WriteFemapResults()
{
    if (!FemapOutputDialog())
        return 0;
    FemapVectorIds();
    // Nothing is written unless the chosen result is loaded: a cancelled question or a result
    // that cannot be read leaves every file as it was.
    if (!FemapVectorNames()) {
        ReleaseResult();
        PrintMessage("The results were not saved into the FEMAP neutral file.");
        return 0;
    }
    const std::string path = WorkFilePath();
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        ReleaseResult();
        ShowMessage(136);
        return 0;
    }
    const int wrote = WriteFemapNodalVectors(f);
    // The stream's error state has to be read before fclose, and fclose is checked as well because
    // buffered data may fail only when they are flushed there.
    const int flushed = !std::ferror(f);
    const int closed = std::fclose(f) == 0;
    ReleaseResult();
    if (!wrote || !flushed || !closed) {
        RemoveFileIfThere(path);
        ShowMessage(136);
        return 0;
    }
    return 1;
}

int SaveAsNeutral()
{
    // The export continues an imported model, so it goes on only when FemapLinkMode returns 1. The
    // work file is written next, and the output name is settled after that.
    if (FemapLinkMode() != 1) {
        ShowMessage(135);
        return 0;
    }
    if (!WriteFemapResults())
        return 0;
    const std::string work = WorkFilePath();
    char echoName[ProjectNameSize + 8];
    std::snprintf(echoName, sizeof echoName, "%s.ech", ProjectName);
    // Chosen before any output is opened, since it compares the existing file with the echo.
    const std::string neuName = ResultNeutralPath(echoName);
    FILE* echo = std::fopen(echoName, "rb");
    if (!echo) {
        PrintMessageValue("Error: The echo of the imported neutral file cannot be opened.", echoName);
        RemoveFileIfThere(work);
        return 0;
    }
    FILE* results = std::fopen(work.c_str(), "rb");
    if (!results) {
        std::fclose(echo);
        ShowMessage(262);
        return 0;
    }
    // "%s.neu" is built under a scratch name: an older one stays whole until the new one is.
    const std::string scratch = neuName + ".part";
    FILE* out = std::fopen(scratch.c_str(), "wb");
    int ok = out != nullptr;
    ok = ok && CopyFileInto(echo, out);
    ok = ok && CopyFileInto(results, out);
    std::fclose(echo);
    std::fclose(results);
    // The file is closed even after a failed copy, and a failing close also makes the export fail.
    // Only then is the scratch file renamed, so a partly written file does not take the final
    // name.
    if (out)
        ok = (std::fclose(out) == 0) && ok;
    ok = ok && std::rename(scratch.c_str(), neuName.c_str()) == 0;
    if (!ok) {
        RemoveFileIfThere(scratch);
        RemoveFileIfThere(work);
        PrintMessageValue("Error: The FEMAP neutral file cannot be written.", neuName.c_str());
        return 0;
    }
    RemoveFileIfThere(work);
    char text[ProjectNameSize + 96];
    std::snprintf(text, sizeof text, "The results are saved into FEMAP neutral file %s", neuName.c_str());
    ShowExportBox(text);
    return 1;
}
