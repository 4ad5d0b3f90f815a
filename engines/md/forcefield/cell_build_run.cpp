#include <filesystem>

#include "engines/md/cell/md_cell.h"
#include "engines/md/cell/run_utilities.h"
#include "engines/md/forcefield/cell_builder.h"
#include "engines/md/forcefield/work_files.h"
#include "engines/md/gromacs/gro_file.h"
#include "engines/md/gromacs/gromacs.h"
#include "model/current_file.h"
#include "model/debug_log.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/process_routines.h"
#include "model/redraw.h"

namespace forcefield {

namespace fs = std::filesystem;

bool RunGenerateScript(const std::string& folder, const std::vector<TMDMol>& mols,
                       const CellBuildSettings& settings, const std::string& output) {
  const std::string d = model::IncludeTrailingPathDelimiter(folder);
  if (!saveLines(d + "generate.sh", generateScriptLines(mols, settings, output), "\n"))
    return false;
  if (md::RunBashScript(d, "generate.sh", d + "generate.log", model::ProcessMessages) < 0) {
    model::ShowMessage("Error: Failed to excecute Gromacs.");
    return false;
  }
  if (model::FileExists(output)) return true;
  model::ShowMessage(
      "NOTE: System specified may be too dense. Expand simulation box or set density lower. "
      "See " +
      model::ExtractFileName(model::ExcludeTrailingPathDelimiter(folder)) + "\\" + "generate.log" +
      " for more detail.");
  return false;
}

bool BuildMDCell(const std::vector<TMDMol>& mols, const CellBuildSettings& settings) {
  if (mols.empty()) {
    model::ShowMessage("ERROR: at least one molecule must be specified.");
    return false;
  }
  if (settings.bDistance && settings.strBoxType == "triclinic") {
    model::ShowMessage(
        "ERROR: Triclinic box can not be used with distance option. Set box size or density.");
    return false;
  }
  const std::string current = model::CurrentFile;
  const std::string folder = model::IncludeTrailingPathDelimiter(model::ExtractFilePath(current)) +
                             model::ChangeFileExt(model::ExtractFileName(current), "") +
                             "_builder_tmp";
  if (!moveAsideWorkFolder(folder, "ERROR: failed to backup previous output directory.",
                           "ERROR: failed to clean ", ""))
    return false;
  const model::TGroup<double> charges = GetChargeList(mols, settings);
  if (charges.GetCount() == 0) {
    model::ShowMessage("ERROR: failed to load charges");
    return false;
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    model::ShowMessage("ERROR: failed to create " + folder + " (" + ec.message() + ")");
    return false;
  }
  const std::string d = folder + "/";
  if (mols.front().Name == "[SOLUTE]") {
    try {
      gromacs::saveGroFile(d + "main.gro");
    } catch (const std::exception& e) {
      model::ShowMessage(std::string("ERROR: ") + e.what());
      return false;
    }
    model::Redraw();
  }
  const std::string output = d + "output.gro";
  if (!RunGenerateScript(folder, mols, settings, output)) return false;
  // The cell is checked against the charges before it replaces anything, so a cell that
  // does not fit leaves the user's molecule as it was.
  fileio::FormatReadResult cell;
  try {
    cell = gromacs::groReadResult(output);
  } catch (const std::exception& e) {
    model::ShowMessage(std::string("ERROR: ") + e.what());
    return false;
  }
  const int atoms = static_cast<int>(cell.molecule.atoms.size());
  if (atoms != charges.GetCount()) {
    model::ShowMessage("ERROR: invalid charges");
    model::WriteDebugLog("nATM:" + std::to_string(atoms));
    model::WriteDebugLog("dCharge.count:" + std::to_string(charges.GetCount()));
    return false;
  }
  fileio::storeReadResult(cell);
  model::CurrentFile = current;
  model::MoleculeStore& s = model::Store();
  s.MoleculeChanged = 1;
  model::ClearCharges();
  for (int i = 1; i <= atoms; ++i) s.UserCharge[i] = charges.Item(i - 1);
  s.UserChargeCount = atoms;
  model::Redraw();
  return true;
}

}  // namespace forcefield
