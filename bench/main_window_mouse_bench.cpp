// The main window's mouse drags on a 5,000-atom peptide (turning the view, panning it and
// moving a marked group, each step turning the stored coordinates and repainting with the
// drag path), and the atom list refilled for 19,998 atoms, near the last size listed in
// full.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "mainwindow/form_main.h"
#include "mainwindow/install.h"
#include "mainwindow/startup.h"
#include "mainwindow/view/tests/golden_molecules.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/store_editing.h"
#include "model/view_frame.h"
#include "platform/instance_lock.h"
#include "ui/application.h"
#include "ui/container_controls.h"
#include "ui/list_controls.h"
#include "ui/menu.h"
#include "ui/std_controls.h"

namespace fs = std::filesystem;

namespace {

// A headless main window on a program folder of its own.
struct Window {
  Window() {
    std::string pattern = (fs::temp_directory_path() / "qv_mouse_bench_XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    root = pattern;
    fs::create_directories(root / "prog");
    fs::copy_file(QV_ELEMENT_FILE, root / "prog" / "atoms.xjx");
    platform::InstanceLock::setFolder(root / "locks");
    mainwindow::installQuorvalen();
    model::ResetStore();
    mainwindow::windowState().langNo = 2;
    app = std::make_unique<ui::Application>();
    // 1033 is the English (United States) locale id.
    form = &app->CreateForm<mainwindow::TFormMain>(
        mainwindow::StartOptions{{}, (root / "prog").string(), 1033});
    form->Show();
  }
  ~Window() {
    app.reset();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  fs::path root;
  std::unique_ptr<ui::Application> app;
  mainwindow::TFormMain* form = nullptr;
};

Window& window() {
  static Window w;
  return w;
}

enum Drag { kTurn, kPan, kPartialMove };

void BM_MouseDrag(benchmark::State& state) {
  const auto drag = static_cast<Drag>(state.range(0));
  Window& w = window();
  mainwindow::TFormMain& form = *w.form;
  model::ResetStore();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  model::ResetViewFrame();
  view::testing::buildPeptide(834);  // 5,004 atoms
  model::RegenerateZmatrix();
  form.RefreshAtomList();
  model::MoleculeStore& s = model::Store();
  // The first half of the atoms is the group a partial move drags.
  for (int i = 1; i <= s.AtomCount / 2; ++i) s.AtomWork[i] = 1;
  form.viewGroup.Picture1->userMouseDown(ui::MouseButton::Left, 0, 40, 40);
  int x = 40;
  for (auto _ : state) {
    if (drag == kPan) form.item("Move1").SetChecked(true);
    if (drag == kPartialMove) form.item("movGroup").SetChecked(true);
    // One pixel back and forth: every step is a real move, and the view never drifts far.
    x = x == 40 ? 41 : 40;
    form.viewGroup.Picture1->userMouseMove(0, x, 40);
  }
  form.item("Move1").SetChecked(false);
  form.item("movGroup").SetChecked(false);
  // Ends the drag the mouse-down began, so the next run starts without one.
  form.DragFlag = false;
  state.counters["atoms"] = s.AtomCount;
}
BENCHMARK(BM_MouseDrag)
    ->ArgName("drag")
    ->DenseRange(kTurn, kPartialMove)
    ->Unit(benchmark::kMillisecond);

void BM_RefreshAtomList(benchmark::State& state) {
  Window& w = window();
  model::ResetStore();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  view::testing::buildPeptide(3333);  // 19,998 atoms: one more residue would pass 20,000
  model::MoleculeStore& s = model::Store();
  model::RegenerateZmatrix();
  for (auto _ : state) w.form->RefreshAtomList();
  state.counters["atoms"] = s.AtomCount;
  state.counters["lines"] = w.form->editGroup.List1->Items().Count();
}
BENCHMARK(BM_RefreshAtomList)->Unit(benchmark::kMillisecond);

}  // namespace
