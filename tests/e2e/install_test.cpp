// The installed programs: `cmake --install` into a fresh prefix made read-only, then two headless
// sessions of a user at once, each replaying an example from the user's own folder and running
// its analysis. Both get their results; nothing is written under the prefix; each session had
// a run folder of its own, gone when it ended; the settings are the user's copy.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/os.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every file under a folder with its size and modification time.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    std::ostringstream what;
    if (it->is_regular_file(ec))
      what << fs::file_size(it->path(), ec) << " "
           << fs::last_write_time(it->path(), ec).time_since_epoch().count();
    files[fs::relative(it->path(), root, ec).string()] = what.str();
  }
  return files;
}

// Sets environment variables for the life of the object (null: unset) and restores them.
class Environment {
 public:
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? old : "", old != nullptr});
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~Environment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->had) setenv(it->name.c_str(), it->value.c_str(), 1);
      else unsetenv(it->name.c_str());
    }
  }

 private:
  struct Saved {
    std::string name, value;
    bool had;
  };
  std::vector<Saved> saved_;
};

class Installed : public ::testing::Test {
 protected:
  fs::path root, prefix, home, runtime;

  void SetUp() override {
    char tmpl[] = "/tmp/qel_install_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    prefix = root / "prefix";
    home = root / "home";
    runtime = root / "run";
    fs::create_directories(home);
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  }

  void TearDown() override {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root, ec);
  }

  // A copy of an example's project (journal and tables) in the user's folder, and a script that
  // replays it, saves it, runs the static analysis and draws the result, with absolute paths.
  fs::path UserExample(const std::string& name, int menuResult) {
    const fs::path from = fs::path(QEL_SOURCE_DIR) / "examples" / name;
    const fs::path to = home / "work" / name;
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(from))
      fs::copy_file(e.path(), to / e.path().filename(), fs::copy_options::overwrite_existing);
    const fs::path script = home / "work" / (name + ".script");
    std::ofstream(script) << "menu 102\n"
                          << "file " << (to / (name + ".SES")).string() << "\n"
                          << "menu 105\n"
                          << "menu 501\n"
                          << "answer TestDlg_static OK 102=1\n"
                          << "wait-engine\n"
                          << "menu " << menuResult << "\n"
                          << "save-picture " << (to / (name + ".png")).string() << "\n"
                          << "quit\n";
    return script;
  }
};

TEST_F(Installed, TwoSessionsOfAUserRunAtOnceAndWriteNothingUnderThePrefix) {
  const std::string cmake = os::FindProgram("cmake");
  if (cmake.empty()) GTEST_SKIP() << "cmake is not on PATH";
  const std::string build = fs::path(QEL_PROGRAM_DIR).parent_path().string();
  const long installer = os::StartProgram({cmake, "--install", build, "--prefix", prefix.string()});
  ASSERT_GT(installer, 0);
  ASSERT_EQ(os::WaitProgram(installer), 0);
  for (const char* f : {"bin/Qel", "bin/qzana", "share/qel/MENU.TXT", "share/qel/DEVICE",
                        "share/qel/Help/qzhelp.html", "share/applications/qel.desktop",
                        "share/icons/hicolor/scalable/apps/qel.svg"})
    EXPECT_TRUE(fs::exists(prefix / f)) << f;
  EXPECT_FALSE(fs::exists(prefix / "bin" / "MENU.TXT"));
  EXPECT_FALSE(fs::exists(prefix / "share" / "qel" / "desktop"));
  // Read-only for everyone (root still could write: the snapshot below is the check).
  std::error_code ec;
  for (fs::recursive_directory_iterator it(prefix, ec), end; !ec && it != end; it.increment(ec))
    fs::permissions(it->path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove, ec);
  const auto before = Snapshot(prefix);

  const fs::path cantilever = UserExample("cantilever", 607);
  const fs::path plate = UserExample("plate", 616);
  Environment env;
  env.Set("HOME", home.c_str());
  env.Set("XDG_RUNTIME_DIR", runtime.c_str());
  for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "QEL_PROGRAM_FOLDER",
                        "QEL_DATA_FOLDER", "DISPLAY", "WAYLAND_DISPLAY"})
    env.Set(v, nullptr);
  const std::string qel = (prefix / "bin" / "Qel").string();
  const long a = os::StartProgram({qel, "--headless", "--script", cantilever.string(), "--record",
                                   (home / "a.record").string()},
                                  home.string());
  const long b = os::StartProgram({qel, "--headless", "--script", plate.string(), "--record",
                                   (home / "b.record").string()},
                                  home.string());
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_EQ(os::WaitProgram(a), 0);
  EXPECT_EQ(os::WaitProgram(b), 0);

  for (const char* name : {"cantilever", "plate"}) {
    SCOPED_TRACE(name);
    const std::string record = ReadAll(home / (std::string(name) == "cantilever" ? "a.record" : "b.record"));
    EXPECT_NE(record.find("ANALYSIS Success. The results are in the project's files."), std::string::npos)
        << record;
    const fs::path project = home / "work" / name / name;
    EXPECT_GT(os::FileSize(project.string() + ".DIS"), 0);
    EXPECT_GT(os::FileSize(project.string() + ".png"), 0);
    EXPECT_NE(ReadAll(project.string() + ".OUT").find(" DISMAX"), std::string::npos);
  }
  // The tip deflection of the cantilever, P L^3 / 3 E I = 16.6667 mm, in its listing.
  EXPECT_NE(ReadAll(home / "work/cantilever/cantilever.OUT").find("0.16667E+02"), std::string::npos);

  EXPECT_EQ(Snapshot(prefix), before) << "a file under the prefix was written";
  EXPECT_TRUE(fs::exists(home / ".config" / "qel" / "DEVICE"));
  EXPECT_TRUE(fs::exists(home / ".local" / "share" / "qel"));
  // The run folders are gone with their sessions.
  int left = 0;
  for (const auto& e : fs::directory_iterator(runtime / "qel", ec)) left += e.is_directory() ? 1 : 0;
  EXPECT_EQ(left, 0);
}

}  // namespace
