#include "engines/md/ferrunel/ferrunel_run.h"

#include <filesystem>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "engines/md/ferrunel/ferrunel_files.h"
#include "fileio/animation_source.h"
#include "fileio/molecule_data.h"
#include "fileio/scene_file.h"
#include "model/element_table.h"
#include "model/field_views.h"
#include "model/file_error.h"
#include "model/line_ends.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/process_routines.h"
#include "model/run_time_text.h"
#include "model/store_geometry.h"
#include "platform/process.h"

namespace ferrunel {

namespace {

namespace fs = std::filesystem;

// The converter runs in the trajectory's folder and takes no arguments, so its job file and
// its results all live there under fixed names.
std::string besideTrajectory(const std::string& trajectory, const std::string& name) {
  return (fs::path(trajectory).parent_path() / name).string();
}

std::string rightAligned(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// The molecule of a frame: the header's atoms with the frame's positions, then the corners.
fileio::MoleculeData frameMolecule(const std::vector<int>& elements,
                                   const std::vector<std::pair<int, int>>& bonds,
                                   const std::vector<TVector3>& positions,
                                   const std::array<TVector3, 3>& cell, int cellCount) {
  fileio::MoleculeData m;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    fileio::MoleculeAtom a;
    a.element = elements[i];
    a.symbol = model::ElementSymbol[a.element];
    a.x = positions[i].x;
    a.y = positions[i].y;
    a.z = positions[i].z;
    m.atoms.push_back(std::move(a));
  }
  for (const auto& [a, b] : bonds) m.bonds.push_back({a, b, 1});
  if (cellCount > 0) {
    const TVector3 &a = cell[0], &b = cell[1], &c = cell[2];
    // The cell's corners are shown as atoms of the last element, the dummy one.
    const int e = model::nelatoms - 1;
    for (const TVector3& p : {TVector3{}, a, b, c, a + b, b + c, c + a, a + b + c}) {
      fileio::MoleculeAtom corner;
      corner.element = e;
      corner.symbol = e >= 0 ? model::ElementSymbol[e] : "";
      corner.x = p.x;
      corner.y = p.y;
      corner.z = p.z;
      m.atoms.push_back(corner);
    }
  }
  return m;
}

// The atoms from firstCorner on are the cell corners frameMolecule put after the frame's atoms.
void markCorners(int firstCorner) {
  model::MoleculeStore& s = model::Store();
  for (int i = firstCorner; i <= s.AtomCount; ++i)
    for (int row = 1; row <= 3; ++row) s.AtomFlagText[row][i] = "1";
}

}  // namespace

FerrunelHooks& ferrunelHooks() {
  static FerrunelHooks hooks;
  return hooks;
}

std::string nanoControlText(int mode, const std::string& start, const std::string& end,
                            const std::string& step, const std::string& fileName) {
  // The converter's job: mode, first and last frame and step, then the trajectory's name.
  return std::to_string(mode) + " " + start + " " + end + " " + step + "\n" + fileName + "\n";
}

void writeNanoControl(const std::string& trajectory, int mode, const std::string& start,
                      const std::string& end, const std::string& step) {
  model::WriteFileReplacing(
      // Only the file name goes into the job: the converter opens it from its own working folder.
      besideTrajectory(trajectory, "quorva_tmp.nano"),
      nanoControlText(mode, start, end, step, fs::path(trajectory).filename().string()));
}

void runAn2txt(const std::string& trajectory) {
  const std::string converter = model::AppPath + "ferrunel/an2txt";
  if (!model::FileExists(converter)) throw std::runtime_error(converter + " Nothing");
  platform::WaitOptions wait;
  // The window keeps drawing while the converter works.
  wait.onTick = model::ProcessMessages;
  try {
    // The converter works in the trajectory's folder: it reads the job there and writes its
    // results beside the trajectory.
    // Its exit code is not looked at; whether it worked shows in the files it leaves, which the
    // callers check for.
    (void)platform::startAndWait(
        platform::ProcessSpec(converter, {}, fs::path(trajectory).parent_path()), wait);
  } catch (const std::exception& e) {
    throw std::runtime_error(converter + " Nothing\r\n" + e.what());
  }
}

int readFrameCount(const std::string& trajectory) {
  // -1 for a missing or unreadable count, which the callers take as a failed conversion. The
  // count is the second field of the converter's first line.
  const std::string path = besideTrajectory(trajectory, "quorva_tmp.frame");
  if (!model::FileExists(path)) return -1;
  const std::string text = model::ReadFileBytes(path);
  const std::vector<std::string_view> lines = model::SplitLineViews(text);
  if (lines.empty()) return -1;
  const std::vector<std::string_view> t = model::splitFieldViews(lines[0], true);
  int frames = -1;
  if (t.size() < 2 || !model::TryStrToInt(t[1], frames) || frames < 0) return -1;
  return frames;
}

std::vector<std::string> FerrunelFrameList(const std::string& start, const std::string& end,
                                           const std::string& step, int atomCount) {
  int first = 0, last = 0, every = 0;
  const auto number = [](const std::string& text, int& v) {
    return model::TryStrToInt(model::Trim(text), v);
  };
  if (!number(start, first)) throw std::runtime_error("ERROR: Invalid start");
  if (!number(end, last)) throw std::runtime_error("ERROR: Invalid end");
  // The frames are chosen by (f - 1) mod step, which has no meaning for a step below 1.
  if (!number(step, every) || every < 1)
    throw std::runtime_error("ERROR: Invalid step (1 or more)");
  std::vector<std::string> lines;
  // Frames count from 1; a start of 0 or below begins at the first.
  for (int f = std::max(first, 1); f <= last; ++f) {
    // Frames 1, 1 + step, 1 + 2 step ... of the trajectory, whatever the start.
    if ((f - 1) % every != 0) continue;
    // The serial counts the frames chosen; the frame's own number follows it.
    std::string k = std::to_string(lines.size() + 1);
    // The label the converter gives each frame: *FRAME* with a five-digit serial, then the frame
    // number and the atom count.
    if (k.size() < 5) k.insert(0, 5 - k.size(), '0');
    lines.push_back("*FRAME" + k + "* " + rightAligned(std::to_string(f), 7) + " " +
                    rightAligned(std::to_string(atomCount), 7));
  }
  return lines;
}

fileio::FormatReadResult ferrunelTrajectoryReadResult(const std::string& path) {
  model::RecordFile file(path);
  if (!file.isOpen()) throw model::FileError(path, "open", "it cannot be read");
  const FerrunelBinaryHeader h = ReadFerrunelBinaryHeader(file, path);
  std::vector<TVector3> positions;
  std::array<TVector3, 3> cell{};
  int cellCount = 0;
  if (!ReadFerrunelBinaryFrame(file, h, positions, cell, cellCount, path))
    throw model::ParseError::expected(path, file.index() + 1, "a frame", "the end of the file");
  // Species numbers in the header count from 1.
  SpeciesElements elements(134);
  std::vector<int> atomElements;
  for (const int s : h.atomSpecies)
    atomElements.push_back(elements.element(h.species[static_cast<std::size_t>(s - 1)]));
  fileio::FormatReadResult result;
  result.molecule = frameMolecule(atomElements, h.bonds, positions, cell, cellCount);
  const int atoms = static_cast<int>(positions.size());
  // The element labels and the Ferrunel globals change only once the whole read has worked, so
  // a bad file leaves the shown molecule and its species as they were.
  result.commit = [h, elements, cell, cellCount, atoms] {
    elements.apply();
    FerrunelSpecies = {};
    // FerrunelSpecies counts from 1, as the species numbers do.
    for (std::size_t k = 0; k < h.species.size(); ++k) FerrunelSpecies[k + 1] = h.species[k];
    FerrunelSpeciesCount = static_cast<int>(h.species.size());
    FerrunelCell = cell;
    FerrunelCellCount = cellCount;
    markCorners(atoms + 1);
  };
  return result;
}

fileio::FormatReadResult importFerrunelOutput(const std::string& path) {
  if (!model::FileExists(model::AppPath + "ferrunel/atoms.nano"))
    throw std::runtime_error("unable to read output(Ferrunel).");
  std::error_code ec;
  // Left over from an earlier file, they would be read as this one's.
  fs::remove(besideTrajectory(path, "quorva_tmp.frame"), ec);
  fs::remove(besideTrajectory(path, "quorva_tmp.cfg_an"), ec);
  // Mode 0 over frames 1..1 only makes the converter count the frames.
  try {
    writeNanoControl(path, 0, "1", "1", "1");
    runAn2txt(path);
  } catch (const std::runtime_error& e) {
    // A reader has one error to give: the step's reason goes above what it meant for the file.
    throw std::runtime_error(std::string(e.what()) + "\r\n" + path +
                             ": the Ferrunel converter could not count its frames");
  }
  const int frames = readFrameCount(path);
  // Without the count no range can be chosen; the file is refused rather than half opened.
  if (frames < 0)
    throw std::runtime_error(path + ": the Ferrunel converter wrote no quorva_tmp.frame");
  fileio::FormatReadResult result = ferrunelTrajectoryReadResult(path);
  result.commit = [commit = result.commit, path, frames] {
    commit();
    model::CenterMolecule(0);
    if (ferrunelHooks().trajectoryOpened) ferrunelHooks().trajectoryOpened(path, frames);
  };
  return result;
}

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
  fileio::storeMolecule(frameMolecule(elements, h.bonds, positions, cell, cellCount));
  FerrunelCell = cell;
  FerrunelCellCount = cellCount;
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
  species.apply();
  FerrunelSpecies = {};
  for (std::size_t k = 0; k < h.structure.species.size(); ++k)
    FerrunelSpecies[k + 1] = h.structure.species[k];
  FerrunelSpeciesCount = static_cast<int>(h.structure.species.size());
  h.path = in.path();
  return h;
}

