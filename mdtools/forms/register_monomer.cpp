#include "mdtools/forms/register_monomer.h"

#include <filesystem>
#include <system_error>

#include "engines/md/cell/forms/cell_window.h"
#include "engines/md/cell/run_utilities.h"
#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "mdtools/monomer_registration.h"
#include "model/hooks.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/store_cell.h"
#include "model/store_molecules.h"

namespace mdtools {

namespace {

MonomerBonds storedBonds() {
  const model::MoleculeStore& s = model::Store();
  MonomerBonds bonds;
  bonds.reserve(static_cast<std::size_t>(s.BondCount));
  for (int b = 1; b <= s.BondCount; ++b) bonds.emplace_back(s.BondAtom1[b], s.BondAtom2[b]);
  return bonds;
}

}  // namespace

MonomerHost& monomerHost() {
  static MonomerHost host;
  return host;
}

void MarkMonomerBackbone(const MonomerHost& host) {
  model::MoleculeStore& s = model::Store();
  for (int i = 1; i <= s.AtomCount; ++i) s.AtomMark[i] = 0;
  const std::vector<int>& backbone = model::MonomerBackbone;
  // Fewer than two atoms means no path (or none found yet): everything stays unmarked.
  if (backbone.size() >= 2) {
    for (int atom : backbone)
      if (atom >= 1 && atom <= s.AtomCount) s.AtomMark[atom] = 1;
    if (host.selectAtom) {
      host.selectAtom(backbone.front());
      host.selectAtom(backbone.back());
    }
  }
  if (host.redraw) host.redraw();
}

std::string RegisterMonomer(const MonomerHost& host) {
  model::MoleculeStore& s = model::Store();
  // The dipole arrow's two atoms are no part of the molecule.
  const bool arrow = s.DipoleArrowShown == 1 && s.AtomCount >= 2;
  if (arrow) s.AtomCount -= 2;
  model::SplitIntoMolecules();
  // Head and tail must be atoms of the molecule, not of the arrow.
  const int atoms = s.AtomCount;
  if (arrow) s.AtomCount += 2;
  const int head = host.headAtom ? host.headAtom() : 0;
  const int tail = host.tailAtom ? host.tailAtom() : 0;
  const MonomerBonds bonds = storedBonds();
  if (std::string refused = MonomerEndsRefusal(bonds, s.nmols, atoms, head, tail); !refused.empty())
    return refused;
  model::MonomerBackbone = BackbonePath(bonds, s.AtomCount, head, tail);
  // Marked before the name is asked, so the user sees the backbone while naming the monomer.
  MarkMonomerBackbone(host);
  const std::string name = host.askName ? host.askName(head, tail) : "";
  if (name.empty()) return "";
  const std::string file = fileio::MonomerFolder + "/" + name + ".xjo";
  if (model::FileExists(file) &&
      !model::askYesNo(model::Language == "JP" ? file + "は既に存在します。上書きしますか？"
                                               : file + " already exists. Overwrite?"))
    return "";
  std::error_code ec;
  if (!std::filesystem::is_directory(fileio::MonomerFolder, ec) &&
      !std::filesystem::create_directory(fileio::MonomerFolder, ec)) {
    return fileio::MonomerFolder + ": cannot create the folder: " + ec.message();
  }
  // A copy in the monomer folder: the molecule stays the window's file's, as changed as it was.
  const int changed = s.MoleculeChanged;
  try {
    md::SaveMoleculeForRun(file);
  } catch (const md::RunError& e) {
    // The save's one box, and nothing after it.
    s.MoleculeChanged = changed;
    return e.what();
  }
  s.MoleculeChanged = changed;
  return file + " saved successfully.";
}

}  // namespace mdtools
