// Naming of the point group from the elements that PointGroupAnalysis found.
#include <algorithm>
#include <ostream>

#include "tools/pointgroup/point_group_analysis.h"
#include "tools/pointgroup/text_routines.h"

namespace pointgroup {
namespace {

bool hasAxes(const std::vector<int>& orders, int order, int count) {
  return std::count(orders.begin(), orders.end(), order) >= count;
}

}  // namespace

bool PointGroupAnalysis::HasProperAxes(int order, int count) const {
  return hasAxes(m_properOrders, order, count);
}

bool PointGroupAnalysis::HasImproperAxes(int order, int count) const {
  return hasAxes(m_improperOrders, order, count);
}

void PointGroupAnalysis::PrintTrace(const std::string& text) {
  if (!m_trace) return;
  *m_trace << text << '\n';
  m_trace->flush();
}

std::string PointGroupAnalysis::NamePointGroup() {
  m_symbol = chooseSymbol();
  PrintTrace(m_symbol);
  return m_symbol;
}

// Every branch returns a freshly built string: GCC 12 at -O3 warns falsely when a string
// is assigned a literal here.
std::string PointGroupAnalysis::chooseSymbol() {
  const bool mirror = !m_mirrorNormals.empty();
  const bool proper = !m_properAxes.empty();
  const bool improper = !m_improperAxes.empty();
  auto withOrder = [](const char* letter, int order, const char* suffix) {
    std::string symbol(letter);
    symbol += FormatInteger(order);
    symbol += suffix;
    return symbol;
  };
  if (m_atoms.empty()) return "none";
  if (m_linear) return m_horizontalMirror ? "Dooh" : "Coov";
  // The cubic and icosahedral groups are told apart by how many axes of each order they have.
  if (HasProperAxes(2, 15) && HasProperAxes(3, 10) && HasProperAxes(5, 6) &&
      HasImproperAxes(6, 10) && HasImproperAxes(10, 6) && mirror && m_inversion)
    return "Ih";
  if (HasProperAxes(2, 9) && HasProperAxes(3, 4) && HasProperAxes(4, 3) && HasImproperAxes(4, 3) &&
      HasImproperAxes(6, 4) && mirror && m_horizontalMirror)
    return "Oh";
  if (HasProperAxes(2, 3) && HasProperAxes(3, 4) && HasImproperAxes(4, 3) && mirror) return "Td";
  if (HasProperAxes(2, 3) && HasProperAxes(3, 4) && HasImproperAxes(6, 4) && mirror &&
      m_horizontalMirror && m_inversion)
    return "Th";
  // A C2 across the principal axis makes a dihedral group: h with a horizontal mirror, d with
  // vertical mirrors only.
  if (proper && m_perpendicularC2) {
    PrintTrace(" HorizontalC2");
    if (mirror) PrintTrace(" Mirror");
    if (mirror && m_horizontalMirror) PrintTrace("  HorizontalMirror");
    return withOrder("D", m_maxProperOrder, mirror ? (m_horizontalMirror ? "h" : "d") : "");
  }
  // Axes without any mirror, and an improper axis among them: S2n, named by its improper order.
  if (proper && improper && !mirror) return withOrder("S", m_maxImproperOrder, "");
  if (proper)
    return withOrder("C", m_maxProperOrder, mirror ? (m_horizontalMirror ? "h" : "v") : "");
  if (mirror) return "Cs";
  if (m_inversion) return "Ci";
  return "C1";
}

}  // namespace pointgroup
