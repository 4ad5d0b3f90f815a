#include <algorithm>
#include <cstddef>
#include <map>
#include <numeric>
#include <vector>

#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/chain.h"
#include "conformer/model/molecule.h"

namespace conformer::model {

namespace {

// Carries the source's handles over to the copy's objects. A ring held by several lists
// (a chain's rings and aromatic rings, the molecule's aromatic-ring cache) stays one shared
// set in the copy, so the lists keep agreeing when one of them is handed on.
struct CopyMap {
  std::map<const Atom*, Atom*> atoms;
  std::map<const Bond*, Bond*> bonds;
  std::map<const AtomSet*, RingPtr> rings;

  AtomSet atomSet(const AtomSet& source) const {
    AtomSet result;
    for (Atom* a : source) result.insert(atoms.at(a));
    return result;
  }
  RingPtr ring(const RingPtr& source) {
    if (!source) return nullptr;
    auto [it, inserted] = rings.try_emplace(source.get());
    if (inserted) it->second = std::make_shared<AtomSet>(atomSet(*source));
    return it->second;
  }
  // The same values under the copy's handles.
  template <class Key, class Value>
  static std::map<Key*, Value> rekeyed(const std::map<Key*, Value>& source,
                                       const std::map<const Key*, Key*>& handles) {
    std::map<Key*, Value> result;
    for (const auto& [key, value] : source) result.emplace(handles.at(key), value);
    return result;
  }
  RingList ringList(const RingList& source) {
    RingList result;
    for (const RingPtr& r : source) result.push_back(ring(r));
    return result;
  }
};

}  // namespace

std::shared_ptr<Molecule> copyMolecule(const Molecule* source) {
  if (!source) return nullptr;
  auto copy = std::make_shared<Molecule>();
  CopyMap map;
  copy->m_name = source->m_name;
  copy->m_data = source->m_data;
  // Sets of atoms and bonds are ordered as their objects were made (handle_order.h): the
  // copy's are made in the source's order, so that its rings, neighbour sets and maps list
  // their members as the source's do, whatever the atoms' positions in the list.
  const auto madeInOrder = [](const auto& objects) {
    std::vector<std::size_t> order(objects.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
      return handleSerial(objects[x].get()) < handleSerial(objects[y].get());
    });
    return order;
  };
  copy->m_atoms.resize(source->m_atoms.size());
  for (const std::size_t i : madeInOrder(source->m_atoms)) {
    const auto& a = source->m_atoms[i];
    auto atom = std::make_unique<Atom>(a->m_element, copy.get(), a->m_index, a->m_formalCharge,
                                       a->m_isotope);
    atom->m_chainIndex = a->m_chainIndex;
    atom->m_partialCharge = a->m_partialCharge;
    atom->m_position = a->m_position;
    atom->m_name = a->m_name;
    atom->m_substructureName = a->m_substructureName;
    atom->m_flag = a->m_flag;
    atom->m_chirality = a->m_chirality;
    atom->m_multiplicity = a->m_multiplicity;
    atom->m_unpairedElectrons = a->m_unpairedElectrons;
    atom->m_atomMapNumber = a->m_atomMapNumber;
    map.atoms[a.get()] = atom.get();
    copy->m_atoms[i] = std::move(atom);
  }
  copy->m_bonds.resize(source->m_bonds.size());
  for (const std::size_t i : madeInOrder(source->m_bonds)) {
    const auto& b = source->m_bonds[i];
    auto bond =
        std::make_unique<Bond>(map.atoms.at(b->m_first), map.atoms.at(b->m_second), b->m_type);
    bond->m_configuration = b->m_configuration;
    bond->m_index = b->m_index;
    bond->m_chainIndex = b->m_chainIndex;
    map.bonds[b.get()] = bond.get();
    copy->m_bonds[i] = std::move(bond);
  }
  // Each atom's bonds in the source's order, so neighbour orders (and what depends on them)
  // agree.
  for (const auto& a : source->m_atoms)
    for (const Bond* b : a->m_bonds) map.atoms.at(a.get())->m_bonds.push_back(map.bonds.at(b));

