#include "analysis/cubegen/open_cubegen.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "analysis/cubegen/basis_library.h"
#include "analysis/cubegen/coefficient_file.h"
#include "analysis/cubegen/cube_writer.h"
#include "analysis/cubegen/fchk_wavefunction.h"
#include "analysis/cubegen/gaussian_integrals.h"
#include "analysis/cubegen/orbital_grid.h"
#include "analysis/cubegen/slater_expansion.h"
#include "fileio/atomic_file.h"
#include "model/parse_error.h"
#include "model/units.h"

namespace cubegen {

namespace {

constexpr double kAngstromToBohr = 1.0 / model::kGaussianBohrInAngstrom;

std::string inFolder(const std::string& folder, const std::string& name) {
  return (std::filesystem::path(folder) / name).string();
}

// Gaussian gives Pople's 6-31G family Cartesian d functions and every other basis pure ones;
// GAMESS lists Cartesian functions always; NWChem is Cartesian unless told otherwise.
bool sphericalByDefault(const std::string& label, FunctionOrder order) {
  if (order != FunctionOrder::Gaussian) return false;
  const bool pople = label.rfind("6-31G", 0) == 0 || label.rfind("3-21G", 0) == 0;
  return !pople;
}

// Slater's-rule exponents (bohr^-1) of the valence shells, H to Ar, as CNDO/2 and CNDO/S use
// them (hydrogen 1.2).
constexpr double kCndoExponents[] = {0,      1.2,   1.7,    0.65,   0.975,  1.3,  1.625,
                                     1.95,   2.275, 2.6,    2.925,  0.7333, 0.95, 1.1667,
                                     1.3833, 1.6,   1.8167, 2.0333, 2.25};

bool isTransitionMetal(int e) {
  return (e >= 21 && e <= 30) || (e >= 39 && e <= 48) || e == 57 || (e >= 72 && e <= 80);
}

int principalQuantumNumber(int element) {
  if (element <= 2) return 1;
  if (element <= 10) return 2;
  if (element <= 18) return 3;
  if (element <= 36) return 4;
  if (element <= 54) return 5;
  return 6;
}

// The potential of the nuclei and of the electrons of a density matrix.
std::vector<double> potentialValues(const CubegenInput& input, const Wavefunction& w,
                                    const std::vector<double>& density, void (*progress)(double),
                                    const std::string& libraryFolder) {
  std::vector<PointCharge> nuclei;
  for (std::size_t i = 0; i < w.atoms.size(); ++i)
    nuclei.push_back({w.atoms[i].x * kAngstromToBohr, w.atoms[i].y * kAngstromToBohr,
                      w.atoms[i].z * kAngstromToBohr,
                      i < w.charges.size() ? w.charges[i] : w.atoms[i].element});
  const bool slater = std::any_of(w.basis.shells.begin(), w.basis.shells.end(),
                                  [](const Shell& s) { return s.slater; });
  return potentialOnGrid(slater ? expandSlaterShells(w.basis, libraryFolder) : w.basis, density,
                         nuclei, input.grid, progress);
}

// The square matrix of a checkpoint's lower triangle, or an empty one when it lacks `name`.
std::vector<double> squareOf(const Wavefunction& w, const std::string& name) {
  const auto it = w.densities.find(name);
  if (it == w.densities.end()) return {};
  const std::size_t n = static_cast<std::size_t>(functionCount(w.basis));
  std::vector<double> m(n * n);
  std::size_t k = 0;
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j <= i; ++j) m[i * n + j] = m[j * n + i] = it->second[k++];
  return m;
}

// The density matrix of a correlated method for a density kind or the potential: the total,
// the spin, or alpha and beta as half their sum and difference.
std::vector<double> correlatedDensity(const Wavefunction& w, const std::string& type,
                                      const std::string& kind) {
  std::string total = "Total " + type + " Density", spinName = "Spin " + type + " Density";
  std::vector<double> sum = squareOf(w, total);
  // Gaussian keeps its QCI and coupled-cluster densities under one name.
  if (sum.empty() && type == "QCI") {
    total = "Total CC Density";
    spinName = "Spin CC Density";
    sum = squareOf(w, total);
  }
  if (sum.empty())
    throw std::runtime_error("the formatted checkpoint holds no " + type + " density (\"" + total +
                             "\"): Gaussian keeps it with Density=Current");
  if (kind == "density" || kind == "esp" || kind == "esp2" || kind == "potential") return sum;
  std::vector<double> spin = squareOf(w, spinName);
  // A closed shell keeps no spin density: it is zero.
  if (spin.empty() && !w.beta.empty())
    throw std::runtime_error("the formatted checkpoint holds no " + type + " spin density (\"" +
                             spinName + "\")");
  if (spin.empty()) spin.assign(sum.size(), 0.0);
  if (kind == "spin") return spin;
  if (kind != "alpha" && kind != "beta")
    throw std::runtime_error("openCubegen does not compute the kind \"" + kind + "\"");
  const double sign = kind == "alpha" ? 1 : -1;
  for (std::size_t i = 0; i < sum.size(); ++i) sum[i] = 0.5 * (sum[i] + sign * spin[i]);
  return sum;
}

// The orbital and the occupied counts the input asks for, against the orbitals the output
// holds: refused at the input's line, before any grid is computed.
void checkOrbitalNumbers(const CubegenInput& input, const Wavefunction& w) {
  std::string kind;
  for (const char c : input.kind)
    kind += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto lineOf = [&](int line) { return line > 0 ? line : input.lines; };
  const std::string range = "from 1 to " + std::to_string(w.orbitalCount) + " (the output's)";
  if (kind == "mo") {
    if (input.orbital < 1 || input.orbital > w.orbitalCount)
      throw model::ParseError::expected(input.path, lineOf(input.orbitalLine),
                                        "an orbital number " + range,
                                        std::to_string(input.orbital));
    return;
  }
  const bool occupiedKind = kind == "density" || kind == "surface" || kind == "spin" ||
                            kind == "alpha" || kind == "beta" || kind == "esp" || kind == "esp2" ||
                            kind == "potential";
  // A checkpoint's own density matrix needs no orbitals.
  if (!occupiedKind || !input.densityType.empty()) return;
  const int most = std::max(input.alphaOccupied, input.betaOccupied);
  if (most < 1 || most > w.orbitalCount)
    throw model::ParseError::expected(
        input.path, lineOf(input.occupiedLine), "occupied-orbital counts " + range,
        std::to_string(input.alphaOccupied) + " " + std::to_string(input.betaOccupied));
}

}  // namespace

