// The code sets of the molecule model: bond types, stereo values, reaction roles,
// hybridization codes and change-signal kinds.
#pragma once

#include <cstdint>

namespace conformer::model {

// Bond types; a bond type is passed as int, and codes outside these are kept as given.
enum bond_type : int {
  SINGLEBOND = 1,
  DOUBLEBOND = 2,
  TRIPLEBOND = 3,
  AROMBOND = 4,
  NOBOND = 5,
};

enum chirality_values : int {
  R = 1,
  S = 2,
  UNDEF_CHIRALITY = 3,
  NOT_CHIRAL = 4,
  UNKNOWN_CHIRALITY = 5,
  PSEUDOR = 6,
  PSEUDOS = 7,
};

enum EZ_configuration : int {
  E = 0,
  Z = 1,
  UNDEF_DOUBLEBOND = 2,
  NOT_STEREOGENIC = 3,
};

enum signal_type : int {
  STEREO_CLEARED = 1,
  STRUCTURE_CHANGED = 2,
};

// Reaction roles of a chain.
enum class ReactionRole : int { None = 1, Reactant = 2, Agent = 3, Product = 4 };

// Hybridization codes of the molecule's store; 1 to 6 count as perceived.
inline constexpr std::uint8_t kSp3 = 4;
inline constexpr std::uint8_t kSp2 = 5;
inline constexpr std::uint8_t kSp = 6;
inline constexpr std::uint8_t kNotPerceived = 7;

// The model's zero tolerance: ten times the double-precision machine epsilon.
inline constexpr double zeroTolerance = 2.220446049250313e-15;

// Elementary charge times Å in Debye.
inline constexpr double kDebyePerElectronAngstrom = 4.803683809570307;

}  // namespace conformer::model
