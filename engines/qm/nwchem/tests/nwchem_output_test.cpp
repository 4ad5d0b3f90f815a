/*
 * Checks how NWChem outputs are read, on fixture files and on short texts that isolate one rule
 * each. readNWChemOutput goes through a whole output and returns a single value with geometry,
 * orbitals, charges, vibrations, spectra and spin state, or throws a ParseError naming file and
 * line. For animations, seekNWChemFrame and readNWChemFrame take turns on one line source, while
 * ImportNWChemAnimation fills the global store and animation source. In the returned value atoms,
 * charges and steps count from 0, but orbitals, modes and roots count from 1.
 */
#include "engines/qm/nwchem/nwchem_output.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engines/qm/nwchem/forms/nwchem_animation_import.h"
#include "engines/qm/nwchem/nwchem_animation.h"
#include "engines/qm/nwchem/nwchem_import.h"
#include "fileio/animation_source.h"
#include "fileio/central_io.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/parse_error.h"
#include "model/read_progress.h"
#include "model/tests/thrown_by.h"
#include "registry/tests/corpus_files.h"

namespace qm::nwchem {
namespace {

class NWChemOutputTest : public fileio::testing::FileioTest {};

std::string data(const char* name) {
  return std::string(QV_TEST_DATA_DIR) + "/" + name;
}

TEST_F(NWChemOutputTest, OptimisationOutputGivesTheLastGeometryAndProperties) {
  const NWChemOutput out = readNWChemOutput(data("water_opt.out"));
  // Status 1 goes with an output whose basis function count was read; the small outputs further
  // down have none and give -1.
  EXPECT_EQ(out.status, 1);
  ASSERT_TRUE(out.deckRead);
  // The echoed deck is kept with its geometry block emptied, so no oxygen line may be left
  // anywhere in the text.
  EXPECT_NE(out.keywordText.find("GEOMETRY\r\nEND\r\n"), std::string::npos) << out.keywordText;
  EXPECT_EQ(out.keywordText.find(" O "), std::string::npos);
  EXPECT_NE(out.keywordText.find("TASK scf property\r\n"), std::string::npos);
  // All six printed geometries are counted, while the atoms are those of the last one.
  EXPECT_EQ(out.geometryCount, 6);
  ASSERT_EQ(out.atoms.size(), 3u);
  EXPECT_EQ(out.atoms[0].symbol, "O");
  EXPECT_EQ(out.atoms[0].element, 8);
  EXPECT_EQ(out.atoms[2].element, 1);
  EXPECT_DOUBLE_EQ(out.atoms[0].z, 0.15018335);
  EXPECT_DOUBLE_EQ(out.atoms[1].x, -0.75808385);
  EXPECT_EQ(out.basisLabel, "STO-3G");
  EXPECT_EQ(out.nbasis, 7);
  // A closed shell: both HOMO numbers are the closed shells.
  EXPECT_EQ(out.homo, 5);
  EXPECT_EQ(out.homob, 5);
  EXPECT_FALSE(out.betaflag);
  EXPECT_EQ(out.alphaLast, 7);
  // Entries are found by the printed vector number, so entry 2 is "Vector 2" and entry 0 belongs
  // to no orbital.
  EXPECT_DOUBLE_EQ(out.moEnergy[2], -1.257543);
  EXPECT_DOUBLE_EQ(out.moEnergy[7], 0.6926506);
  EXPECT_DOUBLE_EQ(out.moEnergy[1], 0.0);  // vector 1 is not printed
  // Only the larger coefficients are printed; the others stay 0.
  EXPECT_DOUBLE_EQ(out.alpha.at(4, 5), 1.0);
  // The first index is the basis function and the second the orbital: function 1 has no printed
  // share in orbital 5.
  EXPECT_DOUBLE_EQ(out.alpha.at(1, 5), 0.0);
  EXPECT_DOUBLE_EQ(out.alpha.at(7, 7), -0.814635);
  EXPECT_DOUBLE_EQ(out.alpha.at(1, 2), -0.233766);
  ASSERT_TRUE(out.dipoleRead);
  // Entries 0 to 2 are x, y and z, and entry 3 is the total. The dipole lies along -z here, so the
  // total equals z with its sign turned.
  EXPECT_DOUBLE_EQ(out.dipole[3], 1.7092091874);
  EXPECT_DOUBLE_EQ(out.dipole[2], -1.7092091874);
  ASSERT_TRUE(out.mullikenRead);
  ASSERT_EQ(out.mulliken.size(), 3u);
  // Charges are per atom in atom order and must add up to the neutral molecule: -0.33051 + 2 *
  // 0.16526 = 0.00001, which is the rounding of the printed populations.
  EXPECT_NEAR(out.mulliken[0], -0.33051, 1e-12);
  EXPECT_NEAR(out.mulliken[1], 0.16526, 1e-12);
}

TEST_F(NWChemOutputTest, EachKindOfRunGivesItsResults) {
  const NWChemOutput freq = readNWChemOutput(data("water_freq.out"));
  ASSERT_TRUE(freq.vibrationsRead);
  // Three atoms have 3 * 3 = 9 modes; the table includes the six translations and rotations, so
  // the vibrations proper are modes 7 to 9.
  EXPECT_EQ(freq.vibCount, 9);
  EXPECT_EQ(freq.irCount, 9);
  EXPECT_DOUBLE_EQ(freq.freq[7], 2043.289);
  EXPECT_DOUBLE_EQ(freq.ir[7], 11.366);
  EXPECT_DOUBLE_EQ(freq.freq[9], 4767.585);
  // The first index is the atom and the second the mode, both from 1.
  EXPECT_DOUBLE_EQ(freq.vecX[1][1], 0.21141);
  EXPECT_DOUBLE_EQ(freq.vecZ[3][9], 0.41527);  // the second block of modes
  EXPECT_DOUBLE_EQ(freq.vecY[3][8], 0.0);

  const NWChemOutput raman = readNWChemOutput(data("water_raman.out"));
  EXPECT_EQ(raman.ramanCount, 9);
  // The six translations and rotations carry no Raman activity but keep their places, so that mode
  // numbers agree with those of the frequencies.
  for (int m = 1; m <= 6; ++m) EXPECT_DOUBLE_EQ(raman.raman[static_cast<std::size_t>(m)], 0.0);
  EXPECT_DOUBLE_EQ(raman.raman[7], 8.29945551);
  EXPECT_DOUBLE_EQ(raman.raman[9], 18.339172);

  const NWChemOutput tddft = readNWChemOutput(data("water_tddft.out"));
  EXPECT_EQ(tddft.excCount, 10);
  // The wavelength in nm is 1240 divided by the energy in eV: 1240 / 11.7137 is about 105.86 nm.
  EXPECT_DOUBLE_EQ(tddft.excWavelength[1], 1240 / 11.7137);
  EXPECT_DOUBLE_EQ(tddft.excStrength[1], 0.0025870806);
  EXPECT_EQ(tddft.nbasis, 7);
  EXPECT_EQ(tddft.homo, 5);

  // A closed shell's triplet roots print no moments and no strength ("Spin forbidden"); an
  // open shell's roots name no spin.
  std::string text = model::testing::TempDir::read(data("water_tddft.out"));
  // Everything from root 2's header up to root 3's is swapped for a triplet's printout; the roots
  // around it stay as they were in the fixture.
  const std::size_t from = text.find("  Root   2 singlet");
  const std::size_t to = text.find("  Root   3 singlet");
  text.replace(from, to - from,
               "  Root   2 triplet a2             0.513608888 a.u.               13.9760 eV \n"
               "  ----------------------------------------------------------------------------\n"
               "     Transition Moments                    Spin forbidden\n"
               "     Oscillator Strength                   Spin forbidden\n\n");
  // The 21 characters replaced are the header up to and including "a1", so the energies behind it
  // stay on the line.
  text.replace(text.find("  Root   3 singlet a1"), 21, "  Root   3 a1");
  const NWChemOutput roots = readNWChemOutput(m_dir.write("roots.out", text));
  // The triplet still counts as a root; dropping it would shift the numbers of all that follow.
  EXPECT_EQ(roots.excCount, 10);
  EXPECT_DOUBLE_EQ(roots.excWavelength[2], 1240 / 13.9760);
  EXPECT_DOUBLE_EQ(roots.excStrength[2], 0);
  EXPECT_DOUBLE_EQ(roots.excWavelength[3], 1240 / 14.6479);
  // Root 3 must have its own strength: a reader still waiting for the one that root 2 never
  // printed could hand it to the wrong root.
  EXPECT_DOUBLE_EQ(roots.excStrength[3], 0.0753801793);

  const NWChemOutput nmr = readNWChemOutput(data("water_nmr.out"));
  ASSERT_TRUE(nmr.nmrRead);
  EXPECT_NE(nmr.nmrLabel.find("Chemical Shielding Tensors"), std::string::npos);
  ASSERT_EQ(nmr.nmrShield.size(), 3u);
  // One shielding for each atom, counted from 0: the oxygen first, a hydrogen at 2.
  EXPECT_DOUBLE_EQ(nmr.nmrShield[0], 365.6955);
  EXPECT_DOUBLE_EQ(nmr.nmrShield[2], 33.6736);

  const NWChemOutput uhf = readNWChemOutput(data("water_uhf.out"));
  EXPECT_TRUE(uhf.betaflag);
  // Five alpha and four beta electrons: the two numbers differ in an open shell, whereas the
  // closed shell above has 5 for both.
  EXPECT_EQ(uhf.homo, 5);
  EXPECT_EQ(uhf.homob, 4);
  EXPECT_GT(uhf.alphaLast, 0);
  EXPECT_GT(uhf.betaLast, 0);
  // Each spin has a table of its own; equal values would mean one was filled from the other.
  EXPECT_NE(uhf.moEnergy[2], uhf.moEnergyBeta[2]);
}

// The orbital tables hold the orbitals the analysis prints: a basis count of the file sizes
// nothing by itself (a fuzzed count once asked for gigabytes).
TEST_F(NWChemOutputTest, OrbitalTablesGrowWithThePrintedOrbitals) {
  const NWChemOutput out = readNWChemOutput(
      m_dir.write("big.out",
                  "  functions       = 99999\n"
                  "                    Final Molecular Orbital Analysis\n"
                  "                    --------------------------------\n\n"
                  " Vector    2  Occ=2.000000D+00  E=-1.250000D+00\n"
                  "              MO Center=  0.0D+00,  0.0D+00,  0.0D+00, r^2= 4.7D-01\n"
                  "   Bfn.  Coefficient  Atom+Function         Bfn.  Coefficient  Atom+Function  \n"
                  "  ----- ------------  ---------------      ----- ------------  ---------------\n"
                  "     3      0.750000  1 O  s                  7     -0.250000  2 H  s\n\n\n"));
  EXPECT_EQ(out.nbasis, 99999);
  EXPECT_EQ(out.alphaLast, 2);
  // The one printed orbital is number 2, so entries 0 to 2 are all that is needed, although the
  // file claims 99999 functions.
  ASSERT_EQ(out.moEnergy.size(), 3u);
  EXPECT_DOUBLE_EQ(out.moEnergy[2], -1.25);
  EXPECT_EQ(out.alpha.orbitalCapacity(), 2);
  // A printed row holds two entries side by side, function 3 and function 7, and both must land in
  // orbital 2.
  EXPECT_DOUBLE_EQ(out.alpha.at(3, 2), 0.75);
  EXPECT_DOUBLE_EQ(out.alpha.at(7, 2), -0.25);
}

TEST_F(NWChemOutputTest, SmallOutputsShowTheRules) {
  // Follows the text of each case, so a case also shows that the reader finds its way out of the
  // basis summary or the deck echo and goes on to the coordinates.
  const std::string geometry =
      " Output coordinates in angstroms\n\n  No. Tag Charge X Y Z\n ----\n"
      "    1 C1   6.0  0.0 0.0 0.0\n    2 Bq   0.0  1.0 0.0 0.0\n\n";
  const struct {
    const char* label;
    // The cut names count to exactly 30: "Core/valence Functions" has 22 characters, the blank
    // makes 23 and "(cc-pCV" adds 7. The full name therefore has to come from the echo, and where
    // there is none the 30 characters are all there is.
    std::string text;
    const char* basis;
    // The echoed deck with CRLF line ends, without its atoms or Z-matrix; empty where the output
    // has no echo.
    const char* deck;
  } cases[] = {
      {"a basis summary naming 6-31++G**",
       " Summary of \"ao basis\" -> \"\" (cartesian)\n ---\n Tag\n ---\n *   6-31++G**  on all\n",
       "6-31++G**", ""},
      {"a basis outside the table", " Summary of \"ao basis\"\n-\n-\n-\n * def2-svp on all\n",
       "def2-svp", ""},
      // NWChem 7.0.2's summary of an ECP set named with a blank.
      {"a library name with a blank",
       " Summary of \"ao basis\" -> \"\" (spherical)\n ----\n       Tag                 Description"
       "            Shells   Functions and Types\n ---------------- ------------------------------"
       "  ------  ---------------------\n *                        LANL2DZ ECP                 on "
       "all atoms \n",
       "LANL2DZ ECP", ""},
      // NWChem 7.0.2 cuts a description at its column's 30 characters; the echoed deck's
      // BASIS line gives the whole name, quoted or of one word.
      {"a library name longer than the summary's column",
       "============================== echo of input deck ==============================\n"
       "basis spherical\n  * library \"Core/valence Functions (cc-pCVQZ)\"\nend\n" +
           std::string(80, '=') +
           "\n Summary of \"ao basis\" -> \"\" (spherical)\n -\n -\n -\n"
           " *                Core/valence Functions (cc-pCV      on all atoms \n",
       "Core/valence Functions (cc-pCVQZ)",
       "basis spherical\r\n  * library \"Core/valence Functions (cc-pCVQZ)\"\r\nend\r\n"},
      {"a cut name of one word",
       "============================== echo of input deck ==============================\n"
       "basis\n  * library core_valence_functions_cc-pcvqz\nend\n" +
           std::string(80, '=') +
           "\n Summary of \"ao basis\" -> \"\" (cartesian)\n -\n -\n -\n"
           " *                core_valence_functions_cc-pcvq      on all atoms \n",
       "core_valence_functions_cc-pcvqz",
       "basis\r\n  * library core_valence_functions_cc-pcvqz\r\nend\r\n"},
      {"a cut name without an echo stays as printed",
       " Summary of \"ao basis\"\n-\n-\n-\n *                Core/valence Functions (cc-pCV      "
       "on all\n",
       "Core/valence Functions (cc-pCV", ""},
      {"a deck echo with a Z-matrix closed by ZEND",
       "============================== echo of input deck ==============================\n"
       "start\ngeometry\n zmatrix\n  O\n  H 1 0.96\n zend\nend\ntask scf\n" +
           std::string(80, '=') + "\n",
       "", "start\r\ngeometry\r\nend\r\ntask scf\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const NWChemOutput out = readNWChemOutput(m_dir.write("s.out", c.text + geometry));
    EXPECT_EQ(out.basisLabel, c.basis);
    EXPECT_EQ(out.keywordText, c.deck);
    EXPECT_EQ(out.status, -1);  // no basis function count
    ASSERT_EQ(out.atoms.size(), 2u);
    EXPECT_EQ(out.atoms[0].element, 6);  // "C1" by its leading letters
    // The tag is kept whole as the symbol, although only its letters decide the element.
    EXPECT_EQ(out.atoms[0].symbol, "C1");
  }
}

// A deck of several tasks on several geometries prints them all at its start: the molecule is
// the one its last task ran on, with that task's energy (the water dimer after its monomers;
// He after the He2 cation's optimisation, which prints its steps as "geometry" -> "he2").
TEST_F(NWChemOutputTest, TheLastTasksGeometryGoesWithItsEnergy) {
  const std::string tests = registry::test_corpus::engineOutputs() + "/corpora/nwchem/QA/tests/";
  const struct {
    std::string output;
    // The count tells the geometries apart: the dimer has 6 atoms and a monomer 3, the helium atom
    // 1 and the cation 2. Taking the first or the largest geometry would fail one of the cases.
    std::size_t atoms;
    double energy;
    double firstX;  // Å
  } cases[] = {
      {data("several_tasks.out"), 6, -152.886721368777, -0.00209578},
      {tests + "dft_s66x8_waterdimer/dft_s66x8_waterdimer.out", 6, -152.886721368777, -0.00209578},
      {tests + "dft_he2p_wb97/dft_he2p_wb97.out", 1, -2.902074114773, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    const NWChemOutput out = readNWChemOutput(c.output);
    ASSERT_EQ(out.atoms.size(), c.atoms);
    EXPECT_DOUBLE_EQ(out.energy, c.energy);
    EXPECT_NEAR(out.atoms[0].x, c.firstX, 1e-8);
  }
}

// What each module prints of the charge and spin, and the echoed deck where they print nothing.
TEST_F(NWChemOutputTest, ChargeAndMultiplicityAreThoseTheRunUsed) {
  const std::string deck =
      "============================== echo of input deck ==============================\n";
  // The line of 80 "=" closes the echo; without it the module's lines after it would still belong
  // to the deck.
  const std::string rule = std::string(80, '=') + "\n";
  const struct {
    const char* label;
    std::string text;
    // Multiplicity is worked out from whatever is printed: alpha 12 and beta 11 give 12 - 11 + 1 =
    // 2, two open shells give 2 + 1 = 3, and spin up 4 with down 1 gives 4. A multiplicity of 0
    // means nothing was found, while a charge of 0 may be either printed or missing.
    int charge, multiplicity;
  } cases[] = {
      {"the DFT module", "          Charge           :     1\n          Spin multiplicity:     2\n",
       1, 2},
      {"the SCF module's UHF",
       "  alpha electrons =    12\n  beta  electrons =    11\n  charge          =  -1.00\n", -1, 2},
      {"the SCF module's ROHF", "  closed shells   =    10\n  open shells     =     2\n", 0, 3},
      {"the SCF module's RHF",
       "  closed shells   =     5\n  open shells     =     0\n  charge          =   1.00\n", 1, 1},
      {"the last module's, over the deck's",
       deck + "charge 2\ndft\n mult 3\nend\n" + rule +
           "          Charge           :     1\n          Spin multiplicity:     2\n",
       1, 2},
      {"the deck's CHARGE, DFT MULT", deck + "charge -1\ndft\n  mult 3\nend\n" + rule, -1, 3},
      {"the deck's SCF word", deck + "CHARGE 1\nscf\n  doublet\n  uhf\nend\n" + rule, 1, 2},
      {"the deck's NOPEN", deck + "scf\n nopen 2\nend\ntddft\n triplet\nend\n" + rule, 0, 3},
      {"the plane-wave module",
       " total charge:  -1.000\n number of electrons: spin up=     4 (   4 per task)  down=  "
       "   1 (   1 per task) (fourier space)\n",
       -1, 4},
      {"the deck's statements after a semicolon, its NWPW block",
       deck + "charge 1 # the cation\nscf; doublet; uhf; end\nnwpw\n  mult 4\nend\n" + rule, 1, 4},
      {"nothing said", "", 0, 0},
  };
  const std::string geometry =
      " Output coordinates in angstroms\n\n  No. Tag Charge X Y Z\n ----\n"
      "    1 O   8.0  0.0 0.0 0.0\n\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const NWChemOutput out = readNWChemOutput(m_dir.write("s.out", c.text + geometry));
    // Printed values win over the echo: the deck with charge 2 and mult 3 still gives 1 and 2,
    // because the module printed those. Within a deck, the NWPW block's mult 4 replaces the
    // doublet of the SCF block before it.
    EXPECT_EQ(out.charge, c.charge);
    EXPECT_EQ(out.multiplicity, c.multiplicity);
  }
}

// A QMD run of OH (a doublet) after `head`: three steps, each printed only beside its gradient,
// in bohr, after its energy; the H atom 1.7, 1.8 and 1.9 bohr from the O.
std::string qmdRun(const std::string& head) {
  // The starting geometry is in Å, with H at 0.9, unlike the steps, which are in bohr. No step
  // equals it, so a test can notice when it is taken for one.
  std::string text = head +
                     " Output coordinates in angstroms\n\n  No. Tag Charge X Y Z\n ----\n"
                     "    1 O   8.0  0.0 0.0 0.0\n    2 H   1.0  0.0 0.0 0.9\n\n"
                     "                                 NWChem QMD Module\n";
  // Step k has the energy -75.0 followed by k and H at 1.7 + 0.1 * k bohr, so a value read from
  // the wrong step shows.
  for (int k = 0; k < 3; ++k)
    text += "         Total DFT energy =     -75.0" + std::to_string(k) +
            "\n\n                         DFT ENERGY GRADIENTS\n\n"
            "    atom               coordinates                        gradient\n"
            "                 x          y          z           x          y          z\n"
            "   1 O       0.000000   0.000000   0.000000    0.0 0.0 0.0\n"
            "   2 H       0.000000   0.000000   " +
            std::to_string(1.7 + 0.1 * k) + "    0.0 0.0 0.0\n\n";
  return text;
}

TEST_F(NWChemOutputTest, DynamicsStepsAreTheGeometries) {
  const NWChemOutput out = readNWChemOutput(m_dir.write("qmd.out", qmdRun("")));
  ASSERT_EQ(out.steps.size(), 3u);
  // Three and not four: once there are steps, the starting geometry is not counted with them.
  EXPECT_EQ(out.geometryCount, 3);
  // Steps count from 0, so entry 1 is the loop's k = 1. The energy stands above the gradient table
  // and has to be carried forward to it.
  EXPECT_DOUBLE_EQ(out.steps[1].energy, -75.01);
  ASSERT_EQ(out.atoms.size(), 2u);
  EXPECT_EQ(out.atoms[1].element, 1);
  // The molecule is the last step's, turned into Å: 1.9 / 1.889725989 = 1.00544.
  EXPECT_NEAR(out.atoms[1].z, 1.9 / 1.889725989, 1e-12);
}

// The animation's frames are the steps, and the run's charge and multiplicity go with them.
TEST_F(NWChemOutputTest, DynamicsAnimationHasAFramePerStep) {
  // Deliberately wrong values for a neutral doublet, so the checks after the import prove that
  // both were replaced and not just left alone.
  model::Store().MolCharge = -1;
  model::MolMultiplicity = 1;
  ImportNWChemAnimation(m_dir.write(
      "qmd.out",
      qmdRun("          Charge           :     0\n          Spin multiplicity:     2\n")));
  fileio::AnimationSource& source = fileio::animationSource();
  // The energy is taken over as printed text: "-75.00" keeps both its zeros, which a number turned
  // back into text might lose.
  EXPECT_EQ(source.List1,
            (std::vector<std::string>{"Step= 0 Energy= -75.00", "Step= 1 Energy= -75.01",
                                      "Step= 2 Energy= -75.02"}));
  EXPECT_EQ(model::Store().MolCharge, 0);
  EXPECT_EQ(model::MolMultiplicity, 2);
  // A reference, not a copy: each readFrame below changes the store, and s must show the new
  // coordinates.
  const model::MoleculeStore& s = model::Store();
  source.readFrame(2);
  EXPECT_NEAR(s.AtomZ[2] - s.AtomZ[1], 1.9 / 1.889725989, 1e-9);
  source.readFrame(0);
  EXPECT_NEAR(s.AtomZ[2] - s.AtomZ[1], 1.7 / 1.889725989, 1e-9);
  // The animation source is shared by the whole process and refers to a file of this test's
  // temporary directory, so it is emptied again.
  source = fileio::AnimationSource{};
}

// Frames are read into values with the store left empty: the optimisation's coordinate blocks
// and a QMD run's gradient blocks (after its starting geometry), each in turn, then the end of
// the file.
TEST_F(NWChemOutputTest, FramesAreReadAsValues) {
  // Starts from an empty store so that the last check means something: any atom found there would
  // have been put in by reading frames.
  model::ResetStore();
  const struct {
    const char* label;
    std::string path;
    NWChemFrameBlock block;
    int frames;
  } cases[] = {
      {"optimisation", data("water_opt.out"), NWChemFrameBlock::Geometry, 6},
      {"dynamics", m_dir.write("qmd.out", qmdRun("")), NWChemFrameBlock::Gradients, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    fileio::LineSource in(c.path);
    int frames = 0;
    // Seeking stops at the next block of either kind, and reading then takes up that block from
    // the same source, so the two calls must alternate. None marks the end of the file and ends
    // the loop.
    for (NWChemFrameBlock block; (block = seekNWChemFrame(in)) != NWChemFrameBlock::None;) {
      // The title "w" and the charge -1 are handed in and must come back in each frame, since a
      // coordinate block names neither.
      const fileio::MoleculeData m = readNWChemFrame(in, block, "w", -1);
      EXPECT_FALSE(m.atoms.empty());
      EXPECT_EQ(m.title, "w");
      EXPECT_EQ(m.charge, -1);
      // Only the expected kind counts. The QMD text holds four blocks, one starting geometry and
      // three gradient tables, and the expected number is 3.
      if (block == c.block) ++frames;
    }
    EXPECT_EQ(frames, c.frames);
  }
  EXPECT_EQ(model::Store().AtomCount, 0);
}

TEST_F(NWChemOutputTest, OpenShellChargesAreThoseOfTheTotalDensity) {
  // Cut from an NWChem 7.0.2 UKS run on NO2 made here: the spin blocks come first.
  const std::string text =
      " Output coordinates in angstroms (scale by  1.889725989 to convert to a.u.)\n\n"
      "  No.       Tag          Charge          X              Y              Z\n"
      " ---- ---------------- ---------- -------------- -------------- --------------\n"
      "    1 N                    7.0000     0.00000000     0.00000000    -0.32000000\n"
      "    2 O                    8.0000    -1.10000000     0.00000000     0.14000000\n"
      "    3 O                    8.0000     1.10000000     0.00000000     0.14000000\n\n"
      "          Mulliken population analysis\n"
      "          ----------------------------\n\n"
      "          ----- Alpha Spin gross population on atoms ----\n\n"
      "              1  N    7.0     3.44734\n"
      "              2  O    8.0     4.27633\n"
      "              3  O    8.0     4.27633\n\n"
      "          ----- Beta Spin  gross population on atoms ----\n\n"
      "              1  N    7.0     3.03952\n"
      "              2  O    8.0     3.98024\n"
      "              3  O    8.0     3.98024\n\n"
      "          ----- Total      gross population on atoms ----\n\n"
      "              1  N    7.0     6.48686\n"
      "              2  O    8.0     8.25657\n"
      "              3  O    8.0     8.25657\n\n";
  const NWChemOutput out = readNWChemOutput(m_dir.write("no2.out", text));
  ASSERT_TRUE(out.mullikenRead);
  ASSERT_EQ(out.mulliken.size(), 3u);
  // The total block gives 7 - 6.48686 = 0.51314. Using the alpha block, which comes first, would
  // give 7 - 3.44734 = 3.55266.
  EXPECT_NEAR(out.mulliken[0], 0.51314, 1e-9);
  EXPECT_NEAR(out.mulliken[1], -0.25657, 1e-9);
}

// A coordinate block's rows counted from their ends: tags of more than one word, tags that
// name no element, every element to Og by its nuclear charge, ghosts and dummies; a block in
// atomic units is given in Å.
TEST_F(NWChemOutputTest, CoordinateRowsAreReadByTheirColumns) {
  const std::string head =
      "\n  No.       Tag          Charge          X              Y              Z\n"
      " ---- ---------------- ---------- -------------- -------------- --------------\n";
  // A tag can hold blanks or start with a digit, so the charge and the three coordinates are the
  // last four fields of a row. Counted from the front, "H oniom" would push "oniom" into the
  // charge column.
  const std::string rows =
      "    1 X O                  0.0000     1.00000000     2.00000000     3.00000000\n"
      "    2 H oniom              1.0000     0.50000000    -0.50000000     0.25000000\n"
      "    3 2HW                  1.0000     0.00000000     0.00000000     1.00000000\n"
      "    4 Ts                 117.0000     0.00000000     1.00000000     0.00000000\n"
      "    5 bqO                  0.0000     0.00000000     0.00000000    -1.00000000\n"
      "    6 cA                  20.0000     0.00000000     0.00000000     0.00000000\n\n";
  const struct {
    const char* label;
    std::string heading;
    // The factor to Å. The heading's own scale leads to atomic units, not to Å, so the 1.000000000
    // of the second heading must not be taken for it: 1 bohr is 1 / 1.889725989 = 0.529177 Å.
    double scale;
  } cases[] = {
      {"angstroms", " Output coordinates in angstroms (scale by  1.889725989 to convert to a.u.)",
       1.0},
      {"atomic units", " Output coordinates in a.u. (scale by  1.000000000 to convert to a.u.)",
       1.0 / 1.889725989},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const NWChemOutput out = readNWChemOutput(m_dir.write("g.out", c.heading + "\n" + head + rows));
    EXPECT_EQ(out.geometryCount, 1);
    ASSERT_EQ(out.atoms.size(), 6u);
    // The nuclear charge decides: "2HW" with charge 1 is hydrogen and "cA" with 20 is calcium. "X
    // O" and "bqO" have charge 0 and stay without an element, although both tags contain an O.
    const int elements[] = {0, 1, 1, 117, 0, 20};
    for (std::size_t a = 0; a < 6; ++a) EXPECT_EQ(out.atoms[a].element, elements[a]) << a + 1;
    EXPECT_EQ(out.atoms[0].symbol, "X");
    EXPECT_EQ(out.atoms[1].symbol, "H");
    EXPECT_NEAR(out.atoms[0].x, 1.0 * c.scale, 1e-12);
    EXPECT_NEAR(out.atoms[0].z, 3.0 * c.scale, 1e-12);
    EXPECT_NEAR(out.atoms[1].y, -0.5 * c.scale, 1e-12);
    EXPECT_NEAR(out.atoms[4].z, -1.0 * c.scale, 1e-12);
  }
}

// Population tables read by their own rows up to their end, whatever the atoms before: a row
// whose shell charges wrap onto a second line, an atom with a core potential given its whole
// nuclear charge, a table of an output that printed no geometry.
TEST_F(NWChemOutputTest, PopulationTablesAreReadByTheirRows) {
  // The line below the atoms says that a core potential stands for 60 of gold's 79 electrons, so
  // 19 are left in the calculation. Oxygen has no such line and keeps its 8.
  const std::string gold =
      " Output coordinates in angstroms\n\n  No. Tag Charge X Y Z\n ----\n"
      "    1 Au  79.0  0.0 0.0 0.0\n    2 O   8.0  0.0 0.0 2.0\n\n"
      "  Au (Gold) Replaces    60 electrons\n";
  const struct {
    const char* label;
    std::string text;
    // Charge is nuclear charge less core less population. Carbon gives 6 - 6.10 = -0.1, and its
    // wrapped line "0.15 0.16" is no atom. Gold with its whole charge gives 79 - 60 - 18.29 =
    // 0.71. Where the table already says 19, 19 - 18.29 = 0.71, and taking off the core again
    // would give -59.29.
    std::vector<double> charges;
  } cases[] = {
      {"the SCF module's table with a wrapped row",
       "  Mulliken analysis of the total density\n  ---\n\n    Atom       Charge   Shell Charges\n"
       " -----------   ------   ----------\n"
       "    1 C    6     6.10   1.99  0.50  0.60  0.70  0.80  0.90  0.10  0.11  0.12  0.13  0.14\n"
       "                         0.15  0.16\n"
       "    2 H    1     0.90   0.90\n\n",
       {-0.1, 0.1}},
      {"the DFT module's table with a core potential's atom given its whole charge",
       gold + "          Mulliken population analysis\n\n"
              "          ----- Total      gross population on atoms ----\n\n"
              "              1  Au   79.0    18.29000\n"
              "              2  O     8.0     8.71000\n\n",
       {0.71, -0.71}},
      {"the SCF module's table, which gives the core potential's atom its valence charge",
       gold + "  Mulliken analysis of the total density\n  ---\n\n    Atom       Charge   Shell "
              "Charges\n"
              " -----------   ------   ----------\n"
              "    1 Au  19    18.29   2.00  0.18\n    2 O    8     8.71   2.00  0.88\n\n",
       {0.71, -0.71}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const NWChemOutput out = readNWChemOutput(m_dir.write("m.out", c.text));
    ASSERT_TRUE(out.mullikenRead);
    // As many charges as atom rows, also in the first case, whose text has no coordinate block to
    // compare with.
    ASSERT_EQ(out.mulliken.size(), c.charges.size());
    for (std::size_t a = 0; a < c.charges.size(); ++a)
      EXPECT_NEAR(out.mulliken[a], c.charges[a], 1e-9) << a + 1;
  }
  // The cores as the output prints them, or as the echoed deck spells them out.
  const NWChemOutput gilded = readNWChemOutput(m_dir.write("au.out", gold));
  // One entry for the element with the electrons its potential replaces, not one for each line
  // that mentions it.
  ASSERT_EQ(gilded.ecpCores.size(), 1u);
  EXPECT_EQ(gilded.ecpCores[0], (std::pair<std::string, int>("Au", 60)));
  // This output is nothing but the echo, so the 10 can come only from the deck's "nelec" line.
  const NWChemOutput spelt = readNWChemOutput(m_dir.write(
      "ca.out",
      "============================== echo of input deck ==============================\n"
      "ecp\n  Ca nelec 10\n  Ca ul\n  1  1.0  0.0\nend\n" +
          std::string(80, '=') + "\n"));
  ASSERT_EQ(spelt.ecpCores.size(), 1u);
  EXPECT_EQ(spelt.ecpCores[0], (std::pair<std::string, int>("Ca", 10)));
}

// The runs as runs: a finite-difference Hessian keeps its reference geometry's energy, charges
// and dipole, and its frequencies come from the normal-mode table where no infrared table
// follows; a spin-orbit run's spinors are passed; a QMD step on the MP2 surface has its MP2
// energy; an output of processor groups is read from the first group's lines.
TEST_F(NWChemOutputTest, RunsGiveTheirOwnGeometrysResults) {
  const std::string water =
      " Output coordinates in angstroms\n\n  No. Tag Charge X Y Z\n ----\n"
      "    1 O   8.0  0.0 0.0 0.0\n    2 H   1.0  0.0 0.8 0.6\n    3 H   1.0  0.0 -0.8 0.6\n\n";
  // A function called on the spot with oxygen's population: 8 - 8.40 = -0.4, and 1 - 0.80 = 0.2
  // for each hydrogen, which adds up to zero.
  const std::string mulliken = [](const char* o) {
    return std::string(
               "  Mulliken analysis of the total density\n  ---\n\n    Atom Charge\n ---\n") +
           "    1 O    8     " + o +
           "   2.00\n    2 H    1     0.80   0.80\n"
           "    3 H    1     0.80   0.80\n\n";
  }("8.40");
  std::string hessian = water + "         Total SCF energy =    -74.963023128776\n" + mulliken +
                        "  Dipole moment  1.70 Debye(s)\n  x 0.0\n  y 0.0\n  z 1.70\n";
  // The displaced geometries print an energy, charges and a dipole again, with numbers unlike the
  // reference's. They come later in the file, so a reader that lets the last value win would
  // report 9.99 for the dipole instead of 1.70. The "atom: 1 xyz:" line comes before each of them.
  for (const char* step : {"1(+)", "1(-)"})
    hessian += std::string(" atom:   1 xyz: ") + step + " wall time:       4.0      date:  now\n" +
               "         Total SCF energy =    -74.96290\n" +
               "  Mulliken analysis of the total density\n  ---\n\n    Atom Charge\n ---\n"
               "    1 O    8     9.00   2.00\n    2 H    1     0.50   0.50\n"
               "    3 H    1     0.50   0.50\n\n"
               "  Dipole moment  9.99 Debye(s)\n  x 9.0\n  y 0.0\n  z 9.99\n";
  hessian +=
      "  finite difference hessian delta =   1.0E-002\n"
      "             (Projected Frequencies expressed in cm-1)\n\n"
      "                    1           2\n \n P.Frequency     1650.25     3990.50\n \n";
  // Nine rows, x, y and z for each of three atoms, with one column for each of the two modes.
  for (int row = 1; row <= 9; ++row)
    hessian += "           " + std::to_string(row) + "     0.10000     0.20000\n";
  hessian += "\n\n";
  const NWChemOutput freq = readNWChemOutput(m_dir.write("fd.out", hessian));
  EXPECT_DOUBLE_EQ(freq.energy, -74.963023128776);
  ASSERT_EQ(freq.mulliken.size(), 3u);
  EXPECT_NEAR(freq.mulliken[0], -0.4, 1e-9);
  EXPECT_DOUBLE_EQ(freq.dipole[3], 1.70);
  ASSERT_EQ(freq.vibCount, 2);
  // No infrared table follows, so there are two modes and not a single intensity.
  EXPECT_EQ(freq.irCount, 0);
  EXPECT_DOUBLE_EQ(freq.freq[1], 1650.25);
  EXPECT_DOUBLE_EQ(freq.freq[2], 3990.50);
  // Atom 3's z is row 9, and mode 2 is the second column, which holds 0.2.
  EXPECT_DOUBLE_EQ(freq.vecZ[3][2], 0.2);

  // The spinors stand over twice the basis functions with a real and an imaginary part.
  const std::string spinOrbit =
      water +
      "          AO basis - number of functions:     7\n"
      " Performing spin-orbit DFT (SO-DFT) calculations\n"
      "                       DFT Final Molecular Orbital Analysis\n"
      "                       ------------------------------------\n\n"
      " Vector    1  Occ=1.000000D+00  E=-2.0D+01\n"
      "              MO Center=  0.0D+00,  0.0D+00,  0.0D+00, r^2= 1.0D-01\n"
      "  Bfn.         Coefficient        Function\n  ----  ---\n"
      "    12     0.814753  -0.038763  1 O s                  1     0.551911  -0.2  1 O s\n\n";
  const NWChemOutput so = readNWChemOutput(m_dir.write("so.out", spinOrbit));
  EXPECT_EQ(so.geometryCount, 1);
  // With 7 functions a spinor runs over 2 * 7 = 14 entries, and its row for 12 would be refused as
  // lying beyond the basis if it were read as an ordinary orbital. The block is passed over, and
  // no orbital is kept.
  EXPECT_EQ(so.alphaLast, 0);

  std::string mp2 = water + "                                 NWChem QMD Module\n";
  // Each step prints three energies before its gradients. The SCS-MP2 line comes last and also
  // contains "MP2 energy", so it must not replace the MP2 value.
  for (const char* e : {"-76.1", "-76.2"})
    mp2 += "         Total SCF energy =   -75.9\n          Total MP2 energy          " +
           std::string(e) +
           "\n          Total SCS-MP2 energy              -77.0\n\n"
           "                         mp2 ENERGY GRADIENTS\n\n    atom  coordinates  gradient\n"
           "                 x          y          z           x          y          z\n"
           "   1 O       0.000000   0.000000   0.000000    0.0 0.0 0.0\n"
           "   2 H oniom 0.000000   1.500000   1.100000    0.0 0.0 0.0\n\n";
  const NWChemOutput qmd = readNWChemOutput(m_dir.write("qmd.out", mp2));
  ASSERT_EQ(qmd.steps.size(), 2u);
  EXPECT_DOUBLE_EQ(qmd.steps[0].energy, -76.1);
  EXPECT_DOUBLE_EQ(qmd.steps[1].energy, -76.2);
  // The run's own energy stays the SCF one, while the steps carry the MP2 energies whose gradients
  // they stand beside.
  EXPECT_DOUBLE_EQ(qmd.energy, -75.9);
  EXPECT_EQ(qmd.atoms[1].element, 1);
  // The gradient table's row for "H oniom" is read from its end as well, and 1.1 bohr becomes
  // 0.58209 Å.
  EXPECT_NEAR(qmd.atoms[1].z, 1.1 / 1.889725989, 1e-12);

  std::string grouped = "refund: UserID = someone\n";
  std::istringstream lines(water +
                           "          Charge           :     1\n"
                           "          Spin multiplicity:     2\n");
  for (std::string line; std::getline(lines, line);) grouped += "00: " + line + "\n";
  // Belongs to group 04 and has to be left out along with its prefix.
  grouped += "04:  a line of another group\n";
  const NWChemOutput group = readNWChemOutput(m_dir.write("group.out", grouped));
  EXPECT_EQ(group.atoms.size(), 3u);
  EXPECT_EQ(group.charge, 1);
  EXPECT_EQ(group.multiplicity, 2);
}

// The fixtures in the QA outputs' layout, whole and with the processor groups' prefix.
TEST_F(NWChemOutputTest, QaLayoutFixturesRead) {
  for (const char* name : {"tables_by_rows.out", "processor_groups.out"}) {
    SCOPED_TRACE(name);
    const NWChemOutput out = readNWChemOutput(data(name));
    ASSERT_EQ(out.atoms.size(), 3u);
    EXPECT_EQ(out.atoms[1].element, 1);
    // An atom without an element keeps its place in the list, so atom numbers still match the
    // tables.
    EXPECT_EQ(out.atoms[2].element, 0);
    // The same geometry is expected from both files, in Å: 1.51526 / 1.889725989 = 0.80184.
    EXPECT_NEAR(out.atoms[1].x, 1.51526 / 1.889725989, 1e-12);
    EXPECT_DOUBLE_EQ(out.energy, -74.963023128776);
  }
  const NWChemOutput out = readNWChemOutput(data("tables_by_rows.out"));
  ASSERT_EQ(out.mulliken.size(), 3u);
  EXPECT_NEAR(out.mulliken[0], -0.4, 1e-9);
  ASSERT_EQ(out.vibCount, 2);
  EXPECT_DOUBLE_EQ(out.freq[2], 3990.50);
  EXPECT_EQ(out.alphaLast, 0);
  EXPECT_EQ(out.multiplicity, 4);
}

TEST_F(NWChemOutputTest, BadOutputsNameTheFileAndLine) {
  const std::string vectorHead =
      "  functions       =     2\n Final Molecular Orbital Analysis\n ---\n\n";
  const struct {
    const char* label;
    std::string text;
    const char* where;
  } cases[] = {
      {"function count no number", "  functions       =     x\n", "b.out:1:"},
      {"orbital beyond the basis",
       vectorHead + " Vector    3  Occ=2.000000D+00  E=-1.268159D+00  Symmetry=a1\n", "b.out:5:"},
      {"basis function beyond the basis",
       vectorHead + " Vector    1  Occ=2.000000D+00  E=-1.268159D+00  Symmetry=a1\n x\n x\n x\n"
                    "     9      0.833686  1 O  s\n\n",
       "b.out:9:"},
      {"truncated orbital",
       vectorHead + " Vector    1  Occ=2.000000D+00  E=-1.268159D+00  Symmetry=a1\n x\n",
       "b.out:6:"},
      {"root beyond 2000", "  Root 2001 singlet a 0.1 a.u. 11.0 eV\n", "b.out:1:"},
      {"a large function count and no orbital after the analysis head",
       "  functions       =99999\n Final Molecular Orbital Analysis\n ---\n\n", "b.out:4:"},
      {"short atom line", " Output coordinates in angstroms\n\n x\n x\n    1 O 8.0 0.0\n",
       "b.out:5:"},
      {"truncated normal modes", " (Projected Frequencies expressed in cm-1)\n\n", "b.out:2:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      (void)readNWChemOutput(m_dir.write("b.out", c.text));
      ADD_FAILURE() << "no error";
    } catch (const model::ParseError& e) {
      // Only the place is compared, so the wording of a message can change without touching this
      // table.
      EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
    }
  }
}

// File > Open of an output: one that prints no geometry is refused at its last line with what
// it holds; one without the run's closing lines (cut short) is read up to there, and the read
// says where the file ended.
TEST_F(NWChemOutputTest, OpeningSaysWhatAnOutputLacks) {
  const std::string block =
      " Output coordinates in angstroms\n\n head\n ----\n    1 He 2.0 0.0 0.0 0.0\n\n";
  const std::string md = m_dir.write(
      "md.out", "\n MOLECULAR DYNAMICS      04/07/04  10:30:38\n\n Title   NWChem:MD input\n");
  EXPECT_EQ(model::testing::thrownBy([&] { (void)nwchemOutputResult(md); }),
            md + ":4: expected an \"Output coordinates\" block of the molecule, found none up to "
                 "the end of the file (the molecular dynamics module's tables from line 2: its "
                 "parameters, steps and averages)");
  std::vector<std::string> notes;
  model::ReadProgress progress;
  progress.note = [&notes](const std::string& text) { notes.push_back(text); };
  // Makes this progress object the one the reads below report to for as long as the scope lives.
  // The notes are declared first and so are destroyed last, after everything that could still
  // write to them.
  const fileio::ReadProgressScope scope(&progress);
  // The "Total times" line is what closes a run, so this output counts as complete and must
  // produce no note.
  const std::string whole = m_dir.write("whole.out", block + " Total times  cpu:  1.0s\n");
  EXPECT_EQ(nwchemOutputResult(whole).molecule.atoms.size(), 1u);
  EXPECT_TRUE(notes.empty());
  const std::string cut = m_dir.write("cut.out", block);
  // An output cut short is still opened with its atom; the cut is reported as a note and not as an
  // error.
  EXPECT_EQ(nwchemOutputResult(cut).molecule.atoms.size(), 1u);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].rfind(cut + ":6: the output ends before its run did", 0), 0u) << notes[0];
}

}  // namespace
}  // namespace qm::nwchem
