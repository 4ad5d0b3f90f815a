// Compares every expander member and every Hermann-Mauguin row with two independent
// libraries, gemmi and spglib, through the script beside this file.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/hermann_mauguin.h"
#include "crystal/spacegroups/international_table.h"
#include "crystal/spacegroups/member_table.h"
#include "platform/run_captured.h"

namespace {

using spacegroups::Member;
using OperationKey = std::array<int, 12>;  // nine rotation integers, translations in 24ths

// Filled in steps from the script's output: an E line gives the number and the texts, and the G
// and S lines after it give the operations of the two libraries.
struct Reference {
  int number = 0;
  std::string qualifier;  // basis code, "-" for the standard one
  std::string ext;        // origin choice or axes, "-" when the group has one
  std::string hall;
  std::string full;
  std::string shortName;
  std::vector<OperationKey> gemmi;
  std::vector<OperationKey> spglib;  // empty when spglib lacks the setting
};

// Empty fields between separators are kept, but one after the last separator is dropped: "a||b"
// gives three parts and "a|" gives one. Empty text gives no parts.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

std::vector<OperationKey> parseOperations(const std::string& text) {
  std::vector<OperationKey> ops;
  // An empty list is how the callers recognise a library that lacks the setting.
  if (text == "none") return ops;
  for (const std::string& item : split(text, ';')) {
    std::istringstream in(item);
    // Starts at zero, so numbers missing from a short item stay 0.
    OperationKey key{};
    for (int& v : key) in >> v;
    ops.push_back(key);
  }
  return ops;
}

const std::vector<Reference>& references() {
  // The script runs once, on the first call; later calls, from either test, share the same list.
  // Pointers into it stay valid because it never changes afterwards.
  static const std::vector<Reference> all = [] {
    const platform::CapturedRun run =
        platform::runCaptured("/usr/bin/python3", {QV_REFERENCE_SCRIPT});
    if (run.exitCode != 0) {
      // ASSERT macros need a function that returns void, so the failure is only recorded here and
      // parsing goes on. If there was no output the list is empty, and each test stops at its
      // first check.
      ADD_FAILURE() << "the reference script failed (python3-gemmi and python3-spglib are "
                       "needed):\n"
                    << run.err;
    }
    std::vector<Reference> list;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) {
      if (line.size() < 2) continue;
      // The first character is the line's tag, the second a separator, and the rest the content.
      const std::string body = line.substr(2);
      if (line[0] == 'E') {
        const auto f = split(body, '|');
        if (f.size() != 6) continue;
        Reference r;
        r.number = std::stoi(f[0]);
        r.qualifier = f[1];
        r.ext = f[2];
        r.hall = f[3];
        r.full = f[4];
        r.shortName = f[5];
        list.push_back(r);
      } else if (line[0] == 'G' && !list.empty()) {
        // Goes to the latest entry, so an E line must come before its own G and S lines.
        list.back().gemmi = parseOperations(body);
      } else if (line[0] == 'S' && !list.empty()) {
        list.back().spglib = parseOperations(body);
      }
    }
    return list;
  }();
  return all;
}

// The groups with a rhombohedral lattice, which can be described on hexagonal or rhombohedral
// axes. A member of these without a suffix is taken as hexagonal.
bool isRhombohedral(int g) {
  return g == 146 || g == 148 || g == 155 || g == 160 || g == 161 || g == 166 || g == 167;
}