BasisSet slaterBasis(const std::vector<qm::PlotAtom>& atoms, const std::string& engine,
                     const std::vector<double>& exponents, int rows) {
  const bool cndo = engine == "CNDO/S";
  // CNDO/S gives Mg to Cl 3d functions when its input asked for them; only the row count of
  // the coefficients tells.
  bool cndoD = false;
  if (cndo && rows > 0) {
    int sp = 0, d = 0;
    for (const qm::PlotAtom& a : atoms) {
      sp += a.element > 2 ? 4 : 1;
      if (a.element >= 12 && a.element <= 17) d += 5;
    }
    if (rows != sp && rows != sp + d)
      throw std::runtime_error(
          "the CNDO/S orbitals have " + std::to_string(rows) + " rows, but the atoms' s and p " +
          "functions are " + std::to_string(sp) +
          (d > 0 ? " and with the 3d functions of Mg to Cl " + std::to_string(sp + d) : ""));
    cndoD = d > 0 && rows == sp + d;
  }
  BasisSet basis;
  basis.order = FunctionOrder::Semiempirical;
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    const int e = atoms[i].element;
    double zs = 0, zp = 0, zd = 0;
    if (cndo) {
      if (e < 1 || e >= static_cast<int>(std::size(kCndoExponents)))
        throw std::runtime_error(
            "CNDO/S orbitals of element " + std::to_string(e) +
            " cannot be drawn: its Slater exponents are known for H to Ar only");
      zs = zp = kCndoExponents[e];
      // The spd basis of the second-row elements shares one exponent over 3s, 3p and 3d.
      if (cndoD && e >= 12 && e <= 17) zd = zs;
    } else {
      // The orbital file's exponents: s, p and d of each atom after the coefficients.
      if (exponents.size() < 3 * atoms.size())
        throw std::runtime_error(
            "the orbital file gives no Slater exponents of its atoms, so the "
            "functions of its orbitals are not known");
      zs = exponents[3 * i];
      zp = exponents[3 * i + 1];
      zd = exponents[3 * i + 2];
    }
    Shell s;
    s.atom = static_cast<int>(i);
    s.x = atoms[i].x * kAngstromToBohr;
    s.y = atoms[i].y * kAngstromToBohr;
    s.z = atoms[i].z * kAngstromToBohr;
    s.slater = true;
    s.n = principalQuantumNumber(e);
    s.zeta = zs;
    basis.shells.push_back(s);
    // Hydrogen and helium carry an s function only.
    if (e > 2 && zp > 0) {
      s.l = 1;
      s.zeta = zp;
      basis.shells.push_back(s);
    }
    if (e > 2 && zd > 0) {
      s.l = 2;
      s.spherical = true;
      s.zeta = zd;
      // A transition metal's d shell lies one below its s and p.
      if (isTransitionMetal(e)) s.n -= 1;
      basis.shells.push_back(s);
    }
  }
  return basis;
}

