// openCubegen against NWChem's DPLOT and esp for every family of NWChem's basis-set library
// (the named ones, and the others by the first word of their files' names): for each family
// the member with the highest angular momentum up to g that holds the test molecule's elements,
// taken from the library folder itself, is run by NWChem under the name its own file gives it,
// pure on a closed shell and Cartesian on an open one; the suite reads each output with its
// NWChem reader and openCubegen grids the reader's plot files on DPLOT's points. The sixty
// families with members for the molecules take two to three minutes on one core, most of it
// NWChem's, the largest ANO sets the most.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/cubegen/basis_library.h"
#include "analysis/cubegen/cubegen_input.h"
#include "analysis/cubegen/open_cubegen.h"
#include "analysis/cubegen/tests/cube_compare.h"
#include "engines/qm/nwchem/nwchem_output.h"
#include "fileio/atomic_file.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/element_symbols.h"
#include "platform/run_captured.h"

namespace cubegen::testing {
namespace {

namespace fs = std::filesystem;

constexpr double kAngstromToBohr = 1.0 / 0.52917721092;

// Closed and open shells turned off every axis, so that each of a shell's functions enters
// the orbitals: HF and the OH radical, or for the families of core potentials HCl and SH.
// Diatomics keep the basis within the coefficients the listing prints.
struct Molecules {
  const char* closed;
  const char* open;
  int heavy[2];          // the atomic numbers of the closed and the open shell's heavy atom
  int coreElectrons[2];  // of those atoms, as an ECP family takes them
};
constexpr Molecules kFirstRow = {"F 0.0213 -0.0147 0.0311\nH 0.5520 0.5890 0.6220\n",
                                 "O -0.0180 0.0240 -0.0120\nH 0.5440 0.5190 0.5910\n",
                                 {9, 8},
                                 {0, 0}};
constexpr Molecules kSecondRow = {"Cl 0.0213 -0.0147 0.0311\nH 0.7342 0.8561 0.8052\n",
                                  "S -0.0180 0.0240 -0.0120\nH 0.8012 0.6870 0.7764\n",
                                  {17, 16},
                                  {10, 10}};

// A family by the pattern of its members' file names in the library folder.
struct Family {
  const char* name;
  const char* files;  // regular expression over the library's file names
  bool ecp;           // the members' files hold core potentials for the heavy atoms
};

const Family kFamilies[] = {
    {"Pople", R"((3-21|6-31|6-311)\+{0,2}g(s{1,2}|\d[a-z]+(_\d?[a-z]+)?)?)", false},
    {"Dunning cc", R"(cc-pv[dtq56]z)", false},
    {"Dunning aug-cc", R"(aug-cc-pv[dtq56]z)", false},
    {"Ahlrichs def2", R"(def2-[a-z]+)", false},
    {"ECP", R"([a-z0-9_-]+_ecp)", true},
};

// The name a library file gives its basis on its first line ("#  cc-pVQZ  EMSL ..."), or, where
// that line is a version stamp ("# $Id$"), in the tags of its sets ("H_Roos_ANO_TZ").
std::string realName(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  const std::size_t from = line.find_first_not_of("# ");
  const std::size_t to = line.find("  ", from);
  if (from != std::string::npos && line[from] != '$') return line.substr(from, to - from);
  while (std::getline(in, line))
    if (line.rfind("basis \"", 0) == 0 && line.find('_') != std::string::npos) {
      const std::size_t start = line.find('_') + 1;
      return line.substr(start, line.find('"', start) - start);
    }
  return file.filename().string();
}

// The core electrons a file's ECPs take from each element.
std::set<int> withCorePotentials(const std::string& file) {
  std::set<int> out;
  for (const auto& [element, electrons] : coreElectrons(basisLibraryFolder(), file))
    if (electrons > 0) out.insert(element);
  return out;
}

struct Member {
  std::string file, name;
  int highestL = -1;
  int functions = 0;  // of the molecule, pure or Cartesian as the run makes them
};

// The atomic numbers of a geometry's atoms.
std::vector<int> elementsOf(const char* geometry) {
  std::vector<int> out;
  std::istringstream in(geometry);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(model::SymbolToAtomicNumber(line.substr(0, line.find(' '))));
  return out;
}

// NWChem's orbital analysis prints at most 100 coefficients of an orbital, leaving out the
// smallest of a larger basis; within that the listing gives every orbital whole.
constexpr int kPrintedCoefficients = 100;

// The family's member with the highest angular momentum up to g that holds the molecule's
// elements within the printed coefficients; of several, the smallest.
Member pickMember(const Family& f, const char* geometry, bool spherical) {
  const std::regex pattern(f.files);
  const std::vector<int> atoms = elementsOf(geometry);
  Member best;
  for (const fs::directory_entry& e : fs::directory_iterator(basisLibraryFolder())) {
    const std::string file = e.path().filename().string();
    if (!e.is_regular_file() || !std::regex_match(file, pattern)) continue;
    // A family of core potentials takes the heavy atom's core; any other leaves it whole.
    if (f.ecp != static_cast<bool>(withCorePotentials(file).count(atoms.front()))) continue;
    std::map<int, std::vector<Shell>> shells;
    try {
      shells = readLibraryBasis(basisLibraryFolder(), file, atoms);
    } catch (const std::exception&) {
      continue;  // lacks one of the elements
    }
    Member m{file, realName(e.path())};
    // NWChem reads an underscore of a basis name as a blank, and then finds no such set.
    if (m.name.find('_') != std::string::npos) continue;
    // A set of its own, not one that adds to another: every atom has s functions, the heavy
    // atom p functions too and, with all its electrons, more than one s contraction.
    bool whole = true;
    for (const int element : atoms) {
      int sShells = 0, pShells = 0;
      for (Shell s : shells.at(element)) {
        s.spherical = spherical && s.l > 1;
        m.highestL = std::max(m.highestL, s.l);
        m.functions += shellFunctionCount(s);
        // Pople's SP shells are an s and a p shell of one set of exponents.
        sShells += s.l == 0 || s.withS ? 1 : 0;
        pShells += s.l == 1 ? 1 : 0;
      }
      const bool heavy = element == atoms.front();
      whole = whole && sShells >= (heavy && !f.ecp ? 2 : 1) && (!heavy || pShells >= 1);
    }
    if (!whole || m.highestL > 4 || m.functions > kPrintedCoefficients) continue;
    if (m.highestL > best.highestL || (m.highestL == best.highestL && m.functions < best.functions))
      best = m;
  }
  return best;
}

// The families above, and every other family of the library folder itself: its files outside
// those, grouped by the first word of their names ("pcseg", "sto", "lanl2dz"), so that a
// family the list does not name is run all the same where it has members for the molecules.
std::vector<Family> libraryFamilies() {
  static std::deque<std::string> texts;  // the derived families' names and patterns
  std::vector<Family> out(std::begin(kFamilies), std::end(kFamilies));
  std::error_code ec;
  std::map<std::string, std::vector<std::string>> others;
  for (const fs::directory_entry& e : fs::directory_iterator(basisLibraryFolder(), ec)) {
    const std::string file = e.path().filename().string();
    if (!e.is_regular_file() ||
        std::any_of(std::begin(kFamilies), std::end(kFamilies),
                    [&](const Family& f) { return std::regex_match(file, std::regex(f.files)); }))
      continue;
    others[file.substr(0, file.find_first_of("-_+"))].push_back(file);
  }
  for (const auto& [word, files] : others) {
    std::string pattern;
    for (const std::string& file : files)
      pattern += (pattern.empty() ? "" : "|") +
                 std::regex_replace(file, std::regex(R"([.^$|()\[\]{}*+?\\!])"), R"(\$&)");
    texts.push_back(word);
    const char* name = texts.back().c_str();
    texts.push_back(pattern);
    const Family family{name, texts.back().c_str(), false};
    // A family of sets that add to another (polarization, diffuse, fitting functions) or of
    // heavier elements only has no member to run the molecules with.
    if (!pickMember(family, kFirstRow.closed, true).file.empty() &&
        !pickMember(family, kFirstRow.open, false).file.empty())
      out.push_back(family);
  }
  return out;
}

// A box about the molecule with axes of different point counts, so no two can be mixed up.
Grid gridFor(const char* geometry) {
  double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
  std::istringstream in(geometry);
  for (std::string symbol; in >> symbol;)
    for (int k = 0; k < 3; ++k) {
      double v;
      in >> v;
      lo[k] = std::min(lo[k], v * kAngstromToBohr);
      hi[k] = std::max(hi[k], v * kAngstromToBohr);
    }
  // Eighths of a bohr, which the deck's decimals give exactly: DPLOT leaves the last points
  // of an axis at 0 when its rounded end falls short of them.
  const int intervals[3] = {22, 24, 20};
  Grid g;
  for (int a = 0; a < 3; ++a) {
    g.origin[a] = std::floor((lo[a] - 3.5) * 8) / 8;
    g.count[a] = intervals[a] + 1;
    g.spacing[a] = std::ceil((hi[a] + 3.5 - g.origin[a]) / intervals[a] * 8) / 8;
  }
  return g;
}

std::string dplot(const Grid& g, const std::string& spin, const std::string& orbital,
                  const std::string& output) {
  std::string t = "dplot\n  vectors mol.movecs\n  limitxyz units bohr\n";
  for (int a = 0; a < 3; ++a)
    t += "   " + std::to_string(g.origin[a]) + " " +
         std::to_string(g.origin[a] + g.spacing[a] * (g.count[a] - 1)) + " " +
         std::to_string(g.count[a] - 1) + "\n";
  if (!orbital.empty()) t += "  orbitals view; 1; " + orbital + "\n";
  return t + "  spin " + spin + "\n  gaussian\n  output " + output + "\nend\ntask dplot\n";
}

// One grid NWChem made and the same one from openCubegen.
struct Kind {
  std::string kind;  // openCubegen's
  int orbital;
  bool beta;
  std::string cube;  // DPLOT's output
};

struct NWChemRun {
  fs::path dir;
  qm::nwchem::NWChemOutput out;
};

// The shipped element table, which the NWChem reader names the atoms by.
class NWChemBasisPeerTest : public fileio::testing::FileioTest,
                            public ::testing::WithParamInterface<Family> {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    if (!fs::exists("/usr/bin/nwchem")) GTEST_SKIP() << "NWChem (Debian's nwchem) is not installed";
    // A failed family's runs stay for a look; a passed one's go.
    m_root = fs::temp_directory_path() / ("qv_cubegen_basis_peer_" + std::to_string(getpid())) /
             GetParam().name;
    setenv("OMPI_ALLOW_RUN_AS_ROOT", "1", 1);
    setenv("OMPI_ALLOW_RUN_AS_ROOT_CONFIRM", "1", 1);
    setenv("OMP_NUM_THREADS", "1", 1);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(m_root);
    FileioTest::TearDown();
  }

