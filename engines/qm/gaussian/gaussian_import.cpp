#include "engines/qm/gaussian/gaussian_import.h"

#include <filesystem>
#include <memory>

#include "engines/qm/plot_files.h"
#include "fileio/molecule_data.h"
#include "model/element_table.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/run_time_text.h"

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

namespace {

// The element of an archive symbol; -1 when the table has none.
int archiveElement(const std::string& symbol) {
  const int element = model::ElementIndexOf(symbol);
  if (element >= 0) return element;
  // The orientation tables give a dummy the atomic number -1, kept as the last dummy entry.
  if (model::LowerCase(symbol) == "x") return 111;
  return -1;
}

}  // namespace

fileio::MoleculeData moleculeOfGaussianArchive(const GaussianLog& log, const std::string& path) {
  std::vector<PlotAtom> atoms;
  for (int i = 1; i <= log.archiveCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const std::string& symbol = log.archiveSymbols[at];
    const int element = archiveElement(symbol);
    if (element < 0)
      throw model::ParseError::expected(path, log.archiveLines[at],
                                        "an element symbol in archive atom " + std::to_string(i),
                                        "\"" + symbol + "\"");
    const std::array<std::string, 3>& xyz = log.archive[at];
    // The archive writes its numbers with a dot, whatever the user's locale.
    atoms.push_back({.element = element,
                     .x = model::StrToFloatDot(xyz[0]),
                     .y = model::StrToFloatDot(xyz[1]),
                     .z = model::StrToFloatDot(xyz[2])});
  }
  return fileio::withSpinState(moleculeOfPlotAtoms(atoms, 0), gaussianSpinState(log));
}

bool archiveMatchesOrientation(const GaussianLog& log) {
  if (log.archiveCount != static_cast<int>(log.atoms.size())) return false;
  for (int i = 1; i <= log.archiveCount; ++i)
    if (archiveElement(log.archiveSymbols[static_cast<std::size_t>(i)]) !=
        log.atoms[static_cast<std::size_t>(i - 1)].element)
      return false;
  return true;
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
