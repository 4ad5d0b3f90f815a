#include "model/program_paths_in_use.h"

namespace model {

ProgramPaths ProgramPathsInUse;

}  // namespace model
