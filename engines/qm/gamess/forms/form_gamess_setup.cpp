#include "engines/qm/gamess/forms/form_gamess_setup.h"

#include <algorithm>
#include <span>
#include <vector>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/gamess/forms/form_easy_gamess.h"
#include "engines/qm/gamess/forms/gamess_input_door.h"
#include "engines/qm/gamess/gamess_input_writer.h"
#include "fileio/central_io.h"
#include "fileio/forms/shown_file_io.h"
#include "model/debug_log.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/redraw.h"
#include "model/run_time_text.h"
#include "model/undo_redo.h"
#include "model/user_folder.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/fields.h"
#include "ui/rows.h"
#include "ui/table_fields.h"
#include "ui/ui.h"

namespace qm::gamess {
namespace {

using ui::Kind;

// The group boxes with their keyword boxes, in the order of the keyword text.
const ui::Row kRows[] = {
    {Kind::GroupBox, "GroupCONTRL", "", {8, 4, 440, 189}, "$CONTRL"},
    {Kind::Label, "LabelSCFTYP", "GroupCONTRL", {8, 19, 56, 14}, "SCFTYP"},
    {Kind::ComboBox, "SCFTYP", "GroupCONTRL", {66, 16, 66, 21}, "", kSCFTYPItems},
    {Kind::Label, "LabelRUNTYP", "GroupCONTRL", {154, 19, 56, 14}, "RUNTYP"},
    {Kind::ComboBox, "RUNTYP", "GroupCONTRL", {212, 16, 84, 21}, "", kRUNTYPItems},
    {Kind::Label, "LabelCOORD", "GroupCONTRL", {300, 19, 56, 14}, "COORD"},
    {Kind::ComboBox, "COORD", "GroupCONTRL", {358, 16, 84, 21}, "", kCOORDItems},
    {Kind::Label, "LabelMAXIT", "GroupCONTRL", {8, 43, 56, 14}, "MAXIT"},
    {Kind::ComboBox, "MAXIT", "GroupCONTRL", {66, 40, 66, 21}, "", kMAXITItems},
    {Kind::Label, "LabelNZVAR", "GroupCONTRL", {154, 43, 56, 14}, "NZVAR"},
    {Kind::ComboBox, "NZVAR", "GroupCONTRL", {212, 40, 66, 21}, "", kNZVARItems},
    {Kind::Label, "LabelICHARG", "GroupCONTRL", {300, 43, 56, 14}, "ICHARG"},
    {Kind::ComboBox, "ICHARG", "GroupCONTRL", {358, 40, 66, 21}, "", kICHARGItems},
    {Kind::Label, "LabelMULT", "GroupCONTRL", {8, 67, 56, 14}, "MULT"},
    {Kind::ComboBox, "MULT", "GroupCONTRL", {66, 64, 66, 21}, "", kMULTItems},
    {Kind::Label, "LabelNOSYM", "GroupCONTRL", {154, 67, 56, 14}, "NOSYM"},
    {Kind::ComboBox, "NOSYM", "GroupCONTRL", {212, 64, 66, 21}, "", kNOSYMItems},
    {Kind::Label, "LabelEXETYP", "GroupCONTRL", {300, 67, 56, 14}, "EXETYP"},
    {Kind::ComboBox, "EXETYP", "GroupCONTRL", {358, 64, 66, 21}, "", kEXETYPItems},
    {Kind::Label, "LabelNPRINT", "GroupCONTRL", {8, 91, 56, 14}, "NPRINT"},
    {Kind::ComboBox, "NPRINT", "GroupCONTRL", {66, 88, 66, 21}, "", kNPRINTItems},
    {Kind::Label, "LabelLOCAL", "GroupCONTRL", {154, 91, 56, 14}, "LOCAL"},
    {Kind::ComboBox, "LOCAL", "GroupCONTRL", {212, 88, 66, 21}, "", kLOCALItems},
    {Kind::Label, "LabelDFTTYP", "GroupCONTRL", {300, 91, 56, 14}, "DFTTYP"},
    {Kind::ComboBox, "DFTTYP", "GroupCONTRL", {358, 88, 84, 21}, "", kDFTTYPItems},
    {Kind::Label, "LabelTDDFT", "GroupCONTRL", {8, 115, 56, 14}, "TDDFT"},
    {Kind::ComboBox, "TDDFT", "GroupCONTRL", {66, 112, 66, 21}, "", kTDDFTItems},
    {Kind::Label, "LabelCITYP", "GroupCONTRL", {154, 115, 56, 14}, "CITYP"},
    {Kind::ComboBox, "CITYP", "GroupCONTRL", {212, 112, 66, 21}, "", kCITYPItems},
    {Kind::Label, "LabelISPHER", "GroupCONTRL", {300, 115, 56, 14}, "ISPHER"},
    {Kind::ComboBox, "ISPHER", "GroupCONTRL", {358, 112, 66, 21}, "", kISPHERItems},
    {Kind::Label, "LabelMPLEVL", "GroupCONTRL", {8, 139, 56, 14}, "MPLEVL"},
    {Kind::ComboBox, "MPLEVL", "GroupCONTRL", {66, 136, 66, 21}, "", kMPLEVLItems},
    {Kind::Label, "LabelECP", "GroupCONTRL", {154, 139, 56, 14}, "ECP"},
    {Kind::ComboBox, "ECP", "GroupCONTRL", {212, 136, 66, 21}, "", kECPItems},
    {Kind::Edit, "CONTRL_others", "GroupCONTRL", {8, 160, 424, 21}},
    {Kind::GroupBox, "GroupSYSTEM", "", {456, 4, 260, 69}, "$SYSTEM"},
    {Kind::Label, "LabelTIMLIM", "GroupSYSTEM", {8, 19, 56, 14}, "TIMLIM"},
    {Kind::ComboBox, "TIMLIM", "GroupSYSTEM", {64, 16, 72, 21}, "", kTIMLIMItems},
    {Kind::Label, "LabelMWORDS", "GroupSYSTEM", {138, 19, 56, 14}, "MWORDS"},
    {Kind::ComboBox, "MWORDS", "GroupSYSTEM", {196, 16, 66, 21}, "", kMWORDSItems},
    {Kind::Edit, "SYSTEM_others", "GroupSYSTEM", {8, 40, 244, 21}},
    {Kind::GroupBox, "GroupSTATPT", "", {456, 77, 260, 93}, "$STATPT"},
    {Kind::Label, "LabelNSTEP", "GroupSTATPT", {8, 19, 56, 14}, "NSTEP"},
    {Kind::ComboBox, "NSTEP", "GroupSTATPT", {66, 16, 66, 21}, "", kNSTEPItems},
    {Kind::Label, "LabelOPTTOL", "GroupSTATPT", {138, 19, 56, 14}, "OPTTOL"},
    {Kind::ComboBox, "OPTTOL", "GroupSTATPT", {196, 16, 68, 21}, "", kOPTTOLItems},
    {Kind::Label, "LabelMETHOD", "GroupSTATPT", {8, 43, 56, 14}, "METHOD"},
    {Kind::ComboBox, "METHOD", "GroupSTATPT", {66, 40, 68, 21}, "", kMETHODItems},
    {Kind::Label, "LabelHESS", "GroupSTATPT", {138, 43, 56, 14}, "HESS"},
    {Kind::ComboBox, "HESS", "GroupSTATPT", {196, 40, 66, 21}, "", kHESSItems},
    {Kind::Edit, "STATPT_others", "GroupSTATPT", {8, 64, 244, 21}},
    {Kind::GroupBox, "GroupSCF", "", {8, 197, 216, 91}, "$SCF"},
    {Kind::Label, "LabelCONV", "GroupSCF", {8, 19, 56, 14}, "CONV"},
    {Kind::ComboBox, "CONV", "GroupSCF", {66, 16, 80, 21}, "", kCONVItems},
    {Kind::CheckBox, "DIRSCF", "GroupSCF", {8, 40, 70, 17}, "DIRSCF"},
    {Kind::CheckBox, "DAMP", "GroupSCF", {80, 40, 70, 17}, "DAMP"},
    {Kind::Edit, "SCF_others", "GroupSCF", {8, 62, 200, 21}},
    {Kind::GroupBox, "GroupBASIS", "", {8, 387, 708, 115}, "$BASIS"},
    {Kind::Label, "LabelGBASIS", "GroupBASIS", {8, 19, 56, 14}, "GBASIS"},
    {Kind::ComboBox, "GBASIS", "GroupBASIS", {66, 16, 72, 21}, "", kGBASISItems},
    {Kind::Label, "LabelNGAUSS", "GroupBASIS", {185, 19, 56, 14}, "NGAUSS"},
    {Kind::ComboBox, "NGAUSS", "GroupBASIS", {243, 16, 66, 21}, "", kNGAUSSItems},
    {Kind::Label, "LabelNDFUNC", "GroupBASIS", {362, 19, 56, 14}, "NDFUNC"},
    {Kind::ComboBox, "NDFUNC", "GroupBASIS", {420, 16, 66, 21}, "", kNDFUNCItems},
    {Kind::Label, "LabelNFFUNC", "GroupBASIS", {539, 19, 56, 14}, "NFFUNC"},
    {Kind::ComboBox, "NFFUNC", "GroupBASIS", {597, 16, 66, 21}, "", kNFFUNCItems},
    {Kind::Label, "LabelNPFUNC", "GroupBASIS", {8, 43, 56, 14}, "NPFUNC"},
    {Kind::ComboBox, "NPFUNC", "GroupBASIS", {66, 40, 66, 21}, "", kNPFUNCItems},
    {Kind::Label, "LabelBasis", "GroupBASIS", {185, 43, 56, 14}, "Basis Set"},
    {Kind::ComboBox, "Basis", "GroupBASIS", {243, 40, 110, 21}, "", kBasisItems},
    {Kind::CheckBox, "DIFFSP", "GroupBASIS", {8, 64, 70, 17}, "DIFFSP"},
    {Kind::CheckBox, "DIFFS", "GroupBASIS", {80, 64, 70, 17}, "DIFFS"},
    {Kind::CheckBox, "EXTFIL", "GroupBASIS", {152, 64, 70, 17}, "EXTFIL"},
    {Kind::Edit, "BASIS_others", "GroupBASIS", {8, 86, 692, 21}},
    {Kind::GroupBox, "GroupGUESS", "", {232, 197, 216, 69}, "$GUESS"},
    {Kind::Label, "LabelGUESS", "GroupGUESS", {8, 19, 56, 14}, "GUESS"},
    {Kind::ComboBox, "GUESS", "GroupGUESS", {66, 16, 90, 21}, "", kGUESSItems},
    {Kind::Edit, "GUESS_others", "GroupGUESS", {8, 40, 200, 21}},
    {Kind::GroupBox, "GroupPCM", "", {8, 292, 216, 69}, "$PCM"},
    {Kind::Label, "LabelSOLVNT", "GroupPCM", {8, 19, 56, 14}, "SOLVNT"},
    {Kind::ComboBox, "SOLVNT", "GroupPCM", {66, 16, 150, 21}, "", kSOLVNTItems},
    {Kind::Edit, "PCM_Others", "GroupPCM", {8, 40, 200, 21}},
    {Kind::GroupBox, "GroupDFT", "", {232, 292, 216, 91}, "$DFT"},
    {Kind::Label, "LabelMU", "GroupDFT", {8, 19, 56, 14}, "MU"},
    {Kind::ComboBox, "MU", "GroupDFT", {66, 16, 66, 21}, "", kMUItems},
    {Kind::CheckBox, "LC", "GroupDFT", {8, 40, 70, 17}, "LC"},
    {Kind::Edit, "DFT_others", "GroupDFT", {8, 62, 200, 21}},
    {Kind::GroupBox, "GroupTDDFT", "", {456, 174, 260, 93}, "$TDDFT"},
    {Kind::Label, "LabelNSTATE", "GroupTDDFT", {8, 19, 56, 14}, "NSTATE"},
    {Kind::ComboBox, "NSTATE", "GroupTDDFT", {66, 16, 66, 21}, "", kNSTATEItems},
    {Kind::Label, "LabelNRAD", "GroupTDDFT", {138, 19, 56, 14}, "NRAD"},
    {Kind::ComboBox, "NRAD", "GroupTDDFT", {196, 16, 66, 21}, "", kNRADItems},
    {Kind::Label, "LabelNLEB", "GroupTDDFT", {8, 43, 56, 14}, "NLEB"},
    {Kind::ComboBox, "NLEB", "GroupTDDFT", {66, 40, 66, 21}, "", kNLEBItems},
    {Kind::Edit, "TDDFT_others", "GroupTDDFT", {8, 64, 244, 21}},
    {Kind::CheckBox, "ZMATDLC", "", {8, 508, 400, 17}, "$ZMAT DLC=.T. AUTO=.T. $END NZVAR>3N-6"},
    {Kind::Label, "LabelComment", "", {8, 532, 60, 14}, "Comment"},
    {Kind::Memo, "Comment", "", {70, 530, 646, 36}},
    {Kind::Label, "LabelOthers", "", {8, 574, 60, 14}, "Others"},
    {Kind::Memo, "Others", "", {70, 572, 646, 106}},
    {Kind::Button, "othersButton", "", {8, 596, 20, 20}, "o"},
    {Kind::Button, "Setup", "", {8, 682, 64, 25}, "Set"},
    {Kind::Button, "Cancel", "", {78, 682, 64, 25}, "Cancel"},
    {Kind::Label, "LabelDefault", "", {160, 685, 100, 14}, "Default Keywords"},
    {Kind::Button, "Load", "", {262, 682, 64, 25}, "Load"},
    {Kind::Button, "Save", "", {332, 682, 64, 25}, "Save"},
    {Kind::Button, "Reset", "", {402, 682, 64, 25}, "Reset"},
    {Kind::CheckBox, "resetCheck", "", {480, 686, 90, 17}, "with Reset", {}, ui::kChecked},
    {Kind::Button, "easysetup", "", {580, 682, 80, 25}, "EasySetup"},
};

std::span<const ui::Field<GamessSetup>> fields() {
  static const std::vector<ui::Field<GamessSetup>> list =
      ui::tableFields<GamessSetup>(SetupFields());
  return list;
}

}  // namespace

TFormGamessSetup::TFormGamessSetup() : ui::Form("FormGamessSetup", "GAMESS Setup") {
  SetClientSize(724, 750);
  ui::Build(*this, kRows);
  QV_BIND(RUNTYP);
  QV_BIND(NZVAR);
  QV_BIND(SOLVNT);
  QV_BIND(Basis);
  QV_BIND(DFTTYP);
  QV_BIND(CITYP);
  QV_BIND(GBASIS);
  QV_BIND(ZMATDLC);
  QV_BIND(resetCheck);
  QV_BIND(PCM_Others);
  QV_BIND(Others);
  QV_BIND(othersButton);
  // Typed names are matched against the upper-case names of the keyword lists.
  GBASIS->SetCharCase(ui::TEditCharCase::UpperCase);
  Basis->SetCharCase(ui::TEditCharCase::UpperCase);
  // The solvents' names are long: their list opens twice as wide as the box.
  SOLVNT->SetDropDownWidth(SOLVNT->Width() * 2);
  // Kept so the memo can grow over the groups and come back to its place.
  m_othersTop = Others->Top();
  m_othersHeight = Others->Height();
  ui::OnClick(*this, "Setup", [this] { SetupClick(); });
  ui::OnClick(*this, "Cancel", [this] { Close(); });
  ui::OnClick(*this, "Load", [this] { LoadClick(); });
  ui::OnClick(*this, "Save", [this] { SaveClick(); });
  ui::OnClick(*this, "Reset", [this] { ResetClick(); });
  ui::OnClick(*this, "easysetup", [this] { easysetupClick(); });
  ui::OnClick(*this, "othersButton", [this] { othersButtonClick(); });
  ui::OnChange(*this, {"SOLVNT"}, [this] {
    if (m_showing) return;
    // A solvent given by input needs its dielectric constant and radius: the keywords are put
    // there for the user to fill in. A shown record keeps its own text.
    PCM_Others->SetText(SOLVNT->Text() == "INPUT" ? "EPS= RSOLV=" : "");
  });
  ui::OnChange(*this, {"RUNTYP"}, [this] { apply(RUNTYPC); });
  ui::OnClick(*this, "ZMATDLC", [this] { apply(ZMATDLCC); });
  ui::OnChange(*this, {"GBASIS"}, [this] {
    // A new basis family also decides which of the polarisation and diffuse boxes apply.
    apply([](GamessSetup& d) {
      (void)GamessBasisName(d);
      UpdateBasisControls(d, d.GBASIS);
    });
  });
  ui::OnChange(*this, {"NGAUSS", "NDFUNC", "NFFUNC", "NPFUNC"},
               [this] { apply([](GamessSetup& d) { (void)GamessBasisName(d); }); });
  ui::OnClick(*this, {"DIFFSP", "DIFFS"},
              [this] { apply([](GamessSetup& d) { (void)GamessBasisName(d); }); });
  ui::OnChange(*this, {"Basis"}, [this] { apply(BasisClick); });
  ui::OnShow(*this, [this] { FormShow(); });
  ui::OnResize(*this, [this] { FormResize(); });
}

GamessSetup TFormGamessSetup::values() const {
  GamessSetup d;
  ui::Fields<GamessSetup>(*this, fields()).store(d);
  // The boxes of one flag are enabled together, so any of them tells the flag.
  for (const SetupField& f : SetupFields())
    if (f.enabledBy) d.*f.enabledBy = find<ui::Control>(f.control).Enabled();
  // The NZVAR choices depend on the molecule (3N-6), so they travel with the record.
  d.nzvarItems.clear();
  for (int i = 0; i < NZVAR->Items().Count(); ++i) d.nzvarItems.push_back(NZVAR->Items()[i]);
  const model::MoleculeStore& s = model::Store();
  // A shown dipole arrow is held as two extra atoms that are not part of the molecule.
  d.moleculeAtoms = s.AtomCount - (s.DipoleArrowShown != 0 ? 2 : 0);
  return d;
}

void TFormGamessSetup::showValues(const GamessSetup& d) {
  m_showing = true;
  // The NZVAR items go in before the fields are shown, so the shown value is one of them.
  NZVAR->Items().Clear();
  for (const std::string& item : d.nzvarItems) NZVAR->Items().Add(item);
  ui::Fields<GamessSetup>(*this, fields()).show(d);
  for (const SetupField& f : SetupFields())
    if (f.enabledBy) find<ui::Control>(f.control).SetEnabled(d.*f.enabledBy);
  m_showing = false;
}

// The rules work on the record, as the writer and the tests do; the controls only show the
// result. While a record is shown its own change events are ignored.
void TFormGamessSetup::apply(void (*rule)(GamessSetup&)) {
  if (m_showing) return;
  GamessSetup d = values();
  rule(d);
  showValues(d);
}

void TFormGamessSetup::ParseGamessKeywords(const std::string& text) {
  GamessSetup d = values();
  qm::gamess::ParseGamessKeywords(text, d);
  showValues(d);
}

void TFormGamessSetup::FormShow() {
  // The molecule may have changed since the last show, and with it the 3N-6 choice of NZVAR.
  GamessSetup d = values();
  (void)GamessBasisName(d);
  ZMATDLCC(d);
  showValues(d);
}

void TFormGamessSetup::FormResize() {
  const int bottom = ClientHeight();
  // The buttons keep to the bottom edge and the memo fills the space above them; "o" is the
  // memo at its own place, "*" grown over the groups.
  // 68 and 65: the buttons' and the label's distance from the bottom at the designed height
  // (750 - 682, 750 - 685).
  if (othersButton->Caption() == "o") Others->SetHeight(std::max(20, bottom - 68 - Others->Top()));
  for (const char* name : {"Setup", "Cancel", "Load", "Save", "Reset"})
    find<ui::Control>(name).SetTop(bottom - 68);
  othersButton->SetTop(bottom - 86 - othersButton->Height() + 20);
  find<ui::Control>("LabelDefault").SetTop(bottom - 65);
}

void TFormGamessSetup::SetupClick() {
  const std::string headBefore = KeywordText;
  // The arrow is two extra atoms at the end of the model; they must not be written.
  model::RemoveDipoleArrow();
  // Kept first, so "undo" brings back the keywords the user had.
  undotextStack();
  KeywordText = setup_C(values());
  if (const std::string ext = fileio::ExtensionToTake("gamess-input", inputPath); !ext.empty()) {
    // The run looks for the file of that name: it must hold this molecule and head.
    const bool saved = fileio::SaveEngineInputForSet(inputPath, ext, writtenInput);
    model::Redraw();
    // A refused or failed write ("Failed to Save" shown) keeps the dialog open with the
    // user's values and leaves the keyword text as it was, so that no run starts from it.
    if (!saved) {
      KeywordText = headBefore;
      return;
    }
  } else if (KeywordText != headBefore) {
    // A new head alone marks the molecule changed, so the run saves it into the input first.
    model::Store().MoleculeChanged = 1;
  }
  SetModalResult(ui::mrOk);
}

void TFormGamessSetup::SaveClick() {
  SaveGamessDefaults(setup_C(values()), model::UserFolder());
  // The file Load reads, and the keywords a model without GAMESS ones starts from.
  ui::ShowMessage("gamess_default.xjx was saved.");
}

void TFormGamessSetup::LoadClick() {
  GamessSetup d = values();
  // Loaded keywords may name another basis family: the basis name and the boxes that apply
  // follow it.
  qm::gamess::ParseGamessKeywords(LoadGamessDefaults(model::Store().MolTitle, model::UserFolder()),
                                  d);
  (void)GamessBasisName(d);
  UpdateBasisControls(d, d.GBASIS);
  showValues(d);
}

void TFormGamessSetup::ResetClick() {
  // Removing the saved defaults makes the built-in ones hold from now on.
  ResetGamessDefaults(model::UserFolder());
  GamessSetup d = values();
  qm::gamess::ParseGamessKeywords(DefaultGamessKeywords(model::Store().MolTitle), d);
  (void)GamessBasisName(d);
  showValues(d);
}

void TFormGamessSetup::easysetupClick() {
  if (easy) (void)easy->ShowModal();
}

void TFormGamessSetup::othersButtonClick() {
  // The memo grows upwards over the groups and back.
  if (othersButton->Caption() == "o") {
    othersButton->SetCaption("*");
    // 326 lifts the top from 572 to 246: the $CONTRL, $SYSTEM and $STATPT groups stay in view.
    Others->SetBounds(Others->Left(), m_othersTop - 326, Others->Width(), Others->Height() + 326);
  } else {
    othersButton->SetCaption("o");
    Others->SetBounds(Others->Left(), m_othersTop, Others->Width(), Others->Height() - 326);
  }
}

void gamessParam_C(TFormGamessSetup& dialog, const std::string& path) {
  dialog.inputPath = path;
  // Cleared so that after Cancel the caller sees no input was written.
  dialog.writtenInput.clear();
  model::WriteDebugLog("gamessParam_C");
  // The model's keyword text when it is a GAMESS head, else the saved defaults fitted to
  // this molecule.
  model::MoleculeStore& s = model::Store();
  chooseGamessKeywords(s.MolTitle, s.MolCharge, model::MolMultiplicity, model::UserFolder());
  // A batch run shows no dialog: the chosen keywords are used as they are.
  if (model::BatchMode.empty()) {
    dialog.ParseGamessKeywords(GamessKeywords);
    (void)dialog.ShowModal();
  }
  // The keywords' COORD decides whether the geometry is written as Cartesians or a Z-matrix.
  SaveAsXyz = saveAsXyzFor(KeywordText);
}

}  // namespace qm::gamess
