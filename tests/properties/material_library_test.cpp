// The material library file: the shipped libraries, look-ups in the unit systems, the appender
// and the remover, and the reader's handling of the format's bounds.
#include <cmath>
#include <string>

#include "material_fixture.h"

namespace materialtest {
namespace {

// SI to the other columns with exact factors (American Standard, Metric, -, CM, MM). The CM and
// MM columns are in the systems the unit names define: kg, cm or mm, s (stress in cN/cm^2 and
// mN/mm^2 = kPa, conductivity in cW/cm/K and mW/mm/K, specific heat in cJ/kg/K and mJ/kg/K).
struct Factor {
  const char* Property;
  double ToSystem[5];   // value in system j = SI value * factor
};
const double Psi = 6894.757293168;
const Factor Factors[] = {
    {"EX", {1 / Psi, 1 / 98066.5, 1, 1e-2, 1e-3}},
    {"YDS", {1 / Psi, 1 / 98066.5, 1, 1e-2, 1e-3}},
    {"ETAN", {1 / Psi, 1 / 98066.5, 1, 1e-2, 1e-3}},
    {"NUXY", {1, 1, 1, 1, 1}},
    {"ALPX", {1 / 1.8, 1, 1, 1, 1}},
    {"DENS", {0.0254 * 0.0254 * 0.0254 * 0.0254 / 4.4482216152605, 1e-8 / 9.80665, 1, 1e-6, 1e-9}},
    {"KX", {0.0254 * 5.0 / 9.0 / 1055.05585262, 1 / 418.68, 1, 1, 1}},
    {"C(Cp)", {386.08858 / 4186.8, 980.665 / 4.1868, 1, 1e2, 1e3}},
};
// The length unit of each system in metres.
const double LengthUnit[5] = {0.0254, 0.01, 1.0, 0.01, 0.001};

int IndexOf(const char* name) {
  for (int i = 0; i < MaterialLibrary.Count; ++i)
    if (std::strcmp(MaterialLibrary.Entries[i].Name, name) == 0) return i;
  return -1;
}

float Lookup(int entry, const char* property, int system) {
  float v = -1.0f;
  EXPECT_EQ(GetLibraryPropertyIn(&v, entry, property, system), 1) << property << " " << system;
  return v;
}

TEST_F(MaterialTest, ShippedLibrariesAreConsistentInEveryUnitSystem) {
  for (int variant : {0, 1}) {
    SCOPED_TRACE(variant);
    LanguageVariant = variant;
    ASSERT_EQ(ReadMaterialLibrary(), 1);
    ASSERT_GE(MaterialLibrary.Count, 15);
    for (int e = 0; e < MaterialLibrary.Count; ++e) {
      const MaterialLibraryEntry& entry = MaterialLibrary.Entries[e];
      SCOPED_TRACE(entry.Name);
      EXPECT_LE(std::strlen(entry.Name), 19u);   // fits one word of a command line
      EXPECT_EQ(entry.PropertyCount, 10);
      for (const Factor& f : Factors) {
        const double si = Lookup(e, f.Property, 2);
        for (int j = 0; j < 5; ++j)
          EXPECT_NEAR(Lookup(e, f.Property, j), si * f.ToSystem[j], std::fabs(si * f.ToSystem[j]) * 2e-5)
              << f.Property << " in system " << j;
      }
      // Every column is one consistent system: the bar wave speed sqrt(E / rho), which sets
      // every natural frequency, and the thermal diffusivity k / (rho c) are the same physical
      // values in all five.
      const double wave = std::sqrt(double(Lookup(e, "EX", 2)) / Lookup(e, "DENS", 2));
      const double diffusivity = double(Lookup(e, "KX", 2)) / (double(Lookup(e, "DENS", 2)) * Lookup(e, "C(Cp)", 2));
      for (int j = 0; j < 5; ++j) {
        EXPECT_NEAR(std::sqrt(double(Lookup(e, "EX", j)) / Lookup(e, "DENS", j)) * LengthUnit[j], wave, wave * 2e-5)
            << "system " << j;
        const double d = double(Lookup(e, "KX", j)) / (double(Lookup(e, "DENS", j)) * Lookup(e, "C(Cp)", j));
        EXPECT_NEAR(d * LengthUnit[j] * LengthUnit[j], diffusivity, diffusivity * 5e-5) << "system " << j;
      }
      EXPECT_GT(Lookup(e, "EX", 2), 0.0f);
      const float nu = Lookup(e, "NUXY", 2);
      EXPECT_TRUE(nu > 0.0f && nu < 0.5f);
      EXPECT_GT(Lookup(e, "DENS", 2), 100.0f);
    }
    // One material in two unit systems: 6061-T6 in SI and in American Standard units.
    const int al = IndexOf("Aluminium 6061-T6");
    ASSERT_GE(al, 0);
    EXPECT_FLOAT_EQ(Lookup(al, "EX", 2), 68.9e9f);
    EXPECT_NEAR(Lookup(al, "EX", 0), 9.993e6f, 1e3f);   // psi
    EXPECT_NEAR(Lookup(al, "DENS", 0), 2.526e-4f, 1e-7f);   // lbf s^2/in^4
    EXPECT_FLOAT_EQ(Lookup(al, "ALPX", 2), 23.6e-6f);
    EXPECT_NEAR(Lookup(al, "ALPX", 0), 13.11e-6f, 1e-8f);  // /F
    UnitSystem = 0;
    float v = 0.0f;
    EXPECT_EQ(GetLibraryProperty(&v, al, "YDS"), 1);
    EXPECT_NEAR(v, 40030.0f, 5.0f);   // 276 MPa in psi
    // Missing properties, entries and unit systems give 0.
    EXPECT_EQ(GetLibraryProperty(&v, al, "GAMMA"), 0);
    EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(GetLibraryProperty(&v, MaterialLibrary.Count, "EX"), 0);
    UnitSystem = 5;
    EXPECT_EQ(GetLibraryProperty(&v, al, "EX"), 0);
    UnitSystem = 2;
    ReleaseMaterialLibrary();
  }
  // The restore copy is the installed library.
  EXPECT_EQ(ReadFile(Path("material.org")), ReadFile(Path("MATERIAL.LIB")));
}

// The material dialog's rows: the unit of each row's quantity in the chosen system, and the
// library's value with all its digits.
TEST_F(MaterialTest, DialogRowsNameTheUnitOfTheirQuantityAndShowWholeValues) {
  StartPanels();
  ASSERT_EQ(ReadMaterialLibrary(), 1);
  const int steel = IndexOf("Steel A36");
  ASSERT_GE(steel, 0);
  struct Case {
    int System, Row;
    const char* Symbol;
    const char* Value;
    const char* Unit;
  };
  const Case cases[] = {
      {4, 0, "EX", "2e+08", "mNewton/mm^2 (KPa)"}, {4, 1, "NUXY", "0.3", ""},
      {4, 2, "ALPX", "1.2e-05", "/Kelvin"},        {4, 3, "DENS", "7.85e-06", "Kg/mm^3"},
      {4, 4, "KX", "50", "mW/mm/K"},               {4, 5, "C", "460000", "mJ/Kg/K"},
      {4, 9, "YDS", "250000", "mNewton/mm^2 (KPa)"}, {3, 0, "EX", "2e+09", "cNewton/cm^2"},
      {3, 3, "DENS", "0.00785", "Kg/cm^3"},        {2, 0, "EX", "2e+11", "Pascal"},
      {2, 4, "KX", "50", "W/M/K"},                 {0, 0, "EX", "2.90075e+07", "psi"},
      {0, 3, "DENS", "0.000734544", "lb*s*s/in^4"}, {0, 9, "YDS", "36259.4", "psi"},
      {1, 5, "C", "107745", "Cal*Cm/Kgf/s^2/C"},
  };
  UnitSystem = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.System) + "/" + c.Symbol);
    MaterialRowText t;
    ASSERT_EQ(MaterialDialogRow(steel, c.System, c.Row, &t), 1);
    EXPECT_STREQ(t.Symbol, c.Symbol);
    EXPECT_STREQ(t.Value, c.Value);
    EXPECT_STREQ(t.Unit, c.Unit);
    EXPECT_EQ(UnitSystem, 2);   // the chosen system is only looked at
  }
  // Electric conductivity, seepage permeability and hardening show only when given.
  MaterialRowText t;
  for (int row : {6, 7, 8}) EXPECT_EQ(MaterialDialogRow(steel, 4, row, &t), 0);
  EXPECT_EQ(MaterialDialogRow(steel, 4, MaterialDialogRowCount, &t), 0);
}

