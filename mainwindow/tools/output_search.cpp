#include "mainwindow/tools/output_search.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "fileio/numbered_csv.h"
#include "model/number_text.h"
#include "model/run_time_text.h"
#include "model/text_tokens.h"
#include "platform/file_masks.h"

namespace fs = std::filesystem;

namespace mainwindow::tools {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::runtime_error fileError(const fs::path& path, int error) {
  return std::runtime_error(path.string() + ": " + std::strerror(error));
}

}  // namespace

std::string FormatFoundLine(const std::string& fileName, int lineNumber, const std::string& line,
                            bool csv, bool decimalComma) {
  if (!csv) return fileName + ":" + line;
  // A spreadsheet with decimal commas reads ";" as its separator.
  const char* separator = decimalComma ? ";" : ",";
  std::string out = fileName + separator + std::to_string(lineNumber);
  std::string rest = line, token;
  // One cell per blank-separated word, so the numbers of the line fall into columns.
  while (!model::Trim(rest).empty()) {
    model::CutToken(rest, token);
    if (decimalComma && model::IsDecimalNumber(token)) {
      for (char& c : token)
        if (c == '.') c = ',';
    }
    out += separator + token;
  }
  return out;
}

fs::path CreateSearchOutput(const fs::path& folder, bool csv) {
  return fileio::claimNumberedFile(folder, csv ? ".csv" : ".txt");
}

fs::path RunOutputSearch(const std::string& pattern, const std::string& word, bool csv,
                         bool decimalComma) {
  if (word.empty()) return {};
  const fs::path given(pattern);
  const fs::path folder = given.has_parent_path() ? given.parent_path() : fs::path(".");
  const fs::path output = CreateSearchOutput(folder, csv);
  try {
    // Opened again for the writing: the empty file was created only to claim the name.
    File out{std::fopen(output.c_str(), "wb")};
    if (!out) throw fileError(output, errno);
    std::vector<fs::path> inputs;
    if (platform::hasWildcards(given.filename().string())) {
      inputs = platform::listMatching(folder, given.filename().string());
    } else if (fs::is_regular_file(given)) {
      inputs.push_back(given);
    }
    std::string line;
    for (const fs::path& input : inputs) {
      // Our own output matches "temp*.csv" as well; it is not one of the outputs searched.
      if (fs::equivalent(input, output)) continue;
      std::ifstream in(input, std::ios::binary);
      if (!in) throw fileError(input, errno);
      const std::string name = input.filename().string();
      int number = 0;
      while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find(word) == std::string::npos) continue;
        const std::string found = FormatFoundLine(name, number, line, csv, decimalComma) + "\r\n";
        if (std::fwrite(found.data(), 1, found.size(), out.get()) != found.size())
          throw fileError(output, errno);
      }
      if (in.bad()) throw fileError(input, errno);
    }
    if (std::fflush(out.get()) != 0) throw fileError(output, errno);
  } catch (...) {
    // Half a result is worse than none: the output goes when anything fails.
    std::error_code ec;
    fs::remove(output, ec);
    throw;
  }
  return output;
}

}  // namespace mainwindow::tools
