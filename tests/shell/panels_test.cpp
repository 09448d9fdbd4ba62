// The menu definition file, the menu-action registry and the PROCESS panels.
#include <cstring>
#include <string>
#include <vector>

#include "analysis/ControlRecord.h"
#include "geometry/GeometryCommands.h"
#include "mesh/BaseSurfaceMesh.h"
#include "mesh/MeshSteps.h"
#include "shell/Pending.h"
#include "shell_fixture.h"

namespace {

using shelltest::ShellTest;
using shelltest::WriteFile;

std::string LastLabel;
int Calls = 0;
int Recorder(const char* label) {
  LastLabel = label;
  ++Calls;
  return 1;
}

class PanelTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    LastLabel.clear();
    Calls = 0;
  }
  void UseShippedMenus() {
    std::filesystem::copy_file(std::string(QEL_PROGRAM_DIR) + "/MENU.TXT", Path("MENU.TXT"),
                               std::filesystem::copy_options::overwrite_existing);
  }
  void Start() {
    ASSERT_EQ(StartProgram(""), 1);
    ASSERT_EQ(MenusLoaded, 1);
    ResetMessageList();
  }
  static int Item(const char* title, const char* name) {
    return FindMenuItem(FindMenuByTitle(title), name);
  }
  static int State(const char* title, const char* name) {
    int m = FindMenuByTitle(title);
    return MenuTable.Menus[m].ItemStates[FindMenuItem(m, name)];
  }
};

TEST_F(PanelTest, ShippedMenuFileParsesCompletely) {
  UseShippedMenus();
  ASSERT_EQ(ReadMenuFile(), 1);
  EXPECT_EQ(MenuTable.MenuCount, 96);   // with the FREQUENCY and BUCKLING result pop-ups, CNST DELETE, DEFINE INIT
  EXPECT_GE(FindMenuByTitle("MULT CNST"), 0);   // "#" stands for a blank
  for (int m = 0; m < MenuTable.MenuCount; ++m) {
    const MenuRecord& r = MenuTable.Menus[m];
    SCOPED_TRACE(r.Title);
    EXPECT_EQ(r.OwnIndex, m);
    EXPECT_GT(r.ItemCount, 0);
    int doneType = 0, subMenus = 0;
    for (int i = 0; i < r.ItemCount; ++i) {
      if (r.ItemKinds[i] == ItemDone || r.ItemKinds[i] == ItemAccept) ++doneType;
      if (r.ItemKinds[i] == ItemSubMenu) {
        ++subMenus;
        EXPECT_GE(FindMenuByTitle(r.SubMenuTitles[i]), 0) << r.SubMenuTitles[i];
      }
    }
    // A menu is a tree panel (reached from a sub-menu item) or a choice list with a done item.
    int reached = std::strcmp(r.Title, "PROCESS") == 0 || std::strcmp(r.Title, "SKETCH") == 0;
    for (int o = 0; o < MenuTable.MenuCount && !reached; ++o)
      for (int i = 0; i < MenuTable.Menus[o].ItemCount; ++i)
        if (MenuTable.Menus[o].ItemKinds[i] == ItemSubMenu &&
            std::strcmp(MenuTable.Menus[o].SubMenuTitles[i], r.Title) == 0)
          reached = 1;
    EXPECT_TRUE(reached || doneType > 0);
  }
  EXPECT_EQ(MenuTable.Menus[FindMenuByTitle("LBC PLOT")].Kind, MenuPlain);
  EXPECT_EQ(MenuTable.Menus[FindMenuByTitle("PICK")].Kind, MenuTransient);
  EXPECT_EQ(MenuTable.Menus[FindMenuByTitle("PROCESS")].Kind, MenuRP);
}

