// The MODIFYMESH, MESH and deletion-menu handlers of mesh editing, and the node, element and
// gap text files. The handlers pick, ask and compose command lines; the executors of
// MeshEdit.cpp do the work, so what a menu does is journalled and replays.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include "graphics/GraphicsServices.h"
#include "graphics/GraphicsWindow.h"
#include "graphics/Picking.h"
#include "mesh/CurveMesh.h"
#include "mesh/MeshCommands.h"
#include "mesh/MeshDisplay.h"
#include "mesh/MeshEdit.h"
#include "mesh/MeshServices.h"
#include "mesh/MeshSteps.h"
#include "platform/ui/ui.h"
#include "properties/BcMenus.h"
#include "properties/GeomProp.h"
#include "properties/MaterialServices.h"
#include "shell/CommandLine.h"
#include "shell/Dialogs.h"
#include "shell/Dispatcher.h"
#include "shell/MainWindow.h"
#include "shell/MenuActions.h"
#include "shell/Messages.h"
#include "shell/ProcessPanels.h"
#include "shell/ProjectCommands.h"
#include "shell/ProjectFiles.h"
#include "shell/Settings.h"
#include "shell/Tables.h"

namespace {

// Formats the command into a fixed buffer and returns what RunCommand gives, which callers read as
// 1 for done and 0 for refused. Node, curve and surface numbers in these lines count from 0, while
// files and most messages count from 1, so a caller takes one off before it calls. Text beyond 319
// characters would be cut, not written past the buffer.
int Run(const char* format, auto... values)
{
    char line[320];
    std::snprintf(line, sizeof line, format, values...);
    return RunCommand(line);
}

// Same formatting as Run, but the text goes to the message area. It is cut at 1023 characters,
// which leaves ample room for a quoted data line, since those hold at most 200.
void Print(const char* format, auto... values)
{
    char text[1024];
    std::snprintf(text, sizeof text, format, values...);
    PrintMessage(text);
}

// Returns 1 after showing the notice when the link mode is 1, and the caller then leaves before it
// changes anything. An unset FemapLinkMode service counts as no link, so the pointer is tested
// before the call.
int FemapRefused()
{
    if (ProjectServices.FemapLinkMode && ProjectServices.FemapLinkMode() == 1) {
        FemapModeNotice();
        return 1;
    }
    return 0;
}

// Turns a pick into a node index that can be used on NodeTable directly, or -1. Callers look at
// the -1 and not at CancelFlag, which is cleared here so that an abandoned pick is not taken for a
// cancel by a later step that tests the flag.
int PickNodeIndex()
{
    const int n = PickNode(CurrentWindowIndex);
    CancelFlag = 0;
    return n >= 0 && n < NodeCount ? n : -1;
}
// As PickNodeIndex, with a test that the table exists, because callers such as SaveEntityNodes
// index SurfaceTable with the result straight away.
int PickSurfaceIndex()
{
    const int s = PickSurface(CurrentWindowIndex);
    CancelFlag = 0;
    return s >= 0 && SurfaceTable && s < SurfaceCount ? s : -1;
}
// The curve counterpart; ActivationMenu reads CurveTable[c] right after it and relies on both the
// range and the table test.
int PickCurveIndex()
{
    const int c = PickCurve(CurrentWindowIndex);
    CancelFlag = 0;
    return c >= 0 && CurveTable && c < CurveCount ? c : -1;
}

// The data lines of a text file: '#' lines and lines of one character or less are skipped, a
// line longer than the buffer is cut (its rest is not a line of its own). f(line) gives 0 to
// stop the reading.
// f may also take the line's number in the file (1 the first line) as its second argument.
template <class F> int ForDataLines(FILE* file, F f)
{
    char line[201];
    int number = 0;
    while (std::fgets(line, sizeof line, file)) {
        ++number;
        const std::size_t len = std::strlen(line);
        // No newline before the end of the file means that the buffer filled up first. Reading on
        // to the newline keeps the rest from coming back as a new line and keeps number in step
        // with the file. A last line without a newline is accepted as it is.
        if (len > 0 && line[len - 1] != '\n' && !std::feof(file)) {
            int c;
            while ((c = std::fgetc(file)) != EOF && c != '\n') {}
        }
        // The length includes the newline, so an empty line has length 1 and is skipped, while "5"
        // with its newline has length 2 and is passed on.
        if (line[0] == '#' || len < 2)
            continue;
        int go;
        // The choice has to be made at compile time: a plain if would also compile the call with
        // two arguments for a callback that takes one, and that fails to build.
        if constexpr (std::is_invocable_v<F, const char*, int>)
            go = f(line, number);
        else
            go = f(line);
        if (!go)
            return 0;
    }
    // Reached at the end of the file, also when it held no data line at all, so an empty file
    // counts as read to the end.
    return 1;
}

// Opens a node, element or gap file whose every number is finite; a file with a value that is
// not (nan, inf, or beyond single precision) is refused as a whole, with the file and the line.
FILE* OpenFiniteDataFile(const char* path)
{
    FILE* f = std::fopen(path, "r");
    if (!f)
        return nullptr;
    // Line numbers start at 1, so 0 can stand for "nothing found" and bad serves as both flag and
    // line number.
    int bad = 0;
    char word[64] = "";
    // This first pass looks at the whole file before a reader acts on any line, so a refused file
    // leaves the mesh as it was. It goes through ForDataLines like the readers, so numbers in '#'
    // lines or past the cut of a long line are not checked.
    ForDataLines(f, [&](const char* line, int number) {
        if (!NonFiniteWord(line, word, sizeof word))
            return 1;
        bad = number;
        return 0;
    });
    if (bad) {
        std::fclose(f);
        ReportNonFinite(path, bad, word);
        return nullptr;
    }
    // The check has left the file at its end; without the rewind the reader would find no lines.
    // The open file now belongs to the caller, which closes it.
    std::rewind(f);
    return f;
}

// A data line of a node file: node number (1-based), x, y, z.
int NodeLine(const char* line, int* number, float* p)
{
    // Tokenizing fills the shared TokenList and TokenCount, so the values are copied out here
    // before the caller runs a command. A line with fewer than four tokens gives 0, and the
    // readers skip it and go on.
    if (!TokenizeCommand(line) || TokenCount < 4)
        return 0;
    *number = BoundedInt(TokenList[0]);
    // The line "7 1.5 0 2" gives number 7 and p = 1.5, 0, 2. The number is not checked against the
    // mesh here; that is left to the caller or the command.
    for (int k = 0; k < 3; ++k)
        p[k] = static_cast<float>(std::atof(TokenList[1 + k]));
    return 1;
}

// The line without its end, for messages.
std::string Trimmed(const char* line)
{
    // Takes off "\n" as well as "\r\n", whichever the file uses.
    std::string s(line);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

const char* BaseName(const char* path)
{
    // The result points into path itself, so it lasts no longer than the caller's buffer. A path
    // without '/' comes back whole.
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

void WriteNodeHeader(FILE* f, const char* title)
{
    // The title must start with '#' itself, as those of the callers do. Then all three header
    // lines are skipped by ForDataLines, and a saved file can be read back as a node file.
    std::fprintf(f, "#\n%s\n#\n", title);
}

void WriteNodeLine(FILE* f, int node)
{
    // Writes the layout that NodeLine reads: the number counted from 1, then three coordinates.
    // Node index 6 is written as 7, and the readers take the one off again. The index must already
    // be in range.
    const NodeRecord& n = NodeTable[node];
    std::fprintf(f, "%d %e %e %e\n", node + 1, n.X, n.Y, n.Z);
}

// Puts the text in the message area as well as in a box, so it can still be read after the box is
// closed.
void ShowNote(const char* text)
{
    PrintMessage(text);
    ui::ShowMessageBox(MainWindow, "NOTE:", text, ui::BoxOk, ui::IconInfo);
}

} // namespace

int OpenTextFileDialog(char* path, int size, int save)
{
    ui::FileDialogSpec dialog;
    dialog.title = "Open Text File";
    dialog.filter = "Session Files (*.TXT)|*.txt;*.TXT|All Files (*.*)|*.*";
    dialog.defaultExtension = "TXT";
    std::string chosen;
    const int ok = save ? ui::AskSaveFile(MainWindow, dialog, &chosen)
                        : ui::AskOpenFile(MainWindow, dialog, &chosen);
    CancelFlag = 0;
    // A path that does not fit, counting its closing zero, is treated like a cancel and not cut,
    // since a cut path would name another file. With the 260-byte buffers used here, up to 259
    // characters fit.
    if (!ok || chosen.empty() || int(chosen.size()) >= size)
        return 0;
    std::snprintf(path, std::size_t(size), "%s", chosen.c_str());
    return 1;
}

int OpenNodeFileDialog(char* path, int size, int save) { return OpenTextFileDialog(path, size, save); }

// ---- reading ------------------------------------------------------------------------------

int ModifyNodesFromFile(const char* path, int* used)
{
    *used = 0;
    FILE* f = OpenFiniteDataFile(path);
    if (!f)
        return 0;
    // The callback returns 1 on every path, so one bad line does not stop the rest and the result
    // of ForDataLines need not be looked at.
    ForDataLines(f, [&](const char* line) {
        int number = 0;
        float p[3];
        if (!NodeLine(line, &number, p))
            return 1;
        // Numbers in the file count from 1, so 1 to NodeCount is the valid range and number - 1 is
        // the table index. This test has to come before the write below.
        if (number < 1 || number > NodeCount) {
            Print("Node %d is not in the mesh. The line is not used.", number);
            return 1;
        }
        // The coordinates go straight into the table, where MnodeFromFile runs an MNODE for each
        // node line. If a node is listed twice, the later line wins, and both lines are counted in
        // *used.
        NodeTable[number - 1] = {p[0], p[1], p[2]};
        ++*used;
        return 1;
    });
    std::fclose(f);
    // No command runs for these changes, so the modified flag is set here, and only when at least
    // one node was written.
    if (*used > 0)
        MeshModifiedFlag = 1;
    // A file that was read but matched no node still gives 1, with *used at 0; 0 means that the
    // file was not opened or was refused.
    return 1;
}

int MnodeFromFile(const char* path, int* used)
{
    *used = 0;
    FILE* f = OpenFiniteDataFile(path);
    if (!f)
        return 0;
    const int r = ForDataLines(f, [&](const char* line) {
        int number = 0;
        float p[3];
        if (!NodeLine(line, &number, p))
            return 1;
        // The node number is not checked here. A line whose MNODE is refused is left out of *used,
        // and the reading goes on with the next line.
        if (Run("MNODE %d %g %g %g", number - 1, p[0], p[1], p[2]))
            ++*used;
        return 1;
    });
    std::fclose(f);
    return r;
}

int ReadGapFile(const char* path)
{
    FILE* f = OpenFiniteDataFile(path);
    if (!f)
        return 0;
    const int r = ForDataLines(f, [&](const char* line) {
        // Unlike the node readers, this one stops at the first line it cannot use and shows that
        // line, so the user knows where to continue.
        if (!TokenizeCommand(line) || TokenCount < 3) {
            Print("%s\nInput in this line is not right.", Trimmed(line).c_str());
            return 0;
        }
        const int type = BoundedInt(TokenList[0]);
        const int n1 = BoundedInt(TokenList[1]);
        const int n2 = type == 0 ? 1 : BoundedInt(TokenList[2]);
        // The friction is the fifth value on the line and may be left out, in which case it is 0.
        const float friction = TokenCount > 4 ? static_cast<float>(std::atof(TokenList[4])) : 0.0f;
        if (n1 < 1 || n2 < 1) {
            Print("%s\nInput in this line is not right.", Trimmed(line).c_str());
            return 0;
        }
        // For example, the line "1 12 40 0 0.3" becomes "GAP,1,11,39,0,0.3,0,0,0": both node
        // numbers drop by one, and the distance and the three coordinates go out as 0.
        Run("GAP,%d,%d,%d,%g,%g,%g,%g,%g", 1, n1 - 1, n2 - 1, 0.0, double(friction), 0.0, 0.0, 0.0);
        // An error code ends the reading here. The gaps from earlier lines stay in the model,
        // since nothing in the reader takes them back.
        if (MeshErrorCode > 0)
            return 0;
        Print("The gap element from node %d to node %d is defined.", n1, n2);
        return 1;
    });
    std::fclose(f);
    return r;
}

int ReadNodeAddFile(const char* path)
{
    FILE* f = OpenFiniteDataFile(path);
    if (!f)
        return 0;
    const int r = ForDataLines(f, [&](const char* line) {
        int number = 0;
        float p[3];
        if (!NodeLine(line, &number, p))
            return 1;
        // The number at the start of the line must be present for NodeLine to accept it, but it is
        // not passed on: ANODE gets the coordinates alone. A file written by the save handlers
        // therefore has the right layout for this reader too.
        Run("ANODE %g %g %g", double(p[0]), double(p[1]), double(p[2]));
        return MeshErrorCode > 0 ? 0 : 1;
    });
    std::fclose(f);
    return r;
}

int ReadElementFile(const char* path)
{
    FILE* f = OpenFiniteDataFile(path);
    if (!f)
        return 0;
    const int r = ForDataLines(f, [&](const char* line) {
        if (!TokenizeCommand(line) || TokenCount < 1)
            return 1;
        // The keyword is normally the second token, after a number that is not used. A line with a
        // single token is tested by that token, so a keyword standing alone is also seen.
        const char* key = TokenList[TokenCount > 1 ? 1 : 0];
        // A TWOD line ends the reading, and the function then returns 0. This test must stay ahead
        // of the token count below, or a short TWOD line would be skipped like any other short
        // line.
        if (std::strncmp(key, "TWOD", 4) == 0)
            return 0;
        if (TokenCount < 6)
            return 1;
        // The count chooses the code for SOLID and BEAM: SOLID with 8 nodes gives 98, with 10
        // gives 99, and with 6 gives 0, which is refused below. SHELL takes 81 for any count, and
        // TRUSS sets the count to 2 whatever the file says. Keywords are compared by their first
        // letters, so longer words with the same start match as well.
        int count = BoundedInt(TokenList[2]);
        int code = 0;
        if (std::strncmp(key, "SHELL", 5) == 0)
            code = 81;
        else if (std::strncmp(key, "SOLID", 5) == 0)
            code = count == 4 ? 97 : count == 8 ? 98 : count == 10 ? 99 : 0;
        else if (std::strncmp(key, "BEAM", 4) == 0)
            code = count == 2 ? 33 : count == 3 ? 34 : 0;
        else if (std::strncmp(key, "TRUSS", 5) == 0)
            code = 32, count = 2;
        // An unknown keyword or a node count without a code is reported, but the reading goes on,
        // unlike in ReadGapFile.
        if (code == 0) {
            Print("%s\nInput in this line is not right.", Trimmed(line).c_str());
            return 1;
        }
        // Numbers read held inside the 32-bit range, so taking one off never overflows.
        const int p1 = BoundedInt(TokenList[3]) - 1, p2 = BoundedInt(TokenList[4]) - 1;
        int nodes[10] = {};
        // Three limits hold at once: the ten places of the array, the node count, and the tokens
        // really on the line. Node numbers start at the seventh token; places that are not filled
        // stay 0.
        for (int k = 0; k < 10 && k < count && 6 + k < TokenCount; ++k)
            nodes[k] = BoundedInt(TokenList[6 + k]) - 1;
        // For example, "5 SOLID 8 1 1 0 1 2 3 4 5 6 7 8" becomes "AELEM 8 98 0 0 0 1 2 3 4 5 6 7 0
        // 0": count, code, two group indices, then ten node places. AddElementMenu composes the
        // same order, so a change here has to be made there too.
        Run("AELEM %d %d %d %d %d %d %d %d %d %d %d %d %d %d", count, code, p1, p2, nodes[0],
            nodes[1], nodes[2], nodes[3], nodes[4], nodes[5], nodes[6], nodes[7], nodes[8], nodes[9]);
        return MeshErrorCode > 0 ? 0 : 1;
    });
    std::fclose(f);
    return r;
}

// ---- file handlers --------------------------------------------------------------------------

namespace {

// Wraps the dialog so that every file handler gives the same message when no path comes back,
// whether the user cancelled or the path was too long.
int ChooseFile(char* path, int size, int save)
{
    if (!OpenNodeFileDialog(path, size, save)) {
        PrintMessage("File is not founf. Try again.");
        return 0;
    }
    return 1;
}

} // namespace

int ModifyNodesByFile()
{
    if (FemapRefused())
        return 0;
    char path[260];
    if (!ChooseFile(path, sizeof path, 0))
        return 0;
    int used = 0;
    if (!ModifyNodesFromFile(path, &used)) {
        Print("The file %s cannot be read.", BaseName(path));
        return 0;
    }
    Print("Done. Total %d nodes are modiified by the file %s.", used, BaseName(path));
    // The new coordinates were written without a redraw, so the elements are drawn again here.
    ShowElements();
    return 1;
}

int SurfaceNodesByFile()
{
    if (FemapRefused())
        return 0;
    PrintMessage("Pick a surface to modify nodes on it by file.");
    const int s = PickSurfaceIndex();
    if (s < 0)
        return 0;
    SurfaceInfo(s);
    char path[260];
    if (!ChooseFile(path, sizeof path, 0))
        return 0;
    int used = 0;
    if (!MnodeFromFile(path, &used)) {
        Print("The file %s cannot be read.", BaseName(path));
        return 0;
    }
    Print("Done. Total %d nodes on the surface %d are modiified by the file %s.", used, s + 1,
          BaseName(path));
    ShowElements();
    return 1;
}

namespace {

// Serves both save items: nonzero saves the nodes of a curve, 0 those of a surface. The two differ
// in the pick and in where the node list comes from; the writing is shared.
int SaveEntityNodes(int curve)
{
    char path[260];
    if (!ChooseFile(path, sizeof path, 1))
        return 0;
    FILE* f = std::fopen(path, "w");
    if (!f) {
        PrintMessage("File is not opened. Try again.");
        return 0;
    }
    PrintMessage(curve ? "Pick a curve to save its nodal coordinates to the file."
                       : "Pick a surface to save its nodal coordinates to the file.");
    const int e = curve ? PickCurveIndex() : PickSurfaceIndex();
    // The file is already open when the pick is made, so a pick that gives nothing has to close it
    // before leaving.
    if (e < 0) {
        std::fclose(f);
        return 0;
    }
    int count = 0;
    const int32_t* list = nullptr;
    if (curve) {
        CurveInfo(e);
        list = CurveNodeList(e, &count);
    } else {
        SurfaceInfo(e);
        const SurfaceRecord& r = SurfaceTable[e];
        // NodeList is a byte offset into the list pool and each entry takes 4 bytes, so the end of
        // the list must not pass ListPool.Used. An offset of 400 with 25 nodes needs Used to be at
        // least 500. The sum is done in 64 bits so that large values cannot wrap and pass the
        // test.
        if (r.NodeCount > 0 && r.NodeList >= 0
            && int64_t(r.NodeList) + int64_t(r.NodeCount) * 4 <= ListPool.Used) {
            list = ListPoolWords(r.NodeList);
            count = r.NodeCount;
        }
    }
    // With no list the count must be 0 as well: the title and the final message print it, and the
    // loop below would otherwise read through a null pointer.
    if (!list)
        count = 0;
    char title[400];
    if (curve)
        std::snprintf(title, sizeof title, "#The curve %d(%d nodes) saved for the project %s", e + 1,
                      count, ProjectName);
    else
        std::snprintf(title, sizeof title, "#The surface %d(%d nodes) saved for the project %s",
                      e + 1, count, ProjectName);
    WriteNodeHeader(f, title);
    // Entries outside the node table are passed over, because WriteNodeLine indexes the table
    // without a check of its own.
    for (int k = 0; k < count; ++k)
        if (list[k] >= 0 && list[k] < NodeCount)
            WriteNodeLine(f, list[k]);
    std::fclose(f);
    if (curve)
        Print("Done. Success. The nodes(%d) on the curve %d is saved in the file %s", count, e + 1,
              BaseName(path));
    else
        Print("Done. Success. The surface %d(%d nodes) saved in the file %s", e + 1, count,
              BaseName(path));
    return 1;
}

} // namespace

int SaveSurfaceNodes() { return SaveEntityNodes(0); }
int SaveCurveNodes() { return SaveEntityNodes(1); }

int SavePickedNodes()
{
    PrintMessage("Pick a node to save it to the file.");
    char path[260];
    if (!ChooseFile(path, sizeof path, 1))
        return 0;
    FILE* f = std::fopen(path, "w");
    if (!f)
        return 0;
    char title[400];
    std::snprintf(title, sizeof title, "#The nodes in the project %s saved.", ProjectName);
    WriteNodeHeader(f, title);
    int saved = 0;
    // Writes nodes as they are picked until a pick gives no node. Nothing remembers earlier picks,
    // so a node picked twice is written and counted twice.
    for (;;) {
        RedrawMesh();
        const int n = PickNodeIndex();
        if (n < 0)
            break;
        WriteNodeLine(f, n);
        const NodeRecord& r = NodeTable[n];
        Print("Node %d (%e %e %e) saved.", n + 1, double(r.X), double(r.Y), double(r.Z));
        ++saved;
    }
    std::fclose(f);
    Print("%d node(s) has been saved in the file %s", saved, BaseName(path));
    ShowMessage(saved > 0 ? 2 : 0);
    return 1;
}

// Passes on the reader's result, as the next two handlers do: 0 covers the link mode, a cancelled
// dialog, a file that was not opened and a line that stopped the reading.
int AddGapsByFile()
{
    if (FemapRefused())
        return 0;
    char path[260];
    return ChooseFile(path, sizeof path, 0) ? ReadGapFile(path) : 0;
}

int AddNodesByFile()
{
    if (FemapRefused())
        return 0;
    char path[260];
    return ChooseFile(path, sizeof path, 0) ? ReadNodeAddFile(path) : 0;
}

int AddElementsByFile()
{
    if (FemapRefused())
        return 0;
    char path[260];
    return ChooseFile(path, sizeof path, 0) ? ReadElementFile(path) : 0;
}

// ---- picking handlers -----------------------------------------------------------------------

namespace {

// Picks nodes (of the mesh, a curve's or a surface's) and moves each to the coordinates asked.
int ModifyNodesLoop(int kind, int entity)
{
    int modified = 0;
    for (;;) {
        int n = -1;
        // kind 0 is the whole mesh, with entity unused; 2 is a curve and 4 a surface. These are
        // the same type numbers that the DEACT and REACT commands carry.
        if (kind == 0) {
            RedrawMesh();
            n = PickNodeIndex();
        } else if (kind == 2) {
            n = PickCurveNode(entity);
        } else {
            ShowSurfaceElements(entity);
            n = PickSurfaceNode(entity);
        }
        // The curve and surface pickers are called directly, without the wrapper used for the
        // whole mesh, so the flag is cleared and the range tested here for all three.
        CancelFlag = 0;
        if (n < 0 || n >= NodeCount)
            break;
        const NodeRecord& r = NodeTable[n];
        const float def[3] = {r.X, r.Y, r.Z};
        float p[3];
        // Cancelling the prompt ends the whole loop, not just this node. Nodes moved before it
        // stay moved and are reported by the closing message.
        if (!PromptTriple(p, def, "Modify Node"))
            break;
        // A refused MNODE is not counted, and the loop goes on to the next pick.
        if (Run("MNODE %d %g %g %g", n, double(p[0]), double(p[1]), double(p[2]))) {
            Print("The node %d (%f %f %f) is modified.", n + 1, double(p[0]), double(p[1]),
                  double(p[2]));
            ++modified;
        }
    }
    ShowMessage(modified > 0 ? 2 : 0);
    return modified > 0;
}

} // namespace

int ModifySurfaceNode()
{
    if (FemapRefused())
        return 0;
    PrintMessage("Pick a surface to modify node on it.");
    const int s = PickSurfaceIndex();
    if (s < 0) {
        PrintMessage("Surface is not picked. Try again.");
        return 0;
    }
    return ModifyNodesLoop(4, s);
}

int ModifyCurveNode()
{
    if (FemapRefused())
        return 0;
    PrintMessage("Pick a curve to modify node on it.");
    const int c = PickCurveIndex();
    if (c < 0) {
        PrintMessage("Curve is not picked. Try again.");
        return 0;
    }
    return ModifyNodesLoop(2, c);
}

int ModifyNodeMenu()
{
    if (FemapRefused())
        return 0;
    return ModifyNodesLoop(0, -1);
}

// Picks again on a freshly drawn mesh in each pass, so no node index is carried over a deletion.
// The result is 1 when at least one DNODE was done.
int DeleteNodeMenu()
{
    if (FemapRefused())
        return 0;
    int done = 0;
    for (;;) {
        RedrawMesh();
        const int n = PickNodeIndex();
        if (n < 0)
            break;
        done |= Run("DNODE %d", n);
    }
    return done;
}

int AddNodeMenu()
{
    if (FemapRefused())
        return 0;
    int done = 0;
    for (;;) {
        RedrawMesh();
        const int n = PickNodeIndex();
        if (n < 0)
            break;
        const NodeRecord& r = NodeTable[n];
        // The picked node serves as a starting point: its coordinates are copied as the defaults
        // of the prompt, and the node itself is not changed.
        const float def[3] = {r.X, r.Y, r.Z};
        float p[3];
        if (!PromptTriple(p, def, "Add Node"))
            break;
        if (Run("ANODE %g %g %g", double(p[0]), double(p[1]), double(p[2]))) {
            // The count is read after the command, so it gives the number, counted from 1, of a
            // node added at the end of the table.
            Print("The node %d is added.", NodeCount);
            done = 1;
        }
    }
    return done;
}

int DeleteElementMenu()
{
    if (FemapRefused())
        return 0;
    int done = 0;
    for (;;) {
        RedrawMesh();
        int n[3];
        // An element is named to DELEM by three of its nodes. A pick that fails at any of the
        // three leaves the menu and drops the nodes picked so far for this element; it is also the
        // one way out of the loop.
        for (int k = 0; k < 3; ++k)
            if ((n[k] = PickNodeIndex()) < 0)
                return done;
        done |= Run("DELEM %d %d %d", n[0], n[1], n[2]);
    }
}

int AddElementMenu()
{
    if (FemapRefused())
        return 0;
    // The buttons give the element-type codes that drawing and the input writer know.
    struct Button {
        // Id is the control number that AddElementChoice is compared with, and Nodes is how many
        // nodes are picked on the screen. NeedsGeometry is 0 for the three codes 97, 98 and 99,
        // which may go without a geometry group.
        int Id, Nodes, Code, NeedsGeometry;
    };
    static constexpr Button Buttons[] = {
        {102, 2, 33, 1}, {103, 3, 34, 1}, {104, 2, 32, 1}, {105, 3, 61, 1},
        {106, 4, 62, 1}, {107, 4, 97, 0}, {108, 8, 98, 0}, {109, 10, 99, 0},
    };
    ResetDialogFields();
    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", "Element Type");
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", "TESTDLG_ADDELEM_T");
    // Links slots 12 to 23 to controls 112 to 123. Slot 12 holds the material, 13 the geometry and
    // 14 to 23 the ten nodes, and the reads below depend on this layout.
    for (int slot = 12; slot <= 23; ++slot)
        DialogFieldTable[slot].ControlId = 100 + slot;
    RunAddElementDialog();
    if (CancelFlag) {
        CancelFlag = 0;
        return 0;
    }
    // Typed numbers held inside the 32-bit range, so a node number less one never overflows.
    auto field = [](int slot) { return BoundedInt(DialogFieldTable[slot].ResultText); };
    const int material = field(12);
    if (material < 1 || material > 99) {
        ShowNote("The material group number is not defined. Please try again.");
        return 0;
    }
    // Stays null when the choice matches no button, which is then refused. Otherwise it points
    // into the static table, so it remains valid to the end of the function.
    const Button* b = nullptr;
    for (const Button& x : Buttons)
        if (AddElementChoice == x.Id)
            b = &x;
    if (!b) {
        ShowNote("The element type is not defined. Please try again.");
        return 0;
    }
    const int geometry = field(13);
    // The geometry field is read for every type but refused only where the type needs one. For the
    // others an unusable number is turned into -1 further down.
    if (b->NeedsGeometry && (geometry < 1 || geometry > 99)) {
        ShowNote("The geometry group number is not defined. Please try again.");
        return 0;
    }
    int nodes[10];
    for (int k = 0; k < 10; ++k)
        nodes[k] = field(14 + k) - 1;
    // If either of the first two node fields is below 1, the nodes are picked on the screen, as
    // many as the type has, and replace the typed ones. Otherwise the typed numbers are used. A
    // failed pick leaves without adding an element.
    if (nodes[0] < 0 || nodes[1] < 0)
        for (int k = 0; k < b->Nodes; ++k) {
            RedrawMesh();
            if ((nodes[k] = PickNodeIndex()) < 0)
                return 0;
        }
    const int g = geometry >= 1 && geometry <= 99 ? geometry - 1 : -1;
    // For button 102 with material 2, geometry 1, nodes 5 and 6 and 0 in the other node fields,
    // the line is "AELEM 2 33 1 0 4 5 -1 -1 -1 -1 -1 -1 -1 -1".
    if (!Run("AELEM %d %d %d %d %d %d %d %d %d %d %d %d %d %d", b->Nodes, b->Code, material - 1, g,
             nodes[0], nodes[1], nodes[2], nodes[3], nodes[4], nodes[5], nodes[6], nodes[7],
             nodes[8], nodes[9]))
        return 0;
    RedrawMesh();
    Print("The element %d is added. Success.", ElementCount);
    return 1;
}

int ChangeDirectionMenu()
{
    if (FemapRefused())
        return 0;
    PrintMessage("Pick a surface");
    const int s = PickSurfaceIndex();
    if (s < 0) {
        PrintMessage("Surface is not picked. Tay again.");
        return 0;
    }
    if (!Run("CELEM,%d", s))
        return 0;
    Print("The element direction on the surface %d has been changed. Done. Success.", s);
    return 1;
}

int ReverseSurfMenu()
{
    const int s = PickSurfaceIndex();
    if (s < 0)
        return 0;
    if (!Run("REVERSURF,%d", s))
        return 0;
    Print("The surface %d direction is reversed. Done. Success.", s + 1);
    return 1;
}

// ---- de-activation --------------------------------------------------------------------------

namespace {

// Shared by both activation items. The DEFINE2 menu chooses edges or surfaces, and each pick sends
// DEACT or REACT with type 2 for an edge or 4 for a surface, then the index from 0. De-activating
// the third curve, for example, sends "DEACT,2,2,".
int ActivationMenu(int deactivate)
{
    if (MeshServices.SelectCurrentWindow)
        MeshServices.SelectCurrentWindow();
    ClearGraphicsWindow(CurrentWindowIndex);
    if (FemapRefused())
        return 0;
    if (!ChooseInMenu("DEFINE2"))
        return 0;
    const char* word = deactivate ? "de" : "re";
    const char* command = deactivate ? "DEACT,%d,%d," : "REACT,%d,%d,";
    // Read once before the loops, so a change of RepeatFlag during a pick or a command cannot
    // alter how this run ends.
    const int repeat = RepeatFlag == 1;
    if (IsMenuItemPicked("DEFINE2", "Edge")) {
        if (MeshServices.RefreshWireFrame)
            MeshServices.RefreshWireFrame();
        Print("Pick an edge to %s active the elements on it.", word);
        for (;;) {
            const int c = PickCurveIndex();
            if (c < 0) {
                PrintMessage("Done. Success.");
                return 0;
            }
            // Only curves meshed with line elements are accepted. In repeat mode another pick
            // follows a refusal; in single mode the menu ends with 0.
            if (CurveTable[c].MeshMark != CurveMeshMarkLineElements) {
                if (deactivate)
                    Print("The curve %d is not meshed as beam. Try again.", c + 1);
                if (!repeat)
                    return 0;
                continue;
            }
            CurveInfo(c);
            Run(command, 2, c);
            Print("The elements on the edge are %s active. Success.", word);
            // A single edge leaves the loop and reaches the return of 1 at the end. In repeat mode
            // a pick on empty space is what ends the loop, and that returns 0.
            if (!repeat)
                break;
            PrintMessage("Pick next edge, or click the left button on the empty place to finish.");
        }
    }
    if (IsMenuItemPicked("DEFINE2", "Surface")) {
        if (MeshServices.RefreshWireFrame)
            MeshServices.RefreshWireFrame();
        Print("Pick a surface to %s active the elements on it.", word);
        for (;;) {
            const int s = PickSurfaceIndex();
            if (s < 0) {
                PrintMessage("Done. Success.");
                return 0;
            }
            SurfaceInfo(s);
            Run(command, 4, s);
            if (!repeat) {
                Print("The elements on the surface are %s active. Success.", word);
                return 1;
            }
            Print("The elements on the surface %d are %s active. Success.", s + 1, word);
            PrintMessage("Pick next surface, or click the left button on the empty place to finish.");
        }
    }
    return 1;
}

} // namespace

int DeactivateMenu() { return ActivationMenu(1); }
int ReactivateMenu() { return ActivationMenu(0); }

// ---- deletion of springs, gaps and masses ---------------------------------------------------

int DeleteSpringItem()
{
    if (FemapRefused())
        return 0;
    // The springs are drawn before the pick so that there is something on the screen to point at.
    // The service may be unset, and the pick is then made on what is already shown.
    if (MeshServices.DrawSprings)
        MeshServices.DrawSprings();
    const int g = PickSpringElement(CurrentWindowIndex);
    CancelFlag = 0;
    return g >= 0 ? Run("DSPRING,%d,", g) : 0;
}

int DeleteGapItem()
{
    if (FemapRefused())
        return 0;
    if (MeshServices.DrawGaps)
        MeshServices.DrawGaps();
    const int g = PickGapElement(CurrentWindowIndex);
    CancelFlag = 0;
    return g >= 0 ? Run("DGAP,%d,", g) : 0;
}

int DeleteMassItem()
{
    if (FemapRefused())
        return 0;
    if (MaterialServices.DrawMasses)
        MaterialServices.DrawMasses();
    const int n = PickNodeIndex();
    if (n < 0)
        return 0;
    NodeInfo(n);
    int g = n;
    // The first lumped-mass group whose MassNode is the picked node supplies the number for DMASS.
    // The table test in the loop condition covers a project without property groups.
    for (int k = 0; GeomPropTable && k < GeomPropCount; ++k)
        if (GeomPropTable[k].ElementKind == GeomPropLumpedMass && GeomPropTable[k].MassNode == n) {
            g = k;
            break;
        }
    return Run("DMASS,%d,", g);
}

// ---- spring and gap definition ---------------------------------------------------------------

namespace {

// Carries the choice from the dialog procedure to RunRadioChoice. It is shared by all radio
// dialogs here, so it is reset before each one is opened.
int ChosenRadio = 0;

int RadioChoiceProc(const ui::Event& e)
{
    if (e.kind == ui::EventInit) {
        ui::CheckRadio(e.window, 211, 212, 211);
        return 1;
    }
    // The radio state is read when button 1 is pressed, while the dialog window still exists;
    // after RunDialog returns there is no window left to ask.
    if (e.kind == ui::EventCommand && e.id == 1)
        ChosenRadio = ui::CheckedRadio(e.window, 211, 212);
    return 0;
}

// The "Define ... By" choice: 211 or 212, 0 when cancelled.
int RunRadioChoice(const char* templateName, const char* title)
{
    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", title);
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", templateName);
    ChosenRadio = 0;
    const int r = ui::RunDialog(MainWindow, templateName, RadioChoiceProc);
    CancelFlag = 0;
    // Both conditions matter: a dialog closed in any way but with result 1 gives 0, which the
    // callers take as cancelled.
    return r == 1 ? ChosenRadio : 0;
}

// A value dialog of `count` edits (controls 102 ...) with the defaults given; 1 with the values.
int RunValues(const char* templateName, const char* title, int count, const float* defaults,
              float* out)
{
    ResetDialogFields();
    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", title);
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", templateName);
    for (int k = 0; k < count; ++k) {
        // Slots 2 and up belong to controls 102 and up, and the results are read back from the
        // same slots below. The %g defaults are what the user sees and gets back when a field is
        // left alone.
        DialogFieldTable[2 + k].ControlId = 102 + k;
        std::snprintf(DialogFieldTable[2 + k].DefaultText, DialogTextSize, "%g", double(defaults[k]));
    }
    // The callers use 2 or 5 values. Any other count would open the five-value dialog, so a new
    // size needs its own branch.
    if (count == 2)
        RunTwoValueDialog();
    else
        RunFiveValueDialog();
    // On a cancel, out is left untouched and the flag is cleared, so callers must leave without
    // reading the values.
    if (CancelFlag) {
        CancelFlag = 0;
        return 0;
    }
    // atof gives 0 for text that holds no number, so an emptied field counts as 0 and not as its
    // default.
    for (int k = 0; k < count; ++k)
        out[k] = static_cast<float>(std::atof(DialogFieldTable[2 + k].ResultText));
    return 1;
}

void ReportBox(const char* text)
{
    ui::ShowMessageBox(MainWindow, "MESH Report", text, ui::BoxOk, ui::IconInfo);
}

void Hints(int a, int b, int c)
{
    if (GraphicsServices.ClearScreen)
        GraphicsServices.ClearScreen();
    ShowHint(a);
    ShowHint(b);
    ShowHint(c);
}

// p must hold at least three values, the coordinates of node 2. A longer array will do:
// DefineSurfaceGapMenu passes its five dialog values, of which the first three are the
// coordinates.
int RunGap(int option, int n1, int n2, float distance, float friction, const float* p)
{
    return Run("GAP,%d,%d,%d,%g,%g,%g,%g,%g", option, n1, n2, double(distance), double(friction),
               double(p[0]), double(p[1]), double(p[2]));
}

} // namespace

int DefineSpringMenu()
{
    if (FemapRefused())
        return 0;
    Hints(220, 219, 218);
    if (NodeCount <= 0) {
        ReportBox("No element now!");
        return 0;
    }
    const int choice = RunRadioChoice("TESTDLG_SPRING", "Define Spring Element By");
    if (!choice)
        return 0;
    // Button 211 means node 2 by coordinates (option 0), and 212 means node 2 by a second pick
    // (option 2).
    const int option = choice == 211 ? 0 : 2;
    int done = 0;
    // Defines springs one after another until a pick fails, a dialog is cancelled or a command
    // leaves a positive error code.
    while (MeshErrorCode <= 0) {
        // Both forms of node 2 go into the command whichever was asked for; the one not asked for
        // keeps its starting value, -1 for the index or zeros for the coordinates.
        int n1 = -1, n2 = -1;
        float p[3] = {0, 0, 0}, k[2];
        if (option == 0) {
            ShowMessage(4);
            if ((n1 = PickNodeIndex()) < 0)
                break;
            NodeInfo(n1);
            const NodeRecord& r = NodeTable[n1];
            const float def[5] = {r.X, r.Y, r.Z, LastSpringAxial, LastSpringTorsion};
            float v[5];
            if (!RunValues("TESTDLG_SPRING5", "Input Node 2 and Stiffness of Spring", 5, def, v))
                break;
            p[0] = v[0], p[1] = v[1], p[2] = v[2], k[0] = v[3], k[1] = v[4];
        } else {
            ShowMessage(4);
            if ((n1 = PickNodeIndex()) < 0)
                break;
            NodeInfo(n1);
            ShowMessage(4);
            if ((n2 = PickNodeIndex()) < 0)
                break;
            NodeInfo(n2);
            const float def[2] = {LastSpringAxial, LastSpringTorsion};
            if (!RunValues("TESTDLG_SPRING2", "Input Stiffness of Spring", 2, def, k))
                break;
        }
        // Kept before the command runs, so the next dialog offers these values even if this spring
        // is refused.
        LastSpringAxial = k[0];
        LastSpringTorsion = k[1];
        // With option 2, nodes 5 and 9 and stiffnesses 1000 and 0, the line is
        // "SPRING,2,4,8,1000,0,0,0,0".
        done |= Run("SPRING,%d,%d,%d,%g,%g,%g,%g,%g", option, n1, n2, double(k[0]), double(k[1]),
                    double(p[0]), double(p[1]), double(p[2]));
    }
    return done;
}

int DefineGapMenu()
{
    if (FemapRefused())
        return 0;
    Hints(214, 213, 212);
    if (NodeCount <= 0) {
        ReportBox("Please mesh element first,\nthen generate gap element!");
        return 0;
    }
    const int choice = RunRadioChoice("TESTDLG_GAP", "Define Gap Element By");
    if (!choice)
        return 0;
    // The template offers node 2 by coordinates (option 0) or by a second pick (option 2).
    const int option = choice == 211 ? 0 : 2;
    int done = 0;
    while (MeshErrorCode <= 0) {
        int n1 = -1, n2 = 0;
        // v has room for the larger dialog. With option 0 it holds three coordinates, the distance
        // and the friction; with option 2 just v[0] and v[1] are filled, with the distance and the
        // friction.
        float p[3] = {0, 0, 0}, v[5];
        PrintMessage("Pick Node 1 of gap element");
        if ((n1 = PickNodeIndex()) < 0)
            break;
        NodeInfo(n1);
        if (option == 0) {
            PrintMessage("Define coordinates of Node 2, then gap distance in the dialog box");
            const NodeRecord& r = NodeTable[n1];
            const float def[5] = {r.X, r.Y, r.Z, LastGapDistance, LastGapFriction};
            if (!RunValues("TESTDLG_GAP5", "Input Gap Element", 5, def, v))
                break;
            p[0] = v[0], p[1] = v[1], p[2] = v[2];
            // Both branches store the distance and friction in the shared defaults, and the RunGap
            // below reads them from there. They also become the defaults of the next gap, here and
            // in DefineSurfaceGapMenu.
            LastGapDistance = v[3];
            LastGapFriction = v[4];
        } else {
            ShowMessage(122);
            if ((n2 = PickNodeIndex()) < 0)
                break;
            NodeInfo(n2);
            const float def[2] = {LastGapDistance, LastGapFriction};
            if (!RunValues("TESTDLG_GAP2", "Input Gap Element", 2, def, v))
                break;
            LastGapDistance = v[0];
            LastGapFriction = v[1];
        }
        if (RunGap(option, n1, n2, LastGapDistance, LastGapFriction, p)) {
            Print("The gap element from node %d to node %d is defined.", n1 + 1, n2 + 1);
            done = 1;
        }
    }
    return done;
}

int DefineSurfaceGapMenu()
{
    if (FemapRefused())
        return 0;
    Hints(214, 213, 212);
    if (NodeCount <= 0) {
        ReportBox("Please mesh element first,\nthen generate gap element!");
        return 0;
    }
    ui::ShowMessageBox(MainWindow, "Surface Gap",
                       "A gap element is defined by two nodes, the Node 1 and the Node 2.\nThe gap "
                       "direction is from the Node 1 to the Node 2. Please,\n\n1. Pick a surface, "
                       "then\n2. Pick a node on the surface that is the Node 1.\n3. Input the "
                       "coordinates of the node 2 and gap distance.\n\nNOTE:\nThe default "
                       "ccordinates of the node 2 are the coordinates of the node 1",
                       ui::BoxOk, ui::IconInfo);
    PrintMessage("Pick a surface to define gap element.");
    const int s = PickSurfaceIndex();
    if (s < 0)
        return 0;
    int done = 0;
    while (MeshErrorCode <= 0) {
        PrintMessage("Pick Node 1 on the surface");
        const int n1 = PickSurfaceNode(s);
        CancelFlag = 0;
        // PickSurfaceNode is called without a wrapper, so its result is tested against the node
        // table before it is used as an index.
        if (n1 < 0 || n1 >= NodeCount)
            break;
        PrintMessage("Define coordinates of Node 2, then define gap distance in the dialog box");
        const NodeRecord& r = NodeTable[n1];
        const float def[5] = {r.X, r.Y, r.Z, LastGapDistance, LastGapFriction};
        float v[5];
        if (!RunValues("TESTDLG_GAP5", "Input Gap Element", 5, def, v))
            break;
        LastGapDistance = v[3];
        LastGapFriction = v[4];
        // Option 0 means that node 2 is given by the coordinates at the start of v, so its index
        // goes out as a plain 0.
        if (RunGap(0, n1, 0, v[3], v[4], v)) {
            Print("The gap element from the node %d to the node %d is defined. Success.", n1 + 1, 1);
            done = 1;
        }
    }
    return done;
}

// ---- registration ---------------------------------------------------------------------------

namespace {

// Gives a handler without arguments the signature that the menu tables need, and drops the label.
// Each F makes a function of its own, so a plain function pointer can be stored and nothing has to
// be kept alive for it.
template <int (*F)()> int Item(const char*) { return F(); }

struct EditItem {
    const char* Title;
    const char* Label;
    int (*Handler)(const char* label);
};

const EditItem EditItems[] = {
    {"MODIFYMESH", "ModifyNodeByFile", Item<ModifyNodesByFile>},
    {"MODIFYMESH", "SurfaceNodeByFile", Item<SurfaceNodesByFile>},
    {"MODIFYMESH", "SaveSurfaceNode2File", Item<SaveSurfaceNodes>},
    {"MODIFYMESH", "SaveCurveNode2File", Item<SaveCurveNodes>},
    {"MODIFYMESH", "SaveNode2File", Item<SavePickedNodes>},
    {"MODIFYMESH", "ModifySurfaceNode", Item<ModifySurfaceNode>},
    {"MODIFYMESH", "ModifyCurveNode", Item<ModifyCurveNode>},
    {"MODIFYMESH", "Modify Node", Item<ModifyNodeMenu>},
    {"MODIFYMESH", "Delete Node", Item<DeleteNodeMenu>},
    {"MODIFYMESH", "Add Node", Item<AddNodeMenu>},
    {"MODIFYMESH", "Delete Element", Item<DeleteElementMenu>},
    {"MODIFYMESH", "Add Element", Item<AddElementMenu>},
    {"MODIFYMESH", "AddGapByFile", Item<AddGapsByFile>},
    {"MODIFYMESH", "AddNodeByFile", Item<AddNodesByFile>},
    {"MODIFYMESH", "AddElementByFile", Item<AddElementsByFile>},
    {"MODIFYMESH", "ChangeDirection", Item<ChangeDirectionMenu>},
    {"MODIFYMESH", "Mesh De Active", Item<DeactivateMenu>},
    {"MODIFYMESH", "Mesh Re Active", Item<ReactivateMenu>},
    {"MESH", "DeleteGap", Item<DeleteGapItem>},
    {"MESH", "DeleteMass", Item<DeleteMassItem>},
    {"MESH", "DeleteSpring", Item<DeleteSpringItem>},
};

struct EditKeyword {
    const char* Word;
    int (*Executor)();
};

// These are the first words of the command lines composed above. Renaming one here means changing
// the matching Run format too, or the menu's line would no longer find its executor.
const EditKeyword EditKeywords[] = {
    {"MSNODE", ExecMsnode}, {"MNODE", ExecMnode},     {"DNODE", ExecDnode},
    {"ANODE", ExecAnode},   {"DELEM", ExecDelem},     {"AELEM", ExecAelem},
    {"SPRING", ExecSpring}, {"GAP", ExecGap},         {"DSPRING", ExecDspring},
    {"DGAP", ExecDgap},     {"DMASS", ExecDmass},     {"CELEM", ExecCelem},
    {"REVERSURF", ExecReversurf}, {"DEACT", DeactivateEntity}, {"REACT", ReactivateEntity},
};

} // namespace

int RegisterMeshEdit()
{
    // The keywords come first, so the executors are in place before any menu item that composes a
    // line for them is registered.
    for (const EditKeyword& k : EditKeywords)
        BindKeywordExecutor(k.Word, k.Executor);
    for (const EditItem& item : EditItems)
        RegisterMenuAction(item.Title, item.Label, item.Handler);
    // The "ReverseSurf" items of the MESH, BC/Load and FEATURE panels name this handler.
    BindMenuAction("ReverseSurface", Item<ReverseSurfMenu>);
    return 1;
}
