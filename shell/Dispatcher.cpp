// The keyword dispatcher and command execution: RunCommand, ReplayCommand, command mode.
#include "shell/Dispatcher.h"

#include <cstdio>
#include <cstring>

#include "shell/CommandLine.h"
#include "shell/Dialogs.h"
#include "shell/MenuActions.h"
#include "shell/Mouse.h"
#include "shell/ProcessPanels.h"
#include "shell/Journal.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/Pending.h"
#include "shell/ProjectCommands.h"

// Carries a command line from text to action: the line is split into shared token buffers, its
// command word is looked up in KeywordTable, and the executor bound to the matching entry runs and
// reads its operands from those buffers. Most entries start unbound and are filled in by executor
// name or by keyword; until then their keywords are refused. RunCommand and ReplayCommand share
// the same path, but only RunCommand journals the line and redraws the menu panel. Because the
// buffers are global, a line run from inside an executor saves and restores them. An interactive
// loop at the end feeds dialog input into RunCommand.
int OperationMode = 1;

namespace {

// Passes the result of TraceMessage on as the command's result, so a nonzero value counts as
// success and lets a YZEX line be journalled.
int YzexExecutor() { return TraceMessage(); }

}  // namespace

// The order decides between keywords that share a prefix: the first entry that matches wins.
KeywordEntry KeywordTable[KeywordTableSize] = {
    {"AUTOBM", 0, "ExecAuto", 0, nullptr},
    {"AUTO2D", 0, "ExecAuto", 0, nullptr},
    {"AUTO3D", 0, "ExecAuto", 0, nullptr},
    {"CAUTO", 0, "ExecCauto", 0, nullptr},
    {"REMESH", 0, "ExecRemesh", 0, nullptr},
    {"UNSYS", 0, "ExecUnsys", 0, nullptr},
    {"SUNITS", 0, "ExecSunits", 0, nullptr},
    {"MENU", 0, "ExecMenu", 0, ExecMenu},
    {"RETURN", 0, "ExecMenu", 0, ExecMenu},
    {"PT", 0, "ExecPt", 0, nullptr},
    {"SEG", 0, "ExecSeg", 0, nullptr},
    {"ARC", 0, "ExecArc", 0, nullptr},
    {"MKPTS", 0, "ExecMkpts", 0, nullptr},
    {"DCRV", 0, "ExecDcrv", 0, nullptr},
    {"DSFS1", 0, "ExecDsfs1", 0, nullptr},
    {"BD", 0, "ExecBd", 0, nullptr},
    {"SF", 0, "ExecSf", 0, nullptr},
    {"BLEND", 0, "ExecBlend", 0, nullptr},
    {"ASURF", 0, "ExecAsurf", 0, nullptr},
    {"SESREAD", 4, "ReplaySession", 1, ReplaySession},
    {"PSAVE", 4, "ExecPsave", 0, nullptr},
    {"PREAD", 4, "ExecPread", 0, nullptr},
    {"OPMODIFY", 6, "ExecOpmodify", 0, nullptr},
    {"OPDELETE", 6, "ExecOpdelete", 0, nullptr},
    {"KEYMODIFY", 6, "ExecKeymodify", 0, nullptr},
    {"SECMODIFY", 6, "ExecSecmodify", 0, nullptr},
    {"UNDOFEAT", 6, "UndoFeature", 0, nullptr},
    {"REDOFEAT", 6, "RedoFeature", 0, nullptr},
    {"YZEX", 4, "TraceMessage", 0, YzexExecutor},
    {"MBID", 4, "ExecMbid", 0, nullptr},
    {"MTRUSS", 4, "ExecMtruss", 0, nullptr},
    {"MBEAM", 4, "ExecMbeam", 0, nullptr},
    {"MPLATE", 4, "ExecMplate", 0, nullptr},
    {"SMPLATE", 4, "ExecSmplate", 0, nullptr},
    {"MSHELL", 6, "ExecMshell", 0, nullptr},
    {"MWSHELL", 4, "ExecMwshell", 0, nullptr},
    {"MERGE", 5, "MergeNodes", 0, nullptr},
    {"MSUPER", 4, "ExecMsuper", 0, nullptr},
    {"MSOLID", 6, "ExecMsolid", 0, nullptr},
    {"MESHUNDO", 8, "MeshUndo", 0, nullptr},
    {"DMESH", 4, "ExecDmesh", 0, nullptr},
    {"DGAP", 4, "ExecDgap", 0, nullptr},
    {"DSPRING", 4, "ExecDspring", 0, nullptr},
    {"DMASS", 4, "ExecDmass", 0, nullptr},
    {"DEACT", 5, "DeactivateEntity", 0, nullptr},
    {"REACT", 5, "ReactivateEntity", 0, nullptr},
    {"MSNODE", 6, "ExecMsnode", 0, nullptr},
    {"MNODE", 5, "ExecMnode", 0, nullptr},
    {"DNODE", 5, "ExecDnode", 0, nullptr},
    {"ANODE", 5, "ExecAnode", 0, nullptr},
    {"DELEM", 5, "ExecDelem", 0, nullptr},
    {"AELEM", 5, "ExecAelem", 0, nullptr},
    {"CELEM", 5, "ExecCelem", 0, nullptr},
    {"GPUNDO", 5, "ExecGpundo", 0, nullptr},
    {"GPLANE", 5, "ExecGplane", 0, nullptr},
    {"GSHELL", 5, "ExecGshell", 0, nullptr},
    {"CGSHELL", 5, "ExecCgshell", 0, nullptr},
    {"GAP", 3, "ExecGap", 0, nullptr},
    {"SPRING", 4, "ExecSpring", 0, nullptr},
    {"MASS", 4, "ExecMass", 0, nullptr},
    {"GTRUSS", 5, "ExecGtruss", 0, nullptr},
    {"GBEAM", 5, "ExecGbeam", 0, nullptr},
    {"AISCBEAM", 6, "ExecAiscbeam", 0, nullptr},
    {"AISCEXT", 6, "ExecAiscext", 0, nullptr},
    {"BERLS", 5, "ExecBerls", 0, nullptr},
    {"BSHEAR", 5, "ExecBshear", 0, nullptr},
    {"B2SHEAR", 5, "ExecB2shear", 0, nullptr},
    {"BOFFS", 5, "ExecBoffs", 0, nullptr},
    {"TAPER", 5, "ExecTaper", 0, nullptr},
    {"G1BEAM", 5, "ExecG1beam", 0, nullptr},
    {"G2BEAM", 5, "ExecG2beam", 0, nullptr},
    {"GBOXBEAM", 5, "ExecGboxbeam", 0, nullptr},
    {"GTBEAM", 5, "ExecGtbeam", 0, nullptr},
    {"GLBEAM", 5, "ExecGlbeam", 0, nullptr},
    {"G4BEAM", 5, "ExecG4beam", 0, nullptr},
    {"GIBEAM", 5, "ExecGibeam", 0, nullptr},
    {"GCBEAM", 5, "ExecGcbeam", 0, nullptr},
    {"DGPLANE", 5, "ExecDgplane", 0, nullptr},
    {"DGSHELL", 5, "ExecDgshell", 0, nullptr},
    {"DGTRUSS", 5, "ExecDgtruss", 0, nullptr},
    {"DGBEAM", 5, "ExecDgbeam", 0, nullptr},
    {"MTUNDO", 5, "ExecMtundo", 0, nullptr},
    {"MTGID", 5, "ExecMtgid", 0, nullptr},
    {"MPROP", 5, "ExecMprop", 0, nullptr},
    {"CMPROP", 5, "ExecCmprop", 0, nullptr},
    {"MMPROP", 5, "ExecMmprop", 0, nullptr},
    {"MCMPROP", 5, "ExecMcmprop", 0, nullptr},
    {"MC1PROP", 5, "ExecMc1prop", 0, nullptr},
    {"MC2PROP", 5, "ExecMc2prop", 0, nullptr},
    {"MC3PROP", 5, "ExecMc3prop", 0, nullptr},
    {"MC4PROP", 5, "ExecMc4prop", 0, nullptr},
    {"MMC1PROP", 5, "ExecMmc1prop", 0, nullptr},
    {"MMC2PROP", 5, "ExecMmc2prop", 0, nullptr},
    {"MMC3PROP", 5, "ExecMmc3prop", 0, nullptr},
    {"MMC4PROP", 5, "ExecMmc4prop", 0, nullptr},
    {"MPURGE", 5, "PurgeMaterials", 0, nullptr},
    {"GPURGE", 5, "PurgeGeomProps", 0, nullptr},
    {"DALLBC", 0, "ExecDallbc", 0, nullptr},
    {"BCUNDO", 0, "ExecBcundo", 0, nullptr},
    {"ECSYS", 0, "ExecEcsys", 0, nullptr},
    {"LCOORD", 0, "ExecLcoord", 0, nullptr},
    {"LCASE", 0, "ExecLcase", 0, nullptr},
    {"LCURVE", 0, "ExecLcurve", 0, nullptr},
    {"SCURVE", 0, "ExecScurve", 0, nullptr},
    {"TKCURVE", 0, "ExecTkcurve", 0, nullptr},
    {"TCCURVE", 0, "ExecTccurve", 0, nullptr},
    {"PSDIR", 0, "ExecPsdir", 0, nullptr},
    {"MULSET", 0, "ExecMulset", 0, nullptr},
    {"CSYSSET", 0, "ExecCsysset", 0, nullptr},
    {"LCSET", 0, "ExecLcset", 0, nullptr},
    {"SCSET", 0, "ExecScset", 0, nullptr},
    {"CNST", 0, "ExecCnst", 0, nullptr},
    {"MCNST", 0, "ExecMcnst", 0, nullptr},
    {"DYDISP", 0, "ExecDydisp", 0, nullptr},
    {"DISP", 0, "ExecDisp", 0, nullptr},
    {"FORCE", 0, "ExecForce", 0, nullptr},
    {"PRESS", 0, "ExecPress", 0, nullptr},
    {"VPRESS", 0, "ExecVpress", 0, nullptr},
    {"GRAVITY", 0, "ExecGravity", 0, nullptr},
    {"CONVEC", 0, "ExecConvec", 0, nullptr},
    {"RADIA", 0, "ExecRadia", 0, nullptr},
    {"RADSFS", 0, "ExecRadsfs", 0, nullptr},
    {"RSFTOSF", 0, "ExecRsftosf", 0, nullptr},
    {"NHEAT", 0, "ExecNheat", 0, nullptr},
    {"HFLUX", 0, "ExecHflux", 0, nullptr},
    {"HEATG", 0, "ExecHeatg", 0, nullptr},
    {"TEMP", 0, "ExecTemp", 0, nullptr},
    {"CENT", 0, "ExecCent", 0, nullptr},
    {"PTEMP", 0, "ExecPtemp", 0, nullptr},
    {"HEAD", 0, "ExecHead", 0, nullptr},
    {"NFLOW", 0, "ExecNflow", 0, nullptr},
    {"RECHAR", 0, "ExecRechar", 0, nullptr},
    {"EFLOWG", 0, "ExecEflowg", 0, nullptr},
    {"VOLT", 0, "ExecVolt", 0, nullptr},
    {"NCURR", 0, "ExecNcurr", 0, nullptr},
    {"CURRF", 0, "ExecCurrf", 0, nullptr},
    {"ECURRG", 0, "ExecEcurrg", 0, nullptr},
    {"DDISP", 0, "ExecDdisp", 0, nullptr},
    {"MDDISP", 0, "ExecMddisp", 0, nullptr},
    {"DDYNA", 0, "ExecDdyna", 0, nullptr},
    {"DFORCE", 0, "ExecDforce", 0, nullptr},
    {"DLCASE", 0, "ExecDlcase", 0, nullptr},
    {"DGRAV", 0, "ExecDgrav", 0, nullptr},
    {"DCENT", 0, "ExecDcent", 0, nullptr},
    {"DPRESS", 0, "ExecDpress", 0, nullptr},
    {"DVPRESS", 0, "ExecDvpress", 0, nullptr},
    {"DCONVEC", 0, "ExecDconvec", 0, nullptr},
    {"DRADIA", 0, "ExecDradia", 0, nullptr},
    {"DNHEAT", 0, "ExecDnheat", 0, nullptr},
    {"DHGENE", 0, "ExecDhgene", 0, nullptr},
    {"DFGENE", 0, "ExecDfgene", 0, nullptr},
    {"DGCURRE", 0, "ExecDgcurre", 0, nullptr},
    {"DHFLUX", 0, "ExecDhflux", 0, nullptr},
    {"DRECHA", 0, "ExecDrecha", 0, nullptr},
    {"DCURRF", 0, "ExecDcurrf", 0, nullptr},
    {"DTEMP", 0, "ExecDtemp", 0, nullptr},
    {"DPTEMP", 0, "ExecDptemp", 0, nullptr},
    {"DHEAD", 0, "ExecDhead", 0, nullptr},
    {"DVOLT", 0, "ExecDvolt", 0, nullptr},
    {"DNFLOW", 0, "ExecDnflow", 0, nullptr},
    {"DNCURR", 0, "ExecDncurr", 0, nullptr},
    {"CNSTCLR", 6, "ClearShownConstraints", 0, nullptr},
    {"LOADCLR", 6, "ClearShownStructuralLoads", 0, nullptr},
    {"DINITIAL", 0, "ExecDinitial", 0, nullptr},
    {"VINITIAL", 0, "ExecVinitial", 0, nullptr},
    {"AINITIAL", 0, "ExecAinitial", 0, nullptr},
    {"TINITIAL", 0, "ExecTinitial", 0, nullptr},
    {"DELINIT", 0, "ExecDelinit", 0, nullptr},
    {"INIUNDO", 0, "ExecIniundo", 0, nullptr},
    {"TITLE", 5, "ExecTitle", 0, nullptr},
    {"STATIC", 5, "ExecStatic", 0, nullptr},
    {"NSTATIC", 5, "ExecNstatic", 0, nullptr},
    {"STRESS", 5, "ExecStress", 0, nullptr},
    {"FREQUENCY", 5, "ExecFrequency", 0, nullptr},
    {"BUCKLING", 5, "ExecBuckling", 0, nullptr},
    {"DYNAMIC", 5, "ExecDynamic", 0, nullptr},
    {"SPEC", 5, "ExecSpec", 0, nullptr},
    {"THERMAL", 5, "ExecThermal", 0, nullptr},
    {"SEEPAGE", 5, "ExecSeepage", 0, nullptr},
    {"ELECTRIC", 5, "ExecElectric", 0, nullptr},
    {"REVERSURF", 7, "ExecReversurf", 0, nullptr},
    {"REFSF", 5, "ExecRefsf", 0, nullptr},
    {"REFCR", 5, "ExecRefcr", 0, nullptr},
    {"CLEAR", 4, "ExecClear", 0, nullptr},
    {"VIEWMAT", 4, "ExecViewmat", 0, nullptr},
    {"QUIT", 4, "ConfirmExit", 1, ConfirmExit},
    {"EXIT", 4, "ShutdownProgram", 0, ShutdownProgram},
    {"DMPROP", 0, "ExecDmprop", 0, nullptr},   // removes a material reference
};

