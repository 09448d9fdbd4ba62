// Stand-ins for the services the history uses of other areas, until those are wired in.
// Each does the least that keeps the history sound: messages go nowhere, no mesh exists, no
// FEMAP model is loaded, the profile closure test finds no surface.
#include "geometry/History.h"
#include "shell/ProjectFiles.h"

namespace {

float StandinBlendHeights[BlendStageCapacity] = {};
float StandinBlendRatios[BlendStageCapacity] = {};

int StandinShowMessage(int) { return 1; }
int StandinPrintMessage(const char*) { return 1; }
int StandinMessageBox(const char*, const char*) { return 1; }
int StandinWriteJournalText(const char*) { return 1; }
int StandinRunCommand(const char*) { return 0; }
int ProjectFemapLinkMode() { return ProjectState.FemapLinkMode; }
int StandinFemapModeNotice() { return 1; }
int StandinAutoMeshMode() { return 0; }
int StandinDeleteMesh() { return 1; }
int StandinFitStandardView(int) { return 1; }
int StandinPlaneSurfaceNormal(int*) { return 0; }

int StandinGetRotationAxis(float start[3], float end[3])
{
    // The axis a new sketch starts with.
    start[0] = 0.0f, start[1] = 1.0f, start[2] = 0.0f;
    end[0] = end[1] = end[2] = 0.0f;
    return 1;
}

int StandinClearFeatureMode() { return 1; }

int StandinGetBlendStage(int stage, float* height, float* ratio)
{
    if (stage < 0 || stage >= BlendStageCapacity)
        return 0;
    *height = StandinBlendHeights[stage];
    *ratio = StandinBlendRatios[stage];
    return 1;
}

int StandinSetBlendStage(int stage, float height, float ratio)
{
    if (stage < 0 || stage >= BlendStageCapacity)
        return 0;
    StandinBlendHeights[stage] = height;
    StandinBlendRatios[stage] = ratio;
    return 1;
}

int StandinDrawModelLine(int, const float*, const float*) { return 1; }

constexpr HistoryServiceTable DefaultServices = {
    StandinShowMessage,      StandinPrintMessage,       StandinMessageBox,
    StandinWriteJournalText, StandinRunCommand,         ProjectFemapLinkMode,
    StandinFemapModeNotice,  StandinAutoMeshMode,       StandinDeleteMesh,
    StandinFitStandardView,  StandinPlaneSurfaceNormal, StandinGetRotationAxis,
    StandinClearFeatureMode, StandinGetBlendStage,      StandinSetBlendStage,
    StandinDrawModelLine,
};

} // namespace

HistoryServiceTable HistoryServices = DefaultServices;

void ResetHistoryServices()
{
    HistoryServices = DefaultServices;
}
