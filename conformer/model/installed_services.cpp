// What other libraries install into the molecule model: the force field's monitor
// factories, the conformer search's builders, the formats library's SMILES writer and the
// SMARTS library's graph matcher.
#include "conformer/model/canonical_smiles.h"
#include "conformer/model/monitors.h"
#include "conformer/model/not_installed_error.h"
#include "conformer/model/ring_flipper.h"
#include "conformer/model/stereo_inverters.h"
#include "conformer/model/torsion_tree.h"
#include "conformer/model/view_matcher.h"

namespace molecule {

namespace {

// Function-local so that installing from another library's static set-up cannot run before
// these exist.
MonitorFactories& monitorFactories() {
  // Setter, getter and create methods share this one object, so a factory set now serves the next
  // create call.
  static MonitorFactories factories;
  return factories;
}
InverterBuilders& inverterBuilders() {
  static InverterBuilders builders;
  return builders;
}
TorsionTreeBuilder& torsionTreeBuilder() {
  // Null until a builder is set, and the getter hands that null on, so its callers must test the
  // result before calling it.
  static TorsionTreeBuilder builder = nullptr;
  return builder;
}
RingFlipperBuilder& ringFlipperBuilder() {
  static RingFlipperBuilder builder = nullptr;
  return builder;
}
SmilesWriter& smilesWriter() {
  static SmilesWriter writer = nullptr;
  return writer;
}
ViewMatcher& viewMatcher() {
  static ViewMatcher matcher = nullptr;
  return matcher;
}

[[noreturn]] void missingMonitors(const char* kind) {
  throw NotInstalledError(std::string(kind) +
                          " monitors are not available: no force field has installed its "
                          "monitor factories");
}

}  // namespace

// Replaces the whole set: a slot empty in the argument also clears one filled earlier. To change
// one factory, start from a copy of getMonitorFactories().
void setMonitorFactories(const MonitorFactories& factories) {
  monitorFactories() = factories;
}
// Refers to the live set, so a later setMonitorFactories shows through a reference kept by the
// caller.
const MonitorFactories& getMonitorFactories() {
  return monitorFactories();
}

std::shared_ptr<TorsionMonitor> TorsionMonitor::create(Atom* a1, Atom* a2, Atom* a3, Atom* a4) {
  // Tested before the factory, so a null atom gives nullptr even with nothing installed, and no
  // factory is called with one.
  if (!a1 || !a2 || !a3 || !a4) return nullptr;
  if (!monitorFactories().createTorsionMonitor) missingMonitors("Torsion");
  return monitorFactories().createTorsionMonitor(a1, a2, a3, a4);
}

std::shared_ptr<AngleMonitor> AngleMonitor::create(Atom* a, Atom* centre, Atom* c) {
  if (!a || !centre || !c) return nullptr;
  // Only the angle slot matters here; a set holding just a torsion factory still throws.
  if (!monitorFactories().createAngleMonitor) missingMonitors("Angle");
  return monitorFactories().createAngleMonitor(a, centre, c);
}

std::shared_ptr<OutOfPlaneMonitor> OutOfPlaneMonitor::create(Atom* n0, Atom* centre, Atom* n1,
                                                             Atom* n2) {
  if (!n0 || !centre || !n1 || !n2) return nullptr;
  if (!monitorFactories().createOutOfPlaneMonitor) missingMonitors("Out-of-plane");
  return monitorFactories().createOutOfPlaneMonitor(n0, centre, n1, n2);
}

void setInverterBuilders(const InverterBuilders& builders) {
  inverterBuilders() = builders;
}
const InverterBuilders& getInverterBuilders() {
  return inverterBuilders();
}

void setTorsionTreeBuilder(TorsionTreeBuilder builder) {
  torsionTreeBuilder() = builder;
}
// Returns a copy, unlike the two getters above that return references: a caller that keeps it does
// not see a builder set afterwards.
TorsionTreeBuilder getTorsionTreeBuilder() {
  return torsionTreeBuilder();
}

void setRingFlipperBuilder(RingFlipperBuilder builder) {
  ringFlipperBuilder() = builder;
}
RingFlipperBuilder getRingFlipperBuilder() {
  return ringFlipperBuilder();
}

void setSmilesWriter(SmilesWriter writer) {
  smilesWriter() = writer;
}
SmilesWriter getSmilesWriter() {
  return smilesWriter();
}

// The last call wins, and setting nullptr takes the matcher out again.
void setViewMatcher(ViewMatcher matcher) {
  viewMatcher() = matcher;
}
ViewMatcher getViewMatcher() {
  return viewMatcher();
}

}  // namespace molecule
