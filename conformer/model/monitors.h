// The geometry monitors a chain creates over its atoms, and the factories through which the
// force field, which owns the concrete monitors, makes them.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "conformer/model/handle_order.h"

namespace boost::serialization {
class access;
}

namespace conformer::model {

class Atom;
struct Coordinate;

// A monitor names atoms of one molecule and measures their current positions; it owns
// nothing and must not outlive the atoms. Angles are in radians.
class TorsionMonitor {
 public:
  virtual ~TorsionMonitor() = default;
  // The four atoms in the order given to create; the dihedral is about the second and third.
  const std::array<Atom*, 4>& getAtoms() const { return m_atoms; }
  // The dihedral in [-pi, pi], negative when, seen from the second atom towards the third,
  // the near bond turns clockwise onto the far one.
  virtual double getAngle() const = 0;
  // The unit vector from the second atom to the third (unnormalised when they coincide).
  virtual void getAxis(Coordinate& axis) const = 0;

  // Empty when any atom is null. Throws NotInstalledError when no force field has installed
  // its monitor factories.
  static std::shared_ptr<TorsionMonitor> create(Atom* a1, Atom* a2, Atom* a3, Atom* a4);

 protected:
  explicit TorsionMonitor(const std::array<Atom*, 4>& atoms) : m_atoms(atoms) {}
  // For reading from an archive.
  TorsionMonitor() = default;

 private:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& archive, unsigned int version);

  std::array<Atom*, 4> m_atoms{};
};

class AngleMonitor {
 public:
  virtual ~AngleMonitor() = default;
  // The three atoms in the order given to create; the second is the vertex.
  const std::array<Atom*, 3>& getAtoms() const { return m_atoms; }

  // Empty when any atom is null; throws NotInstalledError without the factories.
  static std::shared_ptr<AngleMonitor> create(Atom* a, Atom* centre, Atom* c);

 protected:
  explicit AngleMonitor(const std::array<Atom*, 3>& atoms) : m_atoms(atoms) {}
  // For reading from an archive.
  AngleMonitor() = default;

 private:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& archive, unsigned int version);

  std::array<Atom*, 3> m_atoms{};
};

class OutOfPlaneMonitor {
 public:
  virtual ~OutOfPlaneMonitor() = default;
  // First neighbour, centre, second and third neighbour, as given to create.
  const std::array<Atom*, 4>& getAtoms() const { return m_atoms; }
  // The Wilson angle of the bond j-l against the plane i-j-k (j the centre), positive on the
  // side of (i - j) x (k - j); the positions are arguments so that one monitor serves every
  // choice of the out-of-plane neighbour.
  virtual double getWilsonAngle(const Coordinate* pi, const Coordinate* pj, const Coordinate* pk,
                                const Coordinate* pl) = 0;
  // The three Wilson angles of a centre, each outer atom's against the plane of the other two:
  // (i, j, k; l), (i, j, l; k) and (l, j, k; i), measured in that order.
  virtual void getWilsonAngles(const Coordinate* pi, const Coordinate* pj, const Coordinate* pk,
                               const Coordinate* pl, double (&chi)[3]) {
    chi[0] = getWilsonAngle(pi, pj, pk, pl);
    chi[1] = getWilsonAngle(pi, pj, pl, pk);
    chi[2] = getWilsonAngle(pl, pj, pk, pi);
  }
  // Adds the angle's derivatives by the four positions to the four accumulators.
  virtual void addWilsonAngleGradient(const Coordinate* pi, const Coordinate* pj,
                                      const Coordinate* pk, const Coordinate* pl, Coordinate& gi,
                                      Coordinate& gj, Coordinate& gk, Coordinate& gl) = 0;

  // Empty when any atom is null; throws NotInstalledError without the factories.
  static std::shared_ptr<OutOfPlaneMonitor> create(Atom* n0, Atom* centre, Atom* n1, Atom* n2);

 protected:
  explicit OutOfPlaneMonitor(const std::array<Atom*, 4>& atoms) : m_atoms(atoms) {}
  // For reading from an archive.
  OutOfPlaneMonitor() = default;

 private:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& archive, unsigned int version);

  std::array<Atom*, 4> m_atoms{};
};

// The force field's factories (Hooks::monitors); the create functions above hand them only
// non-null atoms.
struct MonitorFactories {
  std::function<std::shared_ptr<TorsionMonitor>(Atom* a1, Atom* a2, Atom* a3, Atom* a4)>
      createTorsionMonitor;
  std::function<std::shared_ptr<AngleMonitor>(Atom* a, Atom* centre, Atom* c)> createAngleMonitor;
  std::function<std::shared_ptr<OutOfPlaneMonitor>(Atom* n0, Atom* centre, Atom* n1, Atom* n2)>
      createOutOfPlaneMonitor;
};

}  // namespace conformer::model
