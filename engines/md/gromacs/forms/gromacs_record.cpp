/*
 * Keeps one keyword record, built on first use and shared by its callers.
 */
#include "engines/md/gromacs/forms/gromacs_record.h"

namespace gromacs {

GromacsKeywords& gromacsKeywords() {
  static GromacsKeywords keywords;
  return keywords;
}

std::string GetGroExeSuffix() {
  return gromacsKeywords().GetGroExeSuffix();
}

}  // namespace gromacs
