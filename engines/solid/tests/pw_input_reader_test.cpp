/*
 * Checks how pw.x input text becomes a cell and atoms in Å, a species list and two keyword memos.
 * Small texts are written into the fixture's folder and read along one of two paths: readPwinFile
 * returns a PwInput value, while ReadPwin puts its result into the model store, m_memos and
 * QESpecies. pwinReadResult lies between them, since its record reaches the memos and QESpecies
 * only through storeReadResult. The order of QESpecies then decides IndexConvTable, and a refused
 * file must leave the stored molecule as it was.
 */
#include "engines/solid/pw_input_reader.h"

#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <string>
#include <vector>

#include "engines/solid/forms/pwin_import.h"
#include "engines/solid/pw_output_reader.h"
#include "engines/solid/tests/solid_fixture.h"
#include "model/parse_error.h"

namespace solid {
namespace {

using testing::SolidTest;
using testing::thrownBy;

class PwInputReaderTest : public SolidTest {
 protected:
  // The reader takes a path, not text, so the text goes through in.pwin, which each call
  // overwrites.
  PwInput read(const std::string& text) {
    const std::string file = (m_dir / "in.pwin").string();
    writeFile(file, text);
    return readPwinFile(file);
  }
};

// Two lines long, and the line numbers expected in the refusal cases count on that. It is a plain
// char pointer, so joining it to a literal with + needs the std::string around it.
const char* const kSpecies = "ATOMIC_SPECIES\nSi 28.085 Si.pz-vbc.UPF\n";

TEST_F(PwInputReaderTest, ReadsCellsAndUnits) {
  const double bohr = kAngstromPerBohr;
  struct Case {
    const char* label;
    std::string text;
    TVector3 a;      // first cell vector, Å
    TVector3 atom2;  // second atom, Å
  };
  // Appended behind ATOMIC_POSITIONS, so crystal and alat positions can be converted only once the
  // later cell is known: 0.5 of the 4 Å edge gives x = 2 Å.
  const std::string cubic = "CELL_PARAMETERS {angstrom}\n4 0 0\n0 4 0\n0 0 4\n";
  // Each case pairs a position unit with a source of the length scale. Without celldm, alat is the
  // length of the first cell vector, so 0.25 becomes 0.25 * 4 = 1 Å. In the wrapped case -0.25
  // moves to 0.75 of the 10 bohr edge, and the three numbers after the coordinates must not
  // disturb them.
  const Case cases[] = {
      {"alat positions with celldm",
       "ibrav = 1, celldm(1) = 10.2,\nnat=2, ntyp=1,\n" + std::string(kSpecies) +
           "ATOMIC_POSITIONS {alat}\nSi 0 0 0\nSi 0.5 0 0\n",
       {10.2 * bohr, 0, 0},
       {0.5 * 10.2 * bohr, 0, 0}},
      {"Fortran exponent and parenthesised units",
       "ibrav = 0\nnat = 2\nntyp = 1\n" + std::string(kSpecies) +
           "ATOMIC_POSITIONS (bohr)\nSi 0 0 0\nSi 1.0d-3 2.0D0 0\nCELL_PARAMETERS (angstrom)\n4 0 "
           "0\n0 4 0\n0 0 4\n",
       {4, 0, 0},
       {1e-3 * bohr, 2 * bohr, 0}},
      {"crystal positions in a CELL_PARAMETERS cell",
       "ibrav=0\nnat=2\nntyp=1\n" + std::string(kSpecies) +
           "ATOMIC_POSITIONS {crystal}\nSi 0 0 0\nSi 0.5 0 0\n" + cubic,
       {4, 0, 0},
       {2, 0, 0}},
      {"alat positions take the first cell vector",
       "ibrav=0\nnat=2\nntyp=1\n" + std::string(kSpecies) +
           "ATOMIC_POSITIONS {alat}\nSi 0 0 0\nSi 0.5 0.25 0\n" + cubic,
       {4, 0, 0},
       {2, 1, 0}},
      {"crystal positions with celldm are wrapped",
       "ibrav = 1\ncelldm(1) = 10.0\nnat = 2\nntyp = 1\n" + std::string(kSpecies) +
           "ATOMIC_POSITIONS {crystal}\nSi 0 0 0\nSi -0.25 0 0 0 0 1\n",
       {10 * bohr, 0, 0},
       {0.75 * 10 * bohr, 0, 0}},
      {"ibrav 0 with an alat cell",
       "ibrav = 0, celldm(1) = 2.0\nnat = 2\nntyp = 1\n" + std::string(kSpecies) +
           "ATOMIC_POSITIONS {bohr}\nSi 0 0 0\nSi 1 0 0\nCELL_PARAMETERS {alat}\n1 0 0\n0 1 0\n0 0 "
           "1\n",
       {2 * bohr, 0, 0},
       {bohr, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const PwInput in = read(c.text);
    // Stops the test on a wrong count, because atoms[1] is read below.
    ASSERT_EQ(in.molecule.atoms.size(), 2u);
    const auto& v = in.molecule.cell.vectors[0];
    // The norm of the difference covers all three components with one tolerance.
    EXPECT_NEAR((TVector3{v[0], v[1], v[2]} - c.a).Norm(), 0, 1e-9);
    const auto& p = in.molecule.atoms[1];
    EXPECT_NEAR((TVector3{p.x, p.y, p.z} - c.atom2).Norm(), 0, 1e-9);
    EXPECT_EQ(p.element, 14);
    EXPECT_TRUE(in.molecule.cell.set);
  }
}

// Guards the orientation as well as the shape: for ibrav 2 the axes are a/2 times (-1, 0, 1), (0,
// 1, 1) and (-1, 1, 0). A cell turned to put its first vector along x would keep the lengths but
// fail the component checks.
TEST_F(PwInputReaderTest, Ibrav2KeepsPwAxesForCellAndAtoms) {
  const PwInput in =
      read("ibrav = 2, celldm(1) = 10.2,\nnat = 2\nntyp = 1\n" + std::string(kSpecies) +
           "ATOMIC_POSITIONS {crystal}\nSi 0 0 0\nSi 0.25 0.25 0.25\nK_POINTS {gamma}\n");
  const double a = 10.2 * kAngstromPerBohr;
  const auto& cell = in.molecule.cell.vectors;
  EXPECT_NEAR(cell[0][0], -a / 2, 1e-9);
  EXPECT_NEAR(cell[0][2], a / 2, 1e-9);
  const TVector3 v1{cell[0][0], cell[0][1], cell[0][2]};
  // Two components of a/2 give a length of a * sqrt(1/4 + 1/4) = a/√2.
  EXPECT_NEAR(v1.Norm(), a / std::sqrt(2.0), 1e-9);
  // (1/4, 1/4, 1/4) of the fcc axes is (-a/4, a/4, a/4): inside the cell the file names.
  EXPECT_NEAR(in.molecule.atoms[1].x, -a / 4, 1e-9);
  EXPECT_NEAR(in.molecule.atoms[1].y, a / 4, 1e-9);
}

TEST_F(PwInputReaderTest, KeepsTheMemosAndTheSpecies) {
  // The comma inside the quoted outdir belongs to the value, while the commas outside separate
  // keywords that share a line.
  const std::string text =
      "&control\n  outdir = './a,b',\n/\n&system\n  ibrav = 1, celldm(1) = 5,\n"
      "  nat = 1, ntyp = 1,\n/\n" +
      std::string(kSpecies) +
      "ATOMIC_POSITIONS {bohr}\nSi 0 0 0\nK_POINTS {automatic}\n2 2 2 0 0 0\n";
  writeFile(m_dir / "m.pwin", text);
  ReadPwin((m_dir / "m.pwin").string());
  // text1 is what stands before ATOMIC_SPECIES, with each \n turned into \r\n; text2 below is what
  // follows the atoms, converted alike.
  EXPECT_EQ(m_memos.text1,
            "&control\r\n  outdir = './a,b',\r\n/\r\n&system\r\n  ibrav = 1, celldm(1) = 5,\r\n"
            "  nat = 1, ntyp = 1,\r\n/\r\n");
  EXPECT_EQ(m_memos.text2, "K_POINTS {automatic}\r\n2 2 2 0 0 0\r\n");
  EXPECT_EQ(QESpecies, (std::vector<std::string>{"Si"}));
  EXPECT_EQ(model::Store().AtomCount, 1);
  EXPECT_TRUE(model::MDCellSet);
  // Nothing follows the atoms here, and text2 then holds the literal "(invalid)" instead of being
  // empty.
  writeFile(m_dir / "n.pwin", "ibrav = 1, celldm(1) = 5,\nnat = 1, ntyp = 1,\n" +
                                  std::string(kSpecies) + "ATOMIC_POSITIONS {bohr}\nSi 0 0 0\n");
  EXPECT_EQ(readPwinFile((m_dir / "n.pwin").string()).text2, "(invalid)");
}

// The format table's readers return what a read leaves for the window as records and change
// nothing of the process; File > Open's commit then puts them where the window keeps them.
TEST_F(PwInputReaderTest, TheReadersReturnRecordsTheWindowsCommitStores) {
  const std::string pwin = std::string(QV_TEST_DATA_DIR) + "/si_relax.pwin";
  const std::string pwout = std::string(QV_TEST_DATA_DIR) + "/si_relax.pwout";
  // Markers in the window's state: a reader that wrote there itself would replace them before
  // storeReadResult runs.
  m_memos.text1 = "kept";
  QESpecies = {"kept"};
  md::SizeTrajectory(1, 1);

  const fileio::FormatReadResult input = pwinReadResult(pwin);
  // The pointer form of any_cast gives null on another type instead of throwing, and it points
  // into input, which has to outlive it.
  const auto* keywords = std::any_cast<PwinKeywords>(&input.output);
  ASSERT_NE(keywords, nullptr);
  EXPECT_EQ(keywords->species, (std::vector<std::string>{"Si"}));
  // rfind with start 0 can match only at the beginning, so a result of 0 means "starts with".
  EXPECT_EQ(keywords->text1.rfind("&control\r\n", 0), 0u) << keywords->text1;
  EXPECT_EQ(keywords->text2.rfind("K_POINTS", 0), 0u) << keywords->text2;
  const fileio::FormatReadResult output = pwoutReadResult(pwout);
  const auto* frames = std::any_cast<PwOutput>(&output.output);
  ASSERT_NE(frames, nullptr);
  ASSERT_GT(frames->frames.size(), 2u);
  EXPECT_EQ(m_memos.text1, "kept");
  EXPECT_EQ(QESpecies, (std::vector<std::string>{"kept"}));
  EXPECT_EQ(md::TrajCoord.size(), 1u);

  fileio::storeReadResult(input);
  EXPECT_EQ(m_memos.text1, keywords->text1);
  EXPECT_EQ(m_memos.text2, keywords->text2);
  EXPECT_EQ(QESpecies, keywords->species);
  fileio::storeReadResult(output);
  // Entry 0 of the record's frames is unused, so the stored trajectory is one shorter.
  ASSERT_EQ(md::TrajCoord.size(), frames->frames.size() - 1);
  EXPECT_EQ(md::TrajCoord.back(), frames->frames.back().position);
}

// The table leads from the species-grouped order back to the molecule's, counting from 1 with
// entry 0 unused. With O, Si, O, Si and the species Si, O, the grouped atoms are numbers 2, 4, 1,
// 3.
TEST_F(PwInputReaderTest, IndexTableGroupsBySpecies) {
  fileio::MoleculeData m;
  for (const char* symbol : {"O", "Si", "O", "Si"}) {
    fileio::MoleculeAtom a;
    a.symbol = symbol;
    m.atoms.push_back(a);
  }
  // An empty table means failure: a label listed twice would take its atoms twice, and an atom of
  // no species would have no place. A species without atoms adds no entry and is accepted.
  const struct {
    const char* label;
    std::vector<std::string> species;
    std::vector<int> table;
  } cases[] = {
      {"grouped by species", {"Si", "O"}, {0, 2, 4, 1, 3}},
      {"a label listed twice", {"Si", "Si", "O"}, {}},
      {"an atom of no species", {"Si"}, {}},
      {"a species without atoms", {"Si", "O", "C"}, {0, 2, 4, 1, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(speciesOrderTable(c.species, m), c.table);
  }
  QESpecies = {"Si", "O"};
  ASSERT_EQ(thrownBy([&] { TQE::SetIndexConvTable(m); }), "");
  EXPECT_EQ(IndexConvTable, (std::vector<int>{0, 2, 4, 1, 3}));
  QESpecies = {"Si", "Si", "O"};
  EXPECT_EQ(thrownBy([&] { TQE::SetIndexConvTable(m); }),
            "ERROR: failed to construct IndexConvTable");
  // An empty species list has its own message, spelled with a small i, unlike that of a table that
  // could not be built.
  QESpecies.clear();
  EXPECT_EQ(thrownBy([&] { TQE::SetIndexConvTable(m); }),
            "ERROR: failed to construct indexConvTable");
}

TEST_F(PwInputReaderTest, RefusesBrokenInputsNamingFileAndLine) {
  const std::string good_head = "ibrav = 0\nnat = 2\nntyp = 1\n";
  const std::string cell = "CELL_PARAMETERS {bohr}\n4 0 0\n0 4 0\n0 0 4\n";
  struct Case {
    const char* label;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"no cell", good_head + kSpecies + "ATOMIC_POSITIONS {bohr}\nSi 0 0 0\nSi 1 0 0\n",
       ":8: ERROR: failed to set cell dimensions"},
      {"cell unit",
       good_head + kSpecies +
           "ATOMIC_POSITIONS {bohr}\nSi 0 0 0\nSi 1 0 0\nCELL_PARAMETERS {furlong}\n1 0 0\n0 1 "
           "0\n0 0 1\n",
       ":9: ERROR: unsupported unit for CELL_PARAMETERS"},
      {"short cell row",
       good_head + kSpecies +
           "ATOMIC_POSITIONS {bohr}\nSi 0 0 0\nSi 1 0 0\nCELL_PARAMETERS {bohr}\n1 0\n0 1 0\n0 0 "
           "1\n",
       ":10: ERROR: unsupported format for CELL_PARAMETERS"},
      {"no nat", "ibrav = 0\nntyp = 1\n" + std::string(kSpecies) + cell,
       ":8: ERROR: failed to obtain number of atoms"},
      {"position unit", good_head + kSpecies + "ATOMIC_POSITIONS {parsec}\nSi 0 0 0\n" + cell,
       ":6: ERROR: unsupported unit for ATOMIC_POSITIONS"},
      {"short position",
       good_head + kSpecies + "ATOMIC_POSITIONS {bohr}\nSi 0 0\nSi 0 0 0\n" + cell,
       ":7: ERROR: unsupported format for ATOMIC_POSITIONS"},
      {"too few atoms", good_head + kSpecies + cell + "ATOMIC_POSITIONS {bohr}\nSi 0 0 0\n",
       ":11: ERROR: failed to set atomic positions"},
      {"duplicate species",
       "ibrav = 0\nnat = 2\nntyp = 2\nATOMIC_SPECIES\nSi 28 a.UPF\nSi 28 b.UPF\n"
       "ATOMIC_POSITIONS {bohr}\nSi 0 0 0\nSi 1 0 0\n" +
           cell,
       ":6: ERROR: species Si is listed twice in ATOMIC_SPECIES"},
      {"bad celldm", "ibrav = 1\ncelldm(1) = ten\nnat = 1\n",
       ":2: expected a number for celldm(1)"},
  };
  // A molecule already in the store, which has to survive each refused read.
  model::addAtom("C", 6, 1, 2, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    writeFile(m_dir / "bad.pwin", c.text);
    try {
      ReadPwin((m_dir / "bad.pwin").string());
      FAIL() << "read";
    } catch (const model::ParseError& e) {
      // Compares only the start, so the message may go on after the expected part.
      EXPECT_EQ(std::string(e.what()).rfind((m_dir / "bad.pwin").string() + c.message, 0), 0u)
          << e.what();
    }
    EXPECT_EQ(model::Store().AtomCount, 1);
    EXPECT_EQ(model::Store().AtomSymbol[1], "C");
  }
}

}  // namespace
}  // namespace solid
