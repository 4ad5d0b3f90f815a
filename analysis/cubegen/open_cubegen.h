// openCubegen: the orbital, density and spin grids of an engine's orbitals, written as a cube.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "analysis/cubegen/basis_library.h"
#include "analysis/cubegen/basis_set.h"
#include "analysis/cubegen/cubegen_input.h"
#include "engines/qm/plot_files.h"

namespace cubegen {

// The molecule, basis and orbitals a grid is made from.
struct Wavefunction {
  std::vector<qm::PlotAtom> atoms;  // Å
  std::vector<double> charges;      // of each nucleus (or core, for a valence-only method)
  BasisSet basis;
  int orbitalCount = 0;
  std::vector<double> alpha, beta;  // orbital by orbital, functionCount(basis) values each
  // A checkpoint's density matrices by name ("Total MP2 Density"), lower triangles.
  std::map<std::string, std::vector<double>> densities;
};

// The basis of the coefficient file's label from the library in `libraryFolder`, placed on
// the atoms, in the engine's order, with the d, f and g shells Cartesian or spherical as
// makes `functions` functions (the engine's usual choice where several would; any count
// that divides `values` when `functions` is 0). Throws std::runtime_error naming the label
// when the library lacks it, and when no choice gives the count.
BasisSet basisForLabel(const std::string& label, const std::vector<qm::PlotAtom>& atoms,
                       const std::string& engine, int functions, std::size_t values,
                       const std::string& libraryFolder);

// The valence Slater functions of a semi-empirical output: for CNDO/S the method's
// Slater's-rule exponents (the 3d functions of Mg to Cl, when the coefficient table's `rows`
// count them, with the exponent of that atom's 3s and 3p), for MOPAC the s, p and d exponents
// the orbital file gives (three per atom, d where it is not 0). Throws std::runtime_error
// saying what is missing: no exponents, an element without parameters, a row count that
// neither basis gives.
BasisSet slaterBasis(const std::vector<qm::PlotAtom>& atoms, const std::string& engine,
                     const std::vector<double>& exponents, int rows = 0);

// Reads the input's sources, relative to `folder`. CNDO/S gives its orbitals over Löwdin-
// orthogonalised functions; they come back here over the Slater functions themselves.
Wavefunction readWavefunction(const CubegenInput& input, const std::string& folder,
                              const std::string& libraryFolder);

// The grid's values of the input's kind. The electrostatic potential ("ESP", "ESP2",
// "Potential") is that of the nuclei and of the occupied orbitals' electrons, in hartree per
// electron; over Slater functions through their Gaussian expansions from `libraryFolder`.
// With a density type the density kinds and the potential take the checkpoint's matrix of
// that name instead ("Total MP2 Density", with "Spin MP2 Density" for spin, alpha and beta);
// one it lacks is refused naming it.
// Throws std::runtime_error for a kind openCubegen does not compute (saying what it would
// need), an orbital beyond the file's or a density without occupied orbitals.
std::vector<double> gridValues(const CubegenInput& input, const Wavefunction& w,
                               void (*progress)(double) = nullptr,
                               const std::string& libraryFolder = basisLibraryFolder());

// The atoms' extent widened by `margin` Å on every side, in bohr: its lowest corner and its
// edge lengths, for a grid laid over the molecule.
struct AtomBox {
  double low[3] = {0, 0, 0};
  double size[3] = {0, 0, 0};
};
AtomBox atomBox(const std::vector<qm::PlotAtom>& atoms, double margin);

// The whole run: reads `folder`/openCubegen_input.txt and writes its output there.
void runOpenCubegen(const std::string& folder, const std::string& libraryFolder,
                    void (*progress)(double) = nullptr);

}  // namespace cubegen
