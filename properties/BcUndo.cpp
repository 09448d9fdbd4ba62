// Deleting every boundary condition and load at once (DALLBC) and undoing the last definition
// (BCUNDO), with their BC/Load panel items.
#include <cstdio>
#include <cstring>

#include "properties/BcCommands.h"
#include "properties/BcPlot.h"
#include "properties/BcServices.h"
#include "properties/BcStore.h"
#include "shell/CommandLine.h"
#include "shell/Dispatcher.h"
#include "shell/MenuActions.h"
#include "shell/Messages.h"

namespace {

// What the message of BCUNDO calls each kind (1 to 22), with the entity phrase in place of %s.
const char* const KindTexts[] = {
    "",                            "Constraint %s",          "Multiple Constraint %s",
    "Displacement %s",             "Force %s",               "Pressure %s",
    "Temperature (structure) %s",  "Gravity %s",             "Centrifugal %s",
    "Temperature (thermal) %s",    "Convection %s",          "Radiation %s",
    "Nodal heat %s",               "Heat flow %s",           "Heat generation %s",
    "Seepage head %s",             "Nodal flow %s",          "Recharge %s",
    "Flow generation %s",          "Voltage %s",             "Nodal current %s",
    "Current %s",                  "Current generation %s",
};
// Counts the empty entry 0 as well, giving 23, so kinds 1 to 22 index the list directly. The
// position of a text is its kind number, and a text inserted in the middle would rename every kind
// after it.
constexpr int KindTextCount = static_cast<int>(sizeof KindTexts / sizeof KindTexts[0]);

// Describes an undo from the newest record `r`. It reads that record's kind and entity, so it has
// to run before the record is cleared.
void UndoMessage(const BcLoadRecord& r, int n, char* out, int size)
{
    // These three kinds can come as a group over one area, so two or more are reported by count.
    // Any other group is described by its newest record alone.
    if (n >= 2 && (r.Kind == BcKindConstraint || r.Kind == BcKindForce || r.Kind == BcKindNodalHeat)) {
        const char* text = r.Kind == BcKindConstraint ? "%d Constraints at the nodes in the area removed."
                         : r.Kind == BcKindForce      ? "%d Force at nodes in the area removed."
                                                      : "%d Nodal heat at nodes in the area removed.";
        std::snprintf(out, static_cast<std::size_t>(size), text, n);
        return;
    }
    // Stays empty for key points, volumes and the whole part, and the message then ends after the
    // kind's name.
    char phrase[64] = "";
    const int one = r.EntityIndex + 1;
    if (r.EntityType == 2)
        std::snprintf(phrase, sizeof phrase, "nn the curve %d has been removed", one);
    else if (r.EntityType == 4)
        std::snprintf(phrase, sizeof phrase, "on the surface %d has been removed", one);
    else if (r.EntityType == 6)
        std::snprintf(phrase, sizeof phrase, "at the node %d has been removed", one);
    // Kinds without a name of their own in the list above still say what went.
    const char* text = r.Kind >= 1 && r.Kind < KindTextCount ? KindTexts[r.Kind]
                     : r.Kind == BcKindVaryingPressure        ? "Varying pressure %s"
                     : r.Kind == BcKindSurfaceRadiation       ? "Surface to surface radiation %s"
                     : r.Kind == BcKindDynamicDisplacement    ? "Dynamic load %s"
                                                              : "BC/Load %s";
    std::snprintf(out, static_cast<std::size_t>(size), text, phrase);
}

int UndoAction(const char*) { return UndoBcLoads(); }
int DeleteAllAction(const char*) { return DeleteAllBcLoads(); }

} // namespace

// Clears the full capacity, not just the counted records, and keeps the storage. The count drops
// before the redraw, which therefore finds an empty table.
int ExecDallbc()
{
    if (BcLoadTable)
        std::memset(static_cast<void*>(BcLoadTable), 0, sizeof(BcLoadRecord) * BcLoadCapacity);
    BcLoadCount = 0;
    BcServices.RedrawBcLoads();
    return 1;
}

// Treats the end of the table as the newest definitions and cuts `n` records off it. A refused
// argument or too large a number leaves the table unchanged.
int ExecBcundo()
{
    if (!BcLoadTable || BcLoadCount <= 0)
        return 0;
    int n = 0;
    if (!GetIntArg(&n, 0, 1, BcLoadCapacity, "Number of BC/Load", 0))
        return 0;
    // Without this test the clearing below would start before the table: with 3 records and n = 5
    // it would begin at entry -2.
    if (n > BcLoadCount) {
        std::snprintf(MessageBuffer, sizeof MessageBuffer,
                      "Error: Only %d BC/Load records exist; %d cannot be undone.",
                      static_cast<int>(BcLoadCount), n);
        PrintMessage(MessageBuffer);
        return 0;
    }
    char text[MessageBufferSize];
    UndoMessage(BcLoadTable[BcLoadCount - 1], n, text, sizeof text);
    PrintMessage(text);
    // With 10 records and n = 3, entries 7, 8 and 9 are zeroed and the count becomes 7.
    std::memset(static_cast<void*>(BcLoadTable + (BcLoadCount - n)), 0, sizeof(BcLoadRecord) * std::size_t(n));
    BcLoadCount -= n;
    BcServices.RedrawBcLoads();
    return 1;
}

// Works out how many records the last definition made, then leaves the removal to ExecBcundo
// through the command line.
int UndoBcLoads()
{
    if (!BcLoadTable || BcLoadCount <= 0)
        return 0;
    // Records made together over one picked area carry its id: they go together.
    const int area = BcLoadTable[BcLoadCount - 1].AreaId;
    int n = 1;
    // Walks back while the id matches: ids ending in 4, 7, 7, 7 give n = 3. The bound on n keeps
    // the index at 0 or above, and an id of 0 takes one record only.
    if (area > 0) {
        while (n < BcLoadCount && BcLoadTable[BcLoadCount - 1 - n].AreaId == area)
            ++n;
        if (AreaIdCounter > 0) --AreaIdCounter;
    }
    char line[40];
    std::snprintf(line, sizeof line, "BCUNDO,%d", n);
    RunCommand(line);
    return 1;
}

int DeleteAllBcLoads()
{
    RunCommand("DALLBC");
    PrintMessage("All boundary conditions and loads are deleted. Done");
    return 1;
}

// Both menu actions issue their keyword as a command, so the keywords must be bound before a menu
// item is used.
int RegisterBcUndoActions()
{
    BindKeywordExecutor("DALLBC", ExecDallbc);
    BindKeywordExecutor("BCUNDO", ExecBcundo);
    BindMenuAction("UndoBcLoad", UndoAction);
    BindMenuAction("DeleteAllBcLoad", DeleteAllAction);
    return 1;
}
