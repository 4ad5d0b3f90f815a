// The application: forms in creation order, the event loop, dialogs, clipboard, language
// and the busy state that refuses re-entrant commands.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "ui/component.h"
#include "ui/event_loop.h"

namespace ui {

class Clipboard;
class Dialogs;
class Form;
class HeadlessEventLoop;
class Timer;

// Told when forms come and go, so a binding can make their windows.
class ApplicationObserver {
 public:
  virtual ~ApplicationObserver() = default;
  virtual void formCreated(Form& form) = 0;
};

// One Application exists at a time (tests make a fresh one per case); ui::app() reaches it
// from handlers, as the original's global Application. It owns the forms and destroys them
// in reverse creation order. Without a binding it runs on a HeadlessEventLoop, an in-memory
// clipboard and dialogs that throw std::logic_error (install ScriptedDialogs in tests).
class Application {
 public:
  Application();
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Makes a form (its constructor builds its controls), then runs its OnCreate, so forms
  // made in a row run their create handlers in creation order. The first is the main form.
  template <class T, class... Args>
  T& CreateForm(Args&&... args) {
    static_assert(std::is_base_of_v<Form, T>);
    auto form = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *form;
    adoptForm(std::move(form));
    return ref;
  }
  Form* MainForm() const { return m_forms.empty() ? nullptr : m_forms.front().get(); }
  // The form of exactly this class (the program creates one of each); null when none.
  template <class T>
  T* form() const {
    auto it = m_byType.find(std::type_index(typeid(T)));
    return it == m_byType.end() ? nullptr : static_cast<T*>(it->second);
  }
  const std::vector<std::unique_ptr<Form>>& forms() const { return m_forms; }

  const std::string& Title() const { return m_title; }
  void SetTitle(std::string title) { m_title = std::move(title); }

  // Shows the main form (unless Terminate came first) and runs the loop until the main
  // form closes or Terminate is called. On the headless loop it returns after showing, and
  // the test drives the forms.
  void Run();
  void Terminate();
  bool Terminated() const { return m_terminated; }
  void ProcessMessages();

  EventLoop& loop() { return *m_loop; }
  // The loop made at construction; tests drive its clock.
  HeadlessEventLoop& headlessLoop() { return *m_headless; }
  // A binding installs its own loop (not owned; null goes back to the headless one).
  // Running timers move over.
  void setEventLoop(EventLoop* loop);

  Dialogs& dialogs() { return *m_dialogs; }
  void setDialogs(Dialogs* dialogs);  // not owned; null restores the refusing default
  Clipboard& clipboard() { return *m_clipboard; }
  void setClipboard(Clipboard* clipboard);  // not owned; null restores the in-memory one

  // "JP" or "EN": the shell copies its `Language` here once decided; the layer's own texts
  // (message-box captions and buttons) follow it.
  const std::string& Language() const { return m_language; }
  void SetLanguage(std::string language) { m_language = std::move(language); }
  bool japanese() const { return m_language == "JP"; }

  // Busy state: while a BusyScope lives, user commands reaching controls of windows that
  // were already open are refused (their handlers do not run), so a handler cannot free
  // what the waiting code still uses. Modal windows opened during the wait work normally,
  // and controls marked AllowWhileBusy always do.
  bool busy() const { return !m_busy.empty(); }
  const std::string& busyWhat() const;
  bool admitUserCommand(Component& target);
  // Called with each refused target (for a status line or a beep); may stay empty.
  std::function<void(Component& refused)> OnRefused;

  // Modal forms, innermost last.
  const std::vector<Form*>& modalStack() const { return m_modal; }

  void setObserver(ApplicationObserver* observer) { m_observer = observer; }
  ApplicationObserver* observer() const { return m_observer; }

  // Internal: forms and timers register here.
  void pushModal(Form& form) { m_modal.push_back(&form); }
  void popModal() { m_modal.pop_back(); }
  void addTimer(Timer& timer) { m_timers.insert(&timer); }
  void removeTimer(Timer& timer) { m_timers.erase(&timer); }
  void mainFormClosed();

 private:
  friend class BusyScope;
  struct BusyEntry {
    std::string what;
    std::size_t modalDepth;
  };
  void adoptForm(std::unique_ptr<Form> form);

  std::vector<std::unique_ptr<Form>> m_forms;
  std::unordered_map<std::type_index, Form*> m_byType;  // the first of each class
  std::unique_ptr<HeadlessEventLoop> m_headless;
  EventLoop* m_loop = nullptr;
  std::unique_ptr<Dialogs> m_refusingDialogs;
  Dialogs* m_dialogs = nullptr;
  std::unique_ptr<Clipboard> m_memoryClipboard;
  Clipboard* m_clipboard = nullptr;
  std::set<Timer*> m_timers;
  std::vector<BusyEntry> m_busy;
  std::vector<Form*> m_modal;
  std::string m_title;
  std::string m_language = "EN";
  bool m_terminated = false;
  ApplicationObserver* m_observer = nullptr;
  Application* m_previous = nullptr;
};

// The current application; throws std::logic_error when none exists.
Application& app();

// The text for the application's language: `japanese` when it is "JP" and the text is
// given, else `english`. Messages choose their text when they are shown.
std::string LangText(std::string_view english, std::string_view japanese);

// What a wait for a child process calls every 100 ms (the platform's wait with a callback):
// lets the loop handle what is pending, so windows repaint and timers tick. Hold a
// BusyScope around the whole wait, so that commands of the open windows are refused.
std::function<void()> messagePump(Application& application = app());

// Marks the application busy for its lifetime: the wait that pumps the loop every 100 ms
// and the playback loop hold one. `what` names the work for the refusal message.
class BusyScope {
 public:
  explicit BusyScope(std::string what, Application& application = app());
  ~BusyScope();
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  Application& m_app;
};

// Guards a handler against re-entry through a message box it shows while timers go on:
//   ui::ReentryGuard guard(m_tickRunning); if (!guard) return;
class ReentryGuard {
 public:
  explicit ReentryGuard(bool& flag) : m_flag(flag), m_entered(!flag) {
    if (m_entered) m_flag = true;
  }
  ~ReentryGuard() {
    if (m_entered) m_flag = false;
  }
  ReentryGuard(const ReentryGuard&) = delete;
  ReentryGuard& operator=(const ReentryGuard&) = delete;
  explicit operator bool() const { return m_entered; }

 private:
  bool& m_flag;
  bool m_entered;
};

}  // namespace ui
