// What the layout asks of the MOL2 writer beyond the main program's shape: lists of another
// length refused, substructures by name, the type lines, widths and line ends as given.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/molecule_data.h"
#include "molfile/element_names.h"
#include "molfile/mol2_format.h"

namespace molfile {
namespace {

model::MoleculeData threeAtoms() {
  model::MoleculeData m;
  m.title = "three";
  for (int i = 0; i < 3; ++i) {
    model::MoleculeAtom a;
    a.element = 6;
    a.symbol = "C";
    a.x = 1.5 * i;
    m.atoms.push_back(a);
  }
  m.bonds = {{1, 2, 1}, {2, 3, 1}};
  return m;
}

TEST(Mol2LayoutTest, RefusesAListOfAnotherLength) {
  const model::MoleculeData m = threeAtoms();
  const struct {
    const char* label;
    void (*set)(Mol2Layout&, std::size_t);
    std::size_t fits;
  } lists[] = {
      {"types", [](Mol2Layout& l, std::size_t n) { l.types.assign(n, "C.3"); }, 3},
      {"charge texts", [](Mol2Layout& l, std::size_t n) { l.chargeTexts.assign(n, "0.0"); }, 3},
      {"isotopes", [](Mol2Layout& l, std::size_t n) { l.isotopes.assign(n, -1); }, 3},
      {"substructure names",
       [](Mol2Layout& l, std::size_t n) {
         l.substructuresByName = true;
         l.substructureNames.assign(n, "A");
       },
       3},
      {"bond types", [](Mol2Layout& l, std::size_t n) { l.bondTypes.assign(n, "am"); }, 2},
  };
  for (const auto& list : lists) {
    SCOPED_TRACE(list.label);
    for (const std::size_t size : {list.fits - 1, list.fits + 1}) {
      Mol2Layout layout;
      list.set(layout, size);
      EXPECT_THROW((void)mol2Text(m, builtInElementNames(), layout), std::invalid_argument);
      // Written to a stream, a refused layout writes nothing.
      std::ostringstream stream;
      EXPECT_THROW(writeMol2(stream, m, builtInElementNames(), layout), std::invalid_argument);
      EXPECT_EQ(stream.str(), "");
    }
    for (const bool tabs : {false, true}) {
      Mol2Layout layout;
      layout.tabSeparated = tabs;
      list.set(layout, list.fits);
      EXPECT_NO_THROW((void)mol2Text(m, builtInElementNames(), layout));
    }
  }
}

// One substructure per name in the names' byte order, rooted at its first atom; the atom lines
// carry its id and its name padded to the longest; a name with a blank keeps the fields apart.
TEST(Mol2LayoutTest, WritesSubstructuresByName) {
  model::MoleculeData m = threeAtoms();
  m.atoms.push_back(m.atoms[0]);
  m.bonds.push_back({3, 4, 1});
  for (std::size_t i = 0; i < m.atoms.size(); ++i) m.atoms[i].atomName = "C";
  Mol2Layout layout;
  layout.substructuresByName = true;
  layout.substructureNames = {"B", "AB", "B", "long name"};
  layout.bondTypes = {"1", "am", "ar"};
  layout.chargeTexts = {"0.1", "-0.1", "0.0", "0.0"};
  layout.moleculeType = "POLYMER";
  layout.chargeType = "";
  layout.emptyHeaderLines = 2;
  layout.leastBackbone = 0;
  layout.formalCharges = false;
  const std::string text = mol2Text(m, builtInElementNames(), layout);
  EXPECT_EQ(text,
            "@<TRIPOS>MOLECULE\nthree\n    4     3     3     0     0\nPOLYMER\n\n\n\n"
            "@<TRIPOS>ATOM\n"
            "      1 C          0.0000    0.0000    0.0000 C.3        2  B                0.1\n"
            "      2 C          1.5000    0.0000    0.0000 C.3        1  AB              -0.1\n"
            "      3 C          3.0000    0.0000    0.0000 C.3        2  B                0.0\n"
            "      4 C          0.0000    0.0000    0.0000 C.3        3  long_name        0.0\n"
            "@<TRIPOS>BOND\n     1     1     2 1\n     2     2     3 am\n     3     3     4 ar\n"
            "@<TRIPOS>SUBSTRUCTURE\n     1 AB            2\n     2 B             1\n"
            "     3 long_name      4\n"
            "@<TRIPOS>COMMENT\n XJ_BACKBONE         0\n");
}

// By name, a molecule without atoms still has its (empty) SUBSTRUCTURE section; a layout by
// name without the names of its atoms is refused.
TEST(Mol2LayoutTest, SubstructuresByNameOfNoAtoms) {
  Mol2Layout layout;
  layout.substructuresByName = true;
  layout.leastBackbone = 0;
  EXPECT_EQ(mol2Text(model::MoleculeData{}, builtInElementNames(), layout),
            "@<TRIPOS>MOLECULE\nquorvalen\n    0     0     0     0     0\nSMALL\nNO_CHARGES\n\n"
            "@<TRIPOS>ATOM\n@<TRIPOS>BOND\n@<TRIPOS>SUBSTRUCTURE\n"
            "@<TRIPOS>COMMENT\n XJ_BACKBONE         0\n");
  EXPECT_THROW((void)mol2Text(threeAtoms(), builtInElementNames(), layout), std::invalid_argument);
}

TEST(Mol2LayoutTest, EndsEveryLineAsTheLayoutSays) {
  model::MoleculeData m = threeAtoms();
  m.cell.set = true;
  m.backbone = {1, 2, 3};
  for (const bool tabs : {false, true}) {
    SCOPED_TRACE(tabs);
    Mol2Layout layout;
    layout.tabSeparated = tabs;
    layout.lineEnd = "\r\n";
    const std::string text = mol2Text(m, builtInElementNames(), layout);
    Mol2Layout plain = layout;
    plain.lineEnd = "\n";
    std::string expected;
    for (const char c : mol2Text(m, builtInElementNames(), plain)) {
      if (c == '\n') expected += '\r';
      expected += c;
    }
    EXPECT_EQ(text, expected);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  }
}

// Written to a stream, a file of many blocks is the whole text byte for byte, in every shape and
// with every line end: no line is cut or ended twice where one block ends and the next begins.
TEST(Mol2LayoutTest, AStreamTakesTheWholeTextInBlocks) {
  model::MoleculeData m;
  m.title = "many";
  constexpr int kAtoms = 30000;
  for (int i = 0; i < kAtoms; ++i) {
    model::MoleculeAtom a;
    a.element = i % 3 == 0 ? 6 : 1;
    a.symbol = a.element == 6 ? "C" : "H";
    a.x = 0.37 * i;
    a.y = -1.0 / (i + 1);
    a.charge = a.element == 6 ? -0.2 : 0.1;
    m.atoms.push_back(a);
    if (i % 3 != 0) m.bonds.push_back({i - i % 3 + 1, i + 1, 1});
  }
  m.hasCharges = true;
  m.cell.set = true;
  m.backbone = {1, 4, 7};
  Mol2Layout wide;
  wide.columns.coordinate = 25;
  wide.columns.coordinateDecimals = 15;
  wide.columns.printfNumbers = true;
  wide.lineEnd = "\r\n";
  wide.substructuresByName = true;
  wide.substructureNames.assign(kAtoms, "POLYMER");
  Mol2Layout tabs;
  tabs.tabSeparated = true;
  tabs.lineEnd = "\r\n";
  const struct {
    const char* label;
    Mol2Layout layout;
  } cases[] = {{"the main program's", {}}, {"wide, by name, CR LF", wide}, {"tab separated", tabs}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string text = mol2Text(m, builtInElementNames(), c.layout);
    ASSERT_GT(text.size(), std::size_t{2} << 20);
    std::ostringstream stream;
    writeMol2(stream, m, builtInElementNames(), c.layout);
    EXPECT_TRUE(stream.str() == text);
  }
}

// A caller's own atoms, bonds and texts, handed to the writer one by one.
class ListSource final : public Mol2Source {
 public:
  model::MoleculeData header_;  // title, charges, cell and backbone
  std::vector<Mol2AtomOut> atoms;
  std::vector<std::string> names, types, charges, substructureNames;
  std::vector<Mol2BondOut> bonds;
  std::vector<std::string> bondTypes;

