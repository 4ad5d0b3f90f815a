// openCubegen against NWChem's DPLOT and esp for every family of NWChem's basis-set library
// (the named ones, and the others by the first word of their files' names): for each family
// the member with the highest angular momentum up to g that holds the test molecule's elements,
// taken from the library folder itself, is run by NWChem under the name its own file gives it,
// pure on a closed shell and Cartesian on an open one, in the deck the setup dialog's values
// make and the input writer fills with the molecule; the suite reads each output with its
// NWChem reader and openCubegen grids the reader's plot files on DPLOT's points. A family with
// no member for the light molecules (one of heavier elements only) runs a lone atom of the
// lightest element it holds whole, with the core potential its file gives that element. The
// two runs of a family go side by side; the sweep prints the time it took.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <future>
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
#include "engines/qm/engine_inputs.h"
#include "engines/qm/library_core_potentials.h"
#include "engines/qm/nwchem/nwchem_cube.h"
#include "engines/qm/nwchem/nwchem_output.h"
#include "engines/qm/nwchem/nwchem_setup.h"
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
  int heavy[2];  // the atomic numbers of the closed and the open shell's heavy atom
};
constexpr Molecules kFirstRow = {"F 0.0213 -0.0147 0.0311\nH 0.5520 0.5890 0.6220\n",
                                 "O -0.0180 0.0240 -0.0120\nH 0.5440 0.5190 0.5910\n",
                                 {9, 8}};
constexpr Molecules kSecondRow = {"Cl 0.0213 -0.0147 0.0311\nH 0.7342 0.8561 0.8052\n",
                                  "S -0.0180 0.0240 -0.0120\nH 0.8012 0.6870 0.7764\n",
                                  {17, 16}};

// Whether a family's members take the heavy atom's core by a potential.
enum class Core {
  None,       // all electrons
  Potential,  // the members' files hold core potentials for the heavy atoms
  AsFiled,    // as the chosen member's file gives one for the element or not
};

// A family by the pattern of its members' file names in the library folder.
struct Family {
  const char* name;
  const char* files;  // regular expression over the library's file names
  Core core;
  int atom = 0;  // 0: the light molecules; else the atomic number of the lone atom run
};

const Family kFamilies[] = {
    {"Pople", R"((3-21|6-31|6-311)\+{0,2}g(s{1,2}|\d[a-z]+(_\d?[a-z]+)?)?)", Core::None},
    {"Dunning cc", R"(cc-pv[dtq56]z)", Core::None},
    {"Dunning aug-cc", R"(aug-cc-pv[dtq56]z)", Core::None},
    {"Ahlrichs def2", R"(def2-[a-z]+)", Core::None},
    {"ECP", R"([a-z0-9_-]+_ecp)", Core::Potential},
};

// The molecules a family is run with: a closed and an open shell, each its atoms (symbol and
// Å a line), charge and heavy atom.
struct Shells {
  std::string geometry[2];
  int charge[2] = {0, 0};
  int heavy[2] = {0, 0};
};

// A lone atom off every axis, for the families of heavier elements: the closed shell is the
// neutral atom or its cation, whichever has an even count of the electrons the core potential
// leaves (the anion for a lone electron), the open shell the other, a doublet.
Shells shellsOf(const Family& f, int core) {
  if (f.atom == 0) {
    const Molecules& m = f.core == Core::Potential ? kSecondRow : kFirstRow;
    return {{m.closed, m.open}, {0, 0}, {m.heavy[0], m.heavy[1]}};
  }
  const std::string atom = model::AtomicNumberToSymbol(f.atom) + " 0.0213 -0.0147 0.0311\n";
  const int electrons = f.atom - core;
  const int closed = electrons % 2 == 0 ? 0 : electrons > 1 ? 1 : -1;
  return {{atom, atom}, {closed, electrons % 2 == 0 ? 1 : 0}, {f.atom, f.atom}};
}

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

