/*
 * Feeds parameter texts to ForceField::readParameters() and checks the tables it fills, the
 * messages it reports and the text that writeParameters() produces from them. Read runs one
 * complete read into a fresh force field and keeps the outcome, the messages and the force field
 * together for the test to inspect. Two texts come from data files, the others stand inline. For
 * the round trip, dump() turns a force field into text, so that the one read first and the one
 * read back from the written output can be compared as strings.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "conformer/forcefield/tests/test_force_field.h"
#include "conformer/formats/smarts_pattern.h"
#include "model/number_text.h"

namespace conformer::forcefield {
namespace {

// Binary mode leaves the line ends as they are in the file. A missing file marks the test as
// failed but does not stop it; the text returned is then empty.
std::string fileText(const std::string& name) {
  std::ifstream in(std::string(QV_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One read into a new force field. The required sections have to be set before the read, because
// the warnings about missing ones are among the messages it collects; an empty list keeps the
// defaults of TestForceField.
struct Read {
  std::shared_ptr<TestForceField> ff = TestForceField::create();
  std::vector<std::string> messages;
  bool ok = false;

  explicit Read(const std::string& text, std::vector<int> required = {}) {
    if (!required.empty()) ff->setRequiredSections(std::move(required));
    std::istringstream in(text);
    ok =
        ForceField::readParameters(in, ff, [this](const std::string& m) { messages.push_back(m); });
  }
};

// Puts a space before each value, so an empty list adds nothing and a changed number of values
// shows up in the text.
std::string joined(const std::vector<double>& values) {
  std::string text;
  for (double v : values) text += " " + ::model::printfGeneral(v, 9);
  return text;
}

// Everything the file defines, in one comparable text.
std::string dump(const ForceField& ff) {
  // Keys are printed as numbers, so two dumps agree only if the types also carry the same numbers,
  // not just the same names. The pair values of the [vdw] section are not part of the text; the
  // writer leaves them out, and including them would make the round trip differ.
  std::ostringstream out;
  out << ff.getTitle() << '|' << ff.getReference() << '|' << ff.getVersionId() << '\n';
  for (const auto& t : ff.getAtomTypes()) {
    out << "type " << t->number << ' ' << t->name << ' ' << t->element << " '" << t->description
        << "' p" << joined(t->propertyValues) << " n" << joined(t->nonbondedValues) << " s"
        << joined(t->solvationValues) << " rules";
    for (const auto& p : t->patterns) out << ' ' << p->getSmarts();
    out << '\n';
  }
  for (std::size_t e = 0; e < ff.getTypingRules().size(); ++e)
    for (const auto& rule : ff.getTypingRules()[e])
      out << "rule " << e << ' ' << rule.type->name << ' ' << rule.pattern->getSmarts() << '\n';
  for (std::size_t n = 0; n < ff.getEquivalences().size(); ++n)
    for (const auto& t : ff.getEquivalences()[n])
      out << "equivalent " << n << ' ' << t->name << '\n';
  for (const auto& [key, r] : ff.getStretchParameters())
    out << "stretch " << key << ' ' << r->context << joined(r->values) << '\n';
  for (const auto& [key, r] : ff.getAngleParameters())
    out << "angle " << key << ' ' << r->context << joined(r->values) << '\n';
  for (const auto& [key, r] : ff.getStretchBendParameters())
    out << "stb " << key << ' ' << r->context << joined(r->values) << '\n';
  for (const auto& [key, r] : ff.getTorsionParameters())
    out << "torsion " << key << ' ' << r->context << joined(r->values) << '\n';
  for (const auto& [key, r] : ff.getOutOfPlaneParameters())
    out << "oop " << key << joined(r->values) << '\n';
  // Increments are held by value, one copy per key with its own context, whereas the tables above
  // hold pointers and may show one record under several keys.
  for (const auto& [key, b] : ff.getBondChargeIncrements())
    out << "bci " << key << ' ' << b.context << joined(b.values) << '\n';
  return out.str();
}

TEST(ParameterFileTest, ReadsTheSyntheticFile) {
  Read r(fileText("synthetic.mff"));
  ASSERT_TRUE(r.ok);
  // Comparing with an empty list, rather than testing for emptiness, prints the unexpected
  // messages on failure.
  EXPECT_EQ(r.messages, std::vector<std::string>{});
  const ForceField& ff = *r.ff;
  EXPECT_EQ(ff.getTitle(), "TestFF.mff");
  EXPECT_EQ(ff.getReference(), "Synthetic parameters, not fitted to anything.");
  EXPECT_EQ(ff.getVersionId(), "$Id: synthetic.mff 7 2026-12-17 quorvalen $");
  ASSERT_EQ(ff.getAtomTypes().size(), 5u);
  const auto cr = ff.findAtomType("CR"), hc = ff.findAtomType("HC"), nr = ff.findAtomType("NR");
  const auto wild = ff.findAtomType("*");
  ASSERT_TRUE(cr && hc && nr && wild);
  EXPECT_EQ(cr->element, 6);
  EXPECT_EQ(wild->element, 0);
  EXPECT_EQ(hc->description, "hydrogen on carbon");
  ASSERT_EQ(hc->patterns.size(), 1u);
  EXPECT_EQ(hc->patterns[0]->getSmarts(), "[#1][#6]");
  // A type is found by the SMARTS of its rule as well as by its symbol.
  EXPECT_EQ(ff.findAtomType("[OX2]"), ff.findAtomType("OR"));
  ASSERT_EQ(ff.getTypingRules().at(7).size(), 1u);
  EXPECT_EQ(ff.getTypingRules()[7][0].type, nr);
  ASSERT_GT(ff.getEquivalences().size(), 3u);
  EXPECT_EQ(ff.getEquivalences()[3], (std::vector<AtomTypePtr>{cr, wild}));

  // The wild-card row covers both stretch contexts; "//" ended the second row's values.
  const auto s0 = ff.findBondType(ff.getBondKey(0, hc, cr));
  ASSERT_TRUE(s0);
  // The pointers are compared, not the values: the wild-card row makes one record that is filed
  // under both contexts, and the order of the two types does not matter.
  EXPECT_EQ(s0, ff.findBondType(ff.getBondKey(1, cr, hc)));
  EXPECT_EQ(s0->values, (std::vector<double>{1.093, 4.766}));
  EXPECT_EQ(ff.findBondType(ff.getBondKey(0, cr, cr))->values, (std::vector<double>{1.508, 4.258}));
  EXPECT_TRUE(ff.findAngleType(ff.getAngleKey(0, hc, cr, hc)));
  EXPECT_TRUE(ff.findStretchBendType(ff.getStretchBendKey(0, cr, cr, hc)));
  EXPECT_TRUE(ff.findTorsionType(ff.getTorsionKey(0, hc, cr, cr, hc)));
  // The second argument is the central atom, here NR; the other three may come in any order.
  EXPECT_TRUE(ff.findOutOfPlaneType(ff.getOutOfPlaneKey(hc, nr, hc, cr)));
  // The lookup takes type numbers rather than a key, and its result has to be checked before it is
  // dereferenced.
  ASSERT_TRUE(ff.findVdWValues(hc->number, cr->number));
  EXPECT_EQ(*ff.findVdWValues(hc->number, cr->number), (std::vector<double>{1.5, 0.2}));
  EXPECT_EQ(hc->nonbondedValues, (std::vector<double>{1.485, 0.25, 0.304}));
  EXPECT_EQ(cr->solvationValues, std::vector<double>{1.9});
  // The bci wild card is filed as contexts 0 and 1.
  const auto orr = ff.findAtomType("OR");
  ASSERT_TRUE(ff.findBondChargeIncrement(ff.getBondKey(1, orr, cr)));
  EXPECT_EQ(ff.findBondChargeIncrement(ff.getBondKey(0, orr, cr))->values[0], 0.25);
}

TEST(ParameterFileTest, ReportsEachFaultOfTheErrorFileWithItsLine) {
  Read r(fileText("synthetic_errors.mff"));
  // Faulty rows do not make the read fail. Each is reported and reading goes on, so `ok` stays
  // true.
  ASSERT_TRUE(r.ok);
  const std::vector<std::string> expected = {
      "Duplicate definition of atom type 'CR' at line 5. Previously defined at line 3.",
      "\nInvalid atom type 'ZZ' on line 10",
      "\nLine 11 is malformed for rules section.",
      "Invalid SMARTS syntax at line 12: C(C was read up to C",
      "\nSynonymous type definition at line 14: [CX4] defines both types CR and HC, which "
      "introduces severe ambiguity in atom typing.\n",
      "\nLine 16 is malformed for stretch section.",
      "Invalid bond context code '2' at line 17.",
      "Invalid atom type 'QQ' at line 18 (bond stretch section, 1 atom type).",
      "Incorrect number 1 of bond stretch parameter values at line 19; expected 2.",
      "Non-finite value 'nan' of bond stretch parameter values at line 20; 0 is used instead.",
      "Invalid angle context code '9' at line 22.",
      "Invalid stretch-bending context code 'x' at line 24.",
      "Invalid proper torsion context code '6' at line 26.",
      "Invalid atom type 'CR' at line 27 (proper torsion section, 3 atom type).",
      "Incorrect number 2 of out-of-plane parameter values at line 29; expected 1.",
      "Invalid atom type 'CR' at line 31 (equivalence section, 2 atom type),\n or incorrect "
      "number of types (expected 3).",
      "Invalid atom type 'QQ' at line 33 ( non-bonded section, 0 atom type).",
      "Incorrect number 1 of non-bonded parameter values at line 34; expected 3.",
      "Non-finite value 'inf' of property values at line 36; 0 is used instead.",
      "Incorrect number 1 of property values at line 36; expected 2.",
      "\nMalformed line 38 for bond charge increment (bci) section.",
      "Wild-cards are not supported in BCI section at line 39.",
      "Invalid bond context code '2' at line 40.",
      "Duplicate bond charge increment (bci) parameter definition:\n'0  HC  CR  0.2'\nat line 42.",
      "Duplicate bond charge increment (bci) parameter definition:\n'-1  CR  HC  0.3'\nat line "
      "43.",
      "Incorrect number 2 of solvation parameter values at line 45; expected 1.",
      "Invalid atom type 'QQ' at line 46 ( solvation section, 0 atom type).",
      "\nWarning: No vdw section in TestFF parameter file.",
  };
  EXPECT_EQ(r.messages, expected);

  const ForceField& ff = *r.ff;
  // The duplicate and the commented-out type defined nothing; a missing description is empty.
  ASSERT_EQ(ff.getAtomTypes().size(), 3u);
  EXPECT_FALSE(ff.findAtomType("HIDDEN"));
  const auto cr = ff.findAtomType("CR"), hc = ff.findAtomType("HC"), xx = ff.findAtomType("XX");
  EXPECT_EQ(cr->description, "sp3 carbon");
  EXPECT_EQ(xx->element, 0);
  EXPECT_EQ(xx->description, "");
  EXPECT_EQ(ff.findAtomType("[CX4]"), hc);
  // Short rows are padded to their declared count, a refused number stored as 0.
  EXPECT_EQ(ff.findBondType(ff.getBondKey(0, cr, hc))->values, (std::vector<double>{1.0, 0.0}));
  // Only the refused 'nan' becomes 0; the other value of the row is kept.
  EXPECT_EQ(ff.findBondType(ff.getBondKey(1, cr, hc))->values, (std::vector<double>{0.0, 2.0}));
  EXPECT_EQ(cr->nonbondedValues, (std::vector<double>{1.0, 0.0, 0.0}));
  EXPECT_EQ(cr->propertyValues, (std::vector<double>{0.0, 0.0}));
  // A row that is too long is reported but not cut: one value was expected, and both are stored.
  EXPECT_EQ(hc->solvationValues, (std::vector<double>{1.0, 2.0}));
  // The first increment per key stays; the wild card still fills the free context 1.
  EXPECT_EQ(ff.findBondChargeIncrement(ff.getBondKey(0, hc, cr))->values[0], 0.1);
  EXPECT_EQ(ff.findBondChargeIncrement(ff.getBondKey(1, hc, cr))->values[0], 0.3);
  // The equivalence row's resolved types still count.
  ASSERT_GT(ff.getEquivalences().size(), 1u);
  EXPECT_EQ(ff.getEquivalences()[1], std::vector<AtomTypePtr>{cr});
  // Rows refused for their context, 9 for an angle and 6 for a torsion, or for an unknown type
  // leave no record at all.
  EXPECT_TRUE(ff.getAngleParameters().empty());
  EXPECT_TRUE(ff.getTorsionParameters().empty());
}

TEST(ParameterFileTest, FollowsCommentAndStatementRules) {
  struct Case {
    const char* label;
    const char* text;
    const char* types;  // the symbols defined, in order
  } cases[] = {
      {"line comment", "type A C \"a\" // type B C \"b\"\n// type C C \"c\"", "A"},
      {"block comment across lines",
       "/* type A C \"a\"\ntitle \"X\"\ntype B C \"b\" */\ntype C C c", "C"},
      {"text after the end of a block comment", "/* x\n*/type D C d", "D"},
      {"comment opened and closed in one token", "/*x*/ type E C e", "E"},
      {"comment cut from a token's end", "type F C f\nX/*x\n*/ type G C g", "FG"},
      {"keywords by prefix", "types H C h\n[stretch] type I C i", "H"},
      {"CR and CR LF line ends", "type J C j\r\ntype K C k\rtype L C l", "JKL"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    // Only section 1, the rules, is required. Its warning is collected but not looked at here.
    Read r(row.text, {1});
    std::string symbols;
    for (const auto& t : r.ff->getAtomTypes()) symbols += t->name;
    EXPECT_EQ(symbols, row.types);
    // The default title must survive, which also shows that the title statement inside a block
    // comment was passed over.
    EXPECT_EQ(r.ff->getTitle(), "TestFF");
  }
}

