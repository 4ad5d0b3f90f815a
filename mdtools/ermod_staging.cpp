#include "mdtools/ermod_staging.h"

#include <filesystem>

#include "mdtools/free_energy_staging.h"

namespace mdtools {

namespace {

std::string in(const std::string& folder, const std::string& name) {
  return (std::filesystem::path(folder) / name).string();
}

}  // namespace

std::vector<std::string> ermodPutCommands(const ErmodSystems& s, const std::string& d,
                                          const std::string& appPath) {
  const std::string f = freeEnergyFolder(appPath);
  // The remote script waits in each folder for its markers before it runs ermod there: markers
  // left by an earlier job in the same folder would start it on files still coming, so they go
  // first.
  std::vector<std::string> lines =
      psftpClearLines({"soln/MolPrm1", "refs/MolPrm1", "refs/SltInfo"});
  const auto append = [&lines](const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
  };
  append({psftpLine("mkdir", {"soln"}), psftpLine("mkdir", {"refs"})});
  // progress_ermod.py and the rsutil.py it imports go into both system folders.
  for (const char* system : {"soln", "refs"})
    for (const char* script : {"rsutil.py", "progress_ermod.py"})
      lines.push_back(psftpLine("put", {in(f, script), std::string(system) + "/" + script}));
  lines.push_back(psftpLine("put", {in(d, "parameters_fe"), "parameters_fe"}));
  const auto put = [&](const std::string& name) {
    lines.push_back(psftpLine("put", {in(d, name), name}));
  };
  const auto marker = [&](const std::string& name) { append(psftpPutWhole(in(d, name), name)); };
  // Each marker goes after everything the step it starts reads, and appears whole. In soln
  // ermod reads the trajectory, MolPrm1 and SltInfo once MolPrm1 is there.
  put("soln/parameters_er");
  put("soln/MDinfo");
  lines.push_back(psftpLine("put", {systemTrajectory(s, s.solution), "soln/sln.xtc"}));
  put("soln/SltInfo");
  marker("soln/MolPrm1");
  // In refs the script links the trajectory once MolPrm1 is there, and runs ermod, which reads
  // the solute too, once SltInfo is.
  put("refs/parameters_er");
  put("refs/MDinfo");
  lines.push_back(psftpLine("put", {systemTrajectory(s, s.solvent), "refs/slv.xtc"}));
  marker("refs/MolPrm1");
  lines.push_back(psftpLine("put", {s.solute, "refs/slt." + GetFileSuffix(s.solute)}));
  marker("refs/SltInfo");
  return lines;
}

std::vector<std::string> ermodGetCommands(const std::string& d) {
  // A get without a local name lands in the local folder, so lcd follows the remote layout.
  std::vector<std::string> lines = {psftpLine("lcd", {d}),
                                    psftpLine("get", {"stdout.slvfe", in(d, "stdout.slvfe")}),
                                    psftpLine("lcd", {"soln"})};
  lines.push_back(psftpLine("get", {"soln/aveuv.tt"}));
  lines.push_back(psftpLine("mget", {"soln/engsln.*"}));
  for (const char* name : {"soln/flcuv.tt", "soln/uvrange.tt", "soln/weight_soln"})
    lines.push_back(psftpLine("get", {name}));
  lines.push_back(psftpLine("lcd", {"../refs"}));
  for (const char* name : {"refs/progress.tt", "refs/uvrange.tt", "refs/weight_refs"})
    lines.push_back(psftpLine("get", {name}));
  lines.push_back(psftpLine("mget", {"refs/engref.*"}));
  lines.push_back(psftpLine("mget", {"refs/corref.*"}));
  return lines;
}

}  // namespace mdtools
