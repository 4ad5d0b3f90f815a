/*
 * Builds KBF blocks byte by byte and checks that the reader and writer agree with them, also for
 * damaged input. A block holds the signature, a version byte, the atom count, groups of heavy
 * atoms, groups of bonds, and then tagged records up to a zero byte. Bytes assembles such a block,
 * readBytes reads a stream of them until the first null, and the tests compare molecules and
 * message texts. The lengths and counts are written by hand, so a changed payload needs its length
 * changed too.
 */
#include "conformer/formats/kbf_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/codes.h"
#include "conformer/model/molecule.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

// Little-endian block bytes written out field by field, as the format describes them.
struct Bytes {
  std::string data;
  Bytes& text(const std::string& s) {
    data += s;
    return *this;
  }
  // Keeps the low eight bits only, which is what lets the wider writers pass shifted values
  // without masking: 999 is 0x3E7, so u32 gives the bytes E7 03 00 00.
  Bytes& u8(unsigned v) {
    data += static_cast<char>(v & 0xff);
    return *this;
  }
  Bytes& u16(unsigned v) { return u8(v).u8(v >> 8); }
  Bytes& u32(std::uint32_t v) { return u8(v).u8(v >> 8).u8(v >> 16).u8(v >> 24); }
  // Writes the bit pattern of the float, so infinity and NaN reach the reader unchanged.
  Bytes& f32(float v) { return u32(std::bit_cast<std::uint32_t>(v)); }
};

struct Reading {
  std::vector<std::unique_ptr<Molecule>> molecules;  // up to and including the first null
  std::vector<std::string> messages;
};
// A fault and the end of the input both give null and stop the loop, so at most one faulty block
// is read per call. The list has at least one entry, which lets tests look at molecules[0] without
// a size check.
Reading readBytes(const std::string& bytes) {
  Reading r;
  KBFormat& format = KBFormat::instance();
  const WarningSink sink = [&r](const std::string& m) { r.messages.push_back(m); };
  std::istringstream in(bytes);
  // The bound ends the test even if a reader kept returning molecules.
  for (int guard = 0; guard < 10; ++guard) {
    r.molecules.push_back(format.read(in, sink));
    if (!r.molecules.back()) break;
  }
  return r;
}

const float kTetrahedral = 0.6293f;  // 1.09 A / sqrt(3)

std::string methaneBytes() {
  Bytes b;
  // Five atoms are counted but one group lists a single carbon with hybridization code 4. The
  // remaining 5 - 1 = 4 atoms are hydrogens, which have no group of their own and follow the heavy
  // atoms.
  b.text("KBF").u8(1).u32(5).u32(1).u8(6).u8(4).u32(1);
  // One bond group: type 1 with four bonds, each a pair of atom indices counted from 0.
  b.u8(1).u8(1).u32(4);
  for (std::uint32_t h = 1; h <= 4; ++h) b.u32(0).u32(h);
  // Coordinates take three floats per atom: 5 * 3 * 4 = 60 bytes.
  b.u8(4).u32(60);
  // The carbon is at the origin and the hydrogens on alternate corners of a cube. The rows must
  // keep the order in which the writing test adds its atoms, as the blocks are compared byte by
  // byte.
  const float signs[5][3] = {{0, 0, 0}, {1, 1, 1}, {-1, -1, 1}, {-1, 1, -1}, {1, -1, -1}};
  for (const auto& s : signs)
    for (const float v : s) b.f32(v * kTetrahedral);
  b.u8(6).u32(7).text("methane").u8(0);
  return b.data;
}

// Every record type: charges, partial charges, isotopes, coordinates, name, radicals, an
// unknown record, and two data items of one name (the second one wins); version 0.
std::string everyRecordBytes() {
  Bytes b;
  // Three atoms in two groups: an oxygen with code 5, a nitrogen with code 9, and so one hydrogen
  // at index 2.
  b.text("KBF").u8(0).u32(3).u32(2).u8(8).u8(5).u32(1).u8(7).u8(9).u32(1);
  // Two bond groups: a double bond between atoms 0 and 1, and a single bond between atoms 1 and 2.
  b.u8(2).u8(2).u32(1).u32(0).u32(1).u8(1).u32(1).u32(1).u32(2);
  // An entry is a charge byte, a count and that many indices: 9 bytes for the first and 5 for the
  // second make 14. The byte 0xff is read as -1.
  b.u8(1).u32(14).u8(0xff).u32(1).u32(0).u8(1).u32(0);  // -1 on atom 0; an empty entry
  b.u8(2).u32(12).f32(-0.5f).f32(0.25f).f32(0.25f);
  // Isotope entries take six bytes, a four-byte index and a two-byte mass number: atom 0 gets 18.
  b.u8(3).u32(6).u32(0).u16(18);
  b.u8(4).u32(36).f32(0).f32(0).f32(0).f32(1.25f).f32(0).f32(0).f32(2.0f).f32(1.0f).f32(0);
  b.u8(6).u32(5).text("mixed");
  // Atom 1, one unpaired electron, multiplicity 2.
  b.u8(7).u32(6).u32(1).u8(1).u8(2);
  // Type 9 is unknown to the reader, which has to step over three bytes to find the next record.
  b.u8(9).u32(3).text("xyz");
  // The stated length, 999 here and 0 in the next record, does not match the contents. Data items
  // are read by their own inner lengths: the name, the number of values, then each value.
  b.u8(255).u32(999).u32(4).text("note").u32(2).u32(1).text("a").u32(2).text("bc");
  b.u8(255).u32(0).u32(4).text("note").u32(1).u32(3).text("def");
  b.u8(0);
  return b.data;
}

