// The analysis input file read back into a model: a project that is nothing but its "%s.QEL"
// (or one without geometry) is rebuilt from it for display, listing and a re-run. The reader is
// the inverse of the section writers; loads go to the QelLoadTable, which the plots and lists
// show in this mode. When the rebuilt tables hold every block of the file, the re-run writes
// the input file again from them (WriteQelModelSections, in the writers' formats and order);
// a block without a home in the tables is named in the message list and the re-run then takes
// the file as it was read.
#include "analysis/QelReader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/ControlRecord.h"
#include "analysis/InputFile.h"
#include "analysis/InputSections.h"
#include "graphics/GraphicsServices.h"
#include "graphics/ViewControl.h"
#include "mesh/MeshPrimitives.h"
#include "platform/os/os.h"
#include "platform/ui/ui.h"
#include "properties/BcStore.h"
#include "properties/GeomProp.h"
#include "properties/Material.h"
#include "shell/CommandLine.h"
#include "shell/MainWindow.h"
#include "shell/MenuActions.h"
#include "shell/Messages.h"
#include "shell/ProjectCommands.h"
#include "shell/ProjectFiles.h"
#include "shell/Settings.h"
#include "shell/Tables.h"
#include "shell/UnitSystems.h"

namespace {

// Rebuilds a model from its analysis input file and can write that file again from the rebuilt
// tables. ReadQelStream takes in and checks the lines first, then empties the model and hands each
// line to QelSectionCode, which keeps the current section, and to the reader of that section. The
// readers share the file-level variables below from line to line, so ResetQelReader has to run
// before a new file. Nodes must come before the elements and loads that name them, because numbers
// are held against the counts read so far. Whatever the tables cannot hold sets RewriteRefused,
// and QelModelRewritable then keeps WriteQelModelSections from writing an incomplete file.
constexpr int LineLimit = 199;        // characters of a line kept
constexpr int ReaderTokens = 20;      // blanks and commas separate; at most 20 tokens
// One more than the 39 characters of a token that Tokenize keeps.
constexpr int ReaderTokenSize = 40;

// Section codes
constexpr int SectionNone = 0;
// These codes index the Rank array in QelSectionCode, so a new or renumbered code needs its place
// there too. SectionCsys lies beyond that array and is assigned after the rank has been taken.
constexpr int SectionControl = 1;
constexpr int SectionTitle = 2;
constexpr int SectionNodes = 3;
constexpr int SectionElements = 4;
constexpr int SectionMprop = 5;
constexpr int SectionGprop = 6;
constexpr int SectionConstraints = 7;
constexpr int SectionLoads = 8;
constexpr int SectionInitial = 9;
constexpr int SectionCurve = 10;
constexpr int SectionEnd = 11;
constexpr int SectionPrint = 12;
constexpr int SectionPdisp = 13;
constexpr int SectionCsys = 14;   // the local systems, the second "*CSYS"

// Kind 1 is the truss and has no constant; it stands as a plain 1 in the word table of
// ReadQelElements and in QelElementTypeCode.
constexpr int KindBeam = 2;
constexpr int KindPlane = 3;
constexpr int KindSolid = 4;
constexpr int KindShell = 5;
constexpr int KindSpring = 6;
constexpr int KindGap = 7;
constexpr int KindMass = 8;

constexpr int ElementSpecificSectionValues = 21;
constexpr int ReaderGroupLimit = ElementGroupCapacity;

// The current line
std::vector<std::string> Tokens;

// Reader state (persists from line to line)
int SectionCode = SectionNone;
// Set anew for each line: 1 when the line is a heading that holds no data itself, so
// ReadSectionLine stops there. Headings such as "*MPROP" or "*LOADS" carry numbers and keep it at
// 0.
int SectionSkip = 0;

// One element block as the file gave it. The element table has no room for the block word, the
// header numbers or the order of the members, so WriteRebuiltElements takes them from here and
// just the node numbers from the table.
struct ReaderGroup {
    int Kind;
    int NodesPerElement;
    int Material;   // 0-based, -1 none
    int Property;   // 0-based, -1 none
    int Options[3];
    std::string Word;              // the header's word, as written
    std::vector<long> Header;      // every number of the header line
    std::vector<int32_t> Members;  // its elements (0-based), in file order
    int OwnProperty = -1;          // the "*GPROP" set written just before the block, 0-based
};
// Indexed by block number less 1. Numbers the file passes over leave blank entries with an empty
// Word, which is why the writer goes through GroupOrder instead of this list.
std::vector<ReaderGroup> Groups;
std::vector<int> GroupOrder;       // group indexes in the order their headers came
int CurrentGroup = -1;

// The record being filled and its next free slot. A record's values may spread over several lines,
// so both live on between calls; -1 makes the value lines that follow be dropped. The property
// pair below works the same way.
int CurrentMaterial = -1;
int MaterialPosition = 0;
int CurrentProperty = -1;
int PropertyPosition = 0;

int LoadCase = 0;
int LoadKind = 0;
uint8_t PressureHeader = 0;
// Six characters without an end mark: copy them with memcpy, not as a string.
char DefaultDofCode[6] = {'0', '0', '0', '0', '0', '0'};
int CsysSections = 0;                                          // "*CSYS" lines seen
long MultipointSet = 0;                                        // set of the last "#MULTIPOINT"
char MultipointCode[6] = {'0', '0', '0', '0', '0', '0'};      // and its six flags
std::vector<std::string> SkippedBlocks;   // one message per block word
int LoadRoomReported = 0;

int InitialKind = 0;
int InitialStarted = 0;
int InitialRoomReported = 0;

// Curve being filled: 1 time, 2 spectrum, 3 conductivity, 4 specific heat
int CurveTarget = 0;
int CurveIndex = -1;
int CurvePosition = 0;

// What the rewrite of the rebuilt model needs beside the tables
int RewriteRefused = 0;                 // something of the file has no home in the tables
int TitleLines = -1;                    // data lines of "*TITLE" read so far (-1 outside it)
int ElementsSeen = 0;                   // an "*ELEMENTS" line was read
int PendingProperty = -1;               // a "*GPROP" set read between element blocks
std::string PendingName;                // the last "**" note, for the next "*GPROP"
std::vector<uint8_t> PropertyPlace;     // per set: 0 not read, 1 property section, 2 with a block
std::vector<uint8_t> PropertyReleases;  // per set: its release codes were written
std::vector<uint8_t> NodeSeen;          // per node: a line of the file gave it
std::vector<int> LoadCaseLines;         // the cases of the "*LOADS" lines, in order
int ConstraintsSeen = 0;
char NodalHeader[6] = {'0', '0', '0', '0', '0', '0'};
int BlockNumber = 0;                    // block headers read so far
int BlockRecords = 0;                   // records of the open block
int BlockKind = 0;                      // kind of the open block (0 none)
int SectionRank = 0;                    // order check of the sections
int RebuiltNodes = -1, RebuiltElements = -1;
int Rebuilt = 0;
int NodalHeaders = 0;                   // "#NODAL" lines read
int CsysLines = 0;                      // data lines of the second "*CSYS"
int ContinuationLines = 0;              // continuation lines of "*CONTROL"
std::vector<uint8_t> MaterialRead;      // per material group: its "*MPROP" line came

// One-way for the current file: nothing but ResetQelReader takes the refusal back. Reading goes
// on, so the model can still be shown and listed.
void RefuseRewrite() { RewriteRefused = 1; }

uint8_t HeaderCurves[6] = {0, 0, 0, 0, 0, 0};   // numbers of the open block's header
int DydispBlock = 0;                             // the open force block is "#DYDISP"

// The table the reader allocated (a table set by someone else is never freed here)
QelLoadRecord* OwnedLoadTable = nullptr;
int32_t LoadCapacity = 0;

// Cuts a line at blanks, tabs, commas and line ends. Runs of separators give no empty tokens, so
// "12, 0,1.5" becomes "12", "0" and "1.5". The loop also handles the closing zero byte as a
// separator, without which the last token would be lost.
void Tokenize(const char* line)
{
    Tokens.clear();
    std::string t;
    for (const char* p = line;; ++p) {
        const char c = *p;
        if (c == '\0' || c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n') {
            // Tokens past the twentieth are dropped and long ones are cut, so later code can rely
            // on both limits.
            if (!t.empty() && int(Tokens.size()) < ReaderTokens)
                Tokens.push_back(t.substr(0, ReaderTokenSize - 1));
            t.clear();
            if (c == '\0')
                break;
            continue;
        }
        t += c;
    }
}

// Value i of the line (0 the first token); 0 when missing or not a number.
double Value(std::size_t i)
{
    if (i >= Tokens.size())
        return 0.0;
    // Takes the number at the front of the token, so "12abc" reads as 12 and a plain word as 0.
    return std::strtod(Tokens[i].c_str(), nullptr);
}
int IntValue(std::size_t i)
{
    const double v = Value(i);
    // Written as a negated range so that a NaN, which fails both comparisons, also ends as 0. What
    // remains fits an int, and lround then takes the nearest whole number: "2.6" gives 3.
    if (!(v > -2.0e9 && v < 2.0e9))
        return 0;
    return int(std::lround(v));
}

// Compares the first n characters of the key, or the whole key when it is shorter, and upper and
// lower case differ. With "*CONTROL" and n = 6 any word that begins with "*CONTR" matches; a word
// shorter than n does not.
bool StartsWith(const std::string& word, const char* key, std::size_t n)
{
    const std::size_t k = std::strlen(key);
    if (n > k)
        n = k;
    return word.size() >= n && std::strncmp(word.c_str(), key, n) == 0;
}

// Word n is the 4-byte unit n counted from the start of ControlRecord, so word 188 lies at byte
// 752. The range test keeps the write inside the part meant for control words. The layout of the
// record must not change without the numbers used in ReadQelControl.
void SetWord(int n, int32_t v)
{
    if (n < FirstControlWord || n > LastControlWord)
        return;
    std::memcpy(reinterpret_cast<char*>(&ControlRecord) + 4 * n, &v, 4);
}
// Same addressing as SetWord, but the four bytes get the pattern of a float. Which of the two to
// call depends on the type of the field at that word.
void SetWordFloat(int n, double v)
{
    if (n < FirstControlWord || n > LastControlWord)
        return;
    const float f = float(v);
    std::memcpy(reinterpret_cast<char*>(&ControlRecord) + 4 * n, &f, 4);
}

// The unit system a buckling or thermal line carries; a code outside 0 to 5 is not taken.
void SetUnitSystem(int code)
{
    if (code >= 0 && code < UnitSystemCodes)
        UnitSystem = code;
}

// A message of the reader: something of the file is left out, so the rebuilt model is no
// longer the whole file and is not written again from its tables.
void Report(const char* text)
{
    PrintMessage(text);
    RefuseRewrite();
}

void ReportNumber(const char* what, long number)
{
    char text[160];
    std::snprintf(text, sizeof text, "The %s %ld of the QEL file is outside its table; the line is left out.", what,
                  number);
    // Goes through Report, so a number outside its table also rules out writing the model again.
    Report(text);
}

bool NodeNumberFits(long n) { return n >= 1 && n <= MaxNodes && NodeTable; }

// Turns a point into Cartesian coordinates and stores it as node n, which must already lie in 1 to
// MaxNodes. System 1 is cylindrical with b in degrees: (2, 90, 5) becomes about (0, 2, 5). Any
// other non-zero system is spherical, with d as the elevation above the XY plane: (2, 0, 90)
// becomes about (0, 0, 2).
void StoreNode(int n, int c, double a, double b, double d)
{
    const double r = M_PI / 180.0;
    float p[3];
    if (c == 0) {
        p[0] = float(a), p[1] = float(b), p[2] = float(d);
    } else if (c == 1) {
        p[0] = float(a * std::cos(b * r)), p[1] = float(a * std::sin(b * r)), p[2] = float(d);
    } else {
        p[0] = float(a * std::cos(b * r) * std::cos(d * r));
        p[1] = float(a * std::sin(b * r) * std::cos(d * r));
        p[2] = float(a * std::sin(d * r));
    }
    NodeTable[n - 1] = NodeRecord{p[0], p[1], p[2]};
    // A fresh flag record removes a Deleted mark left by the model before.
    if (NodeFlagTable)
        NodeFlagTable[n - 1] = NodeFlagRecord{};
    if (NodeSeen.size() < std::size_t(n))
        NodeSeen.resize(std::size_t(n), 0);
    NodeSeen[std::size_t(n - 1)] = 1;
    // NodeCount becomes the highest number, not the number of node lines. FinishRebuild uses
    // NodeSeen to find the numbers in between that never came.
    if (NodeCount < n)
        NodeCount = n;
}

// --- load table ---

// The open block of "*CONSTRAINTS" or "*LOADS" ends. The writer writes no header without
// lines under it (but "#NODAL"), so an empty block could not be written again.
void CloseBlock()
{
    if (BlockKind != 0 && BlockKind != BcKindConstraint && BlockRecords == 0)
        RefuseRewrite();
    BlockKind = 0;
    BlockRecords = 0;
}

// A block header: its kind and the numbers after its word (up to six).
void OpenBlock(int kind, bool numbers = true)
{
    // The block before must be closed first, while BlockKind and BlockRecords still describe it.
    CloseBlock();
    ++BlockNumber;
    // Records keep the block number in 16 bits. Past 65535 two blocks could share a number, and
    // the writer tells blocks apart by it.
    if (BlockNumber > 65535)
        RefuseRewrite();
    BlockKind = kind;
    for (int k = 0; k < 6; ++k) {
        if (!numbers) {
            HeaderCurves[k] = 0;
            continue;
        }
        // Number k follows the word at token 1 + k, and a missing one reads as 0. Each is stored
        // in one byte, so a number that does not fit becomes 0 and the rewrite is refused.
        const long v = IntValue(1 + std::size_t(k));
        if (v < 0 || v > 255)
            RefuseRewrite();
        HeaderCurves[k] = uint8_t(v < 0 || v > 255 ? 0 : v);
    }
}


// Adds one zeroed record that already carries the load case, block number and header numbers of
// the open block, or returns null when there is no room. The pointer holds until the next call,
// since growing the table may move it.
QelLoadRecord* NewLoadRecord()
{
    if (QelLoadTable != OwnedLoadTable) {
        // A table the reader did not make: start one of its own.
        QelLoadTable = nullptr;
        QelLoadCount = 0;
        OwnedLoadTable = nullptr;
        LoadCapacity = 0;
    }
    // Room for 12 records per node of the model read so far: a file whose load lines (and
    // their generations) ask for more is cut there with a message, not fed into memory.
    const int64_t room = 12 * int64_t(NodeCount > 0 ? NodeCount : 1);
    if (QelLoadCount >= room) {
        // The flag keeps this to one message per file, however many records are turned away.
        if (!LoadRoomReported)
            Report("Error: The QEL file has more loads than 12 a node; the rest are left out.");
        LoadRoomReported = 1;
        return nullptr;
    }
    if (QelLoadCount >= LoadCapacity) {
        // Doubles from 64 on (64, 128, 256), so a long load list causes few moves.
        const int32_t grown = LoadCapacity < 64 ? 64 : LoadCapacity * 2;
        // The result goes into p first: when realloc fails, the old block is still valid and still
        // owned by the reader.
        void* p = std::realloc(OwnedLoadTable, std::size_t(grown) * sizeof(QelLoadRecord));
        if (!p) {
            if (!LoadRoomReported)
                Report("Error: There is no memory for more loads of the QEL file; the rest are left out.");
            LoadRoomReported = 1;
            return nullptr;
        }
        OwnedLoadTable = static_cast<QelLoadRecord*>(p);
        QelLoadTable = OwnedLoadTable;
        LoadCapacity = grown;
    }
    QelLoadRecord* r = &QelLoadTable[QelLoadCount++];
    std::memset(r, 0, sizeof *r);
    r->LoadCase = LoadCase;
    r->Block = uint16_t(BlockNumber);
    std::memcpy(r->HeaderCurves, HeaderCurves, 6);
    // CloseBlock tells an empty block from a filled one by this count.
    ++BlockRecords;
    return r;
}

// Kinds whose lines begin with a node number; for the kinds not listed AddLoadLine reads an
// element number. This also chooses which count limits the number and its generation.
bool NodeKind(int kind)
{
    return kind == BcKindConstraint || kind == BcKindForce || kind == BcKindStructuralTemperature
        || kind == BcKindThermalTemperature || kind == BcKindNodalHeat || kind == BcKindSeepageHead
        || kind == BcKindNodalFlow || kind == BcKindVoltage || kind == BcKindNodalCurrent;
}

struct BlockWord {
    const char* Word;
    int Kind;
};
// ReadQelLoads takes the first entry that agrees in up to six characters, so these beginnings must
// stay distinct: "#HEATGEN" and "#HEAD" part at the fifth. "#DYDISP" shares its kind with
// "#FORCES", and DydispBlock keeps the two apart.
const BlockWord LoadBlockWords[] = {
    {"#NODAL", BcKindConstraint},         {"#FORCES", BcKindForce},
    {"#DYDISP", BcKindForce},             {"#PRESSURE", BcKindPressure},
    {"#TEMPERATURE", BcKindStructuralTemperature}, {"#PTEMPERATURE", BcKindThermalTemperature},
    {"#CONVECTION", BcKindConvection},    {"#RADIATION", BcKindRadiation},
    {"#NHFLUX", BcKindNodalHeat},         {"#EHFLUX", BcKindHeatFlow},
    {"#HEATGEN", BcKindHeatGeneration},   {"#HEAD", BcKindSeepageHead},
    {"#NFLOW", BcKindNodalFlow},          {"#RECHARGE", BcKindRecharge},
    {"#FLOWGEN", BcKindFlowGeneration},   {"#VOLTAGE", BcKindVoltage},
    {"#NCURREN", BcKindNodalCurrent},     {"#ECURREN", BcKindCurrent},
    {"#CURRGEN", BcKindCurrentGeneration},
};
constexpr int LoadBlockWordCount = int(sizeof LoadBlockWords / sizeof LoadBlockWords[0]);

// With LoadKind at 0 the lines under the block are passed over by AddLoadLine. The word is
// remembered so that a block that comes many times is reported once.
void SkipBlock(const std::string& word)
{
    LoadKind = 0;
    RefuseRewrite();
    for (const std::string& w : SkippedBlocks)
        if (w == word)
            return;
    SkippedBlocks.push_back(word);
    char text[160];
    std::snprintf(text, sizeof text, "The %.40s blocks of the QEL file are not read back.", word.c_str());
    Report(text);
}

// A line of "#MULTIPOINT" node numbers: one record a node, with the set number as its first
// value and the set's flags as its code.
void AddMultipointLine()
{
    for (std::size_t t = 0; t < Tokens.size(); ++t) {
        if (Tokens[t].empty())
            continue;   // the comma that ends the line
        const long n = IntValue(t);
        // A node out of range costs just itself; the other nodes on the line still get their
        // records.
        if (n < 1 || n > NodeCount) {
            ReportNumber("node", n);
            continue;
        }
        QelLoadRecord* r = NewLoadRecord();
        if (!r)
            return;
        r->LoadCase = LoadCase;
        r->Kind = BcKindMultipleConstraint;
        r->NodeIndex = uint32_t(n - 1);
        std::memcpy(r->DofCode, MultipointCode, 6);
        std::memcpy(r->DefaultDofCode, MultipointCode, 6);
        // Character k of the flags sets bit k, so "110000" gives a mask of 3.
        // WriteRebuiltConstraints reads the flags back from this mask.
        for (int k = 0; k < 6; ++k)
            if (MultipointCode[k] == '1')
                r->DofMask = uint8_t(r->DofMask | (1u << k));
        r->Values[0] = float(MultipointSet);
    }
}

// The face of an element load: 0-based for the plots, and as written for the rewrite.
void SetFace(QelLoadRecord& r)
{
    const long face = IntValue(1);
    // Face 3 gives FaceIndex 2 for the plots and FaceNumber 3 for the file. Face 0 gives 0 in
    // both, which is why the number as written is kept separately.
    r.FaceIndex = uint8_t(face > 0 && face <= 256 ? face - 1 : 0);
    if (face < 0 || face > 255)
        RefuseRewrite();
    r.FaceNumber = uint8_t(face < 0 || face > 255 ? 0 : face);
}

// Reads one load line in three steps: check the number, fill `base` by the layout of the kind,
// then copy `base` to each number of the generation. LoadKind and the header numbers come from the
// block header, so a header must have been read before.
void AddLoadLine()
{
    const int kind = LoadKind;
    if (kind == 0)
        return;   // lines of a block the reader has no kind for
    const long number = IntValue(0);
    const bool onNode = NodeKind(kind);
    if (onNode ? (number < 1 || number > NodeCount) : (number < 1 || number > ElementCount)) {
        ReportNumber(onNode ? "node" : "element", number);
        return;
    }
    // Filled apart from the table, because NewLoadRecord may move the table while the generation
    // runs.
    QelLoadRecord base{};
    base.LoadCase = LoadCase;
    base.Kind = uint8_t(kind);
    std::size_t g = 0;   // position of the generation end
    switch (kind) {
    case BcKindConstraint: {
        // Layout: node, system, six-character code, end, step, six values. The values begin at
        // token 5, after the two generation numbers at 3 and 4.
        base.CoordinateSystem = uint8_t(IntValue(1));
        const std::string code = Tokens.size() > 2 ? Tokens[2] : std::string();
        for (int k = 0; k < 6; ++k) {
            // A code shorter than six characters is filled up with "0", meaning free directions.
            base.DofCode[k] = k < int(code.size()) ? code[std::size_t(k)] : '0';
            if (base.DofCode[k] == '1')
                base.DofMask = uint8_t(base.DofMask | (1u << k));
        }
        std::memcpy(base.DefaultDofCode, DefaultDofCode, 6);
        g = 3;
        for (int k = 0; k < 6; ++k)
            base.Values[k] = float(Value(5 + std::size_t(k)));
        break;
    }
    case BcKindForce:
        // node, coordinate system, six values (as the force writer writes them)
        base.CoordinateSystem = uint8_t(IntValue(1));
        // Marks the record as coming from "#DYDISP", so that WriteLoadHeader can choose the word
        // again.
        base.Direction = uint8_t(DydispBlock);
        for (int k = 0; k < 6; ++k)
            base.Values[k] = float(Value(2 + std::size_t(k)));
        // The generation numbers follow the six values here, at tokens 8 and 9.
        g = 8;
        break;
    case BcKindPressure:
        SetFace(base);
        base.Direction = uint8_t(IntValue(2));
        base.PressureHeader = PressureHeader;
        // Here the generation lies in the middle: element, face, direction, end, step, and then
        // the value at token 5.
        g = 3;
        base.Values[0] = float(Value(5));
        break;
    case BcKindConvection:
    case BcKindRadiation:
        SetFace(base);
        base.Values[0] = float(Value(2));
        base.Values[1] = float(Value(3));
        g = 4;
        break;
    case BcKindHeatFlow:
    case BcKindRecharge:
    case BcKindCurrent:
        SetFace(base);
        base.Values[0] = float(Value(2));
        g = 3;
        break;
    case BcKindHeatGeneration:
    case BcKindFlowGeneration:
    case BcKindCurrentGeneration:
        base.Values[0] = float(Value(1));
        g = 2;
        break;
    default:   // one value on a node
        base.Values[0] = float(Value(1));
        g = 2;
        break;
    }
    // Missing numbers read as 0, and an end of 0 means that the line stands for one node or
    // element.
    const long end = IntValue(g), step = IntValue(g + 1);
    const long limit = onNode ? NodeCount : ElementCount;
    for (long n = number;; n += step) {
        QelLoadRecord* r = NewLoadRecord();
        if (!r)
            return;
        // `base` has no block number, so the one NewLoadRecord gave is saved across the copy. The
        // header numbers are put back below for the same reason.
        const uint16_t block = r->Block;
        *r = base;
        r->Block = block;
        std::memcpy(r->HeaderCurves, HeaderCurves, 6);
        // Both indexes get the same number; the kind tells which of them means something.
        r->NodeIndex = uint32_t(n - 1);
        r->ElementIndex = uint32_t(n - 1);
        // From 10 with end 20 and step 5 come 10, 15 and 20; with end 18 the series stops at 15. A
        // step of 0 or less would never reach the end, so it leaves one record, and the table
        // count stops a series that runs past the model.
        if (end == 0 || step <= 0 || n + step > end || n + step > limit)
            break;
    }
}

// --- material and property records ---

bool StartMaterial(int g, int type)
{
    if (!MaterialTable || g < 1 || g > MaterialCapacity) {
        ReportNumber("material group", g);
        // Without a current material the constant lines that follow are dropped and do not land in
        // the material before.
        CurrentMaterial = -1;
        return false;
    }
    MaterialRecord& m = MaterialTable[g - 1];
    // Clears the whole record, so name, constants and curves of an earlier material in this place
    // do not show through.
    std::memset(&m, 0, sizeof m);
    m.MaterialKind = uint8_t(type == 1 ? MaterialOrthotropic : MaterialIsotropic);
    if (MaterialCount < g)
        MaterialCount = int16_t(g);
    CurrentMaterial = g - 1;
    MaterialPosition = 0;
    return true;
}

// Turns six characters of "0" and "1" into bits, first character lowest: "100001" gives 1 + 32 =
// 33. Anything else gives -1, which differs from 0, the mask of "000000", so the caller can tell a
// code from a plain value.
int ReleaseMask(const std::string& t)
{
    if (t.size() != 6)
        return -1;
    int mask = 0;
    for (int k = 0; k < 6; ++k) {
        if (t[std::size_t(k)] == '1')
            mask |= 1 << k;
        else if (t[std::size_t(k)] != '0')
            return -1;
    }
    return mask;
}

// A "**" note: the name of the material just opened, or of the next property set.
void ReadQelComment(const std::string& line)
{
    std::string text = line.substr(2);
    if (!text.empty() && text[0] == ' ')
        text.erase(0, 1);
    // A note names the material just while none of its constants has been read; afterwards it is
    // kept for a property set.
    if (SectionCode == SectionMprop && CurrentMaterial >= 0 && MaterialPosition == 0 && MaterialTable) {
        if (!text.empty() && text.back() == ' ')
            text.pop_back();
        MaterialRecord& m = MaterialTable[CurrentMaterial];
        // A name that has to be cut would come back shorter than it was in the file.
        if (text.size() >= sizeof m.Name)
            RefuseRewrite();
        std::snprintf(m.Name, sizeof m.Name, "%s", text.c_str());
        return;
    }
    PendingName = text;
}

// A data line of "*TITLE": the unit system, then the title.
void ReadTitleLine(const std::string& line)
{
    if (TitleLines == 0) {
        Tokenize(line.c_str());
        // The first line must hold the unit code and nothing else, since WriteTitleSection writes
        // just that number there.
        const int code = IntValue(0);
        if (Tokens.size() != 1 || code < 0 || code >= UnitSystemCodes)
            RefuseRewrite();
        SetUnitSystem(code);
    } else if (TitleLines == 1 && line.size() < sizeof ControlRecord.TitleText) {
        std::snprintf(ControlRecord.TitleText, sizeof ControlRecord.TitleText, "%s", line.c_str());
    } else {
        // A title too long for its field, or a second title line, has no place in the control
        // record.
        RefuseRewrite();
    }
    ++TitleLines;
}

// A line of the local systems: line i is system entry 3 + i, as the writer writes them.
void ReadQelCsys()
{
    const int index = 3 + CsysLines;
    if (!LocalCoordinateTable || index >= LocalCoordinateCapacity) {
        ReportNumber("local system line", CsysLines + 1);
        return;
    }
    LocalCoordinateRecord& r = LocalCoordinateTable[index];
    std::memset(&r, 0, sizeof r);
    const int number = IntValue(0);
    if (number < 0 || number > 255)
        RefuseRewrite();
    r.Number = uint8_t(number);
    r.Type = uint8_t(IntValue(1));
    r.Mark = number > 2 ? LocalCoordinateMark : 0;
    for (int k = 0; k < 3; ++k) {
        // Three points of three coordinates each, at tokens 2 to 4, 5 to 7 and 8 to 10.
        r.KeyPoint1[k] = float(Value(2 + std::size_t(k)));
        r.KeyPoint2[k] = float(Value(5 + std::size_t(k)));
        r.KeyPoint3[k] = float(Value(8 + std::size_t(k)));
    }
    ++CsysLines;
    LocalCoordinateCount = CsysLines;
}

// The control lines as they stand: the title block writes them again from the record.
void KeepControlText(const char* text)
{
    const std::size_t n = std::strlen(text);
    if (n >= std::size_t(ControlTextSize)) {
        RefuseRewrite();
        return;
    }
    // The "*CONTROL" line itself has its own field; what follows it is the continuation.
    if (text[0] == '*') {
        std::snprintf(ControlRecord.ControlText, sizeof ControlRecord.ControlText, "%s", text);
        return;
    }
    // The record has room for one continuation line, so a second one overwrites the first and
    // rules out the rewrite.
    if (++ContinuationLines > 1)
        RefuseRewrite();
    // AnalysisType was set when the "*CONTROL" line passed through ReadQelControl.
    // WriteControlSection chooses between the two fields by the same type, so both places must
    // agree.
    char* into = AnalysisType == AnalysisSpectrum ? ControlRecord.SpectrumText : ControlRecord.ContinuationText;
    std::snprintf(into, std::size_t(ControlTextSize), "%s", text);
}

// Takes one line to the reader of its section. QelSectionCode has to come first: it cuts the line
// into Tokens, which the readers use, and settles SectionCode and SectionSkip.
void ReadSectionLine(const char* text)
{
    const int code = QelSectionCode(text);
    if (SectionSkip)
        return;
    switch (code) {
    case SectionControl:
        // The text is kept before it is interpreted, because ReadQelControl may change a static
        // analysis to a nonlinear one. The continuation text then lies in the field that
        // WriteControlSection writes for a nonlinear run.
        KeepControlText(text);
        ReadQelControl();
        break;
    case SectionTitle:
        if (text[0] != '*')
            RefuseRewrite();   // the first "*CSYS" holds its "0" alone
        break;
    case SectionCsys:
        if (text[0] != '*')
            ReadQelCsys();
        break;
    case SectionNodes: ReadQelNodes(); break;
    case SectionElements: ReadQelElements(); break;
    case SectionMprop: ReadQelMprop(); break;
    case SectionGprop: ReadQelGprop(); break;
    case SectionConstraints:
    case SectionLoads: ReadQelLoads(); break;
    case SectionInitial: ReadQelInitial(); break;
    case SectionCurve: ReadQelCurves(); break;
    default: break;
    }
}

// After the last line: numbers the file left out are no nodes, and whether the rebuilt
// tables hold the whole file.
void FinishRebuild(int ended)
{
    // The last block has no header after it to close it.
    CloseBlock();
    for (int32_t i = 0; NodeFlagTable && i < NodeCount; ++i)
        if (std::size_t(i) >= NodeSeen.size() || !NodeSeen[std::size_t(i)]) {
            NodeTable[i] = NodeRecord{0.0f, 0.0f, 0.0f};
            NodeFlagTable[i] = NodeFlagRecord{};
            // With nodes 1, 2 and 5 in the file NodeCount is 5, and numbers 3 and 4 are marked
            // here so that their zero coordinates do not count as points.
            NodeFlagTable[i].Deleted = 1;
        }
    // MaterialCount is the highest group number read. A number passed over below it had no
    // "*MPROP" block, so table and file no longer agree.
    for (int16_t m = 0; m < MaterialCount; ++m)
        if (std::size_t(m) >= MaterialRead.size() || !MaterialRead[std::size_t(m)])
            RefuseRewrite();
    // These follow from what the writer puts out: it ends with "*END", writes "*ELEMENTS" in any
    // case, and writes one "#NODAL" line under "*CONSTRAINTS". A property set still pending was
    // read between element blocks, but no block came to take it.
    if (!ended || PendingProperty >= 0 || (ConstraintsSeen && NodalHeaders != 1) || !ElementsSeen)
        RefuseRewrite();
    Rebuilt = 1;
    // The counts at this moment let QelModelRewritable notice nodes or elements added or removed
    // later.
    RebuiltNodes = NodeCount;
    RebuiltElements = ElementCount;
}

// The model that the file replaces: mesh, properties, loads, initial conditions and curves.
void EmptyModel()
{
    // Element records of the model before: a number the file leaves out is no element.
    if (ElementTable && ElementCount > 0)
        std::memset(ElementTable, 0, sizeof(ElementRecord) * std::size_t(ElementCount));
    if (LocalCoordinateTable)
        std::memset(LocalCoordinateTable, 0, sizeof(LocalCoordinateRecord) * std::size_t(LocalCoordinateCapacity));
    LocalCoordinateCount = 0;
    ControlRecord.TitleText[0] = '\0';
    ControlRecord.ContinuationText[0] = '\0';
    ControlRecord.SpectrumText[0] = '\0';
    NodeCount = 0;
    // Set to 0 after the element table was cleared, as the clearing needs the old count. The
    // clearing also matters to ReadQelElements, which takes a set InUse as a number given twice.
    ElementCount = 0;
    MaterialCount = 0;
    GeomPropCount = 0;
    FreeQelLoadTable();
    if (InitialConditionTable)
        InitialConditionCount = 0;
    if (TimeCurveTable) {
        std::memset(TimeCurveTable, 0, sizeof(LoadCurveRecord) * std::size_t(TimeCurveCapacity));
        TimeCurveCount = 0;
    }
    if (SpectrumCurveTable) {
        std::memset(SpectrumCurveTable, 0, sizeof(LoadCurveRecord) * std::size_t(SpectrumCurveCapacity));
        SpectrumCurveCount = 0;
    }
}

// The file is looked up without regard to upper or lower case. A project name without a folder
// part means the current folder.
std::string ProjectQelPath()
{
    std::filesystem::path p(ProjectName);
    const std::string folder = p.parent_path().string();
    return os::FindFileNoCase(folder.empty() ? "." : folder, p.filename().string() + ".QEL");
}

} // namespace

