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
#include "model/process_routines.h"
#include "model/read_input.h"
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

}  // namespace

fileio::MoleculeData ferrunelFrameMolecule(const std::vector<int>& elements,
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

void runAn2txt(const std::string& trajectory, const std::string& programFolder) {
  const std::string converter = programFolder + "ferrunel/an2txt";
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
  result.molecule = ferrunelFrameMolecule(atomElements, h.bonds, positions, cell, cellCount);
  // The element labels and the window's Ferrunel state change only once the whole read has
  // worked, so a bad file leaves the shown molecule and its species as they were. The corner
  // atoms' coordinate marks are set as every read atom's are, when the read is stored.
  result.settings.elementTypeNames = elements.labels();
  result.output = FerrunelFileState{h.species, cell, cellCount};
  return result;
}

fileio::FormatReadResult importFerrunelOutput(const model::ReadInput& input) {
  const std::string& path = input.name();
  const std::string& folder = input.programFolder();
  // The folder is taken with or without its last separator.
  const std::string program = folder.empty() ? "" : (fs::path(folder) / "").string();
  // Without a program folder there is no converter to run: the file is refused as when
  // Ferrunel is not installed there, rather than looked for beside the working folder.
  if (program.empty() || !model::FileExists(program + "ferrunel/atoms.nano"))
    throw std::runtime_error("unable to read output(Ferrunel).");
  std::error_code ec;
  // Left over from an earlier file, they would be read as this one's.
  fs::remove(besideTrajectory(path, "quorva_tmp.frame"), ec);
  fs::remove(besideTrajectory(path, "quorva_tmp.cfg_an"), ec);
  // Mode 0 over frames 1..1 only makes the converter count the frames.
  try {
    writeNanoControl(path, 0, "1", "1", "1");
    runAn2txt(path, program);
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
    if (commit) commit();
    model::CenterMolecule(0);
    if (ferrunelHooks().trajectoryOpened) ferrunelHooks().trajectoryOpened(path, frames);
  };
  return result;
}

std::string ferrunelTextFramesPath(const std::string& trajectory) {
  return besideTrajectory(trajectory, "quorva_tmp.cfg_an");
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
