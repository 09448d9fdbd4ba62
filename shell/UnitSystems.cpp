// The unit systems: name tables, the current unit words, UNSYS and the unit combo box.
#include "shell/UnitSystems.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/ui/ui.h"
#include "shell/CommandLine.h"
#include "shell/Dialogs.h"
#include "shell/Dispatcher.h"
#include "shell/MainWindow.h"
#include "shell/MenuActions.h"
#include "shell/Messages.h"
#include "shell/ProjectFiles.h"
#include "shell/Settings.h"
#include "shell/Tables.h"

// Keeps the program's unit names and turns one shared code, UnitSystem, into the words shown to
// the user. Constant rows are expanded into two tables indexed by language variant, system and
// slot, filled on first use or at start-up. A choice arrives through the UNSYS command or the
// combo box; it sets UnitSystem, after which the current words are copied from the tables and the
// combo box is redrawn. While the model has no curves the combo box text is read back as the
// choice, so a new code must reach the box before that read.
char UnitSystemNameTable[2][UnitSystemRows][UnitSystemNameSize];
char UnitNameTable[2][UnitSystemRows][UnitSlotCount][UnitWordSize];
// These texts stand until UnitLabels first runs, which for code 0 replaces "inches" with the table
// word "inch". They repeat StartWords, which ResetUnitSystems copies back, so the two lists must
// change together.
char CurrentUnitWords[CurrentUnitWordCount][UnitWordSize] = {
    "inches", "fbf", "psi", "Fahrenheit", "lpf*s*s/inch**4", "BTU/inch/s/F", "BTU*inch/lb/s/s/F"};
int LastUnitSystemWritten = 0;
char SelectionBuffer[SelectionBufferSize];

