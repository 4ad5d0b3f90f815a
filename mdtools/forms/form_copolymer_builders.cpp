#include "mdtools/forms/form_copolymer_builders.h"

#include <cmath>
#include <vector>

#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "mdtools/forms/polymer_form_common.h"
#include "mdtools/forms/register_monomer.h"
#include "mdtools/polymer_jobs.h"
#include "model/field_checks.h"
#include "model/number_text.h"
#include "model/run_time_text.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/list_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace mdtools {

namespace {

using ui::Kind;

const char* const kBlockColumns[] = {"Name", "Number"};
const char* const kRandomColumns[] = {"Name", "Ratio"};

// clang-format off
const ui::Row kCommonRows[] = {
    {Kind::Label, "LabelPolymerName", "", {8, 12, 90, 16}, "Polymer Name"},
    {Kind::Edit, "EditPolymerName", "", {100, 8, 150, 21}},
    {Kind::Label, "LabelDegree", "", {8, 40, 90, 16}, "Degree"},
    {Kind::GroupBox, "GroupBoxInternalMonomer", "", {8, 66, 250, 112}, "Internal Monomer"},
    {Kind::ComboBox, "ComboBoxInternalMonomer", "GroupBoxInternalMonomer", {10, 20, 150, 21}, "", {}, ui::kDropDownList},
    {Kind::Button, "ButtonAdd", "GroupBoxInternalMonomer", {170, 48, 70, 25}, "Add"},
    {Kind::Button, "ButtonDisplay", "GroupBoxInternalMonomer", {10, 80, 70, 25}, "Display"},
    {Kind::Button, "ButtonDelete", "GroupBoxInternalMonomer", {90, 80, 110, 25}, "Delete xjo File"},
    {Kind::GroupBox, "GroupBoxFirstMonomer", "", {8, 184, 250, 50}, "First Monomer"},
    {Kind::ComboBox, "ComboBoxFirstMonomer", "GroupBoxFirstMonomer", {10, 20, 150, 21}, "", {}, ui::kDropDownList},
    {Kind::GroupBox, "GroupBoxLastMonomer", "", {8, 240, 250, 50}, "Last Monomer"},
    {Kind::ComboBox, "ComboBoxLastMonomer", "GroupBoxLastMonomer", {10, 20, 150, 21}, "", {}, ui::kDropDownList},
    {Kind::Label, "LabelInternalMonomerUsed", "", {270, 12, 160, 16}, "Internal Monomer List"},
    {Kind::Button, "ButtonDeleteFromList", "", {270, 240, 120, 25}, "Delete From List", {}, ui::kDisabled},
    {Kind::Button, "ButtonBuild", "", {270, 300, 80, 25}, "Build"},
    {Kind::Button, "ButtonClose", "", {360, 300, 80, 25}, "Close"},
};
// clang-format on

const ui::Row kBlockRows[] = {
    // A block polymer's degree is the sum of its blocks and ends, so it is only shown; a random
    // one's is typed.
    {Kind::Edit, "EditDegree", "", {100, 36, 60, 21}, "0", {}, ui::kReadOnly},
    {Kind::Label, "LabelNumber", "GroupBoxInternalMonomer", {10, 54, 60, 16}, "Number"},
    {Kind::Edit, "EditNumber", "GroupBoxInternalMonomer", {80, 50, 60, 21}, "1"},
    {Kind::ListView, "ListViewInternalMonomerUsed", "", {270, 30, 200, 200}, "", kBlockColumns},
};

// clang-format off
const ui::Row kRandomRows[] = {
    {Kind::Edit, "EditDegree", "", {100, 36, 60, 21}, "0"},
    {Kind::Label, "LabelRatio", "GroupBoxInternalMonomer", {10, 54, 60, 16}, "Ratio"},
    {Kind::Edit, "EditRatio", "GroupBoxInternalMonomer", {80, 50, 60, 21}, "0.0"},
    {Kind::ListView, "ListViewInternalMonomerUsed", "", {270, 30, 200, 170}, "", kRandomColumns},
    {Kind::Label, "LabelRatioSum", "", {270, 210, 80, 16}, "Sum of Ratio"},
    {Kind::Edit, "EditRatioSum", "", {360, 206, 60, 21}, "0.0", {}, ui::kReadOnly},
    {Kind::GroupBox, "GroupBoxRatio", "", {8, 296, 250, 66}, "Definition of Ratio"},
    {Kind::RadioButton, "RadioButtonProbability", "GroupBoxRatio", {10, 18, 220, 18}, "Probability of Each Monomer", {}, ui::kChecked},
    {Kind::RadioButton, "RadioButtonProportion", "GroupBoxRatio", {10, 40, 220, 18}, "Proportion in Total Monomers"},
};
// clang-format on

}  // namespace

