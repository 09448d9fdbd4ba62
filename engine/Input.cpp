// The engine's input reader: the line machinery (90 columns, kinds, section words, the ",0"
// filling, free-format values), the section loop with the echo, the title and control
// sections, nodes, coordinate systems and constraints.
#include "engine/Input.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/Dynamc.h"
#include "engine/Window.h"
#include "engine/util.h"

// The records below carry everything one input line leaves for the next. A reader copies the
// current fields into local arrays, lets ReadFreeValues overwrite what the line gives, and stores
// the arrays back, so a field doubles as the default of its own value. InputLineState holds the
// word, the kind and the counters of the section being read: ReadInputLine sets them first and the
// section readers then rely on them.
AnalysisControlRecord AnalysisControl;
NonlinearControlRecord NonlinearControl;
FrequencyControlRecord FrequencyControl;
DynamicControlRecord DynamicControl;
SpectrumControlRecord SpectrumControl;
HeatControlRecord HeatControl;
LoadCaseControlRecord LoadCaseControl;
LoadPresenceRecord LoadPresence;
LoadReaderHooksRecord LoadReaderHooks;
ModelCountsRecord ModelCounts;
// A system with number id sits at index id - 2, because 0, 1 and 2 are the built-in types. System
// 3 is therefore at index 1, and the highest number, MaxLocalSystems + 2, at the last index.
LocalSystemRecord LocalSystems[MaxLocalSystems + 1];
MultipointSetRecord MultipointSets[MaxMultipointSets + 1];
// Lines count from 1, each 80 characters with a terminator.
char TitleLines[MaxTitleLines + 1][81];
int32_t TitleLineCount = 0;
InputArraysRecord InputArrays;
InputLineStateRecord InputLineState;

namespace {

// Section words, compared on their first four characters.
const char SectionTable[14][6] = {"TITLE", "CSYS ", "NODE ", "CONST", "LOADS", "CONTR", "GPROP",
                                  "MPROP", "ELEME", "CURVE", "INITI", "PRINT", "PDISP", "END  "};
// A section code is the table index plus one. ReadInputLine switches on these codes (5 for LOADS,
// 6 for CONTR, 12 for PRINT), so reordering the table means changing that switch too.
constexpr int SectionCount = 14;

// Degrees to radians, arcsin(1) / 90.
const double DegreesToRadians = std::asin(1.0) / 90.0;

// Single-precision limits widened to double, as the readers compare with them.
constexpr double PrescribedLimit = static_cast<double>(1.0e-20f);
// Compared with squared lengths, so for a vector it stands for a length of 1.0e-15.
constexpr double AxisLimit = static_cast<double>(1.0e-30f);

// Current sub-block kind of the constraint section (1 nodal, 2 multipoint, 0 none).
int ConstraintKind = 0;

// The range runs from '#' to 'z'. Blanks, control characters, '!' and '"' fall below it, and '{'
// and bytes of 128 up fall above it. The cast to unsigned keeps those high bytes from turning
// negative where char is signed.
int IsSignificant(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u >= 35 && u <= 122;
}

// Only four characters count, so "MULTIPO" matches a keyword field that holds at most "MULTI".
int KeywordIs(const char* word) {
  return std::strncmp(InputLineState.Keyword, word, 4) == 0;
}

}  // namespace

// ---- free-format values -------------------------------------------------------------

