// MOSF runs without a window: the input's name, the run folder's clean-up and the reader of
// the transition table in a MOSF result (".oms", or ".mut", the copy of its main output).
#pragma once

#include <string>
#include <vector>

#include "analysis/spectra/uvvis_spectrum.h"

namespace spectra {

inline constexpr int kMaxTransitions = 2000;

struct MosfTable {
  int count = 0;
  std::vector<UvTransition> transitions;  // one per row read
  std::string memo;                       // the table as the UV-Vis window lists it, CR LF lines
  bool truncated = false;  // more than kMaxTransitions rows: only the first were read
};

// Reads the table after "Transition energy" (three lines on: the rows; a line of 21 hyphens
// ends it; a line starting with six blanks is skipped): wavelength in nm from characters 30
// to 38, oscillator strength from 40 to 50. Throws model::FileError, and model::ParseError (file
// and line) on a field that is no number.
MosfTable readMosfTable(const std::string& path);
// The message for a table cut at kMaxTransitions.
std::string mosfTruncatedMessage(const std::string& path);

// The run folder beside the input: its file name + "_temp".
std::string mosfRunFolder(const std::string& input);
// Creates the run folder when missing and removes MOSF's old working files from it, each by
// its absolute path inside the folder. Throws model::FileError when the folder cannot be
// made or is not a folder (nothing is removed then).
void prepareMosfRunFolder(const std::string& folder);

}  // namespace spectra
