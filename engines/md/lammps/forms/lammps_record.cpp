/*
 * Shares one settings record by reference, built on first use.
 */
#include "engines/md/lammps/forms/lammps_record.h"

namespace lammps {

LammpsKeywords& lammpsKeywords() {
  static LammpsKeywords keywords;
  return keywords;
}

}  // namespace lammps
