// Checks implicit hydrogens, formal charges and masses against Open Babel's perception of
// the same molecules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "conformer/model/chain.h"
#include "conformer/model/element_data.h"
#include "conformer/model/tests/model_builder.h"
#include "conformer/model/text_parsing.h"
#include "platform/run_captured.h"

using namespace molecule;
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
  return smiles != "[CH3+]" && smiles != "C[C+](C)C";
}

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

struct PeerAtom {
  int element = 0;
  int charge = 0;
  int isotope = -1;
};
struct PeerRecord {
  std::vector<PeerAtom> atoms;
  std::vector<std::array<int, 3>> bonds;  // 0-based atoms and type
};

int field(const std::string& line, std::size_t from, std::size_t width) {
  std::int32_t value = 0;
  const std::string text = line.substr(from, width);
  EXPECT_TRUE(parseIntField(text.begin(), text.end(), &value)) << line;
  return value;
}

// The V2000 records the peer writes: counts, atom block, bond block, CHG and ISO lines.
std::vector<PeerRecord> parseSdf(const std::string& text) {
  std::vector<PeerRecord> records;
  std::istringstream in(text);
  std::string line;
  while (safeGetline(in, line)) {
    if (line.find("V2000") == std::string::npos) continue;
    PeerRecord r;
    const int atoms = field(line, 0, 3), bonds = field(line, 3, 3);
    for (int i = 0; i < atoms && safeGetline(in, line); ++i)
      r.atoms.push_back({getAtomicNumber(trim(line.substr(31, 3))), 0, -1});
    for (int i = 0; i < bonds && safeGetline(in, line); ++i)
      r.bonds.push_back({field(line, 0, 3) - 1, field(line, 3, 3) - 1, field(line, 6, 3)});
    while (safeGetline(in, line) && line != "M  END") {
      const bool charge = line.rfind("M  CHG", 0) == 0, isotope = line.rfind("M  ISO", 0) == 0;
      if (!charge && !isotope) continue;
      const int n = field(line, 6, 3);
      for (int k = 0; k < n; ++k) {
        const int atom = field(line, 9 + 8 * k, 4) - 1;
        const int value = field(line, 13 + 8 * k, 4);
        (charge ? r.atoms[atom].charge : r.atoms[atom].isotope) = value;
      }
    }
    records.push_back(r);
  }
  return records;
}

std::shared_ptr<Molecule> toMolecule(const PeerRecord& r, bool withHydrogens, bool withCharges,
                                     std::vector<int>& peerIndex) {
  auto m = std::make_shared<Molecule>();
  std::vector<Atom*> atoms(r.atoms.size(), nullptr);
  peerIndex.clear();
  for (std::size_t i = 0; i < r.atoms.size(); ++i) {
    const PeerAtom& a = r.atoms[i];
    if (a.element == 1 && a.isotope == -1 && !withHydrogens) continue;
    atoms[i] = m->addAtom(a.element, withCharges ? a.charge : 0, kNotPerceived, a.isotope);
    peerIndex.push_back(static_cast<int>(i));
  }
  for (const auto& b : r.bonds)
    if (atoms[b[0]] && atoms[b[1]]) m->addBond(atoms[b[0]], atoms[b[1]], b[2]);
  return m;
}

}  // namespace

TEST(PeerChemistryTest, AgreesWithOpenBabel) {
  const fs::path obabel = findProgram("obabel");
  ASSERT_FALSE(obabel.empty()) << "obabel is not installed";
  std::string input;
  for (const char* s : kSmiles) input += std::string(s) + "\n";
  const auto sdf = platform::runCaptured(obabel, {"-ismi", "-osdf", "-h"}, input);
  const auto report = platform::runCaptured(obabel, {"-ismi", "-oreport"}, input);
  ASSERT_EQ(sdf.exitCode, 0) << sdf.err;
  const auto records = parseSdf(sdf.out);
  ASSERT_EQ(records.size(), std::size(kSmiles));
  std::vector<double> masses;
  std::istringstream reportLines(report.out);
  std::string line;
  while (safeGetline(reportLines, line))
    if (line.rfind("MASS: ", 0) == 0) {
      double mass = 0;
      ASSERT_TRUE(parseDouble(line.substr(6), &mass)) << line;
      masses.push_back(mass);
    }
  ASSERT_EQ(masses.size(), records.size());

  for (std::size_t k = 0; k < records.size(); ++k) {
    SCOPED_TRACE(kSmiles[k]);
    const PeerRecord& r = records[k];
    std::vector<int> index;
    // Implicit hydrogens of the heavy atoms, with the peer's charges.
    auto heavy = toMolecule(r, false, true, index);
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
    auto full = toMolecule(r, true, false, index);
    double mass = 0;
    for (std::size_t i = 0; i < full->getNumberOfAtoms(); ++i) {
      if (chargeFollowsFromGraph(kSmiles[k])) {
        EXPECT_EQ(full->getAtom(i)->computeFormalCharge(), r.atoms[index[i]].charge)
            << getElementSymbol(full->getAtom(i)->getElement()) << " atom " << index[i] + 1;
      }
      mass += full->getAtom(i)->getMass();
    }
    EXPECT_NEAR(mass, masses[k], 2e-3 * full->getNumberOfAtoms());
  }
}
