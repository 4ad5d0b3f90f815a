/*
 * Drives the GROMACS keyword dialog through its named controls, with clicks, typed text and list
 * choices standing in for a user, and checks which controls open, what is reported and what
 * reaches the shared keyword record. Every test starts on a blank record and a new form opened on
 * mol.pdb in the fixture's folder. The tables whose cases act on the form rebuild both before each
 * case, so one case's choices cannot leak into the next. Question boxes are answered from a
 * script, and reported texts collect in messages, where the newest is last.
 */
#include "engines/md/gromacs/forms/form_gromacs_keywords.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engines/md/cell/forms/main_cell.h"
#include "engines/md/cell/tests/cell_fixture.h"
#include "engines/md/forcefield/forms/frame_force_field.h"
#include "engines/md/gromacs/forms/gromacs_record.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "registry/registry.h"
#include "ui/application.h"
#include "ui/container_controls.h"
#include "ui/headless_event_loop.h"
#include "ui/list_controls.h"
#include "ui/scripted_dialogs.h"
#include "ui/std_controls.h"

namespace gromacs {
namespace {

// The dialog on the program's record, with a program folder of its own.
class FormGromacsKeywordsTest : public md::testing::CellTest {
 public:
  void SetUp() override {
    CellTest::SetUp();
    // The dialog asks the format table which files are GROMACS structures, as in the program.
    registry::installRegistry();
    app = std::make_unique<ui::Application>();
    app->setDialogs(&dialogs);
    m_savedApp = model::AppPath;
    // Joining an empty component leaves a trailing separator, so a file name can be put straight
    // after AppPath.
    model::AppPath = (m_dir.path() / "").string();
    // The record is one static object for the whole process, so it still holds the previous test's
    // choices. It is reset before the form is built, because building the form can read and fill
    // it.
    gromacsKeywords() = GromacsKeywords{};
    makeForm();
  }
  // The dialog as the main window shows it, on mol.pdb.
  void makeForm() {
    // On a rebuild the new form is constructed before the assignment destroys the old one.
    // References obtained from control() before this call are dangling afterwards and must be
    // looked up again.
    form = std::make_unique<TFormGromacsKeywords>();
    form->SetCurrentFile(m_dir.file("mol.pdb"));
  }
  void TearDown() override {
    // The form goes first, while the application it was built under still exists. The record and
    // AppPath outlive the fixture, so both are put back for later tests.
    form.reset();
    app.reset();
    gromacsKeywords() = GromacsKeywords{};
    model::AppPath = m_savedApp;
    CellTest::TearDown();
  }
  ui::Control& control(const std::string& name) { return form->find<ui::Control>(name); }
  bool enabled(const std::string& name) { return control(name).Enabled(); }
  void click(const std::string& name) { control(name).userClick(); }
  // The name must belong to an edit or a combo box, since whatever is not an edit is cast to a
  // combo box unchecked. A combo box may refuse the text, which fails the assertion. That
  // assertion leaves only this helper, so the calling test runs on.
  void type(const std::string& name, const std::string& text) {
    if (auto* edit = dynamic_cast<ui::Edit*>(&control(name)))
      edit->userSetText(text);
    else
      ASSERT_TRUE(static_cast<ui::ComboBox&>(control(name)).userSetText(text)) << name;
  }
  // Looks the item up by its text, so a case does not depend on the order of the list. A missing
  // item ends the helper with a failure before a negative index could be selected.
  void choose(const std::string& name, const std::string& item) {
    auto& combo = static_cast<ui::ComboBox&>(control(name));
    const int index = combo.Items().IndexOf(item);
    ASSERT_GE(index, 0) << name << " has no " << item;
    combo.userSelect(index);
  }
  // A library solvent: its structure and both molecule-type files.
  void addSolvent(const std::string& name) {
    // For URE this writes URE.gro, URE.itp and URE_OPLS.itp, all empty. Call it before makeForm,
    // so that the form is built with the files in place.
    std::filesystem::create_directories(m_dir.file("gmx_solvent"));
    for (const char* ext : {".gro", ".itp", "_OPLS.itp"})
      m_dir.write("gmx_solvent/" + name + ext, "");
  }