namespace {

// The comma is left out because it carries meaning of its own: it separates values or marks a null
// one.
int IsSeparatorBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Digits with an optional sign; out of the 32-bit range, or longer than 40 characters, it is
// not an integer. Read where it stands, without a copy.
int ParseInteger(const char* s, int n, int32_t& out) {
  if (n <= 0 || n > 40) return 0;
  const char* p = s;
  const char* const end = s + n;
  const bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  if (p == end) return 0;
  int64_t v = 0;
  for (; p < end; ++p) {
    // The subtraction is unsigned, so a character below '0' wraps to a huge number and the one
    // test against 9 refuses both sides.
    const unsigned digit = static_cast<unsigned char>(*p) - static_cast<unsigned>('0');
    if (digit > 9) return 0;
    // The last step that can still run gives at most 10 * 2147483648 + 9, far inside 64 bits.
    // Longer digit strings cannot overflow, yet their remaining characters are still checked.
    if (v <= 2147483648LL) v = 10 * v + digit;   // once past the range it stays past it
  }
  if (negative) v = -v;
  // The range is tested after the sign is applied, so "-2147483648" is accepted and "2147483648"
  // is not.
  if (v > 2147483647LL || v < -2147483648LL) return 0;
  out = static_cast<int32_t>(v);
  return 1;
}

// The C library's reading of the token, the "D" exponent letter taken as "E".
int ParseRealCopy(const char* s, int n, double& out) {
  // ParseReal admits at most 60 characters, which leaves room here for the terminator. Any other
  // caller must keep that limit.
  char buf[64];
  std::memcpy(buf, s, static_cast<size_t>(n));
  buf[n] = '\0';
  for (char* q = buf; *q; ++q)
    if (*q == 'd' || *q == 'D') *q = 'E';   // exponent letter of double constants
  char* end = nullptr;
  double v = std::strtod(buf, &end);
  // The whole token must be used up: "1.5E" leaves its letter behind and is refused. So is
  // "1E999", which overflows to infinity.
  if (end == buf || *end != '\0' || !std::isfinite(v)) return 0;
  out = v;
  return 1;
}

// A real of at most 60 characters of digits, signs, point and exponent letters, all of it read
// as strtod reads it. from_chars reads the same numbers to the same correctly rounded value
// without a copy; what it leaves (a leading "+", a "D" exponent, a result out of range, a
// token it does not take whole) goes to strtod, which decides.
int ParseReal(const char* s, int n, double& out) {
  if (n <= 0 || n > 60) return 0;
  int letterD = 0;
  // Checking the characters first keeps out words such as "inf" and "nan" and hexadecimal numbers,
  // all of which strtod would accept.
  for (int i = 0; i < n; ++i) {
    const char c = s[i];
    if (c == 'd' || c == 'D') {
      // from_chars would stop at the letter, so "1.5D3" goes to the copy, where it becomes "1.5E3"
      // and reads as 1500.
      letterD = 1;
      continue;
    }
    if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e')) return 0;
  }
  if (!letterD && s[0] != '+') {
    // Most values are short decimals: at most 15 digits and a point, no exponent. Their digits
    // are an exact integer below 2^53 and their scale an exact power of ten, so one division
    // rounds them correctly, as strtod does.
    static const double scales[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = s + (s[0] == '-');
    int64_t m = 0;
    int digits = 0, decimals = -1;
    for (; p < s + n; ++p) {
      if (*p >= '0' && *p <= '9') {
        m = 10 * m + (*p - '0');
        // Leaving at the 16th digit keeps p short of the end even when that digit is the last one,
        // so the exact-division path below is not taken.
        if (++digits > 15) break;
        if (decimals >= 0) ++decimals;
      } else if (*p == '.' && decimals < 0) {
        decimals = 0;
      } else {
        break;
      }
    }
    if (p == s + n && digits > 0) {
      // For "-12.50", m is 1250 and decimals is 2, so 1250 / 100 gives 12.5 and the sign is put on
      // afterwards. Without a point, decimals is still -1 and the scale is 1.
      const double v = static_cast<double>(m) / scales[decimals < 0 ? 0 : decimals];
      out = s[0] == '-' ? -v : v;
      return 1;
    }
    double v = 0.0;
    const std::from_chars_result r = std::from_chars(s, s + n, v);
    if (r.ec == std::errc() && r.ptr == s + n && std::isfinite(v)) {
      out = v;
      return 1;
    }
  }
  return ParseRealCopy(s, n, out);
}

}  // namespace

// Returns how many values were taken, null ones included, and stops at the first missing or
// unreadable one; targets filled before that keep their new values and later ones are untouched.
// Integers and reals go to separate arrays, each in its own order, so the pattern "iri" fills
// ints[0], reals[0], ints[1]. With "iii", the text "5,,7" sets the first and third integers,
// leaves the second as it was, and returns 3.
int ReadFreeValues(const char* numbers, const char* pattern, int32_t* ints, double* reals,
                   int* tokenLengths) {
  const char* p = numbers;
  int read = 0, ki = 0, kr = 0;
  int afterValue = 0;   // a value was just read: one comma after it is its separator
  for (int v = 0; pattern[v]; ++v) {
    while (*p && IsSeparatorBlank(*p)) ++p;
    // This comma ends the value before it. Only a further comma marks a null value, so "5,7" holds
    // two values and "5,,7" three.
    if (afterValue && *p == ',') {
      ++p;
      while (*p && IsSeparatorBlank(*p)) ++p;
    }
    afterValue = 0;
    if (!*p) return read;   // end of the text: the rest is missing
    if (*p == ',') {         // null value: the target keeps what it had
      ++p;
      if (tokenLengths) tokenLengths[v] = 0;
      // The counter moves on for a null value too, otherwise the values after it would land one
      // place early.
      if (pattern[v] == 'i') ++ki; else ++kr;
      ++read;
      continue;
    }
    const char* start = p;
    while (*p && !IsSeparatorBlank(*p) && *p != ',') ++p;
    int n = static_cast<int>(p - start);
    if (pattern[v] == 'i') {
      int32_t x = 0;
      if (!ParseInteger(start, n, x)) return read;
      ints[ki++] = x;
    } else {
      double x = 0.0;
      if (!ParseReal(start, n, x)) return read;
      reals[kr++] = x;
    }
    if (tokenLengths) tokenLengths[v] = n;
    ++read;
    afterValue = 1;
  }
  return read;
}

// Fills the leading integers of the array, at most 63 of them, since the pattern buffer needs one
// place for its terminator.
int ReadFreeIntegers(const char* numbers, int32_t* values, int count) {
  char pattern[64];
  if (count < 0) count = 0;
  if (count > 63) count = 63;
  std::memset(pattern, 'i', static_cast<size_t>(count));
  pattern[count] = '\0';
  return ReadFreeValues(numbers, pattern, values, nullptr);
}

// ---- stops naming the input line ------------------------------------------------------

void StopInputLine(const char* what) {
  char text[200];
  std::snprintf(text, sizeof text, " STOP - %s (input line %d)", what,
                static_cast<int>(InputLineState.LineNumber));
  StopRun(text);
}

// Checks the first and the last member of a series before anything is stored. The members between
// them lie between these two, so two tests cover the series.
void StopSeriesOutside(const char* what, int k, int k2, int inc, int capacity) {
  const char* name = std::strcmp(what, "element") == 0 ? "Element" : "Node";
  char text[200];
  if (k < 1 || k > capacity) {
    std::snprintf(text, sizeof text, "%s number %d is outside the %s capacity 1 to %d", name, k, what, capacity);
    StopInputLine(text);
  }
  // When the increment is zero or leads away from k2, there is no series beyond k, which has
  // already been checked. This also keeps the division below from dividing by zero.
  if (!((k2 > k && inc > 0) || (k2 < k && inc < 0))) return;
  // The 64-bit arithmetic prevents overflow with extreme numbers. For 1 to 10 by 4 the quotient 9
  // / 4 is 2, so the last member is 1 + 8 = 9, not 10.
  const int64_t last = int64_t(k) + (int64_t(k2) - k) / inc * inc;   // the member nearest K2
  if (last >= 1 && last <= capacity) return;
  std::snprintf(text, sizeof text, "%s %lld of the series %d to %d by %d is outside the %s capacity 1 to %d", name,
                static_cast<long long>(last), k, k2, inc, what, capacity);
  StopInputLine(text);
}

void WarnSeriesMember(const char* what, int member, int k, int k2, int inc) {
  char text[200];
  if (member == k)
    std::snprintf(text, sizeof text, " Warning - input line %d: %s %d is not in the model; the line is not stored",
                  static_cast<int>(InputLineState.LineNumber), what, member);
  else
    std::snprintf(text, sizeof text,
                  " Warning - input line %d: %s %d of the series %d to %d by %d is not in the model; the series ends"
                  " there",
                  static_cast<int>(InputLineState.LineNumber), what, member, k, k2, inc);
  WriteUnitLine(UnitListing, text);
}

// ---- the line machinery ---------------------------------------------------------------

int SplitInputLine(const char* line, char* numbers, char* keyword, int& kind) {
  // Returns 1 for a line with nothing to read and 0 otherwise. The line must offer all 90 columns,
  // since no terminator is looked for. keyword needs 6 characters and numbers needs NumbersLength
  // + 1.
  std::memcpy(keyword, "     ", 6);
  std::memset(numbers, ' ', NumbersLength);
  numbers[NumbersLength] = '\0';
  kind = 0;
  int first = -1;
  for (int i = 0; i < InputColumns; ++i)
    if (IsSignificant(line[i])) {
      first = i;
      break;
    }
  if (first < 0) return 1;
  // Two stars open a comment line. This must be tested before the single star, which opens a
  // section.
  if (line[first] == '*' && first + 1 < InputColumns && line[first + 1] == '*') return 1;
  if (line[first] == '*') kind = 1;
  if (line[first] == '#') kind = 2;
  int from = 0;
  if (kind != 0) {
    int filled = 0;
    int i = first + 1;
    // The word ends at a comma, or at a blank directly followed by something other than a blank or
    // comma. In "*NODE 1,2" the blank in column 6 ends it and the numbers text begins with "1,2".
    // In "*CONTR ,3" the blank is passed over and the comma ends it. Without such an end, the
    // numbers start at column 21.
    int stop = 19;   // the scan ends at column 20 at most
    for (; i <= stop && i < InputColumns; ++i) {
      char c = line[i];
      if (c == ',') break;
      if (c == ' ' && i + 1 < InputColumns && line[i + 1] != ' ' && line[i + 1] != ',') break;
      // Characters past the fifth are dropped but still scanned, because the end of a longer word
      // has to be found.
      if (filled < 5) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        keyword[filled++] = c;
      }
    }
    if (i > stop) i = stop;
    // The character that ended the word is skipped. Were its comma kept, it would read as a null
    // first value.
    from = i + 1;
  }
  if (from < InputColumns) std::memcpy(numbers, line + from, static_cast<size_t>(InputColumns - from));
  return 0;
}

