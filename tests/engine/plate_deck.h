// A deck of the engine's tests and benchmarks: an n x n plate of four-node plane-stress
// quadrilaterals.
#pragma once

#include <sstream>
#include <string>

namespace enginetest {

// An n x n plate of four-node plane-stress quadrilaterals: bottom edge fixed, the top edge
// pulled sideways; numbered row by row, so the profile is a band of about 2 n. `control`: the
// control line's numbers and what follows them (a static run by default).
inline std::string PlateDeck(int n, const std::string& control = "0,1,0,0,0,0,5,0,0,0") {
  std::ostringstream s;
  s.precision(17);
  const int m = n + 1;
  s << "*TITLE\nThreads\n*CONTROL," << control << "\n*NODES\n";
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) s << j * m + i + 1 << ",0," << i * 0.5 << "," << j * 0.25 + 0.01 * i << ",0\n";
  s << "*CONSTRAINTS\n#NODAL 0,0,1,1,1,1\n";
  for (int i = 0; i < m; ++i) s << i + 1 << ",0,11\n";
  s << "*MPROP,1,0\n2.0e5,0.3,0,0,0,0,0,0,0,0\n*GPROP,1,1\n1.0\n*ELEMENTS\n#TWOD 1,4,1,1,0,0,0,0,0\n";
  int e = 0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int a = j * m + i + 1;
      s << ++e << "," << a << "," << a + 1 << "," << a + m + 1 << "," << a + m << "\n";
    }
  s << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n";
  for (int i = 0; i < m; ++i) s << n * m + i + 1 << ",0,1.0,0.5,0,0,0,0,0,0\n";
  s << "*END\n";
  return s.str();
}

}  // namespace enginetest