  // Members are destroyed in reverse order, so the script outlives the application that was given
  // its address, and the application outlives the form, even where TearDown has not released them.
  ui::ScriptedDialogs dialogs;
  std::unique_ptr<ui::Application> app;
  std::unique_ptr<TFormGromacsKeywords> form;
  std::string m_savedApp;
};

TEST_F(FormGromacsKeywordsTest, ShowsTheDefaultsAndStoresThemUnchanged) {
  EXPECT_TRUE(form->RadioButtonAcpype->Checked());
  EXPECT_EQ(form->ComboBoxForceField->Text(), "GAFF");
  EXPECT_EQ(control("ComboBoxDispCorr").Text(), "no") << "the stored No selects the item no";
  EXPECT_TRUE(std::filesystem::is_directory(m_dir.file("gmx_solvent")));
  ASSERT_TRUE(form->StoreSettings());
  GromacsSettings expected;
  // Storing takes the text of the selected item, so the default No returns as the list's
  // lower-case no. This and the replaced solvent are the two differences from a default record.
  expected.strDispCorr = "no";
  expected.strReplaced = "";  // the list holds the filled slots, and none is filled
  // Comparing the text of the setting file covers every setting that file carries in one check,
  // and a mismatch prints both texts.
  EXPECT_EQ(SettingFileText(gromacsKeywords().settings), SettingFileText(expected));
}

// Each case performs one short series of actions on a default form, then checks a sample of
// controls that must be open and closed. A control in neither list is not checked.
TEST_F(FormGromacsKeywordsTest, UpdateControlsFollowsTheChoices) {
  struct Case {
    const char* label;
    // A plain function pointer, so the lambdas cannot capture anything and get the fixture as
    // their argument.
    void (*act)(FormGromacsKeywordsTest&);
    std::vector<const char*> on, off;
  };
  const Case cases[] = {
      {"defaults",
       [](FormGromacsKeywordsTest&) {},
       {"RadioGroupChargeMethod", "EditCharge", "EditDistance", "EditEmtol", "EditBufferTolerance"},
       {"EditUserItp", "CheckBoxIgnoreH", "CheckBoxLigand", "EditBoxA", "EditBoxB",
        "ButtonImportBox", "EditNmol1", "CheckBoxAddIons", "ComboBoxGenVel", "ComboBoxContinuation",
        "CheckBoxConcat", "EditDt", "EditTauT", "EditRlist", "EditProcs"}},
      {"pdb2gmx opens only the first solvent slot",
       [](FormGromacsKeywordsTest& t) { t.click("RadioButtonPdb2gmx"); },
       {"CheckBoxIgnoreH", "CheckBoxLigand", "ComboBoxSolvent1"},
       {"RadioGroupChargeMethod", "EditCharge", "CheckBoxUseUserItp", "ComboBoxSolvent2",
        "EditNmol2", "ComboBoxSolvent4"}},
      {"box size instead of distance",
       [](FormGromacsKeywordsTest& t) { t.click("CheckBoxDistance"); },
       {"EditBoxA"},
       {"EditDistance", "EditBoxB", "EditAnglesBC"}},
      {"triclinic opens all six",
       [](FormGromacsKeywordsTest& t) {
         // Turning the distance off opens only EditBoxA for the default shape, as the case before
         // shows. The other edges and the angles open through the triclinic choice.
         t.click("CheckBoxDistance");
         t.choose("ComboBoxBoxType", "triclinic");
       },
       {"EditBoxA", "EditBoxB", "EditBoxC", "EditAnglesBC", "EditAnglesAB"},
       {"EditDistance"}},
      {"a solvent opens its count and the ions",
       [](FormGromacsKeywordsTest& t) {
         t.choose("ComboBoxSolvent1", "WATER");
         t.click("CheckBoxAddIons");
       },
       {"EditNmol1", "CheckBoxAddIons", "EditConcentration", "ComboBoxReplaced"},
       {"EditNmol2", "EditPositiveionNumber"}},
      {"not neutral: numbers instead of concentration",
       [](FormGromacsKeywordsTest& t) {
         t.choose("ComboBoxSolvent1", "WATER");
         t.click("CheckBoxAddIons");
         // Neutral starts ticked, so this click clears it and swaps the concentration for explicit
         // ion numbers.
         t.click("CheckBoxNeutral");
       },
       {"EditPositiveionNumber", "EditNegativeionNumber"},
       {"EditConcentration"}},
      {"user charges close the net charge",
       [](FormGromacsKeywordsTest& t) {
         // The charges must be in the store before item 2 is selected, or the form puts the
         // selection back to item 0.
         model::Store().UserChargeCount = 3;
         t.form->RadioGroupChargeMethod->userSelect(2);
       },
       {"RadioGroupChargeMethod"},
       {"EditCharge"}},
      {"extending closes preprocessing and the frame",
       [](FormGromacsKeywordsTest& t) { t.click("CheckBoxExtend"); },
       {"ComboBoxGenVel", "ComboBoxContinuation", "CheckBoxConcat"},
       {"RadioButtonAcpype", "RadioButtonNoSolute", "EditCharge", "ComboBoxForceField",
        "CheckBoxDistance", "ComboBoxSolvent1", "CheckBoxAddIons"}},
      {"md with couplings",
       [](FormGromacsKeywordsTest& t) {
         t.choose("ComboBoxIntegrator", "md");
         t.choose("ComboBoxPcoupl", "berendsen");
       },
       {"EditDt", "ComboBoxTcoupl", "EditTauT", "EditRefT", "EditTauP", "EditCompressibility"},
       {"EditEmtol", "EditEmstep"}},
      {"md without temperature coupling",
       [](FormGromacsKeywordsTest& t) {
         // Choosing md alone already opens tau-t, as the case above shows without touching
         // ComboBoxTcoupl. It is therefore the choice of no that closes the temperature fields
         // here.
         t.choose("ComboBoxIntegrator", "md");
         t.choose("ComboBoxTcoupl", "no");
       },
       {"EditDt"},
       {"EditTcGrps", "EditTauT", "EditTauP"}},
      {"rlist instead of the buffer tolerance",
       [](FormGromacsKeywordsTest& t) { t.click("CheckBoxBufferTolerance"); },
       {"EditRlist"},
       {"EditBufferTolerance"}},
      {"an MD cell opens Import",
       [](FormGromacsKeywordsTest& t) {
         // The cell is set behind the form's back and raises no event in it, so the test has to
         // ask for the update itself.
         setCell({30, 0, 0}, {0, 30, 0}, {0, 0, 30});
         t.form->UpdateControls();
       },
       {"ButtonImportBox"},
       {}},
      {"MPI opens the process count",
       [](FormGromacsKeywordsTest& t) { t.click("CheckBoxMPI"); },
       {"EditProcs", "LabelProcs"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The cell flag and the charge count live outside the form and would survive a rebuild: the
    // three user charges of one case, for instance, would still be there in the next. All three
    // resets come before makeForm so that the form opens on the defaults.
    gromacsKeywords() = GromacsKeywords{};
    md::CellExists = false;
    model::Store().UserChargeCount = 0;
    makeForm();
    c.act(*this);
    for (const char* name : c.on) EXPECT_TRUE(enabled(name)) << name;
    for (const char* name : c.off) EXPECT_FALSE(enabled(name)) << name;
    // With a start position of 0, rfind can match only at the beginning of the label, so this
    // expects the force field list to be open in every case but the one whose label starts with
    // "extending". Renaming that label changes what is expected.
    EXPECT_EQ(form->FrameForceField->ComboBoxFF->Enabled(),
              std::string(c.label).rfind("extending", 0) != 0);
  }
}

// Both clicks go to the same form, so the second half also covers changing from no solute to
// pdb2gmx and not just starting from the defaults.
TEST_F(FormGromacsKeywordsTest, NoSoluteClearsDistanceAndPdb2gmxReplacesWater) {
  click("RadioButtonNoSolute");
  EXPECT_FALSE(form->CheckBoxDistance->Checked());
  EXPECT_TRUE(enabled("EditBoxA"));
  click("RadioButtonPdb2gmx");
  const auto& first = static_cast<ui::ComboBox&>(control("ComboBoxSolvent1"));
  EXPECT_EQ(first.Items().Count(), 2);
  EXPECT_EQ(form->ComboBoxReplaced->Text(), "WATER");
  EXPECT_EQ(form->ComboBoxForceField->Text(), "AMBER03") << "the first pdb2gmx force field";
}

TEST_F(FormGromacsKeywordsTest, UserChargesNeedCharges) {
  // No charges are put in the store here, so the form refuses item 2, returns to item 0 and gives
  // the reason.
  form->RadioGroupChargeMethod->userSelect(2);
  EXPECT_EQ(form->RadioGroupChargeMethod->ItemIndex(), 0);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "No charge is set for user charge.");
}

// Where a case enters two bad values, the message shows which one is checked first. Each refusal
// must also leave the record exactly at its defaults, so storing is all or nothing.
TEST_F(FormGromacsKeywordsTest, ValidatesInTheFormsOrder) {
  addSolvent("URE");
  makeForm();
  struct Case {
    const char* label;
    void (*act)(FormGromacsKeywordsTest&);
    const char* message;
  };
  const Case cases[] = {
      {"distance first",
       [](FormGromacsKeywordsTest& t) {
         // Both entries are bad and the message names the distance, so it is checked before
         // maxwarn.
         t.type("EditDistance", "x");
         t.type("EditMaxwarn", "y");
       },
       "Invalid Distance"},
      {"a disabled edit is not checked",
       [](FormGromacsKeywordsTest& t) {
         // EditDt is closed under the default integrator, so its bad text is passed over and the
         // next bad entry, maxwarn, is the one reported.
         t.type("EditDt", "x");
         t.type("EditMaxwarn", "y");
       },
       "Invalid maxwarn"},
      {"tau-t count",
       [](FormGromacsKeywordsTest& t) {
         // Two groups are named while tau-t keeps its default, whose token count differs.
         t.choose("ComboBoxIntegrator", "md");
         t.type("EditTcGrps", "Protein SOL");
       },
       "The number of tokens in tc-grps and that of tau-t must be same."},
      {"ref-t count",
       [](FormGromacsKeywordsTest& t) {
         t.choose("ComboBoxIntegrator", "md");
         t.type("EditTcGrps", "Protein SOL");
         // Two tau-t values now match the two groups, which lets the check go on to ref-t, still
         // at its default.
         t.type("EditTauT", "0.1 0.1");
       },
       "The number of tokens in tc-grps and that of ref-t must be same."},
      {"ref-t token",
       [](FormGromacsKeywordsTest& t) {
         t.choose("ComboBoxIntegrator", "md");
         t.type("EditRefT", "warm");
       },
       "Invalid ref-t"},
      {"another solvent needs a count",
       [](FormGromacsKeywordsTest& t) { t.choose("ComboBoxSolvent2", "URE"); },
       "Invalid maxsol/nmol for URE"},
      {"nstxout beyond nsteps for md",
       [](FormGromacsKeywordsTest& t) {
         // The limit applies under md; the end of this test stores the same 5 steps under the
         // default integrator without complaint.
         t.choose("ComboBoxIntegrator", "md");
         t.type("EditNsteps", "5");
       },
       "ERROR: nstxout must be less than nsteps"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    gromacsKeywords() = GromacsKeywords{};
    makeForm();
    // Cleared for each case, so the last message cannot be one left by an earlier case.
    messages.clear();
    c.act(*this);
    EXPECT_FALSE(form->StoreSettings());
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), c.message);
    EXPECT_EQ(SettingFileText(gromacsKeywords().settings), SettingFileText(GromacsSettings{}))
        << "nothing stored";
  }
  gromacsKeywords() = GromacsKeywords{};
  makeForm();
  // The accepted counterpart of two refusals above: WATER may go without a count, unlike URE, and
  // nsteps 5 passes when the integrator is not md.
  choose("ComboBoxSolvent1", "WATER");
  type("EditNsteps", "5");
  EXPECT_TRUE(form->StoreSettings()) << "water without a count, and nsteps 5 under steep";
  EXPECT_EQ(gromacsKeywords().settings.strSolvent[0], "WATER");
}

TEST_F(FormGromacsKeywordsTest, ChargeTypedAndCancelledStillReachesAcpype) {
  type("EditCharge", "-2");
  click("ButtonCancel");
  // Cancel leaves the stored setting at 0, yet the acpype options carry the typed -2, so the
  // record keeps that charge apart from its settings. The 14 characters compared end just after
  // the charge, at the dash of the next option.
  EXPECT_EQ(gromacsKeywords().settings.strCharge, "0");
  EXPECT_EQ(gromacsKeywords().GetOptAcpype().substr(0, 14), "-c bcc -n -2 -");
}

// Each opening starts the net charge acpype is given from the molecule's own; the ligand's
// residue is asked for only when pdb2gmx takes the protein and acpype the ligand.
TEST_F(FormGromacsKeywordsTest, NetChargeStartsFromTheMoleculeAndLigandNeedsPdb2gmx) {
  model::Store().MolCharge = -1;
  // Setup shows the form modally and returns only once it is closed, so the checks are registered
  // beforehand and run while it is open. The click on OK at their end is what lets Setup return.
  app->headlessLoop().onModal([this](ui::Form&) {
    EXPECT_EQ(form->find<ui::Edit>("EditCharge").Text(), "-1");
    EXPECT_FALSE(enabled("EditLigandResidue"));
    click("RadioButtonPdb2gmx");
    EXPECT_FALSE(enabled("EditLigandResidue"));
    click("CheckBoxLigand");
    EXPECT_TRUE(enabled("EditLigandResidue"));
    type("EditLigandResidue", "478");
    click("ButtonOK");
  });
  form->Setup();
  EXPECT_EQ(gromacsKeywords().GetOptAcpype().substr(0, 14), "-c bcc -n -1 -");
  EXPECT_EQ(gromacsKeywords().GetLigandResidue(), "478");
}

TEST_F(FormGromacsKeywordsTest, EstimatesTheBoxAsTheUserTypes) {
  click("CheckBoxDistance");
  // A volume of 27,000 is a cube of 30 Å, which the edit shows as 3 nm. No solvent is counted yet,
  // so the density is 0.
  EXPECT_EQ(form->LabelVolRho->Caption(),
            "Estimated Volume = 27,000 [Å^3]    Density = 0 [g/cm^3]");
  choose("ComboBoxSolvent1", "WATER");
  type("EditNmol1", "900");
  // 900 waters of about 18.015 g/mol weigh 16,214 g/mol. Divided by Avogadro's number and by
  // 2.7e-20 cm^3, that gives 0.9972 g/cm^3.
  EXPECT_EQ(form->LabelVolRho->Caption(),
            "Estimated Volume = 27,000 [Å^3]    Density = 0.9972 [g/cm^3]");
  type("EditBoxA", "2");
  EXPECT_EQ(form->EditBoxC->Text(), "2") << "a cube copies its edge";
}

TEST_F(FormGromacsKeywordsTest, ImportsTheCellAndRestoresTheWorkFolder) {
  setCell({30, 0, 0}, {0, 30, 0}, {0, 0, 30});
  // Import opens only when the form sees a cell, and setCell does not notify it.
  form->UpdateControls();
  click("ButtonImportBox");
  // The cell is in Å and the dialog in nm, so 30 becomes 3.
  EXPECT_EQ(form->EditBoxA->Text(), "3");
  EXPECT_EQ(form->EditBoxC->Text(), "3");
  EXPECT_FALSE(form->CheckBoxDistance->Checked());

  click("ButtonRestoreWorkDir");
  EXPECT_EQ(messages.back(), "No previous run found.");
  std::filesystem::create_directories(m_dir.file("mol_gmx_tmp1"));
  // The answer is queued before the click, because the question is asked while the click is being
  // handled. The numbered folder carries the base name of mol.pdb, and restoring it brings back
  // mol_gmx_tmp.
  dialogs.answerMessage(ui::mrYes);
  click("ButtonRestoreWorkDir");
  EXPECT_EQ(messages.back(), "Restored successfully.");
  EXPECT_TRUE(std::filesystem::is_directory(m_dir.file("mol_gmx_tmp")));
}

TEST_F(FormGromacsKeywordsTest, SettingFilesLoadAndSave) {
  // The fixture's folder is also AppPath, where the form looks for default.gmxset as it is built,
  // so the file must exist before makeForm.
  m_dir.write("default.gmxset", "NSTEPS = 123\r\nBOX_TYPE = octahedron\r\n");
  makeForm();
  EXPECT_EQ(gromacsKeywords().settings.strNsteps, "123") << "default.gmxset at start-up";
  EXPECT_EQ(form->ComboBoxBoxType->Text(), "octahedron");
  // The first line is valid and the second is not. NSTEPS must stay 123 and not become 9, which
  // shows that a file with an error changes nothing, even through the lines before it.
  m_dir.write("bad.gmxset", "NSTEPS = 9\nMAXWARN = 1;reboot\n");
  form->LoadSettingFile(m_dir.file("bad.gmxset"));
  EXPECT_EQ(messages.back(), m_dir.file("bad.gmxset") +
                                 ":2: expected letters, digits, blanks or .-_/=+: for MAXWARN, "
                                 "found '1;reboot'");
  EXPECT_EQ(gromacsKeywords().settings.strNsteps, "123");
  // Saving validates the form first, so a bad distance leaves no file behind.
  type("EditDistance", "x");
  EXPECT_FALSE(form->SaveSettingFile(m_dir.file("out.gmxset")));
  EXPECT_FALSE(std::filesystem::exists(m_dir.file("out.gmxset")));
  type("EditDistance", "2.0");
  EXPECT_TRUE(form->SaveSettingFile(m_dir.file("out.gmxset")));
  // Read into a separate record, so the values can come only from the file. The octahedron has
  // then travelled from default.gmxset through the form into the saved file.
  GromacsSettings read;
  gromacs::LoadSettingFile(m_dir.file("out.gmxset"), read);
  EXPECT_EQ(read.strDistance, "2.0");
  EXPECT_EQ(read.strBoxType, "octahedron");
}

// The two "Parameters" tabs are laid out from the settings table: 16 rows to a column, the
// captions from its labels or its .mdp names and units.
TEST_F(FormGromacsKeywordsTest, LaysOutTheParametersTabsFromTheSettingsTable) {
  struct Case {
    const char* name;
    const char* sheet;
    int left, top;
    const char* caption;
  };
  // Rows are 24 apart from a top of 8, with labels 4 lower than their edits. EditDt is row 3: 8 +
  // 3 * 24 = 80, its label at 84. LabelTauT is row 15, the last of its column, at 8 + 15 * 24 + 4
  // = 372, so LabelRefT starts the next column, 300 further right at 308. Edits and combo boxes
  // stand 134 right of their labels.
  const Case cases[] = {
      {"CheckBoxExtend", "TabSheetParameters1", 8, 8, "Extending Simulation"},
      {"LabelDt", "TabSheetParameters1", 8, 84, "dt [ps]"},
      {"EditDt", "TabSheetParameters1", 142, 80, ""},
      {"LabelTauT", "TabSheetParameters1", 8, 372, "tau-t [ps]"},
      {"LabelRefT", "TabSheetParameters1", 308, 12, "ref-t [K]"},
      {"ComboBoxRefcoordScaling", "TabSheetParameters1", 442, 128, ""},
      {"LabelConstraints", "TabSheetParameters2", 8, 12, "constraints"},
      {"LabelNstxout", "TabSheetParameters2", 8, 60, "nstxout"},
      {"CheckBoxBufferTolerance", "TabSheetParameters2", 8, 224, "Use buffer-tolerance"},
      {"LabelRlist", "TabSheetParameters2", 8, 276, "rlist"},
      {"LabelShakeTol", "TabSheetParameters2", 308, 132, "shake-tol"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ui::Control& shown = control(c.name);
    EXPECT_EQ(shown.Parent()->Name(), c.sheet);
    EXPECT_EQ(shown.Left(), c.left);
    EXPECT_EQ(shown.Top(), c.top);
    // An empty caption in the table means that the caption is not compared.
    if (*c.caption) {
      EXPECT_EQ(shown.Caption(), c.caption);
    }
  }
  const auto& dispCorr = static_cast<ui::ComboBox&>(control("ComboBoxDispCorr"));
  EXPECT_EQ(dispCorr.Items().lines(), (std::vector<std::string>{"no", "EnerPres", "Ener"}));
  const auto integrators = FieldChoices("INTEGRATOR");
  EXPECT_EQ(static_cast<ui::ComboBox&>(control("ComboBoxIntegrator")).Items().lines(),
            std::vector<std::string>(integrators.begin(), integrators.end()));
  // The list above is compared with the table it is filled from, so an entry lost from the table
  // would go unnoticed there; the fixed count catches it.
  EXPECT_EQ(integrators.size(), 12u);
}

}  // namespace
}  // namespace gromacs
