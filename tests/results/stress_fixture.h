// Writers of the stress and element files in the engine's layout, and a result test fixture
// with materials, properties and elements beside the nodes.
#pragma once

#include <array>
#include <vector>

#include "properties/GeomProp.h"
#include "properties/Material.h"
#include "result_fixture.h"

namespace rt {

// One entry of a node's record: element number, eight values, six forces.
struct EntrySpec {
    int32_t Element;
    std::array<double, 8> Values;
    std::array<double, 6> Forces = {};
};
// Entries of every node (index = 0-based node) of one case.
using CaseEntries = std::vector<std::vector<EntrySpec>>;

// A nodal stress file of `nodes` node numbers and `elements` element numbers with the cases
// (1-based numbers) in order. Each node's record holds as many entries as the first case gives
// it (later cases with fewer entries leave the rest zeroed, as the engine does); a node in
// `absent` has no record (position -1).
inline BlockImage StressImage(int32_t nodes, int32_t elements, const std::vector<std::pair<int, CaseEntries>>& cases,
                              const std::vector<int>& absent = {})
{
    BlockImage img;
    std::vector<int32_t> positions(static_cast<std::size_t>(nodes), -1);
    int32_t S = 0;
    for (int32_t n = 0; n < nodes; ++n) {
        bool gone = false;
        for (int a : absent)
            gone = gone || a == n;
        if (gone)
            continue;
        positions[static_cast<std::size_t>(n)] = S;
        const std::size_t k = cases.empty() || static_cast<std::size_t>(n) >= cases[0].second.size()
                                  ? 0
                                  : cases[0].second[static_cast<std::size_t>(n)].size();
        S += 4 + 116 * static_cast<int32_t>(k);
    }
    const int32_t header[10] = {nodes, elements, static_cast<int32_t>(cases.size()), 51, S, 2 * nodes, 10, 41, 245, 0};
    img.Put(1, header, 40);
    int32_t index[51] = {};
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const int64_t base = 4 * static_cast<int64_t>(nodes) + 245 + static_cast<int64_t>(c) * S;
        index[cases[c].first - 1] = static_cast<int32_t>(base);
        for (int32_t n = 0; n < nodes; ++n) {
            const int32_t p = positions[static_cast<std::size_t>(n)];
            if (p < 0)
                continue;
            const std::size_t k = cases[0].second.size() > static_cast<std::size_t>(n)
                                      ? cases[0].second[static_cast<std::size_t>(n)].size()
                                      : 0;
            img.Int(base + p, static_cast<int32_t>(k));
            const auto& entries = cases[c].second;
            for (std::size_t j = 0; j < k; ++j) {
                NodeStressEntry e = {};
                if (static_cast<std::size_t>(n) < entries.size() && j < entries[static_cast<std::size_t>(n)].size()) {
                    const EntrySpec& s = entries[static_cast<std::size_t>(n)][j];
                    e.Element = s.Element;
                    for (int i = 0; i < 8; ++i)
                        e.Value[i] = s.Values[static_cast<std::size_t>(i)];
                    for (int i = 0; i < 6; ++i)
                        e.Force[i] = s.Forces[static_cast<std::size_t>(i)];
                }
                img.Put(base + p + 4 + 116 * static_cast<int64_t>(j), &e, sizeof e);
            }
        }
    }
    img.Put(41, index, sizeof index);
    img.Put(245, positions.data(), 4 * static_cast<int64_t>(nodes));
    if (cases.empty() || S == 0)
        img.Int(4 * static_cast<int64_t>(nodes) + 245, 0);
    return img;
}

