/*
 * Follows SMILES text from the grammar's tree to the finished molecule: atoms and hydrogens, ring
 * closures, Kekulé bonds, reaction roles and stereo marks. A refused text gives a null molecule
 * and leaves the reasons in the parser's messages, which the failure tests compare word for word.
 * Many tests send several texts through one parser, so they also depend on a parse starting with
 * nothing left from the one before. Atoms are looked up by index, which for the heavy atoms in
 * these tests mostly follows the order of the text.
 */
#include "conformer/formats/smiles_parser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "conformer/formats/smiles_grammar.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/chain.h"
#include "conformer/model/molecule.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

// Null means the text was refused; parser.messages then tells why, until the next parse replaces
// it.
std::unique_ptr<Molecule> read(SmilesParser& parser, const std::string& text) {
  return parser.parseMolecule(text);
}

int hydrogensOn(const Atom* atom) {
  return atom->countHydrogenNeighbours();
}

std::string joined(const std::vector<std::string>& messages) {
  std::string all;
  for (const auto& m : messages) all += m + "\n";
  return all;
}

TEST(SmilesGrammarTest, BuildsTheTreeTheWalkReads) {
  // One bracket atom that carries a mass, a chirality, a hydrogen count, a charge and an atom
  // class, so that a single match shows where each of them lands in the tree.
  const std::string text = "[13C@TH1H2+:7]";
  const auto match = smilesGrammar().match(text.data(), text.data() + text.size());
  ASSERT_TRUE(match.root);
  // The match must have consumed the text to its end, not just a leading part of it.
  EXPECT_EQ(match.stop, text.data() + text.size());
  const SmilesNode& atom = *match.root;
  EXPECT_EQ(atom.kind, kElementSymbolRule);
  EXPECT_EQ(atom.text, "C");
  ASSERT_EQ(atom.children.size(), 6u);
  // The element is the root and the other parts are its children in text order. The chirality node
  // has no text of its own because its class and order are children in turn, and the hydrogen
  // count keeps only the "2" of "H2".
  const int kinds[] = {kBracketRule, kMassRule,   kChiValRule,
                       kHCountRule,  kChargeRule, kAtomClassRule};
  const char* texts[] = {"[", "13", "", "2", "+", "7"};
  for (std::size_t k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(atom.children[k]->kind, kinds[k]);
    EXPECT_EQ(atom.children[k]->text, texts[k]);
  }
  const SmilesNode& chirality = *atom.children[2];
  ASSERT_EQ(chirality.children.size(), 2u);
  EXPECT_EQ(chirality.children[0]->kind, kChiClassRule);
  EXPECT_EQ(chirality.children[0]->text, "TH");
  EXPECT_EQ(chirality.children[1]->kind, kChiOrderRule);

  const std::string reaction = "CC>>C";
  const auto r = smilesGrammar().match(reaction.data(), reaction.data() + reaction.size());
  ASSERT_TRUE(r.root);
  EXPECT_EQ(r.root->kind, kReactionRule);
  // The empty agent part between the two arrows still gets a node, so the products stay at index
  // 2.
  ASSERT_EQ(r.root->children.size(), 3u);
  EXPECT_EQ(r.root->children[1]->kind, kAgentRule);
  EXPECT_TRUE(r.root->children[1]->children.empty());
  EXPECT_EQ(SMILESGrammar::ruleNames().at(6), "ring_closure_bondType");
  EXPECT_EQ(SMILESGrammar::ruleNames().count(28), 0u);
}

TEST(SmilesParserTest, NamesAtomsAndAddsHydrogens) {
  SmilesParser parser;
  auto m = read(parser, "CCO");
  ASSERT_TRUE(m) << joined(parser.messages);
  EXPECT_EQ(m->getName(), "CCO");
  // Three heavy atoms plus 3 + 2 + 1 hydrogens make nine.
  ASSERT_EQ(m->getNumberOfAtoms(), 9u);
  // The number runs on across elements, which is why the oxygen is O3 and not O1.
  const char* names[] = {"C1", "C2", "O3"};
  const int hydrogens[] = {3, 2, 1};
  // The expected numbers are one above the count of heavy neighbours: C2 has two, so its first
  // hydrogen is H3, while C1 and O3 have one and start at H2. Hydrogen names therefore repeat
  // within the molecule.
  const char* firstHydrogen[] = {"H2", "H3", "H2"};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    Atom* atom = m->getAtom(static_cast<std::size_t>(k));
    EXPECT_EQ(atom->getName(), names[k]);
    EXPECT_EQ(hydrogensOn(atom), hydrogens[k]);
    Atom* h = nullptr;
    for (Atom* n : atom->getNeighbours())
      if (n->getElement() == 1 && !h) h = n;
    ASSERT_TRUE(h);
    EXPECT_EQ(h->getName(), firstHydrogen[k]);
  }
  for (const auto& bond : m->getBonds()) EXPECT_EQ(bond->getType(), SINGLEBOND);
  for (const auto& atom : m->getAtoms()) EXPECT_EQ(atom->getPosition().x, 0.0);
}

