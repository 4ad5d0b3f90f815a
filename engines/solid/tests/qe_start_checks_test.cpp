/*
 * Checks the rules that can refuse a start, and the order in which they are applied.
 * QEStartRefusal is handed the parameters, run settings, species tables, pseudopotential folder,
 * molecule, cell flag and language flag, and returns the first refusal as text, or an empty string
 * when the start may go on. The fixture stores a silicon crystal and builds matching tables, so
 * default parameters pass and each test spoils only what it is about. A last test covers the
 * conversion of a target potential to text.
 */
#include "engines/solid/qe_start_checks.h"

#include <gtest/gtest.h>

#include <functional>

#include "engines/solid/qe_attribute.h"
#include "engines/solid/tests/si_models.h"
#include "engines/solid/tests/solid_fixture.h"

namespace solid {
namespace {

using testing::SolidTest;

class QEStartChecksTest : public SolidTest {
 protected:
  void SetUp() override {
    SolidTest::SetUp();
    m_pseudoDir = fakePseudoFolder({"Si.pz-vbc.UPF"});
    // The crystal has to be stored before the next line, since ModelSpecies() takes the species
    // for the tables from the stored model.
    testing::storePrimitiveSilicon();
    m_tables.UpdateAttributes(ModelSpecies(), m_pseudoDir);
  }
  // Tests may change these tables directly, so one that runs several cases has to restore them
  // between cases.
  QEAttributeTables m_tables;
  std::string m_pseudoDir;
};

// Several cases break more than one rule on purpose: the message then shows which check comes
// first, so moving a check can fail a case whose own rule still works.
TEST_F(QEStartChecksTest, StopsAtTheFirstFailingCheckInOrder) {
  const struct {
    const char* label;
    std::function<void(TQEParams&, TQECtrl&, bool& cell)> change;
    const char* message;  // empty: passes
  } cases[] = {
      {"defaults pass", [](TQEParams&, TQECtrl&, bool&) {}, ""},
      {"no cell comes before everything",
       [](TQEParams& p, TQECtrl&, bool& cell) {
         // The task and the charge are wrong as well, and the missing cell must still be the one
         // reported.
         cell = false;
         p.Task = "Bands";
         p.Charge = "x";
       },
       "ERROR: Create simulation box. Use \"MD>LAMMPS>Keywords\""},
      {"Create + Bands",
       [](TQEParams& p, TQECtrl&, bool&) {
         // The bad charge must stay unreported here, which puts the output folder check ahead of
         // the charge check.
         p.Task = "Bands";
         p.Charge = "x";
       },
       "ERROR: Band calculation requires previously-created output directory. Select "
       "\"Continue\" or \"Select...\" for output directory."},
      {"Continue + Bands passes that check",
       [](TQEParams& p, TQECtrl& c, bool&) {
         p.Task = "Bands";
         // A band calculation needs the output of an earlier run; with "Continue" the same task
         // passes, since the folder is then an existing one.
         c.TypeOutDir = "Continue";
       },
       ""},
      {"Create + non-SCF", [](TQEParams& p, TQECtrl&, bool&) { p.Task = "non-SCF"; },
       "ERROR: Non-SCF calculation requires previously-created output directory. Select "
       "\"Continue\" or \"Select...\" for output directory."},
      {"undefined pseudopotential",
       [this](TQEParams&, TQECtrl&, bool&) { m_tables.PseudoFiles[0] = "(Undefined)"; },
       "ERROR: Set pseudo potentials."},
      {"bands by hand must be positive",
       [](TQEParams& p, TQECtrl&, bool&) {
         // The count is looked at as a typed value once the automatic setting is off, and 0 is
         // refused along with negative numbers.
         p.AutoSetNbands = false;
         p.Nbands = "0";
       },
       "ERROR: Invalid # of bands."},
      {"Automatic 4 4 4",
       [](TQEParams& p, TQECtrl&, bool&) {
         p.Ktype = "Automatic";
         // An automatic mesh takes six fields, three divisions and three shifts; here the shifts
         // are absent.
         p.Kpoints = {"4 4 4"};
       },
       "ERROR: Invalid setting for K points."},
      {"Automatic 4 4 4 0 0 0 passes",
       [](TQEParams& p, TQECtrl&, bool&) {
         p.Ktype = "Automatic";
         // Extra blanks around the fields and an empty second line do no harm, whereas a second
         // line with text is refused in the next case.
         p.Kpoints = {"  4 4  4 0 0 0 ", ""};
       },
       ""},
      {"Automatic on two lines",
       [](TQEParams& p, TQECtrl&, bool&) {
         p.Ktype = "Automatic";
         p.Kpoints = {"4 4 4 0 0 0", "1 1 1 0 0 0"};
       },
       "ERROR: Invalid setting for K points."},
      {"a tab does not separate fields",
       [](TQEParams& p, TQECtrl&, bool&) {
         p.Ktype = "Automatic";
         // Split at blanks alone, this gives five fields, "4\t4", "4", "0", "0" and "0", one short
         // of the six needed.
         p.Kpoints = {"4\t4 4 0 0 0"};
       },
       "ERROR: Invalid setting for K points."},
      {"Crystal empty",
       [](TQEParams& p, TQECtrl&, bool&) {
         p.Ktype = "Crystal";
         // A line of blanks counts as no k-point, so the list is empty although it has one entry.
         p.Kpoints = {" "};
       },
       "ERROR: Invalid setting for K points."},
      {"Crystal with weights passes",
       [](TQEParams& p, TQECtrl&, bool&) {
         p.Ktype = "Crystal";
         p.Kpoints = {"0 0 0 1", "0.5 0 0 1"};
       },
       ""},
      {"Gamma with an empty memo passes", [](TQEParams& p, TQECtrl&, bool&) { p.Kpoints.clear(); },
       ""},
      {"MPI with zero processes",
       [](TQEParams&, TQECtrl& c, bool&) {
         c.MPI = true;
         c.NMPI = "0";
       },
       "ERROR: Invalid setting for MPI."},
      {"charge 1d-1 fails", [](TQEParams& p, TQECtrl&, bool&) { p.Charge = "1d-1"; },
       "ERROR: Invalid total charge."},
      {"constant mu with SCF",
       [](TQEParams& p, TQECtrl&, bool&) {
         p.UseESM = true;
         p.ESMBC = "Metal-slab-metal (bc2)";
         p.ConstantMu = true;
         // The step count is also invalid, so this message shows that the constant mu rule is
         // applied before the number of steps is read.
         p.NMDStep = "-1";
       },
       "ERROR: Constant mu method must be used for relaxation."},
      {"steps below zero", [](TQEParams& p, TQECtrl&, bool&) { p.NMDStep = "-1"; },
       "ERROR: Invalid number of steps."},
      {"threshold 1d-6 passes, cut-off text fails",
       [](TQEParams& p, TQECtrl&, bool&) {
         p.ThresholdSCFEnergy = "1D-8";
         p.CutoffChargeDensity = "lots";
       },
       "ERROR: Invalid cutoff for charge density."},
      {"electron max step", [](TQEParams& p, TQECtrl&, bool&) { p.EleMaxStep = "1.5"; },
       "ERROR: Invalid electron max step."},
      {"time step -1 fails", [](TQEParams& p, TQECtrl&, bool&) { p.TimeStep = "-1"; },
       "ERROR: Invalid time step."},
      {"pressure -5 passes", [](TQEParams& p, TQECtrl&, bool&) { p.Pressure = "-5"; }, ""},
      {"pressure with exponent fails", [](TQEParams& p, TQECtrl&, bool&) { p.Pressure = "1d3"; },
       "ERROR: Invalid pressure."},
      {"electron mass cut-off", [](TQEParams& p, TQECtrl&, bool&) { p.EmassCutoff = "-2"; },
       "ERROR: Invalid electron mass cutoff."},
      {"field checked once written",
       [](TQEParams& p, TQECtrl&, bool&) {
         // The field is judged only where it would be written to the input. With these two
         // settings "strong" is refused, while the next case leaves them at their defaults and "?"
         // passes.
         p.UseESM = true;
         p.ESMBC = "Metal-slab-metal (bc2)";
         p.Efield = "strong";
       },
       "ERROR: Invalid electric field."},
      {"field not written is not checked", [](TQEParams& p, TQECtrl&, bool&) { p.Efield = "?"; },
       ""},
      {"target Fermi energy with constant mu",
       [](TQEParams& p, TQECtrl&, bool&) {
         // Relax satisfies the rule that constant mu needs a relaxation, so the check gets as far
         // as the energy, where the trailing x makes the number invalid.
         p.Task = "Relax";
         p.UseESM = true;
         p.ESMBC = "Vacuum-slab-metal (bc3)";
         p.ConstantMu = true;
         p.TargetFermi = "-0.3x";
       },
       "ERROR: Invalid target Fermi energy."},
  };
  const std::vector<std::string> files = m_tables.PseudoFiles;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Parameters, settings and the cell flag are made anew in each round, but the tables belong to
    // the fixture and would carry "(Undefined)" into later cases.
    m_tables.PseudoFiles = files;
    TQEParams params;
    TQECtrl ctrl;
    bool cell = true;
    c.change(params, ctrl, cell);
    EXPECT_EQ(QEStartRefusal(params, ctrl, m_tables, m_pseudoDir, fileio::moleculeFromStore(), cell,
                             false),
              c.message);
  }
}

// With every number field wrong, mending one field at a time brings the refusals in the
// dialog's order, each naming its field.
TEST_F(QEStartChecksTest, NumberFieldsRefusedInTheDialogsOrder) {
  const struct {
    std::string TQEParams::*member;
    const char* message;
  } order[] = {
      {&TQEParams::CutoffWaveFunc, "ERROR: Invalid cutoff for wave function."},
      {&TQEParams::CutoffChargeDensity, "ERROR: Invalid cutoff for charge density."},
      {&TQEParams::ThresholdSCFEnergy, "ERROR: Invalid threshold for SCF(Energy)."},
      {&TQEParams::ThresholdRelaxEnergy, "ERROR: Invalid threshold for Relax(Energy)."},
      {&TQEParams::ThresholdRelaxForce, "ERROR: Invalid threshold for Relax(Force)."},
      {&TQEParams::EleMaxStep, "ERROR: Invalid electron max step."},
      {&TQEParams::Degauss, "ERROR: Invalid degauss parameter."},
      {&TQEParams::MixingBeta, "ERROR: Invalid mixing beta parameter."},
      {&TQEParams::TimeStep, "ERROR: Invalid time step."},
      {&TQEParams::IonTemp, "ERROR: Invalid Ion Temperature."},
      {&TQEParams::Pressure, "ERROR: Invalid pressure."},
      {&TQEParams::IonTempTol, "ERROR: Invalid tolerance for Ion Temperature."},
      {&TQEParams::Emass, "ERROR: Invalid effective electron mass."},
      {&TQEParams::EmassCutoff, "ERROR: Invalid electron mass cutoff."},
  };
  TQEParams params;
  for (const auto& field : order) params.*field.member = "x";
  for (const auto& field : order) {
    EXPECT_EQ(QEStartRefusal(params, TQECtrl{}, m_tables, m_pseudoDir, fileio::moleculeFromStore(),
                             true, false),
              field.message);
    // Restores the field's default, so the next round must stop at the following field. A field
    // checked out of turn would give the wrong message in some round.
    params.*field.member = TQEParams().*field.member;
  }
  EXPECT_EQ(QEStartRefusal(params, TQECtrl{}, m_tables, m_pseudoDir, fileio::moleculeFromStore(),
                           true, false),
            "");
}

TEST_F(QEStartChecksTest, TablesOfAnotherModelAreRefused) {
  // The added oxygen changes the stored model but not the tables, which still list silicon alone.
  model::addAtom("O", 8, 1, 1, 1);
  EXPECT_EQ(QEStartRefusal({}, {}, m_tables, m_pseudoDir, fileio::moleculeFromStore(), true, false),
            "ERROR: Set attributes.");
}

// The last two arguments are easy to swap: the first says whether a cell is set, the second
// selects Japanese. The long messages are compared by their beginning only.
TEST_F(QEStartChecksTest, JapaneseTexts) {
  TQEParams bands;
  bands.Task = "Bands";
  EXPECT_EQ(QEStartRefusal({}, {}, m_tables, m_pseudoDir, fileio::moleculeFromStore(), false, true),
            "セルが設定されていません。「LAMMPSキーワード設定」を使用してください。");
  EXPECT_EQ(
      QEStartRefusal(bands, {}, m_tables, m_pseudoDir, fileio::moleculeFromStore(), true, true)
          .rfind("ERROR: Bands計算は", 0),
      0u);
  EXPECT_EQ(
      QEStartRefusal(bands, {}, m_tables, m_pseudoDir, fileio::moleculeFromStore(), true, false)
          .rfind("ERROR: Band calculation", 0),
      0u);
}

// The two values are added and divided by 13.6057 eV per Rydberg: -4.5 + 0.5 = -4.0 gives
// -0.29399. The text has five decimals and is padded on the left to ten characters, for zero as
// well.
TEST(RelativePotentialTest, TargetInRydbergRightAligned) {
  EXPECT_EQ(RelativePotentialTarget(-4.5, 0.5), "  -0.29399");
  EXPECT_EQ(RelativePotentialTarget(0, 0), "   0.00000");
}

}  // namespace
}  // namespace solid