// The reference entry that describes a member: by the Tables' setting code, and for the
// orthorhombic settings that share their symbol with another setting (the reference lists
// those once) by the symbol of the setting.
const Reference* referenceFor(const Member& m, const crystal::THM& table) {
  static const char* const kCodes[6] = {"-", "ba-c", "cab", "-cba", "bca", "a-cb"};
  const std::string name(m.name);
  // The first five characters are the group's part of the name; what follows selects the setting.
  const std::string suffix = name.size() > 5 ? name.substr(5) : "";
  std::string qualifier = "-";
  std::string ext = "-";
  bool orthorhombic = false;
  // Must come before the test for two characters, which "_B" and "_C" would also pass: 'B' - '1'
  // is 17, far outside kCodes.
  if (suffix == "_B" || suffix == "_C") {
    qualifier = suffix == "_B" ? "b" : "c";
  } else if (suffix.size() == 4 && (suffix[1] == 'B' || suffix[1] == 'C')) {
    qualifier = std::string(1, static_cast<char>(suffix[1] + ('a' - 'A'))) + suffix[3];
  } else if (suffix.size() == 2) {
    orthorhombic = true;
    // The digit counts from 1, so "_3" picks kCodes[2], "cab".
    qualifier = kCodes[suffix[1] - '1'];
    // The second origin choice of these groups is not offered: all settings are choice 1.
    if (m.group == 48 || m.group == 50 || m.group == 59 || m.group == 68 || m.group == 70)
      ext = "1";
  } else if (suffix == "_OC1" || suffix == "_OC2") {
    ext = suffix.substr(3);
  } else if (suffix == "_HX" || suffix == "_RM") {
    ext = suffix == "_HX" ? "H" : "R";
  } else if (isRhombohedral(m.group)) {
    ext = "H";
  }
  for (const Reference& r : references()) {
    if (r.number == m.group && r.qualifier == qualifier && r.ext == ext) return &r;
  }
  if (!orthorhombic) return nullptr;
  std::string symbol;
  // The 3 is the orthorhombic crystal system. For group 16 setting 6 the table gives "P 2 2 2",
  // and the entry with that full symbol is taken.
  if (!table.SearchNum(3, m.group, m.setting, symbol)) return nullptr;
  for (const Reference& r : references()) {
    if (r.number == m.group && r.ext == ext && r.full == symbol) return &r;
  }
  return nullptr;
}

// Combines each centring translation with each operation, as the reference lists hold the centred
// operations too. The count is therefore the product of the two.
std::vector<OperationKey> ourOperations(const Member& m) {
  std::vector<OperationKey> ops;
  for (const auto& shift : spacegroups::centringTranslations(m.centring)) {
    for (const auto& op : m.operations) {
      OperationKey key{};
      for (int k = 0; k < 3; ++k) {
        for (int c = 0; c < 3; ++c) key[static_cast<std::size_t>(3 * k + c)] = op.rotation[k][c];
        // Doubling turns twelfths into the 24ths of the key, and the remainder drops whole cells:
        // 6 + 6 gives 24, then 0. The sum must not be negative, since % keeps the sign and -6
        // would not equal 18.
        key[static_cast<std::size_t>(9 + k)] = (2 * (op.translation[k] + shift[k])) % 24;
      }
      ops.push_back(key);
    }
  }
  return ops;
}

std::set<OperationKey> asSet(const std::vector<OperationKey>& ops) {
  return {ops.begin(), ops.end()};
}

double wrapped(double v) {
  // Also brings negative values into the cell: -0.23 becomes 0.77. A tiny negative value can round
  // to 1.0, which periodicDistance2 treats as equal to 0.
  return v - std::floor(v);
}

double periodicDistance2(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  double d2 = 0;
  for (int k = 0; k < 3; ++k) {
    double d = std::fabs(a[k] - b[k]);
    // Takes the shorter way round the cell: 0.98 and 0.01 are 0.03 apart, not 0.97. This holds
    // only for coordinates already wrapped to 0 to 1.
    d = std::min(d, 1.0 - d);
    d2 += d * d;
  }
  return d2;
}

// True when every point of `ours` matches a distinct point of `theirs`, modulo 1.
bool sameOrbit(const std::vector<std::array<double, 3>>& ours,
               std::vector<std::array<double, 3>> theirs) {
  if (ours.size() != theirs.size()) return false;
  for (const auto& p : ours) {
    const auto it = std::find_if(theirs.begin(), theirs.end(),
                                 [&](const auto& q) { return periodicDistance2(p, q) < 1e-18; });
    if (it == theirs.end()) return false;
    // Each point can be claimed once, so with equal sizes the match is one to one. This is why the
    // list is taken by value.
    theirs.erase(it);
  }
  return true;
}