namespace {

// Set at the end of InitUnitNameTable, so lookups made before start-up fill the tables once and
// later ones skip the work.
int TablesFilled = 0;

const char* const SystemNames[UnitSystemCodes] = {"American Standard",   "Metric Units",
                                                  "International Units", "CM Standard",
                                                  "MM Standard",         "User Defined Units"};
// Indexed by unit system code, so the order must match SystemNames; the ids do not ascend, as code
// 3 is 801 while code 5 is 703.
const int SystemMenuIds[UnitSystemCodes] = {700, 701, 702, 801, 802, 703};

// The words of one slot for systems 0 to 4; the second variant differs only where Second is
// not null (then it holds all five, the unchanged ones repeated).
struct UnitRow {
  int Slot;
  const char* First[5];
  // An empty initializer leaves all five pointers null, which makes the second variant fall back
  // to First.
  const char* Second[5];
};

const UnitRow UnitRows[] = {
    {UnitSlotLength, {"inch", "Cm", "Meter", "cm", "mm"}, {}},
    {UnitSlotArea, {"inch*inch", "Cm^2", "M^2", "cm^2", "mm^2"}, {}},
    {UnitSlotAngle, {"Degree", "Degree", "Degree", "Degree", "Degree"}, {}},
    {UnitSlotForce,
     {"lb", "Kgf", "Newton", "Kg-Cm/s^2", "Kg-mm/s^2"},
     {"lb", "Kgf", "Newton", "Kg-cm/s^2", "Kg-mm/s^2"}},
    {UnitSlotStress,
     {"psi", "Kgf/Cm^2", "Pascal", "cNewton/cm^2", "mNewton/mm^2 (KPa)"},
     {"psi", "Kgf/Cm^2", "Pascal", "CNewton/cm^2", "MNewton/mm^2 (KPa)"}},
    {UnitSlotTemperature, {"Fahrenheit", "Centigrade", "Kelvin", "Kelvin", "Kelvin"}, {}},
    {UnitSlotMassDensity,
     {"lb*s*s/in^4", "Kgf*s*s/Cm^4", "Kg/M^3", "Kg/cm^3", "Kg/mm^3"},
     {"lb*s*s/inch^4", "Kgf*s*s/Cm^4", "Kg/M^3", "Kg/cm^3", "Kg/mm^3"}},
    {UnitSlotThermalExpansion, {"/Fahrenheit", "/Centigrade", "/Kelvin", "/Kelvin", "/Kelvin"}, {}},
    {UnitSlotVelocity,
     {"inch/s", "Cm/s", "m/s", "cm/s", "mm/s"},
     {"inch/s", "Cm/s", "M/s", "cm/s", "mm/s"}},
    {UnitSlotAcceleration,
     {"inch/s^2", "Cm/s^2", "m/s^2", "cm/s^2", "mm/s^2"},
     {"inch/s^2", "Cm/s^2", "M/s^2", "cm/s^2", "mm/s^2"}},
    {UnitSlotConductivity, {"BTU/inch/s/F", "Cal/Cm/s/C", "W/M/K", "cW/cm/K", "mW/mm/K"}, {}},
    {UnitSlotSpecificHeat,
     {"BTU*inch/lb/s^2/F", "Cal*Cm/Kgf/s^2/C", "J/Kg/K", "cJ/Kg/K", "mJ/Kg/K"}, {}},
    {UnitSlotHeatFlow, {"BTU/s", "Cal/s", "Watt", "cWatt", "mWatt"}, {}},
    {UnitSlotHeatFlux,
     {"BTU/in^2/s", "Cal/Cm^2/s", "W/M^2", "cW/cm^2", "mW/mm^2"},
     {"BTU/in^2/s", "Cal/Cm^2/s", "W/M^2", "W/cm^2", "mW/mm^2"}},
    {UnitSlotHeatGeneration, {"BTU/in^3/s", "Cal/Cm^3/s", "W/M^3", "cW/cm^3", "mW/mm^3"}, {}},
    {UnitSlotFilmCoefficient,
     {"BTU/in^2/s/F", "Cal/Cm^2/s/C", "W/M^2/K", "cW/cm^2/K", "mW/mm^2/K"}, {}},
    {UnitSlotRadiationCoefficient,
     {"BTU/in^2/s/K^4", "Cal/Cm^2/s/K^4", "W/M^2/K^4", "cW/cm^2/K^4", "mW/mm^2/K^4"}, {}},
    {UnitSlotVoltage, {"Volt", "Volt", "Volt", "Volt", "Volt"}, {}},
    {UnitSlotAngularVelocity, {"Radian/s", "Radian/s", "Radian/s", "Radian/s", "Radian/s"}, {}},
    {UnitSlotAngularAcceleration,
     {"Radian/s/s", "Radian/s/s", "Radian/s/s", "Radian/s/s", "Radian/s/s"},
     {"Radian/s/s", "Radian/s/2", "Radian/s/2", "Radian/s/s", "Radian/s/s"}},
    {UnitSlotMoment, {"lb-inch", "Kg-Cm", "Newton-M", "cNewton-cm", "mNewton-mm"}, {}},
    {UnitSlotSpringStiffness,
     {"lb/inch", "kgf/cm", "Newton/m", "cNewton/cm", "mNewton/mm"},
     {"lb/inch", "kgf/cm", "Newton/m", "CNewton/cm", "mNewton/mm"}},
    {UnitSlotMass,
     {"lb*s*s/in", "Kgf*s*s/Cm", "Kg", "Kg", "Kg"},
     {"lb*s*s/inch", "Kgf*s*s/Cm", "Kg", "Kg", "Kg"}},
    {UnitSlotRotation, {"radian", "radian", "radian", "radian", "radian"}, {}},
};

// The slots the seven current words are taken from, in their order.
const int CurrentWordSlots[CurrentUnitWordCount] = {UnitSlotLength,      UnitSlotForce,
                                                    UnitSlotStress,      UnitSlotTemperature,
                                                    UnitSlotMassDensity, UnitSlotConductivity,
                                                    UnitSlotSpecificHeat};
const char* const StartWords[CurrentUnitWordCount] = {
    "inches", "fbf", "psi", "Fahrenheit", "lpf*s*s/inch**4", "BTU/inch/s/F", "BTU*inch/lb/s/s/F"};

// Cuts text that does not fit and always ends it with a zero byte; a null text gives an empty
// string.
void Copy(char* out, int size, const char* text) {
  std::snprintf(out, static_cast<std::size_t>(size), "%s", text ? text : "");
}

void EnsureTables() {
  if (!TablesFilled) InitUnitNameTable();
}

// Codes 6 and above name no system: they read as American Standard.
int WordRow(int code) { return code >= 0 && code < UnitSystemCodes ? code : 0; }

// The hook is optional: while nobody has set it, the mode counts as off.
int FemapMode() { return ProjectServices.FemapLinkMode ? ProjectServices.FemapLinkMode() : 0; }

// The combo box shows one of the six names.
void ShowComboName(int code) {
  // Without the window or the control nothing is drawn, so callers can change units with no combo
  // box present.
  if (!MainWindow || !ui::HasControl(MainWindow, UnitComboBox)) return;
  if (code < 0 || code >= UnitSystemCodes) code = 0;
  ui::SetSelection(MainWindow, UnitComboBox, code);
  ui::SetControlText(MainWindow, UnitComboBox, UnitSystemName(code));
}

}  // namespace

