// Our LAMMPS data files against Debian's LAMMPS: lmp must run from what we write, and we must
// read what its write_data writes.
#include <gtest/gtest.h>

#include "engines/md/cell/tests/cell_fixture.h"
#include "engines/md/lammps/lammps_data.h"
#include "engines/md/lammps/lammps_dump.h"
#include "fileio/forms/process_tables.h"
#include "model/element_table.h"
#include "model/tests/temp_dir.h"
#include "platform/run_captured.h"

namespace lammps {
namespace {

class LammpsDataPeerTest : public md::testing::CellTest {
 protected:
  void SetUp() override {
    CellTest::SetUp();
    model::ElementEntries.symbol[29] = "Cu";
    model::ElementEntries.mass[29] = 63.546;
  }
  // Runs lmp on the input in the test's folder; accepted when it exits 0 after its summary.
  platform::CapturedRun lmp(const std::string& input) {
    m_dir.write("in.test", input);
    platform::CapturedRun run =
        platform::runCaptured("/usr/bin/lmp", {"-in", "in.test", "-log", "none"}, {}, m_dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Total wall time"), std::string::npos) << run.out << run.err;
    return run;
  }
};

TEST_F(LammpsDataPeerTest, CopperCellFromOurMetalFileRuns) {
  // 4 x 4 x 4 fcc cells of copper, a = 3.615 Å.
  LammpsDataInput in;
  in.typeLabels = {"Cu"};
  in.typeMasses = {63.546};
  const double a = 3.615;
  const TVector3 basis[] = {{0, 0, 0}, {0.5, 0.5, 0}, {0.5, 0, 0.5}, {0, 0.5, 0.5}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k)
        for (const TVector3& b : basis)
          in.atoms.push_back({1, 1, 0, {(i + b.x) * a, (j + b.y) * a, (k + b.z) * a}});
  in.hi = {4 * a, 4 * a, 4 * a};
  m_dir.write("cu.data", lammpsDataText(in));
  const platform::CapturedRun run =
      lmp("units metal\natom_style atomic\nboundary p p p\nread_data cu.data\n"
          "pair_style eam\npair_coeff 1 1 /usr/share/lammps/potentials/Cu_u3.eam\n"
          "velocity all create 300 4928459\nfix 1 all nve\ntimestep 0.001\nthermo 50\nrun 100\n");
  EXPECT_NE(run.out.find("256 atoms"), std::string::npos) << run.out;
}

TEST_F(LammpsDataPeerTest, OurBondFileAndWriteDataOutputReadBack) {
  LammpsDataInput in;
  in.withBonds = true;
  in.atomStyle = "bond";
  in.typeLabels = {"CGA", "CGB"};
  in.typeMasses = {72, 72};
  // lj/cut takes two coefficients per pair as dpd does (a, gamma): it stands in for dpd, which
  // Debian's lmp lacks.
  in.pairCoeffs = {"1.0 1.0", "1.0 1.0", "1.0 1.0"};
  in.bondCoeff = "4.0 1.0";
  in.atoms = {{1, 1, 0, {1, 1, 1}}, {2, 1, 0, {2, 1, 1}}, {1, 2, 0, {3, 3, 3}}};
  in.bonds = {{1, 2}};
  in.hi = {5, 5, 5};
  in.tilt = true;
  in.xy = 1.5;
  m_dir.write("lj.data", lammpsDataText(in));
  lmp("units lj\natom_style bond\nboundary p p p\npair_style lj/cut 1.0\nbond_style harmonic\n"
      "read_data lj.data\nrun 0\ndisplace_atoms all move 0 1 0\n"
      "write_data back.data\n");
  const TLammpsData d = TLammpsData::Create(m_dir.file("back.data"));
  ASSERT_TRUE(d.IsValid()) << (messages.empty() ? "" : messages[0]);
  EXPECT_EQ(d.sAtomStyle, "bond");
  ASSERT_EQ(d.GetNatom(), 3);
  ASSERT_EQ(d.GetNbond(), 1);
  EXPECT_EQ(d.Atom[0].iType, 201);
  EXPECT_EQ(d.Atom[2].iType, 201);
  EXPECT_EQ(d.Cell[0], (TVector3{5, 0, 0}));
  // write_data may reorder atoms; each atom's position shifted by the move.
  bool found = false;
  for (const TLammpsAtom& atom : d.Atom)
    found = found || (std::abs(atom.vPos.x - 3) < 1e-9 && std::abs(atom.vPos.y - 4) < 1e-9);
  EXPECT_TRUE(found);
}

// A monoclinic-and-more cell with charges, written by us, read by lmp and written again by its
// write_data: both files read back with the tilt, the positions and the charges we wrote.
TEST_F(LammpsDataPeerTest, TriclinicFileWrittenAndReadBackKeepsItsTilt) {
  LammpsDataInput in;
  in.atomStyle = "charge";
  in.typeLabels = {"Cu", "Cu2"};
  in.typeMasses = {63.546, 63.546};
  in.atoms = {
      {1, 1, 0.75, {1.0, 1.0, 1.0}}, {2, 1, -0.5, {3.5, 2.5, 2.0}}, {1, 1, -0.25, {4.0, 3.0, 4.0}}};
  in.lo = {0, 0, 0};
  in.hi = {5, 4, 6};
  in.tilt = true;
  in.xy = 1.25;
  in.xz = -0.75;
  in.yz = 0.5;
  m_dir.write("tri.data", lammpsDataText(in));
  lmp("units metal\natom_style charge\nboundary p p p\nread_data tri.data\n"
      "pair_style zero 2.0\npair_coeff * *\nrun 0\nwrite_data back.data\n");
  for (const char* file : {"tri.data", "back.data"}) {
    SCOPED_TRACE(file);
    const TLammpsData d = TLammpsData::Create(m_dir.file(file));
    ASSERT_TRUE(d.IsValid()) << (messages.empty() ? "" : messages[0]);
    EXPECT_EQ(d.sAtomStyle, "charge");
    const TVector3 cell[] = {{5, 0, 0}, {1.25, 4, 0}, {-0.75, 0.5, 6}};
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(d.Cell[k].x, cell[k].x, 1e-9) << "edge " << k;
      EXPECT_NEAR(d.Cell[k].y, cell[k].y, 1e-9) << "edge " << k;
      EXPECT_NEAR(d.Cell[k].z, cell[k].z, 1e-9) << "edge " << k;
    }
    ASSERT_EQ(d.GetNatom(), 3);
    // write_data may reorder the atoms: each written atom is found with its charge.
    for (const LammpsDataInput::Atom& a : in.atoms) {
      bool found = false;
      for (const TLammpsAtom& b : d.Atom)
        found = found || ((b.vPos - a.pos).Norm() < 1e-9 && std::abs(b.dCharge - a.charge) < 1e-9);
      EXPECT_TRUE(found) << a.pos.x << " " << a.pos.y << " " << a.pos.z;
    }
  }
}

TEST_F(LammpsDataPeerTest, TriclinicScaledDumpGivesTheUnscaledPositions) {
  // The same frame dumped scaled with images and unscaled: the box rule must map one onto the
  // other.
  lmp("units lj\natom_style atomic\nregion b prism 0 4 -1 3 0 5 1.5 -0.5 0.7\n"
      "create_box 1 b\ncreate_atoms 1 random 6 4321 NULL\nmass 1 1\npair_style zero 1.0\n"
      "pair_coeff * *\ndump s all custom 1 s.dump id type xs ys zs ix iy iz\n"
      "dump u all custom 1 u.dump id x y z\nrun 0\n");
  const auto scaled =
      readLammpsDump(model::testing::TempDir::read(m_dir.file("s.dump")), "s.dump", 6);
  const auto plain =
      readLammpsDump(model::testing::TempDir::read(m_dir.file("u.dump")), "u.dump", 6);
  ASSERT_EQ(scaled.size(), 1u);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_NEAR(scaled[0].cell[1].x, 1.5, 1e-9);
  EXPECT_NEAR(scaled[0].origin.y, -1, 1e-9);
  for (int i = 1; i <= 6; ++i) {
    SCOPED_TRACE(i);
    // The dump prints six significant digits.
    EXPECT_NEAR(scaled[0].position[static_cast<std::size_t>(i)].x,
                plain[0].position[static_cast<std::size_t>(i)].x, 1e-4);
    EXPECT_NEAR(scaled[0].position[static_cast<std::size_t>(i)].y,
                plain[0].position[static_cast<std::size_t>(i)].y, 1e-4);
    EXPECT_NEAR(scaled[0].position[static_cast<std::size_t>(i)].z,
                plain[0].position[static_cast<std::size_t>(i)].z, 1e-4);
  }
}

}  // namespace
}  // namespace lammps
