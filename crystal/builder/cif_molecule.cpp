#include "crystal/builder/cif_molecule.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "crystal/crystal_file.h"
#include "crystal/crystal_maker.h"
#include "fileio/atomic_file.h"
#include "model/element_symbols.h"
#include "model/file_error.h"
#include "model/file_reader.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/read_progress.h"

namespace crystal::builder {

fileio::MoleculeData ReadCIFMolecule(const std::string& path, const model::ReadProgress* progress) {
  static const THM table;
  model::TCrystal crystal;
  model::ReportProgress(progress, "Reading the file", 0);
  (void)ReadCIF(path, crystal, table);
  // A file cut before its atom loop holds a cell and nothing in it: as a molecule that is no
  // read at all, and the one shown must stay.
  if (crystal.m_FracAsym.GetCount() == 0)
    throw model::ParseError::expected(
        path, static_cast<int>(model::TFileReader(path).GetStringList().size()),
        "an atom site loop (_atom_site_fract_x ...)", "the end of the file");
  // One cell, without the boundary images on its far faces: each atom once, as a periodic cell
  // holds it.
  crystal.m_bDeleteBoundary = true;
  crystal.m_nA = crystal.m_nB = crystal.m_nC = 1;
  TCrystalMaker maker;
  maker.SetProgress(progress);
  maker.MakeCryst(crystal);
  fileio::MoleculeData m;
  m.title = std::filesystem::path(path).stem().string();
  m.atoms.reserve(static_cast<std::size_t>(crystal.m_CartSymm.GetCount()));
  for (const model::TAtom& a : crystal.m_CartSymm) {
    fileio::MoleculeAtom atom;
    atom.element = a.m_number;
    atom.symbol = model::AtomicNumberToSymbol(a.m_number);
    atom.x = a.m_position.x;
    atom.y = a.m_position.y;
    atom.z = a.m_position.z;
    m.atoms.push_back(std::move(atom));
  }
  m.cell.set = true;
  m.cell.vectors = {crystal.m_vA, crystal.m_vB, crystal.m_vC};
  m.cell.periodic = {"p", "p", "p"};
  return m;
}

std::string CIFMoleculeText(const fileio::MoleculeData& m, const std::string& path) {
  if (!m.cell.set) throw model::FileError(path, "write", "the molecule has no periodic cell");
  using V = model::TVector3;
  const V& a = m.cell.vectors[0];
  const V& b = m.cell.vectors[1];
  const V& c = m.cell.vectors[2];
  const auto dot = [](const V& p, const V& q) { return p[0] * q[0] + p[1] * q[1] + p[2] * q[2]; };
  const auto cross = [](const V& p, const V& q) {
    return V{p[1] * q[2] - p[2] * q[1], p[2] * q[0] - p[0] * q[2], p[0] * q[1] - p[1] * q[0]};
  };
  const double volume = dot(a, cross(b, c));
  if (std::fabs(volume) < 1e-9) throw model::FileError(path, "write", "the cell is flat");
  const double la = std::sqrt(dot(a, a)), lb = std::sqrt(dot(b, b)), lc = std::sqrt(dot(c, c));
  const auto degrees = [](double cosine) {
    return std::acos(std::clamp(cosine, -1.0, 1.0)) * 180 / 3.14159265358979323846;
  };
  std::string out = "data_" + (m.title.empty() ? std::string("cell") : m.title) + "\n";
  const std::pair<const char*, double> constants[] = {
      {"_cell_length_a", la},
      {"_cell_length_b", lb},
      {"_cell_length_c", lc},
      {"_cell_angle_alpha", degrees(dot(b, c) / (lb * lc))},
      {"_cell_angle_beta", degrees(dot(c, a) / (lc * la))},
      {"_cell_angle_gamma", degrees(dot(a, b) / (la * lb))}};
  for (const auto& [tag, value] : constants)
    out += std::string(tag) + " " + model::FormatFloatDot("0.00000", value) + "\n";
  // The atoms are written as they stand, in P 1, so reading the file back applies no symmetry.
  out +=
      "_symmetry_space_group_name_H-M 'P 1'\n_symmetry_Int_Tables_number 1\n"
      "loop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n"
      "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
      "_atom_site_fract_y\n_atom_site_fract_z\n";
  // Fractional coordinates through the reciprocal vectors: f_a = (p . (b x c)) / V, ...
  const V ra = cross(b, c), rb = cross(c, a), rc = cross(a, b);
  int n = 0;
  for (const fileio::MoleculeAtom& atom : m.atoms) {
    // Relative to the cell's origin, as fractional coordinates are.
    const V p = {atom.x - m.cell.origin[0], atom.y - m.cell.origin[1], atom.z - m.cell.origin[2]};
    std::string symbol = model::AtomicNumberToSymbol(atom.element);
    if (symbol.empty()) symbol = "X";
    // The symbol and a running number make each label unique in the file.
    out += symbol + std::to_string(++n) + " " + symbol;
    for (const V& r : {ra, rb, rc})
      out += " " + model::FormatFloatDot("0.000000", dot(p, r) / volume);
    out += "\n";
  }
  return out;
}

void SaveCIFMolecule(const fileio::MoleculeData& m, const std::string& path) {
  fileio::writeFileAtomically(path, CIFMoleculeText(m, path));
}

}  // namespace crystal::builder
