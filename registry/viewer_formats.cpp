#include "registry/viewer_formats.h"

#include <algorithm>
#include <stdexcept>

#include "fileio/central_io.h"
#include "fileio/molecule_data.h"
#include "model/element_table.h"
#include "model/parse_error.h"
#include "viewer/scene_reader.h"
#include "viewer/viewer_model.h"

namespace registry {

namespace {

// The viewer takes its element table from the settings file; the main program has read the
// same file into its own table already.
void fillElements(viewer::ViewerModel& m) {
  const int count = std::min(model::nel, viewer::kElementSlots);
  for (int e = 0; e < count; ++e) {
    viewer::ElementEntry& entry = m.elements[static_cast<std::size_t>(e)];
    entry.symbol = model::ElementSymbol[e];
    entry.mass = static_cast<float>(model::ElementMass[e]);
    entry.vdwRadius = static_cast<float>(model::ElementRadius[e]);
    entry.covalentRadius = static_cast<float>(model::ElementCovRadius[e]);
  }
  m.elementCount = std::min(model::nelatoms > 0 ? model::nelatoms : count, count);
  m.dummyCount = std::max(m.elementCount - 104, 0);
  m.totalElementCount = count;
}

fileio::FormatReadResult viewerFileReadResult(const std::string& path, viewer::SceneKind kind) {
  viewer::ViewerModel m;
  fillElements(m);
  m.path = path;
  // What the read goes past (a trajectory cut inside a later frame) is told as the read's note;
  // a file it cannot take throws, with the file and line.
  m.sink.note = [](const std::string& text) { fileio::noteOfRead(text); };
  m.sink.message = [](const std::string& text) { fileio::noteOfRead(text); };
  // A file that is not there yet is no reason to wait here, as the viewer does.
  m.retryWait = [] {};
  viewer::ReadViewerFile(m, kind);
  if (m.frameCount < 1)
    throw model::ParseError::expected(path, m.linesRead, "a frame", "none in the file");
  // The first frame stands for the file's molecule.
  const viewer::StoredFrame& frame = m.frames[1];
  fileio::MoleculeData molecule;
  molecule.title = frame.label;
  // Atom numbers of the frame to those of the molecule, 0 for a cell corner left out.
  std::vector<int> kept(static_cast<std::size_t>(frame.atomCount) + 1, 0);
  for (int i = 1; i <= frame.atomCount; ++i) {
    const int element = frame.element[static_cast<std::size_t>(i)];
    const std::string symbol = element >= 0 && element < model::nel
                                   ? model::ElementSymbol[element]
                                   : frame.symbol[static_cast<std::size_t>(i)];
    // "XX" marks the cell corners the viewer draws; they are no atoms.
    if (symbol == "XX") continue;
    fileio::MoleculeAtom atom;
    atom.element = element;
    atom.symbol = symbol;
    atom.x = frame.x[static_cast<std::size_t>(i)];
    atom.y = frame.y[static_cast<std::size_t>(i)];
    atom.z = frame.z[static_cast<std::size_t>(i)];
    molecule.atoms.push_back(atom);
    kept[static_cast<std::size_t>(i)] = static_cast<int>(molecule.atoms.size());
  }
  for (int b = 1; b <= frame.bondCount; ++b) {
    const viewer::Bond& bond = frame.bonds[static_cast<std::size_t>(b)];
    const auto keptIndex = [&](int atom) {
      return atom >= 1 && atom <= frame.atomCount ? kept[static_cast<std::size_t>(atom)] : 0;
    };
    const int first = keptIndex(bond.first), second = keptIndex(bond.second);
    if (first > 0 && second > 0) molecule.bonds.push_back({first, second, bond.type});
  }
  return {std::move(molecule), {}};
}

}  // namespace

fileio::FormatReadResult sceneFileReadResult(const std::string& path) {
  return viewerFileReadResult(path, viewer::SceneKind::Scene);
}

fileio::FormatReadResult gamessTrajectoryReadResult(const std::string& path) {
  return viewerFileReadResult(path, viewer::SceneKind::GamessTrajectory);
}

}  // namespace registry
