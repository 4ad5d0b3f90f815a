/*
 * Holds the process's one set of program paths and looks up its fields by name.
 */
#include "fileio/forms/program_paths_in_use.h"

#include <stdexcept>

namespace model {

ProgramPaths ProgramPathsInUse;

}  // namespace model

namespace fileio {

std::string& programPathInUse(const std::string& key) {
  const model::ProgramPathEntry* entry = model::FindProgramPathByName(key);
  if (!entry) throw std::out_of_range("the settings have no program path \"" + key + "\"");
  // The entry's member pointer selects the field, so assigning through the result changes the
  // shared set.
  return model::ProgramPathsInUse.*(entry->field);
}

}  // namespace fileio
