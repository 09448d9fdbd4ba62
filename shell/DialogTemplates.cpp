// The dialog templates of the data-entry dialogs. Each template is written as a size, a caption
// and a list of controls in a short notation; the controls are placed in rows (a label left of
// each edit or combo box, check boxes and radio buttons across), in several columns when the
// rows do not fit the template's height. OK (1) and Cancel (2) are added by the layer.
//
// Notation, items separated by '|': a kind letter, the control id, then ':' and its text.
//   E edit   C combo (editable)   D drop-down list   L list box   V list view   T tab
//   B label filled at run time    U push button      K check box  R radio       P picture
//   X fixed text (no id)          G group title (no id)
// A picture's text "WxH" gives its size in dialog units (else it spans its column).
#include "shell/Dialogs.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/ui.h"

namespace {

// Turns a table of compact dialog descriptions into templates registered with the user-interface
// layer. DefineDialogTemplates passes the rows one by one to DefineOne, where ParseItems splits
// the control notation into items, ItemHeight gives the room each needs, and the layout spreads
// them over one to four columns before the template is defined. A row whose sole item is a list
// box gets a fixed layout of its own. EnsureDialogTemplates does the work just when something is
// missing; the table is constant, and no state is kept here between calls.
struct TemplateRow {
  const char* Name;
  // Key for lookup by FindDialogTemplateNumber. EnsureDialogTemplates looks for 110 this way; the
  // other rows carry 0.
  int Number;
  // Size in dialog units. Width is kept as given, while Height decides how many columns are needed
  // and may be raised by DefineOne when four columns are not enough.
  int Width, Height;
  const char* Caption;
  // The ids are a contract with the code that runs the dialog: the prompts in
  // shell/DialogStandin.cpp bind slot 1 to control 1008 and slots 2 to 4 to controls 102 to 104,
  // so renumbering those in TESTDLG, TESTDLG00 or TESTDLG_V3 would leave the prompts without their
  // fields.
  const char* Controls;
};

// clang-format off
const TemplateRow Templates[] = {
  {"TESTDLG00", 0, 211, 55, "Input Command Line . . . ", "E102"},
  {"TESTDLG_STRESS", 0, 140, 60, "Stress Calculation for Dynamic Analysis", "E102:&Time Step"},
  {"TESTDLG", 0, 233, 54, "", "C1008|B2122"},
  {"", 110, 219, 118, "Presentation",
   "E102:Time Interval Between Two Frames|X:Seconds|E103:Cycles of Animation|K104:Check1|X:Automatic show|X:Automatic Show"},
  {"TESTDLG_B_CIRC", 0, 160, 118, "Input Circle Beam", "E102:d|P100:80x66"},
  {"TESTDLG_B_RECT", 0, 160, 134, "Input Rectangular Beam", "E102:w|E103:h|P100:80x66"},
  {"TESTDLG_B_PIPE", 0, 169, 150, "Input Pipe Beam", "E102:d|E103:a|E104:p|P100:80x66"},
  {"TESTDLG_B_BOX", 0, 171, 166, "Input Box Beam", "E102:w|E103:h|E104:a|E105:b|P100:80x66"},
  {"TESTDLG_B_DATA", 0, 160, 182, "Input Beam Parameters", "E102:Area|E103:Is|E104:It|E105:w|E106:h|P100:80x66"},
  {"TESTDLG_I_BEAM", 0, 181, 182, "Input I-Beam Parameters", "E102:w|E103:h|E104:a|E105:b|E106:c|P100:80x66"},
  {"VALUE_RANGE", 0, 182, 65, "Set Contour Plot Range", "E102:Upper Bound|E103:Lower Bound"},
  {"TESTDLG_LCASE", 0, 160, 64, "Input 1st Load Case", "E102:Load Case No.|E103:Load Factor"},
  {"TESTDLG_SPRING2", 0, 160, 64, "", "E102:Axial Stiffness|E103:Torsion Stiffness"},
  {"TESTDLG_GAP2", 0, 160, 81, "", "E102:Gap distance|E103:Friction Factor"},
  {"TESTDLG_CONVECTION", 0, 214, 86, "Define Convection Boundary Condition",
   "X:Temperature|X:Time Curve Number|E102:Ambient Temperature|E104|E103:Film Coefficient|E105"},
  {"TESTDLG_RADIATION", 0, 206, 113, "Define Radiation Boundary Condition",
   "E102:Stefan-Boltzmann Constant|B2125|E103:Emissivity|E104:Ambient Temperature|B2123|X:Time Curve|E105|E106"},
  {"TESTDLG_SFTOSFRADIATION", 0, 230, 124, "Surface to Surface Radiation", "B2125|E102:Surfaces|E103:Emissivity"},
  {"TESTDLG_V3", 0, 191, 85, "", "E102:X|B2126|E103:Y|B2127|E104:Z|B2128"},
  {"TESTDLG_V3_BLEND", 0, 161, 84, "Blend Extrusion",
   "E102:Line Ratio of One Stage|E103:Height of One Stage|E104:Number of Stages"},
  {"COMPDLG_0", 0, 170, 92, "Define Composite Parameters",
   "E102:Total Number of Layers|E103:Neutral Axis|E104:Temperature Gradient Through Thickness"},
  {"COMPDLG_I", 0, 183, 85, "Define 1st Layer Parameter", "E102:Thickness|E103:Material Group Number|E104:Material Angle"},
  {"TESTDLG_DYNA_SHADE", 0, 147, 86, "Dynamic Shaded Animation",
   "E102:Starting Time Step|E103:Step Increment|E104:Deformed factor"},
  {"TESTDLG_GRID", 0, 163, 129, "Set Grid Info",
   "E102:Units per Grid|B2135|E103:Grid Size in Pixel|B2136:Pixels|E104:Snap Error|X:Shift of The Origin Position|E105:X|E106:Y"},
  {"TESTDLG_SPRING5", 0, 162, 135, "",
   "X:The Coordinates of Node 2|E102:X|E103:Y|E104:Z|E105:Axial Stiffness|E106:Torsion Stiffness"},
  {"TESTDLG_GAP5", 0, 168, 153, "",
   "X:The Coordinates of the Node 2|E102:X|E103:Y|E104:Z|E105:Gap Distance|E106:Friction Factor"},
  {"TESTDLG_CENTRIF", 0, 181, 170, "Input Centrifugal Load",
   "X:Angular Velocity|E102:X|E103:Y|E104:Z|X:Angular Acceleration|E105:X|E106:Y|E107:Z"},
  {"TESTDLG_G1", 0, 162, 124, "Define Lumped Mass Element",
   "E102:X Translational Mass|E103:Y Translational Mass|E104:Z Translational Mass|E105:X Rotational Mass|E106:Y Rotational Mass|E107:Z Rotational Mass"},
  {"TESTDLG_BEAM_ATTR", 0, 188, 217, "Input Beam Shear Attribute",
   "X:Beam Shear Factor|E102:Shear Factor S|E103:Shear Factor T|E104:Totsion Ir|E105:CTOR|E106:Inertia Ist|X:Shear Center To Center of Gravity|E107:SC to CG s|E108:SC to CG t|K109:Set On Curve"},
  {"TESTDLG_BEAM_OFFSET", 0, 172, 113, "Input Beam Offset",
   "E102:Beam Offset R|E103:Beam Offset S|E104:Beam Offset T|K109:Set On the Curve"},
  {"TESTDLG_BEAM_TAPER_RATIO", 0, 186, 79, "Input Beam Taper Ratio", "E102:Taper Ratio|K109:Set On the Curve"},
  {"TESTDLG_LC7", 0, 218, 195, "Input Harmonic Time Curve",
   "X:F(t) = {As * sin (Ws*t+Ps) + Ac * cos (Wc*t+Pc)} * Exp(Ec*t)|X:Sine Function|E102:Amplitude (As)|E103:Frequency (Ws) (rad/sec)|E104:Phase angle (Ps) (rad)|X:Cosine Function|E105:Amplitude (Ac)|E106:Frequency (Wc) (rad/sec)|E107:Phase angle (Pc) (rad)|E108:The exponential function (Ec)"},
  {"TESTDLG_M2", 0, 259, 270, "Define Isotropic Material",
   "E100:Material Name|X:Structural Material Property|E102:Modulus of Elasticity EX|E103:Poisson's Ratio NUXY|E104:Thermal Expansion Coefficient ALP|E105:Mass Density DENS|X:Thermal Material Property|E106:Thermal Conductivity KH|E107:Specific Heat C|E108:Electric Conductivity KE|E109:Seepage Permeability KS|X:Plastic Nonlinear Material|E110:Strain-Hardening Modulus ETAN|E111:Yield Stress in Simple Tension YDS"},
  {"TESTDLG_PIPE_EXTRUDE", 0, 216, 164, "Define Pipe Extrusion",
   "E100:Base surface ID|X:Extruding Pipe Center in Local Cylindral Coordinate|E102:Z (base surface axis)|E105:Angle|X:Extruded Pipe Info|E106:Extruded Distance|E107:Radius"},
  {"TESTDLG_SWEEP_AXIS", 0, 216, 207, "Define Rotating Axis",
   "X:If the thumb of right hand indicates the axis direction, then rotating is in fingers direction|X:Starting point Coordinates|E102:X|E103:Y|E104:Z|X:Ending point Coordinates|E105:X|E106:Y|E107:Z"},
  {"TESTDLG_M5", 0, 222, 172, "Define Circle Pattern",
   "X:Circular Pattern Parameters|E102:Center X|E103:Center Y|E104:Radius|E105:Number of Sub Patterns|E106:Starting Angle (degree)|E107:Ending Angle (degree)|X:Sub Pattern Parameters|E108:Sub Radius"},
  {"TESTDLG_M6", 0, 216, 174, "Define Line Pattern",
   "X:Line Pattern Parameters|E102:Starting Point X|E103:Starting  Point Y|E104:Ending Point X|E105:Ending Point Y|E106:Number of patterns|X:Sub Pattern Parameters|E107:Sub Radius"},
  {"TESTDLG_M3", 0, 380, 239, "Define Orthotropic Material",
   "E100:Material Name|X:Modulus of Elasticity|E102:EX|E103:EY|E104:EZ|X:Poisson's Ratio|E105:NUXY|E106:NUYZ|E107:NUZX|X:Shear Modulus|E108:GXY|E109:GXZ|E110:GYZ|X:Thermal Expansion Coefficient|E111:ALPX|E112:ALPY|E113:ALPZ|E114:Mass Density|X:Thermal Conductivity|E115:KHX|E116:KHY|E117:KHZ|E118:Specific Heat C|X:Electric Conductivity|E119:KEX|E120:KEY|E121:KEZ|X:Seepage Permeability|E122:KSX|E123:KSY|E124:KSZ"},
  {"TESTDLG_LC1", 0, 153, 188, "Input Response Spectrum Curve",
   "X:Frequency|X:Value|E102|E103|E104|E105|E106|E107|E108|E109|E110|E111|E112|E113|E114|E115|E116|E117|E118|E119|E120|E121"},
  {"TESTDLG_LC2", 0, 138, 189, "Input Time Curve",
   "X:Time|X:Value|E102|E103|E104|E105|E106|E107|E108|E109|E110|E111|E112|E113|E114|E115|E116|E117|E118|E119|E120|E121"},
  {"TESTDLG_LC4", 0, 177, 202, "Thermal Conductivity Temperature Curve",
   "X:Temperature|X:Value|E102|E103|E104|E105|E106|E107|E108|E109|E110|E111|E112|E113|E114|E115|E116|E117|E118|E119|E120|E121"},
  {"TESTDLG_SUPER16", 0, 180, 214, "Modify Key Points of Super Surface",
   "E100:Mesh size|X:X|E101:1|E102:2|E103:3|E104:4|E105:5|E106:6|E107:7|E108:8|E109:9|E110:10|E111:11|E112:12|E113:13|E114:14|E115:15|E116:16"
   "|X:Y|E117:1|E118:2|E119:3|E120:4|E121:5|E122:6|E123:7|E124:8|E125:9|E126:10|E127:11|E128:12|E129:13|E130:14|E131:15|E132:16"
   "|X:Z|E133:1|E134:2|E135:3|E136:4|E137:5|E138:6|E139:7|E140:8|E141:9|E142:10|E143:11|E144:12|E145:13|E146:14|E147:15|E148:16"},
  {"TESTDLG_COORD", 0, 180, 90, "Input Key Points of Coordinate",
   "X:X|E101:KP 1|E102:KP 2|E103:KP 3|X:Y|E104:KP 1|E105:KP 2|E106:KP 3|X:Z|E107:KP 1|E108:KP 2|E109:KP 3"},
  {"TESTDLG_LCURVE", 0, 177, 102, "Input Time Curve", "E102:Curve id|E104:Number of Pairs|C1011:Curve Type"},
  {"TESTDLG_SPECTCURVE", 0, 160, 83, "Input Response Spectrum Curve",
   "E102:Curve id|E103:Modal Damping Factor|E104:Number of Pairs"},
  {"TESTDLG_TCURVE", 0, 197, 126, "Temperature Curve of Material Property",
   "E102:Material Group Number|G:Temperature Curves|X:Number of Data Pairs|K105:Thermal Conductivity|E103|K106:Specific Heat|E104"},
  {"SPECIAL_CONTOUR", 0, 177, 86, "Special Contour", "E103:Number of Interval|C1008:Interval Color"},
  {"TEXTDLG_SCREEN", 0, 164, 92, "Write text string on the screen",
   "E103:X|E104:Y|E105:TEXT|D1001:Font|C1002:Size|C1005:Color"},
  {"TESTDLG_XYDYNA", 0, 160, 84, "Input Time Steps", "E102:Starting Step|E103:Ending Step|C1012:Number of Nodes"},
  {"LISTDLG_M1", 0, 296, 178, "", "L99"},
  {"LISTDLG_MATERIAL", 0, 290, 262, "Select Material",
   "B1089:STEEL|L99|C1001:Unit System|T1006:Tab1|V1032:List1"},
  {"TESTDLG_END_RELEASE", 0, 100, 124, "Set Beam End Release Flag",
   "K102:X Translation|K103:Y Translation|K104:Z Translation|K105:X Rotation|K106:Y Rotation|K107:Z Rotation"},
  {"TESTDLG_BEAMSEC", 0, 208, 202, "Beam Section Stress",
   "P100|L99|U90:BendS|U91:BendT|U92:Normal|U93:Combine|U94:ShearS|U95:ShearT|U96:Pick"},
  {"IDD_PLOT_TEMP_CURVE", 0, 195, 93, "Plot Temperature Curve",
   "E102:Material Group Number|R211:Plot Conductivity Temperature Curve|R212:Plot Specific Heat Temperature Curve"},
  {"TESTDLG_CONSTRAINT", 0, 172, 78, "Option Of Pick Node",
   "R211:Pick Node|R212:Pick Node on Edge, First pick an edge|R213:Pick Node on Surface, First pick a surface"},
  {"TESTDLG_NODEOPT", 0, 199, 113, "Option Of Pick Node",
   "R211:Pick A Node|R212:Pick Node on an Edge; Pick the edge first|R213:Pick Node on a Surface; Pick the surface first|R214:In Area on a Surface; Enter the surface number first"},
  {"TESTDLG_SPRING", 0, 236, 55, "Define Spring Element By",
   "R211:Pick first node and input coordinates of second node|R212:Pick first and second nodes"},
  {"TESTDLG_GAP", 0, 239, 126, "Define Gap Element By",
   "X:A gap element is defined by two nodes,  the Node 1 and the Node 2.\nThe gap direction is from the Node 1 to the Node 2.\nThe Node 1 is always on the meshed object.\nPick the Node 1 first, then|X:Define The Node 2 By|R211:Input coordinates|R212:Pick a node or a key point"},
  {"TESTDLG_TOPSHELL", 0, 110, 60, "Set Surface of Shell", "R210:&Top|R211:&Bottom"},
  {"TESTDLG_SHADECOLOR", 0, 120, 80, "Shading Color", "R211:&Blue|R212:&Green|R213:&Red|R214:Gr&ey"},
  {"TESTDLG_AREAFORCE", 0, 152, 170, "Force On Area",
   "X:The Area Shape|R102:Rectangle|R103:Circle|R104:Toorus|K108:Force at Each Node in the Area|X:Default is the Force in the Area\nForce at A Node = Force / Total Nodes\nIn the Area|E112:Force"},
  {"TESTDLG_AREANHEAT", 0, 152, 162, "Nodal Heat On Area",
   "X:The Area Shape|R102:Rectangle|R103:Circle|K108:Nodal Heat At Each Node in The Area|X:Default is the Nodal Heat in the Area\nHeat at A Nod =\n Nodal Heat / Node Number in the Area|E112:Nodal Heat"},
  {"TESTDLG_AREACNST", 0, 152, 65, "", "R102:Rectangle|R103:Circle"},
  {"TESTDLG_NEW", 0, 227, 81, "New Project", "X:New Project Name|E102|U103:Browse"},
  {"TESTDLG_WELCOME", 0, 220, 262, "Welcome to QZ Analyzer!",
   "L99|X:NOTE\n1. While a command finished, then start next\n2. 'Done. Success' appears in the message window when the command finished. Otherwise it is running\n3. Click the left button of mouse on empty place or click the right button to finish the command.\nTHANKS!"
   "|X:Starting Points|R102:Open A New Project|R103:Open An Existing Project|R104:Open A Metafile/Session File to recreate database|R105:Open A DXF File|R106:Open An IGES File|R107:Open the Online Lesson|K101:Open the existed Automatic Option"},
  {"TESTDLG_UNITSYST", 0, 177, 140, "Set Unit System",
   "R102:American Standard Unit System|R103:Metric Unit System|R104:International Standard Unit System|R105:CM Standard|R106:MM Standard|R107:User Defined"},
  {"TESTDLG_TOP_BOTTOM", 0, 201, 103, "Top/Bottom",
   "X:Top/Bottom|X:A shell surface has two sides: top/bottom,|R102:Top|R103:Bottom"},
  {"TESTDLG_BASE_SF", 0, 172, 82, "Set Surface On Base", "R102:Rectangle|R103:Circle|R104:Torus"},
  {"TESTDLG_COORD_SKETCH", 0, 171, 99, "Set Viewer of Coordinates In Sketch",
   "X:Show Coordinates in Sketch|R102:At the Bottom|R103:Near the Cursor|K116:Show Coordinates in the Message Window"},
  {"TESTDLG_ADDELEM_T", 0, 184, 255, "Element Type",
   "X:Element Type|X:BEAM|R102:2 Node Beam|R103:3 Node Beam|X:TRUSS|R104:Tr&uss|X:SHELL|R105:&3 Node Shell|R106:&4 Node Shell|X:SOLID|R107:4 Node &Tetra|R108:&8 Node Brick|R109:&10 Node Tetra"
   "|X:Properties|E112:Material Group Number|E113:Geometry Group Number|X:Nodal Connectivity|E114:Node 1|E115:Node 2|E116:Node 3|E117:Node 4|E118:Node 5|E119:Node 6|E120:Node 7|E121:Node 8|E122:Node 9|E123:Node 10"},
  {"TESTDLG_VARYPRESS", 0, 139, 173, "Varying Pressure",
   "X:Varying Direction|K102:&X direction|K103:&Y direction|K104:&Z direction|E105:Starting Pressure|E106:Ending Pressure|X:Reference Center|E107:X|E108:Y|E109:Z"},
  {"TESTDLG_RADIUS_ARC", 0, 198, 223, "Define Arc Middle Point",
   "X:The local coordinate is defined from the Starting to Ending Points of the arc|X:Data Type of Arc|R105:Coordinates of Middle Point|R107:Radius|X:Coordinates or Radius|E102:X / Radius|E103:Y|E104:Z|K108:The Angle of Arc > 180 degrees|X:(The default < 180 degrees)|K109:Middle Point Coordinate Y>0 in local coordinate|X:(The default Y<0)"},
  {"TESTDLG_GLOBAL3D", 0, 143, 147, "Auto Shell and Solid",
   "K102:Select Material from the Library|E103:Mesh Length|E104:Thickness|X:Shell Element|R105:Shell3|R106:Shell4|X:Solid Element|R107:Tetra4|R108:Brick8"},
  {"TESTDLG_GSHELL", 0, 143, 108, "Auto Shell",
   "K102:Select Material from the Library|E103:Mesh Length|E104:Thickness|R105:Shell3|R106:Shell4"},
  {"TESTDLG_GSOLID", 0, 143, 106, "Auto Solid",
   "K102:Select Material from the Library|E103:Mesh Length|R107:Tetra4|R108:Brick8|R109:Tetra10"},
  {"TESTDLG_GLOBAL2D", 0, 186, 198, "Auto Plane2D",
   "K102:Select Material from the Library|E103:Mesh Length|E104:Plane Thinkness|X:Plane Stress Elements|R105:3 Node|R106:4 Node|R107:6 Node|R108:8 Node|X:Plane Strain Elements|R109:3 Node|R110:4 Node|R111:6 Node|R112:8 Node|X:Axisymmetric Elements|R113:3 Node|R114:4 Node|R115:6 Node|R116:8 Node"},
  {"TESTDLG_GPLANESTRESS", 0, 162, 161, "Auto Plane Stress",
   "K102:Select Material from the Library|E103:Mesh Length|E104:Plane Thinkness|R105:3 Node|R106:4 Node|R107:6 Node|R108:8 Node"},
  {"TESTDLG_GPLANESTRAIN", 0, 164, 132, "Auto Plane Strain",
   "K102:Select Material from the Library|E103:Mesh Length|R109:3 Node|R110:4 Node|R111:6 Node|R112:8 Node"},
  {"TESTDLG_GAXISYMMETRIC", 0, 157, 134, "Auto Axisymmetric",
   "K102:Select Material from the Library|E103:Mesh Length|R113:3 Node|R114:4 Node|R115:6 Node|R116:8 Node"},
  {"TESTDLG_GBEAM", 0, 173, 179, "Auto Beam",
   "K102:Select Material from the Library|E103:Mesh Length|X:Shape of Beam Section|R105:Rectangle|R106:Circle|R107:Box|R108:Pipe|R109:I Beam|R110:T Beam|R111:C Beam|R112:L Beam|R113:Input area, moment inertia, Is,  It, and W, H"},
  {"TESTDLG_GTRUSS", 0, 216, 99, "Auto Truss",
   "K102:Select Material from the Library|E104:Area of \nTruss Cross Section"},
  {"TESTDLG_GLOBALBEAM_AISC", 0, 216, 131, "Auto AISC Beam",
   "K102:Select Material from the Library|E103:Mesh Length|X:AISC Beam Section|R105:Angle|R106:CBeam|R107:MCBeam|R108:MBeam|R109:SBeam|R110:WBeam|R111:HPBeam|R112:Pipe|R113:Stube"},
  {"TESTDLG_STATIC", 0, 139, 126, "Static Analysis",
   "K102:Calculate Stress|K103:Stiffening Effect|K104:P Delta Effect|K105:Print Detail Results|E106:Step of Combing Thermal Result|K107:Soft Spring|E108"},
  {"TESTDLG_NSTATIC", 0, 177, 204, "Nonlinear Static Analysis",
   "K102:Calculate Stress|K105:Print Details of Result|X:Nonlinear|K107:Material Nonlinear Flag|K108:Geometry Nonlinear Flag|E109:Number of Steps|E110:Number of Auto Refinements|E111:Number of Iterations|E112:Tolerance|C113:Starting Time|E114:Ending Time"},
  {"TESTDLG_FREQ", 0, 146, 158, "Frequency Analysis",
   "E102:Number of Modes|E103:Max Iteration|E104:Tolerance|G:Frequency Shift|K105:Flag|E106|K107:Mode Shape|K108:Stiffening|K109:P Delta|K110:Print Details"},
  {"TESTDLG_BUCK", 0, 132, 124, "Buckling Analysis",
   "E102:Max Iteration|E103:Tolerance|K104:Mode Shape|K105:Stiffening|K106:P Delta|K107:Print Details|E108:Step of Combining Thermal Result"},
  {"TESTDLG_DYNA", 0, 152, 166, "Dynamic Analysis",
   "E102:Starting Time|E103:Ending Time|E104:Number of Time Steps|X:C = Alpha x M + Beta x K(stiff)|E105:Damping Alpha|E106:Damping Beta|K107:Stiffening|K108:P Delta|K109:Print Details"},
  {"TESTDLG_SPEC", 0, 166, 204, "Response Spectral Analysis",
   "E102:Number of Modes|E103:Modal Damping Factor|X:Base Motion Factors|E104:X|E105:Y|E106:Z|C1009:Base Motion Type|K107:Stress|K108:Stiffening|K109:P Delta|K110:Print Details|E112:Favored Mode For Stressr Calculation"},
  {"TESTDLG_THER", 0, 150, 183, "Thermal Analysis",
   "E102:Number \nof Time Steps|E103:Time Increment|K104:Voltage Comb|K105:Print Details|K106:Flag of Temperature Curve|X:Nonlinear|E107:Number \nof Iterations|E108:Tolerance|K109:Flag of Radiation"},
  {"TESTDLG_XYDISP", 0, 130, 136, "Displacement Variables",
   "K102:Displacement X|K103:Displacement Y|K104:Displacement Z|K105:Rotation X|K106:Rotation Y|K107:Rotation Z|K108:Sqrt of Dx, Dy and Dz"},
  {"TESTDLG_XYSTRESS", 0, 130, 134, "Stress Variables",
   "K102:Sigma X|K103:Sigma Y|K104:Sigma Z|K105:Tau XY|K106:Tau YZ|K107:Tau ZX|K108:Von Mises Stress"},
  {"TESTDLG_XYTEMP", 0, 113, 91, "Thermal Variables",
   "K102:&Temperature|K103:Heat Flux &X|K104:Heat Flux &Y|K105:Heat Flux &Z"},
  {"TESTDLG_XYHEAD", 0, 113, 94, "Seepage Variables", "K102:&Head|K103:Velocity &X|K104:Velocity &Y|K105:Velocity &Z"},
  {"TESTDLG_XYVOLT", 0, 113, 94, "Voltage Variables", "K102:&Voltage|K103:Current &X|K104:Current &Y|K105:Current &Z"},
  {"TESTDLG_XYDYNA_VAR", 0, 130, 161, "Dynamical Variables",
   "K102:Displacement X|K103:Displacement Y|K104:Displacement Z|K105:Velocity X|K106:Velocity Y|K107:Velocity Z|K108:Acceleration X|K109:Acceleration Y|K110:Acceleration Z"},
  {"TESTDLG_FEMAPOUT", 0, 180, 214, "FEMAP output selection",
   "X:Analysis Type|R211:&Static|R212:&Buckling|R213:&Frequency|R214:S&pectrum|R215:&Heat Transfer|X:Displacement|K102:Total Displ|K103:Displ X|K104:Displ Y|K105:Displ Z|K106:Rotation X|K107:Rotation Y|K108:Rotation Z"
   "|X:Stress|K112:Von Mises|K113:Sigma X|K114:Sigma Y|K115:Sigma Z|K116:Tau XY|K117:Tau YZ|K118:Tau ZX|E109:T&ime Step|E110:&Title"},
};
// clang-format on
constexpr int TemplateCount = static_cast<int>(sizeof Templates / sizeof Templates[0]);

// One word of the notation after parsing. Kind, Id and Labelled have no initial value, so
// ParseItems must set them on each path before the item is stored.
struct Item {
  ui::ControlKind Kind;
  int Id;
  std::string Text;
  int Labelled;   // an edit or combo with a label to its left
  int Width = 0, Height = 0;   // a picture's own size (dialog units), 0 none
};

// Height of the row an item takes, without the gap of 2 that follows it. DefineOne calls this once
// to add up the total and again to place the items, so the result must depend on the item alone.
int ItemHeight(const Item& it) {
  switch (it.Kind) {
    case ui::ControlList: return 56;
    case ui::ControlListView: return 80;
    // A size read by ParseItems wins: 80x66 takes 66 units, and a picture without a usable size
    // takes 48.
    case ui::ControlPicture: return it.Height > 0 ? it.Height : 48;
    case ui::ControlTab: return 12;
    case ui::ControlLabel: {
      int lines = 1;
      for (char c : it.Text)
        if (c == '\n') ++lines;
      // Ids above 3000 mark fixed text, which may wrap, so a text longer than 50 characters gets
      // one more line per full 50. The 82-character note in TESTDLG_AREAFORCE has two line breaks,
      // hence 3 lines plus 82 / 50 = 1, or 40 units. Labels with an id of their own count their
      // line breaks alone.
      int perLine = it.Id >= 3000 && it.Text.size() > 50 ? static_cast<int>(it.Text.size()) / 50 : 0;
      return 10 * (lines + perLine);
    }
    // An edit takes 14 with or without a caption; a combo or drop list takes 14 with a caption and
    // 12 without.
    default: return it.Labelled || it.Kind == ui::ControlEdit ? 14 : 12;
  }
}

// Walks the text from one bar to the next and returns the items in written order, which is also
// the order in which they are laid out. A null text gives an empty list.
std::vector<Item> ParseItems(const char* text) {
  std::vector<Item> items;
  // Raised before use, so the first item without an id gets 3001. The numbering starts afresh for
  // each template, and ItemHeight relies on this range to recognise fixed text.
  int autoId = 3000;
  std::string all = text ? text : "";
  size_t at = 0;
  while (at < all.size()) {
    size_t bar = all.find('|', at);
    std::string word = all.substr(at, bar == std::string::npos ? std::string::npos : bar - at);
    at = bar == std::string::npos ? all.size() : bar + 1;
    // Two bars in a row give an empty word; skipping it makes word[0] below a real kind letter.
    if (word.empty()) continue;
    Item it;
    char k = word[0];
    // The first colon divides id from text, and later colons stay in the text. For E102:w the
    // colon is at 4, so substr(1, 3) yields 102 and the text is w; for X:Seconds the id part is
    // empty.
    size_t colon = word.find(':');
    std::string idText = word.substr(1, colon == std::string::npos ? std::string::npos : colon - 1);
    it.Text = colon == std::string::npos ? "" : word.substr(colon + 1);
    // std::stoi throws when the id part does not start with a number, so a table entry needs
    // digits or nothing between its letter and the colon.
    it.Id = idText.empty() ? ++autoId : std::stoi(idText);
    it.Labelled = 0;
    switch (k) {
      // The text of an edit, combo or drop list becomes a caption in a separate label. With none,
      // as in the value pairs of TESTDLG_LC1, the field takes the whole column width.
      case 'E': it.Kind = ui::ControlEdit; it.Labelled = !it.Text.empty(); break;
      case 'C': it.Kind = ui::ControlCombo; it.Labelled = !it.Text.empty(); break;
      case 'D': it.Kind = ui::ControlDropList; it.Labelled = !it.Text.empty(); break;
      case 'L': it.Kind = ui::ControlList; break;
      case 'V': it.Kind = ui::ControlListView; break;
      case 'T': it.Kind = ui::ControlTab; break;
      case 'B': it.Kind = ui::ControlLabel; break;
      case 'U': it.Kind = ui::ControlButton; break;
      case 'K': it.Kind = ui::ControlCheck; break;
      case 'R': it.Kind = ui::ControlRadio; break;
      case 'P':
        it.Kind = ui::ControlPicture;
        // Both numbers must be read and be above zero; otherwise both go back to 0, as happens for
        // a plain P100, and the picture spans its column.
        if (std::sscanf(it.Text.c_str(), "%dx%d", &it.Width, &it.Height) != 2 || it.Width <= 0 ||
            it.Height <= 0)
          it.Width = it.Height = 0;
        // The size was data for the layout; left in place, it would become the control's text.
        it.Text.clear();
        break;
      case 'G': it.Kind = ui::ControlGroup; break;
      // X lands here, and so does a letter that has no case above.
      default: it.Kind = ui::ControlLabel; break;
    }
    items.push_back(it);
  }
  return items;
}

// Lays the items out in rows, in as many columns as the template's height needs, and defines
// the template.
int DefineOne(const TemplateRow& row) {
  std::vector<Item> items = ParseItems(row.Controls);
  if (items.size() == 1 && items[0].Kind == ui::ControlList) {
    // A listing window: the list box fills the room above OK and Cancel and scrolls both ways,
    // since its lines are wider than the box.
    ui::ControlSpec c[3];
    c[0].kind = ui::ControlList;
    c[0].id = items[0].Id;
    c[0].x = 9;
    c[0].y = 10;
    // For the 296 by 178 units of LISTDLG_M1 the box is 277 by 141 and ends at y 151, five units
    // above the buttons at 156.
    c[0].width = row.Width - 19;
    c[0].height = row.Height - 37;
    c[0].flags = ui::ControlScrollBar;
    // OK and Cancel side by side under the list, 111 units apart.
    c[1] = {ui::ControlButton, 1, "OK", (row.Width - 184) / 2, row.Height - 22, 72, 14, ui::ControlDefaultButton};
    // With a width of 296, OK starts at (296 - 184) / 2 = 56 and Cancel at 296 - 129 = 167. OK
    // moves by half of a change in width and Cancel by the whole, so the distance of 111 belongs
    // to this width.
    c[2] = {ui::ControlButton, 2, "Cancel", row.Width - 129, row.Height - 22, 72, 14, 0};
    ui::DialogTemplate d;
    d.name = row.Name;
    d.number = row.Number;
    d.width = row.Width;
    d.height = row.Height;
    d.caption = row.Caption;
    d.controls = c;
    d.controlCount = 3;
    return ui::DefineDialogTemplate(d) >= 0;
  }
  const int margin = 7;
  int width = row.Width, height = row.Height;
  const int usable = height - 2 * margin - 20;   // room for OK and Cancel at the bottom
  int total = 0;
  for (const Item& it : items) total += ItemHeight(it) + 2;
  // Rounds up. TESTDLG_B_CIRC needs 16 + 68 = 84 units and has 118 - 34 = 84, so one column does;
  // TESTDLG_V3 needs 84 but has 85 - 34 = 51, so it gets (84 + 50) / 51 = 2. A height that leaves
  // no room falls back to one column.
  int columns = usable > 0 ? (total + usable - 1) / usable : 1;
  // With no items the total and the quotient are both 0, and the column count is a divisor below.
  if (columns < 1) columns = 1;
  if (columns > 4) {   // too many rows even in four columns: the dialog grows instead
    columns = 4;
    // TESTDLG_SUPER16 totals 820 against 180 usable, which asks for 5 columns. Its height grows
    // from 214 to 14 + 20 + 205 + 14 = 253; the last 14 is slack, since items are not split and
    // columns end unevenly.
    height = margin * 2 + 20 + (total + 3) / 4 + 14;
  }
  const int columnWidth = (width - 2 * margin) / columns;
  std::vector<ui::ControlSpec> specs;
  std::vector<std::string> texts;   // kept alive until the template is copied
  texts.reserve(items.size() * 2);
  int column = 0, y = margin;
  // An even share of the total, rounded up, so that the columns fill alike instead of the first
  // ones taking the full height.
  const int columnLimit = margin + (total + columns - 1) / columns;
  for (const Item& it : items) {
    int h = ItemHeight(it);
    // Starts a new column when the item would pass the share by more than 2 units. An item already
    // at the top stays there however tall it is, so no column is left empty, and the last column
    // takes whatever remains. In TESTDLG the total is 26 and the limit 20: the combo's row runs
    // from 7 to 19 and the label would end at 31, so the label moves to x 7 + 109 = 116, right of
    // the combo.
    if (columns > 1 && y > margin && y + h > columnLimit + 2 && column + 1 < columns) {
      ++column;
      y = margin;
    }
    int x = margin + column * columnWidth;
    int w = columnWidth - 4;
    if (it.Labelled) {
      // The caption takes 55 percent of the width: of the 84 units in a TESTDLG_V3 column, lw is
      // 46, the label is 44 wide and the field gets the other 38.
      int lw = w * 11 / 20;
      texts.push_back(it.Text);
      ui::ControlSpec label;
      label.kind = ui::ControlLabel;
      // Gives the caption an id of its own: for E102 it is 4102, above the fixed-text ids that
      // start at 3001 and clear of the control ids in the table.
      label.id = 4000 + it.Id;
      label.x = x;
      label.y = y + 2;
      label.width = lw - 2;
      label.height = h - 2;
      specs.push_back(label);
      ui::ControlSpec c;
      c.kind = it.Kind;
      c.id = it.Id;
      c.x = x + lw;
      c.y = y;
      c.width = w - lw;
      // A combo or drop list is given 60 although its row is 14 high; y moves on by the row
      // height, so the extra does not push later items down.
      c.height = it.Kind == ui::ControlEdit ? 12 : 60;
      // The vectors texts and specs must grow in step, since the loop at the end pairs them by
      // index. The caption went to the label, so the field pushes an entry of its own here;
      // dropping it would shift the texts of the controls after it.
      texts.push_back("");
      specs.push_back(c);
    } else {
      ui::ControlSpec c;
      c.kind = it.Kind;
      c.id = it.Id;
      c.x = x;
      c.y = y;
      // Push buttons are 50 wide whatever their text; a picture with a size keeps it, and other
      // kinds fill the column.
      c.width = it.Kind == ui::ControlButton ? 50 : it.Width > 0 ? it.Width : w;
      c.height = it.Kind == ui::ControlCombo || it.Kind == ui::ControlDropList ? 60 : h;
      texts.push_back(it.Text);
      specs.push_back(c);
    }
    // The same step that the total was summed with; changing one without the other upsets the
    // column count and the limit.
    y += h + 2;
  }
  // Texts point into `texts` (one per control), which no longer grows.
  for (size_t i = 0; i < specs.size(); ++i) specs[i].text = texts[i].c_str();
  // The template holds pointers into specs and texts, which end with this function, so it is
  // filled in last, once both vectors have stopped growing, and both must outlive the call below.
  ui::DialogTemplate d;
  d.name = row.Name;
  d.number = row.Number;
  d.width = width;
  d.height = height;
  d.caption = row.Caption;
  d.controls = specs.data();
  d.controlCount = static_cast<int>(specs.size());
  return ui::DefineDialogTemplate(d) >= 0;
}

}  // namespace