namespace {

// Executors that live in the shell itself stay bound through a reset.
int IsShellExecutor(const char* name) {
  // These names cover the entries that KeywordTable binds statically; ExecMenu serves two of them,
  // MENU and RETURN. An executor added to the table with a static binding needs its name here too,
  // or the next reset sets it to null.
  static const char* const own[] = {"ExecMenu", "TraceMessage", "ReplaySession", "ConfirmExit",
                                    "ShutdownProgram"};
  // The names are compared as text with the ExecutorName column, so the spelling must agree
  // exactly with the table.
  for (const char* o : own)
    if (std::strcmp(o, name) == 0) return 1;
  return 0;
}

// A CompareLength of 0 demands the whole word: PT matches only "PT". Otherwise just that many
// leading characters count: STATIC with 5 accepts "STATI" and "STATICS" but not "STAT". When the
// length exceeds the keyword, as for SPEC with 5, the terminating null is compared as well, so the
// match is exact again. Case matters in both forms.
int Matches(const KeywordEntry& e, const char* word) {
  if (e.CompareLength == 0) return std::strcmp(word, e.Keyword) == 0;
  return std::strncmp(word, e.Keyword, static_cast<std::size_t>(e.CompareLength)) == 0;
}

}  // namespace

// Sets the executor on every entry carrying this name and returns how many there were: "ExecAuto"
// gives 3, for AUTOBM, AUTO2D and AUTO3D. A null name or one not in the table gives 0. Passing a
// null executor unbinds the entries.
int BindExecutorByName(const char* executorName, CommandExecutor executor) {
  if (!executorName) return 0;
  int n = 0;
  for (auto& e : KeywordTable) {
    if (std::strcmp(e.ExecutorName, executorName) == 0) {
      e.Executor = executor;
      ++n;
    }
  }
  return n;
}