// Puts each variable that lives from line to line back to its start; a new one has to be added
// here or it carries over into the next file. The load table is not touched, since it is memory to
// be freed and FreeQelLoadTable does that.
void ResetQelReader()
{
    Tokens.clear();
    SectionCode = SectionNone;
    SectionSkip = 0;
    Groups.clear();
    CurrentGroup = -1;
    CurrentMaterial = -1;
    MaterialPosition = 0;
    CurrentProperty = -1;
    PropertyPosition = 0;
    LoadCase = 0;
    LoadKind = 0;
    PressureHeader = 0;
    std::memset(DefaultDofCode, '0', sizeof DefaultDofCode);
    MultipointSet = 0;
    CsysSections = 0;
    std::memset(MultipointCode, '0', sizeof MultipointCode);
    SkippedBlocks.clear();
    LoadRoomReported = 0;
    InitialKind = 0;
    InitialStarted = 0;
    InitialRoomReported = 0;
    CurveTarget = 0;
    CurveIndex = -1;
    CurvePosition = 0;
    GroupOrder.clear();
    RewriteRefused = 0;
    TitleLines = -1;
    ElementsSeen = 0;
    PendingProperty = -1;
    PendingName.clear();
    PropertyPlace.clear();
    PropertyReleases.clear();
    NodeSeen.clear();
    LoadCaseLines.clear();
    ConstraintsSeen = 0;
    std::memset(NodalHeader, '0', sizeof NodalHeader);
    BlockNumber = 0;
    BlockRecords = 0;
    BlockKind = 0;
    SectionRank = 0;
    RebuiltNodes = RebuiltElements = -1;
    Rebuilt = 0;
    NodalHeaders = 0;
    CsysLines = 0;
    ContinuationLines = 0;
    MaterialRead.clear();
    std::memset(HeaderCurves, 0, sizeof HeaderCurves);
    DydispBlock = 0;
}

