// The field boundary-condition reports (thermal, electric, seepage) with their value,
// convection and radiation line writers, their QelLoadTable listings for a project read from
// its analysis input file, and the initial-condition report.
#include <cstdio>

#include "analysis/ControlRecord.h"
#include "listings/Listings.h"
#include "listings/ReportSupport.h"

using namespace listings;

namespace {

// Lists every listed record of `kind` through `each` (the records' load cases are not tested);
// 1 when one was listed.
template <typename Each>
int ForEachOfKind(int kind, Each each)
{
    // The count is read once, and the index goes to the callback with the record because the line
    // writers look records up by index.
    const int n = BcRecordsInUse();
    int listed = 0;
    for (int i = 0; i < n; ++i) {
        const BcLoadRecord& r = BcLoadTable[i];
        // A record is skipped when either test fails, so a callback that prints a heading does so
        // only when there is a record to list.
        if (r.Kind != kind || !Listed(r)) continue;
        listed = 1;
        each(i, r);
    }
    return listed;
}

} // namespace

// Writes one tab-separated line and returns what ListLine returns, so 0 can also mean a full
// listing. A missing record or another entity type writes nothing. The %g format keeps six
// significant digits: 1234567 prints as 1.23457e+06.
int ListFieldValueLine(int record, const char* unitName)
{
    const BcLoadRecord* r = BcRecord(record);
    if (!r) return 0;
    // A null unit becomes empty text, since passing null to %s is undefined.
    const char* u = unitName ? unitName : "";
    const long long e = Number(r->EntityIndex);
    const double v = D(r->Value);
    switch (r->EntityType) {
        case BcEntityCurve: return ListLine("\tCurve:\t%lld,\t%g\t%s", e, v, u);
        case BcEntitySurface: return ListLine("\tSurface:\t%lld,\t%g\t%s", e, v, u);
        case BcEntityNode: return ListLine("\tNode:\t%lld,\t%g\t%s", e, v, u);
        case BcEntityVolume: return ListLine("\tVolume:\t%lld,\t%g\t%s", e, v, u);
        default: return 0;
    }
}

// Writes three lines per record: the entity, the ambient temperature from Values[0] and the film
// coefficient from Values[1], each value with its own time curve. Once the entity type is accepted
// it returns 1, whether or not the lines found room in the store.
int ListConvectionLines(int record)
{
    const BcLoadRecord* r = BcRecord(record);
    if (!r) return 0;
    const long long e = Number(r->EntityIndex);
    const double ambient = D(r->Values[0]), film = D(r->Values[1]);
    // The unit names are held in local strings so that the c_str() pointers stay valid through the
    // calls below.
    const std::string t = UnitName(UnitSlotTemperature), h = UnitName(UnitSlotFilmCoefficient);
    switch (r->EntityType) {
        case BcEntityCurve:
        case BcEntityNode:
            // Curves and nodes share one layout and differ only in this word. Surfaces have their
            // own layout because they also name the side the convection acts on.
            ListLine(r->EntityType == BcEntityCurve ? "\tCurve:\t%lld" : "\tNode:\t%lld", e);
            ListLine("\tTemperature\t%g\tTimeCurve %d\t%s", ambient, r->AmbientTimeCurve, t.c_str());
            ListLine("\tFilm Coef\t\t%g\tTimeCurve %d\t%s", film, r->CoefficientTimeCurve, h.c_str());
            return 1;
        case BcEntitySurface:
            ListLine("\tSurface:\t%lld\t%s", e, SideWord(r->ConvectionTopBottom, " "));
            ListLine("\tAmbi Temperature\t%g\t(TimeCurve %d)\t%s", ambient, r->AmbientTimeCurve, t.c_str());
            ListLine("\tFilm Coefficient\t%g\t(TimeCurve %d)\t%s", film, r->CoefficientTimeCurve, h.c_str());
            return 1;
        default: return 0;
    }
}

