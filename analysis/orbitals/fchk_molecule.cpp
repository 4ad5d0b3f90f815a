/*
 * Turns a parsed checkpoint into the pair that opening a file needs: a molecule copied atom by
 * atom, and the full summary as output. The summary is held by shared pointer, so the commit gets
 * the same parsed data without a second read.
 */
#include "analysis/orbitals/fchk_molecule.h"

#include <memory>

#include "analysis/orbitals/fchk_reader.h"
#include "fileio/spin_state.h"
#include "model/element_table.h"

namespace orbitals {

fileio::FormatReadResult fchkReadResult(const std::string& path) {
  auto f = std::make_shared<const FchkSummary>(readFchk(path));
  fileio::MoleculeData m;
  m.title = f->title;
  for (const qm::PlotAtom& a : f->atoms) {
    fileio::MoleculeAtom atom;
    atom.element = a.element;
    // The reader admits element 0, so the lower bound matters: such an atom becomes "X".
    atom.symbol = a.element > 0 && a.element < model::nel ? model::ElementSymbol[a.element]
                                                          : std::string("X");
    atom.x = a.x;
    atom.y = a.y;
    atom.z = a.z;
    m.atoms.push_back(atom);
  }
  return {.molecule = fileio::withSpinState(std::move(m), {f->charge, f->multiplicity}),
          .output = FchkFile{f, path}};
}

}  // namespace orbitals
