// Distance geometry: 3D coordinates for a molecule from its connectivity alone, by random
// distances within pair bounds, a metric-matrix embedding and a refinement against the
// bounds and geometric constraints. Distances in Å.
#pragma once

#include <boost/random/lagged_fibonacci.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "conformer/model/handle_order.h"
#include "conformer/model/warning_sink.h"

namespace TNT {
template <class T>
class Array2D;
}

namespace conformer::model {
class Atom;
class Bond;
class Molecule;
}  // namespace conformer::model

namespace conformer::search {

using namespace conformer::model;

class DistanceGeometry {
 public:
  // Molecules with more atoms are refused before the three N x N matrices are allocated.
  static constexpr unsigned kMaxAtoms = 4000;

  // A penalty over the flat coordinate vector x (coordinate k of atom i at x[i * D + k], D
  // the owner's current dimension); reads only the first three coordinates, 0 while D < 3.
  class Constraint {
   public:
    virtual ~Constraint() = default;
    // Adds the gradient and (packed upper triangle, entry s(s+1)/2 + r for r <= s) the
    // second derivatives into the arrays given; either may be null.
    virtual double penalty(const double* x, double* gradient, double* hessian) = 0;
  };

  // k (theta - theta0)^2 on the angle a-c-b, or 2k (cos theta + 1) for a linear target.
  class AngleConstraint : public Constraint {
   public:
    AngleConstraint(int a, int centre, int b, double targetAngle, const DistanceGeometry* owner);
    static std::shared_ptr<AngleConstraint> create(int a, int centre, int b, double targetAngle,
                                                   const DistanceGeometry* owner);
    double penalty(const double* x, double* gradient, double* hessian) override;

    int first, centre, second;
    double targetAngle;
    bool linear;
    double k = 10.0;
    const DistanceGeometry* owner;
  };

  // Keeps the signed volume V = (n1 - c) . ((n2 - c) x (n3 - c)) within [lower, upper].
  class VolumeConstraint : public Constraint {
   public:
    // The three atoms are sorted by index; both bounds start open.
    VolumeConstraint(int centre, int a, int b, int c, const DistanceGeometry* owner);
    static std::shared_ptr<VolumeConstraint> create(int centre, int a, int b, int c,
                                                    const DistanceGeometry* owner);
    // Both bounds 0: the four atoms coplanar.
    void setPlanar() { upper = lower = 0.0; }
    // Bounds the volume so that R (1) or S (2) holds for the centre atom, measured on the
    // same four points, in the same order, as the model perceives its chirality from; false,
    // leaving the constraint as it was, when two neighbours share a symmetry class or one has
    // none. Other values leave the bounds open.
    bool setChirality(int chirality);
    double penalty(const double* x, double* gradient, double* hessian) override;

    int centre, n1, n2, n3;
    const DistanceGeometry* owner;
    double upper, lower;
  };

  // Holds the substituents SL on L and SH on H of a double bond L=H trans (E), cis (Z) or,
  // for any other configuration, in the plane.
  class DoubleBondConstraint : public Constraint {
   public:
    // Empty for a bond next to another double bond or with an end without substituent.
    static std::shared_ptr<DoubleBondConstraint> create(const Bond* bond,
                                                        const DistanceGeometry* owner);
    double penalty(const double* x, double* gradient, double* hessian) override;

    int sl = 0, l = 0, h = 0, sh = 0;
    int configuration = 2;
    const DistanceGeometry* owner = nullptr;
  };

  DistanceGeometry();
  ~DistanceGeometry();
  DistanceGeometry(const DistanceGeometry&) = delete;
  DistanceGeometry& operator=(const DistanceGeometry&) = delete;

  // 0 keeps the generator's state.
  void setSeed(std::uint32_t seed);
  // Inconsistent bounds met while embedding go here.
  void setWarningSink(WarningSink sink) { m_warnings = std::move(sink); }

  // Sets up the bounds and constraints of `m` (not owned; it must outlive later calls).
  // False for a null molecule, and for one above kMaxAtoms, with getRefusal() saying why.
  [[nodiscard]] bool setMolecule(Molecule* m);
  const std::string& getRefusal() const { return m_refusal; }
  void clear();
  // Between conformers: the non-bonded pairs' lower (expand) or upper (contract) bounds
  // become their current distances.
  void expandBounds();
  void contractBounds();

  // Tightens the bounds between `source` and every other atom of `bounds` (upper triangle
  // upper bounds, lower triangle lower bounds) by triangle inequalities; `lower` and `upper`
  // carry the path lengths from the search from `previous` (-1 for none).
  static void smoothBounds(TNT::Array2D<double>& bounds, std::vector<double>& lower,
                           std::vector<double>& upper, int source, int previous);
  // After smoothBounds from `source` and the pair source-`fixed` set to one distance in
  // `bounds`, gives `bounds`, `lower` and `upper` what smoothBounds(bounds, lower, upper,
  // source, source) would, to the bit, relaxing only from the atoms whose path lengths change.
  // `shortestUpper` is a positive number no upper bound `bounds` holds or has held since that
  // search began is below (0 for none known). False, with nothing changed, where the result
  // could hang on rounding this update does not follow (a bound near the keys' rounding, an
  // atom out of reach, a NaN); then smoothBounds is what to call.
  [[nodiscard]] static bool updateSmoothedBounds(TNT::Array2D<double>& bounds,
                                                 std::vector<double>& lower,
                                                 std::vector<double>& upper, int source, int fixed,
                                                 double shortestUpper);

