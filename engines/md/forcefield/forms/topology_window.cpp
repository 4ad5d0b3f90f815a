#include "engines/md/forcefield/forms/topology_window.h"

#include "engines/md/cell/forms/cell_window.h"
#include "engines/md/cell/md_cell.h"
#include "engines/md/forcefield/topology_writer.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/molecule_data.h"
#include "model/molecule_store.h"
#include "model/store_cell.h"
#include "model/view_frame.h"

namespace forcefield {

TMolFFList gMolFF;

namespace {

// The main molecule in its stored orientation, taken without turning the store: a write
// refused after this leaves every coordinate as it was.
md::MdSystem storedFrameSystem() {
  md::MdSystemRequest request;
  request.storedFrame = true;
  return md::mdSystemFromStore(request);
}

}  // namespace

bool WriteTopFile(const std::string& top, const TRFFSetting& setting) {
  // The molecules are found once the folder is there, so a folder that cannot be made leaves
  // the molecule's numbering as it was.
  const bool ready = PrepareTopWorkFolder(top, model::moleculeAtomCount());
  gMolFF = {};
  if (!ready) return false;
  const md::MdSystem found = md::mdSystemFromStore({md::MdSystemRequest::Numbers::Found});
  gMolFF = WriteTopFile(top, setting, found, storedFrameSystem(),
                        found.pdbMode ? fileio::moleculeFromStore() : fileio::MoleculeData{});
  return gMolFF.GetCount() > 0;
}

bool WriteGroFile(const std::string& gro, const TRFFSetting& setting, const std::string& top) {
  if (model::moleculeAtomCount() < 1) return false;
  const md::MdSystem system = storedFrameSystem();
  if (!WriteGroFile(gro, setting, top, gMolFF, system)) return false;
  if (!system.cell.set) {
    // The cell made around the molecule is made in the frame the file is written in; only its
    // shown corners are put into the view, the molecule itself does not move.
    const model::MoleculeCell cell = GroCell(system, setting);
    md::CellExists = true;
    md::SetCellOrigin(cell.origin);
    md::SetCellA(cell.vectors[0]);
    md::SetCellB(cell.vectors[1]);
    md::SetCellC(cell.vectors[2]);
    md::CellPeriodic = cell.periodic;
    model::MakeCellCorners();
    // The corners move as the shift back to atom 1's anchor and the turn into the view would
    // move them.
    const model::MoleculeStore& s = model::Store();
    const model::TVector3 atom1 = system.atoms.front().pos;
    model::TurnCellCornersToView(
        {atom1.x - s.Atom1AnchorX, atom1.y - s.Atom1AnchorY, atom1.z - s.Atom1AnchorZ});
  }
  return true;
}

bool SaveTopAndGroTemporary(const std::string& sFnameTop, const std::string& sFnameGro) {
  TRFFSetting setting;
  setting.bAssignCharge = false;
  setting.bAutomatic = true;
  setting.bGenerateCell = false;
  setting.cygwinRoot = model::CygwinPath;
  return WriteTopFile(sFnameTop, setting) && WriteGroFile(sFnameGro, setting, sFnameTop);
}

}  // namespace forcefield
