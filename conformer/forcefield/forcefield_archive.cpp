// The MMFF94 aromaticity model in binary archives: a molecule's model written through the
// base pointer comes back as this class under its class key. Only binary archives are
// instantiated; they are read from trusted, in-memory bytes only.
#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>

#include "conformer/forcefield/mmff94.h"

namespace boost::serialization {

// Defined with the molecule model's archives.
template <class Archive>
void serialize(Archive& archive, molecule::AromaticityModel& model, unsigned int version);

template <class Archive>
void serialize(Archive& archive, molecule::MMFF94AromaticityModel& model, unsigned int) {
  archive& boost::serialization::base_object<molecule::AromaticityModel>(model);
}

}  // namespace boost::serialization

BOOST_CLASS_EXPORT_KEY2(molecule::MMFF94AromaticityModel, "molecule::MMFF94AromaticityModel")
BOOST_CLASS_EXPORT_IMPLEMENT(molecule::MMFF94AromaticityModel)

namespace molecule {

// Here rather than beside the model's test, so that every program that makes the model links
// its registration.
std::string MMFF94AromaticityModel::getName() const {
  return "MMFF94";
}

}  // namespace molecule
