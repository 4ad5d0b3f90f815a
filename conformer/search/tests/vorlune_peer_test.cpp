// vorlune run as the main program's conformer front end runs it (one batch line through
// qvbatch, its output piped into lommerin), its files read by the main program's SD reader,
// by ours, by RDKit and by Open Babel; the genetic search's conformers checked with RDKit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "conformer/formats/mdl_format.h"
#include "conformer/model/molecule.h"
#include "conformer/search/install.h"
#include "conformer/search/structure_checks.h"
#include "fileio/sdf_format.h"
#include "platform/run_captured.h"

namespace fs = std::filesystem;

namespace {

const fs::path kPrograms(QV_PROGRAM_DIR);
const fs::path kData(QV_TEST_DATA_DIR);

// Binary mode keeps carriage returns and line ends as they are on disk. A file that cannot be
// opened gives an empty string, so callers notice it through their own checks on the text.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(VorlunePeerTest, FrontEndRunsGiveConformersThePeersAccept) {
  // The process id keeps simultaneous runs apart, and remove_all clears what an earlier process
  // with the same id may have left. A failed ASSERT returns before the clean-up at the end, so the
  // folder then remains.
  const fs::path folder =
      fs::temp_directory_path() / ("qv_vorlune_peer_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  // One MDL file, a SMILES file and an SD file of four records, as the front end passes them.
  const std::string records = readFile(kData / "vorlune_small.sdf");
  {
    // Cutting before the first "$$$$" turns the first SD record into a single MDL file. Each
    // temporary stream closes at the end of its statement, so the files are complete before the
    // programs start.
    std::ofstream(folder / "single.mol") << records.substr(0, records.find("$$$$"));
    std::ofstream(folder / "inputs.smi") << "C[C@@H](O)/C=C/C(=O)O hydroxy_acid\n";
    std::ofstream(folder / "four.sdf") << records;
  }
  struct Run {
    const char* conformers;
    const char* input;
    const char* output;
    std::size_t expected;
  };
  // The expected count is conformers per molecule times molecules: four.sdf holds four records, so
  // 25 each gives 100.
  const Run runs[] = {{"10", "single.mol", "single_out.sdf", 10},
                      {"20", "inputs.smi", "smiles_out.sdf", 20},
                      {"25", "four.sdf", "four_out.sdf", 100}};
  std::ofstream batch(folder / "conformers.bat");
  for (const Run& r : runs)
    batch << '"' << (kPrograms / "vorlune").string() << "\" -v 1 -c " << r.conformers
          << " --noGA -i 300 --randomSeed 51277 " << r.input << ' ' << r.output << " 2>&1 | \""
          << (kPrograms / "lommerin").string() << "\" " << r.output << ".log\r\n";
  // Closing writes out the buffered lines; qvbatch could otherwise read an incomplete batch file.
  batch.close();
  // The last argument is the working folder, against which the bare file names in the batch lines
  // are resolved.
  const auto ran = platform::runCaptured(kPrograms / "qvbatch",
                                         {(folder / "conformers.bat").string()}, {}, folder);
  ASSERT_EQ(ran.exitCode, 0) << ran.out << ran.err;

  conformer::search::installSearchOperators();
  std::vector<std::string> peerArguments = {(kData / "vorlune_peer.py").string()};
  for (const Run& r : runs) {
    SCOPED_TRACE(r.output);
    const fs::path output = folder / r.output;
    ASSERT_TRUE(fs::exists(output));
    // The closing summary in the log shows that vorlune reached its end and that its output came
    // through the pipe into lommerin.
    EXPECT_NE(readFile(folder / (std::string(r.output) + ".log")).find(" processed in "),
              std::string::npos);
    EXPECT_EQ(fileio::readSdfFile(output.string()).size(), r.expected);
    std::ifstream in(output);
    std::size_t read = 0;
    // The reader returns null when it has no further molecule, which also happens if it stops
    // early. The count compared after the loop catches that case.
    while (auto m = conformer::formats::MDLFormat::instance().read(in)) {
      ++read;
      EXPECT_FALSE(conformer::search::hasTangledGeometry(m.get(), 0.4, 0.6)) << m->getName();
      ASSERT_EQ(m->getData("energy").size(), 1u) << m->getName();
    }
    EXPECT_EQ(read, r.expected);
    // Open Babel reports its conversion count on standard error, hence err and not out.
    const auto babel = platform::runCaptured("/usr/bin/obabel", {output.string(), "-osmi"});
    EXPECT_NE(babel.err.find(std::to_string(r.expected) + " molecules converted"),
              std::string::npos)
        << babel.err;
    // The script takes pairs of input and output files. The molecule of single.mol is also the
    // first record of four.sdf, so that file is passed in its place. Building a std::string makes
    // the comparison one of text rather than of pointers.
    peerArguments.push_back(
        (folder / (r.input == std::string("single.mol") ? "four.sdf" : r.input)).string());
    peerArguments.push_back(output.string());
  }
  const auto rdkit = platform::runCaptured("/usr/bin/python3", peerArguments);
  ASSERT_EQ(rdkit.exitCode, 0) << rdkit.err;
  EXPECT_EQ(rdkit.out.find("FAIL"), std::string::npos) << rdkit.out;
  // Looking for "FAIL" alone would accept a script that printed nothing, so each output must also
  // appear with its count, as in "four_out.sdf 100".
  for (const Run& r : runs)
    EXPECT_NE(rdkit.out.find(std::string(r.output) + " " + std::to_string(r.expected) + "\n"),
              std::string::npos)
        << rdkit.out;
  fs::remove_all(folder);
}

// The records of an SD text whose first line starts with `name`, "$$$$" included.
std::string recordOf(const std::string& sdf, const std::string& name) {
  // rfind with position 0 tests whether the text starts with the name. Otherwise the name is
  // sought right after a terminator, and the 5 skips "$$$$" and its line end. The name must belong
  // to a record, and a prefix is enough to match.
  const std::size_t start = sdf.rfind(name, 0) == 0 ? 0 : sdf.find("$$$$\n" + name) + 5;
  return sdf.substr(start, sdf.find("$$$$\n", start) + 5 - start);
}

// Gives each test a folder of its own, named by process and test, with two one-molecule SD files
// in it. TearDown also runs after a failed ASSERT, so the folder is removed either way.
class VorluneGAPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = fs::temp_directory_path() /
               ("qv_vorlune_ga_peer_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
    const std::string records = readFile(kData / "vorlune_small.sdf");
    std::ofstream(m_folder / "lactic_acid.sdf") << recordOf(records, "lactic_acid");
    std::ofstream(m_folder / "alanine.sdf") << recordOf(records, "alanine");
  }
  void TearDown() override { fs::remove_all(m_folder); }