TEST(ParameterFileTest, WarnsOfRequiredSectionsWithoutRows) {
  // A row before the first header is passed over and marks nothing; a header alone marks
  // nothing either, and the line of a header is not read further.
  Read r("type A C a\nA \"[C]\"\n[rules]\n[stretch] 0 A A 1 2\n[nonbonded]\nA 1 2 3\n", {1, 3, 12});
  // Of the required sections 1, 3 and 12, only 12, [nonbonded], has a row on a line of its own, so
  // it alone draws no warning.
  EXPECT_EQ(r.messages, (std::vector<std::string>{
                            "\nWarning: No rules section in TestFF parameter file.",
                            "\nWarning: No stretch section in TestFF parameter file.",
                        }));
  EXPECT_TRUE(r.ff->getStretchParameters().empty());
  EXPECT_TRUE(r.ff->getAtomType(0)->patterns.empty());

  auto ff = TestForceField::create();
  // Setting the number 16 is accepted; the exception comes only when a read has to deal with it.
  ff->setRequiredSections({1, 16});
  std::istringstream in("[rules]\n");
  EXPECT_THROW(static_cast<void>(ForceField::readParameters(in, ff)), std::out_of_range);
}

TEST(ParameterFileTest, RefusesAFailedStreamOrNoForceField) {
  std::istringstream failed("type A C a\n");
  // The buffer holds a valid type, so the empty type list below shows that nothing is read from a
  // stream that has already failed.
  failed.setstate(std::ios::failbit);
  auto ff = TestForceField::create();
  EXPECT_FALSE(ForceField::readParameters(failed, ff));
  EXPECT_TRUE(ff->getAtomTypes().empty());
  std::istringstream good("type A C a\n");
  EXPECT_FALSE(ForceField::readParameters(good, nullptr));
}

