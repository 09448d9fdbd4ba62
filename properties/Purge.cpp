// Purging unused property groups: marks, close-up of the table, renumbering of references.
#include "properties/Purge.h"

#include <cstdlib>
#include <cstring>

#include "properties/GeomProp.h"
#include "properties/Material.h"
#include "properties/MaterialServices.h"
#include "shell/CommandLine.h"
#include "shell/Dispatcher.h"
#include "shell/Messages.h"

int PurgeAllocFailOnce = 0;

namespace {

constexpr int MeshStepMassKind = 8;

int CurveDeleted(int i) { return CurveTable[i].State == CurveStateDeleted; }
int SurfaceDeleted(int i) { return SurfaceTable[i].Status == SurfaceStatusDeleted; }

// The mesh step log's words (its records are seven 32-bit words).
int32_t* MeshStepWord(int step, int word)
{
    return reinterpret_cast<int32_t*>(reinterpret_cast<uint8_t*>(MeshStepLog) +
                                      static_cast<std::size_t>(step) * MeshStepRecordSize) +
           word;
}

int LayerCountOf(const GeomPropRecord& p)
{
    int n = p.LayerCount;
    if (n < 0) n = 0;
    return n > CompositeLayerLimit ? CompositeLayerLimit : n;
}

// Applies `f` to every material reference word: curves, surfaces (the first slot when the
// model has none), volumes. Deleted records are included, so that none is left pointing at a
// group that moved.
template <class F>
void ForMaterialWords(F f)
{
    for (int i = 0; i < CurveCount; ++i) f(CurveTable[i].MaterialGroup);
    for (int i = 0; i < SurfaceCount; ++i) f(SurfaceTable[i].MaterialGroup);
    if (SurfaceCount == 0 && SurfaceTable) f(SurfaceTable[0].MaterialGroup);
    for (int i = 0; i < VolumeCount; ++i) f(VolumeTable[i].MaterialGroup);
}

template <class F>
void ForGeomPropWords(F f)
{
    for (int i = 0; i < CurveCount; ++i) f(CurveTable[i].PropertyGroup);
    for (int i = 0; i < SurfaceCount; ++i) f(SurfaceTable[i].PropertyGroup);
    if (SurfaceCount == 0 && SurfaceTable) f(SurfaceTable[0].PropertyGroup);
}

// A new value for a reference word: `to` when it names `from`; none when it matches the clear
// rule. Returns the word as it should be.
struct RefRule {
    int From;    // renumber: the old index (-2 none)
    int To;      // its new index, -1 none
    int Clear;   // clear: this index (-2 none)
    int First;   // clear: every index from this one on (-1 none)
    int Apply(int w) const
    {
        if (w < 0) return w;
        if (w == From) return To;
        if (w == Clear) return -1;
        if (First >= 0 && w >= First) return -1;
        return w;
    }
};

void ApplyMaterialRule(const RefRule& r)
{
    if (!MaterialTable) return;
    ForMaterialWords([&](int16_t& w) { w = static_cast<int16_t>(r.Apply(w)); });
    // Layered groups name 1-based materials, as floats; 0 names none.
    if (GeomPropTable)
        for (int p = 0; p < GeomPropCount; ++p) {
            GeomPropRecord& gp = GeomPropTable[p];
            if (gp.Layout != GeomPropLayered) continue;
            int w = gp.CompositeMaterial - 1;
            gp.CompositeMaterial = r.Apply(w) + 1;
            const int n = LayerCountOf(gp);
            for (int k = 0; k < n; ++k) {
                float& m = gp.Values[n + k];
                int index = static_cast<int>(m) - 1;
                int to = r.Apply(index);
                if (to != index) m = static_cast<float>(to + 1);
            }
        }
    if (ElementTable)
        for (int i = 0; i < ElementCount; ++i) {
            uint8_t& b = ElementTable[i].MaterialGroup;
            if (b == ElementGroupNone) continue;
            int to = r.Apply(b);
            b = to < 0 ? ElementGroupNone : static_cast<uint8_t>(to);
        }
}

void ApplyGeomPropRule(const RefRule& r)
{
    if (!GeomPropTable) return;
    ForGeomPropWords([&](int16_t& w) { w = static_cast<int16_t>(r.Apply(w)); });
    if (ElementTable)
        for (int i = 0; i < ElementCount; ++i) {
            uint8_t& b = ElementTable[i].PropertyGroup;
            if (b == ElementGroupNone) continue;
            int to = r.Apply(b);
            b = to < 0 ? ElementGroupNone : static_cast<uint8_t>(to);
        }
    // The lumped-mass steps name their group, so that mesh undo removes the right one.
    if (MeshStepLog)
        for (int s = 0; s < MeshStepCount && s < MeshStepCapacity; ++s) {
            if (*MeshStepWord(s, 0) != MeshStepMassKind) continue;
            int32_t& w = *MeshStepWord(s, 6);
            w = r.Apply(w);
        }
}

// The close-up shared by every purge. `drop(g)` tells the groups to remove.
template <class Record, class Drop, class Apply>
int Purge(Record* table, int16_t& count, Drop drop, Apply apply)
{
    if (!table) return 0;
    const int n = count;
    if (PurgeAllocFailOnce) {
        PurgeAllocFailOnce = 0;
        return 0;
    }
    int32_t* marks = static_cast<int32_t*>(std::calloc(n > 0 ? n : 1, sizeof(int32_t)));
    if (!marks) return 0;
    for (int g = 0; g < n; ++g) marks[g] = drop(g) ? -1 : 0;
    // References to dropped groups (and stray ones beyond the table) become none first, so
    // that no entity ends up naming the group that moves into their place.
    for (int g = 0; g < n; ++g)
        if (marks[g] < 0) apply(RefRule{-2, -1, g, -1});
    apply(RefRule{-2, -1, -2, n});
    int b = 0;
    for (int a = 0; a < n; ++a) {
        if (marks[a] < 0) continue;
        if (a != b) {
            std::memcpy(static_cast<void*>(&table[b]), &table[a], sizeof(Record));
            apply(RefRule{a, b, -2, -1});
        }
        ++b;
    }
    for (int g = b; g < n; ++g) std::memset(static_cast<void*>(&table[g]), 0, sizeof(Record));
    count = static_cast<int16_t>(b);
    std::free(marks);
    return 1;
}

int DropsFromFamily(int g, int kindA, int kindB)
{
    int k = GeomPropTable[g].ElementKind;
    return !GeomPropInUse(g) || (kindA > 0 && k == kindA) || (kindB > 0 && k == kindB);
}

int PurgeGeomPropFamily(int kindA, int kindB)
{
    return Purge(
        GeomPropTable, GeomPropCount, [&](int g) { return DropsFromFamily(g, kindA, kindB); },
        ApplyGeomPropRule);
}

}  // namespace