// Binds a single entry by its full keyword; shortened forms that FindKeyword would accept are not
// recognised here. This allows AUTO2D to get an executor of its own while AUTOBM and AUTO3D keep
// the shared one. Returns 0 when nothing was bound.
int BindKeywordExecutor(const char* keyword, CommandExecutor executor) {
  if (!keyword) return 0;
  for (auto& e : KeywordTable) {
    if (std::strcmp(e.Keyword, keyword) == 0) {
      e.Executor = executor;
      return 1;
    }
  }
  return 0;
}

// Unbinds by ExecutorName, not by the pointer held. A shell entry whose executor was replaced
// through one of the bind functions therefore keeps the replacement; the static binding is not put
// back.
void ResetKeywordExecutors() {
  for (auto& e : KeywordTable)
    if (!IsShellExecutor(e.ExecutorName)) e.Executor = nullptr;
}

// Returns the index of the first matching entry, or -1 for a null, empty or unknown word. The scan
// runs from the top, so moving a table entry can change which executor a shortened word reaches.
int FindKeyword(const char* commandWord) {
  if (!commandWord) return -1;
  for (int i = 0; i < KeywordTableSize; ++i)
    if (Matches(KeywordTable[i], commandWord)) return i;
  return -1;
}

namespace {

// The dispatch itself; `entry` receives the matched table index (-1 none).
int Dispatch(int* entry) {
  // The index is handed out before any of the early returns, so the caller can tell which entry
  // matched even when the command is refused.
  int i = FindKeyword(CommandWord);
  *entry = i;
  if (i < 0 || !KeywordTable[i].Executor) {
    // A keyword whose executor has not been bound answers as an unknown keyword.
    ShowMessage(116);
    return 0;
  }
  // A refusal here returns 0 like a failed command, which also keeps the line out of the journal.
  if (!KeywordMayRun(i)) return 0;
  return KeywordTable[i].Executor();
}

}  // namespace

