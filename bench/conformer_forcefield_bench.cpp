// Times what every input molecule pays before its first energy: the observer set-up, whose
// cost is typing by a rule set of a full force field's size (a few hundred recursive
// patterns), and one pass over the non-bonded pairs of a 5,000-atom system, through the
// neighbour grid and over all pairs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/drug_templates.h"
#include "conformer/forcefield/energy_observer.h"
#include "conformer/forcefield/geometric_monitors.h"
#include "conformer/forcefield/tests/test_force_field.h"
#include "conformer/model/atom.h"

namespace {

using conformer::forcefield::AtomRecord;
using conformer::model::Coordinate;

// One type per rule; each rule asks for the atom's degree and a neighbour environment through
// a nested pattern, as the rules of a real force field do.
std::string ruleSetText() {
  const char* elements[] = {"C", "N", "O", "S", "H"};
  const int numbers[] = {6, 7, 8, 16, 1};
  const char* environments[] = {"[#6]", "[#7]", "[#8]",   "[#1]",  "[#6]=[#8]", "[#6]~[#7]",
                                "a",    "[R]",  "[#6]#*", "[#16]", "[#7]~[#8]", "[#6](~[#8])~[#8]"};
  std::ostringstream types, rules;
  int count = 0;
  for (int e = 0; e < 5; ++e)
    for (int degree = 1; degree <= 5; ++degree)
      for (const char* environment : environments) {
        const std::string symbol = std::string(elements[e]) + std::to_string(count++);
        types << "type " << symbol << ' ' << elements[e] << " \"generated\"\n";
        rules << symbol << " \"[#" << numbers[e] << "X" << degree << ";$([#" << numbers[e] << "]~"
              << environment << ")]\"\n";
      }
  types << "type * Xx \"wild card\"\n";
  return types.str() + "[rules]\n" + rules.str();
}

std::shared_ptr<conformer::forcefield::TestForceField> ruleSetForceField() {
  conformer::forcefield::setMonitorFactories();
  auto ff = conformer::forcefield::TestForceField::create();
  ff->setRequiredSections({1});
  std::istringstream in(ruleSetText());
  conformer::forcefield::ForceField::readParameters(in, ff);
  return ff;
}

void BM_ObserverSetUp(benchmark::State& state) {
  const auto ff = ruleSetForceField();
  const auto templates = readDrugTemplates();
  if (templates.empty()) {
    state.SkipWithError("no drug templates");
    return;
  }
  std::size_t next = 0, atoms = 0;
  for (auto _ : state) {
    const auto& m = templates[next++ % templates.size()];
    atoms += m->getNumberOfAtoms();
    benchmark::DoNotOptimize(ff->createEnergyObserver(m));
  }
  std::size_t rules = 0;
  for (const auto& group : ff->getTypingRules()) rules += group.size();
  state.counters["rules"] = static_cast<double>(rules);
  state.counters["atoms/s"] =
      benchmark::Counter(static_cast<double>(atoms), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ObserverSetUp)->Unit(benchmark::kMillisecond);

// 5,000 atoms at about a liquid's density, 0.1 per Å^3.
struct Box {
  std::shared_ptr<conformer::model::Molecule> molecule =
      std::make_shared<conformer::model::Molecule>();
  std::vector<AtomRecord> records;
  Box() {
    const std::size_t n = 5000;
    const double edge = std::cbrt(n / 0.1);
    // A fixed seed: every run times the same box.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> u(0.0, edge);
    for (std::size_t i = 0; i < n; ++i)
      molecule->addAtom(6)->setPosition({u(random), u(random), u(random)});
    records.resize(n);
    for (std::size_t i = 0; i < n; ++i) records[i].atom = molecule->getAtom(i);
  }
};

bool withinFour(const AtomRecord* a, const AtomRecord* b) {
  // A 4 Å cut-off: about 27 partners an atom at this density.
  return distance(a->getCoordinate(), b->getCoordinate()) < 4.0;
}

void BM_NonbondedPairsGrid(benchmark::State& state) {
  Box box;
  conformer::forcefield::NeighbourGrid grid;
  std::size_t pairs = 0;
  for (auto _ : state) {
    if (!grid.build(box.records, &withinFour)) state.SkipWithError("no cell");
    pairs = 0;
    for (const auto& entry : grid.entries) pairs += entry->partners.size();
    benchmark::DoNotOptimize(pairs);
  }
  state.counters["pairs"] = static_cast<double>(pairs);
}
BENCHMARK(BM_NonbondedPairsGrid)->Unit(benchmark::kMillisecond);

void BM_NonbondedPairsAll(benchmark::State& state) {
  Box box;
  std::size_t pairs = 0;
  for (auto _ : state) {
    pairs = 0;
    for (std::size_t i = 0; i < box.records.size(); ++i)
      for (std::size_t j = i + 1; j < box.records.size(); ++j)
        pairs += withinFour(&box.records[i], &box.records[j]);
    benchmark::DoNotOptimize(pairs);
  }
  state.counters["pairs"] = static_cast<double>(pairs);
}
BENCHMARK(BM_NonbondedPairsAll)->Unit(benchmark::kMillisecond);

}  // namespace
