// The Amber imports into the main window: a coordinate file with its topology, the one-step
// run's restart file and a trajectory, as the main molecule, the MD cell and the animation
// player's frames.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace amber {

struct AmberKeywords;

struct TAmberImport {
  // Asks for a .crd (beside path, the main window's file) and its .prmtop, which becomes the
  // sander topology of k, and shows them (LoadAmberStructure). The .crd once shown, for the window
  // to make current; none when cancelled. A chosen file that does not exist throws
  // std::runtime_error ("ERROR: <file> was not found."); a bad pair throws as LoadAmberStructure.
  static std::optional<std::string> ImportAmberCrd(
      const std::string& path, AmberKeywords& k,
      const std::function<void(const std::string&)>& warnings = {});
  // restrt of <folder of path>/amb_tmp through ambpdb into restrt.pdb and the main window, the
  // topology's box centred on the origin as the MD cell; the window's file stays path. The
  // folder of path, which the window's later commands work in. A missing file or a failed
  // conversion throws std::runtime_error with the text the window shows, a PDB the reader
  // refuses its error (model::ParseError, …); a tilted box is told to warnings.
  [[nodiscard]] static std::string ImportAmberRestart(
      const std::string& path, const std::function<void(const std::string&)>& warnings = {});
  // Asks for a trajectory (in the run folder of path, the main window's file) and its
  // topology; cpptraj writes the frames as one PDB whose models become the stored trajectory
  // (each with its own CRYST1 box) and the "Amber" frames of the animation player. The
  // trajectory's folder, which the window's later commands work in; empty when cancelled.
  // Failures throw as ImportAmberRestart's (the first model's PDB refused by the reader too),
  // the tilted box warning goes to warnings.
  [[nodiscard]] static std::string ImportAmberMdcrd(
      const std::string& path, const std::function<void(const std::string&)>& warnings = {});
  // The coordinate file with its topology (the dialog's EditTopology) as the main molecule. A pair
  // that cannot be shown throws with the store untouched: the readers' errors (AmberParseError with
  // the summary, file and line; model::FileError), or std::runtime_error saying what does not fit
  // (no topology set, atom counts, cell); nothing is shown. A residue list cut short (more
  // than 2000 of a kind) is told to warnings.
  static void LoadAmberStructure(const std::string& crdPath, const std::string& topology,
                                 const std::function<void(const std::string&)>& warnings = {});
  // amberCrdMolecule stored as the main molecule, with its MD cell.
  static void ReadAmberCrdWithTopology(const std::string& crdPath, const std::string& topology);
  // The box of the topology as an orthogonal MD cell centred on the origin.
  static void SetCellFromPrmtopBox(const std::string& prmtop,
                                   const std::function<void(const std::string&)>& warnings = {});
};

}  // namespace amber