TEST(SmilesParserTest, ReadsAtomsAsWritten) {
  // An isotope or map number of -1 means none was given, and atoms includes the hydrogens. [CH3]
  // has one unpaired electron since carbon is one bond short of four, whereas [BH3] has none
  // because boron is satisfied with three. In [2H] the hydrogen is the atom itself, so it counts
  // no hydrogens.
  struct Case {
    const char* smiles;
    int element, charge, isotope, hydrogens, radicals, mapNumber;
    std::size_t atoms;
  } cases[] = {
      {"[CH3]", 6, 0, -1, 3, 1, -1, 4},   {"[CH4]", 6, 0, -1, 4, 0, -1, 5},
      {"[NH4+]", 7, 1, -1, 4, 0, -1, 5},  {"[O--]", 8, -2, -1, 0, 0, -1, 1},
      {"[O-2]", 8, -2, -1, 0, 0, -1, 1},  {"[Fe+3]", 26, 3, -1, 0, 0, -1, 1},
      {"[2H]", 1, 0, 2, 0, 0, -1, 1},     {"[13CH4]", 6, 0, 13, 4, 0, -1, 5},
      {"[CH3:7]", 6, 0, -1, 3, 1, 7, 4},  {"[SiH4]", 14, 0, -1, 4, 0, -1, 5},
      {"[BH3]", 5, 0, -1, 3, 0, -1, 4},   {"[BH4-]", 5, -1, -1, 4, 0, -1, 5},
      {"[Sc]", 21, 0, -1, 0, 0, -1, 1},   {"*", 0, 0, -1, 0, 0, -1, 1},
      {"[*]", 0, 0, -1, 0, 0, -1, 1},     {"Cl", 17, 0, -1, 1, 0, -1, 2},
      {"[CH130]", 6, 0, -1, 0, 0, -1, 0},
  };
  SmilesParser parser;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.smiles);
    auto m = read(parser, c.smiles);
    // Zero atoms marks a text that must be refused: the hydrogen count 130 is above the limit of
    // 127.
    if (c.atoms == 0) {
      EXPECT_FALSE(m);
      continue;
    }
    ASSERT_TRUE(m) << joined(parser.messages);
    EXPECT_EQ(m->getNumberOfAtoms(), c.atoms);
    Atom* a = m->getAtom(0);
    EXPECT_EQ(a->getElement(), c.element);
    EXPECT_EQ(a->getFormalCharge(), c.charge);
    EXPECT_EQ(a->getIsotope(), c.isotope);
    EXPECT_EQ(hydrogensOn(a), c.hydrogens);
    EXPECT_EQ(a->getUnpairedElectrons(), c.radicals);
    EXPECT_EQ(a->getAtomMapNumber(), c.mapNumber);
    // An atom class takes the place of the usual name, so the carbon of [CH3:7] is called "7" and
    // not "C1".
    if (c.mapNumber >= 0) {
      EXPECT_EQ(a->getName(), std::to_string(c.mapNumber));
    }
  }
}

TEST(SmilesParserTest, HydrogenCountFollowsItsAtom) {
  SmilesParser parser;
  auto m = read(parser, "[CH4]");
  ASSERT_TRUE(m);
  for (std::size_t k = 1; k < 5; ++k) {
    EXPECT_EQ(m->getAtom(k)->getElement(), 1);
    // The bracket's hydrogens sit at indices 1 to 4, right behind their carbon, and the parser's
    // record lists the very same atoms in the same order.
    EXPECT_EQ(parser.records[0]->neighbours[k - 1], m->getAtom(k));
  }
}

