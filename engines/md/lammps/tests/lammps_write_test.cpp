/*
 * Follows a system from memory to a LAMMPS data file. The copper test starts from the molecule
 * store and reads the file back; the others build an MdSystem directly, so the writer has to work
 * from that alone. For lj units the masses and pair coefficients come from a DPD potential, loaded
 * into a holder first, either by the test or by planDataFile.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engines/md/cell/forms/cell_window.h"
#include "engines/md/cell/tests/cell_fixture.h"
#include "engines/md/dpd/dpd_potential.h"
#include "engines/md/lammps/lammps.h"
#include "engines/md/lammps/lammps_data.h"
#include "engines/md/lammps/lammps_keywords.h"
#include "fileio/forms/process_tables.h"
#include "model/element_table.h"
#include "model/file_error.h"
#include "model/molecule_store.h"
#include "model/view_frame.h"

namespace lammps {
namespace {

class LammpsWriteTest : public md::testing::CellTest {
 protected:
  void SetUp() override {
    CellTest::SetUp();
    // Set after the base SetUp, so that cannot undo it. The element table is global, and the
    // copper atoms depend on this symbol and mass.
    model::ElementEntries.symbol[29] = "Cu";
    model::ElementEntries.mass[29] = 63.546;
    model::ResetViewFrame();
  }
};

TEST_F(LammpsWriteTest, MetalFileOfTheMainMoleculeReadsBack) {
  model::addAtom("Cu", 29, 1, 1, 1);
  model::addAtom("Cu", 29, 2.5, 1, 1);
  // The first edge lies along x and the second leans by 1.5 in x, so the tilt line must read xy
  // 1.5 with xz and yz zero.
  setCell({5, 0, 0}, {1.5, 5, 0}, {0, 0, 5});
  const std::string path = m_dir.file("cu.data");
  ASSERT_EQ(writeOwnDataFile(md::mdSystemFromStore(dataFileSystem("atomic")), path, "metal",
                             "atomic", nullptr),
            path);
  const std::string text = model::testing::TempDir::read(path);
  EXPECT_NE(text.find("        1.500000000000000         0.000000000000000         "
                      "0.000000000000000 xy xz yz\r\n"),
            std::string::npos);
  const TLammpsData back = TLammpsData::Create(path);
  ASSERT_EQ(back.GetNatom(), 2);
  EXPECT_EQ(back.Atom[1].iType, 29);
  // Comparing the distance, 2.5 - 1 = 1.5, keeps the check independent of where the file puts the
  // origin.
  EXPECT_NEAR(back.Atom[1].vPos.x - back.Atom[0].vPos.x, 1.5, 1e-12);
  // The molecule is back in the view after the write.
  EXPECT_EQ(model::Store().AtomX[2], 2.5);
  EXPECT_TRUE(messages.empty());
}

md::MdAtom atomAt(const char* symbol, md::TVector3 pos) {
  md::MdAtom a;
  a.symbol = symbol;
  a.pos = pos;
  return a;
}

// A system built here, the store left empty.
md::MdSystem cubeOf(std::vector<md::MdAtom> atoms, double edge) {
  md::MdSystem system;
  system.atoms = std::move(atoms);
  system.cell = {true, {}, {{{edge, 0, 0}, {0, edge, 0}, {0, 0, edge}}}, {"p", "p", "p"}};
  return system;
}

// The same valid copper system fails first on a missing folder, with FileError. Adding an unknown
// label then gives UnknownAtomError, so the two causes stay distinguishable to a caller.
TEST_F(LammpsWriteTest, UnknownLabelOrUnwritableFileThrowsAndWritesNothing) {
  md::MdSystem system = cubeOf({atomAt("Cu", {1, 1, 1})}, 5);
  EXPECT_THROW(
      writeOwnDataFile(system, m_dir.file("no/such/folder/cu.data"), "metal", "atomic", nullptr),
      model::FileError);
  system.atoms.push_back(atomAt("Qq", {1, 1, 1}));
  std::vector<std::string> warned;
  try {
    (void)writeOwnDataFile(system, m_dir.file("q.data"), "metal", "atomic", nullptr,
                           [&warned](const std::string& text) { warned.push_back(text); });
    ADD_FAILURE() << "not refused";
  } catch (const UnknownAtomError& e) {
    EXPECT_STREQ(e.what(), "Failed to write data file. Unknown atom Qq");
  }
  // The label has to be refused without leaving a partial file behind.
  EXPECT_FALSE(std::filesystem::exists(m_dir.file("q.data")));
  // The element's reason first, for the caller to show before the error; no box of its own.
  EXPECT_EQ(warned, std::vector<std::string>{"ERROR: Failed to set mass. Unknown atom type Qq"});
  EXPECT_TRUE(messages.empty());
}

TEST_F(LammpsWriteTest, LjFileTakesTheDpdPotential) {
  md::MdSystem system = cubeOf({atomAt("CGA", {0, 0, 0}), atomAt("CGB", {1, 0, 0})}, 3);
  // Bonds number atoms from 1, so this joins CGA and CGB.
  system.bonds = {{1, 2}};
  dpd::DPDPotential p = dpd::defaultPotential({"CGA", "CGB"});
  p.Mass = {2.0, 3.0};
  m_dir.write("p.dpdpot", dpd::DPDPotentialText(p));
  dpd::DPDPotentialHolder holder;
  holder.LoadPotFile(m_dir.path().string(), "p.dpdpot");
  const std::string path = m_dir.file("lj.data");
  ASSERT_EQ(writeOwnDataFile(system, path, "lj", "bond", &holder), path);
  const std::string text = model::testing::TempDir::read(path);
  // The fragments are the mass of type 2, the pair line for types 1 and 2, the second atom (number
  // 2, molecule 1, type 2, x = 1) and the bond between atoms 1 and 2. Column widths are part of
  // the match.
  for (const char* expected : {"    2         3.000000000000000 # CGB  \r\n",
                               "    1     2        15.000000000000000         6.734500000000000",
                               "       2        1     2         1.000000000000000",
                               "       1        1        1        2\r\n"}) {
    SCOPED_TRACE(expected);
    EXPECT_NE(text.find(expected), std::string::npos) << text;
  }
  EXPECT_TRUE(messages.empty());
  // The store is still empty, so writing a system built in memory did not pass its atoms through
  // it.
  EXPECT_EQ(model::Store().AtomCount, 0);
}

// The plan loads the keywords' potential into the holder its caller hands it (the window's,
// which the editor shares), not into one of its own, and takes the masses from that.
TEST_F(LammpsWriteTest, LjPlanLoadsThePotentialIntoTheHolderItIsGiven) {
  // The potential lists CGA before CGB but the plan is given them the other way round. Masses
  // {3.0, 2.0} therefore show a lookup by label, not by position.
  dpd::DPDPotential p = dpd::defaultPotential({"CGA", "CGB"});
  p.Mass = {2.0, 3.0};
  std::filesystem::create_directories(dpd::DPDPotentialFolder(m_dir.path().string() + "/"));
  m_dir.write("DPDPotentials/p.dpdpot", dpd::DPDPotentialText(p));
  LammpsKeywords k;
  k.settings.strUnits = "lj";
  k.settings.strAtomStyle = "bond";
  // Named without folder or extension; it has to resolve to p.dpdpot in the potential folder under
  // appPath.
  k.controls.potentialFile = "p";
  md::RunContext context;
  context.appPath = m_dir.path().string() + "/";
  dpd::DPDPotentialHolder holder, other;
  const DataFilePlan plan = planDataFile(k, holder, m_dir.file("box.xyz"), {"CGB", "CGA"}, context);
  // The plan only points at the caller's holder, so the holder must outlive it.
  EXPECT_EQ(plan.potential, &holder);
  EXPECT_EQ(plan.path, m_dir.file("box.data"));
  EXPECT_EQ(plan.types.masses, (std::vector<double>{3.0, 2.0}));
  EXPECT_EQ(holder.GetMass("CGB"), 3.0);
  EXPECT_TRUE(other.potential.Mass.empty()) << "a holder not handed over stays as it was";
}

}  // namespace
}  // namespace lammps
