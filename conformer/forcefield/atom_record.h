// The per-atom record an energy observer keeps for each atom: its types, charges and the
// energy gradient by its position.
#pragma once

#include <memory>
#include <vector>

#include "conformer/forcefield/parameter_records.h"
#include "conformer/model/atom.h"
#include "conformer/model/coordinate.h"

namespace conformer::forcefield {

using namespace conformer::model;

struct AtomRecord {
  // Not owned; null only in a record that typing has not filled.
  Atom* atom = nullptr;
  // Typing assigns exactly one; the last entry is the one every parameter look-up uses.
  std::vector<AtomTypePtr> types;
  // Elementary charges, written by the charge model.
  double partialCharge = 0.0;
  double formalCharge = 0.0;
  // kcal/(mol Å) by x, y, z. Left as it is by construction; the observer clears it before
  // each gradient evaluation.
  Coordinate gradient;

  // The atom's own live position (Å), so a write moves the atom. Inline: every energy term
  // reads it per evaluation.
  Coordinate& getCoordinate() const { return atom->getPosition(); }
  // The last assigned type, or an empty pointer.
  const AtomTypePtr& getType() const;
  // The last assigned type's number, -1 without a type.
  int getTypeNumber() const;
  void copyChargeToAtom() const;
};

}  // namespace conformer::forcefield
