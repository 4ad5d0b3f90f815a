#include "tools/polymer/lammps_run.h"

#include <algorithm>
#include <cmath>

#include "tools/polymer/line_reader.h"
#include "tools/polymer/replacing_file.h"
#include "tools/polymer/text_utilities.h"

namespace polymer {
namespace {

constexpr const char* kAxes[] = {"x", "y", "z"};

std::string deformLine(const double lo[3], const double length[3]) {
  std::string line = "fix             1 all deform 1 ";
  for (int k = 0; k < 3; ++k)
    line += FormatString("%s final %f %f ", kAxes[k], lo[k], lo[k] + length[k]);
  return line + "units box\n";
}

void replaceAll(std::string& line, const std::string& placeholder, const std::string& text) {
  // The search resumes after the inserted text, so a text holding the placeholder cannot loop.
  for (std::size_t at = line.find(placeholder); at != std::string::npos;
       at = line.find(placeholder, at + text.size()))
    line.replace(at, placeholder.size(), text);
}

}  // namespace

bool WriteRunInput(const std::string& dataFile, const TDLSystem& system,
                   const std::string& outputFile, const std::string& templateFile,
                   const InputSettings& settings, const Console& console) {
  ReplacingFile output;
  if (!output.open(outputFile)) {
    console.message("Failed to open output file.");
    // Which file, and why: a missing folder, a link that names no file.
    if (!output.why().empty()) console.message(outputFile + ": " + output.why());
    return false;
  }
  LineReader input;
  if (!input.open(templateFile)) {
    console.message("Failed to open template file.");
    return false;
  }
  std::string boundary;
  bool anyFixed = false;
  for (int k = 0; k < 3; ++k) {
    if (system.boundary[k] == 1) {
      boundary += "f ";
      anyFixed = true;
    } else if (system.boundary[k] == 2) {
      boundary += "p ";
    } else {
      console.message(std::string("Error : The cell has no fixed or periodic boundary along ") +
                      kAxes[k] + ".");
      return false;
    }
  }

  const TDLVector& o = system.origin;
  // The cell is kept as LAMMPS wants it, a along x and b in the xy plane, so the diagonal
  // entries are the box's edge lengths.
  const double cellLength[3] = {system.cell[0].x, system.cell[1].y, system.cell[2].z};
  double target[3], lo[3], length[3];
  // The cell was packed enlarged by the shrink factors; the run takes it back to its size.
  for (int k = 0; k < 3; ++k) target[k] = cellLength[k] / settings.shrink[k];
  // The thermostat's damping time is in fs under the real units of the DREIDING data file;
  // 0.01 fs, far below the 1 fs time step, drives every run to NaN positions. 100 fs is
  // the customary hundred time steps.
  const std::string thermostat = "fix             3 all nvt temp 300.0 300.0 100.0\n";
  std::string block;
  if (!anyFixed) {
    // All axes periodic: one deform to the target over the whole run.
    for (int k = 0; k < 3; ++k) lo[k] = o[k];
    block =
        deformLine(lo, target) + thermostat + FormatString("run             %d\n", settings.nrun);
  } else {
    // LAMMPS gets the run box, twice the cell along a fixed axis. The steps start from it,
    // so that the atoms, which fix deform moves with the box, are eased in rather than
    // pressed into half the length by the first one-step run; each step keeps the box's
    // centre where the run box and the target box put it.
    double start[3], factor[3];
    for (int k = 0; k < 3; ++k) {
      start[k] = system.boundary[k] == 1 ? 2.0 * cellLength[k] : cellLength[k];
      // Equal ratios per step, so each step shrinks the box by the same share.
      factor[k] = std::pow(target[k] / start[k], 1.0 / settings.ndeform);
      length[k] = start[k];
    }
    std::string wall = "fix             2 all wall/reflect ";
    for (int k = 0; k < 3; ++k)
      if (system.boundary[k] == 1) wall += FormatString("%slo EDGE %shi EDGE ", kAxes[k], kAxes[k]);
    wall += "units box\n";
    const int steps = settings.nrun / settings.ndeform;
    for (int j = 1; j <= settings.ndeform; ++j) {
      for (int k = 0; k < 3; ++k) {
        // The last step lands on the target exactly, whatever rounding the powers gathered.
        length[k] = j == settings.ndeform ? target[k] : length[k] * factor[k];
        lo[k] = system.boundary[k] == 1 ? o[k] - 0.5 * (length[k] - target[k]) : o[k];
      }
      block += deformLine(lo, length) + "run             1\n" + wall + thermostat +
               FormatString("run             %d\n", steps);
    }
  }
  // The block ends with its own line end; the template line it stands on gets one more.
  if (!block.empty()) block.pop_back();

  console.progress("Writing file " + outputFile + " ... ");
  std::string line;
  while (input.next(line)) {
    replaceAll(line, "%BOUNDARY%", boundary);
    replaceAll(line, "%DATAFILE%", dataFile);
    replaceAll(line, "%DEFORM_RUN%", block);
    std::string crlf;
    // Block texts hold LF line ends; every line goes out with CRLF, the template's as well.
    for (char c : line) {
      if (c == '\n') crlf += '\r';
      crlf += c;
    }
    output.stream() << crlf << "\r\n";
  }
  if (!output.commit()) {
    console.message("Failed to write " + outputFile + ".");
    // The file and the system's reason ("No space left on device").
    console.message(outputFile + ": " + output.why());
    return false;
  }
  return true;
}

bool ReadDump(const std::string& fileName, TDLSystem& system, const Console& console) {
  LineReader reader;
  if (!reader.open(fileName)) {
    console.message("Failed to open " + fileName + ".");
    return false;
  }
  console.progress("Reading file " + fileName + " ... ");
  const auto fail = [&](const std::string& what) {
    console.message("Error : " + fileName + ":" + std::to_string(reader.lineNumber()) + ": " +
                    what);
    return false;
  };
  const std::size_t count = system.atoms.size();
  std::vector<TDLVector> positions(count);
  for (std::size_t i = 0; i < count; ++i) positions[i] = system.atoms[i].pos;
  double bounds[3][3] = {};
  TDLVector origin;
  TDLVector cell[3];
  std::string line;
  while (reader.next(line)) {
    if (line.rfind("ITEM: BOX", 0) == 0) {
      for (int k = 0; k < 3; ++k) {
        if (!reader.next(line)) return fail("the file ends inside a box");
        const std::vector<std::string> pieces = Split(line, " ");
        if (pieces.size() == 2 || pieces.size() == 3) {
          bounds[k][0] = StringToDouble(pieces[0]);
          bounds[k][1] = StringToDouble(pieces[1]);
          bounds[k][2] = pieces.size() == 3 ? StringToDouble(pieces[2]) : 0.0;
        }
      }
      // A tilted box's lines give the bounding box of the cell and the tilt factors
      // xy, xz, yz; the cell's own bounds follow from them as LAMMPS documents.
      const double xy = bounds[0][2], xz = bounds[1][2], yz = bounds[2][2];
      const double xlo = bounds[0][0] - std::min({0.0, xy, xz, xy + xz});
      const double xhi = bounds[0][1] - std::max({0.0, xy, xz, xy + xz});
      const double ylo = bounds[1][0] - std::min(0.0, yz);
      const double yhi = bounds[1][1] - std::max(0.0, yz);
      origin = {xlo, ylo, bounds[2][0]};
      cell[0] = {xhi - xlo, 0, 0};
      cell[1] = {xy, yhi - ylo, 0};
      cell[2] = {xz, yz, bounds[2][1] - bounds[2][0]};
    } else if (line.rfind("ITEM: ATOMS", 0) == 0 && count > 0) {
      // Only the last frame stays, as each one overwrites the positions.
      for (std::size_t n = 0; n < count; ++n) {
        if (!reader.next(line)) return fail("the file ends inside a frame");
        const auto words = splitWords(line);
        if (words.size() < 8)
          return fail("expected 8 columns (id type x y z ix iy iz), found " +
                      std::to_string(words.size()));
        const std::optional<int> id = leadingInt(words[0]);
        if (!id || *id < 1 || static_cast<std::size_t>(*id) > count)
          return fail("expected an atom id from 1 to " + std::to_string(count) + ", found \"" +
                      std::string(words[0]) + "\"");
        const TDLVector r{StringToDouble(words[2]), StringToDouble(words[3]),
                          StringToDouble(words[4])};
        // ix iy iz are the image counts: unwrapped, each atom stands where its bonds expect it.
        positions[*id - 1] = r + StringToDouble(words[5]) * cell[0] +
                             StringToDouble(words[6]) * cell[1] +
                             StringToDouble(words[7]) * cell[2];
      }
    }
  }
  for (std::size_t i = 0; i < count; ++i) system.atoms[i].pos = positions[i];
  system.origin = origin;
  system.SetCell(cell[0], cell[1], cell[2]);
  return true;
}

}  // namespace polymer
