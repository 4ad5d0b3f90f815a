// NWChem itself on the decks our setup and writer make, run through qvbatch as the batch file
// the run writes; our readers on its outputs against python3-cclib and Open Babel.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/forms/store_inputs.h"
#include "engines/qm/nwchem/nwchem_cube.h"
#include "engines/qm/nwchem/nwchem_import.h"
#include "engines/qm/nwchem/nwchem_input.h"
#include "engines/qm/nwchem/nwchem_output.h"
#include "engines/qm/nwchem/nwchem_run.h"
#include "engines/qm/nwchem/nwchem_setup.h"
#include "engines/qm/qchem_input.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/tests/fileio_fixture.h"
#include "fileio/text_fields.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/process_globals.h"
#include "model/run_time_text.h"
#include "model/user_folder.h"
#include "platform/process.h"
#include "platform/run_captured.h"
#include "registry/tests/corpus_files.h"

namespace qm::nwchem {
namespace {

namespace fs = std::filesystem;
using model::testing::TempDir;

constexpr double kHartreeInEv = 27.211386;

class NWChemPeerTest : public fileio::testing::FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    setenv("OMP_NUM_THREADS", "1", 1);
    m_savedApp = model::AppPath;
    model::AppPath = m_dir.path().string() + "/";  // the queue file and the tee live here
    for (const char* program : {"lommerin", "mirtolk"})
      fs::copy_file(fs::path(QV_PROGRAM_DIR) / program, m_dir.path() / program);
    platform::setBatchInterpreter(std::string(QV_PROGRAM_DIR) + "/qvbatch");
    storeWater();
  }
  void TearDown() override {
    platform::setBatchInterpreter({});
    model::AppPath = m_savedApp;
    KeywordText.clear();
    FileioTest::TearDown();
  }

  // The cube job's host: mirtolk is the copy in the test's program folder; the basis is the
  // one the output's import read.
  static CubeHost cubeHost(const std::string& basisLabel) {
    CubeHost host;
    host.appPath = model::AppPath;
    host.basisLabel = basisLabel;
    host.nwchemPath = "/usr/bin/nwchem";
    return host;
  }

  // Writes the deck for the water molecule, queues the run and runs its batch file; returns
  // the output that the tee wrote.
  std::string run(const std::string& base, const std::string& deck) {
    const std::string input = m_dir.file(base + ".nw");
    // The window's Save writes the deck of its keyword text.
    KeywordText = deck;
    model::Store().MoleculeChanged = 0;
    SaveGJF(input, 1);
    RunHost host;
    host.keywordText = deck;
    host.runWithJM = true;
    host.appPath = model::AppPath;
    host.queueFolder = model::UserFolder();
    host.programPaths.NWChemPath = "/usr/bin/nwchem";
    EXPECT_EQ(StartNWChem(input, host, {}).outcome, RunOutcome::Queued);
    const platform::CapturedRun ran = platform::runCaptured(
        std::string(QV_PROGRAM_DIR) + "/qvbatch", {input + ".bat"}, {}, m_dir.path());
    EXPECT_EQ(ran.exitCode, 0) << ran.err;
    const std::string out = m_dir.file(base + ".out");
    EXPECT_TRUE(fs::exists(out)) << ran.out << ran.err;
    // The console saw the engine too.
    EXPECT_NE(ran.out.find("Northwest Computational Chemistry Package"), std::string::npos);
    return out;
  }

  platform::CapturedRun python(const std::string& script, const std::string& file) {
    m_dir.write("check.py", script);
    return platform::runCaptured("/usr/bin/python3", {m_dir.file("check.py"), file}, {},
                                 m_dir.path());
  }

  std::string m_savedApp;
};

std::vector<double> numbers(const std::string& text) {
  std::istringstream in(text);
  std::vector<double> values;
  for (double v; in >> v;) values.push_back(v);
  return values;
}

