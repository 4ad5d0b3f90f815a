// The one dialogs interface: message boxes, open/save/colour/folder dialogs and the one-line
// input; Qt's for users, ScriptedDialogs in tests.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/component.h"
#include "ui/types.h"

namespace ui {

enum class TMsgDlgType { Warning, Error, Information, Confirmation, Custom };

// Button sets of a message box.
enum TMsgDlgBtn : unsigned {
  mbYes = 1,
  mbNo = 2,
  mbOK = 4,
  mbCancel = 8,
  mbAbort = 16,
  mbRetry = 32,
  mbIgnore = 64
};
using TMsgDlgButtons = unsigned;
inline constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
inline constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
inline constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;
// The modal result a button gives (mrYes for mbYes, …).
int modalResultOf(TMsgDlgBtn button);

struct MessageRequest {
  std::string caption;  // empty: the type's caption ("Warning", …) or the application title
  std::string text;
  TMsgDlgType type = TMsgDlgType::Information;
  TMsgDlgButtons buttons = mbOK;
};

enum class FileDialogKind { Open, Save };

// The fields of the original's file dialogs. The filter is "text|mask|text|mask…" with
// masks joined by ";"; the filter index is 1-based.
struct FileRequest {
  FileDialogKind kind = FileDialogKind::Open;
  std::string title;
  std::string initialDir;
  std::string fileName;
  std::string filter;
  int filterIndex = 1;
  std::string defaultExt;  // without the dot; added to a typed name without extension
  bool multiSelect = false;
  bool overwritePrompt = false;
};
struct FileAnswer {
  std::vector<std::string> fileNames;  // one unless multi-select
  int filterIndex = 1;
};

struct InputRequest {
  std::string caption;
  std::string prompt;
  std::string value;  // pre-filled and selected
  int maxLength = 0;  // 0: no limit
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Returns the modal result of the pressed button; closing the box gives mrCancel when it
  // has a Cancel button, else the result of its only or last button (as the original).
  virtual int messageBox(const MessageRequest& request) = 0;
  // Empty when cancelled.
  virtual std::optional<FileAnswer> fileDialog(const FileRequest& request) = 0;
  virtual std::optional<TColor> colorDialog(TColor initial) = 0;
  virtual std::optional<std::string> folderDialog(const std::string& caption,
                                                  const std::string& initialDir) = 0;
  virtual std::optional<std::string> inputDialog(const InputRequest& request) = 0;
};

// The layer's own texts: the caption of a message box of this type in the application's
// language ("Warning" / "警告", …); Custom gives the application title.
std::string messageCaption(TMsgDlgType type);
// "OK", "Cancel", "Yes", "No", … or their Japanese when the language is "JP".
std::string buttonCaption(TMsgDlgBtn button);

// The original's helpers, going through the current application's dialogs.
int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons);
// True when the file does not exist or the user answers Yes to "<file> already exists.
// Overwrite?" (Yes, Cancel; in Japanese when the application is).
bool ConfirmOverwrite(const std::string& file);
// A plain box with the application title and OK.
void ShowMessage(const std::string& text);
// A box with a caption of the caller's ("Help", "About", …).
int MessageBox(const std::string& text, const std::string& caption,
               TMsgDlgType type = TMsgDlgType::Custom, TMsgDlgButtons buttons = mbOK);
// The one-line input box ("OK", "Cancel"); on OK `value` gets the text and true returns.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value,
                int maxLength = 0);

// File dialog components with the original's fields: set them, then Execute().
class FileDialog : public Component {
 public:
  FileDialog(std::string name, FileDialogKind kind) : Component(std::move(name)) {
    request.kind = kind;
  }
  FileRequest request;  // Title, InitialDir, FileName, Filter, FilterIndex, … as fields
  // True when the user chose; FileName, Files and FilterIndex then hold the choice.
  bool Execute();
  const std::string& FileName() const { return request.fileName; }
  void SetFileName(std::string name) { request.fileName = std::move(name); }
  void SetInitialDir(std::string dir) { request.initialDir = std::move(dir); }
  void SetFilter(std::string filter) { request.filter = std::move(filter); }
  const std::string& Filter() const { return request.filter; }
  void SetFilterIndex(int index) { request.filterIndex = index; }
  int FilterIndex() const { return request.filterIndex; }
  void SetTitle(std::string title) { request.title = std::move(title); }
  void SetDefaultExt(std::string ext) { request.defaultExt = std::move(ext); }
  const std::vector<std::string>& Files() const { return m_files; }

 private:
  std::vector<std::string> m_files;
};

class OpenDialog : public FileDialog {
 public:
  explicit OpenDialog(std::string name) : FileDialog(std::move(name), FileDialogKind::Open) {}
};

class SaveDialog : public FileDialog {
 public:
  explicit SaveDialog(std::string name) : FileDialog(std::move(name), FileDialogKind::Save) {}
};

class ColorDialog : public Component {
 public:
  explicit ColorDialog(std::string name) : Component(std::move(name)) {}
  TColor Color() const { return m_color; }
  void SetColor(TColor color) { m_color = color; }
  bool Execute();

 private:
  TColor m_color = clBlack;
};

// The default of an application without a binding: every dialog throws std::logic_error
// naming what was asked, so a headless test that forgot to script an answer fails clearly.
class RefusingDialogs : public Dialogs {
 public:
  int messageBox(const MessageRequest& request) override;
  std::optional<FileAnswer> fileDialog(const FileRequest& request) override;
  std::optional<TColor> colorDialog(TColor initial) override;
  std::optional<std::string> folderDialog(const std::string& caption,
                                          const std::string& initialDir) override;
  std::optional<std::string> inputDialog(const InputRequest& request) override;
};

// The dialogs of a program's start, before its window binding exists: a plain message (one OK
// button) is held and shown by showIn once there are dialogs to show it in, so a warning raised
// while the forms are made (a damaged settings file) reaches the user instead of ending the
// start. A question, which needs its answer at once, is refused as RefusingDialogs refuses it.
class HeldMessages : public RefusingDialogs {
 public:
  int messageBox(const MessageRequest& request) override;
  // Shows the held messages in `dialogs`, in the order they were raised, and forgets them.
  void showIn(Dialogs& dialogs);
  const std::vector<MessageRequest>& held() const { return m_held; }

 private:
  std::vector<MessageRequest> m_held;
};

// The dialogs of a run that shows no window (a batch mode): nobody is there to answer, so
// nothing may wait. Every box's text goes to `say` with a line saying it needed a window, and
// the box takes the answer that changes nothing (Cancel, else No, else Abort, else its one
// button); file, colour, folder and input dialogs are cancelled with such a line too.
// asked() counts them: a run that reached one has had a question answered in the user's
// place, and its caller must learn of it from the run's status.
class WindowlessDialogs : public Dialogs {
 public:
  explicit WindowlessDialogs(std::function<void(const std::string&)> say) : m_say(std::move(say)) {}
  int messageBox(const MessageRequest& request) override;
  std::optional<FileAnswer> fileDialog(const FileRequest& request) override;
  std::optional<TColor> colorDialog(TColor initial) override;
  std::optional<std::string> folderDialog(const std::string& caption,
                                          const std::string& initialDir) override;
  std::optional<std::string> inputDialog(const InputRequest& request) override;
  int asked() const { return m_asked; }

 private:
  void refuse(const std::string& what);
  std::function<void(const std::string&)> m_say;
  int m_asked = 0;
};

// The line WindowlessDialogs adds after what a dialog would have shown.
inline constexpr const char* kNoWindowNote = "(no window to show this in: taken as ";

}  // namespace ui
