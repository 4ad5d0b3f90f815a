#include "engines/qm/nwchem/nwchem_import.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/plot_files.h"
#include "fileio/central_io.h"
#include "fileio/spin_state.h"
#include "model/parse_error.h"
#include "model/run_time_text.h"

namespace qm::nwchem {

namespace {

// A bare file name lies in the current folder.
std::string folderOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

}  // namespace

fileio::MoleculeData moleculeOfNWChemOutput(const NWChemOutput& out) {
  fileio::MoleculeData m;
  m.atoms = out.atoms;
  return fileio::withSpinState(m, {out.charge, out.multiplicity});
}

void writeNWChemPlotFiles(const NWChemOutput& out, const std::string& path) {
  writePlotFiles(folderOf(path), plotFilesOf(out));
}

fileio::FormatReadResult nwchemOutputResult(const std::string& path) {
  auto out = std::make_shared<const NWChemOutput>(readNWChemOutput(path));
  if (out->geometryCount == 0 || out->atoms.empty()) {
    // No geometry the run used is printed: the deck's GEOMETRY NOPRINT, a geometry loaded from
    // the run's database (a restart), or a module that prints its own (QM/MM, plane waves).
    std::string found = "none up to the end of the file";
    for (const std::string& line : keywordTextLines(out->keywordText))
      if (firstToken(line) == "GEOMETRY" &&
          model::UpperCase(line).find("NOPRINT") != std::string::npos)
        found += " (the deck's \"" + model::Trim(line) + "\")";
    if (out->dynamicsModuleLine > 0)
      found += " (the molecular dynamics module's tables from line " +
               std::to_string(out->dynamicsModuleLine) + ": its parameters, steps and averages)";
    throw model::ParseError::expected(path, std::max(out->lineCount, 1),
                                      "an \"Output coordinates\" block of the molecule", found);
  }
  // An output without the run's closing lines was cut short or its run stopped: what it holds
  // is read, the molecule its last geometry (an earlier task's, where the tasks ran on several),
  // and the read says where the file ended.
  if (!out->runEnded)
    fileio::noteOfRead(path + ":" + std::to_string(std::max(out->lineCount, 1)) +
                       ": the output ends before its run did (no \"Total times\" line): read up "
                       "to there, the molecule is the last geometry it prints");
  // The parsed output travels to the commit, so the file is read once.
  return {.molecule = moleculeOfNWChemOutput(*out),
          .settings = {.keepsShownTitle = true},
          .output = NWChemOutputFile{out, path}};
}

}  // namespace qm::nwchem
