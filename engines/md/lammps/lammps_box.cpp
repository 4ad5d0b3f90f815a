#include "engines/md/lammps/lammps_box.h"

#include <algorithm>
#include <cstddef>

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

BoxTexts boxTexts(const model::MoleculeCell& cell) {
  // LAMMPS takes the restricted triclinic form only; another cell has no box to show.
  if (!cell.set || !md::isTiltCell(cell.vectors[0], cell.vectors[1], cell.vectors[2])) return {};
  const model::TVector3 &o = cell.origin, &a = cell.vectors[0], &b = cell.vectors[1],
                        &c = cell.vectors[2];
  // xlo ylo zlo, xhi yhi zhi, then the tilts xy xz yz, as LAMMPS's prism is given.
  return {fixed4(o.x),       fixed4(o.y), fixed4(o.z), fixed4(o.x + a.x), fixed4(o.y + b.y),
          fixed4(o.z + c.z), fixed4(b.x), fixed4(c.x), fixed4(c.y)};
}

BoxTexts autoBoxTexts(const std::vector<model::TVector3>& positions, const std::string& distance) {
  double d = 0;
  // An empty or bad margin gives the tight box around the atoms.
  if (!readNumber(distance, d)) d = 0;
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const double p[3] = {positions[i].x, positions[i].y, positions[i].z};
    for (int k = 0; k < 3; ++k) {
      lo[k] = i == 0 ? p[k] : std::min(lo[k], p[k]);
      hi[k] = i == 0 ? p[k] : std::max(hi[k], p[k]);
    }
  }
  return {fixed4(lo[0] - d), fixed4(lo[1] - d), fixed4(lo[2] - d),
          fixed4(hi[0] + d), fixed4(hi[1] + d), fixed4(hi[2] + d),
          "0.0000",          "0.0000",          "0.0000"};
}

std::optional<model::MoleculeCell> editedBox(const BoxTexts& texts,
                                             const std::array<std::string, 3>& boundaries,
                                             const model::MoleculeCell& current) {
  double v[9];
  for (int i = 0; i < 9; ++i)
    if (!readNumber(texts[i], v[i])) return std::nullopt;
  // The same texts are no edit: the cell and the store's changed mark stay as they are.
  if (texts == boxTexts(current)) return std::nullopt;
  model::MoleculeCell cell;
  cell.set = true;
  cell.origin = {v[0], v[1], v[2]};
  // LAMMPS's restricted triclinic: a along x, b in the xy plane; hi - lo gives each vector's
  // component along its own axis.
  cell.vectors[0] = {v[3] - v[0], 0, 0};
  cell.vectors[1] = {v[6], v[4] - v[1], 0};
  cell.vectors[2] = {v[7], v[8], v[5] - v[2]};
  // A boundary that is not periodic is fixed.
  for (int k = 0; k < 3; ++k) cell.periodic[k] = boundaries[k] == "p" ? "p" : "f";
  return cell;
}

ChargeRows chargeRows(const ChargeAtoms& atoms) {
  std::vector<std::string> labels;
  for (const std::string& symbol : atoms.symbols) md::addDistinctLabel(labels, symbol);
  ChargeRows rows;
  for (const std::string& label : labels) {
    std::string charge;
    if (atoms.userChargeCount != 0) {
      // A type shows a charge only when all of its atoms carry the same one.
      bool first = true, same = true;
      double value = 0;
      for (std::size_t i = 0; i < atoms.symbols.size() && i < atoms.userCharges.size(); ++i) {
        if (!model::SameText(atoms.symbols[i], label)) continue;
        if (first) value = atoms.userCharges[i];
        same = same && (first || atoms.userCharges[i] == value);
        first = false;
      }
      if (!first && same) charge = fixed4(value);
    }
    rows.emplace_back(label, charge);
  }
  return rows;
}

std::optional<std::vector<double>> editedCharges(const ChargeRows& rows, const ChargeAtoms& atoms) {
  std::vector<double> values;
  for (const auto& row : rows) {
    double v = 0;
    if (!readNumber(row.second, v)) return std::nullopt;
    values.push_back(v);
  }
  const auto rowOf = [&rows](const std::string& symbol) -> int {
    for (std::size_t r = 0; r < rows.size(); ++r)
      if (model::SameText(rows[r].first, symbol)) return static_cast<int>(r);
    return -1;
  };
  const std::size_t n = atoms.symbols.size();
  // Nothing changed when every atom's charge already reads as its row's text.
  bool unchanged = atoms.userChargeCount == static_cast<int>(n) && atoms.userCharges.size() == n;
  for (std::size_t i = 0; unchanged && i < n; ++i) {
    const int r = rowOf(atoms.symbols[i]);
    unchanged = r >= 0 && fixed4(atoms.userCharges[i]) == model::Trim(rows[r].second);
  }
  if (unchanged) return std::nullopt;
  std::vector<double> charges(n);
  for (std::size_t i = 0; i < n; ++i) {
    const int r = rowOf(atoms.symbols[i]);
    // An atom whose type has no row gets no charge.
    charges[i] = r >= 0 ? values[r] : 0.0;
  }
  return charges;
}

}  // namespace lammps
