// The Grace files of the band structure, the density of states, the averaged potential and
// the ESM differences, drawn from the text the post-processing programs write.
#include <algorithm>
#include <cmath>
#include <regex>
#include <stdexcept>

#include "engines/solid/qe.h"
#include "engines/solid/qe_post.h"
#include "fileio/text_fields.h"
#include "model/file_reader.h"
#include "model/line_ends.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/paths.h"
#include "model/run_time_text.h"

namespace solid {

namespace {

// eV per Rydberg: the post-processing programs write their energies in Ry.
constexpr double kRydbergEV = 13.60569;
// More energies than this in one bands.dat is no file bands.x writes; it would only exhaust
// the memory.
constexpr long long kMostBandValues = 20'000'000;

double number(const std::string& text, double otherwise = 0) {
  return model::StrToFloatDotDef(text, otherwise);
}

std::string general(double v) {
  return model::FloatToStrDot(v);
}
std::string fixed(double v) {
  return model::FormatDot("%f", {v});
}
std::string scientific(double v) {
  return model::FormatDot("%e", {v});
}

double fermiOf(const std::string& pwout, const QENote& note, const std::string& language) {
  // Without the pw.x output the energies are drawn as written, from zero.
  return !pwout.empty() && model::FileExists(pwout) ? TQE::GetFermiEnergyQE(pwout, note, language)
                                                    : 0;
}

// The file's lines; throws std::runtime_error with the failure when it cannot be read.
std::vector<std::string> load(const std::string& file, const std::string& failure) {
  try {
    return model::TFileReader(file).GetStringList();
  } catch (const std::exception&) {
    throw std::runtime_error(failure);
  }
}

// The fields of a data line that must hold `count`; throws naming the file and line.
std::vector<std::string> dataFields(const std::string& file, int lineNumber,
                                    const std::string& line, std::size_t count) {
  std::vector<std::string> f = fileio::splitFields(line);
  if (f.size() < count) {
    throw model::ParseError::expected(file, lineNumber, std::to_string(count) + " columns",
                                      std::to_string(f.size()));
  }
  return f;
}

bool blankOrComment(const std::string& line) {
  const std::string t = model::Trim(line);
  return t.empty() || line.starts_with("#");
}

const std::vector<std::string>& dosHeader() {
  static const std::vector<std::string> lines = {"#generated from Quorvalen",
                                                 "#@ title \"\"",
                                                 "@ default linewidth 2",
                                                 "@ frame linewidth 3",
                                                 "@ xaxis tick on",
                                                 "@ xaxis tick major color 1",
                                                 "@ xaxis ticklabel char size 1.5",
                                                 "@ yaxis ticklabel char size 1.5",
                                                 "@ xaxis label char size 1.5",
                                                 "@ yaxis label char size 1.5",
                                                 "@TYPE xy",
                                                 "@ legend off",
                                                 "@ frame linewidth 2"};
  return lines;
}

}  // namespace

std::vector<std::string> GraceCurveHeader(const std::string& yLabel) {
  std::vector<std::string> lines = dosHeader();
  for (const std::string& text :
       {std::string("@ xaxis label \"Energy [eV]\""), "@ yaxis label \"" + yLabel + "\"",
        std::string("@TYPE xy"), std::string("@ view 0.15 0.15 0.75 0.85"),
        std::string("@ legend off"), std::string("@ s0")}) {
    lines.push_back(text);
  }
  return lines;
}

namespace {

void widenByTenth(GraceBox& box) {
  box.ymin -= 0.1 * (box.ymax - box.ymin);
  // The top margin is taken after the bottom one has widened the range, so it is a little wider.
  box.ymax += 0.1 * (box.ymax - box.ymin);
}

}  // namespace

bool IsHalfIntegerKPoint(const TVector3& k) {
  for (double c : {k.x, k.y, k.z}) {
    // 1e-4 absorbs the rounding of the coordinates bands.x prints.
    if (!(std::fabs(std::round(2 * c) - 2 * c) < 1e-4)) return false;
  }
  return true;
}

std::string FractionLabel(double v) {
  if (std::fabs(v - 0.5) < 1e-4) return "1/2";
  if (std::fabs(v) < 1e-4) return "0";
  if (std::fabs(v - 1) < 1e-4) return "1";
  if (std::fabs(v + 0.5) < 1e-4) return "-1/2";
  if (std::fabs(v + 1) < 1e-4) return "-1";
  return "";
}

std::string KPointLabel(const TVector3& k) {
  return "(" + FractionLabel(k.x) + "," + FractionLabel(k.y) + "," + FractionLabel(k.z) + ")";
}

std::vector<TQEBand> ReadBandsFile(const std::string& file) {
  model::TFileReader reader(file);
  std::string line;
  // bands.x opens the file with " &plot nbnd= N, nks= M /".
  (void)reader.line_input(line);
  static const std::regex nksExpression("^.*nks= *([0-9]+) /.*$");
  static const std::regex nbndExpression("^.*nbnd= *([0-9]+),.*$");
  std::smatch m;
  long long nks = 0, nbnd = 0;
  // More than nine digits would not fit the count.
  if (!std::regex_match(line, m, nksExpression) || m[1].length() > 9) {
    throw model::ParseError(file, 1, "ERROR: failed to read nks.");
  }
  nks = model::StrToInt(m[1].str());
  if (!std::regex_match(line, m, nbndExpression) || m[1].length() > 9) {
    throw model::ParseError(file, 1, "ERROR: failed to read nbnd.");
  }
  nbnd = model::StrToInt(m[1].str());
  if (nks * nbnd > kMostBandValues) {
    throw model::ParseError(file, 1, "more than " + std::to_string(kMostBandValues) + " energies");
  }
  std::vector<TQEBand> bands(static_cast<std::size_t>(nks));
  for (TQEBand& b : bands) b.energy.assign(static_cast<std::size_t>(nbnd), 0.0);
  long long entry = -1, filled = 0;
  bool expectK = true;
  while (reader.line_input(line)) {
    const std::vector<std::string> f = fileio::splitFields(line);
    if (f.empty()) continue;
    if (expectK) {
      if (entry + 1 >= nks) break;
      if (f.size() < 3) {
        throw model::ParseError::expected(file, reader.lineNumber(), "a k-point of 3 numbers",
                                          "\"" + model::Trim(line) + "\"");
      }
      ++entry;
      // -1 marks a value that is no number.
      bands[entry].coor = {number(f[0], -1), number(f[1], -1), number(f[2], -1)};
      filled = 0;
      // With no bands the next line is already the next k-point.
      expectK = nbnd == 0;
      continue;
    }
    // bands.x wraps a k-point's energies over several lines.
    for (const std::string& text : f) {
      bands[entry].energy[filled++] = number(text, -1);
      if (filled == nbnd) break;
    }
    if (filled == nbnd) expectK = true;
  }
  return bands;
}

void PlotBands(const std::string& data, const std::string& grace, const std::string& pwout,
               GraceBox& box, const QENote& note, const std::string& language) {
  const double ef = fermiOf(pwout, note, language);
  const std::vector<TQEBand> bands = ReadBandsFile(data);
  const std::size_t nbnd = bands.empty() ? 0 : bands[0].energy.size();
  std::vector<double> x(bands.size(), 0.0);
  for (std::size_t i = 1; i < bands.size(); ++i)
    x[i] = x[i - 1] + 0.5 * (bands[i].coor - bands[i - 1].coor).Norm();
  box.xmin = 0;
  box.xmax = 0;
  for (double v : x) box.xmax = std::max(box.xmax, v);
  // Energies are shown from the Fermi level.
  box.ymin = box.ymax = nbnd > 0 ? bands[0].energy[0] - ef : 0;
  for (const TQEBand& b : bands) {
    for (double e : b.energy) {
      box.ymin = std::min(box.ymin, e - ef);
      box.ymax = std::max(box.ymax, e - ef);
    }
  }
  // A margin of 1 eV above and below.
  box.ymin -= 1;
  box.ymax += 1;

  std::vector<std::string> ticks;
  int tick = 0;
  for (std::size_t i = 0; i < bands.size(); ++i) {
    const TVector3& k = bands[i].coor;
    // Ticks only at Γ and at points whose coordinates are all halves, the usual symmetry points.
    const bool gamma = k.x == 0 && k.y == 0 && k.z == 0;
    if (!gamma && !IsHalfIntegerKPoint(k)) continue;
    ticks.push_back(model::FormatDot("@ xaxis tick major %d, %f", {tick, x[i]}));
    ticks.push_back(gamma
                        ? model::FormatDot("@ xaxis ticklabel %d, \"\\f{Symbol}G\\f{}\" ", {tick})
                        : model::FormatDot("@ xaxis ticklabel %d, \"%s\"", {tick, KPointLabel(k)}));
    ++tick;
  }
  std::vector<std::string> lines = {
      "#@ title \"\"", "@with g0", "@ world xmin " + general(box.xmin),
      "@ world ymin " + general(box.ymin), "@ world xmax " + general(box.xmax),
      "@ world ymax " + general(box.ymax), "@ default linewidth 2", "@ frame linewidth 3",
      "@ xaxis tick on", "@ xaxis tick major 1", "@ xaxis tick major color 1",
      "@ xaxis tick major grid on", "@ xaxis tick spec type both",
      "@ xaxis ticklabel char size 1.5", "@ yaxis ticklabel char size 1.5",
      // "tick spec N" announces the N tick lines that follow.
      "@ xaxis tick spec " + std::to_string(tick)};
  lines.insert(lines.end(), ticks.begin(), ticks.end());
  for (const char* text :
       {"@ yaxis tick major 10", "@ xaxis label \"\"", "@ xaxis label char size 1.5",
        "@ yaxis label \"Energy [eV]\"", "@ yaxis label char size 1.5", "@TYPE xy", "@ legend off",
        "@ s0 line color 1", "@ s0 line linestyle 3"}) {
    lines.push_back(text);
  }
  static const char* const kSetLines[] = {"hidden false",
                                          "type xy",
                                          "symbol 1",
                                          "symbol size 0.5",
                                          "symbol color 1",
                                          "symbol pattern 1",
                                          "symbol fill color 1",
                                          "symbol fill pattern 1",
                                          "symbol linewidth 1.",
                                          "symbol linestyle 1",
                                          "symbol char 65",
                                          "symbol char font 0",
                                          "symbol skip 0",
                                          "line type 0",
                                          "line linestyle 1",
                                          "line linewidth 1",
                                          "line color 1",
                                          "line pattern 1",
                                          "baseline type 0",
                                          "baseline off",
                                          "dropline off",
                                          "fill type 0",
                                          "fill rule 0",
                                          "fill color 1",
                                          "fill pattern 1"};
  for (std::size_t n = 1; n <= nbnd; ++n) {
    const std::string set = "@ s" + std::to_string(n) + " ";
    for (const char* text : kSetLines) lines.push_back(set + text);
    // A grey for each band, darker for the lower bands.
    const long long g =
        30 + static_cast<long long>(100.0 * static_cast<double>(n - 1) / static_cast<double>(nbnd));
    lines.push_back(
        model::FormatDot("@ map color %d to (%d,%d,%d), \"original%d\"", {n + 1, g, g, g, n + 1}));
  }
  for (std::size_t i = 0; i < bands.size(); ++i) {
    // The second column is set s0, the dotted Fermi level at zero.
    std::string row = general(x[i]) + " 0.0 ";
    for (double e : bands[i].energy) row += " " + fixed(e - ef);
    lines.push_back(std::move(row));
  }
  model::WriteStringListLf(lines, grace);
}

void PlotDos(const std::string& data, const std::string& grace, const std::string& pwout,
             GraceBox& box, const QENote& note, const std::string& language) {
  const std::vector<std::string> input = load(data, "ERROR: failed to load dos file.");
  const double ef = fermiOf(pwout, note, language);
  box = GraceBox{};
  std::vector<std::string> lines = GraceCurveHeader("DOS [states/spin/eV]");
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (blankOrComment(input[i])) continue;
    const auto f = dataFields(data, static_cast<int>(i + 1), input[i], 2);
    const double x = number(f[0]) - ef, d = number(f[1]);
    // The range starts where states begin, so the empty low tail is cut off.
    if (d != 0) box.xmin = std::min(box.xmin, x);
    box.xmax = std::max(box.xmax, x);
    box.ymax = std::max(box.ymax, d);
    lines.push_back(fixed(x) + " " + fixed(d));
  }
  // Room above the highest peak and left of the lowest state, so the curve clears the frame.
  box.ymax *= 1.1;
  box.xmin -= 0.08 * (box.xmax - box.xmin);
  model::WriteStringListLf(lines, grace);
}

