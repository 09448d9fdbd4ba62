// The analysis engine qzana: what the rest of the program (the entry point, the element
// library, the tests) may use of the engine.
//
//   Window.h  window shell: status queue, status lines, progress, end boxes, pause/cancel
//   fmain.h   sizes and work array, file units and block files, hand-off files, end of run
//   util.h    vector utilities and listing number fields
//   Input.h   the input reader and the engine's model tables
//   Qz.h      the analysis driver, with the solver, loads, assembly and result files below it
//   Dynamc.h  time curves (CurveValue) and the direct time integration
//   Eigen.h   subspace iteration, response spectrum, buckling by inverse iteration
//   SparseSolver.h  the sparse direct factorisation of large models and the solver choice
//   MpiSolver.h     the distributed factorisation over MPI (QZANA_SOLVER=mumps)
#pragma once

#include "engine/Window.h"
#include "engine/fmain.h"
#include "engine/util.h"
#include "engine/Input.h"
#include "engine/Qz.h"
#include "engine/Dynamc.h"
#include "engine/Eigen.h"
#include "engine/SparseSolver.h"
#include "engine/MpiSolver.h"
