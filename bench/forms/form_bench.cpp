// Filling a grid and a list view shown through the Qt binding, on the offscreen platform:
// the time should grow linearly with the rows, bracketed by BeginUpdate/EndUpdate or not.
// Also the main program's start with every form created: no window is made for them.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>

#include <filesystem>
#include <string>

#include "mainwindow/form_list.h"
#include "platform/instance_lock.h"
#include "ui/application.h"
#include "ui/form.h"
#include "ui/grid_controls.h"
#include "ui/list_controls.h"
#include "ui/qt/qt_binding.h"
#include "ui/rows.h"

namespace {

QApplication& qtApp() {
  static int argc = 1;
  static char name[] = "form_bench";
  static char* argv[] = {name, nullptr};
  // One application for the whole run: Qt allows one a process.
  static QApplication* instance = [] {
    // Set before the application is made, since Qt picks its platform in the constructor.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return new QApplication(argc, argv);
  }();
  return *instance;
}

const char* const kColumns[] = {"Name", "Value", "Unit"};
const ui::Row kRows[] = {
    {ui::Kind::StringGrid, "StringGrid1", "", {0, 0, 400, 300}},
    {ui::Kind::ListView, "ListView1", "", {400, 0, 400, 300}, "", kColumns},
};

class TFormTables : public ui::Form {
 public:
  TFormTables() : ui::Form("FormTables", "Tables") {
    SetClientSize(800, 300);
    ui::Build(*this, kRows);
    QV_BIND(StringGrid1);
    QV_BIND(ListView1);
    StringGrid1->SetColCount(3);
  }
  ui::StringGrid* StringGrid1 = nullptr;
  ui::ListView* ListView1 = nullptr;
};

// A shown form with a live binding, for one benchmark run.
struct Shown {
  // (qtApp(), app): the comma makes sure Qt exists before the binding does.
  Shown() : binding((qtApp(), app)), form(app.CreateForm<TFormTables>()) { form.Show(); }
  ui::Application app;
  ui::qt::QtBinding binding;
  TFormTables& form;
};

void fillGrid(benchmark::State& state, bool bracketed) {
  Shown shown;
  ui::StringGrid& grid = *shown.form.StringGrid1;
  const int rows = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // Only the filling is timed, not the reset before it.
    state.PauseTiming();
    grid.SetRowCount(1);
    state.ResumeTiming();
    if (bracketed) grid.BeginUpdate();
    // Row 0 is the grid's fixed heading row.
    grid.SetRowCount(rows + 1);
    for (int r = 1; r <= rows; ++r) {
      grid.SetCells(0, r, "atom " + std::to_string(r));
      grid.SetCells(1, r, std::to_string(r * 0.5));
      grid.SetCells(2, r, "Å");
    }
    if (bracketed) grid.EndUpdate();
  }
  state.SetComplexityN(rows);
}

void fillListView(benchmark::State& state, bool bracketed) {
  Shown shown;
  ui::ListView& view = *shown.form.ListView1;
  const int rows = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    view.ClearItems();
    state.ResumeTiming();
    if (bracketed) view.BeginUpdate();
    for (int r = 0; r < rows; ++r)
      view.AddItem("atom " + std::to_string(r), {std::to_string(r * 0.5), "Å"});
    if (bracketed) view.EndUpdate();
  }
  state.SetComplexityN(rows);
}

void BM_FillGrid(benchmark::State& state) {
  fillGrid(state, false);
}
void BM_FillGridBracketed(benchmark::State& state) {
  fillGrid(state, true);
}
void BM_FillListView(benchmark::State& state) {
  fillListView(state, false);
}
void BM_FillListViewBracketed(benchmark::State& state) {
  fillListView(state, true);
}

#define QV_ROWS(bm) \
  BENCHMARK(bm)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity()
QV_ROWS(BM_FillGrid);
QV_ROWS(BM_FillGridBracketed);
QV_ROWS(BM_FillListView);
QV_ROWS(BM_FillListViewBracketed);

// The program block's start: every form created with the binding live, none shown.
void BM_CreateAllForms(benchmark::State& state) {
  qtApp();
  const std::filesystem::path root =
      // A folder of this run's own, so parallel runs share no lock or element file.
      std::filesystem::temp_directory_path() / ("qv_form_bench_" + std::to_string(getpid()));
  const std::filesystem::path program = root / "prog";
  std::filesystem::create_directories(program);
  // The forms read the element table from the program folder.
  std::filesystem::copy_file(QV_ELEMENT_FILE, program / "atoms.xjx",
                             std::filesystem::copy_options::overwrite_existing);
  // The instance lock lies in the run's folder, so a running program cannot block the bench.
  platform::InstanceLock::setFolder(root / "locks");
  int windows = 0;
  for (auto _ : state) {
    ui::Application app;
    ui::qt::QtBinding binding(app);
    // 1033: the English (United States) language id.
    mainwindow::CreateForms(app, mainwindow::StartOptions{{}, program.string(), 1033});
    windows = binding.windowCount();
    state.counters["forms"] = static_cast<double>(app.forms().size());
  }
  state.counters["windows"] = windows;
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_CreateAllForms)->Unit(benchmark::kMillisecond);

}  // namespace
