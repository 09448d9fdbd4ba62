// The analysis input file "qz_ana_z.QEL": its sections in their fixed order, then the sizing
// files. The file is written under a scratch name and takes its own name only when it is
// complete, so a failed write never leaves a partial file (nor spoils the previous one).
#include <cstdio>
#include <string>

#include "analysis/AnalysisCommands.h"
#include "analysis/ControlRecord.h"
#include "analysis/EngineStart.h"
#include "platform/os/os.h"
#include "analysis/InputFile.h"
#include "analysis/InputSections.h"
#include "analysis/QelReader.h"
#include "analysis/ViewFactors.h"
#include "exchange/Exchange.h"
#include "properties/BcStore.h"
#include "results/ResultStore.h"
#include "shell/MainWindow.h"
#include "shell/MenuActions.h"
#include "shell/Messages.h"
#include "shell/ProjectFiles.h"

namespace {

constexpr const char* InputName = "qz_ana_z.QEL";
constexpr const char* ScratchName = "qz_ana_z.QEL.part";

std::string InFolder(const char* name)
{
    if (!ProgramFolder[0])
        return name;
    return os::JoinPath(HandOffFolder(), name);
}

int NeutralFileModel()
{
    return ProjectServices.FemapLinkMode ? ProjectServices.FemapLinkMode()
                                         : ProjectState.FemapLinkMode;
}

// Everything after the title block, in the order the engine needs (the "*CONTROL" line before
// the loads, the local systems after them). 0 when the node table refused a helper node.
int WriteModelSections(FILE* f)
{
    if (!WriteNodesSection(f))
        return 0;
    WriteMaterialsSection(f);
    WriteGeomPropsSection(f);
    WriteElementsSection(f);
    // The constraint and load writers decide themselves which analyses take their lines.
    WriteConstraintsSection(f);
    WriteMultipointSection(f);
    if (BcLoadCount > 0)
        WriteLoadsSection(f);
    SetStatusText("Waiting 3  . . . ");
    if (LocalCoordinateCount > 0)
        WriteCsysSection(f);
    WriteCurveSection(f);
    if (InitialConditionCount > 0)
        WriteInitialSection(f);
    if (AnalysisType == AnalysisDynaStress)
        WritePrescribedDisp(f);
    std::fprintf(f, "*END\n");
    return 1;
}

} // namespace

int WriteAnalysisInput()
{
    if (ResultLoaded == 1)
        ReleaseStressResult();
    // A model rebuilt from its ".QEL" is written from the tables the reader filled, and only
    // when they hold the whole file (a block they have no home for was named when it was read).
    const int rebuilt = InputFileMode == 2;
    if (rebuilt && !QelModelRewritable()) {
        PrintMessage("Error: The model read from the QEL file does not hold every block of it; the "
                     "analysis input file is not written from it.");
        return 0;
    }
    const std::string path = InFolder(InputName);
    const std::string scratch = InFolder(ScratchName);
    FILE* f = std::fopen(scratch.c_str(), "w");
    if (!f) {
        PrintMessageValue("Error: cannot open file ", InputName);
        return 0;
    }
    // A model read from a neutral file is written from its FEMAP tables, with its own run
    // control file and this run's disk space file (no view factor file): a missing or older
    // "dspace.dat" would stop the engine or size it for another disk.
    if (NeutralFileModel() == 1) {
        int ok = WriteTitleSection(f) && WriteFemapAnalysisInput(f);
        ok = std::fflush(f) == 0 && !std::ferror(f) && ok;
        ok = std::fclose(f) == 0 && ok;
        ok = ok && std::rename(scratch.c_str(), path.c_str()) == 0;
        if (!ok) {
            std::remove(scratch.c_str());
            PrintMessageValue("Error: cannot write file ", InputName);
            return 0;
        }
        return WriteRunControl() && WriteDiskSpace();
    }
    // Surface-to-surface radiation: the tables fill while the load blocks are written.
    ViewFactorSetup();
    int ok = WriteTitleSection(f);
    int refused = 0;
    if (ok && !(rebuilt ? WriteQelModelSections(f) : WriteModelSections(f)))
        refused = 1;
    std::fflush(f);
    ok = ok && !refused && !std::ferror(f);
    if (std::fclose(f) != 0)
        ok = 0;
    if (ok && std::rename(scratch.c_str(), path.c_str()) != 0)
        ok = 0;
    if (!ok) {
        std::remove(scratch.c_str());
        ReleaseViewFactors();
        RemoveHelperNodes();
        if (!refused)   // a refused helper node was reported where it happened
            PrintMessageValue("Error: cannot write file ", InputName);
        return 0;
    }
    const int sized = WriteSizingFiles();
    RemoveHelperNodes();   // the sizing writer takes them away; this holds on every path
    if (!sized) {
        ReleaseViewFactors();
        return 0;
    }
    return WriteViewFactorFile();
}
