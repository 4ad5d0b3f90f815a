// The staging folder of a remote free-energy job and the psftp lines of an ERmod job.
#include "mdtools/free_energy_staging.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "mdtools/ermod_setup.h"
#include "mdtools/ermod_staging.h"
#include "model/process_globals.h"
#include "remote/shell_text.h"

namespace mdtools {
namespace {

class StagingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = model::AppPath;
    model::AppPath = "/opt/qv/";
  }
  void TearDown() override { model::AppPath = saved; }
  std::string saved;
};

TEST_F(StagingTest, StagingFolderStaysBelowTheProgramFolder) {
  EXPECT_EQ(stagingFolder("job1", model::AppPath), "/opt/qv/job1");
  EXPECT_EQ(stagingFolder("work/job 2", model::AppPath), "/opt/qv/work/job 2");
  EXPECT_EQ(stagingFolder("a..b", model::AppPath), "/opt/qv/a..b");
  for (const char* refused :
       {"", "..", "../x", "a/../../x", "a\\..\\x", "/tmp/x", "\\x", "C:x", "x/.."}) {
    SCOPED_TRACE(refused);
    try {
      (void)stagingFolder(refused, model::AppPath);
      ADD_FAILURE() << "accepted";
    } catch (const StagingNameError& e) {
      EXPECT_EQ(e.what(), std::string("ERROR: Invalid job folder name: ") + refused);
    }
  }
}

TEST_F(StagingTest, PsftpPathsAreQuoted) {
  EXPECT_EQ(psftpLine("put", {"/a b/x\"y", "soln/x"}), "put \"/a b/x\"\"y\" \"soln/x\"");
  EXPECT_EQ(psftpLine("mget", {"refs/engref.*"}), "mget \"refs/engref.*\"");
  EXPECT_THROW((void)psftpLine("put", {"a\nb"}), remote::RefusedValue);
}

TEST_F(StagingTest, ErmodUploadPutsEachMarkerAfterItsData) {
  const ErmodSystems systems{md::MDSolverGromacs, "/r/sln run", "/r/slv", "/r/etoh.pdb"};
  const std::vector<std::string> want = {
      "rm \"soln/MolPrm1\"",
      "rm \"refs/MolPrm1\"",
      "rm \"refs/SltInfo\"",
      "mkdir \"soln\"",
      "mkdir \"refs\"",
      "put \"/opt/qv/FreeEnergy/rsutil.py\" \"soln/rsutil.py\"",
      "put \"/opt/qv/FreeEnergy/progress_ermod.py\" \"soln/progress_ermod.py\"",
      "put \"/opt/qv/FreeEnergy/rsutil.py\" \"refs/rsutil.py\"",
      "put \"/opt/qv/FreeEnergy/progress_ermod.py\" \"refs/progress_ermod.py\"",
      "put \"/s/job/parameters_fe\" \"parameters_fe\"",
      "put \"/s/job/soln/parameters_er\" \"soln/parameters_er\"",
      "put \"/s/job/soln/MDinfo\" \"soln/MDinfo\"",
      "put \"/r/sln run/gmx_tmp_mdrun.xtc\" \"soln/sln.xtc\"",
      "put \"/s/job/soln/SltInfo\" \"soln/SltInfo\"",
      "put \"/s/job/soln/MolPrm1\" \"soln/MolPrm1.part\"",
      "mv \"soln/MolPrm1.part\" \"soln/MolPrm1\"",
      "put \"/s/job/refs/parameters_er\" \"refs/parameters_er\"",
      "put \"/s/job/refs/MDinfo\" \"refs/MDinfo\"",
      "put \"/r/slv/gmx_tmp_mdrun.xtc\" \"refs/slv.xtc\"",
      "put \"/s/job/refs/MolPrm1\" \"refs/MolPrm1.part\"",
      "mv \"refs/MolPrm1.part\" \"refs/MolPrm1\"",
      "put \"/r/etoh.pdb\" \"refs/slt.pdb\"",
      "put \"/s/job/refs/SltInfo\" \"refs/SltInfo.part\"",
      "mv \"refs/SltInfo.part\" \"refs/SltInfo\"",
  };
  EXPECT_EQ(ermodPutCommands(systems, "/s/job", "/opt/qv/"), want);
  const ErmodSystems lammps{md::MDSolverLammps, "/r/sln.in", "/r/slv.in", "/r/etoh.data"};
  const auto lines = ermodPutCommands(lammps, "/s/job", "/opt/qv/");
  EXPECT_EQ(lines[12], "put \"/r/sln.xtc\" \"soln/sln.xtc\"");
  EXPECT_EQ(lines[18], "put \"/r/slv.xtc\" \"refs/slv.xtc\"");
}

