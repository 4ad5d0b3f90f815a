/*
 * Built on the first call; later calls return the same object.
 */
#include "engines/solid/forms/qe_keywords_record.h"

namespace solid {

QEKeywords& qeKeywords() {
  static QEKeywords keywords;
  return keywords;
}

}  // namespace solid
