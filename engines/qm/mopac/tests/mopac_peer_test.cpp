// Real MOPAC runs (Debian's mopac 22 and MOPAC 7) read back by the importers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/forms/store_inputs.h"
#include "engines/qm/hooks.h"
#include "engines/qm/mopac/forms/mopac_graphics_import.h"
#include "engines/qm/mopac/mopac_mgf.h"
#include "engines/qm/mopac/mopac_output.h"
#include "engines/qm/mopac/mopac_run.h"
#include "engines/qm/mopac/mopac_scan.h"
#include "fileio/central_io.h"
#include "fileio/forms/shown_file_io.h"
#include "fileio/tests/fileio_fixture.h"
#include "fileio/text_fields.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/process_globals.h"
#include "model/user_folder.h"
#include "platform/run_captured.h"

namespace qm::mopac {
namespace {

namespace fs = std::filesystem;
using model::testing::TempDir;

constexpr const char* kWater =
    " O   0.000000 1   0.000000 1   0.000000 1\r\n"
    " H   0.957000 1   0.000000 1   0.000000 1\r\n"
    " H  -0.240000 1   0.927000 1   0.000000 1\r\n\r\n";
constexpr const char* kWaterZmatrix =
    " O\r\n H   0.957000 1\r\n H   0.957000 1 104.5 1 0.0 0 1 2\r\n\r\n";
constexpr const char* kFormaldehyde =
    " C  0.00 1  0.00 1 0 1\r\n O  1.21 1  0.00 1 0 1\r\n"
    " H -0.55 1  0.94 1 0 1\r\n H -0.55 1 -0.94 1 0 1\r\n\r\n";

class MopacPeerTest : public fileio::testing::FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    m_savedApp = model::AppPath;
    model::AppPath = std::string(QV_PROGRAM_DIR) + "/";
    m_host.run.appPath = model::AppPath;
    m_host.run.queueFolder = model::UserFolder();
    m_savedHooks = hooks();
    hooks().showMOPlot = [](const std::string&, int) {};
    model::Store().MoleculeChanged = 0;
  }
  void TearDown() override {
    hooks() = m_savedHooks;
    model::AppPath = m_savedApp;
    KeywordText.clear();
    FileioTest::TearDown();
  }
  // Runs the program on <name>.dat holding the head and geometry; returns the listing.
  std::string run(const std::string& program, const std::string& name, const std::string& head,
                  const std::string& geometry) {
    const std::string input =
        m_dir.write(name + ".dat", head + "\r\n" + name + "\r\n\r\n" + geometry);
    m_host.run.keywordText = head + "\r\n" + name + "\r\n";
    const MopacRunResult r = StartMopac(input, program, m_host);
    EXPECT_EQ(r.outcome, RunOutcome::Started);
    EXPECT_FALSE(r.listing.empty()) << r.refusal;
    if (r.listing.empty()) return {};
    EXPECT_NE(TempDir::read(r.listing).find("== MOPAC DONE =="), std::string::npos) << head;
    return r.listing;
  }
  std::string m_savedApp;
  Hooks m_savedHooks;
  MopacRunHost m_host;
};

TEST_F(MopacPeerTest, ChargesDipoleAndOrbitals) {
  const std::string listing = run("/usr/bin/mopac", "w", "PM6 1SCF ESP GRAPHF", kWater);
  ASSERT_FALSE(listing.empty());
  const MopacCharges c = readMopacCharges(listing, {"O", "H", "H"});
  EXPECT_TRUE(c.espRead);
  EXPECT_TRUE(c.mullikenRead);
  EXPECT_NEAR(c.mulliken[0] + c.mulliken[1] + c.mulliken[2], 0, 1e-3);
  EXPECT_TRUE(c.dipoleRead);
  ASSERT_TRUE(fs::exists(m_dir.file("w.mgf")));
  EXPECT_EQ(impMopacMOC(m_dir.file("w.mgf")), 1);
  EXPECT_EQ(model::Store().AtomCount, 3);
  EXPECT_EQ(model::Store().neigen2, 6);
  EXPECT_EQ(model::Store().betaflag, 0);

  const std::string open = run("/usr/bin/mopac", "oh", "PM6 1SCF UHF DOUBLET GRAPHF",
                               " O 0 1 0 1 0 1\r\n H 0.97 1 0 1 0 1\r\n\r\n");
  ASSERT_FALSE(open.empty());
  EXPECT_EQ(impMopacMOC(m_dir.file("oh.mgf")), 1);
  EXPECT_EQ(model::Store().betaflag, 1);
}

