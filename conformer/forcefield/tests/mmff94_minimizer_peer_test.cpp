// Our conjugate-gradient minimiser under MMFF94 against RDKit's MMFFOptimizeMolecule on a few
// drug-sized molecules from one shared start, and Open Babel's obenergy re-scoring the
// geometry we reach.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "conformer/forcefield/energy_minimizer.h"
#include "conformer/forcefield/tests/mmff94_fixture.h"
#include "conformer/model/atom.h"
#include "conformer/model/superposition.h"
#include "platform/run_captured.h"

namespace conformer::forcefield {

using namespace conformer::model;
using namespace conformer::formats;

namespace {

// Each molecule is embedded and minimised tightly, then every coordinate is moved by up to
// 0.05 Å, so that both minimisers start in the same basin. The moved geometry goes to
// start.sdf, RDKit's minimum of it to rdkit.sdf, and one line "name converged energy" per
// molecule to stdout (Debian's python3: the one that sees Debian's RDKit).
const char kRdkitMinimiser[] =
    "import sys, random\n"
    "from rdkit import Chem, RDLogger\n"
    "from rdkit.Chem import AllChem\n"
    "from rdkit.Geometry import Point3D\n"
    "RDLogger.DisableLog('rdApp.*')\n"
    "folder = sys.argv[1]\n"
    "start, done = Chem.SDWriter(folder + '/start.sdf'), Chem.SDWriter(folder + '/rdkit.sdf')\n"
    "shake = random.Random(7)\n"
    "for name, smiles in (('aspirin', 'CC(=O)Oc1ccccc1C(=O)O'),\n"
    "                     ('paracetamol', 'CC(=O)Nc1ccc(O)cc1'),\n"
    "                     ('ibuprofen', 'CC(C)Cc1ccc(cc1)C(C)C(=O)O')):\n"
    "    m = Chem.AddHs(Chem.MolFromSmiles(smiles))\n"
    "    AllChem.EmbedMolecule(m, randomSeed=42)\n"
    "    ff = AllChem.MMFFGetMoleculeForceField(m, AllChem.MMFFGetMoleculeProperties(m))\n"
    "    ff.Minimize(maxIts=100000, forceTol=1e-8, energyTol=1e-14)\n"
    "    conf = m.GetConformer()\n"
    "    for i in range(m.GetNumAtoms()):\n"
    "        p = conf.GetAtomPosition(i)\n"
    "        conf.SetAtomPosition(i, Point3D(*(v + shake.uniform(-0.05, 0.05)\n"
    "                                          for v in (p.x, p.y, p.z))))\n"
    "    m.SetProp('_Name', name)\n"
    "    start.write(m)\n"
    "    converged = AllChem.MMFFOptimizeMolecule(m, maxIters=100000) == 0\n"
    "    ff = AllChem.MMFFGetMoleculeForceField(m, AllChem.MMFFGetMoleculeProperties(m))\n"
    "    print(name, int(converged), '%.9f' % ff.CalcEnergy())\n"
    "    done.write(m)\n"
    "start.close(); done.close()\n";

struct RdkitResult {
  bool converged = false;
  double energy = 0.0;
};

std::vector<std::shared_ptr<Molecule>> readAll(const std::filesystem::path& file) {
  std::vector<std::shared_ptr<Molecule>> molecules;
  std::ifstream in(file);
  while (auto read = MDLFormat::instance().read(in))
    molecules.push_back(std::shared_ptr<Molecule>(std::move(read)));
  return molecules;
}

std::vector<Coordinate> positions(const Molecule& m) {
  std::vector<Coordinate> list;
  for (std::size_t i = 0; i < m.getNumberOfAtoms(); ++i)
    list.push_back(m.getAtom(i)->getPosition());
  return list;
}

double rmsd(const Molecule& a, const Molecule& b) {
  const std::vector<Coordinate> pa = positions(a), pb = positions(b);
  const auto at = [](auto* it) { return &**it; };
  return getSuperpositionRmsd(pa.begin(), pa.end(), at, pb.begin(), pb.end(), at);
}

// obenergy's "TOTAL ENERGY = x kcal/mol"; NaN when it has none.
double openBabelTotal(const std::filesystem::path& file) {
  const auto run = platform::runCaptured("/usr/bin/obenergy", {"-ff", "MMFF94", file.string()});
  const auto at = run.out.find("TOTAL ENERGY =");
  if (run.exitCode != 0 || at == std::string::npos) return std::nan("");
  std::istringstream value(run.out.substr(at + 14));
  double v = std::nan("");
  value >> v;
  return v;
}

TEST(MMFF94MinimizerPeerTest, ReachesRDKitsMinimumAndOpenBabelAgreesOnItsEnergy) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("qv_mmff94_minimizer_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto rdkit = platform::runCaptured("/usr/bin/python3", {"-c", kRdkitMinimiser, folder});
  ASSERT_EQ(rdkit.exitCode, 0) << rdkit.err;
  std::map<std::string, RdkitResult> theirs;
  std::istringstream lines(rdkit.out);
  std::string name;
  int converged = 0;
  double energy = 0.0;
  while (lines >> name >> converged >> energy) theirs[name] = {converged != 0, energy};

  const auto starts = readAll(folder / "start.sdf");
  const auto minima = readAll(folder / "rdkit.sdf");
  ASSERT_EQ(starts.size(), theirs.size());
  ASSERT_EQ(minima.size(), theirs.size());
  const auto ff = testing::shippedMMFF94();
  ASSERT_TRUE(ff);
  for (std::size_t k = 0; k < starts.size(); ++k) {
    const std::shared_ptr<Molecule>& m = starts[k];
    SCOPED_TRACE(m->getName());
    const RdkitResult& reference = theirs.at(m->getName());
    EnergyMinimizer minimizer;
    int iterations = 0;
    double ours = 0.0, gradientRms = 0.0;
    ASSERT_TRUE(minimizer.minimize(m, ff, nullptr, false, 1e-12, 1e-4, &iterations, &ours,
                                   &gradientRms, 100000));
    // The energy test ends the run: what is left of the gradient lies along soft modes.
    EXPECT_LE(gradientRms, 1e-3) << iterations << " iterations";
    ASSERT_TRUE(reference.converged);
    const double deviation = rmsd(*m, *minima[k]);
    // Beyond this the two have found different minima, and their energies say nothing.
    ASSERT_LT(deviation, 0.1);
    EXPECT_LT(deviation, 0.01);
    EXPECT_NEAR(ours, reference.energy, 1e-3);

    const auto ourGeometry = folder / (m->getName() + ".sdf");
    {
      std::ofstream out(ourGeometry);
      MDLFormat::instance().write(m.get(), out);
    }
    // Open Babel rounds some parameters and constants otherwise: a few 1e-3 on the total.
    EXPECT_NEAR(openBabelTotal(ourGeometry), ours, 5e-3);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace conformer::forcefield
