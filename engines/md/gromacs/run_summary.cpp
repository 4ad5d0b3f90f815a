#include "engines/md/gromacs/run_summary.h"

#include <optional>
#include <stdexcept>

#include "engines/md/cell/run_utilities.h"
#include "engines/md/gromacs/gro_top.h"
#include "engines/md/gromacs/gromacs_error.h"
#include "model/file_error.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/run_time_text.h"

namespace gromacs {

namespace {

class MissingKey : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string summaryText(const TGroTop& top, const std::map<std::string, std::string>& mdp) {
  // grompp takes "-" and "_" in a key as one, and its mdout.mdp keeps the spelling of the
  // run's own .mdp for some keys ("ref_t" beside "nstxout-compressed").
  const auto value = [&](const std::string& key) {
    auto it = mdp.find(key);
    if (it == mdp.end()) {
      std::string other = key;
      for (char& ch : other) ch = ch == '-' ? '_' : ch == '_' ? '-' : ch;
      it = mdp.find(other);
    }
    if (it == mdp.end()) throw MissingKey(key);
    return it->second;
  };
  // grompp's mdout.mdp writes the words as it likes them ("pcoupl = No"), and grompp itself
  // reads them without regard to case.
  const auto word = [&](const std::string& key) { return model::LowerCase(value(key)); };
  const std::string integrator = value("integrator");
  const bool minimisation =
      word("integrator") == "steep" || word("integrator") == "cg" || word("integrator") == "l-bfgs";
  const bool temperature = !minimisation && word("tcoupl") != "no";
  const bool pressure = !minimisation && word("pcoupl") != "no";
  const int nsteps = model::StrToIntDef(value("nsteps"), 0);
  // grompp reads the time step in single precision; the times shown are that float's.
  const float dt = static_cast<float>(model::StrToFloatDotDef(value("dt"), 0.0));
  const int every = model::StrToIntDef(value("nstxout-compressed"), 1);

  const std::string end = "\r\n";
  std::string out = "number of species : " + std::to_string(top.iNspecies) + end;
  out += "molecule name :";
  for (const std::string& name : top.sMoleName) out += " " + name;
  out += end + "number of molecules :";
  for (int count : top.iNmole) out += " " + std::to_string(count);
  out += end + "ensemble : ";
  if (minimisation)
    out += integrator;
  else
    out += temperature ? (pressure ? "NPT" : "NVT") : (pressure ? "NPH" : "NVE");
  out += end;
  out += temperature ? "temperature : " + value("ref-t") + " K" : "temperature : unfixed";
  out += end;
  out += pressure ? "pressure : " + value("ref-p") + " bar" : "pressure : unfixed";
  out += end;
  const float time = static_cast<float>(nsteps) * dt;
  out += minimisation ? "simulation time : (MM)"
                      : "simulation time : " + model::FormatDot("%.0f", {time}) + " ps";
  out += end + "number of steps : " + std::to_string(nsteps) + end;
  // nstxout-compressed 0 writes no compressed frames at all.
  if (every != 0) out += "number of snapshots : " + std::to_string(nsteps / every) + end;
  const float femtoseconds = dt * 1000.0f;
  out +=
      minimisation ? "delta t : (MM)" : "delta t : " + model::FormatDot("%5.2f fs", {femtoseconds});
  out += end + "integrator : " + integrator + end;
  return out;
}

}  // namespace

GromacsRunSummary GetGromacsRunSummary(const std::string& folder) {
  GromacsRunSummary summary;
  if (folder.empty()) return summary;
  const std::string base = model::IncludeTrailingPathDelimiter(folder);
  const std::string topFile = base + "gmx_tmp.top", mdpFile = base + "mdout.mdp";
  try {
    (void)md::CheckFileExistence(topFile, false);
    (void)md::CheckFileExistence(mdpFile, false);
  } catch (const md::RunError& e) {
    summary.failures.push_back(e.what());
    return summary;
  }
  const std::string failed = "ERROR: failed to obtain data of GROMACS folder.";
  try {
    const TGroTop top = TGroTop::Create(topFile);
    if (!top.failure.empty()) summary.failures.push_back(top.failure);
    std::optional<std::map<std::string, std::string>> mdp;
    try {
      mdp = ReadMdpFile(mdpFile);
    } catch (const model::FileError& e) {
      summary.failures.push_back("ERROR: failed to load from " + mdpFile + "\r\n" + e.what());
    }
    if (top.bLoaded && mdp) {
      summary.text = summaryText(top, *mdp);
      return summary;
    }
    summary.failures.push_back(failed);
  } catch (const MissingKey& e) {
    summary.failures.push_back(failed + "\r\n" + mdpFile + ": no \"" + e.what() + "\"");
  } catch (const GromacsParseError& e) {
    summary.failures.push_back(failed + "\r\n" + e.what());
  }
  return summary;
}

std::map<std::string, std::string> GetGromacsRunSummaryDict(const std::string& folder,
                                                            std::vector<std::string>& failures) {
  std::map<std::string, std::string> dict;
  GromacsRunSummary summary = GetGromacsRunSummary(folder);
  failures.insert(failures.end(), summary.failures.begin(), summary.failures.end());
  const std::string& text = summary.text;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 2;
    if (line.empty()) continue;
    const std::size_t colon = line.find(':');
    const std::string key =
        colon == std::string::npos ? line : model::TrimRight(line.substr(0, colon));
    const std::string value = colon == std::string::npos ? "" : model::Trim(line.substr(colon + 1));
    if (!dict.emplace(key, value).second)
      throw std::invalid_argument("the run summary repeats the key \"" + key + "\"");
  }
  return dict;
}

}  // namespace gromacs
