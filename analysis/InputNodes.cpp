// "*NODES" and the second "*CSYS" section of the analysis input file, and the helper nodes:
// beam orientation points and the ground points of grounded springs and gaps, which live in
// the node table only while the input file and the sizing files are written.
#include <cmath>
#include <cstdio>
#include <vector>

#include "analysis/InputFile.h"
#include "analysis/InputSections.h"
#include "mesh/MeshPrimitives.h"
#include "properties/BcStore.h"
#include "shell/Messages.h"
#include "shell/Tables.h"

int SavedNodeCount = 0;
int HelperNodeCount = 0;

namespace {

constexpr uint8_t KindBeam = 2;
constexpr uint8_t KindSpring = 6;
constexpr uint8_t KindGap = 7;
constexpr uint8_t BeamWithReferencePoint = 3;
constexpr uint8_t GroundedOption = 0;
constexpr uint8_t RemovedGroup = '@';

// A group word that a helper node took over, with what it held before, so that removing the
// helper nodes also takes back every reference to them.
struct HelperLink {
    int32_t Group;
    int32_t* Word;
    int32_t Before;
};
std::vector<HelperLink> HelperLinks;
bool HelpersPresent = false;

// Appends one helper node at p; -1 when the node table refuses it.
int AppendHelperNode(const float* p)
{
    const int32_t keptError = MeshErrorCode;
    const int n = AddNode(p);
    MeshErrorCode = keptError;   // the refusal is reported here, not left to a later mesh step
    if (n < 0)
        return -1;
    if (NodeFlagTable)
        NodeFlagTable[n] = NodeFlagRecord{};   // a slot beyond the count may hold old flags
    ++HelperNodeCount;
    return n;
}

void LinkWord(int g, int32_t& word, int32_t value)
{
    HelperLinks.push_back({g, &word, word});
    word = value;
}

bool Live(const ElementGroupRecord& r) { return r.Marker != RemovedGroup; }

} // namespace

int AddHelperNodes()
{
    RemoveHelperNodes();   // helpers of an earlier call never pile up
    HelperNodeCount = 0;
    HelperLinks.clear();
    SavedNodeCount = NodeCount;
    HelpersPresent = true;
    if (!ElementGroupTable)
        return 1;
    auto refuse = [] {
        RemoveHelperNodes();
        PrintMessage("Error: The node table cannot take the reference and ground nodes of the "
                     "analysis input file; raise the node limit.");
        return 0;
    };
    // Beams oriented by a reference point: a point equal to the last one that got a node
    // shares that node.
    int last = -1;
    for (int g = 0; g < ElementGroupCount; ++g) {
        ElementGroupRecord& r = ElementGroupTable[g];
        if (!Live(r) || r.ElementKind != KindBeam || r.ElementType != BeamWithReferencePoint)
            continue;
        if (last >= 0) {
            const float* a = ElementGroupTable[last].Point;
            if (std::fabs(double(a[0]) - r.Point[0]) < 1e-9 && std::fabs(double(a[1]) - r.Point[1]) < 1e-9
                && std::fabs(double(a[2]) - r.Point[2]) < 1e-9) {
                LinkWord(g, r.Node1, NodeCount - 1);
                continue;
            }
        }
        const int n = AppendHelperNode(r.Point);
        if (n < 0)
            return refuse();
        LinkWord(g, r.Node1, n);
        last = g;
    }
    // Grounded gaps, then grounded springs: the second end is a node at the ground point.
    for (uint8_t kind : {KindGap, KindSpring})
        for (int g = 0; g < ElementGroupCount; ++g) {
            ElementGroupRecord& r = ElementGroupTable[g];
            if (!Live(r) || r.ElementKind != kind || r.SubKind != GroundedOption)
                continue;
            const int n = AppendHelperNode(r.Point);
            if (n < 0)
                return refuse();
            LinkWord(g, r.Node2, n);
        }
    return 1;
}

int RemoveHelperNodes()
{
    if (!HelpersPresent)
        return 1;
    for (auto it = HelperLinks.rbegin(); it != HelperLinks.rend(); ++it)
        if (ElementGroupTable && it->Group < ElementGroupCount)
            *it->Word = it->Before;
    HelperLinks.clear();
    if (NodeFlagTable && NodeCount == SavedNodeCount + HelperNodeCount)
        for (int32_t n = SavedNodeCount; n < NodeCount; ++n)
            NodeFlagTable[n] = NodeFlagRecord{};
    // Only the helper nodes go: nodes that came after them are the model's own.
    if (NodeCount == SavedNodeCount + HelperNodeCount)
        NodeCount = SavedNodeCount;
    HelpersPresent = false;
    return 1;
}

int WriteNodesSection(FILE* file)
{
    if (!file)
        return 0;
    if (!AddHelperNodes())
        return 0;
    if (NodeCount < 1)
        std::fprintf(file, "**Node is not defined!\n");
    std::fprintf(file, "*NODES\n");
    for (int32_t i = 0; i < NodeCount; ++i) {
        if (NodeFlagTable && (NodeFlagTable[i].Deleted == 1 || NodeFlagTable[i].Deactivated == 1))
            continue;
        double c[3] = {NodeTable[i].X, NodeTable[i].Y, NodeTable[i].Z};
        for (double& v : c)
            if (std::fabs(v) < 1e-7)
                v = 0.0;
        std::fprintf(file, "%d 0 %e %e %e\n", i + 1, c[0], c[1], c[2]);
    }
    std::fflush(file);
    return std::ferror(file) ? 0 : 1;
}

int WriteCsysSection(FILE* file)
{
    if (!file || !LocalCoordinateTable || LocalCoordinateCount == 0)
        return 0;
    std::fprintf(file, "*CSYS\n");
    // Every defined system by its entry, so that a system numbered above the count is written
    // too (the engine takes them in any order).
    for (int k = 3; k < LocalCoordinateCapacity; ++k) {
        const LocalCoordinateRecord& e = LocalCoordinateTable[k];
        if (e.Mark != LocalCoordinateMark)
            continue;
        char head[32];
        std::snprintf(head, sizeof head, "%d,%d,", k, int(e.Type));
        const double v[9] = {e.KeyPoint1[0], e.KeyPoint1[1], e.KeyPoint1[2],
                             e.KeyPoint2[0], e.KeyPoint2[1], e.KeyPoint2[2],
                             e.KeyPoint3[0], e.KeyPoint3[1], e.KeyPoint3[2]};
        if (!WriteFittedValues(file, head, v, 9, ',', 0))
            return 0;
    }
    std::fflush(file);
    return std::ferror(file) ? 0 : 1;
}