int InitUnitNameTable() {
  // Clearing first leaves every slot without a row, and the whole word row of code 5, as empty
  // strings.
  std::memset(UnitSystemNameTable, 0, sizeof UnitSystemNameTable);
  std::memset(UnitNameTable, 0, sizeof UnitNameTable);
  for (int v = 0; v < 2; ++v) {
    for (int u = 0; u < UnitSystemCodes; ++u)
      Copy(UnitSystemNameTable[v][u], UnitSystemNameSize, SystemNames[u]);
    for (const UnitRow& r : UnitRows)
      for (int u = 0; u < 5; ++u) {
        // For example, velocity in system 2 is "m/s" in variant 0 and "M/s" in variant 1, while
        // length in system 2 is "Meter" in both because its Second is null.
        const char* word = v == 1 && r.Second[u] ? r.Second[u] : r.First[u];
        Copy(UnitNameTable[v][u][r.Slot], UnitWordSize, word);
      }
  }
  TablesFilled = 1;
  return 1;
}

// UnitSystem itself is not touched here, so the words hold their start texts until the next
// UnitLabels call.
void ResetUnitSystems() {
  InitUnitNameTable();
  for (int i = 0; i < CurrentUnitWordCount; ++i)
    Copy(CurrentUnitWords[i], UnitWordSize, StartWords[i]);
  LastUnitSystemWritten = 0;
  std::memset(SelectionBuffer, 0, sizeof SelectionBuffer);
}

const char* UnitSystemName(int code) {
  EnsureTables();
  if (code < 0 || code >= UnitSystemCodes) return "";
  return UnitSystemNameTable[CurrentVariant()][code];
}

const char* UnitSlotWord(int slot) {
  EnsureTables();
  if (slot < 0 || slot >= UnitSlotCount) return "";
  return UnitNameTable[CurrentVariant()][WordRow(UnitSystem)][slot];
}

int UnitSystemMenuId(int code) {
  return code >= 0 && code < UnitSystemCodes ? SystemMenuIds[code] : 0;
}

// Returns -1 for an unknown id because 0 is a valid code; 801 gives 3, for instance.
int UnitSystemOfMenuId(int id) {
  for (int u = 0; u < UnitSystemCodes; ++u)
    if (SystemMenuIds[u] == id) return u;
  return -1;
}

int ExecUnsys() {
  int code = 0;
  // When no valid argument is obtained, the current system stays as it was.
  if (!GetIntArg(&code, 1, 0, 10, "Unit System", 0)) return 0;
  // Codes 6 to 10 pass the range check but name no system of their own.
  if (code >= UnitSystemCodes) code = 0;
  UnitSystem = code;
  // Must come before ShowUnitSystemName: UnitLabels puts the new name in the combo box, and with
  // no curves the next call reads that box back into UnitSystem. In the other order the old name
  // in the box would override the code just given.
  UnitLabels();
  ShowUnitSystemName();
  return 1;
}