// The words of a psftp line, each path out of its double quotes ("" inside is one quote).
std::vector<std::string> psftpWords(const std::string& line) {
  std::vector<std::string> words;
  std::size_t k = 0;
  while (k < line.size()) {
    if (line[k] == ' ') {
      ++k;
      continue;
    }
    std::string word;
    if (line[k] == '"') {
      for (++k; k < line.size(); ++k) {
        if (line[k] == '"' && (k + 1 >= line.size() || line[k + 1] != '"')) break;
        if (line[k] == '"') ++k;
        word += line[k];
      }
      ++k;
    } else {
      while (k < line.size() && line[k] != ' ') word += line[k++];
    }
    words.push_back(word);
  }
  return words;
}

// The remote job folder as psftp leaves it step by step, and the remote ERmod job beside it,
// which looks after every step, as the run script does, for what it waits for: a file is there
// from the moment psftp makes it, empty, before its bytes arrive.
class RemoteErmodRun {
 public:
  // The script's steps: the waits for a marker and the runs of ermod and slvfe, by folder.
  explicit RemoteErmodRun(const std::vector<std::string>& script) {
    std::string folder;
    for (const std::string& line : script) {
      if (line == "cd soln" || line == "cd refs") folder = line.substr(3);
      if (line == "cd ..") folder.clear();
      const std::string wait = "  if [ -f ";
      if (line.rfind(wait, 0) == 0)
        m_steps.push_back({folder, line.substr(wait.size(), line.find(" ]") - wait.size())});
      if (line.find("ermod 2>&1 &") != std::string::npos || line.find("slvfe >") == 0)
        m_steps.push_back({folder, ""});
    }
  }
  // An earlier job's file in the folder.
  void leave(const std::string& path, const std::string& bytes) { m_files[path] = bytes; }
  // Carries out the upload lines as psftp -be does, the job looking after each change.
  void upload(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
      SCOPED_TRACE(line);
      const std::vector<std::string> w = psftpWords(line);
      ASSERT_GE(w.size(), 2u);
      if (w[0] == "put") {
        ASSERT_EQ(w.size(), 3u);
        m_files[w[2]].clear();
        look();
        m_files[w[2]] = bytesOf(w[1]);
        m_sent[w[2]] = w[1];
      } else if (w[0] == "mv") {
        ASSERT_EQ(w.size(), 3u);
        // An sftp rename keeps a file of the new name and fails.
        if (m_files.count(w[1]) == 0 || m_files.count(w[2]) != 0) continue;
        m_files[w[2]] = m_files[w[1]];
        m_files.erase(w[1]);
        m_sent[w[2]] = m_sent[w[1]];
      } else if (w[0] == "rm") {
        m_files.erase(w[1]);
      } else {
        ASSERT_EQ(w[0], "mkdir");
        continue;
      }
      look();
    }
  }
  // Whether the job went through every step.
  bool ended() const { return m_next == m_steps.size(); }
  // Each run and the files it read wrong: "soln: SltInfo missing".
  const std::vector<std::string>& faults() const { return m_faults; }

 private:
  static std::string bytesOf(const std::string& local) { return "the bytes of " + local; }
  // The job: past each marker there, and each run reads its folder's files.
  void look() {
    while (m_next < m_steps.size()) {
      const auto& [folder, marker] = m_steps[m_next];
      const std::string prefix = folder.empty() ? "" : folder + "/";
      if (!marker.empty()) {
        if (m_files.count(prefix + marker) == 0) return;
      } else {
        for (const char* name : readBy(folder)) check(folder, prefix + name);
      }
      ++m_next;
    }
  }
  // What ermod reads in a system's folder (its trajectory and solute by the names the script
  // links them under), and slvfe in the job folder.
  static std::vector<const char*> readBy(const std::string& folder) {
    if (folder == "soln")
      return {"rsutil.py", "progress_ermod.py", "parameters_er", "MDinfo",
              "sln.xtc",   "MolPrm1",           "SltInfo"};
    if (folder == "refs")
      return {"rsutil.py", "progress_ermod.py", "parameters_er", "MDinfo",
              "slv.xtc",   "slt.pdb",           "MolPrm1",       "SltInfo"};
    return {"parameters_fe"};
  }
  void check(const std::string& folder, const std::string& path) {
    const auto file = m_files.find(path);
    const auto sent = m_sent.find(path);
    const std::string run = (folder.empty() ? "slvfe" : folder) + ": " + path;
    if (file == m_files.end())
      m_faults.push_back(run + " missing");
    else if (sent == m_sent.end() || file->second != bytesOf(sent->second))
      m_faults.push_back(run + (file->second.empty() ? " empty" : " not this job's"));
  }

  std::vector<std::pair<std::string, std::string>> m_steps;
  std::size_t m_next = 0;
  std::map<std::string, std::string> m_files, m_sent;
  std::vector<std::string> m_faults;
};

