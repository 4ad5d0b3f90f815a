#include "engines/qm/gamess/forms/form_gamess_setup.h"

#include <algorithm>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/gamess/forms/form_easy_gamess.h"
#include "engines/qm/gamess/gamess_input_writer.h"
#include "model/current_file.h"
#include "model/debug_log.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/redraw.h"
#include "model/run_time_text.h"
#include "model/undo_redo.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/fields.h"
#include "ui/rows.h"
#include "ui/ui.h"

namespace qm::gamess {
namespace {

using ui::Kind;

// The group boxes with their keyword boxes, in the order of the keyword text.
const ui::Row kRows[] = {
    {Kind::GroupBox, "GroupCONTRL", "", {8, 4, 470, 200}, "$CONTRL"},
    {Kind::Label, "LabelSCFTYP", "GroupCONTRL", {8, 19, 50, 14}, "SCFTYP"},
    {Kind::ComboBox, "SCFTYP", "GroupCONTRL", {60, 16, 60, 21}, "", kSCFTYPItems},
    {Kind::Label, "LabelRUNTYP", "GroupCONTRL", {164, 19, 50, 14}, "RUNTYP"},
    {Kind::ComboBox, "RUNTYP", "GroupCONTRL", {216, 16, 80, 21}, "", kRUNTYPItems},
    {Kind::Label, "LabelCOORD", "GroupCONTRL", {320, 19, 50, 14}, "COORD"},
    {Kind::ComboBox, "COORD", "GroupCONTRL", {372, 16, 60, 21}, "", kCOORDItems},
    {Kind::Label, "LabelMAXIT", "GroupCONTRL", {8, 43, 50, 14}, "MAXIT"},
    {Kind::ComboBox, "MAXIT", "GroupCONTRL", {60, 40, 60, 21}, "", kMAXITItems},
    {Kind::Label, "LabelNZVAR", "GroupCONTRL", {164, 43, 50, 14}, "NZVAR"},
    {Kind::ComboBox, "NZVAR", "GroupCONTRL", {216, 40, 60, 21}, "", kNZVARItems},
    {Kind::Label, "LabelICHARG", "GroupCONTRL", {320, 43, 50, 14}, "ICHARG"},
    {Kind::ComboBox, "ICHARG", "GroupCONTRL", {372, 40, 60, 21}, "", kICHARGItems},
    {Kind::Label, "LabelMULT", "GroupCONTRL", {8, 67, 50, 14}, "MULT"},
    {Kind::ComboBox, "MULT", "GroupCONTRL", {60, 64, 60, 21}, "", kMULTItems},
    {Kind::Label, "LabelNOSYM", "GroupCONTRL", {164, 67, 50, 14}, "NOSYM"},
    {Kind::ComboBox, "NOSYM", "GroupCONTRL", {216, 64, 60, 21}, "", kNOSYMItems},
    {Kind::Label, "LabelEXETYP", "GroupCONTRL", {320, 67, 50, 14}, "EXETYP"},
    {Kind::ComboBox, "EXETYP", "GroupCONTRL", {372, 64, 60, 21}, "", kEXETYPItems},
    {Kind::Label, "LabelNPRINT", "GroupCONTRL", {8, 91, 50, 14}, "NPRINT"},
    {Kind::ComboBox, "NPRINT", "GroupCONTRL", {60, 88, 60, 21}, "", kNPRINTItems},
    {Kind::Label, "LabelLOCAL", "GroupCONTRL", {164, 91, 50, 14}, "LOCAL"},
    {Kind::ComboBox, "LOCAL", "GroupCONTRL", {216, 88, 60, 21}, "", kLOCALItems},
    {Kind::Label, "LabelDFTTYP", "GroupCONTRL", {320, 91, 50, 14}, "DFTTYP"},
    {Kind::ComboBox, "DFTTYP", "GroupCONTRL", {372, 88, 80, 21}, "", kDFTTYPItems},
    {Kind::Label, "LabelTDDFT", "GroupCONTRL", {8, 115, 50, 14}, "TDDFT"},
    {Kind::ComboBox, "TDDFT", "GroupCONTRL", {60, 112, 60, 21}, "", kTDDFTItems},
    {Kind::Label, "LabelCITYP", "GroupCONTRL", {164, 115, 50, 14}, "CITYP"},
    {Kind::ComboBox, "CITYP", "GroupCONTRL", {216, 112, 60, 21}, "", kCITYPItems},
    {Kind::Label, "LabelISPHER", "GroupCONTRL", {320, 115, 50, 14}, "ISPHER"},
    {Kind::ComboBox, "ISPHER", "GroupCONTRL", {372, 112, 60, 21}, "", kISPHERItems},
    {Kind::Label, "LabelMPLEVL", "GroupCONTRL", {8, 139, 50, 14}, "MPLEVL"},
    {Kind::ComboBox, "MPLEVL", "GroupCONTRL", {60, 136, 60, 21}, "", kMPLEVLItems},
    {Kind::Label, "LabelECP", "GroupCONTRL", {164, 139, 50, 14}, "ECP"},
    {Kind::ComboBox, "ECP", "GroupCONTRL", {216, 136, 60, 21}, "", kECPItems},
    {Kind::Edit, "CONTRL_others", "GroupCONTRL", {8, 160, 454, 21}},
    {Kind::GroupBox, "GroupSYSTEM", "", {486, 4, 230, 80}, "$SYSTEM"},
    {Kind::Label, "LabelTIMLIM", "GroupSYSTEM", {8, 19, 50, 14}, "TIMLIM"},
    {Kind::ComboBox, "TIMLIM", "GroupSYSTEM", {60, 16, 59, 21}, "", kTIMLIMItems},
    {Kind::Label, "LabelMWORDS", "GroupSYSTEM", {123, 19, 50, 14}, "MWORDS"},
    {Kind::ComboBox, "MWORDS", "GroupSYSTEM", {175, 16, 59, 21}, "", kMWORDSItems},
    {Kind::Edit, "SYSTEM_others", "GroupSYSTEM", {8, 40, 214, 21}},
    {Kind::GroupBox, "GroupSTATPT", "", {486, 88, 230, 116}, "$STATPT"},
    {Kind::Label, "LabelNSTEP", "GroupSTATPT", {8, 19, 50, 14}, "NSTEP"},
    {Kind::ComboBox, "NSTEP", "GroupSTATPT", {60, 16, 59, 21}, "", kNSTEPItems},
    {Kind::Label, "LabelOPTTOL", "GroupSTATPT", {123, 19, 50, 14}, "OPTTOL"},
    {Kind::ComboBox, "OPTTOL", "GroupSTATPT", {175, 16, 59, 21}, "", kOPTTOLItems},
    {Kind::Label, "LabelMETHOD", "GroupSTATPT", {8, 43, 50, 14}, "METHOD"},
    {Kind::ComboBox, "METHOD", "GroupSTATPT", {60, 40, 59, 21}, "", kMETHODItems},
    {Kind::Label, "LabelHESS", "GroupSTATPT", {123, 43, 50, 14}, "HESS"},
    {Kind::ComboBox, "HESS", "GroupSTATPT", {175, 40, 59, 21}, "", kHESSItems},
    {Kind::Edit, "STATPT_others", "GroupSTATPT", {8, 64, 214, 21}},
    {Kind::GroupBox, "GroupSCF", "", {8, 208, 230, 80}, "$SCF"},
    {Kind::Label, "LabelCONV", "GroupSCF", {8, 19, 50, 14}, "CONV"},
    {Kind::ComboBox, "CONV", "GroupSCF", {60, 16, 59, 21}, "", kCONVItems},
    {Kind::CheckBox, "DIRSCF", "GroupSCF", {8, 40, 70, 17}, "DIRSCF"},
    {Kind::CheckBox, "DAMP", "GroupSCF", {80, 40, 70, 17}, "DAMP"},
    {Kind::Edit, "SCF_others", "GroupSCF", {8, 60, 214, 21}},
    {Kind::GroupBox, "GroupBASIS", "", {246, 208, 470, 110}, "$BASIS"},
    {Kind::Label, "LabelGBASIS", "GroupBASIS", {8, 19, 50, 14}, "GBASIS"},
    {Kind::ComboBox, "GBASIS", "GroupBASIS", {60, 16, 60, 21}, "", kGBASISItems},
    {Kind::Label, "LabelNGAUSS", "GroupBASIS", {164, 19, 50, 14}, "NGAUSS"},
    {Kind::ComboBox, "NGAUSS", "GroupBASIS", {216, 16, 60, 21}, "", kNGAUSSItems},
    {Kind::Label, "LabelNDFUNC", "GroupBASIS", {320, 19, 50, 14}, "NDFUNC"},
    {Kind::ComboBox, "NDFUNC", "GroupBASIS", {372, 16, 60, 21}, "", kNDFUNCItems},
    {Kind::Label, "LabelNFFUNC", "GroupBASIS", {8, 43, 50, 14}, "NFFUNC"},
    {Kind::ComboBox, "NFFUNC", "GroupBASIS", {60, 40, 60, 21}, "", kNFFUNCItems},
    {Kind::Label, "LabelNPFUNC", "GroupBASIS", {164, 43, 50, 14}, "NPFUNC"},
    {Kind::ComboBox, "NPFUNC", "GroupBASIS", {216, 40, 60, 21}, "", kNPFUNCItems},
    {Kind::Label, "LabelBasis", "GroupBASIS", {320, 43, 50, 14}, "Basis Set"},
    {Kind::ComboBox, "Basis", "GroupBASIS", {372, 40, 100, 21}, "", kBasisItems},
    {Kind::CheckBox, "DIFFSP", "GroupBASIS", {8, 64, 70, 17}, "DIFFSP"},
    {Kind::CheckBox, "DIFFS", "GroupBASIS", {80, 64, 70, 17}, "DIFFS"},
    {Kind::CheckBox, "EXTFIL", "GroupBASIS", {152, 64, 70, 17}, "EXTFIL"},
    {Kind::Edit, "BASIS_others", "GroupBASIS", {8, 84, 454, 21}},
    {Kind::GroupBox, "GroupGUESS", "", {8, 292, 230, 56}, "$GUESS"},
    {Kind::Label, "LabelGUESS", "GroupGUESS", {8, 19, 50, 14}, "GUESS"},
    {Kind::ComboBox, "GUESS", "GroupGUESS", {60, 16, 59, 21}, "", kGUESSItems},
    {Kind::Edit, "GUESS_others", "GroupGUESS", {8, 40, 214, 21}},
    {Kind::GroupBox, "GroupPCM", "", {8, 352, 230, 56}, "$PCM"},
    {Kind::Label, "LabelSOLVNT", "GroupPCM", {8, 19, 50, 14}, "SOLVNT"},
    {Kind::ComboBox, "SOLVNT", "GroupPCM", {60, 16, 59, 21}, "", kSOLVNTItems},
    {Kind::Edit, "PCM_Others", "GroupPCM", {8, 40, 214, 21}},
    {Kind::GroupBox, "GroupDFT", "", {246, 322, 230, 86}, "$DFT"},
    {Kind::Label, "LabelMU", "GroupDFT", {8, 19, 50, 14}, "MU"},
    {Kind::ComboBox, "MU", "GroupDFT", {60, 16, 59, 21}, "", kMUItems},
    {Kind::CheckBox, "LC", "GroupDFT", {8, 40, 70, 17}, "LC"},
    {Kind::Edit, "DFT_others", "GroupDFT", {8, 60, 214, 21}},
    {Kind::GroupBox, "GroupTDDFT", "", {486, 322, 230, 86}, "$TDDFT"},
    {Kind::Label, "LabelNSTATE", "GroupTDDFT", {8, 19, 50, 14}, "NSTATE"},
    {Kind::ComboBox, "NSTATE", "GroupTDDFT", {60, 16, 59, 21}, "", kNSTATEItems},
    {Kind::Label, "LabelNRAD", "GroupTDDFT", {123, 19, 50, 14}, "NRAD"},
    {Kind::ComboBox, "NRAD", "GroupTDDFT", {175, 16, 59, 21}, "", kNRADItems},
    {Kind::Label, "LabelNLEB", "GroupTDDFT", {8, 43, 50, 14}, "NLEB"},
    {Kind::ComboBox, "NLEB", "GroupTDDFT", {60, 40, 59, 21}, "", kNLEBItems},
    {Kind::Edit, "TDDFT_others", "GroupTDDFT", {8, 64, 214, 21}},
    {Kind::CheckBox, "ZMATDLC", "", {8, 412, 400, 17}, "$ZMAT DLC=.T. AUTO=.T. $END NZVAR>3N-6"},
    {Kind::Label, "LabelComment", "", {8, 436, 60, 14}, "Comment"},
    {Kind::Memo, "Comment", "", {70, 434, 646, 36}},
    {Kind::Label, "LabelOthers", "", {8, 476, 60, 14}, "Others"},
    {Kind::Memo, "Others", "", {70, 474, 646, 100}},
    {Kind::Button, "othersButton", "", {8, 494, 20, 20}, "o"},
    {Kind::Button, "Setup", "", {8, 582, 64, 25}, "Set"},
    {Kind::Button, "Cancel", "", {78, 582, 64, 25}, "Cancel"},
    {Kind::Label, "LabelDefault", "", {160, 586, 100, 14}, "Default Keywords"},
    {Kind::Button, "Load", "", {262, 582, 64, 25}, "Load"},
    {Kind::Button, "Save", "", {332, 582, 64, 25}, "Save"},
    {Kind::Button, "Reset", "", {402, 582, 64, 25}, "Reset"},
    {Kind::CheckBox, "resetCheck", "", {480, 586, 90, 17}, "with Reset", {}, ui::kChecked},
    {Kind::Button, "easysetup", "", {580, 582, 80, 25}, "EasySetup"},
};

const ui::Field<GamessSetup> kFields[] = {
    {"SCFTYP", &GamessSetup::SCFTYP},
    {"RUNTYP", &GamessSetup::RUNTYP},
    {"COORD", &GamessSetup::COORD},
    {"MAXIT", &GamessSetup::MAXIT},
    {"NZVAR", &GamessSetup::NZVAR},
    {"ICHARG", &GamessSetup::ICHARG},
    {"MULT", &GamessSetup::MULT},
    {"NOSYM", &GamessSetup::NOSYM},
    {"EXETYP", &GamessSetup::EXETYP},
    {"NPRINT", &GamessSetup::NPRINT},
    {"LOCAL", &GamessSetup::LOCAL},
    {"DFTTYP", &GamessSetup::DFTTYP},
    {"TDDFT", &GamessSetup::TDDFT},
    {"CITYP", &GamessSetup::CITYP},
    {"ISPHER", &GamessSetup::ISPHER},
    {"MPLEVL", &GamessSetup::MPLEVL},
    {"ECP", &GamessSetup::ECP},
    {"CONTRL_others", &GamessSetup::CONTRL_others},
    {"TIMLIM", &GamessSetup::TIMLIM},
    {"MWORDS", &GamessSetup::MWORDS},
    {"SYSTEM_others", &GamessSetup::SYSTEM_others},
    {"NSTEP", &GamessSetup::NSTEP},
    {"OPTTOL", &GamessSetup::OPTTOL},
    {"METHOD", &GamessSetup::METHOD},
    {"HESS", &GamessSetup::HESS},
    {"STATPT_others", &GamessSetup::STATPT_others},
    {"CONV", &GamessSetup::CONV},
    {"DIRSCF", &GamessSetup::DIRSCF},
    {"DAMP", &GamessSetup::DAMP},
    {"SCF_others", &GamessSetup::SCF_others},
    {"GBASIS", &GamessSetup::GBASIS},
    {"NGAUSS", &GamessSetup::NGAUSS},
    {"NDFUNC", &GamessSetup::NDFUNC},
    {"NFFUNC", &GamessSetup::NFFUNC},
    {"NPFUNC", &GamessSetup::NPFUNC},
    {"Basis", &GamessSetup::Basis},
    {"DIFFSP", &GamessSetup::DIFFSP},
    {"DIFFS", &GamessSetup::DIFFS},
    {"EXTFIL", &GamessSetup::EXTFIL},
    {"BASIS_others", &GamessSetup::BASIS_others},
    {"GUESS", &GamessSetup::GUESS},
    {"GUESS_others", &GamessSetup::GUESS_others},
    {"SOLVNT", &GamessSetup::SOLVNT},
    {"PCM_Others", &GamessSetup::PCM_Others},
    {"MU", &GamessSetup::MU},
    {"LC", &GamessSetup::LC},
    {"DFT_others", &GamessSetup::DFT_others},
    {"NSTATE", &GamessSetup::NSTATE},
    {"NRAD", &GamessSetup::NRAD},
    {"NLEB", &GamessSetup::NLEB},
    {"TDDFT_others", &GamessSetup::TDDFT_others},

    {"ZMATDLC", &GamessSetup::ZMATDLC},
    {"Comment", &GamessSetup::Comment},
    {"Others", &GamessSetup::Others},
    {"resetCheck", &GamessSetup::resetCheck},
};

const char* const kBasisControls[] = {"NDFUNC", "NFFUNC", "NPFUNC", "DIFFSP", "DIFFS"};

}  // namespace

TFormGamessSetup::TFormGamessSetup() : ui::Form("FormGamessSetup", "GAMESS Setup") {
  SetClientSize(724, 650);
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
  GBASIS->SetCharCase(ui::TEditCharCase::UpperCase);
  Basis->SetCharCase(ui::TEditCharCase::UpperCase);
  // The solvents' names are long: their list opens twice as wide as the box.
  SOLVNT->SetDropDownWidth(SOLVNT->Width() * 2);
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
    PCM_Others->SetText(SOLVNT->Text() == "INPUT" ? "EPS= RSOLV=" : "");
  });
  ui::OnChange(*this, {"RUNTYP"}, [this] { apply(RUNTYPC); });
  ui::OnClick(*this, "ZMATDLC", [this] { apply(ZMATDLCC); });
  ui::OnChange(*this, {"GBASIS"}, [this] {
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
  OnShow = [this](ui::Component&) { FormShow(); };
  OnResize = [this](ui::Component&) { FormResize(); };
}

GamessSetup TFormGamessSetup::values() const {
  GamessSetup d;
  ui::Fields<GamessSetup>(*this, kFields).store(d);
  d.ngaussEnabled = find<ui::ComboBox>("NGAUSS").Enabled();
  d.polarisationEnabled = find<ui::ComboBox>("NDFUNC").Enabled();
  d.nzvarItems.clear();
  for (int i = 0; i < NZVAR->Items().Count(); ++i) d.nzvarItems.push_back(NZVAR->Items()[i]);
  return d;
}

void TFormGamessSetup::showValues(const GamessSetup& d) {
  m_showing = true;
  NZVAR->Items().Clear();
  for (const std::string& item : d.nzvarItems) NZVAR->Items().Add(item);
  ui::Fields<GamessSetup>(*this, kFields).show(d);
  find<ui::ComboBox>("NGAUSS").SetEnabled(d.ngaussEnabled);
  for (const char* name : kBasisControls) find<ui::Control>(name).SetEnabled(d.polarisationEnabled);
  m_showing = false;
}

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
  GamessSetup d = values();
  (void)GamessBasisName(d);
  ZMATDLCC(d);
  showValues(d);
}

