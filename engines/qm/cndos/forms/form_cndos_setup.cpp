#include "engines/qm/cndos/forms/form_cndos_setup.h"

#include <utility>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "fileio/central_io.h"
#include "fileio/forms/shown_file_io.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/redraw.h"
#include "model/run_time_text.h"
#include "model/undo_redo.h"
#include "ui/events.h"
#include "ui/fields.h"
#include "ui/list_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"
#include "ui/table_fields.h"

namespace qm::cndos {

std::string CndosText;

namespace {

using ui::Kind;

const ui::Row kRows[] = {
    {Kind::Label, "Label1", "", {8, 10, 60, 16}, "Method"},
    {Kind::ComboBox, "METHOD", "", {100, 8, 90, 21}, "", kMethodItems},
    {Kind::Label, "Label2", "", {8, 38, 80, 16}, "Multiplicity"},
    {Kind::ComboBox, "MULT", "", {100, 36, 90, 21}, "", kMultItems},
    {Kind::Label, "Label3", "", {8, 66, 60, 16}, "Basis"},
    {Kind::ComboBox, "BASIS", "", {100, 64, 90, 21}, "", kBasisItems},
    {Kind::CheckBox, "BONDS", "", {8, 96, 80, 17}, "BONDS"},
    {Kind::CheckBox, "NOINTER", "", {92, 96, 80, 17}, "NOINTER"},
    {Kind::CheckBox, "SHORT", "", {176, 96, 80, 17}, "SHORT"},
    {Kind::CheckBox, "OUTMO", "", {260, 96, 80, 17}, "OUTMO"},
    {Kind::Label, "Label4", "", {8, 126, 85, 16}, "Repul.Integ."},
    {Kind::ComboBox, "REPUL", "", {100, 124, 90, 21}, "", kRepulItems},
    {Kind::Label, "Label5", "", {200, 126, 75, 16}, "Nuc.Repul."},
    {Kind::ComboBox, "NUC", "", {280, 124, 70, 21}, "", kNucItems},
    {Kind::Label, "Label6", "", {8, 156, 60, 16}, "PKAPPA"},
    {Kind::Edit, "PKAPPA", "", {100, 154, 90, 21}},
    {Kind::Label, "Label7", "", {200, 156, 60, 16}, "DKAPPA"},
    {Kind::Edit, "DKAPPA", "", {280, 154, 70, 21}},
    {Kind::Label, "Label8", "", {8, 186, 60, 16}, "CHARGE"},
    {Kind::ComboBox, "CHARGE", "", {100, 184, 90, 21}, "", kChargeItems},
    {Kind::Label, "Label9", "", {200, 186, 30, 16}, "CI"},
    {Kind::Edit, "CI", "", {280, 184, 70, 21}},
    {Kind::Label, "Label10", "", {8, 216, 90, 16}, "No. of Excited"},
    {Kind::ComboBox, "NEX", "", {100, 214, 90, 21}, "", kNexItems},
    {Kind::Button, "setup", "", {8, 250, 70, 25}, "Set"},
    {Kind::Button, "Quit", "", {90, 250, 70, 25}, "Cancel"},
};

std::span<const ui::Field<CndosSetup>> fields() {
  static const std::vector<ui::Field<CndosSetup>> list = ui::tableFields<CndosSetup>(SetupFields());
  return list;
}

}  // namespace

TFormCNDOSSetup::TFormCNDOSSetup() : ui::Form("FormCNDOSSetup", "CNDO/S Setup") {
  SetClientSize(370, 285);
  SetBorderStyle(ui::TBorderStyle::Dialog);
  ui::Build(*this, kRows);
  // The two lists open wider than their boxes, so their longer choices read in full.
  for (auto [name, factor] : {std::pair{"REPUL", 2.0}, std::pair{"NUC", 1.5}}) {
    auto& box = find<ui::ComboBox>(name);
    box.SetDropDownWidth(static_cast<int>(factor * box.Width()));
  }
  ui::OnClick(*this, "setup", [this] { setupClick(); });
  ui::OnClick(*this, "Quit", [this] { Close(); });
}

CndosSetup TFormCNDOSSetup::values() const {
  CndosSetup d;
  ui::Fields<CndosSetup>(*this, fields()).store(d);
  return d;
}

void TFormCNDOSSetup::showValues(const CndosSetup& d) {
  ui::Fields<CndosSetup>(*this, fields()).show(d);
}

void TFormCNDOSSetup::setupClick() {
  // The arrow is two extra atoms at the end of the model; they must not be counted or written.
  model::RemoveDipoleArrow();
  model::MoleculeStore& s = model::Store();
  const std::string headBefore = KeywordText;
  KeywordText = cndosHeadOf(values(), s.MolTitle, s.AtomCount);
  if (const std::string ext = fileio::ExtensionToTake("cndos-input", inputPath); !ext.empty()) {
    // The run looks for the file of that name: it must hold this molecule and head.
    const bool saved = fileio::SaveEngineInputForSet(inputPath, ext, writtenInput);
    model::Redraw();
    // A refused or failed write ("Failed to Save" shown) keeps the dialog open with the
    // user's values and leaves the keyword text as it was, so that no run starts from it.
    if (!saved) {
      KeywordText = headBefore;
      return;
    }
  } else {
    s.MoleculeChanged = 1;
  }
  SetModalResult(ui::mrOk);
}

void ShowCNDOSSetup(TFormCNDOSSetup& dialog, const std::string& path) {
  dialog.inputPath = path;
  dialog.writtenInput.clear();
  // Before the batch check: it also makes the head a batch run writes. A head loaded from a
  // file names the molecule.
  model::MoleculeStore& s = model::Store();
  CndosPrepared p =
      prepareCndosSetup(KeywordText, s.MolTitle, s.AtomCount, s.MolCharge, model::MolMultiplicity);
  CndosText = std::move(p.head);
  s.MolTitle = std::move(p.title);
  const CndosSetup& d = p.setup;
  if (!model::BatchMode.empty()) return;
  dialog.showValues(d);
  (void)dialog.ShowModal();
}

}  // namespace qm::cndos
