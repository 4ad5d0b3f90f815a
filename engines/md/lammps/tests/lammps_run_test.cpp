/*
 * Checks the path from LAMMPS settings to a queued batch at two levels. The plain tests give
 * literal text to the helpers that parse the program's help, fill the input template, and build
 * the clean-up script and batch lines. The fixture tests drive lammps::Start on a small copper
 * model and then look at the files left in a temporary folder. Start has four ways to speak, and
 * the tests keep them apart: a refusal is a thrown RunStopped, a question goes to the askYesCancel
 * hook, a warning goes to the callback, and boxes collect in messages. Settings, program paths,
 * hooks and the molecule store are process-wide, so the fixture sets them before each test and
 * puts its changes back afterwards.
 */
#include "engines/md/lammps/lammps_run.h"
#include "engines/md/lammps/forms/lammps_record.h"
#include "engines/md/lammps/forms/lammps_start_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "engines/md/cell/forms/cell_window.h"
#include "engines/md/cell/tests/cell_fixture.h"
#include "engines/md/gromacs/gromacs_run.h"
#include "engines/md/lammps/lammps.h"
#include "engines/md/lammps/lammps_keywords.h"
#include "fileio/forms/process_tables.h"
#include "fileio/forms/program_paths_in_use.h"
#include "model/job_queue.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/store_geometry.h"
#include "model/tests/temp_dir.h"
#include "model/view_frame.h"
#include "registry/registry.h"

