// Unit conversions shared by the readers and writers of every engine.
#pragma once

namespace model {

// The Bohr radius in Å (CODATA 2018): the suite's value wherever an engine's files ask for no
// other.
inline constexpr double kBohrInAngstrom = 0.529177210903;
// The Bohr radius in Å as Gaussian converts (CODATA 2010): its checkpoint and cube files are
// read and written with the value its own listings use.
inline constexpr double kGaussianBohrInAngstrom = 0.52917721092;

}  // namespace model
