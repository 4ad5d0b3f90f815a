// The summary of one PIO analysis output {n}pio.out: the pairing, the orbital counts and,
// per PIO pair, its eigenvalue, electron population and overlap population.
#pragma once

#include <string>
#include <vector>

namespace pio {

struct PioSummaryRow {
  double eigenvalue = 0, population = 0, overlap = 0;
};

struct PioSummary {
  bool found = false;  // the output file exists
  std::string memo;    // the text of the summary window, lines ended by CR LF
  std::vector<PioSummaryRow> rows;
  std::string error;  // a number that could not be read, with file and line; the memo
                      // then holds what was read before it
};

// "A=FULL B=FULL" .. "A=UNOCC B=OCC" for "0" .. "3"; empty for any other text.
std::string PairingText(const std::string& ispc);
// The dialogs' ISPC label for the text: "a=FULL b=FULL" .. "a=UNOCC b=OCC" for "0" .. "3",
// empty for "". Returns false (label untouched) for any other text.
bool IspcLabelText(const std::string& ispc, std::string& label);

// Reads the lines of an output named fileName (for messages) as the summary does.
PioSummary ReadPIOSummaryLines(const std::vector<std::string>& lines, const std::string& ispc,
                               const std::string& fileName);
// The summary of folder/{ispc}pio.out; found false (and the pairing line alone) when the file
// does not exist.
PioSummary ReadPIOSummary(const std::string& folder, const std::string& ispc);

}  // namespace pio
