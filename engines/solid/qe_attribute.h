// The species attributes of a pw.x input (masses and pseudopotential files, TQEAttribute) and
// the search of the pseudopotential folder for them.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace solid {

// The tables are shared by every instance (the keyword dialog's saved and working copies
// name the same ones).
class TQEAttribute {
 public:
  // Empties the tables; MassType "Default", PseudoType empty.
  static void Create();
  static std::vector<std::string> Elements;     // species in order of first appearance
  static std::vector<std::string> Masses;       // mass text per species
  static std::vector<std::string> PseudoFiles;  // file name per species, or "(Undefined)"
  static std::string MassType;                  // "Default", "Light", "Manual"
  static std::string PseudoType;                // a lower-case suffix or "(Manual)"
};

// "Si.pbe-rrkjus.UPF" gives "pbe-rrkjus.upf": the leading letters and the one character
// after them removed, lower-cased.
std::string PseudoSuffix(const std::string& fileName);

// The exchange-correlation functional a UPF file was made for, read from its header (the
// functional attribute, or the "Exchange-Correlation functional" line of the old format), as
// pw.x's four parts: "SLA PZ NOGX NOGC" for LDA. Short names ("PBE", "PZ") and old spellings
// ("SLA PW PBE PBE") give the same four parts. Empty when the file has no such header.
std::string PseudoFunctional(const std::string& path);

// The smallest cut-offs (Ry) a UPF file names for itself: the "Suggested minimum cutoff" lines
// of the old format, the wfc_cutoff and rho_cutoff attributes of UPF v2; 0 where it names none
// (or cannot be read).
struct PseudoCutoffs {
  double wavefunction = 0, chargeDensity = 0;
};
PseudoCutoffs PseudoSuggestedCutoffs(const std::string& path);

// The dialog's attribute state and the operations on it, without the page's controls.
struct QEAttributeTables {
  std::vector<std::vector<std::string>> PseudoList;  // candidates per species, "(Undefined)" last
  std::vector<std::string> PseudoCommon;

  // The files of the pseudopotential folder that begin with the element and a dot (case
  // ignored), in name order, then "(Undefined)".
  static std::vector<std::string> GetPseudoCandidates(const std::string& element);
  void FindCommonPseudoTypes();
  // Rebuilds the tables when the model's species differ from those they were built for. A
  // species without an element's mass keeps -1 as its default mass and tells notes why.
  void UpdateAttributes(const std::function<void(const std::string&)>& notes = {});
  // Discards the candidate lists and rebuilds (the page's "Reload pseudo Files").
  void ReloadAttributes(const std::function<void(const std::string&)>& notes = {});
  void ApplyAttributeTypes(const std::function<void(const std::string&)>& notes = {});
  bool HasMissingPseudo() const;
  // Pseudopotential folder + "/" + file, per species.
  std::vector<std::string> GetPseudoFileList() const;
  // The warning the dialog shows after a rebuild, or empty.
  std::string PseudoWarning() const;
  // True when the tables were built for exactly the model's species.
  bool CoversModelSpecies() const;
  // The refusal of chosen files made for different functionals, naming each file and its
  // functional; empty when they agree (files whose functional cannot be read are left out).
  std::string MixedFunctionalRefusal() const;
  // The chosen files' largest named minimum cut-offs, with the file that names each.
  struct CutoffFloor {
    double wavefunction = 0, chargeDensity = 0;
    std::string wavefunctionFile, chargeDensityFile;
  };
  CutoffFloor PseudoCutoffFloor() const;
  // The species without a pseudopotential file ("(Undefined)"), comma-separated; empty when
  // every species has one.
  std::string SpeciesWithoutPseudo() const;

 private:
  // With no family common to all species: for each species its first file of the first
  // functional (in the first species' file order) that every species has a file of; else each
  // species' first file.
  void chooseFilesOfOneFunctional();
};

}  // namespace solid
