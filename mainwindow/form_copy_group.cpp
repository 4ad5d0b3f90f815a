#include "mainwindow/form_copy_group.h"

#include "ui/events.h"
#include "ui/fields.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace mainwindow {
namespace {

using ui::Kind;

const ui::Row kRows[] = {
    {Kind::Label, "LabelX", "", {96, 8, 40, 16}, "X"},
    {Kind::Label, "LabelY", "", {144, 8, 40, 16}, "Y"},
    {Kind::Label, "LabelZ", "", {192, 8, 40, 16}, "Z"},
    // The step between copies in Å along each axis, and the count along it, the original
    // included: the defaults give one copy 5 Å along x.
    {Kind::Label, "LabelDiff", "", {8, 34, 80, 16}, "Difference"},
    {Kind::Edit, "EditDiffX", "", {88, 30, 44, 21}, "5.0"},
    {Kind::Edit, "EditDiffY", "", {136, 30, 44, 21}, "5.0"},
    {Kind::Edit, "EditDiffZ", "", {184, 30, 44, 21}, "5.0"},
    {Kind::Label, "LabelNumber", "", {8, 68, 80, 16}, "Number"},
    {Kind::Edit, "EditNumberX", "", {88, 64, 44, 21}, "2"},
    {Kind::Edit, "EditNumberY", "", {136, 64, 44, 21}, "1"},
    {Kind::Edit, "EditNumberZ", "", {184, 64, 44, 21}, "1"},
    {Kind::Button, "ButtonOK", "", {40, 108, 75, 25}, "OK"},
    {Kind::Button, "ButtonCancel", "", {132, 108, 75, 25}, "Cancel"},
};

const ui::Field<edit::CopyGroupSettings> kFields[] = {
    {"EditDiffX", &edit::CopyGroupSettings::strDiffX},
    {"EditDiffY", &edit::CopyGroupSettings::strDiffY},
    {"EditDiffZ", &edit::CopyGroupSettings::strDiffZ},
    {"EditNumberX", &edit::CopyGroupSettings::strNumberX},
    {"EditNumberY", &edit::CopyGroupSettings::strNumberY},
    {"EditNumberZ", &edit::CopyGroupSettings::strNumberZ},
};

}  // namespace

TFormCopyGroup::TFormCopyGroup() : ui::Form("FormCopyGroup", "Copy Group") {
  SetClientSize(247, 146);
  SetBorderStyle(ui::TBorderStyle::Dialog);
  ui::Build(*this, kRows);
  find<ui::Button>("ButtonOK").SetDefault(true);
  find<ui::Button>("ButtonCancel").SetCancel(true);
  // The copy itself is the main window's: it needs the molecule's selection and view.
  ui::OnClick(*this, "ButtonOK", [this] { SetModalResult(ui::mrOk); });
  ui::OnClick(*this, "ButtonCancel", [this] { Close(); });
}

edit::CopyGroupSettings TFormCopyGroup::values() const {
  edit::CopyGroupSettings settings;
  ui::Fields<edit::CopyGroupSettings>(*this, kFields).store(settings);
  return settings;
}

}  // namespace mainwindow
