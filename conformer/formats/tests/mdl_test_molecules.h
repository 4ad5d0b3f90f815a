// Small molecules for the MDL format tests.
#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "conformer/formats/mdl_format.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/molecule.h"

namespace conformer::formats::testing {

using namespace conformer::model;

// Ethanol in 3D (from an embedded conformer), with a 13C, an odd +4 charge on the other
// carbon, an oxide and one radical hydrogen, so that every property line appears.
inline std::shared_ptr<Molecule> labelledEthanol() {
  struct Row {
    int element;
    double x, y, z;
  };
  const Row rows[] = {
      {6, -0.8883, -0.1449, 0.0370}, {6, 0.5272, 0.4023, 0.0219},    {8, 1.3923, -0.4636, -0.6574},
      {1, -0.9228, -1.1354, 0.5000}, {1, -1.2719, -0.2405, -0.9840}, {1, -1.5441, 0.5232, 0.6012},
      {1, 0.9083, 0.5134, 1.0374},   {1, 0.5226, 1.3807, -0.4651},   {1, 1.2767, -0.8352, -1.5464}};
  auto m = std::make_shared<Molecule>();
  m->setName("ethanol");
  for (const Row& r : rows) m->addAtom(r.element)->setPosition({r.x, r.y, r.z});
  const int bonds[8][2] = {{0, 1}, {1, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 6}, {1, 7}, {2, 8}};
  for (const auto& b : bonds) m->addBond(m->getAtom(b[0]), m->getAtom(b[1]), SINGLEBOND);
  m->getAtom(0)->setIsotope(13);
  m->getAtom(1)->setFormalCharge(4);
  m->getAtom(2)->setFormalCharge(-1);
  m->getAtom(8)->setRadicalElectrons(1);
  m->getData("energy").push_back("-12.345678901234567");
  return m;
}

inline std::string written(FileFormat& format, Molecule* m) {
  std::ostringstream out;
  format.write(m, out);
  return out.str();
}

inline std::unique_ptr<Molecule> readOne(const std::string& text) {
  std::istringstream in(text);
  return MDLFormat::instance().read(in);
}

}  // namespace conformer::formats::testing