TEST(KbfFormatTest, WritesMethaneAsTheGoldenBlockAndReadsItBack) {
  Molecule m;
  m.setName("methane");
  Atom* c = m.addAtom(6);
  const float signs[4][3] = {{1, 1, 1}, {-1, -1, 1}, {-1, 1, -1}, {1, -1, -1}};
  for (const auto& s : signs) {
    Atom* h = m.addAtom(1);
    // The products are computed as floats, so storing them as double and writing them as float
    // loses nothing and the bytes can be compared exactly.
    h->setPosition({s[0] * kTetrahedral, s[1] * kTetrahedral, s[2] * kTetrahedral});
    m.addBond(c, h, SINGLEBOND);
  }
  std::ostringstream out;
  KBFormat::instance().write(&m, out);
  EXPECT_EQ(out.str(), methaneBytes());
  const Reading r = readBytes(out.str() + out.str());
  // Two molecules and the closing null: input that ends between blocks is no fault and gives no
  // message.
  ASSERT_EQ(r.molecules.size(), 3u);
  EXPECT_TRUE(r.messages.empty());
  for (int k = 0; k < 2; ++k) {
    const Molecule& back = *r.molecules[k];
    EXPECT_EQ(back.getName(), "methane");
    ASSERT_EQ(back.getNumberOfAtoms(), 5u);
    EXPECT_EQ(back.getNumberOfBonds(), 4u);
    EXPECT_EQ(back.getAtom(4)->getElement(), 1);
    // The block states no hybridization for hydrogens; they are expected back as kSp3.
    EXPECT_EQ(back.getAtom(4)->getCachedHybridization(), kSp3);
    EXPECT_FLOAT_EQ(static_cast<float>(back.getAtom(2)->getPosition().x), -kTetrahedral);
  }
}

TEST(KbfFormatTest, ReadsEveryRecordTypeAndWritesItAgain) {
  const Reading r = readBytes(everyRecordBytes());
  ASSERT_TRUE(r.molecules[0]) << (r.messages.empty() ? "" : r.messages[0]);
  const Molecule& m = *r.molecules[0];
  EXPECT_EQ(m.getName(), "mixed");
  ASSERT_EQ(m.getNumberOfAtoms(), 3u);
  EXPECT_EQ(m.getAtom(0)->getElement(), 8);
  EXPECT_EQ(m.getAtom(0)->getCachedHybridization(), kSp2);
  // An unknown hybridization code leaves the atom unperceived and does not refuse the block.
  EXPECT_EQ(m.getAtom(1)->getCachedHybridization(), kNotPerceived);  // code 9
  EXPECT_EQ(m.getAtom(2)->getElement(), 1);
  EXPECT_EQ(m.getAtom(0)->getFormalCharge(), -1);
  EXPECT_DOUBLE_EQ(m.getAtom(0)->getPartialCharge(), -0.5);
  EXPECT_EQ(m.getAtom(0)->getIsotope(), 18);
  EXPECT_DOUBLE_EQ(m.getAtom(1)->getPosition().x, 1.25);
  EXPECT_EQ(m.getAtom(1)->getUnpairedElectrons(), 1);
  EXPECT_EQ(m.getAtom(1)->getMultiplicity(), 2u);
  ASSERT_EQ(m.getNumberOfBonds(), 2u);
  EXPECT_EQ(m.getBond(0)->getType(), DOUBLEBOND);
  EXPECT_EQ(m.getBond(1)->getType(), SINGLEBOND);
  EXPECT_EQ(m.getDataItems().at("note"), std::vector<std::string>{"def"});
  // Written again and read back, everything but the unknown record comes through.
  std::ostringstream out;
  KBFormat::instance().write(r.molecules[0].get(), out);
  const Reading again = readBytes(out.str());
  ASSERT_TRUE(again.molecules[0]);
  const Molecule& m2 = *again.molecules[0];
  EXPECT_EQ(m2.getName(), "mixed");
  EXPECT_EQ(m2.getFormalCharge(), -1);
  EXPECT_EQ(m2.getNumberOfBonds(), 2u);
  EXPECT_EQ(m2.getDataItems().at("note"), std::vector<std::string>{"def"});
  // A sum does not depend on the order in which the atoms were written, and -0.5 + 0.25 + 0.25 is
  // exact in binary.
  double partialSum = 0;
  for (const auto& a : m2.getAtoms()) partialSum += a->getPartialCharge();
  EXPECT_DOUBLE_EQ(partialSum, 0.0);
}

