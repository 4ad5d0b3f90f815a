#include <map>

#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/chain.h"
#include "conformer/model/molecule.h"

namespace molecule {

std::shared_ptr<Molecule> copyMolecule(const Molecule* source) {
  if (!source) return nullptr;
  auto copy = std::make_shared<Molecule>();
  copy->m_name = source->m_name;
  copy->m_data = source->m_data;
  std::map<const Atom*, Atom*> atoms;
  std::map<const Bond*, Bond*> bonds;
  for (const auto& a : source->m_atoms) {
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
    atoms[a.get()] = atom.get();
    copy->m_atoms.push_back(std::move(atom));
  }
  for (const auto& b : source->m_bonds) {
    auto bond = std::make_unique<Bond>(atoms.at(b->m_first), atoms.at(b->m_second), b->m_type);
    bond->m_configuration = b->m_configuration;
    bond->m_index = b->m_index;
    bond->m_chainIndex = b->m_chainIndex;
    bonds[b.get()] = bond.get();
    copy->m_bonds.push_back(std::move(bond));
  }
  for (const auto& a : source->m_atoms)
    for (const Bond* b : a->m_bonds) atoms.at(a.get())->m_bonds.push_back(bonds.at(b));
  for (const auto& c : source->m_chains) {
    auto chain = std::make_unique<Chain>(copy.get(), c->m_index);
    chain->m_name = c->m_name;
    chain->m_reactionRole = c->m_reactionRole;
    for (const Atom* a : c->m_atoms) {
      Atom* mapped = atoms.at(a);
      mapped->m_chain = chain.get();
      chain->m_atoms.push_back(mapped);
    }
    for (const Bond* b : c->m_bonds) chain->m_bonds.push_back(bonds.at(b));
    copy->m_chains.push_back(std::move(chain));
  }
  for (const auto& [atom, value] : source->m_symmetryClasses)
    copy->m_symmetryClasses[atoms.at(atom)] = value;
  for (const auto& [atom, value] : source->m_chiralities)
    copy->m_chiralities[atoms.at(atom)] = value;
  for (const auto& [bond, value] : source->m_doubleBondConfigurations)
    copy->m_doubleBondConfigurations[bonds.at(bond)] = value;
  copy->m_symmetryClassesValid = source->m_symmetryClassesValid;
  copy->m_symmetryClassCount = source->m_symmetryClassCount;
  copy->m_canonicalSmiles = source->m_canonicalSmiles;
  copy->m_dipoleValid = source->m_dipoleValid;
  copy->m_dipole = source->m_dipole;
  copy->m_multiplicity = source->m_multiplicity;
  copy->m_hasReactionRoles = source->m_hasReactionRoles;
  copy->m_aromaticityModel = source->m_aromaticityModel;
  copy->m_hybridization = source->m_hybridization;
  for (const auto& v : source->m_signedVolumes) {
    auto volume = std::make_shared<signed_volume>(*v);
    for (Atom*& a : volume->atoms)
      if (a) a = atoms.at(a);
    copy->m_signedVolumes.push_back(volume);
  }
  return copy;
}

}  // namespace molecule
