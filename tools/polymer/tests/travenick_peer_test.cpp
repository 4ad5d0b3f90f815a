// The whole chain quorvalen's polymer cell builder runs, with the real LAMMPS: Tandrel
// builds a chain, Pallomir packs two copies, Travenick relaxes them; Open Babel reads it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <vector>

#include "tools/polymer/tests/test_support.h"

namespace polymer {
namespace {

using testing::dataPath;

// Three programs work in one folder: Tandrel writes chain.zpq, Pallomir packs it into mix.mol2,
// and Travenick turns that into cell.mol2. The exit code is asserted after each run, because the
// next program reads what the one before wrote.
TEST(TravenickPeerTest, RelaxesAPackedCellWithLammps) {
  if (::access("/usr/bin/lmp", X_OK) != 0) GTEST_SKIP() << "lmp (Debian package lammps) is missing";
  for (const char* z : {"periodic", "fixed"}) {
    SCOPED_TRACE(z);
    testing::ScratchFolder folder;
    // The installed program folder is read-only and the tools run in the scratch folder, so the
    // template is copied there before the first run.
    std::filesystem::copy_file(
        std::filesystem::path(QV_PROGRAM_DIR) / "polymer/reposition_template.in",
        folder / "reposition_template.in");
    auto result = testing::runTool("Tandrel", folder, "chain.inp",
                                   "nmonomer = 1\nmonomer1 = " + dataPath("propylene.xjo") +
                                       "\ndegree = 6\nterminus1 = " + dataPath("methyl_cap.xjo") +
                                       "\nterminus2 = " + dataPath("methyl_cap.xjo") +
                                       "\nseed = 1\npolymerfile = chain.zpq\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // One input serves both Pallomir and Travenick: mixfile names the output of the first and the
    // input of the second. The leading OMP_NUM_THREADS=1 is a shell assignment in front of the
    // command and holds LAMMPS to one OpenMP thread.
    const std::string cell =
        "npallomirfile = 1\npallomirfile1 = chain.zpq\nnpallomir1 = 2\nboundary_x = periodic\n"
        "boundary_y = periodic\nboundary_z = " +
        std::string(z) +
        "\nbox_x = 0 25 0 0\nbox_y = 0 0 25 0\nbox_z = 0 0 0 25\nseed = 3\nmixfile = mix.mol2\n"
        "repositionfile = cell.mol2\nlammpscmd = OMP_NUM_THREADS=1 lmp -log none -screen none\n"
        "nrun = 200\nndeform = 2\nntry = 30\n";
    result = testing::runTool("Pallomir", folder, "cell.inp", cell);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    result = testing::runTool("Travenick", folder, "cell.inp", cell);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const TDLSystem relaxed = testing::readSystem(folder / "cell.mol2");
    EXPECT_EQ(relaxed.atoms.size(), 88u);
    for (const TDLBond& bond : relaxed.bonds) {
      // The distance is taken without wrapping, so a bond written straight across a periodic wall
      // would measure close to 25 Å and fail the upper bound. The bounds leave room around usual
      // C-H and C-C lengths, about 1.1 and 1.5 Å.
      const double length = Length(relaxed.atoms[bond.atom1].pos - relaxed.atoms[bond.atom2].pos);
      EXPECT_GT(length, 0.8);
      EXPECT_LT(length, 2.0);
    }
    if (::access("/usr/bin/obabel", X_OK) == 0) {
      const auto babel = platform::runCaptured(
          "/usr/bin/obabel", {"-imol2", "cell.mol2", "-oxyz", "-O", "cell.xyz"}, {}, folder.path());
      // Open Babel reports its count on the error stream, so err is searched and not out.
      EXPECT_NE(babel.err.find("1 molecule converted"), std::string::npos) << babel.err;
    }
  }
}

// Poly(vinyl chloride) at about 0.19 g/cm³: no two non-bonded atoms of the relaxed cell nearer
// than the spread (Travenick's contact distance, 1 Å here), over the periodic images.
TEST(TravenickPeerTest, AHalogenatedCellKeepsItsAtomsApart) {
  if (::access("/usr/bin/lmp", X_OK) != 0) GTEST_SKIP() << "lmp (Debian package lammps) is missing";
  testing::ScratchFolder folder;
  std::filesystem::copy_file(
      std::filesystem::path(QV_PROGRAM_DIR) / "polymer/reposition_template.in",
      folder / "reposition_template.in");
  auto result = testing::runTool("Tandrel", folder, "chain.inp",
                                 "nmonomer = 1\nmonomer1 = " + dataPath("vinyl_chloride.xjo") +
                                     "\ndegree = 8\nterminus1 = " + dataPath("methyl_cap.xjo") +
                                     "\nterminus2 = " + dataPath("methyl_cap.xjo") +
                                     "\nseed = 1\npolymerfile = chain.zpq\n");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The spread of 1.0 is the number the shortest distance is held to at the end, and the box edge
  // of 22 is repeated in the wrapping below; change them together.
  const std::string cell =
      "npallomirfile = 1\npallomirfile1 = chain.zpq\nnpallomir1 = 3\nboundary_x = periodic\n"
      "boundary_y = periodic\nboundary_z = periodic\nbox_x = 0 22 0 0\nbox_y = 0 0 22 0\n"
      "box_z = 0 0 0 22\nseed = 3\nmixfile = mix.mol2\nrepositionfile = cell.mol2\n"
      "lammpscmd = OMP_NUM_THREADS=1 lmp -log none -screen none\nnrun = 200\nndeform = 2\n"
      "ntry = 30\nspread = 1.0\n";
  result = testing::runTool("Pallomir", folder, "cell.inp", cell);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  result = testing::runTool("Travenick", folder, "cell.inp", cell);
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  const TDLSystem relaxed = testing::readSystem(folder / "cell.mol2");
  // Three copies of the chain Tandrel wrote.
  ASSERT_EQ(relaxed.atoms.size(), 3 * testing::readSystem(folder / "chain.zpq").atoms.size());
  // Bonds are entered in both directions, since the pair loop asks with the lower index first
  // while a bond may name its atoms in either order.
  std::vector<std::set<std::size_t>> bonded(relaxed.atoms.size());
  for (const TDLBond& bond : relaxed.bonds) {
    const auto a = static_cast<std::size_t>(bond.atom1), b = static_cast<std::size_t>(bond.atom2);
    bonded[a].insert(b);
    bonded[b].insert(a);
  }
  double shortest = 1e9;
  for (std::size_t i = 0; i < relaxed.atoms.size(); ++i)
    for (std::size_t j = i + 1; j < relaxed.atoms.size(); ++j) {
      // Directly bonded pairs alone are left out; atoms two bonds apart, such as two hydrogens on
      // one carbon, still count.
      if (bonded[i].count(j)) continue;
      // Atoms at x = 0.5 and 21.5 differ by -21; round(-21 / 22) is -1, so 22 is added and they
      // are 1 Å apart through the wall. This works per axis because the box is right-angled and
      // periodic in x, y and z.
      TDLVector d = relaxed.atoms[i].pos - relaxed.atoms[j].pos;
      // Minimum image in the 22 Å cube.
      d.x -= 22.0 * std::round(d.x / 22.0);
      d.y -= 22.0 * std::round(d.y / 22.0);
      d.z -= 22.0 * std::round(d.z / 22.0);
      shortest = std::min(shortest, Length(d));
    }
  EXPECT_GE(shortest, 1.0);
}

}  // namespace
}  // namespace polymer
