#include "engines/solid/pw_output_reader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <regex>
#include <string_view>

#include "fileio/text_fields.h"
#include "model/debug_log.h"
#include "model/element_table.h"
#include "model/file_reader.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/run_time_text.h"

namespace solid {

namespace {

double numberOr(const std::vector<std::string>& f, std::size_t i, double fallback) {
  if (i >= f.size()) return fallback;
  return model::StrToFloatDotDef(f[i], fallback);
}

// Field i of line `line` (1-based) as a finite number. A coordinate that is not one would
// otherwise put the atom on the origin or at infinity, and the file would read as good.
double finiteField(const std::vector<std::string>& f, std::size_t i, const std::string& path,
                   int line) {
  if (i < f.size()) {
    const double v = model::StrToFloatDotDef(f[i], std::numeric_limits<double>::quiet_NaN());
    if (std::isfinite(v)) return v;
  }
  throw model::ParseError::expected(path, line, "a finite number",
                                    i < f.size() ? "\"" + f[i] + "\"" : "the end of the line");
}

// A vector read from the file and scaled to Å, refused when the scaling overflows.
TVector3 finiteVector(const TVector3& v, const std::string& path, int line) {
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
    throw model::ParseError::expected(path, line, "a coordinate within range",
                                      "one that overflows in Å");
  return v;
}

std::vector<std::string> readLines(const std::string& path) {
  std::vector<std::string> lines;
  model::TFileReader reader(path);
  std::string line;
  while (reader.line_input(line)) lines.push_back(line);
  return lines;
}

std::string parenthesised(const std::string& line) {
  const std::size_t open = line.find('(');
  if (open == std::string::npos) return "";
  const std::size_t close = line.find(')', open);
  return line.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
}

// The line begins, after blanks, with the text (a regular expression "^ *text" costs far
// more per line, and a long run has hundreds of thousands).
bool opensWith(std::string_view line, std::string_view text) {
  const std::size_t first = line.find_first_not_of(' ');
  return first != std::string_view::npos && line.substr(first).starts_with(text);
}

// The text after the first "=", or the whole line without one.
std::string afterEquals(const std::string& line) {
  const std::size_t eq = line.find('=');
  return eq == std::string::npos ? line : line.substr(eq + 1);
}

// The three numbers between the parentheses of an atom line of "Cartesian axes"; pw.x runs
// "tau(" and the number together from atom 1000 on, so fields cannot be counted.
bool tauPosition(const std::string& line, TVector3& p, const std::string& path, int lineNo) {
  const std::size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  const std::vector<std::string> f = fileio::splitFields(parenthesised(line.substr(eq + 1)));
  if (f.size() < 3) return false;
  p = {finiteField(f, 0, path, lineNo), finiteField(f, 1, path, lineNo),
       finiteField(f, 2, path, lineNo)};
  return true;
}

// The charge is what the species' valences give less the electrons pw.x counted; a
// spin-polarised run's last total magnetization gives the unpaired electrons.
fileio::SpinState pwSpinState(const std::vector<std::string>& lines,
                              const std::vector<std::string>& symbols) {
  std::map<std::string, double> valence;
  double electrons = -1, magnetization = -1;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const auto value = [&line] {
      const std::vector<std::string> f = fileio::splitFields(line.substr(line.find('=') + 1));
      return f.empty() ? std::numeric_limits<double>::quiet_NaN()
                       : model::StrToFloatDotDef(f[0], std::numeric_limits<double>::quiet_NaN());
    };
    if (opensWith(line, "number of electrons") && line.find('=') != std::string::npos) {
      electrons = value();
    } else if (opensWith(line, "total magnetization") && line.find('=') != std::string::npos) {
      magnetization = std::fabs(value());
    } else if (opensWith(line, "atomic species   valence")) {
      for (std::size_t k = i + 1; k < lines.size(); ++k) {
        const std::vector<std::string> f = fileio::splitFields(lines[k]);
        const double v =
            f.size() < 2 ? std::numeric_limits<double>::quiet_NaN()
                         : model::StrToFloatDotDef(f[1], std::numeric_limits<double>::quiet_NaN());
        if (!std::isfinite(v)) break;
        valence[f[0]] = v;
      }
    }
  }
  fileio::SpinState spin;
  double total = 0;
  for (const std::string& symbol : symbols) {
    const auto found = valence.find(symbol);
    // Without every atom's valence the charge cannot be told; the run is taken as neutral.
    if (found == valence.end() || !(electrons >= 0)) return spin;
    total += found->second;
  }
  spin.charge = static_cast<int>(std::lround(total - electrons));
  if (magnetization >= 0 && std::isfinite(magnetization))
    spin.multiplicity = static_cast<int>(std::lround(magnetization)) + 1;
  return spin;
}

}  // namespace

