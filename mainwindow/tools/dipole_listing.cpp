#include "mainwindow/tools/dipole_listing.h"

#include <algorithm>

#include "model/molecule_store.h"
#include "model/number_text.h"

namespace mainwindow::tools {
namespace {

// The store holds at most this many transition dipoles, whatever the count says.
constexpr int kTransDipoleCapacity = 100;

int transDipoleCount() {
  return std::clamp(model::Store().TransDipoleCount, 0, kTransDipoleCapacity);
}

std::string rightAligned(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string listLine(const std::string& label, const double (&v)[4], bool au, const char* what) {
  std::string line = label;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) line += ' ';
    // The store keeps Debye; atomic units are worked out for the list only.
    line += rightAligned(model::FormatFloatDot("##0.0000", au ? v[i] / kDebyePerAu : v[i]), 9);
  }
  return line + "  " + what;
}

}  // namespace

std::vector<std::string> DipoleListLines(bool au) {
  const model::MoleculeStore& s = model::Store();
  std::vector<std::string> lines;
  // Line 0 is the molecule's dipole; the transition dipoles follow from 1.
  const double dipole[4] = {s.DipoleX, s.DipoleY, s.DipoleZ, s.DipoleTotal};
  lines.push_back(listLine(" 0", dipole, au, "Dipole moment"));
  for (int k = 1; k <= transDipoleCount(); ++k) {
    const double t[4] = {s.TransDipole[0][k], s.TransDipole[1][k], s.TransDipole[2][k],
                         s.TransDipole[3][k]};
    lines.push_back(listLine(rightAligned(std::to_string(k), 2), t, au, "Transition dipole"));
  }
  return lines;
}

bool ChooseDipoleLine(int line) {
  if (line < 0 || line > transDipoleCount()) return false;
  model::MoleculeStore& s = model::Store();
  double v[4] = {s.DipoleX, s.DipoleY, s.DipoleZ, s.DipoleTotal};
  if (line > 0)
    for (int i = 0; i < 4; ++i) v[i] = s.TransDipole[i][line];
  // The view's dipole arrow is drawn from DipoleRef; the values as read stay untouched.
  for (int i = 0; i < 4; ++i) s.DipoleRef[i] = v[i];
  s.DipoleRefTotal = v[3];
  return true;
}

}  // namespace mainwindow::tools
