/*
 * Checks how a Q-Chem input is split into keyword text, molecule and tail, and how that result
 * gets into the store. Reading and committing are separate steps: a reader returns a value, and
 * storeReadResult or readMolecule puts it into the store and the keyword texts. The tests
 * therefore look at the store both after a failed read and between a read and its commit. A round
 * trip through SaveGJF checks the writer against the reader, and the last test covers the NWChem
 * writer, which works from values alone.
 */
#include "engines/qm/qchem_input.h"

#include <gtest/gtest.h>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/forms/store_inputs.h"
#include "fileio/central_io.h"
#include "fileio/format_registry.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/molecule_store.h"
#include "model/parse_error.h"
#include "model/paths.h"
#include "model/process_globals.h"

namespace qm {
namespace {

using fileio::MoleculeData;

class QChemInputTest : public fileio::testing::FileioTest {};

// The keyword text runs from the top of the file through the charge line, and the tail is what
// follows the molecule's $end. Line ends become CRLF, and the last one is dropped from both parts.
// In the first case the blank line between $molecule and the charge goes, while the one after $end
// stays at the head of the tail. The title is the first word of the comment, "benzene" out of
// "benzene test run".
TEST_F(QChemInputTest, ReadsTheInputsParts) {
  const struct {
    const char* label;
    const char* text;
    const char* keywords;
    const char* tail;
    const char* title;
    int charge, multiplicity;
    std::size_t atoms;
  } cases[] = {
      {"comment title, blank line before the charge, $rem after the geometry",
       "$comment\nbenzene test run\n$end\n\n$molecule\n\n0 1\nO 0.0 0.0 0.0\nH 0.96 0.0 0.0\n"
       "H -0.24 0.93 0.0\n$end\n\n$rem\n  method hf\n$end\n",
       "$comment\r\nbenzene test run\r\n$end\r\n\r\n$molecule\r\n0 1",
       "\r\n$rem\r\n  method hf\r\n$end", "benzene", 0, 1, 3},
      {"$MOLECULE in upper case, Z-matrix, cation doublet",
       "$rem\n  basis sto-3g\n$end\n$MOLECULE\n1 2\nO\nH 1 0.96\nH 1 0.96 2 104.5\n$end\n",
       "$rem\r\n  basis sto-3g\r\n$end\r\n$MOLECULE\r\n1 2", "", "", 1, 2, 3},
      {"a $comment line with a leading blank is no comment header",
       " $comment\nnot a title\n$molecule\n0 1\nHe 0 0 0\n$end\n",
       " $comment\r\nnot a title\r\n$molecule\r\n0 1", "", "", 0, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const QChemInput q = readQChemInputFile(m_dir.write("q.in", c.text));
    EXPECT_EQ(q.keywords, c.keywords);
    EXPECT_EQ(q.tail, c.tail);
    EXPECT_EQ(q.molecule.title, c.title);
    EXPECT_EQ(q.molecule.charge, c.charge);
    EXPECT_EQ(q.molecule.multiplicity, c.multiplicity);
    // Only the number of atoms is compared, so the Z-matrix case shows that its three rows are
    // read, not where they place the atoms.
    EXPECT_EQ(q.molecule.atoms.size(), c.atoms);
  }
}

TEST_F(QChemInputTest, BadInputNamesTheLineAndChangesNothing) {
  const struct {
    const char* label;
    const char* text;
    const char* where;
  } cases[] = {
      {"no $molecule", "$rem\nmethod hf\n$end\n", "q.in:3:"},
      {"charge no integer", "$molecule\nx 1\nO 0 0 0\n$end\n", "q.in:2:"},
      {"one number only", "$molecule\n0\nO 0 0 0\n$end\n", "q.in:2:"},
      {"truncated before the charge", "$molecule\n", "q.in:1:"},
      {"reference to a later atom", "$molecule\n0 1\nO\nH 5 0.96\n$end\n", "q.in:4:"},
  };
  // Set once, outside the loop: a case that changed the store or the text would fail its own
  // checks below.
  storeWater();
  KeywordText = "before";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      // The argument is evaluated first, so an error thrown while reading means storeReadResult is
      // not entered.
      fileio::storeReadResult(qchemInputResult(m_dir.write("q.in", c.text)));
      ADD_FAILURE() << "no error";
    } catch (const model::ParseError& e) {
      EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
    }
    EXPECT_EQ(model::Store().AtomCount, 3);
    EXPECT_EQ(KeywordText, "before");
  }
}

// The readers give the title the file names, or none: a file without one keeps the title of
// the molecule shown before it, which the read takes from the store only when it commits.
TEST_F(QChemInputTest, InputsWithoutATitleKeepTheShownOne) {
  const struct {
    const char* label;
    const char* file;
    const char* text;
    const char* title;
  } cases[] = {
      {"Q-Chem with a $comment title", "t.in",
       "$comment\nbenzene run\n$end\n$molecule\n0 1\nHe 0 0 0\n$end\n", "benzene"},
      {"Q-Chem without one", "t.in", "$molecule\n0 1\nHe 0 0 0\n$end\n", "shown"},
      {"NWChem, whose title line is the deck's own", "t.nw",
       "title \"helium\"\ngeometry\n He 0 0 0\nend\ntask scf\n", "shown"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The case before this one committed a helium atom and perhaps a title, so the shown molecule
    // is built afresh.
    model::ResetStore();
    storeWater();
    model::Store().MolTitle = "shown";
    const std::string path = m_dir.write(c.file, c.text);
    // The extension picks the reader, .in for Q-Chem and .nw for NWChem.
    const fileio::FormatReadResult read =
        fileio::Formats().find(model::GetExtension(path))->read(path);
    // The table's title is the one expected after the commit. Where that is "shown", the reader
    // itself must return an empty title, since the name comes from the store.
    EXPECT_EQ(read.molecule.title, std::string(c.title) == "shown" ? "" : c.title);
    EXPECT_EQ(model::Store().AtomCount, 3) << "the reader leaves the store alone";
    // This reads the file again and commits it: one helium replaces the three atoms of water.
    ASSERT_TRUE(fileio::readMolecule(path));
    EXPECT_EQ(model::Store().MolTitle, c.title);
    EXPECT_EQ(model::Store().AtomCount, 1);
  }
}

TEST_F(QChemInputTest, WhatSaveGJFWritesReadsBackEqual) {
  storeWater();
  // Charge -1 and multiplicity 2 differ from the usual 0 and 1, so values lost on the way would
  // not pass by chance.
  model::Store().MolCharge = -1;
  model::MolMultiplicity = 2;
  const struct {
    const char* label;
    const char* keywords;
    const char* tail;
    const char* readBack;
  } cases[] = {
      {"head as the reader leaves it", "$comment\r\nwater\r\n$end\r\n$molecule\r\n-1 2",
       "$rem\r\n  method hf\r\n$end", "$comment\r\nwater\r\n$end\r\n$molecule\r\n-1 2"},
      {"head of groups only", "$rem\r\n  method hf\r\n$end\r\n", "",
       "$rem\r\n  method hf\r\n$end\r\n$molecule\r\n-1 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Both texts are set for each case because the commit below replaces them with what the file
    // holds.
    KeywordText = c.keywords;
    TailText = c.tail;
    const std::string path = m_dir.file("w.in");
    // The flag 1 asks for the Cartesian form.
    SaveGJF(path, 1);
    fileio::storeReadResult(qchemInputResult(path));
    // A head that already ends in $molecule and the charge line comes back unchanged, without a
    // second one. A head of other groups gains both lines from the writer, with the store's -1 2.
    EXPECT_EQ(KeywordText, c.readBack);
    EXPECT_EQ(TailText, c.tail);
    EXPECT_EQ(model::Store().AtomCount, 3);
    EXPECT_EQ(model::Store().MolCharge, -1);
    EXPECT_EQ(model::MolMultiplicity, 2);
  }
}

// The block is found in upper or lower case, and its opening line is kept as written, so units and
// options survive while the atoms inside are replaced. A deck without a final line end gets one.
TEST_F(QChemInputTest, NWChemDeckGetsTheAtomsInItsOwnGeometryBlock) {
  const struct {
    const char* label;
    const char* deck;
    const char* expected;
  } cases[] = {
      {"empty block filled", "START\r\nCHARGE 0\r\n\r\nGEOMETRY\r\nEND\r\n\r\nTASK scf energy",
       "START\r\nCHARGE 0\r\n\r\nGEOMETRY\r\n O      0.00000000    0.00000000    0.00000000\r\n"
       " H      0.95720000    0.00000000    0.00000000\r\n"
       " H     -0.24000000    0.92660000    0.00000000\r\nEND\r\n\r\nTASK scf energy\r\n"},
      // Without a CHARGE line NWChem would run the neutral molecule whatever it is.
      {"old atoms replaced, options kept, the charge added",
       "geometry units angstrom\r\n He 0 0 0\r\nend\r\ntask scf",
       "charge 0\r\ngeometry units angstrom\r\n O      0.00000000    0.00000000    0.00000000\r\n"
       " H      0.95720000    0.00000000    0.00000000\r\n"
       " H     -0.24000000    0.92660000    0.00000000\r\nend\r\ntask scf\r\n"},
      {"no block: one before the task, with the charge", "title \"x\"\r\ntask scf energy",
       "title \"x\"\r\ncharge 0\r\ngeometry units angstrom\r\n"
       " O      0.00000000    0.00000000    0.00000000\r\n"
       " H      0.95720000    0.00000000    0.00000000\r\n"
       " H     -0.24000000    0.92660000    0.00000000\r\nend\r\ntask scf energy\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    QmInputSettings s;
    s.head = c.deck;
    const std::string path = m_dir.file("w.nw");
    // The molecule is passed as a value and the deck as the head, so neither the store nor
    // KeywordText has to be set up.
    writeNwchemInput(water(), s, path);
    // The whole file is compared, which also shows that an existing CHARGE line is not followed by
    // a second one.
    EXPECT_EQ(model::testing::TempDir::read(path), c.expected);
  }
}

}  // namespace
}  // namespace qm
