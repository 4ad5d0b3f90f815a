#include "engines/md/gromacs/settings_check.h"

#include <vector>

#include "fileio/text_fields.h"
#include "model/field_checks.h"
#include "model/number_text.h"

namespace gromacs {

std::optional<std::string> SettingsProblem(const GromacsSettings& s, const SettingsInUse& use) {
  const std::vector<std::string> groups = fileio::splitFields(s.strTcGrps),
                                 tauT = fileio::splitFields(s.strTauT),
                                 refT = fileio::splitFields(s.strRefT);
  // grompp wants one tau-t and one ref-t per coupling group.
  if (tauT.size() != groups.size())
    return "The number of tokens in tc-grps and that of tau-t must be same.";
  if (refT.size() != groups.size())
    return "The number of tokens in tc-grps and that of ref-t must be same.";
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (auto invalid = model::InvalidFloat(tauT[i], "tau-t")) return invalid;
    if (auto invalid = model::InvalidFloat(refT[i], "ref-t")) return invalid;
  }
  // Water without a count fills the box; any other solvent needs its count.
  for (std::size_t i = 0; i < 4; ++i)
    if (!s.strSolvent[i].empty() && (s.strSolvent[i] != "WATER" || !s.strNmol[i].empty()))
      if (auto invalid = model::InvalidInteger(s.strNmol[i], "maxsol/nmol for " + s.strSolvent[i]))
        return invalid;
  if (use.ions) {
    // The ions replace molecules of a solvent that is put in the box.
    bool found = false;
    for (std::size_t i = 0; i < 4; ++i)
      found = found || (use.slots[i] && s.strSolvent[i] == s.strReplaced);
    if (!found) return "Invalid Replaced Solvent";
  }
  int nsteps = 0, nstxout = 0;
  if (model::TryStrToInt(s.strNsteps, nsteps) && model::TryStrToInt(s.strNstxout, nstxout) &&
      nsteps < nstxout && s.strIntegrator != "steep")
    return "ERROR: nstxout must be less than nsteps";
  return std::nullopt;
}

}  // namespace gromacs