int FreeQelLoadTable()
{
    Rebuilt = 0;   // the rebuilt model lost its loads
    // Compared before the free, while the pointer still has its meaning. A table from elsewhere
    // keeps both its pointer and its count.
    if (QelLoadTable == OwnedLoadTable)
        QelLoadTable = nullptr;
    std::free(OwnedLoadTable);
    OwnedLoadTable = nullptr;
    LoadCapacity = 0;
    if (!QelLoadTable)
        QelLoadCount = 0;
    return 1;
}

// Cuts the line into Tokens and returns the section it belongs to. A line that does not begin with
// "*" stays in the section before; a heading closes the open load block, checks the order of the
// sections and prepares the state of the new one.
int QelSectionCode(const char* line)
{
    Tokenize(line ? line : "");
    SectionSkip = 0;
    if (!line || line[0] != '*')
        return SectionCode;
    struct Head {
        const char* Word;
        std::size_t Chars;
        int Code;
        int Skip;
    };
    // Chars says how much of the word must agree. "*CONTROL" and "*CONSTRAINTS" share their first
    // four characters, so both are compared over six. The first entry that fits is taken.
    static const Head Heads[] = {
        {"*CONTROL", 6, SectionControl, 0}, {"*TITLE", 4, SectionTitle, 1},
        {"*CSYS", 5, SectionTitle, 1},      {"*NODES", 6, SectionNodes, 1},
        {"*MPROP", 6, SectionMprop, 0},     {"*GPROP", 6, SectionGprop, 0},
        {"*ELEMENTS", 6, SectionElements, 1}, {"*CONSTRAINTS", 6, SectionConstraints, 1},
        {"*LOADS", 6, SectionLoads, 0},     {"*INITIAL", 6, SectionInitial, 1},
        {"*CURVE", 6, SectionCurve, 1},     {"*PRINT", 6, SectionPrint, 1},
        {"*PDISP", 6, SectionPdisp, 1},     {"*END", 4, SectionEnd, 0},
    };
    const std::string word = line;
    CloseBlock();
    TitleLines = -1;
    for (const Head& h : Heads)
        if (StartsWith(word, h.Word, h.Chars)) {
            SectionCode = h.Code;
            SectionSkip = h.Skip;
            // The writer's order of the sections; a file in another order is read, but the
            // rebuilt model would not be written back the same.
            static const int Rank[] = {0, 1, 0, 3, 6, 4, 5, 7, 8, 11, 10, 13, 12, 12};
            // "*MPROP" has code 5 but rank 4 and "*ELEMENTS" code 4 but rank 6, because materials
            // are written before elements.
            int rank = Rank[h.Code];
            // CsysSections is raised further down, so it still counts the headings before this
            // one: the first "*CSYS" belongs right after the title, a later one after the loads.
            if (StartsWith(word, "*CSYS", 5))
                rank = CsysSections == 0 ? 2 : 9;
            // Gaps, springs and masses bring a property set between element blocks. Giving it the
            // rank of the elements keeps the change back to "*ELEMENTS" from looking like a step
            // backwards.
            if (h.Code == SectionGprop && ElementsSeen)
                rank = 6;
            // Equal ranks pass, since "*MPROP", "*GPROP" and "*LOADS" come once per group or case.
            if (rank < SectionRank)
                RefuseRewrite();
            SectionRank = rank;
            // The first "*CSYS" shares the section code of the title, but its lines are not title
            // lines.
            if (h.Code == SectionTitle && !StartsWith(word, "*CSYS", 5))
                TitleLines = 0;
            if (h.Code == SectionElements)
                ElementsSeen = 1;
            if (h.Code == SectionConstraints) {
                if (ConstraintsSeen)
                    RefuseRewrite();
                ConstraintsSeen = 1;
            }
            if (h.Code == SectionMprop) {
                // Notes which material groups have come, for the gap test in FinishRebuild. A
                // second block for the same group would replace the first, so it rules out the
                // rewrite.
                const long g = IntValue(1);
                if (g >= 1 && g <= MaterialCapacity) {
                    if (MaterialRead.size() < std::size_t(g))
                        MaterialRead.resize(std::size_t(g), 0);
                    if (MaterialRead[std::size_t(g - 1)])
                        RefuseRewrite();
                    MaterialRead[std::size_t(g - 1)] = 1;
                }
            }
            if (h.Code == SectionConstraints) {
                // Constraints belong to no load case. Without this they would take the case of a
                // "*LOADS" section read before them.
                LoadCase = 0;
                LoadKind = 0;
            }
            // Sections the model has no table for here are named, not dropped in silence:
            // the local systems (the second "*CSYS"; the first holds the fixed 0), print sets
            // and prescribed displacements. A re-run still uses the file as it is.
            if (h.Code == SectionPrint || h.Code == SectionPdisp)
                SkipBlock(word.substr(0, word.find_first_of(" ,\t")));
            if (StartsWith(word, "*CSYS", 5) && ++CsysSections > 1) {
                // The local systems: a second such section would add to the first.
                if (CsysSections > 2)
                    RefuseRewrite();
                // Replaces the code from the table, so that the lines that follow go to
                // ReadQelCsys and not to the title section.
                SectionCode = SectionCsys;
                SectionSkip = 1;
            }
            if (h.Code == SectionInitial && !InitialStarted) {
                // The table is replaced by an empty one.
                InitialStarted = 1;
                if (InitialConditionTable)
                    InitialConditionCount = 0;
            }
            return SectionCode;
        }
    return SectionCode;
}

