#include "model/store_snapshot.h"

#include <algorithm>
#include <optional>

#include "model/file_reader.h"
#include "model/line_ends.h"
#include "model/molecule_arrival.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/process_globals.h"
#include "model/store_cell.h"
#include "model/store_main_molecule.h"
#include "model/zmatrix.h"

namespace model {

namespace {

// The first line; a change of layout gets a new number, so that no state is read in a layout it
// was not written in.
constexpr const char* kMagic = "quorvalen store snapshot 6";
// The layout before the multiplicity and the partial charges, still read.
constexpr const char* kMagicWithoutSpinAndCharges = "quorvalen store snapshot 5";

// One value a line; texts escape the backslash, the line-end characters and the tab.
std::string escape(const std::string& s) {
  std::string r;
  for (char c : s) {
    switch (c) {
      case '\\':
        r += "\\\\";
        break;
      case '\n':
        r += "\\n";
        break;
      case '\r':
        r += "\\r";
        break;
      case '\t':
        r += "\\t";
        break;
      default:
        r += c;
    }
  }
  return r;
}

std::string unescape(const std::string& s) {
  std::string r;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A lone backslash at the end is kept as it is.
    if (s[i] != '\\' || i + 1 == s.size()) {
      r += s[i];
      continue;
    }
    // Any other escaped character stands for itself, so an escaped backslash reads back as one.
    const char c = s[++i];
    r += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
  }
  return r;
}

class Writer {
 public:
  void text(const std::string& s) { m_out += escape(s) + '\n'; }
  // Shortest text that reads back to the same double: a snapshot restores the store bit for bit.
  void number(double v) { m_out += FloatToStrRoundTrip(v) + '\n'; }
  void integer(long long v) { m_out += std::to_string(v) + '\n'; }
  const std::string& out() const { return m_out; }

 private:
  std::string m_out;
};

class Reader {
 public:
  explicit Reader(const std::string& path) : m_path(path), m_file(path) {}
  std::string text() { return unescape(line("a text")); }
  double number() {
    const std::string l = line("a number");
    double v = 0;
    try {
      // Snapshots are always written with a point, whatever the locale.
      v = StrToFloatDotPlain(l);
    } catch (const ConvertError&) {
      fail("a number", l);
    }
    return v;
  }
  // A count of the process's own (64 bits, never negative).
  long long count() {
    const std::string l = line("a count");
    const std::optional<long long> v = wholeNumber<long long>(l);
    if (!v || *v < 0) fail("a count", l);
    return *v;
  }
  int integer(int low, int high) {
    const std::string l = line("an integer");
    int v = 0;
    if (!TryStrToInt(l, v) || v < low || v > high)
      fail("an integer " + std::to_string(low) + " .. " + std::to_string(high), l);
    return v;
  }

 private:
  [[noreturn]] void fail(const std::string& expected, const std::string& found) {
    throw ParseError::expected(m_path, m_file.lineNumber(), expected, "\"" + found + "\"");
  }
  std::string line(const char* what) {
    std::string l;
    if (!m_file.line_input(l))
      // The missing value is the line after the last one read.
      throw ParseError::expected(m_path, m_file.lineNumber() + 1, what, "the end of the file");
    return l;
  }
  std::string m_path;
  TFileReader m_file;
};

// A count this large is a damaged file; refusing it keeps a bad number from allocating gigabytes.
constexpr int kMaxItems = 50'000'000;
// For fields with no natural range (charge, element, references): just inside the int limits.
constexpr int kAnyInt = 2'000'000'000;

// The store's five partial-charge sets with their counts, each beside its list in a state.
template <class Store, class Sets, class F>
void forEachChargeSet(Store& s, Sets& sets, F&& f) {
  f(s.MullikenCount, s.MullikenCharge, sets.mulliken);
  f(s.EspCount, s.EspCharge, sets.esp);
  f(s.LowdinCount, s.LowdinCharge, sets.lowdin);
  f(s.UserChargeCount, s.UserCharge, sets.user);
  f(s.SpinCount, s.SpinDensity, sets.spin);
}

// The lists of a state's sets, in the order its file holds them.
template <class Sets, class F>
void forEachChargeList(Sets& sets, F&& f) {
  for (auto* list : {&sets.mulliken, &sets.esp, &sets.lowdin, &sets.user, &sets.spin}) f(*list);
}

StoreSnapshot::ChargeSets takeChargeSets(const MoleculeStore& s) {
  StoreSnapshot::ChargeSets sets;
  forEachChargeSet(s, sets,
                   [](int count, const StoreArray<double>& values, std::vector<double>& l) {
                     // A set counts from atom 1; a count past the array's end covers only what it
                     // holds.
                     const int covered = std::clamp(count, 0, std::max(values.size() - 1, 0));
                     for (int i = 1; i <= covered; ++i) l.push_back(values[i]);
                   });
  return sets;
}

void applyChargeSets(MoleculeStore& s, const StoreSnapshot::ChargeSets& sets) {
  forEachChargeSet(s, sets,
                   [](int& count, StoreArray<double>& values, const std::vector<double>& l) {
                     count = static_cast<int>(l.size());
                     for (std::size_t i = 0; i < l.size(); ++i)
                       values[static_cast<int>(i) + 1] = l[i];
                   });
}

}  // namespace

