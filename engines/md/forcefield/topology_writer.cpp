#include "engines/md/forcefield/topology_writer.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <limits>
#include <map>

#include "engines/md/cell/md_cell.h"
#include "engines/md/cell/run_utilities.h"
#include "engines/md/forcefield/work_files.h"
#include "engines/md/gromacs/chain_links.h"
#include "engines/md/gromacs/gro_file.h"
#include "engines/md/gromacs/gro_top.h"
#include "engines/md/gromacs/gromacs_run.h"
#include "fileio/molecule_data.h"
#include "fileio/text_fields.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/paths.h"
#include "model/pdb_atom_tag.h"

namespace forcefield {

namespace {

namespace fs = std::filesystem;

std::string twoDigits(int n) {
  std::string text = std::to_string(n);
  return text.size() < 2 ? "0" + text : text;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

// The molecule name an entry carries in the topology, with the counters of its class.
std::string entryName(const TRMolFF& entry, int& generals, int& proteins) {
  switch (entry.MolFFType) {
    case MolFFTypeGeneral:
      return "MOL" + twoDigits(++generals);
    case MolFFTypeProtein:
      return "Protein" + twoDigits(++proteins);
    case MolFFTypeIon:
      return ionMoleculeName(entry);
    default:
      return "SOL";
  }
}

// The fields of the molecule type's [ atoms ] line j (from 0); none without that line.
std::vector<std::string> topologyAtomFields(const gromacs::TGroTopMol* type, int j) {
  if (!type || j < 0 || j >= static_cast<int>(type->slAtoms.size())) return {};
  return fileio::splitFields(type->slAtoms[static_cast<std::size_t>(j)]);
}

std::string waterModel(const TRMolFF& entry, const TRFFSetting& setting) {
  if (setting.bAutomatic) {
    // Without a chosen model the site count tells it: four sites TIP4P, five TIP5P.
    switch (entry.slAtom.size()) {
      case 4:
        return "tip4p";
      case 5:
        return "tip5p";
      default:
        return "tip3p";
    }
  }
  return lookupName(dictWater(), setting.sWater);
}

// The [ atomtypes ] lines of every include topology, one per type: GROMACS refuses a type
// defined twice ("Atomtype c3 was defined previously") unless warnings are let through, and
// two GAFF molecules share most of theirs.
class AtomTypes {
 public:
  // Throws when the file defines a type already defined otherwise.
  void add(const gromacs::TGroTop& top, const std::string& source) {
    m_used = true;
    for (const std::string& line : top.slAtomtypes) {
      const std::vector<std::string> fields = fileio::splitFields(line);
      if (fields.empty()) continue;
      const auto known = m_source.find(fields.front());
      if (known == m_source.end()) {
        m_source.emplace(fields.front(), std::make_pair(fields, source));
        m_lines.push_back(line);
      } else if (!sameDefinition(known->second.first, fields)) {
        throw md::RunError("ERROR: atom type " + fields.front() + " is defined differently in " +
                           known->second.second + " and " + source + ".");
      }
    }
  }
  // The block (an empty line when no file had types); nothing when no file was added.
  std::vector<std::string> lines() const {
    if (!m_used) return {};
    gromacs::TGroTop merged;
    merged.slAtomtypes = m_lines;
    return merged.GetAtomtypes();
  }

 private:
  // Field by field, numbers by value: "0.0" and "0.00000" are one charge.
  static bool sameDefinition(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i] == b[i]) continue;
      double x = 0, y = 0;
      if (!model::TryStrToFloat(a[i], x) || !model::TryStrToFloat(b[i], y) || x != y) return false;
    }
    return true;
  }
  std::map<std::string, std::pair<std::vector<std::string>, std::string>> m_source;
  std::vector<std::string> m_lines;
  bool m_used = false;
};

// The work folder <folder>/<name>_top_temp beside the .top.
std::string topWorkFolder(const std::string& top) {
  return model::IncludeTrailingPathDelimiter(model::ExtractFilePath(top)) +
         model::ChangeFileExt(model::ExtractFileName(top), "") + "_top_temp";
}

}  // namespace

bool PrepareTopWorkFolder(const std::string& top, int atomCount) {
  const std::string work = topWorkFolder(top);
  moveAsideWorkFolder(work,
                      "ERROR: Failed to backup previous output directory. Some files might be in "
                      "use.",
                      "ERROR: Failed to clean ", ". Some files might be in use.");
  if (atomCount < 1) return false;
  makeWorkFolder(work);
  return true;
}

