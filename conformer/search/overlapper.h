// Rigid-body overlay of a molecule's Gaussians on a query's by maximising their overlap
// over a rotation quaternion and a translation, minimised with the truncated-Newton method
// from start poses that match principal axes.
#pragma once

#include <tnt/tnt_array2d.h>

#include <vector>

#include "conformer/forcefield/truncated_newton.h"
#include "conformer/model/coordinate.h"
#include "conformer/model/matrix33.h"
#include "conformer/model/quaternion.h"

namespace conformer::search {

using namespace conformer::model;
using namespace conformer::forcefield;

// Gaussian is a SphericalGaussian with getCoordinate() (the live position of its atom). The
// query's lists and the molecule's are borrowed; the objective writes the transformed
// positions into the molecule's Gaussians' centres, never into the query's, and moves no
// atom. Not thread-safe.
template <class Gaussian>
class Overlapper {
 public:
  // `centres` holds the query centres, `axes` three axes per centre (right-handed).
  Overlapper(const std::vector<Gaussian>* querySet, const std::vector<Coordinate>* centres,
             const std::vector<Coordinate>* axes);

  // Pairs the set with the query set of the same position (every Gaussian pair weighs 1).
  void setMolecule(std::vector<Gaussian>* moleculeSet) { moleculeSets.push_back(moleculeSet); }
  void clearMolecules() { moleculeSets.clear(); }

  // Four starts per query centre into `starts`, each putting `centroid` on the centre.
  void makeStartTransforms(const std::vector<Coordinate>& moleculeAxes, const Coordinate& centroid,
                           std::vector<Transform>& starts) const;
  // The best overlap over the starts (a positive number); its pose is left in
  // overlayRotation and overlayTranslation. A negative limit sets no Newton-step limit.
  double optimize(const std::vector<Transform>& starts, int limit);

  // The objective of x = (qw, qx, qy, qz, tx, ty, tz): the quaternion-norm penalty minus
  // the overlap. Each call counts one evaluation.
  double objective(const double* x);
  void objectiveAndGradient(double* x, double* f, double* g);
  // Mode >= 2 also builds the Hessian (kept for the products); modes 3 and 5 copy its upper
  // triangle row by row into `packed`; modes above 3 store no value.
  void objectiveGradientHessian(double* x, double* f, double* g, double* packed, int mode);
  void hessianVectorProduct(const double* d, double* q) const;

  std::vector<Coordinate> frameAxes;
  TNT::Array2D<double> hessian{7, 7, 0.0};
  std::vector<double> realWorkspace = std::vector<double>(202, 0.0);
  double gradient[7] = {};
  std::vector<int> integerWorkspace = std::vector<int>(175, 0);
  std::vector<Coordinate> frameCentres;
  std::vector<const std::vector<Gaussian>*> querySets;
  std::vector<std::vector<Gaussian>*> moleculeSets;
  std::vector<double> overlayParameters = std::vector<double>(7, 0.0);
  std::vector<Transform> startTransforms = std::vector<Transform>(4);
  double penaltyWeight = 100.0;
  TN minimizer;
  int evaluationCount = 0;
  Quaternion overlayRotation;
  Coordinate overlayTranslation;

 private:
  // mode < 2: value and gradient only.
  double evaluate(const double* x, double* g, int mode);
};

class TypedAtomGaussian;
extern template class Overlapper<TypedAtomGaussian>;

}  // namespace conformer::search