struct Member {
  std::string file, name;
  int core = 0;  // the heavy atom's electrons the member's core potential takes
  int highestL = -1;
  int functions = 0;  // of the molecule, pure or Cartesian as the run makes them
};

// The atomic numbers of a geometry's atoms.
std::vector<int> elementsOf(const std::string& geometry) {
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
// Why members were passed over, for the families the sweep cannot run.
struct Passed {
  int core = 0;        // a core potential where the family takes none, or none where it takes one
  int underscore = 0;  // named with an underscore, which NWChem reads as a blank
  int partial = 0;     // adds to another set, or a valence set without its core potential
  int large = 0;       // above g or more functions than the listing prints
  std::string unread;  // the first reason the basis reader gave for a set it could not take
};

Member pickMember(const Family& f, const std::string& geometry, bool spherical,
                  Passed* passed = nullptr) {
  Passed unused;
  Passed& why = passed ? *passed : unused;
  const std::regex pattern(f.files);
  const std::vector<int> atoms = elementsOf(geometry);
  Member best;
  for (const fs::directory_entry& e : fs::directory_iterator(basisLibraryFolder())) {
    const std::string file = e.path().filename().string();
    if (!e.is_regular_file() || !std::regex_match(file, pattern)) continue;
    // A family of core potentials takes the heavy atom's core; an all-electron one leaves it
    // whole.
    const std::map<int, int> cores = coreElectrons(basisLibraryFolder(), file);
    const int core = cores.count(atoms.front()) ? cores.at(atoms.front()) : 0;
    if ((f.core == Core::Potential && core == 0) || (f.core == Core::None && core > 0)) {
      ++why.core;
      continue;
    }
    std::map<int, std::vector<Shell>> shells;
    try {
      shells = readLibraryBasis(basisLibraryFolder(), file, atoms);
    } catch (const std::exception& error) {
      // Mostly a set that lacks one of the elements.
      if (why.unread.empty() && std::string(error.what()).find(" has no ") == std::string::npos)
        why.unread = error.what();
      continue;
    }
    Member m{file, realName(e.path()), core};
    // NWChem reads an underscore of a basis name as a blank, and then finds no such set.
    if (m.name.find('_') != std::string::npos) {
      ++why.underscore;
      continue;
    }
    // A set of its own, not one that adds to another: every atom has s functions, the heavy
    // atom p functions too and, with all its electrons, an s contraction for each shell of
    // its row and a p one for each but the first (a valence set meant for another file's core
    // potential has fewer, and NWChem's atomic guess fails on it).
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
      const int row = element <= 2    ? 1
                      : element <= 10 ? 2
                      : element <= 18 ? 3
                      : element <= 36 ? 4
                      : element <= 54 ? 5
                      : element <= 86 ? 6
                                      : 7;
      const bool allElectron = heavy && core == 0;
      whole = whole && sShells >= (allElectron ? row : 1) &&
              (!heavy || pShells >= (allElectron ? std::max(row - 1, 1) : 1));
    }
    if (!whole || m.highestL > 4 || m.functions > kPrintedCoefficients) {
      ++(whole ? why.large : why.partial);
      continue;
    }
    if (m.highestL > best.highestL || (m.highestL == best.highestL && m.functions < best.functions))
      best = m;
  }
  return best;
}

// The elements a library file has basis sets for ("basis "Rb_def2-SVP" SPHERICAL").
std::set<int> elementsFiled(const fs::path& file) {
  std::set<int> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    const std::size_t open = line.find('"'), underscore = line.find('_', open + 1);
    if (line.rfind("basis", 0) != 0 || open == std::string::npos || underscore == std::string::npos)
      continue;
    if (const int e = model::SymbolToAtomicNumber(line.substr(open + 1, underscore - open - 1)))
      out.insert(e);
  }
  return out;
}

