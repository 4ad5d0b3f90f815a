/*
 * Tests the Quantum ESPRESSO keyword dialog through its controls, found by name, with scripted
 * answers to its questions. The dialog edits a working copy, QEParamsTemp and QECtrlTemp, and
 * UpdateControls shows that copy and decides what is enabled. Set stores it in the process's
 * record, fills the memos and writes the .pwin; Cancel leaves the saved parameters alone. The
 * attributes page works differently: its choices reach the record at once, without Set. The
 * fixtures supply the model, the pseudopotential files and the current file's name.
 */
#include "engines/solid/forms/form_qe_keywords.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engines/solid/forms/qe_keywords_record.h"
#include "engines/solid/qe.h"
#include "engines/solid/qe_attribute.h"
#include "engines/solid/qe_run.h"
#include "engines/solid/tests/qe_run_fixture.h"
#include "engines/solid/tests/si_models.h"
#include "engines/solid/tests/solid_fixture.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/store_symbols.h"
#include "ui/application.h"
#include "ui/container_controls.h"
#include "ui/grid_controls.h"
#include "ui/headless_event_loop.h"
#include "ui/list_controls.h"
#include "ui/scripted_dialogs.h"
#include "ui/std_controls.h"
#include "ui/tests/form_fixture.h"

namespace solid {
namespace {

namespace fs = std::filesystem;

// Joins lines the way the memos hold them, with a line end after the last one too: a and b give
// "a\r\nb\r\n", and no lines give an empty text.
std::string crLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A dialog over a primitive silicon cell with one pseudopotential file. The fixture plays the main
// window's part: it tells the form the current file and takes down the name the form reports back.
class FormQEKeywordsTest : public testing::SolidTest {
 protected:
  // The base goes first, because m_dir is used below. The application, its scripted dialogs, the
  // pseudopotential folder and the molecule are in place before the form is built.
  void SetUp() override {
    SolidTest::SetUp();
    app = std::make_unique<ui::Application>();
    app->setDialogs(&dialogs);
    fakePseudoFolder({"Si.pz-vbc.UPF"});
    testing::storePrimitiveSilicon();
    m_savedApp = model::AppPath;
    model::AppPath = m_dir.string() + "/";  // a queued run's file lands here
    form = std::make_unique<TFormQEKeywords>();
    // As the main window gives it: its file, and the file Set makes current.
    useFile((m_dir / "x.mol").string());
    form->onCurrentFileChanged = [this](const std::string& path) { current = path; };
  }
  // The form goes before the application it was made under. The start hooks may hold lambdas that
  // capture this fixture, so they are cleared while it still exists, and the base's own clean-up
  // comes last.
  void TearDown() override {
    form.reset();
    app.reset();
    qeStartHooks() = QEStartHooks{};
    model::AppPath = m_savedApp;
    SolidTest::TearDown();
  }
  ui::Control& control(const std::string& name) { return form->find<ui::Control>(name); }
  bool enabled(const std::string& name) { return control(name).Enabled(); }
  std::string text(const std::string& name) { return control(name).Text(); }
  // Picks by the item's text, so a test does not depend on the order of the list. A missing item
  // fails with the control's name instead of selecting nothing unnoticed.
  void choose(const std::string& name, const std::string& item) {
    auto& combo = static_cast<ui::ComboBox&>(control(name));
    const int index = combo.Items().IndexOf(item);
    ASSERT_GE(index, 0) << name << " has no " << item;
    combo.userSelect(index);
  }
  // A memo is recognised by its type; anything else is taken for an edit without a check, so name
  // must be one of these two kinds.
  void type(const std::string& name, const std::string& value) {
    if (auto* memo = dynamic_cast<ui::Memo*>(&control(name))) {
      memo->userSetText(value);
    } else {
      static_cast<ui::Edit&>(control(name)).userSetText(value);
    }
  }
  bool checked(const std::string& name) {
    return static_cast<ui::CheckBox&>(control(name)).Checked();
  }

  ui::ScriptedDialogs dialogs;
  std::unique_ptr<ui::Application> app;
  std::unique_ptr<TFormQEKeywords> form;
  std::string current;  // the main window's file
  std::string m_savedApp;