TEST(SpaceGroupReferenceTest, EveryMemberHasTheReferenceOperationsAndOrbit) {
  ASSERT_FALSE(references().empty());
  const crystal::THM table;
  // A point on a symmetry element would have fewer distinct images than there are operations, and
  // the checks on the orbit below would fail.
  const std::array<double, 3> general{0.11, 0.23, 0.37};
  for (const Member& m : spacegroups::members()) {
    SCOPED_TRACE(std::string(m.name));
    const Reference* ref = referenceFor(m, table);
    ASSERT_NE(ref, nullptr) << "no reference setting";
    const auto ours = ourOperations(m);
    const auto oursSet = asSet(ours);
    // The set comparisons that follow ignore repeats, so a repeated operation would show only
    // here.
    EXPECT_EQ(oursSet.size(), ours.size()) << "operations repeat modulo 1";
    EXPECT_EQ(oursSet, asSet(ref->gemmi)) << "gemmi " << ref->hall;
    EXPECT_FALSE(ref->spglib.empty()) << "spglib lacks " << ref->hall;
    if (!ref->spglib.empty()) {
      EXPECT_EQ(oursSet, asSet(ref->spglib)) << "spglib " << ref->hall;
    }

    // The orbit of a general position through the dispatcher, against gemmi's operations.
    model::TGroup<model::TAtom> atoms;
    atoms.Add(model::TAtom::Create(6, general[0], general[1], general[2]));
    // Expands the single atom in place, so the group then holds the whole orbit.
    spacegroups::TInternationalTable::SpaceGroup(m.group, m.setting, atoms);
    std::vector<std::array<double, 3>> orbit;
    for (const auto& a : atoms) {
      orbit.push_back({wrapped(a.m_position.x), wrapped(a.m_position.y), wrapped(a.m_position.z)});
    }
    std::vector<std::array<double, 3>> expected;
    for (const OperationKey& op : ref->gemmi) {
      std::array<double, 3> p{};
      for (int k = 0; k < 3; ++k) {
        // Translation plus rotation row times position: the row 0 -1 0 with translation 12 gives
        // 0.5 - 0.23 = 0.27.
        double v = op[static_cast<std::size_t>(9 + k)] / 24.0;
        for (int c = 0; c < 3; ++c) v += op[static_cast<std::size_t>(3 * k + c)] * general[c];
        p[k] = wrapped(v);
      }
      expected.push_back(p);
    }
    EXPECT_TRUE(sameOrbit(orbit, expected)) << "orbit differs from gemmi's";
    for (std::size_t i = 0; i < orbit.size(); ++i) {
      for (std::size_t j = i + 1; j < orbit.size(); ++j) {
        // The distance is squared, so images must lie more than 1e-6 of a cell apart.
        EXPECT_GT(periodicDistance2(orbit[i], orbit[j]), 1e-12) << "images " << i << " and " << j;
      }
    }
  }
}

// The full symbol without its "1" positions: what the table's short monoclinic rows hold.
// gemmi's own short name keeps "1 1" for unique axis c, so it is not used.
std::string withoutOnes(const std::string& full) {
  std::istringstream in(full);
  std::string word;
  std::string out;
  bool first = true;
  while (in >> word) {
    // Drops only whole words, so "P 1 21/c 1" becomes "P 21/c" with its 21 intact. The first word,
    // the lattice letter, is kept whatever it is.
    if (!first && word == "1") continue;
    if (!out.empty()) out += ' ';
    out += word;
    first = false;
  }
  return out;
}

TEST(SpaceGroupReferenceTest, EveryHermannMauguinRowIsTheReferenceSymbol) {
  ASSERT_FALSE(references().empty());
  const crystal::THM table;
  ASSERT_EQ(table.m_ln, 603);
  for (int i = 0; i < table.m_ln; ++i) {
    SCOPED_TRACE(std::to_string(table.m_SG[i]) + " setting " + std::to_string(table.m_St[i]) +
                 " \"" + table.m_HM[i] + "\"");
    // Goes from row to member to reference entry, so a wrong mapping in the dispatcher shows up
    // here as a wrong symbol.
    const auto id = spacegroups::memberFor(table.m_SG[i], table.m_St[i]);
    ASSERT_TRUE(id.has_value()) << "the dispatcher has no member for this row";
    const Reference* ref = referenceFor(spacegroups::member(*id), table);
    ASSERT_NE(ref, nullptr);
    // Only form 1 holds short symbols; forms 0 and 2 must equal the full one, "1" positions
    // included, as in "P 3 2 1".
    const std::string expected = table.m_Ex[i] == 1 ? withoutOnes(ref->full) : ref->full;
    EXPECT_EQ(table.m_HM[i], expected);
  }
}

}  // namespace
