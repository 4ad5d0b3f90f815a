// Binary archives of the molecule model, and the deep copy that writes a molecule into one in
// memory and reads it back. Only binary archives are instantiated. Trusted input only: a
// binary archive is not safe to read from hostile bytes, and no outside bytes reach it here.
#include <boost/archive/archive_exception.hpp>
#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/array_wrapper.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/set.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>
#include <sstream>

#include "conformer/model/archive_support.h"
#include "conformer/model/aromaticity_model.h"
#include "conformer/model/atom.h"
#include "conformer/model/bit_set.h"
#include "conformer/model/bond.h"
#include "conformer/model/chain.h"
#include "conformer/model/coordinate.h"
#include "conformer/model/matrix33.h"
#include "conformer/model/molecule.h"
#include "conformer/model/monitors.h"
#include "conformer/model/quaternion.h"
#include "conformer/model/ring_flipper.h"
#include "conformer/model/stereo_inverters.h"
#include "conformer/model/torsion_tree.h"

namespace conformer::model {

namespace {

// A fixed array of doubles: its element count, then the elements as one block. A stored
// count above the array's size is the library's array-size error, and nothing is read.
template <class Archive>
void fixedArray(Archive& archive, double* values, std::size_t size) {
  boost::serialization::collection_size_type count(size);
  archive& count;
  if (count > size)
    boost::serialization::throw_exception(
        boost::archive::archive_exception(boost::archive::archive_exception::array_size_too_short));
  archive& boost::serialization::make_array(values, count);
}

// The owned lists go through the archive as lists of plain pointers, so that every other
// pointer to the same object refers to the one copy; on reading, the list takes ownership.
template <class Archive, class T>
void ownedList(Archive& archive, std::vector<std::unique_ptr<T>>& list) {
  std::vector<T*> raw;
  if constexpr (Archive::is_saving::value) {
    for (const auto& item : list) raw.push_back(item.get());
    archive& raw;
  } else {
    archive& raw;
    list.clear();
    for (T* item : raw) list.emplace_back(item);
  }
}

// A monitor's record: the positions of its atoms, then the atoms. The monitors read the
// positions through their atoms, so a position read back is only checked against them.
template <class Archive, std::size_t N>
void monitoredAtoms(Archive& archive, std::array<Atom*, N>& atoms) {
  std::array<Coordinate*, N> positions{};
  if constexpr (Archive::is_saving::value)
    for (std::size_t i = 0; i < N; ++i)
      positions[i] = atoms[i] ? &atoms[i]->getPosition() : nullptr;
  for (Coordinate*& p : positions) archive& p;
  for (Atom*& a : atoms) archive& a;
  if constexpr (Archive::is_loading::value)
    for (std::size_t i = 0; i < N; ++i)
      if (positions[i] != (atoms[i] ? &atoms[i]->getPosition() : nullptr))
        boost::serialization::throw_exception(boost::archive::archive_exception(
            boost::archive::archive_exception::other_exception, "monitor position"));
}

}  // namespace

template <class Archive>
void Transform::serialize(Archive& archive, unsigned int) {
  archive& q& translation& m_matrix& m_matrixValid;
}

template <class Archive>
void TorsionMonitor::serialize(Archive& archive, unsigned int) {
  for (Atom*& a : m_atoms) archive& a;
}

template <class Archive>
void AngleMonitor::serialize(Archive& archive, unsigned int) {
  monitoredAtoms(archive, m_atoms);
}

template <class Archive>
void OutOfPlaneMonitor::serialize(Archive& archive, unsigned int) {
  monitoredAtoms(archive, m_atoms);
}

template <class Archive>
void Atom::serialize(Archive& archive, unsigned int) {
  // The order of the fields is the archive's layout; archives already written depend on it.
  archive& m_bonds& m_molecule& m_chain& m_element& m_formalCharge& m_partialCharge& m_position&
      m_name& m_flag& m_chirality& m_isotope& m_index& m_chainIndex& m_unpairedElectrons&
          m_multiplicity& m_atomMapNumber;
}

template <class Archive>
void Bond::serialize(Archive& archive, unsigned int) {
  archive& m_first& m_second& m_type& m_configuration& m_index& m_chainIndex;
}

template <class Archive>
void Chain::serialize(Archive& archive, unsigned int) {
  bool unusedFlag = false;
  archive& m_name& m_ringSystems& m_aromaticRings& m_molecule& m_rings;
  // The atom-pair map and the flag are not kept by this model: an empty map and false.
  std::map<Atom*, std::map<Atom*, std::vector<Atom*>>> pairs;
  archive& pairs& unusedFlag;
  archive& m_ringsPerceived& m_backbonePerceived& m_backboneAtoms& m_backboneHits& m_atoms& m_bonds;
  archive& m_torsionTree& m_torsionMonitors& m_stereoInverterTree& m_flippers& m_pyramidInverters;
  archive& m_aromaticAtomSet& m_angleMonitors& m_outOfPlaneMonitors;
  archive& m_chiralities& m_doubleBondConfigurations& m_index& m_reactionRole& m_shells;
  archive& m_ringAtoms& m_ringBonds& m_aromaticAtoms& m_aromaticBonds& m_aromaticityPerceived;
}

template <class Archive>
void Molecule::serialize(Archive& archive, unsigned int) {
  archive& m_name& m_data;
  ownedList(archive, m_chains);
  ownedList(archive, m_atoms);
  ownedList(archive, m_bonds);
  archive& m_ringListsByAtom& m_symmetryClasses& m_chiralities& m_symmetryClassesValid&
      m_symmetryClassCount& m_canonicalSmiles& m_aromaticRings;
  archive& m_torsionMonitors& m_angleMonitors& m_outOfPlaneMonitors;
  archive& m_doubleBondConfigurations& m_dipoleValid& m_dipole& m_multiplicity& m_hasReactionRoles&
      m_aromaticityModel& m_hybridization& m_signedVolumes;
}

std::shared_ptr<Molecule> cloneMolecule(const Molecule* source) {
  // Through an archive, so every pointer inside the copy (rings, trees, monitors, stereo
  // volumes) points into the copy, not back into the source.
  std::stringstream bytes;
  {
    boost::archive::binary_oarchive out(bytes);
    out << source;
  }
  boost::archive::binary_iarchive in(bytes);
  Molecule* copy = nullptr;
  in >> copy;
  return std::shared_ptr<Molecule>(copy);
}

}  // namespace conformer::model