// The entity line depends on the type, while the three value lines are common to all. The values
// are printed in the order 0, 2, 1, so the index of each must be kept with its label when lines
// are moved.
int ListRadiationLines(int record)
{
    const BcLoadRecord* r = BcRecord(record);
    if (!r) return 0;
    const long long e = Number(r->EntityIndex);
    switch (r->EntityType) {
        case BcEntityNode: ListLine("Node:\t%lld", e); break;
        case BcEntityCurve: ListLine("Curve:\t%lld", e); break;
        case BcEntitySurface: ListLine("\tSurface:\t%lld\t%s", e, SideWord(r->RadiationTopBottom, "  ")); break;
        // Leaving here keeps the value lines from appearing without an entity above them.
        default: return 0;
    }
    // The temporary string from UnitName lives until the end of the whole call, so its pointer may
    // be passed directly.
    ListLine("\tStefan-Boltzmann Constant=\t%g\t%s", D(r->Values[0]), UnitName(UnitSlotRadiationCoefficient).c_str());
    ListLine("\tEmbient Temperature=\t%g\tTimeCurve %d\t%s", D(r->Values[2]), r->AmbientTimeCurve,
             UnitName(UnitSlotTemperature).c_str());
    ListLine("\tEmissivity Factor=\t\t%g\tTimeCurve %d", D(r->Values[1]), r->EmissivityTimeCurve);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Thermal

int ListThermalBcs()
{
    // The store is emptied before any branch, so the empty notice and the input-file listing also
    // start on a clean window.
    ListWindowReset();
    // In this mode the values come from QelLoadTable, so BcLoadTable is not consulted and even its
    // being empty does not matter.
    if (InputFileMode == 2) {
        ListThermalBcValues();
        return 1;
    }
    // This counts records of any kind. A model that holds only other kinds passes the test and
    // gets just a blank line and the end line.
    if (BcRecordsInUse() == 0) {
        ListWindowAddLine("No Thermal boundary condition");
        return 0;
    }
    // One row per kind whose records carry a single value. First is a printf format, not plain
    // text.
    struct ValueKind {
        int Kind;
        const char* First;
        int UnitSlot;
    };
    // Each format must hold exactly one %d, because the loop passes one integer, the time curve.
    // The row order is the order of the groups in the report.
    static const ValueKind Values[] = {
        {BcKindThermalTemperature, "Temperature\tTimeCurve %d", UnitSlotTemperature},
        {BcKindNodalHeat, "Nodal Heat\tTimeCurve %d", UnitSlotHeatFlow},
        {BcKindHeatFlow, "Heat Flow\tTimeCurve %d", UnitSlotHeatFlux},
        {BcKindHeatGeneration, "Heat Generation\tTimeCurve %d", UnitSlotHeatGeneration},
    };
    for (const ValueKind& k : Values) {
        // Looked up once per kind and captured by reference. That is sound because ForEachOfKind
        // calls the lambda before it returns.
        const std::string unit = UnitName(k.UnitSlot);
        ForEachOfKind(k.Kind, [&](int i, const BcLoadRecord& r) {
            char line[ListLineSize];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
            // The heading is repeated for each record here because every record can have its own
            // time curve.
            std::snprintf(line, sizeof line, k.First, r.TimeCurve);   // fixed texts of the table
#pragma GCC diagnostic pop
            ListWindowAddLine(line);
            ListFieldValueLine(i, unit.c_str());
        });
    }
    // Convection and radiation are kept out of the table because each record holds several values
    // and needs its own line writer.
    ForEachOfKind(BcKindConvection, [](int i, const BcLoadRecord&) {
        ListWindowAddLine("Convection");
        ListConvectionLines(i);
    });
    ForEachOfKind(BcKindRadiation, [](int i, const BcLoadRecord&) {
        ListWindowAddLine("Radiation");
        ListRadiationLines(i);
    });
    // One receiving surface is listed with a table of the surfaces that radiate to it, so this
    // block reads the record directly and needs no index.
    ForEachOfKind(BcKindSurfaceRadiation, [](int, const BcLoadRecord& r) {
        ListBlankLine();
        ListWindowAddLine("Surface to Surface Radiation");
        ListLine("\tSurface\t%lld\treceives radiation from", Number(r.ReceivingSurface));
        ListWindowAddLine("\t\tSurface\tEmissivity");
        // The stored count is limited to the array size before it drives the loop. A negative
        // count lists no rows, and a count that is too large stops at the last slot.
        const int n = Bounded(r.EmittingCount, 0, SurfaceRadiationSlots);
        for (int k = 0; k < n; ++k)
            ListLine("\t\t%lld\t%f", Number(r.EmittingSurfaces[k]), D(r.Emissivities[k]));
    });
    ListBlankLine();
    ListWindowAddLine("\t*** End of Thermal BC List ***");
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Electric and seepage

namespace {

// One heading with the kind of record listed under it.
struct FieldGroup {
    int Kind;
    const char* Heading;
    int UnitSlot;   // -1: no unit name
};

// The array always has four groups and the report visits all of them. An initializer with fewer
// would leave a zero-filled group, with Kind 0 and a null heading, that is still searched for.
struct FieldReportTexts {
    const char* EmptyNotice;
    FieldGroup Groups[4];
    const char* EndLine;
};

// Only voltage has a unit slot. The other lines end after the tab that precedes the unit.
const FieldReportTexts ElectricTexts = {
    "No Electric boundary condition",
    {{BcKindVoltage, "  Voltage", UnitSlotVoltage},
     {BcKindNodalCurrent, "  Nodal Current", -1},
     {BcKindCurrent, "  Current", -1},
     {BcKindCurrentGeneration, "  Current Generation", -1}},
    "    *** End of Electric BC List ***",
};

// Laid out like the electric texts, so ListFieldReport can serve both without a test for the
// field.
const FieldReportTexts SeepageTexts = {
    "No Seepage boundary condition",
    {{BcKindSeepageHead, "  Seepage Pressure Head", UnitSlotStress},
     {BcKindNodalFlow, "  Nodal Flow", -1},
     {BcKindRecharge, "  Seepage Recharge", -1},
     {BcKindFlowGeneration, "  Flow Generation", -1}},
    "         *** End of Seepage BC List ***",
};

// Shared body of the electric and seepage reports. It does not empty the listing, so the caller
// must do that first. It returns 0 only when there are no records at all.
int ListFieldReport(const FieldReportTexts& t)
{
    if (BcRecordsInUse() == 0) {
        ListWindowAddLine(t.EmptyNotice);
        return 0;
    }
    for (const FieldGroup& g : t.Groups) {
        // A slot of -1 never reaches UnitName; it gives empty text instead.
        const std::string unit = g.UnitSlot >= 0 ? UnitName(g.UnitSlot) : std::string();
        // Declared inside the loop so that it starts again for each group. The lambda clears it
        // through its reference, which puts the heading once above the first listed record and
        // leaves it out for a group without records.
        int first = 1;
        ForEachOfKind(g.Kind, [&](int i, const BcLoadRecord&) {
            if (first) {
                ListBlankLine();
                ListWindowAddLine(g.Heading);
                first = 0;
            }
            ListFieldValueLine(i, unit.c_str());
        });
    }
    // Written even if no group found a record, so a report with only this line means the records
    // belong to other fields.
    ListWindowAddLine(t.EndLine);
    return 1;
}

} // namespace

// Input-file mode is tested after the reset and before the record count, as in the thermal report.
// It returns 1 in that mode and otherwise passes on the result of ListFieldReport.
int ListElectricBcs()
{
    ListWindowReset();
    if (InputFileMode == 2) {
        ListElectricBcValues();
        return 1;
    }
    return ListFieldReport(ElectricTexts);
}

int ListSeepageBcs()
{
    ListWindowReset();
    // QelLoadTable takes the place of the record table here, and its listing adds to the store
    // emptied just above.
    if (InputFileMode == 2) {
        ListSeepageBcValues();
        return 1;
    }
    return ListFieldReport(SeepageTexts);
}

// ---------------------------------------------------------------------------------------------
// The QelLoadTable listings

int ListThermalBcValues()
{
    // Kinds, Headings and Rows are parallel: entry i of each describes the same group, and the
    // last argument, 6, is their common length. A new kind needs an entry in all three and a
    // higher count. Surface to surface radiation has no entry here.
    static const int Kinds[] = {BcKindThermalTemperature, BcKindNodalHeat, BcKindHeatFlow,
                                BcKindHeatGeneration,     BcKindConvection, BcKindRadiation};
    // Each pair holds the group title and its column header. The first two groups are listed by
    // node and the rest by element and face.
    static const char* const Headings[][2] = {
        {"** Temperature At Nodes", "Node\tTemperature"},
        {"** Nodal Heat", "Node\tHeat"},
        {"** Heat Flow", "Element\tFace\tHeat Flow"},
        {"** Heat Generation", "Element\tFace\tHeat Flow"},
        {"** Convection", "Element\tFace\tTemperature\tConvection Coef"},
        {"** Radiation", "Element\tFace\tTemperature\tRadiation Coef"},
    };
    // Groups may share a number, as the two node groups share 0 and convection and radiation share
    // 3, both with four columns.
    static const int Rows[] = {0, 0, 1, 2, 3, 3};
    ListQelFieldGroups("** Thermal Boundary Condition", Kinds, Headings, Rows, 6);
    return 1;
}

int ListElectricBcValues()
{
    // Four groups here, in the same order as in ElectricTexts, so both forms of the report read
    // alike. The count passed below must follow the length of this array.
    static const int Kinds[] = {BcKindVoltage, BcKindNodalCurrent, BcKindCurrent, BcKindCurrentGeneration};
    static const char* const Headings[][2] = {
        {"** Voltage At Nodes", "Node\tVoltage"},
        {"** Nodal Current", "Node\tHeat"},
        {"** Current Flow", "Element\tFace\tCurrent Flow"},
        {"** Current Generation", "Element\tFace\tCurrent Flow"},
    };
    static const int Rows[] = {0, 0, 1, 2};
    ListQelFieldGroups("** Electric Boundary Condition", Kinds, Headings, Rows, 4);
    return 1;
}

int ListSeepageBcValues()
{
    static const int Kinds[] = {BcKindSeepageHead, BcKindNodalFlow, BcKindRecharge, BcKindFlowGeneration};
    static const char* const Headings[][2] = {
        {"** Head At Nodes", "Node\tHead"},
        {"** Nodal Flow", "Node\tHeat"},
        {"** Recharge", "Element\tFace\tRecharge Flow"},
        {"** Flow Generation", "Element\tFace\tCurrent Flow"},
    };
    // Matches Kinds by position: the two node groups take 0, recharge takes 1 and generation takes
    // 2.
    static const int Rows[] = {0, 0, 1, 2};
    ListQelFieldGroups("** Seepage Boundary Condition", Kinds, Headings, Rows, 4);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Initial conditions

int ListInitialConditionEntity(int entry)
{
    // The index is checked against both the count and the capacity, because a count above the
    // capacity would otherwise allow a read past the table.
    if (!InitialConditionTable || entry < 0 || entry >= InitialConditionCount || entry >= InitialConditionCapacity)
        return 0;
    const InitialConditionRecord& c = InitialConditionTable[entry];
    const long long e = Number(c.EntityIndex);
    switch (c.EntityType) {
        case BcEntityCurve: return ListLine("  Curve :  %lld", e);
        case BcEntitySurface: return ListLine(" Surface:  %lld", e);
        case BcEntityNode: return ListLine("   Node :  %lld", e);
        case BcEntityVolume: return ListLine(" Volume:  %lld", e);
        // The whole part is not a numbered entity, so this line carries no number.
        case BcEntityWholePart: return ListWindowAddLine(" Whole Part:  ");
        default: return 0;
    }
}

// Lists the records group by group in the order of the Groups table, scanning all records once per
// group, so table order is kept only within a group. Records of a kind outside the table are not
// listed.
int ListInitialConditions()
{
    ListWindowReset();
    // A missing table and a negative count both become 0 and give the notice, so the loops below
    // never index a null table.
    const int n = InitialConditionTable ? Bounded(InitialConditionCount, 0, InitialConditionCapacity) : 0;
    if (n == 0) {
        ListWindowAddLine("No Initial condition");
        return 0;
    }
    struct Group {
        int Kind;
        const char* Heading;
    };
    static const Group Groups[] = {
        {InitialKindDisplacement, "Initial Displacement"},
        {InitialKindVelocity, "Initial Velocity"},
        {InitialKindAcceleration, "Initial Acceleration"},
        {InitialKindTemperature, "Initial Temperature"},
    };
    const std::string temperature = UnitName(UnitSlotTemperature);
    for (const Group& g : Groups) {
        int first = 1;
        for (int i = 0; i < n; ++i) {
            const InitialConditionRecord& c = InitialConditionTable[i];
            if (c.Kind != g.Kind) continue;
            // The heading waits for the first matching record, so a group without records leaves
            // no trace.
            if (first) ListWindowAddLine(g.Heading);
            first = 0;
            ListInitialConditionEntity(i);
            // Picks the three components to print. A temperature record also falls through to the
            // last choice, but the branch below prints its single value and does not read v.
            const float* v = c.Kind == InitialKindDisplacement ? c.Displacement
                             : c.Kind == InitialKindVelocity   ? c.Velocity
                                                               : c.Acceleration;
            if (c.Kind == InitialKindTemperature)
                ListLine("  Temperature  %g %s", D(c.Temperature), temperature.c_str());
            else
                ListLine("  <x>%g, <y>%g, <z>%g", D(v[0]), D(v[1]), D(v[2]));
        }
    }
    ListWindowAddLine("           *** End of Initial Conditon List ***");
    return 1;
}
