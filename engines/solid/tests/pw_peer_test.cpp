// Debian's pw.x (Quantum ESPRESSO 6.7) runs the inputs our writer makes: tiny cut-offs and
// k-point grids keep each run under a second or two.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engines/md/cell/forms/main_cell.h"
#include "engines/solid/forms/pwin_import.h"
#include "engines/solid/forms/qe_animation_import.h"
#include "engines/solid/forms/qe_keywords_record.h"
#include "engines/solid/pw_input_reader.h"
#include "engines/solid/pw_output_reader.h"
#include "engines/solid/qe_attribute.h"
#include "engines/solid/qe_keywords.h"
#include "engines/solid/qe_start_checks.h"
#include "engines/solid/tests/si_models.h"
#include "engines/solid/tests/solid_fixture.h"
#include "fileio/animation_source.h"
#include "model/store_snapshot.h"

namespace solid {
namespace {

using testing::setCell;
using testing::SolidTest;

// PbTiO3 (cubic, a = 3.9 Å) with Pb.pz-d-van, Ti.pz-sp-van_ak and O.pz-kjpaw at 90/720 Ry and
// 6×6×6 k-points, run once by pw.x 6.7: its converged energy (70/560 Ry gave 0.8 mRy more).
constexpr double kPbTiO3Reference = -359.67402083;

TQEParams quickParams() {
  TQEParams p;
  p.CutoffWaveFunc = "12.";
  p.CutoffChargeDensity = "48.";
  p.Ktype = "Automatic";
  p.Kpoints = {"2 2 2 0 0 0"};
  return p;
}

class PwPeerTest : public SolidTest {
 protected:
  void SetUp() override {
    SolidTest::SetUp();
    model::QEProgramPath = "/usr/bin/pw.x";
  }
  // Writes <name>.pwin with the parameters, runs pw.x on it and returns the output's text.
  std::string run(const std::string& name, const TQEParams& params, const std::string& workdir,
                  bool mayStopEarly = false) {
    QEKeywords& k = qeKeywords();
    k.Saved = params;
    WriteKeywordsToMainWindow(k);
    testing::chooseSiliconLda();
    testing::writeMainMolecule(k, (m_dir / (name + ".pwin")).string(), (m_dir / workdir).string());
    return runFile(name, mayStopEarly);
  }
  // pw.x exits 2 when the electrons did not converge; a run cut short on purpose allows it.
  std::string runFile(const std::string& name, bool mayStopEarly = false) {
    const std::string command = "cd '" + m_dir.string() +
                                "' && OMP_NUM_THREADS=1 OMPI_ALLOW_RUN_AS_ROOT=1 "
                                "OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 pw.x -in " +
                                name + ".pwin > " + name + ".pwout 2>&1";
    const int status = std::system(command.c_str());
    const std::string out = readFile(m_dir / (name + ".pwout"));
    if (!mayStopEarly || out.find("convergence NOT achieved") == std::string::npos) {
      EXPECT_EQ(status, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    }
    EXPECT_NE(out.find("JOB DONE."), std::string::npos) << name;
    return out;
  }
  double energy(const std::string& name) {
    const PwOutput out = readPwoutFile((m_dir / (name + ".pwout")).string());
    const std::string& label = out.info.sl_label.back();
    return std::stod(label.substr(label.find("Etot= ") + 6));
  }
};

TEST_F(PwPeerTest, SiliconModelsGiveOneEnergy) {
  struct Case {
    const char* name;
    bool conventional;
    bool detect;
    const char* expected;  // in the written input
  };
  const Case cases[] = {
      {"primitive_ibrav", false, true, "ATOMIC_POSITIONS {crystal}"},
      {"primitive_cell", false, false, "CELL_PARAMETERS {bohr}"},
      {"conventional_ibrav", true, true, "  nat = 2,"},
  };
  std::vector<double> energies;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model::ResetStore();
    model::AllocAtomArrays();
    c.conventional ? testing::storeConventionalSilicon() : testing::storePrimitiveSilicon();
    TQEParams p = quickParams();
    p.DetectIbrav = c.detect;
    const std::string out = run(c.name, p, std::string(c.name) + "_data");
    EXPECT_NE(readFile(m_dir / (std::string(c.name) + ".pwin")).find(c.expected),
              std::string::npos);
    EXPECT_NE(out.find("convergence has been achieved"), std::string::npos);
    energies.push_back(energy(c.name));
  }
  for (double e : energies) EXPECT_NEAR(e, energies.front(), 1e-4);
}

// Save As's writer as a console program calls it: the molecule, the keyword texts and the
// record are the test's own, the main molecule and the window's memos stay as they were, and
// pw.x runs the file into the work folder beside it.
TEST_F(PwPeerTest, AMoleculeBuiltHereIsWrittenWithoutTheStoreAndRuns) {
  const fileio::MoleculeData silicon = testing::primitiveSilicon();
  QEKeywords own;
  own.Saved = quickParams();
  const std::string pseudoDir = TQE::GetPseudoDir("/usr/bin/pw.x");
  own.Attributes.UpdateAttributes(MoleculeSpecies(silicon), pseudoDir);
  own.attributesBuilt = true;
  own.Attributes.PseudoType = "pz-vbc.upf";
  own.Attributes.ApplyAttributeTypes();
  const model::StoreSnapshot before = model::TakeStoreSnapshot();

  SavePwin((m_dir / "built.pwin").string(), silicon, own.MainWindowKeywords(), own, pseudoDir,
           note());
  EXPECT_TRUE(model::TakeStoreSnapshot() == before);
  EXPECT_EQ(m_memos.text1, "");
  EXPECT_EQ(m_memos.text2, "");
  EXPECT_FALSE(qeKeywords().attributesBuilt);
  const std::string out = runFile("built");
  EXPECT_NE(out.find("convergence has been achieved"), std::string::npos);
  EXPECT_TRUE(TQE::IsValidQEOutputDir((m_dir / "built_qe_data").string(), note()));
}

TEST_F(PwPeerTest, RelaxDosAndBandsPresetsRun) {
  testing::storePrimitiveSilicon();
  model::Store().AtomX[2] += 0.05;
  TQEParams relax = quickParams();
  relax.ChangePreset("Relax");
  relax.CutoffWaveFunc = "12.", relax.CutoffChargeDensity = "48.";
  const std::string relaxOut = run("relax", relax, "relax_data");
  EXPECT_NE(relaxOut.find("bfgs converged"), std::string::npos);
  const PwOutput frames = readPwoutFile((m_dir / "relax.pwout").string());
  EXPECT_GE(frames.info.sl_label.size(), 2u);

  model::Store().AtomX[2] -= 0.05;
  run("scf", quickParams(), "si_data");
  EXPECT_TRUE(TQE::IsValidQEOutputDir((m_dir / "si_data").string(), note()));
  EXPECT_EQ(TQE::GetPrefixFromOutputDirectory((m_dir / "si_data").string(), note()), "xj");
  TQEParams dos;
  dos.ChangePreset("DOS");
  dos.CutoffWaveFunc = "12.", dos.CutoffChargeDensity = "48.";
  dos.Kpoints = {"4 4 4 1 1 1"};
  run("dos", dos, "si_data");
  TQEParams bands;
  bands.ChangePreset("Bands");
  bands.CutoffWaveFunc = "12.", bands.CutoffChargeDensity = "48.";
  bands.Kpoints = {"0.5 0.5 0.5 4", "0.0 0.0 0.0 4", "0.5 0.0 0.5 1"};
  const std::string bandsOut = run("bands", bands, "si_data");
  EXPECT_NE(readFile(m_dir / "bands.pwin").find("K_POINTS {crystal_b}\n3\n"), std::string::npos);
  EXPECT_NE(bandsOut.find("Band Structure Calculation"), std::string::npos);
}

TEST_F(PwPeerTest, WrittenInputReadBackGivesTheSameEnergy) {
  testing::storePrimitiveSilicon();
  run("first", quickParams(), "first_data");
  ReadPwin((m_dir / "first.pwin").string());
  testing::writeMainMolecule(qeKeywords(), (m_dir / "second.pwin").string(),
                             (m_dir / "second_data").string());
  runFile("second");
  EXPECT_NEAR(energy("second"), energy("first"), 1e-6);
}

// MgO with the files Debian's quantum-espresso-data has: no family is common to Mg and O,
// and the default must still be files of one functional, or pw.x stops with "conflicting
// values for icorr". The SCF runs to its end; a mixed choice is refused before any run.
TEST_F(PwPeerTest, MagnesiumOxideRunsWithTheDefaultPseudopotentials) {
  const double h = 4.21 / 2;
  setCell({-h, 0, h}, {0, h, h}, {-h, h, 0});
  model::addAtom("Mg", 12, 0, 0, 0);
  model::addAtom("O", 8, h, h, h);
  TQEParams p = quickParams();
  // The oxygen file's own minimum; below it the input is refused.
  p.CutoffWaveFunc = "38.";
  p.CutoffChargeDensity = "152.";
  const std::string out = run("mgo", p, "mgo_data");
  const std::vector<std::string>& files = qeKeywords().Attributes.PseudoFiles;
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(PseudoFunctional("/usr/share/espresso/pseudo/" + files[0]),
            PseudoFunctional("/usr/share/espresso/pseudo/" + files[1]));
  EXPECT_NE(out.find("convergence has been achieved"), std::string::npos) << out;
  EXPECT_EQ(QEStartRefusal(p, TQECtrl(), qeKeywords().Attributes, pseudoDirInUse(),
                           fileio::moleculeFromStore(), true, false),
            "");
  qeKeywords().Attributes.PseudoFiles[1] = "O.blyp-mt.UPF";
  EXPECT_NE(QEStartRefusal(p, TQECtrl(), qeKeywords().Attributes, pseudoDirInUse(),
                           fileio::moleculeFromStore(), true, false)
                .find("O.blyp-mt.UPF (SLA LYP B88 BLYP)"),
            std::string::npos);
}

// With nothing but the defaults (saved as the format table saves a .pwin) a perovskite and a
// rock salt converge, and their energies lie within 1 mRy an atom of a converged mesh and
// cut-off. The references were run once with the same files and cells: PbTiO3 at 90/720 Ry
// and 6×6×6 k-points, MgO at 100/800 Ry and 8×8×8.
TEST_F(PwPeerTest, DefaultsConvergeAPerovskiteAndARockSalt) {
  const struct {
    const char* name;
    void (*build)();
    const char* mesh;
    double reference;  // Ry
  } cases[] = {
      {"pbtio3",
       [] {
         const double a = 3.9, h = a / 2;
         setCell({a, 0, 0}, {0, a, 0}, {0, 0, a});
         model::addAtom("Pb", 82, 0, 0, 0);
         model::addAtom("Ti", 22, h, h, h);
         model::addAtom("O", 8, h, h, 0);
         model::addAtom("O", 8, h, 0, h);
         model::addAtom("O", 8, 0, h, h);
       },
       "4 4 4 0 0 0", kPbTiO3Reference},
      {"mgo",
       [] {
         const double h = 4.211 / 2;
         setCell({-h, 0, h}, {0, h, h}, {-h, h, 0});
         model::addAtom("Mg", 12, 0, 0, 0);
         model::addAtom("O", 8, h, h, h);
       },
       "6 6 6 0 0 0", -43.11935351},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    model::ResetStore();
    model::AllocAtomArrays();
    qeKeywords() = QEKeywords{};
    m_memos.text1.clear();
    m_memos.text2.clear();
    c.build();
    const std::string input = (m_dir / (std::string(c.name) + ".pwin")).string();
    SavePwin(input, qeKeywords());
    const std::string text = readFile(input);
    EXPECT_NE(text.find("K_POINTS {automatic}\n" + std::string(c.mesh) + "\n"), std::string::npos)
        << text;
    const std::string out = runFile(c.name);
    ASSERT_NE(out.find("convergence has been achieved"), std::string::npos)
        << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    const double atoms = model::Store().AtomCount;
    EXPECT_NEAR(energy(c.name), c.reference, 1e-3 * atoms) << text;
  }
}

// Metals with nothing but the defaults (saved as the format table saves a .pwin, the memo of
// iron given a spin polarisation as a user types it): the files chosen by kind (aluminium's
// norm-conserving pz-vbc, iron's ultrasoft pbe-nd-rrkjus), cut-offs raised to floors of their
// kind, since neither file names a minimum, and smearing at the dialog's own width. Both
// converge, within 1 mRy an atom of the same input run once by pw.x 6.7 at a converged cut-off
// and density mesh: aluminium at 60/240 Ry, iron at 80/640 Ry (0.07 and 0.04 mRy from the
// defaults' 40/160 and 40/300 Ry).
TEST_F(PwPeerTest, DefaultsConvergeMetals) {
  const struct {
    const char* name;
    void (*build)();
    const char* file;
    bool spin;
    double reference;  // Ry
  } cases[] = {
      {"al",
       [] {
         const double h = 4.05 / 2;
         setCell({-h, 0, h}, {0, h, h}, {-h, h, 0});
         model::addAtom("Al", 13, 0, 0, 0);
       },
       "Al.pz-vbc.UPF", false, -4.19636935},
      {"fe",
       [] {
         const double h = 2.87 / 2;
         setCell({h, h, h}, {-h, h, h}, {-h, -h, h});
         model::addAtom("Fe", 26, 0, 0, 0);
       },
       "Fe.pbe-nd-rrkjus.UPF", true, -55.81112893},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    model::ResetStore();
    model::AllocAtomArrays();
    qeKeywords() = QEKeywords{};
    m_memos.text1.clear();
    m_memos.text2.clear();
    c.build();
    const std::string input = (m_dir / (std::string(c.name) + ".pwin")).string();
    SavePwin(input, qeKeywords());
    EXPECT_EQ(qeKeywords().Attributes.PseudoFiles, std::vector<std::string>{c.file});
    if (c.spin) {
      std::string& memo = m_memos.text1;
      memo.insert(memo.find("  ecutwfc"), "  nspin = 2,\r\n  starting_magnetization(1) = 0.5,\r\n");
      testing::writeMainMolecule(qeKeywords(), input,
                                 (m_dir / (std::string(c.name) + "_data")).string());
    }
    const std::string text = readFile(input);
    EXPECT_NE(text.find("  occupations = 'smearing',\n"), std::string::npos) << text;
    const std::string out = runFile(c.name);
    ASSERT_NE(out.find("convergence has been achieved"), std::string::npos)
        << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    if (c.spin) {
      EXPECT_NE(out.find("total magnetization"), std::string::npos);
    }

    EXPECT_NEAR(energy(c.name), c.reference, 1e-3) << text;
  }
}

// An antiferromagnetic bcc iron cube (Fe1 at the corner, Fe2 at the centre, opposite starting
// magnetisations) saved as Save As saves it: pw.x takes two species and two atoms, starts
// each species with its own magnetisation and converges to a cell without net moment, in
// crystal and in bohr positions alike.
TEST_F(PwPeerTest, AntiferromagneticIronRunsAsTwoSpeciesOfTwoAtoms) {
  const std::string pseudo = "/usr/share/espresso/pseudo/Fe.pbe-nd-rrkjus.UPF";
  if (!std::filesystem::exists("/usr/bin/pw.x")) GTEST_SKIP() << "pw.x is not installed";
  if (!std::filesystem::exists(pseudo))
    GTEST_SKIP() << pseudo << " is missing (quantum-espresso-data)";
  const double a = 2.87;
  const fileio::MoleculeData iron = testing::ironOfTwoLabels(a);
  std::vector<double> energies;
  for (const bool detect : {true, false}) {
    const std::string name = detect ? "afm_crystal" : "afm_bohr";
    SCOPED_TRACE(name);
    QEKeywords own;
    own.Saved = quickParams();
    own.Saved.CutoffWaveFunc = "25.";
    own.Saved.CutoffChargeDensity = "200.";
    own.Saved.Kpoints = {"4 4 4 0 0 0"};
    own.Saved.DetectIbrav = detect;
    const std::optional<QEKeywordTexts> memos =
        KeywordsToFillForSave(iron, "", own, pseudoDirInUse(), note());
    ASSERT_TRUE(memos.has_value());
    QEKeywordTexts texts = *memos;
    texts.header.insert(texts.header.find("  ecutwfc"),
                        "  nspin = 2,\r\n  starting_magnetization(1) = 0.5,\r\n"
                        "  starting_magnetization(2) = -0.5,\r\n");
    SavePwin((m_dir / (name + ".pwin")).string(), iron, texts, own, pseudoDirInUse(), note());
    const std::string out = runFile(name);
    ASSERT_NE(out.find("convergence has been achieved"), std::string::npos)
        << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    EXPECT_NE(out.find("number of atoms/cell      =            2"), std::string::npos);
    EXPECT_NE(out.find("number of atomic types    =            2"), std::string::npos);
    EXPECT_NE(out.find("Fe1          0.500\n        Fe2         -0.500"), std::string::npos)
        << out.substr(0, 6000);
    // The last magnetisations: no net moment, each iron still polarised.
    const std::size_t total = out.rfind("total magnetization       =");
    const std::size_t absolute = out.rfind("absolute magnetization    =");
    ASSERT_NE(total, std::string::npos);
    ASSERT_NE(absolute, std::string::npos);
    EXPECT_LT(std::fabs(std::stod(out.substr(total + 27))), 0.2);
    EXPECT_GT(std::stod(out.substr(absolute + 27)), 1.0);
    energies.push_back(energy(name));
  }
  ASSERT_EQ(energies.size(), 2u);
  EXPECT_NEAR(energies[0], energies[1], 1e-4);
}

// pw.x's "crystal axes" times alat are the cell our GetCellParam builds from the written
// ibrav and celldm; that cell spans the model's lattice (checked without pw.x elsewhere).
TEST_F(PwPeerTest, PwBuildsTheCellsOfTheWrittenIbrav) {
  struct Case {
    const char* label;
    double a, b, c, alpha, beta, gamma;
    std::vector<std::array<double, 3>> sites;
    int ibrav;
  };
  const double h = 0.5;
  const Case cases[] = {
      {"cubic P", 4, 4, 4, 90, 90, 90, {{0, 0, 0}}, 1},
      {"cubic F", 4, 4, 4, 90, 90, 90, {{0, 0, 0}, {h, h, 0}, {h, 0, h}, {0, h, h}}, 2},
      {"cubic I", 4, 4, 4, 90, 90, 90, {{0, 0, 0}, {h, h, h}}, 3},
      {"hexagonal", 3, 3, 5, 90, 90, 120, {{0, 0, 0}}, 4},
      {"tetragonal P", 3, 3, 5, 90, 90, 90, {{0, 0, 0}}, 6},
      {"tetragonal I", 3, 3, 5, 90, 90, 90, {{0, 0, 0}, {h, h, h}}, 7},
      {"orthorhombic P", 3, 4, 5, 90, 90, 90, {{0, 0, 0}}, 8},
      {"orthorhombic C", 3, 4, 5, 90, 90, 90, {{0, 0, 0}, {h, h, 0}}, 9},
      {"monoclinic, unique axis c", 3, 4, 5, 90, 90, 100, {{0, 0, 0}}, 12},
      {"monoclinic, unique axis b", 3, 4, 5, 90, 100, 90, {{0, 0, 0}}, -12},
      {"monoclinic B", 3, 4, 5, 90, 90, 100, {{0, 0, 0}, {h, 0, h}}, 13},
      {"triclinic", 3, 4, 5, 80, 85, 95, {{0, 0, 0}}, 14},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    model::ResetStore();
    model::AllocAtomArrays();
    TCrystal cell = TCrystal::Create();
    cell.SetConstants(c.a, c.b, c.c, c.alpha, c.beta, c.gamma);
    setCell(cell.m_vA, cell.m_vB, cell.m_vC);
    for (const auto& s : c.sites) {
      const TVector3 p = cell.m_vA * s[0] + cell.m_vB * s[1] + cell.m_vC * s[2];
      model::addAtom("Al", 13, p.x, p.y, p.z);
    }
    TQEParams p;
    p.CutoffWaveFunc = "8.";
    p.CutoffChargeDensity = "32.";
    p.Occupations = "Smearing";
    p.EleMaxStep = "1";
    const std::string name = "lattice" + std::to_string(++n);
    const std::string out = run(name, p, name + "_data", true);
    const PwInput written = readPwinFile((m_dir / (name + ".pwin")).string());
    ASSERT_EQ(written.ibrav, c.ibrav);
    std::istringstream lines(out);
    std::string line;
    double alat = 0;
    TVector3 axes[3];
    while (std::getline(lines, line)) {
      // celldm(1) has two more digits than the "lattice parameter (alat)" line.
      if (line.find("celldm(1)=") != std::string::npos) {
        alat = std::stod(line.substr(line.find('=') + 1)) * kAngstromPerBohr;
      }
      if (line.find("crystal axes") != std::string::npos) {
        for (TVector3& v : axes) {
          std::getline(lines, line);
          std::istringstream row(line.substr(line.find('(', line.find('=')) + 1));
          row >> v.x >> v.y >> v.z;
        }
        break;
      }
    }
    const auto& ours = written.molecule.cell.vectors;
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_NEAR((axes[k] * alat - TVector3{ours[k][0], ours[k][1], ours[k][2]}).Norm(), 0, 2e-5)
          << "axis " << k + 1;  // pw.x prints six decimals of alat units
    }
  }
}

}  // namespace
}  // namespace solid

