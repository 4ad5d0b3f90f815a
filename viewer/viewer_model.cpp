#include "viewer/viewer_model.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "viewer/viewer_text.h"

namespace viewer {

ViewerModel::ViewerModel() {
  ResizeModelArrays(*this);
  // The pause between tries at a file its writer has not made yet (ResetWithRetry).
  retryWait = [] { std::this_thread::sleep_for(std::chrono::seconds(5)); };
  memoryStatus = [](unsigned long long& total, unsigned long long& available) {
    // /proc/meminfo gives kB; the callers want bytes.
    total = available = 0;
    std::ifstream in("/proc/meminfo");
    std::string key;
    unsigned long long value = 0;
    std::string unit;
    while (in >> key >> value >> unit) {
      if (key == "MemTotal:") total = value * 1024;
      if (key == "MemAvailable:") available = value * 1024;
    }
  };
}

void DebugLog(ViewerModel& m, const std::string& text) {
  if (m.sink.log) m.sink.log(text);
}

namespace {

int bondSlots(int capacity) {
  // A fifth more bond slots than atoms; bond perception grows the list past that when needed.
  return capacity + capacity * 2 / 10;
}

void showMessage(ViewerModel& m, const std::string& text) {
  DebugLog(m, text);
  if (m.sink.message) m.sink.message(text);
}

}  // namespace

void ResizeModelArrays(ViewerModel& m) {
  // Arrays are 1-based, as the readers number atoms from 1; slot 0 stays unused.
  const std::size_t atoms = std::size_t(m.atomCapacity) + 1;
  m.x.resize(atoms);
  m.y.resize(atoms);
  m.z.resize(atoms);
  m.element.resize(atoms);
  m.symbol.resize(atoms);
  m.displayFlag.resize(atoms);
  m.moleculeNumber.resize(atoms);
  m.bonded.resize(atoms);
  m.vibration.resize(atoms);
  const std::size_t bonds = std::size_t(bondSlots(m.atomCapacity)) + 1;
  // Bonds only grow here: bond perception may already have made the list longer.
  if (m.bonds.size() < bonds) m.bonds.resize(bonds);
  m.frames.resize(std::size_t(std::max(m.frameCapacity, 1)));
}

void GrowAtomArrays(ViewerModel& m, int highestIndex) {
  // Grow once the highest index passes 70 % of the capacity, by a fifth each time.
  if (highestIndex <= m.atomCapacity * 7 / 10) return;
  // Below 5 the one-fifth step rounds to nothing; grow by one then so every index fits.
  while (highestIndex > m.atomCapacity * 7 / 10)
    m.atomCapacity = std::max(m.atomCapacity * 12 / 10, m.atomCapacity + 1);
  ResizeModelArrays(m);
}

bool CheckFrameCapacity(ViewerModel& m, int n) {
  // Every frame copies all atoms, so reading stops before the machine runs out of memory.
  if (m.availableMemoryKb < 32000) {
    showMessage(m, "lack of memory");
    return false;
  }
  if (n + 1 >= m.frameCapacity) {
    // Frames grow thirty at a time, so a long trajectory resizes now and then, not per frame.
    m.frameCapacity += 30;
    ResizeModelArrays(m);
    DebugLog(m, "redimcheck2 " + std::to_string(n) + " " + std::to_string(m.frameCapacity));
    LogMemoryStatus(m);
  }
  return true;
}

const ElementEntry& ElementAt(const ViewerModel& m, int element) {
  if (element < 0 || element >= kElementSlots)
    throw std::out_of_range("element number " + std::to_string(element) +
                            " outside the element table (0 to 299)");
  return m.elements[std::size_t(element)];
}

std::string SymbolOfElement(const ViewerModel& m, int element, const std::string& keep) {
  if (element >= 0 && element < std::min(m.totalElementCount, kElementSlots))
    return m.elements[std::size_t(element)].symbol;
  return keep;
}

void MeasureModelExtent(ViewerModel& m) {
  double sum[3] = {0, 0, 0};
  double mass = 0;
  for (int i = 1; i <= m.atomCount; ++i) {
    const double w = ElementAt(m, m.element[i]).mass;
    sum[0] += w * m.x[i];
    sum[1] += w * m.y[i];
    sum[2] += w * m.z[i];
    mass += w;
  }
  m.totalMass = mass;
  // Without mass there is no weighted centre: the origin stands in for it.
  for (int k = 0; k < 3; ++k) m.centre[k] = mass > 0 ? float(sum[k] / mass) : 0.0f;
  double spread = 0;
  for (int i = 1; i <= m.atomCount; ++i)
    spread += std::fabs(m.x[i] - m.centre[0]) + std::fabs(m.y[i] - m.centre[1]) +
              std::fabs(m.z[i] - m.centre[2]);
  // The mean distance from the centre, summed per axis (city-block): a cheap size, not an exact
  // radius.
  m.extent = m.atomCount > 0 ? float(spread / m.atomCount) : 0.0f;
}

void CentreOnMass(ViewerModel& m) {
  MeasureModelExtent(m);
  for (int i = 1; i <= m.atomCount; ++i) {
    m.x[i] -= m.centre[0];
    m.y[i] -= m.centre[1];
    m.z[i] -= m.centre[2];
  }
  MeasureModelExtent(m);
}

void ApplyExtentToLookdist(ViewerModel& m) {
  // Small molecules keep the default distance; large ones move the eye back in proportion.
  if (m.extent > 10) m.display.lookdist = m.extent / 6;
}

void NormaliseSymbols(ViewerModel& m) {
  for (int i = 1; i <= m.atomCount; ++i) {
    std::string& s = m.symbol[i];
    if (s.size() < 2) continue;
    // Readers give symbols in any case ("CL", "cl"); the element table spells them "Cl".
    s = std::string{char(std::toupper(static_cast<unsigned char>(s[0]))),
                    char(std::tolower(static_cast<unsigned char>(s[1])))};
  }
}

namespace {

bool validBond(const ViewerModel& m, const Bond& b) {
  return b.first >= 1 && b.first <= m.atomCount && b.second >= 1 && b.second <= m.atomCount;
}

int floodMolecule(ViewerModel& m, int s, int molecule) {
  m.moleculeNumber[s] = molecule;
  int assigned = 1;
  // Repeats over the bond list until nothing changes: bonds need not be in any order.
  for (bool changed = true; changed;) {
    changed = false;
    for (int k = 1; k <= m.bondCount; ++k) {
      const Bond& b = m.bonds[k];
      // Type-5 bonds are drawn but join no molecule.
      if (b.type == kBondTypeNoJoin || !validBond(m, b)) continue;
      if (m.moleculeNumber[b.first] == molecule && b.second != s &&
          m.moleculeNumber[b.second] == 0) {
        m.moleculeNumber[b.second] = molecule;
        ++assigned;
        changed = true;
      }
      if (m.moleculeNumber[b.second] == molecule && b.first != s &&
          m.moleculeNumber[b.first] == 0) {
        m.moleculeNumber[b.first] = molecule;
        ++assigned;
        changed = true;
      }
    }
  }
  return assigned;
}

}  // namespace

void FloodMolecule(ViewerModel& m, int start, int molecule) {
  floodMolecule(m, start, molecule);
}

void NumberMolecules(ViewerModel& m) {
  std::fill(m.moleculeNumber.begin(), m.moleculeNumber.end(), 0);
  int assigned = 0;
  int next = 1;
  int start = 1;
  while (assigned < m.atomCount) {
    // Each pass floods one molecule; an atom without bonds is a molecule of its own.
    assigned += floodMolecule(m, start, next);
    // The next molecule starts at the lowest atom not yet assigned.
    while (start <= m.atomCount && m.moleculeNumber[start] != 0) ++start;
    ++next;
  }
  m.moleculeCount = next - 1;
  DebugLog(m, "nmols " + std::to_string(m.moleculeCount));
  // Bonded counts type-5 bonds too: the stick models draw an atom through any bond drawn.
  std::fill(m.bonded.begin(), m.bonded.end(), false);
  for (int k = 1; k <= m.bondCount; ++k) {
    const Bond& b = m.bonds[k];
    if (!validBond(m, b)) continue;
    m.bonded[b.first] = true;
    m.bonded[b.second] = true;
  }
}

void CalcMoleculeMasses(ViewerModel& m) {
  m.moleculeMass.assign(std::size_t(m.moleculeCount) + 1, 0.0);
  for (int i = 1; i <= m.atomCount; ++i)
    m.moleculeMass[std::size_t(m.moleculeNumber[i])] += ElementAt(m, m.element[i]).mass;
}

void ClassifyMoleculeMasses(ViewerModel& m) {
  m.distinctMasses.clear();
  m.massClass.assign(std::size_t(m.moleculeCount) + 1, 0);
  for (int mol = 1; mol <= m.moleculeCount; ++mol) {
    const double mass = m.moleculeMass[std::size_t(mol)];
    std::size_t c = 0;
    // Masses within 1e-7 are one kind of molecule, so copies of a solvent share a class.
    while (c < m.distinctMasses.size() && !(std::fabs(m.distinctMasses[c] - mass) < 1e-7)) ++c;
    if (c == m.distinctMasses.size()) m.distinctMasses.push_back(mass);
    m.massClass[std::size_t(mol)] = int(c) + 1;
  }
  DebugLog(m, "nmwt " + std::to_string(m.distinctMasses.size()));
  for (std::size_t c = 0; c < m.distinctMasses.size(); ++c)
    DebugLog(m, std::to_string(c + 1) + " " + FormatGeneral(m.distinctMasses[c]));
}

void ComputeMoleculeCentres(ViewerModel& m) {
  m.moleculeAtomCount.assign(std::size_t(m.moleculeCount) + 1, 0);
  m.moleculeCentre.assign(std::size_t(m.moleculeCount) + 1, Vec3f{});
  for (int i = 1; i <= m.atomCount; ++i) {
    const auto mol = std::size_t(m.moleculeNumber[i]);
    if (mol >= m.moleculeCentre.size()) continue;
    m.moleculeCentre[mol].x += m.x[i];
    m.moleculeCentre[mol].y += m.y[i];
    m.moleculeCentre[mol].z += m.z[i];
    ++m.moleculeAtomCount[mol];
  }
  for (std::size_t mol = 1; mol < m.moleculeCentre.size(); ++mol) {
    const int n = m.moleculeAtomCount[mol];
    if (n == 0) continue;
    m.moleculeCentre[mol].x /= float(n);
    m.moleculeCentre[mol].y /= float(n);
    m.moleculeCentre[mol].z /= float(n);
  }
}

bool IsDummyEntry(const ViewerModel& m, int element) {
  // The dummy slots start at 104 and run to the table's last entry.
  return element >= 104 && element <= m.elementCount - 1;
}

bool IsBonded(const ViewerModel& m, int i, int j) {
  if (i == j) return false;
  // Two hydrogens are never joined, so close H–H contacts draw no stick (H2 alone has none).
  if (LowerAscii(m.symbol[i]) == "h" && LowerAscii(m.symbol[j]) == "h") return false;
  if (IsDummyEntry(m, m.element[i]) || IsDummyEntry(m, m.element[j])) return false;
  // Single precision throughout, as the coordinates are, so a distance of exactly
  // (r1 + r2) * 1.15 is not a bond.
  const float dx = m.x[i] - m.x[j];
  const float dy = m.y[i] - m.y[j];
  const float dz = m.z[i] - m.z[j];
  const float d2 = dx * dx + dy * dy + dz * dz;
  const float reach =
      (ElementAt(m, m.element[i]).covalentRadius + ElementAt(m, m.element[j]).covalentRadius) *
      m.display.bondFactor;
  return d2 < reach * reach;
}

void PerceiveBonds(ViewerModel& m) {
  m.bondCount = 0;
  for (int i = 1; i <= m.atomCount; ++i) {
    for (int j = i + 1; j <= m.atomCount; ++j) {
      if (!IsBonded(m, i, j)) continue;
      ++m.bondCount;
      // More bonds than slots: the list grows rather than stopping halfway.
      if (std::size_t(m.bondCount) >= m.bonds.size()) m.bonds.resize(m.bonds.size() * 2 + 16);
      m.bonds[m.bondCount] = Bond{i, j, 0};
    }
  }
}

void AddCellCornerAtoms(ViewerModel& m, const model::TVector3& a, const model::TVector3& b,
                        const model::TVector3& c) {
  const int n = m.atomCount;
  GrowAtomArrays(m, n + 8);
  const model::TVector3 corners[8] = {{0, 0, 0}, a, b, c, a + b, b + c, c + a, a + b + c};
  for (int k = 0; k < 8; ++k) {
    const int i = n + 1 + k;
    m.element[i] = kCellCornerElement;
    m.symbol[i] = SymbolOfElement(m, kCellCornerElement, m.symbol[i]);
    // Flag 0 also keeps the corners out of the backbone view.
    m.displayFlag[i] = 0;
    m.x[i] = float(corners[k].x);
    m.y[i] = float(corners[k].y);
    m.z[i] = float(corners[k].z);
  }
  m.atomCount = n + 8;
}

std::array<std::array<model::TVector3, 2>, 12> CellEdges(const CellCorners& corners) {
  std::array<std::array<model::TVector3, 2>, 12> edges{};
  std::size_t n = 0;
  // Bit 0 of a corner's number is its step along c, bit 2 its step along a.
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) {
        const model::TVector3& p = corners[i][j][k];
        if (k == 0) edges[n++] = {p, corners[i][j][1]};
        if (j == 0) edges[n++] = {p, corners[i][1][k]};
        if (i == 0) edges[n++] = {p, corners[1][j][k]};
      }
  return edges;
}

