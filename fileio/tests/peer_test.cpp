// Our structure files against Open Babel (obabel) and RDKit: they read what we write with
// the same atoms, bonds and charges, and we read what Open Babel writes.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

#include "fileio/central_io.h"
#include "fileio/forms/main_molecule_doors.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/mol2_format.h"
#include "fileio/pdb_format.h"
#include "fileio/sdf_format.h"
#include "fileio/tests/fileio_fixture.h"
#include "fileio/xyz_format.h"
#include "model/tests/molecule_values.h"
#include "platform/run_captured.h"

namespace fileio {
namespace {

using model::testing::TempDir;

using BondSet = std::set<std::tuple<int, int, int>>;

BondSet bondSet(const MoleculeData& m, bool withOrder) {
  BondSet out;
  for (const MoleculeBond& b : m.bonds)
    out.emplace(std::min(b.atom1, b.atom2), std::max(b.atom1, b.atom2), withOrder ? b.type : 0);
  return out;
}

// RDKit reads the SD file at path, which must hold one record, prints its atom count, bond
// count and total charge, then runs the lines of more with the molecule as m.
platform::CapturedRun rdkitReadsOneRecord(const std::string& path, const std::string& more) {
  const std::string script =
      "import sys\n"
      "from rdkit import Chem\n"
      "ms = [m for m in Chem.SDMolSupplier(sys.argv[1], removeHs=False)]\n"
      "assert len(ms) == 1 and ms[0] is not None\n"
      "m = ms[0]\n"
      "print(m.GetNumAtoms(), m.GetNumBonds(), Chem.GetFormalCharge(m))\n" +
      more;
  return platform::runCaptured("/usr/bin/python3", {"-c", script, path});
}

class PeerTest : public testing::FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    // Protonated aminoacetaldehyde: a double bond, and the charge +1 on the nitrogen.
    m_molecule = model::testing::moleculeOf({{"N", 7, 0, 0, 0},
                                             {"C", 6, 1.49, 0, 0},
                                             {"C", 6, 2.0, 1.42, 0},
                                             {"O", 8, 3.2, 1.6, 0},
                                             {"H", 1, -0.35, 0.95, 0},
                                             {"H", 1, -0.35, -0.48, 0.82},
                                             {"H", 1, -0.35, -0.48, -0.82},
                                             {"H", 1, 1.85, -0.51, 0.89},
                                             {"H", 1, 1.85, -0.51, -0.89},
                                             {"H", 1, 1.3, 2.28, 0}});
    m_molecule.title = "aminoacetaldehyde";
    m_molecule.multiplicity = 1;
    m_molecule.atoms[0].charge = 1;
    m_molecule.atoms[0].formalCharge = 1;
    m_molecule.hasCharges = true;
    m_molecule.bonds = {{1, 2, 1}, {2, 3, 1}, {3, 4, 2}, {1, 5, 1}, {1, 6, 1},
                        {1, 7, 1}, {2, 8, 1}, {2, 9, 1}, {3, 10, 1}};
  }
  // obabel converts the file to the format; the output file, or a failure naming the run.
  std::string obabel(const std::string& input, const std::string& format) {
    const std::string output = m_dir.file("ob." + format);
    const platform::CapturedRun run =
        platform::runCaptured("/usr/bin/obabel", {input, "-o" + format, "-O", output});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("1 molecule converted"), std::string::npos) << run.err;
    return output;
  }
  MoleculeData m_molecule;
};

