// Expands a 1,000-atom asymmetric unit by every one of the 591 members.
#include <benchmark/benchmark.h>

#include "crystal/spacegroups/international_table.h"

namespace {

// x runs from 0 to 0.999 and y from 0.37 down to 0.0703, so every source atom lies inside the
// cell.
spacegroups::TGroup<spacegroups::TAtom> asymmetricUnit() {
  spacegroups::TGroup<spacegroups::TAtom> atoms;
  for (int i = 0; i < 1000; ++i) {
    spacegroups::TAtom a = spacegroups::TAtom::Create(6 + i % 3, 0.001 * i, 0.37 - 0.0003 * i, 0.5);
    a.m_name = "C" + std::to_string(i);
    a.m_residue = "MOL";
    atoms.Add(a);
  }
  return atoms;
}

void ExpandByEveryMember(benchmark::State& state) {
  const auto source = asymmetricUnit();
  std::int64_t images = 0;
  for (auto _ : state) {
    for (const auto& m : spacegroups::members()) {
      // SpaceGroup expands in place, so each member needs a fresh copy; reusing one group would
      // multiply its size from member to member. The copying is part of the measured time.
      auto atoms = source;
      spacegroups::TInternationalTable::SpaceGroup(m.group, m.setting, atoms);
      images += atoms.GetCount();
      benchmark::DoNotOptimize(atoms);
    }
  }
  state.counters["images"] =
      benchmark::Counter(static_cast<double>(images), benchmark::Counter::kIsRate);
}
BENCHMARK(ExpandByEveryMember)->Unit(benchmark::kMillisecond);

}  // namespace
