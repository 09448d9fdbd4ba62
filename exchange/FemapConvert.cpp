// The FEMAP materials and properties of an imported neutral file copied into the program's
// own material and geometric property groups.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "exchange/Exchange.h"
#include "platform/ui/ui.h"
#include "properties/GeomProp.h"
#include "properties/Material.h"
#include "shell/shell.h"

namespace {

// Library order of the isotropic constants.
enum { EX, NUXY, ALPX, DENS, KX, CP, KE, KS, ETAN, YDS };

// The title without its line end (a group name is one line of text).
void CopyName(char* name, int size, const char* title)
{
    // strcspn gives the length up to the first CR or LF, or the whole length if there is neither,
    // so title must be null-terminated.
    std::size_t n = std::strcspn(title, "\r\n");
    // Leaves room for the terminator: with size 10, a 12-character title keeps its first 9. A size
    // below 1 would break this arithmetic.
    if (n >= std::size_t(size))
        n = std::size_t(size) - 1;
    std::memcpy(name, title, n);
    name[n] = '\0';
}

// NaN and infinity become 0, so a bad number in the import never reaches the float tables as such.
float F(double v) { return std::isfinite(v) ? float(v) : 0.0f; }

} // namespace

// Fills one material group from the flat Values array of its record. The name and MaterialCount
// are left to ConvertFemapMaterials. The result is 1 on every path, so it doesn't tell whether
// anything was converted.
int ConvertFemapMaterial(int id)
{
    if (id < 1 || id > FemapMaterialLimit || !FemapMaterialTable)
        return 1;
    // The FEMAP table is indexed by the id itself, the program's table from zero: id 5 reads slot
    // 5 and writes slot 4.
    const FemapMaterialRecord& m = FemapMaterialTable[id];
    MaterialRecord& g = MaterialTable[id - 1];
    const double* M = m.Values;
    switch (m.MaterialType) {
        case 0:
            g.MaterialKind = 0;
            // The count spans EX to CP. ETAN and YDS are stored beyond it, and KE and KS keep
            // their previous contents.
            g.ConstantCount = 6;
            g.Constants[EX] = F(M[0]);
            g.Constants[NUXY] = F(M[6]);
            g.Constants[ALPX] = F(M[36]);
            g.Constants[DENS] = F(M[49]);
            g.Constants[KX] = F(M[42]);
            g.Constants[CP] = F(M[48]);
            g.Constants[ETAN] = F(M[84]);
            g.Constants[YDS] = F(M[85]);
            break;
        case 1:
        case 2: {
            g.MaterialKind = 1;
            g.ConstantCount = 24;
            // Slot i takes Values[from[i]]. The source holds the shear moduli before the Poisson
            // ratios and the target wants them the other way round, so slot 3 reads 6 and slot 6
            // reads 3.
            static const int from[] = {0, 1, 2, 6, 7, 8, 3, 4, 5, 36, 37, 38, 49};
            for (int i = 0; i < 13; ++i)
                g.Constants[i] = F(M[from[i]]);
            g.Constants[14] = F(M[42]);
            g.Constants[15] = F(M[43]);
            g.Constants[16] = F(M[44]);
            g.Constants[17] = F(M[48]);
            break;
        }
        case 3:
        case 4:
        case 5:
        case 6:
            ui::ShowMessageBox(MainWindow, "Material FEMAP", "QZ Analyzer doesn't support this material.",
                               ui::BoxOk, ui::IconInfo);
            break;
        default: break;
    }
    return 1;
}

// Walks the properties, not the materials, so a material that no property refers to is not
// converted. One shared by several properties is simply written again with the same values.
int ConvertFemapMaterials()
{
    const int properties = ProjectHeader.FemapPropertyCount;
    if (properties < 1 || !FemapPropertyTable || !FemapMaterialTable)
        return 1;
    for (int i = 0; i < properties; ++i) {
        const FemapPropertyRecord& p = FemapPropertyTable[i];
        const int m = p.MaterialId;
        // A material id is a group number: only 1 .. 99 name a group.
        if (p.Id <= 0 || m <= 0 || m > FemapMaterialLimit || m > MaterialCapacity)
            continue;
        // This is the highest id in use, not a tally: ids 2 and 7 alone give 7, and the groups
        // between them count too.
        if (MaterialCount < m)
            MaterialCount = int16_t(m);
        const FemapMaterialRecord& f = FemapMaterialTable[m];
        MaterialRecord& g = MaterialTable[m - 1];
        CopyName(g.Name, MaterialNameSize, f.Title);
        // The mark tells which part of the record is read: with 601 or -601 the flat Values array,
        // otherwise the separate line fields below.
        if (f.Mark601 == 601 || f.Mark601 == -601) {
            ConvertFemapMaterial(m);
            continue;
        }
        if (f.MaterialType == 0) {
            g.MaterialKind = 0;
            g.ConstantCount = 6;
            g.Constants[EX] = F(f.Moduli[0]);
            g.Constants[NUXY] = F(f.Poisson[0]);
            g.Constants[ALPX] = F(f.Line12[0]);
            g.Constants[DENS] = F(f.Line16[1]);
            g.Constants[KX] = F(f.Line14[0]);
            g.Constants[CP] = F(f.Line16[0]);
            g.Constants[ETAN] = F(f.Line24[0]);
            g.Constants[YDS] = F(f.Line24[1]);
        } else if (f.MaterialType == 1 || f.MaterialType == 2) {
            g.MaterialKind = 1;
            g.ConstantCount = 24;
            for (int k = 0; k < 3; ++k) {
                g.Constants[k] = F(f.Moduli[k]);
                g.Constants[3 + k] = F(f.Poisson[k]);
                g.Constants[6 + k] = F(f.ShearModuli[k]);
                g.Constants[9 + k] = F(f.Line12[k]);
                g.Constants[13 + k] = F(f.Line14[k]);
            }
            g.Constants[12] = F(f.Line16[1]);
            g.Constants[16] = F(f.Line16[0]);
        }
    }
    return 1;
}

