#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "fileio/format_registry.h"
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
