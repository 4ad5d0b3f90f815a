/*
 * Exercises the check that turns CIF files into XYZ files and compares them with references. The
 * helpers write small P 1 files into a temporary folder in the layout the check expects: CIF for
 * input, XYZ1 for references, XYZ2 for the generated files, with FAIL created for the cases that
 * do not match. The tests go from the XYZ text and the comparison of two atom groups up to whole
 * folders, and examine the report, the messages passed to the callback and the files left on disk.
 */
#include "crystal/cif_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/crystal_file.h"
#include "platform/tests/temp_folder.h"

namespace crystal {
namespace {

namespace fs = std::filesystem;
using model::TAtom;
using model::TGroup;

TGroup<TAtom> group(std::initializer_list<TAtom> atoms) {
  TGroup<TAtom> g;
  for (const TAtom& a : atoms) g.Add(a);
  return g;
}

// The cubic cell of edge 4 makes Cartesian positions easy to work out: a fraction of 0.5 lies at 2
// and 0.25 at 1. The references in the folder tests are written with these products.
std::string p1Cif(std::initializer_list<TAtom> fractional) {
  model::TCrystal crystal;
  crystal.SetConstants(4, 4, 4, 90, 90, 90);
  for (const TAtom& a : fractional) crystal.m_FracAsym.Add(a);
  return MakeCIFText(crystal);
}

// Opened in binary mode so that the \r\n line ends arrive unchanged on every platform.
std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(CifCheckTest, XyzTextRoundTrip) {
  // The coordinates are exact in both binary and six decimals, so the atoms read back can be
  // compared for equality.
  const auto atoms = group({TAtom::Create(8, 0, 1.5, -2.25), TAtom::Create(1, 0.75, 0, 0)});
  const std::string text = MakeXYZ(atoms);
  EXPECT_EQ(text,
            "2\r\nComment\r\nO  0.000000  1.500000  -2.250000\r\nH  0.750000  0.000000  "
            "0.000000\r\n\r\n");
  TempFolder folder;
  // The added row has only two coordinates and is followed by a blank line; neither may add an
  // atom or make the reading fail.
  folder.write("a.xyz", text + "C 1 2\n\n");
  TGroup<TAtom> back;
  EXPECT_TRUE(ReadXYZ(folder.path() / "a.xyz", back, [](const std::string&) {}));
  EXPECT_EQ(back, atoms);
  std::vector<std::string> messages;
  EXPECT_FALSE(ReadXYZ(folder.path() / "none.xyz", back,
                       [&](const std::string& m) { messages.push_back(m); }));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "FilePath : " + (folder.path() / "none.xyz").string() +
                             " unexists. Please check directory.");
}

TEST(CifCheckTest, ComparisonMarksUnmatchedAtoms) {
  const auto reference = group({TAtom::Create(6, 0, 0, 0), TAtom::Create(8, 1, 0, 0)});
  TGroup<TAtom> difference;
  std::string text;
  // The carbon is 0.005 away from its partner and still has to match at a limit of 0.0001, so the
  // limit does not act as a plain distance; the square, 0.000025, does lie below it. Only the
  // hydrogen is surplus.
  const auto extra =
      group({TAtom::Create(6, 0.005, 0, 0), TAtom::Create(8, 1, 0, 0), TAtom::Create(1, 2, 0, 0)});
  EXPECT_FALSE(CompareXYZ3(reference, extra, difference, text, 0.0001));
  EXPECT_EQ(text, "[FAIL] the number of atoms is unequal.2 - 3\r\n");
  // The three atoms of the second group plus one marker, element 36, placed on the unmatched
  // hydrogen.
  ASSERT_EQ(difference.GetCount(), 4);
  EXPECT_EQ(difference.Item(2).m_number, 1);
  EXPECT_EQ(difference.Item(3).m_number, 36);
  EXPECT_EQ(difference.Item(3).m_position, difference.Item(2).m_position);

  const auto moved = group({TAtom::Create(6, 0, 0, 0), TAtom::Create(8, 1.5, 0, 0)});
  // Now each side has an atom without a partner, the oxygen at 1 and the one at 1.5. The same
  // difference group is passed again, and a count of 5 shows that the 4 earlier entries were
  // dropped first.
  EXPECT_FALSE(CompareXYZ3(reference, moved, difference, text, 0.0001));
  EXPECT_EQ(text, "There is no coressponded atom to O 1 0 0\r\n");
  ASSERT_EQ(difference.GetCount(), 5);
  EXPECT_EQ(difference.Item(2).m_number, 54);
  EXPECT_EQ(difference.Item(4).m_number, 36);

  EXPECT_TRUE(CompareXYZ3(reference, reference, difference, text, 0.0001));
  // The string still held the previous message, so a successful comparison has to clear it.
  EXPECT_EQ(text, "");

  auto twice =
      group({TAtom::Create(6, 0, 0, 0), TAtom::Create(6, 0.001, 0, 0), TAtom::Create(8, 1, 0, 0)});
  // The two carbons 0.001 apart merge into one, and the oxygen stays.
  DeleteSamePos(twice, 0.0001);
  EXPECT_EQ(twice.GetCount(), 2);
}

TEST(CifCheckTest, FailedInputIsCopiedUnderItsOwnName) {
  TempFolder root;
  for (const char* sub : {"CIF", "XYZ1", "XYZ2"}) fs::create_directories(root.path() / sub);
  // A fixture without the usual extension, and no reference: the case fails.
  root.write("CIF/salt.txt", p1Cif({TAtom::Create(11, 0.5, 0.5, 0.5)}));
  const CheckReport report = CheckFolder(root.path(), 0.0001, true, [](const std::string&) {});
  EXPECT_EQ(report.successes, 0);
  // The copy must keep the full file name; building it from the stem plus ".cif" would produce the
  // name ruled out on the next line.
  EXPECT_TRUE(fs::exists(root.path() / "FAIL" / "CIF" / "salt.txt"));
  EXPECT_FALSE(fs::exists(root.path() / "FAIL" / "CIF" / "salt.cif"));
}

// Each file covers one outcome: a differs from its reference by 0.002, b lists the same atoms in
// another order, c has a reference with one atom doubled, and d has no reference at all.
TEST(CifCheckTest, CheckFolderReportsSuccessRateAndFailures) {
  TempFolder root;
  for (const char* sub : {"CIF", "XYZ1", "XYZ2"}) fs::create_directories(root.path() / sub);
  root.write("CIF/a.cif", p1Cif({TAtom::Create(11, 0.5, 0.5, 0.5)}));
  root.write("CIF/b.cif",
             p1Cif({TAtom::Create(11, 0.25, 0.5, 0.5), TAtom::Create(17, 0.75, 0.5, 0.5)}));
  root.write("CIF/c.cif", p1Cif({TAtom::Create(8, 0.5, 0.25, 0.5)}));
  root.write("CIF/d.cif", p1Cif({TAtom::Create(8, 0.5, 0.5, 0.25)}));
  root.write("XYZ1/a.xyz", MakeXYZ(group({TAtom::Create(11, 2, 2, 2.002)})));
  root.write("XYZ1/b.xyz",
             MakeXYZ(group({TAtom::Create(17, 3, 2, 2), TAtom::Create(11, 1, 2, 2)})));
  root.write("XYZ1/c.xyz", MakeXYZ(group({TAtom::Create(8, 2, 1, 2), TAtom::Create(8, 2, 1, 2)})));

  struct Case {
    bool detail;
    const char* rate;
    int successes;
  };
  // The flag decides the case of c. With detail on, the doubled atom is tolerated and a, b and c
  // succeed, 3 of 4 or 75 %; with it off only a and b do, 2 of 4 or 50 %.
  for (const Case& c : {Case{true, "75 % XYZ success", 3}, Case{false, "50 % XYZ success", 2}}) {
    SCOPED_TRACE(c.detail);
    std::vector<std::string> messages;
    const CheckReport report = CheckFolder(root.path(), 0.0001, c.detail,
                                           [&](const std::string& m) { messages.push_back(m); });
    EXPECT_EQ(report.files, 4);
    EXPECT_EQ(report.successes, c.successes);
    // Indexed by space group number; each fixture is P 1, so all successes are counted under 1.
    EXPECT_EQ(report.perGroup[1], c.successes);
    EXPECT_NE(report.text.find(std::string(c.rate) + "\r\n1 " + std::to_string(c.successes) +
                               "\r\n2 0\r\n"),
              std::string::npos)
        << report.text;
    EXPECT_NE(report.text.find("[4] d.cif \r\n-------------------------\r\n"), std::string::npos);
    EXPECT_NE(report.text.find("SpaceGroup 1\r\nSetting 1\r\n"), std::string::npos);
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find("d.xyz unexists. Please check directory."), std::string::npos);
    EXPECT_TRUE(fs::exists(root.path() / "XYZ2" / "a.xyz"));
    EXPECT_TRUE(fs::exists(root.path() / "FAIL" / "CIF" / "d.cif"));
    EXPECT_TRUE(fs::exists(root.path() / "FAIL" / "XYZ2" / "d.xyz"));
    EXPECT_TRUE(fs::exists(root.path() / "FAIL" / "DIFF" / "d.xyz"));
    // Follows from the flag: c leaves a difference file only in the run where it fails.
    EXPECT_EQ(fs::exists(root.path() / "FAIL" / "DIFF" / "c.xyz"), !c.detail);
    // Removed so that the second run cannot meet its expectations with files from the first.
    fs::remove_all(root.path() / "FAIL");
  }
}

