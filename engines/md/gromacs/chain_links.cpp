/*
 * Predicts from atom names and distances which links pdb2gmx will make, and refuses structures
 * holding one it cannot. SpecialBondFile picks the table, ReadSpecialBonds parses it,
 * ReadSsbondRecords collects the disulfides the PDB file names, and FindChainLinks weighs these
 * against the molecule. Residues are matched as text keys that residueOf and ReadSsbondRecords
 * build separately, so a change to one form must be made in the other. The first refusal ends the
 * search, and links found before it stay in the result.
 */
#include "engines/md/gromacs/chain_links.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/run_time_text.h"

namespace gromacs {

namespace fs = std::filesystem;

namespace {

// Splits at blanks, tabs and CR, so the last field of a CR LF line carries no CR; a blank line
// gives an empty list.
std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (true) {
    at = line.find_first_not_of(" \t\r", at);
    if (at == std::string::npos) return out;
    const std::size_t end = line.find_first_of(" \t\r", at);
    out.push_back(line.substr(at, end - at));
    if (end == std::string::npos) return out;
    at = end;
  }
}

std::string trimmed(const std::string& text) {
  return model::Trim(text);
}

// "CYS A 5": the residue as a user finds it in the file.
std::string residueOf(const fileio::MoleculeAtom& atom) {
  // A blank chain is written "-" so that the key keeps three parts, and the insertion code follows
  // the number directly, as in "CYS A 52B".
  return trimmed(atom.residueName) + " " +
         (trimmed(atom.chain).empty() ? "-" : trimmed(atom.chain)) + " " +
         trimmed(atom.residueNumber) + trimmed(atom.insertion);
}

std::string atomOf(const fileio::MoleculeAtom& atom) {
  return residueOf(atom) + " " + trimmed(atom.atomName);
}

double distance(const fileio::MoleculeAtom& a, const fileio::MoleculeAtom& b) {
  return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

std::string angstrom(double value) {
  return model::printfFixed(value, 2, 0) + " Å";
}

// The special bond that joins the two atoms in either order, or null.
const SpecialBond* pairOf(const std::vector<SpecialBond>& special, const fileio::MoleculeAtom& a,
                          const fileio::MoleculeAtom& b) {
  // Names must match exactly once the padding is trimmed, upper and lower case included.
  const auto is = [](const fileio::MoleculeAtom& atom, const std::string& residue,
                     const std::string& name) {
    return trimmed(atom.residueName) == residue && trimmed(atom.atomName) == name;
  };
  for (const SpecialBond& s : special)
    if ((is(a, s.residue1, s.atom1) && is(b, s.residue2, s.atom2)) ||
        (is(a, s.residue2, s.atom2) && is(b, s.residue1, s.atom1)))
      return &s;
  return nullptr;
}

// pdb2gmx links a pair within 10 % of its length.
bool withinBond(const SpecialBond& s, double angstroms) {
  // Coordinates are in Å but the table is in nm: 2.03 Å becomes 0.203, which lies between 0.18 and
  // 0.22 for a length of 0.2.
  const double nm = angstroms / 10;
  return nm >= 0.9 * s.length && nm <= 1.1 * s.length;
}

}  // namespace

std::vector<SpecialBond> ReadSpecialBonds(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw model::ParseError(path, 0, "cannot be read");
  std::vector<SpecialBond> bonds;
  std::string line;
  int number = 0;
  bool counted = false;
  while (std::getline(in, line)) {
    ++number;
    // A semicolon starts a comment. Lines left blank are skipped but still counted, so an error
    // names the true line of the file.
    const std::string code = line.substr(0, line.find(';'));
    const std::vector<std::string> f = fields(code);
    if (f.empty()) continue;
    // The first line is the number of lines that follow.
    if (!counted) {
      // Set before the test, so only the first line with content can be the count; a lone number
      // further down is an error. The count's value is not used, and a first line that is no count
      // is read as a bond.
      counted = true;
      int count = 0;
      if (f.size() == 1 && model::TryStrToInt(f[0], count)) continue;
    }
    SpecialBond bond;
    double length = 0;
    // residue, atom, bonds it may have, residue, atom, bonds, length, and the two new names.
    if (f.size() < 7 || !model::TryStrToFloat(f[6], length) || length <= 0)
      throw model::ParseError::expected(path, number, "a special bond (9 fields)", trimmed(line));
    // The bond counts f[2] and f[5] and the new names after the length are passed over, which is
    // why seven fields are enough.
    bond.residue1 = f[0];
    bond.atom1 = f[1];
    bond.residue2 = f[3];
    bond.atom2 = f[4];
    bond.length = length;
    bonds.push_back(bond);
  }
  return bonds;
}

std::string SpecialBondFile(const std::string& topFolder, const std::string& forceField) {
  std::error_code ec;
  // The order gives the force field's own table precedence. With the error code, a path that
  // cannot be examined is passed over instead of throwing.
  for (const fs::path& p : {fs::path(topFolder) / (forceField + ".ff") / "specbond.dat",
                            fs::path(topFolder) / "specbond.dat"})
    if (fs::is_regular_file(p, ec)) return p.string();
  return "";
}

ChainLinks FindChainLinks(const fileio::MoleculeData& molecule,
                          const std::vector<SpecialBond>& special,
                          const std::vector<std::string>& ssbond) {
  ChainLinks result;
  const std::vector<fileio::MoleculeAtom>& atoms = molecule.atoms;
  // The atoms that may take part in a special bond, few in a protein.
  std::vector<std::size_t> candidates;
  for (std::size_t i = 0; i < atoms.size(); ++i)
    for (const SpecialBond& s : special) {
      const std::string residue = trimmed(atoms[i].residueName), name = trimmed(atoms[i].atomName);
      if ((residue == s.residue1 && name == s.atom1) ||
          (residue == s.residue2 && name == s.atom2)) {
        candidates.push_back(i);
        // One match is enough; without the break, an atom named by several table lines would be
        // listed repeatedly and its links reported more than once.
        break;
      }
    }
  std::vector<std::string> linkedResidues;
  // Starting n after m tries each pair once and keeps an atom from being paired with itself.
  for (std::size_t m = 0; m < candidates.size(); ++m)
    for (std::size_t n = m + 1; n < candidates.size(); ++n) {
      const fileio::MoleculeAtom &a = atoms[candidates[m]], &b = atoms[candidates[n]];
      const SpecialBond* s = pairOf(special, a, b);
      const double d = distance(a, b);
      if (!s || !withinBond(*s, d)) continue;
      // Both orders are stored because an SSBOND record may name the residues either way round.
      // This comes before the chain test, so a disulfide inside one chain also satisfies its
      // record.
      linkedResidues.push_back(residueOf(a) + "|" + residueOf(b));
      linkedResidues.push_back(residueOf(b) + "|" + residueOf(a));
      // Only a link across chains calls for merging, so one within a chain is left out of the
      // links.
      if (trimmed(a.chain) == trimmed(b.chain)) continue;
      result.links.push_back(atomOf(a) + " - " + atomOf(b) + " (" + angstrom(d) + ")");
    }
  // A bond of the model between protein atoms of two chains that no special bond is.
  for (const fileio::MoleculeBond& bond : molecule.bonds) {
    // Bond ends are 1-based atom numbers. One outside the atom list skips the bond, and testing
    // for below 1 first keeps the casts and the subtraction below from wrapping.
    if (bond.atom1 < 1 || bond.atom2 < 1 || static_cast<std::size_t>(bond.atom1) > atoms.size() ||
        static_cast<std::size_t>(bond.atom2) > atoms.size())
      continue;
    const fileio::MoleculeAtom &a = atoms[static_cast<std::size_t>(bond.atom1 - 1)],
                               &b = atoms[static_cast<std::size_t>(bond.atom2 - 1)];
    // Bonds with a HETATM atom or an unnamed residue, and bonds within one chain, are not grounds
    // for refusal here.
    if (a.hetero || b.hetero || trimmed(a.residueName).empty() || trimmed(b.residueName).empty() ||
        trimmed(a.chain) == trimmed(b.chain))
      continue;
    const SpecialBond* s = pairOf(special, a, b);
    // Such a pair was already reported as a link above. The right names at the wrong distance are
    // still refused: with a length of 0.2 nm, a bond of 2.5 Å falls outside the 2.2 Å limit.
    if (s && withinBond(*s, distance(a, b))) continue;
    result.refusal = "ERROR: " + atomOf(a) + " and " + atomOf(b) + " join chains " +
                     trimmed(a.chain) + " and " + trimmed(b.chain) + " (" +
                     angstrom(distance(a, b)) +
                     "), a link pdb2gmx cannot make: the force field links chains only by the "
                     "pairs of its specbond.dat at their bond length. Remove the bond or build "
                     "the topology another way.";
    return result;
  }
  for (const std::string& pair : ssbond) {
    // The comparison is by whole text, such as "CYS A 5|CYS B 11", so a record naming a residue
    // that the molecule lacks is refused as well.
    if (std::find(linkedResidues.begin(), linkedResidues.end(), pair) != linkedResidues.end())
      continue;
    const std::size_t bar = pair.find('|');
    result.refusal = "ERROR: The SSBOND record of " + pair.substr(0, bar) + " and " +
                     pair.substr(bar + 1) +
                     " names a disulfide whose SG atoms are not within bonding distance (" +
                     "2.0 Å ± 10 %), so pdb2gmx would leave both cysteines as thiols. Mend the "
                     "structure or remove the record.";
    return result;
  }
  return result;
}

std::vector<std::string> ReadSsbondRecords(const std::string& path) {
  std::vector<std::string> pairs;
  // A file that cannot be opened leaves the stream failed, so the loop never runs and the list
  // stays empty.
  std::ifstream in(path, std::ios::binary);
  std::string line;
  // A field starting past the end of a short line reads as empty, where substr could throw; one
  // that is cut off gives what is there.
  const auto column = [&](std::size_t from, std::size_t to) {
    // PDB columns are 1-based and inclusive.
    return from > line.size() ? std::string() : trimmed(line.substr(from - 1, to - from + 1));
  };
  while (std::getline(in, line)) {
    if (!line.starts_with("SSBOND")) continue;
    const std::string chain1 = column(16, 16), chain2 = column(30, 30);
    // Spelled as residueOf spells it: "CYS", chain "A", number "   5" and a blank insertion code
    // give "CYS A 5".
    const std::string one = column(12, 14) + " " + (chain1.empty() ? "-" : chain1) + " " +
                            column(18, 21) + column(22, 22);
    const std::string two = column(26, 28) + " " + (chain2.empty() ? "-" : chain2) + " " +
                            column(32, 35) + column(36, 36);
    pairs.push_back(one + "|" + two);
  }
  return pairs;
}

}  // namespace gromacs
