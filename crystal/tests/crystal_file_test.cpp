/*
 * Checks reading a CIF into a crystal, writing CIF and XYZ text, and the helpers for paths and
 * numbers. Most cases are short texts assembled here, written to a temporary file and read back,
 * and the tests look at the cell, the operators, the atoms and the space group and setting chosen.
 * The faulty inputs must end in a ParseError that names the file, and for atom rows also the line.
 * The writing tests run the crystal maker first wherever they need expanded atoms.
 */
#include "crystal/crystal_file.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/crystal_maker.h"
#include "model/file_error.h"
#include "model/parse_error.h"
#include "platform/tests/temp_folder.h"

namespace crystal {
namespace {

using model::TAtom;
using model::TCrystal;

// Reads `text` as a CIF file.
TCrystal readText(const std::string& text, const THM& table) {
  // The folder lasts until the function returns, so the file exists for as long as ReadCIF needs
  // it.
  TempFolder folder;
  folder.write("in.cif", text);
  TCrystal crystal;
  EXPECT_TRUE(ReadCIF((folder.path() / "in.cif").string(), crystal, table));
  return crystal;
}

std::string withCell(const std::string& body, const std::string& cell = "5 5 5 90 90 90") {
  std::istringstream in(cell);
  double v[6];
  for (double& x : v) in >> x;
  return "data_test\n_cell_length_a " + std::to_string(v[0]) + "\n_cell_length_b " +
         std::to_string(v[1]) + "\n_cell_length_c " + std::to_string(v[2]) +
         "\n_cell_angle_alpha " + std::to_string(v[3]) + "\n_cell_angle_beta " +
         std::to_string(v[4]) + "\n_cell_angle_gamma " + std::to_string(v[5]) + "\n" + body;
}

// Appended to the operator loops, so that each of those loops is followed by the start of another
// one and must end there.
const char* const kAtomLoop =
    "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
    "C1 0.1 0.2 0.3\n";

// Compares every byte, including the column spacing and \r\n, and then reads the same text back to
// show that the writer and the reader agree.
TEST(CrystalFileTest, WritesTheP1TextExactly) {
  TCrystal crystal;
  crystal.SetConstants(5.4307, 5.4307, 5.4307, 90, 90, 120);
  crystal.m_FracAsym.Add(TAtom::Create(14, 0, 0, 0));
  crystal.m_FracAsym.Add(TAtom::Create(8, 0.25, 0.5, 0.125));
  const std::string expected =
      "data_crystal\r\n"
      "_cell_length_a                    5.430700\r\n"
      "_cell_length_b                    5.430700\r\n"
      "_cell_length_c                    5.430700\r\n"
      "_cell_angle_alpha                 90.000000\r\n"
      "_cell_angle_beta                  90.000000\r\n"
      "_cell_angle_gamma                 120.000000\r\n"
      "\r\n"
      "_symmetry_space_group_name_H-M    'P 1'\r\n"
      "_symmetry_Int_Tables_number       1\r\n"
      "\r\n"
      "loop_\r\n"
      "_symmetry_equiv_pos_as_xyz        \r\n"
      "   'x, y, z'     \r\n"
      "\r\n"
      "loop_\r\n"
      "   _atom_site_label\r\n"
      "   _atom_site_fract_x\r\n"
      "   _atom_site_fract_y\r\n"
      "   _atom_site_fract_z\r\n"
      "   Si  0.000000  0.000000  0.000000\r\n"
      "   O  0.250000  0.500000  0.125000\r\n";
  EXPECT_EQ(MakeCIFText(crystal), expected);

  const THM table;
  const TCrystal back = readText(expected, table);
  EXPECT_EQ(back.m_strHM, "P 1");
  EXPECT_EQ(back.m_iSG, 1);
  EXPECT_EQ(back.m_iCS, 1);
  EXPECT_NEAR(back.GetAA(), 5.4307, 1e-9);
  EXPECT_NEAR(back.GetGA(), 120, 1e-9);
  ASSERT_EQ(back.m_SymOpers.size(), 1u);
  // Operate changes its arguments in place; x, y, z must come back unchanged, as the only operator
  // is the identity.
  double x = 0.1, y = 0.2, z = 0.3;
  back.m_SymOpers[0].Operate(x, y, z);
  EXPECT_EQ(model::TVector3::Create(x, y, z), model::TVector3::Create(0.1, 0.2, 0.3));
  ASSERT_EQ(back.m_FracAsym.GetCount(), 2);
  EXPECT_EQ(back.m_FracAsym.Item(1).m_number, 8);
  EXPECT_EQ(back.m_FracAsym.Item(1).m_position, model::TVector3::Create(0.25, 0.5, 0.125));
  // The file lists its own operator, so the built-in tables are not used.
  EXPECT_FALSE(back.m_bHardCode);
}

// Quotes, outer blanks and anything from the colon on are removed, while the spacing inside the
// symbol stays as written: "P21/c" is not turned into "P 21/c".
TEST(CrystalFileTest, ReadsTheSymbol) {
  struct Case {
    const char* line;
    const char* symbol;
  };
  const Case cases[] = {
      {"_symmetry_space_group_name_H-M 'P 1 21/c 1:b'", "P 1 21/c 1"},
      {"_symmetry_space_group_name_H-M   '  P  21/c '", "P 21/c"},
      {"_symmetry_space_group_name_H-M \"P 21/c\"", "P 21/c"},
      {"_symmetry_space_group_name_H-M P21/c", "P21/c"},
      {"_space_group_name_H-M_alt 'F d -3 m:2'", "F d -3 m"},
  };
  const THM table;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(readText(withCell(std::string(c.line) + "\n"), table).m_strHM, c.symbol);
  }
}

// The bracketed digits give the uncertainty and must not become part of the value: 7.25(12) is
// read as 7.25. The text also has no data_ line and no atoms, and is accepted all the same.
TEST(CrystalFileTest, ReadsTheCellWithUncertainties) {
  const THM table;
  const TCrystal c = readText(
      "_cell_length_a 5.4307(3)\n_cell_length_b 6.1\n_cell_length_c 7.25(12)\n"
      "_cell_angle_alpha 90\n_cell_angle_beta 100.5(2)\n_cell_angle_gamma 90\n",
      table);
  EXPECT_NEAR(c.GetAA(), 5.4307, 1e-12);
  EXPECT_NEAR(c.GetCC(), 7.25, 1e-12);
  EXPECT_NEAR(c.GetBE(), 100.5, 1e-12);
}

TEST(CrystalFileTest, ReadsOperatorLoops) {
  struct Case {
    const char* label;
    std::string loop;
    std::vector<std::array<double, 3>> images;  // of (0.1, 0.2, 0.3), one per operator
  };
  // The last two cases differ in what stops the reading. A row in capitals ends the loop, so the
  // operator after it is lost and one remains; a row such as "2x,y,z" is only skipped, and the
  // operator after it still counts. In the translation case 1/4-x turns 0.1 into 0.15.
  const Case cases[] = {
      {"site id first",
       "loop_\n_symmetry_equiv_pos_site_id\n_symmetry_equiv_pos_as_xyz\n1 x,y,z\n"
       "2 -x,y+1/2,-z+1/2\n",
       {{0.1, 0.2, 0.3}, {-0.1, 0.7, 0.2}}},
      {"as_xyz first, quoted, number after",
       "loop_\n_symmetry_equiv_pos_as_xyz\n_symmetry_equiv_pos_site_id\n'x, y, z' 1\n"
       "'-x, -y, -z' 2\n",
       {{0.1, 0.2, 0.3}, {-0.1, -0.2, -0.3}}},
      {"current dictionary",
       "loop_\n_space_group_symop_id\n_space_group_symop_operation_xyz\n1 'x, y, z'\n"
       "2 'x-y, x, z+1/6'\n",
       {{0.1, 0.2, 0.3}, {-0.1, 0.1, 0.3 + 1.0 / 6}}},
      {"decimal and two-digit translations",
       "loop_\n_symmetry_equiv_pos_as_xyz\nx+0.5,y,z\n1/4-x,y+5/12,z\n",
       {{0.6, 0.2, 0.3}, {0.15, 0.2 + 5.0 / 12, 0.3}}},
      {"capitals end the loop",
       "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\nX,Y,Z\n-x,-y,-z\n",
       {{0.1, 0.2, 0.3}}},
      {"an unreadable line is passed over",
       "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n2x,y,z\n-x,-y,-z\n",
       {{0.1, 0.2, 0.3}, {-0.1, -0.2, -0.3}}},
  };
  const THM table;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const TCrystal crystal = readText(withCell(c.loop + kAtomLoop), table);
    // Must hold before the loop, which indexes the operators by the number of expected images.
    ASSERT_EQ(crystal.m_SymOpers.size(), c.images.size());
    for (std::size_t k = 0; k < c.images.size(); ++k) {
      // Set afresh for each operator, because Operate overwrites them with the image.
      double x = 0.1, y = 0.2, z = 0.3;
      crystal.m_SymOpers[k].Operate(x, y, z);
      EXPECT_NEAR(x, c.images[k][0], 1e-12) << k;
      EXPECT_NEAR(y, c.images[k][1], 1e-12) << k;
      EXPECT_NEAR(z, c.images[k][2], 1e-12) << k;
    }
  }
}

