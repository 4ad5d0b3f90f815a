// Times MMFF94 minimisation from one embedded start: our conjugate gradients beside RDKit's
// MMFFOptimizeMolecule, on a drug-sized molecule and a 400-atom chain, with both final
// energies and our iteration count (a count that grows shows an algorithmic regression
// that a time alone hides). Usage: conformer_mmff94_minimizer_bench [repeats].
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/rdkit_timer.h"
#include "conformer/forcefield/energy_minimizer.h"
#include "conformer/forcefield/mmff94.h"
#include "conformer/formats/mdl_format.h"
#include "conformer/model/molecule.h"

namespace {

// RDKit embeds the molecules, writes the starts, and times its minimiser on copies of them.
const char kRdkitTimer[] =
    "import sys, time\n"
    "from rdkit import Chem, RDLogger\n"
    "from rdkit.Chem import AllChem\n"
    "RDLogger.DisableLog('rdApp.*')\n"
    "out, repeats = sys.argv[1], int(sys.argv[2])\n"
    "w = Chem.SDWriter(out)\n"
    "for name, smiles in (('ibuprofen', 'CC(C)Cc1ccc(cc1)C(C)C(=O)O'),\n"
    "                     ('peg57', 'CO' + 'CCO' * 57)):\n"
    "    m = Chem.AddHs(Chem.MolFromSmiles(smiles))\n"
    // A fixed seed: every run minimises from the same start.
    "    AllChem.EmbedMolecule(m, randomSeed=11, useRandomCoords=True)\n"
    "    m.SetProp('_Name', name)\n"
    "    w.write(m)\n"
    "    start = time.perf_counter()\n"
    "    for r in range(repeats):\n"
    // A fresh copy each time, or every repeat after the first would start at the minimum.
    "        c = Chem.Mol(m)\n"
    "        AllChem.MMFFOptimizeMolecule(c, maxIters=10000)\n"
    "    seconds = (time.perf_counter() - start) / repeats\n"
    "    ff = AllChem.MMFFGetMoleculeForceField(c, AllChem.MMFFGetMoleculeProperties(c))\n"
    "    print(name, '%.9f %.6f' % (seconds, ff.CalcEnergy()))\n"
    "w.close()\n";

struct Result {
  double seconds = 0.0;
  double energy = 0.0;
};

std::vector<std::shared_ptr<conformer::model::Molecule>> readAll(
    const std::filesystem::path& file) {
  std::vector<std::shared_ptr<conformer::model::Molecule>> molecules;
  std::ifstream in(file);
  while (auto read = conformer::formats::MDLFormat::instance().read(in))
    molecules.push_back(std::shared_ptr<conformer::model::Molecule>(std::move(read)));
  return molecules;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const int repeats = argc > 1 ? std::max(1, std::stoi(argv[1])) : 3;
    const auto folder = std::filesystem::temp_directory_path() / "qv_mmff94_minimizer_bench";
    const auto sdf = folder / "starts.sdf";
    const std::string measured = bench::runRdkitTimer(kRdkitTimer, sdf, repeats);
    std::map<std::string, Result> theirs;
    std::istringstream lines(measured);
    std::string name;
    Result t;
    while (lines >> name >> t.seconds >> t.energy) theirs[name] = t;

    const auto ff = conformer::forcefield::MMFF94::create(std::string(QV_MMFF94_FILE));
    if (!ff) throw std::runtime_error(std::string("cannot read ") + QV_MMFF94_FILE);
    std::cout << "molecule atoms  ms (RDKit, ratio)  energy kcal/mol (RDKit)  iterations\n";
    const auto count = readAll(sdf).size();
    for (std::size_t k = 0; k < count; ++k) {
      double seconds = 0.0, energy = 0.0;
      int iterations = 0;
      std::shared_ptr<conformer::model::Molecule> m;
      for (int r = 0; r < repeats; ++r) {
        // Read again for each repeat, so each starts from the embedded coordinates RDKit's runs
        // start from.
        m = readAll(sdf).at(k);
        conformer::forcefield::EnergyMinimizer minimizer;
        double gradientRms = 0.0;
        const auto start = bench::Clock::now();
        if (!minimizer.minimize(m, ff, nullptr, false, 1e-12, 1e-4, &iterations, &energy,
                                &gradientRms, 10000))
          throw std::runtime_error("minimisation refused " + m->getName());
        seconds += bench::secondsSince(start);
      }
      seconds /= repeats;
      const Result& other = theirs[m->getName()];
      std::cout << m->getName() << " " << m->getNumberOfAtoms() << "  " << seconds * 1e3 << " ("
                << other.seconds * 1e3 << ", " << seconds / other.seconds << ")  " << energy << " ("
                << other.energy << ")  " << iterations << std::endl;
    }
    std::filesystem::remove_all(folder);
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "error: " << e.what() << "\n";
    return 1;
  }
}
