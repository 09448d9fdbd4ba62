// Displacement, mode shape, buckling and dynamic result readers.
//
// Every count and position taken from a file is checked against the file's header and size
// and against the model before it is used: a file written for another node count, a block
// that lies outside the file or an equation number beyond the file's equation count refuses
// the load with message 277, and the reader frees what it allocated.
#include "results/ResultReaders.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "results/FieldResults.h"
#include "results/ResultServices.h"
#include "results/ResultStore.h"
#include "shell/Tables.h"

namespace {

// The readers below share one course: open the file and check its header, check that the wanted
// block exists, allocate scratch memory and result slots, read, close, then copy values per node
// into ResultArrays. Case files store six values per node directly, while the mode and dynamic
// files store vectors by equation and need a table from node to equation. A successful open hands
// the file to the caller, who must close it on each way out. CurrentResultStep is the 0-based
// input of several readers and is changed by others, and a reader that allocated slots releases
// them when its read fails.
constexpr int MessageNoResults = 277;
constexpr int MessageNoDisplacementFile = 279;
constexpr int MessageNoNonlinearDisplacement = 278;
constexpr int MessageNoDynamicResult = 218;
constexpr int MessageOutOfLimit = 75;
constexpr int MessageNotANode = 232;
// Values up to this size count as zero when AnyAbove decides whether there is a result to show.
constexpr double NoResultMagnitude = 1e-26;
constexpr const char* ErrorCaption = "ERROR message";

// Missing and refused are kept apart because a refused file has already been reported, while a
// missing one is left for the caller to report or pass over.
enum OpenOutcome : int { OpenRefused = -1, OpenMissing = 0, OpenReady = 1 };

// Returns null when memory runs out, so the caller must test it. The elements are not initialised,
// and a count below 1 still yields one element.
template <typename T>
std::unique_ptr<T[]> Scratch(int64_t count)
{
    return std::unique_ptr<T[]>(new (std::nothrow) T[static_cast<std::size_t>(count < 1 ? 1 : count)]);
}

// Nodes a reader leaves at 0: de-activated ones, deleted ones where the reader says so, and
// in a FEMAP model those the neutral file did not define.
bool SkipNode(int32_t n, bool deletedToo)
{
    if (NodeFlagTable[n].Deactivated == 1)
        return true;
    if (deletedToo && NodeFlagTable[n].Deleted == 1)
        return true;
    return ResultFemapLinkMode() == 1 && ResultFemapNodeDefined(n) != 1;
}

// The FEMAP test of SkipNode alone, for readers that do not look at the deactivated and deleted
// flags.
bool FemapSkip(int32_t n) { return ResultFemapLinkMode() == 1 && ResultFemapNodeDefined(n) != 1; }

// Works in double because squares of floats can leave the float range: 1e30 squared is 1e60,
// beyond the largest float. The components 1, 2, 2 give 3.
float Magnitude(float x, float y, float z)
{
    const double dx = x, dy = y, dz = z;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

// Takes the 0-based case and shows it 1-based; the wording depends on whether ResultSource is 0.
void MissingCaseBox(int loadCase)
{
    char text[96];
    std::snprintf(text, sizeof text,
                  ResultSource == 0 ? "The load case %d doesn't exist!" : "The time step %d doesn't exist!",
                  loadCase + 1);
    ResultInfoBox(ErrorCaption, text);
}

// The format must hold exactly one %d, which receives the 0-based item plus 1.
void MissingItemBox(const char* format, int item)
{
    char text[96];
    std::snprintf(text, sizeof text, format, item + 1);
    ResultInfoBox(ErrorCaption, text);
}

// ---------------------------------------------------------------------------------------------
// ".dis", ".nlu" and ".buk": header, node table, case (or step) index, blocks of 1 + 6N doubles

struct CaseFile {
    // The index array makes this structure large, so the readers create it on the heap. File is
    // open only after OpenCaseFile returned OpenReady.
    ResultFileHandle File;
    ResultFileHeader Header;
    int32_t Nodes;       // header word 1: node numbers in the file
    int IndexLength;     // header word 4
    int64_t IndexEnd;    // first byte after the index: no block starts before it
    int32_t Index[ResultIndexCapacity];
};

int OpenCaseFile(const char* extension, CaseFile* cf)
{
    if (!OpenResultFile(extension, &cf->File))
        return OpenMissing;
    // A reference to the header that the first call in the condition fills; the words may be
    // tested there because || evaluates from left to right and stops when the read fails.
    const ResultFileHeader& h = cf->Header;
    if (!ReadResultHeader(&cf->File, &cf->Header) || !ResultNodeCountFits(h.Word[0]) || h.Word[3] < 1 ||
        h.Word[3] > ResultIndexCapacity) {
        CloseResultFile(&cf->File);
        ResultMessage(MessageNoResults);
        return OpenRefused;
    }
    cf->Nodes = h.Word[0];
    cf->IndexLength = h.Word[3];
    // 41 bytes of header and 4 for each node number come first: with 100 nodes and 20 index
    // entries the index starts at byte 441 and ends at 521.
    const int64_t indexAt = 4 * static_cast<int64_t>(cf->Nodes) + 41;
    cf->IndexEnd = indexAt + 4 * static_cast<int64_t>(cf->IndexLength);
    ReadResultIndex(&cf->File, indexAt, cf->IndexLength, cf->Index);
    return OpenReady;
}

// A leading double and six doubles per node: 100 nodes give 4808 bytes.
int64_t CaseBlockBytes(const CaseFile& cf) { return 8 + 48 * static_cast<int64_t>(cf.Nodes); }

// Block position of a 0-based case: 0 when the index holds none for it.
int64_t CaseBlockPosition(const CaseFile& cf, int loadCase)
{
    // The range test must come first, as it protects the index lookup; an entry below 1 means no
    // block.
    if (loadCase < 0 || loadCase >= cf.IndexLength || cf.Index[loadCase] < 1)
        return 0;
    return cf.Index[loadCase];
}

// Reads the leading double and the 6N values of the block at `position`; 0 when the block does
// not lie wholly in the file behind the index.
int ReadCaseBlock(CaseFile* cf, int64_t position, double* leading, double* values)
{
    // A position inside the header, node table or index would make their bytes pass for results.
    if (position < cf->IndexEnd)
        return 0;
    return ReadResultBytes(&cf->File, position, leading, 8) &&
           ReadResultBytes(&cf->File, position + 8, values, 48 * static_cast<int64_t>(cf->Nodes));
}

// Adds factor x value of every combination entry into slots 0..components-1. 0 refused
// (reported); *energy receives the leading double of the last block read.
int SumCombination(CaseFile* cf, double* values, int components, bool skipDeleted, double* energy)
{
    // The sum is added to what the slots already hold, so they must be zero on entry. With factors
    // 1.2 and 0.5 and values 10 and 4 a slot ends at 14. After a refusal the entries already added
    // remain, and the caller must discard them.
    const LoadCaseCombinationRecord& lc = LoadCaseCombination;
    if (lc.Count < 1 || lc.Count > CombinationCapacity) {
        ResultMessage(MessageOutOfLimit);
        return 0;
    }
    for (int i = 0; i < lc.Count; ++i) {
        // Left at the last entry's case when the loop ends; the load factor messages of the
        // callers print this number.
        CurrentResultStep = lc.Cases[i];
        // With source 0, a case above SpectrumCase is treated as not stored, whatever the index
        // says.
        const int64_t position = (ResultSource == 0 && lc.Cases[i] > SpectrumCase)
                                     ? 0
                                     : CaseBlockPosition(*cf, lc.Cases[i]);
        if (position == 0) {
            MissingCaseBox(lc.Cases[i]);
            return 0;
        }
        // The values buffer is overwritten for each entry, so its content must be added to the
        // slots before the next read.
        if (!ReadCaseBlock(cf, position, energy, values)) {
            ResultMessage(MessageNoResults);
            return 0;
        }
        const float factor = lc.Factors[i];
        for (int32_t n = 0; n < cf->Nodes; ++n) {
            if (SkipNode(n, skipDeleted))
                continue;
            // The six values of a node lie together: component 2 of node 3 is values[20].
            for (int k = 0; k < components; ++k)
                ResultArrays[k][n] += factor * ResultZeroRule(values[6 * static_cast<int64_t>(n) + k]);
        }
    }
    return 1;
}

// Tests slots first to last, both included, over the nodes of the model and returns at the first
// value above the limit in either direction.
int AnyAbove(int first, int last, bool femapOnly)
{
    for (int32_t n = 0; n < NodeCount; ++n) {
        if (femapOnly && FemapSkip(n))
            continue;
        for (int k = first; k <= last; ++k)
            if (std::fabs(ResultArrays[k][n]) > NoResultMagnitude)
                return 1;
    }
    return 0;
}

// The alternative displacement file: 7 arrays of N floats, no header.
int ReadAlternativeDisplacement()
{
    ResultFileHandle f;
    if (!OpenResultFile("VFD", &f))
        return 0;
    const int64_t floats = 7 * static_cast<int64_t>(NodeCount);
    // The file has no header to check, so its size must match the model exactly: 100 nodes need
    // 2800 bytes.
    if (NodeCount < 1 || f.Size != 4 * floats) {
        CloseResultFile(&f);
        ResultMessage(MessageNoResults);
        return 0;
    }
    if (!AllocResultBlock(ResultKindDisplacement, 7, NodeCount)) {
        CloseResultFile(&f);
        return 0;
    }
    // One read fills seven slots, which relies on AllocResultBlock laying them out one after
    // another from slot 0.
    const int ok = ReadResultBytes(&f, 0, ResultArrays[0], 4 * floats);
    CloseResultFile(&f);
    if (!ok) {
        ReleaseDisplacementResult();
        ResultMessage(MessageNoResults);
        return 0;
    }
    // Differs from the 1 of the ordinary path; ReadDisplacement passes it on unchanged.
    return 2;
}

// ---------------------------------------------------------------------------------------------
// Equation tables of ".eig" and ".dys": six int32 per node number, 1-based equations

// Reads the table of `nodes` node numbers at `position` into `table` (6 NodeCount entries,
// the rest 0). 0 when it is not wholly in the file or names an equation beyond `neq`.
int ReadEquationTable(ResultFileHandle* f, int64_t position, int32_t nodes, int64_t neq, int32_t* table)
{
    // Clears the whole table first, so model nodes beyond those in the file have no equation. The
    // caller's scratch memory is not initialised, and nodes must not exceed NodeCount.
    std::memset(table, 0, sizeof(int32_t) * 6 * static_cast<std::size_t>(NodeCount));
    if (!ReadResultBytes(f, position, table, 24 * static_cast<int64_t>(nodes)))
        return 0;
    for (int64_t i = 0; i < 6 * static_cast<int64_t>(nodes); ++i) {
        // This refusal lets EquationValue index a vector of neq values without a check of its own.
        if (table[i] > neq)
            return 0;
        if (table[i] < 1)
            table[i] = 0; // 0 none, negative: a prescribed value, not an equation
    }
    return 1;
}

// Layout: header, frequencies, equation table, then one vector of Neq doubles per mode.
struct EigenFile {
    ResultFileHandle File;
    ResultFileHeader Header;
    int32_t Nodes;
    int64_t Neq;
    int Modes;        // modes with a stored frequency and vector slot
};

int OpenEigenFile(EigenFile* ef)
{
    if (!OpenResultFile("eig", &ef->File))
        return OpenMissing;
    // Points into the header that ReadResultHeader fills at the start of the condition below; the
    // words are valid only once that call has succeeded.
    const int32_t* w = ef->Header.Word;
    if (!ReadResultHeader(&ef->File, &ef->Header) || !ResultNodeCountFits(w[0]) || w[2] < 1 || w[3] < 0 ||
        w[4] < 0 || static_cast<int64_t>(w[9]) < 41 + 8 * static_cast<int64_t>(w[4]) + 24 * static_cast<int64_t>(w[0])) {
        CloseResultFile(&ef->File);
        ResultMessage(MessageNoResults);
        return OpenRefused;
    }
    ef->Nodes = w[0];
    ef->Neq = w[2];
    // The smaller count wins, so a mode below Modes has both its frequency and its vector slot.
    ef->Modes = w[3] < w[4] ? w[3] : w[4];
    return OpenReady;
}

// Each step block holds displacement, velocity and acceleration, Neq doubles each. The block
// before FirstStep holds the initial state.
struct DynamicFile {
    ResultFileHandle File;
    ResultFileHeader Header;
    int32_t Nodes;
    int64_t Neq;
    int64_t FirstStep;   // header word 9
    int Steps;           // whole step blocks in the file
};

int OpenDynamicFile(DynamicFile* df)
{
    if (!OpenResultFile("dys", &df->File))
        return OpenMissing;
    const int32_t* w = df->Header.Word;
    if (!ReadResultHeader(&df->File, &df->Header) || !ResultNodeCountFits(w[0]) || w[5] < 1 ||
        static_cast<int64_t>(w[8]) < 41 + 24 * static_cast<int64_t>(w[0]) + 24 * static_cast<int64_t>(w[5])) {
        CloseResultFile(&df->File);
        ResultMessage(MessageNoResults);
        return OpenRefused;
    }
    df->Nodes = w[0];
    df->Neq = w[5];
    df->FirstStep = w[8];
    df->Steps = DynamicStoredSteps(df->Header, df->File.Size);
    return OpenReady;
}

// Position of one of the three vectors (part 0 displacement, 1 velocity, 2 acceleration) of
// step s; s = -1 is the initial state directly before step 0.
int64_t DynamicVectorPosition(const DynamicFile& df, int step, int part)
{
    // With 500 equations, the velocity of step 2 starts 8 * 500 * 7 = 28000 bytes after FirstStep,
    // and step -1 starts 12000 bytes before it.
    return df.FirstStep + 8 * df.Neq * (3 * static_cast<int64_t>(step) + part);
}

// 1 when the file holds the step; otherwise the box, 0. Checked before anything is allocated,
// so a header with a wild equation count never sizes a buffer.
int DynamicStepHeld(const DynamicFile& df, int step)
{
    if (step >= 0 && step < df.Steps)
        return 1;
    MissingItemBox("The time step %d doesn't exist!", step);
    return 0;
}

// Reads the equation table and one vector of a step; 0 refused (reported).
int ReadDynamicVectors(DynamicFile* df, int step, int parts, int32_t* table, double* vectors)
{
    // The vectors buffer needs parts times Neq doubles. The parts are read in one piece starting
    // with the displacement, so 1 gives the displacement alone and 3 gives the whole block. The
    // file stays open for the caller to close.
    if (!DynamicStepHeld(*df, step))
        return 0;
    if (!ReadEquationTable(&df->File, 41, df->Nodes, df->Neq, table) ||
        !ReadResultBytes(&df->File, DynamicVectorPosition(*df, step, 0), vectors, 8 * df->Neq * parts)) {
        ResultMessage(MessageNoResults);
        return 0;
    }
    return 1;
}

// Equations are numbered from 1, so equation 5 is element 4. Equation 0, which includes prescribed
// values, gives 0.
float EquationValue(const double* vector, int32_t equation)
{
    return equation >= 1 ? ResultZeroRule(vector[equation - 1]) : 0.0f;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Static and nonlinear displacements

int ReadDisplacement()
{
    // The alternative file replaces the whole ordinary path: no combination is summed and no line
    // is printed.
    if (ResultVfdFlag() == 1)
        return ReadAlternativeDisplacement();
    auto cf = std::make_unique<CaseFile>();
    if (OpenCaseFile(ResultSource == 2 ? "nlu" : "dis", cf.get()) != OpenReady)
        return 0;
    // Seven slots hold six components and the magnitude; the request for values at a node takes
    // 17, so that the reactions fit in slots 11 to 16.
    const int slots =
        (ResultComponent == ComponentAtNodeDisplacement && ResultKind == ResultKindDisplacement) ? 17 : 7;
    // The buffer follows the node count of the file, while the result slots follow that of the
    // model.
    auto values = Scratch<double>(6 * static_cast<int64_t>(cf->Nodes));
    if (!values || !AllocResultBlock(ResultKindDisplacement, slots, NodeCount)) {
        CloseResultFile(&cf->File);
        return 0;
    }
    double energy = 0.0;
    // SumCombination has already reported the reason, so only the file and the slots are cleaned
    // up here.
    if (!SumCombination(cf.get(), values.get(), 6, false, &energy)) {
        CloseResultFile(&cf->File);
        ReleaseDisplacementResult();
        return 0;
    }
    CloseResultFile(&cf->File);

    char line[128];
    // The leading double belongs to the last block read and is not combined, so it is printed for
    // a single entry alone.
    if (LoadCaseCombination.Count == 1) {
        if (LoadCaseCombination.Cases[0] == SpectrumCase)
            std::snprintf(line, sizeof line, "The result of response spectrum analysis is saved in the load case 51.");
        else if (ResultSource == 2)
            std::snprintf(line, sizeof line, "The load factor of the time step %d = %g", CurrentResultStep + 1,
                          static_cast<double>(ResultZeroRule(energy)));
        else
            std::snprintf(line, sizeof line, "The total strain energy  =  %g", static_cast<double>(ResultZeroRule(energy)));
        ResultPrint(line);
    }
    // SumCombination was told to keep deleted nodes, so their components are filled, but their
    // magnitude is not computed here.
    for (int32_t n = 0; n < NodeCount; ++n)
        if (!SkipNode(n, true))
            ResultArrays[6][n] = Magnitude(ResultArrays[0][n], ResultArrays[1][n], ResultArrays[2][n]);
    // The translation magnitude alone decides; rotations without translations count as no result.
    if (!AnyAbove(6, 6, false)) {
        ResultMessage(MessageNoResults);
        ReleaseDisplacementResult();
        return 0;
    }
    // The reactions of every entry's case, with the entry's factor as the displacements have it.
    if (slots == 17)
        for (int i = 0; i < LoadCaseCombination.Count && i < CombinationCapacity; ++i)
            ReadForceBalanceScaled(LoadCaseCombination.Cases[i], LoadCaseCombination.Factors[i]);
    return 1;
}

// Adds the displacements to slots that the stress reading has already allocated. It allocates none
// and releases none, so after a return of 0 the arrays still belong to the caller.
int ReadDisplacementForStress()
{
    const bool femap = ResultFemapLinkMode() == 1;
    const int m = femap ? 6 : 3;
    // Slot 13 is the highest one written below in a FEMAP model and slot 2 otherwise, so this one
    // test covers the slots in use.
    if (!ResultArrays[femap ? 13 : 2])
        return 0; // the stress arrays come first
    auto cf = std::make_unique<CaseFile>();
    const int opened = OpenCaseFile(ResultSource == 2 ? "nlu" : "dis", cf.get());
    // Only a missing file is reported here; a refused one has already shown its message.
    if (opened == OpenMissing)
        ResultMessage(MessageNoDisplacementFile);
    if (opened != OpenReady)
        return 0;
    auto values = Scratch<double>(6 * static_cast<int64_t>(cf->Nodes));
    double energy = 0.0;
    // A failed allocation skips the sum and ends in the same close and return as a refused sum.
    const int summed = values && SumCombination(cf.get(), values.get(), m, true, &energy);
    CloseResultFile(&cf->File);
    if (!summed)
        return 0;

    char line[128];
    const LoadCaseCombinationRecord& lc = LoadCaseCombination;
    if (lc.Count == 1 && lc.Cases[0] != SpectrumCase) {
        if (ResultSource == 2)
            std::snprintf(line, sizeof line, "The load factor of time step %d = %g", CurrentResultStep + 1,
                          static_cast<double>(ResultZeroRule(energy)));
        else
            std::snprintf(line, sizeof line, "The total strain energy  =  %g", static_cast<double>(ResultZeroRule(energy)));
        ResultPrint(line);
    }
    // Count is at least 1 here because SumCombination refuses less, so the index cannot be -1.
    if (lc.Cases[lc.Count - 1] == SpectrumCase) {
        std::snprintf(line, sizeof line, "The results of response spectrum analysis are saved in the load case = %d ", 51);
        ResultPrint(line);
    }
    if (femap) {
        for (int32_t n = 0; n < NodeCount; ++n) {
            if (FemapSkip(n))
                continue;
            for (int k = 0; k < 3; ++k) {
                // The sum put the rotations into slots 3 to 5. They move to 10 to 12, and 3 to 5
                // are set to 0 again.
                ResultArrays[10 + k][n] = ResultArrays[3 + k][n];
                ResultArrays[3 + k][n] = 0.0f;
            }
            ResultArrays[13][n] = Magnitude(ResultArrays[0][n], ResultArrays[1][n], ResultArrays[2][n]);
        }
    }
    if (!AnyAbove(0, 2, femap)) {
        ResultMessage(MessageNoResults);
        return 0;
    }
    return 1;
}

// Gives the history of one 0-based node: here the slots are indexed by step, not by node. Slots 0
// to 5 hold the components, 6 the magnitude and 7 the load factor.
int ReadNonlinearDisplacementSteps(int32_t node, int* stepCount)
{
    *stepCount = 0;
    auto cf = std::make_unique<CaseFile>();
    const int opened = OpenCaseFile("NLU", cf.get());
    if (opened == OpenMissing)
        ResultMessage(MessageNoNonlinearDisplacement);
    if (opened != OpenReady)
        return 0;
    // Compared with the file's node count because the node sets the read offset inside a block; a
    // larger one would reach into the next block.
    if (node < 0 || node >= cf->Nodes) {
        CloseResultFile(&cf->File);
        ResultMessage(MessageNotANode);
        return 0;
    }
    // Every stored block, sub-steps of refined steps included, follows the first one (header
    // word 10) without gaps; only whole blocks inside the file count.
    const int64_t first = cf->Header.Word[9];
    const int64_t bytes = CaseBlockBytes(*cf);
    int64_t steps = cf->Header.Word[2];
    if (first < cf->IndexEnd || steps < 1) {
        CloseResultFile(&cf->File);
        ResultMessage(MessageNoNonlinearDisplacement);
        return 0;
    }
    // The division drops a block that was cut short: with the first block at 521, 4808 bytes a
    // block and a size of 15000, 14479 / 4808 gives 3 whole steps.
    const int64_t whole = first >= cf->File.Size ? 0 : (cf->File.Size - first) / bytes;
    if (steps > whole)
        steps = whole;
    // The step count is tested first so that no empty block is allocated; the message below is
    // shown for that case and not for a failed allocation.
    if (steps < 1 || !AllocResultBlock(ResultKindDisplacement, 8, steps)) {
        CloseResultFile(&cf->File);
        if (steps < 1)
            ResultMessage(MessageNoNonlinearDisplacement);
        return 0;
    }
    for (int64_t s = 0; s < steps; ++s) {
        const int64_t block = first + bytes * s;
        double factor = 0.0, v[6] = {};
        // Reads 56 bytes per step, the load factor and the node's six values, instead of the whole
        // block.
        if (!ReadResultBytes(&cf->File, block, &factor, 8) ||
            !ReadResultBytes(&cf->File, block + 8 + 48 * static_cast<int64_t>(node), v, 48)) {
            CloseResultFile(&cf->File);
            ReleaseDisplacementResult();
            ResultMessage(MessageNoResults);
            return 0;
        }
        ResultArrays[7][s] = ResultZeroRule(factor);
        for (int k = 0; k < 6; ++k)
            ResultArrays[k][s] = ResultZeroRule(v[k]);
        ResultArrays[6][s] = Magnitude(ResultArrays[0][s], ResultArrays[1][s], ResultArrays[2][s]);
    }
    CloseResultFile(&cf->File);
    *stepCount = static_cast<int>(steps);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Frequency modes

int ReadFrequencyMode()
{
    EigenFile ef;
    if (OpenEigenFile(&ef) != OpenReady)
        return 0;
    // The 0-based mode comes in through CurrentResultStep and is shown 1-based.
    const int mode = CurrentResultStep;
    if (mode < 0 || mode >= ef.Modes) {
        CloseResultFile(&ef.File);
        MissingItemBox("The mode %d doesn't exist!", mode);
        return 0;
    }
    // Vectors follow one another without gaps: with 500 equations, mode 2 starts 8000 bytes after
    // the first.
    const int64_t vectorAt = ef.Header.Word[9] + 8 * static_cast<int64_t>(mode) * ef.Neq;
    // Done before the allocation below, so an equation count larger than the file cannot size the
    // buffer. Subtracting from the file size keeps the sum from overflowing.
    if (vectorAt > ef.File.Size - 8 * ef.Neq) {
        CloseResultFile(&ef.File);
        ResultMessage(MessageNoResults);
        return 0;
    }
    auto table = Scratch<int32_t>(6 * static_cast<int64_t>(NodeCount));
    auto vector = Scratch<double>(ef.Neq);
    double frequency = 0.0;
    if (!table || !vector || !AllocResultBlock(ResultKindMode, 7, NodeCount)) {
        CloseResultFile(&ef.File);
        return 0;
    }
    // The table starts behind all Word[4] frequency slots, which may be more than Modes. All three
    // reads must succeed before a value is copied.
    const int ok = ReadResultBytes(&ef.File, 41 + 8 * static_cast<int64_t>(mode), &frequency, 8) &&
                   ReadEquationTable(&ef.File, 41 + 8 * static_cast<int64_t>(ef.Header.Word[4]), ef.Nodes, ef.Neq,
                                     table.get()) &&
                   ReadResultBytes(&ef.File, vectorAt, vector.get(), 8 * ef.Neq);
    CloseResultFile(&ef.File);
    if (!ok) {
        ReleaseModeResult();
        ResultMessage(MessageNoResults);
        return 0;
    }
    // Kept in the unit of the file; RadiansToHertz is applied only where the frequency is printed
    // or listed.
    ModeValue = ResultZeroRule(frequency);
    for (int32_t n = 0; n < ef.Nodes; ++n) {
        if (FemapSkip(n))
            continue;
        // A component without an equation becomes 0, so a fixed direction shows no movement.
        for (int k = 0; k < 6; ++k)
            ResultArrays[k][n] = EquationValue(vector.get(), table[6 * static_cast<int64_t>(n) + k]);
        ResultArrays[6][n] = Magnitude(ResultArrays[0][n], ResultArrays[1][n], ResultArrays[2][n]);
    }
    char line[96];
    std::snprintf(line, sizeof line, "The natural frequency of mode %d  = %g  Hz ", mode + 1,
                  ModeValue * RadiansToHertz);
    ResultPrint(line);
    return 1;
}

// Lists frequencies in Hz, up to capacity. It returns 1 whenever the file could be opened, even
// with no value read, so the caller must go by the count. CurrentResultStep and ModeValue are left
// at the last mode read.
int ReadFrequencies(float* values, int capacity, int* count)
{
    *count = 0;
    EigenFile ef;
    if (OpenEigenFile(&ef) != OpenReady)
        return 0;
    for (int i = 0; i < ef.Modes && i < capacity; ++i) {
        double frequency = 0.0;
        // Stops instead of skipping, so the first count values have no gaps and values[i] stays
        // mode i.
        if (!ReadResultBytes(&ef.File, 41 + 8 * static_cast<int64_t>(i), &frequency, 8))
            break;
        CurrentResultStep = i;
        ModeValue = ResultZeroRule(frequency);
        values[i] = static_cast<float>(ModeValue * RadiansToHertz);
        *count = i + 1;
    }
    CloseResultFile(&ef.File);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Buckling modes

int ReadBuckling()
{
    auto cf = std::make_unique<CaseFile>();
    if (OpenCaseFile("buk", cf.get()) != OpenReady)
        return 0;
    const int loadCase = CurrentResultStep;
    // Cases above SpectrumCase are treated as not stored, as in SumCombination with source 0.
    const int64_t position = loadCase > SpectrumCase ? 0 : CaseBlockPosition(*cf, loadCase);
    if (position == 0) {
        CloseResultFile(&cf->File);
        MissingItemBox("The load case %d doesn't exist!", loadCase);
        return 0;
    }
    auto values = Scratch<double>(6 * static_cast<int64_t>(cf->Nodes));
    if (!values || !AllocResultBlock(ResultKindBuckling, 7, NodeCount)) {
        CloseResultFile(&cf->File);
        return 0;
    }
    double factor = 0.0;
    // The leading double of a block in this file is the critical load factor; six values per node
    // follow it as in the displacement files.
    const int ok = ReadCaseBlock(cf.get(), position, &factor, values.get());
    CloseResultFile(&cf->File);
    if (!ok) {
        ReleaseBucklingResult();
        ResultMessage(MessageNoResults);
        return 0;
    }
    for (int32_t n = 0; n < cf->Nodes; ++n) {
        // Deactivated nodes stay out, deleted ones are filled.
        if (SkipNode(n, false))
            continue;
        for (int k = 0; k < 6; ++k)
            ResultArrays[k][n] = ResultZeroRule(values[6 * static_cast<int64_t>(n) + k]);
        ResultArrays[6][n] = Magnitude(ResultArrays[0][n], ResultArrays[1][n], ResultArrays[2][n]);
    }
    BucklingLoadFactor = ResultZeroRule(factor);
    char line[96];
    std::snprintf(line, sizeof line, "The critical load factor of load case %d = %g", loadCase + 1,
                  static_cast<double>(BucklingLoadFactor));
    ResultPrint(line);
    return 1;
}

int ReadBucklingFactors(float factors[50])
{
    // Cleared before the file is opened, so the caller finds 50 zeros even when 0 is returned.
    for (int c = 0; c < 50; ++c)
        factors[c] = 0.0f;
    auto cf = std::make_unique<CaseFile>();
    if (OpenCaseFile("buk", cf.get()) != OpenReady)
        return 0;
    for (int c = 0; c < 50; ++c) {
        const int64_t position = CaseBlockPosition(*cf, c);
        double factor = 0.0;
        // A case without a readable factor keeps 0 and the loop goes on, so factors[c] still
        // belongs to case c. This differs from ReadFrequencies, which stops at the first failure.
        if (position == 0 || position < cf->IndexEnd || !ReadResultBytes(&cf->File, position, &factor, 8))
            continue;
        CurrentResultStep = c;
        factors[c] = ResultZeroRule(factor);
    }
    CloseResultFile(&cf->File);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Dynamic steps

int ReadDynamic()
{
    auto df = std::make_unique<DynamicFile>();
    if (OpenDynamicFile(df.get()) != OpenReady)
        return 0;
    // Comes before the allocations: a step held by the file proves that Neq doubles fit into it,
    // so the buffer size is bounded by the file.
    if (!DynamicStepHeld(*df, CurrentResultStep)) {
        CloseResultFile(&df->File);
        return 0;
    }
    auto table = Scratch<int32_t>(6 * static_cast<int64_t>(NodeCount));
    auto vectors = Scratch<double>(3 * df->Neq);
    // Three slots for each of displacement, velocity and acceleration, with no slot for a
    // magnitude.
    if (!table || !vectors || !AllocResultBlock(ResultKindDynamic, 9, NodeCount)) {
        CloseResultFile(&df->File);
        return 0;
    }
    const int ok = ReadDynamicVectors(df.get(), CurrentResultStep, 3, table.get(), vectors.get());
    CloseResultFile(&df->File);
    if (!ok) {
        ReleaseDynamicResult();
        return 0;
    }
    // Only the three translations are copied. Part 2 with component 1, the second acceleration
    // component, goes to slot 7.
    for (int32_t n = 0; n < df->Nodes; ++n)
        for (int part = 0; part < 3; ++part)
            for (int k = 0; k < 3; ++k)
                ResultArrays[3 * part + k][n] =
                    EquationValue(vectors.get() + part * df->Neq, table[6 * static_cast<int64_t>(n) + k]);
    return 1;
}

// Overwrites slots 0 to 2 of the stress arrays instead of adding to them. As in
// ReadDisplacementForStress, the slots are not released after a failure.
int ReadDynamicStepDisplacement()
{
    if (!ResultArrays[2])
        return 0; // the stress arrays come first
    // ResultDynamicStressStep counts from 1; a value of 0 becomes step -1, which DynamicStepHeld
    // refuses.
    CurrentResultStep = ResultDynamicStressStep() - 1;
    auto df = std::make_unique<DynamicFile>();
    if (OpenDynamicFile(df.get()) != OpenReady)
        return 0;
    if (!DynamicStepHeld(*df, CurrentResultStep)) {
        CloseResultFile(&df->File);
        return 0;
    }
    auto table = Scratch<int32_t>(6 * static_cast<int64_t>(NodeCount));
    auto vector = Scratch<double>(df->Neq);
    // The && chain keeps a failed allocation from being used and still passes through the close
    // below.
    const int ok = table && vector && ReadDynamicVectors(df.get(), CurrentResultStep, 1, table.get(), vector.get());
    CloseResultFile(&df->File);
    if (!ok)
        return 0;
    for (int32_t n = 0; n < df->Nodes; ++n) {
        if (FemapSkip(n))
            continue;
        for (int k = 0; k < 3; ++k)
            ResultArrays[k][n] = EquationValue(vector.get(), table[6 * static_cast<int64_t>(n) + k]);
    }
    return 1;
}

// Reads just the displacement of the current step into three slots of its own. Unlike ReadDynamic
// it reports a missing file.
int ReadDynamicFrames()
{
    auto df = std::make_unique<DynamicFile>();
    const int opened = OpenDynamicFile(df.get());
    if (opened == OpenMissing)
        ResultMessage(MessageNoDynamicResult);
    if (opened != OpenReady)
        return 0;
    if (!DynamicStepHeld(*df, CurrentResultStep)) {
        CloseResultFile(&df->File);
        return 0;
    }
    auto table = Scratch<int32_t>(6 * static_cast<int64_t>(NodeCount));
    auto vector = Scratch<double>(df->Neq);
    if (!table || !vector || !AllocResultBlock(ResultKindDynamic, 3, NodeCount)) {
        CloseResultFile(&df->File);
        return 0;
    }
    const int ok = ReadDynamicVectors(df.get(), CurrentResultStep, 1, table.get(), vector.get());
    CloseResultFile(&df->File);
    if (!ok) {
        // ReadDynamicVectors has already shown the message, so none is added here.
        ReleaseDynamicResult();
        return 0;
    }
    for (int32_t n = 0; n < df->Nodes; ++n)
        for (int k = 0; k < 3; ++k)
            ResultArrays[k][n] = EquationValue(vector.get(), table[6 * static_cast<int64_t>(n) + k]);
    return 1;
}

// Collects one variable of several nodes over time. History entry s + 1 comes from file step s and
// entry 0 from the initial state, so 5 entries need steps 0 to 3.
int ReadDynamicNodeHistory(int startStep, int stepCount, int nodeCount, const int32_t* nodes, int variable,
                           float dt)
{
    // The node count is limited because it indexes the fixed equation array; a null node list is
    // accepted only together with a count of 0.
    if (nodeCount < 0 || nodeCount > HistoryNodeCapacity || variable < 0 || variable > 8 || stepCount < 1 ||
        startStep < 0 || (nodeCount > 0 && !nodes)) {
        ResultMessage(MessageOutOfLimit);
        return 0;
    }
    auto df = std::make_unique<DynamicFile>();
    if (OpenDynamicFile(df.get()) != OpenReady)
        return 0;
    // Checked before the nodes are used as indices into the equation table.
    for (int i = 0; i < nodeCount; ++i)
        if (nodes[i] < 0 || nodes[i] >= df->Nodes) {
            CloseResultFile(&df->File);
            ResultMessage(MessageNotANode);
            return 0;
        }
    // The last history entry comes from step stepCount - 2.
    if (stepCount - 1 > df->Steps) {
        CloseResultFile(&df->File);
        MissingItemBox("The time step %d doesn't exist!", stepCount - 2);
        return 0;
    }
    auto table = Scratch<int32_t>(6 * static_cast<int64_t>(NodeCount));
    if (!table || !AllocHistoryBlock(0, stepCount)) {
        CloseResultFile(&df->File);
        return 0;
    }
    // Variables run through three components of displacement, then velocity, then acceleration:
    // variable 5 gives component 2 of part 1, a velocity.
    const int component = variable % 3, part = variable / 3;
    int64_t equation[HistoryNodeCapacity] = {};
    int ok = ReadEquationTable(&df->File, 41, df->Nodes, df->Neq, table.get());
    // Turned to 0-based here because it is used as a file offset; a component without an equation
    // becomes -1.
    for (int i = 0; ok && i < nodeCount; ++i)
        equation[i] = table[6 * static_cast<int64_t>(nodes[i]) + component] - 1; // -1: none

    // Slot 5 holds the times, while the series of node i goes to slot i.
    float* time = HistoryArrays[5];
    auto valueAt = [&](int step, int node, float* out) {
        // Succeeds without writing, so the entry keeps what AllocHistoryBlock left in it.
        if (equation[node] < 0)
            return 1;
        double v = 0.0;
        if (!ReadResultBytes(&df->File, DynamicVectorPosition(*df, step, part) + 8 * equation[node], &v, 8))
            return 0;
        *out = ResultZeroRule(v);
        return 1;
    };
    if (ok && startStep == 0) {
        time[0] = 0.0f;
        // The initial state is read only when the model has initial conditions; otherwise entry 0
        // of the series is not written here.
        if (ResultInitialConditionCount() > 0)
            for (int i = 0; ok && i < nodeCount; ++i)
                ok = valueAt(-1, i, &HistoryArrays[i][0]);
    }
    // With startStep 3 and stepCount 6, s runs from 2 to 4 and fills entries 3 to 5; a startStep
    // of 0 begins at step 0, since entry 0 is handled above.
    for (int s = startStep == 0 ? 0 : startStep - 1; ok && s < stepCount - 1; ++s) {
        // Multiplied out for each entry instead of summed, so rounding does not build up: entry 3
        // with dt 0.1 gets about 0.3.
        time[s + 1] = static_cast<float>((s + 1) * static_cast<double>(dt));
        for (int i = 0; ok && i < nodeCount; ++i)
            ok = valueAt(s, i, &HistoryArrays[i][s + 1]);
    }
    CloseResultFile(&df->File);
    // Reached after a bad equation table or a failed value read; either one drops the whole
    // history, not just the entries that were not read.
    if (!ok) {
        ReleaseDynamicHistory();
        ResultMessage(MessageNoResults);
        return 0;
    }
    return 1;
}
