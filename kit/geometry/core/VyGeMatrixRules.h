#pragma once
// The entry-wise rules shared by VyGeMatrix2d (N = 3) and VyGeMatrix3d (N = 4). Included only by
// their .cpp files.
#include <cmath>

namespace VyGeMatrixRules {

// out = a * b; out may be a or b.
template <int N>
void product(double (&out)[N][N], const double (&a)[N][N], const double (&b)[N][N]) {
  double r[N][N];
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j) {
      double sum = a[i][0] * b[0][j];
      for (int k = 1; k < N; ++k)
        sum += a[i][k] * b[k][j];
      r[i][j] = sum;
    }
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j)
      out[i][j] = r[i][j];
}

// Whether every entry of a lies within e of the same entry of b (a NaN entry never does).
template <int N> bool entriesEqual(const double (&a)[N][N], const double (&b)[N][N], double e) {
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j)
      if (!(std::fabs(a[i][j] - b[i][j]) <= e))
        return false;
  return true;
}

} // namespace VyGeMatrixRules