  // NWChem on a molecule with the member's basis, then DPLOT for each kind and, on a closed
  // shell, its esp module's potential.
  NWChemRun run(const Member& m, const std::string& tag, const char* geometry, bool spherical,
                bool openShell, const std::vector<Kind>& kinds) {
    NWChemRun r;
    r.dir = m_root / tag;
    fs::remove_all(r.dir);
    fs::create_directories(r.dir / "perm");
    fs::create_directories(r.dir / "scratch");
    // The atoms stay where the deck puts them, so DPLOT's box is the one made here.
    std::string deck =
        "start mol\npermanent_dir ./perm\nscratch_dir ./scratch\nmemory total 400 mb\n"
        "geometry units angstrom noautosym nocenter noautoz\n" +
        std::string(geometry) + "end\nbasis" + (spherical ? " spherical" : "") +
        "\n  * library \"" + m.name + "\"\nend\n";
    // The core potential of the heavy atom only: the file has none for hydrogen.
    if (GetParam().ecp)
      deck += "ecp\n  " + std::string(geometry).substr(0, std::string(geometry).find(' ')) +
              " library \"" + m.name + "\"\nend\n";
    // Hartree-Fock through the DFT module, which prints every coefficient of every orbital
    // when its threshold is 0.
    deck += "set movecs:tanalyze 0.0\ndft\n  xc hfexch\n" +
            std::string(openShell ? "  odft\n  mult 2\n" : "") +
            "  print \"final vectors analysis\"\nend\ntask dft\n";
    const Grid g = gridFor(geometry);
    for (const Kind& k : kinds) {
      const std::string spin = k.kind == "Spin"              ? "spindens"
                               : k.kind == "MO" && openShell ? (k.beta ? "beta" : "alpha")
                                                             : "total";
      deck += dplot(g, spin, k.kind == "MO" ? std::to_string(k.orbital) : "", k.cube);
    }
    if (!openShell)
      deck += "esp\n  recalculate\n  range 0.2\n  probe 0.1\n  spacing 0.1\nend\ntask esp\n";
    std::ofstream(r.dir / "mol.nw") << deck;
    const platform::CapturedRun nw =
        platform::runCaptured("/usr/bin/nwchem", {"mol.nw"}, {}, r.dir);
    std::ofstream(r.dir / "mol.out") << nw.out;
    EXPECT_EQ(nw.exitCode, 0) << "NWChem failed, see " << r.dir / "mol.out";
    r.out = qm::nwchem::readNWChemOutput((r.dir / "mol.out").string());
    return r;
  }

