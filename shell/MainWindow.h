// Start-up, the main window and its controls, the program's window table, the routing of the
// menu-bar commands, and the two ways the program ends.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/ui.h"

struct ScreenRect;

constexpr int WindowTableSize = 15;
constexpr int WindowTitleSize = 52;
constexpr int ProgramFolderSize = 260;

struct WindowRecord {
  int32_t InUse;
  int32_t Reserved;
  int32_t X, Y;
  int32_t Width, Height;
  int32_t Tag;
  int32_t InnerX, InnerY;
  int32_t Border;
  char Title[WindowTitleSize];
  ui::WindowId Handle;
};

struct ScreenLayoutRecord {
  int WorkAreaLeft, WorkAreaTop, WorkAreaWidth, WorkAreaHeight;
  int FrameWidth, CaptionHeight, MinTrackWidth;
  int CharWidth, CharHeight, LineHeight;
  int PanelWidth, GraphicsWidth, GraphicsHeight, MessageListHeight;
};

extern WindowRecord WindowTable[WindowTableSize];
extern int CurrentWindowIndex;
extern ui::WindowId MainWindow;
extern char WindowClassName[64];
extern uint32_t WindowStyle;
extern char ProgramFolder[ProgramFolderSize];
extern char CommandLineArgument[ProgramFolderSize];
extern ScreenLayoutRecord ScreenLayout;

// Control ids of the main window's children (the tool bar and status bar belong to the frame).
constexpr int MessageListBox = 1;
constexpr int UnitComboBox = 948;
extern int ToolBarButtonCount;   // entries of the tool bar as created (separators included)

extern int ExitFlag;
extern int AnimationBusy;
extern int ActiveBcCommand;
extern int CheckedUnitMenuId;
extern int CoordinateViewerNearCursor;
extern int ListRelayoutSkip;

// Where the process ends: by default the record is written, the layer stopped and the process
// exits. Tests install their own to watch the end without ending.
using ProcessEndHandler = void (*)(int code);
extern ProcessEndHandler ProcessEndHook;
void EndProcess(int code);

// The start-up sequence and the message loop. Returns the exit code, 0 when start-up fails.
int WinMain(int argc, char** argv);
// Start-up without the message loop (tests drive the loop themselves): 1 started, 0 failed.
int StartProgram(const char* commandLine);
int RunMessageLoop();

int LocateProgramFolder();
int WriteCmdlineFile();
int CreateAppWindow(int x, int y, int width, int height, int border, int tag, const char* title);
int MoveAppWindow(int index, int x, int y, int width, int height);
int CurrentWindow();
int ComputeScreenLayout();
int ResetScreenLayout();
int CreateToolBar(ui::WindowId window);
int RecreateToolBar(ui::WindowId window, int id);
int CreateStatusBar(ui::WindowId window);
int EnableMenuPanels();
int DisableMenuPanels();
int DeleteGdiTable();
int SetFlagBits(int32_t* word, int32_t bits);
int ClearFlagBits(int32_t* word, int32_t bits);
int ShutdownProgram();
int ExitWithoutSave();
int CloseProjectReset();
// The words of the open model that no table holds (modes, flags, remembered picks, the control
// and material records) as for an empty model of no project: a closed project and every start.
int ResetModelWords();

// The tip of a tool-bar button in the current language variant ("Invalid Button Index" for
// an id that has none); the combo box's tip is "Set Unit System".
const char* ToolTipText(int commandId);

// Window procedures.
int MainWndProc(const ui::Event& event);
int MenuAppsWndProc(const ui::Event& event);
int MenuApps1WndProc(const ui::Event& event);
int MenuApps2WndProc(const ui::Event& event);
int MenuApps3WndProc(const ui::Event& event);
int MenuApps4WndProc(const ui::Event& event);

// Menu-bar routing: every command id goes to the handler of its range. Handlers of other areas
// are bound by name ("FileMenu", "StaticAnalysisDialog", ...) when they land; an id whose
// handler is not bound yet reports message 249.
using MenuHandler = int (*)(int id);
struct MenuRoute {
  int First, Last;
  const char* HandlerName;
  MenuHandler Handler;
};
extern MenuRoute MenuRouteTable[];
extern const int MenuRouteCount;
int BindMenuHandler(const char* handlerName, MenuHandler handler);
void ResetMenuHandlers();
// The handler name of an id ("" when no range holds it).
const char* MenuHandlerName(int id);
int RouteMenuCommand(int id);

// Services of the main window for the other shell areas.
std::string ProgramFolderPath();   // ProgramFolder, or the current folder before it is known

// The folders of an installed program (shell/UserFolders.cpp). In the build folder all three are
// the program folder. Installed, ProgramFolder is the user's copy of the data files, RunFolder
// the session's own folder for its journal, hand-off and work files (removed when the program
// ends), and EngineProgramFolder the folder the programs are installed in.
extern char RunFolder[ProgramFolderSize];
extern char EngineProgramFolder[ProgramFolderSize];
extern int InstalledLayout;
extern int KeepRunFolder;   // a failed run's listing is in it: not removed at the end
// PREFIX/share/qel when `programFolder` is PREFIX/bin without data files of its own; else "".
std::string InstalledDataFolder(const std::string& programFolder);
// Copies the data files into the user's folder: missing ones, and changed ones that are not the
// user's settings (DEVICE, PALETTE, the material libraries, the colour schemes). 1 done.
int SyncUserProgramFolder(const std::string& dataFolder, const std::string& userFolder);
// Makes the session's run folder under $XDG_RUNTIME_DIR/qel (or ~/.cache/qel) and removes those
// of sessions no longer running. 1 done.
int MakeRunFolder();
int SetUpInstalledFolders(const std::string& dataFolder, const std::string& programFolder);
void RemoveRunFolder();
std::string RunFolderPath();      // RunFolder, or the program folder
std::string EngineFolderPath();   // where qzana is
int AddMessageListLine(const char* text);
// Shows the message list again after ClearScreen blanked it (its entries were kept).
int ShowMessageList();
int SetStatusBarText(const char* text);
int MoveMainWindowTo(const ScreenRect& rectangle);
int SetMainWindowTitle(const char* title);
int SetMainMenu(const char* menuName);
int FillUnitComboBox();
int SetBackgroundMenuChecks(int item);   // 0 clears the three marks, 1 to 3 checks that one
int MainWindowRect(ScreenRect* rectangle);
