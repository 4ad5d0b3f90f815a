// Checks the coordinate formats against Open Babel and RDKit: our perception of bonds and
// charges agrees with Open Babel's on the same XYZ files, the peers read what we write with
// the same atoms, and we read what Open Babel writes with the same atoms.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "conformer/formats/g98_format.h"
#include "conformer/formats/mdl_format.h"
#include "conformer/formats/mol2_format.h"
#include "conformer/formats/pdb_format.h"
#include "conformer/formats/xyz_format.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/molecule.h"
#include "conformer/model/text_parsing.h"
#include "platform/run_captured.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

namespace fs = std::filesystem;

const std::string kFixture = std::string(QV_TEST_DATA_DIR) + "/perception_peer.xyz";

// The process id keeps test runs that go on at the same time out of each other's files.
fs::path scratchFolder() {
  return fs::temp_directory_path() / ("qv_coordinate_peer_" + std::to_string(getpid()));
}
// Makes the folder on each call, which does nothing once it exists, so a caller can open the
// returned path for writing at once.
fs::path scratch(const std::string& name) {
  fs::create_directories(scratchFolder());
  return scratchFolder() / name;
}
// An environment is torn down once, after the last test, so the files of one test stay in place
// while the others run.
struct ScratchCleanup : ::testing::Environment {
  void TearDown() override { fs::remove_all(scratchFolder()); }
};
// The variable exists for its initialiser, which registers the clean-up before main starts the
// tests. GoogleTest takes ownership of the object, so it must not be deleted here.
[[maybe_unused]] const auto* const kCleanup =
    ::testing::AddGlobalTestEnvironment(new ScratchCleanup);

// Reads records until the stream itself fails. A null result is skipped and does not end the loop,
// so a format used here has to leave the stream failed once its input is used up.
std::vector<std::unique_ptr<Molecule>> readEvery(FileFormat& format, const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  EXPECT_TRUE(in) << file;
  std::vector<std::unique_ptr<Molecule>> molecules;
  while (in) {
    auto m = format.read(in);
    if (m) molecules.push_back(std::move(m));
  }
  return molecules;
}

// Open Babel converting a file; the result is read back with our reader of `format`.
std::vector<std::unique_ptr<Molecule>> throughOpenBabel(const fs::path& input, const char* from,
                                                        const char* to, FileFormat& format) {
  // The name depends on the input's stem and the target type alone: x.xyz and x.pdb both become
  // x_ob.sdf. A later conversion may overwrite an earlier one, which does no harm because the
  // molecules are read into memory before this function returns.
  const fs::path output = scratch(input.stem().string() + "_ob." + to);
  const auto run = platform::runCaptured(
      "/usr/bin/obabel",
      {std::string("-i") + from, input.string(), std::string("-o") + to, "-O", output.string()});
  // EXPECT and not ASSERT, because ASSERT needs a function returning void. After a failed run the
  // reading still goes on, and the callers' size checks stop the test.
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return readEvery(format, output);
}

using Connectivity = std::set<std::pair<unsigned, unsigned>>;
// The smaller index comes first, so a bond stored as 3-1 and one stored as 1-3 both give (1, 3).
// Bond orders are left out on purpose; bondOrders compares those.
Connectivity connectivity(const Molecule& m) {
  Connectivity pairs;
  for (const auto& b : m.getBonds()) {
    const unsigned i = b->getFirstAtom()->getIndex();
    const unsigned j = b->getSecondAtom()->getIndex();
    pairs.insert({std::min(i, j), std::max(i, j)});
  }
  return pairs;
}
// Counts how many bonds there are of each order, not where they lie. Two alternating forms of one
// ring, with single and double bonds swapped, therefore compare equal.
std::multiset<int> bondOrders(const Molecule& m) {
  std::multiset<int> orders;
  for (const auto& b : m.getBonds()) orders.insert(b->getType());
  return orders;
}
// Atomic numbers in atom order, so a reordering shows as well. The space keeps 1 followed by 6
// apart from 16.
std::string elements(const Molecule& m) {
  std::string text;
  for (const auto& a : m.getAtoms()) text += std::to_string(a->getElement()) + ' ';
  return text;
}

