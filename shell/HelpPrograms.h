// The help documents, the lessons and the outside programs the main program hands work to (the
// listing editor, the calculator, the paint program), and the one-line menu help of the
// status bar. Outside programs are started from argument vectors through the platform layer,
// never through a shell, and never waited for.
#pragma once

#include <string>
#include <vector>

// One candidate program: its argument vector, argv[0] a program name looked up along PATH (or
// a path); an argument "%s" takes the file the program is given.
using ProgramCommand = std::vector<std::string>;

// The candidate lists, tried in order until one starts; a candidate that is not installed is
// passed over. Defaults: the desktop's document opener for help; the opener, gedit, kate and
// xterm with less for the listing; gnome-calculator, kcalc, xcalc; pinta, kolourpaint, gimp.
struct OutsideProgramSettings {
    std::vector<ProgramCommand> HelpViewers;
    std::vector<ProgramCommand> Editors;
    std::vector<ProgramCommand> Calculators;
    std::vector<ProgramCommand> PaintPrograms;
};
extern OutsideProgramSettings OutsidePrograms;
void ResetOutsidePrograms();

// Starts the first candidate of `list` that is installed, with `file` in place of "%s". 1 when
// one started; 0 when none is installed or the first installed one failed to start.
int StartFirstProgram(const std::vector<ProgramCommand>& list, const std::string& file);

// The help window placement (1/1024 of the screen): x 4, y 40, width 216 on a work area wider
// than 1152 pixels, else 246, height 860.
struct HelpWindowPlacement {
    int X, Y, Width, Height;
};
HelpWindowPlacement HelpWindowPlace(int workAreaWidth);
// The main window beside the help window, from the work area (x, y, width, height).
void MainWindowBesideHelp(int workWidth, int workHeight, int panelWidth, int extraHeight, int out[4]);

// The lesson last asked for by Lesson 1 or 2 (its id), 0 after any other request.
extern int RememberedLesson;
// The help document of a lesson keyword: "<program folder>/Help/topics/<name>.html".
std::string HelpTopicPath(const char* keyword);

int OpenHelpFile();                  // Help > "&Contents" (421) and F1
int OpenLessonTable();
int ShowLesson(int id);              // 425 to 453; 0 when the request went to the table
int OpenLessonsTable(int id);        // 442, 470 and the tool bar's 706
int ListResultsHelp();
int SupportHelpCommand();            // 471
int OpenSupportHelp();
int OpenHelpFileDialog();
int OpenOutputFile();                // Edit 206, PROJECT "Edit"
int RunCalculator();                 // Edit 207, PROJECT "Calculator"
int RunPaintProgram();               // Edit 208
// The status-bar help of a highlighted menu item (its command id); "" for an id without one.
const char* MenuHelpText(int id);
int MenuSelectHelp(int id);
int ExitProcessHelpNotice();
int ToggleStyleBit(unsigned* word, unsigned bits);

// Binds the Help menu ids, the Edit services and the PROJECT items to these routines.
int RegisterHelpPrograms();
