// The census of what a user can reach: every command item of every PROCESS panel menu and every
// menu-bar command id is driven, each in a fresh program on the cantilever example, answering
// every question with its cancel. An item that opens a choice menu (a menu read by a modal loop,
// such as "PICK") is followed into it: every item of that menu is clicked after the same
// opening click, and so on into the choice menus those items open. An item may answer "not available" only while it stands on
// the list of commands not built yet (not_built.h), and an item on that list must still answer
// so: the list shrinks as the program grows. A crash, a hang or a script line the program could
// not carry out fails the item. The service slots still holding a stand-in are checked against
// their own list the same way.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "census_slots.h"
#include "choice_openers.h"
#include "not_built.h"
#include "platform/os/os.h"
#include "platform/ui/ui.h"
#include "shell/shell.h"
#include "tests/support/program_folder.h"
#include "tests/support/shell_reset.h"

namespace {

namespace fs = std::filesystem;

constexpr int PanelShards = 12;
constexpr int MenuBarShards = 3;
constexpr int ChoiceShards = 8;
constexpr int ItemSeconds = 20;   // a run still going after this is a hang

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// What one item did.
struct Outcome {
  int NotAvailable = 0;   // the program said the command is not available
  int Greyed = 0;         // the item (or one on its way) is greyed in the census model
  std::string Fault;      // crash, hang, a line not carried out; "" none
  std::vector<std::string> Choices;   // the choice menus opened after the judged line
};

// A program folder laid out as the installed program (the two programs linked, the data files
// copied) with the cantilever example built and saved in it, made once per test process.
class CensusFolder {
 public:
  static CensusFolder& Get() {
    static CensusFolder folder;
    return folder;
  }
  const std::string& Error() const { return error_; }

  // Runs one script line in a fresh copy of the folder on the saved project.
  Outcome Run(const std::string& line) { return Run(std::vector<std::string>{line}, 0); }

