// A small model builder for the meshing tests: key points, lines, arcs, loops and surfaces
// written straight into the model tables, with small node and element tables emptied before
// every test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <set>
#include <tuple>
#include <vector>

#include "mesh/mesh.h"
#include "shell/Tables.h"

class MeshFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        TableAllocFailAt = -1;
        ASSERT_EQ(AllocModelTables(), 1);
        MaxNodes = 400;
        MaxElements = 300;
        ASSERT_EQ(AllocNodeElementTables(), 1);
        ResetMeshSettings();
        ResetMidNodeTables();
    }
    void TearDown() override
    {
        FreeNodeElementTables();
        FreeModelTables();
    }

    static int Kp(double x, double y, double z = 0.0)
    {
        KeyPointRecord& k = KeyPointTable[KeyPointCount];
        k.NodeLink = NodeLinkNone;
        k.X = float(x);
        k.Y = float(y);
        k.Z = float(z);
        return KeyPointCount++;
    }

    static int Line(int a, int b)
    {
        CurveRecord& c = CurveTable[CurveCount];
        c.Type = CurveTypeLine;
        c.FirstKeyPoint = a;
        c.SecondKeyPoint = b;
        return CurveCount++;
    }

    // Arc in the x-y plane about (cx, cy), from angle a0 by sweep (radians, counter-clockwise
    // for a positive sweep); its end key points are made here.
    static int Arc(double cx, double cy, double r, double a0, double sweep)
    {
        const int s = Kp(cx + r * std::cos(a0), cy + r * std::sin(a0));
        const int e = Kp(cx + r * std::cos(a0 + sweep), cy + r * std::sin(a0 + sweep));
        return ArcBetween(s, e, cx, cy, r, sweep);
    }

    static int ArcBetween(int s, int e, double cx, double cy, double r, double sweep)
    {
        const int centre = Kp(cx, cy);
        KeyPointTable[centre].NodeLink = NodeLinkConstruction;
        CurveRecord& c = CurveTable[CurveCount];
        c.Type = CurveTypeArc;
        c.ArcFirstEnd = s;
        c.ArcSecondEnd = e;
        c.ArcCentre = centre;
        c.Radius = float(r);
        c.Angle = float(sweep);
        c.Normal[2] = 1.0f;
        return CurveCount++;
    }

    static int Loop(std::initializer_list<int> curves, int direction = 1)
    {
        LoopRecord& l = LoopTable[LoopCount];
        l.CurveCount = 0;
        for (int c : curves)
            l.Curves[l.CurveCount++] = c;
        l.Direction = uint8_t(direction);
        return LoopCount++;
    }

    static int Surface(std::initializer_list<int> loops)
    {
        SurfaceRecord& s = SurfaceTable[SurfaceCount];
        s.LoopCount = 0;
        for (int l : loops)
            s.Loops[s.LoopCount++] = l;
        s.Kind = SurfaceKindPlane;
        return SurfaceCount++;
    }

    static std::vector<int> Nodes(int curve)
    {
        int n = 0;
        const int32_t* l = CurveNodeList(curve, &n);
        return l ? std::vector<int>(l, l + n) : std::vector<int>();
    }

    static const float* P(int node) { return &NodeTable[node].X; }

    static double Distance(const float* a, const float* b)
    {
        return std::sqrt(double(a[0] - b[0]) * (a[0] - b[0]) + double(a[1] - b[1]) * (a[1] - b[1])
                         + double(a[2] - b[2]) * (a[2] - b[2]));
    }

    // Number of distinct node positions (to 1e-5): equals NodeCount when nothing is doubled.
    static int DistinctPositions()
    {
        std::set<std::tuple<long, long, long>> seen;
        for (int i = 0; i < NodeCount; ++i)
            seen.insert({std::lround(NodeTable[i].X * 1e5), std::lround(NodeTable[i].Y * 1e5),
                         std::lround(NodeTable[i].Z * 1e5)});
        return int(seen.size());
    }

    // Records the elements made since first as the surface's element list.
    static void RecordElements(int surface, int first)
    {
        int32_t list = 0;
        ASSERT_EQ(ReserveListPoolWords(&list, ElementCount - first), 1);
        for (int e = first; e < ElementCount; ++e)
            ListPoolWords(list)[e - first] = e;
        SurfaceTable[surface].ElementList = list;
        SurfaceTable[surface].ElementCount = ElementCount - first;
    }
};
