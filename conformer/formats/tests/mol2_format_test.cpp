/*
 * Exercises the writing, reading and detection of MOL2 text, together with Sybyl typing and the
 * table of type names. Molecules are built atom by atom, or records are composed as text, and the
 * shared Mol2Format instance turns one into the other, handing its warnings to a sink that gathers
 * them in a list. Some texts also go through the molfile reader and writer, so that the two sides
 * can be compared. Expected messages carry line numbers and so depend on the exact layout of the
 * composed records. Atom indexes in a molecule run from 0, atom numbers in the text from 1.
 */
#include "conformer/formats/mol2_format.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "conformer/formats/mol2_atom_types.h"
#include "conformer/formats/molecule_record.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/codes.h"
#include "conformer/model/molecule.h"
#include "model/read_input.h"
#include "molfile/mol2_format.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

struct Mol2Reading {
  std::vector<std::unique_ptr<Molecule>> molecules;  // up to and including the first null
  std::vector<std::string> messages;
};
Mol2Reading readMol2Text(const std::string& text) {
  Mol2Reading r;
  Mol2Format& format = Mol2Format::instance();
  // The sink refers to the local r, so it may be called only while this function runs.
  const WarningSink sink = [&r](const std::string& m) { r.messages.push_back(m); };
  std::istringstream in(text);
  // Ten reads at most, so a reader that makes no headway in the stream ends in a failed check and
  // not in an endless loop.
  for (int guard = 0; guard < 10; ++guard) {
    r.molecules.push_back(format.read(in, sink));
    // A null comes back for a faulty record as well as at the end of the stream, so a null alone
    // does not stop the loop; it takes a null with the stream failed. This is what lets a test see
    // the sound record that follows a faulty one.
    if (!r.molecules.back() && !in) break;
  }
  return r;
}

// A record with the given atom lines (type and charge columns) and bond lines.
std::string record(const std::string& name, const std::vector<std::string>& atoms,
                   const std::vector<std::string>& bonds, const std::string& extra = "") {
  std::string text = "@<TRIPOS>MOLECULE\n" + name + "\n" + std::to_string(atoms.size()) + " " +
                     std::to_string(bonds.size()) + " 1 0 0\nSMALL\nUSER_CHARGES\n@<TRIPOS>ATOM\n";
  // Atoms lie 1.5 apart along x and are named A1, A2 and so on. The caller's string starts at the
  // type column and may stop there, since whatever follows it is optional.
  for (std::size_t k = 0; k < atoms.size(); ++k)
    text += std::to_string(k + 1) + " A" + std::to_string(k + 1) + " " + std::to_string(1.5 * k) +
            " 0.0 0.0 " + atoms[k] + "\n";
  // The bond heading is written even when there are no bonds, so it counts as a line in each
  // record.
  text += "@<TRIPOS>BOND\n";
  for (std::size_t k = 0; k < bonds.size(); ++k)
    text += std::to_string(k + 1) + " " + bonds[k] + "\n";
  return text + extra;
}

// Builds a molecule through chained calls. The molecule is held by a shared pointer, so copying a
// Built shares it: a chain that starts on a temporary returns a reference to that temporary, and
// the copy taken into a case keeps the molecule alive after the temporary is gone.
struct Built {
  std::shared_ptr<Molecule> m = std::make_shared<Molecule>();
  Built& atom(int element, int charge = 0, const char* name = "") {
    Atom* a = m->addAtom(element, charge);
    a->setName(name);
    return *this;
  }
  // Both ends are indexes from 0 in the order the atoms were added, so an atom must be added
  // before a bond names it.
  Built& bond(int a, int b, int type = SINGLEBOND) {
    m->addBond(m->getAtom(static_cast<std::size_t>(a)), m->getAtom(static_cast<std::size_t>(b)),
               type);
    return *this;
  }
  // Hydrogens go to the end of the atom list, which decides the indexes that the cases use.
  // Formamide has heavy atoms 0 to 2, so hydrogens(0, 1) makes atom 3 and hydrogens(2, 2) makes
  // atoms 4 and 5.
  Built& hydrogens(int a, int count) {
    for (int k = 0; k < count; ++k) {
      m->addAtom(1);
      // The atom just added is the last one, so its index is the count less one.
      bond(a, static_cast<int>(m->getNumberOfAtoms()) - 1);
    }
    return *this;
  }
};

