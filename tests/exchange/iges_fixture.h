// Small IGES files written from their parts (80-column lines of the five sections) and the
// scripted answers of one import through File > "Open IGES File".
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "dxf_fixture.h"
#include "exchange/Exchange.h"

namespace igestest {

// One 80-column line: the text in columns 1 to 72, the section letter and the sequence number.
inline std::string Line(const std::string& text, char section, int sequence) {
  char line[96];
  std::snprintf(line, sizeof line, "%-72.72s%c%7d", text.c_str(), section, sequence);
  return line;
}

struct Entity {
  Entity(int type = 110, std::string parameters = "", std::string status = "00000000")
      : Type(type), Parameters(std::move(parameters)), Status(std::move(status)) {}
  int Type = 110;
  std::string Parameters;          // free-format, "," between fields and ";" at the end
  std::string Status = "00000000";
  int Transform = 0;
  int Form = 0;
  std::vector<std::string> Texts;  // when given, the Parameter Data texts as they stand
};

// A Global section that says nothing but the unit flag (empty for none) and its name.
inline std::string GlobalWithUnit(const std::string& flag) {
  return ",,7HSENDING,8Hpart.igs,6HNATIVE,3HV01,32,38,6,308,15,7HRECEIVE,1.," + flag +
         ",2HMM,1,0.,15H20261217.042500,1.E-06,1000.,6HAUTHOR,3HORG,11,0,15H20261217.042500;";
}

// Cuts free-format parameters into Parameter Data texts of at most 64 columns, each cut after
// a delimiter.
inline std::vector<std::string> ParameterTexts(const std::string& parameters) {
  std::vector<std::string> out;
  std::string current;
  std::size_t i = 0;
  while (i < parameters.size()) {
    std::size_t end = parameters.find_first_of(",;", i);
    end = end == std::string::npos ? parameters.size() : end + 1;
    const std::string field = parameters.substr(i, end - i);
    if (!current.empty() && current.size() + field.size() > 64) {
      out.push_back(current);
      current.clear();
    }
    current += field;
    i = end;
  }
  if (!current.empty()) out.push_back(current);
  return out;
}

// Free-format parameters of an entity: its type, then the values (",%.9g" each), then ";".
inline std::string Params(int type, const std::vector<double>& values) {
  std::string s = std::to_string(type);
  for (double v : values) {
    char t[40];
    std::snprintf(t, sizeof t, ",%.9g", v);
    s += t;
  }
  return s + ";";
}
inline std::string Ints(int type, const std::vector<int>& values) {
  std::string s = std::to_string(type);
  for (int v : values) s += "," + std::to_string(v);
  return s + ";";
}
// The directory number of the n-th entity (0-based) of a file.
inline int De(int n) { return 2 * n + 1; }

// The whole file; `lineEnd` "\n" or "\r\n".
inline std::string File(const std::vector<Entity>& entities,
                        const std::string& global = GlobalWithUnit("2"),
                        const std::string& lineEnd = "\n") {
  std::vector<std::string> lines;
  lines.push_back(Line("Written by the tests.", 'S', 1));
  int g = 0;
  for (std::size_t at = 0; at < global.size(); at += 72)
    lines.push_back(Line(global.substr(at, 72), 'G', ++g));
  std::vector<std::string> directory, parameter;
  for (std::size_t e = 0; e < entities.size(); ++e) {
    const Entity& en = entities[e];
    const int de = int(2 * e + 1);
    std::vector<std::string> texts = en.Texts.empty() ? ParameterTexts(en.Parameters) : en.Texts;
    if (texts.empty()) texts.push_back("");
    char d1[96], d2[96];
    std::snprintf(d1, sizeof d1, "%8d%8d%8d%8d%8d%8d%8d%8d%8.8s", en.Type,
                  int(parameter.size() + 1), 0, 0, 0, 0, en.Transform, 0, en.Status.c_str());
    std::snprintf(d2, sizeof d2, "%8d%8d%8d%8d%8d%8s%8s%8s%8d", en.Type, 0, 0,
                  int(texts.size()), en.Form, "", "", "", 0);
    directory.push_back(Line(d1, 'D', de));
    directory.push_back(Line(d2, 'D', de + 1));
    for (const std::string& t : texts) {
      char p[96];
      std::snprintf(p, sizeof p, "%-64.64s%8d", t.c_str(), de);
      parameter.push_back(Line(p, 'P', int(parameter.size() + 1)));
    }
  }
  lines.insert(lines.end(), directory.begin(), directory.end());
  lines.insert(lines.end(), parameter.begin(), parameter.end());
  char t[96];
  std::snprintf(t, sizeof t, "S%7dG%7dD%7dP%7d", 1, g, int(directory.size()),
                int(parameter.size()));
  lines.push_back(Line(t, 'T', 1));
  std::string out;
  for (const std::string& l : lines) out += l + lineEnd;
  return out;
}

class IgesTest : public dxftest::DxfTest {
 protected:
  void ResetArea() override {
    dxftest::DxfTest::ResetArea();
    ResetIgesImport();   // the entity readers too
  }

  struct Answers {
    std::string Project = "job";   // "" cancels the project name
    std::string Tolerance = "0.001";
  };

  void ImportIgesFile(const std::string& path, const Answers& a) {
    Script("menu 103");
    Script("file " + path);
    if (a.Project.empty()) {
      Script("answer TestDlg Cancel");
    } else {
      Script("answer TestDlg OK 1008=" + Path(a.Project.c_str()));
      Script("answer TestDlg OK 1008=" + a.Tolerance);
    }
    ui::RunScriptToEnd();
  }
  void ImportIgesText(const std::string& text, const Answers& a) {
    ImportIgesFile(WriteDrawing("part.igs", text), a);
  }
  void ImportIgesText(const std::string& text) { ImportIgesText(text, Answers{}); }

  // Clears the imported project without leaving its files, as an abandoned import does.
  static void ClearProject() {
    ProjectName[0] = '\0';
    CloseProjectReset();
  }

  std::vector<std::string> LogLines() const {
    std::vector<std::string> out;
    std::istringstream in(graphicstest::ReadFile(Path("igsout.txt")));
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
  }
  std::vector<std::string> Logged(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& l : LogLines())
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
};

}  // namespace igestest
