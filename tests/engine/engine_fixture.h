// A fresh temporary program folder for one engine run: the hand-off files, the input file,
// the run itself (in this process, headless) and readers of what it leaves.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/engine.h"
#include "platform/os/os.h"

namespace enginetest {

inline std::string MakeTempFolder() {
  char pattern[] = "/tmp/qzana_test_XXXXXX";
  char* made = mkdtemp(pattern);
  return made ? std::string(made) : std::string();
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void RemoveTree(const std::string& folder) {
  if (folder.size() < 8 || folder.rfind("/tmp/", 0) != 0) return;
  std::string cmd = "rm -rf '" + folder + "'";
  if (std::system(cmd.c_str()) != 0) {
  }
}

class EngineRun : public ::testing::Test {
 protected:
  std::string Folder;
  std::string Project;   // project path without extension
  std::string Output;    // everything the headless window wrote
  int Status = -1;

  void SetUp() override {
    Folder = MakeTempFolder();
    ASSERT_FALSE(Folder.empty());
    os::MakeFolders(Folder + "/project");
    Project = Folder + "/project/demo";
    AnalysisDriverEntry = InputOnlyAnalysisDriver;
  }
  void TearDown() override {
    AnalysisDriverEntry = InputOnlyAnalysisDriver;
    for (auto& check : ElementLineChecks) check = nullptr;
    RemoveTree(Folder);
  }

  void WriteHandOff(const std::string& sizes = "100 50 300 512 4") {
    WriteText(Folder + "/SYS0001.000",
              sizes + "\nqz_ana_z.QEL\nqz_ana_z\n" + Project + "\n");
    WriteText(Folder + "/ANINP", "qz_ana_z.qel\nqz_ana_z\n" + Project + "\n0\n");
    WriteText(Folder + "/dspace.dat", "1234,5678\n");
  }
  // The main program writes the input file in lower case: the engine must find it.
  void WriteInput(const std::string& text) { WriteText(Folder + "/qz_ana_z.qel", text); }

  int Run() {
    EngineRunOptions options;
    options.Folder = Folder;
    options.Capture = &Output;
    static std::FILE* sink = std::fopen("/dev/null", "w");
    options.Out = sink;
    Status = RunEngine(options);
    return Status;
  }

  // The listing of the last run: under the project's name after a success, under the work name
  // after a stop.
  std::string Listing() { return ReadText(Status == 0 || Status == -1 ? Project + ".OUT" : Folder + "/qz_ana_z.OUT"); }
};

}  // namespace enginetest