namespace solid {
namespace {

TEST_F(PwPeerTest, CpRunOfOurHeaderGivesTrajectoriesWeRead) {
  testing::storePrimitiveSilicon();
  model::Store().AtomX[2] += 0.05;
  TQEParams p;
  p.Task = "MD";  // Car-Parrinello by default
  p.EleDynamics = "damp";
  p.IonDynamics = "verlet";
  p.IonTempControl = "not_controlled";
  p.NMDStep = "20";
  p.CutoffWaveFunc = "60.";
  p.CutoffChargeDensity = "240.";
  p.DetectIbrav = false;
  QEKeywords& k = qeKeywords();
  k.Saved = p;
  WriteKeywordsToMainWindow(k);
  const std::string input = (m_dir / "cp.pwin").string();
  testing::writeMainMolecule(k, input, (m_dir / "cp_data").string());
  const std::string command = "cd '" + m_dir.string() +
                              "' && OMP_NUM_THREADS=1 OMPI_ALLOW_RUN_AS_ROOT=1 "
                              "OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 cp.x -in cp.pwin > cp.pwout 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << readFile(m_dir / "cp.pwout");
  const std::string data = (m_dir / "cp_data").string() + "/xj";
  importQEMDAnimation(input, data + ".pos", data + ".cel");
  EXPECT_EQ(fileio::animationSource().List1,
            (std::vector<std::string>{"Nstep= 10 t= 0.00120944 ps", "Nstep= 20 t= 0.00241888 ps"}));
  ASSERT_EQ(md::TrajFrameCount(), 2);
  const double h = testing::kSiLattice / 2;
  const TVector3 cell[3] = {{-h, 0, h}, {0, h, h}, {-h, h, 0}};
  for (std::size_t r = 0; r < 3; ++r) {
    EXPECT_NEAR((md::TrajCell[1][r] - cell[r]).Norm(), 0, 1e-6) << "vector " << r + 1;
  }
  EXPECT_NEAR((md::TrajCoord[0][2] - TVector3{h / 2 + 0.05, h / 2, h / 2}).Norm(), 0, 0.05);
}

}  // namespace
}  // namespace solid
