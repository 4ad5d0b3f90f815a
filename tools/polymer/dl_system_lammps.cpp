// TDLSystem::WriteLammpsData: the DREIDING-typed LAMMPS data file.
#include <cmath>
#include <map>

#include "tools/polymer/dl_dreiding_lib.h"
#include "tools/polymer/dl_system.h"
#include "tools/polymer/replacing_file.h"
#include "tools/polymer/text_utilities.h"

namespace polymer {
namespace {

// Space left between the atoms and the faces of a box made for a system without a cell.
// A box that ends on the outermost atoms loses them under fixed boundaries, puts atoms of
// opposite faces onto each other's images under periodic ones, and has no thickness at all
// for a planar molecule; LAMMPS refuses or mistreats all three.
constexpr double kBoxMargin = 1.0;  // Å

// Numbers the library entries used by a kind of term 1, 2, 3 … in the order of the
// library, which is the order of the lines of dreiding.lib.txt.
class TypeNumbering {
 public:
  void use(int entry) { m_numbers.emplace(entry, 0); }
  void finish() {
    int number = 0;
    for (auto& [entry, value] : m_numbers) value = ++number;
  }
  int number(int entry) const { return m_numbers.at(entry); }
  std::size_t size() const { return m_numbers.size(); }
  const std::map<int, int>& entries() const { return m_numbers; }

 private:
  std::map<int, int> m_numbers;
};

// A bonded term with the library entry that parameterises it.
struct TypedTerm {
  std::size_t term;
  int entry;
};

// n and d of the charmm form K[1 + cos(nφ − d)] with n ≥ 0, as LAMMPS demands, for an
// entry that keeps the multiplicity negated: cos(−nφ − d) = cos(nφ + d).
void charmmForm(const DreidingDihedral& entry, int& n, int& d) {
  n = entry.multiplicity;
  d = entry.phase;
  if (n < 0) {
    n = -n;
    d = -d;
  }
  d %= 360;
  if (d < 0) d += 360;
}

}  // namespace

bool TDLSystem::WriteLammpsData(const std::string& fileName, bool hbond, bool rigid,
                                bool tiltAlways, const Console& console) {
  ReplacingFile file;
  if (!file.open(fileName)) {
    console.message("Failed to open output file.");
    // Which file, and why: a missing folder, a link that names no file.
    if (!file.why().empty()) console.message(fileName + ": " + file.why());
    return false;
  }
  console.progress("Writing file " + fileName + " ... ");
  // A FatalError from here on leaves any old file as it was: the temporary goes with `file`.
  requireTypedAtoms(*this);

  if (angles.empty()) MakeAngles();
  if (dihedrals.empty()) MakeDihedrals();
  if (impropers.empty()) MakeImpropers();
  if (atomBonds.empty()) MakeAtomBonds();

  // A zero first cell vector marks a system without a cell.
  if (cell[0].x == 0.0) {
    std::array<double, 6> box{};
    if (!atoms.empty()) box = GetBoundingBox();
    origin = {box[0] - kBoxMargin, box[1] - kBoxMargin, box[2] - kBoxMargin};
    const double margins = 2.0 * kBoxMargin;
    SetCell({box[3] - box[0] + margins, 0.0, 0.0}, {0.0, box[4] - box[1] + margins, 0.0},
            {0.0, 0.0, box[5] - box[2] + margins});
  }
  const double xlo = origin.x, ylo = origin.y, zlo = origin.z;
  const double xhi = xlo + cell[0].x, yhi = ylo + cell[1].y, zhi = zlo + cell[2].z;
  const double xy = cell[1].x, xz = cell[2].x, yz = cell[2].y;

  // Only the entries the atoms use become atom types, numbered in library order.
  TypeNumbering atomTypes;
  std::vector<int> atomEntry(atoms.size());
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    atomEntry[i] = TDLDreidingLib::FindAtom(atoms[i].type);
    atomTypes.use(atomEntry[i]);
  }
  atomTypes.finish();

