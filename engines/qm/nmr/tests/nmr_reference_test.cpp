#include "engines/qm/nmr/nmr_reference.h"

#include <gtest/gtest.h>

#include "model/line_ends.h"
#include "model/parse_error.h"
#include "model/tests/temp_dir.h"

namespace qm::nmr {
namespace {

class NmrReferenceTest : public ::testing::Test {
 protected:
  model::testing::TempDir program;
};

TEST_F(NmrReferenceTest, DefaultFileReadsPerElement) {
  const std::string path = program.file("xj_nmr.ref");
  WriteNmrReference(path);
  const std::string text = model::ReadFileBytes(path);
  EXPECT_EQ(
      text.rfind("# NMR Shielding\r\nC   200.003  \"TMS HF/6-31G(d) GIAO//B3LYP/6-31G(d)\"\r\n", 0),
      0u);
  const struct {
    const char* element;
    std::size_t count;
    double first;
    const char* method;
  } cases[] = {
      {"H", 11, 32.597, "TMS HF/6-31G(d) GIAO//B3LYP/6-31G(d)"},
      {"si", 2, 449.863, "TMS HF/6-31G(d) GIAO//B3LYP/6-31G(d)"},
      {"B", 2, 106.67, "B2H6 HF/6-31G(d) GIAO//B3LYP/6-31G(d)"},
      {"F", 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element);
    const std::vector<NmrReference> r = readNmrReferences(path, c.element);
    ASSERT_EQ(r.size(), c.count);
    if (c.count == 0) continue;
    EXPECT_DOUBLE_EQ(r[0].shield, c.first);
    EXPECT_EQ(r[0].method, c.method);
  }
  EXPECT_DOUBLE_EQ(readNmrReferences(path, "H")[2].shield, 31.822);
}

TEST_F(NmrReferenceTest, BadLinesNameFileAndLine) {
  const struct {
    const char* label;
    std::string text;
    const char* message;
  } cases[] = {
      {"shielding no number", "# mine\nH  abc \"x\"\n", "ref:2: expected a reference shielding"},
      {"shielding missing", "\r\n\r\nH\r\n", "ref:3: expected a reference shielding"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      (void)parseNmrReferences(c.text, "ref", "H");
      ADD_FAILURE() << "no error";
    } catch (const model::ParseError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
  // Lines of other elements are not looked at.
  EXPECT_TRUE(parseNmrReferences("C abc\n", "ref", "H").empty());
  std::string many;
  for (int i = 0; i <= kMaxNmrReferences; ++i) many += "H 1.0 \"m\"\n";
  EXPECT_THROW((void)parseNmrReferences(many, "ref", "H"), model::ParseError);
}

TEST_F(NmrReferenceTest, MissingElementAddsOnlyItsBuiltInLines) {
  const std::string mine = "# my own\nH 30.5 \"my method\"";
  const std::string path = program.write("xj_nmr.ref", mine);
  EXPECT_EQ(addBuiltInNmrReferences(path, "H"), 0);
  EXPECT_EQ(addBuiltInNmrReferences(path, "F"), 0);
  EXPECT_EQ(model::ReadFileBytes(path), mine);
  EXPECT_EQ(addBuiltInNmrReferences(path, "O"), 2);
  const std::string text = model::ReadFileBytes(path);
  EXPECT_EQ(text.rfind(mine + "\r\nO   323.012", 0), 0u) << text;
  EXPECT_EQ(readNmrReferences(path, "H").size(), 1u);
  EXPECT_EQ(readNmrReferences(path, "O").size(), 2u);
  EXPECT_THROW((void)addBuiltInNmrReferences(program.file("none.ref"), "O"), std::exception);
}

}  // namespace
}  // namespace qm::nmr
