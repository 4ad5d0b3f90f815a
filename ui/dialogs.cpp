#include "ui/dialogs.h"

#include <filesystem>
#include <stdexcept>

#include "ui/application.h"
#include "ui/strings.h"

namespace ui {

int modalResultOf(TMsgDlgBtn button) {
  switch (button) {
    case mbYes:
      return mrYes;
    case mbNo:
      return mrNo;
    case mbOK:
      return mrOk;
    case mbCancel:
      return mrCancel;
    case mbAbort:
      return mrAbort;
    case mbRetry:
      return mrRetry;
    case mbIgnore:
      return mrIgnore;
  }
  // Reached only by a value outside the enum; no button gives no result.
  return mrNone;
}

std::string messageCaption(TMsgDlgType type) {
  const bool jp = app().japanese();
  switch (type) {
    case TMsgDlgType::Warning:
      return jp ? "警告" : "Warning";
    case TMsgDlgType::Error:
      return jp ? "エラー" : "Error";
    case TMsgDlgType::Information:
      return jp ? "情報" : "Information";
    case TMsgDlgType::Confirmation:
      return jp ? "確認" : "Confirm";
    case TMsgDlgType::Custom:
      break;
  }
  // A custom box bears the program's title, as in the VCL.
  return app().Title();
}

std::string buttonCaption(TMsgDlgBtn button) {
  const bool jp = app().japanese();
  switch (button) {
    case mbYes:
      return jp ? "はい(&Y)" : "&Yes";
    case mbNo:
      return jp ? "いいえ(&N)" : "&No";
    case mbOK:
      // OK has no accelerator, in either language.
      return "OK";
    case mbCancel:
      return jp ? "キャンセル" : "Cancel";
    case mbAbort:
      return jp ? "中止(&A)" : "&Abort";
    case mbRetry:
      return jp ? "再試行(&R)" : "&Retry";
    case mbIgnore:
      return jp ? "無視(&I)" : "&Ignore";
  }
  return {};
}

int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
  MessageRequest request;
  request.caption = messageCaption(type);
  request.text = text;
  request.type = type;
  request.buttons = buttons;
  // Through the installed dialogs, so a test can answer in the user's place.
  return app().dialogs().messageBox(request);
}

int MessageBox(const std::string& text, const std::string& caption, TMsgDlgType type,
               TMsgDlgButtons buttons) {
  MessageRequest request;
  request.caption = caption;
  request.text = text;
  request.type = type;
  request.buttons = buttons;
  return app().dialogs().messageBox(request);
}

bool ConfirmOverwrite(const std::string& file) {
  std::error_code ec;
  // A path that cannot be checked counts as free: the save then reports its own error.
  if (!std::filesystem::exists(file, ec)) return true;
  // Anything but Yes, closing the box included, keeps the file.
  return MessageDlg(LangText(file + " already exists. Overwrite?",
                             file + "は既に存在します。上書きしますか？"),
                    TMsgDlgType::Warning, mbYes | mbCancel) == mrYes;
}

void ShowMessage(const std::string& text) {
  // A plain note bears the program's title, with the default buttons.
  MessageBox(text, app().Title());
}

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value,
                int maxLength) {
  auto answer = app().dialogs().inputDialog({caption, prompt, value, maxLength});
  if (!answer) return false;
  value = *answer;
  // A dialog need not keep to the length: cut here, on a character boundary.
  if (maxLength > 0) truncateUtf8(value, static_cast<std::size_t>(maxLength));
  return true;
}

bool FileDialog::Execute() {
  auto answer = app().dialogs().fileDialog(request);
  // An empty answer is a cancel too, whatever the dialog layer says.
  if (!answer || answer->fileNames.empty()) return false;
  m_files = answer->fileNames;
  // The next Execute opens on the file and the filter chosen now.
  request.fileName = m_files.front();
  request.filterIndex = answer->filterIndex;
  return true;
}

bool ColorDialog::Execute() {
  auto answer = app().dialogs().colorDialog(m_color);
  if (!answer) return false;
  m_color = *answer;
  return true;
}

namespace {
// A dialog asked for with none installed is a fault of the program or the test: it throws
// rather than answer for the user.
[[noreturn]] void refuse(const std::string& what) {
  throw std::logic_error("no dialogs installed; asked: " + what);
}
}  // namespace

int RefusingDialogs::messageBox(const MessageRequest& request) {
  refuse("message box \"" + request.text + "\"");
}
std::optional<FileAnswer> RefusingDialogs::fileDialog(const FileRequest& request) {
  refuse("file dialog \"" + request.title + "\"");
}
std::optional<TColor> RefusingDialogs::colorDialog(TColor) {
  refuse("colour dialog");
}
std::optional<std::string> RefusingDialogs::folderDialog(const std::string& caption,
                                                         const std::string&) {
  refuse("folder dialog \"" + caption + "\"");
}
std::optional<std::string> RefusingDialogs::inputDialog(const InputRequest& request) {
  refuse("input dialog \"" + request.caption + "\"");
}

int HeldMessages::messageBox(const MessageRequest& request) {
  if (request.buttons != mbOK) return RefusingDialogs::messageBox(request);
  m_held.push_back(request);
  return mrOk;
}

void HeldMessages::showIn(Dialogs& dialogs) {
  // Taken first: a message shown may raise another, which goes to `dialogs` directly.
  const std::vector<MessageRequest> held = std::move(m_held);
  m_held.clear();
  for (const MessageRequest& request : held) (void)dialogs.messageBox(request);
}

namespace {
// The button whose answer leaves everything as it was: a question nobody saw must not
// replace, delete or go on.
TMsgDlgBtn unchangingButton(TMsgDlgButtons buttons) {
  for (const TMsgDlgBtn button : {mbCancel, mbNo, mbAbort, mbIgnore, mbOK, mbRetry, mbYes})
    if ((buttons & button) != 0) return button;
  return mbOK;
}

std::string withoutAccelerator(std::string caption) {
  std::erase(caption, '&');
  return caption;
}
}  // namespace

void WindowlessDialogs::refuse(const std::string& what) {
  ++m_asked;
  if (m_say) m_say(what);
}

int WindowlessDialogs::messageBox(const MessageRequest& request) {
  const TMsgDlgBtn button = unchangingButton(request.buttons);
  refuse(request.text + "\n" + kNoWindowNote + withoutAccelerator(buttonCaption(button)) + ")");
  return modalResultOf(button);
}
std::optional<FileAnswer> WindowlessDialogs::fileDialog(const FileRequest& request) {
  refuse((request.title.empty() ? std::string("file dialog") : request.title) + "\n" +
         kNoWindowNote + "Cancel)");
  return std::nullopt;
}
std::optional<TColor> WindowlessDialogs::colorDialog(TColor) {
  refuse(std::string("colour dialog\n") + kNoWindowNote + "Cancel)");
  return std::nullopt;
}
std::optional<std::string> WindowlessDialogs::folderDialog(const std::string& caption,
                                                           const std::string&) {
  refuse((caption.empty() ? std::string("folder dialog") : caption) + "\n" + kNoWindowNote +
         "Cancel)");
  return std::nullopt;
}
std::optional<std::string> WindowlessDialogs::inputDialog(const InputRequest& request) {
  refuse(request.caption + ": " + request.prompt + "\n" + kNoWindowNote + "Cancel)");
  return std::nullopt;
}

}  // namespace ui
