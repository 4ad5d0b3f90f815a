// vorlune's shape overlay against RDKit on pairs of congeneric ligands (rdkit-data's CDK2
// set, 3D as given): each ligand's input geometry is overlaid on each other ligand as the
// genetic search's final step does it, and its shape similarity is ranked against RDKit's
// shape Tanimoto similarity (1 - rdShapeHelpers.ShapeTanimotoDist) after RDKit's O3A
// alignment. Prints the Spearman rank correlation and our overlay time per conformer. The
// two shape models differ (RDKit's grid ignores hydrogens), so no agreement is claimed.
// Usage: conformer_shape_overlay_bench [ligands] (default 12: 132 ordered pairs).
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "conformer/forcefield/energy_observer.h"
#include "conformer/forcefield/mmff94.h"
#include "conformer/formats/mdl_format.h"
#include "conformer/model/molecule.h"
#include "conformer/search/conf_ga.h"
#include "conformer/search/install.h"
#include "platform/run_captured.h"

namespace {

const char* kCdk2 = "/usr/share/RDKit/Contrib/Fastcluster/testdata/cdk2.sdf";

// Prints "i j similarity" for every ordered pair (probe i onto reference j) of the first N
// records.
const char* kRdkit = R"(
import sys
from rdkit import Chem
from rdkit.Chem import rdMolAlign, rdShapeHelpers
n = int(sys.argv[2])
mols = [m for m in Chem.SDMolSupplier(sys.argv[1], removeHs=False)][:n]
for i, probe in enumerate(mols):
    for j, ref in enumerate(mols):
        if i == j or probe is None or ref is None:
            continue
        p = Chem.Mol(probe)
        rdMolAlign.GetO3A(p, ref).Align()
        print(i, j, 1.0 - rdShapeHelpers.ShapeTanimotoDist(p, ref))
)";

std::vector<double> ranks(const std::vector<double>& v) {
  std::vector<std::size_t> order(v.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return v[a] < v[b]; });
  std::vector<double> r(v.size());
  for (std::size_t k = 0; k < order.size();) {
    std::size_t e = k;
    while (e + 1 < order.size() && v[order[e + 1]] == v[order[k]]) ++e;
    for (std::size_t t = k; t <= e; ++t) r[order[t]] = 0.5 * double(k + e);
    k = e + 1;
  }
  return r;
}

double pearson(const std::vector<double>& a, const std::vector<double>& b) {
  const double n = double(a.size());
  const double ma = std::accumulate(a.begin(), a.end(), 0.0) / n;
  const double mb = std::accumulate(b.begin(), b.end(), 0.0) / n;
  double sab = 0, saa = 0, sbb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    sab += (a[i] - ma) * (b[i] - mb);
    saa += (a[i] - ma) * (a[i] - ma);
    sbb += (b[i] - mb) * (b[i] - mb);
  }
  return sab / std::sqrt(saa * sbb);
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t count = argc > 1 ? std::stoul(argv[1]) : 12;
  conformer::search::installSearchOperators();
  std::ifstream parameters(std::string(QV_PROGRAM_DIR) + "/MMFF94.mff");
  std::shared_ptr<conformer::forcefield::ForceField> ff =
      conformer::forcefield::MMFF94::create(parameters);
  std::ifstream in(kCdk2);
  std::vector<std::shared_ptr<conformer::model::Molecule>> ligands;
  while (ligands.size() < count) {
    std::shared_ptr<conformer::model::Molecule> m(
        conformer::formats::MDLFormat::instance().read(in));
    if (!m) break;
    ligands.push_back(m);
  }
  const auto observe = [&](const std::shared_ptr<conformer::model::Molecule>& m) {
    auto o = ff->createEnergyObserver(m, nullptr);
    if (o && o->getChargeModel()) (void)o->getChargeModel()->setupParameters();
    return o;
  };
  // ours[i][j]: ligand i overlaid on ligand j.
  std::vector<std::vector<double>> ours(ligands.size(), std::vector<double>(ligands.size(), -1));
  double seconds = 0.0;
  int overlays = 0;
  for (std::size_t j = 0; j < ligands.size(); ++j) {
    conformer::search::ConfGA ga;
    ga.query = observe(ligands[j]);
    if (!ga.query) continue;
    for (std::size_t i = 0; i < ligands.size(); ++i) {
      if (i == j) continue;
      // A copy, so that the overlay moves none of the shared inputs.
      std::shared_ptr<conformer::model::Molecule> probe =
          conformer::model::copyMolecule(ligands[i].get());
      ga.observer = observe(probe);
      if (!ga.observer || !ga.setup()) continue;
      double shape = 0.0, charge = 0.0;
      const auto start = bench::Clock::now();
      ga.alignToQuery(&shape, &charge, *ga.templateGenome);
      seconds += bench::secondsSince(start);
      ++overlays;
      const double self = conformer::search::selfOverlap(ga.moleculeAtomGaussians);
      ours[i][j] = 2.0 * shape / (self + ga.querySelfOverlap);
    }
  }
  const auto rdkit =
      platform::runCaptured("/usr/bin/python3", {"-c", kRdkit, kCdk2, std::to_string(count)});
  if (rdkit.exitCode != 0) {
    std::cerr << "RDKit failed: " << rdkit.err << "\n";
    return 1;
  }
  std::vector<double> a, b;
  std::istringstream lines(rdkit.out);
  std::size_t i = 0, j = 0;
  double similarity = 0.0;
  while (lines >> i >> j >> similarity)
    if (i < ours.size() && j < ours.size() && ours[i][j] >= 0.0) {
      a.push_back(ours[i][j]);
      b.push_back(similarity);
    }
  std::cout << "CDK2 ligands: " << ligands.size() << ", pairs compared: " << a.size() << "\n"
            << "Spearman rank correlation with RDKit's O3A + shape Tanimoto: "
            << pearson(ranks(a), ranks(b)) << "\n"
            << "our overlay: " << 1000.0 * seconds / std::max(overlays, 1) << " ms per conformer ("
            << overlays << " overlays)\n";
  return 0;
}
