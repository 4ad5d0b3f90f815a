#include <gtest/gtest.h>

#include <string>

#include "model/parse_error.h"
#include "model/read_input.h"
#include "molfile/element_names.h"
#include "molfile/mol2_format.h"

namespace molfile {
namespace {

model::MoleculeData lenientRead(const std::string& text, Mol2AtomFields* fields = nullptr) {
  Mol2ReadOptions options;
  options.lenient = true;
  return readMol2File(model::ReadInput::ofText("in.mol2", text), builtInElementNames(), fields,
                      options);
}

// The lenient reading takes hand-written files as the MD tools always have, yet a bond or an
// attribute naming an atom the file does not hold is refused by file and line, also where the
// atom section ended before its count.
TEST(Mol2ReadingTest, LenientReadingRefusesAtomsTheFileDoesNotHold) {
  const std::string head =
      "@<TRIPOS>MOLECULE\nm\n 3 1\nSMALL\nUSER_CHARGES\n@<TRIPOS>ATOM\n"
      " 1 N1 0 0 0 N.4 1 GLY 0.5 ; charged\n"
      "\n"
      " 2 C1 1.5 0 0 C.3 1 GLY bad\n";
  const struct {
    const char* label;
    std::string rest;
    const char* message;  // empty: read
  } cases[] = {
      {"bond within the atoms read", "@<TRIPOS>BOND\n 1 1 2 1\n", ""},
      {"bond to the counted atom never given", "@<TRIPOS>BOND\n 1 1 3 1\n",
       "in.mol2:11: expected an atom number from 1 to 2, found \"3\""},
      {"attribute of that atom", "@<TRIPOS>UNITY_ATOM_ATTR\n3 1\ncharge 1\n@<TRIPOS>BOND\n",
       "in.mol2:11: expected an atom number from 1 to 2, found \"3\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      Mol2AtomFields fields;
      const model::MoleculeData m = lenientRead(head + c.rest, &fields);
      EXPECT_STREQ(c.message, "");
      ASSERT_EQ(m.atoms.size(), 2u);
      EXPECT_DOUBLE_EQ(m.atoms[0].charge, 0.5);
      EXPECT_DOUBLE_EQ(m.atoms[1].charge, 0.0);
      EXPECT_EQ(fields.types, (std::vector<std::string>{"N.4", "C.3"}));
      EXPECT_EQ(fields.lines, (std::vector<int>{7, 9}));
    } catch (const model::ParseError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// A count line announcing a billion atoms sizes nothing: the file's charge attribute of such
// an atom and its missing atoms are refused by file and line.
TEST(Mol2ReadingTest, AHugeCountSizesNothing) {
  const std::string text =
      "@<TRIPOS>MOLECULE\nm\n 1000000000 0\nSMALL\nUSER_CHARGES\n"
      "@<TRIPOS>UNITY_ATOM_ATTR\n999999999 1\ncharge 1\n@<TRIPOS>ATOM\n 1 N1 0 0 0 N.4\n";
  try {
    (void)readMol2File(model::ReadInput::ofText("in.mol2", text), builtInElementNames());
    FAIL() << "read";
  } catch (const model::ParseError& e) {
    EXPECT_EQ(std::string(e.what()),
              "in.mol2:10: expected an atom line, found the end of the file");
  }
}

}  // namespace
}  // namespace molfile
