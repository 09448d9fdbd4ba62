// The help documents and lessons (opened in the desktop's document viewer), the outside
// programs (listing editor, calculator, paint program) and the status-bar help of the menus.
#include "shell/HelpPrograms.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/os/os.h"
#include "platform/ui/ui.h"
#include "shell/MainWindow.h"
#include "shell/MenuActions.h"
#include "shell/Dialogs.h"
#include "shell/MenuBar.h"
#include "shell/Messages.h"
#include "shell/ProjectCommands.h"
#include "shell/Settings.h"

// All four lists start empty, and StartFirstProgram returns 0 on an empty list, so nothing opens
// until ResetOutsidePrograms or a caller fills them. RegisterHelpPrograms fills in the defaults
// when it finds no help viewer.
OutsideProgramSettings OutsidePrograms;
int RememberedLesson = 0;

namespace {

// Maps an inclusive range of command ids to one help topic. ShowLesson takes the first entry whose
// range holds the id, so an entry added with an overlapping range must stand before the one it
// should override.
struct LessonEntry {
    int First, Last;
    // The text is turned into a file name by HelpTopicPath, so changing its words changes which
    // page is opened, while changing only its letter case does not. With null, ShowLesson still
    // moves the window and returns 1.
    const char* Keyword;   // null: no topic
    const char* Line;      // printed after the topic opened, null none
};

// clang-format off
const LessonEntry Lessons[] = {
    {425, 425, "MODELING FOR LESSON 1", "The lesson 1 shows Modeling 1-2-3-4"},
    {426, 426, "MODELING FOR LESSON 2 Using 3rd Method", "The lesson 2."},
    {427, 427, "LESSON 3", "The lesson 3."},
    {428, 428, "thermal one", nullptr},
    {429, 429, "TUTORIAL LESSON 5", nullptr},
    {430, 430, "TUTORIAL LESSON 6", nullptr},
    {431, 431, "TUTOR CONTACT", nullptr},
    {432, 432, "BEAM STRUCTURE", nullptr},
    {433, 433, nullptr, nullptr},
    {434, 434, "TUTORIAL POLYLINE", nullptr},
    {435, 435, "Modeling Lesson 4", nullptr},
    {436, 436, "Tutorial Lesson 5", "Accuracy Test 2"},
    {437, 437, "Tutorial Lesson 6", nullptr},
    {438, 438, "TUTORIAL CONCENTRIC CIRCLE", nullptr},
    {439, 439, "TUTORIAL PATTERN", nullptr},
    {440, 440, "PIPE INTERSECTION", nullptr},
    {441, 441, "TUTORIAL TOWER", nullptr},
    {442, 442, "Table of Contents",
     "The table of online lessons is opened. Click an icon to prompt to the lesson."},
    {443, 443, "TUTORIAL BOX", nullptr},
    {444, 444, nullptr, nullptr},
    {445, 445, "A. MODELING", nullptr},
    {446, 446, "LESSON 3", nullptr},
    {447, 447, "TUTORIAL BOX", nullptr},
    {448, 448, "TUTORIAL LESSON 4", nullptr},
    {449, 453, "TUTORIAL BOX", nullptr},
};

struct MenuHelpEntry {
    int Id;
    const char* Text;
};
// The rows are searched from the top by MenuHelpText and need no sorting by id. If an id were
// listed twice, the upper row would win.
const MenuHelpEntry MenuHelpTexts[] = {
    {70, "/"},
    {71, "Clear, save screen"},
    {72, "View geometry and set toolbar and status bar ..."},
    {73, "Select unit system and set screen grid"},
    {74, "Display geometry, elements, constraints and loads ..."},
    {75, "Static, Frequency, Thermal analyssis and more"},
    {76, "List information of project modeling"},
    {77, "Help menu"},
    {100, "Creates a new project"},
    {101, "Opens an existing project"},
    {102, "Opens a project by reading its metafile that is generated in QZ Analyzer."},
    {206, "Check output file that has the details of solution."},
    {103, "Opens an IGES file. For test only."},
    {113, "This is a limited support of dxf file input"},
    {111, "Opens an FEMAP neutral file"},
    {105, "Saves the current project into database"},
    {40034, "Save current project as a new project"},
    {104, "Closes the current project"},
    {107, "Deletes an existing project."},
    {112, "Saves the QEL results to FEMAP neutral file."},
    {108, "Prints the graphics screen"},
    {109, "Quits program"},
    {201, "Clear the screen"},
    {202, "Saves the screen as a new bitmap file"},
    {203, "Saves the screen as an exist bitmap file"},
    {204, "Retrieves a bitmap file"},
    {205, "Draws a note on the screen"},
    {207, "Microsoft Calculator"},
    {208, "Open Microsoft Paint"},
    {213, "Lock PROCESS menu"},
    {214, "Unlock PROCESS menu"},
    {216, "Repeat picking curve or surface in the commands of BC/Load."},
    {215, "Show basic hints of process"},
    {218, "Input in command mode."},
    {705, "Set screen to default size"},
    {704, "Set screen grid size, snap error and origin of coordinate"},
    {758, "To show cursor's position of sketch in different ways."},
    {713, "Set view point"},
    {714, "Set isometric view"},
    {715, "Set top view"},
    {716, "Set front view"},
    {717, "Set side view"},
    {724, "Move the screen picture to left"},
    {725, "Move the screen picture to right"},
    {722, "Move the screen picture up"},
    {723, "Move the screen picture down"},
    {729, "Enlarge the picture of screen"},
    {730, "Shrink the picture of screen"},
    {726, "Set screen background color as white"},
    {727, "Set screen background color as black"},
    {728, "Set screen background color as gray"},
    {731, "Set red shading color"},
    {732, "Set green shading color"},
    {733, "Set blue shading color"},
    {734, "Set gray shading color"},
    {735, "Set inverse shading color"},
    {736, "Set black font color"},
    {737, "Set red font color"},
    {738, "Set green font color"},
    {739, "Set blue font color"},
    {740, "Set cyan font color"},
    {741, "Set magenta font color"},
    {742, "Set yellow font color"},
    {743, "Set white font color"},
    {710, "Show/hide toolbar"},
    {711, "Show/hide status bar"},
    {40063, "Set a larger size od symbol for one plot of BC/Load"},
    {40052, "Set a factor to see beam/truss plot better in shaded mode"},
    {4004, "Chnage the commands in PROCESS menu to another language"},
    {700, "Set units as British unit system"},
    {701, "Set units as the metric unit system (Cm-Kgf)"},
    {702, "Set M-Newton-K Kelvin unit system (SI)."},
    {801, "Set CM-Newton-K based standardunit system (SI-cm)"},
    {802, "Set MM-Newton-K based standardunit system (SI-mm)"},
    {703, "The user defined unit system"},
    {691, "Check automatic status"},
    {680, "Set automatic parameters of plane stress element"},
    {681, "Set automatic parameters of plane strain element"},
    {682, "Set automatic parameters of axisymmetric element"},
    {683, "Set automatic parameters of shell element"},
    {684, "Set automatic parameters of solid element"},
    {696, "Set automatic parameters of beam/truss element"},
    {686, "Set automatic parameters of truss element"},
    {697, "Set automatic parameters of beam for AISC section"},
    {688, "Save the current parameters of automatic into the data base"},
    {689, "Open the saved automatic parameters for this project"},
    {690, "Cancel automatic option"},
    {311, "Plot curves"},
    {312, "Plot surfaces"},
    {300, "Plot key points"},
    {301, "Plot sweeping axis"},
    {313, "Plot elements"},
    {314, "Plot elements with shaded"},
    {315, "Clear element plot"},
    {342, "Show material properties in color"},
    {343, "Show one material group on the screen."},
    {316, "Plot constraints"},
    {317, "Plot loads"},
    {347, "Show dynamic displacement and acceleration"},
    {319, "Plot force"},
    {320, "Plot pressure"},
    {321, "Plot temperature of structural load"},
    {318, "Plot thermal boundary conditions"},
    {322, "Plot temperature of thermal"},
    {323, "Plot nodal heat"},
    {324, "Plot heat flow"},
    {325, "Plot heat generation"},
    {326, "Plot convection boundary condition"},
    {327, "Plot radiation boundary condition"},
    {328, "Plot seepage boundary conditions"},
    {329, "Plot head of seepage"},
    {330, "Plot nodal flow"},
    {331, "Plot recharge"},
    {332, "Plot flow generation"},
    {333, "Plot electric boundary conditions"},
    {334, "Plot voltage"},
    {335, "Plot nodal current"},
    {336, "Plot current"},
    {337, "Plot current generation"},
    {339, "Plot load curve"},
    {338, "Plot response spectrum curve"},
    {340, "Plot temperature curve of thermal conductivity."},
    {617, "Set contour plot upper and lower bounds"},
    {607, "Plot contour of displacement magnitude (sqrt of dx, dy and dz)"},
    {616, "Plot Von Mises stress contour on screen"},
    {626, "Plot frequency mode shape of displacement magnitude"},
    {636, "Plot buckling mode shape of displacement magnitude"},
    {660, "Plot temperature contour"},
    {661, "Plot voltage contour"},
    {662, "Plot contour of seepage head"},
    {619, "Set special pecial contour plot"},
    {500, "The analysis status of current project"},
    {501, "Perform static analysis"},
    {503, "Perform frequency analysis"},
    {504, "Perform buckling analysis"},
    {505, "Perform dynamic analysis"},
    {506, "Perform stress analysis for defined dynamic time step"},
    {507, "Perform response spectrum analysis"},
    {508, "Perform thermal analysis"},
    {509, "Perform seepage analysis"},
    {510, "Perform electrical conductive analysis"},
    {502, "Perform nonlinear static analysis"},
    {401, "List current unit system"},
    {402, "List geometry modeling information"},
    {403, "List mesh information"},
    {404, "List the material properties"},
    {405, "List the geometry properties"},
    {406, "List the constraints"},
    {407, "List the loads"},
    {408, "List the thermal boundary conditions"},
    {409, "List the seepage boundary conditions"},
    {410, "List the electric boundary conditions"},
    {414, "List initial conditions"},
    {416, "List loacal coordinate system"},
    {411, "List time curves"},
    {412, "List spectrum curves"},
    {413, "List temperature curves"},
    {419, "Check analysis results"},
    {421, "Display the table of contents for online documentation"},
    {442, "The table of lessons"},
    {425, "Tutorial  lesson 1 is the basic modeling 1-2-3-4 for the plane with a hole problem."},
    {426, "Frequency analysis"},
    {427, "Beam structure for a bike"},
    {428, "The thermal analysis"},
    {435, "The accuracy test 1"},
    {436, "Accuracy test 2"},
    {437, "Accuracy test 3"},
    {432, "Beam structure"},
};
// clang-format on

const char* const LessonTableLine =
    "The table of online lessons is opened. Click an icon to prompt to the lesson.";

// Built anew on each call from the program folder, so help is looked up beside the program and not
// in the current project folder.
std::string HelpFolder() { return os::JoinPath(ProgramFolderPath(), "Help"); }

// A help document could not be shown.
int HelpFailed()
{
    // The window class name serves as the caption when it has been filled in; the product title
    // stands in while it is still empty.
    ui::ShowMessageBox(MainWindow, WindowClassName[0] ? WindowClassName : "QZ Analyzer", "Unable to activate help",
                       ui::BoxOk, ui::IconStop);
    // The 0 is handed straight on by OpenHelpDocument as its own failure result.
    return 0;
}

// Opens a help document in the viewer; the failure box when it is missing or no viewer starts.
int OpenHelpDocument(const std::string& path, int reportFailure)
{
    // The file test comes first, so no viewer is started for a page that does not exist. Both
    // failures share this branch and are told apart below.
    if (!os::FileExists(path) || !StartFirstProgram(OutsidePrograms.HelpViewers, path)) {
        // Where the pages are, so they can still be read in any web browser.
        char text[600];
        if (os::FileExists(path))
            std::snprintf(text, sizeof text, "No viewer could show the help page: open %s in a web browser.",
                          path.c_str());
        else
            std::snprintf(text, sizeof text, "The help page %s is missing; the help pages are in %s.",
                          path.c_str(), HelpFolder().c_str());
        // The message line is printed on every failure; reportFailure decides only whether the
        // message box follows it. Both cases return 0.
        PrintMessage(text);
        return reportFailure ? HelpFailed() : 0;
    }
    return 1;
}

// Makes room for a help window at the left of the work area. It does nothing without a main window
// or before the work area has been measured, since zero sizes would give a meaningless rectangle.
void MoveBesideHelp()
{
    const ScreenLayoutRecord& s = ScreenLayout;
    if (!MainWindow || s.WorkAreaWidth <= 0 || s.WorkAreaHeight <= 0)
        return;
    int r[4];
    // The rectangle comes back relative to the work area's corner. The left and top offsets are
    // added below, so the window lands properly when the work area does not begin at 0,0.
    MainWindowBesideHelp(s.WorkAreaWidth, s.WorkAreaHeight, s.PanelWidth, s.CaptionHeight, r);
    ui::PlaceWindow(MainWindow, s.WorkAreaLeft + r[0], s.WorkAreaTop + r[1], r[2], r[3]);
}

// These small adapters give the routines the signatures the menu binding calls expect: a text
// argument for actions, an id for handlers. Only the two lesson routes pass their id on.
int EditListingAction(const char*) { return OpenOutputFile(); }
int CalculatorAction(const char*) { return RunCalculator(); }
int HelpRoute(int) { return OpenHelpFile(); }
int LessonRoute(int id) { return ShowLesson(id); }
int LessonsTableRoute(int id) { return OpenLessonsTable(id); }
int SupportRoute(int) { return SupportHelpCommand(); }

}  // namespace