// Where our perception and Open Babel's are known to part, by the fixture's names.
struct Difference {
  const char* name;
  // When set, the bond orders are not compared; the elements and the connectivity still are.
  bool orders;
  // When set, the net charge of the molecule is not compared.
  bool charge;
  const char* reason;
};
// A charge-separated form changes the bond orders but not the net charge: S2+ with two O- sums to
// 0, as S(=O)=O does, so such rows excuse the orders alone. Tetramethylammonium is the reverse
// case, with the same bonds but another charge.
const Difference kDifferences[] = {
    {"carbon_dioxide", true, false,
     "a chain of linear atoms that no candidate graph reaches gets triple and single bonds "
     "from its first atom: [O+]#C[O-], where Open Babel has O=C=O"},
    {"nitrobenzene", true, false,
     "charge-separated nitro N+(=O)O-, where Open Babel has the five-valent N(=O)=O"},
    {"dimethyl_sulfoxide", true, false, "S+-O-, where Open Babel has S=O"},
    {"dimethyl_sulfone", true, false, "S2+ with two O-, where Open Babel has S(=O)=O"},
    {"trimethyl_phosphate", true, false, "P+-O-, where Open Babel has P=O"},
    {"trans_azobenzene", true, false,
     "Open Babel leaves N-N single on this geometry; the charge clean-up restores N=N"},
    {"tetramethylammonium", false, true,
     "Open Babel sets no charge on the four-bonded nitrogen of an XYZ file; ours is +1"},
};

TEST(CoordinatePeerTest, PerceptionAgreesWithOpenBabelOnXyzFixtures) {
  const auto ours = readEvery(FormatXYZ::instance(), kFixture);
  const auto theirs = throughOpenBabel(kFixture, "xyz", "sdf", MDLFormat::instance());
  // The fixed count catches a fixture that is read short. Both readings could lose the same
  // molecules and still agree in size.
  ASSERT_EQ(ours.size(), 18u);
  ASSERT_EQ(theirs.size(), ours.size());
  for (std::size_t k = 0; k < ours.size(); ++k) {
    const Molecule& a = *ours[k];
    const Molecule& b = *theirs[k];
    SCOPED_TRACE(a.getName());
    const Difference* known = nullptr;
    // Matched by the exact molecule name, so renaming a molecule in the fixture brings its full
    // comparison back.
    for (const Difference& d : kDifferences)
      if (a.getName() == d.name) known = &d;
    EXPECT_EQ(elements(a), elements(b));
    EXPECT_EQ(connectivity(a), connectivity(b));
    if (!known || !known->orders) {
      EXPECT_EQ(bondOrders(a), bondOrders(b));
    }
    if (!known || !known->charge) {
      EXPECT_EQ(a.getFormalCharge(), b.getFormalCharge());
    }
  }
}

// Element, position and formal charge of one atom.
struct AtomRow {
  int element = 0;
  Coordinate position;
  int charge = 0;
};
std::vector<AtomRow> atomRows(const Molecule& m) {
  std::vector<AtomRow> rows;
  for (const auto& a : m.getAtoms())
    rows.push_back({a->getElement(), a->getPosition(), a->getFormalCharge()});
  return rows;
}

// Positions agree to `tolerance` (the coarser file's last digit, rounding included).
void expectSameAtoms(const std::vector<AtomRow>& a, const std::vector<AtomRow>& b, double tolerance,
                     bool charges) {
  // Atoms are paired by position in the list, so the sizes must agree before the loop indexes
  // both. A failure here leaves this helper only; the calling test goes on.
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t k = 0; k < a.size(); ++k) {
    SCOPED_TRACE("atom " + std::to_string(k + 1));
    EXPECT_EQ(a[k].element, b[k].element);
    // The tolerance bounds the distance, not each coordinate. Rounding to 4 decimals moves a
    // coordinate by up to 0.00005 and a point by up to 0.00005 * sqrt(3), about 0.000087, which
    // fits in 1e-4. With the 3 decimals of a PDB file it is about 0.00087, which fits in 1e-3.
    EXPECT_LE(distance(a[k].position, b[k].position), tolerance);
    if (charges) {
      EXPECT_EQ(a[k].charge, b[k].charge);
    }
  }
}