// A graphics file's molecule has its own charge, whatever the molecule shown before had.
TEST_F(MopacPeerTest, GraphicsFileGivesItsOwnCharge) {
  const std::string listing = run("/usr/bin/mopac", "h3o", "PM6 1SCF CHARGE=1 GRAPHF",
                                  " O 0 1 0 1 0 1\r\n H 0.97 1 0 1 0 1\r\n"
                                  " H -0.30 1 0.92 1 0 1\r\n H -0.30 1 -0.46 1 0.80 1\r\n\r\n");
  ASSERT_FALSE(listing.empty());
  model::Store().MolCharge = -2;
  model::MolMultiplicity = 3;
  EXPECT_EQ(impMopacMOC(m_dir.file("h3o.mgf")), 1);
  EXPECT_EQ(model::Store().AtomCount, 4);
  EXPECT_EQ(model::Store().MolCharge, 1);
  EXPECT_EQ(model::MolMultiplicity, 1);
}

// Beyond water: four atoms with s and p shells on two heavy atoms, closed and open shell.
TEST_F(MopacPeerTest, EspAndUhfOrbitalsOfLargerMolecules) {
  const std::string closed = run("/usr/bin/mopac", "h2co", "PM6 1SCF ESP GRAPHF", kFormaldehyde);
  ASSERT_FALSE(closed.empty());
  const MopacCharges c = readMopacCharges(closed, {"C", "O", "H", "H"});
  ASSERT_TRUE(c.espRead);
  ASSERT_EQ(c.esp.size(), 4u);
  EXPECT_NEAR(c.esp[0] + c.esp[1] + c.esp[2] + c.esp[3], 0, 1e-3);
  EXPECT_LT(c.esp[1], 0);                 // the oxygen pulls charge
  EXPECT_NEAR(c.esp[2], c.esp[3], 1e-3);  // the two hydrogens are mirror images
  EXPECT_EQ(impMopacMOC(m_dir.file("h2co.mgf")), 1);
  EXPECT_EQ(model::Store().AtomCount, 4);
  EXPECT_EQ(model::Store().neigen2, 10);
  EXPECT_EQ(model::Store().betaflag, 0);

  const std::string open = run("/usr/bin/mopac", "ch3", "PM6 1SCF UHF DOUBLET GRAPHF",
                               " C 0 1 0 1 0 1\r\n H 1.08 1 0 1 0 1\r\n H -0.54 1 0.935 1 0 1\r\n"
                               " H -0.54 1 -0.935 1 0 1\r\n\r\n");
  ASSERT_FALSE(open.empty());
  EXPECT_EQ(impMopacMOC(m_dir.file("ch3.mgf")), 1);
  EXPECT_EQ(model::Store().AtomCount, 4);
  EXPECT_EQ(model::Store().neigen2, 7);
  EXPECT_EQ(model::Store().betaflag, 1);
}

std::vector<double> numbers(const std::string& text) {
  std::istringstream line(text);
  std::vector<double> values;
  for (std::string word; line >> word;) values.push_back(model::StrToFloatDot(word));
  return values;
}

