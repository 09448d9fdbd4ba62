// The structural boundary-condition reports: loads by load case, constraints with the multiple
// point constraints, dynamic displacements and accelerations; their entity and direction line
// writers; and, for a project read from its analysis input file, the listings of the
// QelLoadTable.
#include <vector>

#include <cstdio>

#include "analysis/ControlRecord.h"
#include "listings/Listings.h"
#include "listings/ReportSupport.h"

using namespace listings;

namespace {

// Turns boundary-condition and load records into the text lines of the load, constraint and
// dynamic reports. Each report first empties the shared line store, then takes one of two paths:
// with InputFileMode 2 it reads QelLoadTable, otherwise it walks BcLoadTable. On the BcLoadTable
// path, ListGroup picks the records of one kind and a callback writes the lines of each, mostly an
// entity line followed by a direction line. On the QelLoadTable path, ListQelGroup does the same,
// but its rows are composed straight from the record. Lines are only ever appended, so the order
// of calls is the order the reader sees.
inline constexpr int LoadCaseLimit = 50;

// The line of an entity type among the five columns key point, curve, surface, node, volume
// (null: no line for that type).
struct EntityFormats {
    // The tables below fill this struct by position, so the five texts must keep the field order.
    // Moving a field without moving the texts would still compile and print the wrong word for the
    // entity.
    const char* KeyPoint;
    const char* Curve;
    const char* Surface;
    const char* Node;
    const char* Volume;
};

// Null comes back in two cases, a type outside the five and a type whose column is null.
// EntityLine treats both as "add nothing", so callers pass the result on unchecked.
const char* FormatOf(const EntityFormats& f, int type)
{
    switch (type) {
        case BcEntityKeyPoint: return f.KeyPoint;
        case BcEntityCurve: return f.Curve;
        case BcEntitySurface: return f.Surface;
        case BcEntityNode: return f.Node;
        case BcEntityVolume: return f.Volume;
        default: return nullptr;
    }
}

// One "%s"-free format with the entity number first, then up to two whole numbers.
int EntityLine(const char* format, const BcLoadRecord& r, int first, int second)
{
    // Checked before composing, because a null format must not reach snprintf. It is the normal
    // way for an entity type to have no line, so nothing is reported.
    if (!format) return 0;
    // snprintf cuts the text at 255 characters plus the terminator. The number is passed first as
    // "%lld", then two ints; a format that uses fewer conversions simply ignores the rest, so a
    // new format may drop trailing ones but not reorder them or use another type.
    char line[ListLineSize];
    // The formats of this file are fixed texts with "%lld" and "%d" conversions only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(line, sizeof line, format, Number(r.EntityIndex), first, second);
#pragma GCC diagnostic pop
    return ListWindowAddLine(line);
}

// Decides whether a load case gets a heading. Any record with this number counts, whatever its
// kind and without asking Listed, so the test is wider than the one ListGroup applies to the
// records themselves.
int CaseCarried(int loadCase)
{
    const int n = BcRecordsInUse();
    for (int i = 0; i < n; ++i)
        if (BcLoadTable[i].LoadCase == loadCase) return 1;
    return 0;
}

// Lists every listed record of `kind` (and of `loadCase` when it is above 0): the heading once
// before the first, then `each` per record; 1 when a record was listed.
template <typename Each>
int ListGroup(int kind, int loadCase, const char* heading, Each each)
{
    // The count is taken once, so the callbacks must not add or remove records while the loop
    // runs.
    const int n = BcRecordsInUse();
    int listed = 0;
    for (int i = 0; i < n; ++i) {
        const BcLoadRecord& r = BcLoadTable[i];
        if (r.Kind != kind || !Listed(r)) continue;
        // Only numbers above 0 filter. The constraint and dynamic reports pass 0 and so get the
        // records of every case in one group.
        if (loadCase > 0 && r.LoadCase != loadCase) continue;
        // Written late, at the first matching record, so a kind without records leaves no heading
        // behind. A null heading is allowed and prints none.
        if (!listed && heading) ListWindowAddLine(heading);
        listed = 1;
        // The index goes along with the record because the line writers take an index and look the
        // record up themselves; callbacks that print values directly use the reference.
        each(i, r);
    }
    return listed;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Entity line writers

int ListForceEntity(int record)
{
    // The null in the last column means a volume gets no line here. The same texts serve forces
    // and the dynamic report, since both show a coordinate system and a time curve.
    static const EntityFormats F = {
        "\tKey Point:\t%lld,\tCoord Sys:%d,\tTime Curve:%d", "\tCurve:\t%lld,\tCoord Sys:%d,\tTime Curve:%d",
        "\tSurface:\t%lld,\tCoord Sys:%d,\tTime Curve:%d", "\tNode:\t%lld,\tCoord Sys:%d,\tTime Curve:%d",
        nullptr};
    const BcLoadRecord* r = BcRecord(record);
    if (!r) return 0;
    return EntityLine(FormatOf(F, r->EntityType), *r, r->CoordinateSystem, r->TimeCurve);
}

// Written as a switch and not with EntityFormats because the surface line ends with a word for the
// loaded side, a "%s" that EntityLine cannot supply.
int ListPressureEntity(int record)
{
    const BcLoadRecord* r = BcRecord(record);
    if (!r) return 0;
    switch (r->EntityType) {
        case BcEntityCurve:
            return ListLine("\tCurve:\t%lld,\tTime curve:%d", Number(r->EntityIndex), r->TimeCurve);
        case BcEntitySurface:
            return ListLine("\tSurface:\t%lld,\tTime curve:%d\t%s", Number(r->EntityIndex), r->TimeCurve,
                            SideWord(r->PressureTopBottom, "surface"));
        case BcEntityNode:
            return ListLine("\tNode:\t%lld,\tTime curve:%d", Number(r->EntityIndex), r->TimeCurve);
        default: return 0;
    }
}

int ListLoadEntity(int record)
{
    static const EntityFormats F = {nullptr, "\tCurve :\t%lld", "\tSurface :\t%lld", "\tNode :\t%lld",
                                    "\tVolume :\t%lld"};
    const BcLoadRecord* r = BcRecord(record);
    if (!r) return 0;
    // The two zeros only fill the parameters of EntityLine; none of these formats has a conversion
    // for them, so they are not printed.
    return EntityLine(FormatOf(F, r->EntityType), *r, 0, 0);
}

int ListConstraintEntity(int record)
{
    static const EntityFormats F = {"\tKey Point:\t%lld,\tCoord Sys:%d", "\tCurve:\t%lld,\tCoord Sys:%d",
                                    "Surface:\t%lld,\tCoord Sys:%d", "\tNode:\t%lld,\tCoord Sys:%d",
                                    "Volume:\t%lld,\tCoord Sys:%d"};
    const BcLoadRecord* r = BcRecord(record);
    if (!r) return 0;
    // The coordinate system lands in the single "%d" of these formats, and the closing 0 is not
    // printed.
    return EntityLine(FormatOf(F, r->EntityType), *r, r->CoordinateSystem, 0);
}

// ---------------------------------------------------------------------------------------------
// Direction line writers

int ListForceDirection(int record)
{
    const BcLoadRecord* r = BcRecord(record);
    if (!r) return 0;
    const double v = D(r->Value);
    // The code has one bit per degree of freedom: 1, 2, 4 for forces along x, y, z and 8, 16, 32
    // for moments about them. Both halves print the same axis letters, so the unit is what tells
    // them apart: code 2 and code 16 both read "y". A sum such as 3 adds no line.
    switch (r->DirectionCode) {
        // The string returned by UnitName is a temporary that lives until the end of the full
        // expression, so its c_str() stays valid during the ListLine call. Storing that pointer
        // for later use would leave it dangling.
        case 1: return ListLine("\tDirection:\tx,\tValue=\t%g\t%s", v, UnitName(UnitSlotForce).c_str());
        case 2: return ListLine("\tDirection:\ty,\tValue=\t%g\t%s", v, UnitName(UnitSlotForce).c_str());
        case 4: return ListLine("\tDirection:\tz,\tValue=\t%g\t%s", v, UnitName(UnitSlotForce).c_str());
        case 8: return ListLine("\tDirection:\tx,\tValue=\t%g\t%s", v, UnitName(UnitSlotMoment).c_str());
        case 16: return ListLine("\tDirection:\ty,\tValue=\t%g\t%s", v, UnitName(UnitSlotMoment).c_str());
        case 32: return ListLine("\tDirection:\tz,\tValue=\t%g\t%s", v, UnitName(UnitSlotMoment).c_str());
        default: return 0;
    }
}

int ListPressureDirection(int record)
{
    const BcLoadRecord* r = BcRecord(record);
    if (!r) return 0;
    const double v = D(r->Value);
    const std::string u = UnitName(UnitSlotStress);
    // PressureDirection is a plain number from 0 to 4, not a bit code like DirectionCode: here 3
    // means z, whereas in the force lines z is 4.
    switch (r->PressureDirection) {
        case 0: return ListLine("\tDirection:\tNormal,\tValue=\t%g\t%s", v, u.c_str());
        case 1: return ListLine("\tDirection:\tx,\tValue=\t%g\t%s", v, u.c_str());
        case 2: return ListLine("\tDirection:\ty,\tValue=\t%g\t%s", v, u.c_str());
        case 3: return ListLine("\tDirection:\tz,\tValue=\t%g\t%s", v, u.c_str());
        case 4: return ListLine("\tDirection:\tbeam second normal, Value=\t%g\t%s", v, u.c_str());
        default: return 0;
    }
}

// Uses two fields of the record for two lines: PressureDirection selects the direction the
// pressure acts in, with its two end values, and DirectionCode selects the text for the axes along
// which it varies.
int ListVaryingPressureDirection(int record)
{
    const BcLoadRecord* r = BcRecord(record);
    if (!r) return 0;
    const double a = D(r->Values[0]), b = D(r->Values[1]);
    const std::string u = UnitName(UnitSlotStress);
    switch (r->PressureDirection) {
        case 0: ListLine("\tDirection:\tNormal,\tfrom\t%g\tto\t%g\t%s", a, b, u.c_str()); break;
        case 1: ListLine("\tDirection:\tx,\tfrom\t%g\tto\t%g\t%s", a, b, u.c_str()); break;
        case 2: ListLine("\tDirection:\ty,\tfrom\t%g\tto%g\t%s", a, b, u.c_str()); break;
        case 3: ListLine("\tDirection:\tz,\tfrom\t%g\tto\t%g\t%s", a, b, u.c_str()); break;
        case 4: ListLine("\tDirection:\tbeam second normal, from\t%g\tto\t%g\t%s", a, b, u.c_str()); break;
        default: break;
    }
    // Indexed by a sum of axis bits, x 1, y 2 and z 4, so code 5 gives "x and z". Entry 0 is null
    // because a code without axes has no text to show.
    static const char* const Varying[8] = {nullptr,
                                           "\tVarying in x direction",
                                           "\tVarying in y direction",
                                           "\tVarying in x and y direction",
                                           "\tVarying in z direction",
                                           "\tVarying in x and z direction",
                                           "\tVarying in y and z and y direction",
                                           "\tVarying in x, y and z direction"};
    // The bound keeps codes of 8 and above from reading past the eight entries, and the null test
    // skips entry 0.
    if (r->DirectionCode < 8 && Varying[r->DirectionCode]) ListWindowAddLine(Varying[r->DirectionCode]);
    // The result says only that the record exists; unlike the other direction writers, it does not
    // pass on whether a line was added.
    return 1;
}

int ListConstraintDirection(int record)
{
    const BcLoadRecord* r = BcRecord(record);
    if (!r) return 0;
    const double v = D(r->Value);
    const std::string len = UnitName(UnitSlotLength);
    // Single bits print a value, with a unit for displacements and none for rotations. The sums
    // name several directions at once and print no value: 3 is 1 + 2 (x and y), 56 is 8 + 16 + 32
    // (the rotations) and 63 is all six bits.
    switch (r->DirectionCode) {
        case 1: return ListLine("\tDirection:\tx,\tDisplacement=\t%g\t%s", v, len.c_str());
        case 2: return ListLine("\tDirection:\ty,\tDisplacement=\t%g\t%s", v, len.c_str());
        case 4: return ListLine("\tDirection:\tz,\tDisplacement=\t%g\t%s", v, len.c_str());
        case 8: return ListLine("\tDirection:\tx,\tRotation=\t%g", v);
        case 16: return ListLine("\tDirection:\ty,\tRotation=\t%g", v);
        case 32: return ListLine("\tDirection:\tz,\tRotation=\t%g", v);
        case 3: return ListWindowAddLine("\tDirection:\tFixed x,y displacements");
        case 5: return ListWindowAddLine("\tDirection:\tFixed x,z displacements");
        case 6: return ListWindowAddLine("\tDirection:\tFixed y,z displacements");
        case 56: return ListWindowAddLine("\tDirection:\tall,\tRotation");
        case 63: return ListWindowAddLine("\tDirection: all fixed");
        default: return 0;
    }
}

int ListMpcDirection(int record)
{
    const BcLoadRecord* r = BcRecord(record);
    if (!r) return 0;
    // Same bit code as the constraints, but without values, since only the tied direction is
    // named. Code 7 is 1 + 2 + 4, the three displacements together.
    switch (r->DirectionCode) {
        case 1: return ListWindowAddLine("\tDirection:\tx Displacement");
        case 2: return ListWindowAddLine("\tDirection:\ty Displacement");
        case 4: return ListWindowAddLine("\tDirection:\tz Displacement");
        case 8: return ListWindowAddLine("\tDirection:\tx Rotation");
        case 16: return ListWindowAddLine("\tDirection:\ty Rotation");
        case 32: return ListWindowAddLine("\tDirection:\tz Rotation");
        case 7: return ListWindowAddLine("\tDirection:\tall Displacement");
        default: return 0;
    }
}

int ListDynamicDirection(int record)
{
    const BcLoadRecord* r = BcRecord(record);
    if (!r) return 0;
    const double v = D(r->Value);
    const std::string len = UnitName(UnitSlotLength), acc = UnitName(UnitSlotAcceleration);
    // The upper three bits mean accelerations here, not rotations or moments: code 8 is an
    // acceleration along x and takes the acceleration unit.
    switch (r->DirectionCode) {
        case 1: return ListLine("\tDirection:\tx,\tDisplacement=\t%g\t%s", v, len.c_str());
        case 2: return ListLine("\tDirection:\ty,\tDisplacement=\t%g\t%s", v, len.c_str());
        case 4: return ListLine("\tDirection:\tz,\tDisplacement=\t%g\t%s", v, len.c_str());
        case 8: return ListLine("\tDirection:\tx,\tAcceleration=\t%g\t%s", v, acc.c_str());
        case 16: return ListLine("\tDirection:\ty,\tAcceleration=\t%g\t%s", v, acc.c_str());
        case 32: return ListLine("\tDirection:\tz,\tAcceleration=\t%g\t%s", v, acc.c_str());
        default: return 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Loads

int ListStructuralLoads()
{
    ListWindowReset();
    // The reset above must come first, because ListLoadCaseLoads appends to whatever the line
    // store holds and does not empty it.
    if (InputFileMode == 2) {
        ListLoadCaseLoads();
        return 1;
    }
    if (BcRecordsInUse() == 0) {
        ListWindowAddLine("No Load");
        ListWindowAddLine("\t\t*** End of Load List ***");
        return 0;
    }
    // Trying the numbers 1 to 50 in turn prints the cases in ascending order whatever the order of
    // the records: records of cases 3, 1, 3 give case 1, then case 3. A case number outside this
    // range is not listed.
    for (int n = 1; n <= LoadCaseLimit; ++n) {
        if (!CaseCarried(n)) continue;
        ListLine("Load Case\t%d", n);
        // ListGroup returns 1 only when it listed a record, so the blank line separates groups
        // that were really printed and empty kinds leave no gap. The groups below follow the same
        // pattern.
        if (ListGroup(BcKindForce, n, "\tForce or Moment", [](int i, const BcLoadRecord&) {
                ListForceEntity(i);
                ListForceDirection(i);
            }))
            ListBlankLine();
        if (ListGroup(BcKindPressure, n, "\tPressure", [](int i, const BcLoadRecord&) {
                ListPressureEntity(i);
                ListPressureDirection(i);
            }))
            ListBlankLine();
        if (ListGroup(BcKindVaryingPressure, n, "\tVarying Pressure", [](int i, const BcLoadRecord&) {
                ListPressureEntity(i);
                ListVaryingPressureDirection(i);
            }))
            ListBlankLine();
        if (ListGroup(BcKindGravity, n, "\tGravity", [](int i, const BcLoadRecord& r) {
                ListLoadEntity(i);
                ListLine("\t<x>%g,\t<y>%g,\t<z>%g", D(r.Values[0]), D(r.Values[1]), D(r.Values[2]));
            }))
            ListBlankLine();
        // No entity line is written, so the record index is left unnamed. Values 0 to 2 hold the
        // angular velocity and 3 to 5 the angular acceleration, each in x, y, z order.
        if (ListGroup(BcKindCentrifugal, n, "\tCentrifugal", [](int, const BcLoadRecord& r) {
                ListWindowAddLine("\tAngular velocity ");
                ListLine("\tAngular velocity X:\t\t%g", D(r.Values[0]));
                ListLine("\tAngular velocity Y:\t\t%g", D(r.Values[1]));
                ListLine("\tAngular velocity Z:\t\t%g", D(r.Values[2]));
                ListWindowAddLine("\tAngular acceleration ");
                ListLine("\tAngular acceleration X:\t%g", D(r.Values[3]));
                ListLine("\tAngular acceleration Y:\t%g", D(r.Values[4]));
                ListLine("\tAngular acceleration Z:\t%g", D(r.Values[5]));
            }))
            ListBlankLine();
        // No blank line after the temperatures: the next case follows at once.
        ListGroup(BcKindStructuralTemperature, n, "\tTemperature", [](int i, const BcLoadRecord& r) {
            ListLoadEntity(i);
            ListLine("\tTemperature\t%g\t%s", D(r.Value), UnitName(UnitSlotTemperature).c_str());
        });
    }
    ListBlankLine();
    ListWindowAddLine("           *** End of Load List ***");
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Constraints and dynamic displacements

int ListConstraints()
{
    ListWindowReset();
    if (InputFileMode == 2) {
        ListNodeConstraints();
        return 1;
    }
    if (BcRecordsInUse() == 0) {
        ListWindowAddLine("No Constraint");
        return 0;
    }
    // Case 0 switches the load case filter off, so constraints of all cases appear under one
    // heading.
    ListGroup(BcKindConstraint, 0, "Constraints", [](int i, const BcLoadRecord&) {
        ListConstraintEntity(i);
        ListConstraintDirection(i);
    });
    // ListLoadEntity is used in place of ListConstraintEntity, so these entity lines show no
    // coordinate system.
    ListGroup(BcKindMultipleConstraint, 0, "Multiple Point Constraints", [](int i, const BcLoadRecord&) {
        ListLoadEntity(i);
        ListMpcDirection(i);
    });
    ListWindowAddLine("         *** End of Constraint List ***");
    return 1;
}

int ListDynamicDispAccel()
{
    ListWindowReset();
    if (InputFileMode == 2) {
        ListNodeConstraints();
        return 1;
    }
    if (BcRecordsInUse() == 0) {
        ListWindowAddLine("No Dynamic Displacement/Acceleration");
        return 0;
    }
    // ListForceEntity supplies the entity line because a prescribed motion also follows a time
    // curve, which the constraint line does not show.
    ListGroup(BcKindDynamicDisplacement, 0, "Dynamic Disp and Accel", [](int i, const BcLoadRecord&) {
        ListForceEntity(i);
        ListDynamicDirection(i);
    });
    ListWindowAddLine("         *** End of Dynamic List ***");
    return 1;
}

// ---------------------------------------------------------------------------------------------
// The QelLoadTable of a project read from its analysis input file

namespace {

// Gives 0 for a null table or a count that is not positive, so loops bounded by it never touch
// QelLoadTable when there is nothing to read.
int QelRecordsInUse() { return QelLoadTable && QelLoadCount > 0 ? QelLoadCount : 0; }

// Lists the records of `kind` and of `*loadCase` (any case when null): before the first the heading
// lines, one row each, a blank line after the group.
template <typename Row>
void ListQelGroup(int kind, const int32_t* loadCase, const char* const* heading, int headingLines, Row row)
{
    const int n = QelRecordsInUse();
    int listed = 0;
    for (int i = 0; i < n; ++i) {
        const QelLoadRecord& r = QelLoadTable[i];
        // The case is passed by pointer so that null can mean "any case" and every number, 0
        // included, can still be matched exactly. ListGroup differs here: it takes 0 as "any".
        if (r.Kind != kind || (loadCase && r.LoadCase != *loadCase)) continue;
        if (!listed)
            for (int h = 0; h < headingLines; ++h) {
                // A null entry in the heading array stands for a blank line. headingLines must
                // equal the array's length, as the function cannot check it.
                if (heading[h]) ListWindowAddLine(heading[h]);
                else ListBlankLine();
            }
        listed = 1;
        row(r);
    }
    // The blank line is added here, so callers add none of their own; a kind without records
    // writes nothing at all.
    if (listed) ListBlankLine();
}

} // namespace

int ListLoadCaseLoads()
{
    // One number per run of equal load case numbers, however many runs the table holds.
    std::vector<int32_t> cases;
    // Each record is compared only with the last number kept, so neighbours with the same case
    // collapse into one entry: 1, 1, 2 gives 1, 2. The order is that of the table, without
    // sorting, and no upper limit on the case number applies.
    const int n = QelRecordsInUse();
    for (int i = 0; i < n; ++i)
        if (cases.empty() || cases.back() != QelLoadTable[i].LoadCase) cases.push_back(QelLoadTable[i].LoadCase);
    for (const int32_t& c : cases) {
        ListLine("** The Load Case %d", c);
        ListBlankLine();
        static const char* const Force[] = {"** The Force At the Nodes", nullptr, "Node\tForce And Moment"};
        // The address of the loop variable refers to the element in `cases`, which stays valid
        // because the vector no longer changes once this loop has started.
        ListQelGroup(BcKindForce, &c, Force, 3, [](const QelLoadRecord& r) {
            ListLine("%lld\t%g %g %g %g %g %g", Number(r.NodeIndex), D(r.Values[0]), D(r.Values[1]),
                     D(r.Values[2]), D(r.Values[3]), D(r.Values[4]), D(r.Values[5]));
        });
        static const char* const Pressure[] = {"** The Pressure At the Elements", nullptr, "Element\tFace\tPressure"};
        ListQelGroup(BcKindPressure, &c, Pressure, 3, [](const QelLoadRecord& r) {
            // FaceIndex counts from 0 and is shown counting from 1, so face index 0 prints as 1.
            ListLine("%lld\t%d\t%g", Number(r.ElementIndex), r.FaceIndex + 1, D(r.Values[0]));
        });
        static const char* const Temperature[] = {"** The Temperature", nullptr, "Node\tTemperature"};
        ListQelGroup(BcKindStructuralTemperature, &c, Temperature, 3, [](const QelLoadRecord& r) {
            ListLine("%lld\t%g", Number(r.NodeIndex), D(r.Values[0]));
        });
        static const char* const Gravity[] = {"** The Gravity Load in x, y and z direction"};
        ListQelGroup(BcKindGravity, &c, Gravity, 1, [](const QelLoadRecord& r) {
            ListLine("%g\t%g\t%g", D(r.Values[0]), D(r.Values[1]), D(r.Values[2]));
        });
        static const char* const Centrifugal[] = {"** The Centrifugal Load"};
        ListQelGroup(BcKindCentrifugal, &c, Centrifugal, 1, [](const QelLoadRecord& r) {
            // These sub-headings are part of the row and not of the group heading, so they repeat
            // for each centrifugal record of the case.
            ListWindowAddLine("** Angular Velocity in x, y and z direction");
            ListLine("%g\t%g\t%g", D(r.Values[0]), D(r.Values[1]), D(r.Values[2]));
            ListBlankLine();
            ListWindowAddLine("** Angular Acceleration in x, y and z direction");
            ListLine("%g\t%g\t%g", D(r.Values[3]), D(r.Values[4]), D(r.Values[5]));
        });
    }
    ListWindowAddLine("*** End of Load List ***");
    return 1;
}

// Does not reset the line store; the calling report has done so. The title and column line are
// written even when no constraint follows, unlike the headings of ListQelGroup.
int ListNodeConstraints()
{
    ListWindowAddLine("** The Constraint At the Nodes");
    ListBlankLine();
    ListWindowAddLine("Node\tCode\tPrescribed Value");
    const int n = QelRecordsInUse();
    for (int i = 0; i < n; ++i) {
        const QelLoadRecord& r = QelLoadTable[i];
        if (r.Kind != BcKindConstraint) continue;
        // The precision in "%.6s" stops after six characters, so DofCode needs no terminator when
        // all six are filled. The six values follow in index order.
        ListLine("%lld\t%.6s\t%g %g %g %g %g %g", Number(r.NodeIndex), r.DofCode, D(r.Values[0]), D(r.Values[1]),
                 D(r.Values[2]), D(r.Values[3]), D(r.Values[4]), D(r.Values[5]));
    }
    ListBlankLine();
    ListWindowAddLine("*** End of Constraint List ***");
    return 1;
}

// Shared with the field reports.
namespace listings {

// `kinds`, `headings` and `rowKinds` are parallel arrays and each must hold `groups` entries.
// Entry g gives the record kind to select, its heading and column line, and the row layout to
// print it with.
void ListQelFieldGroups(const char* title, const int* kinds, const char* const (*headings)[2],
                        const int* rowKinds, int groups)
{
    ListWindowAddLine(title);
    ListBlankLine();
    for (int g = 0; g < groups; ++g) {
        // The null in the middle becomes a blank line between the heading and the column line. The
        // array is local, which is enough because ListQelGroup reads it only during the call.
        const char* const heading[3] = {headings[g][0], nullptr, headings[g][1]};
        const int rowKind = rowKinds[g];
        ListQelGroup(kinds[g], nullptr, heading, 3, [rowKind](const QelLoadRecord& r) {
            // Layout 0 is a node with its value, 1 an element face with its value, 2 an element
            // with its value. Any other number prints an element face with two values, so the
            // column line passed for such a group must name both.
            switch (rowKind) {
                case 0: ListLine("%lld\t%g", Number(r.NodeIndex), D(r.Values[0])); break;
                case 1: ListLine("%lld\t%d\t%g", Number(r.ElementIndex), r.FaceIndex + 1, D(r.Values[0])); break;
                case 2: ListLine("%lld\t%g", Number(r.ElementIndex), D(r.Values[0])); break;
                default:
                    ListLine("%lld\t%d\t%g\t\t%g", Number(r.ElementIndex), r.FaceIndex + 1, D(r.Values[0]),
                             D(r.Values[1]));
                    break;
            }
        });
    }
    ListWindowAddLine("\t*** End of Thermal BC List ***");
}

} // namespace listings
