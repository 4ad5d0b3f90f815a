// Our Gaussian reading and writing against cclib and Open Babel: they read the fixtures with
// our geometry, orbital energies, charges and frequencies, and the inputs round-trip.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/gaussian/gaussian_log.h"
#include "fileio/molecule_data.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/number_text.h"
#include "platform/run_captured.h"

namespace qm::gaussian {
namespace {

// Our reader's orbital energies are in hartree and cclib's are in eV, so ours are multiplied by
// this before comparing: -0.5 hartree becomes about -13.606 eV.
constexpr double kEvPerHartree = 27.211386;

// What cclib reads, printed one value list a line: "coords", "mulliken", "freq", "mo".
const char* const kCclibScript = R"(
import sys, cclib
d = cclib.io.ccread(sys.argv[1])
print("coords", *[c for atom in d.atomcoords[-1] for c in atom])
if hasattr(d, "atomcharges") and "mulliken" in d.atomcharges:
    print("mulliken", *d.atomcharges["mulliken"])
if hasattr(d, "vibfreqs"):
    print("freq", *d.vibfreqs)
if hasattr(d, "moenergies"):
    print("mo", *d.moenergies[0])
)";

// Expects the caller to have taken the key word off the stream already, so only values are left. A
// line with nothing after its key gives an empty vector, which the size checks in the test then
// compare with our count.
std::vector<double> numbers(std::istringstream& line) {
  std::vector<double> values;
  for (std::string word; line >> word;) values.push_back(model::StrToFloatDot(word));
  return values;
}

class GaussianPeerTest : public fileio::testing::FileioTest {};

TEST_F(GaussianPeerTest, CclibAndOpenBabelReadTheFixturesAsWeDo) {
  for (const char* name :
       {"water_opt.log", "h2co_freq.log", "oh_uhf_td.log", "ch4_oniom_nmr.log"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string(QV_TEST_DATA_DIR) + "/" + name;
    const GaussianLog ours = readGaussianLog(path, 0);
    const platform::CapturedRun cclib =
        platform::runCaptured("/usr/bin/python3", {"-c", kCclibScript, path});
    // An assert here ends the whole test, so the fixtures later in the list are not looked at once
    // one fails.
    ASSERT_EQ(cclib.exitCode, 0) << cclib.err << "(python3-cclib is in scripts/install-deps.sh)";
    std::istringstream out(cclib.out);
    // Only what cclib printed is compared. A log without frequencies has no "freq" line and that
    // branch is not entered; a line with another key is passed over.
    for (std::string text; std::getline(out, text);) {
      std::istringstream line(text);
      std::string key;
      line >> key;
      const std::vector<double> theirs = numbers(line);
      SCOPED_TRACE(key);
      if (key == "coords") {
        // Three numbers an atom, so atom 1 is at 3, 4 and 5. The size has to hold before the loop,
        // which indexes theirs by our atom count.
        ASSERT_EQ(theirs.size(), 3 * ours.atoms.size());
        for (std::size_t i = 0; i < ours.atoms.size(); ++i) {
          EXPECT_NEAR(theirs[3 * i], ours.atoms[i].x, 1e-6);
          EXPECT_NEAR(theirs[3 * i + 1], ours.atoms[i].y, 1e-6);
          EXPECT_NEAR(theirs[3 * i + 2], ours.atoms[i].z, 1e-6);
        }
      } else if (key == "mulliken") {
        ASSERT_EQ(theirs.size(), ours.mulliken.size());
        for (std::size_t i = 0; i < theirs.size(); ++i)
          EXPECT_NEAR(theirs[i], ours.mulliken[i], 1e-6);
      } else if (key == "freq") {
        ASSERT_EQ(static_cast<int>(theirs.size()), ours.vibCount);
        // Our frequencies start at index 1 and cclib's at 0, so theirs[0] is held against freq[1].
        for (std::size_t i = 0; i < theirs.size(); ++i)
          EXPECT_NEAR(theirs[i], ours.freq[i + 1], 1e-4);
      } else if (key == "mo") {
        // The script prints moenergies[0] alone, so for an unrestricted log only the first spin's
        // orbitals are compared. Our energies count from 1 as the frequencies do.
        ASSERT_EQ(static_cast<int>(theirs.size()), ours.nj);
        for (std::size_t i = 0; i < theirs.size(); ++i)
          EXPECT_NEAR(theirs[i], ours.moEnergy[i + 1] * kEvPerHartree, 1e-3);
      }
    }
    const std::string xyz = m_dir.file("ob.xyz");
    const platform::CapturedRun ob =
        platform::runCaptured("/usr/bin/obabel", {"-ig09", path, "-oxyz", "-O", xyz});
    ASSERT_NE(ob.err.find("1 molecule converted"), std::string::npos) << ob.err;
    // Reads the XYZ file back by hand. The count line is required but its value is not used; the
    // atom total is checked against ours below.
    const fileio::MoleculeData m = [&] {
      fileio::LineSource in(xyz);
      std::string line = in.require("the atom count");
      (void)in.require("the title");
      fileio::MoleculeData d;
      while (in.next(line)) {
        const std::vector<std::string> f = fileio::splitFields(line);
        // Skips lines too short for a symbol and three coordinates, such as a blank one at the
        // end. The symbol in f[0] is not kept, as only positions are compared.
        if (f.size() < 4) continue;
        fileio::MoleculeAtom a;
        a.x = in.real(f[1], "x");
        a.y = in.real(f[2], "y");
        a.z = in.real(f[3], "z");
        d.atoms.push_back(a);
      }
      return d;
    }();
    ASSERT_EQ(m.atoms.size(), ours.atoms.size());
    for (std::size_t i = 0; i < m.atoms.size(); ++i) {
      // The bound is wider than for cclib because these coordinates went through the rounded
      // decimals of an XYZ file.
      EXPECT_NEAR(m.atoms[i].x, ours.atoms[i].x, 1e-5);
      EXPECT_NEAR(m.atoms[i].y, ours.atoms[i].y, 1e-5);
      EXPECT_NEAR(m.atoms[i].z, ours.atoms[i].z, 1e-5);
    }
  }
}

TEST_F(GaussianPeerTest, WeReadTheInputOpenBabelWrites) {
  storeWater();
  const fileio::MoleculeData before = fileio::moleculeFromStore();
  std::string xyzText = "3\nwater\n";
  // Whatever is not oxygen is written as H, which is enough for water. The count of 3 in the text
  // above is fixed, so another molecule would need both changed.
  for (const fileio::MoleculeAtom& a : before.atoms)
    xyzText += (a.element == 8 ? "O " : "H ") + model::FloatToStrDot(a.x) + " " +
               model::FloatToStrDot(a.y) + " " + model::FloatToStrDot(a.z) + "\n";
  const std::string xyz = m_dir.write("w.xyz", xyzText);
  const std::string theirs = m_dir.file("ob.gjf");
  const platform::CapturedRun written =
      platform::runCaptured("/usr/bin/obabel", {"-ixyz", xyz, "-ogjf", "-O", theirs});
  ASSERT_NE(written.err.find("1 molecule converted"), std::string::npos) << written.err;
  const GaussianInput g = readGaussianInputFile(theirs);
  expectSameAtoms(g.molecule, before, 1e-4);
  EXPECT_EQ(g.keywords.substr(0, 1), "!") << g.keywords;  // Open Babel's comment line
}

}  // namespace
}  // namespace qm::gaussian