  // Rings are copied rather than perceived again: which of several equal-size rings the
  // perception selects depends on the atoms' handle order, so a copy that perceived anew
  // could disagree with its source about its rings.
  for (const auto& c : source->m_chains) {
    auto chain = std::make_unique<Chain>(copy.get(), c->m_index);
    chain->m_name = c->m_name;
    for (const Atom* a : c->m_atoms) {
      Atom* mapped = map.atoms.at(a);
      mapped->m_chain = chain.get();
      chain->m_atoms.push_back(mapped);
    }
    for (const Bond* b : c->m_bonds) chain->m_bonds.push_back(map.bonds.at(b));
    chain->m_rings = map.ringList(c->m_rings);
    chain->m_ringSystems = map.ringList(c->m_ringSystems);
    chain->m_ringAtoms = c->m_ringAtoms;
    chain->m_ringBonds = c->m_ringBonds;
    chain->m_aromaticityPerceived = c->m_aromaticityPerceived;
    chain->m_aromaticAtoms = c->m_aromaticAtoms;
    chain->m_aromaticBonds = c->m_aromaticBonds;
    chain->m_ringsPerceived = c->m_ringsPerceived;
    chain->m_backbonePerceived = c->m_backbonePerceived;
    chain->m_backboneAtoms = map.atomSet(c->m_backboneAtoms);
    chain->m_backboneHits = map.atomSet(c->m_backboneHits);
    chain->m_aromaticRings = map.ringList(c->m_aromaticRings);
    chain->m_aromaticAtomSet = map.atomSet(c->m_aromaticAtomSet);
    chain->m_chiralities = map.rekeyed(c->m_chiralities, map.atoms);
    chain->m_doubleBondConfigurations = map.rekeyed(c->m_doubleBondConfigurations, map.bonds);
    chain->m_reactionRole = c->m_reactionRole;
    for (const auto& shells : c->m_shells) {
      std::vector<AtomSet> copied;
      for (const AtomSet& shell : shells) copied.push_back(map.atomSet(shell));
      chain->m_shells.push_back(std::move(copied));
    }
    copy->m_chains.push_back(std::move(chain));
  }
  for (const auto& [atom, rings] : source->m_ringListsByAtom)
    copy->m_ringListsByAtom[map.atoms.at(atom)] = map.ringList(rings);
  copy->m_symmetryClasses = map.rekeyed(source->m_symmetryClasses, map.atoms);
  copy->m_chiralities = map.rekeyed(source->m_chiralities, map.atoms);
  copy->m_doubleBondConfigurations = map.rekeyed(source->m_doubleBondConfigurations, map.bonds);
  copy->m_symmetryClassesValid = source->m_symmetryClassesValid;
  copy->m_symmetryClassCount = source->m_symmetryClassCount;
  copy->m_canonicalSmiles = source->m_canonicalSmiles;
  copy->m_aromaticRings = map.ringList(source->m_aromaticRings);
  copy->m_dipoleValid = source->m_dipoleValid;
  copy->m_dipole = source->m_dipole;
  copy->m_multiplicity = source->m_multiplicity;
  copy->m_hasReactionRoles = source->m_hasReactionRoles;
  // Shared: the model holds rules, nothing about this molecule.
  copy->m_aromaticityModel = source->m_aromaticityModel;
  copy->m_hybridization = source->m_hybridization;
  for (const auto& v : source->m_signedVolumes) {
    // Copied, so a change to the copy's stereo volumes leaves the source's alone.
    auto volume = std::make_shared<signed_volume>(*v);
    for (Atom*& a : volume->atoms)
      if (a) a = map.atoms.at(a);
    copy->m_signedVolumes.push_back(volume);
  }
  return copy;
}

}  // namespace conformer::model
