// Stand-ins for the services of other areas that the property groups use.
#include "properties/MaterialServices.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "graphics/MeshDraw.h"
#include "listings/Listings.h"
#include "properties/BeamSections.h"
#include "properties/Curves.h"
#include "results/XyGraphs.h"
#include "shell/Dialogs.h"
#include "shell/Messages.h"
#include "shell/ProjectFiles.h"

// Supplies the default target for each pointer in the service table: small local functions that
// answer from MaterialStandin, print a notice or return a fixed value, and routines declared in
// other headers, such as ThicknessItem. Callers go through MaterialServices, so replacing an entry
// redirects them without a change to their code. The table and the record are reset separately:
// restoring one leaves the other as it was.
MaterialStandinRecord MaterialStandin;

namespace {

int ProjectFemapLinkMode() { return ProjectState.FemapLinkMode; }
int StandinFemapModeNotice()
{
    // Adds up until ResetMaterialStandins clears it, so two calls after a reset leave 2.
    ++MaterialStandin.NoticeCount;
    PrintMessage("This function is not available for a model imported from a neutral file.");
    return 0;
}
int StandinModelDimension() { return MaterialStandin.ModelDimension; }
int StandinGetAutoMaterialId() { return MaterialStandin.AutoMaterialId; }
int StandinSetAutoMaterialId(int id)
{
    MaterialStandin.AutoMaterialId = id;
    return 1;
}
float StandinGetAutoThickness() { return MaterialStandin.AutoThickness; }
int Nothing() { return 1; }
int NothingFor(int) { return 1; }

// Until the graphics area connects its pickers, nothing is picked.
int StandinNoPick() { return -1; }

// Entries match the struct's fields by position, and many share the type int (*)(), so two swapped
// lines would still compile. A new field needs its entry at the same place.
constexpr MaterialServiceTable DefaultServices = {
    ProjectFemapLinkMode,
    StandinFemapModeNotice,
    StandinModelDimension,
    StandinGetAutoMaterialId,
    StandinSetAutoMaterialId,
    StandinGetAutoThickness,
    Nothing,               // ClearScreen
    StandinNoPick,         // PickVolume
    StandinNoPick,         // PickSurface
    StandinNoPick,         // PickCurve
    NothingFor,            // VolumeInfo
    NothingFor,            // SurfaceInfo
    NothingFor,            // CurveInfo
    Nothing,               // RedrawBcLoads
    Nothing,               // DrawCurves
    Nothing,               // CaptureToBackBuffer
    Nothing,               // SelectDrawingWindow
    ShowListReport,
    Nothing,               // GeoPlotMenu
    Nothing,               // KeepView
    Nothing,               // ClearElementDisplay
    Nothing,               // SetReferenceSurface
    Nothing,               // SetReferenceCurve
    PlotTemperatureCurve,
    PlotTemperatureCurveDialog,
    CurveInputDialogs,
    DrawMassesInCurrentWindow,
    ThicknessItem,
    TrussAreaItem,
    BeamSectionItem,
    CompositeItem,
};

}  // namespace

MaterialServiceTable MaterialServices = DefaultServices;

void ResetMaterialServices() { MaterialServices = DefaultServices; }

void ResetMaterialStandins()
{
    // This alone puts NoticeCount back to 0; the record must stay plain data for a byte-wise
    // clear.
    std::memset(&MaterialStandin, 0, sizeof MaterialStandin);
    MaterialStandin.ModelDimension = 3;
    MaterialStandin.AutoMaterialId = 1;
    MaterialStandin.AutoThickness = 1.0f;
}

namespace {
// The stand-in record starts as a reset leaves it.
struct StandinInit {
    // Until this constructor runs at start-up the record holds zeros, so ModelDimension would read
    // 0, not 3.
    StandinInit() { ResetMaterialStandins(); }
} const StandinInitialiser;
}  // namespace