TEST(CrystalFileTest, ReadsAtomRows) {
  const THM table;
  // The occupancy stands between label and coordinates, so values have to be assigned by tag and
  // not by a fixed column. The C12 row also runs over two lines, with its z value 0.75 on the
  // second, so a row is complete when it has five values and not at the line end.
  const TCrystal c = readText(
      withCell("loop_\n_atom_site_label\n_atom_site_occupancy\n_atom_site_fract_x\n"
               "_atom_site_fract_y\n_atom_site_fract_z\n"
               "Ca1 1.0 0.1 0.2 0.3\nC12 0.5 0.25(2) 0.5\n  0.75\nXx 1 0 0 0\nCl1 1 0.5 0.5 0.5\n"),
      table);
  ASSERT_EQ(c.m_FracAsym.GetCount(), 4);
  // The label decides the element, and the longer symbol wins: Ca1 is calcium and not carbon,
  // while C12 is carbon.
  EXPECT_EQ(c.m_FracAsym.Item(0).m_number, 20);
  EXPECT_EQ(c.m_FracAsym.Item(1).m_number, 6);
  EXPECT_EQ(c.m_FracAsym.Item(1).m_occupancy, 0.5);
  EXPECT_EQ(c.m_FracAsym.Item(1).m_position, model::TVector3::Create(0.25, 0.5, 0.75));
  // An unknown symbol keeps its atom, with element number 0, so the rows after it keep their
  // places.
  EXPECT_EQ(c.m_FracAsym.Item(2).m_number, 0);
  EXPECT_EQ(c.m_FracAsym.Item(3).m_number, 17);
  for (const TAtom& a : c.m_FracAsym) {
    EXPECT_EQ(a.m_name, "");
    EXPECT_TRUE(a.m_visible);
    EXPECT_FALSE(a.m_replicated);
  }
}