// Works on the CommandWord and tokens already in the shared buffers, so the line must have been
// tokenised beforehand. It neither journals nor raises CommandDepth, so a line run by an executor
// started this way is treated as an outermost one.
int DispatchCommand() {
  int entry = -1;
  return Dispatch(&entry);
}

namespace {

int CommandDepth = 0;   // > 0 while an executor runs

// The current line of an executor that runs another command line; restored afterwards, so
// the outer executor goes on reading its own operands and journals its own line.
struct SavedLine {
  // The arrays mirror the global buffers. SaveLine copies by the size of the globals, so the
  // dimensions here must change together with theirs.
  char Normalized[NormalizedLineSize];
  char Tokens[MaxTokens][TokenSize];
  int Count, Next;
  char Word[TokenSize];
};

void SaveLine(SavedLine* s) {
  std::memcpy(s->Normalized, NormalizedLine, sizeof NormalizedLine);
  std::memcpy(s->Tokens, TokenList, sizeof TokenList);
  s->Count = TokenCount;
  // The read position is saved with the tokens; without it the outer executor would resume at the
  // wrong operand.
  s->Next = NextToken;
  std::memcpy(s->Word, CommandWord, sizeof CommandWord);
}

void RestoreLine(const SavedLine* s) {
  std::memcpy(NormalizedLine, s->Normalized, sizeof NormalizedLine);
  std::memcpy(TokenList, s->Tokens, sizeof TokenList);
  TokenCount = s->Count;
  NextToken = s->Next;
  std::memcpy(CommandWord, s->Word, sizeof CommandWord);
}

// Tokenises and dispatches one line; `journal` is set when the line must be journalled.
int Execute(const char* line, int* journal) {
  *journal = 0;
  // Read before CommandDepth is raised for this line; afterwards the test would be true for
  // outermost lines too.
  const int nested = CommandDepth > 0;
  SavedLine* saved = nested ? new SavedLine : nullptr;
  // Must come before TokenizeCommand, which puts the new line into the same buffers.
  if (saved) SaveLine(saved);
  int result = 0;
  // A line that cannot be tokenised is not dispatched; the result stays 0 and the journal flag
  // stays clear.
  if (TokenizeCommand(line)) {
    ++CommandDepth;
    int entry = -1;
    result = Dispatch(&entry);
    --CommandDepth;
    // A line run from inside an executor is part of the outer command: the outer line is
    // the one journalled, and replaying it runs the inner one again.
    *journal = result && !nested && entry >= 0 && !KeywordTable[entry].NeverJournal;
  }
  // Runs whatever the outcome, so a nested line that failed to tokenise or was refused still
  // leaves the outer line intact.
  if (saved) {
    RestoreLine(saved);
    delete saved;
  }
  return result;
}

}  // namespace

