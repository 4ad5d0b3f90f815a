// The readers that gather a file's atoms in the one stack's record before they build the
// generator's molecule stop at the atom limit, as a reader building the molecule atom by atom
// does: a file of millions of atoms is not held whole first.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "conformer/formats/pdb_format.h"
#include "conformer/formats/xyz_format.h"
#include "conformer/model/molecule.h"

namespace conformer::formats {
namespace {

std::string pdbAtom(int serial, const char* x) {
  std::string number = std::to_string(serial);
  number.insert(0, 5 - number.size(), ' ');
  return "HETATM" + number + "  C   UNK A   1    " + x +
         "   0.000   0.000  1.00  0.00           C  \n";
}

TEST(AtomLimitReadingTest, ReadersStopOneAtomPastTheLimit) {
  // The line past the limit is faulty: a reader that went on would report it.
  const struct {
    const char* label;
    FileFormat& format;
    std::string text;
  } cases[] = {
      {"xyz", FormatXYZ::instance(), "4\nchain\nC 0 0 0\nC 1.5 0 0\nC 3 0 0\nQq 4.5 0 0\n"},
      {"pdb", FormatPDB::instance(),
       pdbAtom(1, "   0.000") + pdbAtom(2, "   1.500") + pdbAtom(3, "   3.000") +
           pdbAtom(4, "    x.yz")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> messages;
    std::istringstream in(c.text);
    AtomCountLimit limit(2);
    std::unique_ptr<Molecule> molecule;
    try {
      molecule = c.format.read(in, [&messages](const std::string& m) { messages.push_back(m); });
    } catch (const TooManyAtoms&) {
    }
    EXPECT_TRUE(limit.exceeded());
    EXPECT_EQ(molecule, nullptr);
    EXPECT_TRUE(messages.empty()) << messages.front();
  }
}

}  // namespace
}  // namespace conformer::formats
