#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/read_input.h"
#include "molfile/chains.h"
#include "molfile/element_names.h"
#include "molfile/mol2_format.h"
#include "molfile/pdb_format.h"

namespace molfile {
namespace {

std::string atomLine(const char* record, int serial, const char* name, const char* residue,
                     const char* chain, int number, const char* element) {
  char line[96];
  std::snprintf(line, sizeof line,
                "%-6s%5d %-4s %3s %1s%4d    %8.3f%8.3f%8.3f  1.00  0.00          %2s\n", record,
                serial, name, residue, chain, number, 1.5 * serial, 0.0, 0.0, element);
  return line;
}

// The atoms (1-based) after which the chain ends.
std::vector<int> chainEnds(const model::MoleculeData& m) {
  std::vector<int> ends;
  for (std::size_t i = 0; i < m.atoms.size(); ++i)
    if (m.atoms[i].chainEnds) ends.push_back(static_cast<int>(i) + 1);
  return ends;
}

// The atoms (1-based) the TER records of a text follow.
std::vector<int> terAfter(const std::string& text) {
  std::vector<int> ends;
  int atoms = 0;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end - start);
    if (line.rfind("ATOM  ", 0) == 0 || line.rfind("HETATM", 0) == 0) ++atoms;
    if (line.rfind("TER", 0) == 0) ends.push_back(atoms);
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return ends;
}

// A TER record, a change of chain ID and a gap in the residue numbers each end a chain: read,
// written back with a TER there and read again, the molecule's chains are the file's. Hetero
// groups (a ligand, waters) keep their own, after their chain's TER.
struct ChainCase {
  const char* label;
  std::string text;
  std::vector<int> ends;     // read
  std::vector<int> written;  // the TER records written back
};

const std::vector<ChainCase>& chainCases() {
  static const std::vector<ChainCase> cases = {
      {"two chains with TER",
       atomLine("ATOM", 1, "CA", "ALA", "A", 1, "C") +
           atomLine("ATOM", 2, "CA", "GLY", "A", 2, "C") + "TER\n" +
           atomLine("ATOM", 3, "CA", "ALA", "B", 1, "C") +
           atomLine("ATOM", 4, "CA", "GLY", "B", 2, "C") + "TER\nEND\n",
       {2, 4},
       {2, 4}},
      {"TER between parts of one chain ID",
       atomLine("ATOM", 1, "CA", "ALA", "A", 1, "C") +
           atomLine("ATOM", 2, "CA", "GLY", "A", 2, "C") + "TER\n" +
           atomLine("ATOM", 3, "CA", "ALA", "A", 3, "C") + "END\n",
       {2},
       {2, 3}},
      {"a change of chain ID without TER",
       atomLine("ATOM", 1, "CA", "ALA", "A", 1, "C") +
           atomLine("ATOM", 2, "CA", "ALA", "B", 1, "C") + "END\n",
       {1},
       {1, 2}},
      {"a gap in the residue numbers",
       atomLine("ATOM", 1, "CA", "ALA", "A", 10, "C") +
           atomLine("ATOM", 2, "CA", "ALA", "A", 11, "C") +
           atomLine("ATOM", 3, "CA", "ALA", "A", 15, "C") + "END\n",
       {2},
       {2, 3}},
      {"a ligand and waters after the chain",
       atomLine("ATOM", 1, "CA", "ALA", "A", 1, "C") +
           atomLine("ATOM", 2, "CA", "ALA", "A", 2, "C") + "TER\n" +
           atomLine("HETATM", 3, "ZN", "ZN", "A", 101, "ZN") +
           atomLine("HETATM", 4, "O", "HOH", "A", 201, "O") +
           atomLine("HETATM", 5, "O", "HOH", "A", 205, "O") + "END\n",
       {2},
       {2, 5}},
  };
  return cases;
}

TEST(PdbChainsTest, ChainsEndWhereTheFileEndsThem) {
  const ElementNames& names = builtInElementNames();
  for (const ChainCase& c : chainCases()) {
    SCOPED_TRACE(c.label);
    const model::MoleculeData read = readPdbFile(model::ReadInput::ofText("in.pdb", c.text), names);
    EXPECT_EQ(chainEnds(read), c.ends);
    const std::string written = pdbText(read, names);
    EXPECT_EQ(terAfter(written), c.written) << written;
    const model::MoleculeData again =
        readPdbFile(model::ReadInput::ofText("out.pdb", written), names);
    // What was written ends its chains where the first read did, and the last one too.
    std::vector<int> expected = c.ends;
    if (expected.empty() || expected.back() != static_cast<int>(read.atoms.size()))
      expected.push_back(static_cast<int>(read.atoms.size()));
    EXPECT_EQ(chainEnds(again), expected);
  }
}

// The rule as the readers apply it, atom by atom while they read, marks what it marks over
// the whole list, for every kind of residue number text: plain, signed, with an insertion
// letter, past the int range, empty or blank-padded, alone or repeated by the residue's next
// atom, and across chains and hetero groups.
TEST(PdbChainsTest, EndsMarkedWhileReadingAreTheWholeListsEnds) {
  const std::string numbers[] = {
      "1",   "2",          "0012",        "13",         "-1",         "0",  "+1", "-",
      "1A",  "2147483647", "-2147483648", "2147483648", "",           " 5", "6 ", "0x7",
      "1e1", "--2",        "999999999",   "1000000000", "-999999999", "7"};
  for (const std::string& text : numbers) {
    SCOPED_TRACE(text);
    int value = 0;
    const bool integer = model::TryStrToInt(text, value);
    const std::optional<int> read = residueNumberValue(text);
    EXPECT_EQ(read.has_value(), integer);
    EXPECT_EQ(read.value_or(0), integer ? value : 0);
  }
  model::MoleculeData whole;
  whole.hasResidues = true;
  std::vector<model::MoleculeAtom> appended;
  ChainEndMarker marker;
  int k = 0;
  for (const char* chain : {"A", "A", "B"})
    for (const bool hetero : {false, true, false})
      for (const std::string& text : numbers)
        // A residue's atoms: one, or two with the same number.
        for (int atom = 0; atom <= k % 2; ++atom) {
          model::MoleculeAtom a;
          a.chain = chain;
          a.hetero = hetero && ++k % 3 == 0;
          a.residueNumber = text;
          whole.atoms.push_back(a);
          appended.push_back(a);
          marker.appended(appended);
        }
  markChainEnds(whole);
  EXPECT_EQ(appended, whole.atoms);
  EXPECT_GT(chainEnds(whole).size(), 10u);
}

// The chain of each atom and the ends between atoms (the last atom's end says nothing).
struct Chains {
  std::vector<std::string> ids, residues, names;
  std::vector<bool> hetero;
  std::vector<int> ends;
  friend bool operator==(const Chains&, const Chains&) = default;
};

Chains chainsOf(const model::MoleculeData& m) {
  Chains c;
  for (const model::MoleculeAtom& a : m.atoms) {
    c.ids.push_back(a.chain);
    c.residues.push_back(a.residueName + a.residueNumber + a.insertion);
    c.names.push_back(a.atomName);
    c.hetero.push_back(a.hetero);
  }
  c.ends = chainEndAtoms(m);
  return c;
}

// MOL2 says the residues as substructures with their chains, the hetero groups as groups, and
// the chain ends no chain or residue number shows in its comment: each PDB read, written as
// MOL2 and read again, has the same chains, residues and ends.
TEST(Mol2ChainsTest, SubstructuresKeepTheChainsOfAPdbFile) {
  const ElementNames& names = builtInElementNames();
  for (const ChainCase& c : chainCases()) {
    SCOPED_TRACE(c.label);
    const model::MoleculeData read = readPdbFile(model::ReadInput::ofText("in.pdb", c.text), names);
    const std::string text = mol2Text(read, names);
    const model::MoleculeData back =
        readMol2File(model::ReadInput::ofText("out.mol2", text), names);
    EXPECT_TRUE(back.hasResidues);
    EXPECT_EQ(chainsOf(back), chainsOf(read)) << text;
  }
}

// A MOL2 file of another program: the SUBSTRUCTURE section's chains and residue names, a
// residue number after the name (also negative, with an insertion code), a change of chain or
// a gap in the numbers ending a chain; a small molecule's TEMP record and a file without the
// section give no residues.
TEST(Mol2ChainsTest, ReadsTheChainsOfTheSubstructureSection) {
  const std::string atoms =
      "@<TRIPOS>MOLECULE\nt\n 5 0 4 0 0\nPROTEIN\nNO_CHARGES\n\n@<TRIPOS>ATOM\n"
      "  1 N   0.0 0.0 0.0 N.3  1 ALA-1  0.0\n"
      "  2 CA  1.4 0.0 0.0 C.3  1 ALA-1  0.0\n"
      "  3 N   2.8 0.0 0.0 N.3  2 GLY0A  0.0\n"
      "  4 N   9.0 0.0 0.0 N.3  3 SER7   0.0\n"
      "  5 O  12.0 0.0 0.0 O.3  4 HOH301 0.0\n"
      "@<TRIPOS>BOND\n";
  const std::string substructures =
      "@<TRIPOS>SUBSTRUCTURE\n"
      "  1 ALA-1  1 RESIDUE 1 A ALA 1\n"
      "  2 GLY0A  3 RESIDUE 1 A GLY 1\n"
      "  3 SER7   4 RESIDUE 1 A SER 0\n"
      "  4 HOH301 5 GROUP   0 B HOH 0\n";
  const ElementNames& names = builtInElementNames();
  const model::MoleculeData m =
      readMol2File(model::ReadInput::ofText("in.mol2", atoms + substructures), names);
  ASSERT_TRUE(m.hasResidues);
  const Chains c = chainsOf(m);
  EXPECT_EQ(c.ids, (std::vector<std::string>{"A", "A", "A", "A", "B"}));
  EXPECT_EQ(c.residues, (std::vector<std::string>{"ALA-1", "ALA-1", "GLY0A", "SER7", "HOH301"}));
  EXPECT_EQ(c.hetero, (std::vector<bool>{false, false, false, false, true}));
  EXPECT_EQ(c.ends, (std::vector<int>{3, 4})) << "a gap from 0 to 7, then chain B";
  for (const std::string& other :
       {atoms, atoms + "@<TRIPOS>SUBSTRUCTURE\n  1 MOL 1 TEMP 0 **** **** 0 ROOT\n"}) {
    const model::MoleculeData small =
        readMol2File(model::ReadInput::ofText("in.mol2", other), names);
    EXPECT_FALSE(small.hasResidues);
    EXPECT_EQ(small.atoms.at(0).chain, "");
  }
  // A record that names no root atom is refused with its line.
  try {
    (void)readMol2File(
        model::ReadInput::ofText("bad.mol2", atoms + "@<TRIPOS>SUBSTRUCTURE\n  1 ALA-1\n"), names);
    ADD_FAILURE() << "read";
  } catch (const model::ParseError& e) {
    EXPECT_NE(std::string(e.what()).find("bad.mol2:15"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace molfile