TEST_F(NWChemPeerTest, DefaultDeckRunsToConvergenceAndReadsAsCclibReadsIt) {
  const std::string out = run("water", builtInNWChemDeck(model::Store().MolTitle));
  const std::string text = TempDir::read(out);
  EXPECT_NE(text.find("Optimization converged"), std::string::npos);
  EXPECT_NE(text.find("Debye(s)"), std::string::npos);
  EXPECT_TRUE(fs::exists(m_dir.file("water.movecs")));
  EXPECT_FALSE(fs::exists(m_dir.file("water.nw_temp/water.movecs")));

  const NWChemOutput ours = readNWChemOutput(out);
  ASSERT_EQ(ours.atoms.size(), 3u);
  // cclib 1.6.2 gives NWChem's Mulliken charges as population minus nuclear charge, and reads
  // only the orbital energies NWChem prints (in eV).
  const platform::CapturedRun cc = python(R"(
import sys, cclib
d = cclib.io.ccread(sys.argv[1])
print(*d.atomcoords[-1].ravel(), *(-d.atomcharges['mulliken']), *d.moments[1], d.nbasis,
      d.homos[0] + 1, *d.moenergies[0][1:])
)",
                                          out);
  ASSERT_EQ(cc.exitCode, 0) << cc.err;
  const std::vector<double> v = numbers(cc.out);
  ASSERT_EQ(v.size(), 9u + 3 + 3 + 2 + 6);
  for (std::size_t a = 0; a < 3; ++a) {
    EXPECT_NEAR(ours.atoms[a].x, v[3 * a], 1e-6);
    EXPECT_NEAR(ours.atoms[a].y, v[3 * a + 1], 1e-6);
    EXPECT_NEAR(ours.atoms[a].z, v[3 * a + 2], 1e-6);
    EXPECT_NEAR(ours.mulliken[a], v[9 + a], 1e-5);
  }
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(ours.dipole[k], v[12 + static_cast<std::size_t>(k)], 1e-4);
  EXPECT_EQ(ours.nbasis, static_cast<int>(v[15]));
  EXPECT_EQ(ours.homo, static_cast<int>(v[16]));
  for (int m = 2; m <= 7; ++m)
    EXPECT_NEAR(ours.moEnergy[static_cast<std::size_t>(m)] * kHartreeInEv,
                v[17 + static_cast<std::size_t>(m - 2)], 1e-3);

  // The orbital cube of the result: NWChem's DPLOT on the moved vectors, then mirtolk.
  ASSERT_TRUE(NWChemCubeAvailable(out, out, "/usr/bin/nwchem"));
  CubeSettings homo;
  homo.orbital = 5;
  homo.points = 21;
  ASSERT_TRUE(MakeNWChemCube(out, homo, cubeHost(ours.basisLabel)).made);
  EXPECT_GT(fs::file_size(m_dir.file("quorva_temp.cube")), 1000u);
  EXPECT_GT(fs::file_size(m_dir.file("for017")), 0u);
}

// The cube job of the MO plot on a pure basis and on an ECP set whose name holds a blank: the
// job builds the run's own basis again, as its vectors need, and NWChem makes the cube.
TEST_F(NWChemPeerTest, TheCubeJobRebuildsAPureOrNamedBasis) {
  const struct {
    const char* base;
    const char* basisBlock;
    const char* label;
    bool spherical;
  } cases[] = {{"pure", "BASIS spherical\r\n  * library cc-pVDZ", "CC-PVDZ", true},
               {"ecp", "BASIS\r\n  * library \"LANL2DZ ECP\"", "LANL2DZ ECP", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base);
    std::string deck = builtInNWChemDeck(model::Store().MolTitle);
    const std::size_t at = deck.find("BASIS\r\n  * library STO-3G");
    ASSERT_NE(at, std::string::npos);
    deck.replace(at, std::string("BASIS\r\n  * library STO-3G").size(), c.basisBlock);
    deck.replace(deck.find("TASK scf optimize"), 17, "TASK scf energy");
    const std::string out = run(c.base, deck);
    const NWChemOutput ours = readNWChemOutput(out);
    EXPECT_EQ(ours.basisLabel, c.label);
    EXPECT_EQ(ours.sphericalBasis, c.spherical);
    ASSERT_TRUE(NWChemCubeAvailable(out, out, "/usr/bin/nwchem"));
    CubeSettings homo;
    homo.orbital = 5;
    homo.points = 21;
    const CubeJob job = MakeNWChemCube(out, homo, cubeHost(ours.basisLabel));
    EXPECT_TRUE(job.made) << job.message;
    EXPECT_GT(fs::file_size(m_dir.file("quorva_temp.cube")), 1000u);
  }
}

