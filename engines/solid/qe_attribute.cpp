#include "engines/solid/qe_attribute.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>

#include "engines/md/cell/md_cell.h"
#include "engines/solid/qe.h"
#include "model/number_text.h"
#include "model/process_globals.h"
#include "model/run_time_text.h"

namespace solid {

std::vector<std::string> TQEAttribute::Elements;
std::vector<std::string> TQEAttribute::Masses;
std::vector<std::string> TQEAttribute::PseudoFiles;
std::string TQEAttribute::MassType = "Default";
std::string TQEAttribute::PseudoType;

namespace {

constexpr const char* kUndefined = "(Undefined)";

std::string defaultMass(const std::string& element) {
  return model::FloatToStrDot(md::TMD::GetAtomMass(element));
}

}  // namespace

void TQEAttribute::Create() {
  Elements.clear();
  Masses.clear();
  PseudoFiles.clear();
  MassType = "Default";
  PseudoType.clear();
}

std::string PseudoSuffix(const std::string& fileName) {
  static const std::regex pattern("^[A-Za-z]+[^A-Za-z](.*)$");
  std::smatch m;
  if (std::regex_match(fileName, m, pattern)) return model::LowerCase(m[1].str());
  return model::LowerCase(fileName);
}

std::vector<std::string> QEAttributeTables::GetPseudoCandidates(const std::string& element) {
  std::vector<std::string> candidates;
  const std::string folder = TQE::GetPseudoDir();
  std::error_code error;
  if (!folder.empty() && std::filesystem::is_directory(folder, error)) {
    const std::string start = model::LowerCase(element) + ".";
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      if (!entry.is_regular_file(error)) continue;
      const std::string name = entry.path().filename().string();
      if (model::LowerCase(name).starts_with(start)) candidates.push_back(name);
    }
    // Directory order is the file system's; a sorted list is the same on every machine.
    std::sort(candidates.begin(), candidates.end());
  }
  candidates.push_back(kUndefined);
  return candidates;
}

void QEAttributeTables::FindCommonPseudoTypes() {
  PseudoCommon.clear();
  if (PseudoList.empty()) return;
  const std::vector<std::string>& first = PseudoList.front();
  for (std::size_t i = 0; i + 1 < first.size(); ++i) {
    const std::string suffix = PseudoSuffix(first[i]);
    bool common = true;
    for (std::size_t s = 1; s < PseudoList.size() && common; ++s) {
      const std::vector<std::string>& other = PseudoList[s];
      common = std::any_of(other.begin(), other.end() - 1,
                           [&](const std::string& name) { return PseudoSuffix(name) == suffix; });
    }
    if (common && std::find(PseudoCommon.begin(), PseudoCommon.end(), suffix) == PseudoCommon.end())
      PseudoCommon.push_back(suffix);
  }
}

bool QEAttributeTables::CoversModelSpecies() const {
  return !TQEAttribute::Elements.empty() &&
         TQEAttribute::Elements == md::TMD::GetAtomTypeList_Elem();
}

void QEAttributeTables::UpdateAttributes() {
  const std::vector<std::string> species = md::TMD::GetAtomTypeList_Elem();
  if (!PseudoList.empty() && PseudoList.size() == species.size() &&
      TQEAttribute::Elements == species) {
    return;
  }
  PseudoList.clear();
  for (const std::string& element : species) PseudoList.push_back(GetPseudoCandidates(element));
  TQEAttribute::Elements = species;
  TQEAttribute::PseudoFiles.assign(species.size(), kUndefined);
  TQEAttribute::Masses.clear();
  for (const std::string& element : species) {
    TQEAttribute::Masses.push_back(TQEAttribute::MassType == "Light" ? "1.0"
                                                                     : defaultMass(element));
  }
  FindCommonPseudoTypes();
  const auto common = [this](const std::string& suffix) {
    return std::find(PseudoCommon.begin(), PseudoCommon.end(), suffix) != PseudoCommon.end();
  };
  if (common("pbe-rrkjus.upf")) {
    TQEAttribute::PseudoType = "pbe-rrkjus.upf";
  } else if (common("pbe-van_ak.upf")) {
    TQEAttribute::PseudoType = "pbe-van_ak.upf";
  } else if (common("pz-vbc.upf")) {
    TQEAttribute::PseudoType = "pz-vbc.upf";
  } else if (!PseudoCommon.empty()) {
    TQEAttribute::PseudoType = PseudoCommon.front();
  } else {
    TQEAttribute::PseudoType = "(Manual)";
    for (std::size_t i = 0; i < species.size(); ++i)
      TQEAttribute::PseudoFiles[i] = PseudoList[i].front();
  }
  ApplyAttributeTypes();
}

void QEAttributeTables::ReloadAttributes() {
  PseudoList.clear();
  UpdateAttributes();
}

void QEAttributeTables::ApplyAttributeTypes() {
  if (TQEAttribute::PseudoType != "(Manual)") {
    for (std::size_t i = 0; i < PseudoList.size() && i < TQEAttribute::PseudoFiles.size(); ++i) {
      for (const std::string& name : PseudoList[i]) {
        if (PseudoSuffix(name) == TQEAttribute::PseudoType) TQEAttribute::PseudoFiles[i] = name;
      }
    }
  }
  for (std::size_t i = 0; i < TQEAttribute::Masses.size(); ++i) {
    if (TQEAttribute::MassType == "Default")
      TQEAttribute::Masses[i] = defaultMass(TQEAttribute::Elements[i]);
    else if (TQEAttribute::MassType == "Light")
      TQEAttribute::Masses[i] = "1.0";
  }
}

bool QEAttributeTables::HasMissingPseudo() const {
  return std::any_of(
      PseudoList.begin(), PseudoList.end(),
      [](const std::vector<std::string>& list) { return list.front() == kUndefined; });
}

std::vector<std::string> QEAttributeTables::GetPseudoFileList() const {
  std::vector<std::string> files;
  const std::string folder = TQE::GetPseudoDir();
  for (const std::string& name : TQEAttribute::PseudoFiles) files.push_back(folder + "/" + name);
  return files;
}

std::string QEAttributeTables::PseudoWarning() const {
  const std::string folder = TQE::GetPseudoDir();
  std::error_code error;
  const bool jp = model::Language == "JP";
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