TMolFFList WriteTopFile(const std::string& top, const TRFFSetting& setting,
                        const md::MdSystem& found, const md::MdSystem& stored,
                        const fileio::MoleculeData& molecule) {
  const std::string work = topWorkFolder(top);
  const TMolFFList molecules = MakeMolFFList(found);
  if (molecules.GetCount() == 0) return molecules;
  // pdb2gmx gets each protein molecule as a .gro of its own, which knows no chains: a link
  // between chains (a disulfide) would be lost between two molecules, or made a peptide bond
  // as well inside one. Refused before any program runs.
  if (found.pdbMode) {
    const std::string specbond =
        gromacs::SpecialBondFile(gromacs::GromacsTopFolder(), GetFFProtein(setting));
    std::vector<gromacs::SpecialBond> special;
    try {
      if (!specbond.empty()) special = gromacs::ReadSpecialBonds(specbond);
    } catch (const model::ParseError& e) {
      throw md::RunError(e.what());
    }
    const gromacs::ChainLinks links = gromacs::FindChainLinks(molecule, special);
    if (links.merge())
      throw md::RunError("ERROR: " + links.links.front() +
                         " links two chains, which the force-field frame gives pdb2gmx one by "
                         "one: the link would be lost. Build this protein's topology with \"Use "
                         "pdb2gmx\" in the Gromacs Setup, which merges the linked chains.");
  }
  std::vector<std::string> head = {"#include \"%FORCEFIELD%.ff/forcefield.itp\""};
  std::vector<std::string> body;
  std::vector<std::string> tail = {"[ system ]", "generated by Quorvalen", "", "[ molecules ]"};
  AtomTypes atomTypes;
  int generals = 0, proteins = 0;
  bool ionIncluded = false, waterIncluded = false;
  for (int e = 0; e < molecules.GetCount(); ++e) {
    const TRMolFF& entry = molecules.Item(e);
    const std::string name = entryName(entry, generals, proteins);
    const std::string itp = work + "/" + name + ".itp";
    if (entry.MolFFType == MolFFTypeGeneral || entry.MolFFType == MolFFTypeProtein) {
      const bool general = entry.MolFFType == MolFFTypeGeneral;
      if (general)
        GenerateItpAcpype(entry, stored, itp, setting);
      else
        GenerateItpPdb2gmx(entry, stored, itp, setting);
      const gromacs::TGroTop itpTop = gromacs::TGroTop::Create(itp);
      if (!itpTop.bLoaded) throw md::RunError(itpTop.failure);
      if (itpTop.GroTopMol.empty()) throw md::RunError("ERROR: no [ moleculetype ] in " + itp);
      atomTypes.add(itpTop, model::ExtractFileName(itp));
      for (std::string line : itpTop.GetMoleculetype(0)) {
        // pdb2gmx names every chain's type "Protein"; each chain needs a name of its own.
        if (!general) replaceAll(line, "Protein", name);
        body.push_back(std::move(line));
      }
      if (!general && setting.bPosresProtein) {
        std::vector<std::string> posres;
        try {
          posres = loadLines(work + "/posre_" + name + ".itp");
        } catch (const md::RunError&) {
          std::throw_with_nested(md::RunError("ERROR: failed to load posre file."));
        }
        body.push_back("#ifdef POSRES");
        body.insert(body.end(), posres.begin(), posres.end());
        body.push_back("#endif");
      }
    } else if (entry.MolFFType == MolFFTypeIon) {
      // One include of ions.itp serves every ion.
      if (!ionIncluded) body.push_back("#include \"%FORCEFIELD%.ff/ions.itp\"");
      ionIncluded = true;
    } else {
      // One water model include serves every water entry.
      if (!waterIncluded)
        body.push_back("#include \"%FORCEFIELD%.ff/" + waterModel(entry, setting) + ".itp\"");
      waterIncluded = true;
    }
    // One [ molecules ] line per entry, in the order the coordinates have them.
    tail.push_back(name + " " + std::to_string(entry.iNum));
  }
  // grompp wants every atom type before the first molecule type, so they go to the head.
  for (std::string& line : atomTypes.lines()) head.push_back(std::move(line));
  // With a protein present its pdb2gmx force field is the one the small molecules share.
  const std::string folder =
      proteins > 0 ? GetFFProtein(setting) : lookupName(dictFF(), setting.sFF);
  std::vector<std::string> lines;
  for (std::vector<std::string>* part : {&head, &body})
    for (std::string& line : *part) {
      replaceAll(line, "%FORCEFIELD%", folder);
      lines.push_back(std::move(line));
    }
  lines.emplace_back();
  lines.insert(lines.end(), tail.begin(), tail.end());
  saveLines(top, lines, "\r\n");
  return molecules;
}

model::MoleculeCell GroCell(const md::MdSystem& system, const TRFFSetting& setting) {
  if (system.cell.set) return system.cell;
  // The margin (Å) left around the molecule on every side.
  const double margin = model::StrToFloatDotDef(setting.sGenerateCell, 0.0);
  model::TVector3 low{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                      std::numeric_limits<double>::max()};
  model::TVector3 high{-low.x, -low.y, -low.z};
  for (const md::MdAtom& a : system.atoms) {
    low = {std::min(low.x, a.pos.x), std::min(low.y, a.pos.y), std::min(low.z, a.pos.z)};
    high = {std::max(high.x, a.pos.x), std::max(high.y, a.pos.y), std::max(high.z, a.pos.z)};
  }
  low = {low.x - margin, low.y - margin, low.z - margin};
  high = {high.x + margin, high.y + margin, high.z + margin};
  model::MoleculeCell cell;
  cell.set = true;
  cell.origin = low;
  cell.vectors[0] = {high.x - low.x, 0, 0};
  cell.vectors[1] = {0, high.y - low.y, 0};
  cell.vectors[2] = {0, 0, high.z - low.z};
  cell.periodic = {"p", "p", "p"};
  return cell;
}