namespace boost::serialization {

template <class Archive>
void serialize(Archive& archive, conformer::model::Coordinate& c, unsigned int) {
  double values[3] = {c.x, c.y, c.z};
  conformer::model::fixedArray(archive, values, 3);
  c = {values[0], values[1], values[2]};
}

template <class Archive>
void serialize(Archive& archive, conformer::model::Matrix33& m, unsigned int) {
  // Stored column by column, as archives have always held it.
  double values[9];
  for (int k = 0; k < 9; ++k) values[k] = conformer::model::columnElement(m, k);
  conformer::model::fixedArray(archive, values, 9);
  for (int k = 0; k < 9; ++k) conformer::model::columnElement(m, k) = values[k];
}

template <class Archive>
void serialize(Archive& archive, conformer::model::Quaternion& q, unsigned int) {
  archive& q.w& q.x& q.y& q.z;
}

template <class Archive>
void serialize(Archive& archive, conformer::model::Plane& plane, unsigned int) {
  archive& plane.normal& plane.point& plane.d;
}

template <class Archive>
void serialize(Archive& archive, conformer::model::TorsionTree& tree, unsigned int) {
  archive& tree.torsions& tree.root& tree.chain;
}

// Bit sets: the number of bits (32-bit unsigned), then the 32-bit blocks as a list.
template <class Archive>
void serialize(Archive& archive, conformer::model::BitSet& bits, unsigned int) {
  std::uint32_t size = static_cast<std::uint32_t>(bits.size());
  std::vector<std::uint32_t> blocks;
  if constexpr (Archive::is_saving::value) blocks = bits.blocks();
  archive& size& blocks;
  if constexpr (Archive::is_loading::value) bits.assignBlocks(size, blocks);
}

template <class Archive>
void serialize(Archive& archive, conformer::model::signed_volume& v, unsigned int) {
  archive& v.flag& v.atoms[0] & v.atoms[1] & v.atoms[2] & v.atoms[3];
}

template <class Archive>
void serialize(Archive&, conformer::model::AromaticityModel&, unsigned int) {}

}  // namespace boost::serialization

namespace conformer::model {

// Every member archive routine that the search library's archives reach through pointers is
// instantiated here: an optimising build inlines the ones Molecule::serialize calls and emits no
// symbol for them otherwise.
template void Molecule::serialize(boost::archive::binary_oarchive&, unsigned int);
template void Molecule::serialize(boost::archive::binary_iarchive&, unsigned int);
template void Chain::serialize(boost::archive::binary_oarchive&, unsigned int);
template void Chain::serialize(boost::archive::binary_iarchive&, unsigned int);
template void Atom::serialize(boost::archive::binary_oarchive&, unsigned int);
template void Atom::serialize(boost::archive::binary_iarchive&, unsigned int);
template void Bond::serialize(boost::archive::binary_oarchive&, unsigned int);
template void Bond::serialize(boost::archive::binary_iarchive&, unsigned int);

}  // namespace conformer::model

// For the archive code of the libraries above the model.
#define QV_BINARY_ARCHIVES(Type)                                                  \
  template void serialize(boost::archive::binary_oarchive&, Type&, unsigned int); \
  template void serialize(boost::archive::binary_iarchive&, Type&, unsigned int);
namespace boost::serialization {
QV_BINARY_ARCHIVES(conformer::model::AromaticityModel)
QV_BINARY_ARCHIVES(conformer::model::Coordinate)
QV_BINARY_ARCHIVES(conformer::model::Matrix33)
QV_BINARY_ARCHIVES(conformer::model::Quaternion)
QV_BINARY_ARCHIVES(conformer::model::Plane)
}  // namespace boost::serialization
#undef QV_BINARY_ARCHIVES

namespace conformer::model {

template void Transform::serialize(boost::archive::binary_oarchive&, unsigned int);
template void Transform::serialize(boost::archive::binary_iarchive&, unsigned int);
template void TorsionMonitor::serialize(boost::archive::binary_oarchive&, unsigned int);
template void TorsionMonitor::serialize(boost::archive::binary_iarchive&, unsigned int);
template void AngleMonitor::serialize(boost::archive::binary_oarchive&, unsigned int);
template void AngleMonitor::serialize(boost::archive::binary_iarchive&, unsigned int);
template void OutOfPlaneMonitor::serialize(boost::archive::binary_oarchive&, unsigned int);
template void OutOfPlaneMonitor::serialize(boost::archive::binary_iarchive&, unsigned int);

}  // namespace conformer::model
