#include "crystal/crystal_model.h"

#include <cmath>
#include <vector>

#include "crystal/connect.h"

namespace crystal {

using model::TAtom;
using model::TGroup;
using model::TVector3;

TCrystalModel::TCrystalModel(const model::TAtomParam& param) : m_param(param) {
  Init();
}

void TCrystalModel::Init() {
  m_strSavedPath.clear();
  m_strFilePath.clear();
  m_iRotationMode = 0;
  m_Crystal.Init();
  m_Slab.Init();
  m_iSelectedAtom = -1;
  m_bReformSetA = m_bReformSetB = m_bReformSetC = false;
  m_vReformO = m_vReformA = m_vReformB = m_vReformC = model::kZeroVector;
  // A new crystal starts as one carbon at the origin, the same atom Add puts in.
  m_Crystal.m_FracAsym.DeleteAll();
  m_Crystal.m_FracAsym.Add(TAtom::Create(6, 0, 0, 0));
  m_mode = SOLID_MODE_CRYSTAL;
  RebuildAtomsBonds();
  // After the rebuild, which marks the model changed: a fresh one is not.
  m_bModified = false;
}

void TCrystalModel::SetMode(TSolidMode mode) {
  m_mode = mode;
  m_Crystal.m_bCut = mode == SOLID_MODE_CLEAVE;
  if (mode == SOLID_MODE_VACUUM) {
    // Vacuum mode starts from the bulk cell, with no vacuum added yet.
    m_Slab.m_dVacuum = 0;
    m_Slab.CalcPos(m_Crystal);
  }
}

void TCrystalModel::RebuildAtomsBonds() {
  const int selected = m_iSelectedAtom;
  m_Atoms.DeleteAll();
  if (m_mode == SOLID_MODE_VACUUM) {
    m_CrystalMaker.Execute(m_Slab);
    m_Atoms = m_Slab.m_CartSymm;
  } else {
    m_CrystalMaker.Execute(m_Crystal);
    // With the cell shifted, the slid copy holds the atoms in their new places; no replicas are
    // drawn then.
    const bool unshifted = m_Crystal.m_vShift.Norm2() < 1e-6;
    if (m_mode == SOLID_MODE_CLEAVE || unshifted) {
      m_Atoms = m_Crystal.m_CartSymm;
    } else {
      for (TAtom a : m_Crystal.m_CartSlide) {
        a.m_replicated = false;
        m_Atoms.Add(std::move(a));
      }
    }
  }
  TConnect::FindBonds(m_Atoms, m_Bonds, m_param);
  // The selection survives a rebuild only while its index still exists.
  m_iSelectedAtom = selected < m_Atoms.GetCount() ? selected : -1;
  m_bModified = true;
}

void TCrystalModel::RandomOccupancy() {
  // Seeded once per run of the program; tests pass a generator of their own.
  static std::mt19937 generator{std::random_device{}()};
  RandomOccupancy(generator);
}

void TCrystalModel::RandomOccupancy(std::mt19937& generator) {
  TCrystal& c = m_Crystal;
  if (c.m_FracAsym.GetCount() == 0) return;
  std::vector<std::vector<TAtom>> sites;
  // Atoms within 1e-5 of each other share a site, one of them chosen by occupancy below.
  for (const TAtom& a : c.m_FracAsym) {
    bool placed = false;
    for (auto& site : sites) {
      if ((site.front().m_position - a.m_position).Norm() < 1e-5) {
        site.push_back(a);
        placed = true;
        break;
      }
    }
    if (!placed) sites.push_back({a});
  }
  const int nA = c.m_nA;
  const int nB = c.m_nB;
  const int nC = c.m_nC;
  // The single cell's constants, kept before the repeat counts are set to 1.
  const double a = c.GetAA(), b = c.GetBB(), cc = c.GetCC();
  const double alpha = c.GetAL(), beta = c.GetBE(), gamma = c.GetGA();
  // Each cell of the supercell gets its own random draw of the sites' occupants.
  c.m_nA = c.m_nB = c.m_nC = 1;
  // Boundary atoms would be counted twice in neighbouring cells.
  c.m_bDeleteBoundary = true;
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  TGroup<TAtom> collected;
  for (int i = 0; i < nA; ++i) {
    for (int j = 0; j < nB; ++j) {
      for (int k = 0; k < nC; ++k) {
        TGroup<TAtom> unit;
        for (const auto& site : sites) {
          const double r = uniform(generator);
          double sum = 0;
          for (const TAtom& candidate : site) {
            sum += candidate.m_occupancy;
            // A site whose occupancies sum below 1 is sometimes left empty: a vacancy.
            if (sum > r) {
              unit.Add(candidate);
              break;
            }
          }
        }
        c.m_FracAsym = std::move(unit);
        m_CrystalMaker.Execute(c);
        for (TAtom atom : c.m_FracSymm) {
          // Shifted into cell (i, j, k); divided by the repeat counts below to become fractions of
          // the supercell.
          atom.m_position += TVector3::Create(i, j, k);
          collected.Add(std::move(atom));
        }
      }
    }
  }
  c.SetConstants(a * nA, b * nB, cc * nC, alpha, beta, gamma);
  c.m_FracAsym.DeleteAll();
  for (TAtom atom : collected) {
    atom.m_position =
        TVector3::Create(atom.m_position.x / nA, atom.m_position.y / nB, atom.m_position.z / nC);
    atom.m_visible = true;
    atom.m_replicated = false;
    c.m_FracAsym.Add(std::move(atom));
  }
  c.m_bDeleteBoundary = false;
  // The disorder breaks the symmetry, so the result is a P 1 supercell with every atom listed.
  c.m_strHM = "P 1";
  c.m_iSG = 1;
  c.m_iCS = 0;
  c.m_iSt = 1;
  c.m_nA = c.m_nB = c.m_nC = 1;
  c.m_SymOpers.clear();
}

bool TCrystalModel::IsTooClose(const TGroup<TAtom>& atoms) {
  for (int i = 0; i < atoms.GetCount(); ++i) {
    for (int j = i + 1; j < atoms.GetCount(); ++j) {
      // A squared distance: closer than 0.001 apart.
      if ((atoms.Item(i).m_position - atoms.Item(j).m_position).Norm2() < 1e-6) return true;
    }
  }
  return false;
}

const model::TCrystal& TCrystalModel::shown() const {
  return m_mode == SOLID_MODE_VACUUM ? static_cast<const TCrystal&>(m_Slab) : m_Crystal;
}

void TCrystalModel::GetLatticeVector(TVector3& a, TVector3& b, TVector3& c) const {
  a = shown().m_vA;
  b = shown().m_vB;
  c = shown().m_vC;
}

void TCrystalModel::GetReciprocalVector(TVector3& a, TVector3& b, TVector3& c) const {
  a = shown().m_vRA;
  b = shown().m_vRB;
  c = shown().m_vRC;
}

void TCrystalModel::GetRepeatNumber(int& nA, int& nB, int& nC) const {
  nA = shown().m_nA;
  nB = shown().m_nB;
  nC = shown().m_nC;
}

TVector3 TCrystalModel::GetCenter() const {
  if (m_mode == SOLID_MODE_VACUUM) return (m_Slab.m_vA + m_Slab.m_vB + m_Slab.m_vC) * 0.5;
  TVector3 s = m_Crystal.m_vA + m_Crystal.m_vB + m_Crystal.m_vC;
  // An uneven repeat spans that many cells, so the centre lies in the middle of the whole block.
  if (!m_Crystal.m_bEvenRepeat) {
    s.x *= m_Crystal.m_nA;
    s.y *= m_Crystal.m_nB;
    s.z *= m_Crystal.m_nC;
  }
  return s * 0.5;
}

int TCrystalModel::GetVisibleAtomCount() const {
  int count = 0;
  for (const TAtom& a : m_Atoms) count += a.m_visible ? 1 : 0;
  return count;
}

}  // namespace crystal
