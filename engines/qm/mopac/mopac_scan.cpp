#include "engines/qm/mopac/mopac_scan.h"

#include <memory>

#include "engines/qm/engine_frames.h"
#include "engines/qm/output_import.h"
#include "fileio/animation_source.h"
#include "fileio/text_fields.h"
#include "model/debug_log.h"
#include "model/molecule_store.h"
#include "model/redraw.h"
#include "model/run_time_text.h"
#include "model/store_symbols.h"
#include "model/view_frame.h"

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

// Reads on (rewinding when the frame is not past the last one read) to the line that holds
// the label's text, then, when given, to the line holding `then`.
bool seekLabel(int frame, const std::string& text, const char* also, const char* then) {
  fileio::AnimationSource& source = fileio::animationSource();
  if (!source.fr_read) return false;
  if (frame <= source.nSerch_z) source.fr_read->rewind();
  std::string line;
  bool found = false;
  while (!found && source.fr_read->next(line)) found = has(line, text) && has(line, also);
  if (!found) return false;
  if (then != nullptr) {
    found = false;
    while (!found && source.fr_read->next(line)) found = has(line, then);
  }
  return found;
}

void fillSource(const std::string& file, MopacScan&& scan) {
  auto reader = std::make_unique<fileio::LineSource>(file);
  prepareOutputImport(file);
  // The grid goes where the surface plot reads it.
  if (scan.LabelProg == "MOPAC(GRID)") mopacGrid() = scan.grid;
  fileio::AnimationSource& source = fileio::animationSource();
  source.LabelFile = file;
  source.LabelProg = scan.LabelProg;
  source.nplot = scan.nplot;
  source.reloadEnabled = false;
  source.List1 = std::move(scan.labels);
  source.Result.clear();
  source.fr_read = std::move(reader);
  // Frame 0 always starts from the top.
  source.nSerch_z = 0;
  const std::string kind = source.LabelProg;
  source.readFrame = [kind](int frame) {
    fileio::AnimationSource& src = fileio::animationSource();
    if (frame < 0 || frame >= static_cast<int>(src.List1.size())) return;
    const std::string& label = src.List1[static_cast<std::size_t>(frame)];
    model::WriteDebugLog("nserch " + std::to_string(src.nSerch_z) + " " + std::to_string(frame));
    bool found = false;
    // An archive frame is found by its heat of formation and read from the geometry after it, an
    // IRC frame by its point line and the final geometry after it, a scan frame by its label.
    if (kind == "MOPAC(arc)")
      found =
          seekLabel(frame, afterTokens(label, 1), "HEAT OF FORMATION", "FINAL GEOMETRY OBTAINED");
    else if (kind == "MOPAC(IRC)")
      found = seekLabel(frame, label, "", "FINAL GEOMETRY OBTAINED");
    else
      found = seekLabel(frame, label, ":", nullptr);
    // Remembered, so that a later frame reads on instead of rewinding.
    src.nSerch_z = frame;
    if (found) readMOPFrame("dat", kind == "MOPAC(arc)" ? "Load_mopac" : "Load_irc", 0);
    model::NormalizeAtomSymbols();
  };
  source.reload = {};
  if (!source.List1.empty()) source.readFrame(0);
  model::MoleculeStore& s = model::Store();
  s.MoleculeChanged = 0;
  // The frames are the file's; none of them is an edit to undo.
  s.UndoCount = 0;
  fileio::animationImportHandlers().call();
  model::SaveAtom1Anchor();
  model::Redraw();
}

}  // namespace

MopacGrid& mopacGrid() {
  static MopacGrid grid;
  return grid;
}

MopacScan scanMopacArchive(const std::string& path) {
  fileio::LineSource in(path);
  MopacScan scan;
  scan.LabelProg = "MOPAC(arc)";
  scan.nplot = "2";
  std::string line;
  while (in.next(line)) {
    line = model::Trim(line);
    if (!has(line, "HEAT OF FORMATION")) continue;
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

MopacScan scanMopacIrc(const std::string& path) {
  fileio::LineSource in(path);
  MopacScan scan;
  bool step = false, grid = false;
  int row = 0, column = 0, direction = 1;
  // A value no scan variable starts from, so the first point opens a row.
  double previousA = -9999, previousB = -9999;
  std::string previous = "x", line;
  while (in.next(line)) {
    line = model::Trim(line);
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
  scan.LabelProg = grid ? "MOPAC(GRID)" : step ? "MOPAC(STEP)" : "MOPAC(IRC)";
  scan.nplot = grid ? "2" : step ? "3" : "2";
  return scan;
}

void impMopacAnimeC(const std::string& file) {
  fillSource(file, scanMopacArchive(file));
}

void impMopacIRCC(const std::string& file) {
  fillSource(file, scanMopacIrc(file));
}

}  // namespace qm::mopac
