// What the archive code of the libraries above the molecule model shares with it: the
// routines of the model's value types (defined and instantiated for the binary archives with
// the molecule's archive code), the empty routines of the interfaces whose implementations
// live in those libraries, and the ownership hand-over of objects that hand out shared
// pointers to themselves. Include it only in archive code. Trusted input only: a binary
// archive is not safe to read from hostile bytes, and no outside bytes reach one here.
#pragma once

#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/shared_ptr_helper.hpp>
#include <memory>

#include "conformer/model/coordinate.h"
#include "conformer/model/matrix33.h"
#include "conformer/model/monitors.h"
#include "conformer/model/quaternion.h"
#include "conformer/model/ring_flipper.h"
#include "conformer/model/stereo_inverters.h"
#include "conformer/model/torsion_tree.h"

namespace boost::serialization {

template <class Archive>
void serialize(Archive& archive, conformer::model::Coordinate& c, unsigned int version);
template <class Archive>
void serialize(Archive& archive, conformer::model::Matrix33& m, unsigned int version);
template <class Archive>
void serialize(Archive& archive, conformer::model::Quaternion& q, unsigned int version);
template <class Archive>
void serialize(Archive& archive, conformer::model::Plane& plane, unsigned int version);

// The interfaces hold nothing of their own; their implementations write them as their base
// part, which also registers the relation between the two classes.
template <class Archive>
void serialize(Archive&, conformer::model::Torsion&, unsigned int) {}
template <class Archive>
void serialize(Archive&, conformer::model::StereoInverter&, unsigned int) {}
template <class Archive>
void serialize(Archive&, conformer::model::StereoInverterTree&, unsigned int) {}
template <class Archive>
void serialize(Archive&, conformer::model::PyramidInverter&, unsigned int) {}
template <class Archive>
void serialize(Archive&, conformer::model::Flipper&, unsigned int) {}

}  // namespace boost::serialization

namespace conformer::model {

// Called at the end of the reading routine of a class derived from
// std::enable_shared_from_this: the library hands the object to its first shared pointer,
// and when that pointer's declared class is an interface the object's weak link to itself
// is never set. Registering the object here under its own class, before any such pointer
// is made, gives it that link; every later shared pointer to it shares this ownership.
template <class Archive, class T>
void adoptLoadedObject(Archive& archive, T* object) {
  if constexpr (Archive::is_loading::value) {
    auto& helper =
        archive.template get_helper<boost::serialization::shared_ptr_helper<std::shared_ptr>>(
            boost::serialization::shared_ptr_helper_id);
    std::shared_ptr<T> owner;
    helper.reset(owner, object);
  }
}

}  // namespace conformer::model

// Registers a class that is written through a pointer to its interface under its class key,
// in a file that includes the archives and <boost/serialization/export.hpp>.
#define QV_ARCHIVE_EXPORT(Class, key) \
  BOOST_CLASS_EXPORT_KEY2(Class, key) \
  BOOST_CLASS_EXPORT_IMPLEMENT(Class)
