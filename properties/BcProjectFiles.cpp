// The boundary-condition, local-coordinate and initial-condition tables in the project's file
// set: "%s.LBC", "%s.LCS" and "%s.INI".
#include "properties/LoadCases.h"
#include "shell/ProjectFiles.h"

namespace {

// Connects three tables to the project's file set, giving each an extension with functions that
// test for use, write, check and read it. The check adapters pass the context's Reason buffer and
// its size on, so a rejected file can carry an explanation.
int CheckLbc(const uint8_t* data, std::size_t size, ProjectLoadContext* context) {
  return CheckBcLoadTableData(data, size, context->Reason, sizeof context->Reason);
}

int CheckLcs(const uint8_t* data, std::size_t size, ProjectLoadContext* context) {
  return CheckLocalCoordinateTableData(data, size, context->Reason, sizeof context->Reason);
}

int CheckIni(const uint8_t* data, std::size_t size, ProjectLoadContext* context) {
  return CheckInitialConditionTableData(data, size, context->Reason, sizeof context->Reason);
}

}  // namespace

int RegisterBcProjectFiles() {
  int ok = RegisterProjectFile("LBC", BcLoadTableInUse, WriteBcLoadTable, CheckLbc, ReadBcLoadTable);
  // The &= keeps the remaining registrations running after a failed one, while the failure still
  // shows in the result.
  ok &= RegisterProjectFile("LCS", LocalCoordinateTableInUse, WriteLocalCoordinateTable, CheckLcs,
                            ReadLocalCoordinateTable);
  ok &= RegisterProjectFile("INI", InitialConditionTableInUse, WriteInitialConditionTable, CheckIni,
                            ReadInitialConditionTable);
  return ok;
}
