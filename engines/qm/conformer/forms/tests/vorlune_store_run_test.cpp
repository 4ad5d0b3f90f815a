// The front end's runs through qvbatch on a stand-in generator that honours -c and writes SD
// records with energies.
#include "engines/qm/conformer/forms/vorlune_store_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "engines/qm/conformer/tests/sd_records.h"
#include "engines/qm/conformer/tests/vorlune_fixture.h"
#include "fileio/forms/shown_file_io.h"
#include "model/file_error.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/tests/thrown_by.h"
#include "platform/batch_name.h"

namespace qm::conformer {
namespace {

namespace fs = std::filesystem;

TEST(VorluneBatchLineTest, QuotesNamesAndPipesIntoTheLog) {
  // The two blanks before -c come out as one, and programs and file names are quoted. 2>&1 stands
  // before the pipe so that error output reaches the log as well.
  EXPECT_EQ(vorluneBatchLine("/opt/qv/", "-v 1  -c 10 --noGA", "/w/in.mol", "/w/out.sdf",
                             "/w/quorva_conf.txt", true),
            "\"/opt/qv/vorlune\" -v 1 -c 10 --noGA \"/w/in.mol\" \"/w/out.sdf\" 2>&1 | "
            "\"/opt/qv/lommerin\" \"/w/quorva_conf.txt\"");
  // Without the pipe, the log name does not appear in the line.
  EXPECT_EQ(vorluneBatchLine("/opt/qv/", "-h", "a", "b", "log", false),
            "\"/opt/qv/vorlune\" -h \"a\" \"b\"");
  // Options go into the line unquoted, where & would begin a second command, %N% would be replaced
  // by a variable and > would redirect the output.
  for (const char* options : {"-v 1 & del x", "-c %N%", "-v 1 > x"})
    EXPECT_THROW((void)vorluneBatchLine("/p/", options, "a", "b", "l", true),
                 platform::UnsafeBatchNameError)
        << options;
  // Quotes do not help here, because a batch file expands % inside them too.
  EXPECT_THROW((void)vorluneBatchLine("/p/", "-v 1", "a%1", "b", "l", true),
               platform::UnsafeBatchNameError);
}

// Runs against a shell script that notes its calls in calls.txt in the program folder; the tests
// compare those notes with the files left in the work folder.
class VorluneRunTest : public testing::VorluneTest {
 protected:
  void SetUp() override {
    VorluneTest::SetUp();
    installStandIn();
  }
  void installStandIn() {
    fs::copy_file(std::string(QV_STAND_IN_DIR) + "/vorlune_stand_in.sh", m_prog / "vorlune");
    fs::permissions(m_prog / "vorlune", fs::perms::owner_all);
  }
  // The generator's calls: the argument lines, without the input notes.
  std::vector<std::string> calls() const {
    std::vector<std::string> lines;
    std::istringstream in(m_dir.read((m_prog / "calls.txt").string()));
    for (std::string line; std::getline(in, line);)
      if (line.rfind("title: ", 0) != 0 && line.rfind("smiles: ", 0) != 0) lines.push_back(line);
    return lines;
  }
  // The whole file, for tests that look for the title or SMILES the generator was given.
  std::string notes() const { return m_dir.read((m_prog / "calls.txt").string()); }
};

TEST_F(VorluneRunTest, PassesKeepTheLowestConformers) {
  const std::string pre = std::string(kPreOptimisationOptions);
  const std::string first = vorluneParamPresets()[0];
  const std::string later = vorluneParamPresets()[1];
  // "0" searches the molecule once, "1" optimises it first, and "2" adds a pass that starts from
  // the conformers kept in ethanol_cs1.sdf. One pass keeps 100 of its 400 conformers; with two,
  // the first hands on 4 and the second ends with 25.
  const struct {
    const char* iteration;
    std::vector<std::string> calls;
    std::size_t results;
    std::vector<const char*> keptFiles;
  } cases[] = {
      {"0",
       {first + " " + work("xj_temp2.mol") + " " + work("ethanol_c1.sdf")},
       100,
       {"xj_temp2.mol", "ethanol_cs.sdf"}},
      {"1",
       {pre + " " + work("ethanol.mol") + " " + work("xj_temp1.sdf"),
        first + " " + work("xj_temp2.mol") + " " + work("ethanol_c1.sdf")},
       100,
       {"xj_temp2.mol", "ethanol_cs.sdf"}},
      {"2",
       {pre + " " + work("ethanol.mol") + " " + work("xj_temp1.sdf"),
        first + " " + work("xj_temp2.mol") + " " + work("ethanol_c1.sdf"),
        later + " " + work("ethanol_cs1.sdf") + " " + work("ethanol_c2.sdf")},
       25,
       {"xj_temp2.mol", "ethanol_cs1.sdf", "ethanol_cs.sdf"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("Iteration ") + c.iteration);
    // Calls of the round before would otherwise be compared too. Removing a file that is not there
    // is no error, so the first round passes.
    fs::remove(m_prog / "calls.txt");
    current = work("ethanol.mol");
    // The last round left its conformers in the store, so ethanol is read again as the starting
    // molecule and has no change to ask about.
    ASSERT_TRUE(fileio::readFile(current));
    ASSERT_TRUE(SearchConformers(current, {first, c.iteration}, host).read);
    EXPECT_EQ(calls(), c.calls);
    // The pass input is the first record under the title "C".
    EXPECT_NE(notes().find("title: C\r\n"), std::string::npos);
    EXPECT_EQ(current, work("ethanol_cs.sdf"));
    const std::vector<std::string> titles = testing::sdTitles(m_dir.read(work("ethanol_cs.sdf")));
    EXPECT_EQ(titles.size(), c.results);
    for (const char* kept : c.keptFiles) EXPECT_TRUE(fs::exists(work(kept))) << kept;
    // What the generator wrote is removed once the kept conformers are in their own files.
    for (const char* gone : {"xj_temp1.sdf", "xj_temp2.sdf", "ethanol_c1.sdf", "ethanol_c2.sdf"})
      EXPECT_FALSE(fs::exists(work(gone))) << gone;
    // The tee wrote the generator's console output.
    EXPECT_NE(m_dir.read(work("quorva_conf.txt")).find("Stand-in generator"), std::string::npos);
  }
  // Pass 1 of "2" kept its 4 lowest of 400: energies 37k mod 101 + 0.5, so 0.5 three times
  // (k = 101, 202, 303), then 1.5 (the sort picks among k = 71, 172, 273, 374).
  std::istringstream kept(m_dir.read(work("ethanol_cs1.sdf")));
  // For k = 71, 37 × 71 = 2627 = 26 × 101 + 1, which gives 1.5. Only three multiples of 101 lie
  // within 400, so the fourth conformer kept has to be one of those at 1.5.
  std::vector<std::string> energies;
  // An SD file puts a value on the line after its tag, so the inner getline takes it. getline cuts
  // at the line feed alone, which is why the expected values end in a carriage return.
  for (std::string line; std::getline(kept, line);)
    if (line.find("<energy>") != std::string::npos && std::getline(kept, line))
      energies.push_back(line);
  EXPECT_EQ(energies, (std::vector<std::string>{"0.5\r", "0.5\r", "0.5\r", "1.5\r"}));
  EXPECT_EQ(prompts, 0);
}

TEST_F(VorluneRunTest, SearchStopsBeforeAnyRun) {
  const struct {
    const char* label;
    std::string file;
    int atoms;
    const char* iteration;
    // The .pdb case is asked once, since the molecule must first be saved as .mol; too few atoms
    // end the search before the save step.
    int prompts;
  } cases[] = {
      {"a .pdb file: No to saving it as .mol", work("ethanol.pdb"), 9, "2", 1},
      {"fewer than 5 atoms", work("ethanol.mol"), 4, "2", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    prompts = 0;
    current = c.file;
    model::Store().AtomCount = c.atoms;
    EXPECT_FALSE(SearchConformers(current, {vorluneParamPresets()[0], c.iteration}, host).read);
    EXPECT_EQ(prompts, c.prompts);
    EXPECT_EQ(current, c.file);
    EXPECT_FALSE(fs::exists(m_prog / "calls.txt"));
  }
  // A bad Iteration text stops after the save step.
  model::Store().AtomCount = 9;
  // The .pdb round left this at 1: saveForSearch raises it for another format and clears it only
  // after a save. Left set, the prompt would be declined and the search would end before "two" is
  // read. The atom count is put back for the same reason, as 4 would stop it even earlier.
  model::Store().MoleculeChanged = 0;
  current = work("ethanol.mol");
  // SearchConformers turns only errors from reading the result into a failure, so this one reaches
  // the caller.
  EXPECT_THROW((void)SearchConformers(current, {vorluneParamPresets()[0], "two"}, host).read,
               model::ConvertError);
  EXPECT_FALSE(fs::exists(m_prog / "calls.txt"));
}

TEST_F(VorluneRunTest, MissingOutputOpensTheLog) {
  EXPECT_THROW((void)SearchConformers(current, {"-v 1 -c 0", "0"}, host).read, model::FileError);
  ASSERT_EQ(edited, std::vector<std::string>{work("quorva_conf.txt")});
  EXPECT_NE(m_dir.read(work("quorva_conf.txt")).find("ERROR: no conformers"), std::string::npos);
  EXPECT_EQ(current, work("ethanol.mol"));
}

TEST_F(VorluneRunTest, SmilesGoThroughAFileUnchanged) {
  // These would not survive on a batch line: in C%10 the %1 would be taken as the batch file's
  // first argument. They travel in xjsmiles.smi, and the line names just the files.
  for (const char* smiles : {"F/C=C\\F", "C%10CCCCCCCCC%10", "CCO"}) {
    SCOPED_TRACE(smiles);
    fs::remove(m_prog / "calls.txt");
    current = work("ethanol.mol");
    ASSERT_TRUE(ConvertSmiles(current, smiles, host).read);
    EXPECT_NE(notes().find(std::string("smiles: ") + smiles + "\n"), std::string::npos) << notes();
    EXPECT_EQ(calls(), std::vector<std::string>{std::string(kSmilesOptions) + " " +
                                                work("xjsmiles.smi") + " " + work("xjsmiles.sdf")});
    EXPECT_EQ(current, work("xjsmiles.mol"));
    EXPECT_EQ(testing::sdTitles(m_dir.read(work("xjsmiles.mol"))),
              std::vector<std::string>{"conf11"});
    EXPECT_FALSE(fs::exists(work("xjsmiles.sdf")));
  }
}

TEST_F(VorluneRunTest, ConvertAsksToSaveAChangedMolecule) {
  // Only No lets the conversion go on. Yes calls saveAs once and still stops, whatever saveAs
  // returns.
  const struct {
    SaveAnswer answer;
    bool converted;
    int saves;
  } cases[] = {
      {SaveAnswer::Yes, false, 1}, {SaveAnswer::Cancel, false, 0}, {SaveAnswer::No, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    int saves = 0;
    host.askSave = [&c] { return c.answer; };
    host.saveAs = [&saves] { return ++saves > 0; };
    current = work("ethanol.mol");
    // Set anew in each round, since the question is asked only while this is above 0.
    model::Store().MoleculeChanged = 1;
    EXPECT_EQ(ConvertSmiles(current, "CCO", host).read, c.converted);
    EXPECT_EQ(saves, c.saves);
  }
}

TEST_F(VorluneRunTest, HelpAndOpen) {
  // An empty text means success; otherwise the words say why the help could not be made.
  EXPECT_EQ(ShowVorluneHelp(host), "");
  EXPECT_NE(m_dir.read(model::AppPath + "vorlune_help.txt").find("usage vorlune"),
            std::string::npos);
  EXPECT_TRUE(fs::exists(model::AppPath + "quorva_vorlune.bat"));
  ASSERT_EQ(edited, std::vector<std::string>{model::AppPath + "vorlune_help.txt"});

  std::vector<std::string> inis;
  host.loadConflexIni = [&inis](const std::string& path) { inis.push_back(path); };
  std::string chosen;
  // Holds chosen by reference, so each later assignment changes the file the next Open gets.
  model::hooks().chooseOpenFile = [&chosen](const std::string&, const std::string& name,
                                            const std::string& filter) {
    // The name offered is the current file's base name with .sdf, although that file is a .mol.
    EXPECT_EQ(name, "ethanol.sdf");
    EXPECT_EQ(filter, "mol,sdf(*.sdf,mol|*.sdf;*mol|All(*.*)|*.*");
    return chosen;
  };
  // Drops the help file noted above, so that the log is the one entry expected.
  edited.clear();
  chosen = m_dir.write("work/run.log", "a log\n");
  OpenForSearch(current, host);
  EXPECT_EQ(edited, std::vector<std::string>{chosen});
  EXPECT_EQ(current, work("ethanol.mol"));
  chosen = m_dir.write("work/pair.sdf", testing::sdFile({"1.0", "2.0"}));
  OpenForSearch(current, host);
  EXPECT_EQ(current, chosen);
  // pair.ini was not written: its path is handed on without a look at the disk. The single entry
  // also shows that the log file brought no settings with it.
  EXPECT_EQ(inis, std::vector<std::string>{work("pair.ini")});
}

// A result the reader refuses is the run's failure, in the reader's words naming the file, and
// the run still ends as it does (its folder for the window, the generator's file removed);
// Open throws them. Neither opens a box.
TEST_F(VorluneRunTest, AResultThatDoesNotReadIsTheFailure) {
  std::string script = m_dir.read((m_prog / "vorlune").string());
  const std::string atom = "    1.5000    0.0000";
  script.replace(script.find(atom), atom.size(), "    1.5000    x.0000");
  m_dir.write((m_prog / "vorlune").string(), script);
  const VorluneRun run = ConvertSmiles(current, "CO", host);
  EXPECT_FALSE(run.read);
  EXPECT_NE(run.failure.find(work("xjsmiles.mol")), std::string::npos) << run.failure;
  // The folder is set although the read failed, unlike a refusal before the run, which leaves it
  // empty.
  EXPECT_EQ(fs::path(run.workFolder), m_work);
  EXPECT_FALSE(fs::exists(work("xjsmiles.sdf")));
  // readResult makes a file current only after it has been read.
  EXPECT_EQ(current, work("ethanol.mol"));

  // The unreadable .mol that the run left in the work folder serves as the file chosen.
  model::hooks().chooseOpenFile = [this](const std::string&, const std::string&,
                                         const std::string&) { return work("xjsmiles.mol"); };
  EXPECT_NE(
      model::testing::thrownBy([&] { OpenForSearch(current, host); }).find(work("xjsmiles.mol")),
      std::string::npos);
  EXPECT_EQ(current, work("ethanol.mol"));
  EXPECT_TRUE(m_messages.empty());
}

// SMILES the batch cannot take are refused before anything runs, the words in the result.
TEST_F(VorluneRunTest, SmilesItCannotTakeAreRefused) {
  // Blanks alone count as nothing to convert, and a line end would split the text into two lines
  // of the .smi file.
  const struct {
    const char* smiles;
    const char* failure;
  } cases[] = {{"  ", "No SMILES string to convert"},
               {"CC\nO", "A SMILES string holds no line ends or control characters"}};
  for (const auto& c : cases) {
    const VorluneRun run = ConvertSmiles(current, c.smiles, host);
    EXPECT_FALSE(run.read);
    EXPECT_EQ(run.failure, c.failure);
    EXPECT_EQ(run.workFolder, "");
  }
  EXPECT_TRUE(m_messages.empty());
  EXPECT_EQ(current, work("ethanol.mol"));
}

TEST_F(VorluneRunTest, EveryRunSaysWhenTheGeneratorIsMissing) {
  fs::remove(m_prog / "vorlune");
  const std::string missing = "vorlune is not in the program folder " + model::AppPath;
  // The check comes before the save step, so the user is not asked to save for a search that
  // cannot start.
  const VorluneRun search = SearchConformers(current, {vorluneParamPresets()[0], "2"}, host);
  EXPECT_FALSE(search.read);
  EXPECT_EQ(search.failure, missing);
  // Here the words come from ConvertSmilesToFile, after the question about a changed molecule.
  const VorluneRun converted = ConvertSmiles(current, "CCO", host);
  EXPECT_FALSE(converted.read);
  EXPECT_EQ(converted.failure, missing);
  EXPECT_EQ(ShowVorluneHelp(host), missing);
  // The window shows the words; the run itself shows nothing.
  EXPECT_TRUE(m_messages.empty());
  // No log is opened either, as no run has produced one.
  EXPECT_TRUE(edited.empty());
  EXPECT_EQ(current, work("ethanol.mol"));
  EXPECT_FALSE(fs::exists(work("ethanol_cs.sdf")));
}

}  // namespace
}  // namespace qm::conformer
