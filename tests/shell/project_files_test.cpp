// The project file set: a save and an open give the same tables byte for byte; damaged,
// truncated and impossible files are refused and leave the open project as it was; the save
// removes the files of emptied tables; other areas register their files in the fixed order.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>

#include "project_fixture.h"

namespace shelltest {
namespace {

using ProjectFiles = ProjectTest;

// Overwrites four bytes of a file image in place, in the byte order of the host. The string must
// already reach to at + 4, since nothing here makes it grow. Going through memcpy lets the offset
// be unaligned.
void Poke32(std::string& bytes, std::size_t at, int32_t v) { std::memcpy(&bytes[at], &v, 4); }
// The two-byte form of Poke32, for the short counts. The value is unsigned, so a pattern such as
// 0xABCD goes in without a narrowing conversion.
void Poke16(std::string& bytes, std::size_t at, uint16_t v) { std::memcpy(&bytes[at], &v, 2); }

// Goes round the full circle: image the tables, save, close, open, image again, then save under a
// second name and compare the files. The image shows that the reader restores what the writer
// stored; the second save shows that opening leaves nothing behind that changes the written bytes.
TEST_F(ProjectFiles, SaveThenOpenGivesTheSameTablesAndTheSameFiles) {
  FillModel();
  const std::string before = Image();
  const std::string a = SaveModel("beam");
  const auto files = SetFiles(a);
  // The set of a model with geometry, mesh, groups, materials, properties and history.
  std::vector<std::string> names;
  // SetFiles returns a std::map, so the names come out in alphabetical order and not in the order
  // in which the set is written.
  for (const auto& f : files) names.push_back(f.first);
  EXPECT_EQ(names, (std::vector<std::string>{"ANA", "BUF", "EGR", "ELE", "GPR", "KCR", "MPR",
                                             "NOD", "PAR", "PRT", "STA"}));
  // The control record takes 920 bytes, the restart count 4 and the single restart point 16, so
  // 940 in all.
  EXPECT_EQ(files.at("ANA").size(), 920u + 4 + 16);
  // A head of 68 bytes, then four key points of 32 and three curves of 196, then one record each
  // for the loop, surface, solid, feature and volume: 7134 bytes. A changed record layout fails
  // here before any reader is involved.
  EXPECT_EQ(files.at("PRT").size(), 68u + 4 * 32 + 3 * 196 + 1060 + 2076 + 40 + 1018 + 2156);
  EXPECT_EQ(files.at("STA").size(), 244u);
  // The node count and five nodes of 20 bytes each give 104.
  EXPECT_EQ(files.at("NOD").size(), 4u + 5 * 20);
  // FillModel reserves lists of 3, 2 and 5 words, so 10 words follow the 8-byte head, which holds
  // the pool size and the saved base.
  EXPECT_EQ(files.at("BUF").size(), 8u + 10 * 4);
  EXPECT_STREQ(MessageListLine(0), "Done. Success.");

  // The three assertions after the close make sure that the tables really were emptied. Without
  // them the later comparison with the first image could succeed without the open having read
  // anything.
  CloseProjectReset();
  ASSERT_EQ(KeyPointCount, 0);
  ASSERT_EQ(NodeCount, 0);
  ASSERT_NE(Image(), before);
  // A successful open returns the number of files it read, here the eleven names listed above.
  EXPECT_EQ(RetrieveProject(a.c_str()), 11);
  EXPECT_EQ(Image(), before);
  EXPECT_EQ(std::string(ProjectName), a);
  // A deleted curve keeps its slot. The open must not close the gap, because loops and sections
  // refer to curves by index.
  EXPECT_EQ(CurveTable[2].State, CurveStateDeleted);

  // Saving the opened project again writes the same bytes.
  const std::string b = SaveModel("copy");
  // Both maps are keyed by extension, so the different base names do not matter and only the
  // contents are compared.
  EXPECT_EQ(SetFiles(b), files);
}

// One way of spoiling a saved set: the label for the trace, the extension of the file to alter,
// and an edit that works on the bytes of that file in place.
struct Damage {
  const char* what;
  const char* ext;
  std::function<void(std::string&)> change;
};

// For every case a good set is copied to the name "bad" and one file of it is altered. The open
// must return -1 and leave both the tables and the project name as they were, so a reader may not
// touch the tables until the whole set has passed its checks.
TEST_F(ProjectFiles, DamagedFilesAreRefusedAndTheOpenProjectStays) {
  FillModel();
  const std::string good = SaveModel("good");
  const std::string open = Image();
  // Byte offsets into the PRT file: the curves start at 68 + 128 = 196 and the loops at 196 + 588
  // = 784. They hold only for FillModel's four key points and three curves and must follow any
  // change to that model.
  const std::size_t curves = 68 + 4 * 32;
  const std::size_t loops = curves + 3 * 196;
  // Several cases are wrong only in relation to other data. Six state nodes is a legal number, but
  // the set has five nodes; a history section of three curves starting at curve 2 would need five
  // in a pool of three. A BUF file cut to 20 bytes keeps its head and only 12 of its 40 list
  // bytes.
  const std::vector<Damage> cases = {
      {"truncated geometry", "PRT", [](std::string& s) { s.pop_back(); }},
      {"longer geometry", "PRT", [](std::string& s) { s.push_back('x'); }},
      {"key point count above its table", "PRT", [](std::string& s) { Poke16(s, 8, 2001); }},
      {"FEMAP count above its table", "PRT", [](std::string& s) { Poke16(s, 58, 151); }},
      {"loop with too many curves", "PRT", [=](std::string& s) { Poke32(s, loops + 12, 261); }},
      {"curve list outside the pool", "PRT",
       [=](std::string& s) { Poke32(s, curves + offsetof(CurveRecord, NodeList), 1000000); }},
      {"negative node count", "NOD", [](std::string& s) { Poke32(s, 0, -2); }},
      {"truncated nodes", "NOD", [](std::string& s) { s.resize(s.size() - 8); }},
      {"element count above the limit", "ELE", [](std::string& s) { Poke32(s, 0, MaxElements + 1); }},
      {"truncated elements", "ELE", [](std::string& s) { s.resize(40); }},
      {"pool larger than the pool", "BUF", [](std::string& s) { Poke32(s, 0, ListPool.End + 4); }},
      {"pool shorter than its size", "BUF", [](std::string& s) { s.resize(20); }},
      {"state node count above the nodes", "STA", [](std::string& s) { Poke32(s, 0, 6); }},
      {"state count above a table", "STA", [](std::string& s) { Poke32(s, 16, 5001); }},
      {"truncated state", "STA", [](std::string& s) { s.resize(200); }},
      {"deleted marks beyond the curves", "KCR", [](std::string& s) { Poke32(s, 0, 10); }},
      {"truncated history", "PAR", [](std::string& s) { s.resize(s.size() - 1); }},
      {"history section outside its pool", "PAR",
       [](std::string& s) { Poke32(s, 4 + 4 * 32 + 3 * 196 + offsetof(SectionRecord, FirstCurve), 2); }},
      {"group count impossible", "EGR", [](std::string& s) { Poke32(s, 0, -1); }},
      {"material count above its table", "MPR", [](std::string& s) { Poke16(s, 0, 100); }},
      {"restart count above its table", "ANA", [](std::string& s) { Poke32(s, 920, 100); }},
      {"restart block missing", "ANA", [](std::string& s) { s.resize(920); }},
      {"empty geometry file", "PRT", [](std::string& s) { s.clear(); }},
      {"window two billion pixels wide", "STA",
       [](std::string& s) {
         // The rectangle is stored as left, top, right, bottom, so +8 and +12 are the right and
         // bottom edges. Two billion still fits an int32_t, so the value itself is readable and
         // has to be refused for its size.
         Poke32(s, offsetof(ProjectStateRecord, WindowRect) + 8, 2000000000);
         Poke32(s, offsetof(ProjectStateRecord, WindowRect) + 12, 2000000000);
       }},
      {"window forty thousand pixels wide", "STA",
       [](std::string& s) {
         // This size is refused along with the whole set, while 30000 in the stored-window test
         // below opens and is merely not applied. The two tests hold the limit of the check
         // between these values.
         Poke32(s, offsetof(ProjectStateRecord, WindowRect) + 8, 40000);
         Poke32(s, offsetof(ProjectStateRecord, WindowRect) + 12, 40000);
       }},
      {"window corner below the lowest int", "STA",
       [](std::string& s) { Poke32(s, offsetof(ProjectStateRecord, WindowRect) + 4, INT32_MIN); }},
  };
  // All cases share the base name "bad" and run against the same open project, so a case that
  // changed the tables would make the ones after it fail too.
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    const std::string bad = Base("bad");
    // The complete good set is written again on each turn; otherwise the damage of the case before
    // would still be there and could be the real cause of the refusal.
    for (const auto& f : SetFiles(good)) WriteFile(bad + "." + f.first, f.second);
    std::string bytes = ReadFile(bad + "." + d.ext);
    d.change(bytes);
    WriteFile(bad + "." + d.ext, bytes);
    ResetMessageList();
    EXPECT_EQ(RetrieveProject(bad.c_str()), -1);
    EXPECT_EQ(Image(), open);
    EXPECT_EQ(std::string(ProjectName), good);
    EXPECT_NE(std::string(MessageListLine(0)).find("cannot be opened"), std::string::npos);
  }
  // The node limit gets its own box.
  for (const auto& f : SetFiles(good)) WriteFile(Base("bad") + "." + f.first, f.second);
  // The element limit is covered by the table above; a node count one past MaxNodes is tested
  // apart because the text of its box is checked as well.
  std::string nodes = ReadFile(good + ".NOD");
  Poke32(nodes, 0, MaxNodes + 1);
  WriteFile(Base("bad") + ".NOD", nodes);
  EXPECT_EQ(RetrieveProject(Base("bad").c_str()), -1);
  EXPECT_NE(ui::FindRecord("It exceeds the limitation."), -1);
  EXPECT_EQ(Image(), open);
}

// A file that the others depend on is missing: nothing opens, and every file stays on disk.
TEST_F(ProjectFiles, MissingStateOrPoolFilesAreRefusedAndNothingIsLost) {
  FillModel();
  const std::string good = SaveModel("good");
  const std::string open = Image();
  // The curves and the surface of the model refer to lists in the pool, and the state file carries
  // counts that are checked against the other tables, so neither file can be left out for this
  // model.
  for (const char* missing : {"STA", "BUF"}) {
    SCOPED_TRACE(missing);
    const std::string bad = Base("bad");
    for (const auto& f : SetFiles(good)) WriteFile(bad + "." + f.first, f.second);
    std::remove((bad + "." + missing).c_str());
    // Taken after the removal, so the comparison at the end of the loop shows that a refused open
    // neither deletes nor rewrites what is left of the set.
    const auto before = SetFiles(bad);
    ResetMessageList();
    EXPECT_EQ(RetrieveProject(bad.c_str()), -1);
    EXPECT_EQ(Image(), open);
    EXPECT_EQ(std::string(ProjectName), good);
    const std::string line = MessageListLine(0);
    EXPECT_NE(line.find("cannot be opened"), std::string::npos);
    // The message has to name the file that is absent, not just say that the open failed; the
    // whole line is printed when the text differs.
    EXPECT_NE(line.find(std::string(missing) + " file: it is missing"), std::string::npos) << line;
    EXPECT_EQ(SetFiles(bad), before);
  }
  // Geometry only (no mesh, no lists): neither file is needed.
  CloseProjectReset();
  // The model is filled again and its mesh taken out by hand, since no mesh means that nothing has
  // to be looked up in the pool.
  FillModel();
  NodeCount = 0;
  ElementCount = 0;
  ElementGroupCount = 0;
  // The list counts must go as well. A curve that still claimed three nodes would refer to a list
  // although the mesh is gone.
  for (int i = 0; i < CurveCount; ++i) CurveTable[i].NodeCount = CurveTable[i].ElementCount = 0;
  for (int i = 0; i < SurfaceCount; ++i) SurfaceTable[i].NodeCount = SurfaceTable[i].ElementCount = 0;
  const std::string plain = SaveModel("plain");
  EXPECT_FALSE(os::FileExists(plain + ".BUF"));
  EXPECT_GT(RetrieveProject(plain.c_str()), 0);
}

// A stored window larger than the screen is not taken: the project opens, the window stays.
TEST_F(ProjectFiles, StoredWindowLargerThanTheScreenKeepsTheWindow) {
  FillModel();
  const std::string good = SaveModel("good");
  ScreenRect was{};
  // The present rectangle is measured before the open, because its size depends on the layout
  // chosen at start-up.
  ASSERT_EQ(MainWindowRect(&was), 1);
  std::string state = ReadFile(good + ".STA");
  // Left, top, right and bottom of a window 30000 pixels on each side: low enough to pass the file
  // check, yet larger than the screen.
  const int32_t rect[4] = {0, 0, 30000, 30000};
  std::memcpy(&state[offsetof(ProjectStateRecord, WindowRect)], rect, sizeof rect);
  WriteFile(good + ".STA", state);
  EXPECT_GT(RetrieveProject(good.c_str()), 0);
  ScreenRect now{};
  ASSERT_EQ(MainWindowRect(&now), 1);
  // Only width and height are compared; the position of the window is not part of this test.
  EXPECT_EQ(now.Right - now.Left, was.Right - was.Left);
  EXPECT_EQ(now.Bottom - now.Top, was.Bottom - was.Top);
}

// Names are refused before any file is looked for: an empty one, one with ".." in the middle, one
// that starts with "..", and one of ProjectNameSize characters, which leaves no room for the
// terminating zero.
TEST_F(ProjectFiles, NamesThatLeaveTheirFolderOrDoNotFitAreRefused) {
  FillModel();
  const std::string open = Image();
  const std::string tooLong(ProjectNameSize, 'a');
  for (const std::string& name : {std::string(""), Base("x/../y"), std::string("../up"), tooLong}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(RetrieveProject(name.c_str()), -1);
    EXPECT_EQ(Image(), open);
  }
  // One character fewer fits together with its terminator. The result is then 0, for no files
  // found, and not the -1 of a refusal.
  EXPECT_EQ(RetrieveProject(std::string(ProjectNameSize - 1, 'b').c_str()), 0);   // fits: no file
  EXPECT_EQ(Image(), open);   // nothing to read: the model stays
}

// These counts are 16-bit values in fields four bytes wide, and the upper half may hold anything.
// One material with 0xABCD above it reads as 0xABCD0001 when taken as 32 bits; the reader must use
// the low half and get 1.
TEST_F(ProjectFiles, WideCountFieldsTakeTheLowHalfOnly) {
  FillModel();
  const std::string good = SaveModel("wide");
  std::string m = ReadFile(good + ".MPR");
  // Offset 2 is the upper half of the count at the start of the MPR file. The state file is
  // treated the same way below, where 10 and 14 are the upper halves of the fields at 8 and 12.
  Poke16(m, 2, 0xABCD);
  WriteFile(good + ".MPR", m);
  std::string s = ReadFile(good + ".STA");
  Poke16(s, 10, 0x1234);   // material count field of the state file
  Poke16(s, 14, 0x0001);   // property count field
  WriteFile(good + ".STA", s);
  const std::string before = Image();
  CloseProjectReset();
  EXPECT_EQ(RetrieveProject(good.c_str()), 11);
  EXPECT_EQ(MaterialCount, 1);
  EXPECT_EQ(GeomPropCount, 1);
  EXPECT_EQ(Image(), before);
}

// A file left over from an earlier save would bring back a table that the user has emptied, so a
// save also has to delete what it no longer writes.
TEST_F(ProjectFiles, SavingRemovesTheFilesOfEmptiedTablesAndOtherSpellings) {
  FillModel();
  const std::string base = SaveModel("mesh");
  WriteFile(base + ".nod", "stale");   // a second spelling of the node file
  ASSERT_TRUE(os::FileExists(base + ".ELE"));
  // Everything that refers to the mesh is cleared together: the tables, the pool, and the list
  // counts of the curves and the surface.
  NodeCount = 0;
  ElementCount = 0;
  ElementGroupCount = 0;
  ListPool.Used = 0;
  for (int i = 0; i < CurveCount; ++i) CurveTable[i].NodeCount = CurveTable[i].ElementCount = 0;
  SurfaceTable[0].NodeCount = 0;
  // SaveProject is called directly, as ProjectName still holds the name that SaveModel set.
  ASSERT_EQ(SaveProject(), 1);
  for (const char* ext : {"NOD", "nod", "ELE", "BUF", "EGR"}) {
    SCOPED_TRACE(ext);
    EXPECT_FALSE(os::FileExists(base + "." + ext));
  }
  const std::string before = Image();
  CloseProjectReset();
  // Eleven files less NOD, ELE, BUF and EGR leave seven.
  EXPECT_EQ(RetrieveProject(base.c_str()), 7);
  EXPECT_EQ(Image(), before);
  EXPECT_EQ(NodeCount, 0);
}

TEST_F(ProjectFiles, OlderLeftoversOfTablesTheStateCallsEmptyAreHarmless) {
  FillModel();
  const std::string base = SaveModel("old");
  // The bytes are kept in memory because the next save, with no groups left, deletes the file.
  const std::string groups = ReadFile(base + ".EGR");
  ElementGroupCount = 0;
  ASSERT_EQ(SaveProject(), 1);
  WriteFile(base + ".EGR", groups);   // as an older program left it
  CloseProjectReset();
  // The leftover is still counted among the eleven files, but the count in the state file decides,
  // so the group table stays empty.
  EXPECT_EQ(RetrieveProject(base.c_str()), 11);
  EXPECT_EQ(ElementGroupCount, 0);
  EXPECT_EQ(NodeCount, 5);
}

// A table of a later area joins the set by registering its file.
int CallOrder = 0;
// LbcWrittenAt records the order of the writers: -1 for not called, -2 once PRT has been written,
// then 1 if LBC follows it, or -3 if LBC came without PRT before it. LbcReadAt does the same for
// the readers.
int LbcWrittenAt = -1, LbcReadAt = -1, LbcValue = 0;
// Leaves its mark and hands on to the real writer, so the PRT file comes out as usual and the set
// can still be opened.
int PrtWriter(FILE* f) {
  if (LbcWrittenAt < 0) LbcWrittenAt = -2;   // PRT before LBC
  return WritePrtFile(f);
}
// Tells the save whether the table holds anything; with 0 the writer is not called and an existing
// file is removed.
int LbcCondition() { return LbcValue != 0; }
int LbcWriter(FILE* f) {
  LbcWrittenAt = LbcWrittenAt == -2 ? ++CallOrder : -3;
  return std::fwrite(&LbcValue, 4, 1, f) == 1;
}
// Accepts exactly four bytes, and only in a set that has a PRT file. On a refusal the text goes
// into the context's Reason, from where it reaches the message list.
int LbcCheck(const uint8_t*, std::size_t size, ProjectLoadContext* c) {
  if (size == 4 && c->HavePrt) return 1;
  std::snprintf(c->Reason, sizeof c->Reason, "LBC file: bad");
  return 0;
}
// The project was closed before, so the key point count is 0 unless the PRT reader has already
// run; with the filled model it is then 4.
int LbcReader(FILE* f) {
  LbcReadAt = KeyPointCount;   // PRT was read first
  return std::fread(&LbcValue, 4, 1, f) == 1;
}

TEST_F(ProjectFiles, LaterAreasRegisterTheirFilesInTheFixedOrder) {
  // Three refusals: an extension that is not in the fixed list, an entry without a check and an
  // entry without a condition. The registration after them shows that lower case is accepted.
  EXPECT_EQ(RegisterProjectFile("XYZ", LbcCondition, LbcWriter, LbcCheck, LbcReader), 0);
  EXPECT_EQ(RegisterProjectFile("LBC", LbcCondition, LbcWriter, nullptr, LbcReader), 0);
  EXPECT_EQ(RegisterProjectFile("LBC", nullptr, LbcWriter, LbcCheck, LbcReader), 0);
  ASSERT_EQ(RegisterProjectFile("lbc", LbcCondition, LbcWriter, LbcCheck, LbcReader), 1);
  // PRT is registered again with its own condition, check and reader and only the writer replaced.
  // This relies on PRT being entry 0 of the set.
  ASSERT_EQ(RegisterProjectFile("PRT", ProjectFileSet[0].Condition, PrtWriter,
                                ProjectFileSet[0].Check, ProjectFileSet[0].Reader), 1);
  // LBC takes its fixed place right after PRT, although it was registered before PRT was
  // registered anew.
  EXPECT_EQ(ProjectFileIndex("LBC"), 1);
  FillModel();
  LbcValue = 77;
  const std::string base = SaveModel("bc");
  EXPECT_EQ(LbcWrittenAt, 1);
  EXPECT_EQ(ReadFile(base + ".LBC").size(), 4u);
  // Cleared so that the 77 expected after the open can only have come from the file.
  LbcValue = 0;
  CloseProjectReset();
  // The usual eleven files and LBC.
  EXPECT_EQ(RetrieveProject(base.c_str()), 12);
  EXPECT_EQ(LbcValue, 77);
  EXPECT_EQ(LbcReadAt, 4);
  // Its file is checked with the others: a bad one refuses the whole project.
  WriteFile(base + ".LBC", "12345");
  // With the project closed, a key point count above 0 after the refused open would show that PRT
  // had been taken in before LBC was checked.
  CloseProjectReset();
  EXPECT_EQ(RetrieveProject(base.c_str()), -1);
  EXPECT_EQ(KeyPointCount, 0);
  EXPECT_NE(std::string(MessageListLine(0)).find("LBC file: bad"), std::string::npos);
  // An emptied table of it is removed on save like the others; an entry without a writer is
  // left alone.
  ResetProjectFileSet();
  // No entry is registered for LCS here, so the save has no way of knowing whether the file is
  // stale and must keep it.
  WriteFile(base + ".LCS", "kept");
  // The reset above dropped the registration, and without one the save would leave the old LBC
  // file alone as well.
  ASSERT_EQ(RegisterProjectFile("LBC", LbcCondition, LbcWriter, LbcCheck, LbcReader), 1);
  FillModel();
  LbcValue = 0;
  SaveModel("bc");
  EXPECT_FALSE(os::FileExists(base + ".LBC"));
  EXPECT_EQ(ReadFile(base + ".LCS"), "kept");
  // The set is global; the functions of this test must not stay in it for the tests that follow.
  ResetProjectFileSet();
}

// List pointers in a saved set are relative to the pool base stored with it. The test shifts both
// by the same amount and expects the open to give the same tables as before the shift.
TEST_F(ProjectFiles, PoolPointersMoveByTheSavedBase) {
  FillModel();
  const std::string base = SaveModel("moved");
  const std::string before = Image();
  // As saved by a program whose pool lay at 0x10000: every stored pointer is offset + base,
  // also the pointer of a list that is not there.
  std::string prt = ReadFile(base + ".PRT");
  const std::size_t curves = 68 + 4 * 32;
  // The surfaces follow three curves and one loop: 196 + 588 + 1060 = 1844.
  const std::size_t surfaces = curves + 3 * 196 + 1060;
  for (int i = 0; i < 3; ++i)
    for (std::size_t field : {offsetof(CurveRecord, NodeList), offsetof(CurveRecord, ElementList)}) {
      // The offsets point into a string, so the value is copied out, changed and copied back; it
      // is never read through an int pointer.
      int32_t v;
      std::memcpy(&v, &prt[curves + i * 196 + field], 4);
      // A stored 0 becomes 0x10000 and must come back as 0. The lists that are absent are moved
      // too, since the reader is expected to subtract the base from them all the same.
      Poke32(prt, curves + i * 196 + field, v + 0x10000);
    }
  // A surface has a third field that moves with the pool, MeshSetting2, beside its two lists.
  for (std::size_t field : {offsetof(SurfaceRecord, NodeList), offsetof(SurfaceRecord, ElementList),
                            offsetof(SurfaceRecord, MeshSetting2)}) {
    int32_t v;
    std::memcpy(&v, &prt[surfaces + field], 4);
    Poke32(prt, surfaces + field, v + 0x10000);
  }
  WriteFile(base + ".PRT", prt);
  std::string buf = ReadFile(base + ".BUF");
  // The second word of the head is the base. If only the pointers were changed, they would lie far
  // outside the pool.
  Poke32(buf, 4, 0x10000);
  WriteFile(base + ".BUF", buf);
  CloseProjectReset();
  EXPECT_EQ(RetrieveProject(base.c_str()), 11);
  EXPECT_EQ(Image(), before);
}

}  // namespace
}  // namespace shelltest
