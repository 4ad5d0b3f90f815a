/*
 * Hands out one shared keyword record by reference.
 */
#include "engines/md/amber/forms/amber_record.h"

namespace amber {

AmberKeywords& amberKeywords() {
  // Built with its defaults on the first call, kept until exit.
  static AmberKeywords keywords;
  return keywords;
}

}  // namespace amber