TEST_F(PanelTest, EveryRegisteredPairIsInTheMenuFile) {
  UseShippedMenus();
  ASSERT_EQ(ReadMenuFile(), 1);
  RegisterBuiltinActions();
  EXPECT_EQ(MenuActionRegistry.Count, 115);
  for (int i = 0; i < MenuActionRegistry.Count; ++i) {
    const MenuActionRecord& r = MenuActionRegistry.Records[i];
    int m = FindMenuByTitle(r.MenuTitle);
    ASSERT_GE(m, 0) << r.MenuTitle;
    if (std::strcmp(r.ItemLabel, "*") == 0) continue;
    EXPECT_GE(FindMenuItem(m, r.ItemLabel), 0) << r.MenuTitle << " / " << r.ItemLabel;
  }
}

TEST_F(PanelTest, FileFormatRules) {
  WriteFile(Path("MENU.TXT"),
            "# comment\n"
            "\n"
            "%Menu MULT#CNST TR \"Multi\"\n"
            "C Define - \"Define#it\" !Define one [Definir uno]\n"
            "P X#force DIR Default \"X\" !x [ab]\n"
            "P Y#force DIR - \"Y#force\"\n"
            "Bogus line here\n"
            "Void\n"
            "Done\n"
            "%End\n"
            "%Menu ROOT RP \"ab\"\n"
            "M Sub MULT#CNST \"Sub\"\n"
            "%End\n");
  ASSERT_EQ(ReadMenuFile(), 1);
  ASSERT_EQ(MenuTable.MenuCount, 2);
  const MenuRecord& m = MenuTable.Menus[0];
  EXPECT_STREQ(m.Title, "MULT CNST");
  EXPECT_STREQ(m.Caption, "Multi");
  EXPECT_EQ(m.Kind, MenuTransient);
  ASSERT_EQ(m.ItemCount, 5);   // the bogus line is passed over
  EXPECT_STREQ(m.ItemCaptions[0], "Define it");
  EXPECT_STREQ(m.Hints1[0], "Define one ");
  EXPECT_STREQ(m.Hints2[0], "Definir uno");
  EXPECT_STREQ(m.ItemNames[1], "X force");
  EXPECT_EQ(m.ItemStates[1], ItemPicked);   // "Default"
  EXPECT_STREQ(m.ItemCaptions[1], "X force");   // a short caption takes the name
  EXPECT_STREQ(m.Hints2[1], "x ");          // a short second hint copies the first
  EXPECT_EQ(m.ItemStates[2], ItemNormal);
  EXPECT_EQ(m.GroupTags[1], m.GroupTags[2]);
  EXPECT_EQ(m.ItemKinds[3], ItemVoid);
  EXPECT_EQ(m.ItemKinds[4], ItemDone);
  EXPECT_STREQ(MenuTable.Menus[1].Caption, "ROOT");
  EXPECT_STREQ(MenuTable.Menus[1].SubMenuTitles[0], "MULT CNST");
}

TEST_F(PanelTest, MissingFileIsReportedAndTriedAgain) {
  ASSERT_EQ(StartProgram(""), 1);
  EXPECT_EQ(MenusLoaded, 0);
  EXPECT_GE(ui::FindRecord("box: \"MENU file\" | \"File <MENU.TXT> doesn't exist!\\n\""), 0);
  EXPECT_EQ(MenuPanelDepth, 0);
  UseShippedMenus();
  EXPECT_EQ(OpenProcessMenu(), 1);
  EXPECT_EQ(MenuPanelDepth, 1);
  EXPECT_EQ(MenuPanelStack[0].Menu, FindMenuByTitle("PROCESS"));
}

