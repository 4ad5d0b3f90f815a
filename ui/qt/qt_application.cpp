#include "ui/qt/qt_application.h"

#include <cstdio>

#include "ui/dialogs.h"
#include "ui/shown_failure.h"

namespace ui::qt {

void showEscapedError(const std::exception_ptr& error) noexcept {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    // A box that cannot be shown either leaves only the standard error to say it.
    try {
      ShowFailure(e);
    } catch (...) {
      std::fprintf(stderr, "%s\n", e.what());
    }
  } catch (...) {
    try {
      ShowMessage("An unexpected error occurred.");
    } catch (...) {
      std::fputs("An unexpected error occurred.\n", stderr);
    }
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