StoreSnapshot TakeStoreSnapshot() {
  const MoleculeStore& s = Store();
  StoreSnapshot snap;
  snap.title = s.MolTitle;
  snap.charge = s.MolCharge;
  snap.multiplicity = MolMultiplicity;
  snap.pdbMode = s.PdbMode;
  snap.translationVectorCount = s.TranslationVectorCount;
  snap.viewAngles = {s.ViewAngleX, s.ViewAngleY, s.ViewAngleZ};
  snap.atoms.resize(static_cast<std::size_t>(s.AtomCount));
  for (int i = 1; i <= s.AtomCount; ++i) {
    // The store counts atoms from 1, the snapshot from 0.
    StoreSnapshot::Atom& a = snap.atoms[static_cast<std::size_t>(i - 1)];
    a.symbol = s.AtomSymbol[i];
    a.element = s.AtomElement[i];
    a.display = {s.AtomX[i], s.AtomY[i], s.AtomZ[i]};
    for (int row = 1; row <= 3; ++row) {
      a.cartesian[static_cast<std::size_t>(row - 1)] = s.AtomCoord[row][i];
      a.geo[static_cast<std::size_t>(row - 1)] = s.AtomGeo[row][i];
      a.flags[static_cast<std::size_t>(row - 1)] = s.AtomFlagText[row][i];
    }
    a.refs = {s.AtomNA[i], s.AtomNB[i], s.AtomNC[i]};
    a.zmatTail = s.AtomZmatTail[i];
    a.formalCharge = s.AtomFormalCharge[i];
    a.pdbTag = s.AtomPdbTag[i];
  }
  snap.bonds.resize(static_cast<std::size_t>(s.BondCount));
  for (int k = 1; k <= s.BondCount; ++k)
    snap.bonds[static_cast<std::size_t>(k - 1)] = {s.BondAtom1[k], s.BondAtom2[k], s.BondType[k]};
  snap.cell = {MDCellSet, MDCellOrigin, MDCellVectors, MDCellPeriodic};
  snap.shownCorners = CellCorner;
  snap.backbone = MonomerBackbone;
  snap.charges = takeChargeSets(s);
  snap.arrival.value = ShownMoleculeArrival();
  return snap;
}