bool WriteGroFile(const std::string& gro, const TRFFSetting& setting, const std::string& top,
                  const TMolFFList& molecules, const md::MdSystem& system) {
  const int atoms = static_cast<int>(system.atoms.size());
  if (atoms < 1) return false;
  if (!system.cell.set && !setting.bGenerateCell)
    throw md::RunError(
        "ERROR: Set the simulation cell before creating a gro file. Select \"MD>Solvate/Build MD "
        "Cell\", or check \"Generate Simulation Cell\" in \"Force Field\" tab on the keyword "
        "setting window.");
  const gromacs::TGroTop groTop = gromacs::TGroTop::Create(top);
  if (!groTop.bLoaded) throw md::RunError(groTop.failure);
  int listed = 0;
  for (int e = 0; e < molecules.GetCount(); ++e)
    listed += molecules.Item(e).iNum * static_cast<int>(molecules.Item(e).slAtom.size());
  // The list must account for every atom, entry by entry, or the .top is another molecule's.
  if (listed != atoms || groTop.iNspecies < molecules.GetCount())
    throw md::RunError("ERROR: " + top + " does not belong to the molecule in the main window.");
  const auto at = [&system](int i) -> const md::MdAtom& {
    return system.atoms[static_cast<std::size_t>(i - 1)];
  };
  const model::MoleculeCell cell = GroCell(system, setting);
  gromacs::TGro out = gromacs::TGro::Create(true);
  out.GroAtom.resize(static_cast<std::size_t>(atoms));
  // The site names of GROMACS's water models, in their order.
  static const char* const kWaterNames[] = {"OW", "HW1", "HW2", "MW"};
  int k = 1, r = 1, generals = 0, proteins = 0;
  for (int e = 0; e < molecules.GetCount(); ++e) {
    const TRMolFF& entry = molecules.Item(e);
    const std::string name = entryName(entry, generals, proteins);
    int q = -1;
    // General molecules and protein chains take their atom names from the molecule type the
    // .top lists at this entry's place: grompp warns about every name that differs.
    const gromacs::TGroTopMol* type = nullptr;
    if (entry.MolFFType == MolFFTypeGeneral || entry.MolFFType == MolFFTypeProtein)
      for (const gromacs::TGroTopMol& m : groTop.GroTopMol)
        if (const std::vector<std::string> f = fileio::splitFields(m.sMoleculetype);
            !f.empty() && f.front() == groTop.sMoleName[static_cast<std::size_t>(e)])
          type = &m;
    const int size = static_cast<int>(entry.slAtom.size());
    for (int mol = 0; mol < entry.iNum; ++mol) {
      for (int j = 0; j < size; ++j, ++k) {
        gromacs::TGroAtom& a = out.GroAtom[static_cast<std::size_t>(k - 1)];
        a.AtomNum = k;
        // The engines' cells start at 0, so positions are taken from the cell's origin.
        const model::TVector3& origin = cell.origin;
        a.Pos = {at(k).pos.x - origin.x, at(k).pos.y - origin.y, at(k).pos.z - origin.z};
        switch (entry.MolFFType) {
          case MolFFTypeProtein: {
            a.ResidueName = model::ResidueNameWithoutAltLoc(at(k).residueName);
            a.AtomName = at(k).atomName;
            // Field 5 of an [ atoms ] line is the atom name.
            if (const std::vector<std::string> f = topologyAtomFields(type, j); f.size() >= 5)
              a.AtomName = f[4];
            const int number = model::StrToIntDef(at(k).residueNumber, 0);
            // A new residue number in the store starts a new residue in the .gro.
            if (number != q) {
              ++r;
              q = number;
            }
            break;
          }
          case MolFFTypeWater:
            a.ResidueName = "SOL";
            a.AtomName = j < 4 ? kWaterNames[j] : "";
            break;
          case MolFFTypeGeneral: {
            a.ResidueName = name;
            const std::vector<std::string> fields = topologyAtomFields(type, j);
            a.AtomName = fields.size() >= 5 ? fields[4] : "";
            break;
          }
          default:
            a.ResidueName = name;
            a.AtomName = name;
            break;
        }
        a.ResidueNum = std::to_string(r);
      }
      // Every molecule starts a residue of its own.
      ++r;
    }
  }
  out.Cell = {cell.vectors[0], cell.vectors[1], cell.vectors[2]};
  if (const gromacs::Outcome saved = out.Save(gro); !saved) throw md::RunError(saved.failure);
  return true;
}

}  // namespace forcefield
