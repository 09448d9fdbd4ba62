// The material library: a text file in the program folder that lists named materials with
// their properties in the five unit systems, its reader, look-up, appender and remover.
//
// Format: a block begins with a line whose first token starts with "MATL:" (second token
// unused, the name is the rest of the line's tokens joined by single blanks) and ends with a
// line whose first token starts with "ENDMA". Each line between is one property: its name, then
// its value in unit systems 0 to 4, each followed by a unit text, except "NUXY" and "GAMMA",
// which carry five bare values. Tokens are separated by blanks, tabs and commas; lines of
// fewer than four characters and lines outside blocks are ignored.
#pragma once

#include <cstdint>

inline constexpr int LibraryCapacity = 8000;     // entries room; 8000 blocks are refused
inline constexpr int LibraryNameSize = 104;
inline constexpr int LibraryPropertySlots = 20;
inline constexpr int LibraryPropertyNameSize = 20;
inline constexpr int LibraryValueSize = 20;
inline constexpr int LibraryUnitSize = 40;
inline constexpr int LibraryUnitSystems = 5;
inline constexpr int LibraryLineSize = 200;      // at most 199 characters a line
inline constexpr int SplitSlotCount = 12;
inline constexpr int SplitSlotSize = 40;

struct MaterialLibraryEntry {
    char Name[LibraryNameSize];
    char PropertyNames[LibraryPropertySlots][LibraryPropertyNameSize];
    char Values[LibraryPropertySlots][LibraryUnitSystems][LibraryValueSize];
    char Units[LibraryPropertySlots][LibraryUnitSystems][LibraryUnitSize];
    int16_t PropertyCount;
};

struct MaterialLibraryTable {
    MaterialLibraryEntry* Entries;   // null while no flow has the library loaded
    int32_t Count;
};
extern MaterialLibraryTable MaterialLibrary;

// Reference constants of one material in the five unit systems, from which the appender
// takes its conversion factors (E, NU, G, ALPHA, DENS, K, C; NU and G unused).
struct UnitReferenceRow {
    double E, Nu, G, Alpha, Dens, K, C;
};
extern const UnitReferenceRow UnitReferenceTable[LibraryUnitSystems];

// Reads MaterialLibraryPath into MaterialLibrary. 1 read; 0 refused with a message (file
// missing: message 150; 8000 blocks or more: the overflow box; a line that does not fit the
// format's bounds: its number), nothing left loaded.
int ReadMaterialLibrary();
// Releases what ReadMaterialLibrary loaded. Returns 1.
int ReleaseMaterialLibrary();
// Value of the property in the current UnitSystem (0 and result 0 when the entry has no such
// property, the index is outside the library or the unit system has no column).
int GetLibraryProperty(float* value, int entry, const char* name);
// The same in a given unit system.
int GetLibraryPropertyIn(float* value, int entry, const char* name, int unitSystem);
// Rewrites the library without the blocks of that name. 1 rewritten, 0 refused (the file as
// it was).
int RemoveLibraryMaterial(const char* name);
// Offers the material (values in the current UnitSystem) to the library: after a Yes it is
// written first in the file, converted into every unit system. 1 written or nothing to write
// (user-defined units), 0 declined or failed (the file as it was).
int AppendLibraryMaterial(double ex, double nuxy, double alpx, double dens, double kx, double c,
                          double ke, double ks, double etan, double yds, const char* name);
// Splits a line into the slots (SplitSlotCount of SplitSlotSize characters). Returns the number
// of tokens found; tokens beyond the slots are counted but not stored, and a token longer than
// a slot is cut to it (*tooLong set to 1 when given).
int SplitLine(const char* line, char slots[][SplitSlotSize], int* tooLong = nullptr);
// The library dialog's list filler: one row per entry, by name.
int FillMaterialList(int dialog);   // a ui::WindowId
