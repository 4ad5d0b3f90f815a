// The longer runs of Debian's pw.x for the post-processing checks: the band structure, the
// density of states and the averaged potential of the silicon cell, and two ESM runs of a
// silicon slab (vacuum on both sides, then metal plates with a field), each drawn by Grace.
#include <gtest/gtest.h>

#include <sstream>
#include "engines/solid/qe.h"
#include "engines/solid/tests/qe_post_peer_fixture.h"
#include "fileio/forms/program_paths_in_use.h"
#include "model/molecule_store.h"
#include "model/number_text.h"

namespace solid {
namespace {

using testing::linesOf;
using testing::QEPostPeerTest;

// All pw.x runs here write to si_data, so the order matters: the SCF run comes first, and RunBands
// has to read the band run's results before the DOS run puts its own in the same folder.
TEST_F(QEPostPeerTest, BandsDosAndPotentialPictures) {
  testing::storePrimitiveSilicon();
  run("si", TQEParams{}, "si_data");
  const std::string dir = file("si_data");

  TQEParams bands;
  bands.ChangePreset("Bands");
  bands.Kpoints = {"0.5 0.5 0.5 10", "0.0 0.0 0.0 10", "0.5 0.0 0.5 1"};
  run("bands", bands, "si_data");
  ASSERT_NO_THROW(RunBands(dir, model::QEProgramPath));
  // 10 points from the first corner, 10 from the second and the last corner itself make 21. The 8
  // bands include empty ones, as silicon's 8 valence electrons fill only 4.
  EXPECT_EQ(linesOf(readFile(m_dir / "si_data" / "bands.dat"))[0],
            " &plot nbnd=   8, nks=    21 /");
  // Each Plot call fills the box with its axis ranges, and expectPicture draws with them, so every
  // picture is checked right after its own Plot call.
  GraceBox box;
  ASSERT_NO_THROW(PlotBands(file("si_data/bands.dat"), file("si_data/bands.xvg"), file("si.pwout"),
                            box, note(), "EN"));
  const std::string grace = readFile(m_dir / "si_data" / "bands.xvg");
  EXPECT_NE(grace.find("@ xaxis ticklabel 1, \"\\f{Symbol}G\\f{}\" \n"), std::string::npos);
  // The input gives this corner in crystal units, the label in Cartesian ones. With the fcc
  // reciprocal vectors (-1,-1,1), (1,1,1) and (-1,1,-1), half their sum is (-1/2,1/2,1/2).
  EXPECT_NE(grace.find("@ xaxis ticklabel 0, \"(-1/2,1/2,1/2)\"\n"), std::string::npos) << grace;
  expectPicture(file("si_data/bands.xvg"), file("si_data/bands.png"), box);

  TQEParams dos;
  dos.ChangePreset("DOS");
  dos.Kpoints = {"4 4 4 1 1 1"};
  const std::string dosOut = run("dos", dos, "si_data");
  ASSERT_NO_THROW(RunDos(dir, model::QEProgramPath));
  const std::size_t at = dosOut.find("the Fermi energy is");
  ASSERT_NE(at, std::string::npos);
  // The expected value is cut from the same output: the phrase is 19 characters long, and the
  // number lies in the 12 after it.
  const double fermi = TQE::GetFermiEnergyQE(file("dos.pwout"), note(), "EN");
  EXPECT_EQ(model::FormatDot("%f", {fermi}),
            model::FormatDot("%f", {std::stod(dosOut.substr(at + 19, 12))}));
  ASSERT_NO_THROW(PlotDos(file("si_data/dos.dat"), file("si_data/dos.xvg"), file("dos.pwout"), box,
                          note(), "EN"));
  EXPECT_LT(box.xmin, -10);
  EXPECT_GT(box.ymax, 0);
  expectPicture(file("si_data/dos.xvg"), file("si_data/dos.png"), box);
  EXPECT_NE(readFile(m_dir / "si_data" / "xmgrace.out").find("syntax error"), std::string::npos)
      << "gracebat 5.1.25 reads the header's VIEW and S0 lines as errors and still draws";

  int questions = 0;
  // Counts the question and answers yes in one expression, as the count is already above zero when
  // compared.
  qePostHooks().confirmOverwrite = [&](const std::string&) { return ++questions > 0; };
  ASSERT_TRUE(RunPP(dir, 6, model::QEProgramPath));
  // Both calls write 3dpot.d, so the averaging below works on the result of this second one.
  ASSERT_TRUE(RunPP(dir, 3, model::QEProgramPath));
  EXPECT_EQ(questions, 1) << "the second run asks before overwriting 3dpot.d";
  ASSERT_TRUE(RunAverage(dir, model::QEProgramPath));
  EXPECT_EQ(linesOf(readFile(m_dir / "si_data" / "potential.dat")).size(), 1440u);
  const std::string work =
      EstimateWorkFunction(file("si.pwout"), file("si_data/potential.dat"), note(), "EN");
  EXPECT_EQ(work.size(), 7u);
  EXPECT_NE(work, "N/A");
  ASSERT_NO_THROW(PlotPotential(file("si_data/potential.dat"), file("si_data/potential.xvg"),
                                file("si.pwout"), box, note(), "EN"));
  expectPicture(file("si_data/potential.xvg"), file("si_data/potential.png"), box);

  // Answering No to the overwrite question ends the analysis.
  qePostHooks().confirmOverwrite = [](const std::string&) { return false; };
  // 3dpot.d is still there from the runs above, so the question comes up; a refusal is reported as
  // false, not as an exception.
  EXPECT_FALSE(RunPP(dir, 6, model::QEProgramPath));
}

TEST_F(QEPostPeerTest, EsmDifferenceOfTwoRuns) {
  // Two atoms in a tetragonal cell with vacuum along z, as ESM wants it.
  testing::setCell({3.84, 0, 0}, {0, 3.84, 0}, {0, 0, 7.5});
  // The two layers lie evenly about the middle of the cell: (3.07 + 4.43) / 2 = 3.75, half of the
  // height 7.5.
  model::addAtom("Si", 14, 0, 0, 3.07);
  model::addAtom("Si", 14, 1.92, 1.92, 4.43);
  TQEParams p;
  p.DetectIbrav = false;
  p.Occupations = "Smearing";
  p.Ktype = "Automatic";
  p.Kpoints = {"1 1 1 0 0 0"};
  p.UseESM = true;
  p.ESMBC = "Vacuum-slab-vacuum (bc1)";
  run("bc1", p, "bc1_data");
  // The same parameters go on to the second run, so only the boundary condition and the field
  // differ. Its own output folder keeps the first run's xj.esm1 from being overwritten.
  p.ESMBC = "Metal-slab-metal (bc2)";
  p.Efield = "0.001";
  const std::string second = run("bc2", p, "bc2_data");
  EXPECT_NE(readFile(m_dir / "bc2.pwin").find("  esm_efield = 0.001"), std::string::npos);
  const std::string a = file("bc1_data/xj.esm1"), b = file("bc2_data/xj.esm1");
  ASSERT_NO_THROW(JoinESM1Files(a, b, file("esm1.dat")));
  const std::string joined = readFile(m_dir / "esm1.dat");
  const std::vector<std::string> first = linesOf(readFile(m_dir / "bc1_data" / "xj.esm1"));
  // A header and one line a grid point along z, five columns each.
  EXPECT_EQ(first.size(), 46u);
  EXPECT_EQ(linesOf(first[1] + "\n").size(), 1u);
  std::istringstream row(first[1]);
  int columns = 0;
  for (std::string v; row >> v;) ++columns;
  EXPECT_EQ(columns, 5);
  // The joined file has a row for each grid point but no header: 45 lines from 46.
  EXPECT_EQ(linesOf(joined).size(), first.size() - 1);
  GraceBox box;
  ASSERT_NO_THROW(PlotESM1(file("esm1.dat"), file("esm1.xvg"), box));
  // ESM measures z from the middle of the cell, so the axis must reach to both sides of zero.
  EXPECT_LT(box.xmin, 0);
  EXPECT_GT(box.xmax, 0);
  // A difference that was the same everywhere would leave the graph no height.
  EXPECT_LT(box.ymin, box.ymax);
  expectPicture(file("esm1.xvg"), file("esm1.png"), box);
}

}  // namespace
}  // namespace solid