CopolymerBuilder::CopolymerBuilder(const char* name, const char* caption, bool random)
    : ui::Form(name, caption), m_random(random) {
  ui::Build(*this, kCommonRows);
  if (random) {
    ui::Build(*this, kRandomRows);
    QV_BIND(EditRatioSum);
    QV_BIND(RadioButtonProbability);
    bind(EditValue, "EditRatio");
  } else {
    ui::Build(*this, kBlockRows);
    bind(EditValue, "EditNumber");
  }
  QV_BIND(EditPolymerName);
  QV_BIND(EditDegree);
  QV_BIND(ComboBoxInternalMonomer);
  QV_BIND(ComboBoxFirstMonomer);
  QV_BIND(ComboBoxLastMonomer);
  QV_BIND(ListViewInternalMonomerUsed);
  QV_BIND(ButtonDeleteFromList);
  // The random builder's ratio group reaches 362 down; the block builder ends at its buttons.
  SetClientSize(480, random ? 370 : 335);
  ui::OnShow(*this, [this] { FormShow(); });
  ui::OnSelectItem(*ListViewInternalMonomerUsed, [this] {
    // Delete From List acts on the list's selection, so it opens only with one.
    ButtonDeleteFromList->SetEnabled(ListViewInternalMonomerUsed->ItemIndex() >= 0);
  });
  // The ends count towards a block polymer's degree.
  if (!random)
    ui::OnChange(*this, {"ComboBoxFirstMonomer", "ComboBoxLastMonomer"}, [this] { Recompute(); });
  ui::OnClick(*this, "ButtonAdd", [this] { ButtonAddClick(); });
  ui::OnClick(*this, "ButtonDisplay", [this] { ButtonDisplayClick(); });
  ui::OnClick(*this, "ButtonDelete", [this] { ButtonDeleteClick(); });
  ui::OnClick(*this, "ButtonDeleteFromList", [this] { ButtonDeleteFromListClick(); });
  ui::OnClick(*this, "ButtonBuild", [this] { ButtonBuildClick(); });
  ui::OnClick(*this, "ButtonClose", [this] { Close(); });
}

TFormBlockPolymerBuilder::TFormBlockPolymerBuilder()
    : CopolymerBuilder("FormBlockPolymerBuilder", "Block Polymer Builder", false) {}

TFormRandomPolymerBuilder::TFormRandomPolymerBuilder()
    : CopolymerBuilder("FormRandomPolymerBuilder", "Random Polymer Builder", true) {}

void CopolymerBuilder::FormShow() {
  // The monomers registered earlier, as kept in the monomer folder.
  // Read on every showing: monomers may have been registered or deleted since.
  const std::vector<std::string> names = listPolymerFiles(fileio::MonomerFolder, "xjo");
  for (ui::ComboBox* combo : {ComboBoxInternalMonomer, ComboBoxFirstMonomer, ComboBoxLastMonomer})
    combo->Clear();
  // An empty first entry: a chain may go without a special end monomer.
  ComboBoxFirstMonomer->Items().Add("");
  ComboBoxLastMonomer->Items().Add("");
  for (const std::string& name : names)
    for (ui::ComboBox* c : {ComboBoxInternalMonomer, ComboBoxFirstMonomer, ComboBoxLastMonomer})
      c->Items().Add(name);
  ComboBoxFirstMonomer->SetItemIndex(0);
  ComboBoxLastMonomer->SetItemIndex(0);
  if (!names.empty()) ComboBoxInternalMonomer->SetItemIndex(0);
  // A block polymer's degree counts the chosen ends, which have just been reset.
  Recompute();
}

void CopolymerBuilder::ButtonDisplayClick() {
  const int index = ComboBoxInternalMonomer->ItemIndex();
  if (index < 0) {
    ui::ShowMessage("Select a Monomer.");
    return;
  }
  if (openInMainWindow(windowFile, monomerPath(ComboBoxInternalMonomer->Items()[index])))
    // The monomer shows with its backbone marked and its head and tail selected.
    MarkMonomerBackbone(monomerHost());
}

void CopolymerBuilder::ButtonDeleteClick() {
  const int index = ComboBoxInternalMonomer->ItemIndex();
  if (index < 0) {
    ui::ShowMessage("Select a Monomer.");
    return;
  }
  const std::string name = ComboBoxInternalMonomer->Items()[index];
  if (!deleteFileAsked(monomerPath(name))) return;
  ComboBoxInternalMonomer->Items().Delete(index);
  // The first monomer left is offered, so Add and Display never point at the deleted one.
  ComboBoxInternalMonomer->SetItemIndex(ComboBoxInternalMonomer->Items().Count() > 0 ? 0 : -1);
  // The deleted monomer leaves the end lists too; an end that was it falls back to none.
  for (ui::ComboBox* end : {ComboBoxFirstMonomer, ComboBoxLastMonomer}) {
    const bool chosen = end->ItemIndex() >= 0 && end->Items()[end->ItemIndex()] == name;
    const int at = end->Items().IndexOf(name);
    // Entry 0 is the "none" entry and is never removed.
    if (at > 0) end->Items().Delete(at);
    if (chosen) end->SetItemIndex(0);
  }
  Recompute();
}