  // Runs the lines in a fresh copy of the folder; what follows line `judged` is the outcome
  // (the lines before it open the menus it is clicked in).
  Outcome Run(const std::vector<std::string>& lines, std::size_t judged) {
    Outcome out;
    char tmpl[] = "/tmp/qel_census_item_XXXXXX";
    if (!mkdtemp(tmpl)) {
      out.Fault = "no work folder";
      return out;
    }
    const fs::path work = tmpl;
    std::error_code ec;
    fs::copy(base_, work, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    {
      std::ofstream script(work / "census.script");
      for (const std::string& line : lines) script << line << "\n";
    }
    int status = 0;
    const int ran = RunQel(work, {"--script", (work / "census.script").string(), "--record",
                                  (work / "record.txt").string(), "examples/cantilever/cantilever.PRT"},
                           &status);
    const std::string record = ReadText(work / "record.txt");
    fs::remove_all(work, ec);
    if (!ran) {
      out.Fault = "hang: still running after " + std::to_string(ItemSeconds) + " s";
      return out;
    }
    if (WIFSIGNALED(status)) {
      out.Fault = "crash: signal " + std::to_string(WTERMSIG(status));
      return out;
    }
    if (record.find("\nwatchdog:") != std::string::npos) {
      out.Fault = "hang: the watchdog ended the session";
      return out;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
      out.Fault = "exit status " + std::to_string(WEXITSTATUS(status));
      return out;
    }
    // Each line is found after the one before it (the same line may be given twice).
    std::size_t at = 0;
    for (std::size_t k = 0; k <= judged && k < lines.size(); ++k) {
      const std::string taken = "script: " + lines[k] + "\n";
      const std::size_t found = record.find(taken, at);
      if (found == std::string::npos) {
        out.Fault = "the line \"" + lines[k] + "\" was never taken";
        return out;
      }
      at = found + taken.size();
    }
    std::istringstream rest(record.substr(at));
    std::string l;
    while (std::getline(rest, l)) {
      if (l.rfind("script-failed:", 0) == 0) out.Fault = "not carried out: " + l;
      if (l.rfind("note: panel item greyed:", 0) == 0) out.Greyed = 1;
      if (l.rfind("note: choice menu: ", 0) == 0) {
        const std::string title = l.substr(19);
        if (std::find(out.Choices.begin(), out.Choices.end(), title) == out.Choices.end())
          out.Choices.push_back(title);
      }
      // The message list and the message boxes: "This command is not available." and the
      // refusals of the areas that name what is missing ("... is not available.").
      // A refusal for the kind of elements of the model ("... is not available for beam
      // stress") is an answer of a built command.
      if ((l.rfind("list: 1 |", 0) == 0 || l.rfind("box:", 0) == 0) &&
          Lower(l).find("not available") != std::string::npos &&
          Lower(l).find("not available for ") == std::string::npos)
        out.NotAvailable = 1;
    }
    return out;
  }

 private:
  CensusFolder() {
    char tmpl[] = "/tmp/qel_census_XXXXXX";
    if (!mkdtemp(tmpl)) {
      error_ = "no folder";
      return;
    }
    base_ = tmpl;
    std::error_code ec;
    if (!testsupport::LayOutProgramFolder(base_, testsupport::ProgramFiles::Linked)) {
      error_ = "the program folder could not be laid out";
      return;
    }
    fs::create_directories(base_ / "examples" / "cantilever", ec);
    fs::copy_file(fs::path(QEL_SOURCE_DIR) / "examples" / "cantilever" / "cantilever.SES",
                  base_ / "examples" / "cantilever" / "cantilever.SES", ec);
    // The model rebuilt from its journal and saved, as the example's own script does.
    std::ofstream(base_ / "build.script")
        << "menu 102\nfile examples/cantilever/cantilever.SES\nmenu 105\nquit\n";
    int status = 0;
    if (!RunQel(base_, {"--script", (base_ / "build.script").string()}, &status) ||
        !fs::exists(base_ / "examples" / "cantilever" / "cantilever.PRT"))
      error_ = "the cantilever project could not be built";
    fs::remove(base_ / "build.script", ec);
    fs::remove(base_ / "examples" / "cantilever" / "cantilever.SS0", ec);
  }
  ~CensusFolder() {
    std::error_code ec;
    if (!base_.empty()) fs::remove_all(base_, ec);
  }

  // Starts Qel headless in the folder and waits at most ItemSeconds; 0 when it had to be
  // stopped.
  static int RunQel(const fs::path& folder, std::vector<std::string> args, int* status) {
    setenv("QEL_PROGRAM_FOLDER", folder.c_str(), 1);
    setenv("QEL_DATA_FOLDER", (folder / "data").c_str(), 1);
    unsetenv("ANALYZER");
    std::vector<std::string> argv = {(folder / "Qel").string(), "--headless"};
    argv.insert(argv.end(), args.begin(), args.end());
    const long pid = os::StartProgram(argv, folder.string());
    if (pid <= 0) return 0;
    for (int waited = 0; waited < ItemSeconds * 100; ++waited) {
      const pid_t r = waitpid(static_cast<pid_t>(pid), status, WNOHANG);
      if (r == static_cast<pid_t>(pid)) return 1;
      if (r < 0) return 0;
      usleep(10000);
    }
    kill(static_cast<pid_t>(pid), SIGKILL);
    waitpid(static_cast<pid_t>(pid), status, 0);
    return 0;
  }

  fs::path base_;
  std::string error_;
};

// The command items ("C") of the menus of the shipped "MENU.TXT", menu by menu, read with the
// program's own reader.
struct PanelItem {
  std::string Title, Label;
};
// The shipped menu file read into the menu table afresh; 1 when read. Another test of this
// process may have emptied or changed the table since it was read last.
int ReadShippedMenus() {
  testsupport::ResetShellServices();
  std::snprintf(ProgramFolder, sizeof ProgramFolder, "%s", QEL_PROGRAM_DIR);
  const std::string cwd = os::CurrentFolder();
  os::SetCurrentFolder(QEL_PROGRAM_DIR);
  const int read = ReadMenuFile();
  os::SetCurrentFolder(cwd);
  return read;
}
std::vector<std::vector<PanelItem>> PanelMenus() {
  static std::vector<std::vector<PanelItem>> menus;
  if (!menus.empty()) return menus;
  if (!ReadShippedMenus()) return menus;
  for (int m = 0; m < MenuTable.MenuCount; ++m) {
    const MenuRecord& r = MenuTable.Menus[m];
    std::vector<PanelItem> items;
    for (int i = 0; i < r.ItemCount; ++i)
      if (r.ItemKinds[i] == ItemCommand) items.push_back({r.Title, r.ItemNames[i]});
    menus.push_back(items);
  }
  return menus;
}

// The items a choice menu offers, by its title: command items, and the marks (with the menu's
// "Done" to act on them).
struct ChoiceMenu {
  std::vector<std::string> Commands, Marks;
  int HasDone = 0;
};
const ChoiceMenu* ChoiceMenuOf(const std::string& title) {
  static std::vector<std::pair<std::string, ChoiceMenu>> menus;
  if (menus.empty() && ReadShippedMenus()) {
    for (int m = 0; m < MenuTable.MenuCount; ++m) {
      const MenuRecord& r = MenuTable.Menus[m];
      ChoiceMenu c;
      for (int i = 0; i < r.ItemCount; ++i) {
        if (r.ItemKinds[i] == ItemCommand) c.Commands.push_back(r.ItemNames[i]);
        if (r.ItemKinds[i] == ItemPick) c.Marks.push_back(r.ItemNames[i]);
        if (r.ItemKinds[i] == ItemDone && std::strcmp(r.ItemNames[i], "Done") == 0) c.HasDone = 1;
      }
      menus.emplace_back(r.Title, c);
    }
  }
  for (const auto& m : menus)
    if (m.first == title) return &m.second;
  return nullptr;
}

// Every command id of the menu bar "MAIN", as the program defines it.
void CollectIds(ui::MenuId menu, std::vector<int>* ids) {
  for (int p = 0; p < ui::MenuItemCount(menu); ++p) {
    if (const ui::MenuId sub = ui::SubMenu(menu, p)) {
      CollectIds(sub, ids);
      continue;
    }
    const int id = ui::MenuItemId(menu, p);
    if (id > 0 && std::find(ids->begin(), ids->end(), id) == ids->end()) ids->push_back(id);
  }
}
std::vector<int> MenuBarIds() {
  static std::vector<int> ids;
  if (!ids.empty()) return ids;
  ui::ResetUi();
  ui::StartOptions o;
  o.headless = 1;
  if (!ui::StartUi(o)) return ids;
  DefineMainMenus(1);
  if (const ui::MenuId bar = ui::FindMenu("MAIN")) CollectIds(bar, &ids);
  ui::StopUi();
  ui::ResetUi();
  return ids;
}

int UnbuiltItem(const std::string& title, const std::string& label) {
  for (const census::UnbuiltPanelItem& u : census::UnbuiltPanelItems)
    if (title == u.Title && label == u.Label) return 1;
  return 0;
}
int UnbuiltId(int id) {
  for (const census::UnbuiltMenuId& u : census::UnbuiltMenuIds)
    if (u.Id == id) return 1;
  return 0;
}

// Checks one outcome against the list; "" when it is as the list says.
// An item the census model greys cannot be judged: a click on it does nothing, built or not.
std::string Judge(const Outcome& o, int listed) {
  if (!o.Fault.empty()) return o.Fault;
  if (o.Greyed) return "";
  if (o.NotAvailable && !listed) return "answers \"not available\" but is not on the list of commands not built";
  if (!o.NotAvailable && listed) return "is built now: take it off the list of commands not built";
  return "";
}

// Choice menus are followed this deep (a choice item that opens another choice, and so on).
constexpr int ChoiceDepth = 3;

// Clicks every item of each choice menu `opened` after the lines `opening` (which opened them),
// judged as panel items are; a mark is clicked and then the menu's "Done". Choice menus that
// an item opens in turn are walked the same way; a menu already on the way is not entered
// again. Returns the number of items driven.
int WalkChoices(CensusFolder& folder, const std::vector<std::string>& opening,
                const std::vector<std::string>& opened, std::vector<std::string> way) {
  if (static_cast<int>(way.size()) >= ChoiceDepth) return 0;
  int driven = 0;
  for (const std::string& title : opened) {
    if (std::find(way.begin(), way.end(), title) != way.end()) continue;
    const ChoiceMenu* menu = ChoiceMenuOf(title);
    EXPECT_NE(menu, nullptr) << "the choice menu \"" << title << "\" is not in the menu file";
    if (!menu) continue;
    way.push_back(title);
    auto drive = [&](const std::string& item, int mark) {
      std::vector<std::string> lines = opening;
      lines.push_back("panel " + title + " " + item);
      const std::size_t judged = lines.size() - 1;
      if (mark && menu->HasDone) lines.push_back("panel " + title + " Done");
      const Outcome o = folder.Run(lines, judged);
      EXPECT_EQ(Judge(o, UnbuiltItem(title, item)), "")
          << title << " / " << item << " (opened by \"" << opening.back() << "\")";
      ++driven;
      if (o.Fault.empty() && !o.Choices.empty()) driven += WalkChoices(folder, lines, o.Choices, way);
    };
    for (const std::string& item : menu->Commands) drive(item, 0);
    for (const std::string& item : menu->Marks) drive(item, 1);
    way.pop_back();
  }
  return driven;
}

// "" when every choice menu the outcome opened is one the census walks.
std::string UnwalkedChoice(const Outcome& o) {
  for (const std::string& title : o.Choices) {
    int listed = 0;
    for (const census::ChoiceOpener& c : census::ChoiceOpeners)
      if (title == c.Menu) listed = 1;
    if (!listed) return "opens the choice menu \"" + title + "\", which is not in choice_openers.h";
  }
  return "";
}

class PanelCensus : public ::testing::TestWithParam<int> {};

TEST_P(PanelCensus, EveryCommandItemIsBuiltOrListed) {
  CensusFolder& folder = CensusFolder::Get();
  ASSERT_EQ(folder.Error(), "");
  const auto menus = PanelMenus();
  ASSERT_FALSE(menus.empty()) << "MENU.TXT could not be read";
  int driven = 0;
  for (std::size_t m = GetParam(); m < menus.size(); m += PanelShards)
    for (const PanelItem& item : menus[m]) {
      const std::string line = "panel " + item.Title + " " + item.Label;
      const Outcome o = folder.Run(line);
      EXPECT_EQ(Judge(o, UnbuiltItem(item.Title, item.Label)), "") << item.Title << " / " << item.Label;
      ++driven;
      EXPECT_EQ(UnwalkedChoice(o), "") << item.Title << " / " << item.Label;
    }
  EXPECT_GT(driven, 0);
}

INSTANTIATE_TEST_SUITE_P(Shard, PanelCensus, ::testing::Range(0, PanelShards));

class MenuBarCensus : public ::testing::TestWithParam<int> {};

TEST_P(MenuBarCensus, EveryCommandIdIsBuiltOrListed) {
  CensusFolder& folder = CensusFolder::Get();
  ASSERT_EQ(folder.Error(), "");
  const auto ids = MenuBarIds();
  ASSERT_FALSE(ids.empty());
  for (std::size_t k = GetParam(); k < ids.size(); k += MenuBarShards) {
    const int id = ids[k];
    const std::string line = "menu " + std::to_string(id);
    const Outcome o = folder.Run(line);
    EXPECT_EQ(Judge(o, UnbuiltId(id)), "") << "menu-bar id " << id;
    EXPECT_EQ(UnwalkedChoice(o), "") << "menu-bar id " << id;
  }
}

INSTANTIATE_TEST_SUITE_P(Shard, MenuBarCensus, ::testing::Range(0, MenuBarShards));

// The choice menus: each opener of the list opens its menu, and every item of the menu is
// judged after it (and so on into the choice menus those items open).
class ChoiceCensus : public ::testing::TestWithParam<int> {};

TEST_P(ChoiceCensus, EveryChoiceItemIsBuiltOrListed) {
  CensusFolder& folder = CensusFolder::Get();
  ASSERT_EQ(folder.Error(), "");
  constexpr int count = static_cast<int>(sizeof census::ChoiceOpeners / sizeof census::ChoiceOpeners[0]);
  int driven = 0;
  for (int k = GetParam(); k < count; k += ChoiceShards) {
    const census::ChoiceOpener& c = census::ChoiceOpeners[k];
    const Outcome o = folder.Run(c.Opener);
    ASSERT_EQ(o.Fault, "") << c.Opener;
    EXPECT_NE(std::find(o.Choices.begin(), o.Choices.end(), c.Menu), o.Choices.end())
        << "\"" << c.Opener << "\" does not open the choice menu \"" << c.Menu << "\"";
    driven += WalkChoices(folder, {c.Opener}, {c.Menu}, {});
  }
  EXPECT_GT(driven, 0);
}

INSTANTIATE_TEST_SUITE_P(Shard, ChoiceCensus, ::testing::Range(0, ChoiceShards));

// Every entry of the lists names something that exists, once.
TEST(CensusLists, EntriesNameExistingItemsOnce) {
  const auto menus = PanelMenus();
  std::set<std::string> seen;
  for (const census::UnbuiltPanelItem& u : census::UnbuiltPanelItems) {
    int found = 0;
    for (const auto& menu : menus)
      for (const PanelItem& item : menu)
        if (item.Title == u.Title && item.Label == u.Label) found = 1;
    EXPECT_TRUE(found) << u.Title << " / " << u.Label;
    EXPECT_TRUE(seen.insert(std::string(u.Title) + "/" + u.Label).second) << u.Title << " / " << u.Label;
    EXPECT_EQ(std::strncmp(u.Part, "Part ", 5), 0) << u.Title << " / " << u.Label;
  }
  const auto ids = MenuBarIds();
  for (const census::UnbuiltMenuId& u : census::UnbuiltMenuIds) {
    EXPECT_NE(std::find(ids.begin(), ids.end(), u.Id), ids.end()) << u.Id;
    EXPECT_TRUE(seen.insert("id " + std::to_string(u.Id)).second) << u.Id;
    EXPECT_EQ(std::strncmp(u.Part, "Part ", 5), 0) << u.Id;
  }
}

// The service slots: after the start-up registration, a slot that still holds its table's
// default holds a stand-in (or nothing), unless the default is itself the program's routine.
template <typename Table>
void Compare(const char* name, const Table& before, const Table& after, std::vector<std::string>* out) {
  const auto* a = reinterpret_cast<const unsigned char*>(&before);
  const auto* b = reinterpret_cast<const unsigned char*>(&after);
  for (const census::SlotName& s : census::SlotNames) {
    if (std::strcmp(s.Table, name) != 0) continue;
    if (std::memcmp(a + s.Offset, b + s.Offset, sizeof(void (*)())) == 0)
      out->push_back(std::string(s.Table) + "." + s.Slot);
  }
}

TEST(ServiceCensus, EveryStandinSlotIsListed) {
  ui::ResetUi();
  ui::StartOptions o;
  o.headless = 1;
  ASSERT_TRUE(ui::StartUi(o));
  testsupport::ResetShellServices();
  ResetAreaServices();
  const GraphicsServiceTable graphics = GraphicsServices;
  const MeshServiceTable mesh = MeshServices;
  const ProjectServiceTable project = ProjectServices;
  const HistoryServiceTable history = HistoryServices;
  const GeometryCommandServiceTable geometry = GeometryCommandServices;
  const PlotServiceTable plot = PlotServices;
  const AnimationServiceTable animation = AnimationServices;
  const BcServiceTable bc = BcServices;
  const MaterialServiceTable material = MaterialServices;
  const MenuBarServiceTable menuBar = MenuBarServices;
  const DialogServiceTable dialog = DialogServices;
  RegisterProgramActions();
  std::vector<std::string> standins;
  Compare("GraphicsServices", graphics, GraphicsServices, &standins);
  Compare("MeshServices", mesh, MeshServices, &standins);
  Compare("ProjectServices", project, ProjectServices, &standins);
  Compare("HistoryServices", history, HistoryServices, &standins);
  Compare("GeometryCommandServices", geometry, GeometryCommandServices, &standins);
  Compare("PlotServices", plot, PlotServices, &standins);
  Compare("AnimationServices", animation, AnimationServices, &standins);
  Compare("BcServices", bc, BcServices, &standins);
  Compare("MaterialServices", material, MaterialServices, &standins);
  Compare("MenuBarServices", menuBar, MenuBarServices, &standins);
  Compare("DialogServices", dialog, DialogServices, &standins);
  ui::StopUi();
  ui::ResetUi();

  std::set<std::string> listed;
  for (const census::StandinSlot& s : census::StandinSlots) {
    const std::string key = std::string(s.Table) + "." + s.Slot;
    EXPECT_TRUE(listed.insert(key).second) << key << " is listed twice";
    EXPECT_TRUE(std::strncmp(s.Part, "Part ", 5) == 0 || std::strcmp(s.Part, census::DefaultIsReal) == 0) << key;
    EXPECT_NE(std::find(standins.begin(), standins.end(), key), standins.end())
        << key << " is connected now: take it off the list of stand-in slots";
  }
  for (const std::string& key : standins)
    EXPECT_TRUE(listed.count(key)) << key << " holds a stand-in but is not on the list of stand-in slots";
}

}  // namespace
