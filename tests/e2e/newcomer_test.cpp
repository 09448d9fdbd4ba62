// What a new user meets first: the programs' --help and --version, a refused argument, and the
// refusals that name the next step (a material group not complete yet, an extrusion without a
// sketched profile).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e_fixture.h"
#include "geometry/Profile.h"

namespace e2e {
namespace {

class Newcomer : public ExampleRun {
 protected:
  // Runs a program of the folder with `args`; its exit status, with what it printed on standard
  // output and standard error in `out`.
  int Run(const std::vector<std::string>& args, std::string* out) {
    const std::string capture = Path("printed.txt");
    const pid_t pid = fork();
    if (pid == 0) {
      const int fd = open(capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0) _exit(127);
      dup2(fd, 1);
      dup2(fd, 2);
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    *out = ReadFile(capture);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  int Printed(const char* text) { return ui::FindRecord(text) >= 0 ? 1 : 0; }
};

TEST_F(Newcomer, BothProgramsAnswerHelpAndVersionAndRefuseAnUnknownArgument) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    int status;
    const char* printed;
  };
  const Case cases[] = {
      {"Qel", {"--help"}, 0, "usage: Qel [--headless] [--script FILE] [--record FILE] [PROJECT]"},
      {"Qel", {"--version"}, 0, "Qel 1."},
      {"qzana", {"--help"}, 0, "usage: qzana [--headless] [--folder PROGRAM_FOLDER]"},
      {"qzana", {"--version"}, 0, "qzana 1."},
      {"qzana", {"--bogus"}, 2, "qzana: unknown argument \"--bogus\""},
      {"Qel", {"--script"}, 2, "The option --script needs a file name."},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv{Path(c.program)};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(std::string(c.program) + " " + c.args[0]);
    std::string out;
    EXPECT_EQ(Run(argv, &out), c.status);
    EXPECT_NE(out.find(c.printed), std::string::npos) << out;
  }
  // None of them started a session: the start writes its command-line file first.
  EXPECT_FALSE(os::FileExists(Path("cmdlineFile")));
}

TEST_F(Newcomer, RefusalsNameTheNextStep) {
  StartInProcess();
  // MPROP alone: the group is not there yet, and the line says what completes it.
  ASSERT_EQ(RunCommand("MPROP,1,0,2e11,0.3,1.2e-5,7850,Steel"), 1);
  EXPECT_EQ(MaterialCount, 0);
  EXPECT_TRUE(Printed("The material property group 1 is not complete yet: CMPROP gives its other constants."));
  ASSERT_EQ(RunCommand("CMPROP,1,50,460,0,0,0,2.5e8"), 1);
  EXPECT_EQ(MaterialCount, 1);
  // A square of typed key points, segments and a surface is no profile: Extrude says where one
  // comes from, and makes nothing.
  for (const char* line : {"PT,0,0,0,0", "PT,1,1,0,0", "PT,2,1,1,0", "PT,3,0,1,0", "SEG,0,0,1",
                           "SEG,1,1,2", "SEG,2,2,3", "SEG,3,3,0"})
    ASSERT_EQ(RunCommand(line), 1) << line;
  ui::ClearRecord();
  EXPECT_EQ(ExtrudeProfile(), 0);
  EXPECT_TRUE(Printed("Please define 2D profile."));
  EXPECT_TRUE(Printed("A profile is made in a sketch: GEOMETRY > Sketch, draw a closed outline, then Done."));
  EXPECT_EQ(VolumeCount, 0);
  StopInProcess();
}

}  // namespace
}  // namespace e2e