namespace lammps {
namespace {

namespace fs = std::filesystem;

// Cut from Debian's lmp -h (29 Sep 2021).
const char* const kHelp =
    "-restart2data rfile dfile ... : convert restart to data file (-r2data)\n"
    "\n* Atom styles:\n\natomic          bond            charge          full\n"
    "\n* Pair styles:\n\neam             eam/alloy       lj/cut          lj/cut/coul/cut\n"
    "\n* Fix styles\n\nnve             nvt             npt             rigid/npt/small\n"
    "shake           \n"
    "\n* Dump styles:\n\natom            custom          xyz             \n"
    "\n* Command styles\n\nminimize        run             write_restart   \n";

// The table is keyed by the first word of a help heading, so "* Pair styles:" gives "Pair" and "*
// Fix styles", which has no colon, gives "Fix". Each key holds a set of style names. The cases
// then generate an input from changed settings and compare the styles it uses with those sets, one
// message for each style that is lacking, in the order expected here.
TEST(LammpsRunTest, StylesTheProgramLacks) {
  const StyleTable styles = ParseHelpStyles(kHelp);
  EXPECT_EQ(styles.at("Pair").count("eam/alloy"), 1u);
  EXPECT_EQ(styles.at("Fix").count("shake"), 1u);
  LammpsSettings s;
  EXPECT_TRUE(MissingStyles(styles, GenerateInContents(s)).empty()) << "the default template";
  s.strDumpFormat = "dump & xtc+gro";
  // The combined format asks for both a text dump and an xtc dump. The help text lists custom but
  // not xtc, so only the second is reported.
  EXPECT_EQ(MissingStyles(styles, GenerateInContents(s)),
            (std::vector<std::string>{
                "The input uses dump xtc, which this LAMMPS program does not have."}));
  // Two gaps in one input: dpd is not among the pair styles, and the rigid option brings in fix
  // rigid/nvt/small. The help does list rigid/npt/small, so a match on the first part of the name
  // would wrongly pass this case; the whole name has to be compared.
  s.strUnits = "lj";
  s.strAtomStyle = "bond";
  s.strPairStyle = "dpd";
  s.strDumpFormat = "dump";
  s.bRigid = true;
  EXPECT_EQ(MissingStyles(styles, GenerateInContents(s)),
            (std::vector<std::string>{
                "The input uses pair_style dpd, which this LAMMPS program does not have.",
                "The input uses fix rigid/nvt/small, which this LAMMPS program does not have."}));
  // Everything this input uses is in the help text, so turning the rigid option off and going back
  // to eam must also clear both earlier messages.
  s.strUnits = "metal";
  s.strAtomStyle = "atomic";
  s.strPairStyle = "eam";
  s.bRigid = false;
  const auto none = MissingStyles(styles, GenerateInContents(s));
  EXPECT_TRUE(none.empty()) << none.front();
  // An empty table means the styles are unknown, not that the program has none. Reporting dpd here
  // would refuse every run on a program whose help could not be parsed.
  EXPECT_TRUE(MissingStyles({}, {"pair_style dpd 1 1 1"}).empty()) << "no list, no check";
  // The help text decides how the batch converts the restart file: -restart2data where the help
  // names it, otherwise the plain -restart. The longer name begins with the shorter one, so it has
  // to be looked for as a whole.
  EXPECT_EQ(RestartConversionOption(kHelp), "-restart2data");
  EXPECT_EQ(RestartConversionOption("-restart rfile\n"), "-restart");
}

// The base name alone yields the three file names: "cu" becomes cu.data, cu.dump and cu.restart.
// The result also gains one CRLF after the last line, so the expected text ends in two.
TEST(LammpsRunTest, InputScriptFillsThePlaceholders) {
  const std::string inString =
      "read_data       %DATAFILE%\r\npair_coeff      * * Cu_u3.eam %ATOMTYPES%\r\n"
      "dump            1 all custom 100 %DUMPFILE% id\r\nwrite_restart   %RESTFILE%\r\n";
  EXPECT_EQ(InFileText(inString, "cu", "metal", {"Cu", "Ag"}),
            "read_data       cu.data\r\npair_coeff      * * Cu_u3.eam Cu Ag\r\n"
            "dump            1 all custom 100 cu.dump id\r\nwrite_restart   cu.restart\r\n\r\n");
  // The element list is filled in for metal units but not for real ones, where the placeholder
  // stays in the text as it was.
  EXPECT_NE(InFileText(inString, "cu", "real", {"Cu"}).find("%ATOMTYPES%"), std::string::npos);
}

// The script works from a backup: it copies the data file, counts the dihedral types in the copy,
// writes the data file anew from the copy and removes the copy last. The apostrophe in the path
// tests the shell quoting: the quoted string is closed, an escaped quote is added and the string
// is opened again, so it's becomes 'it'\''s'.
TEST(LammpsRunTest, FinalDataCleanUpScript) {
  const auto lines = ModifyDataScriptLines("/w/it's.data", "/w/it's.data.bak");
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[1], "cp '/w/it'\\''s.data' '/w/it'\\''s.data.bak'");
  EXPECT_EQ(lines[2],
            "NTORSION=`grep \" dihedral types$\" '/w/it'\\''s.data.bak' | wc -l | awk \"{print "
            "$1}\"`");
  // This rewrite reads the backup and writes the data file. Reading and writing the same file
  // would not work, because the shell empties the target of > before cat reads it.
  EXPECT_EQ(lines[8],
            "      cat '/w/it'\\''s.data.bak' | grep -v \"^Dihedral Coeffs\" | grep -v \"^Angle "
            "Coeffs\" | grep -v \"^Bond Coeffs\" > '/w/it'\\''s.data'");
  EXPECT_EQ(lines[18], "rm '/w/it'\\''s.data.bak'");
}

// Without MPI the process count is not looked at, so "x" passes. With MPI it is trimmed, " 4 "
// giving -n 4.
TEST(LammpsRunTest, ProgramPartAndBatchLines) {
  EXPECT_EQ(ProgramPart(false, "x", "/usr/bin/lmp", ""), "\"/usr/bin/lmp\"");
  EXPECT_EQ(ProgramPart(true, " 4 ", "/usr/bin/lmp", "/usr/bin/mpiexec"),
            "\"/usr/bin/mpiexec\" -n 4 \"/usr/bin/lmp\"");
  // The count goes into the command line without quotes, so it must be a positive whole number. "4
  // & del x" would otherwise end the mpiexec command and start a second one.
  for (const char* procs : {"0", "4 & del x", "two"}) {
    SCOPED_TRACE(procs);
    EXPECT_THROW(ProgramPart(true, procs, "/usr/bin/lmp", "/usr/bin/mpiexec"),
                 UnsafeRunSettingError);
  }
  // The two script commands are placeholder words, which makes their place in the batch easy to
  // see. Only the order and the quoting of the lines are at stake here.
  RunBatchInput in;
  in.folder = "/w/run";
  in.base = "cu";
  in.exe = "\"/usr/bin/lmp\"";
  in.appPath = "/opt/qv/";
  in.potentials = "/usr/share/lammps/potentials";
  in.restartOption = "-restart2data";
  in.restartScriptCommand = "RESTART";
  const std::vector<std::string> dumpOnly = {
      "@echo off",
      "echo ********************",
      "echo **  LAMMPS Start  **",
      "echo ********************",
      "@echo on",
      "cd \"/w/run\"",
      "set OMP_NUM_THREADS=1",
      "set LAMMPS_POTENTIALS=/usr/share/lammps/potentials",
      "\"/usr/bin/lmp\" < \"cu.in\" | \"/opt/qv/lommerin\" \"cu.log\"",
      "\"/usr/bin/lmp\" -restart2data \"cu.restart\" remap \"cu_final.data\"",
      "RESTART",
      "@echo off",
      "echo ********************",
      "echo **  LAMMPS END    **",
      "echo ********************",
      "echo Exit in 10 seconds.",
      "ping -n 10 localhost > nul",
  };
  // The order carries the run: the folder and the two variables are set before the program starts,
  // the conversion needs the restart file that the run writes, and the clean-up script needs the
  // data file that the conversion writes.
  EXPECT_EQ(RunBatchLines(in), dumpOnly);
  in.xtc = true;
  in.ndxScriptCommand = "NDX";
  const auto withXtc = RunBatchLines(in);
  // The index script comes straight after the restart script at index 10 and before the closing
  // banner, so the 17 lines become 18 and the others keep their order.
  EXPECT_EQ(withXtc[11], "NDX");
  EXPECT_EQ(withXtc.size(), dumpOnly.size() + 1);
  // A batch interpreter expands percent signs even inside double quotes, so a base name holding
  // one could turn into another file name. It is refused instead of escaped.
  in.base = "100%x";
  EXPECT_THROW(RunBatchLines(in), UnsafeRunSettingError);
}

// The run on a copper pair with a stand-in program that prints Debian's help; the batch is
// queued to the job manager's folder instead of started.
class LammpsStartTest : public md::testing::CellTest {
 protected:
  void SetUp() override {
    registry::installRegistry();
    CellTest::SetUp();
    model::ResetViewFrame();
    model::ElementEntries.symbol[29] = "Cu";
    model::ElementEntries.mass[29] = 63.546;
    m_saved = {model::AppPath, model::CygwinPath, model::LammpsProgramPath};
    fs::create_directories(m_dir.file("prog"));
    model::AppPath = m_dir.file("prog") + "/";
    model::CygwinPath = "";
    // The script prints the help text whatever arguments it gets, so both the style check and the
    // choice of restart option in Start rest on kHelp. The quoted 'EOF' keeps the shell from
    // expanding anything in that text.
    model::LammpsProgramPath =
        m_dir.write("prog/lmp", std::string("#!/bin/sh\ncat <<'EOF'\n") + kHelp + "EOF\n");
    fs::permissions(model::LammpsProgramPath, fs::perms::owner_all);
    // The job manager the queue starts.
    fs::permissions(m_dir.write("prog/dowmark", "#!/bin/sh\nexit 0\n"), fs::perms::owner_all);
    lammpsKeywords() = LammpsKeywords{};
    LammpsSettings& s = lammpsKeywords().settings;
    s.strUnits = "metal";
    s.strAtomStyle = "atomic";
    s.strPairStyle = "eam";
    s.strPotentialFile = "Cu_u3.eam";
    s.strDumpFormat = "dump";
    // The input lines are made once from the settings above. A test that later changes a setting
    // without generating them again, such as the atom style, changes the data file's side but
    // leaves the input and its style check as they are; the xtc case below therefore generates
    // them anew.
    s.strsInContests = GenerateInContents(s);
    lammpsKeywords().controls.dumpFormat = "dump";
    // Two atoms, the second half an edge along x and y in the 3.6 cube that the tests set. No cell
    // is set here, so a test that needs a box must call setCell itself.
    model::addAtom("Cu", 29, 0, 0, 0);
    model::addAtom("Cu", 29, 1.8, 1.8, 0);
    current = m_dir.file("cu.mol2");
    gromacs::StartHooks& h = gromacs::startHooks();
    m_savedHooks = h;
    h = gromacs::StartHooks{};
    // Each question is recorded before it is answered, so a test can check both its text and how
    // many were asked. The answer is read at call time and can be changed between two runs.
    h.askYesCancel = [this](const std::string& text) {
      questions.push_back(text);
      return answer;
    };
  }
  void TearDown() override {
    gromacs::startHooks() = m_savedHooks;
    lammpsKeywords() = LammpsKeywords{};
    model::AppPath = m_saved[0];
    model::CygwinPath = m_saved[1];
    model::LammpsProgramPath = m_saved[2];
    CellTest::TearDown();
  }
  std::string read(const std::string& name) const { return m_dir.read(m_dir.file(name)); }
  bool exists(const std::string& name) const { return fs::exists(m_dir.file(name)); }