namespace {

// The header of the potential and ESM graphs up to their legends.
std::vector<std::string> profileHeader(const std::string& tenth, const std::string& yLabel) {
  std::vector<std::string> lines = dosHeader();
  // Entry 9 is the y label's size; these graphs set their own.
  lines[9] = tenth;
  for (const std::string& text :
       {std::string("@ xaxis label \"Position (z axis) [A]\""), yLabel, std::string("@TYPE xy"),
        std::string("@ view 0.15 0.15 0.75 0.85"), std::string("@ legend on"),
        std::string("@ legend box on"), std::string("@ legend loctype view"),
        std::string("@ legend 0.78, 0.8"), std::string("@ legend length 2")}) {
    lines.push_back(text);
  }
  return lines;
}

void extend(GraceBox& box, double x, std::initializer_list<double> ys) {
  box.xmin = std::min(box.xmin, x);
  box.xmax = std::max(box.xmax, x);
  for (double y : ys) {
    box.ymin = std::min(box.ymin, y);
    box.ymax = std::max(box.ymax, y);
  }
}

}  // namespace

void PlotPotential(const std::string& data, const std::string& grace, const std::string& pwout,
                   GraceBox& box, const QENote& note, const std::string& language) {
  const double ef = fermiOf(pwout, note, language);
  const std::vector<std::string> input = load(data, "ERROR: failed to load potential file.");
  box = GraceBox{};
  std::vector<std::string> lines = profileHeader(
      "@ yaxis label char size 1.5", "@ yaxis label \"Energy (V\\sH\\N + V\\sbare\\N) [eV]\"");
  for (const char* text : {"@ s0 legend \"Planar Average\"", "@ s1 legend \"Macroscopic Average\"",
                           "@ s2 legend \"Fermi Energy\""}) {
    lines.push_back(text);
  }
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (blankOrComment(input[i])) continue;
    const auto f = dataFields(data, static_cast<int>(i + 1), input[i], 3);
    // average.x writes z in bohr and the potentials in Ry.
    const double x = number(f[0]) / kBohrPerAngstrom, p = number(f[1]) * kRydbergEV,
                 m = number(f[2]) * kRydbergEV;
    extend(box, x, {p, m});
    // The fourth column, the Fermi level, is the flat set s2.
    lines.push_back(scientific(x) + " " + scientific(p) + " " + scientific(m) + " " +
                    scientific(ef));
  }
  widenByTenth(box);
  model::WriteStringListLf(lines, grace);
}

