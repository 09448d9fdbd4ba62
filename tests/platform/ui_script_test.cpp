// A script file drives a tiny program in this process: it registers the command hook, opens a
// main window with a menu bar and a message list, and runs command lines through its own small
// dispatcher, as the real program does with its journal dispatcher.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ui/ui.h"

namespace fs = std::filesystem;

namespace {

// ---- the tiny program ----------------------------------------------------------------------------

ui::WindowId MainWin = 0;
// RunTiny empties these records and zeroes the counters before each run, so a test sees what its
// own script did.
std::vector<std::string> Executed;    // command lines the dispatcher ran
std::vector<std::string> Picks;       // results of PICK commands
// Set by MainHandler on a right press and cleared by PickCommand when a pick ends as cancelled.
int CancelFlag = 0;
int SavedPictures = 0;

void PrintMessage(const char* text) { ui::InsertItem(MainWin, 1, 0, text); }

// PICK: waits for a left press in the graphics window; the right button cancels.
void PickCommand() {
  // Earlier input is cleared before the prompt, so that a press from before the command does not
  // answer this pick.
  ui::ClearInput(MainWin);
  PrintMessage("Pick a point.");
  for (;;) {
    // Pumping inside the command is what lets the script move on while the pick waits: "click 30
    // 40" written after "command PICK" arrives here. A quit leaves without adding to Picks.
    if (ui::PumpEvents(ui::PumpNoWait) == ui::PumpQuit) return;
    ui::Event e;
    while (ui::TakeInput(MainWin, &e)) {
      if (e.kind != ui::EventButtonDown) continue;
      // Clearing the flag here keeps one cancel from also ending the next pick.
      if (e.button == ui::ButtonRight || CancelFlag) {
        CancelFlag = 0;
        Picks.push_back("cancel");
        return;
      }
      char buf[64];
      std::snprintf(buf, sizeof buf, "%d,%d", e.x, e.y);
      Picks.push_back(buf);
      return;
    }
  }
}

int RunCommand(const std::string& line) {
  // The word ends at the first comma or space, so "SAY,hello" and "SAY new project" both give
  // "SAY". With neither present, as in "QUIT", the whole line is the word.
  std::string word = line.substr(0, line.find_first_of(", "));
  // Recorded before the word is looked up, so a line that no branch knows is listed too.
  Executed.push_back(line);
  if (word == "SAY") {
    // Skips "SAY" and its one separator, four characters: "SAY,hello" prints "hello", while a bare
    // "SAY" prints an empty line.
    PrintMessage(line.size() > 4 ? line.c_str() + 4 : "");
    PrintMessage("Done. Success.");
    return 1;
  }
  if (word == "QUIT") {
    // Both answers count as a handled command; Yes additionally requests the quit.
    if (ui::ShowMessageBox(MainWin, "Escape", "Do you want to exit the program?", ui::BoxYesNo,
                           ui::IconQuestion) == ui::AnswerYes)
      ui::RequestQuit(0);
    return 1;
  }
  if (word == "PICK") {
    PickCommand();
    return 1;
  }
  return 0;
}

int MainHandler(const ui::Event& e) {
  // There is no return here: noting the press does not claim it, and the handler goes on to return
  // 0.
  if (e.kind == ui::EventButtonDown && e.button == ui::ButtonRight) CancelFlag = 1;
  if (e.kind == ui::EventCommand) {
    // The ids are those of the menu in TinyMain. This one goes through RunCommand and so appears
    // in Executed; 219 only prints.
    if (e.id == 100) return RunCommand("SAY new project");
    if (e.id == 219) {
      PrintMessage("panel toggled");
      return 1;
    }
  }
  if (e.kind == ui::EventChar && e.key == ui::KeyEscape) return RunCommand("QUIT");
  return 0;
}

// Sees script lines ahead of the layer's own handling: 0 passes a line on, and the branches for
// commands return what RunCommand returned.
int ScriptHook(const char* line) {
  std::vector<std::string> w = ui::SplitScriptWords(line);
  if (w.empty()) return 0;
  // The raw text is passed on, not the split words, so the command keeps its own separators:
  // "command SAY,hello" runs "SAY,hello".
  if (w[0] == "command") return RunCommand(line + std::strlen("command "));
  if (w[0] == "panel" && w.size() == 3) {
    PrintMessage((w[1] + " / " + w[2]).c_str());
    return 1;
  }
  if (w[0] == "save-picture" && w.size() == 2) {
    ++SavedPictures;
    // Writes the picture's size as text, which is enough for a test that checks only that the file
    // exists. The temporary stream closes at the end of the statement.
    std::ofstream(w[1]) << ui::WindowPicture(MainWin)->width << "x"
                        << ui::WindowPicture(MainWin)->height << "\n";
    return 1;
  }
  if (w[0] == "wait-engine") return 1;
  return 0;   // "menu" lines are left to the layer
}

// The program's main: options, start, window, message loop, end.
int TinyMain(int argc, char** argv) {
  ui::StartOptions options;
  std::string error;
  // Parsing takes the layer's options out of argc and argv. A failure here or in StartUi ends the
  // program with 2, before a window is opened.
  if (!ui::ParseUiOptions(argc, argv, options, &error)) return 2;
  if (!ui::StartUi(options, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  const ui::MenuItemSpec menu[] = {{0, 0, "&File", 0}, {1, 100, "&New", 0}, {1, 219, "Process", 0}};
  ui::DefineMenu("MAIN", menu, 3);
  // The hook, the window and its list must be in place before RunScriptToEnd, because the script's
  // first line may already print.
  ui::SetScriptHook(ScriptHook);
  ui::WindowSpec s;
  s.kind = "Graphics";
  s.title = "Analyzer";
  s.width = 640;
  s.height = 480;
  s.menu = "MAIN";
  s.handler = MainHandler;
  MainWin = ui::OpenWindow(s);
  // The list has id 1, the control that PrintMessage inserts into.
  ui::AddControl(MainWin, {ui::ControlList, 1, "", 0, 380, 630, 50, 0});
  ui::SetCurrentGraphicsWindow(MainWin);
  PrintMessage("Welcome To QZ Analyzer!");
  int code = ui::RunScriptToEnd();
  ui::StopUi();
  return code;
}

// ---- the tests -----------------------------------------------------------------------------------

struct TempFolder {
  fs::path path;
  TempFolder() {
    // mkdtemp writes the final name over the X characters, so the template must be a writable
    // array.
    char tmpl[] = "/tmp/qel_ui_XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempFolder() { fs::remove_all(path); }
};

// A file that cannot be opened gives an empty vector.
std::vector<std::string> ReadLines(const fs::path& p) {
  std::vector<std::string> out;
  std::ifstream in(p);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

int RunTiny(const std::vector<std::string>& args) {
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  // The pointers refer into copy, which must outlive the run and must not be resized after this
  // loop.
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  ui::ResetUi();
  Executed.clear();
  Picks.clear();
  CancelFlag = 0;
  SavedPictures = 0;
  // The null entry closing argv is not counted in argc. The layer is not reset after the run, so a
  // test can still ask it for its final state.
  int code = TinyMain(static_cast<int>(args.size()), argv.data());
  return code;
}

TEST(UiScript, AScriptFileDrivesTheProgramAndTheRecordFileListsWhatWasShownInOrder) {
  TempFolder t;
  fs::path script = t.path / "session.txt";
  fs::path record = t.path / "record.txt";
  fs::path picture = t.path / "pic.bmp";
  std::ofstream(script) << "# a whole session\n"
                           "command SAY,hello\n"
                           "menu 100\n"
                           "panel GEOMETRY Extrude\n"
                           "command PICK\n"
                           "click 30 40\n"
                           "command PICK\n"
                           "command SAY,after\n"
                           "save-picture " << picture.string() << "\n"
                           "wait-engine\n"
                           "command QUIT\n"
                           "answer escape No\n"
                           "command QUIT\n"
                           "answer Escape Yes\n"
                           "command SAY,never\n";
  int code = RunTiny({"tiny", "--headless", "--script", script.string(), "--record", record.string(),
                  "project.PRT"});
  EXPECT_EQ(code, 0);
  const std::vector<std::string> executed = {"SAY,hello", "SAY new project", "PICK", "PICK",
                                             "SAY,after", "QUIT", "QUIT"};
  EXPECT_EQ(Executed, executed);
  // The first pick got the click written after it; the second had no input before the next
  // command line, so it was cancelled.
  EXPECT_EQ(Picks, (std::vector<std::string>{"30,40", "cancel"}));
  EXPECT_EQ(SavedPictures, 1);
  EXPECT_TRUE(fs::exists(picture));

  std::vector<std::string> lines = ReadLines(record);
  // Gives the index of the first record line containing the fragment, or -1.
  auto at = [&](const std::string& fragment) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(fragment) != std::string::npos) return static_cast<int>(i);
    return -1;
  };
  int welcome = at("list: 1 | top | \"Welcome To QZ Analyzer!\"");
  int hello = at("list: 1 | top | \"hello\"");
  int menu = at("menu: 100");
  int panel = at("\"GEOMETRY / Extrude\"");
  int pick = at("script: click 30 40");
  int cancel = at("cancel: right button to Graphics");
  int after = at("list: 1 | top | \"after\"");
  int no = at("box: \"Escape\" | \"Do you want to exit the program?\" | No");
  int yes = at("box: \"Escape\" | \"Do you want to exit the program?\" | Yes");
  // Only the first index needs this check: each later one must exceed the one before it, so a
  // missing line's -1 breaks the chain.
  EXPECT_GE(welcome, 0);
  EXPECT_LT(welcome, hello);
  EXPECT_LT(hello, menu);
  EXPECT_LT(menu, panel);
  EXPECT_LT(panel, pick);
  EXPECT_LT(pick, cancel);
  EXPECT_LT(cancel, after);
  EXPECT_LT(after, no);
  EXPECT_LT(no, yes);
  EXPECT_EQ(at("list: 1 | top | \"never\""), -1);   // quit came first
}

TEST(UiScript, TheSessionEndsWhenTheScriptIsUsedUpAndEscapeGoesThroughTheProgram) {
  TempFolder t;
  fs::path script = t.path / "s.txt";
  std::ofstream(script) << "key Escape\nanswer Escape No\nkey Escape\n";
  EXPECT_EQ(RunTiny({"tiny", "--headless", "--script", script.string()}), 0);
  EXPECT_EQ(Executed, (std::vector<std::string>{"QUIT", "QUIT"}));
  EXPECT_FALSE(ui::QuitRequested());   // both answered No (the second by default)
}

TEST(UiScript, SavePictureLeftToTheLayerWritesTheGraphicsWindowsPicture) {
  TempFolder t;
  ui::ResetUi();
  ui::WindowSpec s;
  s.kind = "Graphics";
  s.width = 50;
  s.height = 40;
  ui::WindowId w = ui::OpenWindow(s);
  ui::SetCurrentGraphicsWindow(w);
  raster::Image* pic = ui::WindowPicture(w);
  // Pixels hold palette indexes, so pixel 0 becomes red and the comparison below is not between
  // two blank pictures.
  pic->palette[5] = raster::Rgb{255, 0, 0};
  pic->pixels[0] = 5;
  std::string bmp = (t.path / "a.bmp").string(), png = (t.path / "b.png").string();
  ASSERT_EQ(ui::AddScriptText(("save-picture " + bmp + "\nsave-picture " + png +
                               "\nsave-picture /no/such/folder/c.bmp\n").c_str()), 1);
  while (ui::PumpEvents(ui::PumpNoWait) != ui::PumpNoInput) {
  }
  raster::Image back;
  ASSERT_EQ(raster::ReadBmp(bmp.c_str(), back), 1);
  EXPECT_EQ(back.width, pic->width);
  EXPECT_EQ(back.height, pic->height);
  EXPECT_EQ(back.pixels, pic->pixels);
  // A PNG signature is 8 bytes long, so the file must hold more than that.
  EXPECT_GT(fs::file_size(png), 8u);
  EXPECT_GE(ui::FindRecord("script-failed: \"save-picture /no/such/folder/c.bmp\""), 0);
  ui::ResetUi();
}

TEST(UiScript, ABadScriptFileIsRefusedWithItsLineAndNothingRuns) {
  TempFolder t;
  const char* bad[] = {
      "click 10\n",               // no y
      "click 1 2 sideways\n",     // no such button
      "answer Escape Maybe\n",    // no such button
      "answer OK\n",              // no name
      "menu File\n",              // not an id
      "frobnicate\n",             // unknown line
      "quit now\n",
  };
  for (const char* text : bad) {
    fs::path script = t.path / "bad.txt";
    std::ofstream(script) << "command SAY,first\n" << text;
    ui::ResetUi();
    ui::StartOptions o;
    o.headless = 1;
    o.scriptPath = script.string();
    std::string error;
    EXPECT_EQ(ui::StartUi(o, &error), 0) << text;
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_EQ(ui::ScriptLinesLeft(), 0) << text;   // the good first line was not queued either
    ui::ResetUi();
  }
  ui::StartOptions o;
  o.scriptPath = (t.path / "missing.txt").string();
  std::string error;
  EXPECT_EQ(ui::StartUi(o, &error), 0);
  EXPECT_NE(error.find("cannot be read"), std::string::npos);
  ui::ResetUi();
}

TEST(UiScript, OptionsAreTakenOutOfTheArgumentsAndOthersKeepTheirOrder) {
  std::string a[] = {"Qel", "one", "--headless", "--record", "r.txt", "two", "--script", "s.txt"};
  char* argv[9];
  for (int i = 0; i < 8; ++i) argv[i] = a[i].data();
  argv[8] = nullptr;
  int argc = 8;
  ui::StartOptions o;
  ASSERT_EQ(ui::ParseUiOptions(argc, argv, o), 1);
  // Of 8 arguments, "--headless" takes one away and "--record" and "--script" two each with their
  // values, leaving 3: the program name, "one" and "two".
  EXPECT_EQ(argc, 3);
  EXPECT_STREQ(argv[1], "one");
  EXPECT_STREQ(argv[2], "two");
  EXPECT_EQ(o.headless, 1);
  EXPECT_EQ(o.recordPath, "r.txt");
  EXPECT_EQ(o.scriptPath, "s.txt");
  // An option that needs a value but comes last is refused, and the error names it.
  std::string b[] = {"Qel", "--script"};
  char* argv2[3] = {b[0].data(), b[1].data(), nullptr};
  argc = 2;
  std::string error;
  EXPECT_EQ(ui::ParseUiOptions(argc, argv2, o, &error), 0);
  EXPECT_NE(error.find("--script"), std::string::npos);
}

}  // namespace
