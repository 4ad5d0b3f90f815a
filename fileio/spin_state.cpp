#include "fileio/spin_state.h"

#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "fileio/text_fields.h"
#include "model/element_table.h"
#include "model/number_text.h"
#include "model/run_time_text.h"

namespace fileio {

namespace {

// MOPAC names spin states up to NONET; NWChem's SCF block knows them up to OCTET.
constexpr std::size_t kNWChemMultiplicityWords = 8;
constexpr std::array<const char*, 9> kMultiplicityWords = {
    "SINGLET", "DOUBLET", "TRIPLET", "QUARTET", "QUINTET", "SEXTET", "SEPTET", "OCTET", "NONET"};

// The value of the first "CHARGE=" keyword.
std::optional<std::string> chargeKeyword(const std::string& keywords) {
  for (const std::string& word : splitFields(keywords)) {
    const std::string upper = model::UpperCase(word);
    if (upper.rfind("CHARGE=", 0) == 0) return upper.substr(7);
  }
  return std::nullopt;
}

}  // namespace

void requirePossibleSpinState(const MoleculeData& m, int charge, int multiplicity) {
  const int electrons = electronCount(m, charge);
  if (spinStatePossible(electrons, multiplicity)) return;
  throw std::runtime_error(
      "charge " + std::to_string(charge) + " and multiplicity " + std::to_string(multiplicity) +
      " are impossible together: the molecule has " + std::to_string(electrons) +
      (electrons == 1 ? " electron" : " electrons"));
}

int multiplicityNamedIn(const std::string& keywords) {
  for (const std::string& word : splitFields(keywords)) {
    const std::string upper = model::UpperCase(word);
    for (std::size_t k = 0; k < kMultiplicityWords.size(); ++k)
      if (upper == kMultiplicityWords[k]) return static_cast<int>(k) + 1;
  }
  return 0;
}

std::string multiplicityWord(int multiplicity) {
  return multiplicity >= 1 && multiplicity <= static_cast<int>(kNWChemMultiplicityWords)
             ? kMultiplicityWords[static_cast<std::size_t>(multiplicity - 1)]
             : "";
}

int mopacChargeOf(const std::string& keywords) {
  const std::string value = chargeKeyword(keywords).value_or("");
  int charge = 0;
  // "CHARGE=+1" is as MOPAC reads it; a value that is no number counts as none.
  const std::string digits = !value.empty() && value[0] == '+' ? value.substr(1) : value;
  return model::TryStrToInt(digits, charge) ? charge : 0;
}

int mopacMultiplicityOf(const std::string& keywords) {
  if (const int named = multiplicityNamedIn(keywords)) return named;
  // "MS=1.5": the spin's magnetic component, which a UHF run takes as its spin state.
  for (const std::string& word : splitFields(keywords)) {
    const std::string upper = model::UpperCase(word);
    if (upper.rfind("MS=", 0) != 0) continue;
    const double ms = model::StrToFloatDotDef(upper.substr(3), -1);
    if (ms >= 0 && ms <= 8) return static_cast<int>(std::lround(2 * ms)) + 1;
  }
  return 0;
}

bool mopacHasCharge(const std::string& keywords) {
  return chargeKeyword(keywords).has_value();
}

MoleculeData withSpinState(MoleculeData m, const SpinState& spin) {
  m.charge = spin.charge;
  const int electrons = electronCount(m, m.charge);
  // A damaged or hand-edited echo must not give a molecule no input could be written for.
  m.multiplicity = spin.multiplicity > 0 && spinStatePossible(electrons, spin.multiplicity)
                       ? spin.multiplicity
                       : lowestMultiplicity(electrons);
  return m;
}

}  // namespace fileio
