#include "engines/solid/qe_attribute.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>

#include "engines/md/cell/md_cell.h"
#include "fileio/text_fields.h"
#include "model/element_symbols.h"
#include "model/element_table.h"
#include "model/number_text.h"
#include "model/run_time_text.h"

namespace solid {

namespace {

constexpr const char* kUndefined = "(Undefined)";

std::string defaultMass(const std::string& element,
                        const std::function<void(const std::string&)>& notes) {
  return model::FloatToStrDot(md::TMD::GetAtomMass(element, notes));
}

// pw.x's short names and the four parts they stand for.
std::vector<std::string> functionalParts(const std::string& name) {
  static const std::pair<const char*, const char*> kShort[] = {
      {"PZ", "SLA PZ NOGX NOGC"},   {"LDA", "SLA PZ NOGX NOGC"},  {"PBE", "SLA PW PBX PBC"},
      {"PBESOL", "SLA PW PSX PSC"}, {"BLYP", "SLA LYP B88 BLYP"}, {"PW91", "SLA PW GGX GGC"},
      {"BP", "SLA PZ B88 P86"},     {"REVPBE", "SLA PW RPB PBC"}, {"TPSS", "SLA PW TPSS TPSS"}};
  for (const auto& [shortName, parts] : kShort)
    if (name == shortName) return fileio::splitFields(parts);
  return {name};
}

std::string functionalOf(const std::string& text) {
  std::vector<std::string> parts = fileio::splitFields(model::UpperCase(text));
  if (parts.size() == 1) parts = functionalParts(parts.front());
  // A name of fewer than four parts is compared as it is written.
  if (parts.size() < 4) return model::Trim(model::UpperCase(text));
  // Exchange, correlation and their two gradient corrections, in pw.x's order; any further
  // part is left out of the comparison.
  parts.resize(4);
  // Older files spell PBE's gradient parts by the functional's name.
  if (parts[2] == "PBE") parts[2] = "PBX";
  if (parts[3] == "PBE") parts[3] = "PBC";
  return parts[0] + " " + parts[1] + " " + parts[2] + " " + parts[3];
}

std::string folderFile(const std::string& folder, const std::string& name) {
  return folder + "/" + name;
}

// A suffix as functional, method and tail: "pbe-nd-rrkjus_psl.0.2.1.upf" is "pbe", "rrkjus"
// and "psl.0.2.1"; the tokens between functional and method are valence tags. A suffix without
// a dash is its own functional.
struct SuffixParts {
  std::string functional, method, tail;
};

SuffixParts suffixParts(std::string suffix) {
  if (suffix.ends_with(".upf")) suffix.resize(suffix.size() - 4);
  SuffixParts parts;
  const std::size_t underscore = suffix.find('_');
  std::string head = suffix.substr(0, underscore);
  if (underscore != std::string::npos) parts.tail = suffix.substr(underscore + 1);
  std::vector<std::string> tokens;
  for (std::size_t start = 0;;) {
    const std::size_t dash = head.find('-', start);
    tokens.push_back(head.substr(start, dash - start));
    if (dash == std::string::npos) break;
    start = dash + 1;
  }
  std::size_t first = 0;
  parts.functional = tokens[0];
  // "rel" marks a fully relativistic file of the functional after it.
  if (tokens.size() > 2 && tokens[0] == "rel") parts.functional += "-" + tokens[++first];
  parts.method = tokens.size() > first + 1 ? tokens.back() : "";
  return parts;
}

// The release of a library ("psl.1.0.0") does not make another kind of file.
std::string tailName(const std::string& tail) {
  return tail.substr(0, tail.find('.'));
}

double headerNumber(const std::string& text) {
  double value = 0;
  return model::TryFortranReal(text, value) ? value : 0.0;
}

// The value of name="…" (or name='…') in a header line, or nothing.
std::optional<std::string> headerAttribute(const std::string& line, const std::string& name) {
  for (const char quote : {'"', '\''}) {
    const std::string key = " " + name + "=" + quote;
    const std::string padded = " " + line;
    const std::size_t at = padded.find(key);
    if (at == std::string::npos) continue;
    const std::size_t start = at + key.size(), end = padded.find(quote, start);
    if (end != std::string::npos) return padded.substr(start, end - start);
  }
  return std::nullopt;
}

}  // namespace

std::string PseudoFunctional(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  // The header stands at the top; a file without one is not read to its end.
  for (int k = 0; k < 400 && std::getline(in, line); ++k) {
    // UPF v2 gives the functional as a header attribute; UPF v1 writes the names in front of the
    // words "Exchange-Correlation functional".
    if (const std::size_t at = line.find("functional=\""); at != std::string::npos) {
      // 12 is the length of functional=" itself.
      const std::size_t start = at + 12, end = line.find('"', start);
      if (end != std::string::npos) return functionalOf(line.substr(start, end - start));
    }
    if (const std::size_t at = line.find("Exchange-Correlation functional");
        at != std::string::npos)
      return functionalOf(line.substr(0, at));
  }
  return "";
}

PseudoCutoffs PseudoSuggestedCutoffs(const std::string& path) {
  PseudoCutoffs cutoffs;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  const auto number = [](const std::string& text) {
    double value = 0;
    // Fortran writes exponents with D as often as with E.
    std::string plain = model::Trim(text);
    if (!plain.empty() && plain.back() == '.') plain.pop_back();
    return model::TryFortranReal(plain, value) && value > 0 ? value : 0.0;
  };
  const auto attribute = [&](const std::string& text, const std::string& name, double& value) {
    const std::size_t at = text.find(name + "=\"");
    if (at == std::string::npos) return;
    const std::size_t start = at + name.size() + 2, end = text.find('"', start);
    if (end != std::string::npos) value = std::max(value, number(text.substr(start, end - start)));
  };
  // Both forms stand in the header at the top of the file.
  for (int k = 0; k < 400 && std::getline(in, line); ++k) {
    if (const std::size_t at = line.find("Suggested minimum cutoff for"); at != std::string::npos) {
      const std::size_t colon = line.find(':', at);
      std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
      if (const std::size_t ry = value.find("Ry"); ry != std::string::npos) value.erase(ry);
      double& target = line.find("wavefunctions", at) != std::string::npos ? cutoffs.wavefunction
                                                                           : cutoffs.chargeDensity;
      target = std::max(target, number(value));
    }
    // Preceded by a blank or at the start of a line, so "wfc_cutoff" is not found in another name.
    attribute(" " + line, " wfc_cutoff", cutoffs.wavefunction);
    attribute(" " + line, " rho_cutoff", cutoffs.chargeDensity);
  }
  return cutoffs;
}

PseudoHeader ReadPseudoHeader(const std::string& path) {
  PseudoHeader header;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  bool inHeader = false;
  // The header stands at the top in both forms of UPF.
  for (int k = 0; k < 400 && std::getline(in, line); ++k) {
    if (const auto type = headerAttribute(line, "pseudo_type"); type && header.kind.empty())
      header.kind = model::UpperCase(model::Trim(*type));
    if (const auto z = headerAttribute(line, "z_valence"); z && header.zValence == 0)
      header.zValence = headerNumber(*z);
    // UPF v1: one value a line in front of its description.
    if (line.find("<PP_HEADER>") != std::string::npos) inHeader = true;
    if (line.find("</PP_HEADER>") != std::string::npos) inHeader = false;
    if (!inHeader) continue;
    const std::vector<std::string> fields = fileio::splitFields(line);
    if (fields.size() < 2) continue;
    if (header.kind.empty() && line.find("pseudopotential") != std::string::npos &&
        (fields[0] == "NC" || fields[0] == "US" || fields[0] == "PAW" || fields[0] == "SL"))
      header.kind = fields[0];
    if (line.find("Z valence") != std::string::npos && header.zValence == 0)
      header.zValence = headerNumber(fields[0]);
  }
  // "SL" (semi-local) and "1/r" are norm-conserving too; "USPP" is ultrasoft.
  if (header.kind == "SL" || header.kind == "1/R") header.kind = "NC";
  if (header.kind == "USPP") header.kind = "US";
  if (header.kind != "NC" && header.kind != "US" && header.kind != "PAW") header.kind.clear();
  return header;
}

int PseudoKindRank(const std::string& suffix, const std::string& kind) {
  if (suffix == kind) return 0;
  const SuffixParts a = suffixParts(suffix), b = suffixParts(kind);
  if (a.method.empty() || a.functional != b.functional || a.method != b.method) return -1;
  return tailName(a.tail) == tailName(b.tail) ? 1 : 2;
}

bool IsMetalElement(const std::string& element) {
  const int z = model::SymbolToAtomicNumber(element);
  if (z <= 0) return false;
  // H, He; B C N O F Ne; Si P S Cl Ar; Ge As Se Br Kr; Sb Te I Xe; At Rn; Ts Og.
  static constexpr int kNotMetals[] = {1,  2,  5,  6,  7,  8,  9,  10, 14, 15, 16, 17,  18,
                                       32, 33, 34, 35, 36, 51, 52, 53, 54, 85, 86, 117, 118};
  return std::find(std::begin(kNotMetals), std::end(kNotMetals), z) == std::end(kNotMetals);
}

PseudoCutoffs PseudoKindCutoffs(const std::string& element, const std::string& kind) {
  const int z = model::SymbolToAtomicNumber(element);
  const bool metal3d = z >= 21 && z <= 30, metal4d5d = (z >= 39 && z <= 48) || (z >= 57 && z <= 80),
             fElement = (z >= 58 && z <= 71) || z >= 89, firstRow = z >= 3 && z <= 10;
  PseudoCutoffs c;
  if (kind == "US" || kind == "PAW") {
    // Ultrasoft bcc iron (pbe-nd-rrkjus) is within 0.1 mRy of 80/640 Ry at 40/300 Ry, the raise
    // these give; the first row's 2p asks more, the other s-p elements less.
    c.wavefunction = firstRow ? 40 : metal3d || fElement || metal4d5d ? 25 : 20;
    c.chargeDensity = 8 * c.wavefunction;
    return c;
  }
  // Norm-conserving: the hard d and f shells, and the first row's 2p, ask the most. Iron's
  // pbe-mt_fhi is still 0.8 mRy from its 130 Ry energy at 100 Ry; fcc aluminium's pz-vbc is
  // 1.4 mRy from its 60 Ry energy at 30 Ry and within 0.1 mRy at 40 Ry.
  c.wavefunction = metal3d ? 80 : fElement ? 70 : metal4d5d ? 60 : firstRow ? 50 : z == 1 ? 40 : 25;
  c.chargeDensity = 4 * c.wavefunction;
  return c;
}

void TQEAttribute::Create() {
  Elements.clear();
  Masses.clear();
  PseudoFiles.clear();
  MassType = "Default";
  PseudoType.clear();
}

std::string PseudoSuffix(const std::string& fileName) {
  // Files are named element, separator, kind ("Si.pbe-rrkjus.upf"); the kind is what the
  // species of one run have in common.
  static const std::regex pattern("^[A-Za-z]+[^A-Za-z](.*)$");
  std::smatch m;
  if (std::regex_match(fileName, m, pattern)) return model::LowerCase(m[1].str());
  return model::LowerCase(fileName);
}

std::vector<std::string> QEAttributeTables::GetPseudoCandidates(const std::string& element,
                                                                const std::string& folder) {
  std::vector<std::string> candidates;
  std::error_code error;
  if (!folder.empty() && std::filesystem::is_directory(folder, error)) {
    // A species' files start with its symbol and a dot, in either case.
    const std::string start = model::LowerCase(element) + ".";
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      if (!entry.is_regular_file(error)) continue;
      const std::string name = entry.path().filename().string();
      if (model::LowerCase(name).starts_with(start)) candidates.push_back(name);
    }
    // Directory order is the file system's; a sorted list is the same on every machine.
    std::sort(candidates.begin(), candidates.end());
  }
  // Always last, so a species without files still has an entry; the loops over files stop
  // before it.
  candidates.push_back(kUndefined);
  return candidates;
}

