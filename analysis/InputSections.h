// The pieces of the analysis input file writer that the section writers share: the running
// property-set number, the extra element counts of the sizing file, the material, property and
// element block writers, and the line fitting that keeps a line within the engine's columns.
#pragma once

#include <cstdint>
#include <cstdio>

// Columns of a line that the engine reads; nothing the writer puts beyond them is seen.
inline constexpr int InputLineColumns = 90;

// Running number of "*GPROP" blocks of the current input file: reset by WriteGeomPropsSection
// (which ends it at the property group count), advanced by the gap, mass and spring blocks.
extern int32_t GeomPropSetNumber;
// Extra elements of the current input file, numbered after the element table (sizing file).
extern int32_t GapGroupCount;
extern int32_t MassElementCount;
extern int32_t SpringElementCount;

// Writes `head` and the values as one line, each value as "%g" followed by `separator` (the
// last one only when trailingSeparator is 1), then "\n". When the line would pass
// InputLineColumns, the values are written with fewer significant digits (down to 2) until
// it fits, so that the engine never loses a value. 1 done, 0 a write failed.
int WriteFittedValues(FILE* file, const char* head, const double* values, int count,
                      char separator, int trailingSeparator);

// "*MPROP" blocks (one per material group).
int WriteIsotropicMaterial(FILE* file, int group);
int WriteOrthotropicMaterial(FILE* file, int group);

// "*GPROP" value lines of a plain group (layout 0) and of a layered shell (layout 1).
int WriteGeomPropValues(FILE* file, int group, int valueCount, int releaseFlag);
int WriteLayeredGeomProp(FILE* file, int group, int valueCount);
// The end-release code of value position 6 or 7 (1-based) of property group `group` as
// "dddddd," into text (at least 8 characters): all "0" unless releaseFlag is set, then
// character k is "1" when bit k-1 of the value (truncated to an integer) is set. Returns 1.
int ConstraintCodeString(int position, int group, char* text, int releaseFlag);

// "*ELEMENTS" pieces.
int CountGapGroups();
int CheckElementsDefined();
// Material, property (0-based, -1 none) and first option of a group from its carrying entity.
int GroupEntityProps(int group, int* material, int* property, int* option);
// 0 when some property group is a one-element group of that element (index), else 1.
int GeomPropLinkFree(int element);
