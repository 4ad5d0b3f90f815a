// libFuzzer target for the force-field parameter reader: the input is read as a parameter
// file, written back and the written text read again. Any outcome but a crash or a sanitizer
// report is fine; the messages are dropped.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "conformer/forcefield/tests/test_force_field.h"

namespace {

// Columns and required sections of a typical force field, so every row check is reached.
class FuzzForceField : public conformer::forcefield::TestForceField {
 public:
  static std::shared_ptr<FuzzForceField> create() {
    return std::shared_ptr<FuzzForceField>(new FuzzForceField);
  }
  bool usesImproperTorsions() const override { return true; }

 private:
  FuzzForceField() {
    m_valueCounts.property = 5;
    m_valueCounts.equivalence = 3;
    m_valueCounts.stretch = 3;
    m_valueCounts.angle = 2;
    m_valueCounts.stb = 2;
    m_valueCounts.torsion = 3;
    m_valueCounts.impropertorsion = 1;
    m_valueCounts.oop = 1;
    m_valueCounts.nonbonded = 10;
    m_valueCounts.vdw = 2;
    m_valueCounts.solvation = 1;
    m_valueCounts.bci = 1;
    m_requiredSections = {1, 3, 4, 5, 6, 7, 12, 13, 14, 15};
    m_title = "Fuzz";
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto ignore = [](const std::string&) {};
  auto first = FuzzForceField::create();
  std::istringstream in(text);
  if (!conformer::forcefield::ForceField::readParameters(in, first, ignore)) return 0;
  std::ostringstream written;
  first->writeParameters(written);
  auto second = FuzzForceField::create();
  std::istringstream again(written.str());
  static_cast<void>(conformer::forcefield::ForceField::readParameters(again, second, ignore));
  return 0;
}
