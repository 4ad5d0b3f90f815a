#include "engines/qm/cndos/cndos_input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <variant>

#include "engines/qm/cndos/forms/form_cndos_setup.h"
#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "fileio/forms/process_tables.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/tests/molecule_values.h"

namespace qm::cndos {
namespace {

using model::testing::TempDir;

class CndosInputTest : public fileio::testing::FileioTest {
 protected:
  void TearDown() override {
    KeywordText.clear();
    CndosText.clear();
    FileioTest::TearDown();
  }
};

// Carbon and hydrogen by turns along x, 1 Å apart.
fileio::MoleculeData chainOf(int count) {
  std::vector<model::testing::PlacedAtom> atoms;
  for (int i = 0; i < count; ++i)
    atoms.push_back({i % 2 == 0 ? "C" : "H", i % 2 == 0 ? 6 : 1, 1.0 * i, 0, 0});
  return model::testing::moleculeOf(atoms);
}

TEST_F(CndosInputTest, MopacTextOpensOnTheDefaultHead) {
  const CndosPrepared p = prepareCndosSetup("AM1 EF\r\nw\r\n", "", 12, 0, 1);
  const CndosSetup& d = p.setup;
  EXPECT_EQ(p.title, "Quorvalen");
  EXPECT_EQ(d.METHOD, "CNDO");
  EXPECT_EQ(d.MULT, "SINGLET");
  EXPECT_EQ(d.BASIS, "SP");
  EXPECT_TRUE(d.NOINTER);
  EXPECT_FALSE(d.BONDS);
  EXPECT_EQ(d.REPUL, "3");
  EXPECT_EQ(d.NUC, "2");
  EXPECT_EQ(d.PKAPPA, "0.585");
  EXPECT_EQ(d.DKAPPA, "0.3");
  EXPECT_EQ(d.CHARGE, "0");
  EXPECT_EQ(d.CI, "60");
  EXPECT_EQ(d.NEX, "1");
  EXPECT_EQ(cndosHeadOf(d, "Quorvalen", 12),
            "Quorvalen\r\nCNDO SINGLET SP NOINTER\r\n    3    2   0.585   0.3\r\n   12  0  60  1");
}

// The default head starts from the molecule; a written input gives them back when read.
TEST_F(CndosInputTest, DefaultHeadAndReaderKeepTheChargeAndMultiplicity) {
  fileio::MoleculeData m = chainOf(3);  // C H C: 14 electrons as the anion
  m.charge = -1;
  m.multiplicity = 3;
  const CndosPrepared p = prepareCndosSetup("AM1 EF\r\nw\r\n", "", 3, -1, 3);
  EXPECT_EQ(p.setup.CHARGE, "-1");
  EXPECT_EQ(p.setup.MULT, "TRIPLET");
  const std::string path = m_dir.path().string() + "/ion.cnd";
  writeCndosInput(m, CndosInputSettings{p.head}, path);
  const CndosInput r = readCndosInput(path);
  EXPECT_EQ(r.molecule.charge, -1);
  EXPECT_EQ(r.molecule.multiplicity, 3);
  // The neutral radical cannot be a triplet: nothing is written.
  m.charge = 0;
  EXPECT_THROW(
      writeCndosInput(
          m,
          CndosInputSettings{" t\r\nCNDO TRIPLET SP\r\n    3    2   0.585   0.3\r\n   3  0  60  1"},
          m_dir.path().string() + "/radical.cnd"),
      std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "radical.cnd"));
}

// The setup opens from the molecule it is given: the store stays empty and the keyword text
// untouched.
TEST_F(CndosInputTest, SetupOpensOnTheMoleculeItIsGiven) {
  const std::string cndosHead =
      " From file \r\nINDO TRIPLET SPD\r\n    3    2   0.585   0.3\r\n   5  1  60  1";
  const struct {
    const char* label;
    std::string keywords, title;
    int atoms, charge, multiplicity;
    std::string head, titleGiven, chargeField, mult;
  } cases[] = {
      {"another engine's text", "AM1 EF\r\nw\r\n", "water", 3, -1, 3,
       DefaultCndosHead("water", 3, -1, 3), "water", "-1", "TRIPLET"},
      {"no title", "", "", 12, 0, 1, DefaultCndosHead("Quorvalen", 12, 0, 1), "Quorvalen", "0",
       "SINGLET"},
      {"a CNDO/S head names the molecule", cndosHead, "water", 3, 0, 1, cndosHead, "From file", "1",
       "TRIPLET"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const CndosPrepared p =
        prepareCndosSetup(c.keywords, c.title, c.atoms, c.charge, c.multiplicity);
    EXPECT_EQ(p.head, c.head);
    EXPECT_EQ(p.title, c.titleGiven);
    EXPECT_EQ(p.setup.CHARGE, c.chargeField);
    EXPECT_EQ(p.setup.MULT, c.mult);
  }
  EXPECT_EQ(model::Store().AtomCount, 0);
  EXPECT_TRUE(model::Store().MolTitle.empty());
  EXPECT_TRUE(KeywordText.empty());
  EXPECT_TRUE(CndosText.empty());
}

TEST_F(CndosInputTest, KeywordLinesInAnyCase) {
  const struct {
    const char* label;
    const char* keywords;
    const char* method;
    const char* mult;
    const char* basis;
    bool bonds, short_, outmo;
  } cases[] = {
      {"lower case", "indo triplet spd bonds", "INDO", "TRIPLET", "SPD", true, false, false},
      {"abbreviated options", "CNDO SING SP SHORT OUTMO NOIN", "CNDO", "SING", "SP", false, true,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const CndosSetup d =
        parseCndosHead(std::string(" t\r\n") + c.keywords + "\r\n 1 1 0.5 0.2\r\n 3 -1 30 2");
    EXPECT_EQ(d.METHOD, c.method);
    EXPECT_EQ(d.MULT, c.mult);
    EXPECT_EQ(d.BASIS, c.basis);
    EXPECT_EQ(d.BONDS, c.bonds);
    EXPECT_EQ(d.SHORT, c.short_);
    EXPECT_EQ(d.OUTMO, c.outmo);
    EXPECT_EQ(d.CHARGE, "-1");
    EXPECT_EQ(d.NEX, "2");
  }
  CndosSetup d;
  d.METHOD = "CNDO";
  d.MULT = "SINGLET";
  d.BASIS = "SP";
  d.REPUL = "4 : Theoretical";
  d.NUC = "1 : Za*Zb/1";
  EXPECT_NE(cndosHeadOf(d, "t", 3).find("\r\n    4    1   0.585   0.3\r\n"), std::string::npos);
}

TEST_F(CndosInputTest, EveryFieldOfTheTableIsWrittenAndReadBack) {
  CndosSetup d;
  int n = 0;
  for (const SetupField& f : SetupFields()) {
    ++n;
    if (const auto* flag = std::get_if<bool CndosSetup::*>(&f.member))
      d.*(*flag) = true;
    else
      d.*std::get<std::string CndosSetup::*>(f.member) = !f.words.empty() ? f.words.back()
                                                         : !f.stems.empty()
                                                             ? "TRIPLET"
                                                             : std::to_string(n % 10);
  }
  const std::string head = cndosHeadOf(d, "t", 3);
  const CndosSetup back = parseCndosHead(head);
  for (const SetupField& f : SetupFields()) {
    SCOPED_TRACE(f.control);
    std::visit([&](auto member) { EXPECT_EQ(back.*member, d.*member) << head; }, f.member);
  }
}

TEST_F(CndosInputTest, AtomLinesUseNineCharactersAndAPoint) {
  const struct {
    const char* label;
    double value;
    const char* text;
  } cases[] = {
      {"cut to nine", -123.4567891, "-123.4567"},
      {"padded to nine", 1.5, "1.500000 "},
      {"large", 12345.678, "12345.678"},
  };
  model::setUserDecimalSeparator(',');
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(cndosAtomLine(7, "S", c.value, 0, 0),
              std::string("7 S  ") + c.text + " 0.000000  0.000000 ");
  }
  model::setUserDecimalSeparator('.');
}

TEST_F(CndosInputTest, WrittenFilesReadBackEqual) {
  fileio::MoleculeData m = chainOf(3);
  m.title = "mol";
  const std::string path = m_dir.path().string() + "/m.cnd";
  writeCndosInput(
      m,
      CndosInputSettings{
          " old title\r\nINDO TRIPLET SPD BONDS\r\n    1    1   0.5   0.2\r\n   99  1  30  2"},
      path);
  // The count line takes the current atom count and keeps the rest.
  EXPECT_EQ(TempDir::read(path),
            " mol\r\nINDO TRIPLET SPD BONDS\r\n    1    1   0.5   0.2\r\n  3  1  30  2\r\n"
            "1 C  0.000000  0.000000  0.000000 \r\n2 H  1.000000  0.000000  0.000000 \r\n"
            "3 C  2.000000  0.000000  0.000000 \r\n");
  const CndosInput r = readCndosInput(path);
  EXPECT_EQ(r.title, "mol");
  EXPECT_EQ(r.head, " mol\r\nINDO TRIPLET SPD BONDS\r\n    1    1   0.5   0.2\r\n  3  1  30  2");
  ASSERT_EQ(r.molecule.atoms.size(), 3u);
  EXPECT_EQ(r.molecule.atoms[1].element, 1);
  EXPECT_DOUBLE_EQ(r.molecule.atoms[2].x, 2.0);

  const std::string bad = m_dir.path().string() + "/bad.cnd";
  std::ofstream(bad) << " t\nCNDO\n 3 2 0.5 0.3\n 1 0 60 1\n1 C 0.0 x 0.0\n";
  try {
    (void)readCndosInput(bad);
    ADD_FAILURE() << "no error";
  } catch (const model::ParseError& e) {
    EXPECT_EQ(e.line(), 5);
  }
  std::ofstream(bad) << " t\nCNDO\n";
  EXPECT_THROW((void)readCndosInput(bad), model::ParseError);
}

}  // namespace
}  // namespace qm::cndos
