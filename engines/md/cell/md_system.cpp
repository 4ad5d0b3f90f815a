#include "engines/md/cell/md_system.h"

#include <cctype>
#include <cmath>

namespace md {

namespace {

// |p / q| <= 1e-10, written so that q = 0 fails rather than dividing.
bool negligible(double p, double q) {
  return std::fabs(p) <= 1e-10 * std::fabs(q) && q != 0.0;
}

}  // namespace

bool sameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

void addDistinctLabel(std::vector<std::string>& list, const std::string& text) {
  for (const std::string& s : list)
    if (sameIgnoringCase(s, text)) return;
  list.push_back(text);
}

std::vector<std::string> atomTypeList(const MdSystem& system) {
  std::vector<std::string> list;
  for (const MdAtom& a : system.atoms) addDistinctLabel(list, a.symbol);
  return list;
}

bool isCuboidCell(const model::TVector3& a, const model::TVector3& b, const model::TVector3& c) {
  if (a.Norm2() == 0.0 || b.Norm2() == 0.0 || c.Norm2() == 0.0) return false;
  return negligible(a.y, a.x) && negligible(a.z, a.x) && negligible(b.x, b.y) &&
         negligible(b.z, b.y) && negligible(c.x, c.z) && negligible(c.y, c.z);
}

bool isTiltCell(const model::TVector3& a, const model::TVector3& b, const model::TVector3& c) {
  if (a.Norm2() == 0.0 || b.Norm2() == 0.0 || c.Norm2() == 0.0) return false;
  // Each off-axis part is judged against its vector's main one, so the test holds at any size.
  return negligible(a.y, a.x) && negligible(a.z, a.x) && negligible(b.z, b.y);
}

}  // namespace md
