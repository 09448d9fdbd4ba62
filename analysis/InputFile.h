// The analysis input file "qz_ana_z.QEL": its writer and the writers of its sections.
#pragma once

#include <cstdio>

// Writes "qz_ana_z.QEL" in the program folder from the model tables, section by section in
// the fixed order, then the sizing files (WriteSizingFiles). 1 written, 0 failed or refused;
// the helper nodes are gone from the node table again on every return.
int WriteAnalysisInput();

// The "*TITLE" block: "*TITLE", the unit-system line, the problem title (when one was given),
// the "*CONTROL" line and its continuation (WriteControlSection), then "*CSYS" with "0".
// Each line is flushed as it is written. 1 done, 0 when there is no file or a write failed.
int WriteTitleSection(FILE* file);
// The control text of the ControlRecord and, for frequency, buckling, dynamic, thermal and
// nonlinear static (the record's first continuation) or the response spectrum (its own
// continuation), the continuation line. 1 done, 0 when there is no file or a write failed.
int WriteControlSection(FILE* file);

// Section writers: each writes whole lines into the open file; 1 done, 0 a write failed.
int WriteNodesSection(FILE* file);        // "*NODES", helper nodes included
int WriteCsysSection(FILE* file);         // "*CSYS" of the local coordinate systems
int WriteMaterialsSection(FILE* file);    // every "*MPROP" block
int WriteGeomPropsSection(FILE* file);    // every "*GPROP" block
int WriteElementsSection(FILE* file);     // "*ELEMENTS" with its group blocks
int WriteConstraintsSection(FILE* file);  // "*CONSTRAINTS"
int WriteMultipointSection(FILE* file);   // the "#MULTIPOINT" blocks
int WriteLoadsSection(FILE* file);        // the "*LOADS" blocks of the load cases
// The program's own load cases of the BcLoadTable, each under "*LOADS %d " when `headers`
// is 1 (a model read from a neutral file writes them after its own load sets).
int WriteModelLoadCases(FILE* file, int headers);
int WriteCurveSection(FILE* file);        // "*CURVE"
int WriteInitialSection(FILE* file);      // "*INITIAL"
int WritePrescribedDisp(FILE* file);      // "*PDISP" of a dynamic stress run

// Extra nodes for beam orientation points and spring and gap grounds, appended to the node
// table before "*NODES" is written. SavedNodeCount is the node count before they were added.
extern int SavedNodeCount;
extern int HelperNodeCount;
int AddHelperNodes();       // 1 done, 0 refused (reported; nothing added)
int RemoveHelperNodes();    // sets the node count back to SavedNodeCount; 1