int MaterialInUse(int g)
{
    for (int i = 0; i < CurveCount; ++i)
        if (!CurveDeleted(i) && CurveTable[i].MaterialGroup == g) return 1;
    for (int i = 0; i < SurfaceCount; ++i)
        if (!SurfaceDeleted(i) && SurfaceTable[i].MaterialGroup == g) return 1;
    for (int i = 0; i < VolumeCount; ++i)
        if (VolumeTable[i].MaterialGroup == g) return 1;
    if (GeomPropTable)
        for (int p = 0; p < GeomPropCount; ++p) {
            const GeomPropRecord& gp = GeomPropTable[p];
            if (gp.Layout != GeomPropLayered) continue;
            const int n = LayerCountOf(gp);
            for (int k = 0; k < n; ++k)
                if (static_cast<int>(gp.Values[n + k]) - 1 == g) return 1;
        }
    if (ElementTable)
        for (int i = 0; i < ElementCount; ++i)
            if (ElementTable[i].MaterialGroup == g) return 1;
    return 0;
}

int GeomPropInUse(int g)
{
    for (int i = 0; i < CurveCount; ++i)
        if (!CurveDeleted(i) && CurveTable[i].PropertyGroup == g) return 1;
    for (int i = 0; i < SurfaceCount; ++i)
        if (!SurfaceDeleted(i) && SurfaceTable[i].PropertyGroup == g) return 1;
    if (ElementTable)
        for (int i = 0; i < ElementCount; ++i)
            if (ElementTable[i].PropertyGroup == g) return 1;
    // A lumped mass belongs to its node: it stays while the node exists.
    if (g >= 0 && g < GeomPropCount) {
        const GeomPropRecord& p = GeomPropTable[g];
        if (p.ElementKind == GeomPropLumpedMass && p.MassNode >= 0 && p.MassNode < NodeCount)
            return 1;
    }
    return 0;
}

int RenumberMaterialRefs(int a, int b)
{
    ApplyMaterialRule(RefRule{a, b, -2, -1});
    return 1;
}

int RenumberGeomPropRefs(int a, int b)
{
    ApplyGeomPropRule(RefRule{a, b, -2, -1});
    return 1;
}

int ClearMaterialRefs(int g, int first)
{
    ApplyMaterialRule(RefRule{-2, -1, g >= 0 ? g : -2, g >= 0 ? -1 : first});
    return 1;
}

int ClearGeomPropRefs(int g, int first)
{
    ApplyGeomPropRule(RefRule{-2, -1, g >= 0 ? g : -2, g >= 0 ? -1 : first});
    return 1;
}

int PurgeMaterials()
{
    return Purge(
        MaterialTable, MaterialCount, [](int g) { return !MaterialInUse(g); }, ApplyMaterialRule);
}

int GeomPropDropCount(int kindA, int kindB)
{
    if (!GeomPropTable) return 0;
    int n = 0;
    for (int g = 0; g < GeomPropCount; ++g) n += DropsFromFamily(g, kindA, kindB) ? 1 : 0;
    return n;
}

int PurgeGeomProps() { return PurgeGeomPropFamily(0, 0); }
int PurgeShellProps() { return PurgeGeomPropFamily(GeomPropShell, 0); }
int PurgeLineProps() { return PurgeGeomPropFamily(GeomPropTruss, GeomPropBeam); }

int MaterialPurgeItem(const char*)
{
    MaterialServices.ClearScreen();
    ShowHint(258);
    ShowHint(257);
    ShowHint(256);
    if (MaterialServices.FemapLinkMode() == 1) {
        MaterialServices.FemapModeNotice();
        return 0;
    }
    if (MaterialCount <= 0) {
        ShowMessage(267);
        return 0;
    }
    RunCommand("MPURGE,");
    return 1;
}

int GeomPropPurgeItem(const char*)
{
    if (MaterialServices.FemapLinkMode() == 1) {
        MaterialServices.FemapModeNotice();
        return 0;
    }
    if (GeomPropCount <= 0) return 0;
    RunCommand("GPURGE,");
    return 1;
}
