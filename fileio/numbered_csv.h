// The numbered CSV exports the plot windows hand to a spreadsheet: temp1.csv ... temp30.csv.
#pragma once

#include <string>

namespace fileio {

// Writes the CSV to the first of temp1.csv ... temp30.csv in `folder` that does not exist yet
// and returns its path. Throws std::runtime_error naming the folder when none can be made.
std::string writeNumberedCsv(const std::string& folder, const std::string& text);

}  // namespace fileio
