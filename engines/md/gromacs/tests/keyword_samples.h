// Settings of the runs the script tests write and the peer tests run.
#pragma once

#include "engines/md/gromacs/gromacs_settings.h"

namespace gromacs::testing {

// 500 waters in a 3 nm cube and no solute.
inline GromacsKeywords noSoluteWater() {
  GromacsKeywords k;
  k.settings.bUseAcpype = false;
  k.settings.bNoSolute = true;
  k.settings.bDistance = false;
  k.settings.strSolvent[0] = "WATER";
  k.settings.strNmol[0] = "500";
  return k;
}

// A protein through pdb2gmx, solvated and neutralised at 0.15 M.
inline GromacsKeywords pdb2gmxGenion() {
  GromacsKeywords k;
  k.settings.bUseAcpype = false;
  k.settings.bUsePdb2gmx = true;
  k.settings.strForceField = "AMBER99SB-ILDN";
  k.settings.strWaterModel = "TIP3P";
  k.settings.strSolvent[0] = "WATER";
  k.settings.bAddions = true;
  return k;
}

}  // namespace gromacs::testing
