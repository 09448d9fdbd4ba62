// A started program on the headless layer (the drawing tests' fixture) with the DXF import's
// state put back, small DXF drawings written from group code/value pairs, and the scripted
// answers of one import through File > "Open DXF File".
#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/Exchange.h"
#include "geometry/History.h"
#include "tests/graphics/view_fixture.h"

namespace dxftest {

// ---- drawings -------------------------------------------------------------------------------

inline std::string Num(double v) {
  // Nine significant digits carry a single-precision value through the text unchanged, and %g
  // drops trailing zeros: 10.0 is written as "10", 0.0004 as "0.0004".
  char text[64];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}
// One pair: the group code line and the value line.
inline std::string P(int code, const std::string& value) {
  return std::to_string(code) + "\n" + value + "\n";
}
// An int argument converts to double and lands here too, so P(70, 4) still writes "4" with no
// decimal point.
inline std::string P(int code, double value) { return P(code, Num(value)); }
inline std::string Section(const std::string& name, const std::string& body) {
  return P(0, "SECTION") + P(2, name) + body + P(0, "ENDSEC");
}
// Sections written without this have no EOF pair, which some tests use on purpose.
inline std::string Drawing(const std::string& sections) { return sections + P(0, "EOF"); }
inline std::string Entities(const std::string& body) { return Drawing(Section("ENTITIES", body)); }

// The codes of one point lie ten apart: base 10 gives groups 10, 20 and 30, base 11 gives 11, 21
// and 31.
inline std::string Xyz(int base, double x, double y, double z) {
  return P(base, x) + P(base + 10, y) + P(base + 20, z);
}
inline std::string LineEntity(double x1, double y1, double z1, double x2, double y2, double z2) {
  return P(0, "LINE") + P(8, "0") + Xyz(10, x1, y1, z1) + Xyz(11, x2, y2, z2);
}
// The angles are in degrees and go out as given, so 350 to 10 reaches the reader unnormalised.
inline std::string Arc(double x, double y, double r, double start, double end) {
  return P(0, "ARC") + P(8, "0") + Xyz(10, x, y, 0) + P(40, r) + P(50, start) + P(51, end);
}
inline std::string Circle(double x, double y, double r) {
  return P(0, "CIRCLE") + P(8, "0") + Xyz(10, x, y, 0) + P(40, r);
}
// Corners as 12 values.
inline std::string Face(const char* entity, const std::vector<double>& c) {
  // `c` must hold at least 12 values, as its size is not checked. Corner i takes groups 10+i, 20+i
  // and 30+i, so the last corner, c[9] to c[11], goes to 13, 23 and 33.
  std::string s = P(0, entity) + P(8, "0");
  for (int i = 0; i < 4; ++i) s += Xyz(10 + i, c[3 * i], c[3 * i + 1], c[3 * i + 2]);
  return s;
}
inline std::string Vertex(double x, double y, double z) {
  return P(0, "VERTEX") + P(8, "0") + Xyz(10, x, y, z);
}
inline std::string Polyline(int flags, const std::vector<std::vector<double>>& vertices, int m = 0,
                            int n = 0) {
  std::string s = P(0, "POLYLINE") + P(8, "0") + P(66, "1") + Xyz(10, 0, 0, 0) + P(70, std::to_string(flags));
  // With m zero both grid sizes are left out and n is ignored. The sizes are not compared with the
  // vertex list, so a test can declare 3 x 2 and pass five vertices.
  if (m) s += P(71, std::to_string(m)) + P(72, std::to_string(n));
  for (const auto& v : vertices) s += Vertex(v[0], v[1], v[2]);
  return s + P(0, "SEQEND");
}
inline std::string Block(const std::string& name, const std::string& body) {
  // The base point is the origin, so the point of an INSERT is the whole shift: a line from x = 0
  // to 1 inserted at x = 5 runs from 5 to 6.
  return P(0, "BLOCK") + P(8, "0") + P(2, name) + P(70, "0") + Xyz(10, 0, 0, 0) + body +
         P(0, "ENDBLK");
}
inline std::string Insert(const std::string& name, double x, double y, double z) {
  return P(0, "INSERT") + P(8, "0") + P(2, name) + Xyz(10, x, y, z);
}

// ---- the import -----------------------------------------------------------------------------

class DxfTest : public graphicstest::ViewTest {
 protected:
  void ResetArea() override {
    ResetDxfImport();
    ResetProjectCommands();
    ResetProjectFileState();
  }