TEST_F(PeerTest, OpenBabelReadsOurFilesWithTheSameAtomsBondsAndCharges) {
  const struct {
    const char* format;
    std::string text;
    bool bondOrders;
    bool charges;
  } cases[] = {
      {"mol2", mol2Text(m_molecule), true, true},
      {"sdf", sdfRecordText(m_molecule, true), true, true},
      {"pdb", pdbText(m_molecule), true, true},
      {"xyz", xyzText(m_molecule), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    const std::string ours = m_dir.write(std::string("ours.") + c.format, c.text);
    // Open Babel's output is read back by our readers, which the other tests check; MOL2
    // holds partial charges, which Open Babel keeps only in MOL2 files.
    const std::string ext = c.format;
    const std::vector<MoleculeData> back = ext == "mol2"
                                               ? std::vector{readMol2File(obabel(ours, "mol2"))}
                                               : readSdfFile(obabel(ours, "sdf"));
    ASSERT_EQ(back.size(), 1u);
    expectSameAtoms(back[0], m_molecule, 1e-3);
    EXPECT_EQ(bondSet(back[0], c.bondOrders), bondSet(m_molecule, c.bondOrders));
    if (c.charges) {
      for (std::size_t i = 0; i < back[0].atoms.size(); ++i) {
        EXPECT_EQ(back[0].atoms[i].formalCharge, m_molecule.atoms[i].formalCharge)
            << "atom " << i + 1;
        if (ext == "mol2") {
          EXPECT_EQ(back[0].atoms[i].charge, m_molecule.atoms[i].charge) << "atom " << i + 1;
        }
      }
    }
  }
}

TEST_F(PeerTest, WeReadWhatOpenBabelWrites) {
  const std::string ours = m_dir.write("ours.sdf", sdfRecordText(m_molecule, true));
  for (const char* format : {"mol2", "sdf", "pdb", "xyz"}) {
    SCOPED_TRACE(format);
    const std::string theirs = obabel(ours, format);
    const std::string ext = format;
    MoleculeData m;
    if (ext == "mol2") m = readMol2File(theirs);
    if (ext == "sdf") m = readSdfFile(theirs).at(0);
    if (ext == "pdb") m = readPdbFile(theirs);
    if (ext == "xyz") m = readXyzFile(theirs);
    expectSameAtoms(m, m_molecule, 1e-3);
    if (ext != "xyz") {
      EXPECT_EQ(bondSet(m, ext != "pdb"), bondSet(m_molecule, ext != "pdb"));
    }
    if (ext == "sdf") {
      EXPECT_EQ(m.atoms[0].formalCharge, 1);
    }
  }
}

TEST_F(PeerTest, RdkitReadsOurSdf) {
  std::ostringstream sd;
  WriteSDFRecord(sd, m_molecule);
  const platform::CapturedRun run = rdkitReadsOneRecord(
      m_dir.write("ours.sdf", sd.str()),
      "print(' '.join(str(a.GetFormalCharge()) for a in m.GetAtoms()))\n"
      "print(' '.join('%d-%d:%d' % (b.GetBeginAtomIdx() + 1, b.GetEndAtomIdx() + 1,\n"
      "               int(b.GetBondTypeAsDouble())) for b in m.GetBonds()))\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "10 9 1\n1 0 0 0 0 0 0 0 0 0\n"
            "1-2:1 2-3:1 3-4:2 1-5:1 1-6:1 1-7:1 2-8:1 2-9:1 3-10:1\n");
}

// A molecule too wide for the V2000 columns goes out as a V3000 record, which RDKit reads
// with the same atoms, bonds and charge.
TEST_F(PeerTest, RdkitReadsOurV3000Records) {
  m_molecule.atoms[0].x = -123456.789;
  std::ostringstream sd;
  WriteSDFRecord(sd, m_molecule);
  ASSERT_NE(sd.str().find(" V3000\n"), std::string::npos);
  const platform::CapturedRun run = rdkitReadsOneRecord(
      m_dir.write("wide.sdf", sd.str()), "print('%.3f' % m.GetConformer().GetAtomPosition(0).x)\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "10 9 1\n-123456.789\n");
}

// The file with every partial charge 0: Open Babel's MOL2 writer always writes Gasteiger
// charges, which the formal charges must survive beside.
std::string withoutPartialCharges(const std::string& text) {
  std::istringstream in(text);
  std::string out;
  bool atoms = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("@<TRIPOS>", 0) == 0)
      atoms = line == "@<TRIPOS>ATOM";
    else if (atoms && !line.empty())
      line = line.substr(0, line.find_last_of(' ') + 1) + "0.0000";
    out += line + "\n";
  }
  return out;
}