TEST(CifCheckTest, EmptyAndMissingFolders) {
  TempFolder root;
  std::vector<std::string> messages;
  auto sink = [&](const std::string& m) { messages.push_back(m); };
  const CheckReport missing = CheckFolder(root.path(), 0.0001, true, sink);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], (root.path() / "CIF").string() + " unexits");
  EXPECT_EQ(missing.text, "");

  for (const char* sub : {"CIF", "XYZ1", "XYZ2"}) fs::create_directories(root.path() / sub);
  messages.clear();
  const CheckReport empty = CheckFolder(root.path(), 0.0001, true, sink);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(empty.files, 0);
  // With no files the rate must come out as 0 rather than as the result of dividing by zero. The
  // 18 characters are the rate line, its line end and the first group number.
  EXPECT_EQ(empty.text.substr(0, 18), "0 % XYZ success\r\n1");

  messages.clear();
  // Each call adds exactly one message: a missing source, a missing target, and then an existing
  // but empty source, which still counts as completed.
  ConvertFolder(root.path() / "nowhere", root.path() / "XYZ2", sink);
  ConvertFolder(root.path() / "CIF", root.path() / "nowhere", sink);
  ConvertFolder(root.path() / "CIF", root.path() / "XYZ2", sink);
  EXPECT_EQ(messages, (std::vector<std::string>{(root.path() / "nowhere").string() + " unexits",
                                                (root.path() / "nowhere").string() + " unexits",
                                                "All CIF were converted to XYZ."}));
}

TEST(CifCheckTest, ConvertFolderWritesTheUnitCellOfEachFile) {
  TempFolder root;
  fs::create_directories(root.path() / "in");
  fs::create_directories(root.path() / "out");
  root.write("in/salt.cif", p1Cif({TAtom::Create(11, 0, 0, 0), TAtom::Create(17, 0.5, 0.5, 0.5)}));
  root.write("in/broken.cif", "data_x\n_cell_length_a 0\n");
  std::vector<std::string> messages;
  ConvertFolder(root.path() / "in", root.path() / "out",
                [&](const std::string& m) { messages.push_back(m); });
  // The file with a zero cell length yields one message and no output, and the conversion goes on
  // with the other file before reporting the end.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].find("broken.cif:"), std::string::npos) << messages[0];
  EXPECT_EQ(messages[1], "All CIF were converted to XYZ.");
  EXPECT_FALSE(fs::exists(root.path() / "out" / "broken.xyz"));
  const std::string xyz = readFile(root.path() / "out" / "salt.xyz");
  // The corner atom with its seven far-face images, and the body centre.
  EXPECT_EQ(xyz.substr(0, 3), "9\r\n");
}

}  // namespace
}  // namespace crystal
