// The commands and service slots whose Parts are not built yet, each with its Part. Building a
// Part takes its entries off: the census fails while a listed command no longer answers "not
// available" and while a listed slot is connected. Nothing is ever added here for a built
// routine; the list only shrinks.
#pragma once

namespace census {

struct UnbuiltPanelItem {
  const char* Title;   // PROCESS menu title
  const char* Label;   // item name
  const char* Part;
};

struct UnbuiltMenuId {
  int Id;              // menu-bar command id
  const char* Part;
};

struct StandinSlot {
  const char* Table;   // the service table's global
  const char* Slot;
  const char* Part;    // the Part of the routine the slot waits for, or DefaultIsReal
};
// A slot whose default is already the program's own routine (nothing waits).
inline constexpr const char DefaultIsReal[] = "real";

// clang-format off
inline const UnbuiltPanelItem UnbuiltPanelItems[] = {
    {"CONSTRAINT", "Define", "Part 5.104"},
    {"RESULTS", "List Results", "Part 0.10"},
    {"MULT CNST", "Define", "Part 5.104"},
    {"LOAD", "Force", "Part 5.104"},
    {"LOAD", "Pressure", "Part 5.104"},
    {"LOAD", "Varying Pressure", "Part 5.104"},
    {"LOAD", "Gravity", "Part 5.104"},
    {"LOAD", "Centrifugal", "Part 5.104"},
    {"LOAD", "Temperature", "Part 5.104"},
    {"GEOMETRY", "SetSurfaceOnBase", "Part 3.125"},
    {"MESH", "ReMesh", "Part 4.164"},
    {"MESH", "Shell Elem Coord", "Part 5.124"},
    {"MESH", "Redo", "Part 4.102"},
    {"DYNALOAD", "Define", "Part 5.104"},
    {"THERMAL", "Temperature", "Part 5.105"},
    {"THERMAL", "Nodal heat", "Part 5.105"},
    {"THERMAL", "NHeatByFile", "Part 5.126"},
    {"THERMAL", "Convection", "Part 5.105"},
    {"THERMAL", "Radiation", "Part 5.105"},
    {"THERMAL", "Sf-Sf Radiation", "Part 5.105"},
    {"THERMAL", "Heat flow", "Part 5.105"},
    {"THERMAL", "Heat generation", "Part 5.105"},
    {"THERMAL", "PlotFlashArea", "Part 5.126"},
    {"FEATURE", "Blend", "Part 3.123"},
    {"FEATURE", "Line3D", "Part 3.105"},
    {"FEATURE", "Fillet3D", "Part 3.105"},
    {"FEATURE", "Arc3D", "Part 3.105"},
    {"FEATURE", "Plane Surface", "Part 3.105"},
    {"FEATURE", "SetSurfaceOnBase", "Part 3.125"},
    {"SEEPAGE", "Head", "Part 5.125"},
    {"SEEPAGE", "Nodal flow", "Part 5.125"},
    {"SEEPAGE", "Recharge", "Part 5.125"},
    {"SEEPAGE", "Flow generation", "Part 5.125"},
    {"ELECTRIC", "Voltage", "Part 5.125"},
    {"ELECTRIC", "Nodal Current", "Part 5.125"},
    {"ELECTRIC", "Current", "Part 5.125"},
    {"ELECTRIC", "Current Generation", "Part 5.125"},
    {"INITIAL", "Displacement", "Part 5.106"},
    {"INITIAL", "Velocity", "Part 5.106"},
    {"INITIAL", "Acceleration", "Part 5.106"},
    {"INITIAL", "Temperature", "Part 5.106"},
    {"INITIAL", "Delete", "Part 5.106"},
};

inline const UnbuiltMenuId UnbuiltMenuIds[] = {
    {340, "Part 0.5"},
    {419, "Part 0.10"},
    {680, "Part 4.164"},
    {681, "Part 4.164"},
    {682, "Part 4.164"},
    {683, "Part 4.164"},
    {684, "Part 4.164"},
    {686, "Part 4.164"},
    {688, "Part 4.164"},
    {689, "Part 4.164"},
    {690, "Part 4.164"},
    {691, "Part 4.165"},
    {696, "Part 4.164"},
    {697, "Part 4.164"},
};

inline const StandinSlot StandinSlots[] = {
    {"GraphicsServices", "ClearScreen", "Part 9.121"},
    {"GraphicsServices", "ShowBmpFile", "Part 2.141"},
    {"GraphicsServices", "RunAutoMesh", "Part 4.164"},
    {"GraphicsServices", "SplinePoint", DefaultIsReal},
    {"MeshServices", "IgesCurveCount", DefaultIsReal},
    {"MeshServices", "FreeMeshFlag", DefaultIsReal},
    {"MeshServices", "GridUnit", DefaultIsReal},
    {"MeshServices", "AutoElementNode", DefaultIsReal},
    {"MeshServices", "AutoMeshLength", DefaultIsReal},
    {"MeshServices", "FreeMeshSurface", DefaultIsReal},
    {"MeshServices", "MeshBeamCurve", DefaultIsReal},
    {"MeshServices", "MapMeshSurface8", "Part 4.145"},
    {"MeshServices", "MapMeshSurface16", "Part 4.145"},
    {"MeshServices", "MeshVolumes", "Part 4.160"},
    {"MeshServices", "SetSolidShadingColour", "Part 4.162"},
    {"MeshServices", "SelectCurrentWindow", DefaultIsReal},
    {"MeshServices", "ReloadMesherTables", DefaultIsReal},
    {"MeshServices", "ResetMesherState", DefaultIsReal},
    {"MeshServices", "ProgressStart", "Part 2.140"},
    {"MeshServices", "ProgressStep", "Part 2.140"},
    {"MeshServices", "ProgressEnd", "Part 2.140"},
    {"GeometryCommandServices", "ShowMessage", DefaultIsReal},
    {"GeometryCommandServices", "PrintMessage", DefaultIsReal},
    {"GeometryCommandServices", "ShowHint", DefaultIsReal},
    {"GeometryCommandServices", "MessageBox", DefaultIsReal},
    {"GeometryCommandServices", "RunCommand", DefaultIsReal},
    {"GeometryCommandServices", "SuperSurfaceModify", "Part 3.123"},
    {"GeometryCommandServices", "DeleteAutoMesh", "Part 4.164"},
    {"PlotServices", "BeamContourSetup", DefaultIsReal},
    {"PlotServices", "SurfaceReport", "Part 9.106"},
    {"PlotServices", "MaterialName", DefaultIsReal},
    {"BcServices", "DrawBcLoad", DefaultIsReal},
    {"BcServices", "DrawInitialCondition", DefaultIsReal},
    {"BcServices", "RedrawBcLoads", DefaultIsReal},
    {"BcServices", "ShowListReport", "Part 0.10"},
    {"BcServices", "SetMeshProgressCode", "Part 4.101"},
    {"BcServices", "RegisterMenuAction", DefaultIsReal},
    {"BcServices", "ChooseInMenu", DefaultIsReal},
    {"BcServices", "IsMenuItemPicked", DefaultIsReal},
    {"BcServices", "DispatchPaintMessage", "Part 1.101"},
    {"MaterialServices", "GetAutoMaterialId", "Part 4.164"},
    {"MaterialServices", "SetAutoMaterialId", "Part 4.164"},
    {"MaterialServices", "GetAutoThickness", "Part 4.164"},
    {"MaterialServices", "ShowListReport", "Part 0.10"},
    {"MaterialServices", "PlotTemperatureCurve", DefaultIsReal},
    {"MaterialServices", "PlotTemperatureCurveDialog", DefaultIsReal},
    {"MaterialServices", "CurveInputDialogs", DefaultIsReal},
    {"MaterialServices", "DrawMasses", DefaultIsReal},
    {"MaterialServices", "ThicknessItem", DefaultIsReal},
    {"MaterialServices", "TrussAreaItem", DefaultIsReal},
    {"MaterialServices", "BeamSectionItem", DefaultIsReal},
    {"MaterialServices", "CompositeItem", DefaultIsReal},
    {"MenuBarServices", "ShowPropertyHints", "Part 0.5"},
    {"MenuBarServices", "RunPresentation", "Part 9.128"},
    {"DialogServices", "SpectrumCurveIds", "Part 5.127"},
    {"DialogServices", "TimeCurveIds", "Part 5.127"},
    {"DialogServices", "TemperatureCurveGroups", "Part 5.142"},
};
// clang-format on

}  // namespace census