TEST_F(PanelTest, ScriptedClickRunsTheHandlerThroughTheSubMenus) {
  UseShippedMenus();
  Start();
  ASSERT_EQ(BindMenuAction("ExtrudeProfile", Recorder), 1);
  CurveCount = 1;   // a model with a curve: "Extrude" is offered
  ASSERT_EQ(ui::AddScriptLine("panel GEOMETRY Extrude"), 1);
  ui::RunScriptToEnd();
  EXPECT_EQ(Calls, 1);
  EXPECT_EQ(LastLabel, "Extrude");
  // The GEOMETRY panel was opened by its item in PROCESS, which stays picked while it is open.
  ASSERT_EQ(MenuPanelDepth, 2);
  EXPECT_EQ(MenuPanelStack[1].Menu, FindMenuByTitle("GEOMETRY"));
  EXPECT_EQ(State("PROCESS", "GEOMETRY"), ItemPicked);
  EXPECT_STREQ(ui::WindowKind(MenuPanelStack[1].Handle).c_str(), "MenuApps1");
  // Labels with blanks need no quotes.
  ASSERT_EQ(BindMenuAction("DeleteSurfaceOne", Recorder), 1);
  ASSERT_EQ(ui::AddScriptLine("panel GEOMETRY DeleteSurface One"), 1);
  ui::RunScriptToEnd();
  EXPECT_EQ(LastLabel, "DeleteSurface One");
  EXPECT_EQ(ui::FindRecord("script-failed"), -1);
}

TEST_F(PanelTest, UnboundItemReportsNotAvailable) {
  UseShippedMenus();
  Start();
  CurveCount = 1;   // a sketch: the item is offered
  ASSERT_EQ(BindMenuAction("SetSurfaceOnBase", nullptr), 1);   // as if its area had not bound it
  EXPECT_EQ(ClickPanelItem("GEOMETRY", "SetSurfaceOnBase"), 1);
  EXPECT_STREQ(MessageListLine(0), "This command is not available.");
  CurveCount = 0;
  ResetMessageList();
  EXPECT_EQ(ClickPanelItem("PROJECT", "Resolution"), 1);   // a do-nothing built-in
  EXPECT_EQ(MessageListCount(), 0);
  EXPECT_EQ(ClickPanelItem("GEOMETRY", "NoSuchItem"), 0);
  EXPECT_EQ(ClickPanelItem("NOSUCH", "Close"), 0);
}

TEST_F(PanelTest, PressOnALowerPanelClosesThePanelsAbove) {
  UseShippedMenus();
  Start();
  NodeCount = 1;   // a model with nodes: "Modify Mesh" is offered
  ASSERT_EQ(ClickPanelItem("MESH", "Modify Mesh"), 1);
  // MESH is tall: MODIFYMESH does not fit below it and takes its place.
  ASSERT_EQ(MenuPanelDepth, 2);
  EXPECT_EQ(MenuPanelStack[1].Menu, FindMenuByTitle("MODIFYMESH"));
  EXPECT_EQ(PanelOverflow, 1);
  // A press on the root's Void separator closes MESH and MODIFYMESH and does nothing else.
  int voidItem = Item("PROCESS", "-");
  ASSERT_GE(voidItem, 0);
  MenuPanelClick(5, voidItem * MenuItemHeight() + 3, LocatorPress, MenuPanelStack[0].Record);
  EXPECT_EQ(MenuPanelDepth, 1);
  EXPECT_EQ(State("PROCESS", "MESH"), ItemNormal);
  // Return closes its own panel.
  ASSERT_EQ(ClickPanelItem("PROJECT", "Return"), 1);
  EXPECT_EQ(MenuPanelDepth, 1);
}

