// The jobs of the command dialog: a structural formula (SVG) or SMILES by Open Babel,
// hydrogens by gmx pdb2gmx, ions by gmx grompp and genion, each run from the user's command
// lines with the output path put in for %OUTPUTNAME%.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mdtools {

enum class TIssueCygwinCommandType {
  IssueCygwinCommandTypeBabelSvg,
  IssueCygwinCommandTypeBabelSmiles,
  IssueCygwinCommandTypePdb2gmx,
  IssueCygwinCommandTypeGenion,
};

std::string CommandCaption(TIssueCygwinCommandType kind);
// The memo's one line. Open Babel is obabel here, and its output goes after -O (a second
// plain file name would be read as another input).
std::string CommandTemplate(TIssueCygwinCommandType kind);

// Every %OUTPUTNAME% of every line becomes the output's bash form (each shell-special
// character escaped; model::WinPathToCygwin with the Cygwin folder `cygwinRoot`), replaced as
// plain text.
std::vector<std::string> ReplaceOutputName(const std::vector<std::string>& lines,
                                           const std::string& output,
                                           const std::string& cygwinRoot);
// The lines joined into one command, each followed by ";".
std::string JoinCommandLines(const std::vector<std::string>& lines);

// The SMILES of an obabel -ocan result: the first field of line 1, up to a blank or tab.
// Throws std::runtime_error "ERROR: <path> has unexpected format." for an empty result.
std::string SmilesFromResult(std::string_view text, const std::string& path);

// The nine lines of the minimisation parameters genion's run input is made from.
std::vector<std::string> GenionMdpLines();

// The work folder of a job beside the molecule's file: <folder>/<base><suffix>. An earlier
// one is copied to the first free numbered name and then removed. What stopped it comes back
// in the order to show (the failed copy, then that the backup failed); empty when ready.
[[nodiscard]] std::vector<std::string> PrepareWorkFolder(const std::string& work);
std::string WorkFolder(const std::string& currentFile, const std::string& suffix);

}  // namespace mdtools