TEST_F(MaterialTest, AppendThenRemoveLeavesTheFileAsItWas) {
  const std::string before = ReadFile(Path("MATERIAL.LIB"));
  UnitSystem = 2;
  ui::AddScriptLine("answer \"Material Library\" Yes");
  ASSERT_EQ(AppendLibraryMaterial(2.0e11, 0.3, 1.2e-5, 7800.0, 30.0, 500.0, 3.5, 0.0, 0.0, 2.5e8,
                                  "Test Steel"),
            1);
  const std::string after = ReadFile(Path("MATERIAL.LIB"));
  ASSERT_EQ(after.substr(after.size() - before.size()), before);   // the new block comes first
  const std::string block = after.substr(0, after.size() - before.size());
  EXPECT_EQ(block.substr(0, block.find('\n') + 1), "MATL:DEFINED      : Test Steel\n");
  EXPECT_NE(block.find("EX        2.900E+07  psi "), std::string::npos);
  EXPECT_NE(block.find("2.000E+11 Pascal"), std::string::npos);
  EXPECT_NE(block.find("YDS      3.625E+04 AmericanUnit"), std::string::npos);   // converted
  // CM and MM in the kilogram systems of the unit names.
  EXPECT_NE(block.find("2.000E+09 cNewton/cm^2 2.000E+08  mNewton/mm^2\n"), std::string::npos);
  EXPECT_NE(block.find("7.800E-03 Kg/cm^3      7.800E-06 Kg/mm^3\n"), std::string::npos);
  EXPECT_NE(block.find("3.000E+01 cW/cm/K      3.000E+01 mW/mm/K\n"), std::string::npos);
  EXPECT_NE(block.find("5.000E+04 cJ/Kg/K      5.000E+05 mJ/Kg/K\n"), std::string::npos);
  EXPECT_NE(block.find("2.500E+06 cmUnit       2.500E+05 mmUnit\n"), std::string::npos);   // yield
  EXPECT_FALSE(os::FileExists(Path("SYS0003")));

  // The appended block reads back, tabs and all.
  ASSERT_EQ(ReadMaterialLibrary(), 1);
  EXPECT_STREQ(MaterialLibrary.Entries[0].Name, "Test Steel");
  EXPECT_FLOAT_EQ(Lookup(0, "EX", 0), 2.9e7f);
  EXPECT_FLOAT_EQ(Lookup(0, "NUXY", 4), 0.3f);
  EXPECT_FLOAT_EQ(Lookup(0, "KE", 4), 3.5f);
  EXPECT_FLOAT_EQ(Lookup(0, "C(Cp)", 0), 46.0f);
  ReleaseMaterialLibrary();

  ASSERT_EQ(RemoveLibraryMaterial("Test Steel"), 1);
  EXPECT_EQ(Newest(), "The material Test Steel is removed. Success.");
  EXPECT_EQ(ReadFile(Path("MATERIAL.LIB")), before);
  EXPECT_FALSE(os::FileExists(Path("save_material.lib")));

  // Declined, or user-defined units (not even asked): nothing written.
  ui::ClearRecord();
  EXPECT_EQ(AppendLibraryMaterial(1, 0.3, 0, 1, 0, 0, 0, 0, 0, 0, "No"), 0);
  EXPECT_GE(ui::FindRecord("box: \"Material Library\""), 0);
  UnitSystem = 5;
  ui::ClearRecord();
  EXPECT_EQ(AppendLibraryMaterial(1, 0.3, 0, 1, 0, 0, 0, 0, 0, 0, "User"), 1);
  EXPECT_EQ(ui::FindRecord("box:"), -1);
  EXPECT_EQ(ReadFile(Path("MATERIAL.LIB")), before);
}

