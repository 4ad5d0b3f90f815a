// The post-processing programs of the band-structure window (bands.x, dos.x, pp.x and
// average.x), the joined ESM files, and the Grace picture of a graph.
#include <exception>
#include <filesystem>
#include <regex>
#include <stdexcept>

#include "engines/solid/qe.h"
#include "engines/solid/qe_keywords.h"
#include "engines/solid/qe_post.h"
#include "fileio/atomic_file.h"
#include "model/file_reader.h"
#include "model/line_ends.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/run_time_text.h"

namespace solid {

namespace fs = std::filesystem;

namespace {

std::string joined(const std::string& dir, const std::string& name) {
  return (fs::path(dir) / name).string();
}

// Runs the program in dir; throws "ERROR: failed to execute <name>" when it cannot.
void run(const std::string& name, const std::vector<std::string>& args, const std::string& dir,
         const std::string& input, const std::string& log, const std::string& qePath) {
  try {
    (void)RunLogged(QEPostProgram(name, qePath), args, dir, input, log);
  } catch (const std::exception&) {
    throw std::runtime_error("ERROR: failed to execute " + name);
  }
}

bool mayOverwrite(const std::string& path) {
  if (!model::FileExists(path)) return true;
  const QEPostHooks& hooks = qePostHooks();
  return hooks.confirmOverwrite && hooks.confirmOverwrite(path);
}

void mustExist(const std::string& path) {
  if (!model::FileExists(path)) throw std::runtime_error("ERROR: failed to create " + path);
}

// bands.x and dos.x: the input through the keyword dialog's writer, the program, its data.
void runBandsOrDos(const std::string& dir, const std::string& kind, const std::string& program,
                   const std::string& qePath) {
  const std::string input = joined(dir, kind + ".in"), log = joined(dir, kind + ".log"),
                    data = joined(dir, kind + ".dat");
  // The folder was checked when it was chosen, so a second warning here would only repeat it.
  const std::string prefix = TQE::GetPrefixFromOutputDirectory(dir, {});
  if (kind == "bands")
    QEKeywords::MakeInputFileBands(input, dir, data, prefix);
  else
    QEKeywords::MakeInputFileDos(input, dir, data, prefix);
  // A data file left from an earlier run must not pass for this run's.
  std::error_code ec;
  fs::remove(data, ec);
  run(program, {"-in", input}, dir, "", log, qePath);
  mustExist(data);
}

}  // namespace

void SaveProgramInput(const std::vector<std::string>& lines, const std::string& path) {
  try {
    model::WriteStringListLf(lines, path);
  } catch (const std::exception&) {
    std::throw_with_nested(std::runtime_error("ERROR: failed to save " + path));
  }
}

void RunBands(const std::string& dir, const std::string& qePath) {
  runBandsOrDos(dir, "bands", "bands.x", qePath);
}

void RunDos(const std::string& dir, const std::string& qePath) {
  runBandsOrDos(dir, "dos", "dos.x", qePath);
}

bool RunPP(const std::string& dir, int outputFormat, const std::string& qePath) {
  const std::string input = joined(dir, "3dpot.ppin"), log = joined(dir, "3dpot.log"),
                    plot = joined(dir, "3dpot.d"), cube = joined(dir, "3dpot.cube");
  if (!mayOverwrite(plot)) return false;
  // plot_num 11 is the bare plus Hartree potential, the one average.x averages; iflag 3 a 3D
  // plot; output_format 6 a Gaussian cube.
  std::vector<std::string> lines = {
      "&inputpp",
      "  prefix = '" + TQE::GetPrefixFromOutputDirectory(dir, {}) + "',",
      "  outdir = '" + dir + "',",
      "  filplot= '" + plot + "',",
      "  plot_num = 11",
      "/",
      "&plot",
      "  iflag = 3,",
      "  output_format=" + std::to_string(outputFormat) + ","};
  if (outputFormat == 6) lines.push_back("  fileout= '" + cube + "',");
  lines.push_back("/");
  SaveProgramInput(lines, input);
  run("pp.x", {"-in", input}, dir, "", log, qePath);
  mustExist(plot);
  return true;
}

bool RunAverage(const std::string& dir, const std::string& qePath) {
  const std::string input = joined(dir, "avepot.avein"), log = joined(dir, "avepot.log"),
                    potential = joined(dir, "potential.dat"), avg = joined(dir, "avg.dat");
  if (!mayOverwrite(potential)) return false;
  // average.x reads: the number of files, the file, its weight, the points of the line (1440),
  // the axis (3, z) and the window of the macroscopic average (4.8 bohr).
  SaveProgramInput({"1", joined(dir, "3dpot.d"), "1.0", "1440", "3", "4.8"}, input);
  // average.x writes avg.dat into its working folder; one left from an earlier run must not
  // pass for this run's.
  std::error_code ec;
  fs::remove(avg, ec);
  run("average.x", {}, dir, input, log, qePath);
  mustExist(log);
  MakePotentialFile(log, avg, potential);
  return true;
}

void MakePotentialFile(const std::string& log, const std::string& avg,
                       const std::string& potential) {
  // Only lines of three numbers are data: z, the planar and the macroscopic average.
  static const std::regex data("^[\\-0-9\\.]+ +[\\-0-9\\.]+ +[\\-0-9\\.]+$");
  const auto dataLines = [](const std::string& file, std::vector<std::string>& out) {
    std::vector<std::string> read;
    try {
      read = model::TFileReader(file).GetStringList();
    } catch (const std::exception&) {
      throw std::runtime_error("ERROR: failed to read " + file);
    }
    for (const std::string& line : read) {
      if (std::regex_match(model::Trim(line), data)) out.push_back(line);
    }
  };
  std::vector<std::string> lines;
  dataLines(log, lines);
  // Some releases of average.x print the data into the log, others write it to avg.dat.
  if (lines.empty() && model::FileExists(avg)) dataLines(avg, lines);
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  try {
    fileio::writeFileAtomically(potential, text);
  } catch (const std::exception&) {
    throw std::runtime_error("ERROR: failed to save " + potential);
  }
  mustExist(potential);
}

void JoinESM1Files(const std::string& first, const std::string& second, const std::string& output) {
  std::vector<std::string> a, b;
  for (const auto& [file, lines] : {std::pair{&first, &a}, std::pair{&second, &b}}) {
    try {
      *lines = model::TFileReader(*file).GetStringList();
    } catch (const std::exception&) {
      throw std::runtime_error("ERROR: failed to load " + *file);
    }
  }
  if (a.size() != b.size()) {
    throw std::runtime_error("ERROR: # of meshes in " + first + " and " + second +
                             " must be the same.");
  }
  std::string text;
  // Line 0 of each file is a header.
  for (std::size_t i = 1; i < a.size(); ++i) text += a[i] + " " + b[i] + "\r\n";
  try {
    fileio::writeFileAtomically(output, text);
  } catch (const std::exception&) {
    throw std::runtime_error("ERROR: failed to save " + output);
  }
}

void DrawGraceGraph(const std::string& grace, const std::string& png, int width, int height,
                    double xmin, double ymin, double xmax, double ymax, const QENote& note) {
  std::error_code ec;
  // A picture left from an earlier graph must not pass for this one.
  fs::remove(png, ec);
  const std::string folder = fs::path(grace).parent_path().string();
  try {
    // -nxy reads every column after the first as a curve; -world sets the axis ranges.
    (void)RunLogged("gracebat",
                    {"-nxy", grace, "-hdevice", "PNG", "-printfile", png, "-world",
                     model::FormatDot("%f", {xmin}), model::FormatDot("%f", {ymin}),
                     model::FormatDot("%f", {xmax}), model::FormatDot("%f", {ymax})},
                    folder, "", joined(folder.empty() ? "." : folder, "xmgrace.out"), 60000);
  } catch (const std::exception&) {
    tell(note, "ERROR: failed to execute gracebat.");
    return;
  }
  if (!model::FileExists(png)) {
    tell(note, "ERROR: " + png + " not found.");
    return;
  }
  try {
    (void)RunLogged("mogrify",
                    {"-resize", std::to_string(width) + "x" + std::to_string(height), png}, folder,
                    "", "/dev/null", 60000);
  } catch (const std::exception&) {
    tell(note, "ERROR: failed to execute mogrify.");
  }
}

}  // namespace solid
