// A generated CIF large enough that reading it takes a while: carbon atoms on general
// positions of F m -3 m (192 images each) in a 40 Å cube.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace crystal::builder::testing {

// Writes `sites` atoms, placed by a fixed pseudo-random sequence, to `path`; returns the path.
inline std::string writeLargeCell(const std::string& path, int sites) {
  std::string text =
      "data_large\n_cell_length_a 40\n_cell_length_b 40\n_cell_length_c 40\n"
      "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
      "_symmetry_space_group_name_H-M 'F m -3 m'\n_symmetry_Int_Tables_number 225\n"
      "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
      "_atom_site_fract_y\n_atom_site_fract_z\n";
  std::uint32_t state = 12345;
  const auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return std::to_string((state >> 8) % 100000 / 100000.0);
  };
  for (int i = 1; i <= sites; ++i)
    text += "C" + std::to_string(i) + " C " + next() + " " + next() + " " + next() + "\n";
  std::ofstream(path) << text;
  return path;
}

}  // namespace crystal::builder::testing