TEST_F(NWChemPeerTest, EachKindOfDeckRunsAndReads) {
  const auto setupDeck = [](const std::function<void(NWChemSetup&, EasyNWChem&)>& choose) {
    NWChemSetup d;
    nwchem::Setup(builtInNWChemDeck(model::Store().MolTitle), d);
    EasyNWChem e = showEasyNWChem(d, 1);
    choose(d, e);
    return buildNWChemDeck(d);
  };
  const auto method = [](int m, const char* operation) {
    return [m, operation](NWChemSetup& d, EasyNWChem& e) {
      e.method = m;
      easyNWChemChanged(e, "method", d);
      d.ComboBoxTaskOperation = operation;
    };
  };
  const struct {
    const char* label;
    std::string deck;
    std::function<void(const NWChemOutput&)> check;
  } cases[] = {
      {"frequencies", setupDeck(method(1, "energy")),
       [](const NWChemOutput& o) {
         EXPECT_EQ(o.vibCount, 9);
         EXPECT_EQ(o.irCount, 9);
         EXPECT_GT(o.freq[9], 3000);
         EXPECT_GT(o.ir[7], 0);
       }},
      {"IR/Raman", setupDeck(method(2, "energy")),
       [](const NWChemOutput& o) {
         EXPECT_EQ(o.ramanCount, 9);
         EXPECT_GT(o.raman[9], 0);
       }},
      {"TDDFT", setupDeck(method(3, "energy")),
       [](const NWChemOutput& o) {
         EXPECT_EQ(o.excCount, 10);
         EXPECT_GT(o.excWavelength[1], 50);
       }},
      {"NMR", setupDeck(method(4, "energy")),
       [](const NWChemOutput& o) {
         ASSERT_EQ(o.nmrShield.size(), 3u);
         EXPECT_GT(o.nmrShield[0], 300);
       }},
      {"UHF cation", setupDeck([](NWChemSetup& d, EasyNWChem&) {
         d.ComboBoxCharge = "1";
         d.ComboBoxScfMult = "DOUBLET";
         d.ComboBoxWaveFunction = "UHF";
         d.ComboBoxTaskOperation = "energy";
       }),
       [](const NWChemOutput& o) {
         EXPECT_TRUE(o.betaflag);
         EXPECT_EQ(o.homo, 5);
         EXPECT_EQ(o.homob, 4);
       }},
      {"per-element basis", setupDeck([](NWChemSetup& d, EasyNWChem&) {
         d.ComboBoxBasis.clear();
         d.MemoOtherSettings = "BASIS\r\n  O library 6-31G*\r\n  H library STO-3G\r\nEND\r\n";
         d.ComboBoxTaskOperation = "energy";
       }),
       [](const NWChemOutput& o) { EXPECT_EQ(o.nbasis, 17); }},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string out = run("run" + std::to_string(++n), c.deck);
    const NWChemOutput o = readNWChemOutput(out);
    ASSERT_EQ(o.atoms.size(), 3u);
    c.check(o);
    if (std::string(c.label) != "UHF cation") continue;
    // A single geometry, as Open Babel's reader takes it.
    const platform::CapturedRun ob =
        platform::runCaptured("/usr/bin/obabel", {"-inwo", out, "-oxyz"}, {}, m_dir.path());
    const std::string xyz = ob.out.substr(ob.out.find('\n', ob.out.find('\n') + 1) + 1);
    std::istringstream lines(xyz);
    for (const fileio::MoleculeAtom& a : o.atoms) {
      std::string symbol;
      double x = 0, y = 0, z = 0;
      lines >> symbol >> x >> y >> z;
      EXPECT_EQ(symbol, a.symbol);
      EXPECT_NEAR(x, a.x, 1e-5);
      EXPECT_NEAR(y, a.y, 1e-5);
      EXPECT_NEAR(z, a.z, 1e-5);
    }
  }
}

