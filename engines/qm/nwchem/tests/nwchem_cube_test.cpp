/*
 * Checks making a cube file with NWChem at two levels. The first tests compare the text that
 * cubeInput and cubeBatchLines return and run no program. The fixture's tests run MakeNWChemCube
 * as a whole in a temporary folder, with shell scripts standing in for NWChem and for the program
 * that reads the cube, so what a job did is judged by the files it leaves. The fixture changes two
 * process-wide settings, the program folder and the batch interpreter, and puts both back after
 * each test.
 */
#include "engines/qm/nwchem/nwchem_cube.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fileio/tests/fileio_fixture.h"
#include "fileio/text_fields.h"
#include "model/process_globals.h"
#include "platform/batch_name.h"
#include "platform/process.h"

namespace qm::nwchem {
namespace {

namespace fs = std::filesystem;
using model::testing::TempDir;

fileio::MoleculeAtom atom(const char* symbol, double x, double y, double z) {
  fileio::MoleculeAtom a;
  a.symbol = symbol;
  a.x = x;
  a.y = y;
  a.z = z;
  return a;
}

// Of the four atoms only O and H reach the GEOMETRY block: the symbols "X" and "z" are no
// elements, and the expected text goes straight from H to END. Searching backwards from position 0
// makes the comparison a "starts with" check.
TEST(NWChemCubeInputTest, SettingsChooseTheDplotLines) {
  const std::vector<fileio::MoleculeAtom> atoms = {atom("O", 0, 0, 0.1173),
                                                   atom("H", -0.7572, 0, -0.4692),
                                                   atom("X", 0, 0, 1), atom("z", 0, 0, 2)};
  CubeSettings density;
  density.kind = "Density";
  density.points = 21;
  const std::string d = cubeInput(atoms, density, "STO-3G", "water");
  EXPECT_EQ(
      d.rfind(
          "START\r\n\r\nBASIS\r\n  * library STO-3G\r\nEND\r\n\r\nGEOMETRY units "
          "angstroms nocenter noautosym noautoz\r\n  O  0.000000000  0.000000000  0.117300000 \r\n"
          "  H  -0.757200000 0.000000000  -0.469200000\r\nEND\r\n\r\nDPLOT\r\n"
          "  GAUSSIAN\r\n  LIMITXYZ units bohr\r\n",
          0),
      0u)
      << d;
  EXPECT_NE(d.find("  SPIN total\r\n  OUTPUT quorva_temp.cube\r\n  VECTORS water.movecs\r\nEND\r\n"
                   "TASK dplot\r\n"),
            std::string::npos);
  // A density sums over the orbitals, so its DPLOT block names none.
  EXPECT_EQ(d.find("ORBITALS"), std::string::npos);
  CubeSettings beta;
  beta.alpha = false;
  beta.orbital = 5;
  const std::string b = cubeInput(atoms, beta, "OTHERS", "water");
  // The basis name is passed on as given, even when it is no library set.
  EXPECT_NE(b.find("  * library OTHERS\r\n"), std::string::npos);
  EXPECT_NE(b.find("  SPIN beta\r\n  ORBITALS view; 1; 5\r\n"), std::string::npos);
  // A pure basis is built pure again, as its vectors were made; a name with a blank is quoted.
  const std::string e = cubeInput(atoms, beta, "LANL2DZ ECP", "water", true);
  EXPECT_NE(e.find("BASIS spherical\r\n  * library \"LANL2DZ ECP\"\r\nEND\r\n"), std::string::npos)
      << e;
  // The box: margin 0.5 Å around the atoms, the longest edge (z here) in points - 1 steps.
  std::vector<std::vector<std::string>> limits;
  // The heading with its CR LF is 21 characters long, so the first row starts right behind it.
  // Each step then moves past the next line end, until the rows for x, y and z are read.
  for (std::size_t at = d.find("LIMITXYZ units bohr\r\n") + 21; limits.size() < 3;
       at = d.find("\r\n", at) + 2)
    limits.push_back(fileio::splitFields(d.substr(at, d.find("\r\n", at) - at)));
  // The coordinates are in Å and the limits in bohr: (-0.7572 - 0.5) / 0.529177 is about -2.3758.
  EXPECT_NEAR(std::stod(limits[0][0]), (-0.7572 - 0.5) / 0.529177, 1e-4);
  EXPECT_NEAR(std::stod(limits[2][0]), (-0.4692 - 0.5) / 0.529177, 1e-4);
  // 21 points make 20 steps. O and H alone would make x the longest edge, 0.7572 against 0.5865
  // before the margin, so z is longest only because the box also counts atoms that GEOMETRY leaves
  // out.
  EXPECT_EQ(limits[2][2], "20");
}

// A basis set that leaves the cores to the core-potential file it names gives each atom the
// library has a potential for an ECP line, by the tag the geometry gives it, once; an
// all-electron set none.
TEST(NWChemCubeInputTest, AtomsOfACorePotentialGetTheirEcpLines) {
  TempDir library;
  // The file name is in lower case while the test asks for "def2-SVP", so the lookup must not
  // depend on the case of the set's name.
  library.write("def2-svp",
                "basis \"Ag_def2-SVP\" SPHERICAL\nAg    S\n  1.0  1.0\nend\n"
                "ASSOCIATED_ECP \"def2-ecp\"\n");
  // The ECP lines expected below spell the name as these headings do, "Def2-ECP" without the
  // element prefix, and not as the ASSOCIATED_ECP line does. The note after "nelec 28" must not
  // disturb the reading.
  library.write("def2-ecp",
                "ecp \"Ag_Def2-ECP\"\nAg nelec 28\nAg ul\n2 1.0 0.0\nend\n"
                "ecp \"I_Def2-ECP\"\nI nelec 28 # the 4d shell in\nI ul\n2 1.0 0.0\n"
                "end\n");
  library.write("sto-3g", "basis \"H_STO-3G\"\nH    S\n  1.0  1.0\nend\n");
  const std::vector<fileio::MoleculeAtom> atoms = {atom("Ag", 0, 0, 0), atom("H", 0, 0, 1.6),
                                                   atom("Ag", 0, 0, 3), atom("I", 0, 2, 0),
                                                   atom("X", 1, 1, 1)};
  CubeSettings density;
  density.kind = "Density";
  const std::string d = cubeInput(atoms, density, "def2-SVP", "agh", true, library.path().string());
  EXPECT_NE(d.find("BASIS spherical\r\n  * library def2-SVP\r\nEND\r\n\r\nECP\r\n"
                   "  Ag library Def2-ECP\r\n  I library Def2-ECP\r\nEND\r\n\r\nGEOMETRY"),
            std::string::npos)
      << d;
  EXPECT_EQ(d.find("ECP", d.find("GEOMETRY")), std::string::npos) << d;
  const std::string h = cubeInput(atoms, density, "STO-3G", "agh", false, library.path().string());
  EXPECT_EQ(h.find("ECP"), std::string::npos) << h;
}

TEST(NWChemCubeInputTest, BatchLines) {
  const std::vector<std::string> lines = cubeBatchLines("/usr/bin/nwchem", "water");
  // Stops the test here on a wrong count, since the lines below are read by index.
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[8], "copy /y \"water.movecs\" nwCubeGen_temp");
  // A library folder already set in the user's environment wins over the one beside the program.
  EXPECT_EQ(lines[10],
            "if not defined NWCHEM_BASIS_LIBRARY set NWCHEM_BASIS_LIBRARY=/usr/bin/libraries/");
  EXPECT_EQ(lines[11], "\"/usr/bin/nwchem\" nwCubeGen.nw");
  // The size test keeps an empty cube, left by a failed run, from being copied back.
  EXPECT_EQ(lines[12],
            "FOR %%F IN ( quorva_temp.cube ) DO IF not %%~zF==0 copy /y quorva_temp.cube ..");
  // The batch interpreter would replace %x% by a variable's value, so such a name is refused.
  EXPECT_THROW((void)cubeBatchLines("/usr/bin/nwchem", "w%x%"), platform::UnsafeBatchNameError);
}

class NWChemCubeTest : public fileio::testing::FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    m_savedApp = model::AppPath;
    fs::create_directories(m_dir.path() / "prog");
    fs::create_directories(m_dir.path() / "bin");
    model::AppPath = (m_dir.path() / "prog").string() + "/";
    platform::setBatchInterpreter(std::string(QV_PROGRAM_DIR) + "/qvbatch");
    // Writes for017 only if a cube with content lies in its folder, so for017 shows that the cube
    // came back before this program ran.
    script("prog/mirtolk", "test -s quorva_temp.cube && echo grid > for017\n");
    m_output = m_dir.write("water.out",
                           " Output coordinates in angstroms\n\n head\n ---\n"
                           "    1 O 8.0 0.0 0.0 0.1173\n    2 H 1.0 0.0 0.7572 -0.4692\n\n");
    m_dir.write("water.movecs", "vectors");
  }
  void TearDown() override {
    platform::setBatchInterpreter({});
    model::AppPath = m_savedApp;
    FileioTest::TearDown();
  }
  void script(const std::string& name, const std::string& body) {
    const std::string path = m_dir.write(name, "#!/bin/sh\n" + body);
    fs::permissions(path, fs::perms::owner_all);
  }
  std::string m_savedApp;
  std::string m_output;
};

