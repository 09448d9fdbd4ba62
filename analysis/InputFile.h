// Sections of the analysis input file "qz_ana_z.QEL" that come from the analysis set-up.
#pragma once

#include <cstdio>

// The "*TITLE" block: "*TITLE", the unit-system line, the problem title (when one was given),
// the "*CONTROL" line and its continuation (WriteControlSection), then "*CSYS" with "0".
// Each line is flushed as it is written. 1 done, 0 when there is no file or a write failed.
int WriteTitleSection(FILE* file);
// The control text of the ControlRecord and, for frequency, buckling, dynamic, thermal and
// nonlinear static (the record's first continuation) or the response spectrum (its own
// continuation), the continuation line. 1 done, 0 when there is no file or a write failed.
int WriteControlSection(FILE* file);