PwOutput readPwoutFile(const std::string& path) {
  const std::vector<std::string> lines = readLines(path);
  const int last = static_cast<int>(lines.size());
  auto fail = [&path](int line, const std::string& what) {
    return model::ParseError(path, line, what);
  };
  PwOutput out;
  TQEAnimInfo& info = out.info;

  for (const std::string& line : lines) {
    // A relaxation ends with one of these lines; it becomes the animation's status.
    if (line.find("bfgs converged in") != std::string::npos ||
        line.find("convergence NOT achieved after") != std::string::npos) {
      info.anim_status = model::Trim(line);
      break;
    }
  }

  bool ibravFound = false;
  for (const std::string& line : lines) {
    if (!opensWith(line, "bravais-lattice index")) continue;
    // The value is not used: its line shows the file is a pw.x output.
    int ibrav = 0;
    ibravFound = model::TryStrToInt(model::Trim(line.substr(line.rfind('=') + 1)), ibrav);
    break;
  }
  if (!ibravFound) throw fail(last, "ERROR: failed to obtain ibrav");

  double celldm1 = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (opensWith(lines[i], "celldm(1)")) {
      celldm1 = finiteField(fileio::splitFields(lines[i]), 1, path, static_cast<int>(i) + 1);
      break;
    }
  }
  // celldm(1) is alat in bohr; the crystal axes and the first positions come in units of alat.
  const double alat = celldm1 / kBohrPerAngstrom;

  std::size_t forces = 0;
  for (const std::string& line : lines) {
    // pw.x marks each converged SCF energy with '!' in column 1.
    if (line.starts_with('!') && opensWith(std::string_view(line).substr(1), "total energy")) {
      std::string value = line.substr(line.rfind('=') + 1);
      value.erase(0, value.find_first_not_of(' '));
      info.sl_label.push_back("STEP= " + std::to_string(info.sl_label.size()) + " Etot= " + value);
    } else if (opensWith(line, "Total force = ")) {
      // A force line past the last energy belongs to no frame.
      if (forces < info.sl_label.size()) {
        std::string rest = line.substr(line.find("force =") + 7);
        const std::vector<std::string> f = fileio::splitFields(rest);
        if (!f.empty()) info.sl_label[forces] += " Ftot= " + f[0];
      }
      ++forces;
    }
  }
  // Under the FCP optimiser the system's charge moves from step to step; each label gets the
  // charge it has reached.
  if (std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("-->FCP optimiser activated<--") != std::string::npos;
      })) {
    double charge = 0;
    std::size_t t = 0;
    for (const std::string& line : lines) {
      bool label = false;
      if (line.find("Initial tot_charge") != std::string::npos) {
        charge = model::StrToFloatDotDef(model::Trim(line.substr(line.rfind('=') + 1)), 0);
        label = true;
      } else if (line.find("extrapolated charge") != std::string::npos) {
        const std::vector<std::string> f = fileio::splitFields(line);
        const std::size_t comma = line.find(',');
        const std::vector<std::string> before = fileio::splitFields(line.substr(0, comma));
        if (!f.empty() && !before.empty()) {
          charge +=
              model::StrToFloatDotDef(before.back(), 0) - model::StrToFloatDotDef(f.back(), 0);
        }
        label = true;
      }
      if (label) {
        if (t < info.sl_label.size())
          info.sl_label[t] += " Charge= " + model::printfFixed(charge, 4, 8);
        ++t;
      }
    }
  }
  const std::size_t n = info.sl_label.size();
  if (n < 1) throw fail(last, "ERROR: failed to obtain energies");

  int nat = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (!opensWith(line, "number of atoms/cell")) continue;
    const std::string count = model::Trim(line.substr(line.rfind('=') + 1));
    // Every atom has a line of its own below, so a count the file cannot hold is refused
    // before anything is sized by it.
    if (!model::TryStrToInt(count, nat) || nat < 1 || nat > last)
      throw model::ParseError::expected(
          path, static_cast<int>(i) + 1,
          "an atom count from 1 to the file's " + std::to_string(last) + " lines",
          "\"" + count + "\"");
    break;
  }
  if (nat == 0) throw fail(last, "expected \"number of atoms/cell\", found the end of the file");
  model::WriteDebugLog("trj_xyz size: " + std::to_string(n) + "frames x " + std::to_string(nat) +
                       "atoms");
  // Frames are numbered from 1, atoms too; entry 0 of each stays unused.
  out.frames.assign(n + 1, TrajectoryFrame{});
  out.frames[1].position.assign(static_cast<std::size_t>(nat) + 1, TVector3{});
  out.symbols.assign(static_cast<std::size_t>(nat), "");
  out.elements.assign(static_cast<std::size_t>(nat), 0);

  out.stress.assign(n + 1, PwStress{});
  // The k-th stress block follows the k-th energy, which is frame k's structure.
  std::size_t stressBlock = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!opensWith(lines[i], "total   stress") || lines[i].find("P=") == std::string::npos)
      continue;
    if (++stressBlock > n) break;
    if (i + 3 >= lines.size())
      throw fail(last, "expected three stress rows, found the end of the file");
    PwStress& stress = out.stress[stressBlock];
    stress.pressure = numberOr(fileio::splitFields(lines[i].substr(lines[i].find("P=") + 2)), 0, 0);
    for (std::size_t r = 0; r < 3; ++r) {
      // Ry/bohr³ in the first three columns, kbar in the last three.
      const std::vector<std::string> f = fileio::splitFields(lines[i + 1 + r]);
      if (f.size() < 6)
        throw fail(static_cast<int>(i + 2 + r),
                   "expected six stress components, found " + lines[i + 1 + r]);
      for (std::size_t c = 0; c < 3; ++c) stress.tensor[r][c] = numberOr(f, 3 + c, 0);
    }
    stress.read = true;
  }

  TrajectoryFrame& first = out.frames[1];
  std::size_t at = 0;
  // The first frame's cell is the "crystal axes" block pw.x prints before the first step.
  while (at < lines.size() && lines[at].find("crystal axes") == std::string::npos) ++at;
  if (at + 3 >= lines.size())
    throw fail(last, "expected the \"crystal axes\" block, found the end of the file");
  for (std::size_t r = 0; r < 3; ++r) {
    const std::vector<std::string> f =
        fileio::splitFields(parenthesised(afterEquals(lines[at + 1 + r])));
    const int lineNo = static_cast<int>(at + 2 + r);
    if (f.size() < 3)
      throw fail(lineNo, "expected three cell components, found " + lines[at + 1 + r]);
    first.cell[r] =
        finiteVector(TVector3{finiteField(f, 0, path, lineNo), finiteField(f, 1, path, lineNo),
                              finiteField(f, 2, path, lineNo)} *
                         alat,
                     path, lineNo);
  }
  if (nat > 0) {
    at = 0;
    while (at < lines.size() && lines[at].find("Cartesian axes") == std::string::npos) ++at;
    for (int k = 1; k <= nat; ++k) {
      // The atom lines start two below the heading, past its column line.
      const std::size_t i = at + 2 + static_cast<std::size_t>(k);
      if (i >= lines.size())
        throw fail(last, "expected " + std::to_string(nat) +
                             " atoms under \"Cartesian axes\", found the end of the file");
      const std::vector<std::string> f = fileio::splitFields(lines[i]);
      TVector3 p;
      if (f.size() < 2 || !tauPosition(lines[i], p, path, static_cast<int>(i) + 1))
        throw fail(static_cast<int>(i) + 1, "expected an atom line, found " + lines[i]);
      out.symbols[static_cast<std::size_t>(k - 1)] = f[1];
      out.elements[static_cast<std::size_t>(k - 1)] =
          std::max(0, model::ElementIndexOf(model::NormalizeElementSymbol(f[1])));
      first.position[static_cast<std::size_t>(k)] =
          finiteVector(p * alat, path, static_cast<int>(i) + 1);
    }
  }

  if (n >= 2) {
    // A frame without its own block keeps the one before it; each frame is filled once, when
    // a later block or the end needs it, so a long run costs its length and no more.
    std::size_t cellsFilled = 1, positionsFilled = 1;
    const auto fillCells = [&out, &cellsFilled](std::size_t upTo) {
      for (; cellsFilled < upTo; ++cellsFilled)
        out.frames[cellsFilled + 1].cell = out.frames[cellsFilled].cell;
    };
    const auto fillPositions = [&out, &positionsFilled](std::size_t upTo) {
      for (; positionsFilled < upTo; ++positionsFilled)
        out.frames[positionsFilled + 1].position = out.frames[positionsFilled].position;
    };
    std::size_t cellBlock = 1, positionBlock = 1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      if (line.starts_with("CELL_PARAMETERS")) {
        ++cellBlock;
        // A block past the last energy, such as the final coordinates a relaxation repeats at its
        // end, belongs to no frame.
        if (cellBlock > n) continue;
        model::WriteDebugLog("loading cell param at frame=" + std::to_string(cellBlock));
        const std::string unit = parenthesised(line);
        double scale = 0;
        if (unit == "bohr")
          scale = kAngstromPerBohr;
        else if (unit == "angstrom")
          scale = 1;
        // "(alat= 10.2)" gives the lattice parameter in bohr.
        else if (unit.find('=') != std::string::npos)
          scale = model::StrToFloatDotDef(model::Trim(unit.substr(unit.find('=') + 1)), 0) /
                  kBohrPerAngstrom;
        if (i + 3 >= lines.size())
          throw fail(last, "expected three CELL_PARAMETERS rows, found the end of the file");
        fillCells(cellBlock);
        TrajectoryFrame& frame = out.frames[cellBlock];
        for (std::size_t r = 0; r < 3; ++r) {
          const std::vector<std::string> f = fileio::splitFields(lines[i + 1 + r]);
          const int lineNo = static_cast<int>(i + 2 + r);
          frame.cell[r] = finiteVector(
              TVector3{finiteField(f, 0, path, lineNo), finiteField(f, 1, path, lineNo),
                       finiteField(f, 2, path, lineNo)} *
                  scale,
              path, lineNo);
        }
      } else if (line.starts_with("ATOMIC_POSITIONS")) {
        ++positionBlock;
        if (positionBlock > n) continue;
        const std::string unit = parenthesised(line);
        if (unit != "bohr" && unit != "crystal" && unit != "angstrom") {
          throw fail(static_cast<int>(i) + 1,
                     "ERROR: unsupported unit for length. only bohr is acceptable.");
        }
        // Crystal positions follow the frame's own cell.
        fillCells(positionBlock);
        fillPositions(positionBlock);
        TrajectoryFrame& frame = out.frames[positionBlock];
        for (int k = 1; k <= nat; ++k) {
          const std::size_t j = i + static_cast<std::size_t>(k);
          if (j >= lines.size())
            throw fail(last, "expected " + std::to_string(nat) +
                                 " ATOMIC_POSITIONS lines, found the end of the file");
          const std::vector<std::string> f = fileio::splitFields(lines[j]);
          if (f.size() < 4)
            throw fail(static_cast<int>(j) + 1,
                       "expected a symbol and three coordinates, found " + lines[j]);
          const int lineNo = static_cast<int>(j) + 1;
          TVector3 p{finiteField(f, 1, path, lineNo), finiteField(f, 2, path, lineNo),
                     finiteField(f, 3, path, lineNo)};
          if (unit == "bohr")
            p = p / kBohrPerAngstrom;
          else if (unit == "crystal")
            p = frame.cell[0] * p.x + frame.cell[1] * p.y + frame.cell[2] * p.z;
          frame.position[static_cast<std::size_t>(k)] = finiteVector(p, path, lineNo);
        }
      }
    }
    fillCells(n);
    fillPositions(n);
  }
  info.succeed = true;
  out.spin = pwSpinState(lines, out.symbols);
  return out;
}