void ColorNameToRGB(const std::string& name, float& red, float& green, float& blue) {
  struct Named {
    const char* name;
    float r, g, b;
  };
  static constexpr Named kColours[] = {
      {"Blue", 0, 0, 1},
      {"Red", 1, 0, 0},
      {"Magenta", 1, 0, 1},
      {"Lime", 0, 1, 0},
      {"Cyan", 0, 1, 1},
      {"Yellow", 1, 1, 0},
      {"White", 1, 1, 1},
      {"Gold", 0.75f, 0.65f, 0.25f},
      {"Brown", 0.647f, 0.165f, 0.165f},
      {"Orange", 1, 0.647f, 0},
      {"Pink", 1, 0.753f, 0.796f},
      {"Purple", 0.5f, 0, 0.5f},
      {"Silver", 0.753f, 0.753f, 0.753f},
      {"Maroon", 0.5f, 0, 0},
      {"Green", 0, 0.5f, 0},
  };
  for (const auto& c : kColours) {
    if (name == c.name) {
      red = c.r;
      green = c.g;
      blue = c.b;
      return;
    }
  }
  // An unknown name gets the neutral grey that surfaces and the cell group use too.
  red = green = blue = 0.6f;
}

bool IsMetallicColourName(const std::string& name) {
  return name == "Gold" || name == "Silver";
}