  void compareCubes(const NWChemRun& r, const std::vector<Kind>& kinds, int heaviest) {
    const fs::path ours = r.dir / "ours";
    fs::create_directories(ours);
    qm::writePlotFiles(ours.string(), qm::nwchem::plotFilesOf(r.out));
    for (const Kind& k : kinds) {
      SCOPED_TRACE(k.cube);
      const fs::path peerCube = r.dir / "perm" / k.cube;
      ASSERT_TRUE(fs::exists(peerCube)) << "DPLOT wrote no " << peerCube;
      const Cube peer = readCube(peerCube.string());
      CubegenInput in;
      in.engine = "NWChem";
      in.functions = r.out.nbasis;
      in.coefficients = r.out.betaflag ? "for008alpha" : "for008";
      if (r.out.betaflag) in.betaCoefficients = "for008beta";
      in.kind = k.kind;
      in.orbital = k.orbital;
      in.beta = k.beta;
      in.alphaOccupied = r.out.homo;
      in.betaOccupied = r.out.homob;
      in.grid = peer.grid;
      in.output = "ours_" + k.cube;
      fileio::writeFileAtomically((ours / kCubegenInputName).string(), cubegenInputText(in));
      const platform::CapturedRun run =
          platform::runCaptured(fs::path(QV_PROGRAM_DIR) / "openCubegen", {}, {}, ours);
      ASSERT_EQ(run.exitCode, 0) << run.err;
      const Cube mine = readCube((ours / in.output).string());
      ASSERT_EQ(mine.values.size(), peer.values.size());
      // An orbital's sign is the engine's choice: NWChem's largest value sets it.
      std::size_t largest = 0;
      for (std::size_t i = 0; i < peer.values.size(); ++i)
        if (std::abs(peer.values[i]) > std::abs(peer.values[largest])) largest = i;
      const double sign =
          k.kind == "MO" && mine.values[largest] * peer.values[largest] < 0 ? -1 : 1;
      // The cube keeps five significant digits; for008 keeps the atoms to 1e-6 Å, which moves a
      // value by that times its slope, at most 2 Z |value| by Kato's cusp condition.
      const double rounding = std::sqrt(3.0) * 0.5e-6 * kAngstromToBohr * 2 * heaviest;
      int bad = 0;
      double worst = 0;
      // NWChem 7.0.2's DPLOT leaves the last line of its box, the points of the highest x and
      // y, at 0 in every cube it writes.
      const std::size_t unset = peer.values.size() - static_cast<std::size_t>(peer.grid.count[2]);
      for (std::size_t i = 0; i < unset; ++i) {
        const double diff = std::abs(sign * mine.values[i] - peer.values[i]);
        const double allowed =
            1e-4 * std::max(1.0, std::abs(peer.values[i])) + rounding * std::abs(peer.values[i]);
        worst = std::max(worst, diff / allowed);
        if (diff > allowed && ++bad <= 3)
          ADD_FAILURE() << "point " << i << ": ours " << sign * mine.values[i] << ", NWChem "
                        << peer.values[i];
      }
      EXPECT_EQ(bad, 0) << bad << " of " << unset << " points out, worst " << worst
                        << " of the allowed";
    }
  }

