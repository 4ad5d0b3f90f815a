#include "model/recent_files.h"

namespace model {

std::string RecentFileCaptionPrefix(int i) {
  if (i >= 1 && i <= 9) return "&" + std::to_string(i) + " ";
  if (i == 10) return "1&0 ";
  return std::to_string(i) + " ";
}

}  // namespace model
