// Volumes made by the geometry's own sweeps (extruded boxes and prisms, revolved sectors) and
// the checks of a swept solid mesh: element volumes from the element faces, the faces lying
// on a surface's node list, and the nodes no element uses.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "commands_fixture.h"
#include "geometry/Profile.h"
#include "graphics/Topology.h"

namespace bricktest {

// The checks of a swept solid mesh, on the node and element tables as they stand.
struct BrickChecks {
    static std::array<double, 3> P(int node)
    {
        return {NodeTable[node].X, NodeTable[node].Y, NodeTable[node].Z};
    }

    static double Det(const std::array<double, 3>& a, const std::array<double, 3>& b,
                      const std::array<double, 3>& c)
    {
        return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0])
               + a[2] * (b[0] * c[1] - b[1] * c[0]);
    }

    // Signed volume of a four-node tetrahedron.
    static double TetVolume(const int32_t* n)
    {
        const auto a = P(n[0]), b = P(n[1]), c = P(n[2]), d = P(n[3]);
        const std::array<double, 3> u{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const std::array<double, 3> v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const std::array<double, 3> w{d[0] - a[0], d[1] - a[1], d[2] - a[2]};
        return Det(u, v, w) / 6.0;
    }

    // Signed volume of an eight-node brick by the divergence theorem over its six faces (each
    // a fan about its centre), exact for plane faces; collapsed corners are allowed.
    static double BrickVolume(int e)
    {
        const int32_t* n = ElementTable[e].Nodes;
        double v = 0.0;
        for (int f = 0; f < 6; ++f) {
            std::array<double, 3> c{0, 0, 0};
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 3; ++j)
                    c[j] += 0.25 * P(n[BrickFaceTable[f][i]])[j];
            for (int i = 0; i < 4; ++i)
                v += Det(c, P(n[BrickFaceTable[f][i]]), P(n[BrickFaceTable[f][(i + 1) % 4]])) / 6.0;
        }
        return v;
    }

    static double ElementVolume(int e)
    {
        return ElementTable[e].TypeCode == ElementTypeBrick ? BrickVolume(e) : TetVolume(ElementTable[e].Nodes);
    }

    struct VolumeSum {
        double Total = 0.0, Smallest = 1e30;
        int Solids = 0, Others = 0;
    };
    static VolumeSum SumVolumes()
    {
        VolumeSum s;
        for (int e = 0; e < ElementCount; ++e) {
            if (ElementTable[e].TypeCode != ElementTypeBrick && ElementTable[e].TypeCode != ElementTypeTetra) {
                ++s.Others;
                continue;
            }
            const double v = ElementVolume(e);
            s.Total += v;
            s.Smallest = std::min(s.Smallest, v);
            ++s.Solids;
        }
        return s;
    }

    // Base mesh counts: the end face meshed alone in a model of its own, as the mesher
    // meshes it first. Returns {nodes, elements, triangles}.
    static std::array<int, 3> BaseMeshCounts(int face, int kind)
    {
        const int n0 = NodeCount, e0 = ElementCount;
        EXPECT_EQ(MeshSurfaceOther(face, kind), 1);
        int triangles = 0;
        for (int e = e0; e < ElementCount; ++e)
            triangles += ElementTable[e].NodeCount == 3;
        return {NodeCount - n0, ElementCount - e0, triangles};
    }

    static std::vector<int32_t> Words(int32_t offset, int32_t count)
    {
        if (count <= 0)
            return {};
        const int32_t* w = ListPoolWords(offset);
        return std::vector<int32_t>(w, w + count);
    }

    // The (element, face) pairs listed by a surface.
    static std::set<std::pair<int, int>> ListedFaces(int surface)
    {
        const SurfaceRecord& s = SurfaceTable[surface];
        std::set<std::pair<int, int>> out;
        const std::vector<int32_t> elements = Words(s.ElementList, s.ElementCount);
        const uint8_t* faces = ListPoolAt(s.MeshSetting2);
        for (std::size_t i = 0; i < elements.size(); ++i)
            out.insert({elements[i], faces[i]});
        return out;
    }

    // Every brick face with more than two distinct nodes in the surface's node list.
    static std::set<std::pair<int, int>> BrickFacesOn(int surface)
    {
        const SurfaceRecord& s = SurfaceTable[surface];
        const std::vector<int32_t> list = Words(s.NodeList, s.NodeCount);
        const std::set<int32_t> nodes(list.begin(), list.end());
        std::set<std::pair<int, int>> out;
        for (int e = 0; e < ElementCount; ++e)
            for (int f = 0; f < 6; ++f) {
                std::set<int32_t> face;
                for (int i = 0; i < 4; ++i)
                    face.insert(ElementTable[e].Nodes[BrickFaceTable[f][i]]);
                int on = 0;
                for (int32_t n : face)
                    on += nodes.count(n) > 0;
                if (face.size() > 2 && on > 2)
                    out.insert({e, f});
            }
        return out;
    }

    // Nodes that no element uses.
    static int UnusedNodes()
    {
        std::vector<char> used(std::size_t(NodeCount), 0);
        for (int e = 0; e < ElementCount; ++e)
            for (int i = 0; i < ElementTable[e].NodeCount; ++i)
                used[std::size_t(ElementTable[e].Nodes[i])] = 1;
        int unused = 0;
        for (char u : used)
            unused += !u;
        return unused;
    }

    // Area of the tetrahedron faces that no second tetrahedron shares: the surface of the
    // solid when the tetrahedra meet face to face, more when a face is cut two ways.
    static double TetBoundaryArea()
    {
        static const int faces[4][3] = {{1, 2, 3}, {0, 2, 3}, {0, 1, 3}, {0, 1, 2}};
        std::map<std::array<int32_t, 3>, int> uses;
        for (int e = 0; e < ElementCount; ++e) {
            if (ElementTable[e].TypeCode != ElementTypeTetra)
                continue;
            const int32_t* n = ElementTable[e].Nodes;
            for (const auto& f : faces) {
                std::array<int32_t, 3> k{n[f[0]], n[f[1]], n[f[2]]};
                std::sort(k.begin(), k.end());
                ++uses[k];
            }
        }
        double area = 0.0;
        for (const auto& [k, count] : uses) {
            if (count != 1)
                continue;
            const auto a = P(k[0]), b = P(k[1]), c = P(k[2]);
            const std::array<double, 3> u{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const std::array<double, 3> v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            const double x = u[1] * v[2] - u[2] * v[1], y = u[2] * v[0] - u[0] * v[2], z = u[0] * v[1] - u[1] * v[0];
            area += 0.5 * std::sqrt(x * x + y * y + z * z);
        }
        return area;
    }

    // Pairs of distinct nodes at the same place.
    static int CoincidentNodes()
    {
        std::set<std::tuple<long, long, long>> seen;
        int twins = 0;
        for (int i = 0; i < NodeCount; ++i) {
            const auto key = std::make_tuple(std::lround(NodeTable[i].X * 1e4), std::lround(NodeTable[i].Y * 1e4),
                                             std::lround(NodeTable[i].Z * 1e4));
            twins += !seen.insert(key).second;
        }
        return twins;
    }
};