TEST(SmilesParserTest, KekulizesAromaticRings) {
  SmilesParser parser;
  for (const char* smiles : {"c1ccccc1", "c1ccncc1"}) {
    SCOPED_TRACE(smiles);
    auto m = read(parser, smiles);
    ASSERT_TRUE(m) << joined(parser.messages);
    int doubles = 0, singles = 0;
    for (const auto& bond : m->getBonds()) {
      // Bonds to hydrogen are left out so that just the six ring bonds are counted. With them
      // benzene would show nine single bonds instead of three.
      if (bond->getFirstAtom()->getElement() == 1 || bond->getSecondAtom()->getElement() == 1)
        continue;
      doubles += bond->getType() == DOUBLEBOND;
      singles += bond->getType() == SINGLEBOND;
    }
    EXPECT_EQ(doubles, 3);
    EXPECT_EQ(singles, 3);
    for (std::size_t k = 0; k < 6; ++k) {
      Atom* a = m->getAtom(k);
      // One double and one single ring bond use up the three valences of the nitrogen, so it gets
      // no hydrogen; a ring carbon has one valence left.
      EXPECT_EQ(hydrogensOn(a), a->getElement() == 7 ? 0 : 1) << k;
    }
  }
}

TEST(SmilesParserTest, ClosesRingsAndBranches) {
  // "5" and "%05" name the same ring. heavyBonds counts chain and closure bonds together:
  // C1CCCCC1C2CC2 has six in the first ring, one between the rings and three in the second, which
  // makes ten.
  struct Case {
    const char* smiles;
    std::size_t heavyBonds;
    int closingType;  // type of the bond between the first and the last heavy atom, 0 none
  } cases[] = {
      {"C%12CC%12", 3, SINGLEBOND},  {"C5CC%05", 3, SINGLEBOND}, {"C=1CCC=1", 4, DOUBLEBOND},
      {"C/1CCCC\\1", 5, SINGLEBOND}, {"CC(C)(C)C", 4, 0},        {"C.C", 0, 0},
      {"C1CCCCC1C2CC2", 10, 0},      {"c1ccccc1C", 7, 0},
  };
  SmilesParser parser;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.smiles);
    auto m = read(parser, c.smiles);
    ASSERT_TRUE(m) << joined(parser.messages);
    EXPECT_EQ(m->getNumberOfHeavyAtomBonds(), c.heavyBonds);
    if (c.closingType) {
      // Steps forward until the next atom is a hydrogen. This finds the last heavy atom because in
      // the rows with a closing bond the heavy atoms come first: for C%12CC%12 it stops at index
      // 2.
      std::size_t last = 0;
      while (last + 1 < m->getNumberOfAtoms() && m->getAtom(last + 1)->getElement() != 1) ++last;
      const Bond* closing = m->getAtom(0)->getBond(m->getAtom(last));
      ASSERT_TRUE(closing);
      EXPECT_EQ(closing->getType(), c.closingType);
    }
  }
  auto marked = read(parser, "C/1CCCC\\1");
  ASSERT_TRUE(marked);
  // The marks at the opening and at the closing digit describe one and the same bond, so a single
  // directional bond is recorded.
  EXPECT_EQ(parser.directionalBonds.size(), 1u);
}

