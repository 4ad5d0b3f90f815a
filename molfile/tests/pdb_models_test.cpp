#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "model/read_input.h"
#include "molfile/element_names.h"
#include "molfile/pdb_format.h"

namespace molfile {
namespace {

// A million atoms read are a million of these records: their fields leave no padding between
// them, and a field more is a choice made here.
static_assert(sizeof(model::MoleculeAtom) == 136);

const char* const kTwoFiles =
    "HETATM    1  N   NH4 A   1      10.000   0.000   0.000  1.00  0.00           N1+\n"
    "ATOM      2  CA  GLY B   7      11.000   0.500  -0.250  0.50 12.00      SEG1 C  \n"
    "HETATM    3 CA    CA C   8      12.000   0.000   0.000  1.00  0.00              \n"
    "END\n"
    "HETATM    1  O   HOH A   1       0.000   0.000   0.117  1.00  0.00           O  \n";

// The main program's file reading and the conformer generator's model reading take each atom
// record alike (names, residue fields, charge, the element from the name where columns 77-78
// are blank), and END ends a model in either.
TEST(PdbModelsTest, FileAndModelReadingTakeTheSameAtomRecords) {
  const model::MoleculeData file =
      readPdbFile(model::ReadInput::ofText("in.pdb", kTwoFiles), builtInElementNames());
  std::istringstream in(kTwoFiles);
  PdbModel first;
  PdbFault fault;
  ASSERT_EQ(readPdbModel(in, builtInElementNames(), first, fault), PdbReadResult::model)
      << fault.reason;
  ASSERT_EQ(first.molecule.atoms.size(), 3u);
  EXPECT_EQ(first.molecule.atoms, file.atoms);
  EXPECT_EQ(first.molecule.charge, file.charge);
  EXPECT_EQ(file.atoms[2].element, 20);
  PdbModel second;
  ASSERT_EQ(readPdbModel(in, builtInElementNames(), second, fault), PdbReadResult::model);
  ASSERT_EQ(second.molecule.atoms.size(), 1u);
  EXPECT_EQ(second.molecule.atoms[0].residueName, "HOH");
  EXPECT_EQ(readPdbModel(in, builtInElementNames(), second, fault), PdbReadResult::end);
}

// A title holding a line end would start a record of its own; the generator's layout cuts it.
TEST(PdbModelsTest, TheTitleStaysOneRecordInEitherLayout) {
  model::MoleculeData m;
  m.title = "first\nsecond";
  model::MoleculeAtom c;
  c.element = 6;
  c.symbol = "C";
  m.atoms.push_back(c);
  PdbLayout shortTitle;
  shortTitle.titleWidth = 8;
  EXPECT_EQ(pdbText(m, builtInElementNames()).substr(0, 23), "COMPND    first second\n");
  EXPECT_EQ(pdbText(m, builtInElementNames(), shortTitle).substr(0, 19), "COMPND    first se\n");
}

// A COMPND record too short to hold a title is passed over, whatever its length; the first
// one that holds one names the molecule.
TEST(PdbModelsTest, ACompndRecordTooShortForATitleGivesNone) {
  const std::string atom =
      "ATOM      1  CA  GLY A   1       0.000   0.000   0.000  1.00  0.00           C  \n";
  const struct {
    std::string records;
    const char* title;
  } cases[] = {{"COMPND\n", ""},
               {"COMPND   \n", ""},
               {"COMPND    \n", ""},
               {"COMPND    \nCOMPND    glycine\n", "glycine"},
               {"COMPND     x \n", "x"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.records);
    const model::MoleculeData m = readPdbFile(
        model::ReadInput::ofText("in.pdb", c.records + atom + "END\n"), builtInElementNames());
    EXPECT_EQ(m.title, c.title);
    EXPECT_EQ(m.atoms.size(), 1u);
  }
}

// A CRYST1 record's figures are read from the same columns by the conformer generator's model
// reading and the trajectory frames, a length of nine characters whole (columns 7-15).
TEST(PdbModelsTest, TheCellIsReadFromItsColumnsByTheModelAndTheFrames) {
  const std::string text =
      "CRYST110000.000   11.500   12.250  90.00 100.00 120.00 P 1           1\n"
      "HETATM    1  O   HOH A   1       0.000   0.000   0.117  1.00  0.00           O  \n"
      "END\n";
  std::istringstream in(text);
  PdbModel model;
  PdbFault fault;
  ASSERT_EQ(readPdbModel(in, builtInElementNames(), model, fault), PdbReadResult::model)
      << fault.reason;
  const std::vector<PdbFrame> frames = readPdbFrames(text, "cell.pdb");
  ASSERT_EQ(frames.size(), 1u);
  ASSERT_TRUE(frames[0].hasBox);
  constexpr double kDegree = 0.017453292519943295;
  EXPECT_EQ(frames[0].lengths, (model::TVector3{10000, 11.5, 12.25}));
  EXPECT_EQ(frames[0].angles, (model::TVector3{90, 100, 120}));
  EXPECT_EQ((model::TVector3{model.figures.a, model.figures.b, model.figures.c}),
            frames[0].lengths);
  EXPECT_DOUBLE_EQ(model.figures.beta, 100 * kDegree);
  EXPECT_DOUBLE_EQ(model.figures.gamma, 120 * kDegree);
  EXPECT_EQ(frames[0].positions, (std::vector<model::TVector3>{{0, 0, 0.117}}));
}

}  // namespace
}  // namespace molfile