// ".EIN": record of element number i + 1 from families[i] (0: no record written).
inline BlockImage ElementInfoImage(const std::vector<int>& families, double volume = 2.5,
                                   const std::array<double, 18>& axes = {1, 0, 0, 0, 1, 0, 0, 0, 1,
                                                                         1, 0, 0, 0, 1, 0, 0, 0, 1})
{
    BlockImage img;
    for (std::size_t i = 0; i < families.size(); ++i) {
        ElementInfoRecord r = {};
        if (families[i] != 0) {
            r.Element = static_cast<int32_t>(i + 1);
            r.Family = families[i];
            r.Volume = volume * static_cast<double>(i + 1);
            for (int k = 0; k < 18; ++k)
                r.Axes[k] = axes[static_cast<std::size_t>(k)];
        }
        img.Put(160 * static_cast<int64_t>(i), &r, sizeof r);
    }
    return img;
}

inline std::array<double, 8> Stress6(double sx, double sy = 0, double sz = 0, double txy = 0, double tyz = 0,
                                     double tzx = 0)
{
    return {sx, sy, sz, txy, tyz, tzx, 0, 0};
}

// Nodes, elements, materials and properties of a small model; the displacement file that the
// stress reader needs for the deformed shape is written by WriteDisplacements.
class StressTest : public ResultTest {
protected:
    void SetUp() override
    {
        ResultTest::SetUp();
        ASSERT_EQ(AllocModelTables(), 1);
        std::snprintf(ProjectName, sizeof ProjectName, "%s/Truss", Folder.string().c_str());
        ResultComponent = 3;
        ResetStressReader();
        Material(200000.0f, 0.3f, 250.0f);
    }
    void TearDown() override
    {
        ResetStressReader();
        ResultTest::TearDown();
        FreeModelTables();
    }
    // An isotropic material group (0-based index returned).
    static int Material(float ex, float nu, float yds)
    {
        MaterialRecord& m = MaterialTable[MaterialCount];
        m = MaterialRecord{};
        m.MaterialKind = MaterialIsotropic;
        m.Constants[0] = ex;
        m.Constants[1] = nu;
        m.Constants[9] = yds;
        return MaterialCount++;
    }
    static int Element(std::vector<int32_t> nodes, int type = 62, int material = 0, int property = 0, int layers = 1)
    {
        ElementRecord& e = ElementTable[ElementCount];
        e = ElementRecord{};
        e.InUse = 1;
        e.TypeCode = type;
        e.NodeCount = static_cast<uint8_t>(nodes.size());
        e.MaterialGroup = static_cast<uint8_t>(material);
        e.PropertyGroup = static_cast<uint8_t>(property);
        e.LayerCount = static_cast<uint8_t>(layers);
        for (std::size_t i = 0; i < nodes.size(); ++i)
            e.Nodes[i] = nodes[i];
        return ElementCount++;
    }
    // A shell property: one thickness, or layers (thickness, 1-based material, angle) and the
    // stack offset.
    static int ShellProperty(const std::vector<std::array<float, 3>>& layers, float offset = 0.0f)
    {
        GeomPropRecord& g = GeomPropTable[GeomPropCount];
        g = GeomPropRecord{};
        g.ElementKind = GeomPropShell;
        const int L = static_cast<int>(layers.size());
        g.LayerCount = L;
        g.Layout = L > 1 ? GeomPropLayered : GeomPropPlainLayout;
        for (int i = 0; i < L; ++i) {
            g.Values[i] = layers[static_cast<std::size_t>(i)][0];
            if (L > 1) {
                g.Values[L + i] = layers[static_cast<std::size_t>(i)][1];
                g.Values[2 * L + i] = layers[static_cast<std::size_t>(i)][2];
            }
        }
        if (L > 1)
            g.Values[3 * L] = offset;
        return GeomPropCount++;
    }
    void WriteDisplacements(int32_t nodes, std::vector<int> cases = {1, 2})
    {
        std::vector<CaseBlock> blocks;
        for (int c : cases)
            blocks.push_back({c, 1.5, NodeValues(nodes, 0.5 * c)});
        CaseFileImage(nodes, blocks).Save(PathOf("DIS"));
    }
    void WriteStress(const BlockImage& stress, const BlockImage& ein)
    {
        stress.Save(PathOf("NDR"));
        ein.Save(PathOf("EIN"));
    }
};

} // namespace rt
