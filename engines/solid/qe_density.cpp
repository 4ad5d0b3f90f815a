// The electron density of a finished pw.x run as a cube file (pp.x) and the Löwdin charges of
// its atoms (projwfc.x).
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "engines/solid/qe.h"
#include "engines/solid/qe_post.h"
#include "fileio/central_io.h"
#include "model/debug_log.h"
#include "model/file_error.h"
#include "model/file_reader.h"
#include "model/line_ends.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/replacing_file.h"
#include "model/run_time_text.h"
#include "platform/process.h"

namespace solid {

namespace fs = std::filesystem;

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isNumber(std::string_view text) {
  // The number grammar takes no leading plus, which a cube value may carry.
  return model::wholeNumber<double>(text.substr(text[0] == '+' ? 1 : 0)).has_value();
}

// The next line of the buffer from `at` (without its line end); false at the end.
bool nextLine(const std::string& text, std::size_t& at, std::string_view& line) {
  if (at >= text.size()) return false;
  std::size_t end = text.find('\n', at);
  if (end == std::string::npos) end = text.size();
  line = std::string_view(text).substr(at, end - at);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  at = end + 1;
  return true;
}

// The first blank-separated field of the line and what follows it.
bool firstField(std::string_view line, std::string_view& field, std::string_view& rest) {
  std::size_t a = 0;
  while (a < line.size() && isBlank(line[a])) ++a;
  std::size_t b = a;
  while (b < line.size() && !isBlank(line[b])) ++b;
  if (a == b) return false;
  field = line.substr(a, b - a);
  rest = line.substr(b);
  return true;
}

bool toInt(std::string_view text, long& value) {
  const std::optional<long> whole = model::wholeNumber<long>(text);
  if (whole) value = *whole;
  return whole.has_value();
}

std::string rightAligned(std::string_view text, std::size_t width) {
  return text.size() >= width ? std::string(text)
                              : std::string(width - text.size(), ' ') + std::string(text);
}

}  // namespace

bool CompleteCubeGridFile(const std::string& input, const std::string& output) {
  std::string text;
  try {
    text = model::ReadFileBytes(input);
  } catch (const model::FileError&) {
    return false;
  }
  std::size_t at = 0;
  std::string_view line, field, rest;
  std::string head;
  // A cube opens with two lines of titles.
  for (int i = 0; i < 2; ++i) {
    if (!nextLine(text, at, line)) return false;
    head.append(line).push_back('\n');
  }
  long atoms = 0;
  if (!nextLine(text, at, line) || !firstField(line, field, rest) || !toInt(field, atoms)) {
    return false;
  }
  head.append(line).push_back('\n');
  // In a cube the sign of the atom count only marks orbital data; the atom lines number its size.
  if (atoms < -100000000 || atoms > 100000000) return false;
  atoms = std::labs(atoms);
  long counts[3];
  for (long& n : counts) {
    if (!nextLine(text, at, line) || !firstField(line, field, rest) || !toInt(field, n)) {
      return false;
    }
    // pp.x leaves out the periodic image on the far faces; one more point an axis closes the grid.
    // The sign is the cube's unit flag (negative for Å) and stays.
    n = n > 0 ? n + 1 : n - 1;
    // Grids beyond 5000 points an axis are no cube pp.x writes; they would only overflow.
    if (std::labs(n) < 2 || std::labs(n) > 5000) return false;
    char count[16];
    const auto written = std::to_chars(count, count + sizeof count, n);
    head.append(rightAligned(std::string_view(count, written.ptr - count), 5))
        .append(rightAligned(model::Trim(rest), 36))
        .push_back('\n');
    n = std::labs(n);
  }
  for (long i = 0; i < atoms; ++i) {
    if (!nextLine(text, at, line)) return false;
    head.append(line).push_back('\n');
  }
  const std::size_t nx = counts[0], ny = counts[1], nz = counts[2];
  // The counts pp.x wrote, which the values in the file follow.
  const std::size_t ox = nx - 1, oy = ny - 1, oz = nz - 1;
  const std::size_t expected = ox * oy * oz;
  // Each old value as its offset in the text (48 bits) and its length (16 bits), so a large
  // grid costs eight bytes a value.
  std::vector<std::uint64_t> values;
  // No more than the text can hold (a digit and a blank each): the counts alone may claim far
  // more than memory.
  values.reserve(std::min(expected, (text.size() - std::min(at, text.size())) / 2 + 1));
  for (std::size_t i = at; i < text.size();) {
    while (i < text.size() && isBlank(text[i])) ++i;
    if (i >= text.size()) break;
    std::size_t j = i;
    while (j < text.size() && !isBlank(text[j])) ++j;
    if (values.size() == expected || j - i > 0xffff) return false;
    if (!isNumber(std::string_view(text).substr(i, j - i))) return false;
    values.push_back(static_cast<std::uint64_t>(i) << 16 | (j - i));
    i = j;
  }
  if (values.size() != expected) return false;

  // Written beside the target and renamed over it, so a failed write leaves no half cube.
  try {
    model::ReplacingFile out(output);
    out.write(head);
    std::string buffer;
    buffer.reserve(1 << 20);
    std::size_t column = 0;
    for (std::size_t x = 0; x < nx; ++x) {
      for (std::size_t y = 0; y < ny; ++y) {
        // The added faces repeat the first ones: the index wraps at the old count.
        const std::size_t base = ((x % ox) * oy + y % oy) * oz;
        for (std::size_t z = 0; z < nz; ++z) {
          const std::uint64_t v = values[base + z % oz];
          const std::string_view value(text.data() + (v >> 16), v & 0xffff);
          // Thirteen columns a value, six to a line, as cube readers expect.
          if (value.size() < 13) buffer.append(13 - value.size(), ' ');
          buffer.append(value);
          if (++column == 6) {
            buffer.push_back('\n');
            column = 0;
          }
          if (buffer.size() > (1 << 20) - 64) {
            out.write(buffer);
            buffer.clear();
          }
        }
      }
    }
    if (column != 0) buffer.push_back('\n');
    out.write(buffer);
    out.commit();
  } catch (const model::FileError&) {
    return false;
  }
  return true;
}