  std::vector<std::string> questions;
  // True lets the run go on; false stands for Cancel.
  bool answer = true;
  // The main window's file the run is started on.
  std::string current;
  gromacs::StartHooks m_savedHooks;
  // AppPath, CygwinPath and LammpsProgramPath, in that order; TearDown reads them back by index.
  // MpiexecProgramPath is not among them, so a test that changes it must restore it itself.
  std::array<std::string, 3> m_saved;
};

TEST_F(LammpsStartTest, WritesTheRunFilesAndQueuesTheBatch) {
  setCell({3.6, 0, 0}, {0, 3.6, 0}, {0, 0, 3.6});
  lammps::Start(current, lammpsKeywords(), "", md::runContextFromWindow(true));
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_TRUE(questions.empty());
  EXPECT_NE(read("cu.data").find("         2 atoms    "), std::string::npos);
  EXPECT_NE(read("cu.in").find("pair_coeff      * * Cu_u3.eam\r\n"), std::string::npos);
  EXPECT_NE(read("cu.in").find("read_data       cu.data\r\n"), std::string::npos);
  const std::string batch = read("cu.bat");
  EXPECT_NE(batch.find("\"" + model::LammpsProgramPath +
                       "\" -restart2data \"cu.restart\" remap "
                       "\"cu_final.data\"\r\n"),
            std::string::npos)
      << batch;
  // A result of 0 from rfind with start 0 means the text begins with this prefix. The script's
  // lines end in a bare newline, unlike the CRLF of the input and the batch, since a carriage
  // return would become part of the interpreter's name after #!.
  EXPECT_EQ(read("cu.restart.sh").rfind("#!/bin/sh\ncp '", 0), 0u);
  EXPECT_FALSE(exists("cu.gro")) << "no index groups without xtc";
  // The first free place in the queue is number 1, and the entry names the batch by its full path.
  EXPECT_NE(read("prog/dowmark_1.que").find(m_dir.file("cu.bat")), std::string::npos);

  // A second run asks; Cancel leaves every file as it was.
  answer = false;
  // The queued batch has not run, so the log is written by hand; its presence is what makes the
  // next Start ask.
  m_dir.write("cu.log", "earlier");
  const std::string in = read("cu.in");
  lammps::Start(current, lammpsKeywords(), "", md::runContextFromWindow(true));
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], m_dir.file("cu.log") + " already exists. Re-run LAMMPS ?");
  EXPECT_EQ(read("cu.log"), "earlier");
  EXPECT_EQ(read("cu.in"), in);
}

