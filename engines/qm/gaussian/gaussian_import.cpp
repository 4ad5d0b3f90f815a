#include "engines/qm/gaussian/gaussian_import.h"

#include <filesystem>
#include <memory>

#include "engines/qm/plot_files.h"
#include "fileio/molecule_data.h"
#include "model/element_table.h"
#include "model/parse_error.h"

namespace qm::gaussian {

namespace {

// A bare file name lies in the current folder.
std::string folderOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

}  // namespace

fileio::MoleculeData moleculeOfPlotAtoms(const std::vector<PlotAtom>& atoms, int charge) {
  fileio::MoleculeData m;
  m.charge = charge;
  for (const PlotAtom& a : atoms) {
    fileio::MoleculeAtom atom;
    atom.element = a.element;
    atom.symbol = a.element < model::nel ? model::ElementSymbol[a.element] : std::string("X");
    atom.x = a.x;
    atom.y = a.y;
    atom.z = a.z;
    m.atoms.push_back(atom);
  }
  return m;
}

fileio::SpinState gaussianSpinState(const GaussianLog& log) {
  return log.chargeRead ? fileio::SpinState{log.charge, log.multiplicity} : fileio::SpinState{};
}

fileio::MoleculeData moleculeOfGaussianLog(const GaussianLog& log) {
  // The charge line of the listing's input; a listing without one is of a neutral molecule in
  // its lowest spin state, whatever the molecule before it was.
  return fileio::withSpinState(moleculeOfPlotAtoms(log.atoms, 0), gaussianSpinState(log));
}

void writeGaussianPlotFiles(const GaussianLog& log, const std::string& path) {
  writePlotFiles(folderOf(path), plotFilesOf(log));
}

fileio::FormatReadResult gaussianOutputResult(const std::string& path) {
  auto log = std::make_shared<const GaussianLog>(readGaussianLog(path, 0));
  if (!log->headerRead)
    throw model::ParseError::expected(path, 1, "a Gaussian output",
                                      "a file that ends in its header");
  // Opened as a file, an output without a geometry (cut before its first orientation table)
  // has no molecule to show: refused, so the one shown stays.
  if (!log->orientationFound)
    throw model::ParseError::expected(path, 1, "a Gaussian output with an orientation table",
                                      "none");
  // A listing names no title the molecule could take.
  return {.molecule = moleculeOfGaussianLog(*log),
          .settings = {.keepsShownTitle = true},
          .output = GaussianOutput{log, path}};
}

}  // namespace qm::gaussian
