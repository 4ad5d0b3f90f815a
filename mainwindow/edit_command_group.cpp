#include "mainwindow/edit_command_group.h"

#include "mainwindow/form_main.h"
#include "ui/tool_bar.h"
#include "ui/ui.h"

namespace mainwindow {
namespace {

using ui::Kind;

// clang-format off
// Made after the atom list, so that ChangeElm shows above the list where the panel puts it.
// Behind Open and Save the edit buttons, in the order of the panel: the atom buttons, the
// group buttons, then the bond, clean and hydrogen buttons, whose hints say what their short
// captions mean. The widths fit the captions, so that the bar stays under the view.
const ui::Row kToolRows[] = {
    {Kind::Button, "ChangeElm", "", {400, 8, 57, 22}, "Chg", {}, ui::kShowHint, -1, "Change Element"},
    {Kind::ToolBar, "ToolBar1"},
    {Kind::ToolButton, "ToolButton1", "ToolBar1", {0, 0, 36, 22}, "Open", {}, ui::kShowHint, -1, "Open"},
    {Kind::ToolButton, "ToolButton2", "ToolBar1", {0, 0, 36, 22}, "Save", {}, ui::kShowHint, -1, "Save"},
    {Kind::ToolButton, "AddButton", "ToolBar1", {0, 0, 30, 22}, "Add", {}, ui::kShowHint, -1, "Add Atom"},
    {Kind::ToolButton, "ButtonDelAtom", "ToolBar1", {0, 0, 30, 22}, "Del", {}, ui::kShowHint, -1, "Delete Atom"},
    {Kind::ToolButton, "partsAdd", "ToolBar1", {0, 0, 34, 22}, "Repl", {}, ui::kShowHint, -1, "Replace Group"},
    {Kind::ToolButton, "Csp3", "ToolBar1", {0, 0, 36, 22}, "-CH3", {}, ui::kShowHint, -1, "Select -CH3 group"},
    {Kind::ToolButton, "Csp2", "ToolBar1", {0, 0, 42, 22}, "-C2H3", {}, ui::kShowHint, -1, "Select -C2H3 Group"},
    {Kind::ToolButton, "C6H6", "ToolBar1", {0, 0, 42, 22}, "-C6H5", {}, ui::kShowHint, -1, "Select -C6H5 Group"},
    {Kind::ToolButton, "ToolButton3", "ToolBar1", {0, 0, 42, 22}, "+Bond", {}, ui::kShowHint, -1, "Add Bond"},
    {Kind::ToolButton, "ToolButton4", "ToolBar1", {0, 0, 42, 22}, "-Bond", {}, ui::kShowHint, -1, "Delete Bond"},
    {Kind::ToolButton, "ToolButton6", "ToolBar1", {0, 0, 38, 22}, "Clean", {}, ui::kShowHint, -1, "Clean"},
    {Kind::ToolButton, "ToolButton5", "ToolBar1", {0, 0, 26, 22}, "+H", {}, ui::kShowHint, -1, "Add Hydrogen"},
};
// clang-format on

}  // namespace

void EditCommandGroup::buildToolBar() {
  ui::Build(m_main, kToolRows);
  m_main.bind(ChangeElm, "ChangeElm"), m_main.bind(ToolBar1, "ToolBar1");
  m_main.bind(m_main.fileGroup.ToolButton1, "ToolButton1");
  m_main.bind(m_main.fileGroup.ToolButton2, "ToolButton2");
  int width = 0;
  for (const ui::Control* button : ToolBar1->children()) width += button->Width();
  // The view's panel keeps the top of the window; the bar sits under it (FormResize).
  ToolBar1->SetAlign(ui::TAlign::None);
  ToolBar1->SetBounds(0, 451, width, 26);
  ui::OnClick(m_main, "ChangeElm", [this] { ChangeElmClick(); });
  ui::OnClick(m_main, "ToolButton1", [this] { m_main.fileGroup.ToolButton1Click(); });
  ui::OnClick(m_main, "ToolButton2", [this] { m_main.fileGroup.ToolButton2Click(); });
  ui::OnClick(m_main, "AddButton", [this] { AddButtonClick(); });
  ui::OnClick(m_main, "ButtonDelAtom", [this] { ButtonDelAtomClick(); });
  ui::OnClick(m_main, "partsAdd", [this] { partsAddClick(); });
  ui::OnClick(m_main, "Csp3", [this] { Csp3Click(); });
  ui::OnClick(m_main, "Csp2", [this] { Csp2Click(); });
  ui::OnClick(m_main, "C6H6", [this] { C6H6Click(); });
  ui::OnClick(m_main, "ToolButton3", [this] { ToolButton3Click(); });
  ui::OnClick(m_main, "ToolButton4", [this] { ToolButton4Click(); });
  ui::OnClick(m_main, "ToolButton6", [this] { ToolButton6Click(); });
  ui::OnClick(m_main, "ToolButton5", [this] { ToolButton5Click(); });
}

}  // namespace mainwindow
