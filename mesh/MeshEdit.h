// Editing the mesh by hand: node and element commands, springs, gaps and lumped masses,
// element direction and surface reversal, de-activation of edges and surfaces, and the node,
// element and gap text files. Every change goes through a journalled command line, so a menu,
// a typed line and a replayed journal end in the same executor.
#pragma once

#include <cstdint>

#include "shell/ProjectFiles.h"

// Gaps ever added to the model (at most GapLimit; nothing lowers it) and 1 while gap groups
// exist. Both are saved with the project (the state and header words). GapCount names the
// state word in each file that uses it: the analysis engine has a global of that name, and the
// tests link both programs' libraries.
inline constexpr int32_t GapLimit = 300;
[[maybe_unused]] static int32_t& GapCount = ProjectState.GapElementCount;
extern int32_t& GapElementFlag;
// The defaults of the next spring and gap definition.
extern float LastSpringAxial, LastSpringTorsion, LastGapDistance, LastGapFriction;
// Back to a new project's defaults (the saved counters are the project state's).
int ResetMeshEditState();

// Executors (1 done and journalled, 0 refused).
int ExecMsnode();
int ExecMnode();
int ExecDnode();
int ExecAnode();
int ExecDelem();
int ExecAelem();
int ExecSpring();
int ExecGap();
int ExecDspring();
int ExecDgap();
int ExecDmass();
int ExecCelem();
int ExecReversurf();
int DeactivateEntity();
int ReactivateEntity();
// After a de-activation of (type, id): nodes on the entity's curves that an active surface or
// an active beam curve still uses are made active again. Return 1.
int KeepSharedNodesActive(int type, int id);
int KeepBeamNodesActive(int type, int id);

// Removes element group g (a spring or gap group), closing up the table and renumbering every
// reference to the groups that move. 1 done, 0 outside the table.
int RemoveElementGroup(int g);

// The text-file dialog ("Open Text File"); the node files use the same one. 1 with the chosen
// path, 0 cancelled.
int OpenTextFileDialog(char* path, int size, int save);
int OpenNodeFileDialog(char* path, int size, int save);

// Readers of the text files (the file already chosen). Each returns 1 at the end of the file and
// 0 when a line stopped the reading; *lines (when given) gets the data lines used.
int ReadGapFile(const char* path);
int ReadNodeAddFile(const char* path);
int ReadElementFile(const char* path);
int ModifyNodesFromFile(const char* path, int* used);
int MnodeFromFile(const char* path, int* used);

// MODIFYMESH, MESH and element-type menu handlers.
int ModifyNodesByFile();
int SurfaceNodesByFile();
int SaveSurfaceNodes();
int SaveCurveNodes();
int SavePickedNodes();
int ModifySurfaceNode();
int ModifyCurveNode();
int ModifyNodeMenu();
int DeleteNodeMenu();
int AddNodeMenu();
int DeleteElementMenu();
int AddElementMenu();
int AddGapsByFile();
int AddNodesByFile();
int AddElementsByFile();
int ChangeDirectionMenu();
int ReverseSurfMenu();
int DeactivateMenu();
int ReactivateMenu();
int DefineSpringMenu();
int DefineGapMenu();
int DefineSurfaceGapMenu();
int DeleteSpringItem();
int DeleteGapItem();
int DeleteMassItem();

// Binds the keywords and the panel items (start-up, with the mesh commands).
int RegisterMeshEdit();
