#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/parse_error.h"
#include "model/read_input.h"
#include "molfile/element_names.h"
#include "molfile/mol2_format.h"
#include "molfile/sybyl_types.h"
#include "molfile/tests/typed_atoms_record.h"

namespace molfile {
namespace {

// A text read with the options, and the refusal it meets (empty: read).
struct ReadCase {
  const char* label;
  std::string text;
  Mol2ReadOptions options;
  const char* message;
};

model::MoleculeData lenientRead(const std::string& text, Mol2AtomFields* fields = nullptr) {
  Mol2ReadOptions options;
  options.lenient = true;
  return readMol2File(model::ReadInput::ofText("in.mol2", text), builtInElementNames(), fields,
                      options);
}

// The lenient reading takes hand-written files as the MD tools always have, yet a bond or an
// attribute naming an atom the file does not hold is refused by file and line, also where the
// atom section ended before its count.
TEST(Mol2ReadingTest, LenientReadingRefusesAtomsTheFileDoesNotHold) {
  const std::string head =
      "@<TRIPOS>MOLECULE\nm\n 3 1\nSMALL\nUSER_CHARGES\n@<TRIPOS>ATOM\n"
      " 1 N1 0 0 0 N.4 1 GLY 0.5 ; charged\n"
      "\n"
      " 2 C1 1.5 0 0 C.3 1 GLY bad\n";
  const struct {
    const char* label;
    std::string rest;
    const char* message;  // empty: read
  } cases[] = {
      {"bond within the atoms read", "@<TRIPOS>BOND\n 1 1 2 1\n", ""},
      {"bond to the counted atom never given", "@<TRIPOS>BOND\n 1 1 3 1\n",
       "in.mol2:11: expected an atom number from 1 to 2, found \"3\""},
      {"attribute of that atom", "@<TRIPOS>UNITY_ATOM_ATTR\n3 1\ncharge 1\n@<TRIPOS>BOND\n",
       "in.mol2:11: expected an atom number from 1 to 2, found \"3\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      Mol2AtomFields fields;
      const model::MoleculeData m = lenientRead(head + c.rest, &fields);
      EXPECT_STREQ(c.message, "");
      ASSERT_EQ(m.atoms.size(), 2u);
      EXPECT_DOUBLE_EQ(m.atoms[0].charge, 0.5);
      EXPECT_DOUBLE_EQ(m.atoms[1].charge, 0.0);
      EXPECT_EQ(fields.types, (std::vector<std::string>{"N.4", "C.3"}));
      EXPECT_EQ(fields.lines, (std::vector<int>{7, 9}));
    } catch (const model::ParseError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// A count line announcing a billion atoms sizes nothing: the file's charge attribute of such
// an atom and its missing atoms are refused by file and line.
TEST(Mol2ReadingTest, AHugeCountSizesNothing) {
  const std::string text =
      "@<TRIPOS>MOLECULE\nm\n 1000000000 0\nSMALL\nUSER_CHARGES\n"
      "@<TRIPOS>UNITY_ATOM_ATTR\n999999999 1\ncharge 1\n@<TRIPOS>ATOM\n 1 N1 0 0 0 N.4\n";
  try {
    (void)readMol2File(model::ReadInput::ofText("in.mol2", text), builtInElementNames());
    FAIL() << "read";
  } catch (const model::ParseError& e) {
    EXPECT_EQ(std::string(e.what()),
              "in.mol2:10: expected an atom line, found the end of the file");
  }
}

// What a tool keeping the file's own texts asks of the record: the molecule and charge type
// lines as they stand (none where a section follows the counts) and each bond's SYBYL type.
TEST(Mol2ReadingTest, KeepsTheTypeLinesAndTheBondTypes) {
  const std::string atoms =
      "@<TRIPOS>ATOM\n1 C 0 0 0 C.3 1 R 0\n2 N 1.4 0 0 N.am 1 R 0\n3 O 2 1 0 O.2 1 R 0\n"
      "@<TRIPOS>BOND\n1 1 2 am\n2 2 3 ar\n";
  const struct {
    const char* label;
    std::string head;
    const char* moleculeType;
    const char* chargeType;
  } cases[] = {
      {"both lines", "@<TRIPOS>MOLECULE\nm\n3 2\nPOLYMER  \nUSER_CHARGES\n\n\n", "POLYMER  ",
       "USER_CHARGES"},
      {"empty lines", "@<TRIPOS>MOLECULE\nm\n3 2\n\n\n", "", ""},
      {"the charge type missing", "@<TRIPOS>MOLECULE\nm\n3 2\nSMALL\n", "SMALL", ""},
      {"neither", "@<TRIPOS>MOLECULE\nm\n3 2\n", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Mol2AtomFields fields;
    const model::MoleculeData m = readMol2File(model::ReadInput::ofText("in.mol2", c.head + atoms),
                                               builtInElementNames(), &fields);
    EXPECT_EQ(m.atoms.size(), 3u);
    EXPECT_EQ(fields.moleculeType, c.moleculeType);
    EXPECT_EQ(fields.chargeType, c.chargeType);
    EXPECT_EQ(fields.bondTypes, (std::vector<std::string>{"am", "ar"}));
    EXPECT_EQ(m.bonds[0].type, 1);
    EXPECT_EQ(m.bonds[1].type, 4);
  }
}

// Each refusal names the line at fault and quotes that line's text: a molecule's second atom or
// bond section (its atoms would pass the count the bonds were checked against), the counts,
// a short cell axis, and what a caller's options bound.
TEST(Mol2ReadingTest, RefusesByTheLineAtFault) {
  const std::string head =
      "@<TRIPOS>MOLECULE\nm\n2 1\nSMALL\nNO_CHARGES\n@<TRIPOS>ATOM\n1 C 0 0 0 C.3\n"
      "2 C 1.5 0 0 C.3\n@<TRIPOS>BOND\n1 1 2 1\n";
  Mol2ReadOptions backbone;
  backbone.leastBackbone = 3;
  Mol2ReadOptions most;
  most.mostCountedAtoms = 1;
  const ReadCase cases[] = {
      {"a second atom section",
       head + "@<TRIPOS>COMMENT\nx\n@<TRIPOS>ATOM\n1 C 0 0 0 C.3\n",
       {},
       "in.mol2:13: expected one @<TRIPOS>ATOM section in a molecule, found a second one"},
      {"a second bond section",
       head + "@<TRIPOS>BOND\n1 1 2 1\n",
       {},
       "in.mol2:11: expected one @<TRIPOS>BOND section in a molecule, found a second one"},
      {"a negative count",
       "@<TRIPOS>MOLECULE\nm\n2 -1\n",
       {},
       "in.mol2:3: expected counts of 0 or more, found \"2 -1\""},
      {"a cell axis of four fields",
       head + "@<TRIPOS>COMMENT\n XJ_BOX\np 0 1 0 0\np 0 0 1\np 0 0 0 1\n",
       {},
       "in.mol2:14: expected boundary, origin and three edge components, found \"p 0 0 1\""},
      {"a cell of tab-separated fields",
       head + "@<TRIPOS>COMMENT\nXJ_BOX\np\t0\t1\t0\t0\nf\t0\t0\t1\t0\nn\t0\t0\t0\t1\n",
       {},
       ""},
      {"a backbone of two", head + "@<TRIPOS>COMMENT\nXJ_BACKBONE 2\n1\n2\n", {}, ""},
      {"a backbone of two, three asked", head + "@<TRIPOS>COMMENT\nXJ_BACKBONE 2\n1\n2\n", backbone,
       "in.mol2:12: expected at least 3 backbone atoms, found 2"},
      {"two atoms, one allowed", head, most,
       "in.mol2:3: the header declares 2 atoms, more than the 1 a run may take"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      const model::MoleculeData m = readMol2File(model::ReadInput::ofText("in.mol2", c.text),
                                                 builtInElementNames(), nullptr, c.options);
      EXPECT_STREQ(c.message, "");
      EXPECT_EQ(m.atoms.size(), 2u);
    } catch (const model::ParseError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// Each spelling of each SYBYL type gives the type's element; the dummy, lone-pair and query
// types (whose letters would read as hydrogen, helium or a dummy's "D") give none, and the atom's
// name decides as for a type outside the table; a name of no element leaves 0.
TEST(Mol2ReadingTest, EachTypeGivesItsElementTheRestLeaveItToTheName) {
  struct Case {
    std::string type, name;
    int element;
  };
  std::vector<Case> cases;
  for (const SybylType& row : sybylTypes())
    for (const std::string& type : sybylTypeNames(row)) {
      cases.push_back({type, "Cl1", row.element == 0 ? 17 : row.element});
      cases.push_back({type, "Q7", row.element});
    }
  // Outside the table the type's letters decide, as force fields' own types and bare element
  // symbols are written; a table type's name may be any element's.
  const Case more[] = {{"c3", "Q7", 6},
                       {"Zn2", "Q7", 30},
                       {"Xx", "Cl1", 17},
                       {"Xx.1", "Q7", 0},
                       {"Du.X", "Br1", 35},
                       {"Het", "He2", 2},
                       {"LP", "LP1", 0},
                       // The Tripos table's own spellings of the query types.
                       {"Any", "O1", 8},
                       {"Hal", "Cl1", 17},
                       {"Het", "N1", 7},
                       {"Hev", "C1", 6},
                       {"Hal", "Q7", 0}};
  cases.insert(cases.end(), std::begin(more), std::end(more));
  std::vector<testing::TypedAtom> atoms;
  for (const Case& c : cases) atoms.push_back({c.type, c.name});
  const std::string text = testing::typedAtomsRecord(atoms);
  Mol2AtomFields fields;
  const model::MoleculeData m =
      readMol2File(model::ReadInput::ofText("in.mol2", text), builtInElementNames(), &fields);
  ASSERT_EQ(m.atoms.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].type + " named " + cases[i].name);
    EXPECT_EQ(m.atoms[i].element, cases[i].element);
    EXPECT_EQ(m.atoms[i].symbol.str(), cases[i].element > 0
                                           ? builtInElementNames().symbol(cases[i].element)
                                           : cases[i].type);
    EXPECT_EQ(fields.types[i], cases[i].type);
  }
}

// A file of many atoms on wide lines, read from disk so that lines cross the reader's blocks,
// reads back as written: with LF and CR LF ends, with a budget of atoms (which sizes the lists
// from the counts) and without, and with every atom line carried on over two lines and comments
// between them.
TEST(Mol2ReadingTest, ManyWideLinesReadBackAsWritten) {
  constexpr int kAtoms = 6000;
  model::MoleculeData m;
  m.title = "wide";
  for (int i = 0; i < kAtoms; ++i) {
    model::MoleculeAtom a;
    a.element = i % 3 == 0 ? 6 : 1;
    a.symbol = a.element == 6 ? "C" : "H";
    a.x = i * 1.25 - 7.0 / 3.0;
    a.y = -i / 7.0;
    a.z = 1e-3 * i;
    a.charge = a.element == 6 ? -0.3 : 0.15;
    m.atoms.push_back(a);
    if (i % 3 != 0) m.bonds.push_back({i - i % 3 + 1, i + 1, 1});
  }
  m.hasCharges = true;
  Mol2Layout layout;
  layout.columns.coordinate = 25;
  layout.columns.coordinateDecimals = 15;
  layout.columns.printfNumbers = true;
  layout.columns.charge = 25;
  const std::string text = mol2Text(m, builtInElementNames(), layout);
  // Each atom line carried on after its name, a comment line before every hundredth.
  std::string carried;
  {
    bool atoms = false;
    int atom = 0;
    std::size_t from = 0;
    while (from < text.size()) {
      const std::size_t end = text.find('\n', from);
      const std::string line = text.substr(from, end - from);
      from = end + 1;
      if (line.rfind("@<TRIPOS>", 0) == 0) atoms = line == "@<TRIPOS>ATOM";
      if (atoms && line.front() != '@') {
        if (atom++ % 100 == 0) carried += "# atom " + std::to_string(atom) + " \\\n";
        // After the atom's number and name: the number's digits and the name stay whole.
        const std::size_t name =
            line.find_first_not_of(' ', line.find(' ', line.find_first_not_of(' ')));
        const std::size_t cut = line.find(' ', name);
        carried += line.substr(0, cut) + " \\\n" + line.substr(cut) + "\n";
      } else {
        carried += line + "\n";
      }
    }
  }
  std::string crlf;
  for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  Mol2ReadOptions budget;
  budget.mostCountedAtoms = kAtoms;
  const std::string path =
      (std::filesystem::path(::testing::TempDir()) / "mol2_many_wide_lines.mol2").string();
  const struct {
    const char* label;
    const std::string& text;
    Mol2ReadOptions options;
    bool lines;  // each atom on a line of its own
  } cases[] = {
      {"LF", text, {}, true},
      {"CR LF", crlf, {}, true},
      {"a budget of atoms", text, budget, true},
      {"carried on, with comments", carried, budget, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::ofstream(path, std::ios::binary) << c.text;
    Mol2AtomFields fields;
    const model::MoleculeData read =
        readMol2File(model::ReadInput(path), builtInElementNames(), &fields, c.options);
    ASSERT_EQ(read.atoms.size(), m.atoms.size());
    ASSERT_EQ(read.bonds, m.bonds);
    for (std::size_t i = 0; i < m.atoms.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(read.atoms[i].element, m.atoms[i].element);
      EXPECT_NEAR(read.atoms[i].x, m.atoms[i].x, 1e-12);
      EXPECT_NEAR(read.atoms[i].y, m.atoms[i].y, 1e-12);
      EXPECT_NEAR(read.atoms[i].z, m.atoms[i].z, 1e-12);
      EXPECT_NEAR(read.atoms[i].charge, m.atoms[i].charge, 1e-6);
      EXPECT_EQ(fields.types[i], m.atoms[i].element == 6 ? "C.3" : "H");
      EXPECT_EQ(fields.substructureNames[i], "MOL1");
      if (c.lines) {
        EXPECT_EQ(fields.lines[i], 8 + static_cast<int>(i));
      }
    }
    EXPECT_EQ(mol2Text(read, builtInElementNames(), layout), text);
  }
  std::filesystem::remove(path);
}

// What a sink is handed, kept as the record and its fields would keep it.
class KeepingSink final : public Mol2Sink {
 public:
  model::MoleculeData atoms;
  Mol2AtomFields fields;
  int starts = 0;
  std::size_t reservedAtoms = 0, reservedBonds = 0;

  void start() override {
    ++starts;
    atoms = {};
    fields = {};
  }
  void reserve(std::size_t atomCount, std::size_t bondCount) override {
    reservedAtoms = atomCount;
    reservedBonds = bondCount;
  }
  void moleculeTypes(const std::string& moleculeType, const std::string& chargeType) override {
    fields.moleculeType = moleculeType;
    fields.chargeType = chargeType;
  }
  void atom(const Mol2AtomLine& line) override {
    model::MoleculeAtom& a = atoms.atoms.emplace_back();
    a.x = line.x;
    a.y = line.y;
    a.z = line.z;
    a.charge = line.charge;
    fields.names.emplace_back(line.name);
    fields.types.emplace_back(line.type);
    fields.substructureIds.emplace_back(line.substructureId);
    fields.substructureNames.emplace_back(line.substructureName);
    fields.lines.push_back(line.line);
  }
  void bond(const model::MoleculeBond& bond, std::string_view text) override {
    atoms.bonds.push_back(bond);
    fields.bondTypes.emplace_back(text);
  }
};

// A caller's sink is handed, record by record, what the suite's record holds of the same file:
// each atom's line, coordinates, charge and texts, each bond and its type text, the type lines,
// the header's title, charges, cell and backbone; the same refusals at the same lines; a start
// for each record and none at the end of the file.
TEST(Mol2ReadingTest, ASinkIsHandedWhatTheRecordHolds) {
  const std::string first =
      "# written by hand\n@<TRIPOS>MOLECULE\nfirst one\n 3 2 1\nSMALL\nUSER_CHARGES\n"
      "@<TRIPOS>ATOM\n1 N1 0 0 0 N.4 1 GLY1 0.5\n# a comment\n2 CA 1.5 0 0 C.3 1 \\\n GLY1 "
      "-0.25\n\n"
      "3 Du -1 2 3.5 Du\n@<TRIPOS>BOND\n1 1 2 1\n2 2 3 ar\n"
      "@<TRIPOS>SUBSTRUCTURE\n1 GLY1 1 RESIDUE 1 A GLY\n"
      "@<TRIPOS>UNITY_ATOM_ATTR\n1 1\ncharge 1\n"
      "@<TRIPOS>COMMENT\n XJ_BOX\np 0 20 0 0\nf 1 0 20 0\nn 2 0 0 30\n XJ_BACKBONE 3\n3\n1\n2\n"
      "XJ_CHAIN_ENDS 1\n3\n";
  const std::string second =
      "@MOLECULE\nsecond\n2 1\nSMALL\nNO_CHARGES\n@ATOM\n1 O 0 0 0 O.3 1 HOH 0.4\n"
      "2 H 1 0 0 H 1 HOH -0.4\n@BOND\n1 1 2 un\n";
  const std::string lenientText =
      "@<TRIPOS>ATOM\n 1 N1 0 0 0 N.4 1 GLY 0.5 ; charged\n 2 C1 1.5 0 0 C.3 1 GLY bad\n"
      "@<TRIPOS>BOND\n 1 1 2 1\n";
  Mol2ReadOptions lenient;
  lenient.lenient = true;
  Mol2ReadOptions noCharges;
  noCharges.noChargesIgnoresColumn = true;
  noCharges.unknownBondType = 1;
  Mol2ReadOptions budget;
  budget.mostCountedAtoms = 10;
  Mol2ReadOptions most;
  most.mostAtoms = 1;
  Mol2ReadOptions strict;
  strict.refuseOtherBondTypes = true;
  strict.leastBackbone = 4;
  const ReadCase cases[] = {
      {"two records", first + second, {}, ""},
      {"no charges read under NO_CHARGES", first + second, noCharges, ""},
      {"a budget of atoms", first + second, budget, ""},
      {"sections without a record, leniently", lenientText, lenient, ""},
      {"stopped past the most atoms", first, most, ""},
      {"a backbone shorter than the door asks", first + second, strict,
       "in.mol2:27: expected at least 4 backbone atoms, found 3"},
      {"a bond type the door refuses",
       second + "@MOLECULE\nt\n2 1\n\n\n@ATOM\n1 C 0 0 0 C.3\n2 C 1 0 0 C.3\n@BOND\n1 1 2 xx\n",
       strict, "in.mol2:20: expected a bond type (1, 2, 3, am, ar, du, un or nc), found \"xx\""},
      {"a bond to a missing atom",
       second + "@MOLECULE\nt\n1 1\n\n\n@ATOM\n1 C 0 0 0 C.3\n@BOND\n1 1 2 1\n",
       {},
       "in.mol2:19: expected an atom number from 1 to 1, found \"2\""},
      {"a second atom section",
       second + "@ATOM\n1 C 0 0 0 C.3\n",
       {},
       "in.mol2:11: expected one @ATOM section in a molecule, found a second one"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::pair<model::MoleculeData, Mol2AtomFields>> records;
    std::string recordFault, sinkFault;
    try {
      LineSource in(model::ReadInput::ofText("in.mol2", c.text));
      model::MoleculeData m;
      Mol2AtomFields fields;
      while (readMol2Record(in, m, builtInElementNames(), &fields, c.options))
        records.emplace_back(m, fields);
    } catch (const model::ParseError& e) {
      recordFault = e.what();
    }
    KeepingSink sink;
    std::size_t taken = 0;
    try {
      LineSource in(model::ReadInput::ofText("in.mol2", c.text));
      model::MoleculeData header;
      for (; readMol2Record(in, header, sink, c.options); ++taken) {
        ASSERT_LT(taken, records.size());
        const auto& [m, fields] = records[taken];
        EXPECT_EQ(sink.starts, static_cast<int>(taken) + 1);
        EXPECT_EQ(header.title, m.title);
        EXPECT_EQ(header.hasCharges, m.hasCharges);
        EXPECT_EQ(header.cell, m.cell);
        EXPECT_EQ(header.backbone, m.backbone);
        EXPECT_EQ(header.hasBackbone, m.hasBackbone);
        EXPECT_TRUE(header.atoms.empty());
        EXPECT_TRUE(header.bonds.empty());
        ASSERT_EQ(sink.atoms.atoms.size(), m.atoms.size());
        for (std::size_t i = 0; i < m.atoms.size(); ++i) {
          SCOPED_TRACE(i);
          EXPECT_EQ(sink.atoms.atoms[i].x, m.atoms[i].x);
          EXPECT_EQ(sink.atoms.atoms[i].y, m.atoms[i].y);
          EXPECT_EQ(sink.atoms.atoms[i].z, m.atoms[i].z);
          EXPECT_EQ(sink.atoms.atoms[i].charge, m.atoms[i].charge);
        }
        EXPECT_EQ(sink.atoms.bonds, m.bonds);
        for (const auto& [handed, kept] :
             {std::pair{&sink.fields.names, &fields.names},
              {&sink.fields.types, &fields.types},
              {&sink.fields.substructureIds, &fields.substructureIds},
              {&sink.fields.substructureNames, &fields.substructureNames},
              {&sink.fields.bondTypes, &fields.bondTypes}})
          EXPECT_EQ(*handed, *kept);
        EXPECT_EQ(sink.fields.lines, fields.lines);
        EXPECT_EQ(sink.fields.moleculeType, fields.moleculeType);
        EXPECT_EQ(sink.fields.chargeType, fields.chargeType);
        const bool budgeted = c.options.mostCountedAtoms > 0;
        EXPECT_EQ(sink.reservedAtoms, budgeted ? m.atoms.size() : 0u);
        EXPECT_EQ(sink.reservedBonds, budgeted ? m.bonds.size() : 0u);
        sink.reservedAtoms = sink.reservedBonds = 0;
      }
    } catch (const model::ParseError& e) {
      sinkFault = e.what();
    }
    EXPECT_EQ(taken, records.size());
    EXPECT_EQ(sink.starts, static_cast<int>(records.size()) + (c.message[0] != 0 ? 1 : 0));
    EXPECT_EQ(recordFault, c.message);
    EXPECT_EQ(sinkFault, c.message);
  }
}

}  // namespace
}  // namespace molfile