TEST(SmilesParserTest, ReportsEveryFailureInOrder) {
  // A closure that is refused leaves its ring open, which is why those rows expect a second
  // message about the unclosed ring. Atoms are counted from 0 in the messages, although atom names
  // start at 1. A syntax error quotes the part that could be read: for "CC(C" that is "CC", since
  // the unfinished branch does not count.
  struct Case {
    const char* smiles;
    std::vector<std::string> messages;
  } cases[] = {
      {"C11",
       {"Ring 1 opens and closes on the same atom.",
        "Ring n:o 1, opened at atom n:o 0, is not closed."}},
      {"C1C1",
       {"Ring 1 closes on atom to which the ring opening atom is already connected to.",
        "Ring n:o 1, opened at atom n:o 0, is not closed."}},
      {"C1CC", {"Ring n:o 1, opened at atom n:o 0, is not closed."}},
      {"C=1CCCC#1",
       {"Inconsistent ring closure bond types for ring n:o 1.",
        "Ring n:o 1, opened at atom n:o 0, is not closed."}},
      {"C=1CCC-1",
       {"Inconsistent ring closure bond types for ring n:o 1.",
        "Ring n:o 1, opened at atom n:o 0, is not closed."}},
      {"C/1CCCC/1",
       {"Inconsistent ring closure bond directions for ring n:o 1.",
        "Ring n:o 1, opened at atom n:o 0, is not closed."}},
      {"cC", {"Atom 0 was input as an aromatic atom but is not in a ring."}},
      {"[HH]", {"Connected hydrogen atoms must be explicit: use [H][H]."}},
      {"C(C", {"Syntax error after C"}},
      {"CC)", {"Syntax error after CC"}},
      {"CC(C", {"Syntax error after CC"}},
      {"C1>>C1",
       {"Ring 1 closes on atom in a different reaction component than the opening atom.",
        "Ring n:o 1, opened at atom n:o 0, is not closed."}},
      {"C(C1C1)C",
       {"Ring 1 closes on atom to which the ring opening atom is already connected to.",
        "Branch at atom n:o 0 not closed.", "Ring n:o 1, opened at atom n:o 1, is not closed."}},
      {"[C@H]", {"Invalid chiral flag for atom n:o 0, the atom is not chiral."}},
      {"Si", {"Syntax error after S"}},
      {" C", {"Syntax error after "}},
      {"C ", {"Syntax error after C"}},
      {"", {"Syntax error after "}},
      {"F/C(\\Cl)=C/F", {"Inconsistent directional bonds for atom n:o 1."}},
      // A double bond with an atom whose other two bonds are not both single is refused
      // whichever end the text names first, so the writer's text of a molecule read once
      // (in another atom order) cannot be refused where the first text was read.
      {"C[N+](=O)=CC", {"Expected atoms n:o 1 and 2 to be single-bonded."}},
      {"CC=[N+](=O)C", {"Expected atoms n:o 2 and 3 to be single-bonded."}},
      {"c-1nc1c2cnC*C=2=BC*C=B", {"Expected atoms n:o 3 and 8 to be single-bonded."}},
      {"[4294967295C]", {"The mass 4294967295 of atom n:o 0 is out of range (at most 999)."}},
      {"[10000000C]", {"The mass 10000000 of atom n:o 0 is out of range (at most 999)."}},
      {"[1000C]", {"The mass 1000 of atom n:o 0 is out of range (at most 999)."}},
      {"[CH200]", {"The hydrogen count 200 of atom n:o 0 is out of range (at most 127)."}},
      {"[C+999999999999]",
       {"The charge 999999999999 of atom n:o 0 is out of range (at most 127)."}},
      {"[C:99999999999]",
       {"The atom class 99999999999 of atom n:o 0 is out of range (at most 2147483647)."}},
  };
  // One parser serves the whole table, so anything left over from a refused text would show up in
  // the messages of the next row.
  SmilesParser parser;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.smiles);
    EXPECT_FALSE(read(parser, c.smiles));
    EXPECT_EQ(parser.messages, c.messages);
  }
  // Nothing of a failed parse is left for the next one.
  auto m = read(parser, "CC");
  ASSERT_TRUE(m);
  EXPECT_TRUE(parser.messages.empty());
  // Two carbons with three hydrogens each.
  EXPECT_EQ(m->getNumberOfAtoms(), 8u);
  EXPECT_EQ(m->getAtom(0)->getName(), "C1");
}

TEST(SmilesParserTest, RefusesDeepNestingWithAMessage) {
  SmilesParser parser;
  std::string deep = "C";
  // A hundred thousand open branches are far beyond the limit of 1000 levels and must end in a
  // message; the 500 levels further down are within it and must parse.
  for (int k = 0; k < 100000; ++k) deep += "(C";
  for (int k = 0; k < 100000; ++k) deep += ")";
  EXPECT_FALSE(read(parser, deep));
  ASSERT_EQ(parser.messages.size(), 2u);
  EXPECT_EQ(parser.messages[1], "Branches are nested deeper than 1000 levels.");
  std::string fine = "C";
  for (int k = 0; k < 500; ++k) fine += "(C";
  for (int k = 0; k < 500; ++k) fine += ")";
  EXPECT_TRUE(read(parser, fine)) << joined(parser.messages);
  // The limit concerns nesting only: a plain chain of 2000 atoms opens no branch and is accepted.
  EXPECT_TRUE(read(parser, std::string(2000, 'C')));
}