void QEAttributeTables::FindCommonPseudoTypes() {
  PseudoCommon.clear();
  if (PseudoList.empty()) return;
  const std::vector<std::string>& first = PseudoList.front();
  // The kinds of the first species' files that every other species has a file of, in the first
  // species' order; the placeholder at each list's end takes no part. A file of the same
  // functional, method and library counts ("pbe-nd-rrkjus" beside "pbe-rrkjus"): a library's
  // files of one kind differ in the valence tags, element by element.
  for (std::size_t i = 0; i + 1 < first.size(); ++i) {
    const std::string suffix = PseudoSuffix(first[i]);
    bool common = true;
    for (std::size_t s = 1; s < PseudoList.size() && common; ++s) {
      const std::vector<std::string>& other = PseudoList[s];
      // A file of another tail (a Vanderbilt "van" beside "van_ak") is of another library:
      // PbTiO3 of Pb.pz-d-van, Ti.pz-sp-van_ak and O.pz-van_ak, none naming a minimum, is still
      // 2 mRy an atom from converged at 60/480 Ry.
      common = std::any_of(other.begin(), other.end() - 1, [&](const std::string& name) {
        const int rank = PseudoKindRank(PseudoSuffix(name), suffix);
        return rank == 0 || rank == 1;
      });
    }
    if (common && std::find(PseudoCommon.begin(), PseudoCommon.end(), suffix) == PseudoCommon.end())
      PseudoCommon.push_back(suffix);
  }
}

