#include "engines/qm/conformer/energy_selection.h"

#include <gtest/gtest.h>

#include "engines/qm/conformer/tests/sd_records.h"
#include "model/file_error.h"
#include "model/parse_error.h"
#include "model/tests/temp_dir.h"

namespace qm::conformer {
namespace {

using testing::sdFile;
using testing::sdRecord;
using testing::sdTitles;

TEST(EnergySelectionTest, KeepsTheLowestRecordsInAscendingEnergy) {
  const struct {
    const char* label;
    std::string text;
    int n;
    std::vector<std::string> titles;
  } cases[] = {
      {"3.0, 1.0, 2.0 with N = 2", sdFile({"3.0", "1.0", "2.0"}), 2, {"conf2", "conf3"}},
      {"N = 1", sdFile({"3.0", "1.0", "2.0"}), 1, {"conf2"}},
      {"fewer records than N", sdFile({"-5.5", "-7.25", "1e1"}), 100, {"conf2", "conf1", "conf3"}},
      {"a record without energy takes no part",
       sdRecord("conf1", "3.0") + sdRecord("plain", "", false) + sdRecord("conf3", "1.0") +
           sdRecord("conf4", "2.0"),
       3,
       {"conf3", "conf4", "conf1"}},
      {"last record not closed",
       sdFile({"2.0"}) + "conf2\nx\n>  <ENERGY>\n1.5\n",
       2,
       {"conf2", "conf1"}},
      {"empty file", "", 4, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string out = selectLowestEnergyText(c.n, c.text, "in.sdf");
    EXPECT_EQ(sdTitles(out), c.titles);
    if (!c.titles.empty()) {
      EXPECT_EQ(out.substr(out.size() - 6), "$$$$\r\n");
      EXPECT_NE(out.find(">  <energy>  (1) \r\n"), std::string::npos);
    }
  }
}

TEST(EnergySelectionTest, BadEnergiesNameFileAndLine) {
  std::string many;
  for (int i = 0; i <= kMaxSelectedEnergies; ++i) many += ">  <energy>\n1.0\n$$$$\n";
  const struct {
    const char* label;
    std::string text;
    const char* message;
  } cases[] = {
      {"no number", sdFile({"1.0", "low"}), "in.sdf:22: expected an energy value, found \"low\""},
      {"header at the end", "t\n>  <energy>", "in.sdf:3: expected an energy value, found the end"},
      {"too many energies", many, "in.sdf:30002: more than 10000 energies"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      (void)selectLowestEnergyText(4, c.text, "in.sdf");
      ADD_FAILURE() << "no error";
    } catch (const model::ParseError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
}

TEST(EnergySelectionTest, FilesAreLeftAloneOnFailure) {
  model::testing::TempDir dir;
  const std::string out = dir.write("out.sdf", "earlier\n");
  EXPECT_EQ(SelectLowestEnergyRecords(4, dir.write("in.sdf", sdFile({"2", "1"})), out), 2);
  EXPECT_EQ(sdTitles(dir.read(out)), (std::vector<std::string>{"conf2", "conf1"}));
  dir.write("out.sdf", "earlier\n");
  EXPECT_THROW((void)SelectLowestEnergyRecords(4, dir.write("bad.sdf", sdFile({"x"})), out),
               model::ParseError);
  EXPECT_THROW((void)SelectLowestEnergyRecords(4, dir.file("missing.sdf"), out), model::FileError);
  EXPECT_EQ(dir.read(out), "earlier\n");
}

}  // namespace
}  // namespace qm::conformer