// Open Babel writes Q-Chem inputs (atoms by atomic number); we read them with the same atoms,
// charge and multiplicity.
TEST_F(NWChemPeerTest, OpenBabelsQChemInputsRead) {
  const struct {
    const char* label;
    const char* xyz;
    std::size_t atoms;
    int multiplicity;
  } cases[] = {
      {"water", "3\nwater\nO 0 0 0.1173\nH 0 0.7572 -0.4692\nH 0 -0.7572 -0.4692\n", 3, 1},
      {"hydroxyl radical", "2\nOH\nO 0 0 0\nH 0 0 0.97\n", 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const platform::CapturedRun ob = platform::runCaptured(
        "/usr/bin/obabel", {"-ixyz", m_dir.write("m.xyz", c.xyz), "-oqcin"}, {}, m_dir.path());
    ASSERT_EQ(ob.exitCode, 0) << ob.err;
    const QChemInput q = readQChemInputFile(m_dir.write("m.in", ob.out));
    ASSERT_EQ(q.molecule.atoms.size(), c.atoms);
    EXPECT_EQ(q.molecule.atoms[0].element, 8);
    EXPECT_EQ(q.molecule.atoms[1].element, 1);
    EXPECT_NEAR(q.molecule.atoms[1].z, c.atoms == 3 ? -0.4692 : 0.97, 1e-9);
    EXPECT_EQ(q.molecule.charge, 0);
    EXPECT_EQ(q.molecule.multiplicity, c.multiplicity);
    EXPECT_NE(q.tail.find("$rem"), std::string::npos);
  }
}

// A deck that names no charge beside its GEOMETRY block runs the anion, and the default deck
// made for a radical runs its open shell; NWChem stops on either otherwise ("no. of
// closed-shell electrons is not even").
TEST_F(NWChemPeerTest, TheMoleculesChargeAndMultiplicityReachNWChem) {
  model::ResetStore();
  model::addAtom("O", 8, 0, 0, 0);
  model::addAtom("H", 1, 0.97, 0, 0);
  model::Store().MolTitle = "OH";
  const struct {
    const char* name;
    int charge, multiplicity;
    std::string deck;
  } cases[] = {
      {"hydroxide", -1, 1,
       "title \"OH-\"\r\nbasis\r\n  * library STO-3G\r\nend\r\ngeometry\r\nend\r\n"
       "task scf energy\r\n"},
      {"hydroxyl", 0, 2, ""},
      // Decks that name no multiplicity: the writer puts the molecule's where the task reads it.
      {"hydroxyl_scf", 0, 2,
       "title \"OH\"\r\nbasis\r\n  * library STO-3G\r\nend\r\ntask scf energy\r\n"},
      {"hydroxyl_dft", 0, 2,
       "title \"OH\"\r\nbasis\r\n  * library STO-3G\r\nend\r\ngeometry\r\nend\r\n"
       "task dft energy\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    model::Store().MolCharge = c.charge;
    model::MolMultiplicity = c.multiplicity;
    const std::string out =
        run(c.name, c.deck.empty()
                        ? nwchemDeckForMolecule(builtInNWChemDeck(model::Store().MolTitle),
                                                model::Store().MolCharge, model::MolMultiplicity)
                        : c.deck);
    const std::string text = TempDir::read(out);
    EXPECT_TRUE(text.find("Total SCF energy") != std::string::npos ||
                text.find("Total DFT energy") != std::string::npos)
        << text;
    EXPECT_EQ(text.find("not even"), std::string::npos);
    // What the output says it ran is what it is read as.
    const NWChemOutput read = readNWChemOutput(out);
    EXPECT_EQ(read.charge, c.charge);
    EXPECT_EQ(read.multiplicity, c.multiplicity);
  }
}

// The setup's deck names a basis set, not the atoms: for atoms whose set of the library is made
// for a core potential the deck the window writes carries the ECP block, and NWChem runs the
// valence electrons alone on them.
TEST_F(NWChemPeerTest, TheSetupsDeckRunsEcpAtomsOnTheirCorePotentials) {
  const struct {
    const char* basis;
    std::vector<std::pair<const char*, int>> atoms;  // symbol, atomic number
    std::vector<std::pair<std::string, int>> cores;  // tag, electrons
  } cases[] = {
      {"def2-SVP", {{"Ag", 47}, {"I", 53}, {"Pt", 78}}, {{"Ag", 28}, {"I", 28}, {"Pt", 60}}},
      {"LANL2DZ ECP", {{"Ag", 47}, {"I", 53}}, {{"Ag", 28}, {"I", 46}}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.basis);
    model::ResetStore();
    int electrons = 0;
    for (std::size_t i = 0; i < c.atoms.size(); ++i) {
      model::addAtom(c.atoms[i].first, c.atoms[i].second, 0, 0,
                     2.6 * static_cast<double>(i) * (i % 2 ? 1 : -1));
      electrons += c.atoms[i].second;
    }
    model::Store().MolTitle = c.basis;
    NWChemSetup d;
    nwchem::Setup(builtInNWChemDeck(model::Store().MolTitle), d);
    d.ComboBoxBasis = c.basis;
    d.ComboBoxTaskOperation = "energy";
    const std::string out = run("ecp" + std::to_string(++n), buildNWChemDeck(d));
    const NWChemOutput o = readNWChemOutput(out);
    EXPECT_TRUE(o.energyRead) << TempDir::read(out);
    EXPECT_EQ(o.ecpCores, c.cores);
    int core = 0;
    for (const auto& [tag, count] : c.cores) core += count;
    // A closed shell of the valence electrons.
    EXPECT_EQ(2 * o.homo, electrons - core);
  }
}

}  // namespace
}  // namespace qm::nwchem