bool QEAttributeTables::CoversModelSpecies(const std::vector<std::string>& species) const {
  return !Elements.empty() && Elements == species;
}

bool QEAttributeTables::CoversModelSpecies(const std::vector<std::string>& species,
                                           const std::string& pseudoDir) const {
  return CoversModelSpecies(species) && PseudoListFolder == pseudoDir;
}

void QEAttributeTables::UpdateAttributes(const std::vector<std::string>& species,
                                         const std::string& pseudoDir,
                                         const std::function<void(const std::string&)>& notes) {
  // The same species as before: the user's choices stay, unless they are files of another
  // folder (the pw.x path was changed since), which pw.x would not find in this one.
  if (!PseudoList.empty() && PseudoList.size() == species.size() && Elements == species &&
      PseudoListFolder == pseudoDir) {
    return;
  }
  PseudoList.clear();
  for (const std::string& element : species)
    PseudoList.push_back(GetPseudoCandidates(element, pseudoDir));
  PseudoListFolder = pseudoDir;
  Elements = species;
  PseudoFiles.assign(species.size(), kUndefined);
  Masses.clear();
  for (const std::string& element : species) {
    Masses.push_back(MassType == "Light" ? "1.0" : defaultMass(element, notes));
  }
  FindCommonPseudoTypes();
  // The common suffix of a preferred kind that fits it best (the kind itself before its
  // variants), or empty.
  const auto common = [this](const std::string& kind) {
    std::string best;
    int bestRank = -1;
    for (const std::string& suffix : PseudoCommon) {
      const int rank = PseudoKindRank(suffix, kind);
      if (rank >= 0 && (bestRank < 0 || rank < bestRank)) {
        best = suffix;
        bestRank = rank;
      }
    }
    return best;
  };
  std::string preferred;
  for (const char* kind : {"pbe-rrkjus.upf", "pbe-van_ak.upf", "pz-vbc.upf"})
    if (preferred.empty()) preferred = common(kind);
  if (!preferred.empty()) {
    PseudoType = preferred;
  } else if (!PseudoCommon.empty()) {
    PseudoType = PseudoCommon.front();
  } else {
    // No kind is shared: each species gets a file of its own, of one functional where the files
    // allow.
    PseudoType = "(Manual)";
    chooseFilesOfOneFunctional(pseudoDir);
  }
  ApplyAttributeTypes(notes);
}

