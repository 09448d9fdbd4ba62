// Element matrix assembly in blocks: the element loop for every element task, the blocked
// formation of the stiffness (and geometric stiffness) matrix, and the work areas of the
// solution that the driver lays out.
#pragma once

#include <cstdint>
#include <vector>

// Areas and vectors of the solution (set by the driver before the first formation).
struct SolverAreasRecord {
  int32_t* DiagonalPointers = nullptr;  // NEQ + 1
  double* Mass = nullptr;               // diagonal mass vector, NEQ
  double* ElementWork = nullptr;        // element storage vector
  int64_t ElementWorkDoubles = 0;
  double* Applied = nullptr;            // applied loads of the current case, NEQ
  double* Blocks = nullptr;             // two stiffness block slots (2 B doubles)
  double* SecondBlocks = nullptr;       // second block start (B doubles further)
  double* Solution = nullptr;           // load / displacement vector, NEQ
  double* Vector2 = nullptr;            // second equation vector, NEQ (pivot store)
  int32_t* CurveTable = nullptr;        // time curve per equation, NEQ
  int32_t* Id = nullptr;                // six equation entries per node
  int32_t* NodeTable = nullptr;         // per node (node use; stress node positions)
  int32_t* Elements = nullptr;          // element table
  double* Coordinates = nullptr;
  int32_t* ConstraintSystem = nullptr;
  std::vector<double> Damping;          // damping terms of a dynamic run
};
extern SolverAreasRecord SolverAreas;

// Columns in memory and what the formation found.
struct AssemblyStateRecord {
  int FirstLow = 0, LastLow = 0, FirstHigh = 0, LastHigh = 0;
  double* Slot1 = nullptr;
  double* Slot2 = nullptr;
  double MaxDiagonal = 0.0, MinDiagonal = 0.0;
  int MaxDiagonalEquation = 0, MinDiagonalEquation = 0;
  int FirstCaseIndex = 1;     // 2 after a reformulation or a spectrum run
  int CurrentCaseIndex = 1;   // the case being solved (stress and geometric phases)
  int HeatResults[2] = {0, 0};
  int AnyNodalSystem = 0;     // a node of the model has a local nodal system
  int SparseFormation = 0;    // 1: the stiffness being formed goes to the sparse matrix
};
extern AssemblyStateRecord AssemblyState;
void ResetAssembly();

// Forms the matrix that ElementPhase asks for (1 stiffness, 3 geometric stiffness) in blocks;
// with two or more blocks they go to the block file `unit`.
void FormStiffnessBlocks(int unit);
// Runs every element for the current phase over the columns in memory: on the engine's threads
// when the model has more than one chunk of elements and only families whose routines run on
// threads, else on the calling thread; the results and files are the same either way.
void ElementGroupDispatch();
// Fills CurrentElement's numbers, nodes and sizes for element e and its location list from the
// equation table `id` (six entries per node); gives the skip flag (1 skip, 2 the element also has
// equations above the columns in memory, 0 the pass holding its highest equation).
int SetElementEquations(const int32_t* id, int e, int& nd, int& nd2);
// Adds the packed matrix of a location list to the columns in memory (to the sparse matrix
// during a sparse formation).
void AssembleElementMatrix(const int32_t* lm, const double* packed, int nd);
// Assembles the multipoint ties of the equations in the current blocks: each master's equation
// and a slave's former one, coupled by (1, -1, 1).
void AssembleMultipointTies();
// The diagonal entry of equation m in the columns in memory (or in the sparse matrix).
double* DiagonalEntry(int m);
// T orthonormal around the given third axis (nine doubles, vectors k at k, k + 3, k + 6).
void DirectionCosines(double* T, const double* source);
// CurrentElement's property values G from its property set, and a beam's section from them.
void FillElementProperty();
// CurrentElement's material words from its material set.
void FillElementMaterial();
// Copies the run control words into the element library before a dispatch.
void SetElementRunControl();
// Sets the element library's file hooks to the engine's units.
void ConnectElementFiles();
