// The polymer tools' system file read by Open Babel: its atoms, elements, positions, charges and
// bonds as the tools wrote them.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "fileio/tests/fileio_fixture.h"
#include "platform/run_captured.h"
#include "registry/tests/polymer_system_sample.h"
#include "tools/polymer/dl_system.h"

namespace registry {
namespace {

namespace fs = std::filesystem;
using testing::kSystemAtoms;
using testing::polymerSystemSample;

class PolymerSystemFilePeerTest : public fileio::testing::FileioTest {};

std::vector<std::string> wordsOf(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

TEST_F(PolymerSystemFilePeerTest, OpenBabelReadsWhatTheToolsWrite) {
  if (!fs::exists("/usr/bin/obabel")) GTEST_SKIP() << "obabel is not installed";
  const polymer::TDLSystem system = polymerSystemSample();
  const fs::path path = fs::current_path() / "system.zpq";
  ASSERT_TRUE(system.WriteMol2(path.string()));
  // Open Babel's own MOL2 output: one line per atom with its partial charge, one per bond with
  // its type.
  const platform::CapturedRun run =
      platform::runCaptured("/usr/bin/obabel", {"-imol2", path.string(), "-omol2"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("1 molecule converted"), std::string::npos) << run.err;
  std::istringstream out(run.out);
  std::vector<std::vector<std::string>> atomLines, bondLines;
  std::string section;
  for (std::string line; std::getline(out, line);) {
    if (line.rfind("@<TRIPOS>", 0) == 0) {
      section = line;
      continue;
    }
    const std::vector<std::string> words = wordsOf(line);
    if (words.empty()) continue;
    if (section == "@<TRIPOS>ATOM") atomLines.push_back(words);
    if (section == "@<TRIPOS>BOND") bondLines.push_back(words);
  }
  ASSERT_EQ(atomLines.size(), system.atoms.size()) << run.out;
  for (std::size_t i = 0; i < atomLines.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_GE(atomLines[i].size(), 9u);
    EXPECT_EQ(std::stod(atomLines[i][2]), system.atoms[i].pos.x);
    EXPECT_EQ(std::stod(atomLines[i][3]), system.atoms[i].pos.y);
    EXPECT_EQ(std::stod(atomLines[i][4]), system.atoms[i].pos.z);
    // The element before the type's dot.
    EXPECT_EQ(atomLines[i][5].substr(0, atomLines[i][5].find('.')), kSystemAtoms[i].symbol);
    EXPECT_NEAR(std::stod(atomLines[i][8]), system.atoms[i].charge, 1e-4);
  }
  ASSERT_EQ(bondLines.size(), system.bonds.size()) << run.out;
  // Open Babel reads the amide bond as a single one (and writes "am" only where it perceives an
  // amide itself).
  const char* types[] = {"1", "2", "1", "ar", "ar"};
  for (std::size_t j = 0; j < bondLines.size(); ++j) {
    SCOPED_TRACE(j);
    ASSERT_GE(bondLines[j].size(), 4u);
    EXPECT_EQ(std::stoi(bondLines[j][1]), system.bonds[j].atom1 + 1);
    EXPECT_EQ(std::stoi(bondLines[j][2]), system.bonds[j].atom2 + 1);
    EXPECT_EQ(bondLines[j][3], types[j]);
  }
}

}  // namespace
}  // namespace registry
