// The analysis entries of the menus: the PROCESS panel "ANALYSIS", the menu bar's "Analysis"
// pop-up (ids 500 to 510), and the handlers they run (in AnalysisDialogs.cpp).
#include <cstdio>
#include <cstring>

#include "analysis/AnalysisCommands.h"
#include "analysis/ControlRecord.h"
#include "analysis/InputFile.h"
#include "analysis/QelReader.h"
#include "platform/ui/ui.h"
#include "shell/Dispatcher.h"
#include "shell/MainWindow.h"
#include "shell/MenuActions.h"
#include "shell/ProjectFiles.h"

namespace {

// Ties the analysis handlers to the menus through one table, which the lookups and the
// registrations both walk. A menu bar choice arrives as an id and a panel choice as its label;
// either lookup runs the handler of the matching row and passes its result back.
// RegisterAnalysisCommands connects this to the shell, binding the functions by name together with
// the command executors and the QEL reader.
struct AnalysisEntry {
  int MenuId;               // menu bar id, 0 for none
  const char* HandlerName;  // the route's name in the shell's menu routing
  const char* PanelLabel;   // item of the PROCESS menu "ANALYSIS"
  int (*Handler)();
};

// In the order the panel's items are registered.
const AnalysisEntry AnalysisEntries[] = {
    {0, "TitleDialog", "Title", TitleDialog},
    {506, "DynaStressDialog", "DynaStress", DynaStressDialog},
    {501, "StaticAnalysisDialog", "Static", StaticAnalysisDialog},
    {503, "FrequencyAnalysisDialog", "Frequency", FrequencyAnalysisDialog},
    {504, "BucklingAnalysisDialog", "Buckling", BucklingAnalysisDialog},
    {505, "DynamicAnalysisDialog", "Dynamic", DynamicAnalysisDialog},
    {507, "SpectrumAnalysisDialog", "Response Spectrum", SpectrumAnalysisDialog},
    {508, "ThermalAnalysisDialog", "Thermal", ThermalAnalysisDialog},
    {509, "SeepageAnalysisDialog", "Seepage", SeepageAnalysisDialog},
    {510, "ElectricAnalysisDialog", "Electric", ElectricAnalysisDialog},
    {502, "NonlinearAnalysisDialog", "Nonlinear", NonlinearAnalysisDialog},
};

// "QEL export" / "Kestrom": the analysis input file of the model as it stands.
int WriteInputAction(const char*) { return WriteAnalysisInput(); }

}  // namespace

// An id without a row gives 0, as 500 does. The test against 0 keeps an id of 0 from running
// Title, whose row has no menu bar id.
int AnalysisMenuCommand(int id) {
  for (const auto& e : AnalysisEntries)
    if (e.MenuId != 0 && e.MenuId == id) return e.Handler();
  return 0;
}

// The label is the one BuildAnalysisMenu registered, and the match is exact, case included:
// "Static" is found, the menu bar's "&Static" is not.
int AnalysisMenuAction(const char* itemLabel) {
  if (!itemLabel) return 0;
  for (const auto& e : AnalysisEntries)
    if (std::strcmp(e.PanelLabel, itemLabel) == 0) return e.Handler();
  return 0;
}

// Stops at the first item that is refused; those registered before it are not taken back.
int BuildAnalysisMenu() {
  for (const auto& e : AnalysisEntries)
    if (!RegisterMenuAction("ANALYSIS", e.PanelLabel, AnalysisMenuAction)) return 0;
  return 1;
}

int RegisterAnalysisCommands() {
  static const struct {
    const char* Keyword;
    CommandExecutor Executor;
  } executors[] = {
      {"TITLE", ExecTitle},         {"STATIC", ExecStatic},     {"NSTATIC", ExecNstatic},
      {"STRESS", ExecStress},       {"FREQUENCY", ExecFrequency}, {"BUCKLING", ExecBuckling},
      {"DYNAMIC", ExecDynamic},     {"SPEC", ExecSpec},         {"THERMAL", ExecThermal},
      {"SEEPAGE", ExecSeepage},     {"ELECTRIC", ExecElectric},
  };
  for (const auto& x : executors) BindKeywordExecutor(x.Keyword, x.Executor);
  // These names share one function, which finds the row again from the id: 503 leads to
  // FrequencyAnalysisDialog. Title is skipped, having no id to be found by.
  for (const auto& e : AnalysisEntries)
    if (e.MenuId != 0) BindMenuHandler(e.HandlerName, AnalysisMenuCommand);
  BindMenuRegistrar("BuildAnalysisMenu", BuildAnalysisMenu);
  ProjectServices.ReadQelFile = ReadQelFile;
  BindMenuAction("WriteAnalysisInput", WriteInputAction);
  return 1;
}

// The ids must agree with MenuId in AnalysisEntries; the order need not, as 502 follows 501 here
// but closes that table.
const ui::MenuItemSpec AnalysisMenuBarItems[] = {
    {0, 0, "&Analysis", 0},
    {1, 500, "&Analysis Status", 0},
    {1, 501, "&Static", 0},
    {1, 502, "&Nonlinear Static", 0},
    {1, 503, "&Frequency", 0},
    {1, 504, "&Buckling", 0},
    {1, 505, "&Dynamic", 0},
    {1, 506, "Dyna_St&ress", 0},
    {1, 507, "Response S&pectrum", 0},
    {1, 508, "&Thermal", 0},
    {1, 509, "Seepa&ge", 0},
    {1, 510, "&Electric", 0},
};
// The heading row counts too, giving 12.
const int AnalysisMenuBarItemCount =
    static_cast<int>(sizeof AnalysisMenuBarItems / sizeof AnalysisMenuBarItems[0]);