TEST_F(PanelTest, ChoiceListsPickAndEnd) {
  UseShippedMenus();
  Start();
  // Clicks written before the command that asks are kept for its choice.
  ASSERT_EQ(ClickPanelItem("LBC PLOT", "Force"), 1);
  ASSERT_EQ(ClickPanelItem("LBC PLOT", "All"), 1);
  ASSERT_EQ(ClickPanelItem("LBC PLOT", "Done"), 1);
  EXPECT_EQ(ChooseInMenu("LBC PLOT"), 1);
  EXPECT_EQ(IsMenuItemPicked("LBC PLOT", "Force"), 1);
  EXPECT_EQ(IsMenuItemPicked("LBC PLOT", "All"), 1);
  EXPECT_EQ(IsMenuItemPicked("LBC PLOT", "Pressure"), 0);
  EXPECT_EQ(IsMenuItemPicked("LBC PLOT", "Nothing like it"), 0);
  EXPECT_EQ(MessageListCount(), 3);
  EXPECT_STREQ(MessageListLine(0), "Ready. Done. Success.");
  EXPECT_EQ(MenuPanelDepth, 1);   // the choice panel closed
  EXPECT_EQ(FirstActivePanel, 0);

  // A "P" group: picking another item of the group un-picks the default.
  ASSERT_EQ(ClickPanelItem("CNST DEFINE", "Edge"), 1);
  ASSERT_EQ(ClickPanelItem("CNST DEFINE", "Edge"), 1);   // pressed again: stays picked
  ASSERT_EQ(ClickPanelItem("CNST DEFINE", "Done"), 1);
  EXPECT_EQ(ChooseInMenu("CNST DEFINE"), 1);
  EXPECT_EQ(IsMenuItemPicked("CNST DEFINE", "Edge"), 1);
  EXPECT_EQ(IsMenuItemPicked("CNST DEFINE", "Node"), 0);

  // A "TR" menu ends at the first pick; its states are cleared at the next opening.
  ASSERT_EQ(ClickPanelItem("PICK", "Curve"), 1);
  EXPECT_EQ(ChooseInMenu("PICK"), 1);
  EXPECT_EQ(IsMenuItemPicked("PICK", "Curve"), 1);
  ASSERT_EQ(ClickPanelItem("PICK", "Node"), 1);
  EXPECT_EQ(ChooseInMenu("PICK"), 1);
  EXPECT_EQ(IsMenuItemPicked("PICK", "Curve"), 0);
  EXPECT_EQ(IsMenuItemPicked("PICK", "Node"), 1);

  // Nothing more to say: the cancel abandons the choice.
  ResetMessageList();
  EXPECT_EQ(ChooseInMenu("FORCE"), 0);
  EXPECT_STREQ(MessageListLine(0), "Quit");
  // The cancel closes the choice's panel as its "Quit" item does, so that the panel that asked
  // is on top again (a sub-menu item that asked can then open its sub-menu).
  EXPECT_EQ(MenuPanelDepth, 1);
}

TEST_F(PanelTest, InvalidMenuTitleIsPrinted) {
  UseShippedMenus();
  Start();
  EXPECT_EQ(IsMenuItemPicked("NOPE", "Force"), 0);
  EXPECT_STREQ(MessageListLine(0), "Invalid menu title <NOPE>.");
}

TEST_F(PanelTest, RegistryLookupRules) {
  InitMessageTable();
  ResetMenuActions();
  ASSERT_EQ(RegisterMenuAction("Load", "Save", Recorder), 1);
  int index = 7;
  EXPECT_EQ(FindMenuAction(&index, "load", "Save", 0), 0);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(FindMenuAction(&index, "Load", "Save", 0), 1);
  EXPECT_EQ(index, 0);
  // A module's record shadows the built-in one for its pair only.
  ASSERT_EQ(BindMenuRegistrar("BuildMeshMenu", [] { return RegisterMenuAction("SKETCH", "Undo", Recorder); }), 1);
  RegisterBuiltinActions();
  ASSERT_EQ(BindMenuAction("SketchToolMenu", [](const char* label) {
              LastLabel = std::string("tool:") + label;
              return 1;
            }),
            1);
  InvokeMenuAction("SKETCH", "Undo", 1);
  EXPECT_EQ(LastLabel, "Undo");
  InvokeMenuAction("SKETCH", "Circle", 1);
  EXPECT_EQ(LastLabel, "tool:Circle");
  // Misses report message 249 when asked to.
  ResetMessageList();
  InvokeMenuAction("PROJECT", "resolution", 1);
  EXPECT_STREQ(MessageListLine(0), "This command is not available.");
  ResetMessageList();
  InvokeMenuAction("PROJECT", "Resolution", 1);
  EXPECT_EQ(MessageListCount(), 0);
  // The registry holds 300 records at most.
  ResetMenuActions();
  for (int i = 0; i < 300; ++i) ASSERT_EQ(RegisterMenuAction("T", "L", Recorder), 1);
  EXPECT_EQ(RegisterMenuAction("T", "L", Recorder), 0);
  EXPECT_EQ(MenuActionRegistry.Count, 300);
}