void CopolymerBuilder::ButtonAddClick() {
  const int index = ComboBoxInternalMonomer->ItemIndex();
  if (index < 0) {
    ui::ShowMessage("Select a Monomer");
    return;
  }
  const std::string text = model::Trim(EditValue->Text());
  if (m_random) {
    double ratio = 0;
    if (!model::TryStrToFloat(text, ratio)) ratio = 0;
    if (ratio <= 0 || ratio > 1) {
      ui::ShowMessage("Invalid Ratio.");
      return;
    }
  } else if (const auto invalid = model::InvalidCount(text, "Number of Monomers.")) {
    ui::ShowMessage(*invalid);
    return;
  }
  ListViewInternalMonomerUsed->AddItem(ComboBoxInternalMonomer->Items()[index], {text});
  Recompute();
}

void CopolymerBuilder::ButtonDeleteFromListClick() {
  const int row = ListViewInternalMonomerUsed->ItemIndex();
  if (row < 0) {
    if (m_random) ui::ShowMessage("Select a Polymer.");
    return;
  }
  ListViewInternalMonomerUsed->DeleteItem(row);
  // The list may select a neighbour after the deletion, or nothing.
  ButtonDeleteFromList->SetEnabled(ListViewInternalMonomerUsed->ItemIndex() >= 0);
  Recompute();
}

void CopolymerBuilder::Recompute() {
  const ui::ListView& list = *ListViewInternalMonomerUsed;
  if (m_random) {
    double sum = 0;
    for (int i = 0; i < list.ItemCount(); ++i) {
      double ratio = 0;
      if (model::TryStrToFloat(list.Item(i).SubItems.at(0), ratio)) sum += ratio;
    }
    // Only shown: whether the ratios sum to 1 is checked at Build.
    EditRatioSum->SetText(model::FloatToStr(sum));
    return;
  }
  int degree = 0;
  for (int i = 0; i < list.ItemCount(); ++i)
    degree += model::StrToIntDef(list.Item(i).SubItems.at(0), 0);
  // Entry 0 is "none": only a chosen end adds a monomer.
  degree += ComboBoxFirstMonomer->ItemIndex() > 0;
  degree += ComboBoxLastMonomer->ItemIndex() > 0;
  EditDegree->SetText(std::to_string(degree));
}

void CopolymerBuilder::ButtonBuildClick() {
  const auto endPath = [](const ui::ComboBox& end) {
    return end.ItemIndex() > 0 ? monomerPath(end.Items()[end.ItemIndex()]) : std::string();
  };
  const auto checks = [&] {
    const int ends =
        (ComboBoxFirstMonomer->ItemIndex() > 0) + (ComboBoxLastMonomer->ItemIndex() > 0);
    if (!m_random) {
      // The degree is recounted from the list before it is checked.
      Recompute();
      if (model::StrToIntDef(EditDegree->Text(), 0) <= 0) {
        ui::ShowMessage("Degree must be more than 0.");
        return false;
      }
      return true;
    }
    // A random chain needs at least one internal monomer besides its ends.
    if (model::StrToIntDef(EditDegree->Text(), 0) < ends + 1) {
      ui::ShowMessage("Degree must be more than " + std::to_string(ends) + ".");
      return false;
    }
    double sum = 0;
    if (!model::TryStrToFloat(EditRatioSum->Text(), sum)) sum = 0;
    // The ratios must sum to 1, give or take 0.01 for rounded entries.
    if (std::fabs(sum - 1) > 0.01) {
      ui::ShowMessage("Sum of Ratio does not equals to 1.");
      return false;
    }
    return true;
  };
  buildPolymerChain(EditPolymerName->Text(), checks, [&](const std::string& zpq) {
    std::vector<PolymerRow> rows;
    const ui::ListView& list = *ListViewInternalMonomerUsed;
    for (int i = 0; i < list.ItemCount(); ++i)
      rows.push_back({monomerPath(list.Item(i).Caption), list.Item(i).SubItems.at(0)});
    if (m_random) {
      RandomPolymerInput in;
      in.monomers = rows;
      in.probability = RadioButtonProbability->Checked();
      in.terminus1 = endPath(*ComboBoxFirstMonomer);
      in.terminus2 = endPath(*ComboBoxLastMonomer);
      in.degree = EditDegree->Text();
      in.polymerFile = zpq;
      return randomPolymerInput(in);
    }
    BlockPolymerInput in;
    in.blocks = rows;
    in.terminus1 = endPath(*ComboBoxFirstMonomer);
    in.terminus2 = endPath(*ComboBoxLastMonomer);
    in.polymerFile = zpq;
    return blockPolymerInput(in);
  });
}

}  // namespace mdtools