// Each refusal stops the run with its text for the window, shows no box and writes nothing.
TEST_F(LammpsStartTest, RefusalsWriteNothing) {
  struct Case {
    const char* label;
    // A plain function pointer, so the lambdas below cannot capture. They act through the globals
    // and through the file name passed to them.
    void (*set)(std::string& current);
    // Compared as a prefix, so an empty message accepts whatever text the refusal carries.
    const char* message;
    // The main window's superimpose view, which the run's context carries.
    bool superimposed = false;
    // Refused before the data file is made: an earlier run's data file, input and log stay.
    bool keepsEarlierRun = false;
  };
  // The cases also fix the order of the checks. The loop clears the cell after each one, so the
  // network path and the lacking xtc style are met with no box set, yet each must be refused for
  // its own reason and not for the missing box.
  const Case cases[] = {
      {"superimposing", [](std::string&) {}, "Cannot calculate", true, true},
      {"a queue with every place taken",
       [](std::string&) {
         // A valid box is set so that the full queue is the only thing wrong. Every numbered place
         // is then filled with a file.
         setCell({3.6, 0, 0}, {0, 3.6, 0}, {0, 0, 3.6});
         for (int n = 1; n <= model::kMaxQueuedJobs; ++n)
           std::ofstream(md::runContextFromWindow(true).queueFolder + "dowmark_" +
                         std::to_string(n) + ".que")
               << "taken";
       },
       "ERROR: Number of waiting jobs has reached maximum (99). Failed to submit job.", false,
       true},
      {"a box LAMMPS cannot take",
       [](std::string&) {
         // The second and third edges are swapped. The cross product of the first two points along
         // -y while the third points along +y, so the set is left-handed, and LAMMPS needs a
         // right-handed one.
         setCell({3.6, 0, 0}, {0, 0, 3.6}, {0, 3.6, 0});
       },
       "The simulation box is not available for LAMMPS.\r\nSet the simulation box in LAMMPS "
       "Keyword Setup before run."},
      {"a data file that is none",
       [](std::string&) {
         // No cell is set here either, and the expected text is about loading the file: with a
         // data file named by the user, the missing box is not what stops the run.
         lammpsKeywords().settings.bSpecifyData = true;
         lammpsKeywords().settings.strDataFile = "/none/cu.data";
         lammpsKeywords().controls.dumpFormat = "xtc+gro";
       },
       "ERROR: failed to load /none/cu.data\r\n"},
      {"processes that are no number",
       [](std::string&) {
         setCell({3.6, 0, 0}, {0, 3.6, 0}, {0, 0, 3.6});
         lammpsKeywords().settings.bMPI = true;
         lammpsKeywords().settings.strProcs = "two";
         // An existing program stands in for mpiexec, so the process count is what gets refused
         // and not a missing launcher.
         model::MpiexecProgramPath = model::LammpsProgramPath;
       },
       ""},
      {"a changed molecule that cannot be saved",
       [](std::string& file) {
         setCell({3.6, 0, 0}, {0, 3.6, 0}, {0, 0, 3.6});
         // Replaces the four letters of mol2, giving cu.zzz, a type that cannot be saved. The
         // changed flag on the next line is what makes the run try to save.
         file.replace(file.size() - 4, 4, "zzz");
         model::Store().MoleculeChanged = 1;
       },
       "Save Type Error"},
      {"network path", [](std::string& file) { file = "\\\\server\\share\\cu.mol2"; },
       "The file must be in local disk. (\\\\server\\share\\cu.mol2)"},
      {"no box", [](std::string&) {},
       "No available simulation box found.\r\nSet the simulation box in LAMMPS Keyword Setup "
       "before run."},
      {"xtc the program lacks",
       [](std::string&) {
         LammpsSettings& s = lammpsKeywords().settings;
         s.strDumpFormat = "xtc+gro";
         s.strsInContests = GenerateInContents(s);
       },
       "The input uses dump xtc, which this LAMMPS program does not have.\r\nChange the input in "
       "LAMMPS Keyword Setup or install a LAMMPS program that has it."},
  };
  // Both are copied before the first case, because the cases change them in place and the loop
  // puts them back after each one.
  const std::string mpiexec = model::MpiexecProgramPath;
  const LammpsSettings settings = lammpsKeywords().settings;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<std::string> earlier = {"cu.data", "cu.in", "cu.log", "cu.gro"};
    if (c.keepsEarlierRun)
      for (const std::string& name : earlier) m_dir.write(name, "earlier " + name);
    c.set(current);
    try {
      lammps::Start(current, lammpsKeywords(), "", md::runContextFromWindow(true, c.superimposed));
      ADD_FAILURE() << "not refused";
    } catch (const RunStopped& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
    EXPECT_FALSE(exists("cu.bat"));
    if (c.keepsEarlierRun)
      for (const std::string& name : earlier) {
        EXPECT_EQ(m_dir.read(m_dir.file(name)), "earlier " + name) << name;
        std::filesystem::remove(m_dir.file(name));
      }
    // Clears the places the full-queue case took, or every later case would be refused for the
    // queue. Removing a file that does not exist is no error.
    for (int n = 1; n <= model::kMaxQueuedJobs; ++n)
      std::filesystem::remove(md::runContextFromWindow(true).queueFolder + "dowmark_" +
                              std::to_string(n) + ".que");
    std::filesystem::remove(m_dir.file("cu.data"));
    current = m_dir.file("cu.mol2");
    lammpsKeywords().settings = settings;
    lammpsKeywords().controls.dumpFormat = "dump";
    model::MpiexecProgramPath = mpiexec;
    // The box and the changed flag live outside the settings, so restoring those does not reset
    // them; a box left over would hide the "no box" refusal.
    md::CellExists = false;
    model::Store().MoleculeChanged = 0;
  }
  EXPECT_TRUE(messages.empty()) << messages[0];
}

