#include "ui/qt/qt_application.h"

#include <cstdio>
#include <string>

#include "ui/dialogs.h"

namespace ui::qt {

void showEscapedError(const std::exception_ptr& error) noexcept {
  std::string text = "An unexpected error occurred.";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    text = e.what();
  } catch (...) {
  }
  // A box that cannot be shown either leaves only the standard error to say it.
  try {
    ShowMessage(text);
  } catch (...) {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

QtApplication::QtApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool QtApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    showEscapedError(std::current_exception());
  }
  return false;
}

}  // namespace ui::qt