// Replaces all four lists at once and forgets the remembered lesson, so any customised list is
// lost. Set custom programs after this call, not before it.
void ResetOutsidePrograms()
{
    OutsidePrograms.HelpViewers = {{"xdg-open", "%s"}};
    OutsidePrograms.Editors = {{"xdg-open", "%s"}, {"gedit", "%s"}, {"kate", "%s"}, {"xterm", "-e", "less", "%s"}};
    // Calculators and paint programs carry no "%s" argument, which is why their callers can pass
    // an empty file name.
    OutsidePrograms.Calculators = {{"gnome-calculator"}, {"kcalc"}, {"xcalc"}};
    OutsidePrograms.PaintPrograms = {{"pinta"}, {"kolourpaint"}, {"gimp"}};
    RememberedLesson = 0;
}

// Only the first installed candidate gets a chance: its start result is returned as it is, and a
// failed start does not move on to the next. Empty vectors are skipped before c[0] is read.
int StartFirstProgram(const std::vector<ProgramCommand>& list, const std::string& file)
{
    for (const ProgramCommand& c : list) {
        if (c.empty())
            continue;
        const std::string program = os::FindProgram(c[0]);
        if (program.empty())
            continue;   // not installed: the next candidate
        // The copy keeps the "%s" in the settings intact, so the same candidate can be started
        // again with another file.
        std::vector<std::string> argv = c;
        argv[0] = program;
        // Starts at 1 because argv[0] already holds the program path found. The placeholder must
        // be the whole argument: "--file=%s" would be passed on unchanged.
        for (std::size_t i = 1; i < argv.size(); ++i)
            if (argv[i] == "%s")
                argv[i] = file;   // one argument, whatever blanks or quotes the path holds
        return ui::StartOutsideProgram(argv);
    }
    return 0;
}

