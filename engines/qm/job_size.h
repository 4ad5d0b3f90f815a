// The memory an engine job asks for, estimated from its atoms and keywords before anything of
// the job is written or started, and the refusal of a job past the budget.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace qm {

// MOPAC's own ceiling: it refuses a data set of more atoms, whatever the method
// ("Absolute maximum size: 46,000 atoms.").
inline constexpr long kMopacMostAtoms = 46000;

// What one job asks: real atoms (dummy atoms, translation vectors and beads left out), the
// orbitals of its basis, and the peak memory of its SCF in bytes.
struct EngineJobSize {
  long atoms = 0;
  long orbitals = 0;
  double bytes = 0;
  // The memory grows with the atoms (MOPAC's MOZYME), not with the square of the orbitals.
  bool linear = false;
};

// MOPAC's job on atoms of these atomic numbers under the keyword text `keywords` (its head):
// 1 orbital for H and He, 4 for the s, p atoms, 9 for the atoms past Ne that carry d shells.
// The conventional SCF holds about fourteen N × N matrices of doubles (the Fock, density and
// eigenvector matrices and their work copies, measured on MOPAC 22); MOZYME's localised
// orbitals take memory in proportion to the atoms.
EngineJobSize mopacJobSize(std::span<const int> elements, const std::string& keywords);
// The CNDO/S engine's job: its head's BASIS word ("SP", the default, or "SPD") sets the
// orbitals; its SCF and CI hold N × N matrices as MOPAC's conventional one does.
EngineJobSize cndosJobSize(std::span<const int> elements, const std::string& keywords);

// The refusal of the job of `engine` (DetectInputType's word: "mopac", "cndos") on `input`,
// naming the file, the job's size and the limit it passes; empty when the job is within the
// limits or the engine has no estimate here.
std::string engineJobSizeRefusal(const std::string& engine, const std::string& input,
                                 std::span<const int> elements, const std::string& keywords);

}  // namespace qm
