#include "mainwindow/edit/hydrogen_commands.h"

#include <string>
#include <vector>

#include "model/molecule_store.h"
#include "model/run_time_text.h"
#include "model/store_bonds.h"
#include "model/store_hydrogens.h"

namespace edit {

namespace {

std::string lowerSymbol(int atom) {
  return model::LowerCase(model::Trim(model::Store().AtomSymbol[atom]));
}

// The placing routines work on the selected atom.
bool placed(int atom, int (*routine)()) {
  // The selection counts from 0.
  model::Store().CurAtomIndex = atom - 1;
  return routine() > 0;
}

}  // namespace

int HydrogenNeighbourCount(int atom) {
  std::vector<int> neighbours;
  const int heavy = model::FindHeavyNeighbours(atom, neighbours);
  // An atom with only hydrogens around it counts those.
  return heavy > 0 ? heavy : model::FindNeighbours(atom, neighbours);
}

bool AddTwoHydrogens(int atom) {
  if (atom < 1 || atom > model::Store().AtomCount || lowerSymbol(atom) == "h") return false;
  const int c = HydrogenNeighbourCount(atom);
  if (c == 1)
    return placed(atom, lowerSymbol(atom) == "n" ? model::addn1h2 : model::AddTwoHydrogensToC1);
  if (c == 2) return placed(atom, model::AddTwoHydrogensToC2);
  return false;
}

bool AddThreeHydrogens(int atom) {
  if (atom < 1 || atom > model::Store().AtomCount || lowerSymbol(atom) == "h") return false;
  if (HydrogenNeighbourCount(atom) != 1) return false;
  return placed(atom, lowerSymbol(atom) == "n" ? model::addn1h3 : model::AddThreeHydrogensToC1);
}

}  // namespace edit