// The frame just read into the main molecule.
void showTextFrame(const TextFramesHeader& h, const FerrunelStructure& frame) {
  fileio::storeMolecule(frameMolecule(h.elements, h.structure.bonds, frame.positions, frame.cell,
                                      frame.cellCount));
  FerrunelCell = frame.cell;
  FerrunelCellCount = frame.cellCount;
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

std::string ferrunelTextFramesPath(const std::string& trajectory) {
  return besideTrajectory(trajectory, "quorva_tmp.cfg_an");
}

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
  const std::string scene = besideTrajectory(trajectory, "quorva_temp.gld");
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
      throw model::ParseError::expected(in->path(), in->line(), "a $COORDINATES section",
                                        "none");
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

void rewriteCsvForLocale(const std::string& csv) {
  // With a decimal comma, spreadsheets want ';' between fields and ',' inside numbers.
  if (!model::IsDecimalComma()) return;
  const std::string table = model::ReadFileBytes(csv);
  std::string out;
  for (const std::string_view line : model::SplitLineViews(table)) {
    std::size_t begin = 0;
    while (begin <= line.size()) {
      const std::size_t comma = std::min(line.find(',', begin), line.size());
      out += model::ToLocaleDecimal(model::Trim(line.substr(begin, comma - begin))) + ";";
      begin = comma + 1;
    }
    out += "\r\n";
  }
  // Written beside it and renamed over, so a failed write leaves the table whole.
  const std::string rewritten = besideTrajectory(csv, "ferrunel_tmp2.csv");
  model::WriteFileReplacing(rewritten, out);
  fs::rename(rewritten, csv);
}

}  // namespace ferrunel