fileio::MoleculeData frameMolecule(const PwOutput& output, std::size_t k) {
  fileio::MoleculeData m;
  const TrajectoryFrame& f = output.frames.at(k);
  for (std::size_t i = 0; i < output.symbols.size(); ++i) {
    fileio::MoleculeAtom atom;
    atom.symbol = output.symbols[i];
    atom.element = output.elements[i];
    const TVector3& p = f.position[i + 1];
    atom.x = p.x, atom.y = p.y, atom.z = p.z;
    m.atoms.push_back(atom);
  }
  m.cell.set = true;
  m.cell.origin = f.origin;
  m.cell.vectors = f.cell;
  m.cell.periodic = f.periodic;
  return m;
}

MdTrajectory readPosCel(const std::string& pos, const std::string& cel, int nat,
                        const std::vector<int>& indexConv) {
  const std::vector<std::string> posLines = readLines(pos);
  const std::vector<std::string> celLines = readLines(cel);
  // A .pos frame is a step-and-time line and one line per atom; a .cel frame is four lines.
  const std::size_t block = static_cast<std::size_t>(nat) + 1;
  if (nat < 1 || posLines.empty() || posLines.size() % block != 0) {
    throw model::ParseError(pos, static_cast<int>(posLines.size()),
                            "ERROR: invalid file format for " + pos);
  }
  if (celLines.size() % 4 != 0) {
    throw model::ParseError(cel, static_cast<int>(celLines.size()),
                            "ERROR: invalid file format for " + cel);
  }
  const std::size_t n = posLines.size() / block;
  if (celLines.size() / 4 < n) {
    throw model::ParseError(
        cel, static_cast<int>(celLines.size()),
        "expected " + std::to_string(n) + " cells, found " + std::to_string(celLines.size() / 4));
  }
  if (indexConv.size() != block) {
    throw model::ParseError(pos, 1,
                            "expected " + std::to_string(nat) +
                                " atoms in the species table, found " +
                                std::to_string(indexConv.size() - 1));
  }
  model::WriteDebugLog("trj_xyz size: " + std::to_string(n) + "frames x " + std::to_string(nat) +
                       "atoms");
  MdTrajectory t;
  t.frames.assign(n + 1, TrajectoryFrame{});
  static const std::regex header("^([^ ]*) *([^ ]*)$");
  for (std::size_t i = 1; i <= n; ++i) {
    const std::size_t base = (i - 1) * block;
    t.labels.push_back(
        std::regex_replace(model::Trim(posLines[base]), header, "Nstep= $1 t= $2 ps"));
    TrajectoryFrame& frame = t.frames[i];
    frame.position.assign(block, TVector3{});
    for (std::size_t k = 1; k <= static_cast<std::size_t>(nat); ++k) {
      const std::vector<std::string> f = fileio::splitFields(posLines[base + k]);
      // cp.x orders the atoms by species; the table puts them back in input order.
      frame.position[static_cast<std::size_t>(indexConv[k])] =
          TVector3{numberOr(f, 0, 0), numberOr(f, 1, 0), numberOr(f, 2, 0)} / kBohrPerAngstrom;
    }
    // cp.x writes the cell matrix with a, b, c as its columns: the first row holds the x
    // components of the three vectors.
    double m[3][3];
    for (std::size_t r = 0; r < 3; ++r) {
      const std::vector<std::string> f = fileio::splitFields(celLines[(i - 1) * 4 + 1 + r]);
      for (std::size_t col = 0; col < 3; ++col) m[r][col] = numberOr(f, col, -1) / kBohrPerAngstrom;
    }
    for (std::size_t v = 0; v < 3; ++v) frame.cell[v] = TVector3{m[0][v], m[1][v], m[2][v]};
  }
  return t;
}

}  // namespace solid