HelpWindowPlacement HelpWindowPlace(int workAreaWidth)
{
    // The comparison is strict: a work area exactly 1152 pixels wide still gets the wider share of
    // 246.
    return HelpWindowPlacement{4, 40, workAreaWidth > 1152 ? 216 : 246, 860};
}

// Scales the help placement to pixels in integer arithmetic, each division dropping its fraction.
// For W 1920, H 1080, panelWidth 200 and extraHeight 20: x is 405 + 7 = 412, y is 42 + 2 = 44, the
// width is 1920 - 200 - 412 = 1308 and the height is 907 + 20 = 927.
void MainWindowBesideHelp(int W, int H, int panelWidth, int extraHeight, int out[4])
{
    const HelpWindowPlacement p = HelpWindowPlace(W);
    out[0] = p.Width * W / 1024 + p.X * W / 1024;
    out[1] = p.Y * H / 1024 + 2;
    out[2] = W - panelWidth - out[0];
    out[3] = p.Height * H / 1024 + extraHeight;
}

// Letters are lowered, digits kept, and each run of other characters becomes one hyphen, with none
// at the start. "A. MODELING" gives "a-modeling.html", and "TUTORIAL LESSON 5" and "Tutorial
// Lesson 5" share one page. A null keyword is read as an empty one.
std::string HelpTopicPath(const char* keyword)
{
    std::string name;
    for (const char* p = keyword; p && *p; ++p) {
        const char c = *p;
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            name += c;
        else if (c >= 'A' && c <= 'Z')
            name += char(c - 'A' + 'a');
        else if (!name.empty() && name.back() != '-')
            name += '-';
    }
    // Drops the hyphen left by blanks or punctuation at the end of the keyword, so "LESSON 3 " and
    // "LESSON 3" name the same page.
    while (!name.empty() && name.back() == '-')
        name.pop_back();
    return os::JoinPath(os::JoinPath(HelpFolder(), "topics"), name + ".html");
}