  fs::path m_folder;
};

TEST_F(VorluneGAPeerTest, ConformersMeetRDKitsInvariants) {
  std::ofstream(m_folder / "leucine.smi") << "CC(C)C[C@H](N)C(=O)O leucine\n";
  struct Run {
    std::vector<std::string> options;
    const char* input;
    const char* output;
  };
  const std::vector<std::string> common = {"-v",        "1",   "-b",           "-c",   "20",
                                           "--maxtime", "1e9", "--randomSeed", "51277"};
  const Run runs[] = {
      {{"--nGenerations", "100"}, "lactic_acid.sdf", "lactic.sdf"},
      // Built from SMILES, with two methyls the comparison must see as one.
      {{"--nGenerations", "10"}, "leucine.smi", "leucine.sdf"},
      {{"--nGenerations", "30", "-R", "0.25", "--fullforce"}, "alanine.sdf", "alanine_out.sdf"},
      {{"--nGenerations", "10", "--singleconf"}, "lactic_acid.sdf", "single.sdf"},
  };
  for (const Run& r : runs) {
    std::vector<std::string> args = common;
    // The run's own options follow the common ones, and the two file names come last, the output
    // at the very end.
    args.insert(args.end(), r.options.begin(), r.options.end());
    args.insert(args.end(), {r.input, r.output});
    const auto ran = platform::runCaptured(kPrograms / "vorlune", args, {}, m_folder);
    ASSERT_EQ(ran.exitCode, 0) << r.output << ran.out << ran.err;
  }
  // --singleconf must leave one conformer although -c asks for 20. The plain lactic acid run must
  // give several, so that the script has conformers to compare with each other.
  EXPECT_EQ(fileio::readSdfFile((m_folder / "single.sdf").string()).size(), 1u);
  EXPECT_GT(fileio::readSdfFile((m_folder / "lactic.sdf").string()).size(), 1u);

  const fs::path script = kData / "vorlune_ga_peer.py";
  // Builds full paths, because the script is started without the test folder as its working
  // folder.
  const auto at = [this](const char* name) { return (m_folder / name).string(); };
  // Reduced energies (no electrostatics) by default, full ones with --fullforce.
  const auto reduced = platform::runCaptured(
      "/usr/bin/python3", {script.string(), "0.5", "0", at("lactic_acid.sdf"), at("lactic.sdf"),
                           at("leucine.smi"), at("leucine.sdf")});
  // The 0.25 repeats the -R value alanine was run with; the runs without -R are checked with 0.5
  // above.
  const auto full = platform::runCaptured(
      "/usr/bin/python3", {script.string(), "0.25", "1", at("alanine.sdf"), at("alanine_out.sdf")});
  for (const auto* rdkit : {&reduced, &full}) {
    ASSERT_EQ(rdkit->exitCode, 0) << rdkit->err;
    EXPECT_EQ(rdkit->out.find("FAIL"), std::string::npos) << rdkit->out;
  }
  // Each output must be named in the script's report, so an empty report cannot pass for one
  // without failures.
  for (const char* output : {"lactic.sdf", "leucine.sdf"})
    EXPECT_NE(reduced.out.find(at(output) + " "), std::string::npos) << reduced.out;
  EXPECT_NE(full.out.find(at("alanine_out.sdf") + " "), std::string::npos) << full.out;
}

