// The settings file "DEVICE", the trace and message logs, and the program-folder helpers.
#pragma once

#include <cstdio>

constexpr int FolderPathSize = 260;

// Settings of line 1 of "DEVICE" (start values when the file is missing).
extern int BackgroundScheme;      // 210 to 217
extern int HelpFormat;            // 1 compiled HTML help
extern int RepeatFlag;
extern int UnitSystem;            // 0 to 5
extern int EngineMemorySetting;
extern float SnapStep;
extern int MaxNodeSetting;
extern int SchemeColourIndex;
extern int UserColoursFlag;

// Rectangle of the main window as "DEVICE" stored it (left, top, right, bottom).
struct ScreenRect {
  int Left, Top, Right, Bottom;
};

// The fifteen values of line 1 as read; Fields[i] is value i + 1 (value 14 is SnapValue).
struct DeviceLine {
  int Fields[15];
  float SnapValue;
  int Count;   // how many values the line held
};

extern FILE* TraceFile;                    // "bug.dat"
extern char FixedDataFolder[FolderPathSize];   // folder of "Mwindow.TXT" and other work files
extern char DataFolder[FolderPathSize];

void ResetSettings();
// The data folder setting: QEL_DATA_FOLDER when set, else ~/Kestrom; created when missing.
// 1 when the folder exists afterwards.
int InitFixedDataFolder();

int ReadDeviceLine(DeviceLine* out);   // 1 read, 0 file missing
int ReadDeviceFile();
int WriteDeviceFile(const ScreenRect& rectangle);
int SetBackgroundColour(int id);
int LoadMenuByLanguage();
int InitDisplayFiles();
int OpenLogFiles();
int CloseLogFiles();
int InitScreenColours();

int OpenProgramFile(FILE** out, const char* name, const char* mode);
int OpenFileWithExtension(FILE** out, const char* name, const char* mode, const char* extension);
// Rewrites `name` in place (a buffer of FolderPathSize bytes) as folder + "/" + name.
// 0 when the result would not fit (name left unchanged).
int ProgramFilePath(char* name);
int ResetDataFolder();
int ReplaceProjectList();