// A restart clean-up script that cannot be saved is a warning: the run still goes.
// A refused data file leaves the molecule as it was through each door that writes one: refused
// for a label before the atoms are taken, its molecules not numbered; refused for a data file
// that cannot be saved after they were taken in the cell's frame, every coordinate to the bit
// (the frame is taken on copies, not by turning the molecule and back).
TEST_F(LammpsStartTest, ARefusedDataFileLeavesTheStoreAsItWas) {
  setCell({3.6, 0, 0}, {0, 3.6, 0}, {0, 0, 3.6});
  model::MoleculeStore& s = model::Store();
  // The third atom, whose label and element the refusals below overwrite through index 3. The
  // store counts atoms from 1.
  model::addAtom("Qq", 0, 0.9, 0.9, 1.0);
  model::addBond(1, 3, 1);
  // The bond style numbers the molecules from the bonds, which would make these 1 1 2 1.
  lammpsKeywords().settings.strAtomStyle = "bond";
  // A number that the bond style would not produce, so a renumbering shows up in the comparison.
  for (int i = 1; i <= s.AtomCount; ++i) s.AtomMolecule[i] = 7;
  s.nmols = 7;
  // Moves the atoms out of line with the cell's axes, so that taking them in the cell's frame
  // needs a real rotation, whose rounding would show if it were done on the store itself.
  model::RotateAtoms(25, -40, 110);
  const auto coordinates = [&s] {
    std::vector<double> v{s.UndoAngleX, s.UndoAngleY, s.UndoAngleZ};
    for (int i = 1; i <= s.AtomCount; ++i) v.insert(v.end(), {s.AtomX[i], s.AtomY[i], s.AtomZ[i]});
    return v;
  };
  const auto numbers = [&s] {
    std::vector<int> v{s.nmols};
    for (int i = 1; i <= s.AtomCount; ++i) v.push_back(s.AtomMolecule[i]);
    return v;
  };
  const struct {
    const char* door;
    std::function<void()> write;
  } doors[] = {
      {"the run",
       [this] { lammps::Start(current, lammpsKeywords(), "", md::runContextFromWindow(true)); }},
      {"the data file alone, as the remote send window writes it",
       [this] {
         (void)lammps::WriteDataFile(lammpsKeywords(), current, md::runContextFromWindow(false));
       }},
  };
  const struct {
    const char* refusal;
    const char* symbol;
    int element;
    bool dataNameTaken;  // a folder in the data file's place: it cannot be written
    std::string message;
  } refusals[] = {
      {"a label without a mass", "Qq", 0, false, "Failed to write data file. Unknown atom Qq"},
      {"a data file that cannot be saved", "C", 6, true,
       "ERROR: failed to save " + m_dir.file("cu.data")},
  };
  // The order of the refusals matters. The folder made for the second one stays in place, and its
  // write may renumber the molecules, so the label refusal has to come first.
  for (const auto& r : refusals) {
    s.AtomSymbol[3] = r.symbol;
    s.AtomElement[3] = r.element;
    if (r.dataNameTaken) std::filesystem::create_directories(m_dir.file("cu.data"));
    // Taken once for each refusal, not for each door, so the second door is also compared with the
    // state from before the first.
    const std::vector<double> before = coordinates();
    const std::vector<int> numbered = numbers();
    for (const auto& d : doors) {
      SCOPED_TRACE(std::string(r.refusal) + ", " + d.door);
      try {
        d.write();
        ADD_FAILURE() << "not refused";
      } catch (const RunStopped& e) {
        EXPECT_EQ(std::string(e.what()).rfind(r.message, 0), 0u) << e.what();
      }
      EXPECT_EQ(coordinates(), before);
      // The save fails only after the molecules have been numbered, so unchanged numbers are
      // required of the label refusal alone.
      if (!r.dataNameTaken) {
        EXPECT_EQ(numbers(), numbered);
      }
      // After the label refusal no data file may exist; in the other case the name is still there
      // because it is the folder.
      EXPECT_EQ(exists("cu.data"), r.dataNameTaken);
    }
  }
}