// The remote job may start at any moment of the upload: whenever it finds a marker, every file
// the step it starts reads is there whole and this job's, also in a folder an earlier job left
// its files in. The job looks after each of psftp's steps (a handshake, never a wait).
TEST_F(StagingTest, TheRemoteErmodJobFindsEveryFileWholeAtItsMarker) {
  const ErmodSystems systems{md::MDSolverGromacs, "/r/sln run", "/r/slv", "/r/etoh.pdb"};
  const std::vector<std::string> script =
      ermodRunScript(systems, TERmodOption{}, true, "/opt/qv/", "");
  const std::vector<std::string> upload = ermodPutCommands(systems, "/s/job", "/opt/qv/");
  const struct {
    const char* label;
    std::vector<std::string> earlier;  // files of an earlier job in the folder
  } cases[] = {
      {"a new folder", {}},
      {"an earlier job's folder",
       {"soln/MolPrm1", "soln/SltInfo", "soln/sln.xtc", "refs/MolPrm1", "refs/SltInfo",
        "refs/slt.pdb", "refs/MolPrm1.part"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    RemoteErmodRun run(script);
    for (const std::string& path : c.earlier) run.leave(path, "an earlier job's " + path);
    run.upload(upload);
    EXPECT_TRUE(run.ended());
    EXPECT_EQ(run.faults(), std::vector<std::string>{});
  }
  // The run script waits for the three markers, and runs ermod twice and slvfe once.
  RemoteErmodRun bare(script);
  bare.upload({});
  EXPECT_FALSE(bare.ended());
}

TEST_F(StagingTest, ErmodFetchLandsInTheStagingFolder) {
  const std::vector<std::string> want = {
      "lcd \"/s/job\"",
      "get \"stdout.slvfe\" \"/s/job/stdout.slvfe\"",
      "lcd \"soln\"",
      "get \"soln/aveuv.tt\"",
      "mget \"soln/engsln.*\"",
      "get \"soln/flcuv.tt\"",
      "get \"soln/uvrange.tt\"",
      "get \"soln/weight_soln\"",
      "lcd \"../refs\"",
      "get \"refs/progress.tt\"",
      "get \"refs/uvrange.tt\"",
      "get \"refs/weight_refs\"",
      "mget \"refs/engref.*\"",
      "mget \"refs/corref.*\"",
  };
  EXPECT_EQ(ermodGetCommands("/s/job"), want);
}

}  // namespace
}  // namespace mdtools