  std::vector<TypedTerm> typedBonds, typedAngles, typedDihedrals, typedImpropers;
  TypeNumbering bondTypes, angleTypes, dihedralTypes, improperTypes;
  const auto type = [this](int32_t atom) { return atoms[atom].type; };
  // Rigid molecules get no bonded terms; only atoms and pair terms are written.
  if (!rigid) {
    for (std::size_t b = 0; b < bonds.size(); ++b)
      typedBonds.push_back(
          {b, TDLDreidingLib::FindBond(type(bonds[b].atom1), type(bonds[b].atom2))});
    for (std::size_t a = 0; a < angles.size(); ++a) {
      const TDLAngle& angle = angles[a];
      typedAngles.push_back(
          {a, TDLDreidingLib::FindAngle(type(angle.atom1), type(angle.atom2), type(angle.atom3))});
    }
    for (std::size_t t = 0; t < dihedrals.size(); ++t) {
      const TDLDihedral& d = dihedrals[t];
      // The order of the central bond picks the torsion entry: single, double and resonant bonds
      // have entries of their own.
      int central = -1;
      for (int32_t b : atomBonds[d.atom2]) {
        const TDLBond& bond = bonds[b];
        if ((bond.atom1 == d.atom2 && bond.atom2 == d.atom3) ||
            (bond.atom1 == d.atom3 && bond.atom2 == d.atom2))
          central = bond.type;
      }
      const int entry = TDLDreidingLib::FindDihedral(type(d.atom1), type(d.atom2), type(d.atom3),
                                                     type(d.atom4), central);
      // Terms the library has no entry for cannot be typed; the enumeration never makes them.
      if (entry >= 0) typedDihedrals.push_back({t, entry});
    }
    for (std::size_t t = 0; t < impropers.size(); ++t) {
      const TDLImproper& m = impropers[t];
      const int entry =
          TDLDreidingLib::FindImproper(type(m.atom1), type(m.atom2), type(m.atom3), type(m.atom4));
      if (entry >= 0) typedImpropers.push_back({t, entry});
    }
  }
  for (const auto& [list, numbering] :
       {std::pair{&typedBonds, &bondTypes}, std::pair{&typedAngles, &angleTypes},
        std::pair{&typedDihedrals, &dihedralTypes}, std::pair{&typedImpropers, &improperTypes}}) {
    for (const TypedTerm& term : *list) numbering->use(term.entry);
    numbering->finish();
  }

  std::ostream& out = file.stream();
  const auto line = [&out](const std::string& text) { out << text << "\r\n"; };
  const auto count = [&line](std::size_t n, const char* format) {
    // A count of zero is left out; LAMMPS takes a missing count line as zero.
    if (n > 0) line(FormatString(format, n));
  };
  const auto typeName = [](int code) { return TDLDreidingLib::GetAtomStr(code); };

  line("");
  count(atoms.size(), "%10d atoms    ");
  count(typedBonds.size(), "%10d bonds    ");
  count(typedAngles.size(), "%10d angles   ");
  count(typedDihedrals.size(), "%10d dihedrals");
  count(typedImpropers.size(), "%10d impropers");
  line("");
  count(atomTypes.size(), "%10d atom types    ");
  count(bondTypes.size(), "%10d bond types    ");
  count(angleTypes.size(), "%10d angle types   ");
  count(dihedralTypes.size(), "%10d dihedral types");
  count(improperTypes.size(), "%10d improper types");
  line("");
  line(FormatString("%25.15f %25.15f xlo xhi", xlo, xhi));
  line(FormatString("%25.15f %25.15f ylo yhi", ylo, yhi));
  line(FormatString("%25.15f %25.15f zlo zhi", zlo, zhi));
  // A tilt line makes LAMMPS build a triclinic box, so a rectangular cell goes without one
  // unless the caller asks; the test is relative to the cell's own lengths.
  if (tiltAlways || std::abs(xy) > 1e-10 * cell[0].x || std::abs(xz) > 1e-10 * cell[1].y ||
      std::abs(yz) > 1e-10 * cell[2].z)
    line(FormatString("%25.15f %25.15f %25.15f xy xz yz", xy, xz, yz));
  line("");