TEST_F(LammpsStartTest, WarningsLetTheRunGoOn) {
  setCell({3.6, 0, 0}, {0, 3.6, 0}, {0, 0, 3.6});
  // Makes cu.restart.sh a folder with something in it, so it can neither be opened for writing nor
  // be removed like a file.
  fs::create_directories(m_dir.file("cu.restart.sh/in the way"));
  std::vector<std::string> warnings;
  lammps::Start(current, lammpsKeywords(), "", md::runContextFromWindow(true),
                [&warnings](const std::string& text) { warnings.push_back(text); });
  // Why the list was not written, the failed save, then the check that finds no script to
  // run; none is among the boxes.
  const std::string script = m_dir.file("cu.restart.sh");
  EXPECT_EQ(warnings,
            (std::vector<std::string>{
                "ERROR: failed to convert " + script + " to " + script + ".dos",
                "ERROR: failed to save " + script, "ERROR: " + script + " was not found."}));
  EXPECT_TRUE(exists("cu.bat"));
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// Corvenal takes a .mol2 only: another file is offered for Save As under the .mol2 name beside
// it, and a cancelled Save As ends the run with the molecule's state as it was.
TEST_F(LammpsStartTest, RealUnitsOfferTheMol2NameForSaveAs) {
  setCell({3.6, 0, 0}, {0, 3.6, 0}, {0, 0, 3.6});
  lammpsKeywords().settings.strUnits = "real";
  current = m_dir.file("cu.xyz");
  model::Store().MoleculeChanged = 2;
  std::vector<std::string> proposed;
  // An empty optional is how the hook reports a cancelled Save As.
  gromacs::startHooks().saveAs = [&proposed](const std::string& file) {
    proposed.push_back(file);
    return std::optional<std::string>();
  };
  // Called without a try, so the test also requires that cancelling ends Start by a plain return
  // and not by RunStopped.
  lammps::Start(current, lammpsKeywords(), "", md::runContextFromWindow(true));
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], "Save as mol2 before LAMMPS run.");
  EXPECT_EQ(proposed, std::vector<std::string>{m_dir.file("cu.mol2")});
  EXPECT_EQ(model::Store().MoleculeChanged, 2);
  EXPECT_FALSE(exists("cu.data"));
  EXPECT_FALSE(exists("cu.bat"));
}

