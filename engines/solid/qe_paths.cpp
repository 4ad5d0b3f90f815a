// Where a Quantum ESPRESSO run keeps things: pseudopotentials, output folders and prefixes.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>

#include "engines/solid/qe.h"
#include "fileio/central_io.h"
#include "model/paths.h"
#include "model/replacing_file.h"
#include "model/settings_location.h"

namespace solid {

namespace fs = std::filesystem;

namespace {

bool isFolder(const std::string& path) {
  std::error_code error;
  return !path.empty() && fs::is_directory(path, error);
}

[[nodiscard]] bool loadLines(const std::string& file, std::vector<std::string>& lines) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    // A file saved on Windows keeps a CR before each newline.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return true;
}

// The text between the last two quote characters (single or double) of the line.
std::string lastQuoted(const std::string& line) {
  // The first .* is greedy, so the pair found is the last on the line.
  static const std::regex quoted("^.*[\"'](.*)[\"'].*$");
  std::smatch m;
  if (std::regex_match(line, m, quoted)) return m[1];
  return line;
}

std::string lastQuotedOf(const std::vector<std::string>& lines, const std::regex& key) {
  std::string result;
  bool found = false;
  for (const std::string& line : lines) {
    if (std::regex_search(line, key)) {
      // The last assignment wins, as in a Fortran namelist read.
      result = lastQuoted(line);
      found = true;
    }
  }
  return found ? result : std::string();
}

}  // namespace

namespace {

// One line: the folder. Beside the working settings, in the user's folder.
std::string chosenPseudoFile() {
  const std::string folder = model::userConfigFolder();
  return folder.empty() ? std::string() : folder + "/qe_pseudo_dir.txt";
}

}  // namespace

std::string TQE::ChosenPseudoDir() {
  const std::string file = chosenPseudoFile();
  std::ifstream in(file);
  std::string folder;
  if (!file.empty() && in) std::getline(in, folder);
  return folder;
}

void TQE::SetPseudoDir(const std::string& folder) {
  const std::string file = chosenPseudoFile();
  if (file.empty())
    throw std::runtime_error("no settings folder: neither HOME nor XDG_CONFIG_HOME is set");
  std::error_code ec;
  fs::create_directories(fs::path(file).parent_path(), ec);
  model::WriteFileReplacing(file, folder + '\n');
}

std::string TQE::GetPseudoDir(const std::string& pwProgram) {
  // The user's own choice first, while it is there.
  if (const std::string chosen = ChosenPseudoDir(); !chosen.empty() && isFolder(chosen))
    return chosen;
  std::string pw = pwProgram;
  if (pw.empty() || !model::FileExists(pw)) {
    const char* path = std::getenv("PATH");
    pw = model::FindFileInPathList(path ? path : "", "pw.x");
  }
  if (pw.empty()) return "";
  // pw.x sits in <install>/bin, so the install folder is two levels up.
  const fs::path install = fs::path(pw).parent_path().parent_path();
  const std::string beside = (install / "pseudo").string();
  // Debian's quantum-espresso-data installs beside the binaries' share folder, and pw.x
  // itself looks at ESPRESSO_PSEUDO; the first folder that exists wins.
  if (isFolder(beside)) return beside;
  if (const char* env = std::getenv("ESPRESSO_PSEUDO"); env && isFolder(env)) return env;
  const std::string shared = (install / "share" / "espresso" / "pseudo").string();
  if (isFolder(shared)) return shared;
  return beside;
}

std::string TQE::GetPrefixFromOutputDirectory(const std::string& folder, const QENote& note) {
  if (!isFolder(folder)) return "";
  std::string prefix;
  std::error_code error;
  std::vector<fs::path> subfolders;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.is_directory(error)) subfolders.push_back(entry.path());
  }
  std::sort(subfolders.begin(), subfolders.end());
  for (const fs::path& sub : subfolders) {
    // pw.x 6 writes only data-file-schema.xml; older releases data-file.xml.
    const bool holds = fs::is_regular_file(sub / "data-file.xml", error) ||
                       fs::is_regular_file(sub / "data-file-schema.xml", error);
    if (!holds) continue;
    if (!prefix.empty()) {
      tell(note, "WARNING: found multiple data-file.xml in " + folder +
                     ". Output directory to be specified must contain only one .save "
                     "directory.");
      return "";
    }
    prefix = sub.filename().string();
    // pw.x keeps its data in <outdir>/<prefix>.save.
    if (prefix.size() > 5 && prefix.ends_with(".save")) prefix.resize(prefix.size() - 5);
  }
  return prefix;
}

bool TQE::IsValidQEOutputDir(const std::string& folder, const QENote& note) {
  if (GetPrefixFromOutputDirectory(folder, note).empty()) {
    tell(note,
         "ERROR: Invalid QE output directory. data-file.xml was not found.  See the log (pwout) "
         "file and check whether your job was normally finished.");
    return false;
  }
  return true;
}

std::string TQE::GetPrefixFromInputFile(const std::string& file, const QENote& note) {
  std::vector<std::string> lines;
  if (!loadLines(file, lines)) {
    tell(note, "ERROR: failed to load " + file);
    return "";
  }
  static const std::regex key("^ *prefix *= *");
  return lastQuotedOf(lines, key);
}

std::string TQE::GetOutdirFromFile(const std::string& file, const QENote& note) {
  if (!model::FileExists(file)) return "";
  std::vector<std::string> lines;
  if (!loadLines(file, lines)) {
    tell(note, "ERROR: failed to open " + file);
    return "";
  }
  static const std::regex key("^ *outdir *=");
  bool found = false;
  // Asked apart from its value, so a missing outdir is told from an empty one.
  for (const std::string& line : lines) found = found || std::regex_search(line, key);
  if (!found) {
    tell(note, "ERROR: outdir was not properly obtained from " + file);
    return "";
  }
  const std::string text = lastQuotedOf(lines, key);
  std::error_code error;
  // pw.x takes a relative outdir from the folder it runs in: the current folder first, then the
  // input's.
  if (isFolder(text)) {
    const std::string joined = (fs::current_path(error) / text).string();
    return fs::path(text).is_relative() && isFolder(joined) ? joined : text;
  }
  const std::string besideInput = (fs::path(file).parent_path() / text).string();
  return isFolder(besideInput) ? besideInput : text;
}

std::string TQE::GetDefaultOutdirForPostProcess(const std::string& file, const QENote& note) {
  const fs::path folder = fs::path(file).parent_path();
  std::string result;
  if (fileio::HasPrimaryExtension("qe-input", file)) {
    result = GetOutdirFromFile(file, note);
    if (!isFolder(result)) {
      const std::string beside = (folder / result).string();
      result = !result.empty() && isFolder(beside) ? beside : "";
    }
  }
  // Runs started from this program write into <name>_qe_data beside their input.
  if (result.empty()) result = (folder / (model::GetBaseName(file) + "_qe_data")).string();
  return result;
}

bool TQE::CheckMainWindowHasPwinKeywords(const std::string& text) {
  return text.find("&control") != std::string::npos && text.find("&system") != std::string::npos;
}

}  // namespace solid
