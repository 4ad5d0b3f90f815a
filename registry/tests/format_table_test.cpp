#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "fileio/format_registry.h"
#include "fileio/forms/main_molecule_io.h"
#include "model/md_cell.h"
#include "model/molecule_store.h"
#include "model/store_cell.h"
#include "model/store_geometry.h"
#include "model/tests/store_fixture.h"
#include "model/tests/temp_dir.h"
#include "molfile/format_list.h"
#include "registry/forms/output_commits.h"
#include "registry/registry.h"

namespace registry {
namespace {

// Every extension the central reader and writer take, with the row that must take it and
// whether its routines are built today (reader, writer: of the main molecule, or of a molecule
// given). The engine inputs', the GROMACS structure's, the MDL mol and the scene files' writers
// of the main molecule are the window's (registry::installOutputCommits), checked below.
struct ExtensionCase {
  const char* extension;
  const char* rowId;
  bool reads;
  bool writes;
};
const ExtensionCase kExtensions[] = {
    {"arc", "mopac-archive", true, false},
    {"dat", "mopac-input", true, false},
    {"mop", "mopac-input", true, false},
    {"mgf", "mopac-graphics", true, false},
    {"cnd", "cndos-input", true, false},
    {"lst", "cndos-listing", true, false},
    {"in", "qchem-input", true, false},
    {"nw", "nwchem-input", true, false},
    {"gjf", "gaussian-input", true, false},
    {"com", "gaussian-input", true, false},
    {"inp", "gamess-input", true, false},
    {"gms", "gamess-input", true, false},
    {"out", "engine-output", true, false},
    {"log", "engine-output", true, false},
    {"pun", "engine-output", true, false},
    {"fch", "gaussian-fchk", true, false},
    {"gro", "gromacs", true, false},
    {"data", "lammps-data", true, false},
    {"cfg", "ferrunel", true, true},
    {"frg", "ferrunel", true, true},
    {"oms", "mosf-output", true, false},
    {"mut", "mosf-output", true, false},
    {"pdb", "pdb", true, true},
    {"ent", "pdb", true, true},
    {"mol2", "mol2", true, true},
    {"xjo", "mol2", true, true},
    {"zpq", "mol2", true, true},
    {"cif", "cif", true, false},
    {"xyz", "xyz", true, true},
    {"pwin", "qe-input", true, false},
    {"pwout", "qe-output", true, false},
    {"cub", "cube", true, false},
    {"xjy", "parts", true, false},
    {"mol", "mdl-mol", true, false},
    {"sdf", "mdl-mol", true, false},
    {"mdl", "mdl-mol", true, false},
    {"gld", "scene", true, false},
    {"mld", "scene", true, false},
    {"p2n", "p2n", true, false},
    {"mos", "mosf-input", true, false},
    {"trj", "gamess-md", true, false},
    // Engine results by their first three characters, and the case of the name.
    {"log-ab", "engine-output", true, false},
    {"out-a", "engine-output", true, false},
    {"cube", "cube", true, false},
    {"MOL2", "mol2", true, true},
};

TEST(FormatTableTest, EveryExtensionResolvesToItsOneRow) {
  const fileio::FormatRegistry table = formatTable();
  std::set<std::string> used;
  for (const ExtensionCase& c : kExtensions) {
    SCOPED_TRACE(c.extension);
    const fileio::FormatRow* row = table.find(c.extension);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->id, c.rowId);
    EXPECT_EQ(static_cast<bool>(row->read), c.reads);
    EXPECT_EQ(row->write || row->writeMolecule, c.writes);
    // A built routine is one the format can have.
    EXPECT_TRUE(row->capabilities.read || !row->read);
    EXPECT_TRUE(row->capabilities.write || !row->write);
    used.insert(row->id);
  }
  // No row without an extension of the list: a row nobody reaches is a second list.
  for (const fileio::FormatRow& row : table.rows()) EXPECT_TRUE(used.count(row.id)) << row.id;
  // Images and the settings files have writers and readers of their own.
  // Formats nothing in the suite describes are not offered at all.
  for (const char* other : {"bmp", "jpg", "xjx", "vrm", "txt", "car", "bgf", "txy"})
    EXPECT_EQ(table.find(other), nullptr);
}

// The rows whose writer the window's side installs write once the window has installed it, as
// Save As finds them: every row that can be written then has its writer.
TEST(FormatTableTest, TheWindowsWritersAreInstalledWithItsCommits) {
  registry::installRegistry();
  registry::installOutputCommits();
  for (const fileio::FormatRow& row : fileio::Formats().rows()) {
    SCOPED_TRACE(row.id);
    EXPECT_EQ(static_cast<bool>(row.write), row.capabilities.write);
  }
}

TEST(FormatTableTest, RejectsDoubledRowsAndUnknownIds) {
  const auto row = [](const char* id, std::vector<std::string> extensions) {
    fileio::FormatRow r;
    r.id = id;
    r.displayName = id;
    r.extensions = std::move(extensions);
    return r;
  };
  const struct {
    const char* label;
    std::vector<fileio::FormatRow> rows;
  } cases[] = {
      {"doubled extension", {row("a", {"abc"}), row("b", {"x", "ABC"})}},
      // "log2" is compared as "log".
      {"doubled engine extension", {row("a", {"log"}), row("b", {"log2"})}},
      {"doubled id", {row("a", {"x"}), row("a", {"y"})}},
      {"no extension", {row("a", {})}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_THROW(fileio::FormatRegistry{c.rows}, std::logic_error);
  }
  EXPECT_THROW((void)formatTable().row("no-such-format"), std::out_of_range);
  EXPECT_EQ(formatTable().row("xyz").displayName, "XYZ");
}

// The table's rows are the suite's list's formats the main program takes, in the list's order,
// each with the list's extensions and capabilities; the routines are attached by id.
TEST(FormatTableTest, TakesEveryRowOfTheSuitesListInItsOrder) {
  const fileio::FormatRegistry table = formatTable();
  std::vector<std::string> expected, found;
  for (const molfile::FormatFacts& facts : molfile::formatList())
    if (facts.window.any()) expected.emplace_back(facts.id);
  for (const fileio::FormatRow& row : table.rows()) {
    found.push_back(row.id);
    SCOPED_TRACE(row.id);
    const molfile::FormatFacts& facts = molfile::formatFacts(row.id);
    EXPECT_EQ(row.displayName, facts.shown);
    EXPECT_EQ(row.extensions, molfile::extensionsFor(facts, molfile::Program::window));
    EXPECT_EQ(row.capabilities.read, facts.window.read);
    EXPECT_EQ(row.capabilities.write, facts.window.write);
    EXPECT_EQ(row.capabilities.buildsBonds, facts.holds.buildsBonds);
    EXPECT_EQ(row.capabilities.holdsChains, facts.holds.holdsChains);
    EXPECT_EQ(row.open.masks, facts.openMasks);
    EXPECT_TRUE(row.read) << "every format the main program lists is read by it";
  }
  EXPECT_EQ(found, expected);
  EXPECT_THROW((void)fileio::listedRow("smiles"), std::logic_error);
  EXPECT_THROW((void)fileio::listedRow("no-such-format"), std::out_of_range);
}

TEST(FormatTableTest, BuildsTheDialogFiltersFromTheRows) {
  const fileio::FormatRegistry table = formatTable();
  const std::string open = table.openFilter();
  EXPECT_EQ(open.rfind("*.*|*.*|MOPAC(*.dat,*.mop)|*.dat;*.mop|GAMESS(*.inp,*.gms)|", 0), 0u);
  EXPECT_NE(open.find("|mol(*.mol,*.sdf,*.mdl)|*.sdf*;*.mdl;*.mol|"), std::string::npos);
  EXPECT_NE(open.find("|QE output(*.pwout)|*.pwout|All(*.*)|*.*"), std::string::npos);
  // The Open dialog's 25 lines: shown text and masks each.
  EXPECT_EQ(std::count(open.begin(), open.end(), '|'), 2 * 25 - 1);
  // The engine inputs are offered once the window has installed their writers of the main
  // molecule, as the Save As dialog finds them.
  EXPECT_EQ(table.saveFilter().find("MOPAC input"), std::string::npos);
  registry::installRegistry();
  registry::installOutputCommits();
  const std::string save = fileio::Formats().saveFilter();
  EXPECT_EQ(save.rfind("MOPAC input(*.dat,*.mop)|*.dat;*.mop|", 0), 0u);
  EXPECT_NE(save.find("|MOL2(*.mol2,*.xjo,*.zpq)|*.mol2;*.xjo;*.zpq"), std::string::npos);
  // Formats without a writer are not offered.
  EXPECT_EQ(save.find("CIF"), std::string::npos);
  EXPECT_EQ(save.find("parts"), std::string::npos);
}

}  // namespace
}  // namespace registry

