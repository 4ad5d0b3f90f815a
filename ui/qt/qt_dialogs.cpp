#include "ui/qt/qt_dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFileDialog>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>

#include <vector>

#include "ui/application.h"
#include "ui/qt/qt_image.h"

namespace ui::qt {

namespace {
QString q(const std::string& s) {
  return QString::fromStdString(s);
}

std::vector<std::string> splitBar(const std::string& s) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : s) {
    if (c == '|') {
      parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  parts.push_back(current);
  return parts;
}
}  // namespace

// A VCL filter is "name|masks|name|masks", masks split by ";"; Qt wants "name (masks)" with
// the masks split by spaces, and the filters by ";;".
std::string qtFilter(const std::string& filter) {
  if (filter.empty()) return {};
  const auto parts = splitBar(filter);
  std::string out;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string masks = parts[i + 1];
    for (char& c : masks)
      if (c == ';') c = ' ';
    if (!out.empty()) out += ";;";
    out += parts[i] + " (" + masks + ")";
  }
  return out;
}

int QtDialogs::messageBox(const MessageRequest& request) {
  QMessageBox box;
  box.setWindowTitle(q(request.caption));
  box.setText(q(request.text));
  switch (request.type) {
    case TMsgDlgType::Warning:
      box.setIcon(QMessageBox::Warning);
      break;
    case TMsgDlgType::Error:
      box.setIcon(QMessageBox::Critical);
      break;
    case TMsgDlgType::Information:
      box.setIcon(QMessageBox::Information);
      break;
    case TMsgDlgType::Confirmation:
      box.setIcon(QMessageBox::Question);
      break;
    case TMsgDlgType::Custom:
      break;
  }
  std::vector<std::pair<QAbstractButton*, int>> buttons;
  QAbstractButton* escape = nullptr;
  // In the order of the button bits, as the VCL lays them out.
  for (unsigned bit = 1; bit <= mbIgnore; bit <<= 1) {
    if (!(request.buttons & bit)) continue;
    const auto b = static_cast<TMsgDlgBtn>(bit);
    // One role for all: the answer comes from which button was clicked, not from its role.
    QAbstractButton* button = box.addButton(q(buttonCaption(b)), QMessageBox::AcceptRole);
    buttons.emplace_back(button, modalResultOf(b));
    if (b == mbCancel) escape = button;
  }
  // No button asked for: the box still needs one to close with.
  if (buttons.empty()) buttons.emplace_back(box.addButton(QMessageBox::Ok), mrOk);
  // Escape and the close box answer Cancel when offered, else the last button.
  if (!escape) escape = buttons.back().first;
  if (escape) box.setEscapeButton(escape);
  box.exec();
  for (const auto& [button, result] : buttons)
    if (box.clickedButton() == button) return result;
  // Closed some other way: the answer Escape would have given.
  return (request.buttons & mbCancel) ? mrCancel : buttons.back().second;
}

std::optional<FileAnswer> QtDialogs::fileDialog(const FileRequest& request) {
  // Over the active window, so a modal form's dialog stays above it.
  QFileDialog dialog(QApplication::activeWindow(), q(request.title));
  const bool save = request.kind == FileDialogKind::Save;
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save                  ? QFileDialog::AnyFile
                     : request.multiSelect ? QFileDialog::ExistingFiles
                                           : QFileDialog::ExistingFile);
  // Qt asks before overwriting by default, the VCL only with the option: the option decides.
  if (save && !request.overwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!request.initialDir.empty()) dialog.setDirectory(q(request.initialDir));
  if (!request.fileName.empty()) dialog.selectFile(q(request.fileName));
  if (!request.defaultExt.empty()) dialog.setDefaultSuffix(q(request.defaultExt));
  const QStringList filters = q(qtFilter(request.filter)).split(";;", Qt::SkipEmptyParts);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // The layer counts filters from 1; one out of range opens on the first.
    const int index = request.filterIndex >= 1 && request.filterIndex <= filters.size()
                          ? request.filterIndex - 1
                          : 0;
    dialog.selectNameFilter(filters[index]);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  FileAnswer answer;
  for (const QString& f : dialog.selectedFiles()) answer.fileNames.push_back(f.toStdString());
  answer.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  // A filter Qt names otherwise than we gave it: keep the one asked for.
  if (answer.filterIndex < 1) answer.filterIndex = request.filterIndex;
  return answer;
}

std::optional<TColor> QtDialogs::colorDialog(TColor initial) {
  const QColor chosen =
      QColorDialog::getColor(QColor(GetRValue(initial), GetGValue(initial), GetBValue(initial)),
                             QApplication::activeWindow());
  if (!chosen.isValid()) return std::nullopt;
  return RGB(chosen.red(), chosen.green(), chosen.blue());
}

std::optional<std::string> QtDialogs::folderDialog(const std::string& caption,
                                                   const std::string& initialDir) {
  const QString dir =
      QFileDialog::getExistingDirectory(QApplication::activeWindow(), q(caption), q(initialDir));
  if (dir.isEmpty()) return std::nullopt;
  return dir.toStdString();
}

std::optional<std::string> QtDialogs::inputDialog(const InputRequest& request) {
  QInputDialog dialog(QApplication::activeWindow());
  dialog.setWindowTitle(q(request.caption));
  dialog.setLabelText(q(request.prompt));
  dialog.setTextValue(q(request.value));
  // The layer's captions, not Qt's translated ones: the buttons read as in the message boxes.
  dialog.setOkButtonText("OK");
  dialog.setCancelButtonText(q(buttonCaption(mbCancel)));
  // QInputDialog has no length limit of its own: its line edit gets it.
  if (auto* edit = dialog.findChild<QLineEdit*>(); edit && request.maxLength > 0)
    edit->setMaxLength(request.maxLength);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue().toStdString();
}

void QtClipboard::SetAsText(const std::string& text) {
  QGuiApplication::clipboard()->setText(q(text));
}

std::string QtClipboard::AsText() {
  return QGuiApplication::clipboard()->text().toStdString();
}

bool QtClipboard::HasText() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasText();
}

void QtClipboard::SetBitmap(const Bitmap& bitmap) {
  QGuiApplication::clipboard()->setImage(toQImage(bitmap));
}

std::optional<Bitmap> QtClipboard::GetBitmap() {
  const QImage image = QGuiApplication::clipboard()->image();
  if (image.isNull()) return std::nullopt;
  return fromQImage(image);
}

}  // namespace ui::qt
