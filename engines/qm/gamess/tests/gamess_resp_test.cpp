#include "engines/qm/gamess/gamess_resp.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "engines/qm/gamess/forms/gamess_resp_import.h"
#include "engines/qm/hooks.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/line_ends.h"
#include "model/molecule_store.h"
#include "model/tests/thrown_by.h"
#include "platform/run_captured.h"

namespace qm::gamess {
namespace {

namespace fs = std::filesystem;
using model::testing::TempDir;

// antechamber's MOL2 of water, as the stand-in writes it.
std::string antechamberMol2() {
  return TempDir::read(std::string(QV_TEST_DATA_DIR) + "/water_antechamber.mol2");
}

class GamessRespTest : public fileio::testing::FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    // Kept as a copy, since setenv may change the text getenv points to.
    m_savedPath = getenv("PATH");
    // The stand-in for antechamber: notes its net charge and writes its MOL2.
    fs::create_directories(m_dir.path() / "bin");
    // It keeps only -i, -o and -nc, and exits 2 unless its input holds fit centres, so a MOL2
    // appears only after the converter did its work. The charge goes one folder up, which is the
    // punch's folder when the script runs it inside w_resp. The quoted 'EOT' keeps the shell from
    // expanding anything in the MOL2.
    const std::string standIn =
        m_dir.write("bin/antechamber",
                    "#!/bin/sh\nwhile [ $# -gt 0 ]; do case \"$1\" in -i) in=$2; shift;; -o) "
                    "out=$2; shift;; -nc) nc=$2; shift;; esac; shift; done\n"
                    "grep -q 'ESP Fit Center' \"$in\" || exit 2\n"
                    "echo \"$nc\" > ../antechamber_nc.txt\ncat > \"$out\" <<'EOT'\n" +
                        antechamberMol2() + "EOT\n");
    fs::permissions(standIn, fs::perms::owner_all);
    setenv("PATH", (m_dir.file("bin") + ":" + m_savedPath).c_str(), 1);
    qm::hooks().moleculeReadFrom = [this](const std::string& path) { m_readFrom = path; };
  }
  void TearDown() override {
    // The hook holds this fixture's address and must not outlive it.
    qm::hooks().moleculeReadFrom = nullptr;
    setenv("PATH", m_savedPath.c_str(), 1);
    FileioTest::TearDown();
  }
  // Copies a punch fixture into the jobs folder, so that what the scripts write beside it lands in
  // the temporary folder. The new name may hold a subfolder, as in blocked/c.pun, which is made
  // first.
  std::string punch(const char* name, const std::string& as) {
    const fs::path to = m_dir.path() / "jobs" / as;
    fs::create_directories(to.parent_path());
    fs::copy_file(std::string(QV_TEST_DATA_DIR) + "/" + name, to,
                  fs::copy_options::overwrite_existing);
    return to.string();
  }
  TempDir m_dir;
  std::string m_savedPath;
  std::string m_readFrom;  // the file the window would make current
};

TEST_F(GamessRespTest, ConverterWritesTheListingLayoutFromOneEspSection) {
  const std::string conv = m_dir.file("conv.sh");
  ASSERT_NO_THROW(model::WriteStringListLf(convScriptLines(), conv));
  const platform::CapturedRun ok = platform::runCaptured(
      "/bin/bash", {conv, punch("water.pun", "w.pun"), m_dir.file("out.log")});
  ASSERT_EQ(ok.exitCode, 0) << ok.err;
  EXPECT_EQ(TempDir::read(m_dir.file("out.log")), ok.out);
  EXPECT_EQ(ok.out.rfind("                          Input orientation:\n", 0), 0u);
  EXPECT_NE(ok.out.find("\n      2          1           0        0.790641    0.000000    "
                        "0.543706\n"),
            std::string::npos)
      << ok.out;
  EXPECT_NE(ok.out.find("\n       Atomic Center    3 is at  -0.790641  0.000000  0.543706\n"),
            std::string::npos);
  EXPECT_NE(ok.out.find("\n      ESP Fit Center    7 is at  -1.587532  0.000000  0.000000\n"),
            std::string::npos);
  // Atoms and fit points share one numbering: three atoms take 1 to 3, so the first fit point is
  // 4.
  EXPECT_NE(ok.out.find("\n    3 Atom      0.000000\n    4 Fit      -0.012300\n"),
            std::string::npos);
  EXPECT_NE(ok.out.find("\n    6 Fit      -0.021000\n    7 Fit      -0.012300\n"),
            std::string::npos);

  const platform::CapturedRun opt = platform::runCaptured(
      "/bin/bash", {conv, punch("water_opt.pun", "o.pun"), m_dir.file("o.log")});
  // Refused with exit code 1 and a message on standard output; the exit code is what stops the run
  // script at its converter step.
  EXPECT_EQ(opt.exitCode, 1);
  EXPECT_EQ(opt.out, "ERROR: punch file from optimization run is not supported.\n");
  const platform::CapturedRun usage = platform::runCaptured("/bin/bash", {conv});
  EXPECT_EQ(usage.exitCode, 1);
  EXPECT_EQ(usage.out, "usage:\n  arg1: input gamess punch file\n  arg2: output file\n");
}

