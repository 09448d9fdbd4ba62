// Small fixtures for the element tests: scratch units, element set-up and a dense solver that
// assembles little models from the element matrices.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "elements/elements.h"

// Fresh element state with scratch files on the listing, stress, pressure, ".EIN" and mode units.
struct ElementScratch {
  FILE* units[41] = {};
  ElementScratch() {
    ResetElementControl();
    ResetElementIo();
    ResetElementTypeDofTable();
    ResetCurrentElement();
    ResetElementReuse();
    for (int u : {11, 14, 16, 23, 27}) {
      units[u] = tmpfile();
      ElementAttachUnit(u, units[u]);
    }
    ElementControl.Numlc = 1;
  }
  ~ElementScratch() {
    for (FILE* f : units)
      if (f) fclose(f);
    ResetElementIo();
  }
  std::string Listing() {
    FILE* f = units[11];
    fflush(f);
    fseek(f, 0, SEEK_END);
    long n = ftell(f);
    std::string s((size_t)n, '\0');
    fseek(f, 0, SEEK_SET);
    if (n > 0 && fread(s.data(), 1, (size_t)n, f) != (size_t)n) s.clear();
    return s;
  }
  void WriteAt(int unit, long pos, const void* data, size_t n) {
    fseek(units[unit], pos, SEEK_SET);
    fwrite(data, 1, n, units[unit]);
    fflush(units[unit]);
  }
  void ReadAt(int unit, long pos, void* data, size_t n) {
    fseek(units[unit], pos, SEEK_SET);
    if (fread(data, 1, n, units[unit]) != n) memset(data, 0, n);
  }
};

// Dense symmetric system with fixed values removed by equation numbers.
struct DenseModel {
  int n = 0;
  std::vector<double> K, F;
  explicit DenseModel(int neq) : n(neq), K((size_t)neq * neq, 0.0), F((size_t)neq, 0.0) {}
  double& k(int i, int j) { return K[(size_t)(j - 1) * n + (i - 1)]; }
  // Adds an element matrix S (leading dimension nd2) by the equation numbers lm[1..nd].
  void Add(const double* S, int nd2, const int* lm, int nd) {
    for (int j = 1; j <= nd; j++)
      for (int i = 1; i <= nd; i++)
        if (lm[i] > 0 && lm[j] > 0) k(lm[i], lm[j]) += S[(j - 1) * nd2 + (i - 1)];
  }
  void AddLoad(const double* R, const int* lm, int nd) {
    for (int i = 1; i <= nd; i++)
      if (lm[i] > 0) F[lm[i] - 1] += R[i - 1];
  }
  // Gaussian elimination in equation order (the systems are symmetric positive definite; row
  // exchanges would smear the stiff penalty rows over the others). Solution 1-based, [0] unused.
  std::vector<double> Solve() const {
    std::vector<double> A = K, b = F;
    for (int c = 0; c < n; c++) {
      double d = A[(size_t)c * n + c];
      for (int r = c + 1; r < n; r++) {
        double f = A[(size_t)c * n + r] / d;
        if (f == 0.0) continue;
        for (int j = c; j < n; j++) A[(size_t)j * n + r] -= f * A[(size_t)j * n + c];
        b[r] -= f * b[c];
      }
    }
    std::vector<double> x((size_t)n + 1, 0.0);
    for (int r = n - 1; r >= 0; r--) {
      double s = b[r];
      for (int j = r + 1; j < n; j++) s -= A[(size_t)j * n + r] * x[j + 1];
      x[r + 1] = s / A[(size_t)r * n + r];
    }
    return x;
  }
};

// Equation numbers of a model: codes per node value (0 free, 1 fixed) into numbers.
struct Numbering {
  int values = 0;
  std::vector<int> id;  // node (1-based) * values
  int neq = 0;
  Numbering(int nodes, int v) : values(v), id((size_t)(nodes + 1) * v, 0) {}
  void Fix(int node, int value) { id[(size_t)node * values + value - 1] = -1; }
  void Number() {
    neq = 0;
    for (size_t i = (size_t)values; i < id.size(); i++) id[i] = id[i] < 0 ? 0 : ++neq;
  }
  int Eq(int node, int value) const { return id[(size_t)node * values + value - 1]; }
};

// Element displacements from a solution.
inline void GatherDisplacements(const std::vector<double>& x) {
  CurrentElementData& e = CurrentElement;
  int nd = e.Enod * e.ValuesPerNode;
  if (e.GroupType == ElementBeam) nd = 12;
  for (int k = 1; k <= nd; k++) e.U[k] = e.Lm[k] > 0 ? x[e.Lm[k]] : 0.0;
}

inline void SetLm(const Numbering& num, int nodesInElement) {
  CurrentElementData& e = CurrentElement;
  int v = num.values;
  for (int i = 1; i <= nodesInElement; i++)
    for (int j = 1; j <= v; j++) e.Lm[(i - 1) * v + j] = e.Nodes[i] > 0 ? num.Eq(e.Nodes[i], j) : 0;
}
