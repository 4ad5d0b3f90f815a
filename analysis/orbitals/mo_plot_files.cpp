#include "analysis/orbitals/mo_plot_files.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "fileio/atomic_file.h"
#include "fileio/text_fields.h"
#include "model/element_table.h"
#include "model/file_reader.h"
#include "model/number_text.h"
#include "model/run_time_text.h"
#include "model/text_routines.h"

namespace orbitals {

namespace {

constexpr const char* kCrLf = "\r\n";

std::string inFolder(const std::string& folder, const char* name) {
  return (std::filesystem::path(folder) / name).string();
}

std::vector<std::string> readLines(const std::string& path) {
  model::TFileReader reader(path);
  std::vector<std::string> lines;
  for (std::string line; reader.line_input(line);) lines.push_back(line);
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + kCrLf;
  return text;
}

std::string rightField(const char* mask, double value, int width) {
  return model::AlignRight(model::FormatFloatDot(mask, value), width);
}

}  // namespace

std::string orbitalSelectionLine(const std::string& orbitalText, double scale) {
  // First and last orbital of the range: one orbital, twice.
  return model::AlignRight(orbitalText, 3) + model::AlignRight(orbitalText, 3) +
         rightField("0.0", scale, 10);
}

std::string plotTitle(const std::string& kind, const std::string& orbitalText) {
  if (kind == "MO") return "MO # " + orbitalText;
  if (model::LowerCase(kind) == "spin") return "Spin";
  if (kind == "Density" || kind == "Surface" || kind == "ESP2" || kind == "ESP") return kind;
  return {};
}

std::string orientationLine(double rotX, double rotY, double rotZ) {
  std::string line;
  // The plot program reads the turns in the order z, x, y.
  for (double angle : {rotZ, rotX, rotY})
    line += model::AlignLeft(model::FormatFloatDot("0.0000", angle), 10);
  return line + model::AlignLeft("1.0", 10);
}

void writeContourJob(const std::string& folder, const ContourJob& job) {
  double scale = 0;
  try {
    scale = model::StrToFloatDot(model::Trim(job.scaleText));
  } catch (const std::exception&) {
    throw std::invalid_argument("Invalid scale");
  }
  if (job.engineMode) {
    std::vector<std::string> lines = readLines(inFolder(folder, "for008"));
    // Line 3 of the plot input names the orbital and its scale; the rest is kept as the engine
    // wrote it.
    if (lines.size() >= 3) lines[2] = orbitalSelectionLine(job.orbitalText, scale);
    fileio::writeFileAtomically(inFolder(folder, "for008b"), joined(lines));
  }
  std::vector<std::string> for009 = readLines(inFolder(folder, "for009"));
  // The first two lines of the template stay; the isovalue line replaces the rest.
  for009.resize(2);
  for009.push_back(job.isoText);
  fileio::writeFileAtomically(inFolder(folder, "for009b"), joined(for009));

  const std::vector<std::string> for010 = readLines(inFolder(folder, "for010"));
  std::vector<std::string> out;
  std::size_t i = 0;
  // Five head lines, the title second; then the body up to its "99" terminator.
  for (; i < for010.size() && i < 5; ++i) out.push_back(for010[i]);
  if (out.size() >= 2 && job.caption != "Cube Plot") {
    const std::string title = plotTitle(job.kind, job.orbitalText);
    if (!title.empty()) out[1] = title;
  }
  while (i < for010.size()) {
    out.push_back(for010[i]);
    if (for010[i++] == "99") break;
  }
  out.push_back(orientationLine(job.rotX, job.rotY, job.rotZ));
  out.push_back("01");
  fileio::writeFileAtomically(inFolder(folder, "for010b"), joined(out));
}

std::string ostrunParameterText(const IsosurfaceParameters& p) {
  // The same codes the surface program reads: contour, combination (map 1, subtract -1, sub 2 -2,
  // add 2), boundary.
  std::string head = p.contour ? "1" : "0";
  if (model::Trim(p.secondCube).empty() || p.combine.empty()) {
    head += " 0";
  } else if (p.combine == "map") {
    head += " 1";
  } else if (p.combine == "subtract") {
    head += " -1";
  } else if (p.combine == "sub 2") {
    head += " -2";
  } else if (p.combine == "add") {
    head += " 2";
  }
  head += p.boundary ? " 1" : " 0";
  std::vector<std::string> lines = {
      head,
      // The surface program reads the cubes as for017 and for017.2 and writes its scene to
      // temp.wrl.
      "for017",
      model::Trim(p.secondCube).empty() ? "" : "for017.2",
      "temp.wrl",
      rightField("###0.000", 0.7 * p.zoom, 10),
      rightField("#0.000", p.atomRadius, 10) + rightField("###0.0", p.stickWidth, 10),
      rightField("#0.00000", p.iso, 10),
      rightField("###0.000", p.transparency, 10),
      // Colours of the single-sign, positive and negative surfaces.
      "       0.7       0.7       0.7",
      "       0.1       0.1       1.0",
      "       1.0       0.1       0.1",
      p.absolute ? "1" : "0",
      model::AlignRight(p.minText, 10) + model::AlignRight(p.maxText, 10),
  };
  // The colour scale of a map, from red to blue.
  constexpr double kScale[13][3] = {{1.00, 0.00, 0.00}, {1.00, 0.50, 0.00}, {1.00, 0.75, 0.00},
                                    {1.00, 1.00, 0.00}, {0.75, 1.00, 0.00}, {0.50, 1.00, 0.00},
                                    {0.00, 1.00, 0.00}, {0.00, 1.00, 0.50}, {0.00, 1.00, 0.75},
                                    {0.00, 1.00, 1.00}, {0.00, 0.75, 1.00}, {0.00, 0.50, 1.00},
                                    {0.00, 0.00, 1.00}};
  for (const auto& rgb : kScale)
    lines.push_back(rightField("0.00", rgb[0], 10) + rightField("0.00", rgb[1], 10) +
                    rightField("0.00", rgb[2], 10));
  return joined(lines);
}

std::string ostrunElementText(const model::TRGB& textColour, const model::TRGB& bond) {
  const auto colour = [](int r, int g, int b) {
    std::string text;
    for (int c : {r, g, b}) {
      const std::string digits = std::to_string(std::clamp(c, 0, 255));
      // Colours as nine digits, three per channel, as the element file's fixed columns want.
      text += std::string(3 - digits.size(), '0') + digits;
    }
    return text;
  };
  const int count = std::clamp(model::nel, 1, model::kLastElementIndex + 1);
  // Row 0 (no element) is written too; the surface program skips it.
  std::vector<std::string> lines = {"    0 " + std::to_string(count)};
  for (int z = 0; z < count; ++z) {
    lines.push_back(
        model::AlignRight(std::to_string(z), 4) + model::AlignLeft(model::ElementSymbol[z], 4) +
        rightField("0.000", model::ElementRadius[z], 6) + "  " +
        colour(model::ElementRGB[1][z], model::ElementRGB[2][z], model::ElementRGB[3][z]) +
        std::string(11, ' ') + rightField("0.0000", model::ElementCovRadius[z], 7));
  }
  lines.push_back(colour(textColour.r, textColour.g, textColour.b));
  lines.push_back(colour(bond.r, bond.g, bond.b));
  return joined(lines);
}

std::vector<std::string> sceneHeadLines(const SceneHead& head) {
  std::vector<std::string> lines = {"@com " + head.fileName + " " + head.title +
                                    " isoval=" + head.isoText};
  if (head.contour) lines.push_back("@bs 0.4 0.4");
  if (head.surfaceStyle == "Mesh") lines.push_back("@moflag 1");
  if (head.surfaceStyle == "Solid") lines.push_back("@moflag 2");
  if (head.surfaceStyle == "Smooth") lines.push_back("@moflag 3");
  lines.push_back(std::string("@cubeedge ") + (head.boundary ? " 1" : " 0"));
  return lines;
}

void finishScene(const std::string& folder, const SceneHead& head) {
  std::vector<std::string> lines = sceneHeadLines(head);
  for (std::string& line : readLines(inFolder(folder, "quorva_temp.gld")))
    lines.push_back(std::move(line));
  const std::string scratch = inFolder(folder, "quorva_temp2.gld");
  fileio::writeFileAtomically(scratch, joined(lines));
  // Written beside and renamed over, so a viewer never reads a half-written scene.
  std::filesystem::rename(scratch, inFolder(folder, "quorva_temp.gld"));
}

std::span<const char* const> plotScratchFiles() {
  static constexpr const char* kFiles[] = {
      "for006",           "for008",          "for008alpha",     "for008beta",
      "for008b",          "for009",          "for009b",         "for010",
      "for010b",          "for013",          "for017",          "for017.2",
      "for022",           "for023",          "for024",          "calcomp.txt",
      "mo_preplot1.txt",  "atoms1.vrm",      "ostrun_prm.txt",  "ostrun_templog.txt",
      "quorva_temp.cube", "temp_cubman.bat", "temp_cubman.dat", "temp_cubman.log",
      "input_tmp.mgf"};
  return kFiles;
}

void removePlotScratchFiles(const std::string& folder, bool keepCube) {
  // What openCubegen and phicon read or leave besides the plot's own files.
  static constexpr const char* kCubeToolFiles[] = {"openCubegen_input.txt",
                                                   "openCubegen_errors.txt", "phicon_section.txt"};
  const auto remove = [&folder](const char* name) {
    std::error_code ignored;  // most of them exist only after some plots
    std::filesystem::remove(inFolder(folder, name), ignored);
  };
  for (const char* name : plotScratchFiles())
    if (!keepCube || std::string_view(name) != "quorva_temp.cube") remove(name);
  for (const char* name : kCubeToolFiles) remove(name);
}

std::vector<std::string> cubegenArguments(const std::string& cubekind,
                                          const std::string& orbitalFile, const std::string& cube,
                                          const std::string& points) {
  // The first argument, 0, leaves the processor count to cubegen.
  // "H": a formatted cube with its header, as the plot reads it.
  return {"0", cubekind, orbitalFile, cube, points, "H"};
}

std::string cubegenCommandLine(const std::vector<std::string>& arguments) {
  std::string line = "cubegen";
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    // Only the two file names can hold blanks.
    const bool quoted = i == 2 || i == 3;
    line += quoted ? " \"" + arguments[i] + "\"" : " " + arguments[i];
  }
  return line;
}

}  // namespace orbitals
