// Contracted Gaussian shells on atoms and the order in which each engine lists the functions
// of a shell, so that a coefficient table's rows line up with the functions they multiply.
#pragma once

#include <string>
#include <vector>

namespace cubegen {

// Whose row order a coefficient table follows.
enum class FunctionOrder {
  Gaussian,  // d: xx yy zz xy xz yz; spherical 0 +1 -1 +2 -2 ...
  Gamess,    // d: xx yy zz xy xz yz; f: xxx yyy zzz xxy xxz xyy yyz xzz yzz xyz
  // Cartesian in alphabetical order (xx xy xz yy yz zz); spherical -l .. +l, those of odd
  // positive m with the opposite sign.
  NWChem,
  // The semi-empirical programs' valence functions: s, x y z, then d as x2-y2 xz z2 yz xy
  // (spherical +l .. -l).
  Semiempirical,
};

struct Shell {
  int atom = 0;                   // 0-based atom of the molecule
  double x = 0, y = 0, z = 0;     // bohr
  int l = 0;                      // angular momentum; an SP shell has l 1 and withS
  bool withS = false;             // an s function first, sharing the exponents (Pople's SP shells)
  bool spherical = false;         // pure (2l + 1) rather than Cartesian functions
  std::vector<double> exponents;  // bohr^-2
  std::vector<double> coefficients;   // of normalised primitives, as the basis set gives them
  std::vector<double> sCoefficients;  // of the s part of an SP shell
  // A Slater function N r^(n-1) exp(-zeta r) Y(l, m) of the semi-empirical methods instead of
  // the contraction; its functions are s, or x, y, z.
  bool slater = false;
  int n = 0;
  double zeta = 0;  // bohr^-1
};

struct BasisSet {
  std::vector<Shell> shells;
  FunctionOrder order = FunctionOrder::Gaussian;
  // Every Cartesian function of unit norm (Gaussian, GAMESS); otherwise each carries the
  // normalisation of its shell's x^l function, as NWChem's integrals use them.
  bool unitCartesians = true;
};

int shellFunctionCount(const Shell& shell);
int functionCount(const BasisSet& basis);

// The Cartesian exponents (a, b, c of x^a y^b z^c) of a shell of angular momentum l in the
// engine's order.
struct Powers {
  int a = 0, b = 0, c = 0;
};
std::vector<Powers> cartesianOrder(int l, FunctionOrder order);
// The real solid harmonics of angular momentum l (0 .. 4) in the engine's order, each as a
// sum of monomials with coefficients that make it of unit norm when every monomial carries
// the x^l normalisation. Throws std::invalid_argument above l 4.
struct Monomial {
  Powers p;
  double factor = 0;
};
std::vector<std::vector<Monomial>> sphericalOrder(int l, FunctionOrder order);

// "Gaussian", "GAMESS", "NWChem" ...: the engine names of the cube generator's input.
FunctionOrder functionOrderOf(const std::string& engine);

}  // namespace cubegen
