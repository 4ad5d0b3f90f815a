// Dialogs for tests: answers come from a queue, and every question asked is recorded.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/dialogs.h"

namespace ui {

enum class DialogKind { Message, File, Color, Folder, Input };

// What a handler asked, as the user would have seen it.
struct AskedDialog {
  DialogKind kind = DialogKind::Message;
  MessageRequest message;  // Message
  FileRequest file;        // File
  InputRequest input;      // Input; for Folder, caption and value (the initial folder)
  TColor color = 0;        // Color: the initial colour
};

// Each question takes the next answer, which must be of the same kind, and a message
// answer must be one of the box's buttons; otherwise (or with no answer left) it throws
// std::logic_error describing the question, so a test fails at the unexpected dialog.
// `whileShown` runs before the answer is given, as if while the box was open (for example
// to let timers tick under a message box).
class ScriptedDialogs : public Dialogs {
 public:
  void answerMessage(int modalResult, std::function<void()> whileShown = {});
  // nullopt cancels; a filter index of 0 keeps the request's.
  void answerFile(std::optional<std::string> fileName, int filterIndex = 0);
  void answerFiles(std::vector<std::string> fileNames);
  void answerColor(std::optional<TColor> color);
  void answerFolder(std::optional<std::string> folder);
  void answerInput(std::optional<std::string> text);

  const std::vector<AskedDialog>& asked() const { return m_asked; }
  // The texts of the message boxes asked so far, in order.
  std::vector<std::string> messages() const;
  std::size_t pending() const { return m_answers.size(); }

  int messageBox(const MessageRequest& request) override;
  std::optional<FileAnswer> fileDialog(const FileRequest& request) override;
  std::optional<TColor> colorDialog(TColor initial) override;
  std::optional<std::string> folderDialog(const std::string& caption,
                                          const std::string& initialDir) override;
  std::optional<std::string> inputDialog(const InputRequest& request) override;

 private:
  struct Answer {
    DialogKind kind;
    int modalResult = 0;
    std::function<void()> whileShown;
    std::optional<std::vector<std::string>> texts;  // file names, folder or input text
    int filterIndex = 0;
    std::optional<TColor> color;
  };
  Answer take(DialogKind kind, const std::string& question);
  std::deque<Answer> m_answers;
  std::vector<AskedDialog> m_asked;
};

}  // namespace ui
