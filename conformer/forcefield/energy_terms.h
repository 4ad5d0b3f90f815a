// The bonded terms of an energy expression: stretch, bend, stretch-bend, torsion and
// out-of-plane. Each ties the records of its atoms to the geometry it measures; the energy
// forms and parameter values belong to the force field. Angles in radians, lengths in Å.
#pragma once

#include <cstddef>
#include <limits>
#include <memory>

#include "conformer/forcefield/atom_record.h"
#include "conformer/model/coordinate.h"
#include "conformer/model/handle_order.h"

namespace conformer::model {
class AngleMonitor;
class Bond;
class OutOfPlaneMonitor;
class TorsionMonitor;
}  // namespace conformer::model

namespace conformer::forcefield {

using namespace conformer::model;

// Record pointers point into the observer's record array, which is sized before any term
// is made and never resized while terms exist. Factories return an empty pointer instead
// of failing.
struct BondTerm {
  struct deleter {
    void operator()(BondTerm* p) const { delete p; }
  };
  // Empty when any argument is null; the records follow the bond's atom order.
  static std::shared_ptr<BondTerm> create(Bond* bond, AtomRecord* first, AtomRecord* second);

  Bond* bond = nullptr;
  std::shared_ptr<BondType> type;
  // The force field's bond class; -1 until assigned.
  int context = -1;
  AtomRecord* atom1 = nullptr;
  AtomRecord* atom2 = nullptr;
  double energy = 0.0;
};

using BondTermPtr = std::shared_ptr<BondTerm>;

// Bend atom1-centre-atom2; atom1 has the smaller type number (the monitor's order on a tie)
// and bond1 belongs to it.
struct AngleTerm {
  struct deleter {
    void operator()(AngleTerm* p) const { delete p; }
  };
  // Empty unless the monitor is valid and both bond terms are set; the bond terms may come
  // in either order.
  static std::shared_ptr<AngleTerm> create(const std::shared_ptr<AngleMonitor>& monitor,
                                           const BondTermPtr& first, const BondTermPtr& second);

  bool isDefined() const;
  // The atoms in the term's order; false, writing nothing, when the monitor is not valid.
  bool getAtoms(Atom*& first, Atom*& centre, Atom*& second) const;
  // With `cached` the stored angle, else recomputed from the positions. Coincident atoms
  // give pi/2.
  double computeAngle(bool cached);
  // Recomputes the geometry and d(angle)/d(position) of the three atoms; zero where the
  // derivative is not finite (collinear or coincident atoms).
  void computeDerivatives();
  // The geometry of each of `count` terms as computeAngle(false) leaves it, four side by side
  // where the processor has AVX (the same bits).
  static void computeGeometries(AngleTerm* const* terms, std::size_t count);
  // computeDerivatives of each of `count` terms, their geometry made as computeGeometries makes it.
  static void computeDerivativesOf(AngleTerm* const* terms, std::size_t count);

  std::shared_ptr<AngleMonitor> monitor;
  std::shared_ptr<AngleType> type;
  BondTermPtr bond1;
  BondTermPtr bond2;
  // The force field's angle class; -2 until assigned.
  int context = -2;
  Coordinate gradient1, gradientCentre, gradient2;
  // From the centre towards atom1 and atom2.
  Coordinate unit1, unit2;
  double distance1 = 0.0;
  double distance2 = 0.0;
  double cosine = 0.0;
  double angle = std::numeric_limits<double>::quiet_NaN();
  AtomRecord* atom1 = nullptr;
  AtomRecord* centre = nullptr;
  AtomRecord* atom2 = nullptr;
  double energy = 0.0;

 private:
  void computeGeometry();
  // computeDerivatives' part after the geometry.
  void derivativesFromGeometry();
};

using AngleTermPtr = std::shared_ptr<AngleTerm>;

// Couples an angle term with its two bonds, in the angle term's orientation; no geometry of
// its own.
struct StretchBendTerm {
  struct deleter {
    void operator()(StretchBendTerm* p) const { delete p; }
  };
  // Empty unless the angle term is set and defined.
  static std::shared_ptr<StretchBendTerm> create(const AngleTermPtr& angleTerm);