// Counts the rows that were defined, DefineOne giving 1 or 0. A failed row does not stop the ones
// after it, so failures show as a shortfall against TemplateCount.
int DefineDialogTemplates() {
  int n = 0;
  for (const TemplateRow& row : Templates) n += DefineOne(row);
  return n;
}

// Three probes stand for the whole table. TESTDLG alone proves little, because the value prompts
// may have defined a small one themselves; TESTDLG_FEMAPOUT is the last row, so finding it shows
// that the loop came that far, and 110 covers lookup by number. A row appended after it would not
// be noticed by this test. When a probe fails the whole table is defined again, and the result is
// then 1 just when no row failed.
int EnsureDialogTemplates() {
  if (ui::FindDialogTemplate("TESTDLG_FEMAPOUT") >= 0 && ui::FindDialogTemplate("TESTDLG") >= 0 &&
      ui::FindDialogTemplateNumber(110) >= 0)
    return 1;
  return DefineDialogTemplates() == TemplateCount;
}

int DialogTemplateTableSize() { return TemplateCount; }
const char* DialogTemplateTableName(int index) {
  // Valid indexes run from 0 to DialogTemplateTableSize() - 1. Outside them the answer is still a
  // C string, not null; names come straight from the static table, so the caller must not free
  // them.
  if (index < 0 || index >= TemplateCount) return "";
  return Templates[index].Name;
}