TEST(CrystalFileTest, FindsGroupAndSettingFromTheSymbol) {
  const THM table;
  const TCrystal mono =
      readText(withCell("_symmetry_space_group_name_H-M 'P 21/c'\n", "5 6 7 90 100 90"), table);
  EXPECT_EQ(mono.m_iCS, 2);
  EXPECT_EQ(mono.m_iSG, 14);
  EXPECT_EQ(mono.m_iSt, 1);
  EXPECT_TRUE(mono.m_bHardCode) << "no operators: the built-in tables expand the group";

  // The same group number as above, but the symbol with 21/n selects the second setting.
  const TCrystal cellChoice =
      readText(withCell("_symmetry_space_group_name_H-M 'P 1 21/n 1'\n_space_group_IT_number 14\n",
                        "5 6 7 90 100 90"),
               table);
  EXPECT_EQ(cellChoice.m_iSt, 2);

  const TCrystal secondOrigin = readText(
      withCell("_space_group_name_H-M_alt 'F d -3 m:2'\n_space_group_IT_number 227\n"), table);
  EXPECT_EQ(secondOrigin.m_iSG, 227);
  // The suffix ":2" is cut from the stored symbol, yet it still has to determine the setting.
  EXPECT_EQ(secondOrigin.m_iSt, 2);
  EXPECT_TRUE(secondOrigin.m_bHardCode);

  // With neither a known symbol nor operators the crystal falls back to group 1, and the tables
  // are not used to expand it.
  const TCrystal unknown = readText(withCell("_symmetry_space_group_name_H-M 'Q 9'\n"), table);
  EXPECT_EQ(unknown.m_iSG, 1);
  EXPECT_FALSE(unknown.m_bHardCode);

  const TCrystal numbered = readText(
      withCell("_symmetry_space_group_name_H-M 'P b c a'\n_space_group_IT_number 61\n"), table);
  EXPECT_EQ(numbered.m_iSG, 61);

  // No origin suffix is given here; together with the atom at (0.75, 0.25, 0) the outcome must be
  // the second setting.
  const TCrystal origin = readText(
      withCell(
          "_symmetry_space_group_name_H-M 'P 4/n m m'\n_space_group_IT_number 129\n"
          "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
          "O1 0.75 0.25 0\n"),
      table);
  EXPECT_EQ(origin.m_iSG, 129);
  EXPECT_EQ(origin.m_iSt, 2);
}