// Acetate, its single-bonded oxygen charged -1.
Built acetate() {
  // Indexes: 0 is the methyl carbon, 1 the carboxylate carbon, 2 the double-bonded oxygen, 3 the
  // charged one, and 4 to 6 the hydrogens.
  return Built()
      .atom(6)
      .atom(6)
      .atom(8)
      .atom(8, -1)
      .bond(0, 1)
      .bond(1, 2, DOUBLEBOND)
      .bond(1, 3)
      .hydrogens(0, 3);
}

// Several cases come in pairs that differ in the one thing that decides the type. Nitrogen beside
// C=O is N.am but beside C=C it is N.pl3; sulfur with two double-bonded oxygens is S.o2, with one
// S.o; four hydrogens on a charged nitrogen give N.4, three on a neutral one N.3. Pyridine is
// given alternating single and double bonds and must still come out aromatic. Two atoms of element
// 0 are told apart by name alone: LP stays a lone pair, X becomes Du.
TEST(Mol2FormatTest, GivesAtomsTheirSybylTypes) {
  using Types = std::vector<std::pair<int, const char*>>;  // atom index, expected type
  struct Case {
    const char* label;
    Built built;
    Types types;
  };
  Case cases[] = {
      {"formamide",
       Built()
           .atom(6)
           .atom(8)
           .atom(7)
           .bond(0, 1, DOUBLEBOND)
           .bond(0, 2)
           .hydrogens(0, 1)
           .hydrogens(2, 2),
       {{2, "N.am"}, {0, "C.2"}, {1, "O.2"}, {3, "H"}}},
      {"enamine",
       Built()
           .atom(6)
           .atom(6)
           .atom(7)
           .bond(0, 1, DOUBLEBOND)
           .bond(1, 2)
           .hydrogens(0, 2)
           .hydrogens(1, 1)
           .hydrogens(2, 2),
       {{2, "N.pl3"}}},
      {"acetate", acetate(), {{3, "O.co2"}, {0, "C.3"}}},
      {"dimethyl sulfone",
       Built()
           .atom(6)
           .atom(16)
           .atom(8)
           .atom(8)
           .atom(6)
           .bond(0, 1)
           .bond(1, 2, DOUBLEBOND)
           .bond(1, 3, DOUBLEBOND)
           .bond(1, 4)
           .hydrogens(0, 3)
           .hydrogens(4, 3),
       {{1, "S.o2"}}},
      {"dimethyl sulfoxide",
       Built()
           .atom(6)
           .atom(16)
           .atom(8)
           .atom(6)
           .bond(0, 1)
           .bond(1, 2, DOUBLEBOND)
           .bond(1, 3)
           .hydrogens(0, 3)
           .hydrogens(3, 3),
       {{1, "S.o"}}},
      {"pyridine",
       Built()
           .atom(7)
           .atom(6)
           .atom(6)
           .atom(6)
           .atom(6)
           .atom(6)
           .bond(0, 1, DOUBLEBOND)
           .bond(1, 2)
           .bond(2, 3, DOUBLEBOND)
           .bond(3, 4)
           .bond(4, 5, DOUBLEBOND)
           .bond(5, 0),
       {{0, "N.ar"}, {1, "C.ar"}}},
      {"ammonium", Built().atom(7, 1).hydrogens(0, 4), {{0, "N.4"}}},
      {"ammonia", Built().atom(7).hydrogens(0, 3), {{0, "N.3"}}},
      {"hydrogen cyanide",
       Built().atom(6).atom(7).bond(0, 1, TRIPLEBOND).hydrogens(0, 1),
       {{1, "N.1"}, {0, "C.1"}}},
      {"water", Built().atom(8).hydrogens(0, 2), {{0, "O.3"}}},
      {"methane", Built().atom(6).hydrogens(0, 4), {{0, "C.3"}}},
      {"phosphine", Built().atom(15).hydrogens(0, 3), {{0, "P.3"}}},
      {"chloride", Built().atom(17, -1), {{0, "Cl"}}},
      {"lone pair and dummy", Built().atom(0, 0, "LP").atom(0, 0, "X"), {{0, "LP"}, {1, "Du"}}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Only the atoms listed in a case are checked, and the index is printed on failure because one
    // case can list several.
    for (const auto& [atom, type] : c.types)
      EXPECT_EQ(getSybylAtomType(c.built.m->getAtom(static_cast<std::size_t>(atom))), type) << atom;
  }
}

TEST(Mol2FormatTest, WritesTheGoldenRecord) {
  Built water;
  // The oxygen has a name and the hydrogens have none, which shows both name rules in the text
  // below: OW is written as given, while an unnamed atom is written under its element symbol H.
  water.atom(8, 0, "OW").hydrogens(0, 2);
  Molecule& m = *water.m;
  m.setName("water");
  const double positions[3][3] = {{0, 0, 0.1173}, {0, 0.7572, -0.4692}, {0, -0.7572, -0.4692}};
  const double charges[3] = {-0.8, 0.4, 0.4};
  for (int k = 0; k < 3; ++k) {
    m.getAtom(k)->setPosition({positions[k][0], positions[k][1], positions[k][2]});
    m.getAtom(k)->setPartialCharge(charges[k]);
  }
  // An isotope has no column in the atom lines, so it goes to the attribute section at the end: "1
  // 1" is atom 1 with one attribute, and "I 18" is that attribute.
  m.getAtom(0)->setIsotope(18);
  // A pair without a real bond still counts as one: the header says three bonds for three atoms,
  // and the third line has the order nc.
  m.addBond(m.getAtom(1), m.getAtom(2), NOBOND);
  std::ostringstream out;
  Mol2Format::instance().write(&m, out);
  EXPECT_EQ(out.str(),
            "@<TRIPOS>MOLECULE\nwater\n3\t3\t1\t0\t0\nSMALL\nUSER_CHARGES\n@<TRIPOS>ATOM\n"
            "1\tOW\t0.000000\t0.000000\t0.117300\tO.3\t1\tUNNAMED\t-0.800000\n"
            "2\tH\t0.000000\t0.757200\t-0.469200\tH\t1\tUNNAMED\t0.400000\n"
            "3\tH\t0.000000\t-0.757200\t-0.469200\tH\t1\tUNNAMED\t0.400000\n"
            "@<TRIPOS>BOND\n1\t1\t2\t1\n2\t1\t3\t1\n3\t2\t3\tnc\n"
            "@<TRIPOS>SUBSTRUCTURE\n1\tUNNAMED\t1\n"
            "@<TRIPOS>UNITY_ATOM_ATTR\n1 1\nI 18\n");
  // Read back: names, positions, charges, bonds (the "nc" one included) and the isotope.
  const Mol2Reading r = readMol2Text(out.str());
  // The molecule is dereferenced next, so a null must stop the test here.
  ASSERT_TRUE(r.molecules[0]);
  const Molecule& back = *r.molecules[0];
  EXPECT_EQ(back.getAtom(0)->getName(), "OW");
  EXPECT_EQ(back.getAtom(0)->getIsotope(), 18);
  // Exact equality holds because 0.757200 in the text is the same decimal number as 0.7572 and so
  // parses to the same double.
  EXPECT_DOUBLE_EQ(back.getAtom(1)->getPosition().y, 0.7572);
  EXPECT_DOUBLE_EQ(back.getAtom(0)->getPartialCharge(), -0.8);
  ASSERT_EQ(back.getNumberOfBonds(), 3u);
  EXPECT_EQ(back.getBond(2)->getType(), NOBOND);
  // A molecule without atoms gives the header alone, with no atom, bond or substructure section.
  // The empty name keeps its own blank line, since the counts are expected on the third line.
  Molecule empty;
  std::ostringstream none;
  Mol2Format::instance().write(&empty, none);
  EXPECT_EQ(none.str(), "@<TRIPOS>MOLECULE\n\n0\t0\t1\t0\t0\nSMALL\nUSER_CHARGES\n");
}

// What vorlune and the main program write, the main program's reader and vorlune's own read
// alike: the same atoms in the same places with the same partial charges (each molecule's
// summing to its whole charge) and formal charges, the same bonds with the written orders.
TEST(Mol2FormatTest, WhatEitherProgramWritesBothReadAlike) {
  struct Case {
    const char* label;
    Built built;
    // Either empty, for a molecule on which no partial charge is set, or one entry per atom in
    // index order, hydrogens last; a shorter list would be read past its end.
    std::vector<double> charges;
  };
  Case cases[] = {
      {"water, an unconnected pair",
       Built().atom(8, 0, "OW").hydrogens(0, 2).bond(1, 2, NOBOND),
       {-0.834, 0.417, 0.417}},
      {"acetate", acetate(), {-0.2, 0.7, -0.8, -0.8, 0.0333333, 0.0333333, 0.0333333}},
      {"ammonium", Built().atom(7, 1).hydrogens(0, 4), {-0.4, 0.35, 0.35, 0.35, 0.35}},
      {"hydrogen cyanide, no charges",
       Built().atom(6).atom(7).bond(0, 1, TRIPLEBOND).hydrogens(0, 1),
       {}},
      {"two molecules, each summing to its whole charge",
       Built().atom(9).hydrogens(0, 1).atom(8).hydrogens(2, 2),
       {-0.4123456, 0.4123456, -0.8341234, 0.4170617, 0.4170617}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.label);
    Molecule& m = *c.built.m;
    m.setName(c.label);
    for (std::size_t k = 0; k < m.getNumberOfAtoms(); ++k) {
      // The coordinates are multiples of a quarter, which six decimals hold exactly, so the
      // readers' values can be compared without a tolerance.
      m.getAtom(k)->setPosition(
          {0.5 * static_cast<double>(k), 1.25, -0.75 * static_cast<double>(k)});
      if (!c.charges.empty()) m.getAtom(k)->setPartialCharge(c.charges[k]);
    }
    std::ostringstream out;
    Mol2Format::instance().write(&m, out);
    // The second text takes the other route to MOL2: the molecule is turned into a record first,
    // and the molfile writer writes that. Each of the two texts is then read by both readers, so a
    // difference can be laid to one writer or one reader by the trace.
    const std::pair<const char*, std::string> texts[] = {
        {"vorlune's", out.str()},
        {"the main program's", molfile::mol2Text(toRecord(m, molfile::builtInElementNames()),
                                                 molfile::builtInElementNames())}};
    for (const auto& [writer, text] : texts) {
      SCOPED_TRACE(writer);
      const ::model::MoleculeData main = molfile::readMol2File(
          ::model::ReadInput::ofText("written.mol2", text), molfile::builtInElementNames());
      const Mol2Reading own = readMol2Text(text);
      ASSERT_TRUE(own.molecules[0]);
      const Molecule& back = *own.molecules[0];
      EXPECT_EQ(main.title, c.label);
      // The counts are asserted before the loop, which indexes both results by the atoms of the
      // molecule that was written.
      ASSERT_EQ(main.atoms.size(), m.getNumberOfAtoms());
      ASSERT_EQ(back.getNumberOfAtoms(), m.getNumberOfAtoms());
      for (std::size_t k = 0; k < m.getNumberOfAtoms(); ++k) {
        SCOPED_TRACE(k);
        const Atom& written = *m.getAtom(k);
        EXPECT_EQ(main.atoms[k].element, written.getElement());
        EXPECT_EQ(back.getAtom(k)->getElement(), written.getElement());
        EXPECT_EQ(main.atoms[k].formalCharge, written.getFormalCharge());
        EXPECT_EQ(back.getAtom(k)->getFormalCharge(), written.getFormalCharge());
        EXPECT_DOUBLE_EQ(main.atoms[k].x, written.getPosition().x);
        EXPECT_DOUBLE_EQ(back.getAtom(k)->getPosition().z, written.getPosition().z);
        // The tolerance is one unit of the sixth decimal, because a writer may have to shift a
        // charge to keep the sum whole. Acetate's three hydrogens at 0.0333333 would each round to
        // 0.033333, and the seven charges would then sum to -1.000001 in place of -1.
        EXPECT_NEAR(main.atoms[k].charge, written.getPartialCharge(), 1e-6);
        // No tolerance here: both values come from the same digits of the same text, so the two
        // readers must agree to the last bit.
        EXPECT_DOUBLE_EQ(main.atoms[k].charge, back.getAtom(k)->getPartialCharge());
      }
      double sum = 0;
      for (const ::model::MoleculeAtom& a : main.atoms) sum += a.charge;
      // The bound is far below the last written decimal, so a sum off by a single 0.000001 fails.
      // In the last case plain rounding would do that: -0.834123 and twice 0.417062 leave 0.000001
      // over.
      EXPECT_NEAR(sum, c.charges.empty() ? 0.0 : m.getFormalCharge(), 1e-9);
      ASSERT_EQ(main.bonds.size(), m.getNumberOfBonds());
      ASSERT_EQ(back.getNumberOfBonds(), m.getNumberOfBonds());
      for (std::size_t k = 0; k < m.getNumberOfBonds(); ++k) {
        SCOPED_TRACE(k);
        const Bond& written = *m.getBond(k);
        // The molecule's indexes start at 0 and the record's atom numbers at 1, hence the added
        // one.
        const int first = static_cast<int>(written.getFirstAtom()->getIndex()) + 1;
        const int second = static_cast<int>(written.getSecondAtom()->getIndex()) + 1;
        EXPECT_EQ(main.bonds[k].atom1, first);
        EXPECT_EQ(main.bonds[k].atom2, second);
        // The record marks a bond of no order with type 5, while NOBOND is the molecule's own code
        // for it; the other orders have equal codes on both sides and compare directly.
        EXPECT_EQ(main.bonds[k].type, written.getType() == NOBOND ? 5 : written.getType());
        EXPECT_EQ(static_cast<int>(back.getBond(k)->getFirstAtom()->getIndex()) + 1, first);
        EXPECT_EQ(back.getBond(k)->getType(), written.getType());
      }
    }
  }
}

// The one writer's lists of a layout hold one entry per atom; any other count is the caller's
// fault, refused rather than written short or read past.
TEST(Mol2FormatTest, RefusesALayoutListOfAnotherLength) {
  ::model::MoleculeData record;
  record.atoms.resize(2);
  molfile::Mol2Layout layout;
  // For a record of two atoms, one entry is too few and three are too many, so a check against
  // only one side would let one of them through.
  for (const std::size_t size : {1u, 3u}) {
    layout.types.assign(size, "C.3");
    EXPECT_THROW((void)molfile::mol2Text(record, generatorElementNames(), layout),
                 std::invalid_argument);
  }
  // With as many types as atoms the same call goes through, which shows that the length alone
  // caused the refusals. The rest of the layout is left as constructed.
  layout.types.assign(2, "C.3");
  EXPECT_NO_THROW((void)molfile::mol2Text(record, generatorElementNames(), layout));
}

// One bare carbon goes in, and after writing and reading there are five atoms and four bonds.
TEST(Mol2FormatTest, AddsMissingHydrogensAwayFromTheirParent) {
  Built methyl;
  methyl.atom(6);
  // The carbon stands away from the origin, so hydrogens placed around the origin and not around
  // their parent would fail the distance check below.
  methyl.m->getAtom(0)->setPosition({1, 2, 3});
  std::ostringstream out;
  Mol2Format::instance().write(methyl.m.get(), out);
  const Mol2Reading r = readMol2Text(out.str());
  ASSERT_TRUE(r.molecules[0]);
  const Molecule& m = *r.molecules[0];
  ASSERT_EQ(m.getNumberOfAtoms(), 5u);
  EXPECT_EQ(m.getNumberOfBonds(), 4u);
  // Atom 0 is the carbon, so the hydrogens are atoms 1 to 4. Each is measured against the carbon
  // and against the hydrogens before it, which covers each pair once. In a regular tetrahedron
  // with bonds of 1.09 the hydrogens are about 1.78 apart, well over the 1.5 asked for; two in one
  // spot would give 0.
  for (std::size_t k = 1; k < 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(distance(m.getAtom(k)->getPosition(), m.getAtom(0)->getPosition()), 1.09, 0.05);
    for (std::size_t j = 1; j < k; ++j)
      EXPECT_GT(distance(m.getAtom(k)->getPosition(), m.getAtom(j)->getPosition()), 1.5);
  }
}

TEST(Mol2FormatTest, ReadsTypeSpellingsChargesAndAttributes) {
  // The atom lines stop at different columns on purpose of the cases: after the type, after the
  // substructure name, or after the charge. The attribute block "1 2" gives atom 1 two attributes,
  // a formal charge of -1 and isotope 13.
  const Mol2Reading r = readMol2Text(
      record("types",
             {"C.AR 1 RES 0.1", "C.ar 1 RES 0.2", "c.ar", "CL 1 RES x", "Zr", "Xx.1", "N.4 1 RES"},
             {"1 2 am", "2 3 un", "4 5 nc", "1 7 ar"},
             "@<TRIPOS>UNITY_ATOM_ATTR\n1 2\ncharge -1\nI 13\n"));
  ASSERT_TRUE(r.molecules[0]);
  const Molecule& m = *r.molecules[0];
  ASSERT_EQ(m.getNumberOfAtoms(), 7u);
  // Capitals are accepted in C.AR and CL, but a small first letter is not: c.ar becomes a dummy of
  // element 0, as the unknown Xx.1 does. Zr shows that a plain element symbol will do as a type.
  const int elements[7] = {6, 6, 0, 17, 40, 0, 7};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(m.getAtom(k)->getElement(), elements[k]) << k;
  EXPECT_DOUBLE_EQ(m.getAtom(0)->getPartialCharge(), 0.1);
  EXPECT_EQ(m.getAtom(0)->getSubstructureName(), "RES");
  EXPECT_EQ(m.getAtom(0)->getFormalCharge(), -1);
  EXPECT_EQ(m.getAtom(0)->getIsotope(), 13);
  // The orders am and un both come in as single bonds, and nc as NOBOND.
  EXPECT_EQ(m.getBond(0)->getType(), SINGLEBOND);
  EXPECT_EQ(m.getBond(1)->getType(), SINGLEBOND);
  EXPECT_EQ(m.getBond(2)->getType(), NOBOND);
  // The messages count atoms from 0, so the third atom line is atom 2. Only the unreadable charge
  // "x" is reported; atoms whose line has no charge column cause no message.
  EXPECT_EQ(r.messages,
            (std::vector<std::string>{
                "Unrecognized element symbol 'c.ar' for atom n:o 2. Taken as a dummy atom.",
                "Error reading partial charge for atom n:o 3. Setting partial charge to 0.0.",
                "Unrecognized element symbol 'Xx.1' for atom n:o 5. Taken as a dummy atom."}));
}

// A partial charge no writer can state is taken for none, as an unreadable one is, so that the
// molecule is written again rather than refused at its write.
TEST(Mol2FormatTest, TakesAChargeBeyondAnyWritersForNone) {
  const Mol2Reading r =
      readMol2Text(record("big", {"C.3 1 RES 8400000", "O.3 1 RES -0.5"}, {"1 2 1"}));
  ASSERT_TRUE(r.molecules[0]);
  // Only the charge out of range is dropped; the neighbour keeps its -0.5.
  EXPECT_EQ(r.molecules[0]->getAtom(0)->getPartialCharge(), 0.0);
  EXPECT_EQ(r.molecules[0]->getAtom(1)->getPartialCharge(), -0.5);
  EXPECT_EQ(r.messages, (std::vector<std::string>{"Partial charge 8400000 for atom n:o 0 is out of "
                                                  "range (at most 10000 in size). Setting partial "
                                                  "charge to 0.0."}));
  std::ostringstream again;
  Mol2Format::instance().write(r.molecules[0].get(), again);
  // The charges now sum to -0.5, which is no whole number, and the writer still states the value
  // that was read.
  EXPECT_NE(again.str().find("-0.500000"), std::string::npos);
}

TEST(Mol2FormatTest, ReportsBadRecordsAndGoesOnWithTheNext) {
  // This record is put after each faulty one, to show that reading picks up again at the next
  // header.
  const std::string good = record("next", {"C.3", "O.3"}, {"1 2 1"});
  const std::string head = "Exception while parsing MOL2 file: ";
  struct Case {
    const char* label;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"unknown bond type", record("m", {"C.3", "C.3"}, {"1 2 zz"}),
       head + "m: line 10: expected a bond type (1, 2, 3, am, ar, du, un or nc), found \"zz\""},
      {"bad first atom id", record("m", {"C.3", "C.3"}, {"x 2 1"}),
       head + "m: line 10: expected an atom number, found \"x\""},
      {"bad coordinates",
       "@<TRIPOS>MOLECULE\nm\n1 0\nSMALL\nNO_CHARGES\n@<TRIPOS>ATOM\n1 C1 0 y 0 C.3\n",
       head + "m: line 7: expected a y coordinate, found \"y\""},
      {"infinite coordinates",
       "@<TRIPOS>MOLECULE\nm\n1 0\nSMALL\nNO_CHARGES\n@<TRIPOS>ATOM\n1 C1 0 inf 0 C.3\n",
       head + "m: line 7: expected a y coordinate, found \"inf\""},
      {"atoms missing",
       "@<TRIPOS>MOLECULE\nm\n2 0\nSMALL\nNO_CHARGES\n@<TRIPOS>ATOM\n1 C1 0 0 0 C.3\n",
       head + "m: line 8: expected number, name, x, y, z and type, found \"@<TRIPOS>MOLECULE\""},
      {"no atom count", "@<TRIPOS>MOLECULE\nm\nx\nSMALL\nNO_CHARGES\n",
       head + "m: line 3: expected the atom count, found \"x\""},
      {"attribute of atom 0",
       record("m", {"C.3"}, {}, "@<TRIPOS>UNITY_ATOM_ATTR\n0 1\ncharge -1\n"),
       head + "m: line 10: expected an atom number from 1 to 1, found \"0\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Mol2Reading r = readMol2Text(c.text + good);
    ASSERT_GE(r.messages.size(), 1u);
    // Only the first message is compared, as it is the one about the faulty record.
    EXPECT_EQ(r.messages[0], c.message);
    ASSERT_GE(r.molecules.size(), 2u);
    EXPECT_EQ(r.molecules[0], nullptr);
    ASSERT_TRUE(r.molecules[1]);
    EXPECT_EQ(r.molecules[1]->getName(), "next");
  }
}

TEST(Mol2FormatTest, ReportsRecordsCutOffAtTheEnd) {
  const std::string head = "Exception while parsing MOL2 file: ";
  struct Case {
    const char* text;
    std::string message;
  };
  // Each text stops one step later than the one before. The line told is the last one present, not
  // the one after it. In the first case no name has been read yet, so nothing stands before the
  // colon. The last two stop because the counts promise more lines than there are: two atoms with
  // one given, and one bond with none.
  const Case cases[] = {
      {"@<TRIPOS>MOLECULE\n",
       head + ": line 1: expected the molecule name, found the end of the file"},
      {"@<TRIPOS>MOLECULE\nm\n",
       head + "m: line 2: expected the atom and bond counts, found the end of the file"},
      {"@<TRIPOS>MOLECULE\nm\n0 0\n",
       head + "m: line 3: expected the molecule type, found the end of the file"},
      {"@<TRIPOS>MOLECULE\nm\n0 0\nSMALL\n",
       head + "m: line 4: expected the charge type, found the end of the file"},
      {"@<TRIPOS>MOLECULE\nm\n2 0\nSMALL\nNO_CHARGES\n@<TRIPOS>ATOM\n1 C1 0 0 0 C.3\n",
       head + "m: line 7: expected an atom line, found the end of the file"},
      {"@<TRIPOS>MOLECULE\nm\n1 1\nSMALL\nNO_CHARGES\n@<TRIPOS>ATOM\n1 C1 0 0 0 "
       "C.3\n@<TRIPOS>BOND\n",
       head + "m: line 8: expected a bond line, found the end of the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Mol2Reading r = readMol2Text(c.text);
    // Exactly one message, so the end of the file is not reported again by a later read.
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], c.message);
    EXPECT_EQ(r.molecules.back(), nullptr);
  }
}