TEST_F(MaterialTest, ReaderNamesValuesAndRemovalOfAHandMadeLibrary) {
  WriteFile(Path("MATERIAL.LIB"),
            "header line outside blocks\n"
            "MATL:A  :  Two    Words\n"
            "EX 1 psi 2 kgf 3 Pa 4 Ncm 5 MPa\n"
            "NUXY 0.25 0.25 0.25 0.25 0.25\n"
            "ENDMATL\n"
            "\n"
            "ab\n"
            "MATL:B : Other\n"
            "DENS,10,u,20,u,30,u,40,u,50,u\n"
            "ENDMATL\n");
  ASSERT_EQ(ReadMaterialLibrary(), 1);
  ASSERT_EQ(MaterialLibrary.Count, 2);
  EXPECT_STREQ(MaterialLibrary.Entries[0].Name, "Two Words");
  EXPECT_STREQ(MaterialLibrary.Entries[0].Units[1][3], " ");
  for (int j = 0; j < 5; ++j) EXPECT_FLOAT_EQ(Lookup(0, "NUXY", j), 0.25f);
  EXPECT_FLOAT_EQ(Lookup(0, "EX", 3), 4.0f);
  EXPECT_FLOAT_EQ(Lookup(1, "DENS", 4), 50.0f);
  float v = 1.0f;
  EXPECT_EQ(GetLibraryPropertyIn(&v, 1, "EX", 2), 0);
  EXPECT_EQ(v, 0.0f);
  ReleaseMaterialLibrary();

  // Removing a name with one blank takes its block; short and empty lines go with it.
  ASSERT_EQ(RemoveLibraryMaterial("Two Words"), 1);
  EXPECT_EQ(ReadFile(Path("MATERIAL.LIB")),
            "header line outside blocks\nMATL:B : Other\nDENS,10,u,20,u,30,u,40,u,50,u\nENDMATL\n");
  // A name no block has: the file stays, and the removal still reports success.
  ASSERT_EQ(RemoveLibraryMaterial("Nothing"), 1);
  EXPECT_EQ(ReadFile(Path("MATERIAL.LIB")),
            "header line outside blocks\nMATL:B : Other\nDENS,10,u,20,u,30,u,40,u,50,u\nENDMATL\n");
}

