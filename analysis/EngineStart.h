// Starting the engine: the hand-off files and the sizing files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes "ANINP", the analysis input file (unless InputFileMode is 2) and the sizing files,
// saves the project and the journal, and starts qzana without waiting. 1 started, 0 not.
int StartAnalysis();
// Called by the analysis dialogs when InputFileMode is above 0; always 1.
int CheckRerun(int requestedType);
// Writes "SYS0001.000" and "dspace.dat" and takes the helper nodes away again. 1 or 0.
int WriteSizingFiles();
// Writes "dspace.dat" of this run into the program folder (the sizing files of a model read
// from a neutral file, whose run control file is its own). 1 or 0.
int WriteDiskSpace();

// Runs an analysis command line and starts the engine only when the command stored the
// analysis: a refused line never starts a run on the control line of an older command.
// 1 started, 0 refused or not started.
int RunAnalysisCommand(const char* line);

// 1 after the free disk space could not be queried and the user was asked to write
// "dspace.dat" by hand; while it is 1 the sizing files leave "dspace.dat" alone. It is the
// project header's word, so it is saved with the project and cleared by Close Project.
extern uint16_t& DiskSpaceByHand;

// The command line that starts the engine `program`: the program alone, or, when QZANA_SOLVER
// is "mumps" and QZANA_PROCESSES asks for more than one process, mpirun with that count (and
// the host file QZANA_HOSTFILE, when set) before it. Empty with `error` set when the settings
// are wrong or mpirun is not found.
std::vector<std::string> EngineCommandLine(const std::string& program, bool headless, std::string* error);

// Starts the engine program: argv[0] is its absolute path, `folder` the working folder.
// Returns the process id, or -1 when the program could not be started. Tests replace it.
using EngineStartFunction = long (*)(const std::vector<std::string>& argv,
                                     const std::string& folder);
extern EngineStartFunction EngineStarter;
long DefaultEngineStarter(const std::vector<std::string>& argv, const std::string& folder);

// Free bytes available to the user and the total size of the disk holding `folder`.
// 1 done, 0 when the query failed. Tests replace it.
using DiskSpaceFunction = int (*)(const std::string& folder, int64_t* freeBytes,
                                  int64_t* totalBytes);
extern DiskSpaceFunction DiskSpaceQuery;
int DefaultDiskSpaceQuery(const std::string& folder, int64_t* freeBytes, int64_t* totalBytes);

// Process id of the engine started last; 0 when none was started.
extern long LastEnginePid;
// Absolute path of the program folder (the folder of the hand-off files) and of the engine
// program in it.
std::string HandOffFolder();
std::string EngineProgramPath();
// Timer of the main window that watches the engine started last.
constexpr int EngineWatchTimer = 9401;
// When the engine started last has ended: reports how its run ended (its exit status) in the
// message list and returns 1; 0 while it runs or when none was started.
int CheckEngineEnd();
// Waits until the engine started last has ended (the script line "wait-engine"). 1 when it
// ended or none was running, 0 when the wait gave up.
int WaitForEngine();
// Hooks back to their defaults, no engine remembered (tests, a fresh start).
void ResetEngineStart();