TEST(CrystalFileTest, RejectsImpossibleCellsAndZeroDivisors) {
  struct Case {
    const char* label;
    std::string text;
  };
  // The angles 90, 90, 180 make the volume term 1 - cos²(180°) equal to 0, so the cell is flat.
  // Three angles of 170 add up to 510, more than the 360 that three edges meeting in a corner can
  // span.
  const Case cases[] = {
      {"no cell", "_symmetry_space_group_name_H-M 'P 1'\n"},
      {"zero length", withCell("", "0 5 5 90 90 90")},
      {"huge length", withCell("", "5 5 1e7 90 90 90")},
      {"angles span no volume", withCell("", "5 5 5 90 90 180")},
      {"angle sum too large", withCell("", "5 5 5 170 170 170")},
      {"division by zero", withCell("loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n-x,-y,z+1/0\n")},
  };
  const THM table;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempFolder folder;
    folder.write("bad.cif", c.text);
    TCrystal crystal;
    try {
      (void)ReadCIF((folder.path() / "bad.cif").string(), crystal, table);
      // Reached only when ReadCIF returns normally, which for these texts is itself the failure.
      ADD_FAILURE() << "no error";
    } catch (const model::ParseError& e) {
      EXPECT_NE(std::string(e.what()).find("bad.cif:"), std::string::npos) << e.what();
    }
  }
  TCrystal crystal;
  // A file that cannot be opened is reported with a different type, so callers can tell it from
  // bad content.
  EXPECT_THROW((void)ReadCIF("/nonexistent/x.cif", crystal, table), model::FileError);
}

TEST(CrystalFileTest, RefusesAtomRowsItCannotPlace) {
  const std::string tags =
      "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";
  struct Case {
    const char* label;
    std::string body;
    std::string message;  // after the file name
  };
  // Besides plain words, this covers texts that number parsers often accept, such as NaN and -inf,
  // and 1e999, which is beyond the range of a double. The short row reports how many values it
  // found, here the label and one coordinate out of 4.
  const Case cases[] = {
      {"NaN", tags + "C1 0.1 NaN 0.3\n",
       ":13: expected a fractional coordinate for _atom_site_fract_y, found \"NaN\""},
      {"word", tags + "C1 abc 0.2 0.3\n",
       ":13: expected a fractional coordinate for _atom_site_fract_x, found \"abc\""},
      {"minus infinity", tags + "C1 0.1 0.2 0.3\nO1 0.5 0.5 -inf\n",
       ":14: expected a fractional coordinate for _atom_site_fract_z, found \"-inf\""},
      {"past range", tags + "C1 1e999 0.2 0.3\n",
       ":13: expected a fractional coordinate for _atom_site_fract_x, found \"1e999\""},
      {"cut inside a row", tags + "C1 0.1 0.2 0.3\nO1 0.5\n",
       ":14: expected 4 values in the atom row of line 14, found 2"},
      {"cut after the tags", tags, ":12: expected atom rows, found the end of the file"},
  };
  const THM table;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempFolder folder;
    const std::string path = (folder.path() / "bad.cif").string();
    folder.write("bad.cif", withCell(c.body));
    TCrystal crystal;
    try {
      (void)ReadCIF(path, crystal, table);
      ADD_FAILURE() << "no error";
    } catch (const model::ParseError& e) {
      // The whole message is compared, path included; the right side is a std::string, so the
      // contents are compared and not the pointers.
      EXPECT_EQ(e.what(), path + c.message);
    }
  }
}

