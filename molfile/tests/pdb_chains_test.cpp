#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/read_input.h"
#include "molfile/element_names.h"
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
TEST(PdbChainsTest, ChainsEndWhereTheFileEndsThem) {
  const struct {
    const char* label;
    std::string text;
    std::vector<int> ends;     // read
    std::vector<int> written;  // the TER records written back
  } cases[] = {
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
  const ElementNames& names = builtInElementNames();
  for (const auto& c : cases) {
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

}  // namespace
}  // namespace molfile
