#include "engines/qm/nwchem/nwchem_import.h"

#include <filesystem>
#include <memory>

#include "engines/qm/plot_files.h"
#include "fileio/spin_state.h"
#include "model/parse_error.h"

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
  if (out->geometryCount == 0)
    throw model::ParseError::expected(path, 1, "an NWChem output with \"Output coordinates\"",
                                      "none");
  // The parsed output travels to the commit, so the file is read once.
  return {.molecule = moleculeOfNWChemOutput(*out),
          .settings = {.keepsShownTitle = true},
          .output = NWChemOutputFile{out, path}};
}

}  // namespace qm::nwchem