// Reduces the executor's result to 1 or 0, where 0 covers a line that did not tokenise, an unknown
// or unbound keyword, a refusal and an executor that returned 0.
int RunCommand(const char* line) {
  int journal = 0;
  int result = Execute(line, &journal);
  // Written only after the executor has succeeded, so failed lines never reach the journal by this
  // route. The flag is set for outermost lines alone, for which Execute restores nothing.
  if (journal) WriteJournalLine();
  // A typed line can make what a shown panel greys possible (key points and curves for
  // Extrude, a surface for Generate), as a panel's own command item can.
  if (result && CommandDepth == 0) RedrawMenuPanel();
  return result ? 1 : 0;
}

// Drops the journal flag, so replayed lines are not journalled again. It returns 1 even when the
// line failed, so a caller cannot detect a bad line from the result.
int ReplayCommand(const char* line) {
  int journal = 0;
  Execute(line, &journal);
  return 1;
}

// Serves both MENU and RETURN: goes back to mode 1, the initial value of OperationMode, and
// selects the current graphics window again.
int ExecMenu() {
  SetOperationMode(1);
  SelectGraphicsWindow(CurrentWindowIndex);
  return 1;
}

// Counterpart of ExecMenu: switches to mode 2 and selects window 0, leaving CurrentWindowIndex
// itself untouched here.
int ExecCommandMode() {
  SetOperationMode(2);
  SelectGraphicsWindow(0);
  return 1;
}