TEST_F(PanelTest, MessageFormattersAndOperationMode) {
  InitMessageTable();
  ResetMessageList();
  PrintMessageValue("Node", "12");
  EXPECT_STREQ(MessageListLine(0), "Node <12>.");
  PrintMessageValue("Node", "");
  EXPECT_STREQ(MessageListLine(0), "Node");
  PrintMessageNumber("Nodes", 7);
  EXPECT_STREQ(MessageListLine(0), "Nodes <7>");
  LanguageVariant = 1;
  EXPECT_EQ(SetOperationMode(5), 0);
  EXPECT_EQ(OperationMode, 1);
  EXPECT_STREQ(MessageListLine(0), "Invalid Operation mode! (Reset to default mode)");
  EXPECT_EQ(SetOperationMode(2), 1);
  EXPECT_EQ(OperationMode, 2);
  EXPECT_EQ(SetOperationMode(1), 1);
}

TEST_F(PanelTest, PanelsAreDrawnIntoTheirWindows) {
  UseShippedMenus();
  Start();
  ui::WindowId w = MenuPanelStack[0].Handle;
  raster::Image* img = ui::WindowPicture(w);
  ASSERT_NE(img, nullptr);
  ASSERT_GT(img->width, 0);
  // The first item's band is the menu colour with some text pixels on it.
  int text = 0, band = 0;
  for (int y = 0; y < MenuItemHeight(); ++y)
    for (int x = 0; x < img->width; ++x) {
      int p = raster::GetPixel(*img, x, y);
      band += p == 240;
      text += p == 242;
    }
  EXPECT_GT(band, 0);
  EXPECT_GT(text, 0);
  // A move over an item draws its hover look and shows its hint.
  int item = Item("PROCESS", "MESH");
  MenuPanelClick(5, item * MenuItemHeight() + 4, LocatorMove, MenuPanelStack[0].Record);
  EXPECT_EQ(raster::GetPixel(*img, 1, item * MenuItemHeight() + 1), 241);
  EXPECT_EQ(MenuPanelStack[0].Hover, item);
  EXPECT_EQ(MenuTable.Menus[MenuPanelStack[0].Menu].ItemStates[item], ItemNormal);
}

}  // namespace

