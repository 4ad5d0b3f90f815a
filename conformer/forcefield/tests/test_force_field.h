// A force field with the column layout of the synthetic parameter files of these tests.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "conformer/forcefield/force_field.h"

namespace molecule {

class TestForceField : public ForceField {
 public:
  static std::shared_ptr<TestForceField> create() {
    return std::shared_ptr<TestForceField>(new TestForceField);
  }
  bool usesStretchBend() const override { return true; }
  bool usesImproperTorsions() const override { return false; }
  void setRequiredSections(std::vector<int> ids) { m_requiredSections = std::move(ids); }

 private:
  TestForceField() {
    m_description = "A compact force field for the parameter reader's tests.";
    m_headers.stretch = "ctx  i  j  LEN  K2";
    m_headers.angle = "ctx  i  j  k  ANGLE  K2";
    m_valueCounts.property = 2;
    m_valueCounts.equivalence = 3;
    m_valueCounts.stretch = 2;
    m_valueCounts.angle = 2;
    m_valueCounts.stb = 2;
    m_valueCounts.torsion = 3;
    m_valueCounts.oop = 1;
    m_valueCounts.nonbonded = 3;
    m_valueCounts.vdw = 2;
    m_valueCounts.solvation = 1;
    m_valueCounts.bci = 1;
    m_requiredSections = {1, 3, 4, 5, 6, 7, 9, 12, 13, 14, 15};
    m_reference = "Synthetic parameters, not fitted to anything.";
    m_title = "TestFF";
  }
};

}  // namespace molecule
