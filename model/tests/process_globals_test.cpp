#include <gtest/gtest.h>

#include "fileio/forms/program_paths_in_use.h"
#include "model/amino_acids.h"
#include "model/debug_log.h"
#include "model/messages.h"
#include "model/process_globals.h"
#include "model/process_start.h"

namespace model {
namespace {

TEST(ProcessGlobalsTest, StartValuesAndSystemFacts) {
  EXPECT_EQ(MolMultiplicity, 1);
  EXPECT_EQ(GamessNCpus, 1);
  EXPECT_DOUBLE_EQ(BondFactor, 1.15);
  EXPECT_EQ(AminoAcidNames[1], "ALA");
  EXPECT_EQ(AminoAcidNames[20], "VAL");
  EXPECT_TRUE(AminoAcidNames[0].empty());
  EXPECT_THROW((void)BatchArgs[9], RangeError);

  InitProcessGlobals();
  ASSERT_FALSE(AppPath.empty());
  EXPECT_EQ(AppPath.back(), '/');
  EXPECT_NE(AppPath.substr(0, AppPath.size() - 1).back(), '/');
  EXPECT_LE(ComputerName.size(), 15u);
  EXPECT_GT(PlatformId, 1);
  EXPECT_EQ(UserNameAscii.find(' '), std::string::npos);
}

TEST(ProgramPathsTest, EachEntryNamesItsOwnFieldByItsSettingsName) {
  const ProgramPaths defaults;
  EXPECT_EQ(defaults.EditorPath, "notepad");
  ASSERT_EQ(ProgramPathTable().size(), 20u);
  // Every entry reaches a field of its own: a value put through one entry shows in it alone.
  for (const ProgramPathEntry& entry : ProgramPathTable()) {
    SCOPED_TRACE(entry.name);
    ProgramPaths p;
    p.*(entry.field) = std::string("/opt/") + entry.name;
    for (const ProgramPathEntry& other : ProgramPathTable()) {
      if (&other != &entry) {
        EXPECT_EQ(p.*(other.field), defaults.*(other.field)) << other.name;
      }
    }
    EXPECT_EQ(FindProgramPathByName(entry.name), &entry);
    EXPECT_EQ(FindProgramPathByCaption(entry.caption), &entry);
  }
  EXPECT_EQ(FindProgramPathByName("GamessPath2")->field, &ProgramPaths::GamessPath2);
  EXPECT_EQ(FindProgramPathByCaption("Amber Program Path (AMBERHOME)")->field,
            &ProgramPaths::AmberPath);
  EXPECT_EQ(FindProgramPathByCaption("No Such Path"), nullptr);
  EXPECT_EQ(FindProgramPathByName("GamessProgramPath"), nullptr);
}

TEST(DebugLogTest, LinesReachEveryHandlerAndNeverThrow) {
  std::vector<std::string> seen;
  const int failing =
      debugLogHandlers().add([](const std::string&) { throw std::runtime_error("memo gone"); });
  const int good = debugLogHandlers().add([&](const std::string& line) { seen.push_back(line); });
  EXPECT_NO_THROW(WriteDebugLog("AppPath /opt/quorvalen/"));
  debugLogHandlers().remove(failing);
  debugLogHandlers().remove(good);
  WriteDebugLog("after removal");
  EXPECT_EQ(seen, (std::vector<std::string>{"AppPath /opt/quorvalen/"}));

  // Without a message handler a message still reaches the log.
  const int log = debugLogHandlers().add([&](const std::string& line) { seen.push_back(line); });
  ShowMessage("ERROR: x");
  debugLogHandlers().remove(log);
  EXPECT_EQ(seen.back(), "ERROR: x");
}

}  // namespace
}  // namespace model
