#include "ui/qt/qt_event_loop.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include "ui/qt/qt_application.h"
#include "ui/timer.h"

namespace ui::qt {

QtEventLoop::QtEventLoop() = default;

QtEventLoop::~QtEventLoop() {
  // The QTimers have no parent: they go with the loop.
  for (auto& [timer, qtimer] : m_timers) delete qtimer;
}

void QtEventLoop::processEvents() {
  // A long handler's ProcessMessages lets the windows repaint and answer here.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtEventLoop::waitUntil(const std::function<bool()>& done, Form&) {
  if (done()) return;
  // A nested loop for the modal form; wake() ends it once the form is done.
  QEventLoop loop;
  m_waiting.push_back({&loop, &done});
  loop.exec();
  m_waiting.pop_back();
}

void QtEventLoop::wake() {
  // quit() takes effect when the loop regains control, so an outer loop whose form is done
  // ends right after the inner one.
  for (const auto& w : m_waiting)
    if (m_quit || (*w.done)()) w.loop->quit();
}

void QtEventLoop::post(std::function<void()> call) {
  // After the current handler has returned, from the Qt loop.
  QTimer::singleShot(0, qApp, [call = std::move(call)] { guarded(call); });
}

void QtEventLoop::timerChanged(Timer& timer, bool alive) {
  auto it = m_timers.find(&timer);
  if (!alive) {
    if (it != m_timers.end()) {
      it->second->stop();
      // The timer may be going away inside its own tick; Qt deletes it once that returns.
      it->second->deleteLater();
      m_timers.erase(it);
    }
    return;
  }
  if (it == m_timers.end()) {
    auto* qtimer = new QTimer();
    QObject::connect(qtimer, &QTimer::timeout, [&timer] { guarded([&] { timer.fire(); }); });
    it = m_timers.emplace(&timer, qtimer).first;
  }
  if (timer.running())
    it->second->start(timer.Interval());
  else
    it->second->stop();
}

void QtEventLoop::run() {
  // Terminated before the loop began: a batch run can end in a create handler.
  if (m_quit) return;
  QApplication::exec();
}

void QtEventLoop::quit() {
  m_quit = true;
  wake();
  QCoreApplication::quit();
}

}  // namespace ui::qt
