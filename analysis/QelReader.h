// Rebuilding a model from an analysis input file: the project's "%s.QEL" read back into the
// node, element, material and property tables, the control record, the initial conditions, the
// curves and the QelLoadTable (InputFileMode 2).
#pragma once

#include <cstdio>

// Reads "%s.QEL" (ProjectName, any letter case on disk) into a model emptied of nodes,
// elements, groups, materials, properties, loads, initial conditions and curves, then shows it
// in the top view with its elements. 1 when the file was read (to its end or "*END"); 0 after
// "Can not find the QEL file <name>." when it cannot be opened, and 0 with the model as it was
// when a number of the file is not finite (the message names the file and the line).
int ReadQelFile();
// Reads one already opened file; the same as ReadQelFile otherwise (tests and the above).
int ReadQelStream(const char* path);

// Section code of the current line (tokens of the reader): sets the code and the skip flag for a
// line beginning with "*"; returns the current code.
int QelSectionCode(const char* line);
// 1 when the last section line carries nothing to read.
int QelSectionSkipped();

// The section readers, each on the current line's tokens.
int ReadQelControl();
int ReadQelNodes();
int ReadQelElements();
int ReadQelMprop();
int ReadQelGprop();
int ReadQelLoads();
int ReadQelInitial();
int ReadQelCurves();

// ElementTypeCode of an element of a group of the given kind (1 to 8) and nodes per element;
// 0 for a combination without a code.
int QelElementTypeCode(int kind, int nodesPerElement);

// Releases the QelLoadTable that the reader built (a table it did not allocate is only let go)
// and sets its count to 0. Always 1.
int FreeQelLoadTable();
// Reader state back to its start (tests, a new project): section code, kinds, positions.
void ResetQelReader();

// 1 when the model was rebuilt from its ".QEL" (InputFileMode 2) and its tables hold every
// block of the file, so the analysis input file can be written from them again.
int QelModelRewritable();
// Everything after the "*TITLE" block of the analysis input file, from the rebuilt tables in
// the writer's formats and order, and "*END". 1 written; 0 when the model is not rewritable
// or a write failed.
int WriteQelModelSections(FILE* file);