int OpenHelpFile()
{
    // Passing 0 keeps a failure to a message line without a box, and the routine reports 1 either
    // way.
    OpenHelpDocument(os::JoinPath(HelpFolder(), "qzhelp.html"), 0);
    return 1;
}

int OpenLessonTable()
{
    const ScreenLayoutRecord& s = ScreenLayout;
    // The test keeps the new width above zero. A graphics width of 1000 gives a window 706 wide
    // starting at x 300.
    if (MainWindow && s.GraphicsWidth > 294)
        ui::PlaceWindow(MainWindow, 300, 30, s.GraphicsWidth - 294, s.MessageListHeight);
    OpenHelpDocument(os::JoinPath(HelpFolder(), "qzhelp2.html"), 0);
    PrintMessage(LessonTableLine);
    return 1;
}

// Opens the topic for a lesson id and prints its line. The order matters: the two early returns
// come before the window is moved and before RememberedLesson is written, so both stay as they
// were in those cases.
int ShowLesson(int id)
{
    // With this help format every lesson request opens the one table page instead, and the 0 tells
    // the caller so.
    if (HelpFormat == 1) {
        OpenLessonTable();
        return 0;
    }
    // In this variant lessons 425 to 427 open nothing, yet the request counts as handled.
    if (CurrentVariant() == 1 && id >= 425 && id <= 427)
        return 1;
    MoveBesideHelp();
    // Written before the table lookup, so an id without an entry still resets it to 0.
    RememberedLesson = (id == 425 || id == 426) ? id : 0;
    for (const LessonEntry& l : Lessons) {
        if (id < l.First || id > l.Last)
            continue;
        // The result is not looked at: the lesson's line below is printed even when the page could
        // not be shown.
        if (l.Keyword)
            OpenHelpDocument(HelpTopicPath(l.Keyword), 1);
        if (l.Line)
            PrintMessage(l.Line);
        break;
    }
    return 1;
}

