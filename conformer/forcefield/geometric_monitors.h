// The force field's geometric monitors, which the molecule's chains create through the
// factories installed here, and the invertible-stereocentre test. Angles in radians.
#pragma once

#include <array>
#include <limits>
#include <memory>

#include "conformer/model/coordinate.h"
#include "conformer/model/handle_order.h"
#include "conformer/model/monitors.h"

namespace boost::serialization {
class access;
}

namespace conformer::model {
class Atom;
class Bond;
}  // namespace conformer::model

namespace conformer::forcefield {

using namespace conformer::model;

// Installs the three monitor factories into the molecule model; every chain builds its
// monitors through them from then on.
void setMonitorFactories();

// Each monitor is made by its create(), object and count in one allocation: a molecule's set-up
// makes one per angle, torsion and trigonal centre. The key, which only the class can make,
// keeps the constructor that make_shared calls to create().
class GeometricTorsionMonitor : public TorsionMonitor {
  struct Key {
    explicit Key() = default;
  };

 public:
  GeometricTorsionMonitor(Key, const std::array<Atom*, 4>& atoms) : TorsionMonitor(atoms) {}
  // Empty unless all four atoms are set.
  static std::shared_ptr<GeometricTorsionMonitor> create(Atom* a1, Atom* a2, Atom* a3, Atom* a4);

  // The dihedral the rest of the program measures (dihedralAngle): collinear atoms give
  // +pi/2, NaN positions 0.
  double getAngle() const override;
  void getAxis(Coordinate& axis) const override;
  // cos of the dihedral, clamped to [-1, 1].
  double getCosine() const;
  bool containsBond(const Bond* bond) const;
  ~GeometricTorsionMonitor() override;

 private:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& archive, unsigned int version);
  using TorsionMonitor::TorsionMonitor;
  GeometricTorsionMonitor() = default;
};

class GeometricAngleMonitor : public AngleMonitor {
  struct Key {
    explicit Key() = default;
  };

 public:
  GeometricAngleMonitor(Key, const std::array<Atom*, 3>& atoms) : AngleMonitor(atoms) {}
  static std::shared_ptr<GeometricAngleMonitor> create(Atom* a, Atom* centre, Atom* c);
  // Cached by nobody here: the bend term keeps its own angle.
  double angle = std::numeric_limits<double>::quiet_NaN();
  ~GeometricAngleMonitor() override;

 private:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& archive, unsigned int version);
  using AngleMonitor::AngleMonitor;
  GeometricAngleMonitor() = default;
};

// True when all three atoms are set; every monitor the factory makes is.
bool isValid(const AngleMonitor& monitor);

class GeometricOutOfPlaneMonitor : public OutOfPlaneMonitor {
  struct Key {
    explicit Key() = default;
  };

 public:
  // The first plane is that of n0, the centre and n1, as the atoms stand when it is made.
  GeometricOutOfPlaneMonitor(Key, const std::array<Atom*, 4>& atoms);
  // Empty unless all four are set; the plane through the first three is computed at once.
  static std::shared_ptr<GeometricOutOfPlaneMonitor> create(Atom* n0, Atom* centre, Atom* n1,
                                                            Atom* n2);

  // asin of the unit normal of (i - j) x (k - j) against the unit bond j-l, clamped.
  double getWilsonAngle(const Coordinate* pi, const Coordinate* pj, const Coordinate* pk,
                        const Coordinate* pl) override;
  // The three share their unit bonds from the centre, so those are made once; the monitor is
  // left as the last of the three separate measurements leaves it.
  void getWilsonAngles(const Coordinate* pi, const Coordinate* pj, const Coordinate* pk,
                       const Coordinate* pl, double (&chi)[3]) override;
  // getWilsonAngles of `count` centres, monitors[k] at points[k] (i, j, k, l) into chi[3 k] to
  // chi[3 k + 2]: four centres side by side where the processor has AVX (the same bits, and
  // each monitor left as getWilsonAngles leaves it).
  static void getWilsonAnglesOf(GeometricOutOfPlaneMonitor* const* monitors,
                                const std::array<const Coordinate*, 4>* points, double* chi,
                                std::size_t count);
  // Adds nothing when a bond or the plane normal has zero length, or when the bond j-l is
  // so near perpendicular to the plane that the derivative by cos(angle) is not finite.
  void addWilsonAngleGradient(const Coordinate* pi, const Coordinate* pj, const Coordinate* pk,
                              const Coordinate* pl, Coordinate& gi, Coordinate& gj, Coordinate& gk,
                              Coordinate& gl) override;
  // Distance (Å) of the third neighbour from the plane of the other three atoms, and of the
  // centre from the plane of the three neighbours.
  double getFourthAtomDistance();
  double getSecondAtomDistance();

  double getLastWilsonAngle() const { return m_wilsonAngle; }
  ~GeometricOutOfPlaneMonitor() override;

 private:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& archive, unsigned int version);
  GeometricOutOfPlaneMonitor() = default;
  double measure(const Coordinate& pi, const Coordinate& pj, const Coordinate& pk,
                 const Coordinate& pl);
  double planeDistance(int a, int b, int c, int point);

  Coordinate m_planeNormal, m_planePoint;
  double m_planeOffset = 0.0;
  // Scratch of the last measurement: unit bonds from the centre, unit normal, lengths; and the
  // four points it was made at, so that the gradient at the angle just measured (as the force
  // field asks for it) takes that measurement instead of making it again.
  Coordinate m_ei, m_ek, m_el, m_normal;
  std::array<Coordinate, 4> m_measuredAt{};
  bool m_measured = false;
  double m_lengthI = 0.0, m_lengthK = 0.0, m_lengthL = 0.0, m_normalLength = 0.0;
  double m_wilsonAngle = std::numeric_limits<double>::quiet_NaN();
  double m_fourthAtomDistance = std::numeric_limits<double>::quiet_NaN();
  double m_secondAtomDistance = std::numeric_limits<double>::quiet_NaN();
};

// Whether a stereocentre can be inverted by reflection: false for null or a NOT_CHIRAL atom,
// true outside rings or with fewer than three ring-system neighbours, and for a ring atom
// otherwise only at a spiro centre whose ring neighbours form two pairs.
bool isInvertibleStereocenter(const Atom* atom);

}  // namespace conformer::forcefield
