// TMiller: the cleave plane of a crystal, given by Miller indices.
#pragma once

#include "model/vector3.h"

namespace model {

struct TMiller {
  int m_m1 = 0;
  int m_m2 = 0;
  int m_m3 = 1;
  // The plane's place between m_vMin and m_vMax along the normal, in per cent (0 .. 100).
  double m_dPlanePos = 100.0;
  // h a* + k b* + l c*, not normalised (Cartesian, 1/Å).
  TVector3 m_vMiller;
  // Half-diagonals of the plane's rectangle from m_vPlaneOrigin: its corners are
  // origin +- m_vDir1 and origin +- m_vDir2, so (d1 + d2) / 2 and (d2 - d1) / 2 are the
  // rectangle's half-sides. The rectangle covers the cell's section with the plane.
  TVector3 m_vDir1;
  TVector3 m_vDir2;
  TVector3 m_vPlaneOrigin;
  // Cartesian end points of the plane's travel (set by the cut frame's range search).
  TVector3 m_vMin;
  TVector3 m_vMax;

  static TMiller Create() { return TMiller(); }
  // Indices 0 0 1, plane position 100.
  void Init() {
    m_m1 = 0;
    m_m2 = 0;
    m_m3 = 1;
    m_dPlanePos = 100.0;
  }
};

}  // namespace model
