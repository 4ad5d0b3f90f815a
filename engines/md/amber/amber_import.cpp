#include "engines/md/amber/amber_import.h"

#include <stdexcept>
#include <vector>

#include "engines/md/amber/amber_files.h"
#include "engines/md/cell/md_cell.h"
#include "fileio/molecule_data.h"
#include "model/element_table.h"
#include "model/line_ends.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/paths.h"

namespace amber {

std::array<TVector3, 3> amberBoxVectors(const TVector3& lengths, const TVector3& angles) {
  std::vector<TVector3> v;
  md::TMD::AngleToVector(lengths, angles, v);
  return {v[0], v[1], v[2]};
}

fileio::MoleculeData amberCrdMolecule(const std::string& crdPath, const std::string& topology) {
  if (topology.empty() || !model::FileExists(topology))
    throw std::runtime_error(
        "ERROR: Topology file for Amber is not properly specified. Select from "
        "\"MD>Amber>sander Keywords Setup.\"");
  // A bad file throws its reader's error, the summary above the file and line.
  const TAmberCrd crd = TAmberCrd::Create(crdPath);
  if (!crd.IsValid()) throw std::runtime_error("ERROR: failed to load crd file.");
  const TAmberPrmtop top = TAmberPrmtop::Create(topology);
  if (!top.IsValid()) throw std::runtime_error("ERROR: failed to load prmtop file.");
  if (crd.GetNatom() != top.GetNatom())
    throw std::runtime_error("ERROR: numbers of atoms are not match between crd and prmtop files.");
  if (!top.HasCell() && !crd.bHasCellParam)
    throw std::runtime_error("ERROR: cell information was not found in both crd and prmtop files.");
  // Without the coordinate file's angles only a right-angled topology box can be drawn.
  if (!crd.bHasCellParam && top.AmbBoxType != AmbBoxTypeOrthorombic)
    throw std::runtime_error("ERROR: Only orthorombic cell is supported.");
  fileio::MoleculeData m;
  m.hasResidues = true;
  m.atoms.reserve(crd.Atom.size());
  std::size_t r = 0;
  for (std::size_t i = 1; i <= crd.Atom.size(); ++i) {
    // RESIDUE_POINTER gives each residue's first atom, counted from 1.
    if (r + 1 < top.Res.size() && static_cast<int>(i) == top.Res[r + 1].ResiduePointer) ++r;
    fileio::MoleculeAtom a;
    a.element = top.Atom[i - 1].AtomicNumber;
    a.symbol = model::ElementSymbol[a.element];
    a.x = crd.Atom[i - 1].Pos.x;
    a.y = crd.Atom[i - 1].Pos.y;
    a.z = crd.Atom[i - 1].Pos.z;
    a.residueNumber = std::to_string(r + 1);
    if (r < top.Res.size()) a.residueName = top.Res[r].ResidueLabel;
    a.atomName = top.Atom[i - 1].AtomName;
    m.atoms.push_back(std::move(a));
  }
  const std::array<TVector3, 3> v = crd.bHasCellParam ? amberBoxVectors(crd.Cell, crd.CellAng)
                                                      : amberBoxVectors(top.Cell, {90, 90, 90});
  m.cell.set = true;
  // Amber's boxes start at the origin.
  m.cell.origin = {0, 0, 0};
  m.cell.vectors = v;
  m.cell.periodic = {"p", "p", "p"};
  return m;
}

std::vector<PdbModel> readPdbModels(std::string_view text, const std::string& path) {
  std::vector<PdbModel> models;
  PdbModel current;
  bool inModel = false, pendingBox = false;
  TVector3 boxLengths, boxAngles;
  const auto number = [&](std::string_view line, std::size_t begin, std::size_t width, int at,
                          const char* what) {
    double v = 0;
    std::string_view f = begin < line.size() ? line.substr(begin, width) : "";
    while (!f.empty() && f.front() == ' ') f.remove_prefix(1);
    while (!f.empty() && f.back() == ' ') f.remove_suffix(1);
    if (f.empty() || !model::TryStrToFloat(f, v))
      throw model::ParseError::expected(path, at, what, "\"" + std::string(f) + "\"");
    return v;
  };
  const auto close = [&](int at) {
    if (current.positions.empty()) return;
    // The frames share one molecule, so every model must hold as many atoms as the first.
    if (!models.empty() && current.positions.size() != models.front().positions.size())
      throw model::ParseError::expected(path, at,
                                        std::to_string(models.front().positions.size()) +
                                            " atoms in model " + std::to_string(models.size() + 1),
                                        std::to_string(current.positions.size()));
    models.push_back(std::move(current));
    current = PdbModel{};
  };
  const std::vector<std::string_view> lines = model::SplitLineViews(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const int at = static_cast<int>(i) + 1;
    if (line.substr(0, 6) == "CRYST1") {
      // CRYST1 holds a, b, c in columns 7-33 (nine each) and the angles in 34-54 (seven each).
      boxLengths = {number(line, 6, 9, at, "the box length a"),
                    number(line, 15, 9, at, "the box length b"),
                    number(line, 24, 9, at, "the box length c")};
      boxAngles = {number(line, 33, 7, at, "the box angle alpha"),
                   number(line, 40, 7, at, "the box angle beta"),
                   number(line, 47, 7, at, "the box angle gamma")};
      // Inside a model the box is that model's; one outside waits for the next model or atom.
      if (inModel) {
        current.hasBox = true;
        current.lengths = boxLengths;
        current.angles = boxAngles;
      } else {
        pendingBox = true;
      }
    } else if (line.substr(0, 5) == "MODEL") {
      close(at);
      inModel = true;
      if (pendingBox) {
        current.hasBox = true;
        current.lengths = boxLengths;
        current.angles = boxAngles;
        pendingBox = false;
      }
    } else if (line.substr(0, 6) == "ENDMDL") {
      close(at);
      inModel = false;
    } else if (line.substr(0, 4) == "ATOM" || line.substr(0, 6) == "HETATM") {
      if (!inModel && current.positions.empty() && pendingBox) {
        // A file of one structure without MODEL lines.
        current.hasBox = true;
        current.lengths = boxLengths;
        current.angles = boxAngles;
        pendingBox = false;
      }
      // PDB coordinates sit in columns 31-38, 39-46 and 47-54.
      current.positions.push_back({number(line, 30, 8, at, "the x coordinate"),
                                   number(line, 38, 8, at, "the y coordinate"),
                                   number(line, 46, 8, at, "the z coordinate")});
      // Only the first model becomes the molecule; the others give positions alone.
      if (models.empty()) current.atomLines.append(line).append("\n");
    }
  }
  close(static_cast<int>(lines.size()));
  if (models.empty())
    throw model::ParseError::expected(path, static_cast<int>(lines.size()), "an ATOM line", "none");
  return models;
}

}  // namespace amber
