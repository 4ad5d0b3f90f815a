#include "ui/application.h"

#include <stdexcept>

#include "ui/clipboard.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/headless_event_loop.h"
#include "ui/timer.h"

namespace ui {

namespace {
Application* g_current = nullptr;
}

Application& app() {
  if (!g_current) throw std::logic_error("no ui::Application exists");
  return *g_current;
}

Application::Application()
    // Headless until a binding installs its own: a test or a console tool has no display.
    : m_headless(std::make_unique<HeadlessEventLoop>()),
      m_loop(m_headless.get()),
      m_refusingDialogs(std::make_unique<RefusingDialogs>()),
      m_dialogs(m_refusingDialogs.get()),
      m_memoryClipboard(std::make_unique<MemoryClipboard>()),
      m_clipboard(m_memoryClipboard.get()),
      // The application before this one comes back when this one goes: tests nest them.
      m_previous(g_current) {
  g_current = this;
}

Application::~Application() {
  // Forms go in reverse creation order; their timers tell the loop while it still exists.
  while (!m_forms.empty()) {
    if (m_forms.back()->OnDestroy) m_forms.back()->OnDestroy(*m_forms.back());
    m_forms.pop_back();
  }
  g_current = m_previous;
}

void Application::adoptForm(std::unique_ptr<Form> form) {
  Form& ref = *form;
  // Found by type: the main program asks for its forms by class.
  m_byType.emplace(std::type_index(typeid(ref)), &ref);
  m_forms.push_back(std::move(form));
  // Watched before its create handler runs, so nothing the handler changes is missed.
  if (m_observer) m_observer->formCreated(ref);
  ref.doCreate();
}

void Application::Run() {
  // Calls posted while the forms were created run before the main form shows.
  m_loop->processEvents();
  // A create handler, or the main form's show, may end the program (a batch run does).
  if (m_terminated) return;
  if (Form* main = MainForm()) main->Show();
  if (m_terminated) return;
  m_loop->run();
}

void Application::Terminate() {
  m_terminated = true;
  m_loop->quit();
}

void Application::ProcessMessages() {
  m_loop->processEvents();
}

void Application::setEventLoop(EventLoop* loop) {
  EventLoop* next = loop ? loop : m_headless.get();
  if (next == m_loop) return;
  // The timers move to the new loop, running as they were.
  for (Timer* timer : m_timers) m_loop->timerChanged(*timer, false);
  m_loop = next;
  for (Timer* timer : m_timers) m_loop->timerChanged(*timer, true);
}

void Application::setDialogs(Dialogs* dialogs) {
  m_dialogs = dialogs ? dialogs : m_refusingDialogs.get();
}

void Application::setClipboard(Clipboard* clipboard) {
  m_clipboard = clipboard ? clipboard : m_memoryClipboard.get();
}

const std::string& Application::busyWhat() const {
  static const std::string none;
  return m_busy.empty() ? none : m_busy.back().what;
}

bool Application::admitUserCommand(Component& target) {
  if (m_busy.empty() || target.AllowWhileBusy()) return true;
  // A window opened modally after the work began (a message box of the waiting code, a
  // dialog it asks) belongs to that work and must answer.
  const std::size_t depth = m_busy.back().modalDepth;
  Form* form = target.OwnerForm();
  if (!form) form = dynamic_cast<Form*>(&target);
  for (std::size_t i = depth; i < m_modal.size(); ++i)
    if (m_modal[i] == form) return true;
  if (OnRefused) OnRefused(target);
  return false;
}

void Application::mainFormClosed() {
  Terminate();
}

BusyScope::BusyScope(std::string what, Application& application) : m_app(application) {
  // Modal windows opened from here on belong to the work and still answer the user.
  m_app.m_busy.push_back({std::move(what), m_app.m_modal.size()});
}

BusyScope::~BusyScope() {
  m_app.m_busy.pop_back();
}

}  // namespace ui

namespace ui {

std::string LangText(std::string_view english, std::string_view japanese) {
  return std::string(app().japanese() && !japanese.empty() ? japanese : english);
}

std::function<void()> messagePump(Application& application) {
  return [&application] { application.ProcessMessages(); };
}

}  // namespace ui