namespace {

// The model-state rules of the panels: an item is greyed exactly while its condition holds.
class EnablingTest : public PanelTest {
 protected:
  static int Greyed(const char* title, const char* name) {
    const int m = FindMenuByTitle(title);
    EnableAllMenuItems(m);
    RunMenuEnabler(m);
    return MenuTable.Menus[m].ItemStates[FindMenuItem(m, name)] == ItemDisabled;
  }
  static std::vector<std::string> GreyedItems(const char* title) {
    const int m = FindMenuByTitle(title);
    EnableAllMenuItems(m);
    RunMenuEnabler(m);
    std::vector<std::string> out;
    for (int i = 0; i < MenuTable.Menus[m].ItemCount; ++i)
      if (MenuTable.Menus[m].ItemStates[i] == ItemDisabled) out.push_back(MenuTable.Menus[m].ItemNames[i]);
    return out;
  }
};

TEST_F(EnablingTest, GeometryFollowsCurvesAndSolidsAndAGreyedItemDoesNothing) {
  UseShippedMenus();
  Start();
  ASSERT_EQ(BindMenuAction("ExtrudeProfile", Recorder), 1);
  // An empty model: only the items no rule names stay offered.
  EXPECT_EQ(GreyedItems("GEOMETRY"),
            (std::vector<std::string>{"Extrude", "Rotate", "Blend", "3D Feature", "Modify", "MergeKPTS",
                                      "SetSurfaceOnBase", "Plot", "Viewing", "Pick", "Clear", "Undo",
                                      "SetReferenceSurface", "SetReferenceCurve"}));
  // A click on a greyed item, by a script line as by the mouse, does nothing.
  ASSERT_EQ(ui::AddScriptLine("panel GEOMETRY Extrude"), 1);
  ui::RunScriptToEnd();
  EXPECT_EQ(Calls, 0);
  EXPECT_GE(ui::FindRecord("note: panel item greyed: GEOMETRY / Extrude"), 0);
  const int m = FindMenuByTitle("GEOMETRY");
  ASSERT_EQ(MenuPanelStack[MenuPanelDepth - 1].Menu, m);
  MenuPanelClick(5, FindMenuItem(m, "Extrude") * MenuItemHeight() + 3, LocatorPress,
                 MenuPanelStack[MenuPanelDepth - 1].Record);
  EXPECT_EQ(Calls, 0);
  // The first curve: after the next command item the panel offers Extrude, Rotate and Blend.
  CurveCount = 1;
  ASSERT_EQ(BindMenuAction("DeleteSurfaceOne", Recorder), 1);
  ASSERT_EQ(ui::AddScriptLine("panel GEOMETRY DeleteSurface One"), 1);
  ui::RunScriptToEnd();
  EXPECT_EQ(Calls, 1);
  EXPECT_EQ(State("GEOMETRY", "Extrude"), ItemNormal);
  EXPECT_EQ(State("GEOMETRY", "Rotate"), ItemNormal);
  EXPECT_EQ(State("GEOMETRY", "Blend"), ItemNormal);
  ASSERT_EQ(ui::AddScriptLine("panel GEOMETRY Extrude"), 1);
  ui::RunScriptToEnd();
  EXPECT_EQ(Calls, 2);
  EXPECT_EQ(LastLabel, "Extrude");
  // The first solid greys them again, with Sketch; AutoMeshMode greys Modify.
  SolidCount = 1;
  AutoMeshMode = 1;
  for (const char* item : {"Sketch", "Extrude", "Rotate", "Blend", "Modify"}) EXPECT_TRUE(Greyed("GEOMETRY", item)) << item;
  EXPECT_FALSE(Greyed("GEOMETRY", "Plot"));
  EXPECT_TRUE(Greyed("FEATURE", "Blend"));
  AutoMeshMode = 0;
}

// A line typed in Command Mode makes the same change as a panel's command item: the panel shown
// offers what the line made possible at once, not only after its next opening.
TEST_F(EnablingTest, ATypedLineOffersWhatItMadePossible) {
  UseShippedMenus();
  Start();
  ASSERT_EQ(ui::AddScriptLine("panel GEOMETRY Extrude"), 1);
  ui::RunScriptToEnd();
  ASSERT_EQ(MenuPanelStack[MenuPanelDepth - 1].Menu, FindMenuByTitle("GEOMETRY"));
  ASSERT_EQ(State("GEOMETRY", "Extrude"), ItemDisabled);
  for (const char* line : {"PT,0,0,0,0", "PT,1,4,0,0", "SEG,0,0,1"}) ASSERT_EQ(RunCommand(line), 1) << line;
  EXPECT_EQ(State("GEOMETRY", "Extrude"), ItemNormal);
  EXPECT_EQ(State("GEOMETRY", "Plot"), ItemNormal);
}

TEST_F(EnablingTest, MeshSketchResultsAndMenusWithoutRules) {
  UseShippedMenus();
  Start();
  // MESH without nodes greys its row of mesh tools; with nodes the mesh-modified word greys Undo.
  for (const char* item : {"Plot", "Pick", "Clear", "List", "Delete", "Modify Mesh", "Undo", "ReMesh", "Generate"})
    EXPECT_TRUE(Greyed("MESH", item)) << item;
  NodeCount = 1;
  CurveCount = 1;
  EXPECT_FALSE(Greyed("MESH", "Undo"));
  EXPECT_FALSE(Greyed("MESH", "Generate"));
  MeshModifiedFlag = 1;
  EXPECT_TRUE(Greyed("MESH", "Undo"));
  EXPECT_FALSE(Greyed("MESH", "Plot"));
  MeshModifiedFlag = 0;
  // SKETCH after a solid feature keeps only the section tools.
  EXPECT_EQ(GreyedItems("SKETCH"), std::vector<std::string>{});
  FeatureModeFlag = 1;
  EXPECT_EQ(GreyedItems("SKETCH"),
            (std::vector<std::string>{"Undo", "Circular Pattern", "Line Pattern", "Set Grids", "Quit"}));
  FeatureModeFlag = 0;
  // RESULTS after a static set-up only (the model has elements).
  ElementCount = 1;
  ControlRecord.StaticSetUp = 1;
  EXPECT_EQ(GreyedItems("RESULTS"),
            (std::vector<std::string>{"NonlinearDisp", "NonlinearStress", "Frequency", "Buckling", "Dynamic",
                                      "DynaStress", "Temperature", "Seepage", "Electric"}));
  // Opened from its analysis input file: nothing is greyed.
  ControlRecord.StaticSetUp = 0;
  InputFileMode = 2;
  EXPECT_EQ(GreyedItems("RESULTS"), std::vector<std::string>{});
  InputFileMode = 0;
  ElementCount = 0;
  // A menu without rules is only enabled again; a picked item stays picked unless a rule greys it.
  const int load = FindMenuByTitle("LOAD");
  SetMenuItemState(load, 0, "Force");
  EXPECT_EQ(RunMenuEnabler(load), 1);
  EXPECT_EQ(GreyedItems("LOAD"), std::vector<std::string>{});
  const int geometry = FindMenuByTitle("GEOMETRY");
  MenuTable.Menus[geometry].ItemStates[FindMenuItem(geometry, "View")] = ItemPicked;
  MenuTable.Menus[geometry].ItemStates[FindMenuItem(geometry, "Plot")] = ItemPicked;
  CurveCount = 0;
  EXPECT_EQ(State("GEOMETRY", "View"), ItemPicked);
  EXPECT_TRUE(Greyed("GEOMETRY", "Plot"));
  EXPECT_EQ(State("GEOMETRY", "View"), ItemPicked);
  // The table is filled once, whatever the number of loads.
  EXPECT_EQ(RegisterMenuEnablers(), 1);
  EXPECT_EQ(AddMenuEnabler("GEOMETRY", nullptr), 1);   // a later record is never reached
  EXPECT_TRUE(Greyed("GEOMETRY", "Plot"));
}

// A mesh made by unrolling cannot be undone step by step: Undo stays grey until the mesh is
// deleted.
TEST_F(EnablingTest, MeshUndoIsGreyAfterUnrolledMeshing) {
  UseShippedMenus();
  Start();
  NodeCount = 1;
  CurveCount = 1;
  EXPECT_FALSE(Greyed("MESH", "Undo"));
  BaseSurfaceMeshed = 1;
  EXPECT_TRUE(Greyed("MESH", "Undo"));
  EXPECT_FALSE(Greyed("MESH", "Plot"));
  DeleteMesh();
  EXPECT_EQ(BaseSurfaceMeshed, 0);
  NodeCount = 1;
  EXPECT_FALSE(Greyed("MESH", "Undo"));
  NodeCount = 0;
  CurveCount = 0;
}

}  // namespace
