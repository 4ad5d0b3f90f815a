// The species attributes of a pw.x input (masses and pseudopotential files, TQEAttribute) and
// the search of the pseudopotential folder for them.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace solid {

// The species tables of one keyword record (QEAttributeTables below): the keyword dialog's
// saved and working parameters share their record's, which the dialog edits in place.
struct TQEAttribute {
  // Empties the tables; MassType "Default", PseudoType empty.
  void Create();
  std::vector<std::string> Elements;     // species in order of first appearance
  std::vector<std::string> Masses;       // mass text per species
  std::vector<std::string> PseudoFiles;  // file name per species, or "(Undefined)"
  std::string MassType = "Default";      // "Default", "Light", "Manual"
  std::string PseudoType;                // a lower-case suffix or "(Manual)"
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

// What a file's header says of it: "NC" (norm-conserving), "US" (ultrasoft) or "PAW", empty
// when it says neither (the kind then comes from the name: "rrkjus", "van" and "us" mean
// ultrasoft, "paw" PAW, anything else norm-conserving); its valence charge, 0 when not given.
struct PseudoHeader {
  std::string kind;
  double zValence = 0;
};
PseudoHeader ReadPseudoHeader(const std::string& path);

// How well a file's suffix fits a chosen kind: 0 the same suffix, 1 the same functional and
// method told apart only by the valence tags ("pbe-nd-rrkjus.upf" for "pbe-rrkjus.upf") or a
// library release ("_psl.0.2.1" for "_psl.1.0.0"), 2 the same functional and method otherwise,
// -1 not of the kind. A fully relativistic file ("rel-pbe") is of no scalar kind.
int PseudoKindRank(const std::string& suffix, const std::string& kind);

// The cut-offs (Ry) to hold at least for a file that names none: by its kind and its element,
// as the files that do name theirs name them. Norm-conserving 3d metals need several times
// what an s-p element needs; ultrasoft and PAW files about 8 times the wave functions' cut-off
// for the charge density.
PseudoCutoffs PseudoKindCutoffs(const std::string& element, const std::string& kind);

// True for the elements that are metals as elements (not H, the noble gases, the non-metals
// and the metalloids B, Si, Ge, As, Sb, Te, At).
bool IsMetalElement(const std::string& element);

// The dialog's attribute state and the operations on it, without the page's controls. The
// operations that look at the files are handed the pseudopotential folder (TQE::GetPseudoDir
// of the pw.x in use) by their caller at each call: the folder follows the configured pw.x,
// which the user may change at any time, so the tables keep no folder to read from.
struct QEAttributeTables : TQEAttribute {
  std::vector<std::vector<std::string>> PseudoList;  // candidates per species, "(Undefined)" last
  std::vector<std::string> PseudoCommon;
  // The folder PseudoList was searched in. Never a folder to read from (each call is handed
  // that): a rebuild compares it with the folder handed, so lists of another pw.x's folder are
  // searched again rather than written under the new folder's name.
  std::string PseudoListFolder;

  // The files of the pseudopotential folder that begin with the element and a dot (case
  // ignored), in name order, then "(Undefined)".
  static std::vector<std::string> GetPseudoCandidates(const std::string& element,
                                                      const std::string& pseudoDir);
  void FindCommonPseudoTypes();
  // Rebuilds the tables when the model's species (the distinct elements of its atom labels,
  // md::TMD::GetAtomTypeList_Elem) differ from those they were built for, or pseudoDir from
  // the folder they were searched in. A species without an element's mass keeps -1 as its
  // default mass and tells notes why.
  void UpdateAttributes(const std::vector<std::string>& species, const std::string& pseudoDir,
                        const std::function<void(const std::string&)>& notes = {});
  // Discards the candidate lists and rebuilds (the page's "Reload pseudo Files").
  void ReloadAttributes(const std::vector<std::string>& species, const std::string& pseudoDir,
                        const std::function<void(const std::string&)>& notes = {});
  void ApplyAttributeTypes(const std::function<void(const std::string&)>& notes = {});
  bool HasMissingPseudo() const;
  // Pseudopotential folder + "/" + file, per species.
  std::vector<std::string> GetPseudoFileList(const std::string& pseudoDir) const;
  // The warning the dialog shows after a rebuild (in Japanese where it has a Japanese text and
  // `japanese` asks for it), or empty.
  std::string PseudoWarning(const std::string& pseudoDir, bool japanese) const;
  // True when the tables were built for exactly the model's species.
  bool CoversModelSpecies(const std::vector<std::string>& species) const;
  // CoversModelSpecies, and the lists were searched in pseudoDir.
  bool CoversModelSpecies(const std::vector<std::string>& species,
                          const std::string& pseudoDir) const;
  // The refusal of chosen files made for different functionals, naming each file and its
  // functional; empty when they agree (files whose functional cannot be read are left out).
  std::string MixedFunctionalRefusal(const std::string& pseudoDir) const;
  // The chosen files' largest minimum cut-offs, with the file that asks each: the one a file
  // names, and with byKind for a file that names none the one of its kind and element
  // (PseudoKindCutoffs), in which case the reason says so ("names as its minimum" otherwise).
  struct CutoffFloor {
    double wavefunction = 0, chargeDensity = 0;
    std::string wavefunctionFile, chargeDensityFile;
    std::string wavefunctionReason, chargeDensityReason;
  };
  CutoffFloor PseudoCutoffFloor(const std::string& pseudoDir, bool byKind = false) const;
  // The valence charge of each species' chosen file, 0 where it cannot be read.
  std::vector<double> SpeciesValence(const std::string& pseudoDir) const;
  // The species without a pseudopotential file ("(Undefined)"), comma-separated; empty when
  // every species has one.
  std::string SpeciesWithoutPseudo() const;

 private:
  // With no family common to all species: for each species its first file of the first
  // functional (in the first species' file order) that every species has a file of; else each
  // species' first file.
  void chooseFilesOfOneFunctional(const std::string& pseudoDir);
};

}  // namespace solid