// cclib reads mopac's listing for the geometry and the frequencies; it has no charges from
// MOPAC, so Open Babel's listing reader stands in for those.
TEST_F(MopacPeerTest, CclibAndOpenBabelReadTheListingAsWeDo) {
  const std::string listing = run("/usr/bin/mopac", "fq", "PM6 FORCE LET", kFormaldehyde);
  ASSERT_FALSE(listing.empty());
  const MopacForce ours = readMopacForce(listing);
  ASSERT_EQ(ours.atoms.size(), 4u);

  const char* const script = R"(
import sys, cclib
d = cclib.parser.MOPAC(sys.argv[1]).parse()
print(*[c for atom in d.atomcoords[-1] for c in atom])
print(*d.vibfreqs)
)";
  const platform::CapturedRun cclib =
      platform::runCaptured("/usr/bin/python3", {"-c", script, listing});
  ASSERT_EQ(cclib.exitCode, 0) << cclib.err << "(python3-cclib is in scripts/install-deps.sh)";
  std::istringstream out(cclib.out);
  std::string coordsLine, freqLine;
  std::getline(out, coordsLine);
  std::getline(out, freqLine);
  const std::vector<double> coords = numbers(coordsLine);
  ASSERT_EQ(coords.size(), 12u) << cclib.out;
  // cclib gives the input frame, the FORCE part the centre-of-mass one: the shape must agree.
  for (std::size_t i = 0; i < 4; ++i)
    for (std::size_t j = i + 1; j < 4; ++j) {
      SCOPED_TRACE(std::to_string(i) + "-" + std::to_string(j));
      const ForceAtom& a = ours.atoms[i];
      const ForceAtom& b = ours.atoms[j];
      const double theirs =
          std::hypot(coords[3 * i] - coords[3 * j], coords[3 * i + 1] - coords[3 * j + 1],
                     coords[3 * i + 2] - coords[3 * j + 2]);
      EXPECT_NEAR(std::hypot(a.x - b.x, a.y - b.y, a.z - b.z), theirs, 1e-3);
    }
  const std::vector<double> freq = numbers(freqLine);
  ASSERT_EQ(static_cast<int>(freq.size()), ours.vibCount) << cclib.out;
  for (std::size_t i = 0; i < freq.size(); ++i)
    EXPECT_NEAR(freq[i], ours.freq[i + 1], 0.05);  // ours from the one-decimal mode table

  // FORCE prints no charge table: a single SCF does. (Open Babel's mol2 writer makes up
  // Gasteiger charges when the listing has none, so the table must be there.)
  const std::string scf = run("/usr/bin/mopac", "q", "PM6 1SCF", kFormaldehyde);
  ASSERT_FALSE(scf.empty());
  const MopacCharges charges = readMopacCharges(scf, {"C", "O", "H", "H"});
  ASSERT_TRUE(charges.mullikenRead);
  const platform::CapturedRun ob =
      platform::runCaptured("/usr/bin/obabel", {"-imopout", scf, "-omol2"});
  ASSERT_EQ(ob.exitCode, 0) << ob.err;
  std::istringstream mol2(ob.out);
  std::vector<double> obCharges;
  bool inAtoms = false;
  for (std::string text; std::getline(mol2, text);) {
    if (text.rfind("@<TRIPOS>", 0) == 0) {
      inAtoms = text == "@<TRIPOS>ATOM";
      continue;
    }
    std::istringstream line(text);
    std::vector<std::string> f;
    for (std::string word; line >> word;) f.push_back(word);
    if (inAtoms && f.size() >= 9) obCharges.push_back(model::StrToFloatDot(f[8]));
  }
  ASSERT_EQ(obCharges.size(), charges.mulliken.size()) << ob.out;
  for (std::size_t i = 0; i < obCharges.size(); ++i)
    EXPECT_NEAR(obCharges[i], charges.mulliken[i], 1e-4);
}

// "Run with JM" writes the batch and queues it; the batch run by the suite's interpreter in
// its own folder leaves mopac's results beside the input under its base name.
TEST_F(MopacPeerTest, TheQueuedBatchRunsMopacThroughTheInterpreter) {
  model::AppPath = m_dir.path().string() + "/";  // the queue file lands here
  m_host.run.appPath = model::AppPath;
  m_host.run.queueFolder = model::UserFolder();
  fs::create_directories(m_dir.path() / "my jobs");
  const std::string input = m_dir.write(
      "my jobs/h2co.dat", std::string("PM6 1SCF GRAPHF\r\nh2co\r\n\r\n") + kFormaldehyde);
  m_host.run.keywordText = "PM6 1SCF GRAPHF\r\nh2co\r\n";
  m_host.run.runWithJM = true;
  ASSERT_EQ(StartMopac(input, "/usr/bin/mopac", m_host).outcome, RunOutcome::Queued);
  ASSERT_TRUE(fs::exists(m_dir.file("dowmark_1.que")));
  model::AppPath = std::string(QV_PROGRAM_DIR) + "/";  // the orbital import's tools
  const std::string batch = input + ".bat";
  ASSERT_TRUE(fs::exists(batch));

  const platform::CapturedRun ran = platform::runCaptured(std::string(QV_PROGRAM_DIR) + "/qvbatch",
                                                          {batch}, {}, m_dir.path() / "my jobs");
  EXPECT_EQ(ran.exitCode, 0) << ran.out << ran.err;
  const std::string listing = m_dir.file("my jobs/h2co.out");
  ASSERT_TRUE(fs::exists(listing)) << ran.out << ran.err;
  EXPECT_NE(TempDir::read(listing).find("== MOPAC DONE =="), std::string::npos);
  EXPECT_TRUE(readMopacCharges(listing, {"C", "O", "H", "H"}).mullikenRead);
  EXPECT_EQ(impMopacMOC(m_dir.file("my jobs/h2co.mgf")), 1);
  EXPECT_EQ(model::Store().neigen2, 10);
}