bool TQE::CompleteCubeGrid(const std::string& input, const std::string& output) {
  return CompleteCubeGridFile(input, output);
}

QEValences ReadValences(const std::vector<std::string>& lines) {
  static const std::regex types("number of atomic types ");
  static const std::regex table("atomic *species *valence");
  QEValences result;
  int row = -1;
  for (const std::string& line : lines) {
    if (std::regex_search(line, types)) {
      std::string digits;
      for (char c : line)
        if (c >= '0' && c <= '9') digits += c;
      // Only the first nine digits, so the count cannot overflow.
      result.speciesCount = digits.empty() ? 0 : model::StrToIntDef(digits.substr(0, 9), 0);
    } else if (std::regex_search(line, table)) {
      row = 0;
    } else if (row >= 0 && row < result.speciesCount) {
      std::istringstream fields(model::Trim(line));
      std::string species, valence;
      fields >> species >> valence;
      species = model::LowerCase(species);
      // A species listed twice keeps its first valence.
      if (!result.valence.count(species)) {
        result.valence[species] = model::StrToFloatDotDef(valence, 0);
      }
      ++row;
    }
  }
  return result;
}

std::vector<double> ReadLowdinCharges(const std::string& logFile, const QEValences& valences,
                                      int atomCount) {
  std::ifstream in(logFile, std::ios::binary);
  if (!in) throw model::FileError::fromErrno(logFile, "open");
  static const std::regex state("^ *state .*: atom");
  static const std::regex stateAtom("^.*atom *([0-9]+) .*$");
  static const std::regex stateSpecies("^.*\\((.*)\\),.*$");
  static const std::regex total("^ *Atom # *[0-9]*: total charge");
  static const std::regex totalAtom("^.* ([0-9]+):.*$");
  static const std::regex totalCharge("^.*total *charge *= *([^ ]+),.*$");
  std::vector<std::string> species(static_cast<std::size_t>(std::max(atomCount, 0)));
  std::vector<double> charges(species.size(), 0.0);
  const auto atomOf = [&](const std::smatch& m, int lineNumber, const std::string& line) {
    // At most nine digits, so the number cannot overflow.
    const long n = m.empty() ? -1 : model::StrToInt(m[1].str().substr(0, 9));
    if (n < 1 || n > atomCount) {
      throw model::ParseError::expected(logFile, lineNumber,
                                        "an atom number of 1 .. " + std::to_string(atomCount),
                                        "\"" + model::Trim(line) + "\"");
    }
    return static_cast<std::size_t>(n - 1);
  };
  std::string line;
  std::smatch m;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (std::regex_search(line, state)) {
      if (!std::regex_match(line, m, stateAtom)) m = std::smatch();
      const std::size_t atom = atomOf(m, number, line);
      // projwfc.x names each state's atom and species: "state #  1: atom   1 (Si ), wfc ...".
      species[atom] =
          std::regex_match(line, m, stateSpecies) ? model::LowerCase(model::Trim(m[1].str())) : "";
    } else if (std::regex_search(line, total)) {
      if (!std::regex_match(line, m, totalAtom)) m = std::smatch();
      const std::size_t atom = atomOf(m, number, line);
      const std::string count =
          std::regex_match(line, m, totalCharge) ? model::Trim(m[1].str()) : "";
      double electrons = 0;
      try {
        electrons = model::StrToFloatDot(count);
      } catch (const std::exception&) {
        throw model::ParseError::expected(logFile, number, "a total charge", "\"" + count + "\"");
      }
      const auto valence = valences.valence.find(species[atom]);
      if (valence == valences.valence.end()) {
        throw model::ParseError(logFile, number,
                                "no valence for the species \"" + species[atom] + "\" of atom " +
                                    std::to_string(atom + 1));
      }
      // The species' valence less the electrons projected on the atom.
      charges[atom] = valence->second - electrons;
      model::WriteDebugLog("idx " + std::to_string(atom + 1) + " " + species[atom] + " valence: " +
                           model::FloatToStrDot(valence->second) + " raw value: " + count);
      model::WriteDebugLog("lowdin idx " + std::to_string(atom + 1) + " " +
                           model::FloatToStrDot(charges[atom]));
    }
  }
  return charges;
}