// Blanks inside a name count and trailing ones do not: "AB C  " gives 4. An entirely blank name
// still gives 1, and at most 40 characters are looked at.
void TrimmedNameLength(const char* name, int& length) {
  length = 1;
  for (int i = 0; i < 40 && name[i]; ++i)
    if (name[i] != ' ') length = i + 1;
}

// The extension must supply four characters, because exactly four are copied. The name is cut to
// 35, so a buffer of 40 characters holds the longest result with its terminator.
void MakeFileName(char* name, int trimmedLength, const char* extension) {
  if (trimmedLength < 0) trimmedLength = 0;
  if (trimmedLength > 35) trimmedLength = 35;
  std::memcpy(name + trimmedLength, extension, 4);
  name[trimmedLength + 4] = '\0';
}

namespace {

// The message replaces the numbers text, so the caller that gets the return value 2 finds it
// there.
void StoreLoadCaseError(char* numbers) {
  const char* text = " ERROR - Load cases exceed the limitation ";
  std::memset(numbers, ' ', NumbersLength);
  std::memcpy(numbers, text, std::strlen(text));
  numbers[NumbersLength] = '\0';
  ShowStatus(text, 11, 8);
  WriteUnitLine(UnitListing, text);
  // Cases were dropped: the run goes on with what was read, but is not a success.
  ErrorFlag = 1;
}

// Opens a load slot when the case number changes. Returns 1 when the line is dealt with and 2 when
// the case was refused.
int ReadLoadsSectionLine(char* numbers) {
  int32_t caseNumber = 1;
  if (AnalysisControl.MODEX != 3) {
    int32_t v = 0;
    // On a section line without a number the filling makes the first value null, so v stays 0 and
    // the case becomes 1 below.
    if (ReadFreeIntegers(numbers, &v, 1) < 1) return 1;
    caseNumber = v;
  }
  if (caseNumber == 0) caseNumber = 1;
  LoadCaseControlRecord& lc = LoadCaseControl;
  // A repeated section for the current case goes on in the slot it already has: cases 1, 1, 2 open
  // slots 1 and 2. The test for zero slots makes the first section open one whatever CurrentCase
  // holds.
  if (caseNumber != lc.CurrentCase || lc.NUMLC == 0) {
    lc.NUMLC += 1;
    if (lc.NUMLC > MaxLoadSlots || caseNumber > MaxLoadCaseNumber || caseNumber < 1) {
      // The count is taken back, so a refused case leaves NUMLC at the number of slots actually
      // filled.
      lc.NUMLC -= 1;
      StoreLoadCaseError(numbers);
      return 2;
    }
    lc.CaseNumbers[lc.NUMLC] = caseNumber;
    lc.CurrentCase = caseNumber;
    // The hook gets the slot number, not the case number, and runs once both are recorded.
    if (LoadReaderHooks.StartCaseSlot) LoadReaderHooks.StartCaseSlot(lc.NUMLC);
  }
  return 1;
}

void ReadControlSectionLine(const char* numbers) {
  int32_t v[9] = {AnalysisControl.MODEX,   AnalysisControl.IRENM, AnalysisControl.ISTRS,
                  AnalysisControl.InputPrintFlag, AnalysisControl.IPDLT, AnalysisControl.IPSTF,
                  AnalysisControl.IHMDX,   AnalysisControl.ITHSP, AnalysisControl.SoftSpringFlag};
  double r = AnalysisControl.SoftSpringValue;
  // Values left off the line arrive as 0 through the filling, not as the earlier settings: "*CONTR
  // 3" sets the mode to 3 and the other nine fields to 0. Only a null value keeps what the record
  // had.
  ReadFreeValues(numbers, "iiiiiiiiir", v, &r);
  if (v[0] < 0 || v[0] > 8) {
    char what[96];
    std::snprintf(what, sizeof what, "Solution mode %d is not a mode of the engine (0 to 8)", v[0]);
    StopInputLine(what);
  }
  AnalysisControl.MODEX = v[0];
  AnalysisControl.IRENM = v[1];
  AnalysisControl.ISTRS = v[2];
  AnalysisControl.InputPrintFlag = v[3];
  AnalysisControl.IPDLT = v[4];
  AnalysisControl.IPSTF = v[5];
  AnalysisControl.IHMDX = v[6];
  AnalysisControl.ITHSP = v[7];
  AnalysisControl.SoftSpringFlag = v[8];
  AnalysisControl.SoftSpringValue = r;
}

}  // namespace