  // The esp module's points (mol.grid: count, then x, y, z in bohr and the potential a line);
  // every seventh is enough to see a wrong function.
  void comparePotential(const NWChemRun& r) {
    std::ifstream grid(r.dir / "perm" / "mol.grid");
    ASSERT_TRUE(grid) << "NWChem's esp wrote no " << r.dir / "perm" / "mol.grid";
    int count = 0;
    double unused = 0;
    grid >> count >> unused;
    ASSERT_GT(count, 10);
    const fs::path ours = r.dir / "esp";
    fs::create_directories(ours);
    qm::writePlotFiles(ours.string(), qm::nwchem::plotFilesOf(r.out));
    CubegenInput in;
    in.engine = "NWChem";
    in.functions = r.out.nbasis;
    in.kind = "ESP";
    in.alphaOccupied = r.out.homo;
    in.betaOccupied = r.out.homob;
    const Wavefunction w = readWavefunction(in, ours.string(), basisLibraryFolder());
    int bad = 0;
    for (int i = 0; i < count; ++i) {
      double x, y, z, v;
      ASSERT_TRUE(grid >> x >> y >> z >> v) << "point " << i + 1 << " of " << count;
      if (i % 7) continue;
      in.grid = Grid{};
      in.grid.origin[0] = x;
      in.grid.origin[1] = y;
      in.grid.origin[2] = z;
      const double mine = gridValues(in, w).front();
      if (std::abs(mine - v) > 1e-4 * std::max(1.0, std::abs(v)) && ++bad <= 3)
        ADD_FAILURE() << "potential at " << x << " " << y << " " << z << ": ours " << mine
                      << ", NWChem " << v;
    }
    EXPECT_EQ(bad, 0);
  }

