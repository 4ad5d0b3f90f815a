#include "mainwindow/read_progress.h"

#include <chrono>
#include <filesystem>
#include <string>

#include "fileio/central_io.h"
#include "mainwindow/window_file.h"
#include "model/read_progress.h"
#include "ui/events.h"
#include "ui/ui.h"

namespace mainwindow {
namespace {

using Clock = std::chrono::steady_clock;

// A read that ends sooner shows nothing, so opening a small file does not flicker; the line
// is redrawn as often as the wait for a child process lets the windows repaint.
constexpr ReadProgressTiming kDefaultTiming{std::chrono::milliseconds(250),
                                            std::chrono::milliseconds(100)};
ReadProgressTiming timing = kDefaultTiming;

template <class T>
// Made on the first read and kept hidden on the form for the later ones.
T& overlay(ui::Panel& view, const std::string& name) {
  ui::Form& form = *view.OwnerForm();
  if (auto* found = form.tryFind<T>(name)) return *found;
  T& made = form.add<T>(name, &view);
  made.SetVisible(false);
  return made;
}

// Hides the line and the button however the read ends.
class Shown {
 public:
  Shown(ui::Label& text, ui::Button& cancel) : m_text(text), m_cancel(cancel) {}
  ~Shown() {
    m_text.Hide();
    m_cancel.Hide();
    ui::OnClick(m_cancel, nullptr);
  }
  Shown(const Shown&) = delete;
  Shown& operator=(const Shown&) = delete;

 private:
  ui::Label& m_text;
  ui::Button& m_cancel;
};

}  // namespace

namespace testing {
ReadProgressTiming setReadProgressTiming(ReadProgressTiming next) {
  const ReadProgressTiming previous = timing;
  timing = next;
  return previous;
}
}  // namespace testing

bool readShowingProgress(ui::Panel& view, const std::string& path) {
  auto& text = overlay<ui::Label>(view, "ReadProgressText");
  auto& cancel = overlay<ui::Button>(view, "ReadProgressCancel");
  // Placed at each read: the view may have been resized since the last one.
  text.SetBounds(8, view.Height() - 27, view.Width() - 100, 20);
  cancel.SetBounds(view.Width() - 83, view.Height() - 31, 75, 25);
  cancel.SetCaption(ui::LangText("Cancel", "キャンセル"));
  cancel.SetEnabled(true);
  // While the read is busy user commands are refused; this button is let through.
  cancel.SetAllowWhileBusy(true);
  const Shown shown(text, cancel);
  bool stop = false;
  ui::OnClick(cancel, [&stop] { stop = true; });

  const std::string name = std::filesystem::path(path).filename().string();
  const auto pump = ui::messagePump();
  const Clock::time_point started = Clock::now();
  Clock::time_point pumped = started;
  model::ReadProgress progress;
  progress.report = [&](std::string_view step, double fraction) {
    const Clock::time_point now = Clock::now();
    // The readers report often; the line is redrawn at most every kPumpEvery.
    if (now - started < timing.showAfter || now - pumped < timing.pumpEvery) return;
    pumped = now;
    text.SetCaption(name + ": " + std::string(step) + " " +
                    std::to_string(static_cast<int>(fraction * 100)) + "%");
    // Past this step the new molecule is in the store and there is nothing left to cancel.
    if (step == fileio::kLastReadStep) cancel.SetEnabled(false);
    text.Show();
    cancel.Show();
    pump();
  };
  progress.stopRequested = [&stop] { return stop; };
  const ui::BusyScope busy(ui::LangText("reading the file", "ファイルの読み込み"));
  return openAsCurrentFile(path, progress);
}

}  // namespace mainwindow
