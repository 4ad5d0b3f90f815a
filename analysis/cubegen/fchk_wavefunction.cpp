/*
 * Reads a formatted checkpoint into atoms, nuclear charges, shells, orbital coefficients and
 * density triangles. A first pass over the lines gathers the wanted arrays in whatever order the
 * file has them; only then are they checked against each other and put together, since shells need
 * atoms and the matrix sizes need the function count that the shells give. Atoms end up in Å,
 * while shell centres stay in the file's bohr. Every mismatch throws, so a returned wavefunction
 * has arrays that agree in length.
 */
#include "analysis/cubegen/fchk_wavefunction.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "analysis/orbitals/fchk_reader.h"
#include "fileio/text_fields.h"
#include "model/run_time_text.h"
#include "model/units.h"

namespace cubegen {

namespace {

constexpr double kBohrToAngstrom = model::kGaussianBohrInAngstrom;

// What each array this reader takes may hold, so that a damaged value is refused at its line
// rather than cast to an index or dropped from a sum.
const orbitals::FchkRange kShellTypes = {-4, 4, true, "a shell type from -4 to 4"};
const orbitals::FchkRange kPrimitiveCounts = {1, 1000, true, "a primitive count from 1 to 1000"};
// The upper bound only keeps the later cast to int in range. Whether the atom exists is checked
// when the shells are built, after the whole file has been read.
const orbitals::FchkRange kShellAtoms = {1, 100000000, true, "an atom number from 1"};
// The lower bound is the smallest positive normal double, which leaves out zero and negative
// exponents.
const orbitals::FchkRange kExponents = {std::numeric_limits<double>::min(), 1e300, false,
                                        "an exponent above 0"};
const orbitals::FchkRange kCharges = {0, 118, false, "a nuclear charge from 0 to 118"};
const orbitals::FchkRange kFrozen = {0, 118, false, "a core electron count from 0 to 118"};

}  // namespace

FchkWavefunction readFchkWavefunction(const std::string& path) {
  fileio::LineSource in(path);
  FchkWavefunction w;
  std::vector<double> numbers, charges, frozen, coordinates, types, primitives, shellAtoms,
      exponents, contraction, spContraction, shellCentres;
  int basisFunctions = 0;
  for (std::string line; in.next(line);) {
    const orbitals::FchkSection section = orbitals::fchkSection(line);
    const std::string& name = section.name;
    const char type = section.type;
    const bool array = section.array;
    const std::string& value = section.value;
    if (name.empty() || (type != 'I' && type != 'R')) continue;  // a data line, or text
    if (!array) {
      if (type != 'I') continue;
      // The value is parsed only when one of the names below matches, so other integer scalars
      // that may rightly be negative, such as a molecular charge of -1, are not held to this
      // range.
      const auto count = [&] { return in.integerIn(value, 0, orbitals::kFchkMaxCount, "a count"); };
      if (name == "Number of alpha electrons") w.alphaElectrons = count();
      if (name == "Number of beta electrons") w.betaElectrons = count();
      if (name == "Number of basis functions") basisFunctions = count();
      if (name == "Number of independent functions") w.orbitalCount = count();
      continue;
    }
    const int count = in.integer(value, "an array length");
    if (count < 0 || count > 100000000) in.fail("an array length", value);
    // The arrays this file takes, by their fchk names.
    const struct {
      // Integer arrays are gathered as doubles like the rest and cast to int further down, which
      // their ranges must allow for. The coefficient arrays have a null range, as they may take
      // either sign. A section that occurs twice replaces the earlier one.
      const char* key;
      std::vector<double>* target;
      const orbitals::FchkRange* range;
    } arrays[] = {
        {"Atomic numbers", &numbers, &orbitals::kFchkAtomicNumbers},
        {"Nuclear charges", &charges, &kCharges},
        {"ECP-RNFroz", &frozen, &kFrozen},
        {"Current cartesian coordinates", &coordinates, &orbitals::kFchkCoordinates},
        {"Shell types", &types, &kShellTypes},
        {"Number of primitives per shell", &primitives, &kPrimitiveCounts},
        {"Shell to atom map", &shellAtoms, &kShellAtoms},
        {"Primitive exponents", &exponents, &kExponents},
        {"Contraction coefficients", &contraction, nullptr},
        {"P(S=P) Contraction coefficients", &spContraction, nullptr},
        {"Coordinates of each shell", &shellCentres, &orbitals::kFchkCoordinates},
        {"Alpha MO coefficients", &w.alpha, nullptr},
        {"Beta MO coefficients", &w.beta, nullptr},
    };
    for (const auto& a : arrays)
      if (name == a.key) *a.target = orbitals::fchkReals(in, count, name, a.range);
    // Takes names such as "Total SCF Density" and "Spin SCF Density". The length test comes first
    // because size() - 8 would wrap around for a shorter name.
    const bool density = name.size() > 8 && name.compare(name.size() - 8, 8, " Density") == 0 &&
                         (name.rfind("Total ", 0) == 0 || name.rfind("Spin ", 0) == 0);
    if (density) w.densities[name] = orbitals::fchkReals(in, count, name);
  }
  // The checks from here on compare whole arrays, so they run with the reader at the end of the
  // file and no longer at the section concerned.
  const auto fail = [&](const std::string& expected, const std::string& found) {
    in.fail(expected, found);
  };
  if (numbers.empty() || coordinates.size() != 3 * numbers.size())
    fail("\"Atomic numbers\" and three \"Current cartesian coordinates\" per atom",
         std::to_string(numbers.size()) + " atoms and " + std::to_string(coordinates.size()) +
             " coordinates");
  for (std::size_t i = 0; i < numbers.size(); ++i)
    w.atoms.push_back({static_cast<int>(numbers[i]), coordinates[3 * i] * kBohrToAngstrom,
                       coordinates[3 * i + 1] * kBohrToAngstrom,
                       coordinates[3 * i + 2] * kBohrToAngstrom});
  // An effective core potential leaves the nuclei less than their atomic numbers: the file's
  // own nuclear charges, else the atomic numbers less the electrons its core potentials freeze.
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    // Either array counts only if it has one entry per atom. Iodine, number 53, with 28 frozen
    // electrons and no usable charges gets 53 - 28 = 25. A frozen count above the atomic number is
    // passed over for that atom, so no charge turns negative.
    if (charges.size() == numbers.size())
      w.charges.push_back(charges[i]);
    else if (frozen.size() == numbers.size() && frozen[i] <= numbers[i])
      w.charges.push_back(numbers[i] - frozen[i]);
    else
      w.charges.push_back(numbers[i]);
  }
  const std::size_t nshell = types.size();
  if (nshell == 0 || primitives.size() != nshell || shellAtoms.size() != nshell)
    fail(
        "\"Shell types\", \"Number of primitives per shell\" and \"Shell to atom map\" of one "
        "length",
        std::to_string(types.size()) + ", " + std::to_string(primitives.size()) + " and " +
            std::to_string(shellAtoms.size()));
  w.basis.order = FunctionOrder::Gaussian;
  w.basis.unitCartesians = true;
  // Index of the current shell's first primitive in the flat exponent and coefficient arrays.
  // Shells of 6, 3 and 1 primitives start at 0, 6 and 9.
  std::size_t next = 0;
  for (std::size_t i = 0; i < nshell; ++i) {
    const int t = static_cast<int>(types[i]);
    const std::size_t n = static_cast<std::size_t>(primitives[i]);
    // The file numbers atoms from 1. The index and the end of the primitive range are checked
    // before anything is read through them.
    const int atom = static_cast<int>(shellAtoms[i]) - 1;
    if (atom < 0 || atom >= static_cast<int>(w.atoms.size()) || next + n > exponents.size() ||
        next + n > contraction.size())
      fail("shells on the file's atoms with their primitives", "shell " + std::to_string(i + 1));
    Shell s;
    s.atom = atom;
    // Type -1 is an SP shell; other negative types are pure functions of that l.
    s.l = t == -1 ? 1 : std::abs(t);
    s.withS = t == -1;
    // Type -2 gives a pure d shell and 2 a Cartesian one, both with l = 2; -1 must stay out of
    // this test because it marks the combined shell.
    s.spherical = t < -1;
    // The P(S=P) array runs parallel to the exponents, with a place for the primitives of every
    // shell, so the same index k serves both. It is required only once an SP shell turns up.
    if (s.withS && next + n > spContraction.size())
      fail("\"P(S=P) Contraction coefficients\" for the SP shells", "none");
    for (std::size_t k = next; k < next + n; ++k) {
      s.exponents.push_back(exponents[k]);
      // In an SP shell the ordinary contraction array holds the s part and the P(S=P) array the p
      // part, over the same exponents.
      if (s.withS) {
        s.sCoefficients.push_back(contraction[k]);
        s.coefficients.push_back(spContraction[k]);
      } else {
        s.coefficients.push_back(contraction[k]);
      }
    }
    next += n;
    // The shell's own centre where the file gives it (ghost shells, moved centres).
    const bool centred = shellCentres.size() == 3 * nshell;
    // Both sources are in bohr and stay so; taking the centre from w.atoms instead would put it in
    // Å.
    s.x = centred ? shellCentres[3 * i] : coordinates[3 * static_cast<std::size_t>(atom)];
    s.y = centred ? shellCentres[3 * i + 1] : coordinates[3 * static_cast<std::size_t>(atom) + 1];
    s.z = centred ? shellCentres[3 * i + 2] : coordinates[3 * static_cast<std::size_t>(atom) + 2];
    w.basis.shells.push_back(std::move(s));
  }
  // Counting the functions again from the shells tests the shell types against the file's own
  // count, where it gives one; 0 means it does not.
  const int nbf = functionCount(w.basis);
  if (basisFunctions != 0 && basisFunctions != nbf)
    fail(std::to_string(basisFunctions) + " basis functions from the shells", std::to_string(nbf));
  // Without a stated orbital count it follows from the coefficients: 361 of them over 19 functions
  // make 19 orbitals. A remainder lost in the division, as with 370, fails the next check because
  // 19 * 19 is not 370.
  if (w.orbitalCount == 0 && nbf > 0) w.orbitalCount = static_cast<int>(w.alpha.size()) / nbf;
  if (w.alpha.empty() || w.alpha.size() != static_cast<std::size_t>(w.orbitalCount) * nbf)
    fail(std::to_string(w.orbitalCount) + " orbitals of " + std::to_string(nbf) +
             " \"Alpha MO coefficients\"",
         std::to_string(w.alpha.size()));
  // A symmetric matrix keeps its diagonal and one side: 19 functions give 19 * 20 / 2 = 190
  // values.
  const std::size_t triangleSize =
      static_cast<std::size_t>(nbf) * (static_cast<std::size_t>(nbf) + 1) / 2;
  for (const auto& [name, triangle] : w.densities)
    if (triangle.size() != triangleSize)
      fail(std::to_string(triangleSize) + " values of \"" + name + "\"",
           std::to_string(triangle.size()));
  // No beta coefficients at all is accepted and means a restricted wavefunction; a partial set is
  // refused.
  if (!w.beta.empty() && w.beta.size() != w.alpha.size())
    fail(std::to_string(w.alpha.size()) + " \"Beta MO coefficients\"",
         std::to_string(w.beta.size()));
  return w;
}

}  // namespace cubegen
