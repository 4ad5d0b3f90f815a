/*
 * Scans a checkpoint once, line by line, and picks out the sections it knows by name. Single
 * values are taken from the section line itself, while array values are pulled by fchkReals from
 * the same LineSource, so the scan resumes after the array's data. Atoms are built only after the
 * last line, because elements and coordinates arrive in separate arrays that must agree in length.
 */
#include "analysis/orbitals/fchk_reader.h"

#include <cmath>

#include "fileio/text_fields.h"
#include "model/run_time_text.h"
#include "model/units.h"

namespace orbitals {

namespace {

// A formatted checkpoint holds coordinates in Bohr; the plot works in Å.
constexpr double kBohrToAngstrom = model::kGaussianBohrInAngstrom;
// The dipole is in atomic units (e·bohr).
constexpr double kAtomicUnitToDebye = 2.541746473;

}  // namespace

const FchkRange kFchkAtomicNumbers = {0, 118, true, "an atomic number from 0 to 118"};
const FchkRange kFchkCoordinates = {-1e6, 1e6, false, "a coordinate from -1e6 to 1e6 bohr"};

FchkSection fchkSection(const std::string& line) {
  // Returned unchanged, with an empty name, this tells the caller that the line is no section.
  FchkSection s;
  // Section lines start in column 1, their data lines with a blank.
  if (line.size() < 44 || line[0] == ' ') return s;
  s.name = model::Trim(line.substr(0, 40));
  s.type = line[43];
  // Columns count from 1 and indexes from 0, so column 48 is index 47. The length test comes first
  // because compare throws when its start lies past the end of the line.
  s.array = line.size() >= 49 && line.compare(47, 2, "N=") == 0;
  s.value = model::Trim(line.substr(s.array ? 49 : 44));
  return s;
}

std::vector<double> fchkReals(fileio::LineSource& in, int count, const std::string& name,
                              const FchkRange* range) {
  std::vector<double> values;
  // Whole lines are consumed, and a count of 0 reads none. For 7 reals, lines of 5 and 2 end the
  // loop exactly; a second line of 5 would give 10 values and be refused below.
  while (static_cast<int>(values.size()) < count) {
    const std::string line = in.require(std::to_string(count) + " values of " + name);
    // Gaussian writes five reals or six integers a line, but the count, not the layout, ends the
    // array.
    for (const std::string& field : fileio::splitFields(line)) {
      const double v = in.real(field, "a number");
      if (range && (v < range->low || v > range->high || (range->whole && v != std::floor(v))))
        in.fail(std::string(range->what) + " in \"" + name + "\"", fileio::quotedText(field));
      values.push_back(v);
    }
  }
  if (static_cast<int>(values.size()) != count)
    in.fail(std::to_string(count) + " values of " + name, std::to_string(values.size()));
  return values;
}

FchkSummary readFchk(const std::string& path) {
  fileio::LineSource in(path);
  FchkSummary f;
  std::vector<double> numbers, coordinates;
  std::vector<double> dipole;
  for (std::string line; in.next(line);) {
    if (in.line() == 1) f.title = model::Trim(line);
    const FchkSection s = fchkSection(line);
    // Data lines of arrays not picked up below also end here: they start with a blank, so their
    // name is empty.
    if (s.name.empty() || (s.type != 'I' && s.type != 'R')) continue;
    if (!s.array) {
      if (s.type == 'R') {
        // The read flag tells an energy of 0 from an absent one. If the section occurs more than
        // once, the last value stays.
        if (s.name == "Total Energy") {
          f.energy = in.real(s.value, "an energy");
          f.energyRead = true;
        } else if (s.name == "SCF Energy") {
          f.scfEnergy = in.real(s.value, "an energy");
          f.scfEnergyRead = true;
        }
        continue;
      }
      if (s.name == "Number of alpha electrons")
        f.alphaElectrons = in.integerIn(s.value, 0, kFchkMaxCount, "a count");
      if (s.name == "Number of beta electrons")
        f.betaElectrons = in.integerIn(s.value, 0, kFchkMaxCount, "a count");
      if (s.name == "Number of basis functions")
        f.basisFunctions = in.integerIn(s.value, 0, kFchkMaxCount, "a count");
      if (s.name == "Charge") f.charge = in.integer(s.value, "a charge");
      if (s.name == "Multiplicity") f.multiplicity = in.integer(s.value, "a multiplicity");
      continue;
    }
    const int count = in.integer(s.value, "an array length");
    // A length past any real molecule marks a broken file.
    if (count < 0 || count > 10000000) in.fail("an array length", s.value);
    // Each branch must consume the array right here, while the source stands at its first data
    // line.
    if (s.name == "Atomic numbers")
      numbers = fchkReals(in, count, s.name, &kFchkAtomicNumbers);
    else if (s.name == "Current cartesian coordinates")
      coordinates = fchkReals(in, count, s.name, &kFchkCoordinates);
    else if (s.name == "Alpha Orbital Energies")
      f.alphaEnergies = fchkReals(in, count, s.name);
    else if (s.name == "Beta Orbital Energies")
      f.betaEnergies = fchkReals(in, count, s.name);
    else if (s.name == "Mulliken Charges")
      f.mulliken = fchkReals(in, count, s.name);
    else if (s.name == "Dipole Moment")
      dipole = fchkReals(in, count, s.name);
  }
  // Checked before the loop below, which indexes three coordinates per atom: 3 atoms need exactly
  // 9.
  if (numbers.empty() || coordinates.size() != 3 * numbers.size())
    in.fail("\"Atomic numbers\" and three \"Current cartesian coordinates\" per atom",
            std::to_string(numbers.size()) + " atoms and " + std::to_string(coordinates.size()) +
                " coordinates");
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    qm::PlotAtom a;
    // The cast loses nothing, since kFchkAtomicNumbers refused fractions on reading.
    a.element = static_cast<int>(numbers[i]);
    a.x = coordinates[3 * i] * kBohrToAngstrom;
    a.y = coordinates[3 * i + 1] * kBohrToAngstrom;
    a.z = coordinates[3 * i + 2] * kBohrToAngstrom;
    f.atoms.push_back(a);
  }
  // Charges of another atom count belong to no atoms of this molecule.
  if (f.mulliken.size() != numbers.size()) f.mulliken.clear();
  // A dipole of any other length is ignored, and dipoleRead stays false.
  if (dipole.size() == 3) {
    for (int k = 0; k < 3; ++k)
      f.dipole[k] = dipole[static_cast<std::size_t>(k)] * kAtomicUnitToDebye;
    // The total comes from components already in Debye, so it needs no conversion: 0.6, 0, 0.8
    // atomic units become about 1.525, 0, 2.033, total 2.542.
    f.dipole[3] = std::sqrt(f.dipole[0] * f.dipole[0] + f.dipole[1] * f.dipole[1] +
                            f.dipole[2] * f.dipole[2]);
    f.dipoleRead = true;
  }
  return f;
}

}  // namespace orbitals