namespace {

// The output folder the user picks; empty when cancelled or refused.
std::string chooseRun(const std::string& caption, const std::string& current, const QENote& note) {
  const QEPostHooks& hooks = qePostHooks();
  if (!hooks.chooseFolder) return "";
  const auto folder =
      hooks.chooseFolder(caption, TQE::GetDefaultOutdirForPostProcess(current, note));
  if (!folder || folder->empty()) return "";
  std::string dir = *folder;
  // A folder chooser may hand the name back with a trailing slash.
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return TQE::IsValidQEOutputDir(dir, note) ? dir : "";
}

std::string joined(const std::string& dir, const std::string& name) {
  return (fs::path(dir) / name).string();
}

// Runs the program with "-in input" in the output folder, its report into the log; empty, or
// "ERROR: failed to execute <name>" when it cannot.
std::string runWithInput(const std::string& name, const std::string& dir, const std::string& input,
                         const std::string& log, const std::string& qePath) {
  try {
    (void)RunLogged(QEPostProgram(name, qePath), {"-in", input}, dir, "", log);
    return "";
  } catch (const std::exception&) {
    return "ERROR: failed to execute " + name;
  }
}

}  // namespace

std::optional<std::string> TQE::ElectronDensity(const std::string& path, const QENote& note,
                                                const std::string& qePath) {
  const std::string dir =
      chooseRun("Select output directory (*_qe_data) for Quantum ESPRESSO", path, note);
  if (dir.empty()) return std::nullopt;
  const std::string prefix = GetPrefixFromOutputDirectory(dir, note);
  const std::string ppin = joined(dir, "3drho.ppin"), log = joined(dir, "3drho.log"),
                    plot = joined(dir, "3drho.d"), cube = joined(dir, "3drho.cube"),
                    completed = joined(dir, "3drho_comp.cube");
  // Overwrite asked before pp.x runs, as the run replaces the cube.
  const QEPostHooks& hooks = qePostHooks();
  if (model::FileExists(cube) && !(hooks.confirmOverwrite && hooks.confirmOverwrite(cube)))
    return std::nullopt;
  // plot_num 0 is the valence density; iflag 3 a 3-D grid; output_format 6 a cube file.
  const std::vector<std::string> lines = {"&inputpp",
                                          "  prefix = '" + prefix + "',",
                                          "  outdir = '" + dir + "',",
                                          "  filplot= '" + plot + "',",
                                          "  plot_num = 0",
                                          "/",
                                          "&plot",
                                          "  nfile = 1,",
                                          "  filepp(1)= '" + plot + "',",
                                          "  weight(1)=1.0,",
                                          "  iflag = 3,",
                                          "  output_format=6,",
                                          "  fileout='" + cube + "',",
                                          "/"};
  // A failed save must not leave pp.x an input of an earlier run.
  SaveProgramInput(lines, ppin);
  if (const std::string failure = runWithInput("pp.x", dir, ppin, log, qePath); !failure.empty())
    throw std::runtime_error(failure);
  if (!model::FileExists(cube)) throw std::runtime_error("ERROR: failed to create " + cube);
  if (!CompleteCubeGrid(cube, completed) || !model::FileExists(completed))
    throw std::runtime_error("ERROR: failed to create " + completed);
  // The central reader hands a cube to the cube plot, which shows the density.
  if (!hooks.readIntoMainMolecule || !hooks.readIntoMainMolecule(completed)) return std::nullopt;
  return completed;
}