// A LAMMPS data file the user opened is read by the run, never written: the data file made from
// the molecule takes a name of the run's own beside it, by the own writer (metal units) and by
// Corvenal (real units, after the Save As as MOL2), and the run's files follow that name.
TEST_F(LammpsStartTest, TheDataFileNeverGoesOverTheOpenedFile) {
  setCell({3.6, 0, 0}, {0, 3.6, 0}, {0, 0, 3.6});
  for (const char* units : {"metal", "real"}) {
    SCOPED_TRACE(units);
    // Each pass starts without the files of the one before. A leftover cu_lmp_run.bat, for
    // example, would satisfy the checks below without being written again. The program folder
    // stays, since SetUp makes it only once per test.
    for (const auto& entry : fs::directory_iterator(m_dir.path()))
      if (entry.path().filename() != "prog") fs::remove_all(entry.path());
    lammpsKeywords().settings.strUnits = units;
    const std::string opened = "\r\n         2 atoms    \r\nthe user's own\r\n";
    current = m_dir.write("cu.data", opened);
    // Plays a user who accepts the proposed name: the file is created and the same path is
    // returned, so Start can go on to the conversion.
    gromacs::startHooks().saveAs = [this](const std::string& file) {
      m_dir.write(fs::path(file).filename().string(), "@<TRIPOS>MOLECULE\n");
      return std::optional<std::string>(file);
    };
    messages.clear();
    std::string stopped;
    // Start is expected to fail in one pass and to succeed in the other, so the text is kept and
    // compared below; an empty string means that nothing was thrown.
    try {
      lammps::Start(current, lammpsKeywords(), "", md::runContextFromWindow(true));
    } catch (const std::exception& e) {
      stopped = e.what();
    }
    EXPECT_EQ(read("cu.data"), opened);
    if (std::string(units) == "real") {
      // No Corvenal in this program folder: the conversion fails, having named its own file.
      EXPECT_EQ(stopped, "Failed to convert the mol2 file to the data file.");
      EXPECT_NE(read("cu_lmp_run.bat").find("\"" + m_dir.file("cu_lmp_run.data") + "\""),
                std::string::npos)
          << read("cu_lmp_run.bat");
    } else {
      EXPECT_EQ(stopped, "");
      EXPECT_TRUE(messages.empty()) << messages.front();
      EXPECT_NE(read("cu_lmp_run.data").find("         2 atoms    "), std::string::npos);
      EXPECT_NE(read("cu_lmp_run.in").find("read_data       cu_lmp_run.data\r\n"),
                std::string::npos);
      EXPECT_TRUE(exists("cu_lmp_run.bat"));
    }
  }
}