void QEAttributeTables::chooseFilesOfOneFunctional(const std::string& pseudoDir) {
  const std::size_t species = PseudoList.size();
  std::vector<std::vector<std::string>> functionals(species);
  for (std::size_t i = 0; i < species; ++i)
    for (std::size_t k = 0; k + 1 < PseudoList[i].size(); ++k)
      functionals[i].push_back(PseudoFunctional(folderFile(pseudoDir, PseudoList[i][k])));
  // Each species' first file, unless its files have a functional in common with every other
  // species: pw.x stops on files of two functionals ("conflicting values for icorr").
  for (std::size_t i = 0; i < species; ++i) PseudoFiles[i] = PseudoList[i].front();
  if (species == 0) return;
  for (const std::string& functional : functionals.front()) {
    if (functional.empty()) continue;
    const bool everywhere = std::all_of(functionals.begin(), functionals.end(), [&](const auto& f) {
      return std::find(f.begin(), f.end(), functional) != f.end();
    });
    if (!everywhere) continue;
    for (std::size_t i = 0; i < species; ++i) {
      const auto k = std::find(functionals[i].begin(), functionals[i].end(), functional) -
                     functionals[i].begin();
      PseudoFiles[i] = PseudoList[i][static_cast<std::size_t>(k)];
    }
    return;
  }
}