DisplayGroup GetAtomDisplayGroup(const ViewerModel& m, int atom) {
  DisplayGroup g;
  const int molecule = m.moleculeNumber[std::size_t(atom)];
  int key = molecule;
  // By weight (the default) molecules of one mass share a group, so every copy of a solvent looks
  // alike; by turn each molecule takes the next group.
  if (!m.preferences.byTurn)
    key = std::size_t(molecule) < m.massClass.size() ? m.massClass[std::size_t(molecule)] : 0;
  // Molecules cycle through nine display groups, 1–9; group 0 is the cell corners.
  g.group = key % 9 == 0 ? 9 : key % 9;
  if (m.element[std::size_t(atom)] == kCellCornerElement) g.group = 0;
  if (!m.display.groupVisible[std::size_t(g.group)]) {
    g.group = -1;
    return g;
  }
  if (g.group > 0) g.modelCode = m.preferences.modelCode[std::size_t(g.group)];
  if (m.display.rainbow) {
    g.coloured = true;
    if (g.group == 0)
      g.red = g.green = g.blue = 0.6f;
    else
      ColorNameToRGB(m.preferences.colourName[std::size_t(g.group)], g.red, g.green, g.blue);
  }
  return g;
}

void LogMemoryStatus(ViewerModel& m) {
  unsigned long long total = 0, available = 0;
  if (m.memoryStatus) m.memoryStatus(total, available);
  const double totalKb = double(total) / 1024.0;
  const double availableKb = double(available) / 1024.0;
  DebugLog(m, FormatMask("TotalPhys    #,##0.# KB", totalKb));
  DebugLog(m, FormatMask("AvailPhys    #,##0.# KB", availableKb));
  // Kept for CheckFrameCapacity, which stops reading frames when memory runs short.
  m.availableMemoryKb = static_cast<long long>(availableKb);
}

