// The charge and multiplicity of a molecule against its electrons: the multiplicity a file
// leaves unsaid, and the refusal of an engine input that no molecule of these atoms can have.
#pragma once

#include <string>

#include "fileio/molecule_data.h"

namespace fileio {

// The electron counts of model/molecule_data.h, which the store's commit shares.
using model::electronCount;
using model::lowestMultiplicity;
using model::spinStatePossible;
// Throws std::runtime_error naming charge, multiplicity and electron count when the atoms of
// `m` cannot carry them together, e.g. "charge 0 and multiplicity 1 are impossible together:
// the molecule has 23 electrons".
void requirePossibleSpinState(const MoleculeData& m, int charge, int multiplicity);

// The charge and multiplicity an engine output states for its molecule (from its own lines,
// else from its echoed input); 0 where it states none.
struct SpinState {
  int charge = 0;
  int multiplicity = 0;
};
// The one rule of every reader of an engine output: the molecule takes the output's charge and
// multiplicity, and what the output does not state is reset (charge 0, the lowest multiplicity
// for the atoms' electrons), never carried over from the file read before. `withSpinState`
// gives `m` so set, for a reader's result (a stated multiplicity the atoms cannot have gives
// way to the lowest, as an unstated one); the window side stores it
// (fileio/forms/main_molecule_doors.h).
MoleculeData withSpinState(MoleculeData m, const SpinState& spin);

// The multiplicity that the first of the words SINGLET (1) .. NONET (9) among the
// blank-separated words names (MOPAC keywords, NWChem's SCF block), 0 when none does; words
// are compared without regard to case. And the charge of a MOPAC keyword line, from
// "CHARGE=n" (0 without one).
int multiplicityNamedIn(const std::string& keywords);
int mopacChargeOf(const std::string& keywords);
// The multiplicity a MOPAC keyword line names: its spin word, else 2 MS + 1 of "MS=" (0 for
// none).
int mopacMultiplicityOf(const std::string& keywords);
// "SINGLET" for 1 .. "OCTET" for 8, the words NWChem's SCF block knows; empty for any other
// number.
std::string multiplicityWord(int multiplicity);
// True when the keyword line holds a "CHARGE=" keyword.
bool mopacHasCharge(const std::string& keywords);

}  // namespace fileio
