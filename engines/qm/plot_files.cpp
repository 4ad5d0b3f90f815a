#include "engines/qm/plot_files.h"

#include <cassert>
#include <charconv>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "fileio/atomic_file.h"
#include "fileio/text_fields.h"
#include "model/number_text.h"
#include "model/run_time_text.h"
#include "model/text_routines.h"
#include "model/text_tokens.h"

namespace qm {

namespace {

constexpr const char* kCrLf = "\r\n";

std::string inFolder(const std::string& folder, const char* name) {
  return (std::filesystem::path(folder) / name).string();
}

// "##0.000000" right-aligned in 10 columns; a longer text keeps its first 10 characters, as
// the plotting programs read fixed columns. The text is the mask's for every value but a
// negative one that rounds to zero, where the mask's rule decides the sign; a listing holds
// millions of these, so they are written straight into the text.
void appendPlotNumber(std::string& out, double value) {
  char digits[64];
  const std::to_chars_result r =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
  std::string_view text(digits, static_cast<std::size_t>(r.ptr - digits));
  std::string masked;
  if (text == "-0.000000") {
    masked = model::FormatFloatDot("##0.000000", value);
    text = masked;
  }
  if (text.size() < 10) out.append(10 - text.size(), ' ');
  out.append(text.substr(0, 10));
}

std::string plotNumber(double value) {
  std::string out;
  appendPlotNumber(out, value);
  return out;
}

// The basis label and the plotter's fixed head lines, the atoms closed by "99", then the
// coefficients and any trailer the engine needs.
std::string for008(const PlotFilesInput& in, const CoefficientTable* table, int rows, int orbitals,
                   const std::string& trailer = {}) {
  std::string out =
      in.basisLabel + kCrLf + "AUTO0" + kCrLf + " 01 01  1.0" + kCrLf + "0     TITLE" + kCrLf;
  for (const PlotAtom& a : in.atoms) out += plotAtomLine(a);
  out += "99" + std::string(kCrLf);
  if (table) out += coefficientLines(*table, rows, orbitals);
  return out + trailer;
}

}  // namespace

void CoefficientTable::resize(int rows, int orbitals) {
  m_rows = rows;
  m_orbitals = orbitals;
  m_values.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(orbitals), 0.0);
}

void CoefficientTable::growOrbitals(int orbitals) {
  if (orbitals <= m_orbitals) return;
  // Orbital after orbital in memory: the held values stay where they are.
  m_values.resize(static_cast<std::size_t>(m_rows) * static_cast<std::size_t>(orbitals), 0.0);
  m_orbitals = orbitals;
}

// Both from 1; an orbital's coefficients lie together, in the order coefficientLines writes.
double& CoefficientTable::at(int row, int orbital) {
  assert(row >= 1 && row <= m_rows && orbital >= 1 && orbital <= m_orbitals);
  return m_values[static_cast<std::size_t>(orbital - 1) * static_cast<std::size_t>(m_rows) +
                  static_cast<std::size_t>(row - 1)];
}

double CoefficientTable::at(int row, int orbital) const {
  return const_cast<CoefficientTable&>(*this).at(row, orbital);
}

// The atomic number in columns 1-2, the coordinates ten columns each from column 11, where
// readAtomLine looks for them.
std::string plotAtomLine(const PlotAtom& a) {
  return model::AlignRight(std::to_string(a.element), 2) + "        " + plotNumber(a.x) +
         plotNumber(a.y) + plotNumber(a.z) + kCrLf;
}

std::string coefficientLines(const CoefficientTable& table, int rows, int orbitals) {
  std::string out;
  // Ten columns a value and a CR LF after every eight, one orbital's coefficients after another.
  // 41 / 4: ten characters a value and a line end after every eight, about 10.25 a value.
  out.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(orbitals) * 41 / 4 + 2);
  int onLine = 0;
  for (int j = 1; j <= orbitals; ++j)
    for (int i = 1; i <= rows; ++i) {
      appendPlotNumber(out, table.at(i, j));
      if (++onLine == 8) {
        out += kCrLf;
        onLine = 0;
      }
    }
  if (onLine > 0) out += kCrLf;
  return out;
}

void writePlotFiles(const std::string& folder, const PlotFilesInput& in) {
  // The plot window opens on the HOMO and the LUMO.
  fileio::writeFileAtomically(inFolder(folder, "mo_preplot1.txt"),
                              std::to_string(in.homo) + "," + std::to_string(in.homo + 1) + kCrLf);
  const std::string alpha = for008(in, in.alpha, in.alphaRows, in.alphaOrbitals, in.alphaTrailer);
  fileio::writeFileAtomically(inFolder(folder, "for008"), alpha);
  // An open shell keeps each spin's orbitals in a file of its own; for008 holds the alpha ones.
  if (in.openShell) {
    fileio::writeFileAtomically(inFolder(folder, "for008alpha"), alpha);
    fileio::writeFileAtomically(inFolder(folder, "for008beta"),
                                for008(in, in.beta, in.betaRows, in.betaOrbitals));
  } else {
    // A closed-shell result must not leave an earlier open-shell one's orbitals to be plotted.
    std::error_code ignored;  // absent files are the usual case
    std::filesystem::remove(inFolder(folder, "for008alpha"), ignored);
    std::filesystem::remove(inFolder(folder, "for008beta"), ignored);
  }
  // The five head lines before the atoms are the ones readFor010Atoms passes over.
  std::string frame = std::string("TITLE") + kCrLf + "SUBTITLE" + kCrLf + "010000 1.0" + kCrLf +
                      "00" + kCrLf + "0 COMMENT GOES HERE" + kCrLf;
  for (const PlotAtom& a : in.atoms) frame += plotAtomLine(a);
  frame +=
      std::string("99") + kCrLf + "  61.1000  132.1000    1.1000    0.8500" + kCrLf + "02" + kCrLf;
  fileio::writeFileAtomically(inFolder(folder, "for010"), frame);
  fileio::writeFileAtomically(inFolder(folder, "for009"),
                              in.basisLabel + kCrLf + " 1 1 0 1" + kCrLf + " 0.075000" + kCrLf);
}