// Property i goes to group i by its position in the table, whatever its Id. Skipped entries
// therefore keep their slot and still count in GeomPropCount.
int ConvertFemapProperties()
{
    if (!FemapPropertyTable)
        return 1;
    int count = ProjectHeader.FemapPropertyCount;
    if (count > GeomPropCapacity)
        count = GeomPropCapacity;
    GeomPropCount = int16_t(count);
    for (int i = 0; i < count; ++i) {
        const FemapPropertyRecord& p = FemapPropertyTable[i];
        const int type = p.PropertyType;
        if (p.Id < 1 || type < 1 || type > 27)
            continue;
        GeomPropRecord& g = GeomPropTable[i];
        const double* v = p.Values;
        auto beam = [&]() {
            // Area, the two inertias, the shear areas from the area, the section factors.
            const double root = v[0] > 0.0 ? std::sqrt(v[0]) : 0.0;
            g.Values[0] = F(v[0]);
            g.Values[1] = F(v[1]);
            g.Values[2] = F(v[2]);
            // Slots 3 and 4 both take the root of the area: 16 gives 4, and a zero or negative
            // area gives 0.
            g.Values[3] = F(root);
            g.Values[4] = F(root);
            g.Values[5] = 0.0f;
            g.Values[6] = 0.0f;
            // The test avoids a division by zero; v[5] = 30 with area 15 gives 2.
            g.Values[7] = v[0] != 0.0 ? F(v[5] / v[0]) : 0.0f;
            g.Values[8] = v[0] != 0.0 ? F(v[6] / v[0]) : 0.0f;
        };
        if (type == 1) {
            g.ElementKind = 1;
            g.ValueCount = 1;
            g.Values[0] = F(v[0]);
        } else if (type == 2) {
            g.ElementKind = 0;
            g.ValueCount = 5;
            // beam() fills slots 0 to 8, though ValueCount covers only the first five here.
            beam();
        } else if (type == 3) {
            g.ElementKind = 4;
            g.ValueCount = 2;
            g.Values[0] = F(v[0]);
            // Half the difference of the two values: 100 and 90 give 5.
            g.Values[1] = F((v[0] - v[1]) * 0.5);
        } else if (type == 5 || type == 8) {
            g.ElementKind = 2;
            g.ValueCount = 21;
            beam();
            // Must follow beam(), which fills slots 0 to 8; the rest of the 21 are set here.
            g.Values[9] = 1.0f;
            for (int k = 10; k <= 15; ++k)
                g.Values[k] = 0.0f;
            g.Values[16] = F(v[4]);
            for (int k = 17; k <= 20; ++k)
                g.Values[k] = 0.0f;
        } else if (type >= 11 && type <= 18) {
            g.Shape = 1;
            g.ValueCount = 1;
            g.Layout = 0;
            g.LayerCount = 1;
            g.LayerIndex = 0;
            g.Values[0] = F(v[0]);
            // The surface table has its own capacity, hence the second bound. The stored group
            // number is zero-based, like i.
            if (i < SurfaceCapacity)
                SurfaceTable[i].PropertyGroup = int16_t(i);
        } else if (type == 27) {
            g.Shape = 1;
            g.ValueCount = 6;
            g.Values[0] = F(v[6]);
            g.Values[1] = F(v[10]);
            g.Values[2] = F(v[11]);
            // Each of these three sums takes two squared offsets from v[7] to v[9], each times the
            // value of another axis. With v[8] = 2, v[9] = 3 and v[10] = v[11] = 10, this one is
            // 90 + 40 = 130.
            g.Values[3] = F(v[9] * v[9] * v[10] + v[8] * v[8] * v[11]);
            g.Values[4] = F(v[7] * v[7] * v[11] + v[9] * v[9] * v[6]);
            g.Values[5] = F(v[7] * v[7] * v[10] + v[8] * v[8] * v[6]);
            if (i < SurfaceCapacity)
                SurfaceTable[i].PropertyGroup = int16_t(i);
        }
    }
    return 1;
}
