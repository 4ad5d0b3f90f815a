#include "ui/scripted_dialogs.h"

#include <stdexcept>

namespace ui {

namespace {
const char* kindName(DialogKind kind) {
  switch (kind) {
    case DialogKind::Message:
      return "message box";
    case DialogKind::File:
      return "file dialog";
    case DialogKind::Color:
      return "colour dialog";
    case DialogKind::Folder:
      return "folder dialog";
    case DialogKind::Input:
      return "input dialog";
  }
  return "dialog";
}
}  // namespace

void ScriptedDialogs::answerMessage(int modalResult, std::function<void()> whileShown) {
  m_answers.push_back({DialogKind::Message, modalResult, std::move(whileShown), {}, 0, {}});
}

void ScriptedDialogs::answerFile(std::optional<std::string> fileName, int filterIndex) {
  Answer a{DialogKind::File, 0, {}, {}, filterIndex, {}};
  // No name: the user cancelled.
  if (fileName) a.texts = std::vector<std::string>{*fileName};
  m_answers.push_back(std::move(a));
}

void ScriptedDialogs::answerFiles(std::vector<std::string> fileNames) {
  m_answers.push_back({DialogKind::File, 0, {}, std::move(fileNames), 0, {}});
}

void ScriptedDialogs::answerColor(std::optional<TColor> color) {
  // No colour: the user cancelled.
  m_answers.push_back({DialogKind::Color, 0, {}, {}, 0, color});
}

void ScriptedDialogs::answerFolder(std::optional<std::string> folder) {
  Answer a{DialogKind::Folder, 0, {}, {}, 0, {}};
  if (folder) a.texts = std::vector<std::string>{*folder};
  m_answers.push_back(std::move(a));
}

void ScriptedDialogs::answerInput(std::optional<std::string> text) {
  Answer a{DialogKind::Input, 0, {}, {}, 0, {}};
  if (text) a.texts = std::vector<std::string>{*text};
  m_answers.push_back(std::move(a));
}

std::vector<std::string> ScriptedDialogs::messages() const {
  std::vector<std::string> out;
  for (const auto& a : m_asked)
    if (a.kind == DialogKind::Message) out.push_back(a.message.text);
  return out;
}

ScriptedDialogs::Answer ScriptedDialogs::take(DialogKind kind, const std::string& question) {
  // A dialog the test did not expect fails it, with the question asked, rather than answer
  // for it.
  if (m_answers.empty())
    throw std::logic_error(std::string("unexpected ") + kindName(kind) + ": " + question);
  Answer a = std::move(m_answers.front());
  m_answers.pop_front();
  if (a.kind != kind)
    throw std::logic_error(std::string("expected a ") + kindName(a.kind) + ", asked a " +
                           kindName(kind) + ": " + question);
  // Runs while the box would be up: a test plays what happens behind a modal box.
  if (a.whileShown) a.whileShown();
  return a;
}

int ScriptedDialogs::messageBox(const MessageRequest& request) {
  AskedDialog asked;
  asked.kind = DialogKind::Message;
  asked.message = request;
  // Recorded before the answer is taken, so a failing test still sees what was asked.
  m_asked.push_back(asked);
  Answer a = take(DialogKind::Message, "\"" + request.text + "\"");
  bool offered = false;
  // The answer must be one of the buttons offered: a script cannot press a button the user
  // never saw.
  for (unsigned bit = 1; bit <= mbIgnore; bit <<= 1)
    if ((request.buttons & bit) && modalResultOf(static_cast<TMsgDlgBtn>(bit)) == a.modalResult)
      offered = true;
  if (!offered)
    throw std::logic_error("answer " + std::to_string(a.modalResult) +
                           " is not a button of the message box \"" + request.text + "\"");
  return a.modalResult;
}

std::optional<FileAnswer> ScriptedDialogs::fileDialog(const FileRequest& request) {
  AskedDialog asked;
  asked.kind = DialogKind::File;
  asked.file = request;
  m_asked.push_back(asked);
  Answer a = take(DialogKind::File, "\"" + request.title + "\" filter \"" + request.filter + "\"");
  if (!a.texts) return std::nullopt;
  // 0 in the script keeps the filter the dialog opened on.
  return FileAnswer{*a.texts, a.filterIndex > 0 ? a.filterIndex : request.filterIndex};
}

std::optional<TColor> ScriptedDialogs::colorDialog(TColor initial) {
  AskedDialog asked;
  asked.kind = DialogKind::Color;
  asked.color = initial;
  m_asked.push_back(asked);
  return take(DialogKind::Color, "initial colour " + std::to_string(initial)).color;
}

std::optional<std::string> ScriptedDialogs::folderDialog(const std::string& caption,
                                                         const std::string& initialDir) {
  AskedDialog asked;
  asked.kind = DialogKind::Folder;
  asked.input = {caption, {}, initialDir, 0};
  m_asked.push_back(asked);
  Answer a = take(DialogKind::Folder, "\"" + caption + "\"");
  if (!a.texts) return std::nullopt;
  return a.texts->front();
}

std::optional<std::string> ScriptedDialogs::inputDialog(const InputRequest& request) {
  AskedDialog asked;
  asked.kind = DialogKind::Input;
  asked.input = request;
  m_asked.push_back(asked);
  Answer a = take(DialogKind::Input, "\"" + request.caption + "\" \"" + request.prompt + "\"");
  if (!a.texts) return std::nullopt;
  return a.texts->front();
}

}  // namespace ui