void TFormGamessSetup::FormResize() {
  const int bottom = ClientHeight();
  if (othersButton->Caption() == "o") Others->SetHeight(std::max(20, bottom - 68 - Others->Top()));
  for (const char* name : {"Setup", "Cancel", "Load", "Save", "Reset"})
    find<ui::Control>(name).SetTop(bottom - 68);
  othersButton->SetTop(bottom - 86 - othersButton->Height() + 20);
  find<ui::Control>("LabelDefault").SetTop(bottom - 65);
}

void TFormGamessSetup::SetupClick() {
  model::RemoveDipoleArrow();
  KeywordText = setup_C(values());
  const std::string ext = model::LowerCase(model::GetExtension(model::CurrentFile));
  if (ext != "inp" && ext != "gms") {
    model::SplitCurrentFile();
    model::CurrentFile = model::CurrentFolder + model::PathDelim + model::CurrentBaseName + ".inp";
    model::SplitCurrentFile();
    model::Redraw();
  }
  SetModalResult(ui::mrOk);
}

void TFormGamessSetup::SaveClick() {
  SaveGamessDefaults(setup_C(values()));
  ui::ShowMessage("gamess_default.xjx was saved.");
}

void TFormGamessSetup::LoadClick() {
  GamessSetup d = values();
  qm::gamess::ParseGamessKeywords(LoadGamessDefaults(), d);
  (void)GamessBasisName(d);
  UpdateBasisControls(d, d.GBASIS);
  showValues(d);
}

void TFormGamessSetup::ResetClick() {
  ResetGamessDefaults();
  GamessSetup d = values();
  qm::gamess::ParseGamessKeywords(DefaultGamessKeywords(), d);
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
    Others->SetBounds(Others->Left(), m_othersTop - 326, Others->Width(), Others->Height() + 326);
  } else {
    othersButton->SetCaption("o");
    Others->SetBounds(Others->Left(), m_othersTop, Others->Width(), Others->Height() - 326);
  }
}

void gamessParam_C(TFormGamessSetup& dialog) {
  model::WriteDebugLog("gamessParam_C");
  (void)chooseGamessKeywords();
  if (model::BatchMode.empty()) {
    dialog.ParseGamessKeywords(GamessKeywords);
    (void)dialog.ShowModal();
  }
  SaveAsXyz = saveAsXyzFor(KeywordText);
}

}  // namespace qm::gamess
