// The parts files (substituent groups, ".xjy") of the program folder, as a list for the group
// choosers.
#pragma once

#include <string>
#include <vector>

namespace model {

// The folder of the extra fragment collection of the program folder `appPath` (with its
// trailing separator): appPath + "ferrunel/fragments".
std::string fragmentFolder(const std::string& appPath);

// Replaces the list's entries by the upper-cased base names of the program folder's files
// appPath + "*.xjy", sorted, preceded by "_FERRUNEL" when its fragment folder exists. Returns
// the number of entries.
int ListPartsFiles(std::vector<std::string>& list, const std::string& appPath);

}  // namespace model
