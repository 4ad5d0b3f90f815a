#include "mdtools/xvg_plot.h"

#include <cmath>
#include <set>

#include "model/field_checks.h"
#include "model/file_reader.h"
#include "model/number_text.h"
#include "model/parse_error.h"

namespace mdtools {

namespace {

const char* const kNames[] = {"XMIN", "XMAX", "YMIN", "YMAX"};

std::vector<std::string> values(const PlotRange& r) {
  return {r.xmin, r.xmax, r.ymin, r.ymax};
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

std::string energyRangeMessage(const PlotRange& range) {
  const std::vector<std::string> v = values(range);
  double number[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    // Only an empty edit is named here; a text that is no number counts as 0.
    if (trimmed(v[static_cast<std::size_t>(i)]).empty()) return std::string("Invalid ") + kNames[i];
    if (!model::TryStrToFloat(trimmed(v[static_cast<std::size_t>(i)]), number[i])) number[i] = 0;
  }
  if (number[0] >= number[1] || number[2] >= number[3]) return "ERROR: Invalied range.";
  return {};
}

std::string analysisRangeMessage(const PlotRange& range) {
  const std::vector<std::string> v = values(range);
  double number[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    // A text that is no number is refused like an empty one, not left to a conversion error.
    const std::string& text = v[static_cast<std::size_t>(i)];
    if (auto invalid = model::InvalidFloat(text, kNames[i])) return *invalid;
    number[i] = model::StrToFloat(text);
  }
  if (number[0] >= number[1]) return "Xmin must be less than Xmax.";
  if (number[2] >= number[3]) return "Ymin must be less than Ymax.";
  return {};
}

ToolRun gracebatRun(const std::string& base, const std::optional<PlotRange>& world,
                    const std::string& scale) {
  ToolRun run;
  run.program = "gracebat";
  // -nxy reads each column after the first as a set of its own, so every term in the file is drawn.
  run.args = {"-nxy", base + ".xvg", "-hdevice", "PNG", "-printfile", base + ".png"};
  if (world) {
    // gracebat reads numbers with a decimal point whatever the user's locale.
    run.args.insert(run.args.end(), {"-world", model::ToDotDecimal(trimmed(world->xmin)),
                                     model::ToDotDecimal(trimmed(world->ymin)),
                                     model::ToDotDecimal(trimmed(world->xmax)),
                                     model::ToDotDecimal(trimmed(world->ymax))});
  }
  if (scale == "Log-Linear") run.args.insert(run.args.end(), {"-log", "x"});
  if (scale == "Linear-Log") run.args.insert(run.args.end(), {"-log", "y"});
  if (scale == "Log-Log") run.args.insert(run.args.end(), {"-log", "xy"});
  return run;
}

ToolRun mogrifyRun(const std::string& base, int width, int height) {
  ToolRun run;
  run.program = "mogrify";
  // gracebat prints at its own page size; mogrify scales the PNG in place to the size asked for.
  run.args = {"-resize", std::to_string(width) + "x" + std::to_string(height), base + ".png"};
  return run;
}

std::string tickSpacing(double min, double max) {
  // About five major ticks across the span, spaced at a power of ten.
  const double power = std::round(std::log10((max - min) / 5.0));
  return model::FloatToStrRoundTrip(std::pow(10.0, power));
}

std::vector<std::string> decorateXvg(std::vector<std::string> lines,
                                     const std::optional<PlotRange>& range) {
  auto insertAt = [&lines](std::size_t index, std::string line) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(std::min(index, lines.size())),
                 std::move(line));
  };
  if (range) {
    double v[4] = {0, 0, 0, 0};
    const std::vector<std::string> t = values(*range);
    for (std::size_t i = 0; i < 4; ++i) (void)model::TryStrToFloat(trimmed(t[i]), v[i]);
    insertAt(0, "@version 50113");
    insertAt(14, "@ xaxis tick major " + tickSpacing(v[0], v[1]));
    insertAt(14, "@ yaxis tick major " + tickSpacing(v[2], v[3]));
  }
  for (const char* line : {"@default linewidth 1.5", "@frame linewidth 1.5",
                           "@xaxis ticklabel char size 1.5", "@yaxis ticklabel char size 1.5",
                           "@xaxis label char size 1.5", "@yaxis label char size 1.5"})
    insertAt(1, line);
  return lines;
}

std::vector<std::string> dropFirstPointAfterType(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  bool seen = false, dropped = false;
  for (const std::string& line : lines) {
    // Data starts on the line after "TYPE xy", and that first line is the q = 0 point.
    if (seen && !dropped) {
      dropped = true;
      continue;
    }
    out.push_back(line);
    if (line.find("TYPE xy") != std::string::npos) seen = true;
  }
  return out;
}

std::string diffusionConstants(const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].find("Diffusion constants") == std::string::npos) continue;
    std::string rest = lines[i + 1];
    // Older tools wrote the constants on the line after "Diffusion constants", behind four
    // leading tokens.
    for (int k = 0; k < 4; ++k) {
      const auto start = rest.find_first_not_of(" \t");
      if (start == std::string::npos) return {};
      const auto end = rest.find_first_of(" \t", start);
      rest = end == std::string::npos ? std::string() : rest.substr(end);
    }
    return trimmed(rest);
  }
  std::string out;
  // The installed gmx msd puts each group's constant in its set legend instead.
  for (const std::string& line : lines) {
    if (line.rfind("@ s", 0) != 0 || line.find(" legend \"D[") == std::string::npos) continue;
    const auto open = line.find('"');
    const auto close = line.rfind('"');
    if (close <= open) continue;
    if (!out.empty()) out += "; ";
    out += line.substr(open + 1, close - open - 1);
  }
  return out;
}

std::vector<std::string> groAtomNames(const std::string& path) {
  model::TFileReader reader(path);
  std::string line;
  reader.line_input(line);
  // Line 2 of a .gro file holds the atom count.
  int n = -1;
  if (!reader.line_input(line) || !model::TryStrToInt(trimmed(line), n)) n = -1;
  if (n <= 0) throw model::ParseError(path, 2, "Invalid line in gro file.");
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (int i = 0; i < n && reader.line_input(line); ++i) {
    if (line.size() < 15)
      throw model::ParseError(path, reader.lineNumber(), "Invalid line in gro file.");
    // Columns 11-15 of a .gro atom line hold the atom name; each name is listed once, in file
    // order.
    const std::string name = trimmed(line.substr(10, 5));
    if (seen.insert(name).second) names.push_back(name);
  }
  return names;
}

}  // namespace mdtools
