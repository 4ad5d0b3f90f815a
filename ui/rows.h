// Controls from rows: one row per component of a form or frame, built in row order.
//
// How a form is written on this layer:
// - A form file holds its rows, its field table (ui/fields.h) and the handlers that carry
//   real logic; aim for under ~500 lines. Control names are the design's names, exactly.
// - Typed members exist only for the controls that handlers touch, bound once by name
//   (QV_BIND or bind), which throws when the name is missing or of another kind.
// - Events are wired by name (ui/events.h); menus come from menu rows (ui/menu_rows.h),
//   where an item without a handler stays disabled.
// - Form headers include ui/form.h and ui/controls_fwd.h, never ui/ui.h.
// - The settings record, its defaults and units, its getters, any keyword-text parser and
//   composer and the writers live in the headless library of the subsystem's folder; the
//   form only shows, checks and stores the record.
//
//   const char* const kStates[] = {"wait", "run", "end"};
//   const ui::Row kRows[] = {
//       {ui::Kind::Label, "Label1", "", {8, 3, 60, 12}, "Status"},
//       {ui::Kind::ComboBox, "statCombo", "", {0, 65, 49, 20}, "", kStates, ui::kDropDownList},
//       {ui::Kind::Button, "ButtonOK", "", {300, 430, 75, 25}, "OK"},
//   };
//   TFormX::TFormX() : ui::Form("FormX", "X") {
//     ui::Build(*this, kRows);
//     QV_BIND(statCombo);
//     ui::OnClick(*this, "ButtonOK", [this] { ButtonOKClick(); });
//   }
#pragma once

#include <span>

namespace ui {

class Form;
class Frame;

enum class Kind {
  Label,
  Edit,
  Memo,
  Button,
  CheckBox,
  RadioButton,
  RadioGroup,
  GroupBox,
  Panel,
  ListBox,
  ComboBox,
  ListView,
  StringGrid,
  ValueListEditor,
  PageControl,
  TabSheet,
  StatusBar,
  PaintBox,
  Image,
  TrackBar,
  ScrollBar,
  UpDown,
  Timer,
  OpenDialog,
  SaveDialog,
  ToolBar,     // top-aligned, as made by the form
  ToolButton,  // parent: a tool bar, which lays its buttons out left to right
};

// Options of control rows and menu rows; each applies where the kind has it.
enum RowFlag : unsigned {
  kChecked = 1,        // check boxes, radio buttons, menu items
  kHidden = 2,         // not visible (menu items keep their shortcuts)
  kDisabled = 4,       // not enabled
  kReadOnly = 8,       // edits and memos
  kDropDownList = 16,  // combo boxes: only the items can be chosen
  kLowerCase = 32,     // combo boxes: items and text in lower case
  kShowHint = 64,      // shows the hint as a tool tip
};

struct Bounds {
  int left = 0, top = 0, width = 0, height = 0;
};

struct Row {
  Kind kind;
  const char* name;
  const char* parent = "";   // a container of the same form or frame; empty: the form itself
  Bounds bounds = {};        // all zero: the kind's default size
  const char* caption = "";  // caption or text
  // Lines of list boxes, combo boxes, radio groups and memos; the columns of a list view.
  std::span<const char* const> items = {};
  unsigned options = 0;
  int tabOrder = -1;
  const char* hint = "";
};

// Builds the rows in order into the form or frame. A name already there or an unknown (or
// not yet built) parent throws std::invalid_argument naming the row; rows before it stay.
void Build(Form& form, std::span<const Row> rows);
void Build(Frame& frame, std::span<const Row> rows);

}  // namespace ui