TEST_F(MaterialTest, LibrariesBeyondTheFormatsBoundsAreRefusedWhole) {
  std::string tooManyProperties = "MATL:X : Big\n";
  for (int i = 0; i < 21; ++i) tooManyProperties += "P" + std::to_string(i) + " 1 u 1 u 1 u 1 u 1 u\n";
  tooManyProperties += "ENDMATL\n";
  const std::string cases[] = {
      tooManyProperties,
      "MATL:X : Long\nEX 12345678901234567890 u 1 u 1 u 1 u 1 u\nENDMATL\n",
      "MATL:X : " + std::string(104, 'n') + "\nENDMATL\n",
      "MATL:X : Wide\nEX 1 u 1 u 1 u 1 u 1 u 1 u\nENDMATL\n",
      "MATL:X : Line\nEX " + std::string(200, '1') + "\nENDMATL\n",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 40));
    WriteFile(Path("MATERIAL.LIB"), text);
    ResetMessageList();
    EXPECT_EQ(ReadMaterialLibrary(), 0);
    EXPECT_EQ(MaterialLibrary.Entries, nullptr);
    EXPECT_NE(Newest().find("The material library cannot be read: line"), std::string::npos);
    // The remover leaves such a file alone.
    EXPECT_EQ(RemoveLibraryMaterial("X"), 0);
    EXPECT_EQ(ReadFile(Path("MATERIAL.LIB")), text);
  }
  // A missing file.
  std::filesystem::remove(Path("MATERIAL.LIB"));
  ResetMessageList();
  EXPECT_EQ(ReadMaterialLibrary(), 0);
  EXPECT_EQ(Newest(), "The material file cannot opened.");
}