  // Sets both sides together, as the form and the main window have to agree on the file before Set
  // can change it.
  void useFile(const std::string& path) {
    current = path;
    form->SetCurrentFile(path);
  }
};

TEST_F(FormQEKeywordsTest, FirstShowHoldsTheDefaults) {
  form->Setup();
  EXPECT_TRUE(form->Visible());
  EXPECT_FALSE(form->modal());
  EXPECT_EQ(form->Caption(), "Quantum ESPRESSO Setup");
  ASSERT_EQ(form->PageControl1->PageCount(), 6);
  const char* const pages[] = {"Basic", "Advance", "Dynamics", "ESM", "Options", "Attributes"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(form->PageControl1->Pages(i).Caption(), pages[i]);
  EXPECT_EQ(form->PageControl1->ActivePageIndex(), 0);
  EXPECT_EQ(text("ComboBoxPreset"), "SCF");
  EXPECT_EQ(text("ComboBoxTask"), "SCF");
  // An automatic mesh from the cell: the spacing is shown, a grid line may still be typed.
  EXPECT_EQ(text("ComboBoxKType"), "Automatic");
  EXPECT_EQ(text("EditKSpacing"), "0.5");
  EXPECT_TRUE(enabled("EditKSpacing"));
  EXPECT_TRUE(enabled("MemoKpoints"));
  EXPECT_EQ(text("ComboBoxTypeOutDir"), "Create");
  EXPECT_FALSE(checked("CheckBoxMPI"));
  EXPECT_EQ(text("EditNMPI"), "1");
  EXPECT_FALSE(enabled("EditNMPI"));
  EXPECT_TRUE(checked("CheckBoxBackup"));
  EXPECT_EQ(control("EditCutoffWaveFunc").Hint(), "ecutwfc");
  EXPECT_EQ(text("LabelEditCutoffChargeDensity"), "Chrage Density");
  // The one silicon file covers the only species of the model, so the show has nothing to warn
  // about.
  EXPECT_TRUE(dialogs.messages().empty());
  ui::testing::ExpectWellFormed(*form);
}

TEST_F(FormQEKeywordsTest, PresetsAndTypedKpoints) {
  form->Setup();
  choose("ComboBoxPreset", "DOS");
  EXPECT_EQ(text("ComboBoxPreset"), "DOS");
  ASSERT_EQ(form->MemoKpoints->Lines().Count(), 1);
  EXPECT_EQ(form->MemoKpoints->Lines()[0], "8 8 8 1 1 1");
  EXPECT_TRUE(enabled("MemoKpoints"));
  type("MemoKpoints", "4 4 4 1 1 1");
  // Typing into a field drops the preset's name, as the parameters no longer match it; choosing a
  // preset below brings a name back.
  EXPECT_EQ(text("ComboBoxPreset"), "(custom)");
  EXPECT_EQ(form->QEParamsTemp.Kpoints, std::vector<std::string>{"4 4 4 1 1 1"});
  choose("ComboBoxPreset", "non-SCF");
  EXPECT_EQ(text("ComboBoxPreset"), "non-SCF");
  EXPECT_EQ(text("ComboBoxTask"), "non-SCF");
  // Typed digits only in the count boxes.
  control("EditNbands").userKeyPress(U'x');
  control("EditNbands").userKeyPress(U'9');
  // The x is refused and the 9 lands behind the 8 the box already held.
  EXPECT_EQ(text("EditNbands"), "89");
}

// Each field of the table is shown in its control, and the user's change reaches its member
// through the setters' rule, so a wrong control or member in a row shows here.
TEST_F(FormQEKeywordsTest, EveryFieldShowsAndStoresItsMember) {
  form->Setup();
  const auto fields = QEFields();
  // Compares each pair of rows once, as b starts behind a. Two rows with one control or one member
  // would overwrite each other, and the checks below could blame the wrong row.
  for (auto a = fields.begin(); a != fields.end(); ++a) {
    for (auto b = a + 1; b != fields.end(); ++b) {
      EXPECT_NE(std::string(a->control), b->control);
      EXPECT_FALSE(a->member == b->member) << a->control << " and " << b->control;
    }
  }
  // Gives each member in the table a test value: the last item for a combo box, 4.5 for an edit,
  // and the opposite of the default for a flag.
  TQEParams shown;
  for (const QEField& f : fields) {
    if (auto* text = std::get_if<std::string TQEParams::*>(&f.member)) {
      auto* combo = dynamic_cast<ui::ComboBox*>(&control(f.control));
      shown.*(*text) = combo ? combo->Items()[combo->Items().Count() - 1] : "4.5";
    } else {
      auto flag = std::get<bool TQEParams::*>(f.member);
      shown.*flag = !(shown.*flag);
    }
  }
  // Written straight into the working copy, so this half tests the way from member to control
  // without the setters; the loop further down tests the way back.
  form->QEParamsTemp = shown;
  form->UpdateControls();
  for (const QEField& f : QEFields()) {
    if (auto* text = std::get_if<std::string TQEParams::*>(&f.member))
      EXPECT_EQ(this->text(f.control), shown.*(*text)) << f.control;
    else
      EXPECT_EQ(checked(f.control), shown.*std::get<bool TQEParams::*>(f.member)) << f.control;
  }

  // Each row starts from fresh defaults, so neither an earlier row's change nor a setting that
  // follows from it can hide a fault in this one.
  for (const QEField& f : QEFields()) {
    form->QEParamsTemp = TQEParams();
    form->UpdateControls();
    // The enable rules are tested row by row above; here every control takes the change.
    control(f.control).SetEnabled(true);
    if (auto* text = std::get_if<std::string TQEParams::*>(&f.member)) {
      if (auto* combo = dynamic_cast<ui::ComboBox*>(&control(f.control))) {
        // Picks an item that is not the current one: item 0 gives 1, anything else gives 0.
        const int other = combo->ItemIndex() == 0 ? 1 : 0;
        ASSERT_TRUE(combo->userSelect(other)) << f.control;
      } else {
        ASSERT_TRUE(static_cast<ui::Edit&>(control(f.control)).userSetText("123")) << f.control;
      }
      // The two checks belong together: the first ties the member to what the control shows, the
      // second makes sure it has left its default, so a control that stores nothing fails.
      EXPECT_EQ(form->QEParamsTemp.*(*text), this->text(f.control)) << f.control;
      EXPECT_NE(form->QEParamsTemp.*(*text), TQEParams().*(*text)) << f.control;
    } else {
      auto flag = std::get<bool TQEParams::*>(f.member);
      ASSERT_TRUE(control(f.control).userClick()) << f.control;
      EXPECT_NE(form->QEParamsTemp.*flag, TQEParams().*flag) << f.control;
    }
    // Whatever the field, a change by hand makes the preset "(custom)".
    EXPECT_EQ(form->QEParamsTemp.Preset, "(custom)") << f.control;
  }
}

// Choosing MD clears the box as well as disabling it. Going back to SCF enables it again but does
// not tick it, so the user has to ask for the detection anew.
TEST_F(FormQEKeywordsTest, MolecularDynamicsClearsThePrimitiveCellBox) {
  form->Setup();
  ASSERT_TRUE(checked("CheckBoxDetectIbrav"));
  choose("ComboBoxTask", "MD");
  EXPECT_FALSE(checked("CheckBoxDetectIbrav"));
  EXPECT_FALSE(enabled("CheckBoxDetectIbrav"));
  EXPECT_FALSE(form->QEParamsTemp.DetectIbrav);
  choose("ComboBoxTask", "SCF");
  EXPECT_TRUE(enabled("CheckBoxDetectIbrav"));
  EXPECT_FALSE(checked("CheckBoxDetectIbrav"));
}

TEST_F(FormQEKeywordsTest, EnableTableRowByRow) {
  // Each row names controls that are off under the defaults and the smallest change that turns
  // them on. A new rule for enabling a control is tested by adding a row.
  form->Setup();
  const struct {
    const char* label;
    std::vector<const char*> controls;
    std::function<void(TQEParams&, TQECtrl&)> change;  // turns them from disabled to enabled
  } rows[] = {
      {"bands by hand",
       {"EditNbands", "LabelEditNbands"},
       [](TQEParams& p, TQECtrl&) { p.AutoSetNbands = false; }},
      {"ion dynamics",
       {"EditNMDStep", "ComboBoxIonDynamics", "ComboBoxCellDynamics"},
       [](TQEParams& p, TQECtrl&) { p.Task = "Relax"; }},
      {"CP electrons", {"ComboBoxEleDynamics"}, [](TQEParams& p, TQECtrl&) { p.Task = "MD"; }},
      {"smearing",
       {"ComboBoxSmearing", "EditDegauss"},
       [](TQEParams& p, TQECtrl&) { p.Occupations = "Smearing"; }},
      {"relaxation thresholds",
       {"EditThresholdRelaxEnergy", "EditThresholdRelaxForce"},
       [](TQEParams& p, TQECtrl&) { p.Task = "Relax"; }},
      {"cell axes",
       {"ComboBoxVariableCell"},
       [](TQEParams& p, TQECtrl&) { p.CellDynamics = "bfgs"; }},
      {"MD",
       {"EditTimeStep", "ComboBoxMDMethod", "ComboBoxInitialIonVel"},
       [](TQEParams& p, TQECtrl&) { p.Task = "MD"; }},
      {"constant ion temperature",
       {"EditIonTemp", "EditIonTempTol", "ComboBoxIonTempControl"},
       [](TQEParams& p, TQECtrl&) {
         // Two settings are needed here: the task has to be MD and the ions need a dynamics of
         // their own.
         p.Task = "MD";
         p.IonDynamics = "verlet";
       }},
      {"pressure",
       {"EditPressure"},
       [](TQEParams& p, TQECtrl&) {
         p.Task = "MD";
         p.CellDynamics = "pr";
       }},
      {"BO extrapolation",
       {"ComboBoxPotExt", "ComboBoxWaveExt"},
       [](TQEParams& p, TQECtrl&) {
         // The method has to be set too, since MD with the default method runs as Car-Parrinello.
         p.Task = "MD";
         p.MDMethod = "Born-Oppenheimer";
       }},
      {"CP electron dynamics",
       {"EditEmass", "EditEmassCutoff", "ComboBoxOrtho", "ComboBoxInitialEleVel"},
       [](TQEParams& p, TQECtrl&) {
         p.Task = "MD";
         p.EleDynamics = "verlet";
       }},
      {"ESM", {"ComboBoxESMBC"}, [](TQEParams& p, TQECtrl&) { p.UseESM = true; }},
      {"field",
       {"EditEfield", "CheckBoxConstantMu"},
       [](TQEParams& p, TQECtrl&) {
         // The field needs a boundary condition as well as the ESM switch, because the switch
         // alone opens just the choice of that condition.
         p.UseESM = true;
         p.ESMBC = "Metal-slab-metal (bc2)";
       }},
      {"constant mu",
       {"EditTargetFermi", "ButtonEnterRelativePotential"},
       [](TQEParams& p, TQECtrl&) {
         // One step beyond the row above: the target can be entered once constant mu itself is on.
         p.UseESM = true;
         p.ESMBC = "Vacuum-slab-metal (bc3)";
         p.ConstantMu = true;
       }},
      {"selected folder",
       {"EditOutDir"},
       [](TQEParams&, TQECtrl& c) { c.TypeOutDir = "Select..."; }},
      {"MPI", {"EditNMPI"}, [](TQEParams&, TQECtrl& c) { c.MPI = true; }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    // Both copies go back to their defaults, so the rows do not depend on their order. Checking
    // for disabled before the change shows that the change, and not the starting state, enabled
    // the controls.
    form->QEParamsTemp = TQEParams{};
    form->QECtrlTemp = TQECtrl{};
    form->UpdateControls();
    for (const char* name : row.controls) EXPECT_FALSE(enabled(name)) << name;
    row.change(form->QEParamsTemp, form->QECtrlTemp);
    form->UpdateControls();
    for (const char* name : row.controls) EXPECT_TRUE(enabled(name)) << name;
  }
  // The k-point list and the spacing follow the card's type.
  const struct {
    const char* type;
    bool list, spacing;
  } kinds[] = {{"Gamma", false, false}, {"Crystal", true, false}, {"Automatic", true, true}};
  // The spacing makes sense for an automatic mesh only, while the list also serves points given
  // one by one; Gamma needs neither.
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.type);
    form->QEParamsTemp = TQEParams{};
    form->QEParamsTemp.Ktype = kind.type;
    form->UpdateControls();
    EXPECT_EQ(enabled("MemoKpoints"), kind.list);
    EXPECT_EQ(enabled("EditKSpacing"), kind.spacing);
  }
  form->QEParamsTemp = TQEParams{};
  form->UpdateControls();
  // The one that closes: no vdW correction for Car-Parrinello.
  EXPECT_TRUE(enabled("ComboBoxVdwCorr"));
  // The opposite direction from the table above: the control is on under the defaults and the
  // change turns it off.
  form->QEParamsTemp.Task = "MD";
  form->UpdateControls();
  EXPECT_FALSE(enabled("ComboBoxVdwCorr"));
  EXPECT_TRUE(enabled("CheckBoxUseESM"));
}

// A metal shown in the dialog: its occupations are "Smearing" and its cut-offs the floor of its
// file's kind (aluminium's norm-conserving file names none), also after a preset starts from the
// defaults again; set back to "(default)", the dialog refuses naming the setting.
TEST_F(FormQEKeywordsTest, AMetalShowsSmearingAndTheFloorOfItsFile) {
  // The fixture's silicon folder goes first, so the aluminium file is the one found.
  fs::remove_all(m_dir / "qe");
  const std::string folder = fakePseudoFolder({"Al.pz-vbc.UPF"});
  // The header gives the kind and the valence but no cut-offs, which leaves the dialog to fall
  // back on the floor for norm-conserving files.
  writeFile(fs::path(folder) / "Al.pz-vbc.UPF",
            "<PP_HEADER pseudo_type=\"NC\" z_valence=\"3.0\"/>\n");
  model::ResetStore();
  model::AllocAtomArrays();
  // Half the edge of aluminium's cubic cell, 2.025. The three vectors below span the primitive
  // cell of the face-centred lattice, with a volume of 2h³, about 16.6, a quarter of the cube's
  // 66.4, so one atom fills it.
  const double h = 4.05 / 2;
  testing::setCell({-h, 0, h}, {0, h, h}, {-h, h, 0});
  model::addAtom("Al", 13, 0, 0, 0);
  form->Setup();
  EXPECT_EQ(text("ComboBoxOccupation"), "Smearing");
  EXPECT_EQ(text("EditCutoffWaveFunc"), "40.");
  // Four times the 40. of the wave functions, the usual ratio for a norm-conserving file.
  EXPECT_EQ(text("EditCutoffChargeDensity"), "160.");
  EXPECT_TRUE(enabled("EditDegauss"));
  // The preset sets the parameters anew, so the fit to the metal has to be made again after it.
  choose("ComboBoxPreset", "Relax");
  EXPECT_EQ(text("ComboBoxOccupation"), "Smearing");
  EXPECT_EQ(text("EditCutoffWaveFunc"), "40.");
  choose("ComboBoxOccupation", "(default)");
  dialogs.answerMessage(ui::mrOk);
  // The answer above is given beforehand, because the refusal's message box opens during this
  // click.
  form->ButtonSet->userClick();
  EXPECT_TRUE(form->Visible()) << "refused";
  ASSERT_FALSE(dialogs.messages().empty());
  EXPECT_EQ(dialogs.messages().back(),
            "ERROR: Al is a metal: pw.x needs smearing. Set Occupations to \"Smearing\" "
            "(occupations = 'smearing').");
}

// Follows one value through Set, Cancel and two more shows, with the record's saved copy as the
// measure: Set moves the typed 30. into it, and Cancel drops the 40. typed later.
TEST_F(FormQEKeywordsTest, SetKeepsAndWritesCancelKeepsTheSavedCopy) {
  form->Setup();
  type("EditCutoffWaveFunc", "30.");
  form->ButtonSet->userClick();
  EXPECT_FALSE(form->Visible());
  // The show raised the defaults to what the files ask; the typed cut-off stands.
  TQEParams expected;
  // Repeats what the dialog did, in the same order: first the fit made by the show, then the typed
  // cut-off on top of it. That lets the memo texts be compared whole.
  FitParamsToSpecies(expected, qeKeywords().Attributes, pseudoDirInUse(),
                     fileio::moleculeFromStore());
  expected.SetCutoffWaveFunc("30.");
  EXPECT_EQ(m_memos.text1, crLf(expected.GetInputFileHeader()));
  EXPECT_EQ(m_memos.text2, crLf(expected.GetInputFileFooter()));
  EXPECT_EQ(qeKeywords().Saved.CutoffWaveFunc, "30.");
  // Set turned x.mol into x.pwin in the same folder and reported the new name through
  // onCurrentFileChanged.
  EXPECT_EQ(current, (m_dir / "x.pwin").string());
  // The start runs the file of that name: Set writes it with the keywords just set.
  ASSERT_TRUE(fs::exists(m_dir / "x.pwin"));
  {
    std::ifstream in(m_dir / "x.pwin");
    const std::string written((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    EXPECT_NE(written.find("30."), std::string::npos) << written;
  }
  // The model has just been written to the file, so it no longer counts as edited.
  EXPECT_EQ(model::Store().MoleculeChanged, 0);

  form->Setup();
  EXPECT_EQ(text("EditCutoffWaveFunc"), "30.");
  type("EditCutoffWaveFunc", "40.");
  form->ButtonCancel->userClick();
  EXPECT_EQ(qeKeywords().Saved.CutoffWaveFunc, "30.");
  form->Setup();
  // The 40. was typed into the working copy, and the new show filled that copy from the saved one
  // again.
  EXPECT_EQ(text("EditCutoffWaveFunc"), "30.");

  useFile((m_dir / "y.PWIN").string());
  form->ButtonSet->userClick();
  // A name that already ends in .pwin, in whatever case, is kept as it is and gets no second
  // suffix.
  EXPECT_EQ(current, (m_dir / "y.PWIN").string());
}

// The writer goes on with ibrav 0 for a cell no lattice of pw.x fits (an A-centred
// orthorhombic box); the reason shows in the box it always had, from the writer's note.
TEST_F(FormQEKeywordsTest, SetOnACellNoLatticeFitsShowsWhyIbravIs0) {
  model::ResetStore();
  model::AllocAtomArrays();
  testing::setCell({4, 0, 0}, {0, 5, 0}, {0, 0, 6});
  model::addAtom("Si", 14, 0, 0, 0);
  // Half of b and half of c, 2.5 of 5 and 3 of 6, away from the first atom: this shift is what
  // centres the A face.
  model::addAtom("Si", 14, 0, 2.5, 3);
  form->Setup();
  dialogs.answerMessage(ui::mrOk);
  form->ButtonSet->userClick();
  // Compared as a whole list, so a second message box would fail the test as well.
  EXPECT_EQ(dialogs.messages(),
            std::vector<std::string>{"Quorvalen Solid could not classify this system into any "
                                     "bravais lattices. (ibrav=0)"});
  EXPECT_EQ(current, (m_dir / "x.pwin").string());
  EXPECT_TRUE(fs::exists(m_dir / "x.pwin"));
  EXPECT_EQ(m_messages, std::vector<std::string>{}) << "the window shows it, not the writer";
}

TEST_F(FormQEKeywordsTest, SetRefusesWithTheFirstFailingCheck) {
  form->Setup();
  // Taken away after the show, so it is the check made by Set that meets the missing cell.
  model::MDCellSet = false;
  type("EditCutoffWaveFunc", "30.");
  dialogs.answerMessage(ui::mrOk);
  form->ButtonSet->userClick();
  EXPECT_EQ(dialogs.messages().back(), "ERROR: Create simulation box. Use \"MD>LAMMPS>Keywords\"");
  EXPECT_TRUE(form->Visible());
  // The refusal comes before anything is stored: the record still has its 20. and the memo is
  // empty.
  EXPECT_EQ(qeKeywords().Saved.CutoffWaveFunc, "20.");
  EXPECT_TRUE(m_memos.text1.empty());
}

// Two starts, one inside the other. The outer Start finds no keywords in the memo and opens the
// dialog through setupAndStart; the modal handler clicks Set, and startRun begins the inner Start,
// which asks to save, saves and queues the run. The outer one then returns without a new file
// name.
TEST_F(FormQEKeywordsTest, SetInStartModeStartsTheRun) {
  model::QEProgramPath = (m_dir / "qe" / "bin" / "pw.x").string();
  useFile((m_dir / "si.pwin").string());
  // As the main window tells a start: the molecule the Set below marks edited is seen so, and
  // its "Run with JM" is checked.
  qeStartHooks().environment = [] {
    qm::RunHost host = testing::qeTestEnvironment();
    host.runWithJM = true;
    return host;
  };
  testing::setQETestReadAndSave();
  // Runs once the dialog is in its modal loop, where the test body is held up and can't click for
  // itself.
  app->headlessLoop().onModal([this](ui::Form&) { form->ButtonSet->userClick(); });
  // The main window holds no pw.x keywords yet: the start opens the dialog first.
  qeStartHooks().setupAndStart = [this] { form->SetupAndStartQE(); };
  SavePwin(current, qeKeywords());
  // Has to follow the save: SavePwin puts the saved parameters' texts into a memo that holds no
  // pw.x keywords, and with those there the start would not open the dialog.
  m_memos.text1.clear();
  // The keywords Set gives are not in the file yet: the start asks to save them first.
  std::vector<std::string> asked;
  // Keeps the question, so the test can tell that it was asked once and in which words.
  qeStartHooks().askYesNo = [&asked](const std::string& text) {
    asked.push_back(text);
    return true;
  };
  // Accepts the proposed name as it is, like a user who just confirms Save As.
  qeStartHooks().saveAs = [](const std::string& proposed) {
    SavePwin(proposed, qeKeywords());
    return std::optional<std::string>(proposed);
  };
  // What Set runs in start mode; it reads the memos at that moment, so it sees the keywords just
  // set.
  form->startRun = [this] {
    (void)TQE::Start(current, mainWindowStartModel(), qeKeywords(), note());
  };
  EXPECT_EQ(TQE::Start(current, mainWindowStartModel(), qeKeywords(), note()).currentFile,
            std::nullopt)
      << "the second start ran, Save As was its own";
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(form->bStartQE);
  EXPECT_EQ(asked, std::vector<std::string>{model::GetMoleculeChangedPrompt()});
  EXPECT_TRUE(fs::exists(m_dir / "si.bat"));
  EXPECT_TRUE(fs::exists(m_dir / "dowmark_1.que"));
}

TEST_F(FormQEKeywordsTest, OutputFolderChoice) {
  form->Setup();
  // No folder stands for a cancelled dialog; the choice then falls back to "Continue" instead of
  // staying on a selection without a folder.
  dialogs.answerFolder(std::nullopt);
  choose("ComboBoxTypeOutDir", "Select...");
  EXPECT_EQ(text("ComboBoxTypeOutDir"), "Continue");
  EXPECT_EQ(form->QECtrlTemp.TypeOutDir, "Continue");
  ASSERT_FALSE(dialogs.asked().empty());

  const fs::path run = m_dir / "x_qe_data";
  // A folder passes the check when it holds a subfolder named *.save, here xj.save.
  writeFile(run / "xj.save" / "data-file-schema.xml", "<qes/>");
  dialogs.answerFolder(run.string());
  choose("ComboBoxTypeOutDir", "Select...");
  EXPECT_EQ(text("ComboBoxTypeOutDir"), "Select...");
  EXPECT_EQ(text("EditOutDir"), run.string());
  EXPECT_TRUE(enabled("EditOutDir"));

  // The parent folder holds xj.save one level further down, inside x_qe_data, and is refused: the
  // check looks at direct subfolders.
  dialogs.answerFolder(m_dir.string());
  dialogs.answerMessage(ui::mrOk);  // the folder check's own message
  dialogs.answerMessage(ui::mrOk);
  choose("ComboBoxTypeOutDir", "Select...");
  EXPECT_EQ(dialogs.messages().back(), "ERROR: QE output directory must contain *.save folder.");
  EXPECT_EQ(text("ComboBoxTypeOutDir"), "Continue");
  choose("ComboBoxTypeOutDir", "Create");
  // A new folder is to be created, so the path chosen earlier must not linger in the box.
  EXPECT_EQ(text("EditOutDir"), "");
}

// The file's Fermi energy of -4.5 eV and the typed 0.5 V add up to -4.0 eV; divided by 13.6057 eV
// per rydberg this gives -0.29399, padded to ten characters.
TEST_F(FormQEKeywordsTest, RelativePotentialFillsTheTargetInRydberg) {
  writeFile(m_dir / "x.pwout", "     the Fermi energy is    -4.5000 ev\n");
  form->Setup();
  // These three settings together enable the button, as the table of enable rules has it.
  form->QEParamsTemp.UseESM = true;
  form->QEParamsTemp.ESMBC = "Metal-slab-metal (bc2)";
  form->QEParamsTemp.ConstantMu = true;
  form->UpdateControls();
  // The answers follow the order of the questions: the output file, the potential, then the
  // confirmation of both values.
  dialogs.answerFile((m_dir / "x.pwout").string());
  dialogs.answerInput("0.5");
  dialogs.answerMessage(ui::mrYes);
  control("ButtonEnterRelativePotential").userClick();
  EXPECT_EQ(text("EditTargetFermi"), "  -0.29399");
  EXPECT_EQ(form->QEParamsTemp.TargetFermi, "  -0.29399");
  ASSERT_GE(dialogs.asked().size(), 3u);
  EXPECT_EQ(dialogs.messages().back(),
            "The reference Fermi energy and relative potential would be set to "
            "-4.500 eV and  0.500 V, respectively.");

  // No Fermi energy in the chosen file: nothing changes.
  writeFile(m_dir / "cut.pwout", "     Program PWSCF\n");
  dialogs.answerFile((m_dir / "cut.pwout").string());
  dialogs.answerMessage(ui::mrOk);  // the reader's warning
  dialogs.answerMessage(ui::mrOk);
  control("ButtonEnterRelativePotential").userClick();
  EXPECT_EQ(dialogs.messages().back(), "ERROR: failed to obtain the fermi energy.");
  // The target from the first round is still there, as the failed read stops before the box is
  // written.
  EXPECT_EQ(text("EditTargetFermi"), "  -0.29399");
}

// The same dialog over a model with two elements, each with a file from the same two families, so
// there is a common family to choose and a file to pick by hand.
class FormQEAttributesTest : public FormQEKeywordsTest {
 protected:
  void SetUp() override {
    FormQEKeywordsTest::SetUp();
    // Removes the folder with the single silicon file, so that the lists hold the four files named
    // here.
    fs::remove_all(m_dir / "qe");
    fakePseudoFolder({"Si.pbe-rrkjus.UPF", "Si.pz-vbc.UPF", "O.pbe-rrkjus.UPF", "O.pz-vbc.UPF"});
    model::addAtom("O", 8, 1, 0, 0);
  }
  ui::StringGrid& grid() { return *form->StringGridAttributes; }
};

TEST_F(FormQEAttributesTest, SilicaTakesTheCommonFamilyAndFilesByHand) {
  form->Setup();
  EXPECT_TRUE(dialogs.messages().empty());
  const ui::Strings& types = form->ComboBoxPseudoType->Items();
  // A family is the part of the file name behind the element, in lower case: Si.pbe-rrkjus.UPF and
  // O.pbe-rrkjus.UPF give one entry, pbe-rrkjus.upf. Two families and "(Manual)" make three, and
  // the first is taken at the start.
  ASSERT_EQ(types.Count(), 3);
  EXPECT_EQ(types[0], "pbe-rrkjus.upf");
  EXPECT_EQ(types[1], "pz-vbc.upf");
  EXPECT_EQ(types[2], "(Manual)");
  EXPECT_EQ(form->ComboBoxPseudoType->Text(), "pbe-rrkjus.upf");
  // One heading row and one row for each element. Cells takes the column first: 0 the element, 1
  // the mass, 2 the file.
  ASSERT_EQ(grid().RowCount(), 3);
  EXPECT_EQ(grid().Cells(0, 0), "Atom");
  EXPECT_EQ(grid().Cells(0, 1), "Si");
  EXPECT_EQ(grid().Cells(2, 1), "Si.pbe-rrkjus.UPF");
  EXPECT_EQ(grid().Cells(0, 2), "O");
  EXPECT_EQ(grid().Cells(2, 2), "O.pbe-rrkjus.UPF");
  EXPECT_FALSE(grid().Editing());

  // A family for all, then O by hand through the drop-down over its cell.
  choose("ComboBoxPseudoType", "pz-vbc.upf");
  EXPECT_EQ(grid().Cells(2, 1), "Si.pz-vbc.UPF");
  grid().userSelectCell(2, 2);
  EXPECT_FALSE(form->ComboBoxPseudo->Visible()) << "files are picked one by one in (Manual) only";
  choose("ComboBoxPseudoType", "(Manual)");
  grid().userSelectCell(2, 2);
  ASSERT_TRUE(form->ComboBoxPseudo->Visible());
  // The drop-down has to lie exactly over row 2: a border of 2, then two rows of the row height
  // plus a grid line of 1. With a row height of 24 that is 52 below the grid's top.
  EXPECT_EQ(form->ComboBoxPseudo->Top(), grid().Top() + 2 + 2 * (grid().DefaultRowHeight() + 1));
  EXPECT_EQ(form->ComboBoxPseudo->Width(), grid().ColWidths(2));
  EXPECT_EQ(form->ComboBoxPseudo->Items().Count(), 3);  // both files and "(Undefined)"
  choose("ComboBoxPseudo", "O.pbe-rrkjus.UPF");
  EXPECT_TRUE(form->ComboBoxPseudo->Visible());
  // Choices on this page go straight into the record; Set has not been clicked. Silicon keeps the
  // file from the family chosen before "(Manual)".
  EXPECT_EQ(qeKeywords().Attributes.PseudoFiles,
            (std::vector<std::string>{"Si.pz-vbc.UPF", "O.pbe-rrkjus.UPF"}));
  // Scrolling the cells leaves the drop-down behind its cell: it goes away.
  EXPECT_TRUE(grid().userScroll(2));
  EXPECT_EQ(grid().TopRow(), 2);
  EXPECT_FALSE(form->ComboBoxPseudo->Visible());

  // Masses typed in Manual mode; Default looks them up again.
  const std::string siMass = grid().Cells(1, 1);
  // The mass column takes typing in Manual mode alone, so the looked-up value stands.
  EXPECT_FALSE(grid().userEditCell(1, 1, "1.5")) << "not editable in Default mode";
  choose("ComboBoxMassType", "Manual");
  EXPECT_TRUE(grid().Editing());
  grid().userEditCell(1, 1, "28.1");
  EXPECT_EQ(qeKeywords().Attributes.Masses[0], "28.1");
  choose("ComboBoxMassType", "Light");
  // Light replaces the typed 28.1 at once; the typed value is not kept aside.
  EXPECT_EQ(grid().Cells(1, 1), "1.0");
  choose("ComboBoxMassType", "Default");
  EXPECT_EQ(grid().Cells(1, 1), siMass);
  choose("ComboBoxMassType", "Manual");
  // Manual starts from the masses now shown, the looked-up ones, and not from the 28.1 typed
  // earlier.
  EXPECT_EQ(grid().Cells(1, 1), siMass);

  // Shown again for the same model, the choices stay; a new element rebuilds them.
  form->ButtonCancel->userClick();
  form->Setup();
  // Cancel did not take the hand-picked file back, because it was already in the record.
  EXPECT_EQ(qeKeywords().Attributes.PseudoFiles[1], "O.pbe-rrkjus.UPF");
  // The folder has no aluminium file, so no family covers the three elements: the type falls to
  // "(Manual)", the new row reads "(Undefined)" and the show warns.
  model::addAtom("Al", 13, 2, 0, 0);
  dialogs.answerMessage(ui::mrOk);
  form->Setup();
  EXPECT_EQ(grid().RowCount(), 4);
  EXPECT_EQ(qeKeywords().Attributes.PseudoType, "(Manual)");
  EXPECT_EQ(grid().Cells(2, 3), "(Undefined)");
  EXPECT_NE(dialogs.messages().back().find(
                "WARNING: Failed to search pseudo potential files for some atomic species."),
            std::string::npos);
}

}  // namespace
}  // namespace solid