TEST_F(MopacPeerTest, ForceStepAndGrid) {
  const std::string force = run("/usr/bin/mopac", "f", "PM6 FORCE", kWater);
  ASSERT_FALSE(force.empty());
  const MopacForce f = readMopacForce(force);
  EXPECT_EQ(f.atoms.size(), 3u);
  ASSERT_EQ(f.vibCount, 3);
  EXPECT_GT(f.freq[1], 1000);
  EXPECT_GT(f.ir[2], 0);

  const std::string step =
      run("/usr/bin/mopac", "s", "PM6 STEP=0.1 POINT=3",
          " O\r\n H   0.957000 -1\r\n H   0.957000 1 104.5 1 0.0 0 1 2\r\n\r\n");
  ASSERT_FALSE(step.empty());
  EXPECT_EQ(scanMopacIrc(step).labels.size(), 3u);
  const std::string grid =
      run("/usr/bin/mopac", "g", "PM6 STEP1=0.05 POINT1=3 STEP2=5 POINT2=3",
          " O\r\n H   0.957000 -1\r\n H   0.957000 1 104.5 -1 0.0 0 1 2\r\n\r\n");
  ASSERT_FALSE(grid.empty());
  const MopacScan g = scanMopacIrc(grid);
  EXPECT_EQ(g.grid.GridRows, 3);
  EXPECT_EQ(g.grid.GridCols, 3);
}

TEST_F(MopacPeerTest, MopacSevenWritesUpperCaseNames) {
  const std::string listing = run("/usr/bin/run_mopac7", "w7", "MNDO FORCE", kWaterZmatrix);
  ASSERT_FALSE(listing.empty());
  const MopacForce f = readMopacForce(listing);
  ASSERT_EQ(f.vibCount, 3);
  EXPECT_EQ(f.atoms[0].symbol, "O");
  EXPECT_GT(f.ir[1], 0);
}

