// The unit systems: their names, the unit words of each quantity, the words of the current
// system, the UNSYS command that chooses one, and the unit combo box of the tool bar.
// The model itself carries no units; the program only names them.
#pragma once

constexpr int UnitSystemCodes = 6;        // 0 American Standard ... 5 User Defined Units
constexpr int UnitSystemRows = 7;         // rows 5 and 6 of the unit-name table stay empty
constexpr int UnitSystemNameSize = 30;
constexpr int UnitSlotCount = 40;
constexpr int UnitWordSize = 40;
constexpr int CurrentUnitWordCount = 7;
constexpr int SelectionBufferSize = 120;

// Slots of the unit-name table.
enum UnitSlot : int {
  UnitSlotLength = 0,
  UnitSlotArea = 1,
  UnitSlotAngle = 2,
  UnitSlotForce = 3,
  UnitSlotStress = 4,
  UnitSlotTemperature = 5,
  UnitSlotMassDensity = 6,
  UnitSlotThermalExpansion = 7,
  UnitSlotVelocity = 8,
  UnitSlotAcceleration = 9,
  UnitSlotConductivity = 10,
  UnitSlotSpecificHeat = 11,
  UnitSlotHeatFlow = 13,
  UnitSlotHeatFlux = 14,
  UnitSlotHeatGeneration = 15,
  UnitSlotFilmCoefficient = 16,
  UnitSlotRadiationCoefficient = 17,
  UnitSlotVoltage = 19,
  UnitSlotAngularVelocity = 28,
  UnitSlotAngularAcceleration = 29,
  UnitSlotMoment = 31,
  UnitSlotSpringStiffness = 32,
  UnitSlotMass = 33,
  UnitSlotRotation = 34,
};

// Positions in CurrentUnitWords.
enum CurrentUnitWordIndex : int {
  CurrentWordLength = 0,
  CurrentWordForce,
  CurrentWordStress,
  CurrentWordTemperature,
  CurrentWordMassDensity,
  CurrentWordConductivity,
  CurrentWordSpecificHeat,
};

extern char UnitSystemNameTable[2][UnitSystemRows][UnitSystemNameSize];
extern char UnitNameTable[2][UnitSystemRows][UnitSlotCount][UnitWordSize];
extern char CurrentUnitWords[CurrentUnitWordCount][UnitWordSize];
extern int LastUnitSystemWritten;   // the code of the last "UNSYS" line written by the program
extern char SelectionBuffer[SelectionBufferSize];   // the sketch commands' selection list

// Fills both name tables from the program's constant texts (start-up, with the messages).
int InitUnitNameTable();
// Name tables filled, CurrentUnitWords at their start texts, last written code 0.
void ResetUnitSystems();

// The name of code 0..5 in the current language variant ("" for any other code).
const char* UnitSystemName(int code);
// The unit word of a slot for the current language variant and unit system ("" when the
// system has no words or the slot is out of range). Codes outside 0..5 read as 0.
const char* UnitSlotWord(int slot);
// The menu-bar id of a code (700, 701, 702, 801, 802, 703), 0 for none; and back (-1 none).
int UnitSystemMenuId(int code);
int UnitSystemOfMenuId(int id);

int ExecUnsys();
int WriteUnitSystemLine();
int ShowUnitSystem();
int ShowUnitSystemName();
int ReadUnitCombo();
int UnitLabels();
int ClearSelection();

// Binds UNSYS and the unit services of the dialogs and the project files (start-up).
int RegisterUnitSystems();