int QelSectionSkipped() { return SectionSkip; }

// Handles both the "*CONTROL" line and its continuation. The heading sets AnalysisType, and the
// continuation is then read by that type, so the two must come in this order.
int ReadQelControl()
{
    if (Tokens.empty())
        return 0;
    if (Tokens[0][0] == '*') {
        // "*CONTROL": values counted after the word
        AnalysisType = int16_t(IntValue(1));
        // Stress and print travel inverted (0 = yes): back to 1 = yes.
        SetWord(188, IntValue(3) == 0 ? 1 : 0);
        SetWord(189, IntValue(4) == 0 ? 1 : 0);
        SetWord(190, IntValue(5));
        SetWord(191, IntValue(6));
        SetWord(192, IntValue(7));
        SetWord(193, IntValue(8));
        SetWord(195, IntValue(9));
        SetWordFloat(196, Value(10));
        SetWord(187, AnalysisType);
        return 1;
    }
    // Tokens 0 to 4 are whole numbers for words 197 to 201, and tokens 5 to 7 are floats for words
    // 202 to 204. A lambda because two cases of the switch need it.
    auto nonlinear = [] {
        AnalysisType = AnalysisNonlinear;
        SetWord(187, AnalysisNonlinear);
        SetWord(177, 1);
        for (int k = 0; k < 5; ++k)
            SetWord(197 + k, IntValue(std::size_t(k)));
        for (int k = 0; k < 3; ++k)
            SetWordFloat(202 + k, Value(5 + std::size_t(k)));
    };
    // Besides its own numbers each case sets word 187 to the analysis type and one flag among
    // words 176 to 185.
    switch (AnalysisType) {
    case AnalysisStatic:
        // A static run with a 1 in either of its first two numbers is a nonlinear one and is kept
        // as that.
        if (IntValue(0) == 1 || IntValue(1) == 1) {
            nonlinear();
        } else {
            SetWord(187, 0);
            SetWord(176, 1);
        }
        break;
    case AnalysisNonlinear: nonlinear(); break;
    case AnalysisFrequency:
        SetWord(187, 1), SetWord(179, 1);
        SetWord(212, IntValue(0)), SetWord(213, IntValue(1));
        SetWordFloat(214, Value(2)), SetWord(215, IntValue(3));
        SetWordFloat(216, Value(4)), SetWord(217, IntValue(5));
        break;
    case AnalysisBuckling:
        SetWord(187, 2), SetWord(178, 1);
        // Buckling shares words 213, 214 and 217 with the frequency case, but takes them from
        // tokens 0, 1 and 2 instead of 1, 2 and 5.
        SetWord(213, IntValue(0)), SetWordFloat(214, Value(1)), SetWord(217, IntValue(2));
        SetUnitSystem(IntValue(3));
        break;
    case AnalysisDynamic:
        SetWord(187, 3), SetWord(180, 1);
        SetWordFloat(218, Value(0)), SetWordFloat(219, Value(1)), SetWord(220, IntValue(2));
        SetWordFloat(221, Value(3)), SetWordFloat(222, Value(4));
        break;
    case AnalysisSpectrum:
        SetWord(187, 4), SetWord(182, 1);
        SetWord(224, IntValue(0));
        for (int k = 0; k < 4; ++k)
            SetWordFloat(225 + k, Value(1 + std::size_t(k)));
        SetWord(229, IntValue(5));
        break;
    case AnalysisThermal:
        SetWord(187, 5), SetWord(183, 1);
        SetWord(205, IntValue(0)), SetWordFloat(211, Value(1));
        SetWord(207, IntValue(2)), SetWord(208, IntValue(3)), SetWord(209, IntValue(4));
        SetWordFloat(210, Value(5));
        SetUnitSystem(IntValue(6));
        break;
    case AnalysisElectric: SetWord(187, 6), SetWord(184, 1); break;
    case AnalysisSeepage: SetWord(187, 7), SetWord(185, 1); break;
    default: break;
    }
    return 1;
}

