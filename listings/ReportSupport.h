// Helpers shared by the report sources of this folder (not for other areas).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "properties/BcStore.h"
#include "shell/UnitSystems.h"

namespace listings {

inline int Bounded(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

// The number a user sees for a 0-based index (wide, so no index overflows).
inline long long Number(int64_t index) { return static_cast<long long>(index) + 1; }

inline double D(float v) { return static_cast<double>(v); }

// The unit name of a slot of the current unit-name row, read within its field.
inline std::string UnitName(int slot)
{
    const char* w = UnitSlotWord(slot);
    return w ? std::string(w, strnlen(w, UnitWordSize)) : std::string();
}

// The BC/load record at `index`, null outside the table.
inline const BcLoadRecord* BcRecord(int index)
{
    if (!BcLoadTable || index < 0 || index >= BcLoadCount || index >= BcLoadCapacity) return nullptr;
    return &BcLoadTable[index];
}

// Records of the table that may be read (the count bounded by the table's room).
inline int BcRecordsInUse() { return BcLoadTable ? Bounded(BcLoadCount, 0, BcLoadCapacity) : 0; }

inline bool Listed(const BcLoadRecord& r) { return r.Reserved != BcRecordSkipped; }

// The side word of a surface: "top" for side flag 5, "bottom" for 4, `other` otherwise.
inline const char* SideWord(int32_t flag, const char* other)
{
    return flag == 5 ? "top" : (flag == 4 ? "bottom" : other);
}

// The QelLoadTable listing of a field analysis: the title and a blank line, then per group
// (kinds[g], headings[g] = {group heading, column line}, rowKinds[g]: 0 node rows "%d\t%g",
// 1 face rows "%d\t%d\t%g", 2 element rows "%d\t%g", 3 two-value rows) its records, then the
// end line.
void ListQelFieldGroups(const char* title, const int* kinds, const char* const (*headings)[2],
                        const int* rowKinds, int groups);

} // namespace listings