TEST_F(MaterialTest, LibraryOf8000BlocksOverflows) {
  std::string text;
  for (int i = 0; i < 7999; ++i) text += "MATL:X : M" + std::to_string(i) + "\nENDMATL\n";
  WriteFile(Path("MATERIAL.LIB"), text);
  ASSERT_EQ(ReadMaterialLibrary(), 1);
  EXPECT_EQ(MaterialLibrary.Count, 7999);
  ReleaseMaterialLibrary();
  WriteFile(Path("MATERIAL.LIB"), text + "MATL:X : Last\nENDMATL\n");
  EXPECT_EQ(ReadMaterialLibrary(), 0);
  EXPECT_GE(ui::FindRecord("The material library overflows: 8000"), 0);
  EXPECT_EQ(MaterialLibrary.Entries, nullptr);
}

TEST_F(MaterialTest, LibraryFlowsRemoveRestoreAndTheAutomaticMaterial) {
  StartPanels();
  const std::string installed = ReadFile(Path("MATERIAL.LIB"));
  ui::AddScriptLine("answer ListDlg_material OK 99=#0");
  ASSERT_EQ(RemoveLibraryMaterialItem("Remove"), 1);
  EXPECT_EQ(Newest(), "The material Steel A36 is removed. Success.");
  EXPECT_NE(ReadFile(Path("MATERIAL.LIB")), installed);
  ASSERT_EQ(RestoreMaterialLibrary("Restore Library"), 1);
  EXPECT_EQ(Newest(), "The material library is restored. Success.");
  EXPECT_EQ(ReadFile(Path("MATERIAL.LIB")), installed);
  std::filesystem::remove(Path("material.org"));
  EXPECT_EQ(RestoreMaterialLibrary("Restore Library"), 0);
  EXPECT_EQ(ReadFile(Path("MATERIAL.LIB")), installed);

  // The automatic option's material: entry 7 (Aluminium 7075-T6) as the whole part's group 1.
  char name[LibraryNameSize];
  ASSERT_EQ(GetLibraryMaterialName(8, name, sizeof name), 1);
  EXPECT_STREQ(name, "Aluminium 7075-T6");
  EXPECT_EQ(GetLibraryMaterialName(0, name, sizeof name), 0);
  ui::AddScriptLine("answer ListDlg_material OK 99=#7");
  ASSERT_EQ(ChooseAutoMaterial(), 1);
  EXPECT_EQ(MaterialServices.GetAutoMaterialId(), 8);
  EXPECT_EQ(ApplyAutoMaterial(), 0);   // the automatic option is off
  AutoMeshMode = 1;
  MaterialCount = 3;
  CurveCount = 2;
  CurveTable[0].MaterialGroup = 2;
  CurveTable[1].MaterialGroup = 0;
  ASSERT_EQ(ApplyAutoMaterial(), 1);
  EXPECT_EQ(MaterialCount, 1);
  EXPECT_STREQ(MaterialTable[0].Name, "Aluminium_7075-T6");
  EXPECT_FLOAT_EQ(MaterialTable[0].Constants[0], 71.7e9f);
  EXPECT_FLOAT_EQ(MaterialTable[0].Constants[9], 503e6f);
  EXPECT_EQ(CurveTable[0].MaterialGroup, GroupNone);   // its group is gone
  EXPECT_EQ(CurveTable[1].MaterialGroup, 0);
  ASSERT_EQ(ApplyAutoGeomProp(), 1);
  EXPECT_EQ(GeomPropCount, 1);
  EXPECT_EQ(GeomPropTable[0].ElementKind, GeomPropShell);
  EXPECT_FLOAT_EQ(GeomPropTable[0].Values[0], 1.0f);
  AutoMeshMode = 0;
  EXPECT_EQ(MaterialLibrary.Entries, nullptr);
}

}  // namespace
}  // namespace materialtest
