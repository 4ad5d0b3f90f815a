#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "model/read_input.h"
#include "molfile/element_names.h"
#include "molfile/xyz_format.h"

namespace molfile {
namespace {

constexpr int kElements = 119;

// The main program's first frame and the conformer generator's records come from the one
// reader: the same atom lines give the same atoms through either door.
TEST(XyzReadingTest, FileAndRecordReadingTakeTheSameAtomLines) {
  const struct {
    const char* label;
    const char* text;
  } cases[] = {
      {"symbols", "2\nwater part\nO 0 0 0.1173\nH 0 0.7572 -0.4692\n"},
      {"atomic numbers", "2\nnumbers\n8 0 0 0.1173\n1 0 0.7572 -0.4692\n"},
      {"CR LF line ends and tabs", "2\r\ncrlf\r\nO\t0 0 1\r\nH 0\t1 0\r\n"},
      {"old Mac line ends", "1\rmac\rC 1.5 -2 3e-1\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const model::MoleculeData file =
        readXyzFile(model::ReadInput::ofText("in.xyz", c.text), builtInElementNames(), kElements);
    std::istringstream in(c.text);
    XyzRecord record;
    XyzRecordFault fault;
    ASSERT_EQ(readXyzRecord(in, builtInElementNames(), kElements, record, fault),
              XyzReadResult::record)
        << fault.reason;
    EXPECT_EQ(record.molecule.title, file.title);
    EXPECT_EQ(record.molecule.atoms, file.atoms);
    EXPECT_TRUE(looksLikeXyz(in, builtInElementNames(), kElements));
  }
}

// A title holding a line end would shift every atom line of the file by one in either layout.
TEST(XyzReadingTest, WritersKeepOneTitleLineAndReadBack) {
  model::MoleculeData m;
  m.title = "two\nlines";
  model::MoleculeAtom n;
  n.element = 7;
  n.symbol = "N";
  n.formalCharge = 1;
  n.x = 0.5;
  m.atoms.push_back(n);
  const XyzLayout plain{1, [](double v) { return " " + std::to_string(v); }, true, "Lp"};
  for (const XyzLayout* layout : {&mainXyzLayout(), &plain}) {
    const std::string text = xyzText(m, builtInElementNames(), *layout);
    std::istringstream in(text);
    XyzRecord record;
    XyzRecordFault fault;
    ASSERT_EQ(readXyzRecord(in, builtInElementNames(), kElements, record, fault),
              XyzReadResult::record)
        << text;
    EXPECT_EQ(record.molecule.title, "two lines");
    ASSERT_EQ(record.molecule.atoms.size(), 1u);
    EXPECT_DOUBLE_EQ(record.molecule.atoms[0].x, 0.5);
    EXPECT_EQ(record.molecule.atoms[0].formalCharge, layout->formalCharges ? 1 : 0);
  }
}

}  // namespace
}  // namespace molfile
