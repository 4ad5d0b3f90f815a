/*
 * Classifies a keyword text by the engine table row that takes it.
 */
#include "fileio/input_type.h"

#include "fileio/engine_table.h"

namespace fileio {

std::string DetectInputType(const std::string& keywordText) {
  return Engines().inputEngine(keywordText).id;
}

}  // namespace fileio
