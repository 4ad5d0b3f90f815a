// The output search: the lines of engine outputs that hold a keyword, gathered into one
// CSV or text file.
#pragma once

#include <filesystem>
#include <string>

namespace mainwindow::tools {

// One found line. CSV: file name, line number and the tokens of the trimmed line (cut at
// blanks and commas), joined by ";" with numbers in decimal-comma form when `decimalComma`,
// else by ","; text: file name, ":" and the line as read.
std::string FormatFoundLine(const std::string& fileName, int lineNumber, const std::string& line,
                            bool csv, bool decimalComma);

// Creates the first of temp1 .. temp30 (".csv" or ".txt") in `folder` that does not exist yet,
// never opening an existing file, by the numbering every numbered output shares
// (fileio::claimNumberedFile); throws std::runtime_error naming the folder and the reason when
// all exist or none can be made.
std::filesystem::path CreateSearchOutput(const std::filesystem::path& folder, bool csv);

// Searches every file matching `pattern` (a path whose file name may hold '*' and '?') for
// lines holding `word` (case-sensitive) and writes the found lines, numbered from 1, into a
// new output file of the pattern's folder (CreateSearchOutput). Returns the output's path;
// empty, with nothing written, when `word` is empty. An input that cannot be read throws
// std::runtime_error naming it; the partial output is then removed.
std::filesystem::path RunOutputSearch(const std::string& pattern, const std::string& word, bool csv,
                                      bool decimalComma);

}  // namespace mainwindow::tools
