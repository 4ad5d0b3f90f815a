/*
 * Keeps the one set of installed hooks and creates monitors through it. A program fills the slots
 * by way of hooks(); each create method then checks its atoms, checks its own slot and passes the
 * atoms on in the order given.
 */
#include "conformer/model/hooks.h"

#include <string>

#include "conformer/model/not_installed_error.h"

namespace conformer::model {

namespace {

[[noreturn]] void missingMonitors(const char* kind) {
  throw NotInstalledError(std::string(kind) +
                          " monitors are not available: no force field has installed its "
                          "monitor factories");
}

}  // namespace

Hooks& hooks() {
  // Built on the first call, so another file's static initialiser may already install into it.
  static Hooks installed;
  return installed;
}

std::shared_ptr<TorsionMonitor> TorsionMonitor::create(Atom* a1, Atom* a2, Atom* a3, Atom* a4) {
  // A missing atom is no monitor; a missing factory is a setup fault and said so.
  if (!a1 || !a2 || !a3 || !a4) return nullptr;
  if (!hooks().monitors.createTorsionMonitor) missingMonitors("Torsion");
  return hooks().monitors.createTorsionMonitor(a1, a2, a3, a4);
}

std::shared_ptr<AngleMonitor> AngleMonitor::create(Atom* a, Atom* centre, Atom* c) {
  if (!a || !centre || !c) return nullptr;
  // Slots are tested one by one: with only a torsion factory installed, angles still throw.
  if (!hooks().monitors.createAngleMonitor) missingMonitors("Angle");
  return hooks().monitors.createAngleMonitor(a, centre, c);
}

std::shared_ptr<OutOfPlaneMonitor> OutOfPlaneMonitor::create(Atom* n0, Atom* centre, Atom* n1,
                                                             Atom* n2) {
  if (!n0 || !centre || !n1 || !n2) return nullptr;
  if (!hooks().monitors.createOutOfPlaneMonitor) missingMonitors("Out-of-plane");
  return hooks().monitors.createOutOfPlaneMonitor(n0, centre, n1, n2);
}

}  // namespace conformer::model