// Layout: number, system, three coordinates, end number, step, three increments. "1 0 0 0 0 5 2 1
// 0 0" stores node 1 at (0,0,0), node 3 at (1,0,0) and node 5 at (2,0,0).
int ReadQelNodes()
{
    if (Tokens.empty())
        return 0;
    const long n = IntValue(0);
    if (!NodeNumberFits(n))
        return 0;
    const int c = IntValue(1);
    double a = Value(2), b = Value(3), d = Value(4);
    const long m = IntValue(5), k = IntValue(6);
    const double da = Value(7), db = Value(8), dd = Value(9);
    if (c < 0 || c > 2)
        return 1;
    StoreNode(int(n), c, a, b, d);
    if (n >= MaxNodes) {
        NodeCount = MaxNodes;
        PrintMessage("The NODE is over limitation.");
        ui::ShowMessageBox(MainWindow, "Over Limitation", "The NODE is over limitation.", ui::BoxOk,
                           ui::IconWarning);
        return 0;
    }
    // The step must lead from the first number towards the end number, upwards or downwards. A
    // step of 0 would keep the loop below on the same number for good.
    if (m == 0 || k == 0 || !((n < m && k > 0) || (n > m && k < 0)))
        return 1;
    for (long g = n + k; k > 0 ? g <= m : g >= m; g += k) {
        // The increments are added in the line's own system and converted afterwards, so in a
        // cylindrical system db turns the point by equal angles.
        a += da, b += db, d += dd;
        // A downward series may have an end number below 1; there is no such node to store.
        if (g < 1)
            break;
        if (g > MaxNodes) {
            // The rest of the series lies beyond the table too: it ends here, not after
            // stepping through every number up to the end node.
            char text[160];
            std::snprintf(text, sizeof text,
                          "The node series of the QEL file passes the node table at %ld; the rest of the series is left out.",
                          g);
            Report(text);
            break;
        }
        StoreNode(int(g), c, a, b, d);
    }
    return 1;
}

// The table's type code for a block kind and its nodes per element. Six and eight nodes exist for
// plane elements but not for shells; a combination without a type gives 0.
int QelElementTypeCode(int kind, int nodes)
{
    switch (kind) {
    case 1: return ElementTypeTruss;
    case KindBeam: return ElementTypeBeam3;
    case KindPlane:
    case KindShell:
        if (nodes == 3) return ElementTypeTri3;
        if (nodes == 4) return ElementTypeQuad4;
        if (kind == KindPlane && nodes == 6) return ElementTypeTri6;
        if (kind == KindPlane && nodes == 8) return ElementTypeQuad8;
        return 0;
    case KindSolid:
        if (nodes == 4) return ElementTypeTetra;
        if (nodes == 8) return ElementTypeBrick;
        if (nodes == 10) return ElementTypeSolid10;
        return 0;
    case KindSpring: return 6;
    case KindGap: return 7;
    case KindMass: return 1;
    default: return 0;
    }
}

int ReadQelElements()
{
    if (Tokens.empty())
        return 0;
    if (Tokens[0][0] == '#') {
        static const BlockWord Words[] = {{"#TRUSS", 1}, {"#BEAM", KindBeam}, {"#TWOD", KindPlane},
                                          {"#SHELL", KindShell}, {"#SOLID", KindSolid},
                                          {"#SPRING", KindSpring}, {"#MASS", KindMass}, {"#GAP", KindGap}};
        int kind = 0;
        for (const BlockWord& w : Words)
            if (StartsWith(Tokens[0], w.Word, w.Kind == KindGap ? 4 : 5))
                kind = w.Kind;
        // Cleared before the header is checked, so the element lines of a refused block do not
        // fall into the block before.
        CurrentGroup = -1;
        const long g = IntValue(1);
        if (kind == 0 || g < 1 || g > ReaderGroupLimit) {
            ReportNumber("element group", g);
            return 0;
        }
        // Blocks may come in any number order: a first header with number 3 makes two blank
        // entries before its own.
        if (int(Groups.size()) < g)
            Groups.resize(std::size_t(g), ReaderGroup{0, 0, -1, -1, {0, 0, 0}, {}, {}, {}, -1});
        ReaderGroup& r = Groups[std::size_t(g - 1)];
        if (!r.Word.empty())
            RefuseRewrite();   // a block number used twice
        r.Word = Tokens[0];
        r.Header.clear();
        for (std::size_t t = 1; t < Tokens.size(); ++t) {
            // The numbers are written back as whole numbers, so a token with any other character
            // could not come back the same.
            if (Tokens[t].find_first_not_of("-0123456789") != std::string::npos)
                RefuseRewrite();
            r.Header.push_back(IntValue(t));
        }
        r.Members.clear();
        // Takes over the set read just before and clears it, so that the next block cannot claim
        // the same one. A set left unclaimed at the end is caught in FinishRebuild.
        r.OwnProperty = PendingProperty;
        PendingProperty = -1;
        // Gaps, springs and masses come each with a property set of its own, other blocks
        // without one.
        if ((r.OwnProperty >= 0) != (kind == KindGap || kind == KindSpring || kind == KindMass))
            RefuseRewrite();
        GroupOrder.push_back(int(g - 1));
        r.Kind = kind;
        r.NodesPerElement = IntValue(2);
        // An element line starts with its number, so of the 20 tokens at most 19 can be nodes.
        // CurrentGroup is still -1 at this point, and the block's lines are then dropped.
        if (r.NodesPerElement < 1 || r.NodesPerElement > ElementNodeSlots || r.NodesPerElement > ReaderTokens - 1) {
            ReportNumber("nodes per element of group", g);
            return 0;
        }
        const int mat = IntValue(3), prop = IntValue(4);
        // Numbers in the file count from 1, so 0 or a number past the table becomes -1, none.
        r.Material = mat >= 1 && mat <= MaterialCapacity ? mat - 1 : -1;
        r.Property = prop >= 1 && prop <= GeomPropCapacity ? prop - 1 : -1;
        for (int k = 0; k < 3; ++k)
            r.Options[k] = IntValue(5 + std::size_t(k));
        if (r.Property >= 0 && GeomPropTable && r.Property < GeomPropCount) {
            GeomPropRecord& p = GeomPropTable[r.Property];
            // A "*GPROP" block does not say for which elements it is. The first place that shows
            // it is the block that uses the set, which must therefore come after it.
            p.ElementKind = kind;
        }
        CurrentGroup = int(g - 1);
        return 1;
    }
    if (CurrentGroup < 0 || !ElementTable)
        return 0;
    const ReaderGroup& grp = Groups[std::size_t(CurrentGroup)];
    const long e = IntValue(0);
    if (e < 1 || e > MaxElements) {
        ReportNumber("element", e);
        return 0;
    }
    const int npe = grp.NodesPerElement;
    int32_t nodes[ElementNodeSlots] = {};
    for (int k = 0; k < npe; ++k) {
        const long n = IntValue(1 + std::size_t(k));
        // Held against the nodes read so far, so the node section must lie before the elements.
        // One bad node drops the whole line.
        if (n < 1 || n > NodeCount) {
            ReportNumber("node of element", e);
            return 0;
        }
        nodes[k] = int32_t(n - 1);
    }
    // After the nodes come the end number, the element step and the node step. With four nodes, "1
    // 1 2 12 11 3 1 1" gives element 1, then element 2 with nodes 2 3 13 12 and element 3 with 3 4
    // 14 13.
    const std::size_t at = 1 + std::size_t(npe);
    const long end = IntValue(at), ki = IntValue(at + 1), kn = IntValue(at + 2);
    // Stores one element and adds it to the current block's members, which keep the file order for
    // the rewrite. The caller must have checked the number and the nodes. It serves both the
    // line's own element and the generated ones.
    auto store = [&](long number, const int32_t* ns) {
        ElementRecord& r = ElementTable[number - 1];
        if (r.InUse)
            RefuseRewrite();   // an element number given twice
        Groups[std::size_t(CurrentGroup)].Members.push_back(int32_t(number - 1));
        std::memset(&r, 0, sizeof r);
        r.InUse = 1;
        r.TypeCode = QelElementTypeCode(grp.Kind, npe);
        r.NodeCount = uint8_t(npe);
        r.ShellFlag = uint8_t(grp.Kind == KindShell ? 1 : 0);
        // The table keeps groups in one byte, where 255 stands for none.
        r.MaterialGroup = uint8_t(grp.Material < 0 ? 255 : grp.Material);
        r.PropertyGroup = uint8_t(grp.Property < 0 ? 255 : grp.Property);
        for (int k = 0; k < npe; ++k)
            r.Nodes[k] = ns[k];
        if (ElementCount < number)
            ElementCount = int32_t(number);
        // An element-specific beam section belongs to the element.
        if (grp.Kind == KindBeam && grp.Property >= 0 && GeomPropTable && grp.Property < GeomPropCount
            && GeomPropTable[grp.Property].ValueCount == ElementSpecificSectionValues) {
            GeomPropTable[grp.Property].OwnerElement = int32_t(number);
            GeomPropTable[grp.Property].OwnerCurve = -1;
        }
    };
    store(e, nodes);
    // Without an end, a positive step and a moving node number the line is one element.
    if (end == 0 || ki <= 0 || kn == 0 || e + ki > end)
        return 1;
    for (long g = e + ki; g <= end; g += ki) {
        for (int k = 0; k < npe; ++k)
            nodes[k] += int32_t(kn);
        if (g > MaxElements) {
            ReportNumber("element", g);
            return 0;
        }
        // All nodes are tested before the element is stored, so a series that runs off the node
        // table stops with whole elements.
        for (int k = 0; k < npe; ++k)
            if (nodes[k] < 0 || nodes[k] >= NodeCount) {
                ReportNumber("node of element", g);
                return 0;
            }
        store(g, nodes);
    }
    return 1;
}

