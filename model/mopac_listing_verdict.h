// What a MOPAC listing says of its run, for the doors that run MOPAC: it ends with status 0
// whether it ran the job or refused it.
#pragma once

#include <string>
#include <vector>

namespace model {

// The lines a queued MOPAC run prints around its listing when it left no archive, from which
// the job manager takes the verdict: the opening is followed by the listing's name.
inline constexpr const char* kMopacListingOpening = "MOPAC listing without an archive:";
inline constexpr const char* kMopacListingClosing = "End of the MOPAC listing";

// Why MOPAC did not run the job of a listing (its lines, line ends removed), empty when the
// listing says nothing against it: the messages of its last termination box ("Error and
// normal termination messages reported in this calculation") other than "JOB ENDED
// NORMALLY", joined by "; "; else, for a listing that never reaches MOPAC's end ("JOB ENDED
// NORMALLY", "== MOPAC DONE =="), its first line naming a fault, an error or something
// unrecognized, or its first line of text. Meant for a run that left no archive: beside one,
// the box holds the notes of a run that ended.
std::string mopacListingFailure(const std::vector<std::string>& lines);

}  // namespace model
