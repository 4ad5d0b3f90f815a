// The suite's QApplication, and the guard every entry from Qt into the window layer goes
// through: an error that a handler lets escape is shown in a box and the program goes on, as
// the original's run time did. Qt cannot carry an exception through its event loop, so without
// them one thrown below a click would end the program and lose the user's unsaved work.
#pragma once

#include <QApplication>

#include <exception>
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

// The last net, for an entry into the layer that is not guarded itself.
class QtApplication : public QApplication {
 public:
  QtApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace ui::qt
