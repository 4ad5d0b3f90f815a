/*
 * Catches exceptions that leave Qt event handlers and filters Qt's own messages by how far the
 * program's start has got. QtApplication::notify hands a caught exception to showEscapedError.
 * QtStartMessages installs onQtMessage for its lifetime and shares startState with it, because
 * Qt's handler is a plain function that carries no object.
 */
#include "ui/qt/qt_application.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

#include "ui/dialogs.h"
#include "ui/shown_failure.h"

namespace ui::qt {

void showEscapedError(const std::exception_ptr& error) noexcept {
  try {
    // Only throwing the pointer again reveals the error's type to the catch clauses; it must not
    // be null.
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

namespace {

struct StartState {
  std::string program;
  bool windowless = false;
  bool started = false;
  std::string lastNote;
  QtMessageHandler previous = nullptr;
};
StartState startState;

void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg && (startState.windowless || !startState.started)) {
    // Qt's reason is its first line, or the note before it ("could not connect to display").
    std::string reason = message.section('\n', 0, 0).toStdString();
    if (!startState.lastNote.empty()) reason = startState.lastNote;
    // Program "app" with the kept note "no display" gives "app: cannot show a window: no display",
    // or "app: no display" when windowless.
    const std::string line = startState.program +
                             (startState.windowless ? ": " : ": cannot show a window: ") + reason +
                             "\n";
    // Written straight to the descriptor, since _exit flushes no stdio buffers.
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, line.data(), line.size());
    ::_exit(1);
  }
  if (startState.windowless && type != QtFatalMsg) return;
  if (!startState.started) {
    startState.lastNote = message.section('\n', 0, 0).toStdString();
    return;
  }
  if (startState.previous) startState.previous(type, context, message);
}

}  // namespace

QtStartMessages::QtStartMessages(std::string program, bool windowless) {
  startState.program = std::move(program);
  startState.windowless = windowless;
  startState.started = false;
  startState.lastNote.clear();
  // Installed last, so the first message already meets the reset state.
  startState.previous = qInstallMessageHandler(onQtMessage);
}

QtStartMessages::~QtStartMessages() {
  qInstallMessageHandler(startState.previous);
  startState.previous = nullptr;
}

void QtStartMessages::started() {
  startState.started = true;
  startState.lastNote.clear();
}

QtApplication::QtApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool QtApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    showEscapedError(std::current_exception());
  }
  // Reached only after an exception: the event counts as not handled.
  return false;
}

}  // namespace ui::qt
