// The readers of an FDMNES run's spectrum (_conv.txt) and of its Fermi and edge energies
// (_bav.txt), and the spectrum's Grace file.
#include <algorithm>
#include <regex>
#include <stdexcept>

#include "engines/solid/fdmnes.h"
#include "model/file_reader.h"
#include "model/line_ends.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/run_time_text.h"

namespace solid {

namespace {

std::vector<std::string> linesOrNone(const std::string& path, const QENote& note) {
  try {
    return model::TFileReader(path).GetStringList();
  } catch (const std::exception&) {
    tell(note, "ERROR: unable to load " + path);
    return {};
  }
}

double lastValue(const std::string& path, const std::string& key, const std::regex& expression,
                 const QENote& note) {
  double value = 0;
  std::smatch m;
  for (const std::string& line : linesOrNone(path, note)) {
    if (line.find(key) == std::string::npos) continue;
    value = std::regex_match(line, m, expression) ? model::StrToFloatDotDef(m[1].str(), 0) : 0;
  }
  return value;
}

}  // namespace

double ReadFermiEnergy(const std::string& path, const QENote& note) {
  static const std::regex expression("^.*Efermi = *([^ ]*) *eV *$");
  return lastValue(path, "Efermi = ", expression, note);
}

double ReadEdgeEnergy(const std::string& path, const QENote& note) {
  static const std::regex expression("^.*E_edge = *([^ ]*) *eV.*$");
  return lastValue(path, "E_edge = ", expression, note);
}

void WriteXafsGraph(const std::string& spectrum, const std::string& grace, GraceBox& box) {
  std::vector<std::string> input;
  try {
    input = model::TFileReader(spectrum).GetStringList();
  } catch (const std::exception&) {
    throw std::runtime_error("ERROR: failed to load the FDMNES output file.");
  }
  std::vector<std::string> lines = GraceCurveHeader("Absorption [arb.]");
  GraceBox b{1, 0, 0, 0};
  // From 1: the first line of _conv.txt names the columns.
  for (std::size_t i = 1; i < input.size(); ++i) {
    if (input[i].starts_with("#")) continue;
    const std::string text = model::Trim(input[i]);
    if (text.empty()) continue;
    std::vector<std::string> f;
    for (std::size_t a = 0; a < text.size();) {
      std::size_t e = text.find_first_of(" \t", a);
      if (e == std::string::npos) e = text.size();
      if (e > a) f.push_back(text.substr(a, e - a));
      a = e + 1;
    }
    if (f.size() < 2) {
      throw model::ParseError::expected(spectrum, static_cast<int>(i + 1),
                                        "an energy and an absorption", "\"" + text + "\"");
    }
    const double e = model::StrToFloatDotDef(f[0], 0), a = model::StrToFloatDotDef(f[1], 0);
    // The box starts with xmin > xmax, so the first point sets both ends.
    if (b.xmin > b.xmax) b.xmin = b.xmax = e;
    b.xmax = std::max(b.xmax, e);
    b.ymax = std::max(b.ymax, a);
    lines.push_back(model::FormatDot("%e %e", {e, a}));
  }
  // Room above the highest peak and past the last energy, so the curve clears the frame.
  b.ymax *= 1.1;
  b.xmax += 0.08 * (b.xmax - b.xmin);
  box = b;
  model::WriteStringListLf(lines, grace);
}

}  // namespace solid
