#include <array>
#include <cmath>
#include <exception>
#include <filesystem>

#include "engines/md/cell/md_cell.h"
#include "engines/md/cell/run_utilities.h"
#include "engines/md/forcefield/cell_builder.h"
#include "engines/md/forcefield/work_files.h"
#include "engines/md/gromacs/gro_file.h"
#include "engines/md/gromacs/gromacs.h"
#include "fileio/molecule_data.h"
#include "model/debug_log.h"
#include "model/line_ends.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/process_routines.h"
#include "model/redraw.h"
#include "model/store_bonds.h"

namespace forcefield {

namespace fs = std::filesystem;

namespace {

using Bond = std::array<int, 3>;  // two atoms from 1, the bond type

// The cell's bonds and each atom's molecule (from 1), in the order GetChargeList gives the
// atoms: the builder knows which atoms it put in together, so no distance decides that.
struct CellMolecules {
  std::vector<Bond> bonds;
  std::vector<int> molecule{0};  // entry 0 unused
};

CellMolecules cellMolecules(const std::vector<TMDMol>& mols, const CellBuildSettings& settings,
                            int soluteAtoms, const std::vector<Bond>& soluteBonds) {
  CellMolecules cell;
  int id = 0;
  for (const TMDMol& m : mols) {
    std::vector<Bond> water;
    const std::vector<Bond>* bonds = &m.bonds;
    int size = m.dCharge.GetCount();
    if (m.Name == "[SOLUTE]") {
      size = soluteAtoms;
      bonds = &soluteBonds;
    } else if (m.Name == "WATER") {
      size = GetWaterSiteCount(settings.strWaterModel);
      // O-H bonds; the virtual sites of four- and five-site models belong to the oxygen.
      for (int j = 2; j <= size; ++j) water.push_back({1, j, j <= 3 ? 1 : 5});
      bonds = &water;
    }
    for (int k = 0; k < model::StrToIntDef(m.Nmol, 0); ++k) {
      const int first = static_cast<int>(cell.molecule.size());
      cell.molecule.insert(cell.molecule.end(), static_cast<std::size_t>(size), ++id);
      for (const Bond& b : *bonds) cell.bonds.push_back({first + b[0] - 1, first + b[1] - 1, b[2]});
    }
  }
  return cell;
}

// The pairs of atoms of different molecules that distance alone would bond (a water oxygen
// left 1.9 Å from a chlorine), as "O 1532 - Cl 4 (1.93 Å)"; the store's bonds are then
// replaced by the cell's own.
std::vector<std::string> setCellBonds(const CellMolecules& cell) {
  model::MoleculeStore& s = model::Store();
  if (cell.molecule.size() != static_cast<std::size_t>(model::moleculeAtomCount()) + 1) return {};
  // Bonds by distance first, only to find the contacts between molecules.
  model::MakeBonds(0, 1);
  std::vector<std::string> contacts;
  for (int k = 1; k <= s.BondCount; ++k) {
    const int a = s.BondAtom1[k], b = s.BondAtom2[k];
    if (cell.molecule[static_cast<std::size_t>(a)] == cell.molecule[static_cast<std::size_t>(b)])
      continue;
    const double d =
        std::hypot(s.AtomX[a] - s.AtomX[b], s.AtomY[a] - s.AtomY[b], s.AtomZ[a] - s.AtomZ[b]);
    contacts.push_back(s.AtomSymbol[a] + " " + std::to_string(a) + " - " + s.AtomSymbol[b] + " " +
                       std::to_string(b) + " (" + model::FormatDot("%.2f", {d}) + " Å)");
  }
  s.BondCount = 0;
  for (const Bond& b : cell.bonds) model::addBond(b[0], b[1], b[2]);
  return contacts;
}

}  // namespace

void RunGenerateScript(const std::string& folder, const std::vector<TMDMol>& mols,
                       const CellBuildSettings& settings, const std::string& output) {
  const std::string d = model::IncludeTrailingPathDelimiter(folder);
  saveLines(d + "generate.sh", generateScriptLines(mols, settings, output), "\n");
  const std::string failed = "Error: Failed to excecute Gromacs.";
  int status = 0;
  try {
    status = md::RunBashScript(d, "generate.sh", d + "generate.log", model::ProcessMessages);
  } catch (const md::RunError&) {
    std::throw_with_nested(md::RunError(failed));
  }
  if (status < 0) throw md::RunError(failed);
  if (model::FileExists(output)) return;
  throw md::RunError(
      "NOTE: System specified may be too dense. Expand simulation box or set density lower. "
      "See " +
      model::ExtractFileName(model::ExcludeTrailingPathDelimiter(folder)) + "\\" + "generate.log" +
      " for more detail.");
}

std::vector<std::string> BuildMDCell(const std::string& file, const std::vector<TMDMol>& mols,
                                     const CellBuildSettings& settings) {
  if (mols.empty()) throw md::RunError("ERROR: at least one molecule must be specified.");
  if (settings.bDistance && settings.strBoxType == "triclinic")
    throw md::RunError(
        "ERROR: Triclinic box can not be used with distance option. Set box size or density.");
  const std::string folder = model::IncludeTrailingPathDelimiter(model::ExtractFilePath(file)) +
                             model::ChangeFileExt(model::ExtractFileName(file), "") +
                             "_builder_tmp";
  moveAsideWorkFolder(folder, "ERROR: failed to backup previous output directory.",
                      "ERROR: failed to clean ", "");
  std::vector<double> soluteCharges;
  // The solute's charges are the main molecule's as they stand when the cell is built.
  for (const fileio::MoleculeAtom& a : fileio::moleculeFromStore().atoms)
    soluteCharges.push_back(a.charge);
  const model::TGroup<double> charges = GetChargeList(mols, settings, soluteCharges);
  if (charges.GetCount() == 0) throw md::RunError("ERROR: failed to load charges");
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) throw md::RunError("ERROR: failed to create " + folder + " (" + ec.message() + ")");
  const std::string d = folder + "/";
  std::vector<Bond> soluteBonds;
  {
    const model::MoleculeStore& s = model::Store();
    const int n = model::moleculeAtomCount();
    // The molecule's own atoms come first in the store; bonds reaching past them are not the
    // solute's.
    for (int k = 1; k <= s.BondCount; ++k)
      if (s.BondAtom1[k] <= n && s.BondAtom2[k] <= n)
        soluteBonds.push_back({s.BondAtom1[k], s.BondAtom2[k], s.BondType[k]});
  }
  const CellMolecules molecules =
      cellMolecules(mols, settings, model::moleculeAtomCount(), soluteBonds);
  if (mols.front().Name == "[SOLUTE]") {
    try {
      gromacs::writeGroFile(md::mdSystemFromStore(gromacs::kGroSystem), d + "main.gro");
      // The script joins fixed species by the atom count of line 2 through expr, which
      // refuses the count with the CR of the writer's line ends.
      model::ConvertFileToLf(d + "main.gro");
    } catch (const std::exception& e) {
      throw md::RunError(std::string("ERROR: ") + e.what());
    }
    model::Redraw();
  }
  const std::string output = d + "output.gro";
  RunGenerateScript(folder, mols, settings, output);
  // The cell is checked against the charges before it replaces anything, so a cell that
  // does not fit leaves the user's molecule as it was.
  fileio::FormatReadResult cell;
  try {
    cell = gromacs::groReadResult(output);
  } catch (const std::exception& e) {
    throw md::RunError(std::string("ERROR: ") + e.what());
  }
  const int atoms = static_cast<int>(cell.molecule.atoms.size());
  if (atoms != charges.GetCount()) {
    model::WriteDebugLog("nATM:" + std::to_string(atoms));
    model::WriteDebugLog("dCharge.count:" + std::to_string(charges.GetCount()));
    throw md::RunError("ERROR: invalid charges");
  }
  fileio::storeReadResult(cell);
  const std::vector<std::string> contacts = setCellBonds(molecules);
  model::MoleculeStore& s = model::Store();
  // The new cell is in no file yet.
  s.MoleculeChanged = 1;
  model::ClearCharges();
  // The charges follow the cell's atoms in the order the builder put them in.
  for (int i = 1; i <= atoms; ++i) s.UserCharge[i] = charges.Item(i - 1);
  s.UserChargeCount = atoms;
  model::Redraw();
  if (contacts.empty()) return {};
  std::string list;
  // At most ten are listed, so the message still fits the screen.
  for (std::size_t i = 0; i < contacts.size() && i < 10; ++i) list += "\n" + contacts[i];
  if (contacts.size() > 10) list += "\n... " + std::to_string(contacts.size() - 10) + " more";
  return {"WARNING: atoms of different molecules are closer than a bond:" + list};
}

}  // namespace forcefield