// The id received is ignored, so the menu and tool bar ids all reach the "Table of Contents"
// entry. With HelpFormat 1 the call ends in OpenLessonTable and returns 0.
int OpenLessonsTable(int) { return ShowLesson(442); }

int ListResultsHelp()
{
    OpenHelpDocument(HelpTopicPath("List Results"), 1);
    PrintMessage("Help of the List Results");
    return 1;
}

// Leaves the choice in the shared dialog fields, the name in field 0 and the full path in field 1,
// where SupportHelpCommand picks it up. Returns 0 on a cancelled dialog or an overlong choice.
int OpenHelpFileDialog()
{
    char path[260] = "", name[512] = "";
    if (!RunHelpFileDialog(MainWindow, path, name, ProgramFolderPath().c_str()))
        return 0;
    const std::size_t n = std::strlen(name), p = std::strlen(path);
    // Both lengths are checked before either copy, so a refused choice leaves both fields
    // untouched. The bound is "greater or equal" because the copies below take n + 1 and p + 1
    // bytes, terminator included.
    if (n >= static_cast<std::size_t>(DialogTextSize) || p >= static_cast<std::size_t>(DialogTextSize)) {
        PrintMessage("Error: The chosen file name is too long.");
        return 0;
    }
    std::memcpy(DialogFieldTable[0].ResultText, name, n + 1);
    std::memcpy(DialogFieldTable[1].ResultText, path, p + 1);
    return 1;
}

int OpenSupportHelp()
{
    // The dialog fields are shared with other dialogs; ReplaySession also writes field 2 before
    // its own file dialog. The field is therefore set on every call, not once at start.
    DialogFieldTable[2].ControlId = 102;
    DialogFieldTable[2].DefaultText[0] = '\0';
    return OpenHelpFileDialog();
}

