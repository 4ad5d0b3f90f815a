// Every NWChem deck of the engine's own test corpus read as NWChem reads it: the molecule of its
// first task's geometry, compared with the geometry NWChem printed in the output beside it, or a
// refusal that names the file and line and says why.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "engines/qm/nwchem/nwchem_geometry.h"
#include "engines/qm/nwchem/nwchem_input.h"
#include "fileio/tests/fileio_fixture.h"
#include "fileio/text_fields.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "registry/tests/corpus_files.h"

namespace qm::nwchem {
namespace {

namespace fs = std::filesystem;

// The decks refused, by their path under corpora/nwchem, and what the refusal says: each holds
// no molecule this reader can give, for the reason named.
const std::map<std::string, std::string> kRefused = {
    // Molecular dynamics and QM/MM decks: the system comes from the topology and restart files.
    {"QA/tests/crown/crown_md.nw", "expected a GEOMETRY block, found the end of the file"},
    {"QA/tests/ethanol/ethanol_md.nw", "expected a GEOMETRY block, found the end of the file"},
    {"QA/tests/had/had_md.nw", "expected a GEOMETRY block, found the end of the file"},
    {"QA/tests/myo/myo_md.nw", "expected a GEOMETRY block, found the end of the file"},
    {"QA/tests/na_k/nak_md.nw", "expected a GEOMETRY block, found the end of the file"},
    {"QA/tests/prep/aal.nw", "expected a GEOMETRY block, found the end of the file"},
    {"QA/tests/prep/caa.nw", "expected a GEOMETRY block, found the end of the file"},
    {"QA/tests/qmmm_freq/qmmm_freq.nw", "expected a GEOMETRY block, found the end of the file"},
    {"QA/tests/trypsin/trypsin_md.nw", "expected a GEOMETRY block, found the end of the file"},
    {"QA/tests/water/water_md.nw", "expected a GEOMETRY block, found the end of the file"},
    {"QA/tests/water/waterp_md.nw", "expected a GEOMETRY block, found the end of the file"},
    // A restart from the run database, a test of the task machinery alone, and the DIRDYVTST
    // decks, whose GEOM blocks belong to that module, name no geometry of their own.
    {"QA/tests/dft_hess_rest/dft_hess_rest.nw",
     "expected a GEOMETRY block, found the end of the file"},
    {"QA/tests/testtask/testtask.nw", "expected a GEOMETRY block, found the end of the file"},
    {"QA/tests/h3tr1/h3tr1.nw", "expected a GEOMETRY block, found the end of the file"},
    {"QA/tests/oh3tr3/oh3tr3.nw", "expected a GEOMETRY block, found the end of the file"},
    // The XYZ file its LOAD lines name is not in the corpus.
    {"QA/tests/geom_load_xyz/geom_load_xyz.nw",
     "found \"geom_load_xyz.xyz\" (not beside the deck)"},
};

struct Printed {
  std::vector<int> elements;      // sorted
  std::vector<double> distances;  // every pair's, sorted, Å
};

Printed shapeOf(const std::vector<fileio::MoleculeAtom>& atoms) {
  Printed p;
  for (const fileio::MoleculeAtom& a : atoms) p.elements.push_back(a.element);
  std::sort(p.elements.begin(), p.elements.end());
  for (std::size_t i = 0; i < atoms.size(); ++i)
    for (std::size_t j = i + 1; j < atoms.size(); ++j)
      p.distances.push_back(
          std::hypot(atoms[i].x - atoms[j].x, atoms[i].y - atoms[j].y, atoms[i].z - atoms[j].z));
  std::sort(p.distances.begin(), p.distances.end());
  return p;
}

// Every geometry NWChem printed ("Output coordinates in angstroms" or "in a.u."), as read from
// its table: the number, the tag (one word or two), the charge and x, y, z.
std::vector<std::vector<fileio::MoleculeAtom>> printedGeometries(const fs::path& output) {
  std::vector<std::vector<fileio::MoleculeAtom>> blocks;
  fileio::LineSource in(output.string());
  std::string line;
  while (in.next(line)) {
    if (line.find("Output coordinates in") == std::string::npos) continue;
    const double scale = line.find("in a.u.") != std::string::npos        ? 0.529177249
                         : line.find("in nanometer") != std::string::npos ? 10.0
                         : line.find("in picometer") != std::string::npos ? 0.01
                                                                          : 1.0;
    std::vector<fileio::MoleculeAtom> atoms;
    // The blank line and the two heading lines.
    for (int i = 0; i < 3 && in.next(line); ++i) {
    }
    while (in.next(line)) {
      std::vector<std::string> f = fileio::splitFields(line);
      // A run of groups of processes puts its group's number before each line ("00:").
      if (!f.empty() && f[0].back() == ':') f.erase(f.begin());
      if (f.size() < 6) break;
      fileio::MoleculeAtom a;
      a.element = elementOfNwchemTag(f[1]).first;
      double v[3] = {0, 0, 0};
      for (int k = 0; k < 3; ++k)
        v[k] = model::StrToFloatDotDef(f[f.size() - 3 + static_cast<std::size_t>(k)], 0) * scale;
      a.x = v[0];
      a.y = v[1];
      a.z = v[2];
      atoms.push_back(a);
    }
    blocks.push_back(atoms);
  }
  return blocks;
}

bool sameShape(const Printed& a, const Printed& b) {
  if (a.elements != b.elements || a.distances.size() != b.distances.size()) return false;
  for (std::size_t i = 0; i < a.distances.size(); ++i)
    if (std::abs(a.distances[i] - b.distances[i]) > 2e-3) return false;
  return true;
}

using NWChemDeckCorpusTest = fileio::testing::FileioTest;

TEST_F(NWChemDeckCorpusTest, EveryDeckReadsWithNWChemsAtomsOrIsRefusedWithItsReason) {
  const fs::path corpus = fs::path(registry::test_corpus::engineOutputs()) / "corpora" / "nwchem";
  ASSERT_TRUE(fs::is_directory(corpus))
      << corpus << " is missing: the corpus sits beside the source tree";
  std::vector<fs::path> decks;
  for (const auto& entry : fs::recursive_directory_iterator(corpus))
    if (entry.is_regular_file() && entry.path().extension() == ".nw") decks.push_back(entry.path());
  std::sort(decks.begin(), decks.end());
  ASSERT_FALSE(decks.empty());
  std::set<std::string> named;
  int compared = 0;
  for (const fs::path& deck : decks) {
    const std::string key = fs::relative(deck, corpus).generic_string();
    SCOPED_TRACE(key);
    named.insert(key);
    const auto refused = kRefused.find(key);
    try {
      const fileio::FormatReadResult r = nwchemInputResult(deck.string());
      EXPECT_EQ(refused, kRefused.end()) << "read, yet listed as refused: " << refused->second;
      EXPECT_FALSE(r.molecule.atoms.empty());
      fs::path output = deck;
      output.replace_extension(".out");
      if (!fs::exists(output)) continue;
      const std::vector<std::vector<fileio::MoleculeAtom>> printed = printedGeometries(output);
      // A geometry loaded or printed with NOPRINT leaves none to compare with.
      if (printed.empty()) continue;
      const Printed ours = shapeOf(r.molecule.atoms);
      bool found = false;
      for (const auto& block : printed) found = found || sameShape(ours, shapeOf(block));
      EXPECT_TRUE(found) << r.molecule.atoms.size() << " atoms read; NWChem printed "
                         << printed.front().size() << " first";
      ++compared;
    } catch (const model::ParseError& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind(deck.string() + ":", 0), 0u) << message;
      if (refused == kRefused.end()) {
        ADD_FAILURE() << "refused: " << message;
        continue;
      }
      EXPECT_NE(message.find(refused->second), std::string::npos) << message;
    }
  }
  for (const auto& [key, reason] : kRefused)
    EXPECT_EQ(named.count(key), 1u) << key << " is listed but not in the corpus";
  EXPECT_GT(compared, 0);
}

}  // namespace
}  // namespace qm::nwchem
