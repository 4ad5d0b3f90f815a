#include "mainwindow/edit/mmff94_clean.h"

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "conformer/forcefield/energy_observer.h"
#include "conformer/forcefield/mmff94.h"
#include "conformer/formats/mdl_format.h"
#include "conformer/model/atom.h"
#include "conformer/model/charger.h"
#include "conformer/model/molecule.h"
#include "fileio/molecule_data.h"
#include "fileio/sdf_format.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/store_symbols.h"

namespace edit {

namespace {

struct LoadedForceField {
  std::shared_ptr<conformer::forcefield::ForceField> field;
  // Why there is none: the file cannot be read, or the reader's messages on its rows.
  std::string why;
};

const LoadedForceField& loadedForceField(const std::string& file) {
  // Read once per file, as every clean asks again; a file that failed stays failed.
  static std::map<std::string, LoadedForceField> loaded;
  auto it = loaded.find(file);
  if (it != loaded.end()) return it->second;
  LoadedForceField result;
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> messages;
  if (in)
    result.field = conformer::forcefield::MMFF94::create(
        in, [&messages](const std::string& text) { messages.push_back(text); });
  if (!result.field) {
    result.why = "the MMFF94 parameter file " + file + " cannot be read";
  } else if (!messages.empty()) {
    // A damaged file would give other energies than MMFF94's: it is not used.
    result.field.reset();
    result.why = "the MMFF94 parameter file " + file +
                 " is damaged:" + conformer::forcefield::listParameterMessages(messages, "");
  }
  return loaded.emplace(file, std::move(result)).first->second;
}

// The atoms as an SD record, read back by the conformer library's reader: MMFF94 then sees
// the molecule exactly as it would see a saved file (bond orders, "M  CHG" charges).
fileio::MoleculeData cleanedAtoms(const std::vector<int>& atoms) {
  const model::MoleculeStore& s = model::Store();
  std::map<int, int> position;
  fileio::MoleculeData m;
  for (const int i : atoms) {
    fileio::MoleculeAtom a;
    a.element = s.AtomElement[i];
    a.symbol = model::ElementSymbol[a.element];
    a.x = s.AtomX[i];
    a.y = s.AtomY[i];
    a.z = s.AtomZ[i];
    a.formalCharge = s.AtomFormalCharge[i];
    position[i] = static_cast<int>(m.atoms.size()) + 1;
    m.atoms.push_back(a);
  }
  for (int k = 1; k <= s.BondCount; ++k) {
    const auto a = position.find(s.BondAtom1[k]), b = position.find(s.BondAtom2[k]);
    if (a == position.end() || b == position.end()) continue;
    // An "ignored" bond still holds its atoms together in the drawing.
    const int type = s.BondType[k] >= 1 && s.BondType[k] <= 4 ? s.BondType[k] : 1;
    m.bonds.push_back({a->second, b->second, type});
  }
  return m;
}

model::CleanEnergy mmff94Energy(const std::string& file, const std::vector<int>& atoms,
                                std::string& why) {
  const LoadedForceField& loaded = loadedForceField(file);
  const auto& forceField = loaded.field;
  if (!forceField) {
    why = loaded.why;
    return {};
  }
  // 999: the most atoms the counts line of a V2000 record can hold.
  if (atoms.size() > 999) {
    why = "more than 999 atoms";
    return {};
  }
  std::istringstream record(fileio::sdfRecordText(cleanedAtoms(atoms), true));
  std::string warning;
  std::shared_ptr<conformer::model::Molecule> read(conformer::formats::MDLFormat::instance().read(
      record, [&warning](const std::string& text) { warning += text; }));
  // A reader that dropped atoms would hand every gradient to the wrong atom.
  if (!read || read->getNumberOfAtoms() != atoms.size()) {
    why = warning.empty() ? std::string("the molecule cannot be handed to MMFF94") : warning;
    return {};
  }
  std::shared_ptr<conformer::forcefield::EnergyObserver> observer;
  try {
    observer = forceField->createEnergyObserver(read);
  } catch (const conformer::forcefield::MissingParameterError& e) {
    // Numbered as the user's structure numbers them, not as the record handed over.
    why = e.text([&atoms](int index) { return atoms[static_cast<std::size_t>(index)]; });
    return {};
  }
  if (!observer) {
    why = "MMFF94 cannot set up this molecule";
    return {};
  }
  for (const conformer::forcefield::AtomRecord& r : observer->getRecords()) {
    const conformer::forcefield::AtomTypePtr& type = r.getType();
    // "*": an atom the typing could not place.
    if (!type || type->name == "*") {
      const int i = atoms[r.atom->getIndex()];
      why = "atom " + std::to_string(i) + " (" + model::Store().AtomSymbol[i] +
            ") has no MMFF94 atom type";
      return {};
    }
  }
  // MMFF94's charges depend on the types and bonds alone, so once serves the whole clean;
  // without them the electrostatic term would be left out.
  if (const auto& charges = observer->getChargeModel()) charges->assignCharges();
  // The minimiser's coordinates are x, y, z per atom, in the order of `atoms`.
  const auto place = [read](const std::vector<double>& x) {
    for (std::size_t i = 0; i < read->getNumberOfAtoms(); ++i)
      read->getAtom(i)->setPosition({x[3 * i], x[3 * i + 1], x[3 * i + 2]});
  };
  // The energy alone sums the terms in the order of the pass with the gradient, so both give
  // the same number and the line search decides as it would on the full evaluation.
  const auto alone = [observer, place](const std::vector<double>& x) {
    place(x);
    return observer->energy(false);
  };
  const auto withGradient = [observer, read, place](const std::vector<double>& x,
                                                    std::vector<double>& g) {
    place(x);
    // One pass gives both: each term's geometry is measured once.
    const double energy = observer->energyAndGradient(false);
    // An atom without a record keeps a zero gradient.
    g.assign(x.size(), 0.0);
    for (const conformer::forcefield::AtomRecord& r : observer->getRecords()) {
      const std::size_t k = r.atom->getIndex();
      g[3 * k] = r.gradient.x;
      g[3 * k + 1] = r.gradient.y;
      g[3 * k + 2] = r.gradient.z;
    }
    return energy;
  };
  return {withGradient, alone};
}

}  // namespace

model::CleanForceFieldFactory mmff94CleanForceField(std::function<std::string()> parameterFile) {
  return
      [parameterFile = std::move(parameterFile)](const std::vector<int>& atoms, std::string& why) {
        return mmff94Energy(parameterFile(), atoms, why);
      };
}

}  // namespace edit