namespace {

// Enough ",0" pairs to fill the numbers text from its first column.
const char ZeroPairs[] =
    ",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
static_assert(sizeof ZeroPairs - 1 >= NumbersLength, "the filling covers the numbers text");

// Columns 1 to the last significant character of the first 90 columns of the numbers text (0
// when none is). Eight blanks at a time over the blank tail of a short line.
int LastSignificantColumn(const char* numbers) {
  // The text is searched from the right. A block that is not all blank may still hold only
  // insignificant characters such as tabs, so the second loop goes on below that block if need be.
  // All bytes of the pattern are equal, so byte order does not matter.
  int i = InputColumns;
  const uint64_t blanks = 0x2020202020202020ULL;
  for (; i >= 8; i -= 8) {
    uint64_t word;
    std::memcpy(&word, numbers + i - 8, sizeof word);
    if (word != blanks) break;
  }
  for (; i >= 1; --i)
    if (IsSignificant(numbers[i - 1])) return i;
  return 0;
}

}  // namespace

// Section lines of "*MPROP" and "*GPROP" (in Input2.cpp).
void ReadMaterialSectionLine(const char* numbers);
void ReadPropertySectionLine(const char* numbers);

// Prepares one line for its section reader. A return of 0 means the caller still has to act on the
// line, 1 that it is finished, and 2 that a load case was refused. sectionCode goes in and out: a
// section line sets it, and the lines that follow depend on its value being passed back in.
int ReadInputLine(int& sectionCode, int tableLength, const char* line, char* numbers) {
  int kind = 0;
  if (SplitInputLine(line, numbers, InputLineState.Keyword, kind)) return 1;
  InputLineState.LineKind = kind;
  if (kind == 1) {
    for (int& w : InputLineState.SectionState) w = 0;
    sectionCode = 0;
    ConstraintKind = 0;
    // A word that is not found leaves the code at 0.
    for (int k = 0; k < tableLength && k < SectionCount; ++k)
      if (std::strncmp(InputLineState.Keyword, SectionTable[k], 4) == 0) {
        sectionCode = k + 1;
        break;
      }
  }
  InputLineState.SectionCode = sectionCode;
  // The last word in use, END when the table length is 14, returns before any filling, so its
  // numbers text stays as it was split.
  if (sectionCode >= tableLength) return 0;
  // Title text is taken whole from the original line. A title that begins with '#' would otherwise
  // lose its first word to the keyword, and the filling would add zeros to the text.
  if (sectionCode == 1) {
    if (kind == 1) return 1;
    std::memset(numbers, ' ', NumbersLength);
    std::memcpy(numbers, line, InputColumns);
  } else {
    const int last = LastSignificantColumn(numbers);
    // Only whole pairs are copied, so no lone comma ends the text; an odd place left over stays
    // blank. A line "5" becomes "5,0,0,...", so values not written read as 0. A trailing comma, as
    // in "5,", makes the next value null instead.
    std::memcpy(numbers + last, ZeroPairs, static_cast<size_t>((NumbersLength - last) / 2 * 2));
  }
  numbers[NumbersLength] = '\0';
  // Data lines and '#' lines go back to the caller. Below this point only section lines remain,
  // whose own values are read here.
  if (kind != 1) return 0;
  switch (sectionCode) {
    case 5:
      return ReadLoadsSectionLine(numbers);
    case 6:
      ReadControlSectionLine(numbers);
      break;
    case 7:
      ReadPropertySectionLine(numbers);
      break;
    case 8:
      ReadMaterialSectionLine(numbers);
      break;
    case 12: {
      int32_t v[4] = {AnalysisControl.PrintOptions[0], AnalysisControl.PrintOptions[1],
                      AnalysisControl.PrintOptions[2], AnalysisControl.PrintOptions[3]};
      ReadFreeIntegers(numbers, v, 4);
      for (int k = 0; k < 4; ++k) AnalysisControl.PrintOptions[k] = v[k];
      break;
    }
    default:
      break;
  }
  return 1;
}

// ---- title and control ------------------------------------------------------------------

void ReadTitle(const char* numbers, int, int) {
  // The counter is cleared by each section line, so it numbers the lines of the current title
  // section only.
  int32_t& counter = InputLineState.SectionState[0];
  if (counter >= MaxTitleLines) return;   // no room for a sixth line
  counter += 1;
  TitleLineCount = counter;
  std::memset(TitleLines[counter], ' ', 80);
  std::memcpy(TitleLines[counter], numbers, 80);
  TitleLines[counter][80] = '\0';
}

namespace {

// A count of the control lines outside the range that the analysis commands of the set-up
// program accept stops the run at its input line.
int CountInRange(int32_t value, int32_t low, int32_t high, const char* what) {
  if (value >= low && value <= high) return 1;
  char text[160];
  std::snprintf(text, sizeof text, "%s must be from %d to %d, not %d", what, static_cast<int>(low),
                static_cast<int>(high), static_cast<int>(value));
  StopInputLine(text);
  return 0;
}

}  // namespace

