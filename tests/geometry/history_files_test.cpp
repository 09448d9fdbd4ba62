// The "%s.PAR" history file: its layout, a round trip, and damaged files refused.
#include "history_support.h"

using namespace historytest;

namespace {

// Carries history files as strings, so a test can measure, cut or edit the bytes between
// WriteSectionHistory and ReadSectionHistory.
class HistoryFileTest : public HistoryTest {
protected:
    // The length comes from ftell right after the write, so the writer must leave the position at
    // the end of its data; rewind then lets the same handle read it all back.
    std::string WriteToString()
    {
        FILE* f = std::tmpfile();
        EXPECT_EQ(WriteSectionHistory(f), 1);
        std::string bytes(std::size_t(std::ftell(f)), '\0');
        std::rewind(f);
        EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
        std::fclose(f);
        return bytes;
    }
    int ReadFromString(const std::string& bytes)
    {
        FILE* f = TextFile(bytes);
        const int r = ReadSectionHistory(f);
        std::fclose(f);
        return r;
    }
};

// Uses memcpy because a field may sit at an offset unaligned for T. T sets how many bytes are
// replaced, so callers name it, and offset + sizeof(T) must stay within the string: nothing checks
// it.
template <class T>
void Put(std::string& bytes, std::size_t offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

template <class T>
T Get(const std::string& bytes, std::size_t offset)
{
    T v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

// Full capacity is written whatever the counts: 500 sections of 120 bytes and 500 operators of 88
// make 104000 bytes, and the two 32-bit counts behind them bring the fixed part to 104008.
constexpr std::size_t SectionsBytes = 500 * 120;
constexpr std::size_t OperatorsBytes = 500 * 88;

TEST_F(HistoryFileTest, SketchAloneLayout)
{
    SketchSquare(0, 10);
    ASSERT_EQ(AddSection(), 1);
    const std::string bytes = WriteToString();
    // Two 16-bit counts, four 32-byte key points and four 196-byte curves: 4 + 128 + 784 = 916,
    // where the fixed part begins.
    const std::size_t block = 4 + 4 * 32 + 4 * 196;
    ASSERT_EQ(bytes.size(), block + 104008);
    EXPECT_EQ(Get<int16_t>(bytes, 0), 4);
    EXPECT_EQ(Get<int16_t>(bytes, 2), 4);
    EXPECT_EQ(Get<float>(bytes, 4 + 32 + 20), 10.0f); // key point 1: x
    EXPECT_EQ(Get<uint8_t>(bytes, 4 + 128 + 17), CurveTypeLine);
    EXPECT_EQ(Get<int32_t>(bytes, block + 3 * 4), 4); // section 0: key point count
    EXPECT_EQ(Get<int32_t>(bytes, block + SectionsBytes + OperatorsBytes), 1);
    EXPECT_EQ(Get<int32_t>(bytes, block + SectionsBytes + OperatorsBytes + 4), 0);
}

TEST_F(HistoryFileTest, RoundTripRebuildsThePoolOffsets)
{
    AddStep(OperatorBaseSection, 0, 10);
    AddStep(OperatorExtrusion, 20, 5);
    SketchSquare(40, 1);
    KeyPointCount = 3;
    CurveCount = 2;
    ASSERT_EQ(AddSection(), 1); // a section without its operator
    const std::string expected = HistoryBytes();
    std::string bytes = WriteToString();
    // The pools hold 4 + 4 + 3 = 11 key points and 4 + 4 + 2 = 10 curves, so the fixed part starts
    // at 4 + 352 + 1960 = 2316.
    const std::size_t block = 4 + 11 * 32 + 10 * 196;
    ASSERT_EQ(bytes.size(), block + 104008);
    // The offsets mean nothing in the file; the reader rebuilds them.
    Put<int32_t>(bytes, block + 120 + 7 * 4, 0x7fffffff);
    // Both planted values lie outside the pools, so a reader that kept them would fail the
    // comparison with the bytes taken before.
    Put<int32_t>(bytes, block + 120 + 8 * 4, -5);
    NewModel();
    ASSERT_EQ(ReadFromString(bytes), 1);
    EXPECT_TRUE(HistoryBytes() == expected);
    EXPECT_EQ(HistoryBlock.SectionTable[1].KeyPointOffset, 4 * 32);
    EXPECT_EQ(HistoryBlock.SectionTable[1].CurveOffset, 4 * 196);
    EXPECT_TRUE(Rec.Prints.empty());
}

TEST_F(HistoryFileTest, DamagedFilesAreRefused)
{
    AddStep(OperatorBaseSection, 0, 10);
    AddStep(OperatorExtrusion, 20, 5);
    const std::string good = WriteToString();
    const std::size_t block = 4 + 8 * 32 + 8 * 196;
    const std::size_t counts = block + SectionsBytes + OperatorsBytes;
    const std::size_t section1 = block + 120;

    struct Case {
        const char* Name;
        std::string Bytes;
    };
    std::vector<Case> cases;
    auto edited = [&](const char* name, auto edit) {
        std::string b = good;
        edit(b);
        cases.push_back({name, b});
    };
    cases.push_back({"empty", ""});
    cases.push_back({"one byte", good.substr(0, 1)});
    cases.push_back({"cut in the key points", good.substr(0, 4 + 100)});
    cases.push_back({"cut in the curves", good.substr(0, 4 + 8 * 32 + 196)});
    cases.push_back({"cut in the block", good.substr(0, good.size() - 1)});
    edited("key point count over the pool", [&](std::string& b) { Put<int16_t>(b, 0, 2001); });
    edited("curve count over the pool", [&](std::string& b) { Put<int16_t>(b, 2, 2001); });
    // One key point more than the eight present asks for 32 bytes beyond the end of the file,
    // although 9 is well within the pool.
    edited("key point count larger than the file", [&](std::string& b) { Put<int16_t>(b, 0, 9); });
    edited("section count over the table", [&](std::string& b) { Put<int32_t>(b, counts, 501); });
    edited("section count negative", [&](std::string& b) { Put<int32_t>(b, counts, -1); });
    edited("operator count over the list", [&](std::string& b) { Put<int32_t>(b, counts + 4, 501); });
    edited("operator count negative", [&](std::string& b) { Put<int32_t>(b, counts + 4, -2); });
    // Section 1 starts at key point 4, so a count of 5 ends at 9 where the file has 8.
    edited("section past the key points", [&](std::string& b) { Put<int32_t>(b, section1 + 12, 5); });
    edited("section past the curves", [&](std::string& b) { Put<int32_t>(b, section1 + 24, 7); });
    edited("section at a negative position", [&](std::string& b) { Put<int32_t>(b, section1 + 20, -4); });

    // The history in memory is another one, which a refused file must leave as it is.
    NewModel();
    AddStep(OperatorBaseSection, 5, 3);
    // The undone step leaves an undo depth in memory, which a refused file must keep and the good
    // one at the end resets to 0.
    ASSERT_EQ(UndoFeature(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string before = HistoryBytes();
        Rec.Prints.clear();
        EXPECT_EQ(ReadFromString(c.Bytes), 0);
        EXPECT_EQ(Rec.Prints.size(), 1u);
        EXPECT_TRUE(HistoryBytes() == before);
    }
    EXPECT_EQ(ReadFromString(good), 1); // the untouched file is taken
    EXPECT_EQ(HistoryBlock.OperatorCount, 2);
    EXPECT_EQ(UndoDepth, 0);
}

} // namespace
