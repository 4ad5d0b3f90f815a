// Small inputs of the engines the remote-job tests run on the test bed.
#pragma once

namespace remote::testing {

// A water geometry optimisation, SCF/STO-3G: about two seconds.
inline constexpr const char* kWater =
    "start h2o\ntitle \"water optimisation\"\ngeometry units angstrom\n"
    "  O   0.000000   0.000000   0.117300\n  H   0.000000   0.757200  -0.469200\n"
    "  H   0.000000  -0.757200  -0.469200\nend\nbasis\n  * library sto-3g\nend\n"
    "task scf optimize\n";

}  // namespace remote::testing