TEST(SmilesParserTest, ReadsReactionRoles) {
  SmilesParser parser;
  auto m = read(parser, "CC>>CC");
  ASSERT_TRUE(m);
  // The role numbers follow the place in the text: 2 before the first arrow, 3 between the arrows
  // and 4 after the second.
  EXPECT_TRUE(m->hasReactionRoles());
  for (std::size_t k = 0; k < 4; ++k)
    EXPECT_EQ(m->getAtom(k)->getChain()->getReactionRole(), k < 2 ? 2 : 4) << k;
  // Atoms 1 and 2 stand next to each other in the text apart from the arrows, which must break the
  // chain.
  EXPECT_FALSE(m->getAtom(1)->getBond(m->getAtom(2)));
  auto agent = read(parser, "C>N>O");
  ASSERT_TRUE(agent);
  EXPECT_EQ(agent->getAtom(1)->getChain()->getReactionRole(), 3);
  // The four neighbours of the carbon are its hydrogens, so no bond reaches across to the
  // nitrogen.
  EXPECT_EQ(agent->getAtom(0)->getNeighbours().size(), 4u);
  auto empty = read(parser, ">>");
  // A reaction with nothing on either side is still a valid molecule: it has roles but no atoms,
  // and must not be confused with the null of a refused text.
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->hasReactionRoles());
  EXPECT_EQ(empty->getNumberOfAtoms(), 0u);
}

TEST(SmilesParserTest, StoresStereoMarks) {
  // The mirror text changes only the mark of atom 1. The last row puts a ring digit at the centre,
  // so one of its neighbours is known only once the ring closes, and the second centre stays the
  // same in both texts.
  struct Case {
    const char* smiles;
    const char* mirror;
  } chiral[] = {
      {"N[C@](C)(F)O", "N[C@@](C)(F)O"},
      {"F[C@H](Cl)Br", "F[C@@H](Cl)Br"},
      {"F[C@TH1H](Cl)Br", "F[C@TH2H](Cl)Br"},
      {"F[C@H]1CCCC[C@H]1Cl", "F[C@@H]1CCCC[C@H]1Cl"},
  };
  SmilesParser parser;
  for (const Case& c : chiral) {
    SCOPED_TRACE(c.smiles);
    auto a = read(parser, c.smiles);
    ASSERT_TRUE(a) << joined(parser.messages);
    auto b = read(parser, c.mirror);
    ASSERT_TRUE(b) << joined(parser.messages);
    // The test asks that the two marks differ and does not fix which stored value belongs to
    // which.
    EXPECT_NE(a->getAtom(1)->getStoredChirality(), b->getAtom(1)->getStoredChirality());
    EXPECT_NE(a->getAtom(1)->getStoredChirality(), UNKNOWN_CHIRALITY);
  }
  // The two spellings of one centre agree.
  auto at = read(parser, "F[C@H](Cl)Br");
  auto th = read(parser, "F[C@TH1H](Cl)Br");
  ASSERT_TRUE(at && th);
  EXPECT_EQ(at->getAtom(1)->getStoredChirality(), th->getAtom(1)->getStoredChirality());

  // A slash is read in the direction of the text. In C(/F)=C/F the first mark runs from the carbon
  // to the fluorine, not towards the carbon as in F/C=C/F, so the same slash gives Z instead of E.
  // In F/C=C/1.F1 the mark stands on a ring bond whose other end follows the dot, and the result
  // is E as for the plain spelling.
  struct Bonds {
    const char* smiles;
    EZ_configuration configuration;
  } bonds[] = {
      {"F/C=C/F", E},
      {"F/C=C\\F", Z},
      {"F\\C=C\\F", E},
      {"C(/F)=C/F", Z},
      {"FC=CF", UNDEF_DOUBLEBOND},
      {"F/C=C/1.F1", E},
  };
  for (const Bonds& c : bonds) {
    SCOPED_TRACE(c.smiles);
    auto m = read(parser, c.smiles);
    ASSERT_TRUE(m) << joined(parser.messages);
    // These texts contain one double bond each, so the loop can simply keep the one it finds.
    const Bond* d = nullptr;
    for (const auto& bond : m->getBonds())
      if (bond->getType() == DOUBLEBOND) d = bond.get();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->getConfiguration(), c.configuration);
  }
}

}  // namespace
}  // namespace conformer::formats