Preplot readPreplot(const std::string& folder) {
  const std::string path = inFolder(folder, "mo_preplot1.txt");
  Preplot p;
  if (!std::filesystem::exists(path)) {
    // Without the file the window starts on the first two orbitals; the file made here keeps that.
    fileio::writeFileAtomically(path, std::string(" 1, 2 ") + kCrLf);
    return p;
  }
  fileio::LineSource in(path);
  std::string line = in.require("the HOMO and LUMO numbers");
  std::vector<std::string> head;
  for (std::string rest = line, token; !model::Trim(rest).empty();) {
    model::CutToken(rest, token);
    head.push_back(token);
  }
  if (head.size() < 2) in.fail("the HOMO and LUMO numbers", fileio::quotedText(line));
  p.headCount = static_cast<int>(head.size());
  // Far beyond any run's orbitals; the plot window's sums and its energy tables stay in range.
  constexpr int kMost = 1000000;
  p.homo = in.integerIn(head[0], 0, kMost, "the HOMO number");
  p.lumo = in.integerIn(head[1], 0, kMost, "the LUMO number");
  // A converter's longer head adds the orbital count and the alpha and beta electron sums.
  if (head.size() >= 3) p.orbitalCount = in.integerIn(head[2], 0, kMost, "the orbital count");
  if (head.size() >= 4) p.alphaSum = in.integerIn(head[3], 0, kMost, "the alpha electron sum");
  if (head.size() >= 5) p.betaSum = in.integerIn(head[4], 0, kMost, "the beta electron sum");
  // The energy lines: the alpha orbitals by their own numbers, rising, then the beta ones
  // from a number no higher than the last. A file that holds only some orbitals (those
  // around the frontier) leaves the others out.
  p.alphaEnergies.push_back(0);
  p.betaEnergies.push_back(0);
  bool beta = false;
  int last = 0;
  while (in.next(line)) {
    const std::vector<std::string> f = fileio::splitFields(line);
    if (f.empty()) continue;
    if (f.size() < 2) in.fail("an orbital number and its energy", fileio::quotedText(line));
    int number = in.integer(f[0], "an orbital number");
    const double e = in.real(f[1], "an orbital energy");
    std::vector<double>& to =
        beta || (number <= last && p.orbitalCount > 0) ? p.betaEnergies : p.alphaEnergies;
    beta = &to == &p.betaEnergies;
    if (p.orbitalCount <= 0)
      number = static_cast<int>(to.size());  // no count to check against: one after another
    else if (number < 1 || number > p.orbitalCount)
      in.fail("an orbital number from 1 to " + std::to_string(p.orbitalCount), f[0]);
    if (to.size() <= static_cast<std::size_t>(number))
      to.resize(static_cast<std::size_t>(number) + 1, 0.0);
    to[static_cast<std::size_t>(number)] = e;
    (beta ? p.lastBetaOrbital : p.lastOrbital) = number;
    int& first = beta ? p.firstBetaOrbital : p.firstOrbital;
    if (first == 0) first = number;
    last = number;
  }
  return p;
}

namespace {

PlotAtom readAtomLine(const fileio::LineSource& in, const std::string& line, int numberEnd) {
  PlotAtom a;
  // 0 is a ghost atom of the cube converter's for010.
  a.element = in.elementNumber(fileio::column(line, 1, numberEnd), 0);
  a.x = in.real(fileio::column(line, 11, 20), "the x coordinate");
  a.y = in.real(fileio::column(line, 21, 30), "the y coordinate");
  a.z = in.real(fileio::column(line, 31, 40), "the z coordinate");
  return a;
}

}  // namespace

std::vector<PlotAtom> readFor010Atoms(const std::string& folder) {
  fileio::LineSource in(inFolder(folder, "for010"));
  // The five head lines writePlotFiles puts before the atoms.
  for (int i = 0; i < 5; ++i) (void)in.require("the five head lines of the plot frame");
  std::vector<PlotAtom> atoms;
  for (std::string line = in.require("an atom line or \"99\""); model::Trim(line) != "99";
       line = in.require("an atom line or \"99\""))
    atoms.push_back(readAtomLine(in, line, 2));
  return atoms;
}

std::optional<std::vector<PlotAtom>> readPlotMolecule(const std::string& folder) {
  fileio::LineSource in(inFolder(folder, "for010"));
  std::string line;
  // An empty first line means the file holds no molecule; four more head lines precede the atoms.
  if (!in.next(line) || line.empty()) return std::nullopt;
  for (int i = 0; i < 4; ++i) (void)in.next(line);
  std::vector<PlotAtom> atoms;
  while (in.next(line)) {
    if (line.rfind(" -", 0) == 0) break;
    if (line.rfind("**", 0) == 0) continue;
    if (in.integer(fileio::column(line, 1, 3), "an atomic number") == 99) break;
    // Here the atomic number may take three columns.
    atoms.push_back(readAtomLine(in, line, 3));
  }
  return atoms;
}

}  // namespace qm
