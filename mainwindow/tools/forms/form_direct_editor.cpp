#include "mainwindow/tools/forms/form_direct_editor.h"

#include <exception>

#include "fileio/central_io.h"
#include "mainwindow/current_file.h"
#include "mainwindow/tools/text_file_edit.h"
#include "mainwindow/window_file.h"
#include "model/debug_log.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace mainwindow::tools {
namespace {

using ui::Kind;

const ui::Row kRows[] = {
    {Kind::Memo, "Text1", "", {4, 4, 404, 298}},
    {Kind::Button, "Change", "", {8, 330, 75, 25}, "Change"},
    {Kind::Button, "Undo", "", {90, 330, 75, 25}, "Undo", {}, ui::kDisabled},
    {Kind::Button, "Quit", "", {334, 330, 75, 25}, "Quit"},
};

}  // namespace

TFormDirectEditor::TFormDirectEditor() : ui::Form("FormDirectEditor", "Direct Editor") {
  SetClientSize(418, 362);
  // Kept above the main window, where the changed molecule shows.
  SetStayOnTop(true);
  ui::Build(*this, kRows);
  QV_BIND(Text1);
  Text1->SetScrollBars(ui::TScrollStyle::Both);
  Text1->SetWordWrap(false);
  // Undo offers itself once there is an edit of the memo to take back.
  ui::OnChange(*this, {"Text1"}, [this] { find<ui::Button>("Undo").SetEnabled(Text1->CanUndo()); });
  ui::OnClick(*this, "Change", [this] { ChangeClick(); });
  ui::OnClick(*this, "Undo", [this] { UndoClick(); });
  ui::OnClick(*this, "Quit", [this] { Close(); });
  // Each show reads the current file afresh: it may have changed since.
  ui::OnShow(*this, [this] { readData(); });
  ui::OnResize(*this, [this] { FormResize(); });
}

void TFormDirectEditor::readData() {
  Text1->Lines().Clear();
  m_readable = false;
  model::WriteDebugLog(model::CurrentFile);
  try {
    const TextFileLines file = ReadTextFileLines(model::CurrentFile);
    for (const std::string& line : file.lines) Text1->Lines().Add(line);
    m_lineEnd = file.lineEnd;
    m_readable = true;
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
  find<ui::Button>("Undo").SetEnabled(false);
}

void TFormDirectEditor::ChangeClick() {
  // A file we could not show as text is never replaced by the empty memo.
  if (!m_readable) return;
  std::vector<std::string> lines;
  for (int i = 0; i < Text1->Lines().Count(); ++i) lines.push_back(Text1->Lines()[i]);
  try {
    WriteTextFileLines(model::CurrentFile, lines, m_lineEnd);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
    return;
  }
  // Read back at once, so the main window shows what the edit made of the molecule.
  if (openAsCurrentFile(model::CurrentFile) && afterRead) afterRead();
  find<ui::Button>("Undo").SetEnabled(true);
}

void TFormDirectEditor::UndoClick() {
  Text1->Undo();
}

void TFormDirectEditor::FormResize() {
  // 14 and 64: the frame and the button row under the memo.
  Text1->SetBounds(Text1->Left(), Text1->Top(), Width() - 14, Height() - 64);
}

}  // namespace mainwindow::tools
