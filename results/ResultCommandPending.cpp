// The deformed shape, the message-area blanking and the stand-ins of the result displays that
// later work builds (see ResultCommandPending.h).
#include "results/ResultCommandPending.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "results/ResultServices.h"
#include "results/ResultStore.h"
#include "shell/shell.h"

float DeformationFactor = 1e9f;
AnimationSettingsRecord AnimationSettings = {160, 2, 6, 0, 21};

namespace {

// The undeformed coordinates while the nodes are deformed (empty otherwise).
std::vector<NodeRecord> UndeformedNodes;

int NotAvailable(const char* what)
{
    char line[160];
    std::snprintf(line, sizeof line, "%s is not available in this version.", what);
    ResultPrint(line);
    return 0;
}

int HasGapElements()
{
    if (!ElementGroupTable)
        return 0;
    for (int32_t g = 0; g < ElementGroupCount; ++g)
        if (ElementGroupTable[g].ElementKind == 7 && ElementGroupTable[g].Marker != '@')
            return 1;
    return 0;
}

} // namespace

int DeformScale()
{
    if (DeformMode == 0)
        return 0;
    if (DeformMode == 2) {
        DeformationFactor = 1.0f;
        return 1;
    }
    double lo[3] = {1e30, 1e30, 1e30}, hi[3] = {-1e30, -1e30, -1e30};
    double umax = 0.0;
    for (int32_t i = 0; i < NodeCount; ++i) {
        if (NodeFlagTable && NodeFlagTable[i].Deactivated == 1)
            continue;
        const float p[3] = {NodeTable[i].X, NodeTable[i].Y, NodeTable[i].Z};
        double u = 0.0;
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::fmin(lo[c], p[c]);
            hi[c] = std::fmax(hi[c], p[c]);
            if (ResultArrays[c])
                u += std::fabs(ResultArrays[c][i]);
        }
        umax = std::fmax(umax, u);
    }
    const double extent = std::fabs(lo[0] - hi[0]) + std::fabs(lo[1] - hi[1]) + std::fabs(lo[2] - hi[2]);
    // Nothing moving gives no finite scale: the shape is then drawn as it is.
    DeformationFactor = umax > 0.0 ? static_cast<float>(extent * 0.06666666666666667 / umax) : 1.0f;
    if (HasGapElements() || ResultSource == 2)
        DeformationFactor = 1.0f;
    return 1;
}

int ShowDeformed()
{
    if (DeformMode == 0 || !NodeTable)
        return 0;
    // Without translations there is nothing to add (an element picture draws no result).
    if (!ResultArrays[0] || !ResultArrays[1] || !ResultArrays[2])
        return 0;
    DeformScale();
    if (UndeformedNodes.empty())
        UndeformedNodes.assign(NodeTable, NodeTable + NodeCount);
    for (int32_t i = 0; i < NodeCount; ++i) {
        NodeTable[i].X = static_cast<float>(NodeTable[i].X + static_cast<double>(DeformationFactor) * ResultArrays[0][i]);
        NodeTable[i].Y = static_cast<float>(NodeTable[i].Y + static_cast<double>(DeformationFactor) * ResultArrays[1][i]);
        NodeTable[i].Z = static_cast<float>(NodeTable[i].Z + static_cast<double>(DeformationFactor) * ResultArrays[2][i]);
    }
    return 1;
}

int ReloadNodes()
{
    if (DeformMode == 0)
        return 0;
    if (!UndeformedNodes.empty()) {
        // The copy is only good for the node table it was taken from.
        if (NodeTable && static_cast<int32_t>(UndeformedNodes.size()) == NodeCount)
            std::copy(UndeformedNodes.begin(), UndeformedNodes.end(), NodeTable);
        UndeformedNodes.clear();
        return 1;
    }
    const char* project = ResultProjectName();
    if (!project || !*project || !NodeTable)
        return 1;
    char path[300];
    if (std::snprintf(path, sizeof path, "%s.NOD", project) >= static_cast<int>(sizeof path))
        return 1;
    if (FILE* f = std::fopen(path, "rb")) {
        ReadNodeFile(f);
        std::fclose(f);
    }
    return 1;
}

int NodesDeformed() { return UndeformedNodes.empty() ? 0 : 1; }

int ModelDimensionStateOf()
{
    if (SolidCount > 0)
        return 4;
    for (int k = 0; KeyPointTable && k < KeyPointCount; ++k)
        if (std::fabs(KeyPointTable[k].Z) > 1e-5f)
            return 4;
    return 3;
}

int ClearScreen()
{
    // The message list keeps its lines; the headless and desktop lists repaint them anyway.
    return 1;
}

int AnimateResult() { return NotAvailable("The animation of results"); }
int PickNodeResults(int) { return NotAvailable("Picking node results"); }
int PickSurfaceNodeResults(int, int) { return NotAvailable("Picking node results"); }
int Curve1Picture() { return NotAvailable("The Curve1 graph"); }
int OnEdgePicture() { return NotAvailable("The On Edge graph"); }
int TemperatureHistory() { return NotAvailable("The temperature time history"); }
int DynamicHistory() { return NotAvailable("The dynamic time history"); }
int NonlinearDisplacementHistory() { return NotAvailable("The nonlinear displacement history"); }
int BeamSectionStressCommand() { return NotAvailable("The beam section stress display"); }
int TrussStressCommand() { return NotAvailable("The truss stress display"); }
int PresentationPlayer() { return NotAvailable("The presentation"); }
int ListResultsCommand() { return NotAvailable("The result list"); }

void ResetResultCommandPending()
{
    DeformationFactor = 1e9f;
    AnimationSettings = {160, 2, 6, 0, 21};
    UndeformedNodes.clear();
}
