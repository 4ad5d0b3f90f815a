// Times the EEM and SFKEEM charge assignments (matrix fill and solve) on the drug-sized
// template molecules and on one 2,000-atom component, beside Open Babel's EEM on the same
// molecules in the same run: obabel with --partialcharge eem less obabel without it over
// the same file, per molecule. The cubic solve shows on the large component. SFKEEM runs on
// the EEM values copied into its columns (no published set ships). Usage:
// conformer_charge_model_bench [repeats]
// (Open Babel reads 200 x repeats copies of each drug).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/drug_templates.h"
#include "bench/rdkit_timer.h"
#include "bench/scratch_folder.h"
#include "conformer/forcefield/charge_models.h"
#include "conformer/forcefield/energy_observer.h"
#include "conformer/forcefield/mmff94.h"
#include "conformer/formats/mdl_format.h"
#include "conformer/model/eem_charger.h"
#include "conformer/model/molecule.h"
#include "conformer/model/sfkeem_charger.h"
#include "platform/run_captured.h"

namespace {

// A polyethylene-glycol chain of 2,003 atoms, laid flat (embedding it is not what is timed).
const char kChainWriter[] =
    "import sys\n"
    "from rdkit import Chem, RDLogger\n"
    "from rdkit.Chem import AllChem\n"
    "RDLogger.DisableLog('rdApp.*')\n"
    "m = Chem.AddHs(Chem.MolFromSmiles('CO' + 'CCO' * 286))\n"
    "AllChem.Compute2DCoords(m)\n"
    "m.SetProp('_Name', 'peg286')\n"
    "w = Chem.SDWriter(sys.argv[1]); w.write(m); w.close()\n"
    "print(m.GetNumAtoms())\n";

double secondsPerAssignment(const std::shared_ptr<conformer::forcefield::ForceField>& ff,
                            const std::shared_ptr<conformer::model::Molecule>& m,
                            conformer::forcefield::ChargerFactory factory, int repeats) {
  const auto observer = ff->createEnergyObserver(m, factory);
  const auto& model = observer->getChargeModel();
  model->compute();
  if (!model->chargesValid()) return -1.0;
  const auto start = bench::Clock::now();
  for (int r = 0; r < repeats; ++r) {
    model->invalidate();
    model->compute();
  }
  return bench::secondsSince(start) / repeats;
}

// Seconds of one obabel run over a file, the best of `runs`.
double obabelSeconds(const std::filesystem::path& file, bool eem, int runs) {
  std::vector<std::string> args = {file.string(), "-omol2", "-O", "/dev/null"};
  if (eem) args.insert(args.end(), {"--partialcharge", "eem"});
  double best = 1e300;
  for (int r = 0; r < runs; ++r) {
    const auto start = bench::Clock::now();
    if (platform::runCaptured("/usr/bin/obabel", args).exitCode != 0) return -1.0;
    best = std::min(best, bench::secondsSince(start));
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::max(1, std::stoi(argv[1])) : 20;
  const auto folder = bench::scratchFolder("qv_charge_model_bench");
  const auto chainFile = folder / "chain.sdf";
  bench::runRdkitTimer(kChainWriter, chainFile, 1);

  std::vector<std::shared_ptr<conformer::model::Molecule>> molecules = readDrugTemplates();
  {
    std::ifstream in(chainFile);
    if (auto chain = conformer::formats::MDLFormat::instance().read(in))
      molecules.push_back(std::move(chain));
  }
  const auto mmff = conformer::forcefield::MMFF94::create(std::string(QV_MMFF94_FILE));
  if (!mmff) {
    std::cerr << "error: cannot read " << QV_MMFF94_FILE << "\n";
    return 1;
  }
  conformer::forcefield::installChargeModels();
  const auto ff = mmff->clone();
  for (const auto& type : ff->getAtomTypes()) {
    static_cast<void>(ff->setSfkeemElectronegativity(type, ff->getEemElectronegativity(type)));
    static_cast<void>(ff->setSfkeemHardness(type, ff->getEemHardness(type)));
  }

  std::cout << "molecule            atoms   EEM ms  SFKEEM ms  obabel EEM ms  obabel/EEM\n";
  for (const auto& m : molecules) {
    const bool large = m->getNumberOfAtoms() > 500;
    const int ours = large ? 1 : repeats * 50;
    const double eem = secondsPerAssignment(ff, m, &conformer::model::EEMCharger::create, ours);
    const double sfkeem =
        secondsPerAssignment(ff, m, &conformer::model::SFKEEMCharger::create, ours);
    // Open Babel reads many copies in one run, so that its start-up and reading, timed
    // without the charges, can be taken off.
    const int copies = large ? 1 : 200 * repeats;
    const auto file = folder / (m->getName() + ".sdf");
    {
      std::ofstream out(file);
      for (int c = 0; c < copies; ++c)
        conformer::formats::MDLFormat::instance().write(m.get(), out);
    }
    const double openBabel =
        (obabelSeconds(file, true, 3) - obabelSeconds(file, false, 3)) / copies;
    std::printf("%-18s %6zu %8.3f %10.3f %14.3f %11.2f\n", m->getName().c_str(),
                m->getNumberOfAtoms(), eem * 1e3, sfkeem * 1e3, openBabel * 1e3, openBabel / eem);
  }
  std::filesystem::remove_all(folder);
  return 0;
}