// A family of the library with no member the sweep can run, and why.
struct LeftOut {
  std::string family, why;
};

std::vector<LeftOut>& leftOut() {
  static std::vector<LeftOut> families;
  return families;
}

// Whether the family has a member for both of its molecules (whose atoms do not depend on the
// core a member takes).
bool runnable(const Family& f) {
  const Shells shells = shellsOf(f, 0);
  return !pickMember(f, shells.geometry[0], true).file.empty() &&
         !pickMember(f, shells.geometry[1], false).file.empty();
}

// The families above, and every other family of the library folder itself: its files outside
// those, grouped by the first word of their names ("pcseg", "sto", "lanl2dz"), so that a
// family the list does not name is run all the same: on the light molecules where it has
// members for them, else on a lone atom of the lightest element it holds whole.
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
    std::set<int> elements;
    for (const std::string& file : files) {
      pattern += (pattern.empty() ? "" : "|") +
                 std::regex_replace(file, std::regex(R"([.^$|()\[\]{}*+?\\!])"), R"(\$&)");
      const std::set<int> filed = elementsFiled(fs::path(basisLibraryFolder()) / file);
      elements.insert(filed.begin(), filed.end());
    }
    texts.push_back(word);
    const char* name = texts.back().c_str();
    texts.push_back(pattern);
    Family family{name, texts.back().c_str(), Core::None};
    if (runnable(family)) {
      out.push_back(family);
      continue;
    }
    // Heavier elements only, or no first-row set whole: the lightest element it runs alone.
    family.core = Core::AsFiled;
    Passed why;
    for (const int element : elements) {
      family.atom = element;
      if (runnable(family)) break;
      // The pure and the Cartesian run each need a member; a set may fit only pure.
      const Shells probe = shellsOf(family, 0);
      if (!pickMember(family, probe.geometry[0], true, &why).file.empty())
        (void)pickMember(family, probe.geometry[1], false, &why);
      family.atom = 0;
    }
    if (family.atom != 0) {
      out.push_back(family);
      continue;
    }
    // Sets that add to another (polarization, diffuse, fitting functions), sets NWChem cannot
    // be given by name, sets of more functions than the listing prints.
    leftOut().push_back(
        {word, "no member runs one of its " + std::to_string(elements.size()) +
                   " elements alone; of the sets tried, " + std::to_string(why.partial) +
                   " add to another set or lack their core potential, " +
                   std::to_string(why.large) + " go above g or " +
                   std::to_string(kPrintedCoefficients) + " functions, " +
                   std::to_string(why.underscore) + " have a name NWChem reads otherwise" +
                   (why.unread.empty() ? "" : "; unread: " + why.unread)});
  }
  return out;
}

// A box about the molecule with axes of different point counts, so no two can be mixed up.
Grid gridFor(const char* geometry) {
  return gridAbout(geometry, 3.5, {22, 24, 20});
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
  std::string cube;             // DPLOT's output
  std::string folder = "perm";  // of the run's folder, which DPLOT writes it into
};

struct NWChemRun {
  fs::path dir;
  qm::nwchem::NWChemOutput out;
};

