// The executors of the commands that make constraints, loads, thermal boundary conditions and
// initial conditions. Each reads its operands through the argument getters, calls one adder
// and draws the new record; 1 when the command is complete (the shell journals the line), 0
// when an operand was refused or a prompt cancelled (nothing stored).
#pragma once

#include <cstdint>

int ExecCnst();
int ExecMcnst();
int ExecDydisp();
int ExecDisp();
int ExecForce();
int ExecPress();
int ExecVpress();
int ExecGravity();
int ExecCent();
int ExecTemp();
int ExecPtemp();
int ExecNheat();
int ExecHflux();
// HEAD, NFLOW, RECHAR, EFLOWG, VOLT, NCURR, CURRF, ECURRG: entity type, entity, value.
int ExecHead();
int ExecNflow();
int ExecRechar();
int ExecEflowg();
int ExecVolt();
int ExecNcurr();
int ExecCurrf();
int ExecEcurrg();
int ExecHeatg();
int ExecConvec();
int ExecRadia();
int ExecRadsfs();
int ExecRsftosf();
int ExecDinitial();
int ExecVinitial();
int ExecAinitial();
int ExecTinitial();
int ExecDelinit();
// DALLBC empties the table; BCUNDO removes the last n records with a message naming the last.
int ExecDallbc();
int ExecBcundo();
// ("BC/Load", "Undo"): BCUNDO of the last definition (every record of its picked area);
// ("BC/Load", "DeleteAll"): DALLBC. 0 with an empty table (Undo).
int UndoBcLoads();
int DeleteAllBcLoads();
// Binds DALLBC, BCUNDO and the two panel items.
int RegisterBcUndoActions();

// The message of a refused add: the trace hook and numbered message 270. Returns 1.
int LoadLimitMessage();

// 1 when `index` names an entity of that BcEntityType that exists in the model now (key point,
// curve, surface, node or volume below its table's count and not deleted; index 0 for the
// whole part); otherwise a message names what is wrong and the result is 0.
int CheckBcEntity(int entityType, int32_t index);
// Remembered values of the value prompts (0 at start), and their reset (tests, new start).
void ResetBcCommandDefaults();

// The distinct load cases of the BC/load records, ascending; at most `max`. Returns the count.
int BcLoadCaseWords(int* out, int max);

// Binds every keyword of the BC/load store (the executors here and the settings of
// LoadCases.h) into the dispatcher. Returns the number bound.
int RegisterBcLoadCommands();
