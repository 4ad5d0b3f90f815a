/*
 * Checks how an rDock run is laid out from a parameter file and a ligand, and the script and
 * command line made from it. The file names in the script are built on the parameter file's stem,
 * and its folder is where the run takes place. Two tests compare text only; the last runs the
 * script in bash against small substitutes that write down how they were called.
 */
#include "mdtools/rdock.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/run_captured.h"

namespace mdtools {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RDockTest, TheScriptNamesALigandBesideTheParametersBareAndAnyOtherByItsPath) {
  const RDockRun same = rdockRun("/data/dock/site.prm", "/data/dock/lig.sd", "");
  EXPECT_EQ(same.folder, "/data/dock");
  EXPECT_EQ(same.script, "/data/dock/site.sh");
  EXPECT_EQ(rdockScript(same),
            "#!/bin/bash\n\n"
            "rbcavity -r site.prm -was | tee site_cavity.log\n"
            "rbdock -r site.prm -p dock.prm -n 100 -i lig.sd -o site_docking_out | tee "
            "site_docking_out.log\n"
            "sdsort -n -f'SCORE' site_docking_out.sd | tee site_docking_out_sorted.sd\n"
            "sdrmsd lig.sd site_docking_out_sorted.sd | tee site_sdrmdsd.log\n"
            "sleep 10\n");
  // A ligand from another folder keeps its full path, with the blank and the semicolon escaped by
  // backslashes so that bash sees one argument.
  const RDockRun other = rdockRun("/data/dock/site.prm", "/home/u/my ligands/x;1.sdf", "");
  const std::string script = rdockScript(other);
  EXPECT_NE(script.find("-i /home/u/my\\ ligands/x\\;1.sdf -o"), std::string::npos);
  EXPECT_NE(script.find("sdrmsd /home/u/my\\ ligands/x\\;1.sdf site_"), std::string::npos);
  EXPECT_EQ(rdockCommandLine(same), "\"/bin/bash\" --login -c \"cd /data/dock;bash site.sh\"");
}

// The run is handed the Cygwin folder: its bash runs the script, and the folders inside it are
// named as that bash sees them.
TEST(RDockTest, TheCommandLineUsesTheBashOfTheCygwinFolderItIsHanded) {
  // The Cygwin folder is cut from the front of paths: /opt/cyg/data/dock becomes /data/dock.
  const RDockRun run = rdockRun("/opt/cyg/data/dock/site.prm", "/opt/cyg/data/lig.sd", "/opt/cyg");
  EXPECT_EQ(rdockCommandLine(run),
            "\"/opt/cyg/bin/bash\" --login -c \"cd /data/dock;bash site.sh\"");
  EXPECT_NE(rdockScript(run).find("-i /data/lig.sd -o"), std::string::npos) << rdockScript(run);
}

TEST(RDockTest, TheScriptRunsTheFourProgramsInItsFolder) {
  std::string pattern = (fs::temp_directory_path() / "qv_rdock_XXXXXX").string();
  // mkdtemp replaces the X's in the string itself, so root must be built from pattern afterwards.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path root(pattern);
  const fs::path bin = root / "bin", work = root / "my site";
  fs::create_directories(bin);
  fs::create_directories(work);
  // Stand-ins record their arguments and folder; sleep returns at once.
  for (const char* name : {"rbcavity", "rbdock", "sdsort", "sdrmsd", "sleep"}) {
    std::ofstream(bin / name) << "#!/bin/sh\necho \"$(basename \"$0\") $PWD $*\" >> '"
                              << (root / "calls.txt").string() << "'\n";
    fs::permissions(bin / name, fs::perms::owner_all);
  }
  const RDockRun run = rdockRun((work / "site.prm").string(), (work / "lig.sd").string(), "");
  // The temporary stream closes at the end of this statement, so the script is complete before
  // bash reads it.
  std::ofstream(run.script) << rdockScript(run);
  // With bin first in PATH the substitutes are found before installed programs; the system folders
  // are still needed for tee and basename.
  const auto result = platform::runCaptured(
      "/usr/bin/env", {"PATH=" + bin.string() + ":/usr/bin:/bin", "/bin/bash", run.script}, {},
      work);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  const std::string w = work.string();
  // The order of the lines proves the order of the calls. The script's -f'SCORE' arrives as
  // -fSCORE because bash removes the quotes.
  EXPECT_EQ(read(root / "calls.txt"),
            "rbcavity " + w + " -r site.prm -was\n" + "rbdock " + w +
                " -r site.prm -p dock.prm -n 100 -i lig.sd -o site_docking_out\n" + "sdsort " + w +
                " -n -fSCORE site_docking_out.sd\n" + "sdrmsd " + w +
                " lig.sd site_docking_out_sorted.sd\n" + "sleep " + w + " 10\n");
  EXPECT_TRUE(fs::exists(work / "site_cavity.log"));
  EXPECT_TRUE(fs::exists(work / "site_sdrmdsd.log"));
  fs::remove_all(root);
}

}  // namespace
}  // namespace mdtools
