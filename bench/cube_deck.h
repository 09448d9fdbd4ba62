// The input of a cube of n^3 eight-node bricks of unit size: the bottom face held, the top
// face's nodes pulled sideways by a unit force each.
#pragma once

#include <sstream>
#include <string>

inline std::string CubeInput(int n) {
  std::ostringstream s;
  const int m = n + 1;
  auto node = [&](int i, int j, int k) { return (k * m + j) * m + i + 1; };
  s << "*TITLE\nCube\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n*NODES\n";
  for (int k = 0; k < m; ++k)
    for (int j = 0; j < m; ++j)
      for (int i = 0; i < m; ++i) s << node(i, j, k) << ",0," << i << "," << j << "," << k << "\n";
  s << "*CONSTRAINTS\n#NODAL 0,0,0,1,1,1\n";
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) s << node(i, j, 0) << ",0,111\n";
  s << "*MPROP,1,0\n200000,0.3,0,0,0,0,0,0,0,0\n*GPROP,1,1\n1\n*ELEMENTS\n#SOLID 1,8,1,1,0,0,0,0,0\n";
  int e = 0;
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i)
        s << ++e << "," << node(i, j, k) << "," << node(i + 1, j, k) << "," << node(i + 1, j + 1, k) << ","
          << node(i, j + 1, k) << "," << node(i, j, k + 1) << "," << node(i + 1, j, k + 1) << ","
          << node(i + 1, j + 1, k + 1) << "," << node(i, j + 1, k + 1) << "\n";
  s << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n";
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) s << node(i, j, n) << ",0,1,0,0,0,0,0,0,0\n";
  s << "*END\n";
  return s.str();
}
