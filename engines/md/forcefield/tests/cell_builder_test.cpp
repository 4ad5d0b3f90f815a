#include "engines/md/forcefield/cell_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engines/md/forcefield/forms/cell_build_commit.h"
#include "engines/md/forcefield/mol_ff_list.h"
#include "engines/md/forcefield/tests/forcefield_fixture.h"
#include "engines/md/forcefield/work_files.h"
#include "fileio/mol2_format.h"
#include "fileio/molecule_data.h"
#include "model/file_error.h"
#include "model/store_snapshot.h"

namespace forcefield {
namespace {

using forcefield::testing::thrownTexts;

using testing::ForceFieldTest;

class CellBuilderTest : public ForceFieldTest {
 protected:
  static TMDMol mol2Species(const std::string& count, bool random, int sites = 8) {
    TMDMol m;
    m.Name = "urea.mol2";
    m.Filename = "/data/my mols/urea.mol2";
    m.Nmol = count;
    m.Nsite = std::to_string(sites);
    m.bInsertRandom = random;
    for (int i = 0; i < sites; ++i) m.dCharge.Add(0.1 * i);
    return m;
  }
  // Whether every wanted line appears, in this order, among the lines.
  static ::testing::AssertionResult containsInOrder(const std::vector<std::string>& lines,
                                                    const std::vector<std::string>& wanted) {
    std::size_t at = 0;
    for (const std::string& w : wanted) {
      while (at < lines.size() && lines[at] != w) ++at;
      if (at == lines.size())
        return ::testing::AssertionFailure() << "missing or out of order: " << w;
      ++at;
    }
    return ::testing::AssertionSuccess();
  }
};

TEST_F(CellBuilderTest, WritesTheScriptOfEachKindOfCell) {
  testing::MoleculeShapes water;
  water.addWater(0);
  const auto solute = [&water] { return soluteSpecies(water.molecule); };
  CellBuildSettings cube;
  cube.bDensity = false;
  cube.bBoxSize = true;
  cube.strBoxA = "3";
  CellBuildSettings dodecahedron;
  dodecahedron.bDensity = false;
  dodecahedron.bDistance = true;
  dodecahedron.strBoxType = "dodecahedron";
  dodecahedron.strDistance = "1.0";
  CellBuildSettings triclinic = cube;
  triclinic.strBoxType = "triclinic";
  triclinic.strBoxA = "3";
  triclinic.strBoxB = "4";
  triclinic.strBoxC = "5";
  triclinic.strAnglesBC = "90";
  triclinic.strAnglesCA = "90";
  triclinic.strAnglesAB = "120";
  CellBuildSettings tip4p = cube;
  tip4p.strWaterModel = "TIP4P";
  const struct {
    const char* label;
    std::vector<TMDMol> mols;
    CellBuildSettings settings;
    std::vector<std::string> lines;
    std::vector<std::string> absent;
  } cases[] = {
      {"solute in 500 waters, 3 nm cube",
       {solute(), waterSpecies("500")},
       cube,
       {"#!/bin/bash", "rm -rf gmx_tmp* posre_*.itp genion.log \\#*", "cp main.gro mol0.gro", "",
        "cp mol0.gro gmx_tmp.gro", "",
        "gmx editconf -f gmx_tmp.gro -o gmx_tmp_box.gro -bt cubic -box 3",
        "cp -f gmx_tmp_box.gro gmx_tmp_water.gro",
        "gmx solvate -cp gmx_tmp_water.gro -o gmx_tmp_water_tmp.gro -cs spc216.gro -maxsol 500",
        "n0=`awk 'NR==2' gmx_tmp_water.gro`", "n2=3", "nmol=`expr \\( $n1 - $n0 \\) / $n2`",
        "if [ $nmol -lt 500 ]; then",
        " echo \"Error : Only $nmol / 500 molecules are inserted. Set lower density or larger box "
        "size.\"",
        " exit 7", "mv -f gmx_tmp_water_tmp.gro gmx_tmp_water.gro",
        "cp gmx_tmp_mdrun.gro /work/cells/output.gro", "exit 0"},
       {"cat > gmx_tmp.gro <<EOF"}},
      {"ten MOL2 molecules from scratch",
       {mol2Species("10", true)},
       cube,
       {"obabel -imol2 /data/my\\ mols/urea.mol2 -ogro -O mol0.gro.ori",
        "if [ ! -f mol0.gro.ori ]; then", "  echo \"Error : Failed to execute openbabel.\"",
        "head -n 2 mol0.gro.ori > mol0.gro",
        "head -n -1 mol0.gro.ori | sed -n -e \"3,\\$p\" > mol0.gro.mid",
        "cut -c1-5 mol0.gro.mid > mol0.gro.mid.1",
        "sed -e \"s/^.*\\\\(..................................\\\\)\\$/UNK  \\\\1/g\" mol0.gro.mid "
        "> mol0.gro.mid.2",
        "paste --delimiters=\"\" mol0.gro.mid.1 mol0.gro.mid.2 >> mol0.gro",
        "tail -n 1 mol0.gro.ori >> mol0.gro", "echo \"*********** Make GRO File *************\"",
        "cat > gmx_tmp.gro <<EOF", "gmx_tmp.gro created by Quorvalen", " 0", " 0.0 0.0 0.0", "EOF",
        "gmx insert-molecules -try 100 -f gmx_tmp_water.gro -o gmx_tmp_water_tmp.gro -ci "
        "mol0.gro -nmol 10",
        "n2=8", "if [ $nmol -lt 10 ]; then"},
       {"cp mol0.gro gmx_tmp.gro"}},
      {"a fixed MOL2 molecule joined to the solute",
       {solute(), mol2Species("1", false)},
       dodecahedron,
       {"cp main.gro mol0.gro", "cp mol0.gro gmx_tmp.gro",
        "obabel -imol2 /data/my\\ mols/urea.mol2 -ogro -O mol1.gro.ori",
        "n0=`awk 'NR==2' gmx_tmp.gro`", "n1=`awk 'NR==2' mol1.gro`", "natm=`expr $n1 + $n0`",
        "echo \"concatenated coordinate files\" > gmx_tmp_tmp.gro", "echo $natm >> gmx_tmp_tmp.gro",
        "head -n -1 gmx_tmp.gro | tail -n +3 >> gmx_tmp_tmp.gro",
        "head -n -1 mol1.gro | tail -n +3 >> gmx_tmp_tmp.gro",
        "echo \" 0.0 0.0 0.0\" >> gmx_tmp_tmp.gro", "cp gmx_tmp_tmp.gro gmx_tmp.gro",
        "gmx editconf -f gmx_tmp.gro -o gmx_tmp_box.gro -bt dodecahedron -d 1.0"},
       {"gmx solvate -cp gmx_tmp_water.gro -o gmx_tmp_water_tmp.gro -cs spc216.gro"}},
      {"triclinic box",
       {solute()},
       triclinic,
       {"gmx editconf -f gmx_tmp.gro -o gmx_tmp_box.gro -bt triclinic -box 3 4 5 -angles 90 90 "
        "120"},
       {}},
      {"TIP4P water",
       {waterSpecies("20")},
       tip4p,
       {"gmx solvate -cp gmx_tmp_water.gro -o gmx_tmp_water_tmp.gro -cs tip4p.gro -maxsol 20",
        "n2=4"},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<std::string> lines =
        generateScriptLines(c.mols, c.settings, "/work/cells/output.gro");
    EXPECT_TRUE(containsInOrder(lines, c.lines));
    for (const std::string& a : c.absent)
      EXPECT_EQ(std::count(lines.begin(), lines.end(), a), 0) << a;
  }
}

TEST_F(CellBuilderTest, ChargeListFollowsTheAtomsOfTheCell) {
  fileio::MoleculeData water;
  for (const auto& [symbol, element] : {std::pair{"O", 8}, {"H", 1}, {"H", 1}}) {
    fileio::MoleculeAtom a;
    a.symbol = symbol;
    a.element = element;
    water.atoms.push_back(a);
  }
  CellBuildSettings tip4p;
  tip4p.strWaterModel = "TIP4P";
  const model::TGroup<double> charges =
      GetChargeList({soluteSpecies(water), waterSpecies("2"), mol2Species("2", true, 2)}, tip4p,
                    {-0.8, 0.4, 0.4});
  const std::vector<double> expected = {-0.8, 0.4, 0.4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.1, 0, 0.1};
  ASSERT_EQ(charges.GetCount(), static_cast<int>(expected.size()));
  for (int i = 0; i < charges.GetCount(); ++i)
    EXPECT_DOUBLE_EQ(charges.Item(i), expected[static_cast<std::size_t>(i)]) << i;
}

TEST_F(CellBuilderTest, BoxVolumesAndConcentrations) {
  const struct {
    const char* type;
    const char* a;
    const char* alpha;
    const char* gamma;
    double volume;
  } boxes[] = {
      {"cubic", "3", "90", "90", 27000},
      {"dodecahedron", "3", "90", "90", 27000 * std::sqrt(0.5)},
      {"octahedron", "3", "90", "90", 27000 * 4 / std::sqrt(27.0)},
      {"triclinic", "3", "90", "120", std::sqrt(0.75) * 30 * 40 * 50},
      {"triclinic", "3", "181", "90", 0},
      {"cubic", "x", "90", "90", 0},
      {"sphere", "3", "90", "90", 0},
  };
  for (const auto& b : boxes) {
    SCOPED_TRACE(std::string(b.type) + " " + b.alpha);
    CellBuildSettings s;
    s.strBoxType = b.type;
    s.strBoxA = b.a;
    s.strBoxB = "4";
    s.strBoxC = "5";
    s.strAnglesBC = b.alpha;
    s.strAnglesAB = b.gamma;
    EXPECT_NEAR(GetBoxVolume(s), b.volume, 1e-6);
  }
  TMDMol solute = waterSpecies("1");
  solute.Name = "[SOLUTE]";
  const std::vector<TMDMol> mols = {solute, waterSpecies("999")};
  EXPECT_NEAR(GetMoleFraction(mols[0], mols), 0.001, 1e-12);
  EXPECT_NEAR(GetMoleFraction(mols[1], mols), 0.999, 1e-12);
  EXPECT_NEAR(GetTotalMass(mols), 1000 * 18.01528, 1e-9);
  EXPECT_NEAR(GetWeightPercent(mols[0], GetTotalMass(mols)), 0.1, 1e-12);
  EXPECT_NEAR(GetMolarity(mols[1], 27000), 1e27 / 27000 * 999 / 6.0221413e23, 1e-9);
  // The density of one water in a 3 nm cube, as the dialog shows it.
  EXPECT_NEAR(18.01528 / (27000 * 6.0221413e23 * 1e-24), 0.0011, 5e-5);
  // An unreadable count ends the mass sum.
  EXPECT_EQ(GetTotalMass({waterSpecies("x"), waterSpecies("5")}), 0.0);
}

TEST_F(CellBuilderTest, ReadsMol2SpeciesWithElementsFromTheirTypes) {
  const std::string path =
      m_dir.write("gly.mol2",
                  "@<TRIPOS>MOLECULE\nGLY\n 5 4 1 0 0\nSMALL\nUSER_CHARGES\n\n@<TRIPOS>ATOM\n"
                  "      1 N1          0.0000    0.0000    0.0000 N.am    1  GLY  -0.4157 ; amide\n"
                  "      2 CA1         1.4500    0.0000    0.0000 C.3     1  GLY   0.0250\n"
                  "      3 HG          2.0000    1.0000    0.0000 H       1  GLY   0.0698\n"
                  "      4 Cl1         3.0000    1.0000    0.0000 Du      1  GLY   bad\n"
                  "      5 O           4.0000    1.0000    0.0000 O.2     1  GLY   0.5d0\n"
                  "@<TRIPOS>BOND\n     1     1     2    1\n");
  const TMDMol m = readMol2Species(path);
  EXPECT_EQ(m.Name, "gly.mol2");
  EXPECT_EQ(m.Filename, path);
  EXPECT_EQ(m.Nsite, "5");
  EXPECT_EQ(m.Composition, model::GetMolFormulaOfList({"N", "C", "H", "Cl", "O"}));
  EXPECT_NEAR(m.dMass, 14.007 + 12.011 + 1.008 + 35.453 + 15.999, 1e-9);
  const std::vector<double> charges = {-0.4157, 0.025, 0.0698, 0, 0};
  ASSERT_EQ(m.dCharge.GetCount(), 5);
  for (int i = 0; i < 5; ++i)
    EXPECT_DOUBLE_EQ(m.dCharge.Item(i), charges[static_cast<std::size_t>(i)]);
  EXPECT_THROW(readMol2Species(m_dir.file("missing.mol2")), model::FileError);
  // A Fortran exponent is no number of the box fields either: tested and read by one routine.
  for (const char* text : {"0.5d0", "1D3", "bad", ""}) EXPECT_EQ(numberOrMinus(text), -1.0) << text;
  EXPECT_EQ(numberOrMinus("2.5e1"), 25.0);
}

// Files laid out as Open Babel writes them: the formal charges in UNITY_ATOM_ATTR between the
// atoms and the bonds (tests/data/salt.mol2), and a lone ion with an empty BOND section and a
// SUBSTRUCTURE after it. The species has the atoms and partial charges the MOL2 reader gives.
TEST_F(CellBuilderTest, Mol2SpeciesAgreesWithTheMol2Reader) {
  const struct {
    const char* label;
    const char* text;  // null: tests/data/salt.mol2
    std::vector<std::string> symbols;
  } cases[] = {
      {"acetate and sodium", nullptr, {"C", "C", "O", "O", "H", "H", "H", "Na"}},
      {"sodium",
       "@<TRIPOS>MOLECULE\n*****\n 1 0 0 0 0\nSMALL\nGASTEIGER\n\n@<TRIPOS>ATOM\n"
       "      1 NA          1.0670    0.0151   -0.0727 Na      1  UNL1        1.0000\n"
       "@<TRIPOS>UNITY_ATOM_ATTR\n1 1\ncharge 1\n@<TRIPOS>BOND\n"
       "@<TRIPOS>SUBSTRUCTURE\n     1 UNL1        1 GROUP             0 ****  ****    0\n",
       {"Na"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path =
        c.text ? m_dir.write("species.mol2", c.text) : std::string(QV_TEST_DATA_DIR) + "/salt.mol2";
    const TMDMol species = readMol2Species(path);
    const fileio::MoleculeData read = fileio::readMol2File(path);
    ASSERT_EQ(species.dCharge.GetCount(), static_cast<int>(read.atoms.size()));
    EXPECT_EQ(species.Nsite, std::to_string(read.atoms.size()));
    for (int i = 0; i < species.dCharge.GetCount(); ++i)
      EXPECT_DOUBLE_EQ(species.dCharge.Item(i), read.atoms[static_cast<std::size_t>(i)].charge)
          << "atom " << i + 1;
    EXPECT_EQ(species.Composition, model::GetMolFormulaOfList(c.symbols));
  }
}

TEST_F(CellBuilderTest, BuildRefusesSettingsItCannotMake) {
  CellBuildSettings triclinic;
  triclinic.strBoxType = "triclinic";
  triclinic.bDistance = true;
  triclinic.bDensity = false;
  const struct {
    const char* label;
    std::vector<TMDMol> mols;
    CellBuildSettings settings;
    const char* message;
  } cases[] = {
      {"nothing to build",
       {},
       CellBuildSettings(),
       "ERROR: at least one molecule must be specified."},
      {"distance with a triclinic box",
       {waterSpecies("5")},
       triclinic,
       "ERROR: Triclinic box can not be used with distance option. Set box size or density."},
      {"no atoms to charge",
       {waterSpecies("0")},
       CellBuildSettings(),
       "ERROR: failed to load charges"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(
        thrownTexts([&] { (void)StartMDCell(m_dir.file("solute.gro"), c.mols, c.settings, {}); }),
        std::vector<std::string>{c.message});
  }
  EXPECT_TRUE(messages.empty());
}

// A build refused before the solute is taken leaves the main molecule as it was, its molecule
// numbers too, which taking the solute finds and keeps.
TEST_F(CellBuilderTest, RefusedBuildLeavesTheMainMoleculeAsItWas) {
  addWater(0);
  addWater(3.1);
  anchorAtom1();
  // Not yet split into its two molecules.
  model::MoleculeStore& s = model::Store();
  for (int i = 1; i <= s.AtomCount; ++i) s.AtomMolecule[i] = 1;
  s.nmols = 1;
  const auto snapshotText = [&](const char* name) {
    model::WriteStoreSnapshot(model::TakeStoreSnapshot(), m_dir.file(name));
    return m_dir.read(m_dir.file(name));
  };
  const std::string before = snapshotText("before.txt");
  CellBuildSettings triclinic;
  triclinic.strBoxType = "triclinic";
  triclinic.bDistance = true;
  triclinic.bDensity = false;
  EXPECT_EQ(thrownTexts([&] {
              (void)BuildMDCellInStore(m_dir.file("water.gro"),
                                       {soluteSpecies(fileio::moleculeFromStore())}, triclinic);
            }),
            std::vector<std::string>{
                "ERROR: Triclinic box can not be used with distance option. Set box size or "
                "density."});
  EXPECT_EQ(snapshotText("after.txt"), before);
  // The snapshot leaves the molecule numbers out.
  EXPECT_EQ(s.nmols, 1);
  for (int i = 1; i <= s.AtomCount; ++i) EXPECT_EQ(s.AtomMolecule[i], 1) << "atom " << i;
  EXPECT_TRUE(messages.empty());
}

// The library's failures come back to the window with the texts it shows, a failure below
// another first, and none opens a box here.
TEST_F(CellBuilderTest, FailuresComeBackWithTheirTextsAndShowNoBox) {
  namespace fs = std::filesystem;
  const std::string blocker = m_dir.write("not a folder", "x");
  const std::string bash = m_dir.file("no cygwin") + "/bin/bash";
  const struct {
    const char* label;
    std::function<void()> call;
    std::vector<std::string> starts;  // each box's text begins so (its reason follows)
  } cases[] = {
      {"a list that cannot be saved",
       [&] { saveLines(blocker + "/a.sh", {"echo"}, "\n"); },
       {"ERROR: failed to save " + blocker + "/a.sh\n"}},
      {"a file that cannot be read",
       [&] { (void)loadLines(m_dir.file("gone.itp")); },
       {"ERROR: failed to load " + m_dir.file("gone.itp") + "\n"}},
      {"a work folder that cannot be made",
       [&] { makeWorkFolder(blocker + "/work"); },
       {"ERROR: failed to create " + blocker + "/work ("}},
      {"bash that cannot be started, then the script's failure",
       [&] {
         CellBuildSettings settings;
         settings.cygwinRoot = m_dir.file("no cygwin");
         RunGenerateScript(m_dir.path().string(), {waterSpecies("1")}, settings,
                           m_dir.file("output.gro"));
       },
       {"ERROR: failed to start " + bash + ": No such file or directory",
        "Error: Failed to excecute Gromacs."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<std::string> shown = thrownTexts(c.call);
    ASSERT_EQ(shown.size(), c.starts.size()) << ::testing::PrintToString(shown);
    for (std::size_t k = 0; k < shown.size(); ++k)
      EXPECT_EQ(shown[k].rfind(c.starts[k], 0), 0u) << shown[k];
  }
  EXPECT_FALSE(fs::exists(m_dir.file("output.gro")));
  EXPECT_TRUE(messages.empty());
}

// A stand-in gmx on bash's PATH whose solvate adds the given water sites to the box it is
// given, whatever water it was asked for, and copies any other input; HOME points at it while
// the object lives.
class StandInGmx {
 public:
  StandInGmx(const model::testing::TempDir& dir, const std::string& addedSites) {
    namespace fs = std::filesystem;
    fs::create_directories(dir.file("bin"));
    fs::create_directories(dir.file("home"));
    // Like GROMACS, it writes LF line ends whatever it read.
    dir.write("bin/sites", addedSites);
    dir.write("bin/gmx", R"(#!/bin/bash
out=""; in=""
while [ $# -gt 0 ]; do case "$1" in -f|-cp) in="$2"; shift;; -o) out="$2"; shift;; esac; shift; done
tr -d '\r' < "$in" > "$in.lf"
sites=$(cat "$(dirname "$0")/sites")
if [ "$in" = gmx_tmp_water.gro ]; then
  n=$(awk 'NR==2' "$in.lf")
  { echo t; echo $((n + $(echo $sites | wc -w))); head -n -1 "$in.lf" | tail -n +3
    for a in $sites; do printf "%5d%-5s%5s%5d%8.3f%8.3f%8.3f\n" 900 SOL $a 9999 1 1 1; done
    tail -n 1 "$in.lf"; } > "$out"
else cp "$in.lf" "$out"; fi
)");
    fs::permissions(dir.file("bin/gmx"), fs::perms::owner_all);
    dir.write("home/.bash_profile", "export PATH=" + dir.file("bin") + ":$PATH\n");
    const char* home = std::getenv("HOME");
    m_savedHome = home ? home : "";
    ::setenv("HOME", dir.file("home").c_str(), 1);
  }
  ~StandInGmx() { ::setenv("HOME", m_savedHome.c_str(), 1); }
  StandInGmx(const StandInGmx&) = delete;
  StandInGmx& operator=(const StandInGmx&) = delete;

 private:
  std::string m_savedHome;
};

CellBuildSettings twoNanometreCube() {
  CellBuildSettings cube;
  cube.bDensity = false;
  cube.bBoxSize = true;
  cube.strBoxA = "2";
  return cube;
}

// One site more than the water claims, so the cell does not fit the charge list.
TEST_F(CellBuilderTest, CellThatDoesNotFitItsChargesKeepsTheMolecule) {
  namespace fs = std::filesystem;
  addWater(0);
  anchorAtom1();
  std::vector<std::string> shown;
  {
    const StandInGmx gmx(m_dir, "OW HW1 HW2 MW");
    shown = thrownTexts([&] {
      (void)BuildMDCellInStore(m_dir.file("water.gro"),
                               {soluteSpecies(fileio::moleculeFromStore()), waterSpecies("1")},
                               twoNanometreCube());
    });
  }
  EXPECT_EQ(shown, std::vector<std::string>{"ERROR: invalid charges"})
      << m_dir.read(m_dir.file("water_builder_tmp/generate.log"));
  EXPECT_TRUE(fs::exists(m_dir.file("water_builder_tmp/output.gro")));
  EXPECT_EQ(model::moleculeAtomCount(), 3);
}

// The cell is made from a solute handed over as values, with nothing in the main molecule,
// and comes back with the builder's bonds, molecules and charges; the store stays empty.
TEST_F(CellBuilderTest, CellIsBuiltFromTheSoluteGivenWithTheStoreEmpty) {
  ASSERT_EQ(model::moleculeAtomCount(), 0);
  md::MdSystem water;
  const double charges[] = {-0.8476, 0.4238, 0.4238};
  const char* names[] = {"O", "H", "H"};
  for (int i = 0; i < 3; ++i) {
    md::MdAtom a;
    a.symbol = names[i];
    a.element = i == 0 ? 8 : 1;
    a.pos = {i == 1 ? 0.76 : i == 2 ? -0.76 : 0.0, i == 0 ? 0.0 : 0.59, 0.0};
    a.charge = charges[i];
    a.residueNumber = "1";
    a.residueName = "SOL";
    a.atomName = names[i];
    water.atoms.push_back(a);
  }
  water.bonds = {{1, 2}, {1, 3}};
  TMDMol solute;
  solute.Name = "[SOLUTE]";
  solute.Nmol = "1";
  solute.Nsite = "3";
  const std::vector<TMDMol> mols{solute, waterSpecies("1")};
  const CellBuildSettings cube = twoNanometreCube();
  BuiltCell built;
  {
    const StandInGmx gmx(m_dir, "OW HW1 HW2");
    const CellStart start =
        StartMDCell(m_dir.file("water.gro"), mols, cube, {charges[0], charges[1], charges[2]});
    CellSolute given;
    given.system = water;
    given.atoms = 3;
    given.bonds = {{1, 2, 1}, {1, 3, 1}};
    built = BuildMDCell(start, mols, cube, given);
  }
  EXPECT_EQ(built.cell.molecule.atoms.size(), 6u)
      << m_dir.read(m_dir.file("water_builder_tmp/generate.log"));
  EXPECT_EQ(built.molecule, (std::vector<int>{0, 1, 1, 1, 2, 2, 2}));
  EXPECT_EQ(built.bonds,
            (std::vector<std::array<int, 3>>{{1, 2, 1}, {1, 3, 1}, {4, 5, 1}, {4, 6, 1}}));
  ASSERT_EQ(built.charges.GetCount(), 6);
  EXPECT_DOUBLE_EQ(built.charges.Item(0), charges[0]);
  const std::string mainGro = m_dir.read(m_dir.file("water_builder_tmp/main.gro"));
  EXPECT_EQ(std::count(mainGro.begin(), mainGro.end(), '\n'), 6) << mainGro;
  EXPECT_EQ(model::moleculeAtomCount(), 0);
  EXPECT_EQ(model::Store().BondCount, 0);
  EXPECT_EQ(model::Store().UserChargeCount, 0);
  EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace forcefield