// The molecule of the SMILES as Open Babel writes it in MOL2 (with hydrogens, the partial
// charges set to 0), read by us and
// saved as SDF and PDB; the script gets the SMILES, the SDF and the PDB file and prints three
// lines: what the SMILES gives, then what each of our files gives.
std::array<std::string, 3> throughOurFiles(TempDir& dir, const std::string& smile,
                                           const std::string& script) {
  const std::string input = dir.file("ob.mol2");
  const platform::CapturedRun babel = platform::runCaptured(
      "/usr/bin/obabel", {"-:" + smile, "-h", "--gen2d", "-omol2", "-O", input});
  EXPECT_EQ(babel.exitCode, 0) << babel.err;
  dir.write("ob.mol2", withoutPartialCharges(TempDir::read(input)));
  readMOL2(input);
  const std::string sdf = dir.file("ours.sdf"), pdb = dir.file("ours.pdb");
  {
    std::ofstream out(sdf);
    WriteSDFRecord(out);
  }
  savepdb(pdb);
  const platform::CapturedRun run = platform::runCaptured(
      "/usr/bin/python3", {"-c", "import sys\nfrom rdkit import Chem\n" + script, smile, sdf, pdb});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::istringstream lines(run.out);
  std::array<std::string, 3> out;
  for (auto& line : out) std::getline(lines, line);
  return out;
}

// RDKit reads our files as it reads the SMILES: the lines must agree.
void expectAlike(const std::array<std::string, 3>& lines) {
  EXPECT_FALSE(lines[0].empty());
  EXPECT_EQ(lines[1], lines[0]) << "SDF";
  EXPECT_EQ(lines[2], lines[0]) << "PDB";
}

const char* const kReadOurFiles =
    "print(show(Chem.AddHs(Chem.MolFromSmiles(sys.argv[1]))))\n"
    "print(show(Chem.MolFromMolFile(sys.argv[2], removeHs=False)))\n"
    "print(show(Chem.MolFromPDBFile(sys.argv[3], removeHs=False, proximityBonding=False)))\n";

// Charged molecules keep their formal charges.
TEST_F(PeerTest, FormalChargesOfOpenBabelMol2SurviveInOurSdfAndPdb) {
  const char* const smiles[] = {
      "C[NH3+]",          "C[N+](C)(C)C",        "[NH4+]",
      "CC(=O)[O-]",       "[O-]C(=O)CC(=O)[O-]", "c1ccccc1C(=O)[O-]",
      "C[S+](C)C",        "C[N+](=O)[O-]",       "c1ccccc1[N+](=O)[O-]",
      "[NH3+]CC(=O)[O-]", "CC([NH3+])C(=O)[O-]", "[NH3+]CCCC[C@H]([NH3+])C(=O)[O-]",
      "C[P+](C)(C)C",
  };
  // The charges of the SMILES with hydrogens added (Open Babel and RDKit both put them
  // behind the other atoms), and those of each file.
  const std::string script =
      "def show(m):\n"
      "    return ' '.join(str(a.GetFormalCharge()) for a in m.GetAtoms())\n" +
      std::string(kReadOurFiles);
  for (const char* smile : smiles) {
    SCOPED_TRACE(smile);
    expectAlike(throughOurFiles(m_dir, smile, script));
  }
}