  fs::path m_root;
};

TEST_P(NWChemBasisPeerTest, PureClosedAndCartesianOpenShellsMatchNWChem) {
  const Family& f = GetParam();
  const Molecules& mol = f.ecp ? kSecondRow : kFirstRow;
  // Half the electrons of the closed shell, less those of a core potential.
  const int homo = (mol.heavy[0] + 1 - mol.coreElectrons[0]) / 2;
  const std::vector<Kind> closedKinds = {{"MO", homo, false, "homo.cube"},
                                         {"MO", homo + 1, false, "lumo.cube"},
                                         {"Density", 0, false, "density.cube"}};
  const Member m = pickMember(f, mol.closed, true);
  ASSERT_FALSE(m.file.empty()) << "the library " << basisLibraryFolder() << " holds no " << f.name
                               << " basis set for " << mol.closed;
  RecordProperty("closed", m.name);
  SCOPED_TRACE(m.name + " (" + m.file + "), pure, " + std::to_string(m.functions) + " functions");
  const NWChemRun pure = run(m, "closed", mol.closed, true, false, closedKinds);
  EXPECT_EQ(pure.out.basisLabel, m.name);
  EXPECT_TRUE(pure.out.sphericalBasis);
  ASSERT_EQ(pure.out.homo, homo);
  compareCubes(pure, closedKinds, mol.heavy[0]);
  comparePotential(pure);

  // The radical: one more alpha than beta electron.
  const int beta = (mol.heavy[1] - mol.coreElectrons[1]) / 2, alpha = beta + 1;
  const std::vector<Kind> openKinds = {{"MO", alpha, false, "alpha.cube"},
                                       {"MO", beta, true, "beta.cube"},
                                       {"MO", beta + 1, true, "betalumo.cube"},
                                       {"Density", 0, false, "density.cube"},
                                       {"Spin", 0, false, "spin.cube"}};
  const Member c = pickMember(f, mol.open, false);
  ASSERT_FALSE(c.file.empty()) << "the library " << basisLibraryFolder() << " holds no " << f.name
                               << " basis set for " << mol.open;
  RecordProperty("open", c.name);
  SCOPED_TRACE(c.name + " (" + c.file + "), Cartesian, " + std::to_string(c.functions) +
               " functions");
  const NWChemRun cartesian = run(c, "open", mol.open, false, true, openKinds);
  EXPECT_FALSE(cartesian.out.sphericalBasis);
  ASSERT_EQ(cartesian.out.homo, alpha);
  ASSERT_EQ(cartesian.out.homob, beta);
  ASSERT_TRUE(cartesian.out.betaflag);
  compareCubes(cartesian, openKinds, mol.heavy[1]);
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, NWChemBasisPeerTest, ::testing::ValuesIn(libraryFamilies()),
                         [](const ::testing::TestParamInfo<Family>& i) {
                           std::string n;
                           for (const char c : std::string(i.param.name))
                             if (std::isalnum(static_cast<unsigned char>(c))) n += c;
                           // "midi" and "midi!" are two families.
                           return n + "_" + std::to_string(i.index);
                         });

}  // namespace
}  // namespace cubegen::testing
