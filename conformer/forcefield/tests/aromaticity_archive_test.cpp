// A molecule's MMFF94 aromaticity model survives the deep copy through a binary archive.
#include <gtest/gtest.h>

#include <boost/archive/binary_oarchive.hpp>
#include <memory>
#include <sstream>
#include <typeinfo>

#include "conformer/forcefield/mmff94.h"
#include "conformer/model/molecule.h"

namespace conformer::forcefield {

using namespace conformer::model;

namespace {

TEST(AromaticityArchiveTest, TheModelComesBackAsItsOwnClass) {
  struct Case {
    std::shared_ptr<AromaticityModel> model;
    const std::type_info& type;
    // Whether the archive must spell out the class name: expected for the derived model held
    // through a base pointer, not for the base itself.
    bool keyed;
  };
  for (const Case& c :
       {Case{std::make_shared<MMFF94AromaticityModel>(), typeid(MMFF94AromaticityModel), true},
        Case{std::make_shared<AromaticityModel>(), typeid(AromaticityModel), false}}) {
    SCOPED_TRACE(c.type.name());
    Molecule m;
    for (int i = 0; i < 6; ++i) m.addAtom(6);
    // The modulo closes the ring at i = 5 with a bond from atom 5 to atom 0; odd i gives the
    // double bonds, so they alternate.
    for (int i = 0; i < 6; ++i) m.addBond(m.getAtom(i), m.getAtom((i + 1) % 6), i % 2 ? 2 : 1);
    m.setAromaticityModel(c.model);
    std::ostringstream bytes;
    {
      // The inner block destroys the archive before the bytes are read, so its output is complete.
      boost::archive::binary_oarchive out(bytes);
      const Molecule* p = &m;
      out << p;
    }
    EXPECT_EQ(bytes.str().find("molecule::MMFF94AromaticityModel") != std::string::npos, c.keyed);
    auto clone = cloneMolecule(&m);
    const AromaticityModel& model = *clone->getAromaticityModel();
    // Taken through a reference, typeid gives the dynamic type, so a derived model restored as its
    // base fails here.
    EXPECT_EQ(typeid(model), c.type);
    // Compares pointers: the clone must hold its own model, not share the original's.
    EXPECT_NE(clone->getAromaticityModel(), c.model);
    EXPECT_EQ(clone->getAromaticRings().size(), m.getAromaticRings().size());
  }
}

}  // namespace
}  // namespace conformer::forcefield