// Open Babel's charges of acetate beside a sodium whose line was given +1: we read the charges
// Open Babel reads (it writes them back in PQR), the file's total stays 0, the formal too.
TEST_F(PeerTest, PartialChargesOfAChargedMol2StayAsTheFileGivesThem) {
  const std::string path = m_dir.file("salt.mol2");
  const platform::CapturedRun babel = platform::runCaptured(
      "/usr/bin/obabel", {"-:CC(=O)[O-].[Na+]", "-h", "--gen2d", "-omol2", "-O", path});
  ASSERT_EQ(babel.exitCode, 0) << babel.err;
  std::string text = TempDir::read(path);
  const std::size_t sodium = text.find(" Na ");
  ASSERT_NE(sodium, std::string::npos) << text;
  const std::size_t end = text.find('\n', sodium);
  const std::size_t last = text.find_last_of(' ', end) + 1;
  text.replace(last, end - last, "1.0000");
  m_dir.write("salt.mol2", text);
  const MoleculeData m = readMol2File(path);
  const platform::CapturedRun pqr =
      platform::runCaptured("/usr/bin/obabel", {"-imol2", path, "-opqr"});
  ASSERT_EQ(pqr.exitCode, 0) << pqr.err;
  std::vector<double> theirs;
  std::istringstream lines(pqr.out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::vector<std::string> f;
    for (std::string w; fields >> w;) f.push_back(w);
    if (f.size() >= 10 && f[0] == "ATOM") theirs.push_back(std::stod(f[9]));
  }
  ASSERT_EQ(m.atoms.size(), 8u);
  ASSERT_EQ(theirs.size(), 8u) << pqr.out;
  double total = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_NEAR(m.atoms[i].charge, theirs[i], 1e-4) << "atom " << i + 1;
    total += m.atoms[i].charge;
  }
  EXPECT_NEAR(total, 0, 1e-4);
  EXPECT_EQ(m.atoms[4].symbol, "Na");
  EXPECT_EQ(m.atoms[4].charge, 1.0);
  EXPECT_EQ(m.charge, 0);
}

// Aromatic rings stay aromatic: RDKit gives the same canonical SMILES.
TEST_F(PeerTest, AromaticRingsOfOpenBabelMol2StayAromaticInOurSdfAndPdb) {
  const char* const smiles[] = {
      "c1ccccc1", "Cc1ccccc1", "c1ccc2ccccc2c1", "c1ccncc1",         "c1cc[nH]c1",
      "c1ccoc1",  "c1ccsc1",   "Oc1ccccc1",      "c1ccc2[nH]ccc2c1", "c1ccc(-c2ccccc2)cc1"};
  const std::string script =
      "def show(m):\n"
      "    return Chem.MolToSmiles(Chem.RemoveHs(m))\n" +
      std::string(kReadOurFiles);
  for (const char* smile : smiles) {
    SCOPED_TRACE(smile);
    expectAlike(throughOurFiles(m_dir, smile, script));
  }
}

// gemmi's view of a PDB file: one line per atom site with what a refinement gave it.
std::string gemmiAtomSites(const std::string& path) {
  const platform::CapturedRun run = platform::runCaptured(
      "/usr/bin/python3",
      {"-c",
       "import sys, gemmi\n"
       "st = gemmi.read_structure(sys.argv[1])\n"
       "for ch in st[0]:\n"
       "  for r in ch:\n"
       "    for a in r:\n"
       "      print(ch.name, r.name, r.seqid.num, r.segment, a.name, a.element.name, a.charge,\n"
       "            '%.2f %.2f' % (a.occ, a.b_iso))\n",
       path});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return run.out;
}

// Opened and saved again, a refined structure keeps each atom's occupancy, temperature
// factor, segment, element and charge as gemmi reads them from the original.
TEST_F(PeerTest, APdbSavedFromAnOpenedOneKeepsWhatGemmiReadsInIt) {
  const std::string original = std::string(QV_TEST_DATA_DIR) + "/pept_three_residues.pdb";
  const std::string theirs = gemmiAtomSites(original);
  ASSERT_NE(theirs.find("E ASP 1 E OD2 O -1 0.50 39.28"), std::string::npos) << theirs;
  ASSERT_TRUE(readMolecule(model::ReadInput(original)));
  const std::string saved = m_dir.file("saved.pdb");
  savepdb(saved);
  EXPECT_EQ(gemmiAtomSites(saved), theirs);
}

}  // namespace
}  // namespace fileio
