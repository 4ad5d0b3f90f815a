// ravik's last steps: the PIOs' coefficients and energies, their spread over the AOs and
// atoms of their fragment, and the electron and overlap populations of the canonical
// orbitals and of the PIOs.
#pragma once

#include <deque>
#include <filesystem>

#include "tools/grid/fortran_unit.h"
#include "tools/orbital/pairing.h"
#include "tools/orbital/ravik_input.h"

namespace orbital {

// Which orbitals a population step works on.
enum class PopulationOrbitals { Canonical = 1, Paired = 2 };

// Turns the selected columns of ca and cb (and their energies) into the PIOs, prints the
// eigenvalue, LCMO and LCAO tables, puts the PIOs into ca0 and cb0, and writes pio.fraga and
// pio.fragb in `folder` into units added to `results`, which the caller closes with the run's
// other outputs. Throws grid::UnitError when a file cannot be written.
void trns(AnalysisState& st, const Pairing& p, const std::filesystem::path& folder,
          grid::OutputUnit& out, std::deque<grid::OutputUnit>& results);

// The share of each paired PIO on each AO and, for fragments of more than one atom, on each
// atom. An AO whose centre is below 1 belongs to no atom and counts in no atom's share.
void localn(const AnalysisState& st, grid::OutputUnit& out);

// Overlap and Mulliken matrices over the orbitals (p.den must be the density over the same
// orbitals), then the population tables: the interacting system, and for the PIOs also the
// isolated systems.
void popltn(const AnalysisState& st, const Pairing& p, PopulationOrbitals orbitals,
            grid::OutputUnit& out);

}  // namespace orbital
