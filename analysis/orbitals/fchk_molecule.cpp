#include "analysis/orbitals/fchk_molecule.h"

#include <algorithm>
#include <memory>

#include "analysis/orbitals/fchk_reader.h"
#include "engines/qm/hooks.h"
#include "engines/qm/output_import.h"
#include "fileio/spin_state.h"
#include "model/debug_log.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/number_text.h"

namespace orbitals {

namespace {

void storeResults(const FchkSummary& f, const std::string& path) {
  model::MoleculeStore& s = model::Store();
  const int n = std::min<int>(s.AtomCount, static_cast<int>(f.mulliken.size()));
  if (n > 0) {
    if (s.MullikenCharge.size() < n + 1) s.MullikenCharge.resize(n + 1);
    for (int i = 1; i <= n; ++i) s.MullikenCharge[i] = f.mulliken[static_cast<std::size_t>(i - 1)];
    s.MullikenCount = n;
  }
  if (f.dipoleRead) qm::storeDipole(f.dipole);
  // The store counts orbitals from 1, as the listings do; entry 0 stays 0.
  std::vector<double> alpha(1, 0.0), beta(1, 0.0);
  alpha.insert(alpha.end(), f.alphaEnergies.begin(), f.alphaEnergies.end());
  beta.insert(beta.end(), f.betaEnergies.begin(), f.betaEnergies.end());
  const bool open = !f.betaEnergies.empty();
  const int orbitals = static_cast<int>(f.alphaEnergies.size());
  const int betaOrbitals = static_cast<int>(f.betaEnergies.size());
  qm::storeOrbitals({.homo = f.alphaElectrons,
                     .homob = f.betaElectrons,
                     .nbasis = f.basisFunctions,
                     .betaflag = open,
                     .neigen1 = orbitals > 0 ? 1 : 0,
                     .neigen2 = orbitals,
                     .neigenb1 = betaOrbitals > 0 ? 1 : 0,
                     .neigenb2 = betaOrbitals,
                     .moEnergy = &alpha,
                     .moEnergyBeta = open ? &beta : nullptr});
  s.MoLogFile = path;
  if (f.energyRead) model::WriteDebugLog("Total Energy " + model::FloatToStrDot(f.energy));
  qm::noteMoleculeReadFrom(path);
}

}  // namespace

fileio::FormatReadResult fchkReadResult(const std::string& path) {
  auto f = std::make_shared<const FchkSummary>(readFchk(path));
  fileio::MoleculeData m;
  m.title = f->title;
  for (const qm::PlotAtom& a : f->atoms) {
    fileio::MoleculeAtom atom;
    atom.element = a.element;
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

void storeFchk(const FchkFile& file) {
  storeResults(*file.summary, file.path);
}

}  // namespace orbitals
