// The input reader: lines and sections, the echo, nodes and generation, constraints with the
// "#NODAL" defaults, materials, properties and element groups, curves, initial conditions,
// print sets, the control lines, and the stops on bad indexes.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/Loads.h"
#include "engine/Qz.h"
#include "engine_fixture.h"

using enginetest::EngineRun;

namespace {

// What a test wants to see of the per-node and per-element tables after reading (the work
// array is gone after the run).
struct Snapshot {
  // Three values per node: node n starts at 3 * (n - 1).
  std::vector<double> Coordinates;
  // Exists holds 0 for a defined node and -1 for a node number that was not defined. Codes has six
  // entries per node, Elements 14 per element. Systems is -1 where a node has no constraint line.
  // PrescribedIndex is a node's offset into Pool.
  std::vector<int32_t> Exists, Codes, Systems, Elements, PrescribedIndex;
  // Velocities come three per node, displacements six per node and field values one per node. Pool
  // is only the start of the prescribed values, as far as SnapshotDriver copies it.
  std::vector<double> Pool, InitialVelocities, InitialDisplacements, FieldValues;
} Seen;

// Stands in for the analysis: it runs as AnalysisDriverEntry, reads the input and copies the
// tables to Seen. When the reader stops the run, the copying is never reached and Seen stays as
// Read emptied it.
void SnapshotDriver(WorkArrayPartitionRecord& areas) {
  InputArraysRecord arrays;
  if (!InputArraysFromPartition(areas, arrays)) StopRun(" STOP - no room");
  ReadInputFile(arrays);
  // These are the capacities of the tables, not the counts of the model, so the copies also hold
  // the slots of undefined nodes and elements. The tests rely on that when they look for -1.
  const int64_t N = ProblemSizes.N, E = ProblemSizes.E;
  Seen.Coordinates.assign(arrays.Coordinates, arrays.Coordinates + 3 * N);
  Seen.Exists.assign(arrays.NodeExists, arrays.NodeExists + N);
  Seen.Codes.assign(arrays.ConstraintCodes, arrays.ConstraintCodes + 6 * N);
  Seen.Systems.assign(arrays.ConstraintSystem, arrays.ConstraintSystem + N);
  Seen.PrescribedIndex.assign(arrays.PrescribedIndex, arrays.PrescribedIndex + N);
  Seen.Elements.assign(arrays.ElementTable, arrays.ElementTable + 14 * E);
  // A fixed cut of 60 values, enough for the few prescribed displacements used here. A test that
  // prescribes values at many nodes has to raise it.
  Seen.Pool.assign(arrays.PrescribedPool, arrays.PrescribedPool + 60);
  Seen.InitialVelocities.assign(arrays.InitialVelocities, arrays.InitialVelocities + 3 * N);
  Seen.InitialDisplacements.assign(arrays.InitialDisplacements, arrays.InitialDisplacements + 6 * N);
  Seen.FieldValues.assign(arrays.InitialFieldValues, arrays.InitialFieldValues + N);
  // Must come after the copies, because the arrays point into the work array.
  EndOfRun();
}

// Runs the engine on a text and leaves the tables in Seen. The helpers take node and element
// numbers from 1, as the input does, and turn them into offsets from 0.
class InputRun : public EngineRun {
 protected:
  // Returns the exit value of the run: 0 for success, 1 when a bad line stopped it. The files and
  // the driver entry have to be in place before Run, and Seen is emptied so that a stopped run
  // cannot show the tables of the run before.
  int Read(const std::string& body) {
    WriteHandOff();
    WriteInput(body);
    AnalysisDriverEntry = SnapshotDriver;
    Seen = Snapshot{};
    return Run();
  }
  // k is 0, 1 or 2 for the global x, y or z.
  double X(int node, int k) { return Seen.Coordinates[3 * (node - 1) + k]; }
  std::vector<int> Codes(int node) {
    return std::vector<int>(Seen.Codes.begin() + 6 * (node - 1), Seen.Codes.begin() + 6 * node);
  }
  // Points into Seen, so the pointer holds only until the next Read. Index it with ElemGroup,
  // ElemNode1 and the like.
  const int32_t* Element(int e) { return Seen.Elements.data() + 14 * (e - 1); }
};

const char* const Head = "*TITLE\nA small model\n*CONTROL 0 0 0 0 0 0 0 0 0 0\n";

TEST_F(InputRun, EchoCopiesNinetyColumnsAndSkipsCommentsAndBlankLines) {
  // 123 characters in all, well past the 90 columns that are kept.
  const std::string longLine = "** " + std::string(120, 'x');
  ASSERT_EQ(Read(std::string(Head) + "\n" + longLine + "\n  *nodes\n1 0 1 2 3\n*end\n*NODES\n2 0 9 9 9\n"), 0);
  const std::string listing = Listing();
  EXPECT_NE(listing.find(" E C H O    O F    T H E    I N P U T    F I L E \n -------------------------------------------------\n*TITLE"),
            std::string::npos);
  // A line is echoed as its first 90 columns.
  EXPECT_NE(listing.find(longLine.substr(0, 90) + "\n"), std::string::npos);
  // One column more must not be found, which pins the cut to 90 and not to some greater length.
  EXPECT_EQ(listing.find(longLine.substr(0, 91)), std::string::npos);
  // Lower-case section words, leading blanks; "*end" ends the reading.
  EXPECT_EQ(Seen.Exists[0], 0);
  // A node line is number, system, x, y, z, so index 2 is the fifth number on the line.
  EXPECT_EQ(X(1, 2), 3.0);
  EXPECT_EQ(Seen.Exists[1], -1);
  // Node 2 stands after "*end" and must not count.
  EXPECT_EQ(ModelCounts.NUMNP, 1);
  EXPECT_NE(listing.find("A small model"), std::string::npos);
  EXPECT_NE(listing.find("    1    0.1000E+01  0.2000E+01  0.3000E+01"), std::string::npos);
}

TEST_F(InputRun, PrintFlagOneEchoesUpToTheControlLineOnly) {
  // The fourth number of "*CONTROL" is the print flag. The control line itself is still echoed,
  // since the flag is known only once that line is read; after it neither the echo nor the tables
  // appear.
  ASSERT_EQ(Read("*TITLE\nT\n*CONTROL 0 0 0 1\n*NODES\n1 0 1 2 3\n*END\n"), 0);
  const std::string listing = Listing();
  EXPECT_NE(listing.find("*CONTROL 0 0 0 1"), std::string::npos);
  EXPECT_EQ(listing.find("*NODES"), std::string::npos);
  EXPECT_EQ(listing.find("N O D A L"), std::string::npos);
  EXPECT_EQ(AnalysisControl.InputPrintFlag, 1);
}

// Kind is 1 for a "*" line, 2 for a "#" line and 0 for data; the result is 1 for a line to skip.
// Keywords are in capitals and filled with blanks to five characters, so "*ENDS" gives "ENDS ".
TEST(InputLines, SplitterKeywordsAndFilling) {
  struct Case {
    const char* line;
    int result, kind;
    const char* keyword;
    const char* numbers;   // start of the numbers text
  } cases[] = {
      {"*LOADS,2", 0, 1, "LOADS", "2"},
      {"*LOADS 2", 0, 1, "LOADS", "2"},
      {"#NODAL 0 0 1 1 1 1", 0, 2, "NODAL", "0 0 1"},
      {"  *nodes", 0, 1, "NODES", " "},
      {"** comment", 1, 0, "     ", " "},
      {"   ", 1, 0, "     ", " "},
      {"*ENDS", 0, 1, "ENDS ", " "},
      {"12 0 1.5", 0, 0, "     ", "12 0 1.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    char line[91];
    // The splitter gets lines as the reader holds them: 90 columns filled with blanks and a
    // closing null. The copy below leaves out the null of the text so that the blanks follow it
    // directly.
    std::memset(line, ' ', 90);
    std::memcpy(line, c.line, std::strlen(c.line));
    line[90] = '\0';
    char numbers[100];
    char keyword[6];
    int kind = -1;
    EXPECT_EQ(SplitInputLine(line, numbers, keyword, kind), c.result);
    if (c.result == 0) {
      EXPECT_EQ(kind, c.kind);
      EXPECT_STREQ(keyword, c.keyword);
      // Only the start is compared, as blanks or other filling may follow. An expected " " says
      // that the numbers text begins with a blank, which means the line carries no numbers.
      EXPECT_EQ(std::strncmp(numbers, c.numbers, std::strlen(c.numbers)), 0);
    }
  }
  // Values missing at the end read as 0 once the line is filled with ",0" pairs.
  char line[91];
  std::memset(line, ' ', 90);
  std::memcpy(line, "*MPROP 1", 8);
  line[90] = '\0';
  char numbers[100];
  int section = 0;
  EXPECT_EQ(ReadInputLine(section, 14, line, numbers), 1);
  EXPECT_EQ(section, 8);
  // Starting from 9 shows that the zeros below were really stored and not just left over.
  int32_t v[3] = {9, 9, 9};
  EXPECT_EQ(ReadFreeIntegers(numbers, v, 3), 3);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[1], 0);
  EXPECT_EQ(v[2], 0);
  // A trailing comma before the filling is a null value: the target keeps its value.
  int32_t w[3] = {7, 7, 7};
  // The null value still counts as one of the values taken, so the result is 3 although only two
  // targets were written.
  EXPECT_EQ(ReadFreeIntegers("5,,0", w, 3), 3);
  EXPECT_EQ(w[0], 5);
  EXPECT_EQ(w[1], 7);
  EXPECT_EQ(w[2], 0);
  // Letters where a number is expected end the read.
  int32_t u[2] = {0, 0};
  // The result is the number of values taken before the bad token: 3 is read, "x" ends it, which
  // gives 1.
  EXPECT_EQ(ReadFreeIntegers("3 x", u, 2), 1);
}

// Tokens as the C library reads them: what the free-format reader must take, and to which
// value, and what it must refuse (a real of more than 60 characters, an integer of more than
// 40 or outside 32 bits, anything strtod or strtoll does not read whole; "D" is "E").
int LibraryReal(const std::string& token, double& out) {
  // On refusal out is left alone, so the caller's starting value survives.
  if (token.empty() || token.size() > 60) return 0;
  std::string t = token;
  for (char& c : t) {
    if (c == 'd' || c == 'D') c = 'E';
    // This has to come before strtod, which would otherwise accept "inf", "nan" and "0x10".
    if (!std::strchr("0123456789+-.Ee", c)) return 0;
  }
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  // The whole token must be used up, so "1e5e" is refused, and "1e400" falls out because it
  // becomes infinite. "1e-400" passes: it underflows to 0, and errno is not looked at.
  if (end == t.c_str() || *end != '\0' || !std::isfinite(v)) return 0;
  out = v;
  return 1;
}
int LibraryInteger(const std::string& token, int32_t& out) {
  if (token.empty() || token.size() > 40) return 0;
  const size_t digits = token[0] == '+' || token[0] == '-' ? 1 : 0;
  // Only digits may follow the one optional sign. A sign alone is refused here, where strtoll
  // would return 0 without any complaint.
  if (digits == token.size() || token.find_first_not_of("0123456789", digits) != std::string::npos) return 0;
  // strtoll sets errno on a range error but does not clear it on success, so an old value would be
  // mistaken for a new error.
  errno = 0;
  const long long v = std::strtoll(token.c_str(), nullptr, 10);
  // Two limits are needed: ERANGE catches "99999999999999999999", which does not fit 64 bits,
  // while "2147483648" fits them and fails only against INT32_MAX.
  if (errno == ERANGE || v > INT32_MAX || v < INT32_MIN) return 0;
  out = static_cast<int32_t>(v);
  return 1;
}

// Each token is read once as a real and once as an integer and compared with the two functions
// above. The lists of zeros and ones sit on the length limits: "0." and 58 ones make 60 characters
// and are taken, one more digit is refused.
TEST(InputLines, FreeValuesAreReadAsTheCLibraryReadsThem) {
  std::vector<std::string> tokens = {
      "0", "1", "-1", "+1", "+", "-", ".", "1.", ".5", "-.5", "+.5", "00.5", "1e5", "1E+05", "1e-5",
      "1d5", "1D-3", "+1d2", "1e", "1e+", "e5", ".e5", "1.5.2", "--1", "+-1", "-+1", "1-2", "1e5e",
      "1e400", "-1e400", "1e-400", "4.9e-324", "2.4703282292062327e-324", "2.2250738585072011e-308",
      "1.7976931348623157e308", "1.7976931348623159e308", "3.3222591362126246", "0.1", "0.3",
      "9007199254740993", "123456789012345678901234567890", "2147483647", "2147483648",
      "-2147483648", "-2147483649", "99999999999999999999", "+0", "-0", "007",
      std::string(40, '0'), std::string(39, '0') + "7", std::string(40, '0') + "7",
      "0." + std::string(58, '1'), "0." + std::string(59, '1'), "1" + std::string(59, '0'),
      "1" + std::string(60, '0'), "0x10", "inf", "nan", "1_", "12a"};
  // Decimal texts of many digits and exponents: their rounding is where readers part.
  std::mt19937_64 rng(3);
  // Up to 19 digits before the point, up to 21 after it and exponents from -350 to 349, so results
  // overflow, underflow and fall between. The longest token has 47 characters and stays below the
  // limit of 60. With no digits on either side a lone "." results, which must be refused.
  for (int i = 0; i < 4000; ++i) {
    std::string t = rng() % 4 == 0 ? "-" : "";
    const int whole = static_cast<int>(rng() % 20), fraction = static_cast<int>(rng() % 22);
    for (int k = 0; k < whole; ++k) t += static_cast<char>('0' + rng() % 10);
    if (fraction > 0 || whole == 0) t += '.';
    for (int k = 0; k < fraction; ++k) t += static_cast<char>('0' + rng() % 10);
    if (rng() % 2) t += (rng() % 2 ? "e" : "D") + std::to_string(static_cast<int>(rng() % 700) - 350);
    tokens.push_back(t);
  }
  for (const std::string& t : tokens) {
    SCOPED_TRACE(t);
    double expected = -7.0, got = -7.0;
    const int taken = LibraryReal(t, expected);
    ASSERT_EQ(ReadFreeValues(t.c_str(), "r", nullptr, &got), taken);
    if (taken) {
      // Comparing the bytes is stricter than ==: it tells -0 from 0 and shows an error in the last
      // bit.
      ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << std::hexfloat << got << " " << expected;
    }
    int32_t wanted = -7, read = -7;
    const int counted = LibraryInteger(t, wanted);
    ASSERT_EQ(ReadFreeValues(t.c_str(), "i", &read, nullptr), counted);
    // A refused integer must leave its target at -7, not at 0 or at a part of the number.
    ASSERT_EQ(read, counted ? wanted : -7);
  }
}

// Counts up to the table limits fill their fields: no "*****" from 100,000 nodes on.
void LargeCountsDriver(WorkArrayPartitionRecord& areas) {
  InputArraysRecord arrays;
  if (!InputArraysFromPartition(areas, arrays)) StopRun(" STOP - no room");
  ReadInputFile(arrays);
  // The counts are replaced after the reading and before the printing, so the field widths can be
  // tried without a model of that size.
  ModelCounts.NUMNP = 123456;
  ModelCounts.NELEM = 9000000;
  PrintControlInformation();
  EndOfRun();
}

TEST_F(InputRun, ControlInformationHoldsCountsUpToTheTableLimits) {
  WriteHandOff();
  WriteInput(std::string(Head) + "*NODES\n1 0 0 0 0\n*END\n");
  AnalysisDriverEntry = LargeCountsDriver;
  ASSERT_EQ(Run(), 0);
  const std::string listing = Listing();
  // Both numbers end in the same column: two blanks before six digits here, one blank before seven
  // digits below.
  EXPECT_NE(listing.find("NUMBER OF NODAL POINTS . . . . . . . . . (NUMNP)   =  123456\n"), std::string::npos);
  EXPECT_NE(listing.find("NUMBER OF ELEMENTS . . . . . . . . . . . (NELEM)   = 9000000\n"), std::string::npos);
  EXPECT_NE(listing.find("NUMBER OF LOAD CASES . . . . . . . . . . (NUMLC)   =    "), std::string::npos);
  EXPECT_EQ(listing.find("*****"), std::string::npos);
}

// A node line may go on with last node, step and the increments of x, y, z. The first line steps
// 1, 4, 7, 10 and ends there, because 13 is past 11.
TEST_F(InputRun, NodesWithGenerationCylindricalSystemsAndRedefinition) {
  ASSERT_EQ(Read(std::string(Head) +
                 "*NODES\n"
                 "1 0 0 0 0 11 3 1.0 0 0\n"      // 1, 4, 7, 10
                 "20 1 2 90 5\n"                 // cylindrical r = 2, angle 90
                 "21 0 1 1 1 25 -2\n"            // a backward step past the end: just 21
                 "4 0 -1 -1 -1\n"                // defined twice
                 "#ANY 30, 0, 1.0, 2.0, 3.0\n"   // a "#" line inside *NODES is a data line
                 "*END\n"),
            0);
  for (int n : {1, 4, 7, 10, 20, 21, 30}) EXPECT_EQ(Seen.Exists[n - 1], 0) << n;
  for (int n : {2, 3, 5, 11, 19}) EXPECT_EQ(Seen.Exists[n - 1], -1) << n;
  // Node 7 is two steps from node 1, so x = 0 + 2 * 1.0.
  EXPECT_DOUBLE_EQ(X(7, 0), 2.0);
  EXPECT_DOUBLE_EQ(X(10, 0), 3.0);
  // System 1 is the global cylindrical one with its angle in degrees: radius 2 at 90 degrees lies
  // at x = 0, y = 2. The cosine is not exactly 0 in floating point, hence the tolerance.
  EXPECT_NEAR(X(20, 0), 0.0, 1e-12);
  EXPECT_NEAR(X(20, 1), 2.0, 1e-12);
  EXPECT_EQ(X(20, 2), 5.0);
  EXPECT_EQ(X(4, 0), -1.0);
  EXPECT_EQ(X(30, 2), 3.0);
  // The count is of definitions, not of distinct nodes: seven different nodes exist, and node 4
  // counts twice.
  EXPECT_EQ(ModelCounts.NUMNP, 8);
  EXPECT_EQ(ModelCounts.HighestNode, 30);
}

TEST_F(InputRun, LocalSystemsAndNodalDirections) {
  // A system line is number, type, origin, a point on the local x axis and a third point that
  // fixes the plane. System 3 has its origin at (1,1,0) and its x point at (1,2,0), so its x axis
  // is global +y and, with the third point at (0,1,0), its y axis is global -x.
  ASSERT_EQ(Read(std::string(Head) +
                 "*CSYS\n"
                 "0\n"
                 "3,0,1,1,0,1,2,0,0,1,0\n"       // origin (1,1,0), x towards +y
                 "4,1,0,0,0,1,0,0,0,1,0\n"       // a cylindrical system about the origin
                 "5,0,0,0,0,1,0,0,2,0,0\n"       // three points on one line
                 "*NODES\n1 3 1 0 0\n*END\n"),
            0);
  // A local system is stored at its number less 2: system 3 at index 1, system 5 at index 3.
  EXPECT_EQ(LocalSystems[1].Type, 0);
  EXPECT_NEAR(X(1, 0), 1.0, 1e-12);   // local x = global y
  // The node lies at local (1,0,0): the origin (1,1,0) plus one unit along global y gives (1,2,0).
  EXPECT_NEAR(X(1, 1), 2.0, 1e-12);
  EXPECT_EQ(LocalSystems[3].Type, 0);
  for (double a : LocalSystems[3].Axes) EXPECT_EQ(a, 0.0);   // axes left as they were
  double T[9];
  const double onAxis[3] = {0, 0, 5};
  // The point lies on the axis of the cylindrical system, where the radius is 0 and no radial
  // direction exists. The system's own axes are used there, which are the global ones in this
  // case.
  TransformNodalVector(4, onAxis, 0, T);
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(T[k], identity[k], 1e-15);
  const double p[3] = {0, 3, 0};
  TransformNodalVector(1, p, 0, T);   // global cylindrical at 90 degrees: radial = +y
  EXPECT_NEAR(T[0], 0.0, 1e-15);      // row 1 = (0, 1, 0)
  // T is stored by columns: index 3 is row 1, column 2, the y part of the radial direction. Stored
  // by rows, the same place would hold the x part of the tangential direction, -1.
  EXPECT_NEAR(T[3], 1.0, 1e-15);
  const std::string listing = Listing();
  EXPECT_NE(listing.find("C O O R D I N A T E    S Y S T E M"), std::string::npos);
  // Each printed row is one component of the origin followed by one local axis: 1 and (0,1,0),
  // then 1 and (-1,0,0).
  EXPECT_NE(listing.find("  3       0    0.1000E+01    0.0000E+00    0.1000E+01    0.0000E+00\n"
                         "               0.1000E+01   -0.1000E+01    0.0000E+00    0.0000E+00\n"), std::string::npos);
}

// A plane truss: "#NODAL 0 0 1 1 1 1" must hold for the node that has no constraint line.
TEST_F(InputRun, NodalDefaultsSuppressEveryNodeWithoutALineOfItsOwn) {
  ASSERT_EQ(Read(std::string(Head) +
                 "*NODES\n1 0 0 0 0\n2 0 1 0 0\n3 0 1 1 0\n"
                 "*MPROP 1 0\n210000 0.3\n*GPROP 1 1\n1.0,\n"
                 "*ELEMENTS\n#TRUSS 1 2 1 1 0 0 0\n1 1 2\n2 2 3\n3 1 3\n"
                 "*CONSTRAINTS\n#NODAL 0 0 1 1 1 1\n"
                 "1,0,111111,1,1 0 0 0 0 0 0\n"
                 "2,0,010111,2,1 0 0 0 0 0 0\n"
                 "*END\n"),
            0);
  // The number of directions left free by "#NODAL": six less the four suppressed.
  EXPECT_EQ(ModelCounts.ModelDofCount, 2);
  EXPECT_EQ(Codes(1), (std::vector<int>{1, 1, 1, 1, 1, 1}));
  // The line says 010111, yet DZ comes out as 1: a direction suppressed for the whole model stays
  // so whatever a node's own code says.
  EXPECT_EQ(Codes(2), (std::vector<int>{0, 1, 1, 1, 1, 1}));
  // Node 3 has no line: its free values are exactly the two translations.
  EXPECT_EQ(Codes(3), (std::vector<int>{0, 0, 1, 1, 1, 1}));
  int free = 0;
  for (int c : Codes(3)) free += c == 0;
  EXPECT_EQ(free, 2);
  // The mark of a node without a constraint line, as opposed to 0, the global Cartesian system.
  EXPECT_EQ(Seen.Systems[2], -1);
  const int suppression[6] = {0, 0, 1, 1, 1, 1};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(ModelCounts.GlobalSuppression[k], suppression[k]);
}

TEST_F(InputRun, ConstraintCodesPrescribedValuesAndShortForms) {
  // A constraint line is node, system, code, last node, step and six values. In the stored codes 0
  // is free, 1 is fixed and 2 is held at a prescribed value.
  ASSERT_EQ(Read(std::string(Head) +
                 "*NODES\n1 0 0 0 0 6 1 1 0 0\n"
                 "*CONSTRAINTS\n#NODAL 0 0 0 1 1 1\n"
                 "1,0,000111,1,1 0 0 0 0 0 0\n"        // six characters: a full code
                 "2,0,111,2,1 0 0 0 0 0 0\n"           // three digits: DX DY DZ
                 "3,0,111000,3,1 0 0.5 0 0 0 0\n"      // DY prescribed
                 "4,0,100000,4,1 0 0 0 0 0 0\n"
                 "4,0,0,4,1 0 0 0.25 0 0 0\n"          // a 1 survives, a value makes 2
                 "5,2,0,6,1 0 0 0 0 0 0\n"             // generation 5..6, spherical system
                 "*END\n"),
            0);
  EXPECT_EQ(ModelCounts.ModelDofCount, 3);
  EXPECT_EQ(Codes(1), (std::vector<int>{0, 0, 0, 1, 1, 1}));
  // The short code 111 fixes the three translations; the rotations are 1 because "#NODAL"
  // suppresses them. Read as a full code it would have left the translations free, as for node 1.
  EXPECT_EQ(Codes(2), (std::vector<int>{1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(Codes(3), (std::vector<int>{1, 2, 1, 1, 1, 1}));
  // Two lines for one node are merged: DX keeps its 1 from the first line, and the value 0.25 in
  // the second turns DZ into 2.
  EXPECT_EQ(Codes(4), (std::vector<int>{1, 0, 2, 1, 1, 1}));
  ASSERT_GE(Seen.PrescribedIndex[2], 0);
  // The index is the place of the node's DX value, so + 1 is DY here and + 2 is DZ below.
  EXPECT_EQ(Seen.Pool[Seen.PrescribedIndex[2] + 1], 0.5);
  EXPECT_EQ(Seen.Pool[Seen.PrescribedIndex[3] + 2], 0.25);
  EXPECT_EQ(Seen.Systems[4], 2);
  EXPECT_EQ(Seen.Systems[5], 2);
  int32_t codes[6];
  int digits = 0;
  // The digits are set to the right of the six places, so 110 gives 0 0 0 1 1 0. The digit count
  // is reported besides, since the codes alone do not show that only three digits were given.
  DecodeDofCode(110, codes, 6, digits);
  EXPECT_EQ(digits, 3);
  EXPECT_EQ(codes[3], 1);
  EXPECT_EQ(codes[5], 0);
  const std::string listing = Listing();
  EXPECT_NE(listing.find("C O N S T R A I N T S      0   0   0   1   1   1"), std::string::npos);
  EXPECT_NE(listing.find("    3     0     121111    0.0000E+00  0.5000E+00  0.0000E+00\n"
                         "                          0.0000E+00  0.0000E+00  0.0000E+00"),
            std::string::npos);
}

TEST_F(InputRun, MultipointSets) {
  // The header is set number, number of nodes and six direction flags. The nodes follow seven to a
  // line, so the eighth needs a second line; the line with 9 is beyond the eight asked for.
  ASSERT_EQ(Read(std::string(Head) +
                 "*NODES\n1 0 0 0 0 9 1 1 0 0\n"
                 "*CONSTRAINTS\n#NODAL 0 0 0 0 0 0\n"
                 "#MULTIPOINT 2, 8, 1, 1, 0, 0, 0, 0\n1,2,3,4,5,6,7,\n8,\n9,\n"
                 "*END\n"),
            0);
  // Only set 2 is given, but the count is 2: it follows the highest set number, not the number of
  // sets read.
  EXPECT_EQ(ModelCounts.MultipointSetCount, 2);
  EXPECT_EQ(MultipointSets[2].K, 8);
  // The sets are numbered from 1, while the nodes and flags inside them are counted from 0.
  EXPECT_EQ(MultipointSets[2].Nodes[7], 8);
  EXPECT_EQ(MultipointSets[2].Flags[1], 1);
  const std::string listing = Listing();
  EXPECT_NE(listing.find("SET NUMBER =    2     MPCDIR =    1   1   0   0   0   0\n NODES TO BE COUPLED             \n"
                         "        1        2        3        4        5        6        7\n        8\n"),
            std::string::npos);
}

TEST_F(InputRun, MaterialsPropertiesAndGroupsAsPrinted) {
  ASSERT_EQ(Read(std::string(Head) +
                 "*NODES\n1 0 0 0 0 12 1 1 0 0\n"
                 "*MPROP 1 0\n** Steel\n210000 0.3 1.2e-5 7.85 0 0 0 0 0 0\n"
                 "*MPROP 2 0\n1000 0.5\n"
                 "*MPROP 3 1\n100 200 300 0.1 0.2 0.3\n0 0 0 0 0 0 1\n"
                 "*GPROP 3 5\n1,2,3,4,5,6,7,\n8,9,10,11,12,13,14,\n15,16,\n"
                 "*GPROP 1 1\n0.25,\n"
                 "*ELEMENTS\n#TRUSS 1 2 1 1 0 0 0\n1 1 2 5 2 1\n"   // elements 1, 3, 5
                 "#TWOD 4 4 2 1 0 1 2\n10 1 2 3 4\n"
                 "#SOLID 5 8 3 0 0\n11 1 2 3 4 5 6 7 8\n"
                 "*END\n"),
            0);
  const EngineMaterialRecord& s = EngineMaterials[1];
  // With no shear modulus given it follows from the other two: 210000 / (2 * 1.3) = 80769.23.
  EXPECT_NEAR(s.GXY, 80769.23, 0.01);
  EXPECT_EQ(s.EY, 210000.0);
  EXPECT_EQ(s.ALZ, 1.2e-5);
  // A ratio of 0.5 is lowered a little, because the isotropic elastic terms divide by 1 - 2v.
  EXPECT_EQ(EngineMaterials[2].VXY, 0.49999991059303284);
  const EngineMaterialRecord& o = EngineMaterials[3];
  EXPECT_EQ(o.Type, 1);
  // The shear moduli are given as 0 and are worked out instead. The 1.2 is 1 + 2 * 0.1, with 0.1
  // the first Poisson's ratio, and the result is about 58.82.
  EXPECT_DOUBLE_EQ(o.GXY, 100.0 * 200.0 / (100.0 + 1.2 * 200.0));
  EXPECT_EQ(o.DENS, 1.0);
  // Set 3 comes first in the file and so takes the first slice, from place 1. Slices follow the
  // order of reading, not the set numbers. The header asks for 5 values, and the count stays 5
  // although the line carries seven.
  EXPECT_EQ(PropertyFirst[3], 1);
  EXPECT_EQ(PropertyCount[3], 5);
  EXPECT_EQ(PropertyPool[5], 5.0);
  EXPECT_EQ(PropertyFirst[1], 6);   // the next slice: the spilled values were overwritten
  EXPECT_EQ(PropertyPool[6], 0.25);
  EXPECT_EQ(EngineElementGroups[4].ElementGroupType, GroupPlane);
  EXPECT_EQ(EngineElementGroups[4].OP[1], 2);
  // These flags tell that the model has a plane group of four nodes or a solid group of eight.
  EXPECT_EQ(ModelCounts.Plane4Flag, 1);
  EXPECT_EQ(ModelCounts.Solid8Flag, 1);
  for (int e : {1, 3, 5}) EXPECT_EQ(Element(e)[ElemGroup], 1) << e;
  EXPECT_EQ(Element(2)[ElemGroup], -1);
  // An element line may go on with last element, step and node increment. "1 1 2 5 2 1" gives
  // element 1 nodes 1 and 2, element 3 nodes 2 and 3, element 5 nodes 3 and 4.
  EXPECT_EQ(Element(5)[ElemNode1], 3);   // nodes raised by 1 per step
  EXPECT_EQ(Element(5)[ElemNode1 + 1], 4);
  EXPECT_EQ(Element(11)[ElemProperty], 1);   // property 0 becomes 1
  // Elements 1, 3, 5, 10 and 11; the gaps in the numbering do not count.
  EXPECT_EQ(ModelCounts.NELEM, 5);
  const std::string listing = Listing();
  EXPECT_NE(listing.find("MATERIAL SET NUMBER =  1     (ISOTROPIC MATERIAL)\n"
                         " EX  =   0.2100E+06   EY  =   0.2100E+06   EZ  =   0.2100E+06\n"),
            std::string::npos);
  EXPECT_NE(listing.find("MATERIAL SET NUMBER =  3     (ORTHOTROPIC MATERIAL)"), std::string::npos);
  EXPECT_NE(listing.find("SET NUMBER =     3\n       G1           G2           G3           G4           G5\n"
                         "   0.1000E+01   0.2000E+01   0.3000E+01   0.4000E+01   0.5000E+01\n"),
            std::string::npos);
  EXPECT_NE(listing.find("EGSET    EGNAM    ENOD    OP1  OP2  OP3  OP4 \n"
                         "  1      TRUSS      2       0    0    0    0\n"
                         "  4      TWOD       4       1    2    0    0\n"),
            std::string::npos);
  // Five nodes fit on the first line of an element; the other three of the solid go on a second
  // one.
  EXPECT_NE(listing.find("   11     5     3     1     0         1      2      3      4      5 \n"
                         "                                      6      7      8 \n"),
            std::string::npos);
}

TEST_F(InputRun, CurvesInitialConditionsPrescribedDisplacementsAndPrintSets) {
  ASSERT_EQ(Read("*TITLE\nT\n*CONTROL 5 0 0 0 0 0 5 0 0 0\n0 0 0 0 0 0 0\n"
                 "*NODES\n1 0 0 0 0 6 1 1 0 0\n"
                 "*CURVE\n#TIME 1 1 0\n1, 2, 3, 4, 5, 6, 7,\n"
                 "#TIME 3 0 4\n0,0,1,1,2,4,\n3,9,\n5,5,\n"
                 "#TEMPH 2 2\n0 1 100 2\n#TEMPC 2 2\n0 5 100 6\n"
                 "#SPECTRUM 1 2 0.05\n1 10 2 20\n"
                 "*INITIAL\n#VELOCITY\n7,1,2,3\n#TEMPERATURE\n2,25.5\n3,0,5,1\n"
                 "*PRINT 2 0 0 0\n#NDPSET\n1 10\n20 25\n"
                 "*END\n"),
            0);
  // The four points are number pairs that may be spread over lines: three on the first line, (3,9)
  // on the second. The pair 5,5 is one too many. Points are stored from index 1.
  EXPECT_EQ(TimeCurves[3].Points, 4);
  EXPECT_EQ(TimeCurves[3].Y[3], 4.0);
  EXPECT_EQ(TimeCurves[3].X[4], 3.0);
  EXPECT_EQ(TimeCurves[3].Y[4], 9.0);
  // For a harmonic curve Points holds this mark in place of a count, and X[1] to X[7] hold the
  // seven numbers of its line. Code that loops over Points has to check for the mark first.
  EXPECT_EQ(TimeCurves[1].Points, HarmonicCurve);
  EXPECT_EQ(TimeCurves[1].X[7], 7.0);
  EXPECT_EQ(ConductivityCurves[2].Y[2], 2.0);   // "#TEMPH": conductivity
  EXPECT_EQ(SpecificHeatCurves[2].Y[2], 6.0);   // "#TEMPC": specific heat, not over it
  EXPECT_EQ(SpectrumCurves[1].Points, 2);
  EXPECT_EQ(SpectrumCurves[1].Value[2], 20.0);
  EXPECT_EQ(SpectrumCurves[1].Damping, 0.05);
  // Node 7 was never defined: its velocities are stored all the same.
  EXPECT_EQ(Seen.InitialVelocities[3 * 6 + 2], 3.0);
  EXPECT_EQ(Seen.FieldValues[1], 25.5);
  EXPECT_EQ(Seen.FieldValues[2], 0.0);
  // The count is of values stored, and zeros count too: one for node 2 and three for nodes 3 to 5,
  // which were set to 0.
  EXPECT_EQ(InitialConditionCounts.FieldValues, 4);   // 2, then 3..5
  EXPECT_EQ(AnalysisControl.PrintOptions[0], 2);
  EXPECT_EQ(PrintRanges.NodeCount, 2);
  // Ranges are numbered from 1; the second index is 0 for the first node and 1 for the last.
  EXPECT_EQ(PrintRanges.Node[2][0], 20);
  EXPECT_EQ(PrintRanges.Node[2][1], 25);
  const std::string listing = Listing();
  EXPECT_NE(listing.find("TIME CURVE NUMBER =   3\n   NO.     TIME          VALUE\n"
                         "    1  0.00000E+00  0.00000E+00\n"),
            std::string::npos);
  EXPECT_NE(listing.find("                     INITIAL TEMPERATURE "), std::string::npos);
  EXPECT_NE(listing.find("     2   0.25500E+02   "), std::string::npos);
}

TEST_F(InputRun, ControlLinesOfTheAnalyses) {
  ASSERT_EQ(Read("*TITLE\nT\n*CONTROL 3 0 0 0 0 0 0 0\n 0 2 10 0.1 0.2\n*END\n"), 0);
  EXPECT_EQ(AnalysisControl.MODEX, 3);
  EXPECT_DOUBLE_EQ(DynamicControl.DeltaT, 0.2);
  EXPECT_EQ(DynamicControl.ConstantsSet, 1);
  // The first time integration constant is 4 / dt^2: with dt = 0.2 that is 4 / 0.04 = 100.
  EXPECT_DOUBLE_EQ(DynamicControl.A[0], 4.0 / 0.04);
  // Negative dt: nothing derived, and the line is refused.
  EXPECT_NE(Read("*TITLE\nT\n*CONTROL 3 0 0 0 0 0 0 0\n 2 1 10 0 0\n*END\n"), 0);
  // The flag was 1 after the run before, so this also shows that it is cleared again.
  EXPECT_EQ(DynamicControl.ConstantsSet, 0);
  ASSERT_EQ(Read("*TITLE\nT\n*CONTROL 1 0 0 0 0 0 0 0 0\n 4 10 1e-6 1 -3 0\n*END\n"), 0);
  EXPECT_EQ(FrequencyControl.NROOT, 4);
  // The shift is given as a frequency and stored as its square with the sign kept: -3 becomes -9.
  EXPECT_EQ(FrequencyControl.EigenShift, -9.0);
  ASSERT_EQ(Read("*TITLE\nT\n*CONTROL 1 0 0 0 0 0 0 0 0\n 0 10 1e-6 0 5 0\n*END\n"), 0);
  // The fourth number switches the shift on. It is 0 here, so the 5 after it is ignored. The 0
  // roots asked for become 1 below.
  EXPECT_EQ(FrequencyControl.FSHT, 0.0);
  EXPECT_EQ(FrequencyControl.NROOT, 1);
  ASSERT_EQ(Read("*TITLE\nT\n*CONTROL 4 0 0 0 0 0 0\n 3 0.05 0 0 0 1 0\n*END\n"), 0);
  EXPECT_EQ(SpectrumControl.BaseX, 1.0);
  EXPECT_EQ(SpectrumControl.BaseY, 1.0);
  EXPECT_EQ(SpectrumControl.BaseZ, 0.0);
  // A spectrum run has one load case even without a "*LOADS" line.
  EXPECT_EQ(LoadCaseControl.NUMLC, 1);
  ASSERT_EQ(Read("*TITLE\nT\n*CONTROL 0 0 0 0 0 0 0 0 1 2.5e-3\n*END\n"), 0);
  EXPECT_EQ(AnalysisControl.SoftSpringFlag, 1);
  EXPECT_EQ(AnalysisControl.SoftSpringValue, 2.5e-3);
  ASSERT_EQ(Read("*TITLE\nT\n*CONTROL 0 0 0 0 0 0 \n 1 0 0 0 10 0 0 0\n*END\n"), 0);
  EXPECT_EQ(NonlinearControl.NonlinearFlag, 1);
  EXPECT_EQ(NonlinearControl.NLSTP, 1);
  // A tolerance of 0 takes the default, which is a single precision constant. The double 1.0e-5
  // differs from it in the later digits, so the exact comparison needs the cast.
  EXPECT_EQ(NonlinearControl.CTOL, static_cast<double>(1.0e-5f));
  EXPECT_EQ(NonlinearControl.EndTime, 1.0);
  // A heat run followed by a static one: the second line is read as the static one.
  ASSERT_EQ(Read("*TITLE\nT\n*CONTROL 5 0 0 0 0 0 0 0 0 0\n10 0.5 0 0 0 0 1\n 1 0 3 0 10 0 0 0\n*END\n"), 0);
  EXPECT_EQ(HeatControl.NHTS, 10);
  EXPECT_EQ(HeatControl.TemperatureUnit, 1);
  // The third number of the second line. Taken as a heat line, that line would not have set it.
  EXPECT_EQ(NonlinearControl.NLSTP, 3);
}

TEST_F(InputRun, LoadCaseSlots) {
  ASSERT_EQ(Read(std::string(Head) + "*LOADS\n*LOADS,2\n*LOADS 2\n*LOADS 1\n*END\n"), 0);
  // Four lines make three slots: "*LOADS" alone means case 1, and the second line for case 2 goes
  // on with the slot just opened. Case 1 named again after case 2 gets a slot of its own.
  EXPECT_EQ(LoadCaseControl.NUMLC, 3);
  EXPECT_EQ(LoadCaseControl.CaseNumbers[1], 1);
  EXPECT_EQ(LoadCaseControl.CaseNumbers[2], 2);
  EXPECT_EQ(LoadCaseControl.CaseNumbers[3], 1);
  // Case 51 stops the reading; the run goes on but is not a success.
  EXPECT_EQ(Read(std::string(Head) + "*LOADS 51\n*NODES\n1 0 0 0 0\n*END\n"), 1);
  EXPECT_NE(Output.find(" ERROR - Load cases exceed the limitation"), std::string::npos);
  EXPECT_NE(Listing().find(" ERROR - Load cases exceed the limitation "), std::string::npos);
  // Unlike after a stop, the driver went on and filled Seen. The node is undefined because its
  // section stands after the refused line.
  EXPECT_EQ(Seen.Exists[0], -1);
}

// Every bad index stops the run with a line naming the line of the file.
TEST_F(InputRun, BadIndexesStopWithTheLineOfTheFile) {
  const std::string nodes = "*NODES\n1 0 0 0 0 4 1 1 0 0\n";
  // Some bad indexes appear only while a series is generated: "1 1 2 3 1 3" asks for elements 1 to
  // 3 with the nodes raised by 3 each time, so element 2 gets nodes 4 and 5, and node 5 does not
  // exist.
  struct Case {
    std::string body;
    const char* message;
  } cases[] = {
      {nodes + "*ELEMENTS\n#TRUSS 1 2 1 1 0 0 0\n1 1 7\n", "Element 1: node 7 (place 2) is not a defined node (input line 5)"},
      {nodes + "*ELEMENTS\n#TRUSS 1 2 1 1 0 0 0\n1 1 0\n", "node 0 (place 2)"},
      {nodes + "*ELEMENTS\n#TRUSS 1 2 1 1 0 0 0\n1 1 2 3 1 3\n", "Element 2: node 5 (place 2)"},
      {nodes + "*ELEMENTS\n#TRUSS 1 2 120 1 0 0 0\n", "material set 120 is outside 1 to 99 (input line 4)"},
      {nodes + "*ELEMENTS\n#TRUSS 1 2 1 1001 0 0 0\n", "property set 1001 is outside 1 to 1000"},
      {nodes + "*ELEMENTS\n#TRUSS 201 2 1 1 0 0 0\n", "Element group 201 is outside 1 to 200"},
      {nodes + "*ELEMENTS\n#SOLID 1 20 1 1 0 0 0\n", "Element group 1 has 20 nodes per element"},
      {nodes + "*ELEMENTS\n#TRUSS 1 2 1 1 0 0 0\n60 1 2\n", "Element number 60 is outside the element capacity 1 to 50"},
      {nodes + "*MPROP 100 0\n", "Material set 100 is outside 1 to 99"},
      {nodes + "*GPROP 1 3000\n", "exceeds the property pool"},
      {nodes + "*GPROP 1 2147483647\n", "Property set 1 of 2147483647 values exceeds the property pool"},
      {nodes + "*ELEMENTS\n#TRUSS 1 2 1 1 0 0 0\n1 1 2 3 1 2147483647\n",
       "Element 2: the node increment 2147483647 takes node 1 out of range"},
      {"*CONTROL 99 0 0 0 0 0 0 0 0 0\n", "Solution mode 99 is not a mode of the engine (0 to 8) (input line 1)"},
      {nodes + "*CONSTRAINTS\n#NODAL 0 0 0 0 0 0\n#MULTIPOINT 1, 2, 1, 0, 0, 0, 0, 0\n1, 9,\n", "Multipoint set 1: node 9 is not defined (input line 6)"},
      {nodes + "*CONSTRAINTS\n#MULTIPOINT 21, 2, 1, 0, 0, 0, 0, 0\n", "Multipoint set 21 is outside 1 to 20"},
      {nodes + "*CONSTRAINTS\n#MULTIPOINT 1, 60, 1, 0, 0, 0, 0, 0\n", "has 60 nodes (at most 50)"},
      {nodes + "*CONSTRAINTS\n#NODAL 0 0 0 0 0 0\n1,50,111111,1,1\n", "coordinate system 50 of node 1"},
      {nodes + "*CONSTRAINTS\n#NODAL 0 0 0 0 0 0\n1,5,111111,1,1\n", "Node 1: constraint coordinate system 5 is not defined"},
      {nodes + "*CURVE\n#TIME 31 0 2\n", "Time curve 31 is outside 1 to 30"},
      {nodes + "*CURVE\n#TIME 2 0 501\n", "Time curve 2 has more than 500 points"},
      {nodes + "*CURVE\n#SPECTRUM 3 2 0.05\n", "Spectrum curve 3 is outside 1 to 2"},
      {nodes + "*CURVE\n#TEMPH 100 2\n", "Temperature curve 100 is outside 1 to 99"},
      {nodes + "*INITIAL\n#VELOCITY\n101,1,2,3\n", "Node number 101 is outside the node capacity 1 to 100 (input line 5)"},
      {"*NODES\n200 0 0 0 0\n", "Node number 200 is outside the node capacity 1 to 100 (input line 2)"},
      {"*NODES\n1 7 0 0 0\n", "Node 1 uses coordinate system 7, which is not defined"},
      {"*CSYS\n50,0,0,0,0,1,0,0,0,1,0\n", "Coordinate system 50 exceeds the limit of 49"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // Each stop has to give exit value 1 and appear both in the program's output and in the
    // listing.
    EXPECT_EQ(Read(c.body + "*END\n"), 1);
    EXPECT_NE(Output.find(" STOP - "), std::string::npos) << Output;
    EXPECT_NE(Output.find(c.message), std::string::npos) << Output;
    EXPECT_NE(Output.find("ANALYSIS Error"), std::string::npos);
    EXPECT_NE(Listing().find(" STOP - "), std::string::npos);
  }
}

// Series whose numbers reach the ends of the integer range are worked out without an overflow
// (one of them once divided INT_MIN by -1): a series that passes the capacity stops the run
// naming its line, one whose only member lies inside is read.
TEST_F(InputRun, SeriesAtTheEndsOfTheIntegerRangeStopWithoutAnOverflow) {
  // The series are worked out from first, last and step before any member is stored. From 100 by
  // -2147483648 the second member is -2147483548, which is outside. From 5 by 2147483647 the next
  // member would pass the last one, so only node 5 is left and the run goes on.
  struct Case {
    std::string body;
    const char* stop;   // nullptr: read without a stop
  } cases[] = {
      {"*NODES\n1 0 0 0 0 -2147483647 -1 1 0 0\n", "Node -2147483647 of the series 1 to -2147483647 by -1"},
      {"*NODES\n5 0 0 0 0 2147483647 2147483647 1 0 0\n", nullptr},
      {"*NODES\n100 0 0 0 0 -2147483648 -2147483648 1 0 0\n", "Node -2147483548 of the series 100 to -2147483648"},
      {"*NODES\n98 0 0 0 0 2147483647 1 1 0 0\n", "Node 2147483647 of the series 98 to 2147483647 by 1 is outside the node capacity 1 to 100 (input line 2)"},
      {"*NODES\n1 0 0 0 0 4 1 1 0 0\n*CONSTRAINTS\n#NODAL 0 0 0 0 0 0\n1,0,111111,-2147483647,-1\n",
       "(input line 5)"},
      {"*NODES\n1 0 0 0 0 4 1 1 0 0\n*CONSTRAINTS\n#NODAL 0 0 0 0 0 0\n4,0,111111,2147483647,2147483647\n", nullptr},
      {"*NODES\n1 0 0 0 0 4 1 1 0 0\n*ELEMENTS\n#TRUSS 1 2 1 1 0 0 0\n1 1 2 -2147483647 -1 0\n",
       "Element -2147483647 of the series 1 to -2147483647 by -1 is outside the element capacity 1 to 50"},
      {"*NODES\n1 0 0 0 0 4 1 1 0 0\n*ELEMENTS\n#TRUSS 1 2 1 1 0 0 0\n2 2 3 2147483647 2147483647 0\n", nullptr},
      {"*NODES\n1 0 0 0 0 4 1 1 0 0\n*INITIAL\n#VELOCITY\n1,1,2,3,-2147483647,-1\n", "(input line 5)"},
      {"*NODES\n1 0 0 0 0 4 1 1 0 0\n*INITIAL\n#VELOCITY\n4,1,2,3,2147483647,2147483647\n", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // The check below that no stop was written must see the output of this run alone.
    Output.clear();
    EXPECT_EQ(Read(c.body + "*END\n"), c.stop ? 1 : 0) << Output;
    if (c.stop) {
      EXPECT_NE(Output.find(" STOP - "), std::string::npos) << Output;
      EXPECT_NE(Output.find(c.stop), std::string::npos) << Output;
    } else {
      EXPECT_EQ(Output.find(" STOP - "), std::string::npos) << Output;
    }
  }
}

// Every kind of series is treated alike: one that passes the node or element capacity stops
// the run naming its line; one that reaches a node or element inside the capacity but not in
// the model ends there with a warning line in the listing, never without a word.
TEST_F(InputRun, SeriesThatLeaveTheMeshAreTreatedAlike) {
  const std::string nodes = "*NODES\n1 0 0 0 0 4 1 1 0 0\n";
  // The message names the last member the series would reach: 95, 100, 105 gives 105. In 3, 53,
  // 103 node 53 is already missing from the model, yet the run stops at 103, so the capacity is
  // checked before the model.
  const struct {
    std::string body;
    const char* stop;
  } stops[] = {
      {"*NODES\n95 0 0 0 0 105 5 1 0 0\n", "Node 105 of the series 95 to 105 by 5 is outside the node capacity 1 to 100 (input line 2)"},
      {nodes + "*ELEMENTS\n#TRUSS 1 2 1 1 0 0 0\n1 1 2 51 10 0\n", "Element 51 of the series 1 to 51 by 10 is outside the element capacity 1 to 50 (input line 5)"},
      {nodes + "*CONSTRAINTS\n#NODAL 0 0 0 0 0 0\n1,0,111111,101,100\n", "Node 101 of the series 1 to 101 by 100 is outside the node capacity 1 to 100 (input line 5)"},
      {nodes + "*INITIAL\n#DISPLACEMENT\n3,1,2,3,103,50\n", "Node 103 of the series 3 to 103 by 50"},
  };
  for (const auto& c : stops) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(Read(c.body + "*END\n"), 1) << Output;
    EXPECT_NE(Output.find(c.stop), std::string::npos) << Output;
    EXPECT_NE(Listing().find(" STOP - "), std::string::npos);
  }
  // Inside the capacity, past the nodes defined: the constrained nodes up to the last one.
  ASSERT_EQ(Read(nodes + "*CONSTRAINTS\n#NODAL 0 0 0 0 0 0\n2,0,111111,10,1\n*END\n"), 0) << Output;
  EXPECT_NE(Listing().find(" Warning - input line 5: node 5 of the series 2 to 10 by 1 is not in the model;"
                           " the series ends there"),
            std::string::npos)
      << Listing();
  // Node 4 is the last one defined and still gets its code: the members before the gap are kept.
  // Node 1 lies before the series and stays free.
  EXPECT_EQ(Codes(4), std::vector<int>(6, 1));
  EXPECT_EQ(Codes(1), std::vector<int>(6, 0));
  ASSERT_EQ(Read(nodes + "*CONSTRAINTS\n#NODAL 0 0 0 0 0 0\n7,0,111111\n*END\n"), 0) << Output;
  EXPECT_NE(Listing().find(" Warning - input line 5: node 7 is not in the model; the line is not stored"),
            std::string::npos)
      << Listing();
}

// The conventions shared with the main program's writer: the Poisson's ratios in the order
// NUXY, NUYZ, NUZX; every local system up to 49; a node that only orients beams is fixed.
TEST_F(InputRun, ConventionsOfTheMainProgramsWriter) {
  ASSERT_EQ(Read(std::string(Head) +
                 "*CSYS\n49,1,0,0,0,1,0,0,0,1,0\n"
                 "*NODES\n1 49 2 90 0\n2 0 1 0 0\n3 0 2 0 0\n4 0 0 1 0\n"
                 "*MPROP 1 1 \n** Wood \n10 20 30 0.1 0.2 0.3 \n1 2 3 0 0 0 5 \n"
                 "*ELEMENTS\n#BEAM 1 3 1 1 0 0 0\n1 2 3 4 \n#TRUSS 2 2 1 1 0 0 0\n2 1 2\n"
                 "*CONSTRAINTS\n#NODAL 0 0 0 0 0 0\n*END\n"),
            0);
  const EngineMaterialRecord& m = EngineMaterials[1];
  EXPECT_EQ(m.VXY, 0.1);
  EXPECT_EQ(m.VYZ, 0.2);
  EXPECT_EQ(m.VZX, 0.3);
  // The shear moduli do not follow the order of the Poisson's ratios: the second number of the
  // second line is GZX, where the second ratio is NUYZ.
  EXPECT_EQ(m.GZX, 2.0);
  // System 49 has the highest number allowed and is stored at 49 - 2.
  EXPECT_EQ(LocalSystems[47].Type, 1);
  EXPECT_NEAR(X(1, 0), 0.0, 1e-12);   // radius 2 at 90 degrees
  EXPECT_NEAR(X(1, 1), 2.0, 1e-12);
  // "#NODAL" leaves everything free and no line names node 4, so the reader itself fixes it. With
  // no stiffness of its own, a free node there would make the equations singular.
  EXPECT_EQ(Codes(4), std::vector<int>(6, 1));   // orients the beam only
  EXPECT_EQ(Codes(2), std::vector<int>(6, 0));
  EXPECT_EQ(Codes(1), std::vector<int>(6, 0));   // also a truss node
}

// Tables far longer than one block of the listing: every line in its place and in order, and
// the load reader's tables between the connectivity and the curves.
TEST_F(InputRun, LongTablesKeepTheirLinesAndTheirOrder) {
  // Sizes large enough for 3500 nodes and 3499 elements, far beyond the capacity of 100 and 50
  // that the other tests run with.
  WriteHandOff("4000 4000 8000 512 4");
  WriteInput(std::string(Head) +
             "*NODES\n1 0 -1.5 0.25 1e-120 3500 1 0.5 -0.125 0\n"
             "*MPROP 1 0\n210000 0.3\n*GPROP 1 1\n1.0,\n"
             "*ELEMENTS\n#TRUSS 1 2 1 1 0 0 0\n1 1 2 3499 1 1\n"
             "*CONSTRAINTS\n#NODAL 0 0 1 1 1 1\n1,0,11,1,1 0 0 0 0 0 0\n"
             "*LOADS 1\n#FORCES 0,0,0,0,0,0\n3500,0,2.5,0,0,0,0,0\n"
             "*CURVE\n#TIME 3 0 1\n0,0,\n"
             "*END\n");
  AnalysisDriverEntry = [](WorkArrayPartitionRecord& areas) {
    // The load reader has to be in place before SnapshotDriver reads the file, or "*LOADS" would
    // not be handled by it.
    InstallLoadReader();
    SnapshotDriver(areas);
  };
  ASSERT_EQ(Run(), 0);
  std::string nodes = "   ND        X           Y           Z   \n";
  // Steps of 0.5 and 0.125 are exact in binary, so the product gives the same digits as adding the
  // step node by node. Node 3500 comes to x = 1748. The 1e-120 tries an exponent of three digits
  // in every line.
  for (int n = 1; n <= 3500; ++n)
    nodes += FieldI(n, 5) + "  " + FieldE(-1.5 + 0.5 * (n - 1), 12, 4) + FieldE(0.25 - 0.125 * (n - 1), 12, 4) +
             FieldE(1e-120, 12, 4) + "\n";
  std::string elements = "   NEL   EGR   MAT  IGPR   IEC               CONNECTIVITY \n";
  for (int e = 1; e <= 3499; ++e)
    elements += FieldI(e, 5) + "     1     1     1     0    " + FieldI(e, 6) + " " + FieldI(e + 1, 6) + " \n";
  const std::string listing = Listing();
  // The table is searched as one piece, together with the heading that follows it, so a line that
  // is lost, doubled or moved makes the search fail.
  const size_t atNodes = listing.find(nodes + "\n\nM A T E R I A L");
  const size_t atElements = listing.find("\n" + elements + "\n");
  const size_t atLoads = listing.find("L O A D    V E C T O R S");
  const size_t atCurves = listing.find("T I M E    C U R V E S\n\nTIME CURVE NUMBER =   3\n");
  // These must stop the test first: npos is the largest value of its type and could satisfy the
  // comparisons of order below.
  ASSERT_NE(atNodes, std::string::npos);
  ASSERT_NE(atElements, std::string::npos);
  ASSERT_NE(atLoads, std::string::npos);
  ASSERT_NE(atCurves, std::string::npos);
  EXPECT_LT(atNodes, atElements);
  EXPECT_LT(atElements, atLoads);
  EXPECT_LT(atLoads, atCurves);
}

TEST_F(InputRun, ElementGroupsPlugInTheirOwnChecks) {
  // A check is entered under its group type and gets the element number and its record. It returns
  // 1 to accept the element, or 0 after writing a message of at most size characters; the reader
  // adds the input line and stops the run.
  ElementLineChecks[GroupTruss] = [](int element, const int32_t* record, char* message, int size) {
    if (record[ElemNode1] != record[ElemNode1 + 1]) return 1;
    std::snprintf(message, static_cast<size_t>(size), "Truss %d has one node twice", element);
    return 0;
  };
  // Node 1 is defined, so the reader's own node checks pass and only the added check can refuse
  // the element.
  EXPECT_EQ(Read("*NODES\n1 0 0 0 0\n*ELEMENTS\n#TRUSS 1 2 1 1 0 0 0\n4 1 1\n*END\n"), 1);
  EXPECT_NE(Output.find(" STOP - Truss 4 has one node twice (input line 5)"), std::string::npos);
}

}  // namespace