std::string QEAttributeTables::MixedFunctionalRefusal(const std::string& pseudoDir) const {
  std::vector<std::pair<std::string, std::string>> known;
  for (const std::string& name : PseudoFiles) {
    if (name == kUndefined) continue;
    const std::string functional = PseudoFunctional(folderFile(pseudoDir, name));
    // A file whose header names no functional cannot be judged, so it is left out.
    if (!functional.empty()) known.emplace_back(name, functional);
  }
  const bool mixed = std::any_of(known.begin(), known.end(), [&](const auto& file) {
    return file.second != known.front().second;
  });
  if (!mixed) return "";
  std::string list;
  for (const auto& [name, functional] : known)
    list += (list.empty() ? "" : ", ") + name + " (" + functional + ")";
  return "ERROR: The pseudo potentials are made for different functionals: " + list +
         ". Choose files of one functional.";
}

QEAttributeTables::CutoffFloor QEAttributeTables::PseudoCutoffFloor(const std::string& pseudoDir,
                                                                    bool byKind) const {
  CutoffFloor floor;
  constexpr const char* kNamed = "names as its minimum";
  for (std::size_t i = 0; i < PseudoFiles.size(); ++i) {
    const std::string& name = PseudoFiles[i];
    if (name == kUndefined) continue;
    const std::string path = folderFile(pseudoDir, name);
    PseudoCutoffs c = PseudoSuggestedCutoffs(path);
    std::string wavefunctionReason = kNamed, chargeDensityReason = kNamed;
    // Most older files name no minimum; 20 Ry would leave a norm-conserving iron 6.7 Ry an atom
    // off its converged energy.
    if (byKind && (c.wavefunction == 0 || c.chargeDensity == 0)) {
      std::string kind = ReadPseudoHeader(path).kind;
      if (kind.empty()) {
        const std::string suffix = PseudoSuffix(name);
        kind = suffix.find("paw") != std::string::npos ? "PAW"
               : suffix.find("rrkjus") != std::string::npos ||
                       suffix.find("van") != std::string::npos ||
                       suffix.find("us") != std::string::npos
                   ? "US"
                   : "NC";
      }
      const std::string element =
          i < Elements.size() ? Elements[i] : name.substr(0, name.find('.'));
      const PseudoCutoffs kindCutoffs = PseudoKindCutoffs(element, kind);
      const std::string reason = std::string("needs as a ") +
                                 (kind == "NC"   ? "norm-conserving"
                                  : kind == "US" ? "ultrasoft"
                                                 : "PAW") +
                                 " file of " + model::NormalizeElementSymbol(element) +
                                 " that names no minimum";
      if (c.wavefunction == 0) {
        c.wavefunction = kindCutoffs.wavefunction;
        wavefunctionReason = reason;
      }
      if (c.chargeDensity == 0) {
        c.chargeDensity =
            std::max(kindCutoffs.chargeDensity,
                     c.wavefunction * kindCutoffs.chargeDensity / kindCutoffs.wavefunction);
        chargeDensityReason = reason;
      }
    }
    if (c.wavefunction > floor.wavefunction) {
      floor.wavefunction = c.wavefunction;
      floor.wavefunctionFile = name;
      floor.wavefunctionReason = wavefunctionReason;
    }
    if (c.chargeDensity > floor.chargeDensity) {
      floor.chargeDensity = c.chargeDensity;
      floor.chargeDensityFile = name;
      floor.chargeDensityReason = chargeDensityReason;
    }
  }
  return floor;
}