void ApplyStoreSnapshot(const StoreSnapshot& snap) {
  const int n = static_cast<int>(snap.atoms.size());
  const int nb = static_cast<int>(snap.bonds.size());
  // Room for every atom, charge and bond first: the loops below write by index.
  int perAtom = n;
  if (snap.charges)
    forEachChargeList(*snap.charges, [&](const std::vector<double>& l) {
      perAtom = std::max(perAtom, static_cast<int>(l.size()));
    });
  EnsureAtomCapacity(perAtom);
  EnsureBondCapacity(nb);
  MoleculeStore& s = Store();
  s.MolTitle = snap.title;
  s.MolCharge = snap.charge;
  s.PdbMode = snap.pdbMode;
  s.TranslationVectorCount = snap.translationVectorCount;
  s.ViewAngleX = snap.viewAngles[0];
  s.ViewAngleY = snap.viewAngles[1];
  s.ViewAngleZ = snap.viewAngles[2];
  s.AtomCount = n;
  // A snapshot holds its Z-matrix made: nothing of the one the store owed is left.
  s.ZmatrixOwedFrom = 1;
  s.ZmatrixOwedTo = 0;
  for (int i = 1; i <= n; ++i) {
    const StoreSnapshot::Atom& a = snap.atoms[static_cast<std::size_t>(i - 1)];
    s.AtomSymbol[i] = a.symbol;
    s.AtomElement[i] = a.element;
    // Drawn positions are not kept in a snapshot; they start from the display ones.
    s.AtomX[i] = s.AtomDrawX[i] = a.display[0];
    s.AtomY[i] = s.AtomDrawY[i] = a.display[1];
    s.AtomZ[i] = s.AtomDrawZ[i] = a.display[2];
    for (int row = 1; row <= 3; ++row) {
      s.AtomCoord[row][i] = a.cartesian[static_cast<std::size_t>(row - 1)];
      s.AtomGeo[row][i] = a.geo[static_cast<std::size_t>(row - 1)];
      s.AtomFlagText[row][i] = a.flags[static_cast<std::size_t>(row - 1)];
    }
    s.AtomNA[i] = a.refs[0];
    s.AtomNB[i] = a.refs[1];
    s.AtomNC[i] = a.refs[2];
    s.AtomZmatTail[i] = a.zmatTail;
    s.AtomFormalCharge[i] = a.formalCharge;
    s.AtomPdbTag[i] = a.pdbTag;
  }
  s.BondCount = nb;
  for (int k = 1; k <= nb; ++k) {
    const StoreSnapshot::Bond& b = snap.bonds[static_cast<std::size_t>(k - 1)];
    s.BondAtom1[k] = b.atom1;
    s.BondAtom2[k] = b.atom2;
    s.BondType[k] = static_cast<std::int8_t>(b.type);
  }
  MDCellSet = snap.cell.set;
  MDCellOrigin = snap.cell.origin;
  MDCellVectors = snap.cell.vectors;
  MDCellPeriodic = snap.cell.periodic;
  // The corners as they were shown, not rebuilt from the cell: the atoms come back turned as
  // the view had them, and the corners must be turned with them.
  CellCorner = snap.shownCorners;
  MonomerBackbone = snap.backbone;
  if (snap.charges) applyChargeSets(s, *snap.charges);
  if (snap.multiplicity > 0)
    MolMultiplicity = snap.multiplicity;
  else if (const int electrons = electronCount(moleculeFromStore(), s.MolCharge);
           !spinStatePossible(electrons, MolMultiplicity))
    MolMultiplicity = lowestMultiplicity(electrons);
  SetShownMoleculeArrival(snap.arrival.value);
}

void WriteStoreSnapshot(const StoreSnapshot& snap, const std::string& path) {
  Writer w;
  // The fields in the order ReadStoreSnapshot takes them: a change here is a change there and a new
  // kMagic.
  w.text(kMagic);
  w.text(snap.title);
  w.integer(snap.charge);
  w.integer(snap.multiplicity);
  w.integer(snap.pdbMode ? 1 : 0);
  w.integer(snap.translationVectorCount);
  for (double v : snap.viewAngles) w.number(v);
  w.integer(static_cast<long long>(snap.atoms.size()));
  for (const auto& a : snap.atoms) {
    w.text(a.symbol);
    w.integer(a.element);
    for (double v : a.display) w.number(v);
    for (double v : a.cartesian) w.number(v);
    for (double v : a.geo) w.number(v);
    for (int v : a.refs) w.integer(v);
    for (const auto& f : a.flags) w.text(f);
    w.text(a.zmatTail);
    w.integer(a.formalCharge);
    w.text(a.pdbTag.chain);
    w.text(a.pdbTag.insertion);
    w.text(a.pdbTag.altLoc);
    // The chain's end rides on the record's number (4 added), which earlier states left below 4.
    w.integer(a.pdbTag.record + (a.pdbTag.chainEnds ? 4 : 0));
    w.text(a.pdbTag.occupancy);
    w.text(a.pdbTag.bFactor);
    w.text(a.pdbTag.segment);
  }
  w.integer(static_cast<long long>(snap.bonds.size()));
  for (const auto& b : snap.bonds) {
    w.integer(b.atom1);
    w.integer(b.atom2);
    w.integer(b.type);
  }
  w.integer(snap.cell.set ? 1 : 0);
  // Each vector as x, y, z: origin, then a, b, c.
  for (const TVector3* v :
       {&snap.cell.origin, &snap.cell.vectors[0], &snap.cell.vectors[1], &snap.cell.vectors[2]})
    for (int axis = 0; axis < 3; ++axis) w.number((*v)[axis]);
  for (const auto& p : snap.cell.periodic) w.text(p);
  for (const auto& plane : snap.shownCorners)
    for (const auto& row : plane)
      for (const TVector3& c : row) {
        w.number(c.x);
        w.number(c.y);
        w.number(c.z);
      }
  w.integer(static_cast<long long>(snap.backbone.size()));
  for (int i : snap.backbone) w.integer(i);
  w.integer(snap.arrival.value);
  // A state always has its sets (a missing one is only read from the older layout).
  const StoreSnapshot::ChargeSets none;
  forEachChargeList(snap.charges ? *snap.charges : none, [&](const std::vector<double>& l) {
    w.integer(static_cast<long long>(l.size()));
    for (double v : l) w.number(v);
  });
  WriteFileReplacing(path, w.out());
}

