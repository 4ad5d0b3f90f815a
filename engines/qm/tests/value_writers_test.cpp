// The engines' writers called with a molecule built here and settings given as values: no
// store, no keyword text, no window. What the main window's doors write for the same molecule
// is the same file, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engines/qm/cndos/cndos_input.h"
#include "engines/qm/cndos/forms/cndos_input_door.h"
#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/forms/store_inputs.h"
#include "engines/qm/gamess/forms/gamess_input_door.h"
#include "engines/qm/gamess/gamess_input_writer.h"
#include "fileio/format_registry.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/tests/molecule_values.h"

namespace qm {
namespace {

using fileio::MoleculeData;
using model::testing::TempDir;

using ValueWriter =
    std::function<void(const MoleculeData&, const QmInputSettings&, const std::string&)>;

// The engines whose settings are a record of their own get the head and tail from `s`.
void cndosWriter(const MoleculeData& m, const QmInputSettings& s, const std::string& path) {
  cndos::writeCndosInput(m, cndos::CndosInputSettings{s.head}, path);
}
void gamessCartesianWriter(const MoleculeData& m, const QmInputSettings& s,
                           const std::string& path) {
  gamess::writeGamessInput(m, gamess::GamessInputSettings{s.head, s.tail, false}, path);
}

// A water radical cation: the charge and multiplicity must come from the molecule itself.
MoleculeData builtCation() {
  MoleculeData m;
  m.title = "water cation";
  m.charge = 1;
  m.multiplicity = 2;
  m.atoms = model::testing::moleculeOf(
                {{"O", 8, 0, 0, 0}, {"H", 1, 0.9572, 0, 0}, {"H", 1, -0.24, 0.9266, 0}})
                .atoms;
  return m;
}

// A Z-matrix of the three atoms, with references of the caller's choice.
std::vector<ZmatrixRow> builtZmatrix() {
  return {{0, 0, 0, 0, 0, 0}, {1, 0, 0, 0.9572, 0, 0}, {1, 2, 0, 0.9572, 104.52, 0}};
}

struct WriterCase {
  const char* engine;
  const char* file;
  const char* head;
  ValueWriter write;
  bool zmatrix;          // the writer has a Z-matrix form
  const char* expected;  // a part of the Cartesian input that only the molecule can give
  std::function<void(const std::string&, int)> door;  // the main window's door
};

const std::vector<WriterCase>& writerCases() {
  static const std::vector<WriterCase> cases = {
      {"gaussian", "a.gjf", "# UHF/STO-3G\r\n", writeGaussianInput, true,
       "\r\nwater cation\r\n\r\n1 2\r\n O      0.00000000",
       [](const std::string& p, int flag) { SaveGJF(p, flag); }},
      {"nwchem", "b.nw", "basis\r\n * library sto-3g\r\nend\r\ntask scf energy\r\n",
       writeNwchemInput, false, "scf\r\n  DOUBLET\r\n  rohf\r\nend\r\ncharge 1\r\ngeometry",
       [](const std::string& p, int) { SaveGJF(p, 1); }},
      {"q-chem", "c.in", "$rem\r\n method hf\r\n basis sto-3g\r\n$end\r\n", writeQchemInput, false,
       "$molecule\r\n1 2\r\n O ", [](const std::string& p, int) { SaveGJF(p, 1); }},
      {"gamess", "d.inp", " $CONTRL SCFTYP=UHF ICHARG=1 MULT=2 COORD=ZMTMPC $END\r\n",
       writeGamessZmatrixInput, true, "water cation\r\n",
       [](const std::string& p, int flag) { SaveMOP(p, "inp", flag); }},
      {"mopac", "e.mop", "PM7 1SCF\r\n", writeMopacInput, true, "PM7 1SCF CHARGE=1\r\n",
       [](const std::string& p, int flag) { SaveMOP(p, "mop", flag); }},
      {"mosf", "f.mos", "MOSF keywords\r\n", writeMosfInput, true,
       "MOSF keywords\r\nwater cation\r\n",
       [](const std::string& p, int flag) { SaveMOP(p, "mos", flag); }},
      {"cndos", "g.cnd", " t\r\nCNDO DOUBLET SP\r\n    3    2   0.585   0.3\r\n   9  1  60  1",
       cndosWriter, false, " water cation\r\nCNDO DOUBLET SP\r\n    3    2   0.585   0.3\r\n  3  1",
       [](const std::string& p, int) { cndos::WriteCNDOSInput(p); }},
      {"gamess Cartesian", "h.inp", " $CONTRL SCFTYP=UHF ICHARG=1 MULT=2 COORD=ZMTMPC $END\r\n",
       gamessCartesianWriter, false, "COORD=CART $END\r\n",
       [](const std::string& p, int) { gamess::WriteGamessInput(p); }},
  };
  return cases;
}

class ValueWritersTest : public fileio::testing::FileioTest {};

TEST_F(ValueWritersTest, WritersTakeTheMoleculeBuiltHereAndLeaveTheStoreAlone) {
  const MoleculeData m = builtCation();
  // The main window's texts, which none of the writers may read or change.
  KeywordText = "# the window's keyword text";
  TailText = "the window's tail";
  for (const WriterCase& c : writerCases()) {
    SCOPED_TRACE(c.engine);
    QmInputSettings s;
    s.head = c.head;
    s.tail = "! after the molecule\r\n";
    const std::string path = m_dir.file(c.file);
    c.write(m, s, path);
    const std::string text = TempDir::read(path);
    EXPECT_NE(text.find(c.expected), std::string::npos) << text;
    // The tail is written after the molecule by the engines that take one.
    if (std::string(c.engine) != "mopac" && std::string(c.engine) != "mosf" &&
        std::string(c.engine) != "cndos") {
      EXPECT_NE(text.find("! after the molecule\r\n"), std::string::npos) << text;
    }
    // The registry's reader of the format gives the atoms back.
    const fileio::FormatRow* row = fileio::Formats().find(model::GetExtension(path));
    ASSERT_NE(row, nullptr);
    if (std::string(c.engine).rfind("gamess", 0) != 0) {
      expectSameAtoms(row->read(path).molecule, m, 1e-6);
    }
    if (c.zmatrix) {
      s.cartesian = false;
      // The Z-matrix form without a row for every atom is refused before a file is written.
      const std::string refused = m_dir.file(std::string("short_") + c.file);
      s.zmatrix = {builtZmatrix()[0]};
      EXPECT_THROW(c.write(m, s, refused), std::invalid_argument);
      EXPECT_FALSE(std::filesystem::exists(refused));
      s.zmatrix = builtZmatrix();
      c.write(m, s, path);
      EXPECT_NE(TempDir::read(path).find("104.52000000"), std::string::npos);
    }
  }
  EXPECT_EQ(model::Store().AtomCount, 0);
  EXPECT_EQ(KeywordText, "# the window's keyword text");
  EXPECT_EQ(TailText, "the window's tail");
}

TEST_F(ValueWritersTest, TheWindowsDoorsWriteWhatTheWriterWrites) {
  const MoleculeData m = builtCation();
  fileio::storeMolecule(m);
  TailText = "! tail\r\n";
  for (const WriterCase& c : writerCases()) {
    for (int flag : {1, 0}) {
      if (flag == 0 && !c.zmatrix) continue;
      SCOPED_TRACE(std::string(c.engine) + (flag == 1 ? " Cartesian" : " Z-matrix"));
      KeywordText = c.head;
      const std::string door = m_dir.file(std::string("door_") + c.file);
      c.door(door, flag);
      QmInputSettings s;
      s.head = c.head;
      s.tail = TailText;
      s.cartesian = flag == 1;
      if (!s.cartesian) s.zmatrix = storeZmatrix();
      const std::string value = m_dir.file(std::string("value_") + c.file);
      c.write(fileio::moleculeFromStore(), s, value);
      EXPECT_EQ(TempDir::read(door), TempDir::read(value));
    }
  }
}

}  // namespace
}  // namespace qm