// A "*MPROP" line opens the record, and the lines after it fill its constants one by one across
// line ends.
int ReadQelMprop()
{
    if (Tokens.empty())
        return 0;
    if (Tokens[0][0] == '*') {
        StartMaterial(IntValue(1), IntValue(2));
        return 1;
    }
    if (CurrentMaterial < 0)
        return 0;
    MaterialRecord& m = MaterialTable[CurrentMaterial];
    for (std::size_t i = 0; i < Tokens.size(); ++i) {
        if (MaterialPosition >= MaterialConstantSlots)
            return 0;
        m.Constants[MaterialPosition++] = float(Value(i));
        // Follows the position, so it counts the constants really read even when the block ends
        // early.
        m.ConstantCount = MaterialPosition;
    }
    return 1;
}

int ReadQelGprop()
{
    if (Tokens.empty())
        return 0;
    if (Tokens[0][0] == '*') {
        const long g = IntValue(1);
        // Cleared first, so that after a refused header the value lines are dropped.
        CurrentProperty = -1;
        if (!GeomPropTable || g < 1 || g > GeomPropCapacity) {
            ReportNumber("property set", g);
            return 0;
        }
        GeomPropRecord& p = GeomPropTable[g - 1];
        std::memset(&p, 0, sizeof p);
        // Zero would be a valid index, so after the clearing the owners need -1 to say "none".
        p.OwnerCurve = -1;
        p.MassNode = -1;
        if (PropertyPlace.size() < std::size_t(g)) {
            PropertyPlace.resize(std::size_t(g), 0);
            PropertyReleases.resize(std::size_t(g), 0);
        }
        if (PropertyPlace[std::size_t(g - 1)] != 0)
            RefuseRewrite();
        // 1 marks a set of the property section, which WriteRebuiltProperties writes. 2 marks a
        // set between element blocks, which WriteOwnProperty writes right before its block.
        PropertyPlace[std::size_t(g - 1)] = uint8_t(ElementsSeen ? 2 : 1);
        PropertyReleases[std::size_t(g - 1)] = 0;
        if (ElementsSeen) {
            PendingProperty = int(g - 1);
        } else {
            std::snprintf(p.Name, sizeof p.Name, "%s", PendingName.c_str());
            if (PendingName.size() >= sizeof p.Name)
                RefuseRewrite();
        }
        PendingName.clear();
        const int count = IntValue(2);
        // The count is taken from the header and held to the table's slots; the values that follow
        // do not change it.
        p.ValueCount = count < 0 ? 0 : (count > GeomPropValueSlots ? GeomPropValueSlots : count);
        if (GeomPropCount < g)
            GeomPropCount = int16_t(g);
        CurrentProperty = int(g - 1);
        PropertyPosition = 0;
        return 1;
    }
    if (CurrentProperty < 0)
        return 0;
    GeomPropRecord& p = GeomPropTable[CurrentProperty];
    for (std::size_t i = 0; i < Tokens.size(); ++i) {
        if (PropertyPosition >= GeomPropValueSlots)
            return 0;
        // Positions 5 and 6 carry end-release codes: kept as their bit masks.
        const bool codePlace = PropertyPosition == 5 || PropertyPosition == 6;
        const int mask = codePlace ? ReleaseMask(Tokens[i]) : -1;
        // These are the 0-based places of positions 6 and 7 in ConstraintCodeString. A token such
        // as "0.5" there is no code, which shows that the set is a layered one.
        if (codePlace && mask < 0)
            p.Layout = GeomPropLayered;   // plain values where a plain set has its codes
        // Left unset when both codes are "000000", as the writer puts out the same zeros without
        // the flag.
        if (mask > 0)
            PropertyReleases[std::size_t(CurrentProperty)] = 1;
        // A code is kept as the number of its bit mask, so "100001" is stored as 33, and
        // ConstraintCodeString turns that back into characters.
        p.Values[PropertyPosition++] = mask >= 0 ? float(mask) : float(Value(i));
    }
    return 1;
}

// Serves "*CONSTRAINTS" and "*LOADS" alike. A "*" line sets the case, a "#" line opens a block and
// sets LoadKind, and other lines are read by that kind.
int ReadQelLoads()
{
    if (Tokens.empty())
        return 0;
    const std::string& w = Tokens[0];
    if (w[0] == '*') {
        LoadCase = IntValue(1);
        LoadKind = 0;
        CloseBlock();
        for (int c : LoadCaseLines)
            if (c == LoadCase)
                RefuseRewrite();   // two blocks of one case would come back as one
        LoadCaseLines.push_back(LoadCase);
        return 1;
    }
    const bool constraints = SectionCode == SectionConstraints;
    if (w[0] == '#') {
        if (StartsWith(w, "#GRAVITY", 6) || StartsWith(w, "#CENTRIFUGAL", 6)) {
            const bool gravity = StartsWith(w, "#GRAVITY", 6);
            LoadKind = 0;
            // The numbers of this header are the load itself and not curve numbers, hence `false`.
            // The record is made at once, and LoadKind at 0 lets no data line add to it.
            OpenBlock(gravity ? BcKindGravity : BcKindCentrifugal, false);
            if (constraints)
                RefuseRewrite();
            QelLoadRecord* r = NewLoadRecord();
            if (!r)
                return 0;
            r->Kind = gravity ? BcKindGravity : BcKindCentrifugal;
            for (int k = 0; k < (gravity ? 3 : 6); ++k)
                r->Values[k] = float(Value(1 + std::size_t(k)));
            return 1;
        }
        if (StartsWith(w, "#MULTIPOINT", 6)) {
            // "#MULTIPOINT set, nodes, six flags": the set's nodes follow, several a line.
            LoadKind = BcKindMultipleConstraint;
            OpenBlock(LoadKind, false);   // set, node count and flags are the records' own
            if (!constraints)
                RefuseRewrite();
            MultipointSet = IntValue(1);
            // Token 2, the node count, is not needed: the nodes are counted again when the set is
            // written.
            for (int k = 0; k < 6; ++k)
                MultipointCode[k] = IntValue(3 + std::size_t(k)) == 1 ? '1' : '0';
            return 1;
        }
        for (int i = 0; i < LoadBlockWordCount; ++i)
            if (StartsWith(w, LoadBlockWords[i].Word, 6)) {
                LoadKind = LoadBlockWords[i].Kind;
                OpenBlock(LoadKind);
                // Set for each header, so the mark of an earlier "#DYDISP" does not stay on for a
                // "#FORCES" block.
                DydispBlock = StartsWith(w, "#DYDISP", 6) ? 1 : 0;
                if ((LoadKind == BcKindConstraint) != constraints)
                    RefuseRewrite();   // the writer keeps constraints and loads apart
                if (LoadKind == BcKindConstraint) {
                    ++NodalHeaders;
                    // The six default flags go into each constraint record read after this line,
                    // and NodalHeader keeps them for the rewrite.
                    for (int k = 0; k < 6; ++k)
                        DefaultDofCode[k] = IntValue(1 + std::size_t(k)) == 1 ? '1' : '0';
                    std::memcpy(NodalHeader, DefaultDofCode, 6);
                }
                if (LoadKind == BcKindPressure)
                    PressureHeader = uint8_t(IntValue(2));
                return 1;
            }
        SkipBlock(w);
        return 0;
    }
    if (LoadKind == BcKindMultipleConstraint) {
        AddMultipointLine();
        return 1;
    }
    AddLoadLine();
    return 1;
}

// A "#" line chooses the quantity, and the lines after it give a node with its values. An unknown
// word leaves InitialKind at 0, so its lines are passed over.
int ReadQelInitial()
{
    if (Tokens.empty())
        return 0;
    const std::string& w = Tokens[0];
    if (w[0] == '#') {
        InitialKind = StartsWith(w, "#DISPLACEMENT", 6)   ? InitialKindDisplacement
                      : StartsWith(w, "#VELOCITY", 6)     ? InitialKindVelocity
                      : StartsWith(w, "#ACCELERATION", 6) ? InitialKindAcceleration
                      : StartsWith(w, "#TEMPERATURE", 6)  ? InitialKindTemperature
                                                          : 0;
        if (InitialKind == 0)
            SkipBlock(w);
        return InitialKind ? 1 : 0;
    }
    if (InitialKind == 0 || !InitialConditionTable)
        return 0;
    const long n = IntValue(0);
    if (n < 1 || n > NodeCount) {
        ReportNumber("node", n);
        return 0;
    }
    // One entry per node and kind: a later line for the same pair replaces the values.
    InitialConditionRecord* e = nullptr;
    for (int32_t i = 0; i < InitialConditionCount; ++i)
        if (InitialConditionTable[i].Kind == InitialKind && InitialConditionTable[i].EntityIndex == n - 1)
            e = &InitialConditionTable[i];
    if (!e) {
        if (InitialConditionCount >= InitialConditionCapacity) {
            if (!InitialRoomReported)
                Report("Error: The initial condition table is full; the rest of the QEL file's initial conditions are left out.");
            InitialRoomReported = 1;
            return 0;
        }
        // The slot counts as used through the increment two lines below, after it has been
        // cleared.
        e = &InitialConditionTable[InitialConditionCount];
        std::memset(e, 0, sizeof *e);
        e->OwnIndex = InitialConditionCount++;
        e->Kind = InitialKind;
        e->EntityIndex = int32_t(n - 1);
        e->EntityType = BcEntityNode;
    }
    // A temperature is one number, while the other three kinds have a component for each axis.
    if (InitialKind == InitialKindTemperature) {
        e->Temperature = float(Value(1));
    } else {
        float* v = InitialKind == InitialKindDisplacement ? e->Displacement
                   : InitialKind == InitialKindVelocity   ? e->Velocity
                                                          : e->Acceleration;
        for (int k = 0; k < 3; ++k)
            v[k] = float(Value(1 + std::size_t(k)));
    }
    return 1;
}

