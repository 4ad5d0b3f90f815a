#include "conformer/search/overlapper.h"

#include <climits>
#include <cmath>
#include <limits>

#include "conformer/model/superposition.h"
#include "conformer/search/shape_model.h"

namespace conformer::search {

using namespace conformer::model;
using namespace conformer::forcefield;

template <class Gaussian>
Overlapper<Gaussian>::Overlapper(const std::vector<Gaussian>* querySet,
                                 const std::vector<Coordinate>* centres,
                                 const std::vector<Coordinate>* axes) {
  if (axes) frameAxes = *axes;
  if (centres) frameCentres = *centres;
  querySets.push_back(querySet);
  TN& t = minimizer;
  t.maxNewtonIterations = 700;
  t.maxFunctionEvaluations = 700;
  t.maxCGIterations = 70;
  t.maxLineSearchEvaluations = 20;
  t.functionTol = 1e-10;
  t.gradientTol = 1.4901161193847656e-08;
  t.residualTruncation = 0.5;
  t.curvatureTol = 1e-10;
  t.tau = 10.0;
  t.ftol = 0.0001;
  t.gtol = 0.9;
  t.xtol = 1e-17;
  t.minStep = 1e-20;
  t.maxStep = 1e20;
  t.extrapolationFactor = 4.0;
  t.minDecrease = 2.2250738585072014e-308;
  t.printFrequency = 1;
  t.verbosity = 0;
  t.output = nullptr;
}

template <class Gaussian>
void Overlapper<Gaussian>::makeStartTransforms(const std::vector<Coordinate>& axes,
                                               const Coordinate& centroid,
                                               std::vector<Transform>& starts) const {
  // Four starts per frame: the molecule's principal axes turned onto the frame's, and that
  // turn followed by a half-turn about each of the frame's axes.
  const std::size_t centres = frameCentres.size();
  starts.resize(4 * centres);
  for (std::size_t n = 0; n < centres; ++n) {
    const Coordinate& c = frameCentres[n];
    const Coordinate* q = &frameAxes.at(3 * n);
    Quaternion q1, q2;
    Coordinate from = axes.at(2), to = q[2];
    getRotationBetween(from, to, q1);
    Coordinate v = q1 * axes.at(1);
    Coordinate target = q[1];
    getRotationBetween(v, target, q2);
    const Quaternion turn = q2 * q1;
    const auto place = [&](std::size_t k, const Quaternion& r) {
      // Turned about the molecule's centroid, which then lands on the frame's centre.
      starts[k] = Transform(r, c - r * centroid);
      starts[k].invalidateMatrix();
    };
    place(4 * n, turn);
    for (std::size_t k = 0; k < 3; ++k) {
      const double length = q[k].length();
      Quaternion half;
      if (length >= 2.220446049250313e-16) {
        const Coordinate a = q[k] / length;
        // A half-turn: w is cos(pi/2) as the rounded double gives it.
        half = Quaternion(6.123233995736766e-17, a.x, a.y, a.z);
      }
      place(4 * n + 1 + k, half * turn);
    }
  }
}

template <class Gaussian>
double Overlapper<Gaussian>::evaluate(const double* x, double* g, int mode) {
  ++evaluationCount;
  // x holds the quaternion (w, x, y, z) and the translation; nothing keeps the quaternion a
  // unit one but the penalty below.
  const Quaternion q(x[0], x[1], x[2], x[3]);
  overlayRotation = q;
  overlayTranslation = {x[4], x[5], x[6]};
  const Matrix33 rotation = q.getRotationMatrix();
  Matrix33 first[4];
  for (int k = 0; k < 4; ++k) first[k] = q.rotationMatrixDerivative(k);
  const double norm = q.norm();
  const double w = penaltyWeight;
  // The rotation matrix is a rotation only for |q| = 1, so |q| - 1 is penalised.
  double f = 0.5 * w * (norm - 1.0) * (norm - 1.0);
  for (int k = 0; k < 7; ++k) g[k] = 0.0;
  for (int k = 0; k < 4; ++k) g[k] = norm > 0.0 ? w * (1.0 - 1.0 / norm) * x[k] : 0.0;
  const bool second = mode >= 2;
  Matrix33 seconds[4][4];
  if (second) {
    for (int i = 0; i < 7; ++i)
      for (int j = 0; j < 7; ++j) hessian[i][j] = 0.0;
    for (int k = 0; k < 4; ++k)
      for (int l = k; l < 4; ++l) seconds[k][l] = q.rotationMatrixSecondDerivative(k, l);
    // The exact Hessian of the penalty, so that it matches its gradient at every |q|.
    if (norm > 0.0)
      for (int k = 0; k < 4; ++k)
        for (int l = k; l < 4; ++l)
          hessian[k][l] =
              w * (x[k] * x[l] / (norm * norm * norm) + (k == l ? 1.0 - 1.0 / norm : 0.0));
  }
  const std::size_t pairs = std::min(querySets.size(), moleculeSets.size());
  // The overlap enters with a minus sign: minimising f maximises it.
  for (std::size_t s = 0; s < pairs; ++s) {
    if (!querySets[s] || !moleculeSets[s]) continue;
    for (Gaussian& gi : *moleculeSets[s]) {
      const Coordinate p = gi.getCoordinate();
      gi.centre = rotation * p + overlayTranslation;
      Coordinate G;
      Matrix33 K;
      for (const Gaussian& hj : *querySets[s]) {
        if (!second) {
          const double o = gi.overlap(hj);
          // d(overlap)/d(centre) of two Gaussians: -2 a b / (a + b) (r_i - r_j) times the
          // overlap.
          const double v = -2.0 * gi.exponent * hj.exponent / (gi.exponent + hj.exponent);
          f -= o;
          G -= (gi.centre - hj.centre) * (o * v);
        } else {
          Coordinate dO;
          Matrix33 H;
          f -= gi.overlap(hj, dO, H);
          G -= dO;
          for (int e = 0; e < 9; ++e) columnElement(K, e) -= columnElement(H, e);
        }
      }
      Coordinate dp[4];
      for (int k = 0; k < 4; ++k) dp[k] = first[k] * p;
      g[4] += G.x;
      g[5] += G.y;
      g[6] += G.z;
      // Through the rotation: d(R p)/dq_k.
      for (int k = 0; k < 4; ++k) g[k] += dot(dp[k], G);
      if (!second) continue;
      for (int a = 0; a < 3; ++a)
        for (int b = a; b < 3; ++b) hessian[4 + a][4 + b] += K(a, b);
      for (int k = 0; k < 4; ++k) {
        const Coordinate kd = dp[k] * K;  // (dR/dq_k p)^T K
        hessian[k][4] += kd.x;
        hessian[k][5] += kd.y;
        hessian[k][6] += kd.z;
        for (int l = k; l < 4; ++l) hessian[k][l] += dot(kd, dp[l]) + dot(seconds[k][l] * p, G);
      }
    }
  }
  return f;
}

template <class Gaussian>
double Overlapper<Gaussian>::objective(const double* x) {
  double g[7];
  return evaluate(x, g, 0);
}

template <class Gaussian>
void Overlapper<Gaussian>::objectiveAndGradient(double* x, double* f, double* g) {
  *f = evaluate(x, g, 0);
}

template <class Gaussian>
void Overlapper<Gaussian>::objectiveGradientHessian(double* x, double* f, double* g, double* packed,
                                                    int mode) {
  const double value = evaluate(x, g, mode);
  // Only modes 3 and 5 take the packed upper triangle; past mode 3 the minimiser refreshes the
  // Hessian at a point whose value it has, so f is left alone.
  if ((mode == 3 || mode == 5) && packed)
    for (int i = 0, k = 0; i < 7; ++i)
      for (int j = i; j < 7; ++j) packed[k++] = hessian[i][j];
  if (mode <= 3) *f = value;
}

template <class Gaussian>
void Overlapper<Gaussian>::hessianVectorProduct(const double* d, double* q) const {
  for (int i = 0; i < 7; ++i) {
    double s = 0.0;
    for (int j = 0; j < 7; ++j) s += (i <= j ? hessian[i][j] : hessian[j][i]) * d[j];
    q[i] = s;
  }
}

template <class Gaussian>
double Overlapper<Gaussian>::optimize(const std::vector<Transform>& starts, int limit) {
  minimizer.maxNewtonIterations = limit < 0 ? INT_MAX : limit;
  evaluationCount = 0;
  double best = std::numeric_limits<double>::max();
  double bestX[7] = {1, 0, 0, 0, 0, 0, 0};
  int n = 7, nz = 25;
  int lw = int(realWorkspace.size()), liw = int(integerWorkspace.size());
  const auto runFrom = [&](double* x) {
    double f = 0.0;
    minimizer.minimize(&n, x, &f, gradient, &nz, realWorkspace.data(), &lw, integerWorkspace.data(),
                       &liw, *this, *this, *this);
    // A refused run leaves no value: the start's own counts.
    if (minimizer.inform == -2 || minimizer.inform == -3) f = objective(x);
    return f;
  };
  for (const Transform& start : starts) {
    double* x = overlayParameters.data();
    x[0] = start.q.w;
    x[1] = start.q.x;
    x[2] = start.q.y;
    x[3] = start.q.z;
    x[4] = start.translation.x;
    x[5] = start.translation.y;
    x[6] = start.translation.z;
    double f = runFrom(x);
    if (std::fabs(f) < 0.01 && !querySets.empty() && querySets[0] && !querySets[0]->empty() &&
        !moleculeSets.empty() && moleculeSets[0] && !moleculeSets[0]->empty()) {
      // Nothing overlaps: lay the first atoms on each other and try again.
      const Coordinate t =
          querySets[0]->front().getCoordinate() - moleculeSets[0]->front().getCoordinate();
      x[4] = t.x;
      x[5] = t.y;
      x[6] = t.z;
      f = runFrom(x);
    }
    if (f < best) {
      best = f;
      for (int k = 0; k < 7; ++k) bestX[k] = x[k];
    }
  }
  overlayRotation = Quaternion(bestX[0], bestX[1], bestX[2], bestX[3]);
  overlayTranslation = {bestX[4], bestX[5], bestX[6]};
  // Back to the overlap's own sign.
  return -best;
}

template class Overlapper<TypedAtomGaussian>;

}  // namespace conformer::search