void StoreFrame(ViewerModel& m, int slot) {
  if (std::size_t(slot) >= m.frames.size()) m.frames.resize(std::size_t(slot) + 1);
  StoredFrame& f = m.frames[std::size_t(slot)];
  const auto atoms = std::size_t(m.atomCount) + 1;
  f.atomCount = m.atomCount;
  f.label = m.frameLabel;
  f.element.assign(m.element.begin(), m.element.begin() + long(atoms));
  f.symbol.assign(m.symbol.begin(), m.symbol.begin() + long(atoms));
  f.x.assign(m.x.begin(), m.x.begin() + long(atoms));
  f.y.assign(m.y.begin(), m.y.begin() + long(atoms));
  f.z.assign(m.z.begin(), m.z.begin() + long(atoms));
  f.bondCount = m.bondCount;
  // Slot 0 too, as the bond list is 1-based like the atoms.
  f.bonds.assign(m.bonds.begin(), m.bonds.begin() + m.bondCount + 1);
  f.hasCell = m.hasCell;
  if (m.hasCell) f.cell = m.cell;
  // The box of the cell edges in this frame: the periodic box that wraps atoms back when the
  // frame is shown.
  // Maxima first, minima after, started empty so the first corner sets both.
  f.cellEdgeExtent = {-1e30f, -1e30f, -1e30f, 1e30f, 1e30f, 1e30f};
  for (int k = 1; k <= m.bondCount; ++k) {
    const Bond& b = m.bonds[k];
    if (!validBond(m, b) || m.element[b.first] != kCellCornerElement) continue;
    for (int atom : {b.first, b.second}) {
      const float p[3] = {m.x[atom], m.y[atom], m.z[atom]};
      for (int c = 0; c < 3; ++c) {
        f.cellEdgeExtent[c] = std::max(f.cellEdgeExtent[c], p[c]);
        f.cellEdgeExtent[c + 3] = std::min(f.cellEdgeExtent[c + 3], p[c]);
      }
    }
  }
}

void BeginRead(ViewerModel& m, int frameCapacity) {
  m.atomCapacity = m.defaultAtomCapacity;
  m.frameCapacity = frameCapacity;
  ResizeModelArrays(m);
  m.display.noPanel = false;
  m.hasDipole = false;
}

void FinishReading(ViewerModel& m) {
  // Frames are 1-based: the track starts at the first.
  m.display.trackPosition = 1;
  m.display.trackMaximum = m.frameCount;
  m.display.animationDirection = 1;
  // One frame has nothing to animate; a reader may also have asked for no panel.
  m.display.animationPanel = m.frameCount >= 2 && !m.display.noPanel;
}

}  // namespace viewer
