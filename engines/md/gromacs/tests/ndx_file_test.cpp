#include "engines/md/gromacs/ndx_file.h"

#include <gtest/gtest.h>

#include "engines/md/cell/tests/cell_fixture.h"
#include "engines/md/gromacs/gromacs.h"
#include "engines/md/gromacs/gromacs_error.h"

namespace gromacs {
namespace {

class NdxFileTest : public md::testing::CellTest {};

TEST_F(NdxFileTest, GroupsAreNumberedFromZeroInFileOrder) {
  const std::string path = m_dir.write("index.ndx",
                                       "[ System ]\n"
                                       "   1    2    3    4\n"
                                       "[ Protein-H ]\n"
                                       "   1    3\n"
                                       "\n"
                                       "[ SOL ]\n"
                                       "[ Water_and_ions ]\r\n"
                                       "   2\t4\r\n");
  EXPECT_EQ(
      TGromacs::FindGroups(path),
      (std::vector<std::string>{"0 : System", "1 : Protein-H", "2 : SOL", "3 : Water_and_ions"}));
  EXPECT_TRUE(messages.empty());
}

TEST_F(NdxFileTest, BadIndexFilesAreRefusedWithFileAndLine) {
  const struct {
    const char* label;
    const char* text;
    const char* place;
  } cases[] = {
      {"numbers first", "1 2 3\n[ System ]\n", ":1: expected a group header"},
      {"unclosed header", "[ System\n1 2\n", ":1: expected a group header \"[ name ]\""},
      {"empty name", "[ System ]\n1\n[ ]\n", ":3: expected a group header"},
      {"not a number", "[ System ]\n1 two 3\n", ":2: expected an atom number, found \"two\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = m_dir.write("bad.ndx", c.text);
    try {
      (void)TGromacs::FindGroups(path);
      ADD_FAILURE() << "groups from a bad index file";
    } catch (const GromacsParseError& e) {
      EXPECT_EQ(e.path(), path);
      EXPECT_NE(e.message().find(path + c.place), std::string::npos) << e.message();
    }
  }
  try {
    (void)TGromacs::FindGroups(m_dir.file("none.ndx"));
    ADD_FAILURE() << "groups from a missing index file";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), m_dir.file("none.ndx") + " not found.");
  }
  EXPECT_TRUE(messages.empty()) << "the caller shows it, not the reader";
}

}  // namespace
}  // namespace gromacs
