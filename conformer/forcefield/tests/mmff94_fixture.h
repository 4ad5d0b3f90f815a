// The shipped MMFF94 parameter file and the RDKit reference molecules, shared by the MMFF94
// tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "conformer/forcefield/energy_observer.h"
#include "conformer/forcefield/mmff94.h"
#include "conformer/formats/mdl_format.h"
#include "conformer/model/molecule.h"

namespace conformer::forcefield::testing {

using namespace conformer::model;
using namespace conformer::formats;

inline std::string shippedParameterFile() {
  return std::string(QV_PROGRAM_DIR) + "/MMFF94.mff";
}

// Read once; tests that change settings work on a clone.
inline std::shared_ptr<MMFF94> shippedMMFF94() {
  static const std::shared_ptr<MMFF94> ff =
      std::dynamic_pointer_cast<MMFF94>(MMFF94::create(shippedParameterFile()));
  return ff;
}

// RDKit's answers for one molecule: types are MMFF's type numbers, energies by term name
// ("Bond", "Angle", "StretchBend", "Oop", "Torsion", "VdW", "Ele"; "Ele" with the
// distance-dependent dielectric under "EleDistance"), gradients as x, y, z per atom.
struct ReferenceMolecule {
  std::string name;
  std::shared_ptr<Molecule> molecule;
  std::vector<int> types;
  std::vector<double> charges;
  std::map<std::string, double> energies;
  std::map<std::string, std::vector<double>> gradients;
};

inline std::vector<double> readNumbers(std::istringstream& in) {
  std::vector<double> values;
  double v = 0.0;
  while (in >> v) values.push_back(v);
  return values;
}

// The committed fixtures, or those the peer job has just regenerated with RDKit into the
// folder that QV_MMFF94_REFERENCE_DIR names.
inline std::string referenceFolder() {
  const char* regenerated = std::getenv("QV_MMFF94_REFERENCE_DIR");
  return regenerated && *regenerated ? regenerated : QV_TEST_DATA_DIR;
}

// A table of molecules in the reference's text form (`stem` + ".txt": a "molecule" line, then
// its types, charges, energies and gradients) with their structures (`stem` + ".sdf").
inline std::vector<ReferenceMolecule> readReferenceTable(const std::string& folder,
                                                         const std::string& stem) {
  std::vector<ReferenceMolecule> molecules;
  std::ifstream text(folder + "/" + stem + ".txt");
  std::string line;
  while (std::getline(text, line)) {
    std::istringstream in(line);
    std::string key;
    in >> key;
    if (key == "molecule") {
      molecules.emplace_back();
      in >> molecules.back().name;
    } else if (key == "types") {
      for (double v : readNumbers(in)) molecules.back().types.push_back(static_cast<int>(v));
    } else if (key == "charges") {
      molecules.back().charges = readNumbers(in);
    } else if (key == "energy" || key == "energy_distance") {
      std::string term;
      in >> term;
      if (key == "energy_distance") term += "Distance";
      in >> molecules.back().energies[term];
    } else if (key == "gradient" || key == "gradient_distance") {
      std::string term;
      in >> term;
      if (key == "gradient_distance") term += "Distance";
      molecules.back().gradients[term] = readNumbers(in);
    }
  }
  std::ifstream sd(folder + "/" + stem + ".sdf");
  for (ReferenceMolecule& m : molecules) {
    std::unique_ptr<Molecule> read = MDLFormat::instance().read(sd);
    if (!read) break;
    m.molecule = std::shared_ptr<Molecule>(std::move(read));
  }
  return molecules;
}

inline const std::vector<ReferenceMolecule>& referenceMolecules() {
  static const std::vector<ReferenceMolecule> list =
      readReferenceTable(referenceFolder(), "mmff94_reference");
  return list;
}

// MMFF's own number of a type, which the descriptions of the shipped file end with.
inline int mmffNumber(const AtomTypePtr& type) {
  if (!type) return -1;
  const std::string& d = type->description;
  const auto open = d.rfind('(');
  if (open == std::string::npos) return 0;
  return std::stoi(d.substr(open + 1));
}

}  // namespace conformer::forcefield::testing
