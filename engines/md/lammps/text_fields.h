// The blank-separated fields of a LAMMPS file line, as views into it: the store's splitter
// under the name the LAMMPS code uses.
#pragma once

#include <string_view>
#include <vector>

#include "model/field_views.h"

namespace lammps {

// Fields separated by runs of blanks and tabs; with commas also by commas (the dump's token
// reader takes either).
inline std::vector<std::string_view> splitFields(std::string_view s, bool commas = false) {
  return model::splitFieldViews(s, commas);
}

}  // namespace lammps
