// The steps the BC/Load definition handlers share: the choice menu, the picking loops that
// run one command line per picked entity, the menu items that pick whole entities, and the
// one-value prompt.
#pragma once

#include <cstdio>
#include <cstring>
#include <span>

#include "graphics/GeometryDraw.h"
#include "graphics/MeshDraw.h"
#include "graphics/Picking.h"
#include "mesh/MeshDisplay.h"
#include "platform/ui/ui.h"
#include "properties/BcDefine.h"
#include "properties/BcMenus.h"
#include "properties/BcServices.h"
#include "properties/BcStore.h"
#include "results/NodePicking.h"
#include "shell/CommandLine.h"
#include "shell/Dialogs.h"
#include "shell/Dispatcher.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/Settings.h"
#include "shell/Tables.h"

namespace bcdefine {

inline int Femap() { return BcServices.FemapLinkMode ? BcServices.FemapLinkMode() : 0; }
inline int Choose(const char* title) { return BcServices.ChooseInMenu && BcServices.ChooseInMenu(title); }
inline int Picked(const char* title, const char* label)
{
    return BcServices.IsMenuItemPicked && BcServices.IsMenuItemPicked(title, label);
}
inline void ClearWindow()
{
    if (BcServices.ClearScreen) BcServices.ClearScreen();
}
inline void Hints(int a, int b, int c)
{
    ShowHint(a);
    ShowHint(b);
    ShowHint(c);
}
inline int Refuse()
{
    FemapModeNotice();
    return 0;
}
inline void ErrorBox(const char* caption, const char* text)
{
    ui::ShowMessageBox(MainWindow, caption, text, ui::BoxOk, ui::IconInfo);
}
// Steps 1 to 3 of a definition: the cleared window, the hints, the refusal of a model linked
// to FEMAP, and the choice menu. 0 when the command ends there.
inline int Begin(int hint1, int hint2, int hint3, const char* title)
{
    ClearWindow();
    Hints(hint1, hint2, hint3);
    if (Femap() == 1) return Refuse();
    return Choose(title);
}

// Message 2 when a line was run, else message 0.
inline void EndOfLoop(int ran) { ShowMessage(ran > 0 ? 2 : 0); }

// The picking word goes back to 0 when a handler returns, however it returns.
struct PickWord {
    ~PickWord() { ActiveBcCommand = 0; }
};

// The default text of a value prompt: the number with a decimal point ("0.0", "25.0").
inline void DefaultValueText(char* out, int size, double v)
{
    std::snprintf(out, static_cast<std::size_t>(size), "%g", v);
    if (!std::strpbrk(out, ".eEna")) {
        const std::size_t n = std::strlen(out);
        if (n + 2 < static_cast<std::size_t>(size)) std::memcpy(out + n, ".0", 3);
    }
}

// The one-value dialog with `label` as its caption. 1 answered, 0 cancelled or not a number.
inline int AskValue(float* out, double def, const char* label, int unit)
{
    PromptUnitIndex = unit;
    PromptListKind = 0;
    DefaultValueText(DialogFieldTable[1].DefaultText, DialogTextSize, def);
    char answer[DialogTextSize];
    if (!PromptValue(answer, sizeof answer, label)) return 0;
    return ReadDialogValue(answer, def, out);
}

// What ended a picking loop.
enum LoopEnd { LoopRefused = 0, LoopEnded = 1, LoopNoPick = 2 };

// Picks and runs: `pick` gives the next entity (-1 ends), `compose` writes its line and success
// text (0: a dialog of the pick was cancelled). A repeated loop ends at the first -1
// (LoopEnded); a single pick gives LoopEnded, or LoopNoPick when nothing was picked. A cancel
// or a refused line gives LoopRefused; the lines run before it stay.
template <class Pick, class Compose>
inline int PickAndRun(int repeat, int code, const char* word, int* ran, Pick pick, Compose compose)
{
    for (;;) {
        ActiveBcCommand = repeat ? code : 0;
        const int e = pick();
        if (e < 0) return repeat ? LoopEnded : LoopNoPick;
        char line[200] = "";
        char text[MessageBufferSize] = "";
        if (!compose(e, line, static_cast<int>(sizeof line), text, static_cast<int>(sizeof text)))
            return LoopRefused;
        if (!RunCommand(line)) return LoopRefused;
        ++*ran;
        PrintMessage(text);
        if (!repeat) return LoopEnded;
        PickNextPrompt(word);
    }
}



// The node pickers of the three ways to a node.
inline int PickModelNode()
{
    RedrawMesh();
    const int n = PickNode(CurrentWindowIndex);
    if (n >= 0) NodeEcho(n);
    return n;
}

// A curve, then its nodes marked. -1 when none was picked.
inline int PickCurveFirst()
{
    ClearElementDisplay();
    DrawCurves(CurrentWindowIndex);
    ActiveBcCommand = 0;
    const int c = PickCurve(CurrentWindowIndex);
    if (c < 0) return -1;
    CurveInfo(c);
    HighlightCurveNodes(c);
    return c;
}

inline int PickSurfaceFirst()
{
    ClearElementDisplay();
    DrawSurfaces(CurrentWindowIndex);
    ActiveBcCommand = 0;
    const int s = PickSurface(CurrentWindowIndex);
    if (s < 0) return -1;
    SurfaceInfo(s);
    ShowSurfaceElements(s);
    HighlightSurfaceNodes(s);
    return s;
}


// An item whose entity is picked whole (key point, curve, surface, volume) or a node of the
// model.
struct WholeItem {
    const char* Label;
    int Type;
    const char* Prompt;
    const char* Done;   // the success text, with the entity number
    const char* Word;   // of PickNextPrompt
};

// Picks an entity of the type in the current window and shows its information line.
inline int PickEntity(int type)
{
    const int w = CurrentWindowIndex;
    int i = -1;
    int (*info)(int) = nullptr;
    switch (type) {
    case BcEntityKeyPoint: i = PickKeyPoint(w), info = KeyPointInfo; break;
    case BcEntityCurve: i = PickCurve(w), info = CurveInfo; break;
    case BcEntitySurface: i = PickSurface(w), info = SurfaceInfo; break;
    case BcEntityVolume: i = PickVolume(w), info = VolumeInfo; break;
    case BcEntityNode: return PickModelNode();
    default: return -1;
    }
    if (i >= 0) info(i);
    return i;
}

// What an entity of the type is picked on.
inline void DrawPickable(int type)
{
    const int w = CurrentWindowIndex;
    if (type == BcEntityNode) {
        RedrawMesh();
        return;
    }
    if (type == BcEntitySurface) {
        DrawSurfaces(w);
        return;
    }
    if (type == BcEntityCurve) ShowStatus(1);
    DrawCurves(w);
    if (type == BcEntityKeyPoint) DrawKeyPoints(w);
}

// Draws, prompts and runs the loop of a whole-entity item; `line` (type, index, out, size)
// writes the command line, 0 when a dialog of it was cancelled.
template <class Line>
inline int RunWholeItem(const WholeItem& e, int repeat, int code, int* ran, Line line)
{
    DrawPickable(e.Type);
    PrintMessage(e.Prompt);
    return PickAndRun(repeat, code, e.Word, ran, [&e] { return PickEntity(e.Type); },
                      [&e, &line](int i, char* l, int ls, char* text, int ts) {
                          if (!line(e.Type, i, l, ls)) return 0;
                          std::snprintf(text, static_cast<std::size_t>(ts), e.Done, i + 1);
                          return 1;
                      });
}

// The items of a definition menu that pick whole entities, as one handler reads them.
struct EntityMenu {
    const char* Title;
    const WholeItem* Node = nullptr;   // none, or the handler picks its nodes its own way
    int NodeRepeat = 1;
    std::span<const WholeItem> Items;  // edge, surface, volume
    int Code = 0;                      // the pick code of the repeated loops
    int* LastEntity = nullptr;         // kept: the type of the last item run
    // Set by the line maker when a dialog of its own was cancelled.
    const int* EndsLoopOnRefusal = nullptr;
};

// A marked node item runs its loop and ends the command with message 2 or 0. Then each marked
// item runs its loop, repeated in the repeat mode (a volume never), and a repeated loop ends the
// command the same way; a refused line ends it at once (with the loop's message when the line
// maker's own dialog was cancelled). Nothing marked gives the geometry prompt, unless a last
// entity is kept and some item has been run before. `line` (type, index, out, size) writes the
// command line, 0 when a dialog of it was cancelled.
template <class Line>
inline int RunEntityItems(const EntityMenu& m, Line line)
{
    int ran = 0, any = 0;
    if (m.Node && Picked(m.Title, m.Node->Label)) {
        if (m.LastEntity) *m.LastEntity = m.Node->Type;
        if (RunWholeItem(*m.Node, m.NodeRepeat, m.Code, &ran, line) == LoopRefused) return 0;
        EndOfLoop(ran);
        return 0;
    }
    const int repeat = RepeatFlag == 1;
    for (const WholeItem& e : m.Items) {
        if (!Picked(m.Title, e.Label)) continue;
        any = 1;
        if (m.LastEntity) *m.LastEntity = e.Type;
        const int loop = repeat && e.Type != BcEntityVolume;
        if (RunWholeItem(e, loop, m.Code, &ran, line) == LoopRefused) {
            if (m.EndsLoopOnRefusal && *m.EndsLoopOnRefusal) EndOfLoop(ran);
            return 0;
        }
        if (loop) {
            EndOfLoop(ran);
            return 0;
        }
    }
    if (any || (m.LastEntity && *m.LastEntity != 0)) return 1;
    TypeNotDefinedPrompt("geometry");
    return 0;
}

// The line of a definition that names the entity only, "KEYWORD,type,index,": the trailing
// comma adds no token, and the executor asks the value.
inline auto EntityOnlyLine(const char* keyword)
{
    return [keyword](int type, int i, char* out, int size) {
        std::snprintf(out, static_cast<std::size_t>(size), "%s,%d,%d,", keyword, type, i);
        return 1;
    };
}

// A definition of that kind: its choice menu, hints, keyword and items.
struct EntityDefinition {
    const char* Title;
    int Hints[3];
    const char* Keyword;
    int Code;
    WholeItem Node;
    std::span<const WholeItem> Items;
};

inline int DefineOnEntities(const EntityDefinition& d)
{
    PickWord word;
    if (!Begin(d.Hints[0], d.Hints[1], d.Hints[2], d.Title)) return 0;
    return RunEntityItems({.Title = d.Title, .Node = &d.Node, .Items = d.Items, .Code = d.Code},
                          EntityOnlyLine(d.Keyword));
}

} // namespace bcdefine