  std::string WriteDrawing(const std::string& name, const std::string& text) const {
    const std::string path = Path(name.c_str());
    // Binary mode keeps CR LF pairs and zero bytes as given. The temporary stream closes at the
    // end of this statement, so the file is complete before the import opens it.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  struct Answers {
    std::string Project = "job";        // "" cancels the project name
    std::string Tolerance = "0.001";
    std::string SaveToSession = "No";
    int FileOnly = 0;                   // only the file is answered (the import refuses it)
  };

  // File > Open DXF File on `text`, answering the file, project, tolerance and NOTE: boxes.
  void Import(const std::string& text, const Answers& a) {
    // The name is fixed, so a second import in one test overwrites the first drawing.
    ImportFile(WriteDrawing("drawing.dxf", text), a);
  }
  void Import(const std::string& text) { Import(text, Answers{}); }
  void ImportFile(const std::string& path, const Answers& a) {
    // The lines are queued in the order in which the import asks. The project and tolerance boxes
    // share the caption TestDlg and the control 1008, so only their order tells them apart.
    Script("menu 113");
    Script("file " + path);
    if (a.FileOnly) {
      // nothing more is asked
    } else if (a.Project.empty()) {
      Script("answer TestDlg Cancel");
    } else {
      Script("answer TestDlg OK 1008=" + Path(a.Project.c_str()));
      Script("answer TestDlg OK 1008=" + a.Tolerance);
      Script("answer NOTE: " + a.SaveToSession);
    }
    ui::RunScriptToEnd();
  }
  // A failed ASSERT leaves only this function; the caller goes on with its next line.
  static void Script(const std::string& line) { ASSERT_EQ(ui::AddScriptLine(line.c_str()), 1); }

  // The trace beside the project, by lines.
  std::vector<std::string> TraceLines() const {
    std::vector<std::string> out;
    std::istringstream in(graphicstest::ReadFile(Path("dxfout.txt")));
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
  }
  // Trace lines that begin with `prefix`.
  std::vector<std::string> Traced(const std::string& prefix) const {
    std::vector<std::string> out;
    // Only a match at position 0 counts, so "DXFARC" does not find a line that begins "1 DXFARC".
    for (const std::string& l : TraceLines())
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }

  static int Printed(const std::string& text) {
    for (int i = 0; i < MessageListCount(); ++i)
      if (text == MessageListLine(i)) return 1;
    return 0;
  }
  static int PrintedPart(const std::string& part) {
    for (int i = 0; i < MessageListCount(); ++i)
      if (std::string(MessageListLine(i)).find(part) != std::string::npos) return 1;
    return 0;
  }
  // Message boxes shown, as "caption|text".
  static std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const std::string& line : ui::RecordLines()) {
      if (line.rfind("box: ", 0) != 0) continue;
      // In `box: "NOTE:" | "Save?"` a is 5, b is 11 and c is 21. The separator is five characters
      // long, so the caption is the 5 characters from 6 and the text the 5 from 16. A quote inside
      // the text ends it there.
      const std::size_t a = line.find('"'), b = line.find("\" | \"");
      if (a == std::string::npos || b == std::string::npos) continue;
      const std::size_t c = line.find('"', b + 5);
      out.push_back(line.substr(a + 1, b - a - 1) + "|" + line.substr(b + 5, c - b - 5));
    }
    return out;
  }
  static int BoxShown(const std::string& captionAndText) {
    for (const std::string& b : Boxes())
      if (b == captionAndText) return 1;
    return 0;
  }

  static int LinesBetween(int a, int b) {
    int n = 0;
    for (int i = 0; i < CurveCount; ++i) {
      const CurveRecord& c = CurveTable[i];
      if (c.Type != CurveTypeLine) continue;
      // Either direction counts, so a result of 1 also shows that no reversed duplicate was built.
      n += (c.FirstKeyPoint == a && c.SecondKeyPoint == b) ||
           (c.FirstKeyPoint == b && c.SecondKeyPoint == a);
    }
    return n;
  }
  static int CountCurves(uint8_t type) {
    int n = 0;
    for (int i = 0; i < CurveCount; ++i) n += CurveTable[i].Type == type;
    return n;
  }
};

}  // namespace dxftest
