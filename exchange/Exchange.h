// What the rest of the program uses of the data exchange: the DXF import (its command, pair
// reader, sections, blocks and inserts, the entity readers and the builders that turn entities
// into key points, curves, loops, surfaces, nodes and elements, and the trace "dxfout.txt").
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>

// ---------------------------------------------------------------------------------------------
// State of the DXF import
// ---------------------------------------------------------------------------------------------

// Distance below which two key points (and two nodes) are the same point, axis by axis. Asked
// by every import (default 0.001) and kept until the next one.
extern float MergeTolerance;
inline constexpr float MergeToleranceAtStart = 0.00001f;
inline constexpr double MergeToleranceDefault = 0.001;

// Lines longer than this are read to their end but kept cut and marked, so they never compare
// equal to a keyword or a name.
inline constexpr int DxfLineLimit = 65536;

// The last pair read (group code line and value line, line ends removed) and the push-back
// flag: with the flag set, the next read returns the same pair again.
struct DxfPairBuffers {
    std::string CodeLine;
    std::string ValueLine;
    int CodeTooLong;   // the line passed DxfLineLimit
    int ValueTooLong;
    int Code;          // leading-integer conversion of the code line
    int PushedBack;
    int Ended;         // an "EOF" pair or the end of the file was reached: nothing more is read
};
extern DxfPairBuffers DxfPair;

// The drawing being read and the trace file "dxfout.txt" (both null outside an import).
extern FILE* DxfFile;
extern FILE* ImportTraceFile;

// One block definition of the BLOCKS section. A block's number is its position in the table.
inline constexpr int DxfBlockCapacity = 300;
inline constexpr int DxfBlockNameSize = 300;
struct DxfBlockRecord {
    int32_t NameCut;               // 1: the name did not fit, so no INSERT names this block
    char Name[DxfBlockNameSize];   // value of group 2
};
static_assert(sizeof(DxfBlockRecord) == 304 && std::is_trivially_copyable_v<DxfBlockRecord>);

// Allocated at the start of each import and freed at its end; the count of completed blocks
// is 0 at the start of each import.
extern DxfBlockRecord* DxfBlockTable;
extern int32_t DxfBlockCount;
// 1 once DxfStoreBlock has moved the block geometry into the snapshot tables in this import.
extern int DxfBlocksStored;
// 1 when a table filled up during the import: every reader then stops and the import ends
// with what was built (the reason is in the message list).
extern int DxfImportStopped;
// Numbers of the file that were not finite (or too large for a float), read as 0.
extern int32_t DxfBadNumberCount;
// The path chosen by the last import (the dialog starts from it).
inline constexpr int DxfPathSize = 1024;
extern char DxfLastPath[DxfPathSize];

// Word 1 of every curve the import builds: the block count when it was built (the number of
// the block being defined inside BLOCKS, the number of blocks defined afterwards).
inline constexpr int BlockNumberWord = 1;
// Word 2 of a stored block curve: index its copy got at the last placement.
inline constexpr int BlockCopyWord = 2;
// Arc angles of an imported arc in degrees (start and end, after the normalisation).
inline constexpr int DxfArcStartWord = 20;
inline constexpr int DxfArcEndWord = 21;

// Element type codes of the elements a drawing brings.
inline constexpr int32_t DxfSolidElementType = 97;
inline constexpr int32_t DxfMeshFaceElementType = 82;

// DxfMeshModel is the project state word ProjectState.DxfMeshModel: 1 once an element was
// built from a drawing (reset by the mesh deletion, saved with the project's state).
int DxfMeshModel();

// The parameters of one INSERT entity (scale, rotation, counts and spacing are read, not used).
struct DxfInsertRecord {
    std::string BlockName;
    double Point[3];
    double Scale[3];
    double Rotation;
    int ColumnCount, RowCount;
    double ColumnSpacing, RowSpacing;
    double Extrusion[3];
    std::string Subclass;
    int AttributesFollow;
};

// Puts the import's state back as at program start (tests, a fresh start); frees the table.
void ResetDxfImport();

// ---------------------------------------------------------------------------------------------
// The import and its reader
// ---------------------------------------------------------------------------------------------

// File > "Open DXF File": asks for the file, the new project and the merge tolerance, reads
// the drawing and traces it. Always returns 0.
int ImportDxf();
// Reads the drawing in the open DxfFile into the model (block table, section loop); the trace
// must be open. The end line is written and both files are closed. Returns 1.
int DxfReadDrawing(const char* path);

int DxfReadPair();
int DxfNextSection();
int DxfNextEntity();
int DxfHeader();
int DxfBlocks();
int DxfEntities();
int DxfStoreBlock();
int DxfInsert();
int DxfPlaceBlock(const DxfInsertRecord& insert);

// Value of the last pair as a number (0, counted, when it is none or not finite) or whole
// number; 1 when the value line is exactly `text`.
double DxfPairReal();
int DxfPairInt();
int DxfPairIs(int code, const char* text);

// ---------------------------------------------------------------------------------------------
// Entity readers and builders
// ---------------------------------------------------------------------------------------------

int DxfLine();
int DxfPoint();
int DxfCircle();
int DxfEllipse();
int DxfArc();
int Dxf3dFace();
int DxfSolid();
int DxfPolyline();

int EmitDxfLine(const double* start, const double* end, double thickness, const double* extrusion);
int EmitDxfPoint(const double* point, double thickness, const double* extrusion);
int EmitDxfCircle(const double* centre, double radius, double thickness, const double* extrusion);
int EmitDxfEllipse(const double* centre, const double* majorEnd, double ratio, double startParam,
                   double endParam, double thickness, const double* extrusion);
int EmitDxfArc(const double* centre, double radius, double startAngle, double endAngle,
               double thickness, const double* extrusion);
// corners: four points of three doubles (12 values).
int EmitDxf3dFace(const double* corners);
int EmitDxfSolid(const double* corners, double thickness, const double* extrusion);
int EmitDxfPolySegment(const double* start, const double* end, double bulge, double thickness,
                       const double* extrusion);
int EmitDxfPolyfaceFace(const double* corners, double bulge, double thickness,
                        const double* extrusion);

// Index of the merged or new key point; -1 when the key point table is full (the import stops).
int DxfFindKeyPoint(const double* point);
// Index of the merged or new node; -1 with MeshErrorCode 903 when the node table is full.
int DxfFindNode(const double* point);
// 0 when a straight curve between key points a and b exists in either direction (*index is
// it), 1 when none exists (*index is -1).
int DxfDuplicateLine(int a, int b, int* index);
// The edge rule of every builder: index of the new or existing straight curve from a to b;
// -1 when a equals b; -2 when the curve table is full (the import stops).
int DxfStraightCurve(const double* start, const double* end);

// Stops the import with a message (once). Returns 0.
int DxfStop(const char* text);

// ---------------------------------------------------------------------------------------------
// Registration
// ---------------------------------------------------------------------------------------------

// Connects the import to the File menu's service slot.
int RegisterExchangeActions();