// A "#" line chooses the target curve, and the lines after it add to it. CurveTarget, CurveIndex
// and CurvePosition carry the place from line to line.
int ReadQelCurves()
{
    if (Tokens.empty())
        return 0;
    const std::string& w = Tokens[0];
    if (w[0] == '#') {
        // Reset before the header is checked, so the points under a refused header do not run on
        // into the curve before.
        CurveTarget = 0;
        CurveIndex = -1;
        CurvePosition = 0;
        const long c = IntValue(1);
        if (StartsWith(w, "#TIME", 5)) {
            if (!TimeCurveTable || c < 1 || c > TimeCurveCapacity) {
                ReportNumber("time curve", c);
                return 0;
            }
            LoadCurveRecord& r = TimeCurveTable[c - 1];
            std::memset(&r, 0, sizeof r);
            r.Number = int32_t(c);
            r.Mark = TimeCurveMark;
            r.Type = IntValue(2);
            // A harmonic curve takes its count from the header, since its values are terms and not
            // pairs. The other curves count their pairs as they are read.
            if (r.Type == 1)
                r.PairCount = IntValue(3) < 0 ? 0 : std::min(IntValue(3), int(CurvePairCapacity));
            if (TimeCurveCount < c)
                TimeCurveCount = int32_t(c);
            CurveTarget = 1;
        } else if (StartsWith(w, "#SPECTRUM", 6)) {
            if (!SpectrumCurveTable || c < 1 || c > SpectrumCurveCapacity) {
                ReportNumber("spectrum", c);
                return 0;
            }
            LoadCurveRecord& r = SpectrumCurveTable[c - 1];
            std::memset(&r, 0, sizeof r);
            r.Number = int32_t(c);
            r.Mark = SpectrumCurveMark;
            r.Damping = float(Value(3));
            if (SpectrumCurveCount < c)
                SpectrumCurveCount = int32_t(c);
            CurveTarget = 2;
        } else if (StartsWith(w, "#TEMPH", 6) || StartsWith(w, "#TEMPC", 6)) {
            // The curve is stored in the material record, so the material must have been read
            // before its curve.
            if (!MaterialTable || c < 1 || c > MaterialCapacity || c > MaterialCount) {
                ReportNumber("material of a temperature curve", c);
                return 0;
            }
            CurveTarget = StartsWith(w, "#TEMPH", 6) ? 3 : 4;
            // Starting again at 0 lets a second header for the same material replace the first
            // curve.
            MaterialRecord& m = MaterialTable[c - 1];
            (CurveTarget == 3 ? m.ConductivityPairs : m.SpecificHeatPairs) = 0;
        } else {
            SkipBlock(w);
            return 0;
        }
        CurveIndex = int(c - 1);
        return 1;
    }
    if (CurveTarget == 0)
        return 0;
    if (CurveTarget == 1 && TimeCurveTable[CurveIndex].Type == 1) {
        // A harmonic curve: its terms
        LoadCurveRecord& r = TimeCurveTable[CurveIndex];
        for (std::size_t i = 0; i < Tokens.size() && CurvePosition < 7; ++i)
            r.X[CurvePosition++] = float(Value(i));
        return 1;
    }
    const std::size_t n = Tokens.size();
    // A line holds one to three whole pairs. Another number of values cannot be split into pairs,
    // and the line is not used.
    if (n != 2 && n != 4 && n != 6)
        return 0;
    float* xs = nullptr;
    float* ys = nullptr;
    int32_t* count = nullptr;
    int capacity = CurvePairCapacity;
    // Both kinds of curve end in the same loop: xs, ys and count point into the chosen record, and
    // capacity follows its array size.
    if (CurveTarget <= 2) {
        LoadCurveRecord& r = (CurveTarget == 1 ? TimeCurveTable : SpectrumCurveTable)[CurveIndex];
        xs = r.X, ys = r.Y, count = &r.PairCount;
    } else {
        MaterialRecord& m = MaterialTable[CurveIndex];
        capacity = MaterialCurvePairs;
        if (CurveTarget == 3)
            xs = m.ConductivityTemperatures, ys = m.Conductivities, count = &m.ConductivityPairs;
        else
            xs = m.SpecificHeatTemperatures, ys = m.SpecificHeats, count = &m.SpecificHeatPairs;
    }
    for (std::size_t i = 0; i + 1 < n; i += 2) {
        // The values past the last slot are dropped; the curve keeps the pairs already stored.
        if (CurvePosition >= capacity)
            return 0;
        xs[CurvePosition] = float(Value(i));
        ys[CurvePosition] = float(Value(i + 1));
        *count = ++CurvePosition;
    }
    return 1;
}

// Works in two passes. The first collects and checks the lines and may still return without a
// change; the second empties the model and fills it line by line. The answer is 0 when the file
// cannot be opened or holds a value that is not finite.
int ReadQelStream(const char* path)
{
    std::ifstream in(path ? path : "", std::ios::binary);
    if (!path || !in) {
        PrintMessageValue("Can not find the QEL file", path ? path : "");
        return 0;
    }
    // The lines are taken first and every number checked, so a file with a value that is not
    // finite replaces nothing of the model.
    std::vector<std::string> lines;
    std::string line;
    int number = 0, title = 0;
    while (std::getline(in, line)) {
        ++number;
        // A line whose first byte is 255 is taken as the end of the data.
        if (!line.empty() && static_cast<unsigned char>(line[0]) == 255)
            break;
        if (line.size() > std::size_t(LineLimit))
            line.resize(std::size_t(LineLimit));
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        if (line.empty())
            continue;
        if (line.compare(0, 2, "**") == 0) {
            lines.push_back(line);   // notes: names of materials and property sets
            continue;
        }
        if (line[0] == '*') {
            // Stays set until the next "*" line, so that the text of a title is not searched for
            // numbers.
            title = StartsWith(line, "*TITLE", 4);
            if (StartsWith(line, "*END", 4)) {
                lines.push_back(line);
                break;
            }
        }
        char word[64];
        if (!title && NonFiniteWord(line.c_str(), word, sizeof word)) {
            ReportNonFinite(path, number, word);
            // The model is still untouched here; the first change comes with EmptyModel below.
            return 0;
        }
        lines.push_back(line);
    }
    ResetQelReader();
    EmptyModel();
    int ended = 0;
    for (const std::string& l : lines) {
        if (l.compare(0, 2, "**") == 0) {
            ReadQelComment(l);
            continue;
        }
        // Title lines are taken before QelSectionCode sees them, because the title has to be kept
        // as text and not as tokens.
        if (TitleLines >= 0 && l[0] != '*') {
            ReadTitleLine(l);
            continue;
        }
        if (l.size() < 2)
            continue;   // a one-character line (the "0" of the first "*CSYS")
        ReadSectionLine(l.c_str());
        if (SectionCode == SectionEnd) {
            // Stays 0 for a file that breaks off before "*END", and FinishRebuild then refuses the
            // rewrite.
            ended = 1;
            break;
        }
    }
    FinishRebuild(ended);
    if (ElementGroupTable)
        ElementGroupCount = 0;   // the rebuilt mesh has no meshing groups of its own
    ViewTop();
    if (GraphicsServices.ShowElements)
        GraphicsServices.ShowElements();
    return 1;
}

int ReadQelFile()
{
    if (ProjectName[0] == '\0') {
        PrintMessageValue("Can not find the QEL file", "(no project)");
        return 0;
    }
    const std::string path = ProjectQelPath();
    if (!os::FileExists(path)) {
        PrintMessageValue("Can not find the QEL file", path.c_str());
        return 0;
    }
    return ReadQelStream(path.c_str());
}

// ---------------------------------------------------------------------------------------------
// Writing the rebuilt model again
// ---------------------------------------------------------------------------------------------

int QelModelRewritable()
{
    // Beyond a complete reading, the model must still be the one that was read: the same node and
    // element counts, and loads still in the table the reader allocated. A mesh changed in number
    // or a replaced load table makes this 0.
    return Rebuilt && !RewriteRefused && InputFileMode == 2 && NodeCount == RebuiltNodes
           && ElementCount == RebuiltElements && (QelLoadCount == 0 || QelLoadTable == OwnedLoadTable)
           && (QelLoadCount == 0 || QelLoadTable != nullptr);
}

