#include "engines/qm/gamess/gamess_import.h"

#include <filesystem>

#include "engines/qm/gamess/gamess_listing.h"
#include "model/file_reader.h"
#include "model/read_input.h"

namespace qm::gamess {

namespace {

namespace fs = std::filesystem;
constexpr const char* kCrLf = "\r\n";

// Every group whose heading holds `group`, in file order, each through its $END; a line
// holding `stop` ends the reading.
std::string groupsOf(const model::ReadInput& input, const std::string& group,
                     const char* stop = nullptr) {
  model::TFileReader in(input);
  std::string text, line;
  bool inGroup = false;
  while (in.line_input(line)) {
    if (stop != nullptr && line.find(stop) != std::string::npos) break;
    if (!inGroup && line.find(group) != std::string::npos) inGroup = true;
    if (!inGroup) continue;
    text += line + kCrLf;
    if (line.find("$END") != std::string::npos) inGroup = false;
  }
  return text;
}

}  // namespace

std::string gamessListingFolder(const std::string& listing) {
  // A bare file name lies in the current folder.
  const fs::path parent = fs::path(listing).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

std::string gamessBeside(const std::string& listing, const std::string& extension) {
  return (fs::path(gamessListingFolder(listing)) / (fs::path(listing).stem().string() + extension))
      .string();
}

fileio::MoleculeData gamessListingMolecule(const GamessListing& g, const std::string& shownTitle) {
  fileio::MoleculeData m;
  // The title is known only where the listing echoes its input; otherwise the current one stays.
  m.title = g.echoRead && !g.title.empty() ? g.title : shownTitle;
  for (std::size_t i = 0; i < g.atoms.size(); ++i) {
    fileio::MoleculeAtom a;
    a.element = g.atoms[i].element;
    a.symbol = i < g.symbols.size() ? g.symbols[i] : std::string();
    a.x = g.atoms[i].x;
    a.y = g.atoms[i].y;
    a.z = g.atoms[i].z;
    m.atoms.push_back(a);
  }
  return m;
}

std::string punchHessianGroups(const model::ReadInput& punch) {
  // An optimisation's approximate Hessian is no start for a later run.
  return groupsOf(punch, "$HESS", "CAUTION, APPROXIMATE HESSIAN");
}

std::string collectPunchGroups(const model::ReadInput& input, const std::string& group) {
  return groupsOf(input, group);
}

}  // namespace qm::gamess
