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
  const bool mirror = !m_mirrorNormals.empty();
  const bool proper = !m_properAxes.empty();
  const bool improper = !m_improperAxes.empty();
  const std::string n = FormatInteger(m_maxProperOrder);
  std::string symbol;
  if (m_atoms.empty()) {
    symbol = "none";
  } else if (m_linear) {
    symbol = m_horizontalMirror ? "Dooh" : "Coov";
  } else if (HasProperAxes(2, 15) && HasProperAxes(3, 10) && HasProperAxes(5, 6) &&
             HasImproperAxes(6, 10) && HasImproperAxes(10, 6) && mirror && m_inversion) {
    symbol = "Ih";
  } else if (HasProperAxes(2, 9) && HasProperAxes(3, 4) && HasProperAxes(4, 3) &&
             HasImproperAxes(4, 3) && HasImproperAxes(6, 4) && mirror && m_horizontalMirror) {
    symbol = "Oh";
  } else if (HasProperAxes(2, 3) && HasProperAxes(3, 4) && HasImproperAxes(4, 3) && mirror) {
    symbol = "Td";
  } else if (HasProperAxes(2, 3) && HasProperAxes(3, 4) && HasImproperAxes(6, 4) && mirror &&
             m_horizontalMirror && m_inversion) {
    symbol = "Th";
  } else if (proper && m_perpendicularC2) {
    PrintTrace(" HorizontalC2");
    if (mirror) PrintTrace(" Mirror");
    if (mirror && m_horizontalMirror) PrintTrace("  HorizontalMirror");
    symbol = "D" + n + (mirror ? (m_horizontalMirror ? "h" : "d") : "");
  } else if (proper && improper && !mirror) {
    symbol = "S" + FormatInteger(m_maxImproperOrder);
  } else if (proper) {
    symbol = "C" + n + (mirror ? (m_horizontalMirror ? "h" : "v") : "");
  } else if (mirror) {
    symbol = "Cs";
  } else if (m_inversion) {
    symbol = "Ci";
  } else {
    symbol = "C1";
  }
  m_symbol = symbol;
  PrintTrace(symbol);
  return symbol;
}

}  // namespace pointgroup
