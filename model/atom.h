// TAtom: one atom of a structure, copied as a value.
#pragma once

#include <string>

#include "model/vector3.h"

namespace model {

struct TAtom {
  // Atomic number, also the index into the element table (0 .. 299).
  int m_number = 0;
  // Fractional along a, b, c while a crystal is expanded, Cartesian in ångström otherwise.
  TVector3 m_position;
  // Drawn and pickable.
  bool m_visible = false;
  // A periodic image rather than an atom of the asymmetric unit.
  bool m_replicated = false;
  double m_occupancy = 0.0;
  std::string m_name;
  std::string m_residue;
  int m_residueSeq = 0;

  // Visible, not replicated, occupancy 1, empty name and residue, residue number 0.
  static TAtom Create(int number, double x, double y, double z) {
    TAtom a;
    a.Assign(number, x, y, z);
    return a;
  }
  // Resets every field as Create does.
  void Assign(int number, double x, double y, double z) {
    *this = TAtom{};
    m_number = number;
    m_position = TVector3::Create(x, y, z);
    m_visible = true;
    m_occupancy = 1.0;
  }

  TVector3 GetPosition() const { return m_position; }
  void SetPosition(const TVector3& v) { m_position = v; }
  int GetNumber() const { return m_number; }
  void SetNumber(int n) { m_number = n; }
  bool GetVisible() const { return m_visible; }
  void SetVisible(bool v) { m_visible = v; }
  bool GetReplicated() const { return m_replicated; }
  void SetReplicated(bool v) { m_replicated = v; }
  double GetOccupancy() const { return m_occupancy; }
  void SetOccupancy(double v) { m_occupancy = v; }
  const std::string& GetName() const { return m_name; }
  void SetName(const std::string& s) { m_name = s; }
  const std::string& GetResidue() const { return m_residue; }
  void SetResidue(const std::string& s) { m_residue = s; }
  int GetResidueSeq() const { return m_residueSeq; }
  void SetResidueSeq(int n) { m_residueSeq = n; }

  friend bool operator==(const TAtom&, const TAtom&) = default;
};

}  // namespace model
