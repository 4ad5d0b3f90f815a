// python3-ase (Debian) reads our pw.x inputs, and the outputs of pw.x runs on them, to the
// same cells, positions and energies as our readers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "engines/solid/forms/qe_keywords_record.h"
#include "engines/solid/pw_input_reader.h"
#include "engines/solid/pw_output_reader.h"
#include "engines/solid/qe_keywords.h"
#include "engines/solid/tests/si_models.h"
#include "engines/solid/tests/solid_fixture.h"

namespace solid {
namespace {

using testing::SolidTest;

// One structure as the ASE script prints it. The energy stays 0 when the script has none to give,
// and the cell rows are the lattice vectors in the order printed.
struct AseFrame {
  double energy = 0;  // Ry
  TVector3 cell[3];
  std::vector<TVector3> atoms;
};

// Runs the ASE script on one file and parses its text word by word: "frame" with an energy opens a
// structure, "cell" adds a lattice vector to it and "atom" a symbol with a position. Other words
// are skipped. The path is quoted for the shell, so a blank in it does not split the argument.
std::vector<AseFrame> aseRead(const std::string& mode, const std::string& file) {
  const std::string command =
      std::string("/usr/bin/python3 ") + QV_ASE_SCRIPT + " " + mode + " '" + file + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string text;
  char buffer[4096];
  // A pipe that did not open ends the loop at once and then counts as exit status -1 below. That
  // is a non-fatal failure: the caller gets an empty list and stops at its own check of the size.
  for (std::size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    text.append(buffer, n);
  EXPECT_EQ(pipe ? ::pclose(pipe) : -1, 0) << command;
  std::vector<AseFrame> frames;
  std::istringstream lines(text);
  std::string word;
  int cellRow = 0;
  while (lines >> word) {
    if (word == "frame") {
      frames.emplace_back();
      std::string e;
      lines >> e;
      // std::stod would accept "nan" and return a NaN, which no EXPECT_NEAR can match, so an
      // absent energy becomes 0.
      frames.back().energy = e == "nan" ? 0 : std::stod(e);
      cellRow = 0;
    } else if (word == "cell") {
      // The row counter starts again at each "frame", which must come first because back() needs
      // an element; three rows fill a cell.
      TVector3& v = frames.back().cell[cellRow++];
      lines >> v.x >> v.y >> v.z;
    } else if (word == "atom") {
      std::string symbol;
      TVector3 p;
      lines >> symbol >> p.x >> p.y >> p.z;
      frames.back().atoms.push_back(p);
    }
  }
  return frames;
}

class AsePeerTest : public SolidTest {
 protected:
  void SetUp() override {
    SolidTest::SetUp();
    model::QEProgramPath = "/usr/bin/pw.x";
  }
  // Puts the settings through the same path as the dialog (saved record, main window, .pwin
  // writer), then runs pw.x on the file. Returns the path without an extension, to which the
  // caller adds ".pwout".
  std::string writeAndRun(const std::string& name, const TQEParams& params) {
    QEKeywords& k = qeKeywords();
    k.Saved = params;
    WriteKeywordsToMainWindow(k);
    testing::chooseSiliconLda();
    testing::writeMainMolecule(k, (m_dir / (name + ".pwin")).string(),
                               (m_dir / (name + "_data")).string());
    // The cd lets the bare file names resolve in the test's folder. Open MPI refuses to run as
    // root unless both of its variables are set, and error output joins the .pwout.
    const std::string command = "cd '" + m_dir.string() +
                                "' && OMP_NUM_THREADS=1 OMPI_ALLOW_RUN_AS_ROOT=1 "
                                "OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 pw.x -in " +
                                name + ".pwin > " + name + ".pwout 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return (m_dir / name).string();
  }
};

// Settings for a fast run: both readers see the same file, so converged energies do not matter.
// The k-point line has the six fields an automatic card needs, a 2x2x2 grid without offset.
TQEParams quick() {
  TQEParams p;
  p.CutoffWaveFunc = "12.";
  p.CutoffChargeDensity = "48.";
  p.Ktype = "Automatic";
  p.Kpoints = {"2 2 2 0 0 0"};
  return p;
}

TEST_F(AsePeerTest, InputsReadAlike) {
  for (const bool detect : {true, false}) {
    SCOPED_TRACE(detect ? "ibrav" : "CELL_PARAMETERS");
    // The model is rebuilt for each way of writing the cell, so the shift of atom 2 starts from
    // the ideal site and does not add up over the passes.
    model::ResetStore();
    model::AllocAtomArrays();
    testing::storePrimitiveSilicon();
    model::Store().AtomX[2] += 0.1;
    TQEParams p = quick();
    p.DetectIbrav = detect;
    QEKeywords& k = qeKeywords();
    k.Saved = p;
    WriteKeywordsToMainWindow(k);
    const std::string file = (m_dir / "in.pwin").string();
    testing::chooseSiliconLda();
    testing::writeMainMolecule(k, file, (m_dir / "w").string());
    const PwInput ours = readPwinFile(file);
    const std::vector<AseFrame> ase = aseRead("in", file);
    ASSERT_EQ(ase.size(), 1u);
    for (std::size_t r = 0; r < 3; ++r) {
      const auto& v = ours.molecule.cell.vectors[r];
      EXPECT_NEAR((TVector3{v[0], v[1], v[2]} - ase[0].cell[r]).Norm(), 0, 1e-5);
    }
    ASSERT_EQ(ase[0].atoms.size(), ours.molecule.atoms.size());
    for (std::size_t i = 0; i < ase[0].atoms.size(); ++i) {
      const auto& a = ours.molecule.atoms[i];
      EXPECT_NEAR((TVector3{a.x, a.y, a.z} - ase[0].atoms[i]).Norm(), 0, 1e-5) << "atom " << i + 1;
    }
  }
}

TEST_F(AsePeerTest, OutputsReadAlike) {
  testing::storePrimitiveSilicon();
  // Store arrays count atoms from 1, so this moves the second atom off its site and gives the
  // relaxation a force to follow.
  model::Store().AtomX[2] += 0.05;
  TQEParams relax = quick();
  relax.ChangePreset("Relax");
  // Assigned after ChangePreset, so that these values stand whatever the preset puts there.
  relax.CutoffWaveFunc = "12.", relax.CutoffChargeDensity = "48.";
  relax.Ktype = "Automatic", relax.Kpoints = {"2 2 2 0 0 0"};
  for (const auto& [name, params] : {std::pair{"scf", quick()}, std::pair{"relax", relax}}) {
    SCOPED_TRACE(name);
    const std::string base = writeAndRun(name, params);
    const PwOutput ours = readPwoutFile(base + ".pwout");
    const std::vector<AseFrame> ase = aseRead("out", base + ".pwout");
    // ASE gives one structure per energy, as our frames are.
    ASSERT_EQ(ase.size(), ours.info.sl_label.size());
    for (std::size_t k = 0; k < ase.size(); ++k) {
      SCOPED_TRACE("frame " + std::to_string(k + 1));
      // The energy is read back out of the frame's label: 6 is the length of "Etot= ", and
      // std::stod stops at the first character after the number.
      const std::string& label = ours.info.sl_label[k];
      // ASE turns Ry into eV with its own CODATA constant and back here: 1e-7 relative.
      EXPECT_NEAR(std::stod(label.substr(label.find("Etot= ") + 6)), ase[k].energy, 1e-5);
      // Labels and ASE's lists count from 0, our frames and positions from 1: the first label
      // belongs to frames[1], and its first atom is position[1].
      const TrajectoryFrame& f = ours.frames[k + 1];
      for (std::size_t i = 0; i < ase[k].atoms.size(); ++i) {
        EXPECT_NEAR((f.position[i + 1] - ase[k].atoms[i]).Norm(), 0, 1e-5) << "atom " << i + 1;
      }
    }
  }
}

}  // namespace
}  // namespace solid
