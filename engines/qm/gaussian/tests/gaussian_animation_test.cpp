#include "engines/qm/gaussian/gaussian_animation.h"

#include <gtest/gtest.h>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/gaussian/forms/gaussian_animation_import.h"
#include "fileio/animation_source.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/molecule_store.h"
#include "model/parse_error.h"

namespace qm::gaussian {
namespace {

using model::testing::TempDir;

std::string orientation(const char* kind, double z) {
  return std::string("                          ") + kind +
         " orientation:\n ----\n Center     Atomic      Atomic             Coordinates\n"
         " Number     Number       Type             X           Y           Z\n ----\n"
         "      1          8           0        0.000000    0.000000    " +
         std::to_string(z) +
         "\n      2          1           0        0.000000    0.750000   -0.500000\n ----\n";
}

class GaussianAnimationTest : public fileio::testing::FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    fileio::animationSource() = fileio::AnimationSource{};
  }
  void TearDown() override {
    fileio::animationSource() = fileio::AnimationSource{};
    FileioTest::TearDown();
  }
};

TEST_F(GaussianAnimationTest, FramesOfEachModeAndTheirLines) {
  // A relaxed scan: three converged points, each after two steps.
  std::string scan =
      " # hf/sto-3g opt=modredundant\n ----\n Symbolic\n Charge =  0 Multiplicity = 1\n";
  for (int point = 1; point <= 3; ++point)
    for (int step = 1; step <= 2; ++step) {
      scan +=
          orientation("Input", point + 0.1 * step) + orientation("Standard", point + 0.1 * step);
      scan += " SCF Done:  E(RHF) =  -7" + std::to_string(point) + ".5     A.U. after    " +
              std::to_string(step + 4) + " cycles\n";
      if (step == 2) scan += " Optimization completed.\n";
    }
  // An IRC labels its points with the reaction coordinate.
  std::string irc = " # hf/sto-3g irc\n ----\n Symbolic\n Charge =  0 Multiplicity = 1\n";
  for (int point = 1; point <= 2; ++point)
    irc += orientation("Input", point) +
           " SCF Done:  E(RHF) =  -70.5     A.U. after    5 cycles\n" +
           " NET REACTION COORDINATE UP TO THIS POINT =    0." + std::to_string(point) + "0000\n" +
           " # OF POINTS ALONG THE PATH =   " + std::to_string(point) + "\n";
  // An IPCM run: each geometry's SCF is redone in the cavity until it settles, printing an
  // energy each time; the last one is the geometry's.
  std::string ipcm =
      " # hf/sto-3g scrf=ipcm opt\n ----\n Symbolic\n Charge =  0 Multiplicity = 2\n";
  for (int point = 1; point <= 2; ++point) {
    ipcm += orientation("Input", point) + orientation("Standard", point);
    for (int cycle = 1; cycle <= 3; ++cycle)
      ipcm += " SCF Done:  E(UHF) =  -7" + std::to_string(point) + ".5" + std::to_string(cycle) +
              "     A.U. after    " + std::to_string(9 - cycle) + " cycles\n";
  }
  // Gaussian 03's semi-empirical single point: no "SCF Done", its energy on the "Energy="
  // line; and a run that stopped before its first energy.
  const std::string head = " # am1\n ----\n Symbolic\n Charge =  0 Multiplicity = 1\n";
  const std::string semiEmpirical =
      head + orientation("Input", 0.1) + " Energy=   -0.0123456789 NIter=  10.\n";
  const std::string noEnergy = head + orientation("Input", 0.1) + " Cycle   1  Pass 1\n";
  const struct {
    const char* label;
    std::string file;
    int mode;
    std::vector<std::string> labels;
  } cases[] = {
      {"semi-empirical single point",
       m_dir.write("am1.log", semiEmpirical),
       0,
       {"1 -0.0123456789  "}},
      {"stopped before an energy", m_dir.write("stopped.log", noEnergy), 0, {"1   "}},
      {"optimisation, every step",
       std::string(QV_TEST_DATA_DIR) + "/water_opt.log",
       0,
       {"1 E(RHF) = -74.9629282461 7  ", "2 E(RHF) = -74.9659011170 6  "}},
      {"optimisation, converged",
       std::string(QV_TEST_DATA_DIR) + "/water_opt.log",
       1,
       {"1 comp E(RHF) = -74.9659011170 6  "}},
      {"scan, converged points",
       m_dir.write("scan.log", scan),
       1,
       {"1 comp E(RHF) = -71.5 6  ", "2 comp E(RHF) = -72.5 6  ", "3 comp E(RHF) = -73.5 6  "}},
      {"IRC points",
       m_dir.write("irc.log", irc),
       1,
       {"1 PT E(RHF) = -70.5 5 0.10000  ", "2 PT E(RHF) = -70.5 5 0.20000  "}},
      {"IPCM, every geometry with its converged energy",
       m_dir.write("ipcm.log", ipcm),
       0,
       {"1 E(UHF) = -71.53 6  ", "2 E(UHF) = -72.53 6  "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    impGaussAnimeC(c.mode, c.file);
    const fileio::AnimationSource& source = fileio::animationSource();
    EXPECT_EQ(source.List1, c.labels);
    EXPECT_EQ(source.LabelProg, c.mode == 1 ? "Gaussian Opt" : "Gaussian Animation");
    EXPECT_EQ(source.nplot, c.mode == 1 ? "5" : "4");
    EXPECT_TRUE(source.reloadEnabled);
    // Each frame's index is the 0-based number of its orientation line.
    const std::vector<std::string> lines = [&] {
      std::vector<std::string> l;
      std::string text = TempDir::read(c.file);
      for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        l.push_back(text.substr(at, end - at));
      }
      return l;
    }();
    for (std::size_t k = 0; k < c.labels.size(); ++k) {
      const int index = model::Store().AnimFrameIndex[static_cast<int>(k) + 1];
      ASSERT_LT(static_cast<std::size_t>(index), lines.size());
      EXPECT_NE(lines[static_cast<std::size_t>(index)].find("orientation:"), std::string::npos)
          << "frame " << k + 1;
    }
  }
}

TEST_F(GaussianAnimationTest, FramesAreReadOnDemand) {
  impGaussAnimeC(0, std::string(QV_TEST_DATA_DIR) + "/water_opt.log");
  model::MoleculeStore& s = model::Store();
  // Frame 1 is read at once; the keyword text comes from the header.
  EXPECT_EQ(s.AtomCount, 3);
  EXPECT_DOUBLE_EQ(s.AtomZ[1] - s.AtomZ[2], 0.110 + 0.440);
  EXPECT_EQ(KeywordText.rfind("%nprocshared=2", 0), 0u);
  EXPECT_EQ(fileio::animationSource().Result, "Optimization completed.");
  fileio::animationSource().readFrame(1);
  EXPECT_NEAR(s.AtomZ[1] - s.AtomZ[2], 0.127 + 0.508, 1e-9);
  // The frames are of the run's charge and multiplicity, not of the molecule shown before.
  s.MolCharge = -2;
  model::MolMultiplicity = 3;
  impGaussAnimeC(0, m_dir.write("radical.log",
                                " # uhf/sto-3g opt\n ----\n 1/18=20;\n ----\n OH\n ----\n"
                                " Symbolic Z-matrix:\n Charge =  0 Multiplicity = 2\n" +
                                    orientation("Input", 0.1) +
                                    " SCF Done:  E(UHF) =  -74.5     A.U. after    5 cycles\n"));
  EXPECT_EQ(s.MolCharge, 0);
  EXPECT_EQ(model::MolMultiplicity, 2);
  impGaussAnimeC(0, std::string(QV_TEST_DATA_DIR) + "/water_opt.log");
  fileio::animationSource().readFrame(0);
  EXPECT_NEAR(s.AtomZ[1] - s.AtomZ[2], 0.550, 1e-9);
  // A malformed atom line stops the frame with the molecule as it was.
  std::string text = TempDir::read(std::string(QV_TEST_DATA_DIR) + "/water_opt.log");
  const std::string atom = "      2          1           0        0.000000    0.758000";
  text.replace(text.find(atom), atom.size(),
               "      2          1           0        0.000000    0.7x8000");
  impGaussAnimeC(0, m_dir.write("bad.log", text));
  EXPECT_THROW(fileio::animationSource().readFrame(1), model::ParseError);
  EXPECT_NEAR(s.AtomZ[1] - s.AtomZ[2], 0.550, 1e-9);
}

// A frame is read into a value with the store left empty: each orientation block in turn,
// then the end of the file.
TEST_F(GaussianAnimationTest, OrientationBlocksAreReadAsValues) {
  model::ResetStore();
  fileio::LineSource in(m_dir.write("frames.log", " # hf/sto-3g opt\n" + orientation("Input", 0.1) +
                                                      orientation("Standard", 0.2)));
  for (const double z : {0.1, 0.2}) {
    SCOPED_TRACE(z);
    ASSERT_TRUE(seekGaussianOrientation(in));
    const fileio::MoleculeData m = readGaussianOrientation(in, -1);
    ASSERT_EQ(m.atoms.size(), 2u);
    EXPECT_EQ(m.atoms[0].element, 8);
    EXPECT_DOUBLE_EQ(m.atoms[0].z, z);
    EXPECT_DOUBLE_EQ(m.atoms[1].y, 0.75);
    EXPECT_EQ(m.charge, -1);
  }
  EXPECT_FALSE(seekGaussianOrientation(in));
  EXPECT_EQ(model::Store().AtomCount, 0);
  // A block cut short names the file and what was missing.
  fileio::LineSource cut(m_dir.write("cut.log", " Input orientation:\n ----\n"));
  ASSERT_TRUE(seekGaussianOrientation(cut));
  EXPECT_THROW((void)readGaussianOrientation(cut, 0), model::ParseError);
}

}  // namespace
}  // namespace qm::gaussian
