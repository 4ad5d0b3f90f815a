// The pair bounds' layout in distance geometry's matrices: upper bounds above the diagonal,
// lower bounds below it. Shared by the embedding and the bound smoothing.
#pragma once

#include <tnt/tnt_array2d.h>

namespace conformer::search::pairs {

// Upper and lower bound of the pair p, q.
inline double& upperOf(TNT::Array2D<double>& m, int p, int q) {
  return p < q ? m[p][q] : m[q][p];
}
inline double& lowerOf(TNT::Array2D<double>& m, int p, int q) {
  return p < q ? m[q][p] : m[p][q];
}

}  // namespace conformer::search::pairs
