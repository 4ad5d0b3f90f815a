// ravik's density transformation and orbital pairing: the composite's density over the
// fragments' orbitals, the pairing of A's and B's selected spaces by a singular value
// decomposition of their block, and the density over the paired orbitals.
#pragma once

#include <vector>

#include "tools/grid/fortran_unit.h"
#include "tools/orbital/ravik_input.h"

namespace orbital {

// The stop code of a pairing whose eigen solver fails (both selected spaces empty).
inline constexpr int kPairingStop = 300;

// The results of the pairing, column-stored.
struct Pairing {
  std::vector<double> den;     // nab x nab: over the fragment orbitals, then (check) over the PIOs
  std::vector<double> ds;      // (nsa + nsb) x (nsa + nsb): the selected orbitals
  std::vector<double> u, v;    // nsa x nsa, nsb x nsb
  std::vector<double> lambda;  // max(nsa, nsb), largest first
  std::vector<double> ta, tb;  // na x na, nb x nb
};

// diag(ya, yb)^T m diag(ya, yb) for square blocks ya (na x na) and yb (nb x nb) and m of
// order na + nb.
std::vector<double> densc(const std::vector<double>& ya, int na, const std::vector<double>& yb,
                          int nb, const std::vector<double>& m);

// The density over the fragment orbitals (den) and its selected part (ds).
Pairing prpltn(const AnalysisState& st);

// Writes the "PIO ANALYSIS" heading, pairs the spaces (u, v, lambda) and builds ta and tb.
// Throws grid::StopRequest with kPairingStop when the eigen solver fails.
void pair(const AnalysisState& st, Pairing& p, grid::OutputUnit& out);

// den becomes the density over the PIO basis.
void check(const AnalysisState& st, Pairing& p);

}  // namespace orbital