BasisSet basisForLabel(const std::string& label, const std::vector<qm::PlotAtom>& atoms,
                       const std::string& engine, int functions, std::size_t values,
                       const std::string& libraryFolder) {
  std::vector<int> elements;
  for (const qm::PlotAtom& a : atoms) elements.push_back(a.element);
  if (libraryFileOf(label).empty())
    throw std::runtime_error(
        "the output names no basis set from which its functions could be built" +
        std::string(label.empty() ? "" : " (\"" + label + "\")"));
  const std::map<int, std::vector<Shell>> shells = readLibraryBasis(libraryFolder, label, elements);
  BasisSet basis;
  basis.order = functionOrderOf(engine);
  basis.unitCartesians = basis.order != FunctionOrder::NWChem;
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    for (Shell s : shells.at(atoms[i].element)) {
      s.atom = static_cast<int>(i);
      s.x = atoms[i].x * kAngstromToBohr;
      s.y = atoms[i].y * kAngstromToBohr;
      s.z = atoms[i].z * kAngstromToBohr;
      basis.shells.push_back(std::move(s));
    }
  }
  // Pure or Cartesian functions for d, f and g and above (bits 0, 1, 2), the engine's usual
  // choice first.
  const bool usual = sphericalByDefault(label, basis.order);
  std::vector<int> choices;
  // Gaussian's Pople sets: 6D with 7F.
  if (basis.order == FunctionOrder::Gaussian && !usual) choices.push_back(0b110);
  choices.push_back(usual ? 0b111 : 0);
  // NWChem makes a whole basis pure or Cartesian ("basis spherical"); the others mix them.
  if (basis.order == FunctionOrder::NWChem)
    choices.push_back(0b111);
  else
    for (int c = 0; c < 8; ++c) choices.push_back(c);
  const auto apply = [&basis](int choice) {
    for (Shell& s : basis.shells) s.spherical = s.l >= 2 && (choice >> (std::min(s.l, 4) - 2)) & 1;
  };
  for (const int c : choices) {
    apply(c);
    const int n = functionCount(basis);
    if (functions > 0 ? n == functions : n > 0 && values % static_cast<std::size_t>(n) == 0)
      return basis;
  }
  apply(choices.front());
  throw std::runtime_error(
      "basis set \"" + label + "\" gives " + std::to_string(functionCount(basis)) +
      " functions, the orbitals have " +
      (functions > 0 ? std::to_string(functions) : std::to_string(values) + " coefficients"));
}

