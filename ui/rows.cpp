#include "ui/rows.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "ui/container_controls.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/frame.h"
#include "ui/grid_controls.h"
#include "ui/list_controls.h"
#include "ui/range_controls.h"
#include "ui/std_controls.h"
#include "ui/timer.h"
#include "ui/tool_bar.h"

namespace ui {
namespace {

std::unique_ptr<Component> make(Kind kind, std::string name) {
  switch (kind) {
    case Kind::Label:
      return std::make_unique<Label>(std::move(name));
    case Kind::Edit:
      return std::make_unique<Edit>(std::move(name));
    case Kind::Memo:
      return std::make_unique<Memo>(std::move(name));
    case Kind::Button:
      return std::make_unique<Button>(std::move(name));
    case Kind::CheckBox:
      return std::make_unique<CheckBox>(std::move(name));
    case Kind::RadioButton:
      return std::make_unique<RadioButton>(std::move(name));
    case Kind::RadioGroup:
      return std::make_unique<RadioGroup>(std::move(name));
    case Kind::GroupBox:
      return std::make_unique<GroupBox>(std::move(name));
    case Kind::Panel:
      return std::make_unique<Panel>(std::move(name));
    case Kind::ListBox:
      return std::make_unique<ListBox>(std::move(name));
    case Kind::ComboBox:
      return std::make_unique<ComboBox>(std::move(name));
    case Kind::ListView:
      return std::make_unique<ListView>(std::move(name));
    case Kind::StringGrid:
      return std::make_unique<StringGrid>(std::move(name));
    case Kind::ValueListEditor:
      return std::make_unique<ValueListEditor>(std::move(name));
    case Kind::PageControl:
      return std::make_unique<PageControl>(std::move(name));
    case Kind::TabSheet:
      return std::make_unique<TabSheet>(std::move(name));
    case Kind::StatusBar:
      return std::make_unique<StatusBar>(std::move(name));
    case Kind::PaintBox:
      return std::make_unique<PaintBox>(std::move(name));
    case Kind::Image:
      return std::make_unique<Image>(std::move(name));
    case Kind::TrackBar:
      return std::make_unique<TrackBar>(std::move(name));
    case Kind::ScrollBar:
      return std::make_unique<ScrollBar>(std::move(name));
    case Kind::UpDown:
      return std::make_unique<UpDown>(std::move(name));
    case Kind::Timer:
      return std::make_unique<Timer>(std::move(name));
    case Kind::OpenDialog:
      return std::make_unique<OpenDialog>(std::move(name));
    case Kind::SaveDialog:
      return std::make_unique<SaveDialog>(std::move(name));
    case Kind::ToolBar:
      return std::make_unique<ToolBar>(std::move(name));
    case Kind::ToolButton:
      return std::make_unique<ToolButton>(std::move(name));
  }
  // Reached only by a value outside the enum.
  throw std::invalid_argument("unknown control kind for " + name);
}

void addItems(Component& component, std::span<const char* const> items) {
  if (items.empty()) return;
  Strings* lines = nullptr;
  if (auto* list = dynamic_cast<ListBox*>(&component)) lines = &list->Items();
  if (auto* combo = dynamic_cast<ComboBox*>(&component)) lines = &combo->Items();
  if (auto* group = dynamic_cast<RadioGroup*>(&component)) lines = &group->Items();
  if (auto* memo = dynamic_cast<Memo*>(&component)) lines = &memo->Lines();
  if (lines) {
    std::vector<std::string> all(items.begin(), items.end());
    lines->Assign(all);
  } else if (auto* view = dynamic_cast<ListView*>(&component)) {
    // A list view's items are its column captions, 50 wide until the form sets them.
    for (const char* column : items) view->AddColumn(column, 50);
  } else {
    // Items on a control that takes none are a fault of the table, told when the form is built.
    throw std::invalid_argument("component " + component.Name() + " takes no items");
  }
}

void applyOptions(Component& component, const Row& row) {
  auto* control = dynamic_cast<Control*>(&component);
  // Dialogs and timers are no controls: nothing below applies to them.
  if (!control) return;
  const Bounds& b = row.bounds;
  // All zero: a component with no place (a timer, a dialog), or a control placed by code.
  if (b.left || b.top || b.width || b.height) control->SetBounds(b.left, b.top, b.width, b.height);
  if (*row.caption) control->SetCaption(row.caption);
  if (*row.hint) control->SetHint(row.hint);
  const unsigned o = row.options;
  if (o & kShowHint) control->SetShowHint(true);
  if (o & kHidden) control->SetVisible(false);
  if (o & kDisabled) control->SetEnabled(false);
  if (row.tabOrder >= 0) control->SetTabOrder(row.tabOrder);
  if (auto* combo = dynamic_cast<ComboBox*>(control)) {
    if (o & kLowerCase) combo->SetCharCase(TEditCharCase::LowerCase);
    if (o & kDropDownList) combo->SetStyle(TComboBoxStyle::DropDownList);
  }
  if (o & kReadOnly) {
    if (auto* edit = dynamic_cast<Edit*>(control)) edit->SetReadOnly(true);
    if (auto* memo = dynamic_cast<Memo*>(control)) memo->SetReadOnly(true);
  }
  if (o & kChecked) {
    if (auto* check = dynamic_cast<CheckBox*>(control)) check->SetChecked(true);
    if (auto* radio = dynamic_cast<RadioButton*>(control)) radio->SetChecked(true);
  }
}

template <class Owner>
void build(Owner& owner, std::span<const Row> rows, const std::string& what) {
  for (const Row& row : rows) {
    WinControl* parent = nullptr;
    // A row without a parent sits on the form or frame itself.
    if (*row.parent) {
      // A parent must come in an earlier row: only built components are found.
      parent = dynamic_cast<WinControl*>(owner.FindComponent(row.parent));
      // A component that cannot hold controls (a label, a dialog) counts as unknown too.
      if (!parent)
        throw std::invalid_argument(what + " " + owner.Name() + ": row " + row.name +
                                    " names the unknown parent " + row.parent);
    }
    Component& made = owner.insert(make(row.kind, row.name), parent);
    addItems(made, row.items);
    applyOptions(made, row);
  }
}

}  // namespace

void Build(Form& form, std::span<const Row> rows) {
  build(form, rows, "form");
}

void Build(Frame& frame, std::span<const Row> rows) {
  build(frame, rows, "frame");
}

}  // namespace ui
