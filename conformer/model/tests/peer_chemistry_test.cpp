// Checks implicit hydrogens, formal charges and masses against Open Babel's perception of
// the same molecules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "conformer/model/chain.h"
#include "conformer/model/element_data.h"
#include "conformer/model/tests/model_builder.h"
#include "conformer/model/tests/sdf_fixture.h"
#include "conformer/model/text_parsing.h"
#include "platform/run_captured.h"

using namespace conformer::model;
using namespace conformer::model::testing;
namespace fs = std::filesystem;

namespace {

// Charged, hypervalent, aromatic, isotope-labelled and ionic cases.
const char* const kSmiles[] = {
    "C",
    "N",
    "O",
    "[NH4+]",
    "[OH-]",
    "CC(=O)[O-]",
    "OS(=O)(=O)O",
    "OP(=O)(O)O",
    "C[N+](C)(C)C",
    "[BH4-]",
    "CS(=O)C",
    "C=CC#N",
    "ClC(Cl)Cl",
    "[Na+]",
    "[Cl-]",
    "O=C=O",
    "C[S-]",
    "FC(F)(F)F",
    "C[N+](=O)[O-]",
    "c1ccncc1",
    "CC(C)(C)Br",
    "ICI",
    "[13CH4]",
    "[2H]O[2H]",
    "C1CCCCC1",
    "NC(=O)C",
    "C#N",
    "[O-][N+]#N",
    "OCC(O)CO",
    "c1ccc2ccccc2c1",
    "F[B-](F)(F)F",
    "[CH3+]",
    "C[C+](C)C",
    "[NH2-]",
    "B(C)(C)C",
};

// A three-bonded carbon is a carbanion or a carbocation; the graph alone cannot tell, and
// the model takes the anion.
bool chargeFollowsFromGraph(const std::string& smiles) {
  // Only the charge comparison is skipped for these two; their hydrogens and masses are still
  // checked.
  return smiles != "[CH3+]" && smiles != "C[C+](C)C";
}

// Tries the PATH directories in order and returns the first entry that exists, without testing
// whether it can be executed. If PATH is unset or nothing matches, the result is an empty path.
fs::path findProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const fs::path candidate = fs::path(dir) / name;
    if (fs::exists(candidate)) return candidate;
  }
  return {};
}

}  // namespace

TEST(PeerChemistryTest, AgreesWithOpenBabel) {
  const fs::path obabel = findProgram("obabel");
  ASSERT_FALSE(obabel.empty()) << "obabel is not installed";
  std::string input;
  // One molecule per line keeps the output in input order, so record k and mass k belong to
  // kSmiles[k].
  for (const char* s : kSmiles) input += std::string(s) + "\n";
  // The -h option writes hydrogens out as atoms, which lets the loop below count them. Masses come
  // from a second run in the report format.
  const auto sdf = platform::runCaptured(obabel, {"-ismi", "-osdf", "-h"}, input);
  const auto report = platform::runCaptured(obabel, {"-ismi", "-oreport"}, input);
  ASSERT_EQ(sdf.exitCode, 0) << sdf.err;
  std::istringstream sdfText(sdf.out);
  const auto records = readFixtureSdf(sdfText);
  ASSERT_EQ(records.size(), std::size(kSmiles));
  std::vector<double> masses;
  std::istringstream reportLines(report.out);
  std::string line;
  // The prefix is six characters long, so "MASS: 16.04" leaves "16.04" to parse.
  while (safeGetline(reportLines, line))
    if (line.rfind("MASS: ", 0) == 0) {
      double mass = 0;
      ASSERT_TRUE(parseDouble(line.substr(6), &mass)) << line;
      masses.push_back(mass);
    }
  // A mass line that was missed would shift all later masses by one molecule, so the counts must
  // agree before anything is compared.
  ASSERT_EQ(masses.size(), records.size());

  for (std::size_t k = 0; k < records.size(); ++k) {
    SCOPED_TRACE(kSmiles[k]);
    const FixtureRecord& r = records[k];
    std::vector<int> index;
    // Implicit hydrogens of the heavy atoms, with the peer's charges.
    auto heavy = fixtureMolecule(r, false, true, index);
    // index[i] gives the record position of the molecule's atom i. A bond may name that atom at
    // either end, so both ends are tried and b[1 - end] is the partner. Hydrogens with an isotope
    // label are not counted as missing: the oxygen of plain water expects 2, that of the
    // deuterated one 0.
    for (std::size_t i = 0; i < heavy->getNumberOfAtoms(); ++i) {
      const int peer = index[i];
      int hydrogens = 0;
      for (const auto& b : r.bonds)
        for (int end = 0; end < 2; ++end)
          if (b[end] == peer && r.atoms[b[1 - end]].element == 1 &&
              r.atoms[b[1 - end]].isotope == -1)
            ++hydrogens;
      EXPECT_EQ(heavy->getAtom(i)->countMissingHydrogens(), hydrogens)
          << getElementSymbol(heavy->getAtom(i)->getElement()) << " atom " << peer + 1;
    }
    // Formal charges implied by the full structure without any given charge.
    auto full = fixtureMolecule(r, true, false, index);
    double mass = 0;
    for (std::size_t i = 0; i < full->getNumberOfAtoms(); ++i) {
      if (chargeFollowsFromGraph(kSmiles[k])) {
        EXPECT_EQ(full->getAtom(i)->computeFormalCharge(), r.atoms[index[i]].charge)
            << getElementSymbol(full->getAtom(i)->getElement()) << " atom " << index[i] + 1;
      }
      mass += full->getAtom(i)->getMass();
    }
    // The tolerance grows with the atom count because small differences between the atomic masses
    // add up; methane's five atoms allow 0.01.
    EXPECT_NEAR(mass, masses[k], 2e-3 * full->getNumberOfAtoms());
  }
}
