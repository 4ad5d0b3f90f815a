#include "fileio/atomic_file.h"

#include "model/line_ends.h"

namespace fileio {

void writeFileAtomically(const std::string& path, const std::string& content, int mode) {
  model::WriteFileReplacing(path, content, mode);
}

}  // namespace fileio