namespace {

void WriteRebuiltProperties(FILE* f)
{
    for (std::size_t g = 0; GeomPropTable && g < PropertyPlace.size(); ++g) {
        // Sets that belong to an element block are left out here, as WriteRebuiltElements writes
        // them in their place.
        if (PropertyPlace[g] != 1)
            continue;
        const GeomPropRecord& r = GeomPropTable[g];
        // The precision limits the name to its array, so it is printed correctly even when it
        // fills the array.
        std::fprintf(f, "** %.*s\n", int(sizeof r.Name), r.Name);
        std::fprintf(f, "*GPROP %d %d\n", int(g) + 1, int(r.ValueCount));
        if (r.Layout == GeomPropLayered)
            WriteLayeredGeomProp(f, int(g), r.ValueCount);
        else
            WriteGeomPropValues(f, int(g), r.ValueCount, PropertyReleases[g]);
    }
}

// The property set a gap, spring or mass block carries before it, as the element writer
// writes it for each of the three.
void WriteOwnProperty(FILE* f, int kind, int g)
{
    // The commas and blanks differ between the three kinds because the element writer's lines
    // differ in the same way.
    const GeomPropRecord& p = GeomPropTable[g];
    if (kind == KindGap) {
        std::fprintf(f, "*GPROP %d,2\n", g + 1);
        std::fprintf(f, "%g, %g\n", double(p.Values[0]), double(p.Values[1]));
    } else if (kind == KindSpring) {
        std::fprintf(f, "*GPROP,%d,2\n", g + 1);
        std::fprintf(f, "%g %g\n", double(p.Values[0]), double(p.Values[1]));
    } else {
        std::fprintf(f, "*GPROP,%d,%d\n", g + 1, int(p.ValueCount));
        std::fprintf(f, "%g %g %g %g %g %g\n", double(p.Values[0]), double(p.Values[1]), double(p.Values[2]),
                     double(p.Values[3]), double(p.Values[4]), double(p.Values[5]));
    }
    // The "*GPROP" line ended the element section, so it has to be opened again before the block
    // header.
    std::fprintf(f, "*ELEMENTS\n");
}

void WriteRebuiltElements(FILE* f)
{
    std::fprintf(f, "*ELEMENTS\n");
    // File order, not number order: a block numbered 3 that came first is written first.
    for (int gi : GroupOrder) {
        const ReaderGroup& g = Groups[std::size_t(gi)];
        const bool single = g.Kind == KindGap || g.Kind == KindSpring || g.Kind == KindMass;
        if (g.OwnProperty >= 0 && GeomPropTable)
            WriteOwnProperty(f, g.Kind, g.OwnProperty);
        std::fprintf(f, "%s", g.Word.c_str());
        for (long v : g.Header)
            std::fprintf(f, " %ld", v);
        std::fprintf(f, "\n");
        for (int32_t e : g.Members) {
            // Generated elements are written one line each, because the members list holds them
            // singly. The indexes are 0-based, hence the + 1 for element and nodes.
            const ElementRecord& r = ElementTable[e];
            std::fprintf(f, single ? "%d" : "%d ", e + 1);
            for (int k = 0; k < g.NodesPerElement; ++k)
                std::fprintf(f, single ? " %d" : "%d ", r.Nodes[k] + 1);
            std::fprintf(f, "\n");
        }
    }
}

bool ConstraintKind(int kind) { return kind == BcKindConstraint || kind == BcKindMultipleConstraint; }

// Writes the single-node constraints under one "#NODAL" line and the multipoint sets after them,
// in table order within each of the two. FinishRebuild has made sure that the file had just one
// "#NODAL" line.
void WriteRebuiltConstraints(FILE* f)
{
    std::fprintf(f, "*CONSTRAINTS\n#NODAL");
    for (char c : NodalHeader)
        std::fprintf(f, " %c", c == '1' ? '1' : '0');
    std::fprintf(f, "\n");
    char line[256];
    for (int32_t i = 0; i < QelLoadCount; ++i) {
        const QelLoadRecord& r = QelLoadTable[i];
        if (r.Kind != BcKindConstraint)
            continue;
        // The prescribed values lose digits rather than pass column 90, as they were written.
        for (int digits = 6; digits >= 2; --digits) {
            // The end number is the node itself with step 1, so the line stands for one node: from
            // 12 with end 12 the next number, 13, lies beyond the end. "%.6s" reads at most six
            // characters, as the code has no end mark of its own.
            int n = std::snprintf(line, sizeof line, "%u,%d,%.6s,%u,%d", r.NodeIndex + 1, int(r.CoordinateSystem),
                                  r.DofCode, r.NodeIndex + 1, 1);
            for (int k = 0; k < 6 && n > 0 && n < int(sizeof line); ++k)
                n += std::snprintf(line + n, sizeof line - n, " %.*g", digits, double(r.Values[k]));
            if (n <= InputLineColumns)
                break;
        }
        std::fprintf(f, "%s\n", line);
    }
    for (int32_t i = 0; i < QelLoadCount;) {
        const QelLoadRecord& head = QelLoadTable[i];
        if (head.Kind != BcKindMultipleConstraint) {
            ++i;
            continue;
        }
        int32_t end = i;
        // Neighbouring records with the same block number came from one "#MULTIPOINT" header and
        // form one set again. Two sets that follow each other differ in their block number.
        while (end < QelLoadCount && QelLoadTable[end].Kind == BcKindMultipleConstraint
               && QelLoadTable[end].Block == head.Block)
            ++end;
        int flags[6];
        for (int k = 0; k < 6; ++k)
            flags[k] = (head.DofMask >> k) & 1;
        std::fprintf(f, "#MULTIPOINT %d, %d, %d, %d, %d, %d, %d, %d\n", int(head.Values[0]), int(end - i), flags[0],
                     flags[1], flags[2], flags[3], flags[4], flags[5]);
        std::string text;
        for (int32_t k = i; k < end; ++k) {
            text += std::to_string(QelLoadTable[k].NodeIndex + 1) + ",";
            // Seven nodes a line, so a set of nine gives lines of seven and two. The comma after
            // the last node is harmless on reading, as Tokenize makes no token of it.
            if ((k - i) % 7 == 6 || k + 1 == end) {
                std::fprintf(f, "%s\n", text.c_str());
                text.clear();
            }
        }
        i = end;
    }
}

// Rebuilds the header of a block from one of its records: each record carries the header's
// numbers, so no separate list of blocks is needed. For gravity and centrifugal loads the record's
// values are the header.
void WriteLoadHeader(FILE* f, const QelLoadRecord& r)
{
    const uint8_t* c = r.HeaderCurves;
    switch (r.Kind) {
    case BcKindForce:
        std::fprintf(f, "%s,%d,%d,%d,%d,%d,%d\n", r.Direction == 1 ? "#DYDISP" : "#FORCES", c[0], c[1], c[2], c[3],
                     c[4], c[5]);
        break;
    case BcKindPressure: std::fprintf(f, "#PRESSURE %d %d\n", c[0], c[1]); break;
    case BcKindStructuralTemperature: std::fprintf(f, "#TEMPERATURE\n"); break;
    case BcKindThermalTemperature: std::fprintf(f, "#PTEMPERATURE %d\n", c[0]); break;
    case BcKindConvection: std::fprintf(f, "#CONVECTION %d %d\n", c[0], c[1]); break;
    case BcKindRadiation: std::fprintf(f, "#RADIATION %d %d\n", c[0], c[1]); break;
    case BcKindNodalHeat: std::fprintf(f, "#NHFLUX %d\n", c[0]); break;
    case BcKindHeatFlow: std::fprintf(f, "#EHFLUX %d\n", c[0]); break;
    case BcKindHeatGeneration: std::fprintf(f, "#HEATGEN %d\n", c[0]); break;
    case BcKindSeepageHead: std::fprintf(f, "#HEAD\n"); break;
    case BcKindNodalFlow: std::fprintf(f, "#NFLOW\n"); break;
    case BcKindRecharge: std::fprintf(f, "#RECHARGE\n"); break;
    case BcKindFlowGeneration: std::fprintf(f, "#FLOWGEN\n"); break;
    case BcKindVoltage: std::fprintf(f, "#VOLTAGE\n"); break;
    case BcKindNodalCurrent: std::fprintf(f, "#NCURREN\n"); break;
    case BcKindCurrent: std::fprintf(f, "#ECURREN\n"); break;
    case BcKindCurrentGeneration: std::fprintf(f, "#CURRGEN\n"); break;
    case BcKindGravity:
        std::fprintf(f, "#GRAVITY %g,%g,%g\n", double(r.Values[0]), double(r.Values[1]), double(r.Values[2]));
        break;
    case BcKindCentrifugal:
        std::fprintf(f, "#CENTRIFUGAL %g,%g,%g,%g,%g,%g\n", double(r.Values[0]), double(r.Values[1]),
                     double(r.Values[2]), double(r.Values[3]), double(r.Values[4]), double(r.Values[5]));
        break;
    default: break;
    }
}

// Puts out one line per record in the token order AddLoadLine reads. A generated series comes out
// as single lines.
void WriteLoadLine(FILE* f, const QelLoadRecord& r)
{
    const unsigned node = r.NodeIndex + 1, element = r.ElementIndex + 1;
    switch (r.Kind) {
    case BcKindForce:
        std::fprintf(f, "%u,%d,%g,%g,%g,%g,%g,%g\n", node, int(r.CoordinateSystem), double(r.Values[0]),
                     double(r.Values[1]), double(r.Values[2]), double(r.Values[3]), double(r.Values[4]),
                     double(r.Values[5]));
        break;
    case BcKindPressure:
        // The element stands again as the end of its own series with step 1, since the value is
        // read from token 5 and the two places before it must be filled.
        std::fprintf(f, "%u,%d,%d,%u,%d,%g\n", element, int(r.FaceNumber), int(r.Direction), element, 1,
                     double(r.Values[0]));
        break;
    case BcKindConvection:
    case BcKindRadiation:
        std::fprintf(f, "%u,%d,%g,%g\n", element, int(r.FaceNumber), double(r.Values[0]), double(r.Values[1]));
        break;
    case BcKindHeatFlow:
    case BcKindRecharge:
    case BcKindCurrent:
        std::fprintf(f, "%u,%d,%g\n", element, int(r.FaceNumber), double(r.Values[0]));
        break;
    case BcKindHeatGeneration:
    case BcKindFlowGeneration:
    case BcKindCurrentGeneration: std::fprintf(f, "%u,%g\n", element, double(r.Values[0])); break;
    case BcKindGravity:
    case BcKindCentrifugal: break;   // the header is the whole load
    default: std::fprintf(f, "%u,%g\n", node, double(r.Values[0])); break;
    }
}

// Goes through the whole table once for each case, in the order of the "*LOADS" lines. A case
// without loads still gets its line, as it had one in the file.
void WriteRebuiltLoads(FILE* f)
{
    for (int c : LoadCaseLines) {
        std::fprintf(f, "*LOADS %d \n", c);
        // No record can have this block number, so the first record of a case always brings its
        // header.
        int block = -1;
        for (int32_t i = 0; i < QelLoadCount; ++i) {
            const QelLoadRecord& r = QelLoadTable[i];
            if (ConstraintKind(r.Kind) || r.LoadCase != c)
                continue;
            if (r.Block != block)
                WriteLoadHeader(f, r);
            block = r.Block;
            WriteLoadLine(f, r);
        }
    }
}

} // namespace

// Writes what follows the title block, in the order that the ranks in QelSectionCode check.
// Answers 0 before writing anything when the model no longer stands for its file.
int WriteQelModelSections(FILE* f)
{
    if (!f || !QelModelRewritable())
        return 0;
    if (!WriteNodesSection(f))
        return 0;
    WriteMaterialsSection(f);
    WriteRebuiltProperties(f);
    WriteRebuiltElements(f);
    if (ConstraintsSeen)
        WriteRebuiltConstraints(f);
    WriteRebuiltLoads(f);
    if (LocalCoordinateCount > 0)
        WriteCsysSection(f);
    WriteCurveSection(f);
    if (InitialConditionCount > 0)
        WriteInitialSection(f);
    std::fprintf(f, "*END\n");
    // Flushed before the error test, so that a write that fails on leaving the buffer is still
    // noticed.
    std::fflush(f);
    return std::ferror(f) ? 0 : 1;
}