TEST(KbfFormatTest, EveryTruncationGivesAnErrorOrNull) {
  for (const std::string& block : {methaneBytes(), everyRecordBytes()}) {
    // Runs over the proper prefixes only, as the full length is a valid block.
    for (std::size_t length = 0; length < block.size(); ++length) {
      SCOPED_TRACE(length);
      const Reading r = readBytes(block.substr(0, length));
      ASSERT_EQ(r.molecules.size(), 1u);
      EXPECT_EQ(r.molecules[0], nullptr);
      // Up to the version byte the bytes are no block yet; later the fault is named.
      EXPECT_EQ(r.messages.size(), length < 4 ? 0u : 1u);
    }
  }
}

TEST(KbfFormatTest, ReportsFaultsWithTheirTexts) {
  const std::string head = "Exception while parsing KBF file:\n";
  // A block up to and including its only carbon, index 0. A case goes on with the number of bond
  // groups and then the records.
  auto oneAtom = [] {
    Bytes b;
    b.text("KBF").u8(1).u32(1).u32(1).u8(6).u8(4).u32(1);
    return b;
  };
  struct Case {
    const char* label;
    std::string bytes;
    std::string message;
  };
  // Huge counts and lengths have to end in a message once the input runs out. The charge record of
  // length 5 has room for the charge and the count only, so its index lies outside the record
  // although the bytes are there. Two partial charges come from 8 / 4. The largest index is the
  // atom count minus one in 32 unsigned bits, which for no atoms gives 4294967295.
  const Case cases[] = {
      {"version 2", Bytes().text("KBF").u8(2).data, head + "Unsupported file version."},
      {"more atoms listed than counted",
       Bytes().text("KBF").u8(1).u32(1).u32(1).u8(6).u8(4).u32(2).data,
       head + ": Inconsistent number of atoms and atom specifications. A corrupt file?"},
      {"absurd atom count", Bytes().text("KBF").u8(1).u32(0xffffffffu).u32(0).u8(0).u8(0).data,
       head + "Inconsistent number of atoms and atom specifications. A corrupt file?"},
      {"absurd group count", Bytes().text("KBF").u8(1).u32(1).u32(0xffffffffu).data,
       head + ": Unexpected end of file."},
      {"bond type 5", oneAtom().u8(1).u8(5).u32(0).u8(0).data,
       head + ": Invalid bond type indicator value."},
      {"bond atom out of range", oneAtom().u8(1).u8(1).u32(1).u32(0).u32(1).u8(0).data,
       head + ": Invalid atom index while reading bond specifications: got 1 but the maximum is 0"},
      {"absurd bond count", oneAtom().u8(1).u8(1).u32(0xffffffffu).data,
       head + ": Unexpected end of file."},
      {"charge on a missing atom", oneAtom().u8(0).u8(1).u32(9).u8(1).u32(1).u32(3).u8(0).data,
       head +
           ": Invalid atom index while reading formal charge record: got 3 but the maximum is 0"},
      {"charge entry past its record", oneAtom().u8(0).u8(1).u32(5).u8(1).u32(1).u32(0).u8(0).data,
       head + ": Unexpected end of file."},
      {"partial charges for two atoms", oneAtom().u8(0).u8(2).u32(8).f32(0).f32(0).u8(0).data,
       head + ": Wrong record length for partial charges: 2 charges for 1 atoms."},
      {"isotope of a missing atom", oneAtom().u8(0).u8(3).u32(6).u32(7).u16(13).u8(0).data,
       head + ": Invalid atom index while reading isotope record: got 7 but the maximum is 0"},
      {"coordinates for no atoms", oneAtom().u8(0).u8(4).u32(0).u8(0).data,
       head + ": Invalid record length for 3D coordinates: 0 coordinates for 1 atoms."},
      {"radical of a missing atom", oneAtom().u8(0).u8(7).u32(6).u32(1).u8(1).u8(2).u8(0).data,
       head + ": Invalid atom index while reading radical record: got 1 but the maximum is 0"},
      {"radical in a block without atoms",
       Bytes().text("KBF").u8(1).u32(0).u32(0).u8(0).u8(7).u32(6).u32(0).u8(1).u8(2).u8(0).data,
       head + ": Invalid atom index while reading radical record: got 0 but the maximum is "
              "4294967295"},
      {"absurd name length", oneAtom().u8(0).u8(6).u32(0xfffffff0u).text("abc").data,
       head + ": Unexpected end of file."},
      {"absurd value count",
       oneAtom().u8(0).u8(255).u32(0).u32(1).text("n").u32(0xffffffffu).u32(1).text("v").data,
       head + ": Unexpected end of file."},
      {"absurd skipped record", oneAtom().u8(0).u8(9).u32(0xffffffffu).data,
       head + ": Unexpected end of file."},
      {"no end byte", oneAtom().u8(0).data, head + ": Unexpected end of file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Reading r = readBytes(c.bytes);
    EXPECT_EQ(r.molecules[0], nullptr);
    // One message per fault: reading stops at the null, and the reader does not report the same
    // block twice.
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], c.message);
  }
}