// A molecule opened from an SD file is run in its own charge and multiplicity under keywords
// that name neither; MOPAC ends with status 0 and "JOB ENDED NORMALLY" also when it refuses a
// job, so a run without an archive must come back as a failure with MOPAC's reason.
TEST_F(MopacPeerTest, RunsTheMoleculesChargeAndMultiplicityAndReportsRefusals) {
  const struct {
    const char* name;
    const char* molecule;  // in the fileio tests' data
    const char* keywords;
    const char* inListing;  // nullptr: MOPAC refuses the job
  } cases[] = {
      // Run as the neutral radical this gives -42.9 kcal/mol.
      {"propanoate", "propanoate.sdf", "PM7 1SCF", "FINAL HEAT OF FORMATION =       -128.6"},
      {"no2", "no2.sdf", "PM7 1SCF UHF", "UHF CALCULATION, NO. OF ALPHA ELECTRONS =    9"},
      {"o2", "o2.sdf", "PM7 1SCF UHF", "TRIPLET STATE CALCULATION"},
      {"refused", "no2.sdf", "PM7 1SCF UHF NOSUCHKEYWORD", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string molecule = m_dir.write(
        std::string(c.name) + ".sdf",
        TempDir::read(qvSourcePath((std::string("fileio/tests/data/") + c.molecule).c_str())));
    ASSERT_TRUE(fileio::readFile(molecule)) << m_messages.size();
    // The window's Save writes the input under its keyword text; the run is handed the same.
    KeywordText = std::string(c.keywords) + "\r\n" + c.name + "\r\n";
    m_host.run.keywordText = KeywordText;
    const std::string input = m_dir.file(std::string(c.name) + ".dat");
    SaveMOP(input, "dat", 1);
    model::Store().MoleculeChanged = 0;
    const MopacRunResult r = StartMopac(input, "/usr/bin/mopac", m_host);
    ASSERT_FALSE(r.listing.empty());
    const std::string listing = TempDir::read(r.listing);
    if (c.inListing) {
      EXPECT_EQ(r.failure, "");
      EXPECT_TRUE(fs::exists(m_dir.file(std::string(c.name) + ".arc")));
      EXPECT_NE(listing.find(c.inListing), std::string::npos) << listing;
    } else {
      EXPECT_NE(r.failure.find("no refused.arc"), std::string::npos) << r.failure;
      EXPECT_NE(r.failure.find("UNRECOGNIZED KEY-WORDS: (NOSUCHKEYWORD)"), std::string::npos)
          << r.failure;
    }
  }
  // An input that no molecule of its atoms can be is not run at all.
  const std::string singlet =
      m_dir.write("singlet.dat",
                  "PM7 1SCF SINGLET\r\nNO2\r\n\r\n O 1.14 1 -0.21 1 0 1\r\n"
                  " N -0.05 1 0.45 1 0 1\r\n O -1.09 1 -0.24 1 0 1\r\n\r\n");
  m_host.run.keywordText = "PM7 1SCF SINGLET\r\nNO2\r\n";
  m_messages.clear();
  const MopacRunResult r = StartMopac(singlet, "/usr/bin/mopac", m_host);
  EXPECT_EQ(r.outcome, RunOutcome::NothingToStart);
  EXPECT_FALSE(fs::exists(m_dir.file("singlet.out")));
  EXPECT_NE(r.refusal.find("charge 0 and multiplicity 1 are impossible together: the "
                           "molecule has 23 electrons"),
            std::string::npos)
      << r.refusal;
  EXPECT_TRUE(m_messages.empty());
}

// The number after `label` on the last line of `text` that holds it: what the listing itself
// prints, read apart from our readers.
std::optional<double> printedAfter(const std::string& text, const std::string& label) {
  const std::size_t at = text.rfind(label);
  if (at == std::string::npos) return std::nullopt;
  std::istringstream rest(text.substr(at + label.size()));
  std::string word;
  rest >> word;
  double value = 0;
  if (!model::TryStrToFloat(word, value)) return std::nullopt;
  return value;
}

// One input of each kind MOPAC's own tests run, made here and run by Debian's MOPAC; each
// listing, archive and path file is read as the window reads it, against what the listing
// prints.
TEST_F(MopacPeerTest, EveryKindOfRunReadsAsItsListingPrintsIt) {
  const char* const water = kWater;
  const char* const dioxygen = " O 0 1 0 1 0 1\r\n O 1.21 1 0 1 0 1\r\n\r\n";
  const struct {
    const char* name;
    const char* keywords;
    const char* geometry;
    bool path;  // IRC or DRC: frames of the XYZ file beside the listing
  } cases[] = {
      {"scf", "PM7 1SCF", water, false},
      {"opt", "PM7", water, false},
      {"force", "PM7 FORCE", water, false},
      {"irc", "PM7 IRC=1", water, true},
      {"irclarge", "PM7 IRC=1 LARGE", water, false},
      {"drc", "PM7 DRC T=10", water, true},
      {"mozyme", "PM7 MOZYME 1SCF", water, false},
      {"cosmo", "PM7 EPS=78.4 1SCF", water, false},
      {"cation", "PM7 UHF CHARGE=1 1SCF", water, false},
      {"anion", "PM7 CHARGE=-1 1SCF", " O 0 1 0 1 0 1\r\n H 0.96 1 0 1 0 1\r\n\r\n", false},
      {"triplet", "PM7 1SCF OPEN(2,2) TRIPLET", dioxygen, false},
      {"ms", "PM7 1SCF UHF MS=1", dioxygen, false},
      {"symmetry", "PM7 SYMMETRY",
       " O\r\n H 0.957 1\r\n H 0.957 0 104.5 1 0 0 1 2\r\n\r\n 3 1 2\r\n\r\n", false},
      {"symavg", "PM7 SYMAVG 1SCF", water, false},
      {"ts", "PM7 TS", " C 0 0 0 0 0 0\r\n N 1.18 1 0 0 0 0 1\r\n H 1.19 1 70 1 0 0 1 2\r\n\r\n",
       false},
      {"polymer", "PM7 1SCF",
       " C 0 0 0\r\n C 1.27 0 0.9\r\n H -0.6 0.9 -0.2\r\n H -0.6 -0.9 -0.2\r\n"
       " H 1.87 0.9 1.1\r\n H 1.87 -0.9 1.1\r\n Tv 2.54 0 0\r\n\r\n",
       false},
      {"pdb", "PM7 1SCF",
       "O(HETATM    1  O   HOH A   1)   0.000 1 0.000 1 0.000 1\r\n"
       "H(HETATM    2  H1  HOH A   1)   0.957 1 0.000 1 0.000 1\r\n"
       "H(HETATM    3  H2  HOH A   1)  -0.240 1 0.927 1 0.000 1\r\n\r\n",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string input =
        m_dir.write(std::string(c.name) + ".dat",
                    std::string(c.keywords) + "\r\n" + c.name + "\r\n\r\n" + c.geometry);
    m_host.run.keywordText = std::string(c.keywords) + "\r\n" + c.name + "\r\n";
    const MopacRunResult r = StartMopac(input, "/usr/bin/mopac", m_host);
    ASSERT_FALSE(r.listing.empty()) << r.refusal;
    // A run MOPAC ended, with an archive or (FORCE, IRC, DRC) without, is no failure.
    EXPECT_EQ(r.failure, "");
    const std::string text = TempDir::read(r.listing);
    const MopacHeats heats = readMopacHeats(r.listing);
    ASSERT_TRUE(heats.heatRead);
    const std::optional<double> printedFinal = printedAfter(text, "FINAL HEAT OF FORMATION =");
    if (printedFinal) {
      EXPECT_DOUBLE_EQ(heats.heat, *printedFinal);
    } else {
      // A FORCE or path run prints the heat it starts from, or (DRC) its first point's.
      const std::optional<double> start = printedAfter(text, "HEAT OF FORMATION =");
      EXPECT_TRUE(start || !heats.path.empty()) << "no heat printed";
      if (start) {
        EXPECT_DOUBLE_EQ(heats.heat, *start);
      }
    }
    const std::string archive = m_dir.file(std::string(c.name) + ".arc");
    if (fs::exists(archive)) {
      // The archive's molecule, charge and multiplicity and its heat are the listing's.
      const fileio::FormatReadResult a = mopacArchiveResult(archive);
      const std::size_t formula = text.find("Empirical Formula:");
      ASSERT_NE(formula, std::string::npos);
      const std::size_t equals = text.find('=', formula);
      std::istringstream count(text.substr(equals + 1));
      std::size_t printedAtoms = 0;
      count >> printedAtoms;
      // A cell's translation vectors stand among the atoms and are none of the formula's.
      EXPECT_EQ(static_cast<std::size_t>(std::count_if(
                    a.molecule.atoms.begin(), a.molecule.atoms.end(),
                    [](const fileio::MoleculeAtom& atom) { return atom.symbol != "Tv"; })),
                printedAtoms);
      const MopacSpinState spin = readMopacSpinState(r.listing);
      EXPECT_EQ(a.molecule.charge, spin.charge);
      if (spin.multiplicity > 0) {
        EXPECT_EQ(a.molecule.multiplicity, spin.multiplicity);
      }
      ASSERT_TRUE(printedFinal) << "an archive without a final heat in its listing";
      EXPECT_NEAR(readMopacHeats(archive).heat, *printedFinal, 1e-5);
      // The archive's animation frame carries that heat.
      const MopacScan frames = scanMopacArchive(archive);
      ASSERT_FALSE(frames.labels.empty());
      EXPECT_NEAR(model::StrToFloatDot(fileio::splitFields(frames.labels.back())[1]), *printedFinal,
                  1e-5)
          << frames.labels.back();
    }
    const MopacScan scan = scanMopacIrc(r.listing);
    if (c.path) {
      // Every point a frame of the XYZ file, its heat the one the file's title gives.
      ASSERT_FALSE(scan.pathFile.empty());
      ASSERT_EQ(scan.labels.size(), heats.path.size());
      for (std::size_t k = 0; k < heats.path.size(); ++k) {
        const fileio::MoleculeData frame = readMopacPathFrame(scan.pathFile, static_cast<int>(k));
        const std::optional<double> titled = printedAfter(frame.title, "HEAT OF FORMATION =");
        ASSERT_TRUE(titled) << frame.title;
        EXPECT_NEAR(heats.path[k], *titled, 5e-4) << k;
        // The energy plot's column of the frame's label is its heat.
        const std::vector<std::string> label = fileio::splitFields(scan.labels[k]);
        EXPECT_EQ(model::StrToFloatDot(label.at(std::stoul(scan.nplot) - 1)), heats.path[k]);
      }
    }
    if (std::string(c.keywords).find("FORCE") != std::string::npos) {
      EXPECT_EQ(readMopacForce(r.listing).vibCount, 3);
    }
  }
}

}  // namespace
}  // namespace qm::mopac
