// The services of other areas that the result store uses (see ResultServices.h).
#include "results/ResultServices.h"

#include <cstdio>
#include <cstring>

#include "exchange/Exchange.h"
#include "platform/ui/ui.h"
#include "properties/BcStore.h"
#include "shell/shell.h"

// Answers the result store's questions about the project and the model, and shows its messages
// while keeping them in a bounded log. A call that shows text first takes a record from NextNotice
// and fills it, then hands the text to the shell or the ui. Most queries read shell globals and
// model tables; those for boundary load cases and initial conditions look in ResultStandin first
// and fall back to the model's data. ResetResultStandins empties both the record and the log.
ResultStandinRecord ResultStandin;
ResultNoticeRecord ResultNotices[ResultNoticeCapacity];
int ResultNoticeCount = 0;

namespace {

// The returned record may be filled until the next call, which can shift the log down by one. Once
// 64 notices are held, the new one takes index 63 again.
ResultNoticeRecord* NextNotice(int kind)
{
    // A full log drops its oldest entry, so the latest notices are always there.
    if (ResultNoticeCount == ResultNoticeCapacity) {
        std::memmove(&ResultNotices[0], &ResultNotices[1],
                     sizeof(ResultNoticeRecord) * (ResultNoticeCapacity - 1));
        --ResultNoticeCount;
    }
    ResultNoticeRecord* n = &ResultNotices[ResultNoticeCount++];
    std::memset(n, 0, sizeof *n);
    n->Kind = kind;
    return n;
}

int CaseFlag(const uint8_t* table, int loadCase)
{
    // Load cases count from 1, so 1 to 51 are looked up and any other number answers 0 without
    // touching the table.
    if (loadCase < 1 || loadCase >= ResultStandinCaseSlots)
        return 0;
    return table[loadCase] != 0;
}

} // namespace

void ResetResultStandins()
{
    std::memset(&ResultStandin, 0, sizeof ResultStandin);
    std::memset(ResultNotices, 0, sizeof ResultNotices);
    ResultNoticeCount = 0;
}

int ResultMessage(int number)
{
    NextNotice(NoticeMessage)->Number = number;
    ShowMessage(number);
    return 1;
}

int ResultPrint(const char* text)
{
    std::snprintf(NextNotice(NoticePrint)->Text, ResultNoticeTextSize, "%s", text ? text : "");
    return PrintMessage(text ? text : "");
}

int ResultInfoBox(const char* caption, const char* text)
{
    ResultNoticeRecord* n = NextNotice(NoticeBox);
    std::snprintf(n->Caption, sizeof n->Caption, "%s", caption ? caption : "");
    std::snprintf(n->Text, ResultNoticeTextSize, "%s", text ? text : "");
    // The box shows the caption as logged, cut to 31 characters, but gets the text in full even
    // where the log keeps just its first 159.
    ui::ShowMessageBox(MainWindow, n->Caption, text ? text : "", ui::BoxOk, ui::IconInfo);
    return 1;
}

const char* ResultProjectName() { return ProjectName; }
int ResultVfdFlag() { return ProjectState.VfdResultFlag; }
int ResultFemapLinkMode() { return ProjectState.FemapLinkMode; }

int ResultFemapNodeDefined(int32_t node)
{
    if (node < 0 || node >= NodeCount)
        return 0;
    if (FemapNodeDefined)
        return FemapNodeDefined[node];
    // A FEMAP project opened again: the nodes read from the neutral file carry their ids.
    return NodeFlagTable && NodeFlagTable[node].FemapId > 0 ? 1 : 0;
}

int ResultDxfMeshModel() { return ProjectState.DxfMeshModel; }
int ResultInputFileMode() { return InputFileMode; }
int ResultAnalysisType() { return AnalysisType; }
int ResultDynamicStressStep() { return ResultStandin.DynamicStressStep; }
int ResultQelLoadCaseUsed(int loadCase)
{
    if (loadCase < 1 || !QelLoadTable)
        return 0;
    for (int32_t i = 0; i < QelLoadCount; ++i)
        if (QelLoadTable[i].LoadCase == loadCase)
            return 1;
    return 0;
}

int ResultHighestQelLoadCase()
{
    int highest = 0;
    for (int32_t i = 0; QelLoadTable && i < QelLoadCount; ++i)
        if (QelLoadTable[i].LoadCase > highest)
            highest = QelLoadTable[i].LoadCase;
    return highest;
}

int ResultBcLoadCaseUsed(int loadCase)
{
    if (CaseFlag(ResultStandin.BcLoadCases, loadCase))
        return 1;
    for (int32_t i = 0; BcLoadTable && i < BcLoadCount; ++i)
        if (BcLoadTable[i].LoadCase == loadCase)
            return 1;
    return 0;
}

int ResultInitialConditionCount()
{
    // A positive count in the record wins; zero or less falls through to the model's own count.
    return ResultStandin.InitialConditionCount > 0 ? ResultStandin.InitialConditionCount : InitialConditionCount;
}

int ResultSetPromptUnit(int unit)
{
    PromptUnitIndex = unit;
    return 1;
}