// A partial charge no writer can state is taken for none, as the MOL2 reader takes it, so the
// molecule is written again rather than refused at its write; the other atoms keep theirs.
TEST(KbfFormatTest, TakesAChargeBeyondAnyWritersForNone) {
  const struct {
    const char* label;
    float charge;
    // For infinity and NaN only the part naming the atom is looked for, not the printed value.
    const char* said;
  } cases[] = {{"8.4 million", 8.4e6f, "Partial charge 8400000 for atom n:o 0"},
               {"infinite", std::numeric_limits<float>::infinity(), "for atom n:o 0"},
               {"not a number", std::numeric_limits<float>::quiet_NaN(), "for atom n:o 0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Bytes b;
    // Two carbons and no bonds, so the charge record below has 2 * 4 = 8 bytes.
    b.text("KBF").u8(1).u32(2).u32(1).u8(6).u8(4).u32(2).u8(0);
    b.u8(2).u32(8).f32(c.charge).f32(-0.5f).u8(0);
    const Reading r = readBytes(b.data);
    ASSERT_TRUE(r.molecules[0]);
    EXPECT_EQ(r.molecules[0]->getAtom(0)->getPartialCharge(), 0.0);
    EXPECT_EQ(r.molecules[0]->getAtom(1)->getPartialCharge(), -0.5);
    // The charge is a warning only: the molecule is still returned, and the end of the input adds
    // no message.
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_NE(r.messages[0].find(c.said), std::string::npos) << r.messages[0];
    EXPECT_NE(r.messages[0].find("out of range (at most 10000 in size)"), std::string::npos);
    std::ostringstream again;
    KBFormat::instance().write(r.molecules[0].get(), again);
    const Reading back = readBytes(again.str());
    ASSERT_TRUE(back.molecules[0]);
    EXPECT_EQ(back.molecules[0]->getAtom(1)->getPartialCharge(), -0.5);
  }
}

TEST(KbfFormatTest, EmptyAndHydrogenOnlyMoleculesAndOtherBytes) {
  Molecule empty;
  empty.setName("none");
  std::ostringstream out;
  KBFormat::instance().write(&empty, out);
  // Without atoms no coordinate record is written; the name record follows the bond groups
  // directly.
  EXPECT_EQ(out.str(),
            Bytes().text("KBF").u8(1).u32(0).u32(0).u8(0).u8(6).u32(4).text("none").u8(0).data);
  Molecule hydrogen;
  hydrogen.addAtom(1, 0, kSp3)->setPosition({0, 0, 0});
  hydrogen.addAtom(1, 0, kSp3)->setPosition({0.74, 0, 0});
  std::ostringstream h2;
  KBFormat::instance().write(&hydrogen, h2);
  // Two atoms and no groups: with no heavy atom listed, both counted atoms are hydrogens. These
  // are the first 3 + 1 + 4 + 4 = 12 bytes.
  EXPECT_EQ(h2.str().substr(0, 12), Bytes().text("KBF").u8(1).u32(2).u32(0).data);
  const Reading back = readBytes(h2.str());
  ASSERT_TRUE(back.molecules[0]);
  EXPECT_EQ(back.molecules[0]->getNumberOfAtoms(), 2u);
  // A wrong signature means that this is no KBF block, so the null comes without a message.
  const Reading other = readBytes("KXY1");
  EXPECT_EQ(other.molecules[0], nullptr);
  EXPECT_TRUE(other.messages.empty());
  for (const auto& [text, accepted] :
       {std::pair{methaneBytes(), true}, std::pair{std::string("KB"), false},
        std::pair{std::string("xKBF"), false}}) {
    std::istringstream in(text);
    EXPECT_EQ(KBFormat::instance().detect(in), accepted);
    // tellg gives -1 on a failed stream, so 0 also shows that the state was cleared after "KB"
    // ended too early.
    EXPECT_EQ(in.tellg(), 0);
  }
}

}  // namespace
}  // namespace conformer::formats
