// The automatic modelling option: one choice of element family, order, mesh length, thickness
// or area, beam section and library material for the whole part, kept in the settings below,
// journalled as one AUTO3D, AUTO2D or AUTOBM line and applied at once. While AutoMeshMode is
// above 0 every geometry change deletes the mesh and the view fitting after it meshes again.
// The settings can be saved to and read from "SaveAuto" in the program folder, and listed.
#pragma once

#include <cstdint>

// AutoMeshMode: 0 off, 1 solid, 2 shell, 3 plane stress, 4 plane strain, 5 axisymmetric,
// 6 beam, 7 truss.
inline constexpr int AutoModeOff = 0;
inline constexpr int AutoModeSolid = 1;
inline constexpr int AutoModeShell = 2;
inline constexpr int AutoModePlaneStress = 3;
inline constexpr int AutoModePlaneStrain = 4;
inline constexpr int AutoModeAxisymmetric = 5;
inline constexpr int AutoModeBeam = 6;
inline constexpr int AutoModeTruss = 7;

// AutoSectionKind: 0 section data, 1 to 8 the beam shapes, 9 truss, 11 to 20 the AISC
// families; -1 none chosen yet.
inline constexpr int AutoSectionTruss = 9;

// The library checkbox each automatic dialog remembers, by dialog.
enum AutoDialogIndex : int {
  AutoDialogShell = 0,
  AutoDialogSolid,
  AutoDialogShellSolid,
  AutoDialogPlaneStress,
  AutoDialogPlaneStrain,
  AutoDialogAxisymmetric,
  AutoDialogPlane2D,
  AutoDialogBeam,
  AutoDialogTruss,
  AutoDialogAiscBeam,
  AutoDialogCount
};

extern int AutoMeshMode;
extern int32_t AutoElementNode;    // nodes per element (2 for beams and trusses)
extern float AutoMeshLength;
extern int32_t AutoMaterialId;     // 1-based entry of the material library, 0 none
extern float AutoThickness;        // shell or plane thickness, truss cross-section area
extern int32_t AutoSectionKind;
extern int32_t AutoLibraryChoice[AutoDialogCount];

// Settings as at start and after Close Project. Returns 1.
int ResetAutoModelling();

// Executors: AUTO3D, AUTO2D, AUTOBM (ExecAuto), REMESH, CAUTO.
int ExecAuto();
int ExecRemesh();
int ExecCauto();

// Meshes the whole part with the automatic settings: 1 after a successful mesh (and for a mode
// above 7), 0 otherwise. A failed mesh leaves no mesh behind.
int RunAutoMesh();
// Deletes the mesh while the option is on. Returns 1.
int DeleteAutoMesh();

// The menu items and their dialogs (1 when the setting was made).
int AutoShellDialog();
int AutoSolidDialog();
int AutoShellSolidDialog();
int AutoPlaneStressDialog();
int AutoPlaneStrainDialog();
int AutoAxisymmetricDialog();
int AutoPlane2DDialog();
int AutoBeamDialog();
int AutoTrussDialog();
int AutoAiscBeamDialog();
int AutoBeamMenu();
int AutoTrussMenu();
int AutoAiscBeamMenu();
int RemeshMenu();
int CancelAutoMeshMenu();
int SaveAutoParameters();
int OpenAutoParameters();

// The checked runner of "SaveAuto" lines: 1 when the line is one of the accepted automatic,
// unit-system or section commands with well-formed operands (a message otherwise).
int AutoLineAccepted(const char* line);
// The three lines of "SaveAuto" (at most 99 characters each, line ends kept; "" past its end):
// 1 read, 0 when the file cannot be opened.
int ReadSaveAutoLines(char lines[3][100]);

// The status listing (fill routine of "Analysis Status Info"): 1 listed, 0 when "SaveAuto"
// cannot be opened.
int ListAutoStatus();
int FormatAutoStatus(int mode, int nodes, int material, int section, double length,
                     double thickness, int unitSystem, const char* sectionLine);

// Splits a command line as the command language does (commas and blanks; ';' or the line end
// ends it) into at most `max` tokens of `size` characters. Returns the token count.
int SplitAutoLine(const char* line, char (*tokens)[24], int max);

// Binds the keywords, menu items, panel item, services and project-file hooks. Returns 1.
int RegisterAutoModelling();
