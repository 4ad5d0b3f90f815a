// vorlune run as the main program's conformer front end runs it (one batch line through
// qvbatch, its output piped into lommerin), its files read by the main program's SD reader,
// by ours, by RDKit and by Open Babel.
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

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(VorlunePeerTest, FrontEndRunsGiveConformersThePeersAccept) {
  const fs::path folder =
      fs::temp_directory_path() / ("qv_vorlune_peer_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  // One MDL file, a SMILES file and an SD file of four records, as the front end passes them.
  const std::string records = readFile(kData / "vorlune_small.sdf");
  {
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
  const Run runs[] = {{"10", "single.mol", "single_out.sdf", 10},
                      {"20", "inputs.smi", "smiles_out.sdf", 20},
                      {"25", "four.sdf", "four_out.sdf", 100}};
  std::ofstream batch(folder / "conformers.bat");
  for (const Run& r : runs)
    batch << '"' << (kPrograms / "vorlune").string() << "\" -v 1 -c " << r.conformers
          << " --noGA -i 300 --randomSeed 51277 " << r.input << ' ' << r.output << " 2>&1 | \""
          << (kPrograms / "lommerin").string() << "\" " << r.output << ".log\r\n";
  batch.close();
  const auto ran = platform::runCaptured(kPrograms / "qvbatch",
                                         {(folder / "conformers.bat").string()}, {}, folder);
  ASSERT_EQ(ran.exitCode, 0) << ran.out << ran.err;

  molecule::installSearchOperators();
  std::vector<std::string> peerArguments = {(kData / "vorlune_peer.py").string()};
  for (const Run& r : runs) {
    SCOPED_TRACE(r.output);
    const fs::path output = folder / r.output;
    ASSERT_TRUE(fs::exists(output));
    EXPECT_NE(readFile(folder / (std::string(r.output) + ".log")).find(" processed in "),
              std::string::npos);
    EXPECT_EQ(fileio::readSdfFile(output.string()).size(), r.expected);
    std::ifstream in(output);
    std::size_t read = 0;
    while (auto m = molecule::MDLFormat::instance().read(in)) {
      ++read;
      EXPECT_FALSE(molecule::hasTangledGeometry(m.get(), 0.4, 0.6)) << m->getName();
      ASSERT_EQ(m->getData("energy").size(), 1u) << m->getName();
    }
    EXPECT_EQ(read, r.expected);
    const auto babel = platform::runCaptured("/usr/bin/obabel", {output.string(), "-osmi"});
    EXPECT_NE(babel.err.find(std::to_string(r.expected) + " molecules converted"),
              std::string::npos)
        << babel.err;
    peerArguments.push_back(
        (folder / (r.input == std::string("single.mol") ? "four.sdf" : r.input)).string());
    peerArguments.push_back(output.string());
  }
  const auto rdkit = platform::runCaptured("/usr/bin/python3", peerArguments);
  ASSERT_EQ(rdkit.exitCode, 0) << rdkit.err;
  EXPECT_EQ(rdkit.out.find("FAIL"), std::string::npos) << rdkit.out;
  for (const Run& r : runs)
    EXPECT_NE(rdkit.out.find(std::string(r.output) + " " + std::to_string(r.expected) + "\n"),
              std::string::npos)
        << rdkit.out;
  fs::remove_all(folder);
}

}  // namespace
