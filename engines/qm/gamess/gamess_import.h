// What the GAMESS imports take from a listing and its punch file without the main molecule:
// the listing's molecule, the files beside it, and the $VEC and $HESS groups of a punch file.
// The window side (forms/gamess_listing_import.h) puts a listing into the main molecule.
#pragma once

#include <string>

#include "fileio/molecule_data.h"
#include "model/read_input.h"

namespace qm::gamess {

struct GamessListing;

// The molecule of a listing's last coordinate block, named by the echoed title, else
// `shownTitle` (the listing then does not say).
fileio::MoleculeData gamessListingMolecule(const GamessListing& listing,
                                           const std::string& shownTitle);

// The folder a listing lies in ("." for a bare file name), and the file of its name with
// another extension there ("<folder>/<stem><extension>": the input, the punch).
std::string gamessListingFolder(const std::string& listing);
std::string gamessBeside(const std::string& listing, const std::string& extension);

// The $HESS groups of the punch beside a listing, CR LF after each line, up to the
// approximate Hessian of an optimisation, which a later run must not start from. Throws
// model::FileError.
std::string punchHessianGroups(const model::ReadInput& punch);

// The groups ("$VEC" or "$HESS") of a punch file: every line holding the name through the
// next line holding "$END", CR LF after each. Throws model::FileError.
std::string collectPunchGroups(const model::ReadInput& input, const std::string& group);

}  // namespace qm::gamess