// A fault is told at its line of the stream, counted over the records before it, and counted
// anew when the stream is read again from its beginning; a header with words after it still
// starts its record.
TEST(Mol2FormatTest, AFaultIsToldAtItsLineOfTheStream) {
  // Nineteen lines, then a record whose bond (its tenth line) names atom 3.
  const std::string lf =
      "# two records\n" + record("a", {"C.3"}, {}) +
      record("b", {"C.3", "O.3"}, {"1 2 1"}).replace(0, 17, "@<TRIPOS>MOLECULE  second") +
      record("c", {"C.3", "O.3"}, {"1 3 1"});
  const std::string said =
      "Exception while parsing MOL2 file: c: line 29: expected an atom "
      "number from 1 to 2, found \"3\"";
  // Each of the three line endings must count as one line, so the expected message is the same for
  // all of them.
  for (const char* end : {"\n", "\r\n", "\r"}) {
    SCOPED_TRACE(::testing::PrintToString(std::string(end)));
    std::string text;
    for (const char c : lf) text += c == '\n' ? std::string(end) : std::string(1, c);
    std::istringstream in(text);
    std::vector<std::string> messages;
    const WarningSink sink = [&messages](const std::string& m) { messages.push_back(m); };
    for (const char* name : {"a", "b"}) {
      const std::unique_ptr<Molecule> m = Mol2Format::instance().read(in, sink);
      ASSERT_TRUE(m);
      EXPECT_EQ(m->getName(), name);
      EXPECT_EQ(m->getNumberOfAtoms(), name[0] == 'a' ? 1u : 2u);
    }
    EXPECT_EQ(Mol2Format::instance().read(in, sink), nullptr);
    // The flags are cleared before the seek, because seekg does not move a stream whose failbit is
    // set.
    in.clear();
    in.seekg(0);
    for (int k = 0; k < 3; ++k) (void)Mol2Format::instance().read(in, sink);
    EXPECT_EQ(messages, (std::vector<std::string>{said, said}));
  }
}

