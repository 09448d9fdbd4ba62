// What the material and geometric property groups need of other areas (graphics, meshing,
// loads, result display, listings, data exchange), each behind one function pointer. Until those
// areas are wired in, the pointers name the stand-ins of MaterialServices.cpp, which answer from
// the MaterialStandin record; the integration points each at the real routine named in its
// comment. Tests fill the stand-in record and put the defaults back with
// ResetMaterialServices.
#pragma once

#include <cstdint>

struct MaterialServiceTable {
    int (*FemapLinkMode)();          // reads FemapLinkMode (data exchange)
    int (*FemapModeNotice)();        // FemapModeNotice (loads)
    int (*ModelDimension)();         // reads ModelDimension (meshing)
    int (*GetAutoMaterialId)();      // reads AutoMaterialId (automatic option)
    int (*SetAutoMaterialId)(int id);
    float (*GetAutoThickness)();     // reads AutoThickness
    int (*ClearScreen)();            // ClearScreen (result display)
    int (*PickVolume)();             // PickVolume(CurrentWindow): 0-based, -1 ended
    int (*PickSurface)();            // PickSurface(CurrentWindow)
    int (*PickCurve)();              // PickCurve(CurrentWindow)
    int (*VolumeInfo)(int volume);   // VolumeInfo
    int (*SurfaceInfo)(int surface); // SurfaceInfo
    int (*CurveInfo)(int curve);     // CurveInfo
    int (*RedrawBcLoads)();          // the model with its boundary-condition symbols (loads)
    int (*DrawCurves)();             // DrawCurves(CurrentWindow)
    int (*CaptureToBackBuffer)();    // CaptureToBackBuffer
    int (*SelectDrawingWindow)();    // SelectGraphicsWindow(CurrentGraphicsWindow)
    int (*ShowListReport)(int id);   // ShowListReport (listings)
    int (*GeoPlotMenu)();            // GeoPlotMenu
    int (*KeepView)();               // the "View" items: SaveView
    int (*ClearElementDisplay)();    // the "Clear" items (mesh display)
    int (*SetReferenceSurface)();    // SetReferenceSurfaceMenu (geometry)
    int (*SetReferenceCurve)();      // SetReferenceCurveMenu
    int (*PlotTemperatureCurve)(int group, int which);   // result display: 1 K, 2 C
    int (*PlotTemperatureCurveDialog)();                 // PlotTemperatureCurveDialog
    // CurveInputDialogs(kind, out) of the load curves: the ten-row table dialog of the kind;
    // 1 OK, 0 cancelled.
    int (*CurveInputDialogs)(int kind, float out[20]);
    int (*DrawMasses)();             // DrawMasses(CurrentWindow)
    // The GPROP items of the property menus and the beam sections (BeamSections.h).
    int (*ThicknessItem)();
    int (*TrussAreaItem)();
    int (*BeamSectionItem)();
    int (*CompositeItem)();
};
extern MaterialServiceTable MaterialServices;
void ResetMaterialServices();

// The stand-ins' state.
struct MaterialStandinRecord {
    int ModelDimension;      // 3 after a reset
    int AutoMaterialId;      // 1 after a reset
    float AutoThickness;     // 1.0 after a reset
    int NoticeCount;                           // FemapModeNotice calls
};
extern MaterialStandinRecord MaterialStandin;
void ResetMaterialStandins();
