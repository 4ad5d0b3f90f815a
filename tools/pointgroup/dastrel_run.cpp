#include "tools/pointgroup/dastrel_run.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <ostream>

#include "model/file_error.h"
#include "model/line_ends.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/run_time_text.h"
#include "tools/pointgroup/text_routines.h"

namespace pointgroup {
namespace {

constexpr const char* kLineEnd = "\r\n";

std::string number(double value) {
  const int decimals = PointGroupAnalysis::kDecimals;
  return FormatFixed(decimals, RoundAway(value, decimals));
}

std::string numbers(const Point& p) {
  return number(p.x) + " " + number(p.y) + " " + number(p.z);
}

// A folder opens as a stream on Linux and then reads as nothing; it is no file to read.
bool openForReading(std::ifstream& file, const std::string& name) {
  std::error_code ignored;
  if (std::filesystem::is_directory(name, ignored)) return false;
  file.open(name, std::ios::binary);
  return file.is_open();
}

// The path of a path line: the whole line without its surrounding blanks, so that a program
// folder whose name holds a blank is still found.
std::string pathOfLine(const std::string& line) {
  const char* blanks = " \t\v\r\n";
  const std::size_t first = line.find_first_not_of(blanks);
  const std::size_t last = line.find_last_not_of(blanks);
  return line.substr(first, last - first + 1);
}

// Coordinates past this many ångström come from a broken input, not from a molecule; the
// fixed tolerances of the analysis also lose their meaning there.
constexpr double kFarthestCoordinate = 1e6;
// The most atoms a point group is sought for: the search compares atoms with their images
// under every candidate operation, so past this a run would take minutes with no answer.
constexpr std::size_t kMostAtoms = 100000;

// The value of a coordinate field that names no finite number: the words nan and inf, or
// digits past the range of a double. The number reader takes those as unreadable and so as
// 0, which would put the atom somewhere it never was.
std::optional<double> nonFiniteValue(std::string_view field) {
  const bool negative = !field.empty() && field[0] == '-';
  if (!field.empty() && (field[0] == '-' || field[0] == '+')) field.remove_prefix(1);
  std::string word;
  for (char c : field.substr(0, 3))
    word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const double infinity =
      negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  if (word == "nan") return std::numeric_limits<double>::quiet_NaN();
  if (word == "inf") return infinity;
  double value = 0.0;
  const model::NumberScan scan = model::scanNumber(field, value);
  if (scan.error != std::errc::result_out_of_range) return std::nullopt;
  // Out of range below (1e-400, or a point and 400 zeros before the first digit) is a plain 0;
  // only a value beyond the largest double overflows.
  if (model::belowRange(field.substr(0, scan.length))) return std::nullopt;
  return infinity;
}

double readCoordinate(const std::string& field) {
  return nonFiniteValue(field).value_or(ParseReal(field));
}

// The window's name for an atom of no element; it takes the table's first row, as every
// symbol the table lacks once did.
bool isDummy(const std::string& symbol) {
  return symbol.size() == 5 && model::UpperCase(symbol) == "DUMMY";
}

// A symbol as the refusal quotes it: a garbled line can hold one of any length.
std::string quoted(const std::string& symbol) {
  constexpr std::size_t kShown = 24;
  return "\"" + (symbol.size() > kShown ? symbol.substr(0, kShown) + "..." : symbol) + "\"";
}

bool finite(const Point& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

DastrelRun::DastrelRun(std::ostream& out, std::ostream& err)
    : m_out(out), m_err(err), m_analysis(&out) {}

bool DastrelRun::StartRun(const std::string& inputName, const std::string& outputName) {
  m_outputName = outputName;
  m_inputName = inputName;
  if (!ReadInput(inputName) || !checkAtoms()) return false;
  // An empty molecule from the window names the group "none"; a file with neither atoms nor
  // the window's heading lines is no input at all.
  if (m_analysis.atoms().empty() && !m_headingSeen) {
    writeErrorOutput("There is no atom line in " + inputName + ".");
    return false;
  }
  return true;
}

bool DastrelRun::checkAtoms() {
  const std::vector<SymAtom>& atoms = m_analysis.atoms();
  const auto refuse = [this](std::size_t i, const std::string& what) {
    refuseLine(m_atomLines[i], "atom " + std::to_string(i + 1) + " " + what);
    return false;
  };
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    const Point& p = atoms[i].position;
    if (!finite(p)) return refuse(i, "has a coordinate that is not a finite number");
    if (std::max({std::abs(p.x), std::abs(p.y), std::abs(p.z)}) > kFarthestCoordinate)
      return refuse(i, "lies more than 1000000 angstrom from the origin");
  }
  // Two atoms on one spot match every operation with each other and so pass for a higher
  // symmetry than any molecule has. Sorted along x, only close neighbours need comparing.
  std::vector<std::size_t> order(atoms.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&atoms](std::size_t a, std::size_t b) {
    return atoms[a].position.x < atoms[b].position.x;
  });
  constexpr double tolerance = PointGroupAnalysis::kMatchTolerance;
  for (std::size_t k = 0; k < order.size(); ++k)
    for (std::size_t l = k + 1; l < order.size(); ++l) {
      const Point& a = atoms[order[k]].position;
      const Point& b = atoms[order[l]].position;
      if (b.x - a.x >= tolerance) break;
      if (lengthSquared(b - a) < tolerance * tolerance) {
        const auto [first, second] = std::minmax(order[k], order[l]);
        return refuse(second, "lies on one spot with atom " + std::to_string(first + 1) +
                                  " (line " + std::to_string(m_atomLines[first]) + ")");
      }
    }
  return true;
}

bool DastrelRun::LoadElementFile(const std::string& name) {
  m_out << name << '\n';
  m_out.flush();
  std::ifstream file;
  if (!openForReading(file, name)) return false;
  ElementTable table;
  std::string line;
  int lineNumber = 0;
  while (std::getline(file, line)) {
    ++lineNumber;
    if (line.empty()) continue;
    const std::vector<std::string> fields = lineFields(line);
    // Element lines have six or seven fields and the settings line eleven; a line of four
    // or five fields has no weight and is none of them.
    if (fields.size() < 6) continue;
    // Fields: atomic number, symbol, then the weight in the sixth. The weights place the
    // centre the axes go through: one not finite, below 0 or beyond any element's (an
    // edited file) would move every axis, so the file is refused where it says so.
    const double weight = readCoordinate(fields[5]);
    if (!std::isfinite(weight) || weight < 0.0 || weight > kLargestWeight) {
      m_elementRefusal = model::ParseError(name, lineNumber,
                                           "the weight " + quoted(fields[5]) + " of " +
                                               quoted(fields[1]) + " is not a number from 0 to " +
                                               FormatInteger(static_cast<int>(kLargestWeight)))
                             .what();
      return false;
    }
    table.add(ParseInteger(fields[0]), fields[1], weight);
  }
  if (file.bad()) return false;
  m_analysis.elements() = std::move(table);
  return true;
}

bool DastrelRun::ReadInput(const std::string& inputName) {
  std::ifstream file;
  if (!openForReading(file, inputName)) return false;
  bool accuracyDue = false;
  bool pathDue = false;
  std::string line;
  int lineNumber = 0;
  while (std::getline(file, line)) {
    ++lineNumber;
    if (line.empty()) continue;
    const std::vector<std::string> fields = lineFields(line);
    if (fields.empty()) continue;
    // "# Accuracy" and "# Path" announce a value on the line that follows.
    if (fields[0] == "#") {
      if (fields.size() == 1) continue;
      if (fields[1] == "Accuracy") {
        m_headingSeen = true;
        accuracyDue = true;
        continue;
      }
      if (fields[1] == "Path") {
        m_headingSeen = true;
        pathDue = true;
        continue;
      }
    }
    if (accuracyDue) {
      m_accuracy = ParseReal(fields[0]);
      accuracyDue = false;
      continue;
    }
    if (pathDue) {
      const std::string path = pathOfLine(line);
      if (!LoadElementFile(path)) {
        writeErrorOutput(m_elementRefusal.empty() ? "There is no " + path : m_elementRefusal);
        return false;
      }
      m_elementFileLoaded = true;
      m_elementFileName = path;
      pathDue = false;
      continue;
    }
    // Any other line opened by "#" is a remark, not an atom of no element.
    if (fields[0] == "#") continue;
    // An atom line needs a symbol and three coordinates; quorvalen never writes fewer, and
    // a guessed position would give a wrong group.
    if (fields.size() < 4) continue;
    // Without a "# Path" line before the first atom, the element file is the working folder's.
    if (!m_elementFileLoaded) {
      if (!LoadElementFile("atoms.xjx")) {
        writeErrorOutput(m_elementRefusal.empty() ? "There is no atoms.xjx in current directory."
                                                  : m_elementRefusal);
        return false;
      }
      m_elementFileLoaded = true;
      m_elementFileName = "atoms.xjx";
    }
    if (m_analysis.atoms().size() == kMostAtoms) {
      // Refused before the analysis, the input's atoms counted without being kept.
      const int firstPast = lineNumber;
      std::size_t count = kMostAtoms + 1;
      while (std::getline(file, line)) {
        const std::vector<std::string> more = lineFields(line);
        if (more.size() >= 4 && more[0] != "#") ++count;
      }
      refuseLine(firstPast, "atom " + std::to_string(kMostAtoms + 1) + " of " +
                                std::to_string(count) + ": a point group is sought for at most " +
                                std::to_string(kMostAtoms) + " atoms");
      return false;
    }
    SymAtom atom;
    const std::optional<int> element = LookUpElement(fields[0], m_analysis.elements());
    // Every unknown symbol would take one row and so count as one element with all the
    // others: a pair of them looks like a homonuclear molecule. A symbol starts with a letter;
    // one that does not could only match the settings line at the top of the file.
    const bool letter = std::isalpha(static_cast<unsigned char>(fields[0][0])) != 0;
    if (!letter || (!element && !isDummy(fields[0]))) {
      refuseLine(lineNumber, quoted(fields[0]) + " is no element symbol of " + m_elementFileName);
      return false;
    }
    atom.element = element.value_or(0);
    atom.position = {readCoordinate(fields[1]), readCoordinate(fields[2]),
                     readCoordinate(fields[3])};
    m_analysis.atoms().push_back(atom);
    m_atomLines.push_back(lineNumber);
  }
  return !file.bad();
}

std::string DastrelRun::WriteResult() {
  const PointGroupAnalysis& a = m_analysis;
  const std::string symbol = m_analysis.NamePointGroup();
  std::string text =
      std::string("# Schoenflies notation") + kLineEnd + symbol + kLineEnd + kLineEnd;
  text += std::string("# Cartesian Coordinates") + kLineEnd;
  // With no symmetry found (C1) the atoms go out as they came, not centred or turned.
  const std::vector<SymAtom>& atoms = symbol == "C1" ? a.inputAtoms() : a.atoms();
  for (const SymAtom& atom : atoms)
    text += ElementLabel(atom.element, a.elements()) + " " + numbers(atom.position) + kLineEnd;
  text += kLineEnd;
  if (a.hasInversion())
    text += std::string("# i (Position)") + kLineEnd + numbers(a.weightedCentre()) + kLineEnd +
            kLineEnd;
  auto axisSection = [&text](const char* heading, const std::vector<Point>& axes,
                             const std::vector<int>& orders) {
    if (axes.empty()) return;
    text += std::string(heading) + kLineEnd;
    for (std::size_t i = 0; i < axes.size(); ++i)
      text += FormatInteger(orders[i]) + " " + numbers(axes[i]) + kLineEnd;
    text += kLineEnd;
  };
  axisSection("# Cn (n, Axis) ", a.properAxes(), a.properOrders());
  axisSection("# Sn (n, Axis)", a.improperAxes(), a.improperOrders());
  if (!a.mirrorNormals().empty()) {
    text += std::string("# Mirror (Type, Normal Vector)") + kLineEnd;
    for (std::size_t i = 0; i < a.mirrorNormals().size(); ++i)
      text += a.mirrorTypes()[i] + " " + numbers(a.mirrorNormals()[i]) + kLineEnd;
    text += kLineEnd;
  }
  return text;
}

int DastrelRun::RunAndSave() {
  try {
    m_analysis.Analyse();
  } catch (const SearchTooLarge& e) {
    writeErrorOutput(m_inputName + ": " + e.what());
    return 1;
  }
  const std::string text = WriteResult();
  return writeOutput(text + kLineEnd) ? 0 : 1;
}

bool DastrelRun::writeOutput(const std::string& text) {
  // The window reads the result as soon as the program ends; a half-written file must
  // never stand under the result's name.
  // The suite's save writes beside the file (the one a link names) and renames over it.
  try {
    model::WriteFileReplacing(m_outputName, text);
    return true;
  } catch (const model::FileError& e) {
    m_err << "error: " << e.what() << '\n';
    return false;
  }
}

void DastrelRun::refuseLine(int line, const std::string& what) {
  writeErrorOutput(model::ParseError(m_inputName, line, what).what());
}

void DastrelRun::writeErrorOutput(const std::string& line) {
  // The window reads the result file; one run by hand hears of it on standard error too.
  m_err << "dastrel: " << line << '\n';
  (void)writeOutput("# Error" + std::string(kLineEnd) + line + kLineEnd);
}

int runDastrel(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() < 2) {
    err << "dastrel: an input file and a result file are needed\n";
    return 2;
  }
  std::ifstream input;
  // Nothing is written for an input that cannot be read: there is no run to report on.
  if (!openForReading(input, args[0])) {
    std::error_code ec;
    err << "dastrel: " << args[0] << ": "
        << (!PathExists(args[0])                         ? "no such input file"
            : std::filesystem::is_directory(args[0], ec) ? "a folder, not an input file"
                                                         : "cannot read the input file")
        << '\n';
    return 1;
  }
  input.close();
  DastrelRun run(out, err);
  if (!run.StartRun(args[0], args[1])) return 1;
  return run.RunAndSave();
}

}  // namespace pointgroup
