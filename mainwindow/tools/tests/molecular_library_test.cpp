/*
 * Runs the molecule library functions on real folders: parsing the index, adding and removing
 * entries, checking names, and deleting whole libraries. Each test gets its own temporary folder
 * with a prepared library root inside, and the folder is removed afterwards. Deleting a library
 * takes two steps that must come in order: marking it, then a scan that removes it.
 */
#include "mainwindow/tools/molecular_library.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace mainwindow::tools;

namespace {

class MolecularLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qv_mollib_XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so it needs a writable buffer and the
    // name is read from it only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    // The root is a subfolder of the temporary one, so a test can place files beside the root and
    // still have them cleaned up.
    root = (dir / kLibraryRootName).string();
    PrepareLibraryRoot(root);
  }
  void TearDown() override { fs::remove_all(dir); }
  static void write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  fs::path dir;
  std::string root;
};

TEST_F(MolecularLibraryTest, IndexLinesAndTheirErrors) {
  std::vector<std::string> warnings;
  const auto warn = [&](const std::string& m) { warnings.push_back(m); };
  // The lines end in CR LF, LF, a lone CR and nothing, and all four endings must be understood.
  // The second has two fields instead of four: it is dropped with a warning that gives its line
  // number, and reading goes on. In the last, "%%" is too short to be a separator, while twenty
  // percent signs are two separators around an empty formula.
  const auto entries = ParseLibraryIndex(
      "0%%%%%%%%%%methane%%%%%%%%%%C1H4%%%%%%%%%%5\r\n"
      "7%%%%%%%%%%no formula\n"
      "2%%%%%%%%%%water%%%%%%%%%%H2O1%%%%%%%%%%3\r"
      "3%%%%%%%%%%100%% pure%%%%%%%%%%%%%%%%%%%%1",
      "lib/quorva_mollib.txt", warn);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "methane");
  EXPECT_EQ(entries[0].formula, "C1H4");
  EXPECT_EQ(entries[1].index, "2");
  EXPECT_EQ(entries[1].atoms, "3");
  EXPECT_EQ(entries[2].name, "100%% pure");
  EXPECT_EQ(entries[2].formula, "");
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "lib/quorva_mollib.txt:2: expected 4 fields separated by %%%%%%%%%%, "
                          "found 2"}));
}

// Index 0 is taken again once its line is gone; the other lines stay in file order.
TEST_F(MolecularLibraryTest, AddingAndRemovingEntries) {
  const std::string folder = root + "/default";
  EXPECT_TRUE(ReadLibraryIndex(folder, {}).empty());
  EXPECT_EQ(NextLibraryIndex({}), 0);
  for (const char* name : {"a", "b", "c"}) {
    const auto entries = ReadLibraryIndex(folder, {});
    // The index is read again in each round, so a, b and c get 0, 1 and 2.
    AppendLibraryEntry(folder, {std::to_string(NextLibraryIndex(entries)), name, "C1H4", "5"});
  }
  RemoveLibraryEntry(folder, "0");
  auto entries = ReadLibraryIndex(folder, {});
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "b");
  EXPECT_EQ(NextLibraryIndex(entries), 0);
  AppendLibraryEntry(folder, {"0", "d", "H2O1", "3"});
  entries = ReadLibraryIndex(folder, {});
  EXPECT_EQ(entries.back().name, "d");
  // Indexes 1, 2 and 0 are in use, in that file order, so the lowest free one is 3.
  EXPECT_EQ(NextLibraryIndex(entries), 3);
  EXPECT_EQ(LibraryMoleculeFile(folder, "0"), folder + "/mol0.dat");
}

TEST_F(MolecularLibraryTest, NamesStayInsideTheRoot) {
  fs::create_directory(fs::path(root) / "proteins");
  // A marker without a folder still blocks its name: a new library called "gone" would be removed
  // by the next scan.
  write(fs::path(root) / "gone.delete", "");
  const struct {
    const char* name;
    bool valid;
  } cases[] = {
      {"sugars", true}, {"", false},          {"..", false},      {".", false},
      {"../x", false},  {"..\\x", false},     {"a/b", false},     {"proteins", false},
      {"gone", false},  {"line\nend", false}, {"default", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsValidLibraryName(root, c.name), c.valid);
  }
  EXPECT_TRUE(IsValidMoleculeName("New Molecule"));
  EXPECT_TRUE(IsValidMoleculeName("50% ethanol"));
  // The separator inside a name would split it into two fields, and a line end would split the
  // entry in two.
  EXPECT_FALSE(IsValidMoleculeName("a%%%%%%%%%%b"));
  EXPECT_FALSE(IsValidMoleculeName("two\r\nlines"));
}

// A deletion is carried out at the next scan; a link in the root is neither listed nor
// followed, and "default" cannot be marked.
TEST_F(MolecularLibraryTest, ScanCarriesOutDeletionsInsideTheRoot) {
  const fs::path r(root);
  fs::create_directories(r / "proteins");
  write(r / "proteins" / "mol0.dat", "x");
  fs::create_directories(dir / "outside");
  write(dir / "outside" / "keep.txt", "mine");
  fs::create_directory_symlink(dir / "outside", r / "linked");
  // This marker bears the name of the link, so the scan could reach the outside folder if it
  // followed links. The marker stays, and so does the file behind the link.
  write(r / "linked.delete", "");
  write(r / "stale.delete", "");

  EXPECT_FALSE(MarkLibraryDeleted(root, "default"));
  // The path leads to a folder that exists beside the root, so the refusal comes from the name and
  // not from a missing folder.
  EXPECT_FALSE(MarkLibraryDeleted(root, "../outside"));
  EXPECT_FALSE(MarkLibraryDeleted(root, "missing"));
  EXPECT_EQ(ScanLibraries(root), (std::vector<std::string>{"default", "proteins"}));
  EXPECT_TRUE(MarkLibraryDeleted(root, "proteins"));
  // Marking alone removes nothing; the folder goes with the next scan, together with its marker.
  EXPECT_TRUE(fs::exists(r / "proteins"));
  EXPECT_EQ(ScanLibraries(root), (std::vector<std::string>{"default"}));
  EXPECT_FALSE(fs::exists(r / "proteins"));
  EXPECT_FALSE(fs::exists(r / "proteins.delete"));
  EXPECT_FALSE(fs::exists(r / "stale.delete"));
  EXPECT_TRUE(fs::exists(dir / "outside" / "keep.txt"));
  EXPECT_TRUE(fs::exists(r / "linked.delete"));
}

}  // namespace