  const auto& atomTable = TDLDreidingLib::atoms();
  if (atomTypes.size() > 0) {
    line("Masses");
    line("");
    for (const auto& [entry, number] : atomTypes.entries())
      line(FormatString("%5d %25.15f # %-5s", number, atomTable[entry].mass,
                        typeName(atomTable[entry].type)));
    line("");
    if (!hbond) {
      line("Pair Coeffs");
      line("");
      for (const auto& [entry, number] : atomTypes.entries())
        line(FormatString("%5d %25.15f %25.15f # %-5s", number, atomTable[entry].epsilon,
                          atomTable[entry].sigma, typeName(atomTable[entry].type)));
    } else {
      // Each pair names its sub-style, as a hybrid pair style needs, mixed by DREIDING's geometric
      // mean; LAMMPS wants every pair once, i <= j.
      line("PairIJ Coeffs");
      line("");
      for (const auto& [entryI, i] : atomTypes.entries())
        for (const auto& [entryJ, j] : atomTypes.entries()) {
          if (j < i) continue;
          const DreidingAtom& a = atomTable[entryI];
          const DreidingAtom& b = atomTable[entryJ];
          line(FormatString("%5d %5d %s %25.15f %25.15f # %-5s %-5s", i, j, "lj/cut/coul/cut",
                            std::sqrt(a.epsilon * b.epsilon), std::sqrt(a.sigma * b.sigma),
                            typeName(a.type), typeName(b.type)));
        }
    }
    line("");
  }
  if (bondTypes.size() > 0) {
    line("Bond Coeffs");
    line("");
    const auto& table = TDLDreidingLib::bonds();
    for (const auto& [entry, number] : bondTypes.entries()) {
      const DreidingBond& b = table[entry];
      line(FormatString("%5d %25.15f %25.15f # %-5s %-5s", number, b.K, b.r0, typeName(b.type1),
                        typeName(b.type2)));
    }
    line("");
  }
  if (angleTypes.size() > 0) {
    line("Angle Coeffs");
    line("");
    const auto& table = TDLDreidingLib::angles();
    for (const auto& [entry, number] : angleTypes.entries()) {
      const DreidingAngle& a = table[entry];
      line(FormatString("%5d %25.15f %25.15f # %-5s %-5s %-5s", number, a.K, a.theta0,
                        typeName(a.end1), typeName(a.centre), typeName(a.end2)));
    }
    line("");
  }
  if (dihedralTypes.size() > 0) {
    line("Dihedral Coeffs");
    line("");
    const auto& table = TDLDreidingLib::dihedrals();
    for (const auto& [entry, number] : dihedralTypes.entries()) {
      const DreidingDihedral& d = table[entry];
      int n = 0, phase = 0;
      charmmForm(d, n, phase);
      // charmm's last field is the 1-4 weight: 0 adds no 1-4 pair terms of its own.
      line(FormatString("%5d %25.15f %1d %4d %3.1f # %-5s %-5s %-5s %-5s ( BOND:%-8s ) ", number,
                        d.K, n, phase, d.weight, typeName(d.type1), typeName(d.type2),
                        typeName(d.type3), typeName(d.type4),
                        TDLDreidingLib::GetBondStr(d.bondOrder)));
    }
    line("");
  }
  if (improperTypes.size() > 0) {
    line("Improper Coeffs");
    line("");
    const auto& table = TDLDreidingLib::impropers();
    for (const auto& [entry, number] : improperTypes.entries()) {
      const DreidingImproper& m = table[entry];
      line(FormatString("%5d %25.15f %25.15f # %-5s %-5s %-5s %-5s", number, m.K, m.chi0,
                        typeName(m.type1), typeName(m.type2), typeName(m.type3),
                        typeName(m.type4)));
    }
    line("");
  }
  if (!atoms.empty()) {
    std::vector<int32_t> molecule;
    GetMolecules(molecule);
    line("Atoms");
    line("");
    const std::vector<std::string> exactTexts = chargeTexts(15);
    for (std::size_t i = 0; i < atoms.size(); ++i) {
      const TDLAtom& atom = atoms[i];
      // Atom style full: id, molecule, type, charge, x, y, z, all numbers counted from 1.
      line(FormatString("%8d %5d %5d %25s %25.15f %25.15f %25.15f", i + 1, molecule[i] + 1,
                        atomTypes.number(atomEntry[i]), exactTexts[i], atom.pos.x, atom.pos.y,
                        atom.pos.z));
    }
    line("");
  }
  if (!typedBonds.empty()) {
    line("Bonds");
    line("");
    std::size_t number = 0;
    for (const TypedTerm& t : typedBonds) {
      const TDLBond& b = bonds[t.term];
      line(FormatString("%8d %5d %5d %5d", ++number, bondTypes.number(t.entry), b.atom1 + 1,
                        b.atom2 + 1));
    }
    line("");
  }
  if (!typedAngles.empty()) {
    line("Angles");
    line("");
    std::size_t number = 0;
    for (const TypedTerm& t : typedAngles) {
      const TDLAngle& a = angles[t.term];
      line(FormatString("%8d %5d %5d %5d %5d", ++number, angleTypes.number(t.entry), a.atom1 + 1,
                        a.atom2 + 1, a.atom3 + 1));
    }
    line("");
  }
  const auto fourAtomSection = [&](const char* title, const std::vector<TypedTerm>& terms,
                                   const TypeNumbering& numbering, auto atomsOf) {
    if (terms.empty()) return;
    line(title);
    line("");
    std::size_t number = 0;
    for (const TypedTerm& t : terms) {
      const std::array<int32_t, 4> a = atomsOf(t.term);
      line(FormatString("%8d %5d %5d %5d %5d %5d", ++number, numbering.number(t.entry), a[0] + 1,
                        a[1] + 1, a[2] + 1, a[3] + 1));
    }
    line("");
  };
  fourAtomSection("Dihedrals", typedDihedrals, dihedralTypes, [this](std::size_t t) {
    const TDLDihedral& d = dihedrals[t];
    return std::array<int32_t, 4>{d.atom1, d.atom2, d.atom3, d.atom4};
  });
  fourAtomSection("Impropers", typedImpropers, improperTypes, [this](std::size_t t) {
    const TDLImproper& m = impropers[t];
    return std::array<int32_t, 4>{m.atom1, m.atom2, m.atom3, m.atom4};
  });

  // Only now does the new file replace the old one.
  if (!file.commit()) {
    console.message("Failed to write " + fileName + ".");
    // The file and the system's reason ("No space left on device").
    console.message(fileName + ": " + file.why());
    return false;
  }
  return true;
}

}  // namespace polymer
