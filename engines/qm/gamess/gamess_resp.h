// RESP charges from the electrostatic potential of a GAMESS punch file: the converter script
// (conv.sh) that turns the punch into the listing layout antechamber reads, the run script,
// the rewrite of antechamber's MOL2 into one with user charges, and the route up to that MOL2
// (forms/gamess_resp_import.h reads it into the main molecule).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/read_input.h"

namespace qm::gamess {

// conv.sh: called with the punch file and an output file, prints the orientation and
// potential sections of a Gaussian-style listing and writes them into the output file; a
// punch with other than one ESP section (an optimisation) stops it with an error.
std::vector<std::string> convScriptLines();

// The net charge of the punch: the integer after "=" on its first "TOTAL CHARGE" line, sign
// kept; 0 when there is none. Throws model::FileError, model::ParseError on a bad number.
int punchNetCharge(const model::ReadInput& input);

// The seven lines of <base>.mol2.sh; names are shell-quoted, the charge is a number.
std::vector<std::string> respScriptLines(const std::string& punchName, const std::string& base,
                                         int netCharge);

// A text in single quotes for a shell ("'" written as '\'').
std::string shellQuoted(const std::string& text);

// Rewrites antechamber's MOL2 as `target`: charge type "resp" becomes "USER_CHARGES" and
// each atom's type becomes its name without digits. Returns the message of a failure
// ("ERROR: ...") or an empty text; with an atom count of 0 or less nothing is written.
std::string RewriteRespMol2(const std::string& input, const std::string& target);

// What the windows above give the route.
struct RespHost {
  // Whether the MOL2 `name` (<base>.mol2) that is there may be overwritten, asked in the
  // user's language: true goes on. Empty: goes on.
  std::function<bool(const std::string& name)> confirmOverwrite;
  // After the final MOL2 was read into the main molecule (ImportRespCharges): the labels on
  // and "User Charge" chosen. Empty: nothing.
  std::function<void()> showUserCharges;
  // Told the note the route goes on past ("NOTE: Spin multiplicity is assumed to be 1."),
  // before antechamber runs. Empty: not told.
  std::function<void(const std::string& note)> tell;
};

// The route on a punch file the user chose up to the charges' MOL2: scripts, the run of bash
// in the punch folder and the rewrite into <base>.mol2 beside the punch. A step that fails
// throws std::runtime_error with its words ("ERROR: file <punch> was not found.", "ERROR:
// failed to generate …", a script's writer failure nested in the latter); returns the MOL2's
// path, nothing when the user kept the old MOL2.
std::optional<std::string> makeRespMol2(const std::string& punchPath, const RespHost& host);

}  // namespace qm::gamess
