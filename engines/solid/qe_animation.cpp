// The frames of a cp.x or pw.x MD run and the format table's reader of pw.x outputs. The
// animation imports and ReadPwout into the main molecule are the window's
// (forms/qe_animation_import.h, forms/pwin_import.cpp).
#include <stdexcept>
#include <utility>

#include "engines/solid/pw_input_reader.h"
#include "engines/solid/pw_output_reader.h"
#include "engines/solid/qe.h"
#include "fileio/format_registry.h"
#include "model/file_error.h"
#include "model/parse_error.h"

namespace solid {

QEMDAnimation readQEMDAnimation(const std::string& pwin, const std::string& pos,
                                const std::string& cel) {
  QEMDAnimation animation;
  const PwInput input = readPwinFile(pwin);
  // cp.x writes the atoms grouped by species in ATOMIC_SPECIES order; the table maps each
  // written place (from 1) back to the atom's place in the input.
  animation.indexConv = speciesOrderTable(input.species, input.molecule);
  // An atom of a symbol no species names would leave a place unmapped.
  if (animation.indexConv.empty())
    throw model::ParseError(pwin, 1, "ERROR: failed to construct IndexConvTable");
  animation.trajectory =
      readPosCel(pos, cel, static_cast<int>(input.molecule.atoms.size()), animation.indexConv);
  animation.molecule = input.molecule;
  const TrajectoryFrame& first = animation.trajectory.frames.at(1);
  for (std::size_t k = 0; k < animation.molecule.atoms.size(); ++k) {
    animation.molecule.atoms[k].x = first.position[k + 1].x;
    animation.molecule.atoms[k].y = first.position[k + 1].y;
    animation.molecule.atoms[k].z = first.position[k + 1].z;
  }
  animation.species = input.species;
  return animation;
}

fileio::FormatReadResult pwoutReadResult(const std::string& path) {
  PwOutput output = readPwoutFile(path);
  fileio::FormatReadResult result;
  result.molecule =
      fileio::withSpinState(frameMolecule(output, output.frames.size() - 1), output.spin);
  // The trajectory replaces the stored one only when the caller takes the read: the window's
  // commit of the output stores it.
  result.output = std::move(output);
  return result;
}

}  // namespace solid
