// The FEMAP neutral blocks of the boundary conditions: constraint sets (506), load sets (507)
// and functions (420).
#include <cstdlib>
#include <cstring>

#include "exchange/Exchange.h"
#include "shell/shell.h"

namespace {

// Reads blocks 506, 507 and 420 one line per call. The place inside each block is kept in the one
// State object, so lines must arrive in file order and ResetNeutralLoadReaders must run before
// another import. Each reader returns 1 to go on and -1 to stop, and writes into the FEMAP tables,
// which must be allocated by then. Constraints and loads look up nodes and elements by FEMAP id,
// so those blocks have to be read first.
struct LoadReaderState {
    int ConstraintLine;    // 0 set id, 1 title, 2 the lists
    int ConstraintList;    // 1 to 5
    int32_t ConstraintSet;
    int LoadLine;          // 0 to 20 the set's header lines, 21 the lists
    int LoadList;          // 1 to 4
    int EntryLine;         // line within a list entry
    int32_t LoadSet;
    int GravityFlag, RotationFlag;
    int FunctionLine;      // 0 id, 1 title, 2 points
    int32_t Function;      // position id - 1
    int32_t PointCount;
};
LoadReaderState State;

using Fields = NeutralLineFields;

// Matches the MaxNodes + 1 records that AllocateFemapTables gives the load table; without nodes no
// load is accepted.
int32_t LoadRoom() { return MaxNodes > 0 ? MaxNodes + 1 : 0; }

} // namespace

void ResetNeutralLoadReaders() { State = LoadReaderState{}; }

// ---- block 506 ----------------------------------------------------------------------------

int ReadNeutralConstraints(const char* line)
{
    Fields f(line);
    if (State.ConstraintLine == 0) {
        State.ConstraintSet = f.Int();
        if (State.ConstraintSet > MaxNodes)
            return -1;
        State.ConstraintLine = 1;
        return 1;
    }
    if (State.ConstraintLine == 1) {
        State.ConstraintLine = 2;   // the title
        State.ConstraintList = 1;
        return 1;
    }
    const int32_t first = f.Int();
    // A -1 closes the current list. The fifth one takes the counter to 6 and closes the set, so
    // the next line is read as a new set id.
    if (first == -1) {
        if (++State.ConstraintList > 5) {
            State.ConstraintLine = 0;   // the set ends
            State.ConstraintList = 0;
        }
        return 1;
    }
    // Lists 2 to 5 are passed over line by line until their -1.
    if (State.ConstraintList != 1)
        return 1;
    // A nodal constraint: the node is named by its FEMAP id.
    const int32_t node = FemapNodeNumber(first);
    if (first <= 0 || node <= 0)
        return -1;
    f.Int();
    f.Int();
    FemapNodeRecord& r = FemapNodeTable[node - 1];
    r.ConstraintMarker = 0;
    // Flags 1 1 1 0 0 0 turn Dof into 111000 as characters and raise FixedDofCount by 3. Another
    // value leaves its character as it was.
    for (int d = 0; d < 6; ++d) {
        const int32_t v = f.Int();
        if (v == 0) {
            r.Dof[d] = '0';
        } else if (v == 1) {
            r.Dof[d] = '1';
            r.ConstraintSet = State.ConstraintSet;
            ++FixedDofCount;
        }
    }
    return 1;
}

// ---- block 507 ----------------------------------------------------------------------------

namespace {

// The next free record of the load table; null when the table is full.
FemapLoadRecord* NextLoad()
{
    // The record is not claimed until FemapLoadCount goes up, so every line of one entry gets the
    // same record.
    const int n = ProjectHeader.FemapLoadCount;
    if (n >= LoadRoom() || n >= 0xFFFF)
        return nullptr;
    return &FemapLoadTable[n];
}

// For these types the entity is an element and Line2[0] holds its face number; type 43 is not
// among them.
int IsFaceLoad(int32_t type) { return type == 42 || (type >= 44 && type <= 47); }

} // namespace

// Works on the record still being filled, so it must run before FemapLoadCount is raised. A load
// that is not on a face, or whose element is unknown, is left alone.
int ConvertLoadFaceNumber()
{
    FemapLoadRecord* r = NextLoad();
    if (!r || !IsFaceLoad(r->LoadType))
        return 1;
    const int32_t element = FemapElementNumber(r->EntityId);
    if (element <= 0 || element > ElementCount)
        return 1;
    const int32_t code = ElementTable[element - 1].TypeCode;
    int32_t& face = r->Line2[0];
    // Faces are renumbered from 0 in another order: face 2 becomes 0 for codes 97 and 99, but 5
    // for the others. A face outside the table's range keeps its value.
    if (code == 97 || code == 99) {
        static const int32_t map[5] = {-1, 3, 0, 1, 2};
        if (face >= 1 && face <= 4)
            face = map[face];
    } else {
        static const int32_t map[7] = {-1, 4, 5, 0, 1, 2, 3};
        if (face >= 1 && face <= 6)
            face = map[face];
    }
    return 1;
}

