#include "engines/qm/mopac/mopac_scan.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "fileio/text_fields.h"
#include "model/element_symbols.h"
#include "model/number_text.h"
#include "model/run_time_text.h"

namespace qm::mopac {

namespace {

bool has(const std::string& line, const std::string& text) {
  return line.find(text) != std::string::npos;
}

// The text after the first `count` blank-separated tokens, trimmed; inner blanks are kept so
// the label still occurs literally in the listing.
std::string afterTokens(const std::string& line, int count) {
  std::size_t i = 0;
  for (int k = 0; k < count; ++k) {
    while (i < line.size() && line[i] == ' ') ++i;
    while (i < line.size() && line[i] != ' ') ++i;
  }
  return model::Trim(line.substr(i));
}

void placeGridPoint(fileio::LineSource& in, const std::string& point, MopacGrid& g, int& row,
                    int& column, int& direction, double& previousA, double& previousB) {
  const std::vector<std::string> t = fileio::splitFields(point);
  if (t.size() < 3) in.fail("two variables and the function", "\"" + point + "\"");
  const double a = in.real(t[0], "the first variable");
  const double b = in.real(t[1], "the second variable");
  const double value = in.real(t[2], "the function value");
  // MOPAC walks a GRID scan as a snake: a new first variable starts a row, and the second runs
  // back the way it came unless it jumped back to its start.
  if (a != previousA) {
    ++row;
    if (b != previousB)
      column = 1;
    else
      direction = -direction;
  } else {
    column += direction;
  }
  if (row > kMaxGridPoints || column > kMaxGridPoints)
    in.fail("a grid of at most 100 x 100 points",
            "row " + std::to_string(row) + ", column " + std::to_string(column));
  if (column < 1) in.fail("a grid column from 1", "column " + std::to_string(column));
  previousA = a;
  previousB = b;
  g.GridRows = std::max(g.GridRows, row);
  g.GridCols = std::max(g.GridCols, column);
  g.GridAxis1[static_cast<std::size_t>(row)] = a;
  g.GridAxis2[static_cast<std::size_t>(column)] = b;
  g.GridValue[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = value;
}

}  // namespace

int mopacPathPotentialColumn(const std::vector<std::string>& fields) {
  // The "%" stands after REF, five fields after the potential; an IRC line has the point
  // before the potential, a DRC line the time and the point.
  const auto percent = std::find(fields.begin(), fields.end(), "%");
  const auto at = static_cast<std::size_t>(percent - fields.begin());
  if (percent == fields.end() || (at != 6 && at != 7) || at + 1 >= fields.size()) return 0;
  for (std::size_t k = 0; k < fields.size(); ++k)
    if (k != at && !model::IsDecimalNumber(fields[k])) return 0;
  return static_cast<int>(at) - 4;
}

std::size_t mopacHeatEquals(const std::string& line) {
  constexpr std::string_view kName = "HEAT OF FORMATION";
  const std::size_t at = line.find(kName);
  if (at == std::string::npos) return std::string::npos;
  const std::size_t equals = line.find_first_not_of(' ', at + kName.size());
  return equals != std::string::npos && line[equals] == '=' ? equals : std::string::npos;
}

bool isMopacPathFile(const std::string& path) {
  std::ifstream in(path);
  std::string count, title;
  // The atom count, then the first frame's title.
  if (!std::getline(in, count) || !std::getline(in, title)) return false;
  return model::Trim(title).rfind("Profile.", 0) == 0;
}

std::string mopacPathFileOf(const std::string& listing) {
  namespace fs = std::filesystem;
  const fs::path beside = fs::path(listing).replace_extension(".xyz");
  const std::string base = fs::path(listing).stem().string();
  const fs::path worked = fs::path(listing).parent_path() / (base + ".dat_temp") / (base + ".xyz");
  std::string found;
  fs::file_time_type newest;
  for (const fs::path& candidate : {beside, worked}) {
    std::error_code ec;
    const fs::file_time_type written = fs::last_write_time(candidate, ec);
    if (ec || !isMopacPathFile(candidate.string())) continue;
    if (found.empty() || written > newest) {
      found = candidate.string();
      newest = written;
    }
  }
  return found;
}

MopacScan scanMopacArchive(const std::string& path) {
  fileio::LineSource in(path);
  MopacScan scan;
  scan.LabelProg = "MOPAC(arc)";
  scan.nplot = "2";
  std::string line;
  while (in.next(line)) {
    line = model::Trim(line);
    // A line that speaks of the heat without giving it is no frame.
    if (mopacHeatEquals(line) == std::string::npos) continue;
    // The text after "HEAT OF FORMATION =": the value and its unit.
    const std::string value = afterTokens(line, 4);
    // ":" stands in for the coordinate when the run follows no path; the reaction coordinate,
    // when there is one, comes within five lines.
    std::string label = ":";
    for (int k = 0; k < 5 && in.next(line); ++k) {
      line = model::Trim(line);
      if (has(line, "FOR REACTION COORDINATE")) {
        const std::vector<std::string> t = fileio::splitFields(line);
        // "FOR REACTION COORDINATE = 1.5 ...": a path run's point, by its coordinate's value.
        if (t.size() >= 5) label = t[4];
        break;
      }
    }
    scan.labels.push_back(label + " " + value);
  }
  return scan;
}

std::string mopacArchiveFrameText(const std::string& label) {
  return afterTokens(label, 1);
}

MopacScan scanMopacIrc(const std::string& path) {
  fileio::LineSource in(path);
  MopacScan scan;
  bool step = false, grid = false;
  int row = 0, column = 0, direction = 1;
  // A value no scan variable starts from, so the first point opens a row.
  double previousA = -9999, previousB = -9999;
  std::string previous = "x", line;
  std::vector<std::string> pathPoints;
  int potentialColumn = 2;
  while (in.next(line)) {
    line = model::Trim(line);
    if (has(line, " % "))
      if (const int potential = mopacPathPotentialColumn(fileio::splitFields(line));
          potential > 0) {
        pathPoints.push_back(line);
        potentialColumn = potential;
      }
    // An IRC point: the line with " % " before a blank one, the final geometry two lines on.
    if (line.empty() && has(previous, " % ")) {
      std::string second;
      if (in.next(second) && in.next(second) && has(second, "FINAL"))
        scan.labels.push_back(previous);
      previous = line;
      continue;
    }
    if (has(line, "VARIABLE") && has(line, "FUNCTION")) {
      std::string next;
      if (!in.next(next)) break;
      // The point's first token is its number; the variables and the function value follow.
      const std::string point = afterTokens(next, 1);
      scan.labels.push_back(point);
      // A heading naming a "FIRST" variable is a two-variable GRID scan; any other a STEP scan.
      if (has(line, "FIRST")) {
        grid = true;
        placeGridPoint(in, point, scan.grid, row, column, direction, previousA, previousB);
      } else {
        step = true;
      }
    }
    previous = line;
  }
  // MOPAC 22 prints the points of a path one a line ("   231  102.44805 ...  2   %  0.5000"),
  // with no geometry after them, and writes the geometries to the XYZ file beside the listing.
  // A queued run leaves it in its work folder; a direct run brings it beside the listing.
  if (!grid && !step && scan.labels.empty() && !pathPoints.empty())
    if (std::string xyz = mopacPathFileOf(path); !xyz.empty()) {
      scan.labels = std::move(pathPoints);
      scan.pathFile = std::move(xyz);
    }
  scan.LabelProg = grid ? "MOPAC(GRID)" : step ? "MOPAC(STEP)" : "MOPAC(IRC)";
  // A path's energy plot takes its points' potential: a DRC line has the time first.
  scan.nplot = grid ? "2" : step ? "3" : std::to_string(potentialColumn);
  return scan;
}

fileio::MoleculeData readMopacPathFrame(const std::string& path, int frame) {
  fileio::LineSource in(path);
  fileio::MoleculeData m;
  std::string line;
  // Each frame: its atom count, its title, its atoms.
  for (int k = 0; k <= frame; ++k) {
    std::string count;
    do
      if (!in.next(count)) in.fail("frame " + std::to_string(frame + 1), "the end of the file");
    while (model::Trim(count).empty());
    const int atoms = in.integer(model::Trim(count), "an atom count");
    // The file's own lines bound what a count may claim.
    if (atoms < 1) in.fail("an atom count of 1 or more", model::Trim(count));
    m.title = model::Trim(in.require("the frame's title"));
    m.atoms.clear();
    for (int a = 0; a < atoms; ++a) {
      line = in.require("an atom line");
      const std::vector<std::string> f = fileio::splitFields(line);
      if (f.size() < 4) in.fail("a symbol and three coordinates", fileio::quotedText(line));
      if (k < frame) continue;
      fileio::MoleculeAtom atom;
      atom.element = std::max(model::SymbolToAtomicNumber(f[0]), 0);
      atom.symbol = f[0];
      atom.x = in.real(f[1], "a coordinate");
      atom.y = in.real(f[2], "a coordinate");
      atom.z = in.real(f[3], "a coordinate");
      m.atoms.push_back(atom);
    }
  }
  return m;
}

}  // namespace qm::mopac
