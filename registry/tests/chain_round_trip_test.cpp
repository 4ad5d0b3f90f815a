// Save As by every row of the format table that writes, of a two-chain protein with a chain
// that has a gap, a ligand and waters, then File > Open of what was written: a row that says it
// holds chains gives every atom its chain again and ends each chain where the file did; a row
// that does not reads back no chain at all, so the table's flag is what the files hold.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engines/qm/forms/keyword_texts.h"
#include "fileio/central_io.h"
#include "fileio/format_registry.h"
#include "fileio/forms/main_molecule_io.h"
#include "model/store_main_molecule.h"
#include "molfile/chains.h"
#include "registry/tests/engine_heads.h"

namespace registry {
namespace {

namespace fs = std::filesystem;

// A backbone residue (N, CA, C, O) at `x` along its chain, `z` apart from the other chains;
// each segment a chain end starts lies 10 Å further, so no bond is found across an end.
std::string residue(const char* record, int& serial, const char* name, const char* chain,
                    int number, double x, double z) {
  const struct {
    const char* atom;
    double dx, dy;
    const char* element;
  } atoms[] = {{"N", 0, 0, "N"}, {"CA", 1.45, 0, "C"}, {"C", 2.5, 0.9, "C"}, {"O", 2.5, 2.1, "O"}};
  std::string text;
  for (const auto& a : atoms) {
    char line[96];
    std::snprintf(line, sizeof line,
                  "%-6s%5d  %-3s %3s %1s%4d    %8.3f%8.3f%8.3f  1.00  0.00          %2s\n", record,
                  ++serial, a.atom, name, chain, number, x + a.dx, a.dy, z, a.element);
    text += line;
  }
  return text;
}

std::string hetero(int& serial, const char* atom, const char* name, const char* chain, int number,
                   double x, double z, const char* element) {
  char line[96];
  std::snprintf(line, sizeof line,
                "HETATM%5d %-4s %3s %1s%4d    %8.3f%8.3f%8.3f  1.00  0.00          %2s\n", ++serial,
                atom, name, chain, number, x, -6.0, z, element);
  return line;
}

// Chain A in two parts a TER keeps apart (residues 1-2, 3-4), chain B with a gap (1-2, 7-8),
// a zinc ion and two waters of chain A after the chains.
std::string proteinText() {
  int serial = 0;
  std::string text;
  text += residue("ATOM", serial, "ALA", "A", 1, 0.0, 0) +
          residue("ATOM", serial, "GLY", "A", 2, 3.8, 0);
  text += "TER\n";
  text += residue("ATOM", serial, "SER", "A", 3, 17.6, 0) +
          residue("ATOM", serial, "ALA", "A", 4, 21.4, 0);
  text += "TER\n";
  text += residue("ATOM", serial, "GLY", "B", 1, 0.0, 12) +
          residue("ATOM", serial, "SER", "B", 2, 3.8, 12);
  text += residue("ATOM", serial, "ALA", "B", 7, 17.6, 12) +
          residue("ATOM", serial, "GLY", "B", 8, 21.4, 12);
  text += "TER\n";
  text += hetero(serial, "ZN", "ZN", "A", 101, 0, -10, "ZN");
  text += hetero(serial, "O", "HOH", "A", 201, 8, -10, "O");
  text += hetero(serial, "O", "HOH", "A", 202, 16, -10, "O");
  return text + "END\n";
}

struct Chains {
  std::vector<std::string> ids;
  std::vector<int> ends;  // the atoms after which a chain ends, the last one aside
};

Chains openedChains() {
  const fileio::MoleculeData m = fileio::moleculeFromStore();
  Chains c;
  for (const model::MoleculeAtom& a : m.atoms) c.ids.push_back(a.chain);
  c.ends = molfile::chainEndAtoms(m);
  return c;
}

bool anyChain(const Chains& c) {
  for (const std::string& id : c.ids)
    if (!id.empty()) return true;
  return false;
}

class ChainRoundTripTest : public test_engines::KeywordTextsTest {};

TEST_F(ChainRoundTripTest, RowsThatHoldChainsKeepThemAndOnlyThose) {
  const fs::path original = fs::path(m_dir.path()) / "original" / "protein.pdb";
  fs::create_directories(original.parent_path());
  m_dir.write("original/protein.pdb", proteinText());
  ASSERT_TRUE(fileio::readMolecule(original.string()));
  const Chains opened = openedChains();
  ASSERT_EQ(opened.ends, (std::vector<int>{8, 16, 24, 32}))
      << "at the TER inside chain A, after chain A, at the gap of chain B and after chain B";
  int holding = 0;
  for (const fileio::FormatRow& row : fileio::Formats().rows()) {
    if (!row.write || !row.read) continue;
    SCOPED_TRACE(row.id);
    ASSERT_TRUE(fileio::readMolecule(original.string()));
    const auto head = test_engines::engineHeads().find(row.engine);
    qm::KeywordText = head == test_engines::engineHeads().end() ? "" : head->second;
    qm::TailText.clear();
    qm::SaveAsXyz = true;
    const fs::path folder = fs::path(m_dir.path()) / row.id;
    fs::create_directories(folder);
    const fs::path saved = folder / ("protein." + row.extensions.front());
    try {
      fileio::saveMolecule(saved.string());
    } catch (const std::exception& e) {
      // Only a row that holds chains has to take a protein (a pw.x input wants a
      // pseudopotential of each element, a crystal's format a cell).
      if (row.capabilities.holdsChains) ADD_FAILURE() << "not saved: " << e.what();
      continue;
    }
    try {
      ASSERT_TRUE(fileio::readMolecule(saved.string()));
    } catch (const std::exception& e) {
      ADD_FAILURE() << "what Save As wrote does not open: " << e.what();
      continue;
    }
    const Chains back = openedChains();
    EXPECT_EQ(anyChain(back), row.capabilities.holdsChains)
        << model::testing::TempDir::read(saved.string());
    if (!row.capabilities.holdsChains) continue;
    ++holding;
    EXPECT_EQ(back.ids, opened.ids);
    EXPECT_EQ(back.ends, opened.ends) << model::testing::TempDir::read(saved.string());
  }
  EXPECT_GE(holding, 2) << "PDB and MOL2";
}

}  // namespace
}  // namespace registry
