// The import of small neutral files written by hand (neutral_text.h) through File > "Open
// FEMAP file" on the headless backend, for the FEMAP import and the writers that use its
// tables.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "dxf_fixture.h"
#include "exchange/Exchange.h"
#include "neutral_text.h"

namespace neutraltest {


class NeutralImport : public dxftest::DxfTest {
 protected:
  void ResetArea() override {
    dxftest::DxfTest::ResetArea();
    ResetFemapImport();
    LastNeutralFile[0] = '\0';
  }
  std::string Import(const std::string& text, const std::string& project = "model") {
    const std::string path = WriteDrawing("model.neu", text);
    Script("menu 111");
    Script("file " + path);
    Script("answer TestDlg OK 1008=" + Path(project.c_str()));
    ui::RunScriptToEnd();
    return path;
  }
  static std::string Flags(int node) {
    return std::string(FemapNodeTable[node].Dof, 6);
  }
};

}  // namespace neutraltest
