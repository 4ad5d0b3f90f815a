#include "mdtools/cygwin_command.h"

#include <stdexcept>

#include "engines/md/cell/md_cell.h"
#include "model/field_views.h"
#include "model/line_ends.h"
#include "model/paths.h"
#include "model/process_routines.h"

namespace mdtools {

namespace {
constexpr std::string_view kPlaceholder = "%OUTPUTNAME%";
}

std::string CommandCaption(TIssueCygwinCommandType kind) {
  switch (kind) {
    case TIssueCygwinCommandType::IssueCygwinCommandTypeBabelSvg:
      return "Export SVG";
    case TIssueCygwinCommandType::IssueCygwinCommandTypeBabelSmiles:
      return "Export SMILES";
    case TIssueCygwinCommandType::IssueCygwinCommandTypePdb2gmx:
      return "Protonate with pdb2gmx";
    case TIssueCygwinCommandType::IssueCygwinCommandTypeGenion:
      return "Generate Ions";
  }
  return "";
}

std::string CommandTemplate(TIssueCygwinCommandType kind) {
  switch (kind) {
    case TIssueCygwinCommandType::IssueCygwinCommandTypeBabelSvg:
      // -d drops the hydrogens and --title "" the molecule's name, so the output holds the
      // structure alone (for SMILES, the first field of its line).
      return "obabel -imol2 %OUTPUTNAME%.tmp.mol2 -osvg -O %OUTPUTNAME% -d --title \"\"";
    case TIssueCygwinCommandType::IssueCygwinCommandTypeBabelSmiles:
      return "obabel -imol2 %OUTPUTNAME%.tmp.mol2 -ocan -O %OUTPUTNAME% -d --title \"\"";
    case TIssueCygwinCommandType::IssueCygwinCommandTypePdb2gmx:
      // pdb2gmx asks for the force field and "1" picks the first listed; -ignh drops the file's
      // hydrogens so pdb2gmx adds its own; merged, the chains keep their disulfides, whose
      // cysteines take no thiol hydrogen.
      return "echo \"1\" | gmx pdb2gmx -f %OUTPUTNAME%.tmp.pdb -o %OUTPUTNAME% -water none -ignh "
             "-merge all "
             ">log 2>&1";
    case TIssueCygwinCommandType::IssueCygwinCommandTypeGenion:
      // genion asks which group the ions replace: the water. -neutral adds counter-ions to a net
      // charge of zero.
      return "echo \"SOL\" | gmx genion -s %OUTPUTNAME%.tmp.tpr -o %OUTPUTNAME% -pname NA -nname "
             "CL -conc 0.15 -neutral 2>&1";
  }
  return "";
}

std::vector<std::string> ReplaceOutputName(const std::vector<std::string>& lines,
                                           const std::string& output,
                                           const std::string& cygwinRoot) {
  // The command runs in Cygwin's shell, so the output name goes in as a Cygwin path.
  const std::string word = model::WinPathToCygwin(output, cygwinRoot);
  std::vector<std::string> out;
  for (std::string line : lines) {
    // The search goes on past the inserted name, in case the name holds the placeholder itself.
    for (std::size_t at = line.find(kPlaceholder); at != std::string::npos;
         at = line.find(kPlaceholder, at + word.size()))
      line.replace(at, kPlaceholder.size(), word);
    out.push_back(std::move(line));
  }
  return out;
}

std::string JoinCommandLines(const std::vector<std::string>& lines) {
  std::string command;
  // The lines run as one shell command.
  for (const std::string& line : lines) command += line + ";";
  return command;
}

std::string SmilesFromResult(std::string_view text, const std::string& path) {
  const std::vector<std::string_view> lines = model::SplitLineViews(text);
  const std::string_view first = lines.empty() ? std::string_view() : lines[0];
  const std::size_t start = first.find_first_not_of(" \t");
  if (start == std::string_view::npos)
    throw std::runtime_error("ERROR: " + path + " has unexpected format.");
  // A line that starts with blanks has an empty first field, as the split at [\t ]+ gives.
  if (start > 0) throw std::runtime_error("ERROR: " + path + " has unexpected format.");
  return std::string(first.substr(0, first.find_first_of(" \t")));
}

std::vector<std::string> GenionMdpLines() {
  // genion reads a .tpr: these settings only let grompp make one; no minimisation is run.
  return {"integrator = steep", "nsteps = 10",          "emtol = 100",
          "emstep = 0.01",      "coulombtype = cutoff", "rcoulomb = 0.8",
          "vdwtype = cutoff",   "rvdw = 0.8",           "nstlist = 1"};
}

std::string WorkFolder(const std::string& currentFile, const std::string& suffix) {
  std::string folder, name;
  model::SplitDirName(currentFile, folder, name);
  return model::IncludeTrailingPathDelimiter(folder) + model::GetBaseName(currentFile) + suffix;
}

std::vector<std::string> PrepareWorkFolder(const std::string& work) {
  if (!model::DirectoryExists(work)) return {};
  // The previous output is kept in a backup folder before this run's folder is cleared.
  if (const auto failure =
          model::CopyDirectoryFailure(work, work + md::TMD::GetSuffixBackupWorkDir(work)))
    return {*failure, "ERROR: failed to backup previous output directory."};
  if (!model::DeleteDirectory(work)) return {"ERROR: failed to clean " + work};
  return {};
}

}  // namespace mdtools
