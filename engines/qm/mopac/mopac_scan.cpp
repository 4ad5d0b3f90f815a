#include "engines/qm/mopac/mopac_scan.h"

#include <algorithm>

#include "fileio/text_fields.h"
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

}  // namespace qm::mopac
