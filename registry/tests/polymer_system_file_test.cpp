// The polymer tools' system file (Tandrel's chain, Pallomir's box, Travenick's and Kestrovan's
// structures) read by the other programs of the suite: the main program's MOL2 door and the
// conformer generator's reader take what the tools write, cell and backbone included.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "conformer/formats/mol2_format.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/molecule.h"
#include "fileio/format_registry.h"
#include "fileio/tests/fileio_fixture.h"
#include "molfile/element_names.h"
#include "registry/tests/polymer_system_sample.h"
#include "tools/polymer/dl_system.h"

namespace registry {
namespace {

namespace fs = std::filesystem;
using testing::kSystemAtoms;
using testing::polymerSystemSample;

// Two tests write the same sample system with WriteMol2 and read it back, once through the main
// program's format table and once through the conformer generator's own MOL2 reader. Each then
// compares the result, field by field, with the system in memory. The sample's atom table supplies
// the expected symbols and elements, which the system holds only as type codes.
class PolymerSystemFileTest : public fileio::testing::FileioTest {};

TEST_F(PolymerSystemFileTest, TheMainProgramReadsWhatTheToolsWrite) {
  const polymer::TDLSystem system = polymerSystemSample();
  // The bytes are the same each time; only the extension changes, so each name must lead the table
  // to a row that reads this layout.
  for (const char* extension : {"zpq", "xjo", "mol2"}) {
    SCOPED_TRACE(extension);
    const fs::path path = fs::current_path() / (std::string("system.") + extension);
    ASSERT_TRUE(system.WriteMol2(path.string()));
    const fileio::FormatRow* row = fileio::Formats().find(extension);
    ASSERT_NE(row, nullptr);
    const fileio::MoleculeData m = row->read(path.string()).molecule;
    // The loop indexes both lists and the sample table, so a count that differs has to end the
    // test here.
    ASSERT_EQ(m.atoms.size(), system.atoms.size());
    for (std::size_t i = 0; i < m.atoms.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(m.atoms[i].symbol, kSystemAtoms[i].symbol);
      // Exact comparison holds because the sample's coordinates are short binary fractions: atom 2
      // sits at (3.5, -4.5, 0.25), which decimal text can carry without loss.
      EXPECT_EQ(m.atoms[i].x, system.atoms[i].pos.x);
      EXPECT_EQ(m.atoms[i].y, system.atoms[i].pos.y);
      EXPECT_EQ(m.atoms[i].z, system.atoms[i].pos.z);
      EXPECT_NEAR(m.atoms[i].charge, system.atoms[i].charge, 1e-15);
    }
    // Single, double, amide (single for the main program) and aromatic.
    ASSERT_EQ(m.bonds.size(), system.bonds.size());
    // The sample's bond codes 0, 1, 3, 4, 4 come back as 1, 2, 1, 4, 4.
    const int orders[] = {1, 2, 1, 4, 4};
    for (std::size_t j = 0; j < m.bonds.size(); ++j) {
      SCOPED_TRACE(j);
      // The tools count atoms from 0 and the main program from 1: the sample's bond 0-5 is read as
      // 1-6.
      EXPECT_EQ(m.bonds[j].atom1, system.bonds[j].atom1 + 1);
      EXPECT_EQ(m.bonds[j].atom2, system.bonds[j].atom2 + 1);
      EXPECT_EQ(m.bonds[j].type, orders[j]);
    }
    ASSERT_TRUE(m.cell.set);
    // The sample's boundary codes 2, 1, 0, one per axis.
    EXPECT_EQ(m.cell.periodic, (std::array<std::string, 3>{"p", "f", "n"}));
    for (std::size_t axis = 0; axis < 3; ++axis) {
      EXPECT_EQ(m.cell.origin[static_cast<int>(axis)], system.origin[static_cast<int>(axis)]);
      // The second vector, (1.25, 18, 0), is skewed, so a reader that kept only the box lengths
      // would fail here.
      EXPECT_EQ(m.cell.vectors[axis], system.cell[axis]);
    }
    EXPECT_TRUE(m.hasBackbone);
    // Backbone atoms 0, 1, 3, counted from 1.
    EXPECT_EQ(m.backbone, (std::vector<int>{1, 2, 4}));
  }
}

TEST_F(PolymerSystemFileTest, TheConformerProgramReadsWhatTheToolsWrite) {
  const polymer::TDLSystem system = polymerSystemSample();
  const fs::path path = fs::current_path() / "system.mol2";
  ASSERT_TRUE(system.WriteMol2(path.string()));
  std::ifstream in(path);
  std::vector<std::string> warnings;
  const std::unique_ptr<conformer::model::Molecule> molecule =
      conformer::formats::Mol2Format::instance().read(
          in, [&](const std::string& warning) { warnings.push_back(warning); });
  ASSERT_NE(molecule, nullptr);
  // The cell and backbone must not draw a warning from this reader either.
  EXPECT_EQ(warnings, std::vector<std::string>{});
  ASSERT_EQ(molecule->getNumberOfAtoms(), system.atoms.size());
  for (std::size_t i = 0; i < system.atoms.size(); ++i) {
    SCOPED_TRACE(i);
    const conformer::model::Atom* atom = molecule->getAtom(i);
    EXPECT_EQ(atom->getElement(), kSystemAtoms[i].element);
    EXPECT_EQ(atom->getPosition().x, system.atoms[i].pos.x);
    EXPECT_EQ(atom->getPosition().y, system.atoms[i].pos.y);
    EXPECT_EQ(atom->getPosition().z, system.atoms[i].pos.z);
    // Charges such as -0.4 have no exact binary form, hence the small tolerance.
    EXPECT_NEAR(atom->getPartialCharge(), system.atoms[i].charge, 1e-15);
    // An empty residue name is expected as MOL2's four-asterisk mark for an empty string; the
    // sample's nitrogen is that case.
    const std::string residue =
        system.atoms[i].residue.empty() ? std::string("****") : system.atoms[i].residue;
    EXPECT_EQ(atom->getSubstructureName(), residue);
  }
  ASSERT_EQ(molecule->getNumberOfBonds(), system.bonds.size());
  for (std::size_t j = 0; j < system.bonds.size(); ++j) {
    SCOPED_TRACE(j);
    const conformer::model::Bond* bond = molecule->getBond(j);
    // Indices here count from 0 as in the tools, so nothing is added.
    EXPECT_EQ(bond->getFirstAtom()->getIndex(), static_cast<unsigned>(system.bonds[j].atom1));
    EXPECT_EQ(bond->getSecondAtom()->getIndex(), static_cast<unsigned>(system.bonds[j].atom2));
  }
}

}  // namespace
}  // namespace registry