int ReadNeutralLoads(const char* line)
{
    Fields f(line);
    const int at = State.LoadLine;
    if (at <= 20) {
        switch (at) {
            case 0:
                State.LoadSet = f.Int();
                if (State.LoadSet > MaxNodes)
                    return -1;
                break;
            case 2:
                f.Int();
                f.Real();
                f.Int();
                State.GravityFlag = f.Int();
                State.RotationFlag = f.Int();
                break;
            // The vector goes into the next free record without claiming it; the load entry that
            // follows fills the same record.
            case 3:
            case 6: {
                const int flag = at == 3 ? State.GravityFlag : State.RotationFlag;
                FemapLoadRecord* r = NextLoad();
                if (flag == 1 && r) {
                    double* v = at == 3 ? r->Gravity : r->Rotation;
                    for (int i = 0; i < 3; ++i)
                        v[i] = f.Real();
                }
                break;
            }
            default: break;
        }
        State.LoadLine = at + 1;
        if (at == 20) {
            State.LoadList = 1;
            State.EntryLine = 0;
        }
        return 1;
    }
    // The lists: an entry's first line that begins with -1 ends its list.
    if (State.EntryLine == 0 && NeutralLeadingInt(line) == -1) {
        // Only the first line of an entry is tested, so a -1 leading one of its later lines is
        // read as data. The fourth list end closes the set.
        if (++State.LoadList > 4) {
            State.LoadLine = 0;   // the set ends
            State.LoadList = 0;
        }
        return 1;
    }
    const int entry = State.EntryLine;
    switch (State.LoadList) {
        case 1: {
            FemapLoadRecord* r = NextLoad();
            if (!r)
                return -1;
            if (entry == 0) {
                const int32_t id = f.Int();
                const int32_t type = f.Int();
                // The entity is named by its FEMAP id: it must be a node or element read.
                const int known = IsFaceLoad(type)
                    ? FemapElementNumber(id) > 0
                    : (FemapNodeNumber(id) > 0 || FemapElementNumber(id) > 0);
                if (id <= 0 || !known)
                    return -1;
                r->SetId = State.LoadSet;
                r->EntityId = id;
                r->LoadType = type;
            } else if (entry == 1) {
                for (int32_t& v : r->Line2)
                    v = f.Int();
            } else if (entry == 2) {
                for (double& v : r->Values)
                    v = f.Real();
            } else if (entry == 3) {
                for (int32_t& v : r->Functions)
                    v = f.Int();
            }
            // An entry takes seven lines, 0 to 6, and the last three store nothing. The face is
            // converted before the count goes up, because NextLoad would otherwise return the
            // record after this one.
            if (entry == 6) {
                ConvertLoadFaceNumber();
                ++ProjectHeader.FemapLoadCount;
                State.EntryLine = 0;
            } else {
                State.EntryLine = entry + 1;
            }
            return 1;
        }
        case 2:
            // Entries of list 2 take 19 lines each, and none of their values are kept.
            State.EntryLine = entry == 18 ? 0 : entry + 1;
            return 1;
        // Each entry is a single line, so EntryLine stays 0 and the record is claimed at once.
        // Type 999 is assigned here, not read from the file.
        case 3: {
            FemapLoadRecord* r = NextLoad();
            if (!r)
                return -1;
            const int32_t id = f.Int();
            f.Int();
            f.Int();
            const double temperature = f.Real();
            if (id <= 0 || FemapNodeNumber(id) <= 0)
                return -1;
            r->SetId = State.LoadSet;
            r->EntityId = id;
            r->LoadType = 999;
            r->Values[0] = temperature;
            ++ProjectHeader.FemapLoadCount;
            return 1;
        }
        default:
            return 1;
    }
}

// ---- block 420 ----------------------------------------------------------------------------

int ReadNeutralFunctions(const char* line)
{
    Fields f(line);
    if (State.FunctionLine == 0) {
        const int32_t id = f.Int();
        const int32_t type = f.Int();
        // The id doubles as the position in the table, id 1 being record 0, so it has to lie
        // within the table.
        if (id < 1 || id > FemapFunctionRecords)
            return -1;
        FemapFunctionRecord& r = FemapFunctionTable[id - 1];
        r.Index = id - 1;
        r.FunctionType = type;
        // The count is the highest id read, not the number of functions: id 5 alone gives 5.
        if (ProjectHeader.FemapFunctionCount < id)
            ProjectHeader.FemapFunctionCount = uint16_t(id);
        State.Function = id - 1;
        State.PointCount = 0;
        State.FunctionLine = 1;
        return 1;
    }
    FemapFunctionRecord& r = FemapFunctionTable[State.Function];
    if (State.FunctionLine == 1) {
        std::memset(r.Title, 0, sizeof r.Title);
        std::snprintf(r.Title, sizeof r.Title, "%s", line);
        State.FunctionLine = 2;
        return 1;
    }
    const int32_t index = f.Int();
    if (index == -1) {
        r.PointCount = State.PointCount;
        State.FunctionLine = 0;
        return 1;
    }
    if (index < 0 || index >= FemapPointLimit)
        return -1;
    // A point is stored at the index its line names, while PointCount counts lines; the two agree
    // when indices run from 0 without gaps.
    r.X[index] = f.Real();
    r.Y[index] = f.Real();
    ++State.PointCount;
    return 1;
}
