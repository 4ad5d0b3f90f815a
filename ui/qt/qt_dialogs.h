// The users' dialogs and clipboard: Qt message boxes, file, colour, folder and input dialogs.
#pragma once

#include "ui/clipboard.h"
#include "ui/dialogs.h"

namespace ui::qt {

// Button captions follow the application's language; "A|*.a;*.b|B|*.*" filters become Qt's
// "A (*.a *.b);;B (*.*)".
class QtDialogs : public Dialogs {
 public:
  int messageBox(const MessageRequest& request) override;
  std::optional<FileAnswer> fileDialog(const FileRequest& request) override;
  std::optional<TColor> colorDialog(TColor initial) override;
  std::optional<std::string> folderDialog(const std::string& caption,
                                          const std::string& initialDir) override;
  std::optional<std::string> inputDialog(const InputRequest& request) override;
};

class QtClipboard : public Clipboard {
 public:
  void SetAsText(const std::string& text) override;
  std::string AsText() override;
  bool HasText() override;
  void SetBitmap(const Bitmap& bitmap) override;
  std::optional<Bitmap> GetBitmap() override;
};

// Exposed for tests: the filter text in Qt's form, one entry per pair.
std::string qtFilter(const std::string& filter);

}  // namespace ui::qt