namespace registry {
namespace {

// Every coordinate the main molecule shows, and the cell drawn with it, compared to the bit.
std::vector<double> shownCoordinates() {
  const model::MoleculeStore& s = model::Store();
  std::vector<double> all;
  for (int i = 1; i <= s.AtomCount; ++i)
    all.insert(all.end(), {s.AtomX[i], s.AtomY[i], s.AtomZ[i]});
  for (int i = 0; i < 4; ++i)
    all.insert(all.end(), {s.ViewFrameX[i], s.ViewFrameY[i], s.ViewFrameZ[i]});
  for (const auto& plane : model::CellCorner)
    for (const auto& row : plane)
      for (const model::TVector3& corner : row)
        all.insert(all.end(), {corner.x, corner.y, corner.z});
  return all;
}

class RefusedSaveAsTest : public model::testing::StoreTest {
 protected:
  void TearDown() override {
    model::MDCellSet = false;
    StoreTest::TearDown();
  }
};

// Save As by every row's writer of the main molecule, refused (a folder that is not there) and
// written, whatever the writer does for the file's sake before it writes (the frame the file
// is in, the molecules numbered): the molecule shown, turned in the view and in a periodic
// cell with atom 1 off its anchor, keeps every coordinate to the bit.
TEST_F(RefusedSaveAsTest, ASaveAsRefusedOrWrittenLeavesEveryCoordinateAsItWas) {
  registry::installRegistry();
  registry::installOutputCommits();
  for (double x : {0.0, 3.1}) {
    const int o = model::addAtom("O", 8, x, 0.25, 0.5);
    model::addBond(o, model::addAtom("H", 1, x + 0.757, 0.836, 0.5), 1);
    model::addBond(o, model::addAtom("H", 1, x - 0.757, 0.836, 0.5), 1);
  }
  model::addAtom("Cl", 17, 7.5, 1, 1);
  model::MDCellSet = true;
  model::MDCellOrigin = {-2.5, -3.0, -4.5};
  model::MDCellVectors = {{{12.5, 0, 0}, {0, 11.25, 0}, {0, 0, 10.125}}};
  model::MDCellPeriodic = {"p", "p", "p"};
  model::MakeCellCorners();
  model::MoleculeStore& s = model::Store();
  s.Atom1AnchorX = s.AtomX[1] + 0.3;
  s.Atom1AnchorY = s.AtomY[1];
  s.Atom1AnchorZ = s.AtomZ[1];
  // The view turned as the user turns it.
  model::RotateAtoms(23.7, -41.3, 67.9);
  std::vector<double> before = shownCoordinates();
  const model::testing::TempDir dir;
  int refused = 0, written = 0;
  for (const fileio::FormatRow& row : fileio::Formats().rows()) {
    if (!row.write) continue;
    for (const std::string& extension : row.extensions) {
      SCOPED_TRACE(row.id + " ." + extension);
      EXPECT_THROW(fileio::saveMolecule(dir.file("missing/saved." + extension)), std::exception);
      // Each row is judged on its own: one that changed the molecule does not fail the rest.
      if (const std::vector<double> now = shownCoordinates(); now != before) {
        ADD_FAILURE() << "the refused Save As changed the molecule's coordinates";
        before = now;
      }
      ++refused;
      // The engine inputs without a keyword head are refused here too; the others write.
      const std::string path = dir.file("saved_" + row.id + "." + extension);
      try {
        fileio::saveMolecule(path);
      } catch (const std::exception&) {
      }
      written += std::filesystem::exists(path) ? 1 : 0;
      if (const std::vector<double> now = shownCoordinates(); now != before) {
        ADD_FAILURE() << "the written Save As changed the molecule's coordinates";
        before = now;
      }
    }
  }
  EXPECT_GT(refused, 10);
  EXPECT_GT(written, 10);
}

}  // namespace
}  // namespace registry
