// The settings line of "DEVICE": reading, rewriting with the text lines kept, background
// scheme, the data folder, and the program-folder helpers.
#include <cstring>
#include <string>

#include "shell_fixture.h"

namespace shelltest {
namespace {

class SettingsTest : public ShellTest {
 protected:
  std::string texts;   // everything after line 1 of the shipped file
  void SetUp() override {
    ShellTest::SetUp();
    std::string all = ReadFile(Path("DEVICE"));
    // The file is split at its first line end, which belongs to neither part; SetLine1 puts it
    // back.
    texts = all.substr(all.find('\n') + 1);
  }
  // Replaces the whole file, so changes made by an earlier write are gone, in the texts too.
  void SetLine1(const std::string& line) { WriteFile(Path("DEVICE"), line + "\n" + texts); }
  std::string Line1() {
    std::string all = ReadFile(Path("DEVICE"));
    return all.substr(0, all.find('\n'));
  }
  // Reads the file again from disk, in contrast to texts, which holds the state at the start of
  // the test.
  std::string Rest() {
    std::string all = ReadFile(Path("DEVICE"));
    return all.substr(all.find('\n') + 1);
  }
};

TEST_F(SettingsTest, ReadsTheSettingsLine) {
  // Fifteen fields: 1 to 4 are the window, 5 the background, 10 the unit system, 12 the engine
  // memory, 14 the snap step and 15 the node limit. Help format, language and repeat flag are
  // among fields 7 to 9 and all set to 1 here.
  SetLine1("10 20 800 700 215 7 1 1 1 4 33 256 1 0.5 90000");
  ASSERT_EQ(ReadDeviceFile(), 1);
  EXPECT_EQ(BackgroundScheme, 215);
  EXPECT_EQ(HelpFormat, 1);
  EXPECT_EQ(LanguageVariant, 1);
  EXPECT_EQ(RepeatFlag, 1);
  EXPECT_EQ(UnitSystem, 4);
  EXPECT_EQ(EngineMemorySetting, 256);
  EXPECT_FLOAT_EQ(SnapStep, 0.5f);
  EXPECT_EQ(MaxNodeSetting, 90000);
  // The text lines were read too.
  LanguageVariant = 1;
  ResetMessageList();
  ShowMessage(1);
  EXPECT_STREQ(MessageListLine(0), "Pick an edge: Move the cursor close to the edge then click the left button.");
}

// A step of 0 or below would be useless as a grid, so it is raised to 0.00001. Exactly -1 is a
// value of its own and passes unchanged, while -3 is raised like 0.
TEST_F(SettingsTest, SnapStepIsRaisedExceptMinusOne) {
  const struct {
    const char* field;
    float expect;
  } cases[] = {{"0", 0.00001f}, {"-1", -1.0f}, {"-3", 0.00001f}, {"0.25", 0.25f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    // The step is put in as field 14, between thirteen fixed fields and the node limit.
    SetLine1(std::string("0 0 0 0 210 0 0 0 0 2 0 0 1 ") + c.field + " 0");
    ReadDeviceFile();
    EXPECT_FLOAT_EQ(SnapStep, c.expect);
  }
}

// A damaged window rectangle of extreme values is not used (and its width does not overflow):
// the window keeps the standard layout and the rest of the line is read.
TEST_F(SettingsTest, ExtremeWindowRectangleIsNotUsed) {
  // The first two have a width or a height of 4294967295, which no int can hold; the third has its
  // corners the wrong way round.
  for (const char* rect : {"-2147483648 0 2147483647 500", "0 -2147483648 500 2147483647",
                           "2147483647 2147483647 -2147483648 -2147483648"}) {
    SCOPED_TRACE(rect);
    // The values 214 and 3 differ from the start values 210 and 2, so finding them proves that the
    // reader went on after the bad rectangle.
    SetLine1(std::string(rect) + " 214 0 0 0 0 3 0 0 1 0 0");
    ASSERT_EQ(ReadDeviceFile(), 1);
    EXPECT_EQ(BackgroundScheme, 214);
    EXPECT_EQ(UnitSystem, 3);
  }
}

TEST_F(SettingsTest, ShortLineAndMissingFileKeepStartValues) {
  // Only five fields are present. The fifth is taken, and the rest keep the start values: unit
  // system 2 and node limit 0.
  SetLine1("0 0 0 0 212");
  ReadDeviceFile();
  EXPECT_EQ(BackgroundScheme, 212);
  EXPECT_EQ(UnitSystem, 2);
  EXPECT_EQ(MaxNodeSetting, 0);
  os::RemoveFile(Path("DEVICE"));
  // Needed so that the 212 read above is gone and the 210 below really is the start value.
  ResetSettings();
  // A missing file is no error for the reader, but the writer gives up, since it takes the text
  // lines from the existing file and would otherwise create one without them.
  EXPECT_EQ(ReadDeviceFile(), 1);
  EXPECT_EQ(BackgroundScheme, 210);
  EXPECT_EQ(WriteDeviceFile(ScreenRect{0, 0, 500, 500}), 0);   // nothing to read first
  EXPECT_FALSE(os::FileExists(Path("DEVICE")));
}

// Fields 6 and 11 have no setting that the test changes, so their 7 and 99 must come back
// unaltered. The 5 in field 13 is written as 1.
TEST_F(SettingsTest, WriterKeepsReservedFieldsAndTheTexts) {
  SetLine1("1 2 3 4 210 7 0 0 0 2 99 0 5 0 0");
  ReadDeviceFile();
  UnitSystem = 3;
  MaxNodeSetting = 1234;
  // 0.125 is exact in binary, so the expected text does not depend on rounding.
  SnapStep = 0.125f;
  ASSERT_EQ(WriteDeviceFile(ScreenRect{5, 6, 700, 800}), 1);
  EXPECT_EQ(Line1(), "5 6 700 800 210 7 0 0 0 3 99 0 1 0.125 1234");
  EXPECT_EQ(Rest(), texts);
  // The temporary file must be gone after a successful write.
  EXPECT_FALSE(os::FileExists(Path("DEVICE.new")));
}

// The commands 726, 727 and 728 select schemes 210, 215 and 214. Besides the variable, the call
// rewrites the settings line in the file.
TEST_F(SettingsTest, BackgroundIsWrittenOnlyWhenItChanges) {
  SetLine1("1 2 3 4 210 7 0 0 0 2 99 0 1 0.5 0");
  ASSERT_EQ(SetBackgroundColour(727), 1);
  EXPECT_EQ(BackgroundScheme, 215);
  EXPECT_EQ(SchemeColourIndex, 43);
  EXPECT_EQ(Line1(), "1 2 3 4 215 0 0 0 0 2 99 0 1 0.5 0");   // field 6: 7 becomes 0
  EXPECT_EQ(Rest(), texts);
  // The file is now given the scheme that is already active, with a 1 in field 6 so that a change
  // to that field would show.
  SetLine1("1 2 3 4 215 1 0 0 0 2 99 0 1 0.5 0");
  std::string before = ReadFile(Path("DEVICE"));
  ASSERT_EQ(SetBackgroundColour(727), 1);   // the same scheme twice: not rewritten
  EXPECT_EQ(ReadFile(Path("DEVICE")), before);
  ASSERT_EQ(SetBackgroundColour(728), 1);
  // Here field 6 keeps its 1, in contrast to the 7 that was turned into 0 above.
  EXPECT_EQ(Line1(), "1 2 3 4 214 1 0 0 0 2 99 0 1 0.5 0");
  ASSERT_EQ(SetBackgroundColour(726), 1);
  EXPECT_EQ(BackgroundScheme, 210);
  EXPECT_EQ(SchemeColourIndex, 10);
}

// Walks through the places for the data folder in order of precedence: the variable
// QEL_DATA_FOLDER, then an existing folder of earlier versions in the home folder, then
// XDG_DATA_HOME, then .local/share.
TEST_F(SettingsTest, DataFolderIsCreatedWhenMissing) {
  ASSERT_FALSE(os::FolderExists(dataFolder));
  ASSERT_EQ(InitFixedDataFolder(), 1);
  EXPECT_EQ(std::string(FixedDataFolder), dataFolder);
  EXPECT_TRUE(os::FolderExists(dataFolder));
  // The fixture sets this variable, and as long as it is there none of the other places is tried.
  unsetenv("QEL_DATA_FOLDER");
  std::string home = folder + "/home";
  os::MakeFolders(home);
  // The environment belongs to the whole process, so the old values are kept and put back at the
  // end for the tests that follow.
  std::string oldHome = os::GetEnv("HOME");
  std::string oldXdg = os::GetEnv("XDG_DATA_HOME");
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_DATA_HOME");
  // The desktop's data folder of the user ...
  EXPECT_EQ(InitFixedDataFolder(), 1);
  EXPECT_EQ(std::string(FixedDataFolder), home + "/.local/share/qel");
  EXPECT_TRUE(os::FolderExists(home + "/.local/share/qel"));
  // ... or the one XDG_DATA_HOME names ...
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  EXPECT_EQ(InitFixedDataFolder(), 1);
  EXPECT_EQ(std::string(FixedDataFolder), home + "/data/qel");
  // ... unless the folder of earlier versions is there: it stays in use.
  os::MakeFolders(home + "/Kestrom");
  // XDG_DATA_HOME is still set at this point, which shows that the existing folder wins over it.
  EXPECT_EQ(InitFixedDataFolder(), 1);
  EXPECT_EQ(std::string(FixedDataFolder), home + "/Kestrom");
  setenv("HOME", oldHome.c_str(), 1);
  // An empty value is taken as not set; writing it back as an empty string would leave a variable
  // that was not there before.
  if (oldXdg.empty()) unsetenv("XDG_DATA_HOME");
  else setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
}

// ProgramFilePath replaces the name in the caller's buffer by the full path, so the buffer must
// have FolderPathSize characters. The folder in ANALYZER comes before the program folder.
TEST_F(SettingsTest, ProgramFileHelpers) {
  setenv("ANALYZER", "/pictures/here", 1);
  char name[FolderPathSize] = "blue.bmp";
  ASSERT_EQ(ProgramFilePath(name), 1);
  EXPECT_STREQ(name, "/pictures/here/blue.bmp");
  unsetenv("ANALYZER");
  char other[FolderPathSize] = "red.bmp";
  ASSERT_EQ(ProgramFilePath(other), 1);
  EXPECT_EQ(std::string(other), folder + "/red.bmp");
  // The name alone fits the buffer with two characters to spare, but not with a folder in front of
  // it. The call must then return 0 without having changed the buffer.
  std::string longName(FolderPathSize - 3, 'x');
  char tooLong[FolderPathSize];
  std::snprintf(tooLong, sizeof tooLong, "%s", longName.c_str());
  EXPECT_EQ(ProgramFilePath(tooLong), 0);
  EXPECT_EQ(std::string(tooLong), longName);   // left as it was

  FILE* f = nullptr;
  WriteFile(Path("Menu.txt"), "x");
  ASSERT_EQ(OpenProgramFile(&f, "MENU.TXT", "rt"), 1);   // look-ups ignore case
  std::fclose(f);
  EXPECT_EQ(OpenProgramFile(&f, "absent.txt", "rt"), 0);
  WriteFile(Path("proj.SES"), "x");
  // The extension is added to the name by the call itself, so the name is passed without one.
  ASSERT_EQ(OpenFileWithExtension(&f, Path("proj").c_str(), "rt", ".SES"), 1);
  std::fclose(f);

  // The new list is first written as tmp.dat and then takes the place of fileData, after which the
  // temporary name no longer exists.
  WriteFile(Path("tmp.dat"), "list");
  ASSERT_EQ(ReplaceProjectList(), 1);
  EXPECT_EQ(ReadFile(Path("fileData")), "list");
  EXPECT_FALSE(os::FileExists(Path("tmp.dat")));
}

}  // namespace
}  // namespace shelltest
