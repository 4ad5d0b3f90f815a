// The head of a water B3LYP/STO-3G checkpoint in formchk's layout, for the tests of its
// reader and of the windows that import it.
#pragma once

namespace orbitals::testing {

inline constexpr const char* kWaterFchk =
    "water\n"
    "SP        RB3LYP                                                      STO-3G\n"
    "Number of atoms                            I                3\n"
    "Number of alpha electrons                  I                5\n"
    "Number of beta electrons                   I                5\n"
    "Number of basis functions                  I                7\n"
    "Atomic numbers                             I   N=           3\n"
    "           8           1           1\n"
    "Current cartesian coordinates              R   N=           9\n"
    "  0.00000000E+00  0.00000000E+00  2.21665235E-01  0.00000000E+00  1.43090093E+00\n"
    " -8.86660939E-01  0.00000000E+00 -1.43090093E+00 -8.86660939E-01\n"
    "Alpha Orbital Energies                     R   N=           7\n"
    " -1.90000000E+01 -1.00000000E+00 -5.00000000E-01 -4.00000000E-01 -3.00000000E-01\n"
    "  5.00000000E-01  6.00000000E-01\n"
    "Total Energy                               R     -7.50000000E+01\n";

}  // namespace orbitals::testing