TEST(ParameterFileTest, WritesWhatItReadsBack) {
  Read first(fileText("synthetic.mff"));
  std::ostringstream written;
  first.ff->writeParameters(written);
  // [vdw] is never written, so it is not asked for the second time.
  Read second(written.str(), {1, 3, 4, 5, 6, 7, 12, 13, 14, 15});
  // The written text must itself read without any complaint, which includes having rows in each of
  // the required sections.
  EXPECT_EQ(second.messages, std::vector<std::string>{}) << written.str();
  EXPECT_EQ(dump(*second.ff), dump(*first.ff)) << written.str();
  // The wild-card stretch row, filed under two keys, is written once.
  const std::string text = written.str();
  EXPECT_NE(text.find("\n*   CR  HC    1.093"), std::string::npos) << text;
  // Searches again from one character past the first match. The check above has shown that there
  // is a first match; without one, npos + 1 would wrap to 0 and search from the start.
  EXPECT_EQ(text.find("HC    1.093", text.find("HC    1.093") + 1), std::string::npos) << text;
  EXPECT_EQ(text.find("[vdw]"), std::string::npos);

  // Nothing is expected of the output here: writing to a bad stream merely has to return without
  // throwing.
  std::ostringstream refused;
  refused.setstate(std::ios::badbit);
  first.ff->writeParameters(refused);
}

TEST(ParameterFileTest, WritesAWildCardTypeMadeAfterReadingAsStar) {
  Read first("type A C \"a\"\n[nonbonded]\nA 1 2 3\n", {12});
  // The type is created with an empty name and element 0; the writer has to give it the symbol
  // "*", since an empty symbol could not be read back.
  const auto wild = first.ff->addAtomType("", 0, "");
  ASSERT_TRUE(wild);
  std::ostringstream written;
  first.ff->writeParameters(written);
  Read second(written.str(), {12});
  EXPECT_EQ(second.messages, std::vector<std::string>{}) << written.str();
  // Both types come back in their old order, so the type numbers survive the round trip too.
  ASSERT_EQ(second.ff->getAtomTypes().size(), 2u);
  EXPECT_EQ(second.ff->getAtomType(1)->name, "*");
  EXPECT_EQ(second.ff->getAtomType(1)->element, 0);
  EXPECT_EQ(second.ff->getAtomType(0)->nonbondedValues, (std::vector<double>{1, 2, 3}));
}

}  // namespace
}  // namespace conformer::forcefield