TEST_F(VorluneGAPeerTest, FrontEndPresetsRunThroughTheBatch) {
  // Methanol, as the front end hands over its molecule: one MDL record. Small enough for
  // the largest preset's 400 final optimisations to take seconds.
  ASSERT_EQ(
      platform::runCaptured(kPrograms / "vorlune",
                            {"--noGA", "-c", "1", "-i", "300", "CO", "methanol.sdf"}, {}, m_folder)
          .exitCode,
      0);
  {
    const std::string record = readFile(m_folder / "methanol.sdf");
    // "M  END" has six characters, and the seventh is its line end. The cut drops the data items
    // and the "$$$$" that follow.
    std::ofstream(m_folder / "methanol.mol") << record.substr(0, record.find("M  END") + 7);
  }
  // The front end's genetic-search presets, each cut to one generation.
  const char* const presets[] = {
      "-v 1 -b -k -c 400 --full -R 0.25 --nGene 0 --random 51277",
      "-v 1 -b -k -c 100 --fullforce -R 0.25 --randomSeed 51277 --nGene 0",
      "-v 1 -c 20 --nGene 0",
      "-v 1 -b -c 20 --nGene 0",
      "-v 1 -b -c 10 --full -R 1.0 --nGene 0 --random 51277",
  };
  std::ofstream batch(m_folder / "presets.bat");
  for (std::size_t k = 0; k < std::size(presets); ++k)
    batch << '"' << (kPrograms / "vorlune").string() << "\" " << presets[k]
          << " \"methanol.mol\" \""
          << "preset" << k << ".sdf\" 2>&1 | \"" << (kPrograms / "lommerin").string() << "\" \""
          << "preset" << k << ".txt\"\r\n";
  batch.close();
  const auto ran = platform::runCaptured(kPrograms / "qvbatch",
                                         {(m_folder / "presets.bat").string()}, {}, m_folder);
  ASSERT_EQ(ran.exitCode, 0) << ran.out << ran.err;
  for (std::size_t k = 0; k < std::size(presets); ++k) {
    SCOPED_TRACE(presets[k]);
    const fs::path output = m_folder / ("preset" + std::to_string(k) + ".sdf");
    ASSERT_TRUE(fs::exists(output));
    const std::string log = readFile(m_folder / ("preset" + std::to_string(k) + ".txt"));
    // The carriage return belongs to the search's progress line, so the log must still contain it
    // after passing through lommerin.
    EXPECT_NE(log.find("\r GA: produced "), std::string::npos) << log;
    // With -k at least two records are needed, the input and one conformer; without it one is
    // enough. The -c value is no lower bound here.
    const auto records = fileio::readSdfFile(output.string());
    // -k puts the input first.
    EXPECT_GE(records.size(), std::string(presets[k]).find(" -k ") != std::string::npos ? 2u : 1u);
    for (const auto& record : records) EXPECT_NE(record.atoms.size(), 0u);
  }
}

}  // namespace