  // Random distances within the bounds, embedded in up to N dimensions.
  void embed();
  // The warning for a pair whose lower bound exceeds its upper one when `visited` is reached.
  static std::string erroneousBoundsMessage(int other, int visited, const std::string& name);
  // The order embedding visits n atoms in: floor(n / 2) draws, swapping positions of the
  // first half with ones of the second half but the last.
  std::vector<int> drawVisitOrder(unsigned n);
  // G = the inner products about the centroid of points with the distances `d` (N x N,
  // symmetric, zero diagonal).
  static void buildMetricMatrix(const TNT::Array2D<double>& d, TNT::Array2D<double>& metric);
  void randomizeCoordinates(unsigned dimensions);
  void copyCoordinatesToMolecule(unsigned dimensions);

  // The objective over N * D coordinates; the gradient (if given) is cleared first, the
  // Hessian (if given) is added into.
  double violation(const double* x);
  double violationAndGradient(const double* x, double* gradient);
  double violationGradientAndHessian(const double* x, double* gradient, double* hessian);
  double value(const double* x) { return violation(x); }
  void gradient(const double* x, double* g) { violationAndGradient(x, g); }
  // The objective along one line, origin + t * direction (N * D values each, read here and
  // not kept): what does not change along the line is taken once, so that each value the
  // line search asks for costs a polynomial in t per pair and per angle.
  void beginLine(const double* origin, const double* direction);
  double valueAlong(double t);
  // The objective for tnc: `state` is the DistanceGeometry; always 0 (never aborts).
  static int tncCallback(double x[], double* f, double g[], void* state);

  // Polak-Ribiere refinement in min(dimensions, maximum dimension) dimensions; writes the
  // first three coordinates into the atoms, centred. A negative tolerance or limit is off.
  double refine(unsigned dimensions, double ftol, double gtol, int maxIterations);
  double refineWithDefaults(unsigned dimensions);
  // setMolecule, embed, refine in up to 4 and then 3 dimensions, clear. False for a null
  // or refused molecule.
  bool generate(Molecule* m);

  Molecule* getMolecule() const { return m_molecule; }
  unsigned getAtomCount() const { return m_atomCount; }
  unsigned getMaximumDimension() const { return m_maximumDimension; }
  unsigned getCurrentDimension() const { return m_currentDimension; }
  void setCurrentDimension(unsigned d) { m_currentDimension = d; }
  const std::vector<std::shared_ptr<Constraint>>& getConstraints() const { return m_constraints; }
  TNT::Array2D<double>* getBounds() const { return m_bounds.get(); }
  TNT::Array2D<double>* getWorkingMatrix() const { return m_working.get(); }
  TNT::Array2D<double>* getCoordinates() const { return m_coordinates.get(); }
  double draw() { return m_generator(); }

 private:
  void setPairBounds();
  void createConstraints();
  // Each pair's squared upper and lower bound, in the objective's pair order.
  void squareBounds();

  boost::random::lagged_fibonacci607 m_generator;
  std::vector<std::shared_ptr<Constraint>> m_constraints;
  Molecule* m_molecule = nullptr;
  std::shared_ptr<TNT::Array2D<double>> m_working, m_bounds, m_coordinates;
  unsigned m_atomCount = 0;
  unsigned m_maximumDimension = 0;
  unsigned m_currentDimension = 0;
  WarningSink m_warnings;
  std::string m_refusal;
  std::vector<double> m_squaredBounds;
  bool m_refining = false;
  // The line of the last beginLine. Per pair, with its squared distance a + t (b + t c) on
  // the line, u^2 - a and l^2 - a for its squared bounds u^2 and l^2, then b and c, each in an
  // array of its own; per angle constraint the coefficients of the two bond vectors' dot
  // products.
  struct LineAngle {
    double uu[3], vv[3], uv[3];
    const AngleConstraint* constraint;
  };
  std::vector<double> m_lineUpper, m_lineLower, m_lineB, m_lineC, m_upperSquared, m_lowerSquared;
  std::vector<LineAngle> m_lineAngles;
  // The same angles two by two, lane by lane (the odd last one only in m_lineAngles), with
  // each one's force constant, target and whether it is linear (1) or not (0).
  struct LineAnglePair {
    double uu[3][2], vv[3][2], uv[3][2];
    double k[2], target[2], linear[2];
  };
  std::vector<LineAnglePair> m_lineAnglePairs;
  // Per volume constraint the signed volume's cubic in t, constant term first.
  struct LineVolume {
    double v[4];
    const VolumeConstraint* constraint;
  };
  std::vector<LineVolume> m_lineVolumes;
  // The constraints without a line form, evaluated at the point itself.
  std::vector<Constraint*> m_pointConstraints;
  std::vector<double> m_lineOrigin, m_lineDirection, m_linePoint;
  // Which constraints have a line form is sorted out once per refinement.
  bool m_constraintsSorted = false;
};

}  // namespace conformer::search