TEST_F(LammpsStartTest, LoadedTemplateWithShellLinesIsConfirmedOnce) {
  setCell({3.6, 0, 0}, {0, 3.6, 0}, {0, 0, 3.6});
  // A shell line makes LAMMPS run a command of the system. The question depends on this line
  // together with the flag below, which marks the template as loaded from a settings file.
  lammpsKeywords().settings.strsInContests.push_back("shell touch x");
  lammpsKeywords().templateFromFile = true;
  answer = false;
  lammps::Start(current, lammpsKeywords(), "", md::runContextFromWindow(true));
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0],
            "The input loaded from a settings file runs commands outside LAMMPS:\r\n  shell touch "
            "x\r\nRun it anyway?");
  EXPECT_FALSE(exists("cu.bat"));
  answer = true;
  lammps::Start(current, lammpsKeywords(), "", md::runContextFromWindow(true));
  EXPECT_TRUE(exists("cu.bat"));
  questions.clear();
  // A log left in the folder would bring up the re-run question, and the empty list checked below
  // is meant to show that the accepted template is not asked about again.
  fs::remove(m_dir.file("cu.log"));
  lammps::Start(current, lammpsKeywords(), "", md::runContextFromWindow(true));
  EXPECT_TRUE(questions.empty()) << "asked once";
}

// The program a run is handed is taken while it is a file; its installation is the folder
// above its bin folder.
TEST(LammpsRunTest, TheProgramHandedToTheRunIsTakenWhileItIsThere) {
  // The program is an empty file without execute permission, so these calls look only at whether
  // the file is there. The install path drops the file name and bin, and keeps a closing slash.
  model::testing::TempDir dir;
  std::filesystem::create_directories(dir.file("opt/lammps/bin"));
  const std::string program = dir.write("opt/lammps/bin/lmp_custom", "");
  EXPECT_EQ(LammpsProgram(program), program);
  EXPECT_EQ(GetInstallPath(program), dir.file("opt/lammps") + "/");
  EXPECT_TRUE(IsInstalled(program));
  // A path that names no file falls back to what an empty one finds.
  EXPECT_EQ(LammpsProgram(dir.file("gone/lmp")), LammpsProgram(""));
}

}  // namespace
}  // namespace lammps
