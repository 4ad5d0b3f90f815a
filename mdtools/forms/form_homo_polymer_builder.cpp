/*
 * Collects the input for a chain of one repeated monomer and hands it to the polymer builder. The
 * monomer list drives the dialog: FormShow refills it from the monomer folder, and its selection
 * decides whether Display and Delete can be pressed and which file they and Build work on.
 * ButtonBuildClick gives buildPolymerChain two callbacks, one that checks the entries and one that
 * turns them into the job's input. They share the degree, so the check has to run first.
 */
#include "mdtools/forms/form_homo_polymer_builder.h"

#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "mdtools/forms/polymer_form_common.h"
#include "mdtools/forms/register_monomer.h"
#include "mdtools/polymer_jobs.h"
#include "model/number_text.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/list_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace mdtools {

namespace {

using ui::Kind;

// clang-format off
const ui::Row kRows[] = {
    {Kind::Label, "LabelPolymerName", "", {8, 12, 90, 16}, "Polymer Name"},
    {Kind::Edit, "EditPolymerName", "", {100, 8, 150, 21}},
    {Kind::Label, "LabelDegree", "", {8, 40, 90, 16}, "Degree"},
    {Kind::Edit, "EditDegree", "", {100, 36, 60, 21}, "0"},
    {Kind::Label, "LabelMonomer", "", {8, 66, 120, 16}, "Monomer List"},
    {Kind::ListBox, "ListBoxMonomer", "", {8, 84, 180, 150}},
    {Kind::GroupBox, "GroupBoxTacticity", "", {200, 66, 200, 118}, "Tacticity"},
    {Kind::RadioButton, "RadioButtonIsotactic", "GroupBoxTacticity", {10, 18, 120, 18}, "Isotactic", {}, ui::kChecked},
    {Kind::RadioButton, "RadioButtonSyndiotactic", "GroupBoxTacticity", {10, 40, 120, 18}, "Syndiotactic"},
    {Kind::RadioButton, "RadioButtonAtactic", "GroupBoxTacticity", {10, 62, 120, 18}, "Atactic"},
    {Kind::Label, "LabelRacemoRatio", "GroupBoxTacticity", {24, 90, 80, 16}, "Racemo Ratio", {}, ui::kDisabled},
    {Kind::Edit, "EditRacemoRatio", "GroupBoxTacticity", {110, 86, 60, 21}, "0", {}, ui::kDisabled},
    {Kind::GroupBox, "GroupBoxHeadTail", "", {200, 190, 200, 66}, "Head/Tail Configuration"},
    {Kind::RadioButton, "RadioButtonHeadToTail", "GroupBoxHeadTail", {10, 18, 120, 18}, "Head to Tail", {}, ui::kChecked},
    {Kind::RadioButton, "RadioButtonHeadToHead", "GroupBoxHeadTail", {10, 40, 120, 18}, "Head to Head"},
    {Kind::Button, "ButtonDisplay", "", {8, 240, 85, 25}, "Display", {}, ui::kDisabled},
    {Kind::Button, "ButtonDelete", "", {103, 240, 85, 25}, "Delete", {}, ui::kDisabled},
    {Kind::Button, "ButtonBuild", "", {230, 266, 80, 25}, "Build"},
    {Kind::Button, "ButtonClose", "", {320, 266, 80, 25}, "Close"},
};
// clang-format on

}  // namespace

TFormHomoPolymerBuilder::TFormHomoPolymerBuilder()
    : ui::Form("FormHomoPolymerBuilder", "Homo Polymer Builder") {
  ui::Build(*this, kRows);
  QV_BIND(EditPolymerName);
  QV_BIND(EditDegree);
  QV_BIND(ListBoxMonomer);
  QV_BIND(RadioButtonIsotactic);
  QV_BIND(RadioButtonSyndiotactic);
  QV_BIND(RadioButtonAtactic);
  QV_BIND(EditRacemoRatio);
  QV_BIND(RadioButtonHeadToTail);
  QV_BIND(RadioButtonHeadToHead);
  QV_BIND(ButtonDisplay);
  QV_BIND(ButtonDelete);
  SetClientSize(410, 300);
  ui::OnShow(*this, [this] { FormShow(); });
  ui::OnClick(*this, "ListBoxMonomer", [this] { ListBoxMonomerClick(); });
  // kRows starts with Isotactic checked and the ratio disabled, which is what UpdateRacemoRatio
  // would set, so the constructor needs no call of it.
  ui::OnClick(*this, {"RadioButtonIsotactic", "RadioButtonSyndiotactic", "RadioButtonAtactic"},
              [this] { UpdateRacemoRatio(); });
  ui::OnClick(*this, "ButtonDisplay", [this] { ButtonDisplayClick(); });
  ui::OnClick(*this, "ButtonDelete", [this] { ButtonDeleteClick(); });
  ui::OnClick(*this, "ButtonBuild", [this] { ButtonBuildClick(); });
  ui::OnClick(*this, "ButtonClose", [this] { Close(); });
}

