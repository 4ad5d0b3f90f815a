#include "conformer/forcefield/simplex.h"

#include <ostream>

#include "conformer/formats/stream_number_text.h"

namespace conformer::forcefield {

using namespace conformer::formats;

Simplex::Vertices Simplex::regularSimplex(const std::vector<double>& x, double step) {
  constexpr double kSqrt2 = 1.4142135623730951, kInverseSqrt2 = 0.7071067811865475;
  const std::size_t n = x.size();
  Vertices p(n + 1, x);
  if (n == 0) return p;
  // q, the shift along the diagonal, makes the edges to vertex 0 as long as those between the
  // others (step apart, since they differ only by step/sqrt(2) in two coordinates).
  const double q = step * (std::sqrt(static_cast<double>(n) + 1.0) - 1.0) / (n * kSqrt2);
  for (std::size_t j = 1; j <= n; ++j) {
    for (std::size_t k = 0; k < n; ++k) p[j][k] += q;
    p[j][j - 1] += step * kInverseSqrt2;
  }
  return p;
}

void Simplex::reportStep(std::ostream& output, int evaluations, double minimum, double rtol) {
  output << "Simplex: Evaluations " << evaluations
         << ", minimum = " << streamNumberText(output, minimum)
         << ", rtol = " << streamNumberText(output, rtol) << std::endl;
}

}  // namespace conformer::forcefield
