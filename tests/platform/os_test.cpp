#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/os/os.h"

namespace fs = std::filesystem;

namespace {

struct TempFolder {
  fs::path path;
  TempFolder() {
    char tmpl[] = "/tmp/qel_os_XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempFolder() { fs::remove_all(path); }
};

void WriteText(const fs::path& p, const char* text) {
  std::ofstream(p) << text;
}

}  // namespace

// A zeroed block reads as zeros everywhere, on its partial first and last pages as on the whole
// pages handed back, and its neighbours keep their bytes; it can be written again at once.
TEST(Os, ZeroMemoryZerosTheBlockAndNothingBesideIt) {
  for (size_t bytes : {size_t{100}, size_t{70000}, size_t{1} << 22}) {
    std::vector<uint8_t> buffer(bytes + 8192 + 2, 0xAB);
    uint8_t* block = buffer.data() + 4097;   // unaligned on purpose
    os::ZeroMemory(block, bytes);
    size_t nonzero = 0;
    for (size_t i = 0; i < bytes; ++i) nonzero += block[i] != 0;
    EXPECT_EQ(nonzero, 0u) << bytes;
    EXPECT_EQ(block[-1], 0xAB) << bytes;
    EXPECT_EQ(block[bytes], 0xAB) << bytes;
    block[bytes / 2] = 7;
    EXPECT_EQ(block[bytes / 2], 7);
  }
  os::ZeroMemory(nullptr, 10);   // nothing to do
}

TEST(Os, ProgramFolderIsTheTestsOwnFolder) {
  std::string folder = os::ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(os::FolderExists(folder));
}

TEST(Os, FileLookUpIgnoresCase) {
  TempFolder t;
  WriteText(t.path / "Mwindow.TXT", "x");
  std::string found = os::FindFileNoCase(t.path.string(), "MWINDOW.txt");
  EXPECT_EQ(found, (t.path / "Mwindow.TXT").string());
  // A name that matches nothing comes back as asked, for creating it.
  EXPECT_EQ(os::FindFileNoCase(t.path.string(), "none.dat"), (t.path / "none.dat").string());
}

TEST(Os, CopyRenameRemove) {
  TempFolder t;
  std::string a = (t.path / "a.dat").string(), b = (t.path / "b.dat").string(),
              c = (t.path / "c.dat").string();
  WriteText(a, "hello");
  ASSERT_EQ(os::CopyFile(a, b), 1);
  EXPECT_EQ(os::FileSize(b), 5);
  ASSERT_EQ(os::RenameFile(b, c), 1);
  EXPECT_EQ(os::FileExists(b), 0);
  EXPECT_EQ(os::FileExists(c), 1);
  EXPECT_EQ(os::RemoveFile(c), 1);
  EXPECT_EQ(os::FileExists(c), 0);
  EXPECT_EQ(os::FileSize(c), -1);
  EXPECT_EQ(os::CopyFile((t.path / "missing").string(), b), 0);
}

TEST(Os, PlainFileNames) {
  struct Case { const char* name; int plain; } cases[] = {
      {"MODEL.NOD", 1}, {"", 0}, {".", 0}, {"..", 0}, {"a/b", 0}, {"a\\b", 0}, {"with space", 1}};
  for (const Case& c : cases) EXPECT_EQ(os::IsPlainFileName(c.name), c.plain) << c.name;
  EXPECT_EQ(os::NativePath("C:\\Kestrom\\x.dat"), "C:/Kestrom/x.dat");
  EXPECT_EQ(os::JoinPath("/a/", "b"), "/a/b");
  EXPECT_EQ(os::JoinPath("/a", "b"), "/a/b");
}

TEST(Os, StartsProgramsWithAnArgumentVectorNotAShell) {
  TempFolder t;
  // A shell would expand this; an argument vector passes it as it is.
  std::string odd = (t.path / "$(touch pwned)").string();
  long pid = os::StartProgram({"/usr/bin/touch", odd});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(os::WaitProgram(pid), 0);
  EXPECT_TRUE(fs::exists(odd));
  EXPECT_FALSE(fs::exists(t.path / "pwned"));
  EXPECT_EQ(os::StartProgram({(t.path / "no-such-program").string()}), -1);
}

TEST(Os, DiskMemoryAndTime) {
  EXPECT_GT(os::FreeDiskBytes("/tmp"), 0);
  EXPECT_EQ(os::FreeDiskBytes("/no/such/folder"), -1);
  EXPECT_GT(os::PhysicalMemoryBytes(), 0);
  os::LocalTime now = os::Now();
  EXPECT_GE(now.year, 2020);
  int64_t t0 = os::MonotonicMillis();
  os::SleepMillis(5);
  EXPECT_GE(os::MonotonicMillis() - t0, 4);
}
