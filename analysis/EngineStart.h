// Starting the engine: the hand-off files and the sizing files.
#pragma once

// Writes "ANINP", the analysis input file (unless InputFileMode is 2) and the sizing files,
// saves the project and the journal, and starts qzana without waiting. 1 started, 0 not.
int StartAnalysis();
// Called by the analysis dialogs when InputFileMode is above 0; always 1.
int CheckRerun(int requestedType);
// Writes "SYS0001.000" and "dspace.dat" and takes the helper nodes away again. 1 or 0.
int WriteSizingFiles();
