#include "model/undo_redo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "model/messages.h"
#include "model/molecule_arrival.h"
#include "model/molecule_store.h"
#include "model/parse_error.h"
#include "model/process_globals.h"
#include "model/recent_files.h"
#include "model/store_cell.h"
#include "model/store_clean.h"
#include "model/store_editing.h"
#include "model/store_geometry.h"
#include "model/store_hydrogens.h"
#include "model/store_main_molecule.h"
#include "model/store_renumber.h"
#include "model/store_snapshot.h"
#include "store_fixture.h"
#include "temp_dir.h"

namespace model {
namespace {

namespace fs = std::filesystem;

using UndoRedoTest = testing::StoreWithUndoTest;

TEST_F(UndoRedoTest, SnapshotRoundTripIsExact) {
  addAtom("C\t1", 6, 0.1, 1.0 / 3.0, -2.5e-9);
  addAtom("O", 8, 1.2, 0, 0);
  Store().AtomFlagText[2][2] = "A_ALA\\A";
  // An undo after a deletion puts the formal charges back on their atoms.
  Store().AtomFormalCharge[2] = -1;
  Store().AtomPdbTag[2] = {"AB", "C", "A", 2, "0.50", "12.34", "SEG1"};
  addBond(1, 2, 2);
  Store().ViewAngleY = 33.3;
  storeCell({true, {-1.5, 0, 2}, {{{10, 0, 0}, {1.25, 9, 0}, {0, 0, 1.0 / 7.0}}}, {"p", "f", "s"}});
  // Shown corners turned away from the frame the cell is kept in.
  CellCorner[1][1][1] = {0.1, 1.0 / 3.0, -7};
  MonomerBackbone = {2, 1};
  MolMultiplicity = 4;
  // Two sets of their own lengths, one past the molecule's atoms (the count is kept as it is).
  Store().MullikenCount = 2;
  Store().MullikenCharge[1] = 1.0 / 3.0;
  Store().MullikenCharge[2] = -2.5e-9;
  Store().SpinCount = 3;
  Store().SpinDensity[3] = 0.75;
  const StoreSnapshot before = TakeStoreSnapshot();
  ASSERT_TRUE(before.charges);
  EXPECT_EQ(before.charges->spin.size(), 3u);
  WriteStoreSnapshot(before, m_dir.file("snap.xjx"));
  const StoreSnapshot read = ReadStoreSnapshot(m_dir.file("snap.xjx"));
  EXPECT_EQ(read, before);
  EXPECT_EQ(read.arrival.value, before.arrival.value);
  EXPECT_EQ(read.multiplicity, 4);
  storeCell({});
  MonomerBackbone.clear();
  MolMultiplicity = 1;
  ClearCharges();
  m_dir.write("bad.xjx", "quorvalen store snapshot 5\nt\n0\n0\n0\n0\n0\n0\n1\nC\n6\nx\n");
  EXPECT_THROW(ReadStoreSnapshot(m_dir.file("bad.xjx")), ParseError);
}

// Converts to any member's type, so that braces of n of them initialise an aggregate of at
// least n members: the count of a molecule record's fields, for the sweep below to notice one
// added after it was written.
struct UndoAnyField {
  template <class T>
  operator T() const;  // NOLINT(google-explicit-constructor): only ever unevaluated
};

template <class T, class... Fields>
constexpr std::size_t undoFieldCount() {
  if constexpr (requires { T{Fields{}..., UndoAnyField{}}; })
    return undoFieldCount<T, Fields..., UndoAnyField>();
  else
    return sizeof...(Fields);
}

// The molecule a saved file carries (moleculeFromStore): a triplet pair of oxygens as a PDB
// residue, with partial and formal charges, a cell and a backbone, every field away from its
// default so that a change of any one shows.
MoleculeData undoFieldsMolecule() {
  MoleculeData m;
  m.title = "oxygen pair";
  m.charge = -2;
  m.multiplicity = 3;
  for (int i = 0; i < 2; ++i) {
    MoleculeAtom a;
    a.symbol = i == 0 ? "O1" : "O2";
    a.element = 8;
    a.x = 0.25 + i;
    a.y = 1.0 / 3.0;
    a.z = -0.5 * i;
    a.charge = i == 0 ? -0.75 : -1.25;
    a.formalCharge = -1;
    a.atomName = a.symbol;
    a.residueName = "OXY";
    a.residueNumber = "7";
    a.chain = "B";
    a.insertion = "A";
    a.altLoc = "C";
    a.recordGiven = true;
    a.occupancy = "0.50";
    a.bFactor = "12.34";
    a.segment = "SEG1";
    a.lineTail = "charge 7.5";
    m.atoms.push_back(a);
  }
  m.bonds = {{1, 2, 2}};
  m.hasCharges = true;
  m.hasResidues = true;
  m.cell = {true, {-1, 0, 1}, {{{6, 0, 0}, {0.5, 7, 0}, {0, 0, 8}}}, {"p", "f", "p"}};
  m.hasBackbone = true;
  m.backbone = {2, 1};
  return m;
}

// The molecule's values outside the store back at their start, for the tests after.
void undoLeaveNoMolecule() {
  storeMolecule({});
  storeCell({});
  CellCorner = {};
  MonomerBackbone.clear();
  MolMultiplicity = 1;
}

// Every field of the molecule a file read stores and a save writes, changed on its own after
// an undo state: Undo gives back the molecule of the state as a save would write it, field for
// field, and Redo the changed one. A field added to the molecule records fails the count
// until it has its row.
TEST_F(UndoRedoTest, UndoAndRedoGiveBackEveryFieldASavedFileOfTheMoleculeCarries) {
  static_assert(undoFieldCount<MoleculeData>() == 10, "a new molecule field needs its row here");
  static_assert(undoFieldCount<MoleculeAtom>() == 20, "a new atom field needs its row here");
  static_assert(undoFieldCount<MoleculeBond>() == 3, "a new bond field needs its row here");
  static_assert(undoFieldCount<MoleculeCell>() == 4, "a new cell field needs its row here");
  using Change = std::function<void(MoleculeData&)>;
  auto atom = [](std::function<void(MoleculeAtom&)> f) -> Change {
    return [f](MoleculeData& m) { f(m.atoms[1]); };
  };
  const struct {
    const char* field;
    Change change;
  } rows[] = {
      {"title", [](MoleculeData& m) { m.title = "another title"; }},
      {"charge", [](MoleculeData& m) { m.charge = 0; }},
      {"multiplicity", [](MoleculeData& m) { m.multiplicity = 5; }},
      {"atoms", [](MoleculeData& m) { m.atoms.push_back(m.atoms[0]); }},
      {"bonds",
       [](MoleculeData& m) {
         m.bonds = {{2, 1, 1}};
       }},
      {"hasCharges",
       [](MoleculeData& m) {
         m.hasCharges = false;
         for (MoleculeAtom& a : m.atoms) a.charge = 0;
       }},
      {"hasResidues", [](MoleculeData& m) { m.hasResidues = false; }},
      {"cell", [](MoleculeData& m) { m.cell.set = false; }},
      // A molecule without a backbone list leaves the one before in place (the monomer
      // builder's reads): an empty list read is the change.
      {"hasBackbone", [](MoleculeData& m) { m.backbone.clear(); }},
      {"backbone", [](MoleculeData& m) { m.backbone = {1}; }},
      {"atom symbol", atom([](MoleculeAtom& a) { a.symbol = "O9"; })},
      {"atom element", atom([](MoleculeAtom& a) { a.element = 16; })},
      {"atom x", atom([](MoleculeAtom& a) { a.x = 4; })},
      {"atom y", atom([](MoleculeAtom& a) { a.y = 4; })},
      {"atom z", atom([](MoleculeAtom& a) { a.z = 4; })},
      {"atom charge", atom([](MoleculeAtom& a) { a.charge = 0.5; })},
      {"atom formalCharge", atom([](MoleculeAtom& a) { a.formalCharge = 1; })},
      {"atom atomName", atom([](MoleculeAtom& a) { a.atomName = "OX"; })},
      {"atom residueName", atom([](MoleculeAtom& a) { a.residueName = "HOH"; })},
      {"atom residueNumber", atom([](MoleculeAtom& a) { a.residueNumber = "8"; })},
      {"atom chain", atom([](MoleculeAtom& a) { a.chain = "C"; })},
      {"atom hetero", atom([](MoleculeAtom& a) { a.hetero = true; })},
      {"atom insertion", atom([](MoleculeAtom& a) { a.insertion = "B"; })},
      {"atom altLoc", atom([](MoleculeAtom& a) { a.altLoc = "D"; })},
      {"atom recordGiven", atom([](MoleculeAtom& a) { a.recordGiven = false; })},
      {"atom occupancy", atom([](MoleculeAtom& a) { a.occupancy = "1.00"; })},
      {"atom bFactor", atom([](MoleculeAtom& a) { a.bFactor = "0.10"; })},
      {"atom segment", atom([](MoleculeAtom& a) { a.segment = "SEG2"; })},
      {"atom chainEnds", atom([](MoleculeAtom& a) { a.chainEnds = true; })},
      {"atom lineTail", atom([](MoleculeAtom& a) { a.lineTail = "mass 2.014"; })},
      {"bond atom1", [](MoleculeData& m) { m.bonds[0].atom1 = 2; }},
      {"bond atom2", [](MoleculeData& m) { m.bonds[0].atom2 = 1; }},
      {"bond type", [](MoleculeData& m) { m.bonds[0].type = 4; }},
      {"cell origin", [](MoleculeData& m) { m.cell.origin[2] = 2.5; }},
      {"cell vectors", [](MoleculeData& m) { m.cell.vectors[1][0] = -0.5; }},
      {"cell periodic", [](MoleculeData& m) { m.cell.periodic[1] = "p"; }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.field);
    storeMolecule(undoFieldsMolecule());
    const MoleculeData before = moleculeFromStore();
    ASSERT_EQ(before.multiplicity, 3);
    ASSERT_NO_THROW(PushUndo(0));
    MoleculeData changed = undoFieldsMolecule();
    row.change(changed);
    storeMolecule(changed);
    const MoleculeData after = moleculeFromStore();
    ASSERT_NE(after, before) << "the row changes nothing a save writes";
    ASSERT_TRUE(UndoOrRedo(0));
    EXPECT_EQ(moleculeFromStore(), before);
    ASSERT_TRUE(UndoOrRedo(1));
    EXPECT_EQ(moleculeFromStore(), after);
    ClearUndoRedo();
  }
  undoLeaveNoMolecule();
}

// The values the user changes on the molecule on show without reading another, each after an
// undo state: Undo gives back the values of the molecule the state holds.
TEST_F(UndoRedoTest, UndoGivesBackTheMoleculesOwnValuesChangedInPlace) {
  MoleculeStore& s = Store();
  const struct {
    const char* name;
    std::function<void()> change;
  } changes[] = {
      // The Gaussian keywords' import and an output's spin state.
      {"charge and multiplicity", [] { storeChargeAndMultiplicity(2, 3); }},
      {"multiplicity alone", [] { MolMultiplicity = 5; }},
      {"title", [&s] { s.MolTitle = "renamed"; }},
      // A deletion compacts the charge sets with the atoms: the atom it brings back must not
      // take its neighbour's charge.
      {"a deleted atom",
       [] {
         compactAtoms({0, 1, 0, 2});
       }},
      {"charges computed",
       [&s] {
         s.MullikenCount = s.SpinCount = 3;
         for (int i = 1; i <= 3; ++i) s.MullikenCharge[i] = s.SpinDensity[i] = 0.1 * i;
       }},
      {"charges dropped", [] { ClearCharges(); }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.name);
    MoleculeData m;
    for (int i = 0; i < 3; ++i) {
      MoleculeAtom a;
      a.symbol = "C";
      a.element = 6;
      a.x = 1.5 * i;
      a.charge = -0.25 * (i + 1);
      m.atoms.push_back(a);
    }
    m.hasCharges = true;
    m.title = "propane backbone";
    m.multiplicity = 1;
    storeMolecule(m);
    s.EspCount = 2;
    s.EspCharge[1] = 0.5;
    s.EspCharge[2] = -0.5;
    const StoreSnapshot before = TakeStoreSnapshot();
    const MoleculeData saved = moleculeFromStore();
    ASSERT_NO_THROW(PushUndo(0));
    c.change();
    const StoreSnapshot after = TakeStoreSnapshot();
    ASSERT_NE(after, before);
    ASSERT_TRUE(UndoOrRedo(0));
    EXPECT_EQ(TakeStoreSnapshot(), before);
    EXPECT_EQ(moleculeFromStore(), saved);
    EXPECT_EQ(s.EspCount, 2);
    ASSERT_TRUE(UndoOrRedo(1));
    EXPECT_EQ(TakeStoreSnapshot(), after);
    ClearUndoRedo();
  }
  undoLeaveNoMolecule();
}

// A state file of the layout before the multiplicity and the charge sets were kept (as the
// build before them wrote it) still reads, with everything it holds; applied, it keeps the
// multiplicity on show where its atoms can have it and the charge sets on show.
TEST_F(UndoRedoTest, AStateOfTheEarlierLayoutReadsWithEverythingItHolds) {
  storeMolecule(undoFieldsMolecule());
  CellCorner[1][0][1] = {0.1, 1.0 / 3.0, -7};
  const StoreSnapshot now = TakeStoreSnapshot();
  WriteStoreSnapshot(now, m_dir.file("now.xjx"));
  // The earlier layout: the same lines without the multiplicity (the fourth) and the charge
  // sets (the lines after the arrival, which ended the earlier layout).
  std::vector<std::string> lines;
  {
    std::ifstream in(m_dir.file("now.xjx"));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
  }
  ASSERT_EQ(lines[0], "quorvalen store snapshot 6");
  ASSERT_EQ(lines[3], "3");
  // A count line for each of the five sets, and the two user charges.
  ASSERT_TRUE(now.charges);
  const std::size_t sets = 5 + now.charges->user.size();
  std::string earlier = "quorvalen store snapshot 5\n";
  for (std::size_t i = 1; i + sets < lines.size(); ++i)
    if (i != 3) earlier += lines[i] + "\n";
  m_dir.write("earlier.xjx", earlier);
  const StoreSnapshot read = ReadStoreSnapshot(m_dir.file("earlier.xjx"));
  StoreSnapshot expected = now;
  expected.multiplicity = 0;
  expected.charges.reset();
  EXPECT_EQ(read, expected);
  EXPECT_EQ(read.arrival.value, now.arrival.value);

  // Two oxygens of charge -2 (18 electrons) can be a triplet: it stays; a doublet cannot.
  const struct { int shown, applied; } spins[] = {{3, 3}, {1, 1}, {2, 1}};
  for (const auto& spin : spins) {
    storeMolecule({});
    MolMultiplicity = spin.shown;
    Store().MullikenCount = 1;
    ApplyStoreSnapshot(read);
    EXPECT_EQ(MolMultiplicity, spin.applied) << spin.shown;
    EXPECT_EQ(Store().MullikenCount, 1);
    EXPECT_EQ(Store().UserChargeCount, 0);
  }
  undoLeaveNoMolecule();
}

TEST_F(UndoRedoTest, UndoAndRedoRestoreEveryStep) {
  MoleculeStore& s = Store();
  addAtom("C", 6, 0, 0, 0);
  PushUndo(0);
  addAtom("O", 8, 1.2, 0, 0);
  addBond(1, 2, 2);
  PushUndo(0);
  s.AtomX[2] = 5.0;
  EXPECT_EQ(s.UndoCount, 2);
  EXPECT_TRUE(fs::exists(Store().UndoFolder + "/undo_stack1.xjx"));
  EXPECT_TRUE(fs::exists(Store().UndoFolder + "/undo_stack2.xjx"));

  ASSERT_TRUE(UndoOrRedo(0));
  EXPECT_EQ(s.AtomCount, 2);
  EXPECT_DOUBLE_EQ(s.AtomX[2], 1.2);
  EXPECT_EQ(s.BondCount, 1);
  ASSERT_TRUE(UndoOrRedo(0));
  EXPECT_EQ(s.AtomCount, 1);
  EXPECT_EQ(s.BondCount, 0);
  EXPECT_EQ(s.UndoCount, 0);
  EXPECT_EQ(s.RedoCount, 2);
  ASSERT_TRUE(UndoOrRedo(0));  // nothing left: no change
  EXPECT_EQ(s.AtomCount, 1);

  ASSERT_TRUE(UndoOrRedo(1));
  ASSERT_TRUE(UndoOrRedo(1));
  EXPECT_EQ(s.AtomCount, 2);
  EXPECT_DOUBLE_EQ(s.AtomX[2], 5.0);  // the edit made after the last push is back too
  EXPECT_EQ(s.RedoCount, 0);
  EXPECT_EQ(s.UndoCount, 2);

  // A new edit drops the redo states.
  ASSERT_TRUE(UndoOrRedo(0));
  EXPECT_EQ(s.RedoCount, 1);
  PushUndo(0);
  EXPECT_EQ(s.RedoCount, 0);
  EXPECT_FALSE(fs::exists(Store().UndoFolder + "/redo_stack1.xjx"));
}

// The undo state file keeps the cell as it always has: set, then the origin and a, b, c each as
// x, y, z on lines of their own, then the three boundaries.
TEST_F(UndoRedoTest, TheUndoStateWritesTheCellOriginFirstThenEachVector) {
  MoleculeData m;
  MoleculeAtom atom;
  atom.symbol = "O";
  atom.element = 8;
  m.atoms.push_back(atom);
  m.cell = {true,
            {0.125, 0.25, 0.375},
            {{{1.5, 2.5, 3.5}, {4.25, 5.25, 6.25}, {7.75, 8.75, 9.75}}},
            {"p", "f", "s"}};
  storeMolecule(m);
  WriteStoreSnapshot(TakeStoreSnapshot(), m_dir.file("cell.xjx"));
  const std::string text = m_dir.read(m_dir.file("cell.xjx"));
  EXPECT_NE(text.find("\n1\n0.125\n0.25\n0.375\n1.5\n2.5\n3.5\n4.25\n5.25\n6.25\n7.75\n8.75\n"
                      "9.75\np\nf\ns\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(ReadStoreSnapshot(m_dir.file("cell.xjx")).cell, m.cell);
  storeCell({});
}

// Each kind of change to the cell between an undo state and the molecule after it: Undo must
// give back the atoms with the cell they were in, Redo the new ones with theirs.
TEST_F(UndoRedoTest, UndoAndRedoGiveBackTheCellWithItsMolecule) {
  const MoleculeCell box{
      true, {-5, -5, -5}, {{{10, 0, 0}, {0, 10, 0}, {0, 0, 10}}}, {"p", "p", "p"}};
  const MoleculeCell tilted{
      true, {1, 2, 3}, {{{8, 0, 0}, {2, 8, 0}, {0.5, 1, 9}}}, {"p", "f", "p"}};
  auto moleculeIn = [](const MoleculeCell& cell, int atoms) {
    MoleculeData m;
    for (int i = 0; i < atoms; ++i) {
      MoleculeAtom a;
      a.symbol = "O";
      a.element = 8;
      a.x = 1.5 * i;
      m.atoms.push_back(a);
    }
    m.cell = cell;
    return m;
  };
  const struct {
    const char* name;
    MoleculeCell before;
    std::function<void()> change;
  } cases[] = {
      // A file with a cell read over a molecule without one; the reverse.
      {"a cell arrives", {}, [&] { storeMolecule(moleculeIn(box, 3)); }},
      {"the cell goes", box, [&] { storeMolecule(moleculeIn({}, 2)); }},
      // The cell dialog's Apply: the atoms stay, the cell changes.
      {"the cell is edited", box, [&] { storeCell(tilted); }},
      {"the cell is dropped", tilted, [] { MDCellSet = false; }},
      // The view turns the shown corners with the atoms.
      {"the view turns", tilted, [] { RotateAtoms(30, 20, 10); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    storeMolecule(moleculeIn(c.before, 2));
    MonomerBackbone = {1, 2};
    const StoreSnapshot before = TakeStoreSnapshot();
    ASSERT_NO_THROW(PushUndo(0));
    c.change();
    MonomerBackbone = {2};
    const StoreSnapshot after = TakeStoreSnapshot();
    ASSERT_NE(after, before);
    ASSERT_TRUE(UndoOrRedo(0));
    EXPECT_EQ(TakeStoreSnapshot(), before);
    EXPECT_EQ(cellFromStore(), c.before);
    EXPECT_EQ(MonomerBackbone, (std::vector<int>{1, 2}));
    ASSERT_TRUE(UndoOrRedo(1));
    EXPECT_EQ(TakeStoreSnapshot(), after);
    EXPECT_EQ(MonomerBackbone, std::vector<int>{2});
    ClearUndoRedo();
  }
  storeCell({});
  MonomerBackbone.clear();
}

// The eight corner atoms a crystal appends go with their count: deleting them is undone whole,
// and the molecule's own atoms are again those before them.
TEST_F(UndoRedoTest, TheAppendedCornerAtomsComeBackWithTheirCount) {
  MoleculeStore& s = Store();
  addAtom("Na", 11, 0, 0, 0);
  addAtom("Cl", 17, 2.8, 2.8, 2.8);
  for (int i = 0; i < 8; ++i) addAtom("Tv", 0, 5.6 * (i & 1), 5.6 * ((i >> 1) & 1), 5.6 * (i >> 2));
  s.TranslationVectorCount = 3;
  ASSERT_EQ(moleculeAtomCount(), 2);
  PushUndo(0);
  s.AtomCount -= 8;
  s.TranslationVectorCount = 0;
  ASSERT_TRUE(UndoOrRedo(0));
  EXPECT_EQ(s.AtomCount, 10);
  EXPECT_EQ(s.TranslationVectorCount, 3);
  EXPECT_EQ(moleculeAtomCount(), 2);
  EXPECT_DOUBLE_EQ(s.AtomZ[10], 5.6);
  ASSERT_TRUE(UndoOrRedo(1));
  EXPECT_EQ(s.AtomCount, 2);
  EXPECT_EQ(s.TranslationVectorCount, 0);
}

// A state taken before another molecule was read gives back that molecule's arrival, without
// counting as a new replacement (the window's finish of the molecule on show is not redone).
TEST_F(UndoRedoTest, AnUndoAcrossAReadGivesBackTheArrivalOfTheMoleculeItRestores) {
  MoleculeData m;
  m.atoms.resize(2);
  storeMolecule(m);
  const long long first = ShownMoleculeArrival();
  EXPECT_EQ(first, MoleculeReplacements());
  PushUndo(0);
  m.atoms.resize(3);
  storeMolecule(m);
  const long long second = ShownMoleculeArrival();
  ASSERT_NE(second, first);
  ASSERT_TRUE(UndoOrRedo(0));
  EXPECT_EQ(ShownMoleculeArrival(), first);
  EXPECT_EQ(MoleculeReplacements(), second);
  ASSERT_TRUE(UndoOrRedo(1));
  EXPECT_EQ(ShownMoleculeArrival(), second);
}

TEST_F(UndoRedoTest, TheHistoryKeepsItsSettingsAcrossANewMoleculeAndNeedsNoGlobal) {
  EXPECT_EQ(Store().UndoDepth, 50);
  EXPECT_TRUE(UndoRecording());
  // The history's folder is the store's own: the process's scratch folder is not read.
  const std::string stack = StackPath;
  StackPath = m_dir.file("elsewhere");
  addAtom("C", 6, 0, 0, 0);
  PushUndo(0);
  EXPECT_TRUE(fs::exists(Store().UndoFolder + "/undo_stack1.xjx"));
  EXPECT_FALSE(fs::exists(StackPath));
  StackPath = stack;
  const std::string folder = Store().UndoFolder;
  Store().UndoDepth = 7;
  DisableUndo();
  ResetStore();
  EXPECT_EQ(Store().UndoFolder, folder);
  EXPECT_EQ(Store().UndoDepth, 7);
  EXPECT_FALSE(UndoRecording());
  EnableUndo();
  Store().UndoDepth = 50;
}

TEST_F(UndoRedoTest, DepthDisableAndFailures) {
  MoleculeStore& s = Store();
  Store().UndoDepth = 3;
  for (int i = 0; i < 5; ++i) {
    addAtom("C", 6, i, 0, 0);
    PushUndo(0);
  }
  EXPECT_EQ(s.UndoCount, 3);
  EXPECT_FALSE(fs::exists(Store().UndoFolder + "/undo_stack4.xjx"));
  DisableUndo();
  PushUndo(0);
  EXPECT_EQ(s.UndoCount, 3);
  EnableUndo();

  int notified = 0;
  const int id = undoStateHandlers().add([&] { ++notified; });
  std::vector<std::string> shown;
  const int mid = messageHandlers().add([&](const std::string& m) { shown.push_back(m); });
  const std::string goodStack = Store().UndoFolder;
  Store().UndoFolder = m_dir.file("missing_folder");
  try {
    PushUndo(0);
    ADD_FAILURE() << "a state that cannot be written must be reported";
  } catch (const UndoError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("ERROR: failed to save the undo state (", 0), 0u)
        << e.what();
  }
  EXPECT_EQ(s.UndoCount, 3);
  Store().UndoFolder = goodStack;
  fs::remove(Store().UndoFolder + "/undo_stack1.xjx");
  const int atoms = s.AtomCount;
  // The state file is gone: molecule and counts kept, and the failure comes back to be shown.
  const UndoStep step = UndoOrRedo(0);
  EXPECT_FALSE(step);
  EXPECT_EQ(step.failure.rfind("ERROR: failed to read the undo state (", 0), 0u) << step.failure;
  EXPECT_EQ(s.AtomCount, atoms);
  EXPECT_EQ(s.UndoCount, 3);
  // Both failures come back to the caller; neither is shown from here.
  EXPECT_TRUE(shown.empty());
  messageHandlers().remove(mid);

  ClearUndoRedo();
  EXPECT_EQ(s.UndoCount, 0);
  EXPECT_TRUE(fs::is_empty(Store().UndoFolder));
  EXPECT_GE(notified, 1);
  undoStateHandlers().remove(id);
}

// Every edit of the store that takes its own undo step: with a scratch folder that cannot take
// the state, it throws the failure for its caller to show, shows nothing itself and leaves the
// molecule as it was.
TEST_F(UndoRedoTest, EditsStopWithTheUndoFailure) {
  const struct {
    const char* name;
    std::function<void()> edit;
  } edits[] = {
      {"AddOrCycleBond", [] { (void)AddOrCycleBond(1, 2); }},
      {"SetDihedralOfGroup", [] { (void)SetDihedralOfGroup(1, 2, 3, 30.0); }},
      {"ExchangeAtomNumbers", [] { (void)ExchangeAtomNumbers(0, 1, 3); }},
      {"InsertDummyAtom", [] { (void)InsertDummyAtom(); }},
      {"CleanMolecule", [] { (void)CleanMolecule(); }},
      {"CleanMoleculeTilted", [] { (void)CleanMoleculeTilted(); }},
      {"AddHydrogensAll", [] { (void)AddHydrogensAll(); }},
      {"DeleteHydrogens", [] { (void)DeleteHydrogens(); }},
      {"N1AtomH1_C", [] { (void)N1AtomH1_C(); }},
      {"AdjustStructure", [] { (void)AdjustStructure(); }},
  };
  addAtom("C", 6, 0, 0, 0);
  addAtom("C", 6, 1.6, 0, 0);
  addAtom("O", 8, 2.2, 1.1, 0);
  addAtom("H", 1, -0.5, 0.9, 0.2);
  addBond(1, 2, 1);
  addBond(2, 3, 1);
  addBond(1, 4, 1);
  Store().AtomWork[3] = 1;
  Store().CurAtomIndex = 0;
  std::vector<std::string> shown;
  const int mid = messageHandlers().add([&](const std::string& m) { shown.push_back(m); });
  Store().UndoFolder = m_dir.file("missing_folder");
  const StoreSnapshot before = TakeStoreSnapshot();
  for (const auto& e : edits) {
    EXPECT_THROW(e.edit(), UndoError) << e.name;
    EXPECT_EQ(TakeStoreSnapshot(), before) << e.name;
  }
  messageHandlers().remove(mid);
  EXPECT_TRUE(shown.empty());
}

TEST(RecentFilesTest, CaptionPrefixesNumberTheFirstTenForTheKeyboard) {
  EXPECT_EQ(RecentFileCaptionPrefix(1), "&1 ");
  EXPECT_EQ(RecentFileCaptionPrefix(10), "1&0 ");
  EXPECT_EQ(RecentFileCaptionPrefix(15), "15 ");
}

}  // namespace
}  // namespace model