TEST(Mol2FormatTest, RecordsInOrderAndSectionsBeforeTheirHeaderEnd) {
  const Mol2Reading two = readMol2Text(record("a", {"C.3"}, {}) + record("b", {"O.3"}, {}));
  ASSERT_EQ(two.molecules.size(), 3u);
  EXPECT_EQ(two.molecules[0]->getName(), "a");
  EXPECT_EQ(two.molecules[1]->getName(), "b");
  EXPECT_EQ(two.molecules[2], nullptr);
  // The faulty atom section stands before the header; reading must not return to it.
  const Mol2Reading before =
      readMol2Text("@<TRIPOS>ATOM\n1 C1 0 y 0 C.3\n@<TRIPOS>MOLECULE\nm\n1 0\nSMALL\nNO_CHARGES\n");
  // A reader that went back to the atom section would meet the same fault on each read, giving
  // more molecules and more messages than this.
  EXPECT_LE(before.molecules.size(), 2u);
  EXPECT_EQ(before.messages.size(), 1u);
}

TEST(Mol2FormatTest, DetectsTheHeaderInTheFirst500Lines) {
  for (const auto& [lines, accepted] : {std::pair{499, true}, std::pair{500, false}}) {
    std::istringstream in(std::string(static_cast<std::size_t>(lines), '\n') +
                          "@<tripos>molecule\n");
    // The stream is not at its start when detect is called. The lines are still counted from the
    // beginning: from position 3 the rejected header would be only the 498th line. The position
    // must be 3 again afterwards.
    in.seekg(3);
    EXPECT_EQ(Mol2Format::instance().detect(in), accepted);
    EXPECT_EQ(in.tellg(), 3);
  }
}

