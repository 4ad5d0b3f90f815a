#include "engines/qm/gamess/gamess_import.h"

#include <filesystem>

#include "engines/qm/gamess/gamess_listing.h"
#include "model/file_reader.h"
#include "model/read_input.h"

namespace qm::gamess {

namespace {

namespace fs = std::filesystem;
constexpr const char* kCrLf = "\r\n";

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

// The $HESS groups of the punch beside a listing, up to the approximate Hessian of an
// optimisation, which a later run must not start from.
std::string punchHessianGroups(const model::ReadInput& punch) {
  model::TFileReader in(punch);
  std::string text, line;
  bool inGroup = false;
  while (in.line_input(line)) {
    if (line.find("CAUTION, APPROXIMATE HESSIAN") != std::string::npos) break;
    if (!inGroup && line.find("$HESS") != std::string::npos) inGroup = true;
    if (inGroup) {
      text += line + kCrLf;
      if (line.find("$END") != std::string::npos) inGroup = false;
    }
  }
  return text;
}

// Every group whose heading holds `group`, in file order, each through its $END.
std::string collectPunchGroups(const model::ReadInput& input, const std::string& group) {
  model::TFileReader in(input);
  std::string text, line;
  bool inGroup = false;
  while (in.line_input(line)) {
    if (!inGroup && line.find(group) != std::string::npos) inGroup = true;
    if (!inGroup) continue;
    text += line + kCrLf;
    if (line.find("$END") != std::string::npos) inGroup = false;
  }
  return text;
}

}  // namespace qm::gamess