  AngleTermPtr angleTerm;
  std::shared_ptr<StretchBendType> type;
  int context = -2;
  // Scratch of the force field's gradient: dE/d(position) of the angle term's outer atoms.
  Coordinate gradient1, gradient2;
  double energy = 0.0;
};

using StretchBendTermPtr = std::shared_ptr<StretchBendTerm>;

// Dihedral A-B-C-D, oriented like torsion parameter rows: kept when n(B) < n(C), or equal
// and n(A) <= n(D), else reversed. The sign is opposite to IUPAC's: a dihedral IUPAC counts
// as +60 degrees comes out as -60.
struct TorsionTerm {
  struct deleter {
    void operator()(TorsionTerm* p) const { delete p; }
  };
  // Empty unless the monitor and three pairwise different bond terms are set and the bonds
  // A-B, B-C and C-D exist; the bond terms may come in any order that names those bonds.
  static std::shared_ptr<TorsionTerm> create(const std::shared_ptr<TorsionMonitor>& monitor,
                                             const BondTermPtr& first, const BondTermPtr& second,
                                             const BondTermPtr& third);

  // The atoms A to D; false, writing nothing, unless all three bond terms are set.
  bool getAtoms(Atom*& a, Atom*& b, Atom*& c, Atom*& d) const;
  // Recomputes and returns the dihedral in [-pi, pi]; a collinear triple gives pi/2.
  double computeAngle();
  // Recomputes the dihedral and its four derivatives. B on C leaves the derivatives zero and
  // the old angle; another collinear triple gives a NaN angle and zero derivatives.
  void computeDerivatives();
  // The cosine of computeAngle's dihedral, the very value it takes the arc cosine of, for the
  // terms that are polynomials in it; the angle field is left as it was.
  double computeCosine();
  // computeCosine of each of `count` terms into `cosines`, four side by side where the
  // processor has AVX (the same bits, and the same bond vectors left in each term).
  static void computeCosines(TorsionTerm* const* terms, std::size_t count, double* cosines);
  // computeAngle's dihedral, returned, and then computeDerivatives' in one: the bond vectors
  // and normals measured once, and one arc cosine for both where their cosines agree. With
  // `cosine`, computeCosine's value goes there too.
  double computeAngleAndDerivatives(double* cosine = nullptr);
  // computeAngleAndDerivatives of each of `count` terms, their cosines into `cosines`: the
  // measurements four side by side where the processor has AVX (the same bits).
  static void computeAnglesAndDerivatives(TorsionTerm* const* terms, std::size_t count,
                                          double* cosines);

  std::shared_ptr<TorsionMonitor> monitor;
  std::shared_ptr<TorsionType> type;
  BondTermPtr bond1, bond2, bond3;
  int context = -1;
  double angle = 0.0;
  Coordinate gradientA, gradientD, gradientB, gradientC;
  // A - B, B - C and D - C.
  Coordinate bondVector1, bondVector2, bondVector3;
  double length1 = 0.0;
  double length2 = 0.0;
  double length3 = 0.0;
  AtomRecord* atomA = nullptr;
  AtomRecord* atomB = nullptr;
  AtomRecord* atomC = nullptr;
  AtomRecord* atomD = nullptr;
  double energy = 0.0;
};

using TorsionTermPtr = std::shared_ptr<TorsionTerm>;

// Centre J with neighbours I, K, L; the monitor measures the Wilson angles.
struct OutOfPlaneTerm {
  struct deleter {
    void operator()(OutOfPlaneTerm* p) const { delete p; }
  };
  // Empty unless the monitor's atoms and the bonds I-J, J-K, J-L exist and the bond terms
  // name them as (I-J, J-K, J-L) or with one pair exchanged.
  static std::shared_ptr<OutOfPlaneTerm> create(const std::shared_ptr<OutOfPlaneMonitor>& monitor,
                                                const BondTermPtr& first, const BondTermPtr& second,
                                                const BondTermPtr& third);

  std::shared_ptr<OutOfPlaneMonitor> monitor;
  std::shared_ptr<OutOfPlaneType> type;
  BondTermPtr bond1, bond2, bond3;
  AtomRecord* centre = nullptr;
  AtomRecord* atom1 = nullptr;
  AtomRecord* atom2 = nullptr;
  AtomRecord* atom3 = nullptr;
  double energy = 0.0;
};

using OutOfPlaneTermPtr = std::shared_ptr<OutOfPlaneTerm>;

}  // namespace conformer::forcefield