namespace {

// The Löwdin charges projwfc.x gives for the run in dir, whose output file was read into the
// main molecule of atomCount atoms, into `charges`; empty, or the reason they could not be had.
std::string readLowdinChargesOfRun(const std::string& dir, const std::string& file,
                                   const std::function<int()>& atomCount,
                                   std::vector<double>& charges, const QENote& note,
                                   const std::string& qePath) {
  QEValences valences;
  try {
    valences = ReadValences(model::TFileReader(file).GetStringList());
  } catch (const std::exception& e) {
    return e.what();
  }
  if (valences.speciesCount <= 0)
    return "ERROR: failed to obtain number of atomic types in " + file;
  const std::string prefix = TQE::GetPrefixFromOutputDirectory(dir, note);
  const std::string input = joined(dir, "lowdin.projwfcin"), log = joined(dir, "lowdin.log");
  // projwfc.x writes a projected DOS too: a 0.01 Ry Gaussian broadening on a 0.1 eV step.
  try {
    model::WriteStringListLf(
        {"&projwfc", "  prefix = '" + prefix + "',", "  outdir = '" + dir + "',",
         "  degauss = 0.01,", "  ngauss = 0,", "  DeltaE = 0.1,", "/"},
        input);
  } catch (const std::exception& e) {
    // The step that failed first, then the file projwfc.x goes without.
    tell(note, e.what());
    return "ERROR: failed to save " + input;
  }
  if (std::string failure = runWithInput("projwfc.x", dir, input, log, qePath); !failure.empty())
    return failure;
  if (!model::FileExists(log)) return "ERROR: failed to create " + log;
  try {
    charges = ReadLowdinCharges(log, valences, atomCount());
  } catch (const std::exception& e) {
    charges.clear();
    return e.what();
  }
  return "";
}

}  // namespace

std::optional<QELowdinCharges> TQE::LowdinCharge(const std::string& path,
                                                 const std::function<int()>& atomCount,
                                                 const QENote& note, const std::string& qePath) {
  const std::string dir =
      chooseRun("Select output directory (*_qe_data) for Quantum ESPRESSO", path, note);
  if (dir.empty()) return std::nullopt;
  const QEPostHooks& hooks = qePostHooks();
  if (!hooks.chooseOpenFile) return std::nullopt;
  std::string folder, name;
  model::SplitDirName(path, folder, name);
  const std::string file = hooks.chooseOpenFile("", folder, model::GetBaseName(path) + ".pwout",
                                                "QE Output file (*.pwout)|*.pwout|all(*.*)|*.*");
  if (file.empty()) return std::nullopt;
  if (!model::FileExists(file)) throw std::runtime_error("ERROR: failed to open " + file);
  // A failed read throws and keeps the model it had, whose atoms the charges would not fit.
  if (!hooks.readIntoMainMolecule || !hooks.readIntoMainMolecule(file)) return std::nullopt;
  // The output is the window's file from here, whether or not the charges follow: a reason
  // they do not is a note, not a failure of the open.
  QELowdinCharges result{file, {}};
  if (const std::string failure =
          readLowdinChargesOfRun(dir, file, atomCount, result.charges, note, qePath);
      !failure.empty())
    tell(note, failure);
  return result;
}

}  // namespace solid
