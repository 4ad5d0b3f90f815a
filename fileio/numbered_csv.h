// The numbered outputs handed to a spreadsheet or an editor: temp1.csv ... temp30.csv (and
// temp1.txt ... for the output search), each a new file that never replaces an older one.
#pragma once

#include <filesystem>
#include <string>

namespace fileio {

// Creates the first of temp1 ... temp30 + `extension` (".csv", ".txt") in `folder` that does
// not exist yet, empty, and returns its path. Throws std::runtime_error naming the folder, and
// the system's reason when a name could not be made for another cause than being taken
// ("No space left on device", "Permission denied").
std::filesystem::path claimNumberedFile(const std::filesystem::path& folder,
                                        const std::string& extension);

// Writes the CSV to a new numbered file (claimNumberedFile, ".csv") and returns its path. A
// write or close that fails removes the file and throws std::runtime_error naming it and why.
std::string writeNumberedCsv(const std::string& folder, const std::string& text);

}  // namespace fileio
