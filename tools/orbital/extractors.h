// The PIO extractors elkotar (GAMESS output), hestrani (Gaussian log) and kalvestro
// (Gaussian log and punch file): orbitals, energies, density and overlap of one engine run
// as the four matrix files pio.lca, pio.egn, pio.den and pio.ovl.
#pragma once

#include <cstdio>
#include <filesystem>

#include "tools/grid/fortran_unit.h"

namespace orbital {

enum class Extractor { Elkotar, Hestrani, Kalvestro };

// Gauss-Jordan inversion in place of the n x n column-stored matrix a (leading dimension
// ld), with row pivoting. ill ends as 0, or as the elimination step whose pivot was below
// eps (a is then partly transformed and det not set).
void matinv(double* a, int ld, int n, double eps, double& det, int& ill);

// Runs in `folder`: the prompt and the counts go to `out`, the engine output's name comes
// from `answers`. Returns the exit code; run-time errors are thrown (see
// grid::runConsoleTool).
int runExtractor(Extractor which, const std::filesystem::path& folder, grid::InputUnit& answers,
                 std::FILE* out);

}  // namespace orbital
