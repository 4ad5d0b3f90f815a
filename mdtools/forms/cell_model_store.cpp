#include "mdtools/forms/cell_model_store.h"

#include <tuple>
#include <utility>

#include "engines/md/cell/md_cell.h"
#include "fileio/central_io.h"
#include "fileio/forms/main_molecule_io.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/run_time_text.h"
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

namespace {

// The element of a stacked atom: its label is a type name of the element table or a symbol;
// a type name gives way to the element's symbol. 0 (with the label kept) for neither.
std::pair<int, std::string> elementOfCellAtom(const std::string& label) {
  for (int j = 0; j < model::nel; ++j) {
    if (!model::ElementTypeName[j].empty() && label == model::ElementTypeName[j])
      return {j, model::ElementSymbol[j]};
    if (model::SameText(label, model::ElementSymbol[j])) return {j, label};
  }
  return {0, label};
}

}  // namespace

void SetBackCellModel(const TCellModel& cell) {
  // Before the store: the cell's corners are built in the frame the atoms are given in.
  model::ResetViewFrame();
  model::MoleculeStore& s = model::Store();
  // The cell is a new molecule, stored whole as a read stores one: no title, residue, chain,
  // formal charge, flag row or Z-matrix reference of the atoms that had its numbers before can
  // stay on its atoms. The molecule's charge, and whether it is saved, are the builder's
  // caller's, as before.
  model::MoleculeData m;
  m.charge = s.MolCharge;
  for (int i = 1; i <= cell.nAtom; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const TVector3& p = cell.v_xyz[at];
    model::MoleculeAtom a;
    std::tie(a.element, a.symbol) = elementOfCellAtom(cell.atom_name[at]);
    a.x = p.x;
    a.y = p.y;
    a.z = p.z;
    m.atoms.push_back(a);
  }
  for (int j = 1; j <= cell.nBond; ++j) {
    const auto at = static_cast<std::size_t>(j);
    m.bonds.push_back({cell.bond1[at], cell.bond2[at], cell.bond_type[at]});
  }
  if (cell.cell_exist) m.cell = {true, cell.v_org, {cell.v_a, cell.v_b, cell.v_c}, cell.cell_bc};
  const int changed = s.MoleculeChanged;
  model::storeMolecule(m);
  s.MoleculeChanged = changed;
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
  // A backbone recorded for the old molecule would name atoms that are gone.
  model::MonomerBackbone.clear();
}

}  // namespace mdtools