int WriteUnitSystemLine() {
  // The line is written only while the model has neither curves nor key points.
  if (CurveCount > 0 || KeyPointCount > 0) return 0;
  // The last written code starts at 0, so American Standard gives no line at first. Choosing 2
  // runs "UNSYS,2,", choosing 2 again runs nothing, and going back to 0 runs "UNSYS,0,".
  if (UnitSystem == LastUnitSystemWritten) return 0;
  LastUnitSystemWritten = UnitSystem;
  char line[32];
  std::snprintf(line, sizeof line, "UNSYS,%d,", UnitSystem);
  RunCommand(line);
  return 1;
}

int ShowUnitSystem() {
  // An out-of-range code is only displayed as 0; UnitSystem keeps its value, unlike in
  // ShowUnitSystemName.
  const int code = UnitSystem >= 0 && UnitSystem < UnitSystemCodes ? UnitSystem : 0;
  ShowComboName(code);
  switch (code) {
    case 0: ShowMessage(283); break;
    case 1: ShowMessage(284); break;
    case 2: ShowMessage(285); break;
    case 3: PrintMessage("CM Standard unit system is selected. Done. Success."); break;
    case 4: PrintMessage("MM Standard unit system is selected. Done. Success."); break;
    default: PrintMessage("User defined unit system. Done. Success."); break;
  }
  return 1;
}

int ShowUnitSystemName() {
  if (FemapMode()) {
    // A neutral file's model keeps the system chosen at its import (user defined by default).
    ShowComboName(UnitSystem >= 0 && UnitSystem < UnitSystemCodes ? UnitSystem : 5);
    return 1;
  }
  if (UnitSystem < 0 || UnitSystem >= UnitSystemCodes) UnitSystem = 0;
  // With no curves the combo box decides, so this call can change UnitSystem; once curves exist
  // the stored code decides and the box merely follows.
  if (CurveCount == 0) return ReadUnitCombo();
  ShowComboName(UnitSystem);
  return 1;
}

int ReadUnitCombo() {
  if (MainWindow && ui::HasControl(MainWindow, UnitComboBox)) {
    const std::string text = ui::ControlText(MainWindow, UnitComboBox);
    // The text must equal a name of the current variant exactly. If none matches, or there is no
    // combo box, UnitSystem is kept and the box and words are refreshed from it.
    for (int u = 0; u < UnitSystemCodes; ++u)
      if (text == UnitSystemName(u)) {
        UnitSystem = u;
        break;
      }
  }
  ShowComboName(UnitSystem);
  UnitLabels();
  return 1;
}

int UnitLabels() {
  EnsureTables();
  ShowComboName(UnitSystem);
  const int row = WordRow(UnitSystem);
  const int v = CurrentVariant();
  // Code 1 gives "Cm", "Kgf", "Kgf/Cm^2", "Centigrade" and so on, in the order of
  // CurrentWordSlots. Code 5 has no words, so all seven become empty.
  for (int i = 0; i < CurrentUnitWordCount; ++i)
    Copy(CurrentUnitWords[i], UnitWordSize, UnitNameTable[v][row][CurrentWordSlots[i]]);
  return 1;
}

int ClearSelection() {
  std::memset(SelectionBuffer, 0, sizeof SelectionBuffer);
  return 1;
}

namespace {
// Fits WriteUnitSystemLine to the menu action signature; the text argument is ignored.
int UnitSystemAction(const char*) { return WriteUnitSystemLine(); }
}  // namespace

int RegisterUnitSystems() {
  EnsureTables();
  BindMenuAction("UnitSystemChoice", UnitSystemAction);
  BindKeywordExecutor("UNSYS", ExecUnsys);
  // Dialogs and project files reach the unit functions through these pointers, so they must be set
  // before either makes use of them.
  DialogServices.UnitName = UnitSlotWord;
  DialogServices.UnitSystemName = UnitSystemName;
  ProjectServices.UnitLabels = UnitLabels;
  return 1;
}
