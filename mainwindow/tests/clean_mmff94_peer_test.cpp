// The main window's Clean with the suite's MMFF94, against RDKit's MMFF94 on the same
// molecules, and its fall-back to the simple force field for a molecule MMFF94 cannot type.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fileio/molecule_data.h"
#include "fileio/sdf_format.h"
#include "mainwindow/edit/mmff94_clean.h"
#include "mainwindow/form_main.h"
#include "mainwindow/tests/edit_form_fixture.h"
#include "mainwindow/tests/peer_script.h"
#include "model/clean_minimizer.h"
#include "model/molecule_store.h"
#include "model/store_geometry.h"
#include "ui/scripted_dialogs.h"

namespace {

using mainwindow::TFormMain;

class CleanMMFF94PeerTest : public mainwindow::testing::EditFormFixture {
 protected:
  void SetUp() override {
    EditFormFixture::SetUp();
    std::filesystem::copy_file(std::string(QV_PROGRAM_DIR) + "/MMFF94.mff",
                               program.path() / "MMFF94.mff");
  }
  // The file opened through File > Open, then cleaned from the menu.
  void openAndClean(TFormMain& form, const std::string& file) {
    model::Store().MoleculeChanged = 0;
    dialogs.answerFile(file);
    form.item("Openfile").Click();
    ASSERT_GT(model::Store().AtomCount, 1);
    form.item("Clean").Click();
  }
  // The largest difference between the store's bond lengths and the same bonds in `file` (Å).
  static double largestBondChange(const std::string& file) {
    std::string header;
    const fileio::MoleculeData m = fileio::readMdlMolFile(file, header);
    const model::MoleculeStore& s = model::Store();
    EXPECT_EQ(static_cast<int>(m.atoms.size()), s.AtomCount);
    EXPECT_EQ(static_cast<int>(m.bonds.size()), s.BondCount);
    double largest = 0;
    for (const fileio::MoleculeBond& b : m.bonds) {
      const fileio::MoleculeAtom &p = m.atoms[b.atom1 - 1], &q = m.atoms[b.atom2 - 1];
      const double theirs = std::hypot(p.x - q.x, p.y - q.y, p.z - q.z);
      const double ours =
          std::hypot(s.AtomX[b.atom1] - s.AtomX[b.atom2], s.AtomY[b.atom1] - s.AtomY[b.atom2],
                     s.AtomZ[b.atom1] - s.AtomZ[b.atom2]);
      largest = std::max(largest, std::fabs(ours - theirs));
    }
    return largest;
  }
  // `like` with the store's coordinates, as `file`.
  static void writeStoreCoordinates(const std::string& like, const std::string& file) {
    std::string header;
    fileio::MoleculeData m = fileio::readMdlMolFile(like, header);
    const model::MoleculeStore& s = model::Store();
    ASSERT_EQ(static_cast<int>(m.atoms.size()), s.AtomCount);
    for (int i = 1; i <= s.AtomCount; ++i) {
      m.atoms[i - 1].x = s.AtomX[i];
      m.atoms[i - 1].y = s.AtomY[i];
      m.atoms[i - 1].z = s.AtomZ[i];
    }
    std::ofstream(file) << fileio::sdfRecordText(m, false);
  }
  static double mmff94Energy(const std::string& file) {
    return std::stod(mainwindow::testing::peerScriptOutput("rdkit_mmff94_energy.py", file));
  }
};

TEST_F(CleanMMFF94PeerTest, KeepsAMinimumAndReachesRDKitsFromARoughStart) {
  ASSERT_EQ(mainwindow::testing::peerScriptOutput("clean_start_files.py", work.path().string()),
            "ok");
  for (const char* name : {"caffeine", "sildenafil", "imatinib"}) {
    SCOPED_TRACE(name);
    const std::string stem = work.file(name);
    TFormMain& form = start();
    openAndClean(form, stem + "_min.sdf");
    EXPECT_LE(largestBondChange(stem + "_min.sdf"), 0.01);
    openAndClean(form, stem + "_rough.sdf");
    EXPECT_GT(largestBondChange(stem + "_rough.sdf"), 0.05) << "the start was rough";
    EXPECT_EQ(model::Store().MoleculeChanged, 1);
    // From a rough start a minimiser may settle in another conformer than RDKit's (sildenafil's
    // rings can turn either way). In RDKit's minimum the bonds agree to 0.02 A; elsewhere, RDKit's
    // own MMFF94 energy of the result must be lower than that of its minimum.
    const std::string ours = stem + "_ours.sdf";
    writeStoreCoordinates(stem + "_rough_rdkit.sdf", ours);
    const double energy = mmff94Energy(ours), rdkits = mmff94Energy(stem + "_rough_rdkit.sdf");
    if (std::fabs(energy - rdkits) < 0.01)
      EXPECT_LE(largestBondChange(stem + "_rough_rdkit.sdf"), 0.02);
    else
      EXPECT_LT(energy, rdkits) << "a higher minimum than RDKit's";
    if (std::string(name) == "caffeine") {
      EXPECT_NEAR(energy, rdkits, 0.01) << "one minimum";
    }
  }
  EXPECT_TRUE(dialogs.messages().empty());
}

// From a strained start (random coordinates, as the clean benchmark embeds them) the minimum
// reached turns on the path the minimiser takes, and the clean takes RDKit's: its gradient
// scale and its step bounds. A clean scaling and bounding its steps its own way stopped 0.4
// and 14.7 kcal/mol above RDKit's minimum from these two starts.
TEST_F(CleanMMFF94PeerTest, FromAStrainedStartReachesRDKitsMinimum) {
  ASSERT_EQ(mainwindow::testing::peerScriptOutput("clean_start_files.py", work.path().string()),
            "ok");
  for (const char* name : {"salbutamol", "alanine12"}) {
    SCOPED_TRACE(name);
    const std::string stem = work.file(std::string(name) + "_strained");
    TFormMain& form = start();
    openAndClean(form, stem + ".sdf");
    EXPECT_EQ(model::Store().MoleculeChanged, 1);
    const std::string ours = stem + "_ours.sdf";
    writeStoreCoordinates(stem + "_rdkit.sdf", ours);
    EXPECT_LE(mmff94Energy(ours), mmff94Energy(stem + "_rdkit.sdf") + 0.01)
        << "a higher minimum than RDKit's";
  }
  EXPECT_TRUE(dialogs.messages().empty());
}

// Above 200 atoms too the clean takes RDKit's path and ends in RDKit's minimum: a
// limited-memory minimiser ended 2.4 kcal/mol above it from seed 11's start and in another
// minimum from seed 7's. The menu's Clean turns the molecule by 10 degrees about each axis
// first, which moves RDKit's own minimum on a floppy chain (from seed 7's start as the file
// has it RDKit ends 3.3 kcal/mol lower than from the turned one), so RDKit minimises the
// turned coordinates, to the last digit, as the clean does.
TEST_F(CleanMMFF94PeerTest, AboveTwoHundredAtomsReachesRDKitsMinimumFromTheSameStart) {
  ASSERT_EQ(mainwindow::testing::peerScriptOutput("clean_large_starts.py", work.path().string()),
            "ok");
  for (const char* name : {"peg32_7", "peg32_11"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path folder = work.path() / name;
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(work.file(std::string(name) + ".sdf"), folder / "start.sdf");
    TFormMain& form = start();
    dialogs.answerFile((folder / "start.sdf").string());
    form.item("Openfile").Click();
    ASSERT_GT(model::Store().AtomCount, 200);
    {
      model::RotateAtoms(10, 10, 10);
      const model::MoleculeStore& s = model::Store();
      std::ofstream turned(folder / "start.txt");
      turned.precision(17);
      for (int i = 1; i <= s.AtomCount; ++i)
        turned << s.AtomX[i] << ' ' << s.AtomY[i] << ' ' << s.AtomZ[i] << '\n';
    }
    std::istringstream minima(
        mainwindow::testing::peerScriptOutput("rdkit_mmff94_minima.py", folder.string()));
    double fromFile = 0.0, fromTurned = 0.0;
    ASSERT_TRUE(minima >> fromFile >> fromTurned);
    openAndClean(form, (folder / "start.sdf").string());
    EXPECT_EQ(model::Store().MoleculeChanged, 1);
    const std::string ours = (folder / "ours.sdf").string();
    writeStoreCoordinates((folder / "start.sdf").string(), ours);
    // Another minimum, even a lower one, is another path than RDKit's.
    EXPECT_NEAR(mmff94Energy(ours), fromTurned, 0.01)
        << "not RDKit's minimum from the same start (from the file: " << fromFile << ")";
  }
  EXPECT_TRUE(dialogs.messages().empty());
}

// The clean's MMFF94 energy is RDKit's at the same geometry (every term, charges included),
// and its gradient the energy's central differences.
TEST_F(CleanMMFF94PeerTest, EnergyIsRDKitsAndGradientItsDifferences) {
  ASSERT_EQ(mainwindow::testing::peerScriptOutput("clean_start_files.py", work.path().string()),
            "ok");
  for (const char* name : {"caffeine", "sildenafil", "imatinib"}) {
    SCOPED_TRACE(name);
    const std::string file = work.file(std::string(name) + "_rough.sdf");
    TFormMain& form = start();
    dialogs.answerFile(file);
    form.item("Openfile").Click();
    const model::MoleculeStore& s = model::Store();
    ASSERT_GT(s.AtomCount, 1);
    std::vector<int> atoms;
    std::vector<double> x;
    for (int i = 1; i <= s.AtomCount; ++i) {
      atoms.push_back(i);
      x.insert(x.end(), {s.AtomX[i], s.AtomY[i], s.AtomZ[i]});
    }
    std::string why;
    const model::CleanEnergy energies = edit::mmff94CleanForceField(
        [this] { return (program.path() / "MMFF94.mff").string(); })(atoms, why);
    const model::EnergyFunction& energy = energies.withGradient;
    ASSERT_TRUE(energy) << why;
    std::vector<double> g;
    // RDKit prints four decimals.
    const double total = energy(x, g);
    EXPECT_NEAR(total, mmff94Energy(file), 2e-4);
    // The line search decides on the energy alone, and must decide as on the full evaluation.
    ASSERT_TRUE(energies.alone);
    EXPECT_EQ(energies.alone(x), total);
    ASSERT_EQ(g.size(), x.size());
    constexpr double h = 1e-5;
    for (std::size_t i = 0; i < x.size(); i += 7) {
      std::vector<double> plus = x, minus = x, unused;
      plus[i] += h;
      minus[i] -= h;
      const double numeric = (energy(plus, unused) - energy(minus, unused)) / (2 * h);
      EXPECT_NEAR(g[i], numeric, 1e-4 * std::max(1.0, std::fabs(numeric))) << "coordinate " << i;
    }
  }
}

// Xenon has no MMFF94 type: the simple force field cleans the molecule, and the user is told.
TEST_F(CleanMMFF94PeerTest, FallsBackToTheSimpleForceFieldAndSaysSo) {
  const std::string file = work.write("xef2.xyz", "3\n\nXe 0 0 0\nF 2.1 0.3 0\nF -1.9 0 0.2\n");
  TFormMain& form = start();
  dialogs.answerFile(file);
  form.item("Openfile").Click();
  ASSERT_EQ(model::Store().AtomCount, 3);
  dialogs.answerMessage(ui::mrOk);
  form.item("Clean").Click();
  ASSERT_EQ(dialogs.messages().size(), 1u);
  EXPECT_EQ(dialogs.messages().back(),
            "MMFF94 could not be used (atom 1 (Xe) has no MMFF94 atom type): the structure was "
            "cleaned with the simple force field.");
  EXPECT_EQ(model::Store().MoleculeChanged, 1);
}

// A term MMFF94 has no parameters for (a torsion about the perchlorate chlorine, for which
// the rules have no values): the user is told which atoms, and the simple force field cleans.
TEST_F(CleanMMFF94PeerTest, MissingParameterIsNamedInTheMessage) {
  const std::string file =
      work.write("methyl_perchlorate.sdf",
                 "methyl perchlorate\n  hand made\n\n"
                 "  9  8  0  0  0  0  0  0  0  0999 V2000\n"
                 "   -1.3179   -0.1289   -0.1295 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
                 "   -0.1434   -0.3835   -0.7974 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
                 "    1.2391    0.1024    0.0467 Cl  0  0  0  0  0  0  0  0  0  0  0  0\n"
                 "    1.0900    1.4807    0.6670 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
                 "    2.5490    0.0404   -1.0639 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
                 "    1.6110   -1.0191    1.2869 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
                 "   -1.9042    0.5934   -0.7575 H   0  0  0  0  0  0  0  0  0  0  0  0\n"
                 "   -1.9202   -1.0768   -0.1593 H   0  0  0  0  0  0  0  0  0  0  0  0\n"
                 "   -1.2032    0.1914    0.9069 H   0  0  0  0  0  0  0  0  0  0  0  0\n"
                 "  1  2  1  0\n  2  3  1  0\n  3  4  2  0\n  3  5  2  0\n  3  6  2  0\n"
                 "  1  7  1  0\n  1  8  1  0\n  1  9  1  0\n"
                 "M  END\n$$$$\n");
  TFormMain& form = start();
  dialogs.answerFile(file);
  form.item("Openfile").Click();
  ASSERT_EQ(model::Store().AtomCount, 9);
  dialogs.answerMessage(ui::mrOk);
  form.item("Clean").Click();
  ASSERT_EQ(dialogs.messages().size(), 1u);
  EXPECT_EQ(dialogs.messages().back(),
            "MMFF94 could not be used (MMFF94 has no torsion parameters for atoms 1 (C, type CR), "
            "2 (O, type OR), 3 (Cl, type CLO4), 4 (O, type O2CM), and no rule gives them): the "
            "structure was cleaned with the simple force field.");
  EXPECT_EQ(model::Store().MoleculeChanged, 1);
}

// A damaged parameter file in the program folder is not used for energies it would get wrong:
// the message names the file and the lines it could not take, and the simple force field cleans.
TEST_F(CleanMMFF94PeerTest, ADamagedParameterFileIsNamedWithItsLines) {
  {
    std::ifstream shipped(std::string(QV_PROGRAM_DIR) + "/MMFF94.mff", std::ios::binary);
    std::ofstream damaged(program.path() / "MMFF94.mff", std::ios::binary | std::ios::trunc);
    int lineNo = 0;
    for (std::string line; std::getline(shipped, line);)
      damaged << (++lineNo == 23 ? std::string("type  CR    C   \"TWICE\"") : line) << "\n";
  }
  const std::string file = work.write("ethane.xyz",
                                      "8\n\nC 0 0 0\nC 1.54 0 0\nH -0.4 1 0\nH -0.4 -0.5 0.9\n"
                                      "H -0.4 -0.5 -0.9\nH 1.94 1 0\nH 1.94 -0.5 0.9\n"
                                      "H 1.94 -0.5 -0.9\n");
  TFormMain& form = start();
  dialogs.answerFile(file);
  form.item("Openfile").Click();
  ASSERT_EQ(model::Store().AtomCount, 8);
  dialogs.answerMessage(ui::mrOk);
  form.item("Clean").Click();
  ASSERT_EQ(dialogs.messages().size(), 1u);
  const std::string said = dialogs.messages().back();
  EXPECT_NE(said.find("the MMFF94 parameter file " + (program.path() / "MMFF94.mff").string() +
                      " is damaged:\nDuplicate definition of atom type 'CR' at line 23."),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("cleaned with the simple force field"), std::string::npos) << said;
}

}  // namespace