// Only the list and its selection are renewed; the name, degree, tacticity and head/tail choice
// stay as they were left.
void TFormHomoPolymerBuilder::FormShow() {
  // Read afresh at each showing: monomers are registered or deleted elsewhere in between.
  ListBoxMonomer->Items().Assign(listPolymerFiles(fileio::MonomerFolder, "xjo"));
  // Nothing chosen after a new listing, so Display and Delete start closed.
  ListBoxMonomer->SetItemIndex(-1);
  ListBoxMonomerClick();
}

void TFormHomoPolymerBuilder::ListBoxMonomerClick() {
  // An index of -1 means that no row is chosen, while row 0 is a valid choice.
  const bool selected = ListBoxMonomer->ItemIndex() >= 0;
  ButtonDisplay->SetEnabled(selected);
  ButtonDelete->SetEnabled(selected);
}

void TFormHomoPolymerBuilder::UpdateRacemoRatio() {
  // The racemo ratio is typed only for an atactic chain; the other two fix it.
  const bool atactic = RadioButtonAtactic->Checked();
  // The label has no member of its own here, so it is looked up by its name in kRows.
  find<ui::Label>("LabelRacemoRatio").SetEnabled(atactic);
  EditRacemoRatio->SetEnabled(atactic);
}

void TFormHomoPolymerBuilder::ButtonDisplayClick() {
  const int index = ListBoxMonomer->ItemIndex();
  if (index < 0) return;
  // The marks are set only once the monomer was opened; otherwise they could land on whatever
  // molecule the main window still holds.
  if (openInMainWindow(windowFile, monomerPath(ListBoxMonomer->Items()[index])))
    // The backbone marks show the user which atoms the chain is built along.
    MarkMonomerBackbone(monomerHost());
}

void TFormHomoPolymerBuilder::ButtonDeleteClick() {
  const int index = ListBoxMonomer->ItemIndex();
  // The index test comes first, so the list is not read at -1. A false answer from deleteFileAsked
  // leaves the row in place.
  if (index < 0 || !deleteFileAsked(monomerPath(ListBoxMonomer->Items()[index]))) return;
  // Taken out of the list at once; the folder is read again only at the next showing.
  ListBoxMonomer->Items().Delete(index);
  ListBoxMonomer->SetItemIndex(-1);
  ListBoxMonomerClick();
}

void TFormHomoPolymerBuilder::ButtonBuildClick() {
  int degree = 0;
  // Fills degree as well as judging it: the second callback reads the same variable by reference.
  // The degree is tested before the monomer, so when both are wrong only the degree is reported.
  const auto checks = [&] {
    // Text that is no number reads as 0 and so meets the same message.
    degree = model::StrToIntDef(EditDegree->Text(), 0);
    // The text "abc" gives 0 and "-3" gives -3, and both stop here; "20" goes on as 20.
    if (degree <= 0) {
      ui::ShowMessage("Degree must be more than 0.");
      return false;
    }
    if (ListBoxMonomer->ItemIndex() < 0) {
      ui::ShowMessage("Select Monomer.");
      return false;
    }
    return true;
  };
  buildPolymerChain(EditPolymerName->Text(), checks, [&](const std::string& zpq) {
    HomoPolymerInput in;
    // Relies on the selection that the checks demanded: with none, ItemIndex would be -1 and name
    // no row.
    in.monomer = monomerPath(ListBoxMonomer->Items()[ListBoxMonomer->ItemIndex()]);
    in.degree = degree;
    // Isotactic chains have no racemo dyads (0), syndiotactic ones only such (1).
    in.racemoRatio = RadioButtonIsotactic->Checked()      ? "0.0"
                     : RadioButtonSyndiotactic->Checked() ? "1.0"
                                                          : EditRacemoRatio->Text();
    // Of the two head/tail buttons only this one is read; unchecked means Head to Head.
    in.headToTail = RadioButtonHeadToTail->Checked();
    in.polymerFile = zpq;
    return homoPolymerInput(in);
  });
}

}  // namespace mdtools
