// The suite's QApplication, and the guard every entry from Qt into the window layer goes
// through: an error that a handler lets escape is shown in a box and the program goes on, as
// the original's run time did. Qt cannot carry an exception through its event loop, so without
// them one thrown below a click would end the program and lose the user's unsaved work.
#pragma once

#include <QApplication>

#include <exception>
#include <string>
#include <type_traits>

namespace ui::qt {

// Shows the error in the application's message box, after the errors nested in it.
void showEscapedError(const std::exception_ptr& error) noexcept;

// Runs a handler; an error it lets escape is shown and a default value comes back, before the
// error could reach Qt's own frames.
template <class F>
auto guarded(F&& fn) noexcept -> std::invoke_result_t<F> {
  using R = std::invoke_result_t<F>;
  try {
    return fn();
  } catch (...) {
    showEscapedError(std::current_exception());
  }
  if constexpr (!std::is_void_v<R>) return R{};
}

// Qt's messages while a program starts and runs. A windowless run (a batch mode) keeps Qt's
// notes (the runtime folder it assumed, a font it lacks) off its standard error, which is the
// run's own. A window's start that Qt cannot make (a platform plugin that does not load, a
// display that went away) ends with one line, "<program>: cannot show a window: " and Qt's
// reason, and status 1 rather than Qt's abort; until started() Qt's notes wait for that line.
// One at a time; the one before comes back when it ends.
class QtStartMessages {
 public:
  QtStartMessages(std::string program, bool windowless);
  QtStartMessages(const QtStartMessages&) = delete;
  QtStartMessages& operator=(const QtStartMessages&) = delete;
  ~QtStartMessages();
  // The window system is up: Qt's messages of a windowed run go where they went before.
  void started();
};

// The last net, for an entry into the layer that is not guarded itself.
class QtApplication : public QApplication {
 public:
  QtApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace ui::qt
