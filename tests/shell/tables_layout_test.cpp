// Record layouts of the model tables: sizes and byte offsets as the table files store them.
#include "shell/Tables.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace {

// Serves sizes as well as offsets; the name is there to tell which row failed, since all rows
// share one EXPECT line.
struct FieldCase {
    const char* name;
    std::size_t actual;
    std::size_t expected;
};

// Builds the label from the same tokens it measures, so the two cannot drift apart.
// FIELD(CurveRecord, Radius, 120) becomes the name "CurveRecord.Radius", the real offset, and 120.
#define FIELD(T, f, off) FieldCase{#T "." #f, offsetof(T, f), off}

TEST(TablesLayout, RecordSizes)
{
    // The tables are arrays, so a size that is off by a few bytes shifts every record after the
    // first. FeatureRecord's 1018 is not a multiple of 4, so it cannot contain a member that needs
    // 4-byte alignment. The last four rows check plain size constants, for tables addressed as raw
    // bytes.
    const FieldCase sizes[] = {
        {"KeyPointRecord", sizeof(KeyPointRecord), 32},
        {"CurveRecord", sizeof(CurveRecord), 196},
        {"LoopRecord", sizeof(LoopRecord), 1060},
        {"SurfaceRecord", sizeof(SurfaceRecord), 2076},
        {"SolidRecord", sizeof(SolidRecord), 40},
        {"FeatureRecord", sizeof(FeatureRecord), 1018},
        {"VolumeRecord", sizeof(VolumeRecord), 2156},
        {"NodeRecord", sizeof(NodeRecord), 12},
        {"NodeFlagRecord", sizeof(NodeFlagRecord), 8},
        {"ElementRecord", sizeof(ElementRecord), 88},
        {"ElementGroupRecord", sizeof(ElementGroupRecord), 56},
        {"FaceListEntry", sizeof(FaceListEntry), 8},
        {"RestartPointRecord", sizeof(RestartPointRecord), 16},
        {"MaterialRecordSize", MaterialRecordSize, 5424},
        {"GeomPropRecordSize", GeomPropRecordSize, 1504},
        {"OperatorEditRecordSize", OperatorEditRecordSize, 24},
        {"MeshStepRecordSize", MeshStepRecordSize, 28},
    };
    // EXPECT rather than ASSERT, so one run lists every record whose size has changed.
    for (const FieldCase& c : sizes)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST(TablesLayout, FieldOffsets)
{
    // Sizes alone would miss two members that swapped places or a gap that moved, so positions are
    // pinned one by one. Bytes between the listed offsets, such as the first 12 of CurveRecord,
    // are held in place by the fields after them. The last field and the record size together fix
    // the tail: Nodes at 32 in an 88-byte ElementRecord leaves 56 bytes, or 14 words.
    const FieldCase fields[] = {
        FIELD(KeyPointRecord, Kind, 0),
        FIELD(KeyPointRecord, Owner, 2),
        FIELD(KeyPointRecord, NodeLink, 4),
        FIELD(KeyPointRecord, PipeRadius, 8),
        FIELD(KeyPointRecord, PipeHeight, 12),
        FIELD(KeyPointRecord, PipeAngle, 16),
        FIELD(KeyPointRecord, X, 20),
        FIELD(KeyPointRecord, Y, 24),
        FIELD(KeyPointRecord, Z, 28),

        FIELD(CurveRecord, MeshSetting, 12),
        FIELD(CurveRecord, MeshAttribute, 16),
        FIELD(CurveRecord, Type, 17),
        FIELD(CurveRecord, MeshMark, 18),
        FIELD(CurveRecord, State, 19),
        FIELD(CurveRecord, NodeCount, 24),
        FIELD(CurveRecord, NodeList, 28),
        FIELD(CurveRecord, ElementCount, 32),
        FIELD(CurveRecord, ElementList, 36),
        FIELD(CurveRecord, FirstKeyPoint, 40),
        FIELD(CurveRecord, SecondKeyPoint, 44),
        FIELD(CurveRecord, ArcFirstEnd, 52),
        FIELD(CurveRecord, ArcSecondEnd, 56),
        FIELD(CurveRecord, ArcMiddle, 60),
        FIELD(CurveRecord, ArcCentre, 64),
        FIELD(CurveRecord, Normal, 68),
        FIELD(CurveRecord, Reserved80, 80),
        FIELD(CurveRecord, Angle, 116),
        FIELD(CurveRecord, Radius, 120),
        FIELD(CurveRecord, StartAngle, 124),
        FIELD(CurveRecord, Reserved128, 128),
        FIELD(CurveRecord, MaterialGroup, 192),
        FIELD(CurveRecord, PropertyGroup, 194),

        FIELD(LoopRecord, CurveCount, 12),
        FIELD(LoopRecord, Curves, 16),
        FIELD(LoopRecord, Direction, 1056),

        FIELD(SurfaceRecord, ElementType, 2),
        FIELD(SurfaceRecord, Kind, 3),
        FIELD(SurfaceRecord, Status, 4),
        FIELD(SurfaceRecord, MeshSetting, 16),
        FIELD(SurfaceRecord, NodeCount, 20),
        FIELD(SurfaceRecord, NodeList, 24),
        FIELD(SurfaceRecord, ElementCount, 28),
        FIELD(SurfaceRecord, ElementList, 32),
        FIELD(SurfaceRecord, MeshSetting2, 36),
        FIELD(SurfaceRecord, LoopCount, 40),
        FIELD(SurfaceRecord, Loops, 44),
        FIELD(SurfaceRecord, Reserved2044, 2044),
        FIELD(SurfaceRecord, OwnerSolid, 2046),
        FIELD(SurfaceRecord, Source, 2048),
        FIELD(SurfaceRecord, Normal, 2056),
        FIELD(SurfaceRecord, MaterialGroup, 2068),
        FIELD(SurfaceRecord, PropertyGroup, 2070),
        FIELD(SurfaceRecord, Reserved2072, 2072),

        FIELD(SolidRecord, Kind, 0),
        FIELD(SolidRecord, Index, 4),
        FIELD(SolidRecord, Value, 8),
        FIELD(SolidRecord, SecondValue, 12),
        FIELD(SolidRecord, Point, 16),
        FIELD(SolidRecord, Vector, 28),

        FIELD(FeatureRecord, Kind, 0),
        FIELD(FeatureRecord, FirstSurface, 4),
        FIELD(FeatureRecord, FirstSurfacePlusOne, 6),
        FIELD(FeatureRecord, PickedSurface, 8),
        FIELD(FeatureRecord, SecondPickedSurface, 10),
        FIELD(FeatureRecord, FurtherSurfaceCount, 14),
        FIELD(FeatureRecord, FurtherSurfaces, 18),
        FIELD(FeatureRecord, Volume, 1016),

        FIELD(VolumeRecord, Kind, 0),
        FIELD(VolumeRecord, Flag, 4),
        FIELD(VolumeRecord, BaseSurface, 16),
        FIELD(VolumeRecord, SecondSurface, 20),
        FIELD(VolumeRecord, OwnerSolid, 24),
        FIELD(VolumeRecord, SweepValue, 32),
        FIELD(VolumeRecord, Pipe, 36),
        FIELD(VolumeRecord, SurfaceCount, 64),
        FIELD(VolumeRecord, Surfaces, 68),
        FIELD(VolumeRecord, ZeroWord, 2068),
        FIELD(VolumeRecord, MaterialGroup, 2152),

        FIELD(NodeFlagRecord, Deleted, 0),
        FIELD(NodeFlagRecord, Deactivated, 1),
        FIELD(NodeFlagRecord, FemapId, 4),

        FIELD(ElementRecord, InUse, 4),
        FIELD(ElementRecord, TypeCode, 8),
        FIELD(ElementRecord, FemapPropertyId, 12),
        FIELD(ElementRecord, Active, 16),
        FIELD(ElementRecord, EditMark, 20),
        FIELD(ElementRecord, DeactivatedMark, 21),
        FIELD(ElementRecord, ShellFlag, 24),
        FIELD(ElementRecord, NodeCount, 27),
        FIELD(ElementRecord, LayerCount, 28),
        FIELD(ElementRecord, MaterialGroup, 29),
        FIELD(ElementRecord, PropertyGroup, 30),
        FIELD(ElementRecord, BeamAttributeMark, 31),
        FIELD(ElementRecord, Nodes, 32),

        FIELD(ElementGroupRecord, OwnIndex, 0),
        FIELD(ElementGroupRecord, Marker, 4),
        FIELD(ElementGroupRecord, ElementKind, 5),
        FIELD(ElementGroupRecord, ElementType, 6),
        FIELD(ElementGroupRecord, WrittenFlag, 7),
        FIELD(ElementGroupRecord, SubKind, 8),
        FIELD(ElementGroupRecord, ShearFlag, 9),
        FIELD(ElementGroupRecord, EntityKind, 12),
        FIELD(ElementGroupRecord, CommandMarker, 15),
        FIELD(ElementGroupRecord, EntityIndex, 16),
        FIELD(ElementGroupRecord, Node1, 24),
        FIELD(ElementGroupRecord, Node2, 28),
        FIELD(ElementGroupRecord, Value1, 32),
        FIELD(ElementGroupRecord, Value2, 36),
        FIELD(ElementGroupRecord, Point, 40),
        FIELD(ElementGroupRecord, MeshLength, 52),

        FIELD(FaceListEntry, Element, 0),
        FIELD(FaceListEntry, Face, 4),

        FIELD(RestartPointRecord, StartLevel, 0),
        FIELD(RestartPointRecord, EndLevel, 4),
        FIELD(RestartPointRecord, LoadSteps, 8),
        FIELD(RestartPointRecord, OwnIndex, 12),
    };
    // A member inserted early in a record moves the ones behind it, so the first failing row of a
    // record points to where the change was made.
    for (const FieldCase& c : fields)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

// Other areas address reserved or shared words by position; the helpers must land on the
// same bytes as the named fields.
TEST(TablesLayout, RawAccessMatchesNamedFields)
{
    // The helpers count in different units. Word and float positions are indexes of 4 bytes, so
    // word 7 is byte 28, NodeList, and float 30 is byte 120, Radius. Byte and half positions are
    // plain byte offsets, so half 194 is PropertyGroup itself and not byte 388.
    CurveRecord c{};
    SetRecordWord(&c, 7, 1234);
    SetRecordFloat(&c, 30, 2.5f);
    SetRecordByte(&c, 19, CurveStateDeleted);
    SetRecordHalf(&c, 194, -1);
    EXPECT_EQ(c.NodeList, 1234);
    EXPECT_EQ(c.Radius, 2.5f);
    EXPECT_EQ(c.State, CurveStateDeleted);
    EXPECT_EQ(c.PropertyGroup, GroupNone);
    // The other direction, from named field to raw read: word 16 is byte 64, ArcCentre, and float
    // 29 is byte 116, Angle.
    c.ArcCentre = 77;
    EXPECT_EQ(RecordWord(&c, 16), 77);
    c.Angle = 0.75f;
    EXPECT_EQ(RecordFloat(&c, 29), 0.75f);

    // Index 13 is the last node slot, at byte 32 + 13 * 4 = 84, which is word 21. One more would
    // run past the 88-byte record.
    ElementRecord e{};
    e.NodeCount = 4;
    e.Nodes[13] = 9;
    EXPECT_EQ(RecordByte(&e, 27), 4);
    EXPECT_EQ(RecordWord(&e, 21), 9);

    SurfaceRecord s{};
    s.MaterialGroup = 3;
    // Byte offset 2068 is MaterialGroup. Passing it as a word index would land far outside the
    // record.
    EXPECT_EQ(RecordHalf(&s, 2068), 3);
    // 0xFFFF stored raw reads back as "none".
    const uint8_t none[2] = {0xFF, 0xFF};
    // Writes the two bytes of PropertyGroup directly, as loading a stored record would. Both are
    // equal, so the result does not depend on byte order, and as a signed 16-bit value they give
    // -1, matching GroupNone.
    std::memcpy(reinterpret_cast<uint8_t*>(&s) + 2070, none, 2);
    EXPECT_EQ(s.PropertyGroup, GroupNone);
}

TEST(TablesLayout, VolumeKindClasses)
{
    // The classes are sets of single kinds and not ranges: 11 and 13 are extruded while 12 between
    // them is revolved, and 26 and 27 differ in the same way. Kind 0, which an emptied volume
    // record holds, belongs to neither.
    const int extruded[] = {1, 11, 13, 26};
    const int revolved[] = {2, 12, 27};
    const int neither[] = {0, 14, 15, 100};
    // Both predicates are asked for every kind, so a kind added to the two classes at once would
    // fail here.
    for (int k : extruded) {
        EXPECT_EQ(IsExtrudedVolumeKind(k), 1) << k;
        EXPECT_EQ(IsRevolvedVolumeKind(k), 0) << k;
    }
    for (int k : revolved) {
        EXPECT_EQ(IsExtrudedVolumeKind(k), 0) << k;
        EXPECT_EQ(IsRevolvedVolumeKind(k), 1) << k;
    }
    // Kinds 14 and 15 come right after the listed ones, so replacing the list with a comparison
    // such as k >= 11 would be noticed.
    for (int k : neither) {
        EXPECT_EQ(IsExtrudedVolumeKind(k), 0) << k;
        EXPECT_EQ(IsRevolvedVolumeKind(k), 0) << k;
    }
}

} // namespace