TEST(Mol2FormatTest, RegistersEveryNameOnceAndReportsDuplicates) {
  const Mol2AtomTypeTable& table = mol2AtomTypes();
  EXPECT_EQ(table.at("C3")->names.front(), "C.3");
  EXPECT_EQ(table.at("Du.C")->element, 0);
  EXPECT_EQ(table.at("N3+")->hybridization, kSp3);
  Mol2AtomTypeTable mine;
  std::vector<std::string> messages;
  auto sink = [&messages](const std::string& m) { messages.push_back(m); };
  auto first = mol2atomtype::create("C.3", 6, 4);
  // Further names have to be in the list before registerNames is called, as that call enters them
  // in the table.
  first->names.push_back("C3");
  first->registerNames(mine, sink);
  auto second = mol2atomtype::create("X", 6, 5);
  // The list holds an empty name, one already taken and a free one. The empty one is skipped
  // without a message, C3 stays with the first type and is reported, and Y is still registered
  // after the duplicate.
  second->names = {"", "C3", "Y"};
  second->registerNames(mine, sink);
  EXPECT_EQ(mine.at("C3"), first);
  EXPECT_EQ(mine.at("Y"), second);
  EXPECT_EQ(mine.count(""), 0u);
  EXPECT_EQ(messages, std::vector<std::string>{"Duplicate entry for Sybyl MOL2 atom type 'C3'."});
}

}  // namespace
}  // namespace conformer::formats
