#include "engines/md/lammps/lammps_box.h"

#include <algorithm>

#include "engines/md/cell/md_cell.h"
#include "engines/md/cell/cell_frame.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/run_time_text.h"

namespace lammps {

namespace {

std::string fixed4(double value) {
  return model::FormatDot("%.4f", {value});
}

// The silent number test of the dialog's edits.
bool readNumber(const std::string& text, double& value) {
  const std::string trimmed = model::Trim(text);
  if (!model::IsRealNumber(trimmed)) return false;
  value = model::StrToFloatDot(trimmed);
  return true;
}

}  // namespace

BoxTexts CurrentBoxTexts() {
  // LAMMPS takes the restricted triclinic form only; another cell has no box to show.
  if (!md::CellExists || !md::TMD::IsTiltCell()) return {};
  const md::TVector3 o = md::CellOrigin(), a = md::CellA(), b = md::CellB(), c = md::CellC();
  // xlo ylo zlo, xhi yhi zhi, then the tilts xy xz yz, as LAMMPS's prism is given.
  return {fixed4(o.x),       fixed4(o.y), fixed4(o.z), fixed4(o.x + a.x), fixed4(o.y + b.y),
          fixed4(o.z + c.z), fixed4(b.x), fixed4(c.x), fixed4(c.y)};
}

BoxTexts AutoBoxTexts(const std::string& distance) {
  double d = 0;
  // An empty or bad margin gives the tight box around the atoms.
  if (!readNumber(distance, d)) d = 0;
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  {
    const md::CellFrame frame;
    const model::MoleculeStore& s = model::Store();
    const int n = model::moleculeAtomCount();
    for (int i = 1; i <= n; ++i) {
      const double p[3] = {s.AtomX[i], s.AtomY[i], s.AtomZ[i]};
      for (int k = 0; k < 3; ++k) {
        lo[k] = i == 1 ? p[k] : std::min(lo[k], p[k]);
        hi[k] = i == 1 ? p[k] : std::max(hi[k], p[k]);
      }
    }
  }
  return {fixed4(lo[0] - d), fixed4(lo[1] - d), fixed4(lo[2] - d),
          fixed4(hi[0] + d), fixed4(hi[1] + d), fixed4(hi[2] + d),
          "0.0000",          "0.0000",          "0.0000"};
}

bool ApplyBox(const BoxTexts& texts, const std::array<std::string, 3>& boundaries) {
  double v[9];
  for (int i = 0; i < 9; ++i)
    if (!readNumber(texts[i], v[i])) return false;
  // The same texts are no edit: the cell and the store's changed mark stay as they are.
  if (texts == CurrentBoxTexts()) return false;
  const md::CellFrame frame;
  md::CellExists = true;
  md::SetCellOrigin({v[0], v[1], v[2]});
  // LAMMPS's restricted triclinic: a along x, b in the xy plane; hi - lo gives each vector's
  // component along its own axis.
  md::SetCellA({v[3] - v[0], 0, 0});
  md::SetCellB({v[6], v[4] - v[1], 0});
  md::SetCellC({v[7], v[8], v[5] - v[2]});
  // A boundary that is not periodic is fixed.
  for (int k = 0; k < 3; ++k) md::CellPeriodic[k] = boundaries[k] == "p" ? "p" : "f";
  md::TMD::MakeCell();
  model::Store().MoleculeChanged = 1;
  return true;
}

ChargeRows ChargeListRows() {
  const model::MoleculeStore& s = model::Store();
  ChargeRows rows;
  for (const std::string& label : md::TMD::GetAtomTypeList()) {
    std::string charge;
    if (s.UserChargeCount != 0) {
      // A type shows a charge only when all of its atoms carry the same one.
      bool first = true, same = true;
      double value = 0;
      for (int i = 1; i <= s.AtomCount && i <= s.UserChargeCount; ++i) {
        if (!model::SameText(s.AtomSymbol[i], label)) continue;
        if (first) value = s.UserCharge[i];
        same = same && (first || s.UserCharge[i] == value);
        first = false;
      }
      if (!first && same) charge = fixed4(value);
    }
    rows.emplace_back(label, charge);
  }
  return rows;
}

bool ApplyCharges(const ChargeRows& rows) {
  model::MoleculeStore& s = model::Store();
  std::vector<double> values;
  for (const auto& row : rows) {
    double v = 0;
    if (!readNumber(row.second, v)) return false;
    values.push_back(v);
  }
  const auto rowOf = [&rows](const std::string& symbol) -> int {
    for (std::size_t r = 0; r < rows.size(); ++r)
      if (model::SameText(rows[r].first, symbol)) return static_cast<int>(r);
    return -1;
  };
  // Nothing changed when every atom's charge already reads as its row's text.
  bool unchanged = s.UserChargeCount == s.AtomCount;
  for (int i = 1; unchanged && i <= s.AtomCount; ++i) {
    const int r = rowOf(s.AtomSymbol[i]);
    unchanged = r >= 0 && fixed4(s.UserCharge[i]) == model::Trim(rows[r].second);
  }
  if (unchanged) return false;
  for (int i = 1; i <= s.AtomCount; ++i) {
    const int r = rowOf(s.AtomSymbol[i]);
    // An atom whose type has no row gets no charge.
    s.UserCharge[i] = r >= 0 ? values[r] : 0.0;
  }
  s.UserChargeCount = s.AtomCount;
  s.MoleculeChanged = 1;
  return true;
}

}  // namespace lammps
