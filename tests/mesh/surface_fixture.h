// Model builder and mesh checks for the surface mesher and triangulator tests: outlines made
// straight in the tables, and the invariants a mesh of a planar region must satisfy.
#pragma once

#include <array>
#include <map>
#include <utility>

#include "MeshFixture.h"
#include "graphics/Topology.h"

class SurfaceFixture : public MeshFixture {
protected:
    void SetUp() override
    {
        MeshFixture::SetUp();
        // Room for meshes of a few thousand elements.
        MaxNodes = 6000;
        MaxElements = 12000;
        ASSERT_EQ(AllocNodeElementTables(), 1);
        ResetSurfaceMeshState();
        ResetTriangulation();
    }

    // A closed polygon of straight lines through the points (x, y, z), as a loop.
    static int PolygonLoop(std::initializer_list<std::array<double, 3>> points, int direction = 1)
    {
        std::vector<int> kps;
        for (const auto& p : points)
            kps.push_back(Kp(p[0], p[1], p[2]));
        LoopRecord& l = LoopTable[LoopCount];
        l.CurveCount = 0;
        for (std::size_t k = 0; k < kps.size(); ++k)
            l.Curves[l.CurveCount++] = Line(kps[k], kps[(k + 1) % kps.size()]);
        l.Direction = uint8_t(direction);
        return LoopCount++;
    }

    static int PlaneLoop(std::initializer_list<std::array<double, 2>> points, int direction = 1)
    {
        std::vector<int> kps;
        for (const auto& p : points)
            kps.push_back(Kp(p[0], p[1], 0.0));
        LoopRecord& l = LoopTable[LoopCount];
        l.CurveCount = 0;
        for (std::size_t k = 0; k < kps.size(); ++k)
            l.Curves[l.CurveCount++] = Line(kps[k], kps[(k + 1) % kps.size()]);
        l.Direction = uint8_t(direction);
        return LoopCount++;
    }

    // A circle of four quarter arcs about (cx, cy) running clockwise (as a hole runs) or
    // counter-clockwise.
    static int CircleLoop(double cx, double cy, double r, bool clockwise)
    {
        int k[4];
        for (int i = 0; i < 4; ++i)
            k[i] = Kp(cx + r * std::cos(i * M_PI / 2), cy + r * std::sin(i * M_PI / 2));
        LoopRecord& l = LoopTable[LoopCount];
        l.CurveCount = 0;
        for (int i = 0; i < 4; ++i) {
            const int a = clockwise ? k[(4 - i) % 4] : k[i];
            const int b = clockwise ? k[(3 - i) % 4] : k[(i + 1) % 4];
            l.Curves[l.CurveCount++] = ArcBetween(a, b, cx, cy, r, clockwise ? -M_PI / 2 : M_PI / 2);
        }
        l.Direction = 1;
        return LoopCount++;
    }

    // Area vector (half the sum of cross products) of a closed node ring, in double.
    static std::array<double, 3> AreaVector(const std::vector<int>& ring)
    {
        std::array<double, 3> s{0, 0, 0};
        const std::size_t n = ring.size();
        for (std::size_t k = 0; k < n; ++k) {
            const NodeRecord& p = NodeTable[ring[k]];
            const NodeRecord& q = NodeTable[ring[(k + 1) % n]];
            s[0] += 0.5 * (double(p.Y) * q.Z - double(p.Z) * q.Y);
            s[1] += 0.5 * (double(p.Z) * q.X - double(p.X) * q.Z);
            s[2] += 0.5 * (double(p.X) * q.Y - double(p.Y) * q.X);
        }
        return s;
    }

    static double Along(const std::array<double, 3>& v, const float* n)
    {
        return v[0] * n[0] + v[1] * n[1] + v[2] * n[2];
    }

    static std::vector<int> LoopRing(int loop)
    {
        std::vector<int> ring(std::size_t(LoopNodeCount(loop)) + 2);
        ring.resize(std::size_t(LoopNodes(ring.data(), loop)));
        return ring;
    }

    static std::vector<int> CornerRing(int e)
    {
        const ElementRecord& r = ElementTable[e];
        const int corners = r.NodeCount == 6 ? 3 : (r.NodeCount == 8 ? 4 : r.NodeCount);
        return std::vector<int>(r.Nodes, r.Nodes + corners);
    }

    // The invariants of a mesh of a planar surface made of the elements first .. count-1:
    // the elements cover the boundary polygon's area exactly, each turns the way the surface
    // normal does, every edge inside is shared by exactly one neighbour (every boundary edge
    // belongs to one element), and every boundary node is used.
    static void ExpectPlanarMesh(int surface, int first, const float* normal)
    {
        SCOPED_TRACE(::testing::Message() << "surface " << surface);
        ASSERT_GT(ElementCount, first);
        double sum = 0.0;
        std::map<std::pair<int, int>, int> directed;
        std::set<int> used;
        for (int e = first; e < ElementCount; ++e) {
            const std::vector<int> ring = CornerRing(e);
            ASSERT_GE(ring.size(), 3u);
            const double a = Along(AreaVector(ring), normal);
            EXPECT_GT(a, 0.0) << "element " << e << " turns against the surface normal";
            sum += a;
            for (std::size_t k = 0; k < ring.size(); ++k) {
                ++directed[{ring[k], ring[(k + 1) % ring.size()]}];
                used.insert(ring[k]);
            }
        }
        const SurfaceRecord& s = SurfaceTable[surface];
        double area = 0.0;
        std::set<std::pair<int, int>> boundary;
        for (int k = 0; k < s.LoopCount; ++k) {
            const std::vector<int> ring = LoopRing(s.Loops[k]);
            const double a = std::fabs(Along(AreaVector(ring), normal));
            area += k == 0 ? a : -a;
            for (std::size_t i = 0; i < ring.size(); ++i) {
                const int p = ring[i], q = ring[(i + 1) % ring.size()];
                boundary.insert({std::min(p, q), std::max(p, q)});
                EXPECT_TRUE(used.count(p)) << "boundary node " << p << " is not used";
            }
        }
        EXPECT_NEAR(sum, area, 1e-9 * area);
        for (const auto& [edge, count] : directed) {
            EXPECT_EQ(count, 1) << "edge " << edge.first << "-" << edge.second << " repeated";
            const bool reverse = directed.count({edge.second, edge.first}) > 0;
            const bool onBoundary =
                boundary.count({std::min(edge.first, edge.second), std::max(edge.first, edge.second)}) > 0;
            if (onBoundary) {
                EXPECT_FALSE(reverse) << "boundary edge used twice";
            } else {
                EXPECT_TRUE(reverse) << "inner edge " << edge.first << "-" << edge.second
                                     << " has no neighbour";
            }
        }
    }

    static int NewNodesAtHeight(int first, double z)
    {
        int n = 0;
        for (int i = first; i < NodeCount; ++i)
            n += std::fabs(NodeTable[i].Z - z) < 1e-6;
        return n;
    }
};