// Yes lets the user pick a file; any other answer opens the standard page in the Support folder.
// The result is 1 in every case, even when the dialog is cancelled or the page cannot be shown.
int SupportHelpCommand()
{
    const int yes = ui::ShowMessageBox(MainWindow, "Support File", "Do you want to open a support help file?",
                                       ui::BoxYesNo, ui::IconQuestion) == ui::AnswerYes;
    std::string file;
    if (yes) {
        if (!OpenSupportHelp())
            return 1;
        file = DialogFieldTable[1].ResultText;   // the chosen file as it is
    } else {
        file = os::JoinPath(os::JoinPath(ProgramFolderPath(), "Support"), "Support.html");
    }
    os::SleepMillis(200);
    MoveBesideHelp();
    OpenHelpDocument(file, 1);
    return 1;
}

int OpenOutputFile()
{
    // An empty name means no project is open, and without it no listing name can be formed.
    if (ProjectName[0] == '\0') {
        ShowMessage(171);
        ui::ShowMessageBox(MainWindow, "Open Output File", "No Project", ui::BoxOk, ui::IconInfo);
        return 0;
    }
    // The listing by the name the engine writes, whatever the letter case of its extension.
    const std::string base = ProjectName;
    // ProjectName may carry a folder. "/work/plate" splits into "/work" and "plate.out"; a bare
    // "plate" is looked for in the current folder.
    const std::size_t slash = base.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : base.substr(0, slash);
    const std::string name = (slash == std::string::npos ? base : base.substr(slash + 1)) + ".out";
    const std::string listing = os::FindFileNoCase(folder, name);
    // Opened only to prove that the listing exists and can be read; it is closed again before the
    // editor gets it.
    FILE* f = std::fopen(listing.c_str(), "r");
    if (!f) {
        PrintMessage("No Output file, please run analysis.");
        return 0;
    }
    std::fclose(f);
    // The start result is dropped, so the 1 below says that a listing was found, not that an
    // editor came up.
    StartFirstProgram(OutsidePrograms.Editors, listing);
    return 1;
}

int RunCalculator()
{
    StartFirstProgram(OutsidePrograms.Calculators, "");
    return 1;
}

int RunPaintProgram()
{
    StartFirstProgram(OutsidePrograms.PaintPrograms, "");
    return 1;
}

// An id without help yields an empty string, never null, so MenuSelectHelp can pass the result on
// unchecked and the help of the previous item is replaced.
const char* MenuHelpText(int id)
{
    for (const MenuHelpEntry& e : MenuHelpTexts)
        if (e.Id == id)
            return e.Text;
    return "";
}

int MenuSelectHelp(int id)
{
    SetStatusText(MenuHelpText(id));
    return 0;
}

int ExitProcessHelpNotice()
{
    // The program's own exit code: the help viewer's start result does not end up in it.
    EndProcess(0);
    return 1;
}

// Treats the mask as one switch: if none of its bits is set, all are set; if even one is set, all
// are cleared. With bits 6, a word of 2 becomes 0 and the next call makes it 6, so two calls do
// not restore a partly set mask.
int ToggleStyleBit(unsigned* word, unsigned bits)
{
    if (!word)
        return 0;
    if ((*word & bits) == 0)
        *word |= bits;
    else
        *word &= ~bits;
    return 1;
}

int RegisterHelpPrograms()
{
    // Only the viewer list is tested. Lists set up beforehand survive if they include a help
    // viewer; without one, all four are overwritten by the defaults.
    if (OutsidePrograms.HelpViewers.empty())
        ResetOutsidePrograms();
    MenuBarServices.OpenOutputFile = OpenOutputFile;
    MenuBarServices.RunCalculator = RunCalculator;
    MenuBarServices.RunPaintProgram = RunPaintProgram;
    // The names are plain strings, so the compiler cannot notice a misspelled one; rename them
    // here and in the menu tables together.
    BindMenuAction("EditListing", EditListingAction);
    BindMenuAction("StartCalculator", CalculatorAction);
    BindMenuHandler("OpenHelpFile", HelpRoute);
    BindMenuHandler("ShowLesson", LessonRoute);
    BindMenuHandler("OpenLessonsTable", LessonsTableRoute);
    BindMenuHandler("SupportHelpCommand", SupportRoute);
    return 1;
}
