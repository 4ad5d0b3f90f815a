#include "engines/md/dpd/dpd_cell.h"

#include <cctype>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <utility>

#include "model/element_table.h"
#include "model/number_text.h"

namespace dpd {

const std::map<std::string, int> BeadElementIndex = {{"CGA", 201}, {"CGB", 202}, {"CGC", 203},
                                                     {"CGD", 204}, {"CGE", 205}, {"CGF", 206}};

std::vector<BeadElementEntry> BeadElementEntries() {
  // Beads are pseudo-elements 201-230 past the real ones; the first six get their own colour as
  // "RRRGGGBBB", the rest black.
  const char* colours[] = {"255000000", "000255000", "000000255",
                           "000255255", "255000255", "255255000"};
  std::vector<BeadElementEntry> entries;
  for (int e = 201; e <= 230; ++e) {
    const std::string colour = e <= 206 ? colours[e - 201] : "000000000";
    BeadElementEntry entry;
    entry.element = e;
    // The element table's own symbol, so that files written with beads read back as beads.
    if (e <= 206) entry.symbol = std::string("CG") + static_cast<char>('A' + (e - 201));
    for (int row = 0; row < 3; ++row)
      entry.rgb[static_cast<std::size_t>(row)] =
          model::StrToInt(colour.substr(static_cast<std::size_t>(row) * 3, 3));
    entry.radius = 1.4;
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::string beadString(const std::vector<TDPDMonomer>& monomers) {
  std::string out;
  for (const TDPDMonomer& m : monomers) {
    if (m.Attr == StartBranch)
      out += '[';
    else if (m.Attr == EndBranch)
      out += ']';
    else if (m.Number > 0)
      out.append(static_cast<std::size_t>(m.Number), m.Name.empty() ? 'A' : m.Name[0]);
  }
  return out;
}

std::string beadStringProblem(const std::string& beads) {
  // A branch hangs from the bead before it, so a polymer cannot open with one.
  if (!beads.empty() && beads.front() == '[')
    return "The polymer " + beads + " starts with a branch.";
  int open = 0;
  for (char c : beads) {
    if (c == '[') ++open;
    if (c == ']' && --open < 0) return "The polymer " + beads + " closes a branch it never opened.";
  }
  return "";
}

int CountBeads(const std::vector<TDPDPolymer>& polymers) {
  int n = 0;
  for (const TDPDPolymer& p : polymers) {
    int beads = 0;
    for (char c : p.Name)
      if (c != '[' && c != ']') ++beads;
    n += beads * p.Number;
  }
  return n;
}

DPDCell MakeDPDCell(const std::vector<TDPDPolymer>& polymers, double density,
                    const std::function<double()>& uniform) {
  if (!(density > 0)) throw std::invalid_argument("The density must be above 0.");
  for (const TDPDPolymer& p : polymers) {
    const std::string problem = beadStringProblem(p.Name);
    if (!problem.empty()) throw std::invalid_argument(problem);
  }
  const int n = CountBeads(polymers);
  // A cube holding n beads at the number density (beads per unit volume, in DPD units).
  const double edge = std::cbrt(n / density);
  DPDCell cell;
  std::vector<md::MdAtom>& atoms = cell.system.atoms;
  atoms.reserve(static_cast<std::size_t>(n));
  const auto add = [&atoms](const std::string& symbol, int element, model::TVector3 pos) {
    md::MdAtom a;
    a.symbol = symbol;
    a.element = element;
    a.pos = pos;
    atoms.push_back(std::move(a));
    // Beads are numbered from 1.
    return static_cast<int>(atoms.size());
  };
  // The top of the stack is the bead the next one bonds to; "[" pushes a copy of the branch
  // point, so after "]" the chain goes on from there.
  std::vector<int> stack;
  for (const TDPDPolymer& p : polymers)
    for (int copy = 0; copy < p.Number; ++copy)
      for (std::size_t k = 0; k < p.Name.size(); ++k) {
        const char c = p.Name[k];
        if (c == '[') {
          stack.push_back(stack.back());
          cell.unbranched = false;
          continue;
        }
        if (c == ']') {
          stack.pop_back();
          continue;
        }
        const std::string symbol = std::string("CG") + static_cast<char>(std::toupper(c));
        const auto known = BeadElementIndex.find(symbol);
        const int element = known == BeadElementIndex.end() ? 0 : known->second;
        int a = 0;
        // The first bead of each chain lands anywhere in the cell; the rest sit one unit away.
        if (k == 0) {
          const double x = uniform() * edge - edge / 2;
          const double y = uniform() * edge - edge / 2;
          const double z = uniform() * edge - edge / 2;
          a = add(symbol, element, {x, y, z});
        } else {
          // cos(theta) = 1 - 2u is uniform, so the direction is uniform over the sphere.
          const double phi = 2 * std::numbers::pi * uniform();
          const double theta = 2 * std::acos(std::sqrt(1 - uniform()));
          const int attach = stack.back();
          stack.pop_back();
          const model::TVector3 from = atoms[static_cast<std::size_t>(attach - 1)].pos;
          a = add(symbol, element,
                  {from.x + std::sin(theta) * std::cos(phi),
                   from.y + std::sin(theta) * std::sin(phi), from.z + std::cos(theta)});
          cell.system.bonds.emplace_back(a, attach);
          cell.system.bondTypes.push_back(1);
        }
        stack.push_back(a);
      }
  model::MoleculeCell& box = cell.system.cell;
  box.set = true;
  box.origin = {-edge / 2, -edge / 2, -edge / 2};
  box.periodic = {"p", "p", "p"};
  box.vectors[0] = {edge, 0, 0};
  box.vectors[1] = {0, edge, 0};
  box.vectors[2] = {0, 0, edge};
  return cell;
}

}  // namespace dpd