TEST_F(GamessRespTest, ScriptQuotesTheNamesAndKeepsTheChargeSign) {
  // The script works in w_resp below the punch, hence the ../ paths. A failing converter or
  // antechamber ends it before the last copy, so no MOL2 comes back.
  EXPECT_EQ(respScriptLines("w.pun", "w", -1),
            (std::vector<std::string>{
                "set -v", "mkdir -p 'w_resp'", "cd 'w_resp'", "cp -f '../w.pun' .",
                "sh ../conv.sh 'w.pun' temp.log || exit 1",
                "antechamber -fi gout -i temp.log -fo mol2 -o 'w.mol2.tmp.mol2' -c resp -nc -1 "
                "|| exit 1",
                "cp 'w.mol2.tmp.mol2' ../"}));
  // A name that would run a command in the script stays a name.
  EXPECT_EQ(respScriptLines("a;$(rm -rf x)`id`'q.pun", "a;$(rm -rf x)`id`'q", 0)[1],
            "mkdir -p 'a;$(rm -rf x)`id`'\\''q_resp'");
  // The first TOTAL CHARGE line counts: -2 followed by 5 gives -2. Blanks around the equals sign
  // are optional, a plus is accepted, and a punch without the line counts as neutral.
  const struct {
    const char* label;
    const char* text;
    int charge;
  } cases[] = {
      {"neutral", " TOTAL CHARGE =  0\n", 0},
      {"anion with CR", " TOTAL CHARGE = -2\r\n TOTAL CHARGE = 5\n", -2},
      {"cation", "x\n   TOTAL CHARGE=+1\n", 1},
      {"none", " $VEC\n $END\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(punchNetCharge(m_dir.write("c.pun", c.text)), c.charge);
  }
  // A charge that is no number throws instead of passing for 0, which would have the charges
  // fitted to a wrong total.
  EXPECT_THROW((void)punchNetCharge(m_dir.write("c.pun", " TOTAL CHARGE = many\n")),
               std::exception);
}

TEST_F(GamessRespTest, RewriteGivesUserChargesAndTypesFromNames) {
  const std::string target = m_dir.file("w.mol2");
  // An empty string means success; failures come back as a message.
  EXPECT_EQ(RewriteRespMol2(m_dir.write("a.mol2", antechamberMol2()), target), "");
  const std::string out = TempDir::read(target);
  EXPECT_NE(out.find("\nUSER_CHARGES\n"), std::string::npos);
  EXPECT_EQ(out.find("\nresp\n"), std::string::npos);
  // The type is the atom's name without its digits: O1 gives O, H12 gives H, and HW stays HW.
  EXPECT_NE(out.find("\n      1 O1          0.0000    0.0000   -0.0700 O         1 MOL    "
                     " -0.834000\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\n      2 H12         0.7906    0.0000    0.5437 H         1 MOL    "
                     "  0.417000\n"),
            std::string::npos);
  EXPECT_NE(out.find(" HW        1 MOL      0.417000\n@<TRIPOS>BOND\n"), std::string::npos);

  std::string shortBlock = antechamberMol2();
  // The counts line now promises four atoms while three atom lines follow.
  shortBlock.replace(shortBlock.find("    3     2"), 11, "    4     2");
  const struct {
    const char* label;
    std::string text;
    const char* message;
  } cases[] = {
      {"atom block shorter than its count", shortBlock, "ERROR: failed to parse "},
      {"short atom line",
       [] {
         // Taking the type out leaves the oxygen's line one word short.
         std::string t = antechamberMol2();
         return t.replace(t.find(" ow "), 4, " ");
       }(),
       "ERROR: failed to parse "},
      {"no atoms", "@<TRIPOS>MOLECULE\nMOL\n    0     0\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The rewrite at the top left a target, which would hide whether a failing one creates it.
    fs::remove(target);
    EXPECT_EQ(RewriteRespMol2(m_dir.write("b.mol2", c.text), target).rfind(c.message, 0), 0u);
    EXPECT_FALSE(fs::exists(target));
  }
  EXPECT_EQ(RewriteRespMol2(m_dir.file("none.mol2"), target),
            "ERROR: " + m_dir.file("none.mol2") + " was not found.");
}

// Charges of more decimals than the rewrite keeps, whose roundings to six all lean one way: the
// rewritten molecule still sums to its whole charge, the units lost going to the atoms rounded
// farthest.
TEST_F(GamessRespTest, RewrittenChargesSumToTheMoleculesWholeCharge) {
  // -0.8340006 and twice 0.4170003: each rounds down, together by a unit of the last place.
  std::string text = antechamberMol2();
  text.replace(text.find("-0.834000"), 9, "-0.8340006");
  // rfind changes the last hydrogen and find the first. Two finds would both hit the first,
  // because 0.4170003 still begins with 0.417000.
  text.replace(text.rfind(" 0.417000"), 9, " 0.4170003");
  text.replace(text.find(" 0.417000"), 9, " 0.4170003");
  const std::string target = m_dir.file("w.mol2");
  // Rounded singly the charges would be -0.834001, 0.417000 and 0.417000, a sum of -0.000001. The
  // oxygen moves by 0.4 of a unit and each hydrogen by 0.3, so the oxygen is the one corrected.
  ASSERT_EQ(RewriteRespMol2(m_dir.write("a.mol2", text), target), "");
  const std::string out = TempDir::read(target);
  // The oxygen, rounded farthest, takes the unit back.
  EXPECT_NE(out.find(" MOL     -0.834000\n      2 H12 "), std::string::npos) << out;
  EXPECT_NE(out.find(" MOL      0.417000\n      3 HW "), std::string::npos) << out;
  EXPECT_NE(out.find(" MOL      0.417000\n@<TRIPOS>BOND"), std::string::npos) << out;
}

TEST_F(GamessRespTest, RouteEndsWithTheUserChargesLoaded) {
  int shown = 0;
  std::vector<std::string> told;
  RespHost host;
  host.showUserCharges = [&] { ++shown; };
  host.tell = [&told](const std::string& note) { told.push_back(note); };
  ASSERT_TRUE(ImportRespCharges(punch("water.pun", "w.pun"), host));
  EXPECT_EQ(told, std::vector<std::string>{"NOTE: Spin multiplicity is assumed to be 1."});
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(m_readFrom, m_dir.file("jobs/w.mol2"));
  const model::MoleculeStore& s = model::Store();
  ASSERT_EQ(s.AtomCount, 3);
  EXPECT_EQ(s.UserChargeCount, 3);
  // UserCharge counts from 1, so this is the oxygen.
  EXPECT_NEAR(s.UserCharge[1], -0.834, 1e-9);
  EXPECT_EQ(TempDir::read(m_dir.file("jobs/antechamber_nc.txt")), "0\n");
  EXPECT_TRUE(fs::exists(m_dir.path() / "jobs" / "w_resp" / "temp.log"));

  // An anion is charged as one; a second run asks before overwriting, and No stops it.
  std::string anion = TempDir::read(std::string(QV_TEST_DATA_DIR) + "/water.pun");
  anion.replace(anion.find("TOTAL CHARGE =  0"), 17, "TOTAL CHARGE = -1");
  m_dir.write("jobs/w.pun", anion);
  std::vector<std::string> asked;
  host.confirmOverwrite = [&](const std::string& q) {
    asked.push_back(q);
    // Yes to the first question, No to the second.
    return asked.size() == 1;
  };
  // The headless half ends with the MOL2 written and leaves the main molecule alone.
  model::ResetStore();
  EXPECT_EQ(makeRespMol2(m_dir.file("jobs/w.pun"), host).value_or(""), m_dir.file("jobs/w.mol2"));
  EXPECT_EQ(model::Store().AtomCount, 0);
  EXPECT_EQ(TempDir::read(m_dir.file("jobs/antechamber_nc.txt")), "-1\n");
  // A No gives false rather than an exception: nothing has failed.
  EXPECT_FALSE(ImportRespCharges(m_dir.file("jobs/w.pun"), host));
  EXPECT_EQ(asked, std::vector<std::string>(2, "w.mol2"));

  // Each failing step throws its words for the window to show, a writer's failure nested under
  // the step it stopped (the window shows it first); none is shown from here.
  const std::string blocked = punch("water.pun", "blocked/c.pun");
  // A folder where the script's first copy goes: the script cannot be written.
  fs::create_directories(m_dir.path() / "jobs" / "blocked" / "conv.sh.dos");
  // A file inside keeps the folder from being deleted as an empty one could be.
  m_dir.write("jobs/blocked/conv.sh.dos/kept", "");
  // The converter's refusal is reported by its result, the MOL2 that did not appear.
  const struct {
    const char* label;
    std::string punch;
    std::string failure;
  } failures[] = {
      {"the optimisation's punch stops in the converter", punch("water_opt.pun", "o.pun"),
       "ERROR: failed to generate o.mol2.tmp.mol2"},
      {"no punch", m_dir.file("jobs/missing.pun"),
       "ERROR: file " + m_dir.file("jobs/missing.pun") + " was not found."},
      {"a script that cannot be written", blocked,
       "ERROR: failed to generate conv.sh\nERROR: failed to save " +
           m_dir.file("jobs/blocked/conv.sh.dos")},
  };
  m_messages.clear();
  for (const auto& f : failures) {
    SCOPED_TRACE(f.label);
    try {
      (void)ImportRespCharges(f.punch, RespHost{});
      ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(model::testing::withNestedReason(e), f.failure);
    }
  }
  EXPECT_TRUE(m_messages.empty());
}

}  // namespace
}  // namespace qm::gamess
