#include "tools/polymer/tandrel.h"

#include <algorithm>
#include <cmath>

#include "tools/polymer/chain_growth.h"
#include "tools/polymer/input_settings.h"
#include "tools/polymer/random_generator.h"
#include "tools/polymer/text_utilities.h"
#include "tools/polymer/unit_attachment.h"

namespace polymer {
namespace {

double chargeSum(const TDLSystem& system) {
  double sum = 0.0;
  for (const TDLAtom& atom : system.atoms) sum += atom.charge;
  return sum;
}

// Reads a unit and puts it into its standard pose; false (with the message) when it cannot
// be joined. A unit must have a backbone of three atoms for the join to have a frame.
bool readUnit(const std::string& file, TDLSystem& unitSystem, const Console& console) {
  bool read = unitSystem.ReadMol2(file, console);
  if (read && unitSystem.backbone.size() < 3) {
    console.message("Error : " + file + " has no XJ_BACKBONE record of at least 3 atoms.");
    read = false;
  }
  if (!read) {
    console.message("Error : Failed to Read Molecule File " + file + ".");
    return false;
  }
  AlignBackbone(unitSystem);
  return true;
}

// An upper bound of the atoms one trial joins: the random modes are counted with the largest
// monomer for every unit.
double chainAtomBound(const InputSettings& settings, const std::vector<TDLSystem>& monomers,
                      int units, const TDLSystem (&terminus)[2]) {
  double atoms = static_cast<double>(terminus[0].atoms.size() + terminus[1].atoms.size());
  if (settings.polymerizeMode == "block") {
    for (std::size_t i = 0; i < monomers.size(); ++i)
      atoms += static_cast<double>(settings.monomerDegree[i]) *
               static_cast<double>(monomers[i].atoms.size());
    return atoms;
  }
  std::size_t largest = 0;
  for (const TDLSystem& monomer : monomers) largest = std::max(largest, monomer.atoms.size());
  return atoms + std::max(units, 0) * static_cast<double>(largest);
}

class ChainBuilder {
 public:
  ChainBuilder(const InputSettings& settings, const std::vector<TDLSystem>& monomers,
               const std::vector<TDLSystem>& mirrors, int units, RandomGenerator& random,
               const Console& console)
      : m_settings(settings),
        m_monomers(monomers),
        m_mirrors(mirrors),
        m_units(units),
        m_random(random),
        m_console(console) {}

  // Grows the body of one trial; exit code on a fault of the input, 0 otherwise. `joined`
  // is false when a join failed.
  int grow(ChainGrowth& growth, double& target, bool& joined) {
    const std::string& mode = m_settings.polymerizeMode;
    const auto join = [&](const TDLSystem& unitSystem, bool reverse) {
      // A refused join fails the trial; units after it would only grow a chain that is
      // thrown away.
      if (!joined) return;
      joined = growth.join(unitSystem, reverse);
      target += chargeSum(unitSystem);
    };
    const bool needsMonomer =
        mode == "homo" || mode == "random_probability" || mode == "random_proportion";
    if (needsMonomer && m_monomers.empty() && m_units > 0) {
      m_console.message("Error : No monomer file given for polymerize mode " + mode + ".");
      return 3;
    }
    if (mode == "homo") {
      bool mirrored = false;
      bool reversed = false;
      for (int k = 0; k < m_units; ++k) {
        // racemo_ratio is the chance that a unit flips the handedness of the one before it: 1 gives
        // a strictly alternating (syndiotactic) chain, 0 an isotactic one.
        if (m_random.fraction() < m_settings.racemoRatio) mirrored = !mirrored;
        bool reverse = false;
        // Without head-to-tail order every other unit joins reversed: head to head, tail to tail.
        if (!m_settings.headTail) {
          reversed = !reversed;
          reverse = reversed;
        }
        join(mirrored ? m_mirrors[0] : m_monomers[0], reverse);
      }
    } else if (mode == "block") {
      for (std::size_t i = 0; i < m_monomers.size(); ++i)
        for (int k = 0; k < m_settings.monomerDegree[i]; ++k) join(m_monomers[i], false);
    } else if (mode == "random_probability") {
      for (int k = 0; k < m_units; ++k) {
        double u = m_random.fraction();
        std::size_t chosen = 0;
        // Walks the cumulative ratios; a draw past their sum falls back to the first monomer.
        for (std::size_t i = 0; i < m_monomers.size(); ++i) {
          if (u < m_settings.monomerRatio[i]) {
            chosen = i;
            break;
          }
          u -= m_settings.monomerRatio[i];
        }
        join(m_monomers[chosen], false);
      }
    } else if (mode == "random_proportion") {
      std::vector<int> quota(m_monomers.size(), 0);
      int others = 0;
      // Fixed counts by ratio, truncated; the last monomer takes what is left, so the counts add up
      // to the unit count exactly.
      for (std::size_t i = 0; i + 1 < m_monomers.size(); ++i) {
        quota[i] = static_cast<int>(std::trunc(m_settings.monomerRatio[i] * m_units));
        others += quota[i];
      }
      quota.back() = m_units - others;
      // Quotas past the unit count would let a draw walk past every monomer.
      if (quota.back() < 0) {
        m_console.message("Error : The monomer ratios add up to more than 1.");
        return 2;
      }
      int left = m_units;
      for (int k = 0; k < m_units; ++k) {
        // A draw among the units still to place, so each monomer's share is met exactly.
        int r = m_random.draw() % left;
        for (std::size_t i = 0; i < quota.size(); ++i) {
          if (r < quota[i]) {
            --quota[i];
            --left;
            join(m_monomers[i], false);
            break;
          }
          r -= quota[i];
        }
      }
    } else {
      m_console.message("Error : Unknown Polymerize Mode" + mode + ".");
      return 6;
    }
    return 0;
  }