// Returns 1 with the typed text, or 0 for an unusable buffer or a cancelled dialog. Confirming an
// empty field also returns 1, with an empty string, so callers must check the length themselves.
int AskCommandLine(char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  // Title, template name and field slots are shared by all the dialogs, so they are written afresh
  // on each call.
  std::snprintf(DialogTitle, sizeof DialogTitle, "%s", "Input Command Line . . . ");
  std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", "TestDlg00");
  DialogFieldTable[2].ControlId = 102;
  DialogFieldTable[2].DefaultText[0] = '\0';
  RunTextFieldDialog();
  // The launcher returns 1 even on cancel, so this flag is the only sign of it. It is cleared at
  // once, or the next dialog's caller would take its own input as cancelled.
  if (CancelFlag) {
    CancelFlag = 0;
    return 0;
  }
  // Cuts the text to size - 1 characters. The 192-byte buffer of CommandLineMode always suffices,
  // as a result holds at most 179.
  std::snprintf(buffer, static_cast<std::size_t>(size), "%s", DialogFieldTable[2].ResultText);
  return 1;
}

// Asks for lines until the user cancels or enters fewer than 5 characters. A short entry is not
// run: "MENU", with 4, just ends the loop.
int CommandLineMode() {
  // The panels are closed while lines are typed and given back afterwards, unless the user had
  // closed them before (Edit > Close PROCESS).
  const int panelsOpen = MenuPanelState != 100;
  // The panel state has to be read before this call closes the panels, or the check at the end
  // could not tell whether they had been open.
  EditMenu(213);
  char line[DialogTextSize];
  while (AskCommandLine(line, sizeof line) && std::strlen(line) >= 5) {
    RunCommand(line);
    // Echoes the line after it has run, whether or not the command succeeded.
    PrintMessage(line);
  }
  if (panelsOpen) EditMenu(214);
  PrintMessage("Done.");
  return 0;
}
