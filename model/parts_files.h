// The parts files (substituent groups, ".xjy") of the program folder, as a list for the group
// choosers.
#pragma once

#include <string>
#include <vector>

namespace model {

// The folder of the extra fragment collection: AppPath + "ferrunel/fragments".
std::string fragmentFolder();

// Replaces the list's entries by the upper-cased base names of the files matching the mask
// (a folder may lead it, as for ListFiles), sorted, preceded by "_FERRUNEL" when the fragment
// folder exists. Returns the number of entries.
int ListPartsFiles(std::vector<std::string>& list, const std::string& mask);

}  // namespace model
