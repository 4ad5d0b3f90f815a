// The force field's objects in binary archives: the MMFF94 aromaticity model and the geometry
// monitors, which a molecule holds through their interfaces and which come back as the same
// classes under their class keys. Only binary archives are instantiated; they are read from
// trusted, in-memory bytes only.
#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>

#include "conformer/forcefield/geometric_monitors.h"
#include "conformer/forcefield/mmff94.h"
#include "conformer/model/archive_support.h"

namespace boost::serialization {

// Defined with the molecule model's archives.
template <class Archive>
void serialize(Archive& archive, conformer::model::AromaticityModel& model, unsigned int version);

template <class Archive>
void serialize(Archive& archive, conformer::forcefield::MMFF94AromaticityModel& model,
               unsigned int) {
  archive& boost::serialization::base_object<conformer::model::AromaticityModel>(model);
}

}  // namespace boost::serialization

namespace conformer::forcefield {

using namespace conformer::model;

// The interfaces' parts (the atoms, and for the angle and out-of-plane monitors their
// positions first) are written with the model's archives; then the cached values.
template <class Archive>
void GeometricTorsionMonitor::serialize(Archive& archive, unsigned int) {
  archive& boost::serialization::base_object<TorsionMonitor>(*this);
}

template <class Archive>
void GeometricAngleMonitor::serialize(Archive& archive, unsigned int) {
  archive& boost::serialization::base_object<AngleMonitor>(*this);
  archive& angle;
}

template <class Archive>
void GeometricOutOfPlaneMonitor::serialize(Archive& archive, unsigned int) {
  archive& boost::serialization::base_object<OutOfPlaneMonitor>(*this);
  archive& m_wilsonAngle& m_fourthAtomDistance& m_secondAtomDistance& m_planeOffset;
}

// Here rather than beside the classes, so that every program that makes a monitor or the
// model links their registrations.
GeometricTorsionMonitor::~GeometricTorsionMonitor() = default;
GeometricAngleMonitor::~GeometricAngleMonitor() = default;
GeometricOutOfPlaneMonitor::~GeometricOutOfPlaneMonitor() = default;

std::string MMFF94AromaticityModel::getName() const {
  return "MMFF94";
}

}  // namespace conformer::forcefield

QV_ARCHIVE_EXPORT(conformer::forcefield::MMFF94AromaticityModel, "molecule::MMFF94AromaticityModel")
QV_ARCHIVE_EXPORT(conformer::forcefield::GeometricTorsionMonitor, "molecule::TorsionMonitor")
QV_ARCHIVE_EXPORT(conformer::forcefield::GeometricAngleMonitor, "molecule::AngleMonitor")
QV_ARCHIVE_EXPORT(conformer::forcefield::GeometricOutOfPlaneMonitor, "molecule::OutOfPlaneMonitor")