void ReadControlData(const char* numbers, int, int) {
  AnalysisControlRecord& c = AnalysisControl;
  // A negative kind means no control line has been read yet, so the solution mode decides how the
  // first one is read. The kind is kept because a field analysis can change it for the line that
  // follows.
  if (c.ContinuationKind < 0) c.ContinuationKind = c.MODEX;
  const int kind = c.ContinuationKind;
  int ok = 0;
  if (kind == 0) {
    NonlinearControlRecord& n = NonlinearControl;
    int32_t iv[5] = {n.MaterialNonlinear, n.GeometricNonlinear, n.NLSTP, n.NAUTO, n.ITERN};
    double rv[3] = {n.CTOL, n.StartTime, n.EndTime};
    ok = ReadFreeValues(numbers, "iiiiirrr", iv, rv) == 8;
    // The values are stored even when the line was not read completely; the checks and defaults
    // below run only for a complete line.
    n.MaterialNonlinear = iv[0]; n.GeometricNonlinear = iv[1]; n.NLSTP = iv[2];
    n.NAUTO = iv[3]; n.ITERN = iv[4];
    n.CTOL = rv[0]; n.StartTime = rv[1]; n.EndTime = rv[2];
    ok = ok && CountInRange(n.NLSTP, 0, 100000, "The number of load steps") &&
         CountInRange(n.NAUTO, 0, 100000, "The number of automatic refinements") &&
         CountInRange(n.ITERN, 0, 100000, "The number of iterations of a load step");
    if (ok) {
      // Zeros, which is what omitted values become, are turned into usable settings here: one
      // step, a tolerance of 1.0e-5 and a time span ending at 1.
      if (n.NLSTP == 0) n.NLSTP = 1;
      if (n.CTOL < SmallLimit) n.CTOL = static_cast<double>(1.0e-5f);
      if (n.MaterialNonlinear > 0 || n.GeometricNonlinear > 0) n.NonlinearFlag = 1;
      if (n.StartTime <= 0.0) n.StartTime = 0.0;
      if (n.EndTime <= 0.0) n.EndTime = 1.0;
    }
  } else if (kind == 1) {
    FrequencyControlRecord& f = FrequencyControl;
    int32_t iv[4] = {f.NROOT, f.MITER, f.IFSH, f.IPMS};
    double rv[2] = {f.RTOL, f.FSHT};
    // The line gives NROOT, MITER, RTOL, IFSH, FSHT, IPMS, while iv and rv each hold their own
    // kind in that order. A change to the pattern must be matched in both arrays and in the
    // storing below.
    ok = ReadFreeValues(numbers, "iiriri", iv, rv) == 6;
    f.NROOT = iv[0]; f.MITER = iv[1]; f.IFSH = iv[2]; f.IPMS = iv[3];
    f.RTOL = rv[0]; f.FSHT = rv[1];
    ok = ok && CountInRange(f.NROOT, 0, 1000, "The number of eigenvalues") &&
         CountInRange(f.MITER, 0, 100000, "The number of subspace iterations");
    if (ok) {
      if (f.IFSH != 1) f.FSHT = 0.0;
      // The square keeps the sign of FSHT: 2 gives 4 and -3 gives -9. Unless IFSH is 1, FSHT was
      // just set to zero and there is no shift.
      f.EigenShift = f.FSHT > 0.0 ? f.FSHT * f.FSHT : -(f.FSHT * f.FSHT);
    }
  } else if (kind == 2) {
    FrequencyControlRecord& f = FrequencyControl;
    int32_t iv[2] = {f.MITER, f.IPMS};
    double rv[1] = {f.RTOL};
    ok = ReadFreeValues(numbers, "iri", iv, rv) == 3;
    f.MITER = iv[0]; f.IPMS = iv[1]; f.RTOL = rv[0];
    ok = ok && CountInRange(f.MITER, 0, 2000, "The number of buckling iterations");
  } else if (kind == 3) {
    DynamicControlRecord& d = DynamicControl;
    int32_t iv[1] = {d.TimeSteps};
    double rv[4] = {d.StartTime, d.EndTime, d.DampingAlpha, d.DampingBeta};
    ok = ReadFreeValues(numbers, "rrirr", iv, rv) == 5;
    d.TimeSteps = iv[0];
    d.StartTime = rv[0]; d.EndTime = rv[1]; d.DampingAlpha = rv[2]; d.DampingBeta = rv[3];
    ok = ok && CountInRange(d.TimeSteps, 0, 99999, "The number of time steps of the dynamic analysis");
    if (ok) {
      if (d.TimeSteps < 1) d.TimeSteps = 1;
      // The step count was raised to at least 1 above, so this cannot divide by zero. From 0 to 2
      // in 100 steps gives 0.02.
      d.DeltaT = (d.EndTime - d.StartTime) / d.TimeSteps;
      // Cleared first, so the flag is set only when the constants were computed for this step.
      d.ConstantsSet = 0;
      if (d.DeltaT >= SmallLimit) {
        const double dt = d.DeltaT;
        // With 0.5 and 0.25 this is the constant average acceleration form of the Newmark method.
        d.NewmarkDelta = 0.5;
        d.NewmarkBeta = 0.25;
        NewmarkConstants(dt, d.A);
        d.ConstantsSet = 1;
      } else {
        // No step to integrate with: refuse the line rather than leave the constants undefined.
        StopInputLine("The time step of the dynamic analysis is below 1.0E-20: the ending time must come after the starting time");
      }
    }
  } else if (kind == 4) {
    FrequencyControlRecord& f = FrequencyControl;
    SpectrumControlRecord& s = SpectrumControl;
    // Cleared before it serves as its own default, so a null value gives 0 and not the mode of an
    // earlier line.
    s.FavouredMode = 0;
    int32_t iv[3] = {f.NROOT, s.BaseMotionType, s.FavouredMode};
    double rv[4] = {s.ModalDamping, s.BaseX, s.BaseY, s.BaseZ};
    ok = ReadFreeValues(numbers, "irrrrii", iv, rv) == 7;
    f.NROOT = iv[0]; s.BaseMotionType = iv[1]; s.FavouredMode = iv[2];
    s.ModalDamping = rv[0]; s.BaseX = rv[1]; s.BaseY = rv[2]; s.BaseZ = rv[3];
    if (ok) {
      // The per-mode tables of the combination hold 50 modes; the modal factor is defined for
      // acceleration, velocity and displacement spectra only.
      if (f.NROOT > 50) StopInputLine("A response spectrum combines at most 50 modes");
      if (s.BaseMotionType < 0 || s.BaseMotionType > 2)
        StopInputLine("The spectral quantity of a response spectrum must be 0 (acceleration), 1 (velocity) or 2 (displacement)");
      // A direction shorter than about 3.2e-4 counts as not given, and motion along both x and y
      // is taken instead.
      if (s.BaseX * s.BaseX + s.BaseY * s.BaseY + s.BaseZ * s.BaseZ <=
          static_cast<double>(1.0e-7f)) {
        s.BaseX = 1.0;
        s.BaseY = 1.0;
      }
      if (LoadReaderHooks.OpenSpectrumCase) {
        LoadReaderHooks.OpenSpectrumCase();
      } else {
        // The spectrum results take slot 51; the load reader writes its zero records.
        LoadCaseControl.NUMLC += 1;
        if (LoadCaseControl.NUMLC <= MaxLoadSlots) LoadCaseControl.CaseNumbers[LoadCaseControl.NUMLC] = 51;
        LoadCaseControl.CurrentCase = 51;
      }
    }
  } else if (kind == 5) {
    HeatControlRecord& h = HeatControl;
    int32_t iv[5] = {h.NHTS, h.ITMNL, h.IRDNL, h.MTITER, h.TemperatureUnit};
    double rv[2] = {h.DLTA, h.CTOL};
    ok = ReadFreeValues(numbers, "iriiiri", iv, rv) == 7;
    h.NHTS = iv[0]; h.ITMNL = iv[1]; h.IRDNL = iv[2]; h.MTITER = iv[3]; h.TemperatureUnit = iv[4];
    h.DLTA = rv[0]; h.CTOL = rv[1];
    ok = ok && CountInRange(h.NHTS, 0, 99999, "The number of time steps of the field analysis") &&
         CountInRange(h.MTITER, 0, 1000, "The number of iterations of the field analysis");
  } else {
    return;   // kinds 6, 7, 8 read nothing
  }
  if (!ok) return;
  // Reached after any complete line of kinds 0 to 5, so a zero root count becomes 1 whichever
  // analysis was read.
  if (FrequencyControl.NROOT < 1) FrequencyControl.NROOT = 1;
  if (kind == 5) {
    HeatControlRecord& h = HeatControl;
    if (h.DLTA < 0.0) h.DLTA = -h.DLTA;
    if (h.NHTS < 1) h.NHTS = 0;
    // A step length of practically zero turns off time stepping, whatever number of steps was
    // given.
    if (h.DLTA < SmallLimit) h.NHTS = 0;
    // Makes the next control line read as the kind in IHMDX. With mode 5 and IHMDX 0, the first
    // line holds the field settings and the second the nonlinear ones.
    if (c.IHMDX != 5) c.ContinuationKind = c.IHMDX;
  }
}