  const model::MoleculeData& header() const override { return header_; }
  std::size_t atomCount() const override { return atoms.size(); }
  std::size_t bondCount() const override { return bonds.size(); }
  std::vector<Mol2Substructure> substructures(std::vector<int>& ofAtom) const override {
    if (substructureNames.empty()) return {};
    return mol2SubstructuresByName(
        atoms.size(), [&](std::size_t i) { return std::string_view(substructureNames[i]); },
        ofAtom);
  }
  Mol2AtomOut atom(std::size_t i) override {
    Mol2AtomOut a = atoms[i];
    // Each view made anew from scratch text, as a caller making its fields on request does.
    m_name = names[i];
    a.name = m_name;
    return a;
  }
  std::string_view type(std::size_t i) override { return m_text = types[i]; }
  std::string_view chargeText(std::size_t i) override { return m_text = charges[i]; }
  Mol2BondOut bond(std::size_t i) override {
    Mol2BondOut b = bonds[i];
    m_text = bondTypes[i];
    b.type = m_text;
    return b;
  }

 private:
  std::string m_name, m_text;
};

// Written from a caller's source, the file is the one the record with the same fields and the
// layout's lists gives, byte for byte, in every shape: atom names, types, charge texts, formal
// charges and mass numbers, bond type texts, substructures by name, cell and backbone, across the
// stream's blocks and line ends.
TEST(Mol2LayoutTest, ASourceWritesWhatTheRecordWrites) {
  const struct {
    const char* label;
    int atoms;
    bool tabs, byName, wide;
    const char* lineEnd;
  } cases[] = {
      {"the main program's, one atom", 1, false, false, false, "\n"},
      {"the main program's, many blocks", 30000, false, false, false, "\n"},
      {"by name, wide, CR LF, many blocks", 30000, false, true, true, "\r\n"},
      {"by name, no atoms", 0, false, true, false, "\n"},
      {"tab separated, CR LF", 300, true, false, false, "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    model::MoleculeData m;
    m.title = c.atoms == 0 ? "" : "listed";
    m.hasCharges = true;
    m.cell.set = c.atoms > 1;
    m.cell.vectors[0] = {12.5, 0, 0};
    m.cell.periodic = {"p", "f", "n"};
    if (c.atoms >= 3) m.backbone = {1, 2, 3};
    ListSource source;
    Mol2Layout layout;
    layout.tabSeparated = c.tabs;
    layout.lineEnd = c.lineEnd;
    layout.leastBackbone = c.byName ? 0 : 2;
    if (c.wide) {
      layout.columns.coordinate = 25;
      layout.columns.coordinateDecimals = 15;
      layout.columns.printfNumbers = true;
    }
    for (int i = 0; i < c.atoms; ++i) {
      model::MoleculeAtom a;
      a.element = i % 4 == 0 ? 7 : 1;
      a.symbol = a.element == 7 ? "N" : "H";
      // Every fifth atom unnamed: the writer names it by its element and number.
      a.atomName = i % 5 == 0 ? "" : a.element == 7 ? "N x" : "H";
      a.x = 0.37 * i;
      a.y = -1.0 / (i + 1);
      a.z = i % 2 ? -0.0 : 2.5;
      a.formalCharge = a.element == 7 ? 1 : 0;
      m.atoms.push_back(a);
      Mol2AtomOut out;
      out.element = a.element;
      out.x = a.x;
      out.y = a.y;
      out.z = a.z;
      out.formalCharge = a.formalCharge;
      out.isotope = i % 7 == 0 ? 15 : -1;
      source.atoms.push_back(out);
      source.names.emplace_back(a.atomName.view());
      layout.types.push_back(a.element == 7 ? "N.4" : "H");
      layout.chargeTexts.push_back(a.element == 7 ? "0.25" : "-0.0625");
      layout.isotopes.push_back(out.isotope);
      if (c.byName) layout.substructureNames.push_back(i % 3 ? "RES B" : "A");
      if (i % 4 != 0) {
        m.bonds.push_back({i - i % 4 + 1, i + 1, 1});
        layout.bondTypes.push_back(i % 2 ? "1" : "am");
        source.bonds.push_back({i - i % 4 + 1, i + 1, {}});
      }
    }
    layout.substructuresByName = c.byName;
    source.header_ = m;
    source.header_.atoms.clear();
    source.header_.bonds.clear();
    source.types = layout.types;
    source.charges = layout.chargeTexts;
    source.substructureNames = layout.substructureNames;
    source.bondTypes = layout.bondTypes;
    const std::string text = mol2Text(m, builtInElementNames(), layout);
    // The source gives its fields itself: the layout's lists are not the source's.
    Mol2Layout shape = layout;
    shape.types.clear();
    shape.chargeTexts.clear();
    shape.isotopes.clear();
    shape.substructureNames.clear();
    shape.bondTypes.clear();
    std::ostringstream stream;
    writeMol2(stream, source, builtInElementNames(), shape);
    EXPECT_TRUE(stream.str() == text) << stream.str().substr(0, 2000) << "\n---\n"
                                      << text.substr(0, 2000);
  }
}

}  // namespace
}  // namespace molfile
