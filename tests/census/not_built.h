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
    {"MESH", "Redo", "Part 4.102"},
};

inline const UnbuiltMenuId UnbuiltMenuIds[] = {
};

inline const StandinSlot StandinSlots[] = {
    {"GraphicsServices", "ShowBmpFile", DefaultIsReal},
    {"GraphicsServices", "SplinePoint", DefaultIsReal},
    {"MeshServices", "IgesCurveCount", DefaultIsReal},
    {"MeshServices", "FreeMeshFlag", DefaultIsReal},
    {"MeshServices", "GridUnit", DefaultIsReal},
    {"MeshServices", "AutoElementNode", DefaultIsReal},
    {"MeshServices", "AutoMeshLength", DefaultIsReal},
    {"MeshServices", "FreeMeshSurface", DefaultIsReal},
    {"MeshServices", "MeshBeamCurve", DefaultIsReal},
    {"MeshServices", "MapMeshSurface8", DefaultIsReal},
    {"MeshServices", "MapMeshSurface16", DefaultIsReal},
    {"MeshServices", "MeshVolumes", DefaultIsReal},
    {"MeshServices", "SetSolidShadingColour", "Part 4.162"},
    {"MeshServices", "SelectCurrentWindow", DefaultIsReal},
    {"MeshServices", "ReloadMesherTables", DefaultIsReal},
    {"MeshServices", "ResetMesherState", DefaultIsReal},
    {"MeshServices", "ProgressStart", DefaultIsReal},
    {"MeshServices", "ProgressStep", DefaultIsReal},
    {"MeshServices", "ProgressEnd", DefaultIsReal},
    {"GeometryCommandServices", "ShowMessage", DefaultIsReal},
    {"GeometryCommandServices", "PrintMessage", DefaultIsReal},
    {"GeometryCommandServices", "ShowHint", DefaultIsReal},
    {"GeometryCommandServices", "MessageBox", DefaultIsReal},
    {"GeometryCommandServices", "RunCommand", DefaultIsReal},
    {"PlotServices", "BeamContourSetup", DefaultIsReal},
    {"PlotServices", "SurfaceReport", DefaultIsReal},
    {"PlotServices", "MaterialName", DefaultIsReal},
    {"AnimationServices", "Wait", DefaultIsReal},
    {"AnimationServices", "CreateFrame", DefaultIsReal},
    {"BcServices", "DrawBcLoad", DefaultIsReal},
    {"BcServices", "DrawInitialCondition", DefaultIsReal},
    {"BcServices", "RedrawBcLoads", DefaultIsReal},
    {"BcServices", "ShowListReport", DefaultIsReal},
    {"BcServices", "RegisterMenuAction", DefaultIsReal},
    {"BcServices", "ChooseInMenu", DefaultIsReal},
    {"BcServices", "IsMenuItemPicked", DefaultIsReal},
    {"MaterialServices", "ShowListReport", DefaultIsReal},
    {"MaterialServices", "PlotTemperatureCurve", DefaultIsReal},
    {"MaterialServices", "PlotTemperatureCurveDialog", DefaultIsReal},
    {"MaterialServices", "CurveInputDialogs", DefaultIsReal},
    {"MaterialServices", "DrawMasses", DefaultIsReal},
    {"MaterialServices", "ThicknessItem", DefaultIsReal},
    {"MaterialServices", "TrussAreaItem", DefaultIsReal},
    {"MaterialServices", "BeamSectionItem", DefaultIsReal},
    {"MaterialServices", "CompositeItem", DefaultIsReal},
};
// clang-format on

}  // namespace census
