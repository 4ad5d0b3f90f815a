#include "analysis/spectra/mosf.h"

#include <cctype>
#include <filesystem>
#include <vector>

#include "analysis/spectra/uvvis_spectrum.h"
#include "model/file_error.h"
#include "model/file_reader.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/paths.h"

namespace spectra {

namespace fs = std::filesystem;

namespace {

double field(const std::string& path, int lineNumber, const std::string& line, std::size_t first,
             std::size_t count, const char* what) {
  const std::string text = line.size() > first ? line.substr(first, count) : std::string();
  try {
    return model::StrToFloatDot(text);
  } catch (const model::ConvertError&) {
    throw model::ParseError::expected(path, lineNumber, what, "'" + text + "'");
  }
}

// Windows names match without regard to case, and MOSF was a Windows program.
bool matches(const std::string& name, const std::string& pattern) {
  const auto lower = [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  };
  // Greedy '*' matching that backtracks only to the last star: no recursion, no exponential
  // blow-up.
  std::size_t n = 0, p = 0, star = std::string::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (p < pattern.size() && lower(pattern[p]) == lower(name[n])) {
      ++p, ++n;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

MosfTable readMosfTable(const std::string& path) {
  model::TFileReader reader(path);
  MosfTable table;
  std::vector<double> lambdas, strengths;
  bool inTable = false;
  std::string line;
  while (reader.line_input(line)) {
    if (line.find("Transition energy") != std::string::npos) {
      // Three lines of column headings follow the title line.
      for (int i = 0; i < 3 && reader.line_input(line); ++i) {
      }
      inTable = true;
    }
    // A rule closes the table.
    if (inTable && line.find("---------------------") != std::string::npos) break;
    if (!inTable) continue;
    // A row blank in its first six columns holds no transition.
    if (line.substr(0, 6).find_first_not_of(' ') == std::string::npos) continue;
    // The store holds no more transitions; the caller reports the rest as cut off.
    if (static_cast<int>(lambdas.size()) == kMaxTransitions) {
      table.truncated = true;
      break;
    }
    const int at = reader.lineNumber();
    // Fixed columns of MOSF's table, counted from 0 here.
    lambdas.push_back(field(path, at, line, 29, 9, "a wavelength in columns 30-38"));
    strengths.push_back(field(path, at, line, 39, 11, "an oscillator strength in columns 40-50"));
    table.memo +=
        uvPeakLine(static_cast<int>(lambdas.size()), lambdas.back(), strengths.back(), false) +
        "\r\n";
  }
  table.count = static_cast<int>(lambdas.size());
  for (std::size_t k = 0; k < lambdas.size(); ++k)
    table.transitions.push_back({lambdas[k], strengths[k]});
  return table;
}

std::string mosfTruncatedMessage(const std::string& path) {
  return path + " holds more than " + std::to_string(kMaxTransitions) +
         " transitions: only the first " + std::to_string(kMaxTransitions) + " are shown";
}

std::string mosfRunFolder(const std::string& input) {
  return input + "_temp";
}

void prepareMosfRunFolder(const std::string& folder) {
  const fs::path dir = fs::absolute(folder);
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) throw model::FileError(dir.string(), "create folder", ec.message());
  // symlink_status, so a link planted in the folder's place is refused rather than followed.
  if (!fs::is_directory(fs::symlink_status(dir)))
    throw model::FileError(dir.string(), "use as run folder", "not a folder");
  // What an earlier run left: MOPAC's scratch and result files would otherwise be read as this
  // run's.
  static const char* const kOldFiles[] = {"for*",  "mopac*.tmp", "tmp.*", "geolog.dat", "Shutdown",
                                          "*.dat", "*.arc",      "*.out", "*.mut",      "*.den",
                                          "*.syb", "*.end",      "*.gpt", "*.oms",      "*.xjs"};
  for (const char* pattern : kOldFiles) {
    // The names are gathered first: removing entries while iterating the folder is unspecified.
    std::vector<fs::path> doomed;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec))
      if (!entry.is_directory() && matches(entry.path().filename().string(), pattern))
        doomed.push_back(dir / entry.path().filename());
    for (const fs::path& p : doomed) fs::remove(p, ec);
  }
}

}  // namespace spectra