std::vector<double> QEAttributeTables::SpeciesValence(const std::string& pseudoDir) const {
  std::vector<double> valence;
  for (const std::string& name : PseudoFiles)
    valence.push_back(name == kUndefined ? 0.0
                                         : ReadPseudoHeader(folderFile(pseudoDir, name)).zValence);
  return valence;
}

std::string QEAttributeTables::SpeciesWithoutPseudo() const {
  std::string list;
  for (std::size_t i = 0; i < Elements.size(); ++i)
    if (i >= PseudoFiles.size() || PseudoFiles[i] == kUndefined)
      list += (list.empty() ? "" : ", ") + Elements[i];
  return list;
}

void QEAttributeTables::ReloadAttributes(const std::vector<std::string>& species,
                                         const std::string& pseudoDir,
                                         const std::function<void(const std::string&)>& notes) {
  // Emptied, so UpdateAttributes takes the species as new and searches the folder again.
  PseudoList.clear();
  UpdateAttributes(species, pseudoDir, notes);
}

void QEAttributeTables::ApplyAttributeTypes(const std::function<void(const std::string&)>& notes) {
  if (PseudoType != "(Manual)") {
    for (std::size_t i = 0; i < PseudoList.size() && i < PseudoFiles.size(); ++i) {
      int bestRank = -1;
      for (std::size_t k = 0; k + 1 < PseudoList[i].size(); ++k) {
        // The file of the kind itself, else the variant nearest to it; among equals the last
        // in sorted order wins.
        const int rank = PseudoKindRank(PseudoSuffix(PseudoList[i][k]), PseudoType);
        if (rank < 0 || (bestRank >= 0 && rank > bestRank)) continue;
        bestRank = rank;
        PseudoFiles[i] = PseudoList[i][k];
      }
    }
  }
  // Any other mass type keeps the masses the user typed.
  for (std::size_t i = 0; i < Masses.size(); ++i) {
    if (MassType == "Default")
      Masses[i] = defaultMass(Elements[i], notes);
    else if (MassType == "Light")
      Masses[i] = "1.0";
  }
}

bool QEAttributeTables::HasMissingPseudo() const {
  // Only the placeholder: no file was found for that species.
  return std::any_of(
      PseudoList.begin(), PseudoList.end(),
      [](const std::vector<std::string>& list) { return list.front() == kUndefined; });
}

std::vector<std::string> QEAttributeTables::GetPseudoFileList(const std::string& pseudoDir) const {
  std::vector<std::string> files;
  for (const std::string& name : PseudoFiles) files.push_back(folderFile(pseudoDir, name));
  return files;
}

std::string QEAttributeTables::PseudoWarning(const std::string& folder, bool jp) const {
  std::error_code error;
  if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
    return jp ? "WARNING: Quantum "
                "ESPRESSOのパスが設定されていないため、擬ポテンシャルを設定できませんでした。"
              : "WARNING: Set path for Quantum ESPRESSO.";
  }
  if (HasMissingPseudo()) {
    return jp ? "WARNING: 一部の原子種に対し擬ポテンシャルファイルが存在しません。'" + folder +
                    "'に擬ポテンシャルファイルを追加してください。"
              : "WARNING: Failed to search pseudo potential files for some atomic species. "
                "Download and install pseudo potential files into '" +
                    folder + "'.";
  }
  return "";
}

}  // namespace solid