TEST(CrystalFileTest, WritesTheSlideBlockAsCoordinates) {
  TCrystal crystal;
  crystal.SetConstants(4, 4, 4, 90, 90, 90);
  // Keeps the copy on the far face, which the two calls below then include or leave out.
  crystal.m_bDeleteBoundary = false;
  crystal.m_FracAsym.Add(TAtom::Create(8, 0, 0.5, 0.5));
  crystal.m_FracAsym.Add(TAtom::Create(6, 0.999, 0.25, 0.25));
  const TCrystalMaker maker;
  maker.Execute(crystal);
  // The oxygen at x = 0 is repeated at x = 4, the far face. The carbon at 0.999 * 4 = 3.996 is
  // close to that face but not on it, so it appears once in both texts.
  EXPECT_EQ(MakeXYZText(crystal, true),
            "   O  0.000000  2.000000  2.000000\r\n   C  3.996000  1.000000  1.000000\r\n"
            "   O  4.000000  2.000000  2.000000\r\n");
  EXPECT_EQ(MakeXYZText(crystal, false),
            "   O  0.000000  2.000000  2.000000\r\n   C  3.996000  1.000000  1.000000\r\n");
}

TEST(CrystalFileTest, SavesByExtensionAndRefusesOthers) {
  TCrystal crystal;
  crystal.SetConstants(4, 4, 4, 90, 90, 90);
  crystal.m_FracAsym.Add(TAtom::Create(8, 0, 0.5, 0.5));
  // The number of cells has to be set before Execute, which builds the block from it.
  crystal.m_nA = 2;
  const TCrystalMaker maker;
  maker.Execute(crystal);
  TempFolder folder;
  struct Case {
    const char* name;
    bool includeBoundary;
    int lines;  // atom lines written
  };
  // Two cells along a: the atoms at x = 0 and x = 1 are inner ones, the far face is x = 2.
  for (const Case& c : {Case{"all.xyz", true, 3}, Case{"inner.XYZ", false, 2}}) {
    // The extension is recognised in any case, as the names inner.XYZ and, further down, cell.CIF
    // show.
    SCOPED_TRACE(c.name);
    const std::string path = (folder.path() / c.name).string();
    SaveCrystalFile(path, crystal, c.includeBoundary);
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    int atomLines = 0;
    // Searching backwards from position 0 can match only at the start of the line, so this counts
    // the lines that begin with an oxygen entry.
    for (std::string line; std::getline(text, line);) atomLines += line.rfind("   O", 0) == 0;
    EXPECT_EQ(atomLines, c.lines);
  }
  const std::string cif = (folder.path() / "cell.CIF").string();
  SaveCrystalFile(cif, crystal, false);
  const THM table;
  const TCrystal back = readText(
      [&] {
        std::ifstream in(cif, std::ios::binary);
        std::stringstream t;
        t << in.rdbuf();
        return t.str();
      }(),
      table);
  // The block is written as one larger cell: two cells of 4 give a = 8, with the two inner atoms
  // and without the one on the far face.
  EXPECT_NEAR(back.GetAA(), 8, 1e-9);
  EXPECT_EQ(back.m_FracAsym.GetCount(), 2);

  const std::string other = (folder.path() / "cell.pdb").string();
  // The extension must be rejected before the file is opened for writing, or an empty cell.pdb
  // would be left behind.
  EXPECT_THROW(SaveCrystalFile(other, crystal, false), std::invalid_argument);
  EXPECT_FALSE(std::filesystem::exists(other));
}

TEST(CrystalFileTest, TextHelpers) {
  EXPECT_EQ(VectorToText(model::TVector3::Create(1, -0.5, 12.25)), "1.000000 -0.500000 12.250000");
  // The pattern sets the number of decimals. 12.25 lies exactly halfway and must become 12.3,
  // whereas printf-style rounding to even would give 12.2.
  EXPECT_EQ(VectorToText(model::TVector3::Create(1, -0.5, 12.25), "0.0"), "1.0 -0.5 12.3");
  EXPECT_EQ(SplitPath("C:\\data\\a.cif"),
            std::make_pair(std::string("C:\\data"), std::string("a.cif")));
  EXPECT_EQ(SplitPath("a.cif"), std::make_pair(std::string(""), std::string("a.cif")));
  // Only the last dot separates the extension, and the dot itself belongs to neither part; a name
  // without one gives an empty extension.
  EXPECT_EQ(SplitExtension("a.b.cif"), std::make_pair(std::string("a.b"), std::string("cif")));
  EXPECT_EQ(SplitExtension("name"), std::make_pair(std::string("name"), std::string("")));
}

}  // namespace
}  // namespace crystal