TEST_F(NWChemCubeTest, TheCubeComesBackOnlyWhenNWChemWroteOne) {
  // The first script also needs water.movecs in the work folder, so it proves that the vectors
  // were copied there.
  const struct {
    const char* label;
    const char* engine;  // what the stand-in NWChem does in its work folder
    bool made;
  } cases[] = {
      {"a cube", "test -f water.movecs && echo values > quorva_temp.cube\n", true},
      {"an empty cube", ": > quorva_temp.cube\n", false},
      {"no cube", "exit 255\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    m_messages.clear();
    script("bin/nwchem", c.engine);
    std::vector<std::string> status;
    CubeHost host;
    host.nwchemPath = m_dir.file("bin/nwchem");
    host.status = [&](const std::string& text) { status.push_back(text); };
    CubeSettings settings;
    settings.keep = true;
    settings.orbital = 4;
    host.appPath = model::AppPath;
    host.basisLabel = "STO-3G";
    EXPECT_TRUE(NWChemCubeAvailable(m_output, m_output, host.nwchemPath));
    EXPECT_FALSE(NWChemCubeAvailable(m_output, m_output, m_dir.file("bin/none")));
    const CubeJob job = MakeNWChemCube(m_output, settings, host);
    EXPECT_EQ(job.made, c.made);
    // Nothing here removes for017 between the cases, so the second case also shows that a job
    // clears an earlier one's grid.
    EXPECT_EQ(fs::exists(m_dir.file("for017")), c.made);
    EXPECT_EQ(fs::exists(m_dir.file("water_4.cube")), c.made);
    // The job says why it made none, for the window to show; it shows nothing itself.
    EXPECT_EQ(job.message, c.made ? "" : "nwCubeGen Error!");
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(status, (std::vector<std::string>{"Start NWChem to make a cube file", ""}));
    EXPECT_FALSE(fs::exists(m_dir.file("nwCubeGen.nw")));
    EXPECT_FALSE(fs::exists(m_dir.file("nwCubeGen_temp")));
    // Otherwise the first case's cube would still be found in the next one.
    fs::remove(m_dir.file("water_4.cube"));
  }
  // With the debug memo shown the job's files stay for a look.
  CubeHost debug;
  debug.debugShown = true;
  debug.appPath = model::AppPath;
  debug.basisLabel = "STO-3G";
  // The script is still the last case's, which exits with 255, so the files stay even when no cube
  // is made.
  debug.nwchemPath = m_dir.file("bin/nwchem");
  CubeSettings density;
  density.kind = "Density";
  density.keep = true;
  (void)MakeNWChemCube(m_output, density, debug);
  EXPECT_TRUE(fs::exists(m_dir.file("nwCubeGen.nw")));
  EXPECT_TRUE(fs::exists(m_dir.file("nwCubeGen.bat")));
}

// An output whose name holds a backslash, or an NWChem in a folder whose name does: the batch
// would name another file, so the job is refused with the name before an earlier cube is
// removed or a file written.
TEST_F(NWChemCubeTest, RefusesABackslashBeforeItTouchesAFile) {
  const std::string named = m_dir.write("wa\\ter.out", m_dir.read(m_output));
  m_dir.write("quorva_temp.cube", "earlier");
  fs::create_directories(m_dir.path() / "my\\bin");
  script("my\\bin/nwchem", "exit 0\n");
  // Both programs exist, so a refusal can only come from the name.
  script("bin/nwchem", "exit 0\n");
  const struct {
    std::string output, nwchem;
  } refused[] = {{named, m_dir.file("bin/nwchem")}, {m_output, m_dir.file("my\\bin/nwchem")}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.output + " " + c.nwchem);
    CubeHost host;
    host.nwchemPath = c.nwchem;
    host.appPath = model::AppPath;
    host.basisLabel = "STO-3G";
    // Caught by hand because the message is checked too: it must show the backslash.
    try {
      (void)MakeNWChemCube(c.output, CubeSettings{}, host);
      ADD_FAILURE() << "passed";
    } catch (const platform::UnsafeBatchNameError& e) {
      EXPECT_NE(std::string(e.what()).find("\\"), std::string::npos) << e.what();
    }
    EXPECT_EQ(m_dir.read(m_dir.file("quorva_temp.cube")), "earlier");
    EXPECT_FALSE(fs::exists(m_dir.file("nwCubeGen.nw")));
    EXPECT_FALSE(fs::exists(m_dir.file("nwCubeGen.bat")));
  }
}

}  // namespace
}  // namespace qm::nwchem