// ---- coordinate systems ---------------------------------------------------------------

namespace {

// Axes of the plane through three points, rows x, y, z of `axes` (by columns); the axes are
// left as they were when the points lie on one line. Stands in for the element library's
// local-axis routine, which computes the same triad.
void CsysAxesFromPoints(const double* a, const double* b, const double* c, double* axes) {
  // The first point is the origin, the second lies on the x axis and the third fixes the plane.
  // The points (0,0,0), (2,0,0), (0,3,0) give z = (0,0,6), scaled to (0,0,1), and y = (0,1,0).
  double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  double z[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  double zz = z[0] * z[0] + z[1] * z[1] + z[2] * z[2];
  if (zz <= AxisLimit) return;
  double zl = std::sqrt(zz);
  for (double& x : z) x /= zl;
  double uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
  if (uu > AxisLimit) {
    double ul = std::sqrt(uu);
    for (double& x : u) x /= ul;
  }
  // z and u have unit length and are perpendicular here, so y needs no scaling. The order z by u
  // makes the axes right-handed.
  double y[3] = {z[1] * u[2] - z[2] * u[1], z[2] * u[0] - z[0] * u[2], z[0] * u[1] - z[1] * u[0]};
  for (int col = 0; col < 3; ++col) {
    // axes[k * 3 + r] is global component k of local axis r. The node and transformation code
    // index it the same way.
    axes[col * 3 + 0] = u[col];
    axes[col * 3 + 1] = y[col];
    axes[col * 3 + 2] = z[col];
  }
}

}  // namespace

void ReadCoordinateSystems(const char* numbers, int, int) {
  int32_t iv[2] = {0, 0};
  double p[9] = {};
  // Omitted values have been filled with zeros, so a count below 11 points to a token that could
  // not be read; the line is then passed over.
  if (ReadFreeValues(numbers, "iirrrrrrrrr", iv, p) < 11) return;
  const int id = iv[0];
  if (id <= 2) return;
  if (id > MaxLocalSystems + 2) {
    char what[96];
    std::snprintf(what, sizeof what, "Coordinate system %d exceeds the limit of %d", id,
                  MaxLocalSystems + 2);
    StopInputLine(what);
  }
  LocalSystemRecord& s = LocalSystems[id - 2];
  // An unknown type becomes 0, so a system that was read has a type of 0 to 2. ReadNodes takes a
  // negative type to mean not defined.
  s.Type = (iv[1] >= 0 && iv[1] <= 2) ? iv[1] : 0;
  CsysAxesFromPoints(p, p + 3, p + 6, s.Axes);
  s.Origin[0] = p[0];
  s.Origin[1] = p[1];
  s.Origin[2] = p[2];
}

// Builds the 3 by 3 matrix whose rows are the nodal directions at a point given in global
// coordinates. For a user system, mode 1 leaves the directions relative to that system's axes and
// other modes turn them into global components. Systems above the limit give the identity.
void TransformNodalVector(int system, const double* point, int mode, double* T) {
  for (int k = 0; k < 9; ++k) T[k] = 0.0;
  double p[3] = {point[0], point[1], point[2]};
  int type = system;
  const LocalSystemRecord* local = nullptr;
  if (system > 2) {
    if (system <= MaxLocalSystems + 2) local = &LocalSystems[system - 2];
    type = local ? local->Type : 0;
    if (local) {
      double d[3] = {point[0] - local->Origin[0], point[1] - local->Origin[1],
                     point[2] - local->Origin[2]};
      // Each coordinate is the offset from the origin projected on one axis, which inverts the
      // step ReadNodes uses to reach global coordinates.
      for (int r = 0; r < 3; ++r)
        p[r] = local->Axes[0 * 3 + r] * d[0] + local->Axes[1 * 3 + r] * d[1] +
               local->Axes[2 * 3 + r] * d[2];
    }
  }
  double rows[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  if (type == 1) {
    double r = std::sqrt(p[0] * p[0] + p[1] * p[1]);
    double c = 1.0, s = 0.0;
    // On the axis the angle is undefined, so angle 0 is used and the directions stay along x and
    // y. Elsewhere a point (3,4,0) gives c = 0.6 and s = 0.8, a first direction of (0.6, 0.8, 0).
    if (r > SmallLimit) {
      c = p[0] / r;
      s = p[1] / r;
    }
    double t[3][3] = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};
    std::memcpy(rows, t, sizeof rows);
  } else if (type == 2) {
    double R = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    double sf = 1.0, cf = 0.0, c = 1.0, s = 0.0;
    if (R > SmallLimit) {
      sf = p[2] / R;
      // Rounding can bring sf * sf slightly above 1, so the difference is held at zero before the
      // root.
      cf = std::sqrt(std::max(0.0, 1.0 - sf * sf));
      // Near the poles the longitude is undefined and the division would blow up, so longitude 0
      // is kept.
      if (cf > SmallLimit) {
        c = p[0] / (cf * R);
        s = p[1] / (cf * R);
      }
    }
    // The rows point outward, toward growing longitude and toward growing elevation. Elevation is
    // measured from the xy plane, as in ReadNodes.
    double t[3][3] = {{cf * c, cf * s, sf}, {-s, c, 0}, {-sf * c, -sf * s, cf}};
    std::memcpy(rows, t, sizeof rows);
  }
  if (local && mode != 1) {
    // T R: nodal directions in global components.
    double out[3][3];
    for (int r = 0; r < 3; ++r)
      for (int col = 0; col < 3; ++col) {
        double sum = 0.0;
        for (int k = 0; k < 3; ++k) sum += rows[r][k] * local->Axes[col * 3 + k];
        out[r][col] = sum;
      }
    std::memcpy(rows, out, sizeof rows);
  }
  // T is stored by columns, so row r, column col goes to T[col * 3 + r].
  for (int r = 0; r < 3; ++r)
    for (int col = 0; col < 3; ++col) T[col * 3 + r] = rows[r][col];
}

// ---- nodes ------------------------------------------------------------------------------

void ReadNodes(const char* numbers, int, int) {
  int32_t iv[4] = {0, 0, 0, 0};
  double rv[6] = {};
  // The line gives the node, its system, three coordinates, the last node, the increment and three
  // coordinate steps.
  if (ReadFreeValues(numbers, "iirrriirrr", iv, rv) < 10) return;
  int nd = iv[0];
  const int cs = iv[1], nd2 = iv[2], inc = iv[3];
  double x1 = rv[0], x2 = rv[1], x3 = rv[2];
  const double d1 = rv[3], d2 = rv[4], d3 = rv[5];
  int type = cs;
  const LocalSystemRecord* local = nullptr;
  if (cs > 2) {
    // The limit is tested first, so the table is not indexed beyond its end.
    if (cs > MaxLocalSystems + 2 || LocalSystems[cs - 2].Type < 0) {
      char what[120];
      std::snprintf(what, sizeof what, "Node %d uses coordinate system %d, which is not defined",
                    nd, cs);
      StopInputLine(what);
    }
    local = &LocalSystems[cs - 2];
    type = local->Type;
  }
  if (type < 0 || type > 2) type = 0;
  // Must come before the loop, which writes to the node arrays without testing the numbers again.
  StopSeriesOutside("node", nd, nd2, inc, ProblemSizes.N);
  for (;;) {
    if (nd > ModelCounts.HighestNode) ModelCounts.HighestNode = nd;
    ModelCounts.NUMNP += 1;
    // Zero marks the node as defined. The constraint readers accept nodes whose value is not
    // negative, so nodes have to be read before them.
    NodeExistence(nd) = 0;
    double x = x1, y = x2, z = x3;
    // Angles are in degrees: x1 = 2 and x2 = 90 give the point (0, 2).
    if (type == 1) {
      const double t = x2 * DegreesToRadians;
      x = x1 * std::cos(t);
      y = x1 * std::sin(t);
      z = x3;
    } else if (type == 2) {
      // x2 is the longitude and x3 the elevation above the xy plane, not the angle from the z
      // axis: 1, 0, 90 gives (0, 0, 1).
      const double t = x2 * DegreesToRadians, f = x3 * DegreesToRadians;
      x = x1 * std::cos(t) * std::cos(f);
      y = x1 * std::sin(t) * std::cos(f);
      z = x1 * std::sin(f);
    }
    if (local) {
      double g[3];
      for (int k = 0; k < 3; ++k)
        g[k] = local->Origin[k] + x * local->Axes[k * 3 + 0] + y * local->Axes[k * 3 + 1] +
               z * local->Axes[k * 3 + 2];
      x = g[0];
      y = g[1];
      z = g[2];
    }
    NodeCoordinate(nd, 0) = x;
    NodeCoordinate(nd, 1) = y;
    NodeCoordinate(nd, 2) = z;
    if (!NextSeriesMember(nd, nd2, inc, &nd)) return;
    // The steps are added in the system's own coordinates and converted afterwards, so a series
    // can follow an arc. With radius 5, an angle step of 10 and nodes 1 to 10 by 1, node 10 lies
    // at 90 degrees.
    x1 += d1;
    x2 += d2;
    x3 += d3;
  }
}

// ---- constraints ----------------------------------------------------------------------

void DecodeDofCode(int code, int* codes, int count, int& digits) {
  // The digits are placed from the right: 110 with six places gives 0,0,0,1,1,0 and digits = 3.
  // Leading zeros are lost in the integer and so not counted. The code must not be negative, or
  // the remainders would be negative as well.
  for (int k = 0; k < count; ++k) codes[k] = 0;
  digits = 0;
  int place = count - 1;
  while (digits < count && code != 0 && place >= 0) {
    codes[place--] = code % 10;
    code /= 10;
    ++digits;
  }
}

namespace {

void ReadNodalConstraintLine(const char* numbers) {
  int32_t iv[5] = {0, 0, 0, 0, 0};
  double v[6] = {};
  int lengths[11] = {};
  // The line gives the node, the system, the code, the last node, the increment and six prescribed
  // values. The token lengths are kept because the integer alone cannot show leading zeros.
  if (ReadFreeValues(numbers, "iiiiirrrrrr", iv, v, lengths) < 11) return;
  int nd = iv[0];
  const int csys = iv[1], idcode = iv[2], nd2 = iv[3], inc = iv[4];
  if (csys < 0 || csys > MaxLocalSystems + 2) {
    char what[120];
    std::snprintf(what, sizeof what, "Constraint coordinate system %d of node %d is outside 0 to %d",
                  csys, nd, MaxLocalSystems + 2);
    StopInputLine(what);
  }
  if (idcode < 0) {
    char what[96];
    std::snprintf(what, sizeof what, "Constraint code %d of node %d is not a code", idcode, nd);
    StopInputLine(what);
  }
  int codes[6];
  int digits = 0;
  DecodeDofCode(idcode, codes, 6, digits);
  // A code written with all six characters is a full code, leading zeros included.
  if (lengths[2] >= 6) digits = 6;
  const int dof = ModelCounts.ModelDofCount;
  // Short codes stand at the right end of the six places and are moved to the front. In a model
  // with 2 freedoms, 110 takes its first two digits and gives 1,1, and 11 gives 1,1 as well.
  // Longer codes keep their places.
  if (dof == 2) {
    if (digits == 3) {
      int a = codes[3], b = codes[4];
      for (int& c : codes) c = 0;
      codes[0] = a;
      codes[1] = b;
    } else if (digits <= 2) {
      int a = codes[4], b = codes[5];
      for (int& c : codes) c = 0;
      codes[0] = a;
      codes[1] = b;
    }
  } else if (dof == 3 && digits <= 3) {
    int a = codes[3], b = codes[4], c6 = codes[5];
    for (int& c : codes) c = 0;
    codes[0] = a;
    codes[1] = b;
    codes[2] = c6;
  }
  for (int k = 0; k < 6; ++k)
    if (ModelCounts.DefaultCodes[k] == 1) codes[k] = 1;
  ForInputSeries(nd, nd2, inc, "node", ProblemSizes.N, [](int n) { return NodeExistence(n) >= 0; }, [&](int nd) {
    NodeConstraintSystem(nd) = csys;
    int prescribed = 0;
    for (int k = 0; k < 6; ++k) {
      // A value that is not practically zero makes the freedom prescribed (code 2), whatever the
      // code on the line says. A prescribed value of 0 cannot be told from an omitted one and
      // leaves the code in charge.
      if (std::fabs(v[k]) >= PrescribedLimit) {
        ConstraintCode(nd, k) = 2;
        // A positive code from an earlier line stays, so several lines for one node add up and a
        // later 0 does not release it.
        ++prescribed;
      } else if (ConstraintCode(nd, k) <= 0) {
        ConstraintCode(nd, k) = codes[k];
      }
    }
    if (prescribed > 0) {
      int64_t at = ModelCounts.NextPrescribedPosition;
      // Each node with a prescribed value takes six places, one per freedom, zeros included. The
      // room is tested before the index is stored or the pool written.
      if (at + 6 > InputArrays.PrescribedPoolSize) StopInputLine("Prescribed displacements exceed the memory of the work array");
      NodePrescribedIndex(nd) = static_cast<int32_t>(at);
      for (int k = 0; k < 6; ++k) InputArrays.PrescribedPool[at + k] = v[k];
      ModelCounts.NextPrescribedPosition += 6;
    }
  });
}

void ReadMultipointNodes(const char* numbers) {
  // The '#' line left the set number in SectionState[2] and cleared the line counter in
  // SectionState[0]; both are needed here.
  const int s = InputLineState.SectionState[2];
  if (s < 1 || s > MaxMultipointSets) return;
  MultipointSetRecord& set = MultipointSets[s];
  if (set.K <= 0) return;
  int32_t& c = InputLineState.SectionState[0];
  // Each line carries up to seven nodes. With K = 10, the first line fills places 1 to 7 and the
  // second 8 to 10; a third would start at 15 and is ignored.
  const int first = 7 * c + 1;
  if (first > set.K) return;
  const int last = std::min(7 * c + 7, static_cast<int>(set.K));
  int32_t nodes[7] = {};
  ReadFreeIntegers(numbers, nodes, last - first + 1);
  for (int place = first; place <= last; ++place) {
    const int node = nodes[place - first];
    // The range is tested before NodeExistence is asked. A place with no number holds 0 and so
    // stops the run here as well.
    if (node < 1 || node > ProblemSizes.N || NodeExistence(node) < 0) {
      char what[120];
      std::snprintf(what, sizeof what, "Multipoint set %d: node %d is not defined", s, node);
      StopInputLine(what);
    }
    set.Nodes[place - 1] = node;
  }
  c += 1;
}

}  // namespace

void ReadConstraints(const char* numbers, int, int) {
  // A '#' line chooses the sub-block and sets it up; the data lines after it go to the reader of
  // that sub-block until another '#' line or a new section.
  if (InputLineState.LineKind == 2) {
    if (KeywordIs("NODAL")) {
      ConstraintKind = 1;
      int32_t d[6] = {0, 0, 0, 0, 0, 0};
      ReadFreeIntegers(numbers, d, 6);
      for (int k = 0; k < 6; ++k) {
        ModelCounts.DefaultCodes[k] = d[k];
        ModelCounts.GlobalSuppression[k] = d[k] == 1 ? 1 : 0;
      }
      ModelCounts.ModelDofCount = 6;
      // Suppressing the last three codes everywhere leaves 3 freedoms, and suppressing the third
      // as well leaves 2: "#NODAL 0,0,1,1,1,1" gives 2. This count decides how short constraint
      // codes are read, so the line must precede the nodal data.
      if (d[3] == 1 && d[4] == 1 && d[5] == 1) ModelCounts.ModelDofCount = d[2] == 1 ? 2 : 3;
    } else if (KeywordIs("MULTIPO")) {
      ConstraintKind = 2;
      int32_t v[8] = {0, 0, 0, 0, 0, 0, 0, 0};
      // Only the set number is read at first, because it selects the record to fill. The whole
      // line is read again once the number has been checked.
      if (ReadFreeIntegers(numbers, v, 1) < 1) return;
      const int s = v[0];
      if (s < 1 || s > MaxMultipointSets) {
        char what[96];
        std::snprintf(what, sizeof what, "Multipoint set %d is outside 1 to %d", s, MaxMultipointSets);
        StopInputLine(what);
      }
      MultipointSetRecord& set = MultipointSets[s];
      for (int32_t& f : set.Flags) f = 0;
      ReadFreeIntegers(numbers, v, 8);
      if (v[1] < 0 || v[1] > MaxMultipointNodes) {
        char what[96];
        std::snprintf(what, sizeof what, "Multipoint set %d has %d nodes (at most %d)", s, v[1],
                      MaxMultipointNodes);
        StopInputLine(what);
      }
      set.K = v[1];
      for (int k = 0; k < 6; ++k) set.Flags[k] = v[2 + k];
      ModelCounts.MultipointSetCount = s;
      ModelCounts.MultipointLinesRead += 1;
      // A '#' line does not clear the counters by itself, so without this the nodes of a second
      // set would start past place 7.
      InputLineState.SectionState[0] = 0;
      InputLineState.SectionState[2] = s;
    } else {
      // After an unknown word, data lines are ignored until a known one follows.
      ConstraintKind = 0;
    }
    return;
  }
  if (ConstraintKind == 1) ReadNodalConstraintLine(numbers);
  else if (ConstraintKind == 2) ReadMultipointNodes(numbers);
}
