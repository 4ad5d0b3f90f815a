// Reads the fixture CIFs with our reader and maker and with gemmi, and has gemmi and Open
// Babel read the P 1 CIF we write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "crystal/cif_check.h"
#include "crystal/crystal_file.h"
#include "crystal/crystal_maker.h"
#include "crystal/tests/gemmi_sites.h"
#include "model/element_symbols.h"
#include "platform/run_captured.h"
#include "platform/tests/temp_folder.h"

namespace crystal {
namespace {

// Runs the whole path from file to expanded cell. The boundary flag has to be set before Execute,
// which builds the symmetry atoms the tests then read.
model::TCrystal readAndBuild(const std::string& path) {
  const THM table;
  model::TCrystal crystal;
  EXPECT_TRUE(ReadCIF(path, crystal, table));
  crystal.m_bDeleteBoundary = true;
  const TCrystalMaker maker;
  maker.Execute(crystal);
  return crystal;
}

const char* const kFixtures[] = {"nacl.cif",     "si_origin1.cif", "si_origin2.cif", "rutile.cif",
                                 "corundum.cif", "p21c.cif",       "partial.cif"};

// An independent reading of the same files: the sites are computed once by our reader and maker
// and once by gemmi, so a mistake would have to occur in both to go unnoticed.
TEST(CrystalFileReferenceTest, UnitCellSitesMatchGemmi) {
  for (const char* name : kFixtures) {
    SCOPED_TRACE(name);
    const std::string path = std::string(QV_TEST_DATA_DIR) + "/" + name;
    expectSameSites(ourSites(readAndBuild(path)), gemmiSites(path));
  }
}

TEST(CrystalFileReferenceTest, GemmiAndOpenBabelReadTheWrittenFiles) {
  for (const char* name : kFixtures) {
    SCOPED_TRACE(name);
    model::TCrystal crystal = readAndBuild(std::string(QV_TEST_DATA_DIR) + "/" + name);
    // The sites and the XYZ text are taken before DiscardSymmetry, since both describe the
    // expanded cell; the CIF text is made after it.
    const std::vector<Site> sites = ourSites(crystal);
    const std::string xyzText = MakeXYZ(crystal.m_CartSymm);
    crystal.DiscardSymmetry();
    TempFolder folder;
    const std::string written = (folder.path() / "p1.cif").string();
    folder.write("p1.cif", MakeCIFText(crystal));

    std::vector<Site> back = gemmiSites(written);
    for (Site& s : back) s.occupancy = 1;  // the P 1 text carries no occupancies
    std::vector<Site> expected = sites;
    for (Site& s : expected) s.occupancy = 1;
    expectSameSites(expected, back);

    // Each pass names the input format, the file and its text, and has Open Babel convert the file
    // to XYZ, whose first entry is the number of atoms.
    for (const auto& [format, file, text] : {std::tuple<const char*, const char*, std::string>{
                                                 "-icif", "p1.cif", MakeCIFText(crystal)},
                                             {"-ixyz", "cell.xyz", xyzText}}) {
      SCOPED_TRACE(file);
      folder.write(file, text);
      const platform::CapturedRun run = platform::runCaptured(
          "/usr/bin/obabel", {format, (folder.path() / file).string(), "-oxyz"});
      ASSERT_EQ(run.exitCode, 0) << run.err;
      std::istringstream out(run.out);
      // Stays at -1 if the output is empty, which no site count can equal.
      int count = -1;
      out >> count;
      EXPECT_EQ(count, static_cast<int>(sites.size())) << run.out << run.err;
    }
  }
}

}  // namespace
}  // namespace crystal