StoreSnapshot ReadStoreSnapshot(const std::string& path) {
  Reader r(path);
  // Checked first, so a file of another kind fails on its first line, not somewhere inside.
  const std::string magic = r.text();
  const bool current = magic == kMagic;
  if (!current && magic != kMagicWithoutSpinAndCharges)
    throw ParseError::expected(path, 1, "a store snapshot", "another file");
  StoreSnapshot snap;
  snap.title = r.text();
  snap.charge = r.integer(-kAnyInt, kAnyInt);
  if (current) snap.multiplicity = r.integer(0, kAnyInt);
  snap.pdbMode = r.integer(0, 1) != 0;
  // At most three translation vectors, one per periodic direction.
  snap.translationVectorCount = r.integer(0, 3);
  for (double& v : snap.viewAngles) v = r.number();
  // Sizes are checked before anything is allocated.
  const int n = r.integer(0, kMaxItems);
  snap.atoms.resize(static_cast<std::size_t>(n));
  for (auto& a : snap.atoms) {
    a.symbol = r.text();
    a.element = r.integer(-kAnyInt, kAnyInt);
    for (double& v : a.display) v = r.number();
    for (double& v : a.cartesian) v = r.number();
    for (double& v : a.geo) v = r.number();
    for (int& v : a.refs) v = r.integer(-kAnyInt, kAnyInt);
    for (auto& f : a.flags) f = r.text();
    a.zmatTail = r.text();
    a.formalCharge = r.integer(-kAnyInt, kAnyInt);
    a.pdbTag.chain = r.text();
    a.pdbTag.insertion = r.text();
    a.pdbTag.altLoc = r.text();
    const int record = r.integer(0, 6);
    // 3 is no record: a writer decides, as for 0.
    a.pdbTag.record = static_cast<std::uint8_t>(record % 4 == 3 ? 0 : record % 4);
    a.pdbTag.chainEnds = record >= 4;
    a.pdbTag.occupancy = r.text();
    a.pdbTag.bFactor = r.text();
    a.pdbTag.segment = r.text();
  }
  const int nb = r.integer(0, kMaxItems);
  snap.bonds.resize(static_cast<std::size_t>(nb));
  for (auto& b : snap.bonds) {
    // Bonds must join atoms of this snapshot.
    b.atom1 = r.integer(1, n);
    b.atom2 = r.integer(1, n);
    // The store knows five bond types; any other is a damaged file.
    b.type = r.integer(1, 5);
  }
  snap.cell.set = r.integer(0, 1) != 0;
  for (TVector3* v :
       {&snap.cell.origin, &snap.cell.vectors[0], &snap.cell.vectors[1], &snap.cell.vectors[2]})
    for (int axis = 0; axis < 3; ++axis) (*v)[axis] = r.number();
  for (auto& p : snap.cell.periodic) p = r.text();
  for (auto& plane : snap.shownCorners)
    for (auto& row : plane)
      for (TVector3& c : row) {
        c.x = r.number();
        c.y = r.number();
        c.z = r.number();
      }
  const int nbb = r.integer(0, kMaxItems);
  snap.backbone.resize(static_cast<std::size_t>(nbb));
  for (int& i : snap.backbone) i = r.integer(-kAnyInt, kAnyInt);
  snap.arrival.value = r.count();
  if (current) {
    snap.charges.emplace();
    forEachChargeList(*snap.charges, [&](std::vector<double>& l) {
      // Grown as the values are read: a damaged count ends with the file, not in an allocation.
      const int count = r.integer(0, kMaxItems);
      for (int i = 0; i < count; ++i) l.push_back(r.number());
    });
  }
  return snap;
}

}  // namespace model
