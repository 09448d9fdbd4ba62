// A fresh program folder with the shell, the BC/load store and the mesh commands bound, and a
// small model builder (key points, lines, loops, plane surfaces written into the tables), for
// the tests of the mesh commands, mesh steps and node merging.
#pragma once

#include <array>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "../shell/shell_fixture.h"
#include "geometry/History.h"
#include "mesh/mesh.h"
#include "properties/properties.h"

namespace meshtest {

// A copy of everything a mesh command changes, to compare two runs or a run and its undo.
struct TableImage {
    std::string Nodes, Elements, Groups, Pool, KeyPoints, Curves, Surfaces, Bc;
    int32_t Nodes_, Elements_, GroupCount, PoolUsed, StepCount, BcCount;

    static std::string Bytes(const void* p, std::size_t n)
    {
        return n ? std::string(static_cast<const char*>(p), n) : std::string();
    }
    static TableImage Take()
    {
        TableImage t;
        t.Nodes_ = ::NodeCount;
        t.Elements_ = ::ElementCount;
        t.GroupCount = ElementGroupCount;
        t.PoolUsed = ListPool.Used;
        t.StepCount = MeshStepCount;
        t.BcCount = BcLoadCount;
        t.Nodes = Bytes(NodeTable, sizeof(NodeRecord) * std::size_t(::NodeCount));
        t.Elements = Bytes(ElementTable, sizeof(ElementRecord) * std::size_t(::ElementCount));
        t.Groups = Bytes(ElementGroupTable, sizeof(ElementGroupRecord) * std::size_t(ElementGroupCount));
        t.Pool = Bytes(ListPool.Base, std::size_t(ListPool.Used));
        t.KeyPoints = Bytes(KeyPointTable, sizeof(KeyPointRecord) * std::size_t(KeyPointCount));
        t.Curves = Bytes(CurveTable, sizeof(CurveRecord) * std::size_t(CurveCount));
        t.Surfaces = Bytes(SurfaceTable, sizeof(SurfaceRecord) * std::size_t(SurfaceCount));
        t.Bc = Bytes(BcLoadTable, sizeof(BcLoadRecord) * std::size_t(BcLoadCount));
        return t;
    }
};

inline void ExpectSameTables(const TableImage& a, const TableImage& b)
{
    EXPECT_EQ(a.Nodes_, b.Nodes_);
    EXPECT_EQ(a.Elements_, b.Elements_);
    EXPECT_EQ(a.GroupCount, b.GroupCount);
    EXPECT_EQ(a.PoolUsed, b.PoolUsed);
    EXPECT_EQ(a.StepCount, b.StepCount);
    EXPECT_EQ(a.BcCount, b.BcCount);
    EXPECT_TRUE(a.Nodes == b.Nodes) << "node tables differ";
    EXPECT_TRUE(a.Elements == b.Elements) << "element tables differ";
    EXPECT_TRUE(a.Groups == b.Groups) << "group tables differ";
    EXPECT_TRUE(a.Pool == b.Pool) << "list pools differ";
    EXPECT_TRUE(a.KeyPoints == b.KeyPoints) << "key points differ";
    EXPECT_TRUE(a.Curves == b.Curves) << "curves differ";
    EXPECT_TRUE(a.Surfaces == b.Surfaces) << "surfaces differ";
    EXPECT_TRUE(a.Bc == b.Bc) << "BC records differ";
}

class MeshCommandTest : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        InitMessageTable();
        TableAllocFailAt = -1;
        ASSERT_EQ(AllocModelTables(), 1);
        MaxNodes = 3000;
        MaxElements = 6000;
        ASSERT_EQ(AllocNodeElementTables(), 1);
        ASSERT_EQ(BcStoreAllocated(), 1);
        ResetModel();
        ResetBcServices();
        ResetBcStandins();
        ResetCurrentSettings();
        ResetBcCommandDefaults();
        RegisterBcLoadCommands();
        ResetMeshServices();
        RegisterMeshCommands();
        AutoMeshMode = 0;
        ASSERT_EQ(OpenSessionJournal(), 1);
    }
    void TearDown() override
    {
        AutoMeshMode = 0;
        ResetHistoryServices();
        FreeNodeElementTables();
        FreeModelTables();
        FreeBcStore();
        ShellTest::TearDown();
    }

    // Empties the model and every meshing state (a second model in the same test).
    static void ResetModel()
    {
        ASSERT_EQ(AllocModelTables(), 1);
        ASSERT_EQ(AllocNodeElementTables(), 1);
        FreeBcRecords();
        ResetMeshSettings();
        ResetMidNodeTables();
        ResetSurfaceMeshState();
        ResetTriangulation();
        ResetMeshCommandState();
    }

    std::string Journal()
    {
        if (SessionJournal)
            std::fflush(SessionJournal);
        return shelltest::ReadFile(Path("SYS0001.SAS"));
    }

    // The journal's lines, each without its newline.
    std::vector<std::string> JournalLines()
    {
        std::vector<std::string> out;
        const std::string j = Journal();
        std::size_t p = 0;
        while (p < j.size()) {
            std::size_t e = j.find('\n', p);
            if (e == std::string::npos)
                e = j.size();
            out.push_back(j.substr(p, e - p));
            p = e + 1;
        }
        return out;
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
    static int Loop(std::initializer_list<int> curves)
    {
        LoopRecord& l = LoopTable[LoopCount];
        l.CurveCount = 0;
        for (int c : curves)
            l.Curves[l.CurveCount++] = c;
        l.Direction = 1;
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
    // An axis-parallel rectangle in z = 0 made of four new lines over the given corners.
    static int Rectangle(int k0, int k1, int k2, int k3)
    {
        return Surface({Loop({Line(k0, k1), Line(k1, k2), Line(k2, k3), Line(k3, k0)})});
    }

    // Two 2 x 2 squares side by side, sharing the edge x = 2 (one curve, both loops).
    static void TwoSquaresSharingACurve()
    {
        const int a = Kp(0, 0), b = Kp(2, 0), c = Kp(2, 2), d = Kp(0, 2), e = Kp(4, 0), f = Kp(4, 2);
        const int ab = Line(a, b), bc = Line(b, c), cd = Line(c, d), da = Line(d, a);
        const int be = Line(b, e), ef = Line(e, f), fc = Line(f, c);
        Surface({Loop({ab, bc, cd, da})});
        Surface({Loop({be, ef, fc, bc})});
    }

    // Two 2 x 2 squares whose touching edges are separate curves over separate key points at
    // the same places, so their meshes meet with coincident but distinct nodes.
    static void TwoSquaresTouching()
    {
        Rectangle(Kp(0, 0), Kp(2, 0), Kp(2, 2), Kp(0, 2));
        Rectangle(Kp(2, 0), Kp(4, 0), Kp(4, 2), Kp(2, 2));
    }

    // 1 when the message list holds the line.
    static bool HasMessage(const std::string& text)
    {
        for (int i = 0; i < MessageListCount(); ++i)
            if (text == MessageListLine(i))
                return true;
        return false;
    }

    static std::vector<int> CurveNodes(int curve)
    {
        int n = 0;
        const int32_t* l = CurveNodeList(curve, &n);
        return l ? std::vector<int>(l, l + n) : std::vector<int>();
    }

    // Number of distinct node positions (to 1e-5).
    static int DistinctPositions()
    {
        std::set<std::tuple<long, long, long>> seen;
        for (int i = 0; i < NodeCount; ++i)
            seen.insert({std::lround(NodeTable[i].X * 1e5), std::lround(NodeTable[i].Y * 1e5),
                         std::lround(NodeTable[i].Z * 1e5)});
        return int(seen.size());
    }

    // Every element names only existing nodes, no element repeats a node, and every list of
    // a curve or surface names existing nodes.
    static void ExpectValidReferences()
    {
        for (int e = 0; e < ElementCount; ++e) {
            const ElementRecord& r = ElementTable[e];
            const int n = r.TypeCode == ElementTypeBeam3 ? 2 : r.NodeCount;
            std::set<int> seen;
            for (int k = 0; k < n; ++k) {
                ASSERT_GE(r.Nodes[k], 0) << "element " << e;
                ASSERT_LT(r.Nodes[k], NodeCount) << "element " << e;
                EXPECT_TRUE(seen.insert(r.Nodes[k]).second) << "element " << e << " repeats a node";
            }
        }
        for (int c = 0; c < CurveCount; ++c)
            for (int n : CurveNodes(c)) {
                EXPECT_GE(n, 0);
                EXPECT_LT(n, NodeCount);
            }
        for (int s = 0; s < SurfaceCount; ++s) {
            const SurfaceRecord& r = SurfaceTable[s];
            for (int k = 0; k < r.NodeCount; ++k) {
                const int n = ListPoolWords(r.NodeList)[k];
                EXPECT_GE(n, 0);
                EXPECT_LT(n, NodeCount);
            }
        }
        for (int k = 0; k < KeyPointCount; ++k)
            EXPECT_LT(KeyPointTable[k].NodeLink, NodeCount);
    }
};

} // namespace meshtest