// RDKit's reading of a PDB or MOL2 file: its atoms, and for MOL2 its bonds as "i-j:order".
struct RdkitView {
  std::vector<AtomRow> atoms;
  std::vector<double> partialCharges;
  std::set<std::string> bonds;
};
// Runs the Python script and parses what it prints: either "bond i j order", or an atom as six
// fields holding the element, x, y, z, the formal charge and the partial charge.
RdkitView rdkitView(const char* kind, const fs::path& file) {
  const auto run = platform::runCaptured(
      "/usr/bin/python3",
      {std::string(QV_TEST_DATA_DIR) + "/coordinate_peer.py", kind, file.string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  RdkitView view;
  std::istringstream lines(run.out);
  std::string line;
  while (safeGetline(lines, line)) {
    const StringTokenizer tokens(line, " ");
    if (tokens[0] == "bond") {
      view.bonds.insert(tokens[1] + "-" + tokens[2] + ":" + tokens[3]);
      continue;
    }
    AtomRow row;
    double x = 0, y = 0, z = 0, partial = 0;
    // The field count is tested first, so the later tokens are not touched on a short line.
    const bool ok = tokens.tokens.size() == 6 && parseInt(tokens[0], &row.element) &&
                    parseDouble(tokens[1], &x) && parseDouble(tokens[2], &y) &&
                    parseDouble(tokens[3], &z) && parseInt(tokens[4], &row.charge) &&
                    parseDouble(tokens[5], &partial);
    EXPECT_TRUE(ok) << line;
    row.position = {x, y, z};
    // A line that failed to parse is still added, so the atoms after it keep their index and the
    // two lists stay parallel.
    view.atoms.push_back(row);
    view.partialCharges.push_back(partial);
  }
  return view;
}

// Builds the same text as rdkitView, with atoms counted from 1 and the order written as a decimal:
// a double bond between indices 0 and 1 gives "1-2:2.0". The ends are not sorted, unlike in
// connectivity, so the peer must also keep the direction of each bond. An order of 1.5 would match
// nothing here.
std::set<std::string> bondTexts(const Molecule& m) {
  std::set<std::string> bonds;
  for (const auto& b : m.getBonds())
    bonds.insert(std::to_string(b->getFirstAtom()->getIndex() + 1) + "-" +
                 std::to_string(b->getSecondAtom()->getIndex() + 1) + ":" +
                 std::to_string(b->getType()) + ".0");
  return bonds;
}

TEST(CoordinatePeerTest, PeersReadTheFilesWeWrite) {
  const auto molecules = readEvery(FormatXYZ::instance(), kFixture);
  ASSERT_FALSE(molecules.empty());
  for (const auto& m : molecules) {
    SCOPED_TRACE(m->getName());
    const fs::path xyz = scratch(m->getName() + ".xyz");
    const fs::path pdb = scratch(m->getName() + ".pdb");
    {
      // Both streams live in this inner block, so they are flushed and closed before the peers
      // open the files.
      std::ofstream out(xyz);
      out.setf(std::ios_base::fixed);
      out.precision(5);
      FormatXYZ::instance().write(m.get(), out);
      std::ofstream outPdb(pdb);
      FormatPDB::instance().write(m.get(), outPdb);
    }
    const auto fromXyz = throughOpenBabel(xyz, "xyz", "sdf", MDLFormat::instance());
    ASSERT_EQ(fromXyz.size(), 1u);
    // An XYZ file states no charges, so those in the result are Open Babel's own inference and are
    // not compared. The PDB format has a field for them, and the checks below include it.
    expectSameAtoms(atomRows(*fromXyz[0]), atomRows(*m), 1e-4, false);
    const auto fromPdb = throughOpenBabel(pdb, "pdb", "sdf", MDLFormat::instance());
    ASSERT_EQ(fromPdb.size(), 1u);
    expectSameAtoms(atomRows(*fromPdb[0]), atomRows(*m), 1e-3, true);
    // Of RDKit's view just the atoms are used; the bonds of a PDB file are not compared.
    expectSameAtoms(rdkitView("pdb", pdb).atoms, atomRows(*m), 1e-3, true);
  }
}

TEST(CoordinatePeerTest, WeReadTheFilesOpenBabelWrites) {
  const auto molecules = readEvery(FormatXYZ::instance(), kFixture);
  const auto fromXyz = throughOpenBabel(kFixture, "xyz", "xyz", FormatXYZ::instance());
  // The k-th molecules are compared with each other, so a record that was dropped or split has to
  // stop the test here.
  ASSERT_EQ(fromXyz.size(), molecules.size());
  for (std::size_t k = 0; k < molecules.size(); ++k) {
    SCOPED_TRACE(molecules[k]->getName());
    expectSameAtoms(atomRows(*fromXyz[k]), atomRows(*molecules[k]), 1e-4, false);
  }
  // Open Babel writes one PDB model per molecule; take them one file at a time.
  for (const auto& m : molecules) {
    SCOPED_TRACE(m->getName());
    // The "_in" suffix keeps these files apart from those PeersReadTheFilesWeWrite leaves in the
    // same folder.
    const fs::path xyz = scratch(m->getName() + "_in.xyz");
    {
      std::ofstream out(xyz);
      out.setf(std::ios_base::fixed);
      out.precision(5);
      FormatXYZ::instance().write(m.get(), out);
    }
    const auto fromPdb = throughOpenBabel(xyz, "xyz", "pdb", FormatPDB::instance());
    ASSERT_EQ(fromPdb.size(), 1u);
    expectSameAtoms(atomRows(*fromPdb[0]), atomRows(*m), 1e-3, false);
  }
}

// Our MOL2 files carry SYBYL types and partial charges but no formal charges, so those are
// the peers' own inference and are not compared.
TEST(CoordinatePeerTest, PeersReadTheMol2FilesWeWrite) {
  auto molecules = readEvery(FormatXYZ::instance(), kFixture);
  ASSERT_FALSE(molecules.empty());
  for (const auto& m : molecules) {
    SCOPED_TRACE(m->getName());
    // Gives every atom its own charge, so that swapped or shifted values show: index 0 gets
    // -0.004, index 4 gets about 0 and index 5 gets 0.001.
    for (const auto& a : m->getAtoms())
      a->setPartialCharge(0.001 * static_cast<double>(a->getIndex() + 1) - 0.005);
    // One file per molecule: after a record without bonds Open Babel 3.1.1 takes the next one
    // for its bonds.
    const fs::path mol2 = scratch(m->getName() + ".mol2");
    {
      std::ofstream out(mol2);
      Mol2Format::instance().write(m.get(), out);
    }
    // Open Babel 3.1.1 reads no record without a BOND section, which a molecule without
    // bonds (isolated ions) does not get; RDKit reads it.
    if (m->getNumberOfBonds() > 0) {
      const auto fromMol2 = throughOpenBabel(mol2, "mol2", "sdf", MDLFormat::instance());
      ASSERT_EQ(fromMol2.size(), 1u);
      expectSameAtoms(atomRows(*fromMol2[0]), atomRows(*m), 1e-4, false);
      // Bond orders are left out for Open Babel; RDKit's are compared exactly below.
      EXPECT_EQ(connectivity(*fromMol2[0]), connectivity(*m));
    }
    const RdkitView rdkit = rdkitView("mol2", mol2);
    expectSameAtoms(rdkit.atoms, atomRows(*m), 1e-3, false);
    // The loop indexes the molecule by RDKit's count, so the two counts must agree first.
    ASSERT_EQ(rdkit.partialCharges.size(), m->getNumberOfAtoms());
    for (std::size_t k = 0; k < rdkit.partialCharges.size(); ++k)
      EXPECT_NEAR(rdkit.partialCharges[k], m->getAtom(k)->getPartialCharge(), 1e-6);
    EXPECT_EQ(rdkit.bonds, bondTexts(*m));
  }
}

TEST(CoordinatePeerTest, WeReadTheMol2FilesOpenBabelWrites) {
  const auto molecules = readEvery(FormatXYZ::instance(), kFixture);
  const auto fromMol2 = throughOpenBabel(kFixture, "xyz", "mol2", Mol2Format::instance());
  ASSERT_EQ(fromMol2.size(), molecules.size());
  for (std::size_t k = 0; k < molecules.size(); ++k) {
    SCOPED_TRACE(molecules[k]->getName());
    // Formal charges are not compared because a MOL2 file does not carry them.
    expectSameAtoms(atomRows(*fromMol2[k]), atomRows(*molecules[k]), 1e-4, false);
    EXPECT_EQ(connectivity(*fromMol2[k]), connectivity(*molecules[k]));
  }
}

TEST(CoordinatePeerTest, OpenBabelReadsOurGaussianFixtureToTheSameGeometry) {
  // Open Babel 3.1.1 crashes on logs with ghost atoms, so it gets the fixture without them.
  const fs::path log = std::string(QV_TEST_DATA_DIR) + "/water.log";
  const auto ours = readEvery(FormatG98::instance(), log);
  // The XYZ file between the programs holds only elements and positions, so the bonds and charges
  // of this side come from our own XYZ reader, working on the geometry Open Babel took from the
  // log.
  const auto theirs = throughOpenBabel(log, "g03", "xyz", FormatXYZ::instance());
  ASSERT_EQ(ours.size(), 1u);
  ASSERT_EQ(theirs.size(), 1u);
  expectSameAtoms(atomRows(*theirs[0]), atomRows(*ours[0]), 1e-4, true);
  EXPECT_EQ(connectivity(*theirs[0]), connectivity(*ours[0]));
}

}  // namespace
}  // namespace conformer::formats