namespace qm::nwchem {
namespace {

// Every SCF and DFT energy a run printed, in order (hartree).
std::vector<double> printedEnergies(const std::string& output) {
  std::vector<double> energies;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    if (line.find("Total SCF energy") == std::string::npos &&
        line.find("Total DFT energy") == std::string::npos)
      continue;
    const std::vector<std::string> f = fileio::splitFields(line);
    double value = 0;
    if (!f.empty() && model::TryStrToFloat(f.back(), value)) energies.push_back(value);
  }
  return energies;
}

// Small decks of NWChem's own QA suite, each for a part of the geometry grammar (atomic units,
// symmetry-unique atoms expanded by D2h and C2 with a ";" line and a comment, the symmetry
// after the atoms, a Z-matrix with a comment and variables), read by the window, saved again
// and run: NWChem gives the energies of the deck as it stood.
TEST_F(NWChemPeerTest, CorpusDecksReadAndSavedAgainRunToTheirOwnEnergies) {
  const fs::path corpus =
      fs::path(registry::test_corpus::engineOutputs()) / "corpora" / "nwchem" / "QA" / "tests";
  ASSERT_TRUE(fs::is_directory(corpus)) << corpus << " is missing";
  for (const char* deck : {"startag/startag.nw", "tagcheck/tagcheck.nw", "o2_hfattn/o2_hfattn.nw",
                           "auh2o/auh2o.nw", "tce_2emet_all/tce_2emet_15.nw"}) {
    SCOPED_TRACE(deck);
    const fs::path source = corpus / deck;
    const std::string name = source.filename().string();
    const auto runIn = [&](const std::string& folder,
                           const std::function<void(const fs::path&)>& write) {
      const fs::path dir = m_dir.path() / folder / source.stem();
      fs::create_directories(dir);
      write(dir / name);
      const platform::CapturedRun ran =
          platform::runCaptured("/usr/bin/nwchem", {name}, {}, dir.string());
      EXPECT_EQ(ran.exitCode, 0) << ran.err;
      return printedEnergies(ran.out);
    };
    const std::vector<double> original =
        runIn("original", [&](const fs::path& to) { fs::copy_file(source, to); });
    const std::vector<double> saved = runIn("saved", [&](const fs::path& to) {
      fileio::storeReadResult(nwchemInputResult(source.string()));
      SaveGJF(to.string(), 1);
    });
    ASSERT_FALSE(original.empty());
    ASSERT_EQ(saved.size(), original.size());
    for (std::size_t i = 0; i < saved.size(); ++i)
      EXPECT_NEAR(saved[i], original[i], 1e-6)
          << i << "\n"
          << TempDir::read((m_dir.path() / "saved" / source.stem() / name).string());
  }
}

// The wall time an output says its run took (s), from its last "Total times" line; nullopt for
// a run that never got there.
std::optional<double> printedWallTime(const fs::path& output) {
  std::optional<double> wall;
  fileio::LineSource in(output.string());
  for (std::string line; in.next(line);) {
    if (line.rfind(" Total times  cpu:", 0) != 0) continue;
    const std::size_t at = line.find("wall:");
    if (at == std::string::npos) continue;
    std::string value = model::Trim(line.substr(at + 5));
    if (!value.empty() && value.back() == 's') value.pop_back();
    double seconds = 0;
    if (model::TryStrToFloat(value, seconds)) wall = seconds;
  }
  return wall;
}

bool sameEnergies(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.empty() || a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::abs(a[i] - b[i]) > 1e-6) return false;
  return true;
}