 private:
  const InputSettings& m_settings;
  const std::vector<TDLSystem>& m_monomers;
  const std::vector<TDLSystem>& m_mirrors;
  int m_units;
  RandomGenerator& m_random;
  const Console& m_console;
};

}  // namespace

void MirrorZ(TDLSystem& system) {
  for (TDLAtom& atom : system.atoms) atom.pos.z = -atom.pos.z;
}

void BalanceCharge(double target, TDLSystem& system) {
  if (system.atoms.empty()) return;
  const double d = (target - chargeSum(system)) / static_cast<double>(system.atoms.size());
  for (TDLAtom& atom : system.atoms) atom.charge += d;
}

int runTandrel(const std::vector<std::string>& args, const Console& console) {
  try {
    InputSettings settings;
    if (const int code = readToolInput(args, "Tandrel", settings, console); code != 0) return code;
    RandomGenerator random(settings.seed);

    std::vector<TDLSystem> monomers(settings.monomer.size());
    std::vector<TDLSystem> mirrors(settings.monomer.size());
    for (std::size_t i = 0; i < settings.monomer.size(); ++i) {
      if (!readUnit(settings.monomer[i], monomers[i], console)) return 3;
      mirrors[i] = monomers[i];
      // The mirror image, for the other handedness.
      MirrorZ(mirrors[i]);
      AlignBackbone(mirrors[i]);
    }
    int units = settings.degree;
    TDLSystem terminus[2];
    const std::string* terminusFile[2] = {&settings.terminus1, &settings.terminus2};
    for (int end = 0; end < 2; ++end) {
      if (terminusFile[end]->empty()) continue;
      if (!readUnit(*terminusFile[end], terminus[end], console)) return 4 + end;
      // A terminus takes the place of one unit of the degree.
      --units;
    }

    // The chain gathers its atoms, the caps still in it, while it grows: a unit holds some
    // hundred bytes per atom and its join scans the chain.
    if (const std::string past =
            atomsPastBudget(chainAtomBound(settings, monomers, units, terminus));
        !past.empty()) {
      console.message("Error : The chain would hold " + past +
                      ": lower degree or monomer<i>degree.");
      return 2;
    }
    ChainBuilder builder(settings, monomers, mirrors, units, random, console);
    TDLSystem chain;
    bool built = false;
    for (int trial = 0; trial < settings.ntry && !built; ++trial) {
      chain = TDLSystem{};
      ChainGrowth growth(chain, settings.ccdistance, settings.spread, random);
      double target = 0.0;
      bool joined = true;
      if (!terminus[0].atoms.empty()) {
        joined = growth.join(terminus[0], false);
        target += chargeSum(terminus[0]);
      }
      if (const int code = builder.grow(growth, target, joined); code != 0) return code;
      if (joined && !terminus[1].atoms.empty()) {
        joined = growth.join(terminus[1], false);
        target += chargeSum(terminus[1]);
      }
      if (joined) {
        chain.RemoveFlaggedAtoms();
        // The caps removed at the joins took their charge along; the difference to the units' total
        // is spread over all atoms, so the chain keeps the charge of its units.
        BalanceCharge(target, chain);
        built = true;
      }
    }
    if (!built) {
      console.message("Reaching maximum trial number. Failed to polymerize.");
      return 7;
    }
    // A chain file without atoms is no result, so it is not written. An empty input file
    // ends here as well, the way its missing polymerfile would end it at the write.
    if (chain.atoms.empty()) {
      console.message("Error : The chain has no atoms: give monomers and a degree.");
      console.message("Error : Failed to Write output File.");
      return 8;
    }
    chain.Translate(-chain.GetCenter());
    for (TDLAtom& atom : chain.atoms) atom.residue = "POLYMER";
    chain.name = "Polymer";
    if (!chain.WriteMol2(settings.polymerFile, console)) {
      console.message("Error : Failed to Write output File.");
      return 8;
    }
    return 0;
  } catch (const FatalError& error) {
    console.message(error.what());
    return 1;
  }
}

}  // namespace polymer
