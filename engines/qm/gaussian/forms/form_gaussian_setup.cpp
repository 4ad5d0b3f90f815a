#include "engines/qm/gaussian/forms/form_gaussian_setup.h"

#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/gaussian/forms/form_easy_gaussian.h"

#include "engines/qm/engine_inputs.h"
#include "fileio/central_io.h"
#include "fileio/forms/shown_file_io.h"
#include "fileio/input_type.h"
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

namespace qm::gaussian {
namespace {

using ui::Kind;
// Items and text in lower case, the case the route is parsed and matched in.
constexpr unsigned kLower = ui::kLowerCase;

const ui::Row kSetupRows[] = {
    {Kind::Label, "Label1", "", {8, 10, 20, 16}, "#"},
    {Kind::ComboBox, "print", "", {24, 8, 44, 21}, "", kPrintItems, kLower},
    {Kind::Label, "Label2", "", {76, 10, 70, 16}, "Hamiltonian"},
    {Kind::ComboBox, "Hamilto", "", {150, 8, 130, 21}, "", kHamiltoItems, kLower},
    {Kind::Label, "Label3", "", {290, 10, 40, 16}, "Basis"},
    {Kind::ComboBox, "Basis", "", {330, 8, 120, 21}, "", kBasisItems, kLower},
    {Kind::Label, "Label4", "", {8, 40, 70, 16}, "Calc.Type"},
    {Kind::ComboBox, "Calctype", "", {80, 38, 200, 21}, "", kCalctypeItems, kLower},
    {Kind::Label, "Label5", "", {290, 40, 50, 16}, "MaxCyc"},
    {Kind::ComboBox, "OptCyc", "", {340, 38, 60, 21}, "", kOptCycItems},
    {Kind::Label, "Label6", "", {8, 70, 40, 16}, "Pop"},
    {Kind::ComboBox, "pop", "", {50, 68, 110, 21}, "", kPopItems, kLower},
    {Kind::CheckBox, "gfinput", "", {170, 70, 70, 17}, "gfinput"},
    {Kind::CheckBox, "Gfprint", "", {245, 70, 70, 17}, "gfprint"},
    {Kind::Label, "Label7", "", {8, 100, 40, 16}, "Freq"},
    {Kind::ComboBox, "Freq", "", {50, 98, 110, 21}, "", kFreqItems, kLower},
    {Kind::Label, "Label8", "", {170, 100, 30, 16}, "Td"},
    {Kind::ComboBox, "td", "", {200, 98, 160, 21}, "", kTdItems},
    {Kind::CheckBox, "Nosymm", "", {8, 130, 70, 17}, "nosymm"},
    {Kind::CheckBox, "guessread", "", {85, 130, 90, 17}, "guess=read"},
    {Kind::CheckBox, "geomcheck", "", {180, 130, 110, 17}, "geom=check"},
    {Kind::Label, "Label9", "", {8, 160, 50, 16}, "Others"},
    {Kind::Edit, "Others", "", {70, 158, 380, 21}},
    {Kind::Label, "Label10", "", {8, 190, 90, 16}, "%nprocshared"},
    {Kind::ComboBox, "nproc", "", {100, 188, 60, 21}, "", kNprocItems},
    {Kind::Label, "Label11", "", {8, 220, 50, 16}, "Link0"},
    {Kind::Memo, "Link0", "", {70, 218, 380, 50}},
    {Kind::Label, "Label12", "", {8, 280, 62, 16}, "Comment"},
    {Kind::Memo, "comment", "", {70, 278, 380, 40}},
    {Kind::Label, "Label13", "", {8, 330, 50, 16}, "Charge"},
    // A neutral singlet until the text sets them; OniomCM holds the further ONIOM layers' pairs.
    {Kind::ComboBox, "Charge", "", {60, 328, 50, 21}, "0", kChargeItems},
    {Kind::Label, "Label14", "", {120, 330, 40, 16}, "Multi."},
    {Kind::ComboBox, "Multiplicity", "", {160, 328, 50, 21}, "1", kMultiplicityItems},
    {Kind::Edit, "OniomCM", "", {220, 328, 120, 21}},
    // The text after the molecule: a second job, or the basis of a "gen" route.
    {Kind::Memo, "Text2", "", {8, 358, 442, 70}},
    // Checked, so the short form starts from the defaults unless the user says otherwise.
    {Kind::CheckBox, "resetCheck", "", {8, 440, 90, 17}, "with Reset", {}, ui::kChecked},
    {Kind::Button, "Setup", "", {8, 465, 60, 25}, "Set"},
    {Kind::Button, "Cancel", "", {75, 465, 60, 25}, "Cancel"},
    {Kind::Button, "Load", "", {142, 465, 60, 25}, "Load"},
    {Kind::Button, "Save", "", {209, 465, 60, 25}, "Save"},
    {Kind::Button, "Reset", "", {276, 465, 60, 25}, "Reset"},
    {Kind::Button, "EasySetup", "", {343, 465, 80, 25}, "EasySetup"},
};

std::span<const ui::Field<GaussianSetup>> fields() {
  static const std::vector<ui::Field<GaussianSetup>> list =
      ui::tableFields<GaussianSetup>(SetupFields());
  return list;
}

}  // namespace

// A known item is selected by its index; a value typed in earlier is shown as typed.
void TFormGaussianSetup::selectText(ui::ComboBox& box, const std::string& text, int index) {
  if (index >= 0 && index < box.Items().Count())
    box.SetItemIndex(index);
  else
    box.SetText(text);
}

TFormGaussianSetup::TFormGaussianSetup() : ui::Form("FormGaussianSetup", "Gaussian Setup") {
  SetClientSize(460, 500);
  SetBorderStyle(ui::TBorderStyle::Dialog);
  ui::Build(*this, kSetupRows);
  QV_BIND(print);
  QV_BIND(Hamilto);
  QV_BIND(Basis);
  QV_BIND(Calctype);
  QV_BIND(OptCyc);
  QV_BIND(pop);
  QV_BIND(Freq);
  QV_BIND(td);
  QV_BIND(nproc);
  QV_BIND(Charge);
  QV_BIND(Multiplicity);
  QV_BIND(gfinput);
  QV_BIND(Gfprint);
  QV_BIND(Nosymm);
  QV_BIND(guessread);
  QV_BIND(geomcheck);
  QV_BIND(resetCheck);
  QV_BIND(Others);
  QV_BIND(OniomCM);
  QV_BIND(Link0);
  QV_BIND(comment);
  QV_BIND(Text2);
  ui::OnClick(*this, "Setup", [this] { SetupClick(); });
  ui::OnClick(*this, "Cancel", [this] { Close(); });
  ui::OnClick(*this, "Load", [this] { LoadClick(); });
  ui::OnClick(*this, "Save", [this] { SaveClick(); });
  ui::OnClick(*this, "Reset", [this] { ResetClick(); });
  ui::OnClick(*this, "EasySetup", [this] { EasySetupClick(); });
  // Only the Hamiltonian decides which other boxes may be used.
  ui::OnChange(*this, {"Hamilto"}, [this] { HamiltoChange(); });
}

GaussianSetup TFormGaussianSetup::values() const {
  GaussianSetup d;
  ui::Fields<GaussianSetup>(*this, fields()).store(d);
  // The enabled states travel with the record: the writer leaves out a calculation type the
  // Hamiltonian cannot take.
  d.basisEnabled = Basis->Enabled();
  d.calctypeEnabled = Calctype->Enabled();
  d.nprocIndex = nproc->ItemIndex();
  d.basisIndex = Basis->ItemIndex();
  return d;
}

void TFormGaussianSetup::showValues(const GaussianSetup& d) {
  ui::Fields<GaussianSetup>(*this, fields()).show(d);
  // After the rows, so that a known processor count or basis is picked as the list's own item.
  selectText(*nproc, d.nproc, d.nprocIndex);
  selectText(*Basis, d.Basis, d.basisIndex);
  Basis->SetEnabled(d.basisEnabled);
  Calctype->SetEnabled(d.calctypeEnabled);
}

void TFormGaussianSetup::LoadGaussianSetup(const std::string& text) {
  GaussianSetup d = values();
  // The tail is the main window's text after the molecule; route words past the 30th are named
  // in a message.
  qm::gaussian::LoadGaussianSetup(text, TailText, d,
                                  [](const std::string& w) { ui::ShowMessage(w); });
  showValues(d);
}

void TFormGaussianSetup::SetupClick() {
  const std::string headBefore = KeywordText, tailBefore = TailText;
  const std::string titleBefore = model::Store().MolTitle;
  const GaussianSetup d = values();
  // The arrow is two extra atoms at the end of the model; they must not be written.
  model::RemoveDipoleArrow();
  // Kept first, so "undo" brings back the keywords the user had.
  undotextStack();
  KeywordText = setup_C(d);
  // The text after the molecule is written where the main window keeps it.
  TailText = d.Text2;
  // The comment lines are Gaussian's title section and so the molecule's title.
  model::Store().MolTitle = titleOf(d);
  if (const std::string ext = fileio::ExtensionToTake("gaussian-input", inputPath); !ext.empty()) {
    // The run looks for the file of that name: it must hold this molecule and head.
    const bool saved = fileio::SaveEngineInputForSet(inputPath, ext, writtenInput);
    model::Redraw();
    // A refused or failed write ("Failed to Save" shown) keeps the dialog open with the
    // user's values and leaves the keyword text as it was, so that no run starts from it.
    if (!saved) {
      KeywordText = headBefore;
      TailText = tailBefore;
      model::Store().MolTitle = titleBefore;
      return;
    }
  } else if (KeywordText != headBefore) {
    // With no file to write, only a changed head marks the molecule as changed.
    model::Store().MoleculeChanged = 1;
  }
  SetModalResult(ui::mrOk);
}

void TFormGaussianSetup::SaveClick() {
  // Saved as the keyword text the dialog would write, so loading it fills the same boxes.
  SaveGaussianDefault(setup_C(values()), model::UserFolder());
  ui::ShowMessage("gauss_default.xjx was saved.");
}

void TFormGaussianSetup::LoadClick() {
  LoadGaussianSetup(LoadGaussianDefault(model::UserFolder()));
}

void TFormGaussianSetup::ResetClick() {
  // The file goes first, so the load below takes the built-in text.
  ResetGaussianDefault(model::UserFolder());
  LoadGaussianSetup(LoadGaussianDefault(model::UserFolder()));
  // The defaults hold no text after the geometry.
  Text2->SetText("");
}

void TFormGaussianSetup::EasySetupClick() {
  if (easy) (void)easy->ShowModal();
}

void TFormGaussianSetup::HamiltoChange() {
  GaussianSetup d = values();
  // Only what the Hamiltonian allows follows it (a basis-free method, ZINDO's calculation
  // type); the values stay as they were.
  qm::gaussian::HamiltoChange(d);
  Basis->SetEnabled(d.basisEnabled);
  Calctype->SetEnabled(d.calctypeEnabled);
}

void ShowGaussianSetup(TFormGaussianSetup& dialog, const std::string& path) {
  dialog.inputPath = path;
  dialog.writtenInput.clear();
  // Keywords of another engine are no start for Gaussian's: the defaults are taken instead, with
  // the molecule's own charge and multiplicity.
  const std::string text =
      fileio::DetectInputType(KeywordText) == "gaussian"
          ? KeywordText
          : withMoleculeChargeLine(LoadGaussianDefault(model::UserFolder()),
                                   model::Store().MolCharge, model::MolMultiplicity);
  // A batch run takes these keywords as they are, with no dialog.
  GaussianKeywordText = text;
  if (!model::BatchMode.empty()) return;
  dialog.LoadGaussianSetup(text);
  (void)dialog.ShowModal();
}

}  // namespace qm::gaussian