Wavefunction readWavefunction(const CubegenInput& input, const std::string& folder,
                              const std::string& libraryFolder) {
  Wavefunction w;
  if (input.engine == "fchk") {
    FchkWavefunction f = readFchkWavefunction(inFolder(folder, input.coefficients));
    w.atoms = std::move(f.atoms);
    w.charges = std::move(f.charges);
    w.basis = std::move(f.basis);
    w.orbitalCount = f.orbitalCount;
    w.alpha = std::move(f.alpha);
    w.beta = std::move(f.beta);
    w.densities = std::move(f.densities);
    return w;
  }
  CoefficientFile alpha = readCoefficientFile(inFolder(folder, input.coefficients));
  w.atoms = alpha.atoms;
  if (alpha.basisLabel == "SEMI") {
    // The semi-empirical files end with three exponents per atom after the coefficients.
    std::vector<double> exponents;
    const std::size_t trailer = 3 * alpha.atoms.size();
    if (alpha.values.size() >= trailer) {
      exponents.assign(alpha.values.end() - static_cast<std::ptrdiff_t>(trailer),
                       alpha.values.end());
      alpha.values.resize(alpha.values.size() - trailer);
    }
    // CNDO/S writes a square table, as many orbitals as rows; its listing's function count
    // is only the size of the reader's tables.
    const bool cndo = input.engine == "CNDO/S";
    const int square =
        static_cast<int>(std::lround(std::sqrt(static_cast<double>(alpha.values.size()))));
    w.basis = slaterBasis(
        alpha.atoms, input.engine, exponents,
        cndo && static_cast<std::size_t>(square) * square == alpha.values.size() ? square : 0);
    if (!cndo && input.functions > 0 && functionCount(w.basis) != input.functions)
      throw std::runtime_error("the Slater functions of the atoms are " +
                               std::to_string(functionCount(w.basis)) + ", the orbitals have " +
                               std::to_string(input.functions) + " coefficients");
    for (const qm::PlotAtom& a : w.atoms) w.charges.push_back(valenceCoreCharge(a.element));
  } else {
    w.basis = basisForLabel(alpha.basisLabel, alpha.atoms, input.engine, input.functions,
                            alpha.values.size(), libraryFolder);
    const std::map<int, int> core = coreElectrons(libraryFolder, alpha.basisLabel);
    for (const qm::PlotAtom& a : w.atoms) {
      const auto c = core.find(a.element);
      w.charges.push_back(a.element - (c == core.end() ? 0 : c->second));
    }
  }
  const int rows = functionCount(w.basis);
  w.orbitalCount = alpha.orbitalCount(rows);
  w.alpha.assign(alpha.values.begin(),
                 alpha.values.begin() + static_cast<std::ptrdiff_t>(w.orbitalCount) * rows);
  if (!input.betaCoefficients.empty()) {
    const CoefficientFile beta = readCoefficientFile(inFolder(folder, input.betaCoefficients));
    const int n = std::min(beta.orbitalCount(rows), w.orbitalCount);
    w.beta.assign(beta.values.begin(), beta.values.begin() + static_cast<std::ptrdiff_t>(n) * rows);
    w.beta.resize(w.alpha.size(), 0.0);
  }
  if (input.engine == "CNDO/S" && alpha.basisLabel == "SEMI") {
    // The CNDO/S reader reorders the alpha d rows only: the beta ones are still in the
    // listing's DZ2, DXZ, DYZ, DX-Y, DXY order, here put in the alpha rows' DX-Y, DXZ, DZ2,
    // DYZ, DXY.
    if (!w.beta.empty()) {
      int first = 0;
      for (const Shell& shell : w.basis.shells) {
        if (shell.l == 2)
          for (std::size_t o = 0; o < w.beta.size(); o += static_cast<std::size_t>(rows)) {
            double* d = w.beta.data() + o + static_cast<std::size_t>(first);
            const double listed[5] = {d[0], d[1], d[2], d[3], d[4]};
            const int from[5] = {3, 1, 0, 2, 4};
            for (int k = 0; k < 5; ++k) d[k] = listed[from[k]];
          }
        first += shellFunctionCount(shell);
      }
    }
    // Zero differential overlap holds in the Löwdin-orthogonalised functions the orbitals are
    // given in; S^(-1/2) of the Slater functions' overlap takes them back to those functions.
    const std::vector<double> root =
        inverseSquareRoot(overlapMatrix(expandSlaterShells(w.basis, libraryFolder)), rows);
    w.alpha = deorthogonalised(w.alpha, root, rows);
    if (!w.beta.empty()) w.beta = deorthogonalised(w.beta, root, rows);
  }
  return w;
}

