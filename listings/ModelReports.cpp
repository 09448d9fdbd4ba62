// The reports of the model's frame and of its tabulated curves: the unit system with the screen
// grid, the geometry totals, the local coordinate systems, the time, spectrum and temperature
// curves. Counts read from the tables are bounded by the tables' room before anything is read.
#include "listings/Listings.h"
#include "listings/ReportSupport.h"

#include "properties/BcStore.h"
#include "properties/Material.h"
#include "shell/Messages.h"
#include "shell/ProjectFiles.h"
#include "shell/Settings.h"
#include "shell/Tables.h"
#include "shell/UnitSystems.h"

using namespace listings;

// ---------------------------------------------------------------------------------------------
// Unit system

int ListUnitSystem()
{
    // The switch does two jobs: it writes the heading of the system and picks the length word that
    // the grid and snap lines print after their numbers. With system 1 and a grid step of 0.5, the
    // first grid line ends in "0.5" and "CM". A new system needs its own case only if it has a
    // heading, since the default case takes its word from the unit slot.
    ListWindowReset();
    ListWindowAddLine("\t\t Unit System :");
    ListWindowAddLine("               ");
    const char* word = "";
    switch (UnitSystem) {
        case 0:
            ListWindowAddLine("American Standard Unit System:");
            ListWindowAddLine("\t Inch - s - lb - (Fahrenheit - psi - BTU)");
            word = "INCH";
            break;
        case 1:
            ListWindowAddLine("Metric Unit System:");
            ListWindowAddLine("\t CM - s - Kgf - (Centigrade - Kgf/CM/CM - Calorie)");
            word = "CM";
            break;
        case 2:
            ListWindowAddLine("International Unit System:");
            ListWindowAddLine("\t M - s - KgM(Newton) - (Kelvin - Pascal - Joule)");
            word = "M";
            break;
        default:
            // CM and MM have no heading of their own; the grid is in the system's length unit
            // (empty for the user-defined system).
            word = UnitSlotWord(UnitSlotLength);
            break;
    }
    ListWindowAddLine("\t ");
    ListWindowAddLine("Grid Information of Screen:");
    // Both float settings are cast to double to match %g, and the pixel count goes straight to %d.
    // A change of a field's type must be carried into its format.
    ListLine("\t Units by Grid=\t %g\t %s", static_cast<double>(ProjectState.GridUnits), word);
    ListLine("\t Pixels by Grid=\t %d\t PIXEL", ProjectState.GridPixels);
    ListLine("\t Snap error=\t %g\t %s", static_cast<double>(SnapStep), word);
    ListWindowAddLine("\t ");
    ListWindowAddLine("\t *** End of Unit System List ***");
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Geometry totals

int ListGeometryModeling()
{
    ListWindowReset();
    ListWindowAddLine("Geometry Modeling Information");
    ListWindowAddLine("               ");
    // The totals are printed as stored, while the loops further down run on bounded copies. A
    // total can therefore be larger than the number of surfaces listed under it.
    ListLine(" Total key points:\t %d", KeyPointCount);
    ListLine(" Total curves:\t %d", CurveCount);
    ListLine(" Total surfaces:\t %d", SurfaceCount);
    // A null table counts as zero entries, so neither table is touched unless it exists. Both
    // limits are fixed once here, ahead of the loops that index with them.
    const int surfaces = SurfaceTable ? Bounded(SurfaceCount, 0, SurfaceCapacity) : 0;
    const int loops = LoopTable ? Bounded(LoopCount, 0, LoopCapacity) : 0;
    for (int s = 0; s < surfaces; ++s) {
        const SurfaceRecord& r = SurfaceTable[s];
        // The heading shows this bounded contour count, not the number of lines that follow: an
        // index rejected below still counts in it. A surface with three contours, one of them
        // outside the loop table, shows "3 contour(s)" and two contour lines.
        const int n = Bounded(r.LoopCount, 0, SurfaceLoopSlots);
        ListLine("  Surface= %d (%d contour(s))", s + 1, n);
        for (int k = 0; k < n; ++k) {
            const int32_t loop = r.Loops[k];
            // A loop index outside the loop table has no curve count to show.
            if (loop < 0 || loop >= loops) continue;
            // Loop indices are stored from 0 and shown from 1, so a stored 4 is listed as contour
            // 5.
            ListLine("\tContour = %d (%d curves)", loop + 1, LoopTable[loop].CurveCount);
        }
    }
    ListLine(" Total features:\t %d", SolidCount);
    ListLine(" Total volumes:\t %d", VolumeCount);
    ListWindowAddLine("    *** End of Geometry Modeling List ***");
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Local coordinate systems

int ListCoordinateSystems()
{
    ListWindowReset();
    // Either sign of an empty table ends the report here: the user gets a message, the list gets
    // its closing line, and the caller gets 0 instead of 1.
    if (LocalCoordinateCount < 1 || !LocalCoordinateTable) {
        TraceMessage("No Local coordinate");
        ShowMessage(264);
        ListWindowAddLine("No Local coordinate.");
        ListWindowAddLine("    *** End of Coordinate system List ***");
        return 0;
    }
    ListWindowAddLine("The Local Coordinate System");
    // The scan starts at slot 1, so slot 0 is never listed, and it runs to the capacity rather
    // than to the count. Marked slots may thus lie anywhere, with gaps between them; the mark
    // alone decides whether a slot is in use. The count serves only for the empty test above.
    for (int i = 1; i < LocalCoordinateCapacity; ++i) {
        const LocalCoordinateRecord& c = LocalCoordinateTable[i];
        if (c.Mark != LocalCoordinateMark) continue;
        ListWindowAddLine("         ");
        switch (c.Type) {
            case 0: ListLine(" ID:\t %d,\tType:\tCartesian", c.Number); break;
            case 1: ListLine(" ID:\t %d,\tType:\tCylindrical", c.Number); break;
            case 2: ListLine(" ID:\t %d,\tType:\tSpherical", c.Number); break;
            // A type outside 0 to 2 gets an empty line in place of its ID line, and its three key
            // points are still listed.
            default: ListWindowAddLine("         "); break;
        }
        // The three point fields are gathered into an array of pointers, so one loop writes KP1 to
        // KP3. Each field must hold at least three floats: x, y and z.
        const float* points[3] = {c.KeyPoint1, c.KeyPoint2, c.KeyPoint3};
        for (int k = 0; k < 3; ++k)
            ListLine(" KP%d:\tx= %g,\ty= %g,\tz= %g", k + 1, static_cast<double>(points[k][0]),
                     static_cast<double>(points[k][1]), static_cast<double>(points[k][2]));
    }
    ListBlankLine();
    ListWindowAddLine(" *** End of Coordinate system List ***");
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Curves

namespace {

// Writes one line for each (x, y) pair. The format must contain exactly two floating-point
// conversions, because both values are passed as double. Each array needs room for the bounded
// count; a zero or negative count writes nothing. The caller chooses the separator: time curves
// put a comma between the values, the other curves a tab alone.
void ListPairs(const float* x, const float* y, int count, const char* format)
{
    const int n = Bounded(count, 0, CurvePairCapacity);
    for (int k = 0; k < n; ++k) ListLine(format, static_cast<double>(x[k]), static_cast<double>(y[k]));
}

} // namespace

int ListTimeCurves()
{
    ListWindowReset();
    // A missing table and an empty one end up the same, as a count of 0, and take the short report
    // that returns 0.
    const int count = TimeCurveTable ? Bounded(TimeCurveCount, 0, TimeCurveCapacity) : 0;
    if (count < 1) {
        ListWindowAddLine("No Time curve");
        ListWindowAddLine("\t*** End of Time Curve List ***");
        return 0;
    }
    ListWindowAddLine("Time Curves");
    ListBlankLine();
    for (int i = 0; i < count; ++i) {
        const LoadCurveRecord& c = TimeCurveTable[i];
        ListLine("Curve\t%d", c.Number);
        // The pair count in this line is the stored one, while the pairs below are bounded, so the
        // heading can name more pairs than are listed.
        if (c.Type == 0) ListLine("Type:\tData Pair (%d)", c.PairCount);
        else ListWindowAddLine("Type:\tHarmonic");
        ListBlankLine();
        if (c.Type == 1) {
            // A harmonic curve keeps its seven coefficients in X, at indices 0 to 6, and neither Y
            // nor the pair count is read for it. With X starting 2, 3.14, 0 the Sin line shows As=
            // 2, Ws= 3.14 and Ps= 0. The order of the three lines below depends on this layout.
            const float* t = c.X;   // As, Ws, Ps, Ac, Wc, Pc, Ec
            ListLine("Sin\tAs=\t%g,\tWs=\t%g,\tPs=\t%g", static_cast<double>(t[0]),
                     static_cast<double>(t[1]), static_cast<double>(t[2]));
            ListLine("Cos\tAc=\t%g,\tWc=\t%g,\tPc=\t%g", static_cast<double>(t[3]),
                     static_cast<double>(t[4]), static_cast<double>(t[5]));
            ListLine("Exp\tEc= %g", static_cast<double>(t[6]));
        } else if (c.Type == 0) {
            ListWindowAddLine("\tTime\tValue");
            ListPairs(c.X, c.Y, c.PairCount, "\t%g,\t%g");
        }
        ListBlankLine();
    }
    ListWindowAddLine("*** End of Time Curve List ***");
    return 1;
}

int ListSpectrumCurves()
{
    ListWindowReset();
    // The rule is the one used for time curves: no table means no curves, and the function returns
    // 0 after its closing line.
    const int count = SpectrumCurveTable ? Bounded(SpectrumCurveCount, 0, SpectrumCurveCapacity) : 0;
    if (count < 1) {
        ListWindowAddLine("No Response Specrum curve.");
        ListWindowAddLine("*** End of Response Spectrum Curve List ***");
        return 0;
    }
    ListWindowAddLine("Response Spectrum Curves");
    ListBlankLine();
    for (int i = 0; i < count; ++i) {
        // Spectrum curves share the record type of the time curves, but the type field is not
        // consulted: X and Y are read as frequency and value pairs, and the damping factor belongs
        // to the whole curve.
        const LoadCurveRecord& c = SpectrumCurveTable[i];
        ListLine("Curve\t%d", c.Number);
        ListLine("Damping Factor:\t%g", static_cast<double>(c.Damping));
        ListBlankLine();
        ListWindowAddLine("\tFreq\tValue");
        ListPairs(c.X, c.Y, c.PairCount, "\t%g\t%g");
        ListBlankLine();
    }
    ListWindowAddLine("*** End of Response Spectrum Curve List ***");
    return 1;
}

int ListTemperatureCurves()
{
    ListWindowReset();
    // These curves live in the material records, so the loop walks material groups and not a curve
    // table of its own.
    const int groups = MaterialTable ? Bounded(MaterialCount, 0, MaterialCapacity) : 0;
    if (groups < 1) {
        ListWindowAddLine("No Temperature Curve exist.");
        ListWindowAddLine("*** End of Temperature Curve List ***");
        return 0;
    }
    for (int g = 0; g < groups; ++g) {
        const MaterialRecord& m = MaterialTable[g];
        // A table with fewer than two pairs is not treated as a curve. ListMaterials uses the same
        // limit for its Yes and No lines, so the two limits must change together.
        if (m.ConductivityPairs < 2) continue;
        ListLine("Material Group Number\t%d", g + 1);
        ListBlankLine();
        ListWindowAddLine("Thermal Conductivity Temperature Curve");
        ListBlankLine();
        ListWindowAddLine("\tTemp\tValue");
        // The temperatures are the first column and the property values the second. Both arrays
        // belong to the same record and share one pair count, so entry k of one goes with entry k
        // of the other.
        ListPairs(m.ConductivityTemperatures, m.Conductivities, m.ConductivityPairs, "\t%g\t%g");
        ListBlankLine();
        if (m.SpecificHeatPairs >= 2) {
            ListWindowAddLine("Thermal Specific Heat Temperature Curve");
            ListBlankLine();
            ListWindowAddLine("\tTemp\tValue");
            ListPairs(m.SpecificHeatTemperatures, m.SpecificHeats, m.SpecificHeatPairs, "\t%g\t%g");
            ListBlankLine();
        }
    }
    // If no group passes the pair test, this closing line is the whole list, and the result is
    // still 1. Only a missing or empty material table gives 0.
    ListWindowAddLine("*** End of Temperature Curve List ***");
    return 1;
}
