// The choice menus the census walks (menus that a command reads through a modal choice loop,
// such as "PICK"), each with an item that opens it in the census model. Where different
// commands open the same menu and act on its items in their own way, each is listed. The panel
// and menu-bar census fail on a command that opens a choice menu not named here, and the walk
// fails on an opener that does not open its menu, so the list follows the program.
#pragma once

namespace census {

struct ChoiceOpener {
  const char* Menu;     // the choice menu's title
  const char* Opener;   // the script line that opens it
};

// clang-format off
inline const ChoiceOpener ChoiceOpeners[] = {
    {"MODIFY", "panel GEOMETRY Modify"},
    {"GEO PLOT", "panel GEOMETRY Plot"},
    {"PICK", "panel GEOMETRY Pick"},
    {"MESH Plate", "panel MESH Generate"},
    {"ELEM PLOT", "panel MESH Plot"},
    {"DELT MESH", "panel MESH Delete"},
    {"DEFINE2", "panel MODIFYMESH Mesh De Active"},
    {"DEFINE2", "panel MODIFYMESH Mesh Re Active"},
    {"M TYPE", "panel MATERIAL Define"},
    {"PICK PROP", "panel MATERIAL Pick"},
    {"PICK PROP", "panel GPROP Pick"},
    {"M ASSIGN", "panel MATERIAL Delete"},
    {"G SHELL", "panel GPROP Thickness"},
    {"G SHELL", "panel GPROP Composite"},
    {"BEAM TYPE", "panel GPROP Beam Section"},
    {"OPTIONS", "panel BOUNDARY Clear"},
    {"OPTIONS", "panel Load Save"},
    {"OPTIONS", "panel Load Retrieve"},
    {"CNST DEFINE", "panel CONSTRAINT Define"},
    {"CNST DELETE", "panel CONSTRAINT Delete"},
    {"MULT DEFINE", "panel MULT CNST Define"},
    {"FORCE", "panel LOAD Force"},
    {"PRESSURE", "panel LOAD Pressure"},
    {"PRESSURE", "panel LOAD Varying Pressure"},
    {"DEFINE", "panel LOAD Temperature"},
    {"DEFINE", "panel THERMAL Temperature"},
    {"DEFINE", "panel THERMAL Heat generation"},
    {"DEFINE", "panel SEEPAGE Head"},
    {"DEFINE", "panel SEEPAGE Flow generation"},
    {"DEFINE", "panel ELECTRIC Voltage"},
    {"DEFINE", "panel ELECTRIC Current Generation"},
    {"DEFINE2", "panel THERMAL Convection"},
    {"DEFINE2", "panel THERMAL Heat flow"},
    {"DEFINE2", "panel SEEPAGE Recharge"},
    {"DEFINE2", "panel ELECTRIC Current"},
    {"LBC PLOT", "panel LOAD Plot"},
    {"LBC DEL", "panel LOAD Delete"},
    {"TBC PLOT", "panel THERMAL Plot"},
    {"TBC DEL", "panel THERMAL Delete"},
    {"SBC PLOT", "panel SEEPAGE Plot"},
    {"SBC DEL", "panel SEEPAGE Delete"},
    {"EBC PLOT", "panel ELECTRIC Plot"},
    {"EBC DEL", "panel ELECTRIC Delete"},
    {"DEFINE INIT", "panel INITIAL Displacement"},
    {"INIT PLOT", "panel INITIAL Plot"},
    {"DISPLACEMENT", "panel RESULTS Displacement"},
    {"STRESS", "panel RESULTS Stress"},
    {"COLOR SETTING", "panel MISCELLEOUS Color setting"},
    {"FORECOLOR", "panel IMAGE EDT Color"},
};
// clang-format on

}  // namespace census
