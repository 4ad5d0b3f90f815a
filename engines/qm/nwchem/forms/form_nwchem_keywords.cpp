#include "engines/qm/nwchem/forms/form_nwchem_keywords.h"

#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/nwchem/forms/form_easy_nwchem.h"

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
#include "ui/events.h"
#include "ui/fields.h"
#include "ui/rows.h"
#include "ui/table_fields.h"
#include "ui/ui.h"

namespace qm::nwchem {
namespace {

using ui::Kind;

// clang-format off
const ui::Row kSetupRows[] = {
    {Kind::Label, "LabelTitle", "", {8, 10, 60, 16}, "Title"},
    {Kind::Edit, "EditTitle", "", {80, 8, 370, 21}},
    {Kind::Label, "LabelBasis", "", {8, 40, 60, 16}, "Basis"},
    {Kind::ComboBox, "ComboBoxBasis", "", {80, 38, 130, 21}, "", kBasisItems},
    {Kind::Label, "LabelCharge", "", {230, 40, 50, 16}, "Charge"},
    {Kind::ComboBox, "ComboBoxCharge", "", {290, 38, 60, 21}, "", kChargeItems},
    {Kind::Label, "LabelTask", "", {8, 70, 60, 16}, "Task"},
    {Kind::ComboBox, "ComboBoxTaskTheory", "", {80, 68, 110, 21}, "", kTheoryItems},
    {Kind::ComboBox, "ComboBoxTaskOperation", "", {200, 68, 130, 21}, "", kOperationItems},
    {Kind::GroupBox, "GroupBoxDFT", "", {8, 100, 220, 110}, "DFT"},
    {Kind::Label, "LabelExchange", "GroupBoxDFT", {8, 20, 80, 16}, "Exchange"},
    {Kind::ComboBox, "ComboBoxExchange", "GroupBoxDFT", {95, 18, 115, 21}, "", kExchangeItems},
    {Kind::Label, "LabelCorrelation", "GroupBoxDFT", {8, 50, 80, 16}, "Correlation"},
    {Kind::ComboBox, "ComboBoxCorrelation", "GroupBoxDFT", {95, 48, 115, 21}, "", kCorrelationItems},
    {Kind::Label, "LabelDftMult", "GroupBoxDFT", {8, 80, 80, 16}, "Multiplicity"},
    {Kind::ComboBox, "ComboBoxDftMult", "GroupBoxDFT", {95, 78, 60, 21}, "", kDftMultItems},
    {Kind::GroupBox, "GroupBoxSCF", "", {236, 100, 214, 80}, "SCF"},
    {Kind::Label, "LabelScfMult", "GroupBoxSCF", {8, 20, 80, 16}, "Multiplicity"},
    {Kind::ComboBox, "ComboBoxScfMult", "GroupBoxSCF", {95, 18, 105, 21}, "", kScfMultItems},
    {Kind::Label, "LabelWaveFunction", "GroupBoxSCF", {8, 50, 85, 16}, "Wave Function"},
    {Kind::ComboBox, "ComboBoxWaveFunction", "GroupBoxSCF", {95, 48, 105, 21}, "", kWaveFunctionItems},
    {Kind::GroupBox, "GroupBoxProperty", "", {236, 184, 214, 45}, "Property"},
    {Kind::CheckBox, "CheckBoxMulliken", "GroupBoxProperty", {8, 18, 65, 17}, "Mulliken"},
    {Kind::CheckBox, "CheckBoxDipole", "GroupBoxProperty", {75, 18, 60, 17}, "Dipole"},
    {Kind::CheckBox, "CheckBoxShielding", "GroupBoxProperty", {137, 18, 72, 17}, "Shielding"},
    {Kind::Label, "LabelOtherSettings", "", {8, 236, 100, 16}, "Other Settings"},
    // Every line of the deck that no box holds, written back as it stands.
    {Kind::Memo, "MemoOtherSettings", "", {8, 254, 442, 150}},
    {Kind::Button, "ButtonSet", "", {8, 414, 75, 25}, "Set"},
    {Kind::Button, "ButtonCancel", "", {90, 414, 75, 25}, "Cancel"},
    {Kind::Button, "EasySetup", "", {370, 414, 80, 25}, "EasySetup"},
};
// clang-format on

std::span<const ui::Field<NWChemSetup>> fields() {
  static const std::vector<ui::Field<NWChemSetup>> list =
      ui::tableFields<NWChemSetup>(SetupFields());
  return list;
}

// Only these follow the theory; the basis, charge, task and property boxes apply to every one.
const char* const kDftControls[] = {"LabelExchange",       "ComboBoxExchange", "LabelCorrelation",
                                    "ComboBoxCorrelation", "LabelDftMult",     "ComboBoxDftMult"};
const char* const kScfControls[] = {"LabelScfMult", "ComboBoxScfMult", "LabelWaveFunction",
                                    "ComboBoxWaveFunction"};

}  // namespace

TFormNwChemKeywords::TFormNwChemKeywords() : ui::Form("FormNwChemKeywords", "NwChem Setup") {
  SetClientSize(460, 448);
  SetBorderStyle(ui::TBorderStyle::Dialog);
  ui::Build(*this, kSetupRows);
  QV_BIND(ComboBoxBasis);
  QV_BIND(ComboBoxCharge);
  QV_BIND(ComboBoxTaskTheory);
  QV_BIND(ComboBoxTaskOperation);
  QV_BIND(ComboBoxExchange);
  QV_BIND(ComboBoxCorrelation);
  QV_BIND(ComboBoxDftMult);
  QV_BIND(ComboBoxScfMult);
  QV_BIND(ComboBoxWaveFunction);
  QV_BIND(CheckBoxMulliken);
  QV_BIND(CheckBoxDipole);
  QV_BIND(CheckBoxShielding);
  QV_BIND(EditTitle);
  QV_BIND(MemoOtherSettings);
  // Only the group of the chosen theory applies: DFT's for DFT and TDDFT, SCF's for SCF.
  ui::OnShow(*this, [this] { UpdateTheoryGroups(); });
  ui::OnClick(*this, "ButtonSet", [this] { ButtonSetClick(); });
  ui::OnClick(*this, "ButtonCancel", [this] { Close(); });
  ui::OnClick(*this, "EasySetup", [this] {
    if (easy) (void)easy->ShowModal();
  });
  ui::OnChange(*this, {"ComboBoxTaskTheory"}, [this] { UpdateTheoryGroups(); });
}

NWChemSetup TFormNwChemKeywords::values() const {
  NWChemSetup d;
  ui::Fields<NWChemSetup>(*this, fields()).store(d);
  d.dftEnabled = ComboBoxExchange->Enabled();
  d.scfEnabled = ComboBoxScfMult->Enabled();
  return d;
}

// The groups are set after the fields, so they follow the theory just shown.
void TFormNwChemKeywords::showValues(const NWChemSetup& d) {
  ui::Fields<NWChemSetup>(*this, fields()).show(d);
  UpdateTheoryGroups();
}

void TFormNwChemKeywords::Setup(const std::string& deck) {
  // Every field comes from the deck; what it does not say takes its default.
  NWChemSetup d;
  nwchem::Setup(deck, d);
  showValues(d);
}

void TFormNwChemKeywords::UpdateTheoryGroups() {
  NWChemSetup d;
  // Only the theory decides which groups apply; no other field needs reading.
  d.ComboBoxTaskTheory = ComboBoxTaskTheory->Text();
  nwchem::UpdateTheoryGroups(d);
  for (const char* name : kDftControls) find<ui::Control>(name).SetEnabled(d.dftEnabled);
  for (const char* name : kScfControls) find<ui::Control>(name).SetEnabled(d.scfEnabled);
}

void TFormNwChemKeywords::ButtonSetClick() {
  const std::string headBefore = KeywordText;
  // The arrow is two extra atoms at the end of the model; they must not be written.
  model::RemoveDipoleArrow();
  KeywordText = buildNWChemDeck(values());
  if (!fileio::HasFormatExtension("nwchem-input", inputPath)) {
    // The run looks for the file of that name: it must hold this molecule and head.
    const bool saved = fileio::SaveEngineInputForSet(inputPath, "nw", writtenInput);
    model::Redraw();
    // A refused or failed write ("Failed to Save" shown) keeps the dialog open with the
    // user's values and leaves the keyword text as it was, so that no run starts from it.
    if (!saved) {
      KeywordText = headBefore;
      return;
    }
  } else if (KeywordText != headBefore) {
    // With no file to write, only a changed deck marks the molecule as changed.
    model::Store().MoleculeChanged = 1;
  }
  SetModalResult(ui::mrOk);
}

std::string setupDeck() {
  // The model's keyword text when it is an NWChem deck, else the saved default fitted to this
  // molecule.
  if (fileio::DetectInputType(KeywordText) == "nwchem") return KeywordText;
  model::MoleculeStore& s = model::Store();
  // The built-in deck names an untitled molecule, and the molecule keeps that name.
  if (s.MolTitle.empty() && !hasOwnNWChemDefault(model::UserFolder()))
    s.MolTitle = kUntitledNWChemTitle;
  return nwchemDeckForMolecule(LoadNWChemDefault(s.MolTitle, model::UserFolder()), s.MolCharge,
                               model::MolMultiplicity);
}

bool ShowNWChemSetup(TFormNwChemKeywords& dialog, const std::string& path) {
  dialog.inputPath = path;
  dialog.writtenInput.clear();
  const std::string deck = setupDeck();
  // A batch run takes the deck as it is, with no dialog.
  if (!model::BatchMode.empty()) return false;
  dialog.Setup(deck);
  return dialog.ShowModal() == ui::mrOk;
}

}  // namespace qm::nwchem
