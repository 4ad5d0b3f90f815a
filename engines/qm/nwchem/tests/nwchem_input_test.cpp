/*
 * Checks the way of an NWChem deck in both directions, and the animation made from an optimisation
 * output. Reading goes through nwchemInputResult, which returns a value, and storeReadResult,
 * which puts that value into the global store and KeywordText; SaveGJF goes back from those
 * globals to a file. The rules for tasks, charge and multiplicity are also tested directly on
 * lists of deck lines. Since store and texts are global, a test sets the ones it depends on before
 * it saves or reads.
 */
#include "engines/qm/nwchem/nwchem_input.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/forms/store_inputs.h"
#include "engines/qm/nwchem/forms/nwchem_animation_import.h"
#include "engines/qm/nwchem/nwchem_animation.h"
#include "fileio/animation_source.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/molecule_store.h"
#include "model/parse_error.h"

namespace qm::nwchem {
namespace {

class NWChemInputTest : public fileio::testing::FileioTest {
 protected:
  // Atom numbers start at 1, as in the store, and the result is in Å. Distances are compared
  // instead of coordinates because a Z-matrix fixes the shape of a molecule but not its place or
  // orientation.
  static double distance(int a, int b) {
    const model::MoleculeStore& s = model::Store();
    return std::hypot(s.AtomX[a] - s.AtomX[b], s.AtomY[a] - s.AtomY[b], s.AtomZ[a] - s.AtomZ[b]);
  }
};

TEST_F(NWChemInputTest, DeckOpensWithItsGeometryInTheMolecule) {
  const struct {
    const char* label;
    const char* deck;
    // The deck without its atoms: the geometry block stays as an empty pair of lines that marks
    // where the atoms go, a Z-matrix block vanishes whole, a symmetry line stays, lines end in
    // CRLF, and the three blank lines of the first deck become one.
    const char* keywords;
    double oh;  // Å
    // Stays 0 for a deck without a CHARGE line; a line that is there sets this value and is kept
    // in the keyword text too.
    int charge;
  } cases[] = {
      {"Cartesian in angstroms",
       "start w\ncharge 1\ngeometry units angstrom\n O 0 0 0\n H 0.96 0 0\n H -0.24 0.93 0\nend\n"
       "\n\n\ntask scf\n",
       "start w\r\ncharge 1\r\ngeometry units angstrom\r\nEND\r\n\r\ntask scf\r\n", 0.96, 1},
      {"Cartesian in bohr after a symmetry line",
       "geometry units bohr\n symmetry c1\n O 0 0 0\n H 2 0 0\n H 0 2 0\nend\ntask scf\n",
       "geometry units bohr\r\n symmetry c1\r\nEND\r\ntask scf\r\n", 2 * 0.529177249, 0},
      {"Z-matrix block inside the geometry",
       "geometry\n zmatrix\n  O\n  H 1 0.97\n  H 1 0.97 2 104.5\n end\nend\ntask scf\n",
       "geometry\r\nEND\r\ntask scf\r\n", 0.97, 0},
      {"Z-matrix with variables and ZEND",
       "geometry\n zmatrix\n  O\n  H 1 r\n  H 1 r 2 a\n variables\n  r 0.95\n  a 104.5\n "
       "zend\nend\n",
       "geometry\r\nEND\r\n", 0.95, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    fileio::storeReadResult(nwchemInputResult(m_dir.write("w.nw", c.deck)));
    EXPECT_EQ(KeywordText, c.keywords);
    ASSERT_EQ(model::Store().AtomCount, 3);
    // The bohr deck puts H at 2 bohr from O, and 2 * 0.529177249 = 1.058354 Å must come out; a
    // unit ignored would leave 2.
    EXPECT_NEAR(distance(1, 2), c.oh, 1e-6);
    EXPECT_EQ(model::Store().MolCharge, c.charge);
    EXPECT_EQ(TailText, "");
  }
}

TEST_F(NWChemInputTest, BadDecksChangeNothing) {
  storeWater();
  // A marker text: together with the stored water it shows whether a refused deck has touched the
  // globals.
  KeywordText = "before";
  const struct {
    const char* label;
    const char* deck;
    const char* where;
  } cases[] = {
      {"no geometry", "start\ntask scf\n", "w.nw:2:"},
      {"malformed atom", "geometry\n O 0 0 0\n H 5 0.9\nend\n", "w.nw:3:"},
      {"Z-matrix without the outer END", "geometry\n zmatrix\n  O\n end\ntask scf\n", "w.nw:5:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      // The parse has to throw inside the inner call, before storeReadResult runs; that order is
      // what keeps a bad deck from changing half of the store.
      fileio::storeReadResult(nwchemInputResult(m_dir.write("w.nw", c.deck)));
      ADD_FAILURE() << "no error";
    } catch (const model::ParseError& e) {
      EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
    }
    EXPECT_EQ(model::Store().AtomCount, 3);
    EXPECT_EQ(KeywordText, "before");
  }
}

TEST_F(NWChemInputTest, WhatSaveGJFWritesNWChemRunsAndReadsBack) {
  storeWater();
  KeywordText = "START\r\n\r\nGEOMETRY\r\nEND\r\n\r\nTASK scf energy";
  // TailText is a global that outlives a read, so it is emptied here to keep other text out of the
  // saved deck.
  TailText.clear();
  const std::string path = m_dir.file("w.nw");
  SaveGJF(path, 1);
  fileio::storeReadResult(nwchemInputResult(path));
  // The deck named no charge: the molecule's is written beside its block.
  EXPECT_EQ(KeywordText, "START\r\n\r\ncharge 0\r\nGEOMETRY\r\nEND\r\n\r\nTASK scf energy\r\n");
  ASSERT_EQ(model::Store().AtomCount, 3);
  // 0.9572 Å is the O-H distance of the stored water, which has to survive being written as text
  // and read again.
  EXPECT_NEAR(distance(1, 2), 0.9572, 1e-6);
}

// A deck naming no multiplicity gets the molecule's where the task's module reads it.
TEST_F(NWChemInputTest, ADeckNamingNoMultiplicityGetsTheMolecules) {
  using Lines = std::vector<std::string>;
  const struct {
    const char* label;
    // The deck's lines as the function gets them, without line ends.
    Lines deck;
    // Counts 2S+1, whereas NOPEN counts unpaired electrons, so 9 is written as "nopen 8". Above 1
    // an RHF line cannot stay, because a restricted closed shell has no unpaired electrons; it
    // becomes ROHF.
    int multiplicity;
    // A new line goes in just below the opening of the block the task reads, or in a block made
    // right before the task. A block on one line is split at its semicolons to make room. The
    // continued task shows how lines are joined: the backslash turns into a blank, so "task " with
    // 1 blank, that 1 and the next line's 2 give four blanks before "dft".
    Lines written;
  } cases[] = {
      {"a singlet keeps the deck",
       {"scf", "  rhf", "end", "task scf"},
       1,
       {"scf", "  rhf", "end", "task scf"}},
      {"a multiplicity named stays",
       {"dft", "  mult 4", "end", "task dft"},
       2,
       {"dft", "  mult 4", "end", "task dft"}},
      {"the SCF block's word, RHF made ROHF",
       {"SCF", "  RHF", "END", "TASK scf energy"},
       2,
       {"SCF", "  DOUBLET", "  ROHF", "END", "TASK scf energy"}},
      {"the DFT block's MULT",
       {"dft", "  xc b3lyp", "end", "task dft"},
       3,
       {"dft", "  mult 3", "  xc b3lyp", "end", "task dft"}},
      {"a DFT block made before the task",
       {"basis", "end", "task dft energy"},
       2,
       {"basis", "end", "dft", "  mult 2", "end", "task dft energy"}},
      {"an SCF block with ROHF for an SCF task",
       {"task scf"},
       3,
       {"scf", "  TRIPLET", "  rohf", "end", "task scf"}},
      {"UHF for MP2",
       {"task mp2 energy"},
       2,
       {"scf", "  DOUBLET", "  uhf", "end", "task mp2 energy"}},
      {"NOPEN past OCTET", {"task scf"}, 9, {"scf", "  nopen 8", "  rohf", "end", "task scf"}},
      {"a multiplicity named on a line of statements stays",
       {"dft; mult 4; xc b3lyp; end", "task dft"},
       2,
       {"dft; mult 4; xc b3lyp; end", "task dft"}},
      {"a block of one line gets its multiplicity inside it",
       {"scf; rhf; end # closed", "task scf"},
       2,
       {"scf", "  DOUBLET", " ROHF", " end # closed", "task scf"}},
      {"a task going on in the next line is the task",
       {"dft", "end", "task \\", "  dft energy"},
       3,
       {"dft", "  mult 3", "end", "task    dft energy"}},
      {"a TDDFT block's TRIPLET names no ground state",
       {"tddft", "  triplet", "end", "task tddft"},
       2,
       {"tddft", "  triplet", "end", "dft", "  mult 2", "end", "task tddft"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Whole lists are compared, so the case, indent and comments of lines that needed no change
    // are checked as well.
    EXPECT_EQ(nwchemHeadForMolecule(c.deck, c.multiplicity), c.written);
  }
}

// The tasks of a deck as NWChem reads its statements: a ";" or "#" inside double quotes is text,
// a "#" ends the line's statements, a line ending in "\\" goes on in the next, a TASK inside a
// module block is none.
TEST_F(NWChemInputTest, TasksAreReadByTheDecksStatements) {
  const struct {
    const char* label;
    std::vector<std::string> deck;
    // One name for each task, in deck order: "geometry" until a SET names another, and without the
    // quotes it was given in.
    std::vector<std::string> geometries;
    // 0 stands for a task before which the deck named no multiplicity.
    std::vector<int> multiplicities;
  } cases[] = {
      {"statements on one line",
       {"set geometry dimer; dft; mult 3; end; task dft"},
       {"dimer"},
       {3}},
      {"quoted text", {"title \"a; task dft # b\"", "task scf"}, {"geometry"}, {0}},
      {"a comment", {"scf; doublet; end # task dft", "task scf"}, {"geometry"}, {2}},
      {"a task going on", {"dft \\", "; mult 2; end", "task \\", " dft"}, {"geometry"}, {2}},
      {"two geometries", {"task scf", "set geometry \"b\"", "task scf"}, {"geometry", "b"}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> geometries;
    std::vector<int> multiplicities;
    for (const NwchemTask& task : nwchemTasks(c.deck, 0)) {
      geometries.push_back(task.geometry);
      multiplicities.push_back(task.state.multiplicity);
    }
    // A TASK wrongly read out of a quoted title or a comment would add an entry, so the comparison
    // also checks the number of tasks.
    EXPECT_EQ(geometries, c.geometries);
    EXPECT_EQ(multiplicities, c.multiplicities);
  }
}

// The molecule of a deck has its first task's charge and multiplicity, as the module that task
// runs reads them: the DFT block's MULT, the plane-wave block's, WFN1's open shells in the run's
// database, the SCF block's word.
TEST_F(NWChemInputTest, ADeckOpensWithItsFirstTasksSpinState) {
  const struct {
    const char* label;
    const char* tail;  // after a geometry of one nitrogen atom
    // WFN1's nopen 3 means three unpaired electrons and so multiplicity 4; the later nopen 1 would
    // give 2 and must not win. A charge too large for an integer is read as 0 without an error,
    // and a multiplicity nobody names is 0.
    int charge, multiplicity;
  } cases[] = {
      {"DFT, then another charge",
       "charge 1\ndft\n mult 3\nend\ntask dft\ncharge 0\ndft\n mult 4\nend\ntask dft\n", 1, 3},
      {"plane waves", "nwpw\n mult 4\nend\ntask pspw energy\n", 0, 4},
      {"a charge past any whole number's", "charge 11111111111\ntask scf\n", 0, 0},
      {"WFN1", "set wfn1:nopen 3\ntask wfn1 energy\nset wfn1:nopen 1\ntask wfn1 energy\n", 0, 4},
      {"SCF's word, not the later DFT's",
       "scf\n quartet\nend\ntask scf\ndft\n mult 2\nend\ntask dft\n", 0, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string deck =
        m_dir.write("n.nw", std::string("start\ngeometry\n N 0 0 0\nend\n") + c.tail);
    // The parsed value is examined directly and never stored, so the cases cannot influence one
    // another through the store.
    const fileio::MoleculeData m = nwchemInputResult(deck).molecule;
    EXPECT_EQ(m.charge, c.charge);
    EXPECT_EQ(m.multiplicity, c.multiplicity);
  }
}

// The radical NWChem refused under a deck that named no multiplicity.
TEST_F(NWChemInputTest, SaveAsWritesARadicalsMultiplicity) {
  // OH: nine electrons.
  model::addAtom("O", 8, 0, 0, 0);
  model::addAtom("H", 1, 0.97, 0, 0);
  // Nine electrons leave at least one unpaired, hence a doublet. The multiplicity is a global
  // beside the store, not a field of it.
  model::MolMultiplicity = 2;
  KeywordText = "START\r\n\r\nGEOMETRY\r\nEND\r\n\r\nTASK scf energy";
  TailText.clear();
  const std::string path = m_dir.file("oh.nw");
  SaveGJF(path, 1);
  const std::string text = model::testing::TempDir::read(path);
  // The new block must stand directly before the TASK line, because NWChem runs a task with the
  // settings read up to that point.
  EXPECT_NE(text.find("scf\r\n  DOUBLET\r\n  rohf\r\nend\r\nTASK scf energy"), std::string::npos)
      << text;
}

// One optimisation step as printed: its header and a coordinate block with O at height z and H at
// y = 0.75, so the O-H distance is hypot(0.75, z) and tells the steps apart.
std::string step(int n, double z) {
  return "          Step   " + std::to_string(n) +
         "\n Output coordinates in angstroms\n\n head\n ----\n    1 O 8.0 0.0 0.0 " +
         std::to_string(z) + "\n    2 H 1.0 0.0 0.75 0.0\n\n";
}

TEST_F(NWChemInputTest, AnimationHasAFramePerStep) {
  // Seven Step headers, summaries for steps 0 to 5 (step 5 printed twice, as after
  // convergence): six frames.
  std::string text =
      "============================== echo of input deck ==============================\n"
      "start\ngeometry\n O 0 0 0\nend\ntask scf optimize\n" +
      std::string(80, '=') + "\n";
  for (int n = 0; n < 7; ++n) {
    text += step(n, 0.1 * n);
    // The seventh step gets a header and coordinates but no summary, as in a run that stopped
    // there, and must not become a frame.
    if (n < 6)
      text += "@    " + std::to_string(n) + "     -74.9" + std::to_string(n) + "  0.0D+00  0.0" +
              std::to_string(n) + "  0.01\n";
    // These heading lines start with "@" like the summaries, so the scan has to tell them from a
    // step's numbers.
    if (n == 0) text += "@ Step       Energy      Delta E   Gmax\n@ ---- --------\n";
  }
  // Step 5 comes a second time; counting it again would give seven labels for six frames.
  text += "@    5     -74.95  0.0D+00  0.05  0.01\n      Optimization converged\n";
  const std::string path = m_dir.write("opt.out", text);
  const NWChemAnimationScan scan = scanNWChemAnimation(path);
  EXPECT_EQ(scan.frameLines.size(), 6u);
  ASSERT_EQ(scan.labels.size(), 6u);
  // Labels count from 0, so entry 1 is step 1, whose energy was put together as "-74.9" and "1".
  EXPECT_EQ(scan.labels[1], "Step= 1 Energy= -74.91 Grad= 0.01");
  EXPECT_EQ(scan.result, "Optimization converged");
  EXPECT_EQ(scan.keywordText, "start\r\ngeometry\r\nend\r\ntask scf optimize\r\n");

  ImportNWChemAnimation(path);
  fileio::AnimationSource& source = fileio::animationSource();
  EXPECT_EQ(source.LabelProg, "NWChem Animation");
  EXPECT_EQ(source.nplot, "4");
  EXPECT_TRUE(source.reloadEnabled);
  EXPECT_EQ(KeywordText, scan.keywordText);
  ASSERT_EQ(model::Store().AtomCount, 2);
  // Frames count from 0: frame 3 has z = 0.3, which gives hypot(0.75, 0.3) = 0.8078 Å. Going back
  // to frame 1 afterwards checks that frames can be read in any order.
  source.readFrame(3);
  EXPECT_NEAR(distance(1, 2), std::hypot(0.75, 0.3), 1e-9);
  source.readFrame(1);
  EXPECT_NEAR(distance(1, 2), std::hypot(0.75, 0.1), 1e-9);

  // Without step summaries there are no frames.
  EXPECT_TRUE(scanNWChemAnimation(m_dir.write("s.out", step(0, 0.0))).frameLines.empty());
}

}  // namespace
}  // namespace qm::nwchem