std::vector<double> gridValues(const CubegenInput& input, const Wavefunction& w,
                               void (*progress)(double), const std::string& libraryFolder) {
  const int rows = functionCount(w.basis);
  const bool open = !w.beta.empty();
  const auto orbital = [&](bool beta, int n) {
    const std::vector<double>& table = beta && open ? w.beta : w.alpha;
    if (n < 1 || n > w.orbitalCount)
      throw std::runtime_error("orbital " + std::to_string(n) + " is not among the " +
                               std::to_string(w.orbitalCount) + " orbitals of the output");
    const auto first = table.begin() + static_cast<std::ptrdiff_t>(n - 1) * rows;
    return std::vector<double>(first, first + rows);
  };
  GridRequest r;
  std::string kind;
  for (const char c : input.kind)
    kind += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const bool potential = kind == "esp" || kind == "esp2" || kind == "potential";
  if (kind == "currentdensity" || kind == "shieldingdensity")
    throw std::runtime_error(
        "the " + std::string(kind == "currentdensity" ? "current" : "shielding") +
        " density needs the orbitals' response to a magnetic field (an NMR run's perturbed "
        "density), which no output openCubegen reads holds");
  // The kinds a density type applies to, as the plot window's cube kind names them.
  const bool typed =
      potential || kind == "density" || kind == "spin" || kind == "alpha" || kind == "beta";
  if (!input.densityType.empty() && typed) {
    const std::vector<double> p = correlatedDensity(w, input.densityType, kind);
    if (potential) return potentialValues(input, w, p, progress, libraryFolder);
    return densityOnGrid(w.basis, p, input.grid, progress);
  }
  if (kind == "mo") {
    r.orbitals.push_back(orbital(input.beta, input.orbital));
  } else if (kind == "density" || kind == "surface" || kind == "spin" || kind == "alpha" ||
             kind == "beta") {
    r.squared = true;
    const bool withAlpha = kind != "beta", withBeta = kind != "alpha";
    // A closed shell's beta orbitals are its alpha ones.
    const double betaSign = kind == "spin" ? -1 : 1;
    if (input.alphaOccupied < 1 && input.betaOccupied < 1)
      throw std::runtime_error("a density needs the occupied orbitals, and the input gives none");
    for (int i = 1; withAlpha && i <= input.alphaOccupied; ++i) {
      r.orbitals.push_back(orbital(false, i));
      r.weights.push_back(1);
    }
    for (int i = 1; withBeta && i <= input.betaOccupied; ++i) {
      r.orbitals.push_back(orbital(true, i));
      r.weights.push_back(betaSign);
    }
  } else if (potential) {
    if (input.alphaOccupied < 1 && input.betaOccupied < 1)
      throw std::runtime_error(
          "the electrostatic potential needs the occupied orbitals, and the input gives none");
    const std::size_t n = static_cast<std::size_t>(rows);
    std::vector<double> density(n * n, 0.0);
    const auto add = [&](bool beta, int count) {
      for (int i = 1; i <= count; ++i) {
        const std::vector<double> c = orbital(beta, i);
        for (std::size_t a = 0; a < n; ++a)
          for (std::size_t b = 0; b < n; ++b) density[a * n + b] += c[a] * c[b];
      }
    };
    add(false, input.alphaOccupied);
    add(true, input.betaOccupied);
    return potentialValues(input, w, density, progress, libraryFolder);
  } else {
    throw std::runtime_error("openCubegen does not compute the kind \"" + input.kind + "\"");
  }
  return evaluateOnGrid(w.basis, input.grid, r, progress);
}

AtomBox atomBox(const std::vector<qm::PlotAtom>& atoms, double margin) {
  double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
  for (const qm::PlotAtom& a : atoms) {
    const double p[3] = {a.x, a.y, a.z};
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], p[k]);
      hi[k] = std::max(hi[k], p[k]);
    }
  }
  AtomBox box;
  for (int k = 0; k < 3; ++k) {
    box.low[k] = (lo[k] - margin) * kAngstromToBohr;
    box.size[k] = (hi[k] - lo[k] + 2 * margin) * kAngstromToBohr;
  }
  return box;
}

void runOpenCubegen(const std::string& folder, const std::string& libraryFolder,
                    void (*progress)(double)) {
  const CubegenInput input = readCubegenInput(inFolder(folder, kCubegenInputName));
  // The message file goes first, so that one left by an earlier run is never taken for this one's.
  if (!input.errors.empty()) std::filesystem::remove(inFolder(folder, input.errors));
  try {
    const Wavefunction w = readWavefunction(input, folder, libraryFolder);
    checkOrbitalNumbers(input, w);
    const std::vector<double> values = gridValues(input, w, progress, libraryFolder);
    std::string what = input.kind;
    if (input.kind == "MO")
      what += " " + std::to_string(input.orbital) + (input.beta ? " beta" : "");
    // The nuclei carry the charges their core potentials leave, as the engines' own cubes
    // give them; the semi-empirical cores stay their atomic numbers there.
    const bool slater = std::any_of(w.basis.shells.begin(), w.basis.shells.end(),
                                    [](const Shell& s) { return s.slater; });
    fileio::writeFileAtomically(
        inFolder(folder, input.output),
        cubeText("openCubegen " + what, input.coefficients, w.atoms, input.grid, values,
                 slater ? std::vector<double>{} : w.charges));
  } catch (const std::exception& e) {
    // A window that ran this program hidden shows the reason from here.
    if (!input.errors.empty())
      fileio::writeFileAtomically(inFolder(folder, input.errors), std::string(e.what()) + "\n");
    throw;
  }
}

}  // namespace cubegen
