/*
 * Assembles an MD cell by running a generated GROMACS script in a work folder and reading back the
 * coordinates it leaves. StartMDCell comes first: it refuses unusable input, prepares the folder
 * and works out the charge list. BuildMDCell then takes that result, writes the solute, runs the
 * script through RunGenerateScript and accepts the cell only if its atom count matches the
 * charges. Bonds and molecule numbers come from the species list, so that list and the settings
 * must be the same in both calls.
 */
#include <array>
#include <exception>
#include <filesystem>
#include <utility>

#include "engines/md/cell/run_utilities.h"
#include "engines/md/forcefield/cell_builder.h"
#include "engines/md/forcefield/work_files.h"
#include "engines/md/gromacs/gro_file.h"
#include "engines/md/gromacs/gromacs.h"
#include "model/debug_log.h"
#include "model/line_ends.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/process_routines.h"

namespace forcefield {

namespace fs = std::filesystem;

namespace {

using Bond = std::array<int, 3>;  // two atoms from 1, the bond type

// The cell's bonds and each atom's molecule (from 1), in the order GetChargeList gives the
// atoms: the builder knows which atoms it put in together, so no distance decides that.
struct CellMolecules {
  std::vector<Bond> bonds;
  // The unused entry also makes size() the number of the next atom to be added.
  std::vector<int> molecule{0};  // entry 0 unused
};

CellMolecules cellMolecules(const std::vector<TMDMol>& mols, const CellBuildSettings& settings,
                            int soluteAtoms, const std::vector<Bond>& soluteBonds) {
  CellMolecules cell;
  int id = 0;
  for (const TMDMol& m : mols) {
    std::vector<Bond> water;
    // Points at the list to copy from; water is declared outside the branches so that the pointer
    // stays valid in the loop below.
    const std::vector<Bond>* bonds = &m.bonds;
    int size = m.dCharge.GetCount();
    if (m.Name == "[SOLUTE]") {
      size = soluteAtoms;
      bonds = &soluteBonds;
    } else if (m.Name == "WATER") {
      // TIP5P gives {1,2,1}, {1,3,1}, {1,4,5} and {1,5,5}; an unknown model has one site and so no
      // bonds.
      size = GetWaterSiteCount(settings.strWaterModel);
      // O-H bonds; the virtual sites of four- and five-site models belong to the oxygen.
      for (int j = 2; j <= size; ++j) water.push_back({1, j, j <= 3 ? 1 : 5});
      bonds = &water;
    }
    // An unreadable count adds no copies, the same rule as in GetChargeList, which keeps atom
    // numbers and charges in step.
    for (int k = 0; k < model::StrToIntDef(m.Nmol, 0); ++k) {
      const int first = static_cast<int>(cell.molecule.size());
      cell.molecule.insert(cell.molecule.end(), static_cast<std::size_t>(size), ++id);
      // Shifts numbers within the molecule to numbers within the cell: after a 3-atom solute,
      // first is 4 and a water's {1,2,1} becomes {4,5,1}.
      for (const Bond& b : *bonds) cell.bonds.push_back({first + b[0] - 1, first + b[1] - 1, b[2]});
    }
  }
  return cell;
}

}  // namespace

void RunGenerateScript(const std::string& folder, const std::vector<TMDMol>& mols,
                       const CellBuildSettings& settings, const std::string& output) {
  const std::string d = model::IncludeTrailingPathDelimiter(folder);
  saveLines(d + "generate.sh", generateScriptLines(mols, settings, output), "\n");
  const std::string failed = "Error: Failed to excecute Gromacs.";
  int status = 0;
  try {
    status = md::RunBashScript(d, "generate.sh", d + "generate.log", settings.cygwinRoot,
                               model::ProcessMessages);
  } catch (const md::RunError&) {
    // The original error stays nested inside the general message, so its cause is not lost.
    std::throw_with_nested(md::RunError(failed));
  }
  if (status < 0) throw md::RunError(failed);
  // The output file decides success, not a positive exit status. This relies on a fresh work
  // folder, since an output left from an earlier run would pass too.
  if (model::FileExists(output)) return;
  throw md::RunError(
      "NOTE: System specified may be too dense. Expand simulation box or set density lower. "
      "See " +
      model::ExtractFileName(model::ExcludeTrailingPathDelimiter(folder)) + "\\" + "generate.log" +
      " for more detail.");
}

CellStart StartMDCell(const std::string& file, const std::vector<TMDMol>& mols,
                      const CellBuildSettings& settings, const std::vector<double>& soluteCharges) {
  if (mols.empty()) throw md::RunError("ERROR: at least one molecule must be specified.");
  if (settings.bDistance && settings.strBoxType == "triclinic")
    throw md::RunError(
        "ERROR: Triclinic box can not be used with distance option. Set box size or density.");
  CellStart start;
  start.folder = model::IncludeTrailingPathDelimiter(model::ExtractFilePath(file)) +
                 model::ChangeFileExt(model::ExtractFileName(file), "") + "_builder_tmp";
  moveAsideWorkFolder(start.folder, "ERROR: failed to backup previous output directory.",
                      "ERROR: failed to clean ", "");
  start.charges = GetChargeList(mols, settings, soluteCharges);
  // Empty when no species has both a positive count and charges; stopping here avoids creating a
  // folder for nothing.
  if (start.charges.GetCount() == 0) throw md::RunError("ERROR: failed to load charges");
  std::error_code ec;
  fs::create_directories(start.folder, ec);
  if (ec) throw md::RunError("ERROR: failed to create " + start.folder + " (" + ec.message() + ")");
  return start;
}

BuiltCell BuildMDCell(const CellStart& start, const std::vector<TMDMol>& mols,
                      const CellBuildSettings& settings, const CellSolute& solute) {
  const std::string d = start.folder + "/";
  CellMolecules molecules = cellMolecules(mols, settings, solute.atoms, solute.bonds);
  // Without a system no main.gro is written, as for a cell built from scratch.
  if (solute.system) {
    try {
      gromacs::writeGroFile(*solute.system, d + "main.gro");
      // The script joins fixed species by the atom count of line 2 through expr, which
      // refuses the count with the CR of the writer's line ends.
      model::ConvertFileToLf(d + "main.gro");
    } catch (const std::exception& e) {
      throw md::RunError(std::string("ERROR: ") + e.what());
    }
  }
  const std::string output = d + "output.gro";
  RunGenerateScript(start.folder, mols, settings, output);
  BuiltCell built;
  try {
    built.cell = gromacs::groReadResult(output);
  } catch (const std::exception& e) {
    throw md::RunError(std::string("ERROR: ") + e.what());
  }
  const int atoms = static_cast<int>(built.cell.molecule.atoms.size());
  // A 20-atom solute with 100 TIP4P waters needs 20 + 400 = 420 atoms; any other count would pair
  // charges with the wrong atoms.
  if (atoms != start.charges.GetCount()) {
    model::WriteDebugLog("nATM:" + std::to_string(atoms));
    model::WriteDebugLog("dCharge.count:" + std::to_string(start.charges.GetCount()));
    throw md::RunError("ERROR: invalid charges");
  }
  built.bonds = std::move(molecules.bonds);
  built.molecule = std::move(molecules.molecule);
  built.charges = start.charges;
  return built;
}

}  // namespace forcefield