// The shipped element table, which the NWChem reader names the atoms by.
class NWChemBasisPeerTest : public fileio::testing::FileioTest,
                            public ::testing::WithParamInterface<Family> {
 protected:
  // The sweep's time, against CI's budget, and the families it could not run, said at its end.
  static void SetUpTestSuite() { s_start = std::chrono::steady_clock::now(); }
  static void TearDownTestSuite() {
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - s_start;
    std::printf("[ sweep    ] the basis families took %.0f s\n", took.count());
    for (const LeftOut& l : leftOut())
      std::printf("[ not run  ] family %s: %s\n", l.family.c_str(), l.why.c_str());
  }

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

  // The deck of a run of NWChem on a molecule with the member's basis, made as a user makes
  // it: the setup dialog's values built into a deck (the set in the Basis box where its library
  // file gives the run's kind of functions, else in a BASIS block of the other settings, as a
  // read-back deck leaves it; the heavy atom's core potential there too), the atoms kept where they
  // are written so that DPLOT's box is the one made here, and the input writer filling in the
  // molecule, with DPLOT for each kind and, on a closed shell, the esp module's potential in the
  // text after it.
  fs::path prepare(const Member& m, const std::string& tag, const std::string& geometry, int charge,
                   bool spherical, bool openShell, const std::vector<Kind>& kinds) {
    const fs::path dir = m_root / tag;
    fs::remove_all(dir);
    fs::create_directories(dir / "perm");
    fs::create_directories(dir / "scratch");
    qm::nwchem::NWChemSetup d;
    d.EditTitle = GetParam().name;
    d.ComboBoxCharge = std::to_string(charge);
    // Hartree-Fock through the DFT module, which prints every coefficient of every orbital
    // when its threshold is 0.
    d.ComboBoxTaskTheory = "dft";
    d.ComboBoxTaskOperation = "energy";
    d.ComboBoxExchange = "hfexch";
    const std::string name = qm::nwchem::libraryBasisName(m.name);
    std::string other =
        "memory total 400 mb\npermanent_dir ./perm\nscratch_dir ./scratch\n"
        "set movecs:tanalyze 0.0\nDFT\n  print \"final vectors analysis\"\n  iterations 100\nEND\n";
    // The Basis box writes the set as its library file gives it; the other kind of functions
    // goes in a BASIS block of its own.
    if (spherical == qm::librarySetIsSpherical(basisLibraryFolder(), m.file))
      d.ComboBoxBasis = m.name;
    else
      other += std::string(spherical ? "BASIS spherical" : "BASIS cartesian") + "\n  * library " +
               name + "\nEND\n";
    const std::string heavy = geometry.substr(0, geometry.find(' '));
    // The core potential of the heavy atom only: the file has none for hydrogen. A valence set
    // whose cores stand in another file (def2's def2-ecp) takes them from there.
    if (m.core > 0)
      other += "ECP\n  " + heavy + " library " +
               qm::nwchem::libraryBasisName(
                   qm::libraryCorePotentials(basisLibraryFolder(), m.file).name) +
               "\nEND\n";
    d.MemoOtherSettings = std::regex_replace(other, std::regex("\n"), "\r\n");
    qm::nwchem::UpdateTheoryGroups(d);
    std::string head = qm::nwchem::buildNWChemDeck(d);
    head.replace(head.find("GEOMETRY\r\n"), 8,
                 "GEOMETRY units angstrom noautosym nocenter noautoz");
    fileio::MoleculeData molecule;
    molecule.title = d.EditTitle;
    molecule.charge = charge;
    molecule.multiplicity = openShell ? 2 : 1;
    std::istringstream atoms(geometry);
    fileio::MoleculeAtom a;
    for (std::string symbol; atoms >> symbol >> a.x >> a.y >> a.z;) {
      a.symbol = symbol;
      a.element = model::SymbolToAtomicNumber(symbol);
      molecule.atoms.push_back(a);
    }
    std::string tail;
    const Grid g = gridFor(geometry.c_str());
    for (const Kind& k : kinds) {
      const std::string spin = k.kind == "Spin"              ? "spindens"
                               : k.kind == "MO" && openShell ? (k.beta ? "beta" : "alpha")
                                                             : "total";
      tail += dplot(g, spin, k.kind == "MO" ? std::to_string(k.orbital) : "", k.cube);
    }
    // NWChem 7.0.2's esp module stops on a lone atom (SIGFPE in its charge fit).
    if (!openShell && molecule.atoms.size() > 1)
      tail += "esp\n  recalculate\n  range 0.2\n  probe 0.1\n  spacing 0.1\nend\ntask esp\n";
    qm::QmInputSettings settings;
    settings.head = head;
    settings.tail = tail;
    qm::writeNwchemInput(molecule, settings, (dir / "mol.nw").string());
    return dir;
  }

  // NWChem on the decks, side by side, and their outputs read.
  // NWChem on the decks (`deck` in each folder), side by side; the listing of each goes to
  // its folder's mol.out.
  static void runNWChem(const std::vector<fs::path>& dirs, const std::string& deck) {
    std::vector<std::future<platform::CapturedRun>> runs;
    for (const fs::path& dir : dirs)
      runs.push_back(std::async(std::launch::async, [dir, deck] {
        return platform::runCaptured("/usr/bin/nwchem", {deck}, {}, dir);
      }));
    for (std::size_t i = 0; i < dirs.size(); ++i) {
      platform::CapturedRun nw = runs[i].get();
      // A run that printed nothing at all never read its deck (once in a few hundred runs on a
      // loaded machine, NWChem left at start with exit code 1): it is said, and run again.
      if (nw.exitCode != 0 && nw.out.empty()) {
        std::printf("[ again    ] NWChem printed nothing in %s (exit code %d): %s\n",
                    dirs[i].c_str(), nw.exitCode, nw.err.c_str());
        nw = platform::runCaptured("/usr/bin/nwchem", {deck}, {}, dirs[i]);
      }
      std::ofstream(dirs[i] / "mol.out") << nw.out;
      EXPECT_EQ(nw.exitCode, 0) << "NWChem failed, see " << dirs[i] / "mol.out"
                                << "\n"
                                << nw.err;
    }
  }

  // The runs of the decks, their outputs read.
  static std::vector<NWChemRun> run(const std::vector<fs::path>& dirs) {
    runNWChem(dirs, "mol.nw");
    std::vector<NWChemRun> out;
    for (const fs::path& dir : dirs)
      out.push_back({dir, qm::nwchem::readNWChemOutput((dir / "mol.out").string())});
    return out;
  }

  // The cube generator's own DPLOT deck for a run, as the MO plot window has it made: the
  // atoms, basis name and pure or Cartesian functions as the NWChem reader took them from the
  // output, run beside the run's vectors in a folder of its own; the kind it shows.
  fs::path prepareCube(const NWChemRun& r, const qm::nwchem::CubeSettings& settings) {
    const fs::path dir = r.dir / "cube";
    fs::create_directories(dir);
    fs::copy_file(r.dir / "perm" / "mol.movecs", dir / "mol.movecs",
                  fs::copy_options::overwrite_existing);
    std::ofstream(dir / "nwCubeGen.nw") << qm::nwchem::cubeInput(
        r.out.atoms, settings, r.out.basisLabel, "mol", r.out.sphericalBasis);
    return dir;
  }

  void compareCubes(const NWChemRun& r, const std::vector<Kind>& kinds, int heaviest) {
    const fs::path ours = r.dir / "ours";
    fs::create_directories(ours);
    qm::writePlotFiles(ours.string(), qm::nwchem::plotFilesOf(r.out));
    for (const Kind& k : kinds) {
      SCOPED_TRACE(k.cube);
      const fs::path peerCube = r.dir / k.folder / k.cube;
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
      in.output = "ours_" + k.folder + "_" + k.cube;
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
  static inline std::chrono::steady_clock::time_point s_start;
};

// The electrons of a geometry's atoms, less a core potential's of its heavy atom and a charge.
int electronsOf(const std::string& geometry, int core, int charge) {
  int out = -core - charge;
  for (const int element : elementsOf(geometry)) out += element;
  return out;
}

TEST_P(NWChemBasisPeerTest, PureClosedAndCartesianOpenShellsMatchNWChem) {
  const Family& f = GetParam();
  const Shells atoms = shellsOf(f, 0);
  const Member m = pickMember(f, atoms.geometry[0], true);
  ASSERT_FALSE(m.file.empty()) << "the library " << basisLibraryFolder() << " holds no " << f.name
                               << " basis set for " << atoms.geometry[0];
  const Member c = pickMember(f, atoms.geometry[1], false);
  ASSERT_FALSE(c.file.empty()) << "the library " << basisLibraryFolder() << " holds no " << f.name
                               << " basis set for " << atoms.geometry[1];
  // The charges of a lone atom follow the electrons its member's core potential leaves.
  const Shells closed = shellsOf(f, m.core), open = shellsOf(f, c.core);
  RecordProperty("closed", m.name);
  RecordProperty("open", c.name);
  // Half the electrons of the closed shell; the radical has one more alpha than beta electron.
  const int homo = electronsOf(closed.geometry[0], m.core, closed.charge[0]) / 2;
  const int beta = electronsOf(open.geometry[1], c.core, open.charge[1]) / 2, alpha = beta + 1;
  const std::vector<Kind> closedKinds = {{"MO", homo, false, "homo.cube"},
                                         {"MO", homo + 1, false, "lumo.cube"},
                                         {"Density", 0, false, "density.cube"}};
  std::vector<Kind> openKinds = {{"MO", alpha, false, "alpha.cube"},
                                 {"MO", beta + 1, true, "betalumo.cube"},
                                 {"Density", 0, false, "density.cube"},
                                 {"Spin", 0, false, "spin.cube"}};
  // A lone valence electron leaves no beta orbital occupied.
  if (beta > 0) openKinds.push_back({"MO", beta, true, "beta.cube"});
  const std::vector<NWChemRun> runs =
      run({prepare(m, "closed", closed.geometry[0], closed.charge[0], true, false, closedKinds),
           prepare(c, "open", open.geometry[1], open.charge[1], false, true, openKinds)});
  // The cube generator's decks on the same vectors: the closed shell's highest orbital, pure,
  // and the radical's density, Cartesian.
  qm::nwchem::CubeSettings orbital, density;
  orbital.orbital = homo;
  orbital.points = 24;
  density.kind = "Density";
  density.points = 24;
  runNWChem({prepareCube(runs[0], orbital), prepareCube(runs[1], density)}, "nwCubeGen.nw");
  {
    SCOPED_TRACE(m.name + " (" + m.file + "), pure, " + std::to_string(m.functions) +
                 " functions, " + closed.geometry[0]);
    const NWChemRun& pure = runs[0];
    EXPECT_EQ(pure.out.basisLabel, m.name);
    EXPECT_TRUE(pure.out.sphericalBasis);
    // NWChem's count of functions: the pure ones of each shell, wherever the deck asked for them.
    EXPECT_EQ(pure.out.nbasis, m.functions);
    ASSERT_EQ(pure.out.homo, homo);
    compareCubes(pure, closedKinds, closed.heavy[0]);
    compareCubes(pure, {{"MO", homo, false, "quorva_temp.cube", "cube"}}, closed.heavy[0]);
    if (elementsOf(closed.geometry[0]).size() > 1) comparePotential(pure);
  }
  SCOPED_TRACE(c.name + " (" + c.file + "), Cartesian, " + std::to_string(c.functions) +
               " functions, " + open.geometry[1]);
  const NWChemRun& cartesian = runs[1];
  EXPECT_EQ(cartesian.out.basisLabel, c.name);
  EXPECT_FALSE(cartesian.out.sphericalBasis);
  EXPECT_EQ(cartesian.out.nbasis, c.functions);
  ASSERT_EQ(cartesian.out.homo, alpha);
  ASSERT_EQ(cartesian.out.homob, beta);
  ASSERT_TRUE(cartesian.out.betaflag);
  compareCubes(cartesian, openKinds, open.heavy[1]);
  compareCubes(cartesian, {{"Density", 0, false, "quorva_temp.cube", "cube"}}, open.heavy[1]);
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
