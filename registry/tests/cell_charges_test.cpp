// The partial charges of a cell of many molecules in every file the suite writes them to: each
// format of the format table that writes a molecule, the LAMMPS data file, the conformer
// generator's MOL2 output and the polymer tools' MOL2 and LAMMPS files. Read back, every
// molecule sums to its whole charge and the cell to its own, to 1e-6: charges of many decimals
// rounded atom by atom would leave a cell of 200 molecules with a net charge.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "conformer/formats/mol2_format.h"
#include "conformer/formats/molecule_record.h"
#include "conformer/model/atom.h"
#include "conformer/model/molecule.h"
#include "engines/md/cell/md_system.h"
#include "engines/md/lammps/lammps.h"
#include "fileio/format_registry.h"
#include "fileio/tests/fileio_fixture.h"
#include "molfile/element_names.h"
#include "molfile/mol2_format.h"
#include "registry/tests/charged_cells.h"
#include "tools/polymer/dl_dreiding_lib.h"
#include "tools/polymer/dl_system.h"

namespace registry {
namespace {

namespace fs = std::filesystem;
using namespace registry::testing;

std::vector<double> mol2Charges(const fs::path& path) {
  const fileio::MoleculeData back =
      molfile::readMol2File(path.string(), molfile::builtInElementNames());
  std::vector<double> charges;
  for (const auto& a : back.atoms) charges.push_back(a.charge);
  return charges;
}

// The charge column of the data file's Atoms lines (`column` from 0).
std::vector<double> lammpsCharges(const fs::path& path, std::size_t column) {
  std::ifstream in(path);
  std::vector<double> charges;
  bool atoms = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream fields(line);
    std::vector<std::string> f;
    for (std::string w; fields >> w;) f.push_back(w);
    if (f.empty()) continue;
    if (!atoms) {
      atoms = f.size() == 1 && f[0] == "Atoms";
      continue;
    }
    if (f.size() <= column || f[0].find_first_not_of("0123456789") != std::string::npos) break;
    charges.push_back(std::stod(f[column]));
  }
  return charges;
}

const std::vector<std::vector<Kind>>& cellKinds() {
  static const std::vector<std::vector<Kind>> kinds = {{ethanol()}, {methylammonium(), acetate()}};
  return kinds;
}

int copiesOf(const std::vector<Kind>& kinds) {
  return 200 / static_cast<int>(kinds.size());
}

// The shipped element table (the writers' symbols and masses) and the registry's rows.
class CellChargesTest : public fileio::testing::FileioTest {};

TEST_F(CellChargesTest, EveryFormatOfTheTableThatHoldsChargesSumsToWholeCharges) {
  int holding = 0;
  for (const std::vector<Kind>& kinds : cellKinds()) {
    const Cell cell = cellOf(kinds, copiesOf(kinds));
    for (const fileio::FormatRow& row : fileio::Formats().rows()) {
      if (!row.writeMolecule || !row.read) continue;
      SCOPED_TRACE(row.id);
      const fs::path path = fs::current_path() / ("cell." + row.extensions.front());
      row.writeMolecule(cell.record, path.string());
      const fileio::MoleculeData back = row.read(path.string()).molecule;
      std::vector<double> charges;
      bool any = false;
      for (const auto& a : back.atoms) {
        charges.push_back(a.charge);
        any = any || a.charge != 0;
      }
      // A format without partial charges is no charge writer.
      if (!any) continue;
      ++holding;
      EXPECT_EQ(chargeFaults(cell, charges), "");
    }
  }
  // MOL2 at least holds them, in both cells.
  EXPECT_GE(holding, 2);
}

TEST_F(CellChargesTest, TheLammpsDataFileSumsToWholeCharges) {
  for (const std::vector<Kind>& kinds : cellKinds()) {
    const Cell cell = cellOf(kinds, copiesOf(kinds));
    md::MdSystem system;
    for (const auto& a : cell.record.atoms) {
      md::MdAtom atom;
      atom.symbol = a.symbol;
      atom.element = a.element;
      atom.pos = {a.x, a.y, a.z};
      atom.charge = a.charge;
      system.atoms.push_back(atom);
    }
    for (const auto& b : cell.record.bonds) system.bonds.emplace_back(b.atom1, b.atom2);
    system.cell.set = true;
    system.cell.vectors[0] = {150, 0, 0};
    system.cell.vectors[1] = {0, 150, 0};
    system.cell.vectors[2] = {0, 0, 20};
    const fs::path path = fs::current_path() / "cell.data";
    lammps::writeOwnDataFile(system, path.string(), "real", "charge", nullptr,
                             [](const std::string& w) { ADD_FAILURE() << w; });
    EXPECT_EQ(chargeFaults(cell, lammpsCharges(path, 2)), "");
  }
}

TEST_F(CellChargesTest, TheConformerProgramsMol2SumsToWholeCharges) {
  for (const std::vector<Kind>& kinds : cellKinds()) {
    const Cell cell = cellOf(kinds, copiesOf(kinds));
    const std::unique_ptr<conformer::model::Molecule> molecule =
        conformer::formats::fromRecord(cell.record);
    ASSERT_EQ(molecule->getNumberOfAtoms(), cell.record.atoms.size());
    for (std::size_t i = 0; i < cell.record.atoms.size(); ++i)
      molecule->getAtom(i)->setPartialCharge(cell.record.atoms[i].charge);
    const fs::path path = fs::current_path() / "conformers.mol2";
    {
      std::ofstream out(path);
      conformer::formats::Mol2Format::instance().write(molecule.get(), out);
    }
    EXPECT_EQ(chargeFaults(cell, mol2Charges(path)), "");
  }
}

TEST_F(CellChargesTest, ThePolymerToolsFilesSumToWholeCharges) {
  for (const std::vector<Kind>& kinds :
       {std::vector<Kind>{ethanol()}, std::vector<Kind>{chargedEthanol(1), chargedEthanol(-1)}}) {
    const Cell cell = cellOf(kinds, copiesOf(kinds));
    ASSERT_TRUE(
        polymer::TDLDreidingLib::loadFromFile(qvSourcePath("tools/polymer/data/dreiding.lib.txt")));
    polymer::TDLSystem system;
    {
      const fs::path in = fs::current_path() / "polymer_in.mol2";
      std::ofstream(in) << molfile::mol2Text(cell.record, molfile::builtInElementNames());
      ASSERT_TRUE(system.ReadMol2(in.string()));
    }
    ASSERT_EQ(system.atoms.size(), cell.record.atoms.size());
    // The charges of many decimals, as a charge model gives them.
    for (std::size_t i = 0; i < system.atoms.size(); ++i)
      system.atoms[i].charge = cell.record.atoms[i].charge;
    const fs::path mol2 = fs::current_path() / "polymer.mol2";
    ASSERT_TRUE(system.WriteMol2(mol2.string()));
    EXPECT_EQ(chargeFaults(cell, mol2Charges(mol2)), "");
    const fs::path data = fs::current_path() / "polymer.data";
    ASSERT_TRUE(system.WriteLammpsData(data.string(), false, false));
    EXPECT_EQ(chargeFaults(cell, lammpsCharges(data, 3)), "");
  }
}

}  // namespace
}  // namespace registry
