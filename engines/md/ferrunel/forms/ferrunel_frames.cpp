#include "engines/md/ferrunel/forms/ferrunel_frames.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <sstream>

#include "engines/md/ferrunel/ferrunel_files.h"
#include "engines/md/ferrunel/ferrunel_run.h"
#include "engines/md/ferrunel/forms/ferrunel_state.h"
#include "fileio/animation_source.h"
#include "fileio/forms/main_molecule_doors.h"
#include "fileio/forms/process_tables.h"
#include "fileio/molecule_data.h"
#include "fileio/scene_file.h"
#include "model/field_views.h"
#include "model/file_error.h"
#include "model/line_ends.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/paths.h"
#include "model/run_time_text.h"
#include "model/store_geometry.h"

namespace ferrunel {

namespace {

namespace fs = std::filesystem;

// The atoms from firstCorner on are the cell corners ferrunelFrameMolecule put after the
// frame's atoms: their coordinates are not to be optimised.
void markCorners(int firstCorner) {
  model::MoleculeStore& s = model::Store();
  for (int i = firstCorner; i <= s.AtomCount; ++i)
    for (int row = 1; row <= 3; ++row) s.AtomFlagText[row][i] = "1";
}

// A frame of the molecule on show: its first atoms keep what they carry (partial and formal
// charges, residues and PDB tags) and the molecule its title, charge, multiplicity and
// backbone, so that a save of the frame writes them as a save before it did; the frame gives
// the positions, the bonds and the cell.
fileio::MoleculeData frameOfShownMolecule(fileio::MoleculeData frame, std::size_t frameAtoms) {
  const fileio::MoleculeData shown = fileio::moleculeFromStore();
  const std::size_t kept = std::min({frameAtoms, shown.atoms.size(), frame.atoms.size()});
  for (std::size_t i = 0; i < kept; ++i) {
    fileio::MoleculeAtom a = shown.atoms[i];
    a.x = frame.atoms[i].x;
    a.y = frame.atoms[i].y;
    a.z = frame.atoms[i].z;
    frame.atoms[i] = std::move(a);
  }
  frame.title = shown.title;
  frame.charge = shown.charge;
  frame.multiplicity = shown.multiplicity;
  frame.hasResidues = shown.hasResidues;
  frame.hasCharges = shown.hasCharges;
  frame.backbone = shown.backbone;
  frame.hasBackbone = shown.hasBackbone;
  return frame;
}

}  // namespace

void loadFerrunelBinaryFrame(int k) {
  const fileio::AnimationSource& src = fileio::animationSource();
  if (k < 0 || k >= static_cast<int>(src.List1.size())) return;
  const std::vector<std::string_view> t =
      model::splitFieldViews(src.List1[static_cast<std::size_t>(k)]);
  // A row of the frame list reads "*FRAMEnnnnn* frame atoms"; the second field is the frame
  // number in the trajectory, from 1.
  int frame = 0;
  if (t.size() < 2 || !model::TryStrToInt(t[1], frame) || frame < 1) return;
  model::RecordFile file(src.LabelFile);
  if (!file.isOpen()) throw model::FileError(src.LabelFile, "open", "it cannot be read");
  const FerrunelBinaryHeader h = ReadFerrunelBinaryHeader(file, src.LabelFile);
  std::vector<TVector3> positions;
  std::array<TVector3, 3> cell = FerrunelCell;
  int cellCount = 0;
  // Binary frames carry no index: each read runs from the start up to the frame wanted.
  for (int f = 1; f <= frame; ++f)
    if (!ReadFerrunelBinaryFrame(file, h, positions, cell, cellCount, src.LabelFile))
      throw model::ParseError::expected(src.LabelFile, file.index() + 1,
                                        "frame " + std::to_string(frame),
                                        "the end of the file after " + std::to_string(f - 1));
  const model::MoleculeStore& s = model::Store();
  // The elements come from the molecule already shown, which must hold the frame's atoms.
  if (s.AtomCount < static_cast<int>(positions.size()))
    throw model::ParseError::expected(src.LabelFile, 1,
                                      std::to_string(s.AtomCount) + " atoms at most",
                                      std::to_string(positions.size()));
  std::vector<int> elements;
  for (std::size_t i = 1; i <= positions.size(); ++i)
    elements.push_back(s.AtomElement[static_cast<int>(i)]);
  fileio::storeMolecule(frameOfShownMolecule(
      ferrunelFrameMolecule(elements, h.bonds, positions, cell, cellCount), positions.size()));
  storeFerrunelCell(cell, cellCount);
  markCorners(static_cast<int>(positions.size()) + 1);
  model::CenterMolecule(0);
}

namespace {

// The header of the text frames the animation source reads, with its atoms' elements.
struct TextFramesHeader {
  FerrunelStructure structure;
  std::vector<int> elements;
  std::string path;
};

TextFramesHeader& textHeader() {
  static TextFramesHeader header;
  return header;
}

TextFramesHeader readTextHeader(fileio::LineSource& in) {
  TextFramesHeader h;
  h.structure = ReadFerrunelSections(in);
  SpeciesElements species(134);
  for (const int k : h.structure.atomSpecies)
    h.elements.push_back(species.element(h.structure.species[static_cast<std::size_t>(k - 1)]));
  for (const auto& [entry, label] : species.labels()) model::ElementEntries.typeName[entry] = label;
  setFerrunelSpecies(h.structure.species);
  h.path = in.path();
  return h;
}

// The frame just read into the main molecule.
void showTextFrame(const TextFramesHeader& h, const FerrunelStructure& frame) {
  fileio::storeMolecule(ferrunelFrameMolecule(h.elements, h.structure.bonds, frame.positions,
                                              frame.cell, frame.cellCount));
  storeFerrunelCell(frame.cell, frame.cellCount);
  markCorners(static_cast<int>(frame.positions.size()) + 1);
  model::CenterMolecule(1);
}

std::unique_ptr<fileio::LineSource> openTextFrames(const std::string& trajectory) {
  const std::string path = ferrunelTextFramesPath(trajectory);
  if (!model::FileExists(path))
    throw model::FileError(path, "open", "the Ferrunel converter did not write it");
  return std::make_unique<fileio::LineSource>(path);
}

}  // namespace

std::vector<std::string> openFerrunelTextFrames(const std::string& trajectory) {
  std::unique_ptr<fileio::LineSource> in = openTextFrames(trajectory);
  std::vector<std::string> frames = ListFerrunelTextFrames(*in);
  TextFramesHeader header = readTextHeader(*in);
  fileio::AnimationSource& source = fileio::animationSource();
  source.fr_read = std::move(in);
  // -1: no frame shown yet, so the first search needs no rewind.
  source.nSerch_z = -1;
  textHeader() = std::move(header);
  return frames;
}

void loadFerrunelTextFrame(int k) {
  fileio::AnimationSource& src = fileio::animationSource();
  if (k < 0 || k >= static_cast<int>(src.List1.size()) || !src.fr_read) return;
  const TextFramesHeader& h = textHeader();
  if (h.path != src.fr_read->path()) return;
  // The list holds the file's own frame lines, so their first 14 columns find the frame again.
  fileio::LineSource& in = *src.fr_read;
  const std::string key = src.List1[static_cast<std::size_t>(k)].substr(0, 14);
  // Frames are searched forward from the last one shown; going back needs a rewind.
  if (k <= src.nSerch_z) in.rewind();
  src.nSerch_z = k;
  std::string line;
  bool found = false;
  while (in.next(line)) {
    if (line.substr(0, 14) == key) {
      found = true;
      break;
    }
  }
  FerrunelStructure frame = h.structure;
  if (!found || !ReadFerrunelFrame(in, frame)) {
    // The next call starts from the beginning again.
    src.nSerch_z = std::numeric_limits<int>::max();
    throw model::ParseError::expected(in.path(), in.line(), "the frame \"" + key + "\"",
                                      "the end of the file");
  }
  showTextFrame(h, frame);
}

std::string writeFerrunelTextScene(const std::string& trajectory,
                                   const std::function<void(const std::string&)>& progress) {
  std::unique_ptr<fileio::LineSource> in = openTextFrames(trajectory);
  const TextFramesHeader h = readTextHeader(*in);
  const std::string scene = (fs::path(trajectory).parent_path() / "quorva_temp.gld").string();
  std::ostringstream out;
  out << "@com " << trajectory << "\n";
  std::string line;
  // Stops where ListFerrunelTextFrames does, at the first blank line, so the scene holds the
  // frames the list shows.
  while (in->next(line) && !model::Trim(line).empty()) {
    if (!isFerrunelFrameLine(line)) continue;
    if (progress) progress(line);
    FerrunelStructure frame = h.structure;
    if (!ReadFerrunelFrame(*in, frame))
      throw model::ParseError::expected(in->path(), in->line(), "a $COORDINATES section", "none");
    // WriteGldFrame writes the main molecule, so each frame goes into the store first.
    showTextFrame(h, frame);
    out << "@frame " << line << "\n";
    // Each frame is titled by the trajectory, the file the window opened.
    fileio::WriteGldFrame(out, fs::path(trajectory).filename().string());
    out << "@end\n";
  }
  model::CenterMolecule(0);
  model::WriteFileReplacing(scene, out.str());
  return scene;
}

}  // namespace ferrunel
