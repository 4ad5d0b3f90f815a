#include "mdtools/forms/cell_model_store.h"

#include <cstdint>

#include "engines/md/cell/md_cell.h"
#include "fileio/central_io.h"
#include "fileio/forms/main_molecule_io.h"
#include "model/molecule_store.h"
#include "model/store_cell.h"
#include "model/store_geometry.h"
#include "model/store_main_molecule.h"
#include "model/view_frame.h"

namespace mdtools {

TCellModel CellModelFromStore() {
  const model::MoleculeStore& s = model::Store();
  TCellModel m;
  m.Init();
  m.cell_exist = model::MDCellSet;
  if (m.cell_exist) {
    m.v_org = model::MDCellOrigin;
    m.v_a = model::MDCellVectors[0];
    m.v_b = model::MDCellVectors[1];
    m.v_c = model::MDCellVectors[2];
    m.cell_bc = model::MDCellPeriodic;
  }
  m.nAtom = s.AtomCount;
  m.nBond = s.BondCount;
  m.resize(m.nAtom, m.nBond);
  for (int i = 1; i <= m.nAtom; ++i) {
    m.atom_name[static_cast<std::size_t>(i)] = s.AtomSymbol[i];
    m.v_xyz[static_cast<std::size_t>(i)] = {s.AtomCoord[1][i], s.AtomCoord[2][i],
                                            s.AtomCoord[3][i]};
  }
  // The last charge set present wins.
  // charge_type: 1 Mulliken, 2 ESP, 3 Löwdin, 4 user charges.
  const struct {
    int count;
    const model::StoreArray<double>* values;
    int type;
  } sets[] = {{s.MullikenCount, &s.MullikenCharge, 1},
              {s.EspCount, &s.EspCharge, 2},
              {s.LowdinCount, &s.LowdinCharge, 3},
              {s.UserChargeCount, &s.UserCharge, 4}};
  for (const auto& set : sets) {
    if (set.count <= 0) continue;
    m.charge_type = set.type;
    for (int i = 1; i <= m.nAtom && i <= set.count; ++i)
      m.charge[static_cast<std::size_t>(i)] = (*set.values)[i];
  }
  for (int j = 1; j <= m.nBond; ++j) {
    m.bond1[static_cast<std::size_t>(j)] = s.BondAtom1[j];
    m.bond2[static_cast<std::size_t>(j)] = s.BondAtom2[j];
    m.bond_type[static_cast<std::size_t>(j)] = s.BondType[j];
  }
  return m;
}

bool ReadCellModelFromFile(const std::string& filename, TCellModel& into) {
  if (!fileio::readMolecule(filename)) return false;
  into = CellModelFromStore();
  return true;
}

void SetBackCellModel(const TCellModel& cell) {
  model::ResetViewFrame();
  // Clear first so a charge set of the old molecule cannot survive beside the new atoms.
  model::ClearCharges();
  model::EnsureAtomCapacity(cell.nAtom);
  model::MDCellSet = cell.cell_exist;
  if (cell.cell_exist)
    model::storeCell({true, cell.v_org, {cell.v_a, cell.v_b, cell.v_c}, cell.cell_bc});
  model::MoleculeStore& s = model::Store();
  s.AtomCount = cell.nAtom;
  s.PdbMode = false;
  for (int i = 1; i <= cell.nAtom; ++i) {
    const TVector3& p = cell.v_xyz[static_cast<std::size_t>(i)];
    s.AtomSymbol[i] = cell.atom_name[static_cast<std::size_t>(i)];
    // The cell's atoms carry no formal charge, residue or chain: those the molecule before had
    // at these numbers belong to other atoms, and a save would write them onto these.
    s.AtomFormalCharge[i] = 0;
    s.AtomPdbTag[i] = {};
    // Both the stored and the shown positions, so that the saved cell holds the new ones.
    s.AtomCoord[1][i] = s.AtomX[i] = p.x;
    s.AtomCoord[2][i] = s.AtomY[i] = p.y;
    s.AtomCoord[3][i] = s.AtomZ[i] = p.z;
  }
  model::CenterMolecule(0);
  model::SaveAtom1Anchor();
  const auto setCharges = [&](int& count, model::StoreArray<double>& values) {
    count = cell.nAtom;
    for (int i = 1; i <= cell.nAtom; ++i) values[i] = cell.charge[static_cast<std::size_t>(i)];
  };
  if (cell.charge_type == 1) setCharges(s.MullikenCount, s.MullikenCharge);
  if (cell.charge_type == 2) setCharges(s.EspCount, s.EspCharge);
  if (cell.charge_type == 3) setCharges(s.LowdinCount, s.LowdinCharge);
  if (cell.charge_type == 4) setCharges(s.UserChargeCount, s.UserCharge);
  s.BondCount = cell.nBond;
  model::EnsureBondCapacity(cell.nBond);
  for (int j = 1; j <= cell.nBond; ++j) {
    s.BondAtom1[j] = cell.bond1[static_cast<std::size_t>(j)];
    s.BondAtom2[j] = cell.bond2[static_cast<std::size_t>(j)];
    s.BondType[j] = static_cast<std::int8_t>(cell.bond_type[static_cast<std::size_t>(j)]);
  }
  // A backbone recorded for the old molecule would name atoms that are gone.
  model::MonomerBackbone.clear();
}

}  // namespace mdtools