void PlotESM1(const std::string& data, const std::string& grace, GraceBox& box) {
  const std::vector<std::string> input =
      load(data, "ERROR: failed to load concatenated esm1 file.");
  box = GraceBox{};
  std::vector<std::string> lines = profileHeader(
      "@ yaxis label char size 1.0",
      "@ yaxis label \"Difference Charge Density [0.1 e/A], Difference Potential Energy [eV]\"");
  lines.push_back("@ s0 legend \"Density\"");
  lines.push_back("@ s1 legend \"Energy\"");
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (blankOrComment(input[i])) continue;
    const auto f = dataFields(data, static_cast<int>(i + 1), input[i], 10);
    // Two esm1 files side by side, five columns each: the difference of their densities (times 10
    // for the axis's 0.1 e/A) and of their potential energies.
    const double x = number(f[0]), d = (number(f[6]) - number(f[1])) * 10,
                 e = number(f[9]) - number(f[4]);
    extend(box, x, {d, e});
    lines.push_back(scientific(x) + " " + scientific(d) + " " + scientific(e));
  }
  widenByTenth(box);
  model::WriteStringListLf(lines, grace);
}

std::string EstimateWorkFunction(const std::string& pwout, const std::string& potential,
                                 const QENote& note, const std::string& language) {
  if (!model::FileExists(potential)) return "N/A";
  const double ef = fermiOf(pwout, note, language);
  std::vector<std::string> input;
  try {
    input = load(potential, "ERROR: failed to load " + potential + ".");
  } catch (const std::exception& e) {
    tell(note, e.what());
    return "N/A";
  }
  double most = 0;
  bool first = true;
  try {
    for (std::size_t i = 0; i < input.size(); ++i) {
      if (model::Trim(input[i]).empty()) continue;
      const double m = number(dataFields(potential, static_cast<int>(i + 1), input[i], 3)[2]);
      most = first ? m : std::max(most, m);
      first = false;
    }
  } catch (const std::exception& e) {
    tell(note, e.what());
    return "N/A";
  }
  // The work function: the vacuum level (the highest macroscopic average) above the Fermi level.
  return model::FormatDot("%7.2f", {most * kRydbergEV - ef});
}

}  // namespace solid
