// The crystal builder's heavy steps on the window thread: the rebuild after one edit of a
// 100-site crystal in F d -3 m (19,200 images before the duplicates are merged), and the
// proposal of a new cell on the 7 x 7 x 7 cleave block of a 20-atom cell.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "crystal/builder/forms/form_crystal_builder.h"
#include "crystal/builder/forms/frame_crystal_wizard.h"
#include "crystal/builder/forms/frame_reform.h"
#include "model/process_globals.h"
#include "ui/application.h"

namespace {

namespace fs = std::filesystem;
using crystal::builder::TFormCrystalBuilder;

struct Builder {
  Builder() {
    const fs::path dir = fs::temp_directory_path() / "qv_crystal_builder_bench";
    fs::create_directories(dir);
    fs::copy_file(QV_ELEMENT_FILE, dir / "atoms.xjx", fs::copy_options::overwrite_existing);
    model::AppPath = dir.string() + "/";
    form = &app.CreateForm<TFormCrystalBuilder>();
    form->ChangeMode(crystal::SOLID_MODE_CRYSTAL);
  }
  model::TCrystal& crystal() { return form->m_Model.m_Crystal; }
  ui::Application app;
  TFormCrystalBuilder* form = nullptr;
};

void BM_RebuildHundredSitesFd3m(benchmark::State& state) {
  Builder b;
  model::TCrystal& c = b.crystal();
  c.SetConstants(40, 40, 40, 90, 90, 90);
  // Crystal system 7 (cubic), space group 227 (F d -3 m), its first setting.
  c.m_iCS = 7;
  c.m_iSG = 227;
  c.m_iSt = 1;
  c.m_FracAsym.DeleteAll();
  // General positions 1 Å apart or more: 192 images each, 19,200 before merging.
  for (int i = 0; i < 100; ++i)
    c.m_FracAsym.Add(
        model::TAtom::Create(6, 0.02 + 0.03 * (i % 10), 0.01 + 0.027 * (i / 10), 0.013));
  for (auto _ : state) {
    c.m_FracAsym.Item(0).m_position.x += 1e-4;  // the edit
    b.form->m_Model.RebuildAtomsBonds();
    benchmark::DoNotOptimize(b.form->m_Model.m_Atoms.GetCount());
  }
  state.counters["atoms"] = b.form->m_Model.m_Atoms.GetCount();
}
BENCHMARK(BM_RebuildHundredSitesFd3m)->Unit(benchmark::kMillisecond);

void BM_ProposeCellOnCleaveBlock(benchmark::State& state) {
  Builder b;
  model::TCrystal& c = b.crystal();
  c.SetConstants(8, 9, 10, 90, 90, 90);
  c.m_FracAsym.DeleteAll();
  for (int i = 0; i < 20; ++i)
    c.m_FracAsym.Add(model::TAtom::Create(i % 2 == 0 ? 14 : 8, 0.05 * i,
                                          0.37 * i - static_cast<int>(0.37 * i),
                                          0.53 * i - static_cast<int>(0.53 * i)));
  b.form->MenuItemCleavePlaneClick();
  crystal::builder::TFrameReform& reform = *b.form->m_FrameCrystalWizard->FrameReform;
  for (auto _ : state) {
    reform.SelectDefault();
    benchmark::DoNotOptimize(b.form->m_Model.m_bReformSetC);
  }
  state.counters["atoms"] = c.m_CartSymm.GetCount();
}
BENCHMARK(BM_ProposeCellOnCleaveBlock)->Unit(benchmark::kMillisecond);

}  // namespace
