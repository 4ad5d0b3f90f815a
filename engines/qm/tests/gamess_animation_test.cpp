/*
 * Feeds hand-written GAMESS output to the animation importer and checks what it leaves in shared
 * state. Each output is a common input echo plus result lines, written to a temporary folder and
 * passed to impGamessAnimeC. The import reports through globals: the animation source holds the
 * frame labels and result text, the model store the frame line indices and title, and KeywordText
 * and TailText the echoed input. Since these outlive an import, the expectations must be read
 * before the next one runs, and the fixture clears several of them after each test.
 */
#include "engines/qm/gamess_animation.h"

#include <gtest/gtest.h>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/gamess_animation_import.h"
#include "engines/qm/forms/keyword_texts.h"
#include "fileio/animation_source.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/molecule_store.h"

namespace qm {
namespace {

// The input echo and the frame lines as GAMESS prints them.
const char* const kEcho =
    "          ----- GAMESS execution script 'rungms' -----\n"
    " ECHO OF THE FIRST FEW INPUT CARDS -\n"
    " INPUT CARD> $CONTRL RUNTYP=OPTIMIZE $END\n"
    " INPUT CARD> $BASIS GBASIS=STO NGAUSS=3 $END\n"
    " INPUT CARD> $DATA\n"
    " INPUT CARD>water\n"
    " INPUT CARD>C1\n"
    " INPUT CARD>O 8.0 0 0 0\n"
    " INPUT CARD> $END\n"
    " INPUT CARD> $STATPT NSTEP=20 $END\n"
    "\n";

class GamessAnimationTest : public fileio::testing::FileioTest {
 protected:
  // The source and both texts are process-wide, so without this reset one test's import would
  // still be visible in the next. The base teardown runs last.
  void TearDown() override {
    fileio::animationSource() = fileio::AnimationSource{};
    KeywordText.clear();
    TailText.clear();
    FileioTest::TearDown();
  }
};

TEST_F(GamessAnimationTest, FramesOfEachKindOfRun) {
  const std::string single =
      std::string(kEcho) +
      "     KINETIC ENERGY ... POTENTIAL ENERGY\n x\n y\n"
      "                       FINAL RHF ENERGY IS      -74.9620 AFTER  10 ITERATIONS\n";
  // Holds two FINAL lines besides the two NSERCH lines, so the import must take its frames from
  // the NSERCH lines alone to give two labels.
  const std::string opt =
      single +
      " NSERCH:   0\n BEGINNING GEOMETRY SEARCH POINT NSERCH=   0 ...\n"
      "1     NSERCH=   0  ENERGY=     -74.9620000\n MAXIMUM GRADIENT =  0.0123 RMS\n"
      " COORDINATES OF ALL ATOMS ARE (ANGS)\n"
      "                       FINAL RHF ENERGY IS      -74.9650 AFTER   8 ITERATIONS\n"
      "1     NSERCH=   1  ENERGY=     -74.9650000\n MAXIMUM GRADIENT =  0.0010 RMS\n"
      "      ***** EQUILIBRIUM GEOMETRY LOCATED *****\n";
  // A solvation run: the gas phase first, then the solvent at the same geometry; a numerical
  // Hessian in the solvent prints the displaced geometries' energies after its own.
  const auto withCard = [](const char* card) {
    std::string echo = kEcho;
    const std::string first = " INPUT CARD> $CONTRL";
    // The card goes in ahead of the echo's own $CONTRL card and pushes all later lines down by
    // one. If the search text were gone from kEcho, insert would throw on npos.
    return echo.insert(echo.find(first), std::string(" INPUT CARD>") + card + "\n");
  };
  const std::string twoEnergies =
      "     KINETIC ENERGY ... POTENTIAL ENERGY\n x\n y\n"
      "                       FINAL RHF ENERGY IS      -74.9620 AFTER  10 ITERATIONS\n"
      "                       FINAL RHF ENERGY IS      -74.9710 AFTER   7 ITERATIONS\n";
  const std::string solvent = withCard(" $PCM SOLVNT=WATER SMD=.TRUE. $END") + twoEnergies;
  // The added card puts RUNTYP=HESSIAN before the echo's RUNTYP=OPTIMIZE, which stays in the text.
  // Both energies match those of the solvent case, so only the cards decide which one becomes the
  // label.
  const std::string hessian =
      withCard(" $PCM SOLVNT=WATER $END  $CONTRL RUNTYP=HESSIAN $END") + twoEnergies;
  const std::string irc = std::string(kEcho) +
                          " STEP DISTANCE IS 0.1\n    AT PATH DISTANCE STOTAL=   0.10000\n"
                          "    TOTAL ENERGY=   -74.96\n COORDINATES OF ALL ATOMS\n"
                          " STEP DISTANCE IS 0.1\n    AT PATH DISTANCE STOTAL=   0.20000\n"
                          "    TOTAL ENERGY=   -74.97\n";
  const std::string surface = std::string(kEcho) +
                              " ---- SURFACE MAPPING GEOMETRY ----\n COORD 1= 0.90 COORD 2= 104.0\n"
                              " HAS ENERGY VALUE -74.9 \n ------------------\n";
  const struct {
    const char* label;
    std::string text;
    const char* kind;
    const char* nplot;
    std::vector<std::string> labels;
    std::vector<int> lines;
  } cases[] = {
      {"single point",
       single,
       "XYZ",
       "4",
       {"FINAL RHF ENERGY IS      -74.9620 AFTER  10 ITERATIONS"},
       {14}},
      {"a solvation run's last energy",
       solvent,
       "XYZ",
       "4",
       {"FINAL RHF ENERGY IS      -74.9710 AFTER   7 ITERATIONS"},
       {15}},
      {"a numerical Hessian's displaced energies",
       hessian,
       "XYZ",
       "4",
       {"FINAL RHF ENERGY IS      -74.9620 AFTER  10 ITERATIONS"},
       {15}},
      {"optimisation drops the final-energy frame",
       opt,
       "XYZ",
       "4",
       {"1     NSERCH= 0 Eel= -74.9620000 Grad= 0.0123",
        "1     NSERCH= 1 Eel= -74.9650000 Grad= 0.0010"},
       {17, 21}},
      {"IRC",
       irc,
       "XYZ",
       "5",
       {"1 DISTANCE= 0.10000 ENERGY= -74.96", "2 DISTANCE= 0.20000 ENERGY= -74.97"},
       {11, 15}},
      {"surface scan", surface, "GAMSURF", "3", {"0.90  104.0  -74.9"}, {11}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    impGamessAnimeC(m_dir.write("run.out", c.text));
    const fileio::AnimationSource& source = fileio::animationSource();
    EXPECT_EQ(source.LabelProg, c.kind);
    EXPECT_EQ(source.nplot, c.nplot);
    // Comparing the whole list also catches surplus frames and labels left from the previous case,
    // which the index loop below would miss.
    EXPECT_EQ(source.List1, c.labels);
    // Frame indices are stored from slot 1, while the expected lines count from 0.
    for (std::size_t k = 0; k < c.lines.size(); ++k)
      EXPECT_EQ(model::Store().AnimFrameIndex[static_cast<int>(k) + 1], c.lines[k]);
  }
  // The surface scan ran last and has no closing message. The earlier optimisation did have one,
  // so an empty result shows that it was not carried over.
  EXPECT_EQ(fileio::animationSource().Result, "");
  impGamessAnimeC(m_dir.write("run.out", opt));
  EXPECT_EQ(fileio::animationSource().Result, "***** EQUILIBRIUM GEOMETRY LOCATED *****");
  // The echo up to the title and symmetry lines is the keyword text, the groups after the
  // molecule the tail.
  EXPECT_EQ(
      KeywordText,
      " $CONTRL RUNTYP=OPTIMIZE $END\r\n $BASIS GBASIS=STO NGAUSS=3 $END\r\n $DATA\r\nwater\r\nC1");
  // The $END that closes $DATA belongs to neither text. The tail keeps a line break after its last
  // card, whereas the keyword text ends without one.
  EXPECT_EQ(TailText, " $STATPT NSTEP=20 $END\r\n");
  EXPECT_EQ(model::Store().MolTitle, "water");
}

TEST_F(GamessAnimationTest, FmoInputCopiesUpToItsCoordinateGroup) {
  const std::string text =
      " ECHO OF THE FIRST FEW INPUT CARDS -\n INPUT CARD> $CONTRL RUNTYP=ENERGY $END\n"
      " INPUT CARD> $FMOXYZ\n INPUT CARD>O 8 0 0 0\n INPUT CARD> $END\n INPUT CARD> $DATA\n"
      " INPUT CARD>title\n\n";
  // A marker value, so that an import which leaves the title alone can be told from one that sets
  // or clears it.
  model::Store().MolTitle = "before";
  impGamessAnimeC(m_dir.write("fmo.out", text));
  // Copying stops at $FMOXYZ itself, so the later $DATA card and its title line reach neither the
  // keyword text nor the store.
  EXPECT_EQ(KeywordText, " $CONTRL RUNTYP=ENERGY $END\r\n $FMOXYZ");
  EXPECT_EQ(model::Store().MolTitle, "before");
}

}  // namespace
}  // namespace qm
