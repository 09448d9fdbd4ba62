// Models the engine solves for the result tests, and the in-process run that leaves their
// result files in a folder under a project's name.
#pragma once

#include <sstream>
#include <string>

#include "tests/engine/engine_in_folder.h"

namespace engineinputs {

// Two bars from the supports (-a, 0) and (a, 0) to the apex (0, -h). Case 1: a downward force
// p at the apex; case 2: a uniform temperature rise t.
inline std::string TwoBarInput(double e, double area, double alpha, double a, double h, double p,
                               double t) {
  std::ostringstream o;
  o << "*TITLE\nTwo-bar truss\n"
    << "*CONTROL,0,0,0,0,0,0,5,0,0,0\n"
    << "*NODES\n1,0," << -a << ",0,0\n2,0," << a << ",0,0\n3,0,0," << -h << ",0\n"
    << "*CONSTRAINTS\n#NODAL 0,0,1,1,1,1\n1,0,111111\n2,0,111111\n"
    << "*MPROP,1,0\n" << e << ",0.3," << alpha << ",0,0,0,0,0,0,0\n"
    << "*GPROP,1,1\n" << area << "\n"
    << "*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n1,1,3,0,0,0\n2,2,3,0,0,0\n"
    << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n3,0,0," << -p << ",0,0,0,0,0,0\n"
    << "*LOADS,2\n#TEMPERATURE\n1," << t << ",3,1\n"
    << "*END\n";
  return o.str();
}

// A plate over 0..width x 0..height of nx by ny four-node plane-stress elements, node (i, j)
// numbered j (nx + 1) + i + 1, held on its left edge, a downward load shared by the nodes of its
// right edge.
inline std::string CantileverPlateInput(int nx, int ny, double width, double height, double e,
                                        double nu, double thickness, double load) {
  std::ostringstream o;
  o << "*TITLE\nCantilever plate\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n*NODES\n";
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i)
      o << j * (nx + 1) + i + 1 << ",0," << width * i / nx << "," << height * j / ny << ",0\n";
  o << "*CONSTRAINTS\n#NODAL 0,0,1,1,1,1\n";
  for (int j = 0; j <= ny; ++j) o << j * (nx + 1) + 1 << ",0,11\n";
  o << "*MPROP,1,0\n" << e << "," << nu << ",0,0,0,0,0,0,0,0\n*GPROP,1,1\n" << thickness << "\n";
  o << "*ELEMENTS\n#TWOD 1,4,1,1,0,0,0,0,0\n";
  int n = 1;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i, ++n) {
      const int a = j * (nx + 1) + i + 1;
      o << n << "," << a << "," << a + 1 << "," << a + nx + 2 << "," << a + nx + 1 << "\n";
    }
  o << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n";
  for (int j = 0; j <= ny; ++j)
    o << j * (nx + 1) + nx + 1 << ",0,0," << -load / (ny + 1) << ",0,0,0,0,0,0\n";
  o << "*END\n";
  return o.str();
}

// The in-process engine run of the engine's tests.
using enginetest::RunEngineInFolder;

}  // namespace engineinputs