// The quickest decks of NWChem's QA suite, by the wall time their own output prints: each read
// by the window, saved again and run gives the energies its output printed. A deck whose own
// text this NWChem does not run to those energies (a module or default of another release) says
// nothing about the window's reading and is passed over, by a run of the deck as it stands.
TEST_F(NWChemPeerTest, TheQuickestCorpusDecksSavedAgainRunToTheirOutputsEnergies) {
  const fs::path corpus = fs::path(registry::test_corpus::engineOutputs()) / "corpora" / "nwchem";
  ASSERT_TRUE(fs::is_directory(corpus)) << corpus << " is missing";
  std::vector<std::pair<double, fs::path>> decks;
  for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".nw") continue;
    fs::path output = entry.path();
    output.replace_extension(".out");
    if (!fs::exists(output) || printedEnergies(TempDir::read(output.string())).empty()) continue;
    if (const std::optional<double> wall = printedWallTime(output))
      decks.emplace_back(*wall, entry.path());
  }
  std::sort(decks.begin(), decks.end());
  constexpr int kWanted = 20;
  int compared = 0;
  std::vector<std::string> passedOver;
  for (const auto& quick : decks) {
    if (compared == kWanted) break;
    // Named apart: clang 14 lets no lambda capture a structured binding.
    const fs::path& source = quick.second;
    const std::string key = fs::relative(source, corpus).generic_string();
    SCOPED_TRACE(key);
    fs::path output = source;
    output.replace_extension(".out");
    const std::vector<double> printed = printedEnergies(TempDir::read(output.string()));
    const std::string name = source.filename().string();
    const auto runIn = [&](const std::string& folder,
                           const std::function<void(const fs::path&)>& write) {
      const fs::path dir = m_dir.path() / folder / source.parent_path().filename() / source.stem();
      fs::create_directories(dir);
      write(dir / name);
      return printedEnergies(
          platform::runCaptured("/usr/bin/nwchem", {name}, {}, dir.string()).out);
    };
    // A deck holding no molecule of its own (a restart from the run's database) is refused
    // with its reason, as the deck sweep checks, and has nothing to save.
    fileio::FormatReadResult read;
    try {
      read = nwchemInputResult(source.string());
    } catch (const model::ParseError& e) {
      passedOver.push_back(key + " (" + e.what() + ")");
      continue;
    }
    std::string saved;
    const std::vector<double> again = runIn("saved", [&](const fs::path& to) {
      fileio::storeReadResult(read);
      saved = to.string();
      try {
        SaveGJF(saved, 1);
      } catch (const std::exception& e) {
        ADD_FAILURE() << "Save As refused the deck read: " << e.what();
      }
    });
    if (!sameEnergies(again, printed) &&
        !sameEnergies(runIn("original", [&](const fs::path& to) { fs::copy_file(source, to); }),
                      printed)) {
      passedOver.push_back(key);
      continue;
    }
    ++compared;
    EXPECT_TRUE(sameEnergies(again, printed))
        << "printed " << testing::PrintToString(printed) << ", saved deck ran to "
        << testing::PrintToString(again) << "\n"
        << TempDir::read(saved);
  }
  EXPECT_EQ(compared, kWanted) << "of " << decks.size() << " decks";
  std::string over;
  for (const std::string& key : passedOver) over += " " + key;
  RecordProperty("passedOver", over);
}

}  // namespace
}  // namespace qm::nwchem
