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
#include "model/element_symbols.h"
#include "platform/run_captured.h"
#include "platform/tests/temp_folder.h"

namespace crystal {
namespace {

struct Site {
  int number = 0;
  double x = 0, y = 0, z = 0;
  double occupancy = 1;
};

double wrapped(double v) {
  const double w = v - std::floor(v);
  return w >= 1 ? 0 : w;
}

std::vector<Site> gemmiSites(const std::string& path) {
  const platform::CapturedRun run =
      platform::runCaptured("/usr/bin/python3", {QV_SITES_SCRIPT, path});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::vector<Site> sites;
  std::istringstream in(run.out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("S ", 0) != 0) continue;
    std::istringstream fields(line.substr(2));
    std::string element;
    Site s;
    fields >> element >> s.x >> s.y >> s.z >> s.occupancy;
    s.number = model::SymbolToAtomicNumber(element);
    sites.push_back(s);
  }
  return sites;
}

std::vector<Site> ourSites(const model::TCrystal& crystal) {
  std::vector<Site> sites;
  for (const auto& a : crystal.m_FracSymm) {
    sites.push_back({a.m_number, wrapped(a.m_position.x), wrapped(a.m_position.y),
                     wrapped(a.m_position.z), a.m_occupancy});
  }
  return sites;
}

double periodic(double a, double b) {
  const double d = std::fabs(a - b);
  return std::min(d, 1 - d);
}

void expectSameSites(const std::vector<Site>& ours, std::vector<Site> theirs) {
  ASSERT_EQ(ours.size(), theirs.size());
  for (const Site& s : ours) {
    const auto it = std::find_if(theirs.begin(), theirs.end(), [&](const Site& t) {
      return t.number == s.number && periodic(s.x, t.x) < 1e-4 && periodic(s.y, t.y) < 1e-4 &&
             periodic(s.z, t.z) < 1e-4;
    });
    ASSERT_NE(it, theirs.end()) << "no reference site for " << s.number << " at " << s.x << " "
                                << s.y << " " << s.z;
    EXPECT_NEAR(it->occupancy, s.occupancy, 1e-6);
    theirs.erase(it);
  }
}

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

    for (const auto& [format, file, text] : {std::tuple<const char*, const char*, std::string>{
                                                 "-icif", "p1.cif", MakeCIFText(crystal)},
                                             {"-ixyz", "cell.xyz", xyzText}}) {
      SCOPED_TRACE(file);
      folder.write(file, text);
      const platform::CapturedRun run = platform::runCaptured(
          "/usr/bin/obabel", {format, (folder.path() / file).string(), "-oxyz"});
      ASSERT_EQ(run.exitCode, 0) << run.err;
      std::istringstream out(run.out);
      int count = -1;
      out >> count;
      EXPECT_EQ(count, static_cast<int>(sites.size())) << run.out << run.err;
    }
  }
}

}  // namespace
}  // namespace crystal
