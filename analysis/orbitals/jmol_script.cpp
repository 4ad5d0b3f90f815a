/*
 * Builds a short Jmol script, writes it to a file and describes the process that runs it. The
 * script file must be written before that process is started.
 */
#include "analysis/orbitals/jmol_script.h"

#include <filesystem>

#include "fileio/atomic_file.h"
#include "model/debug_log.h"

namespace orbitals {

std::vector<std::string> JmolScriptLines(const std::string& orbitalFile, const std::string& iso,
                                         const std::string& orbital) {
  return {"load \"" + orbitalFile + "\"", "mo cutoff " + iso, "mo " + orbital, ""};
}

void writeJmolScript(const std::string& scriptFile, const std::vector<std::string>& lines) {
  // Only trailing empty lines are dropped, so the four proposed lines give three in the file;
  // empty lines further up stay.
  std::size_t count = lines.size();
  while (count > 0 && lines[count - 1].empty()) --count;
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    text += lines[i] + "\r\n";
    // Logged before the write, so the log has the script even if writing throws.
    model::WriteDebugLog(lines[i]);
  }
  fileio::writeFileAtomically(scriptFile, text);
}

platform::ProcessSpec JmolStart(const std::string& jmolProgram, const std::string& scriptFile) {
  // Jmol starts in its own folder, where it finds its jar files.
  return platform::ProcessSpec(jmolProgram, {"-s", scriptFile},
                               std::filesystem::path(jmolProgram).parent_path());
}

}  // namespace orbitals