class BrickTest : public meshtest::MeshCommandTest, public BrickChecks {
protected:
    void SetUp() override
    {
        MeshCommandTest::SetUp();
        MaxNodes = 20000;
        MaxElements = 40000;
        ASSERT_EQ(AllocNodeElementTables(), 1);
        BrickAllocFailAt = -1;
    }
    void TearDown() override
    {
        BrickFree();
        MeshCommandTest::TearDown();
    }

    // A closed polygon of lines through the points of the plane z = 0, as a plane surface.
    static int Polygon(std::initializer_list<std::array<double, 2>> points)
    {
        std::vector<int> k;
        for (const auto& p : points)
            k.push_back(Kp(p[0], p[1]));
        LoopRecord& l = LoopTable[LoopCount];
        l.CurveCount = 0;
        for (std::size_t i = 0; i < k.size(); ++i)
            l.Curves[l.CurveCount++] = Line(k[i], k[(i + 1) % k.size()]);
        l.Direction = 1;
        const int loop = LoopCount++;
        return Surface({loop});
    }

    static int Square(double size) { return Polygon({{0, 0}, {size, 0}, {size, size}, {0, size}}); }

    static void Extrude(int surface, double length)
    {
        const float up[3] = {0, 0, 1};
        ASSERT_EQ(ExtrudeSolid(surface, up, float(length), GeneratorProfileExtrusion), 1);
    }

    // A turn about the y axis (the axis point A = (0, 1, 0), B = the origin).
    static void Revolve(int surface, double angle)
    {
        const float a[3] = {0, 1, 0}, b[3] = {0, 0, 0};
        ASSERT_EQ(RevolveSolid(surface, a, b, float(angle), GeneratorProfileRevolution), 1);
    }
};

} // namespace bricktest
