// Formal and partial charges through the main program's conversions: files made by RDKit and
// Open Babel, opened as the main program opens them and saved by every writer that holds
// charges, read back by RDKit and Open Babel with the charges of the file opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "fileio/format_registry.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/tests/temp_dir.h"
#include "platform/run_captured.h"

namespace registry {
namespace {

namespace fs = std::filesystem;

// One reader's charges of one file.
struct Charges {
  bool read = false;
  std::string error;
  int total = 0;
  std::vector<int> formal;
  std::vector<double> partial;
};

// reader ("rdkit", "babel") -> file -> charges, from one run of the script for all files.
std::map<std::string, std::map<std::string, Charges>> peerCharges(
    const std::vector<std::string>& files) {
  std::vector<std::string> args{std::string(QV_TEST_DATA_DIR) + "/charges_of.py"};
  args.insert(args.end(), files.begin(), files.end());
  const platform::CapturedRun run = platform::runCaptured("/usr/bin/python3", args);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::map<std::string, std::map<std::string, Charges>> out;
  std::istringstream lines(run.out);
  for (std::string text; std::getline(lines, text);) {
    std::istringstream line(text);
    std::string reader, file, word;
    line >> reader >> file >> word;
    Charges& c = out[reader][file];
    if (word == "error") {
      std::getline(line, c.error);
      continue;
    }
    c.read = true;
    line >> c.total >> word;
    std::vector<double>* partial = nullptr;
    while (line >> word) {
      if (word == "partial") {
        partial = &c.partial;
        continue;
      }
      if (partial != nullptr)
        partial->push_back(std::stod(word));
      else
        c.formal.push_back(std::stoi(word));
    }
  }
  return out;
}

// The records of a multi-record file as files of their own: the main program opens the first.
std::vector<std::string> splitRecords(const std::string& file, const fs::path& folder) {
  const std::string text =
      model::testing::TempDir::read(std::string(QV_TEST_DATA_DIR) + "/made/" + file);
  const bool mol2 = fs::path(file).extension() == ".mol2";
  const std::string mark = mol2 ? "@<TRIPOS>MOLECULE" : "$$$$\n";
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(mark, start + (mol2 ? 1 : 0));
    end = end == std::string::npos ? text.size() : end + (mol2 ? 0 : mark.size());
    const fs::path path =
        folder / (fs::path(file).stem().string() + "_" + std::to_string(out.size() + 1) +
                  fs::path(file).extension().string());
    std::ofstream(path, std::ios::binary) << text.substr(start, end - start);
    out.push_back(path.string());
    start = end;
  }
  return out;
}

class ChargeConversionPeerTest : public fileio::testing::FileioTest {};

TEST_F(ChargeConversionPeerTest, EveryWriterKeepsTheChargesOfTheFileOpened) {
  const fs::path inputs = fs::path(m_dir.path()) / "in";
  fs::create_directories(inputs);
  std::vector<std::string> opened;
  for (const char* file : {"rdkit_ions.sdf", "obabel_ions.sdf", "obabel_ions.mol2"})
    for (const std::string& record : splitRecords(file, inputs)) opened.push_back(record);
  // RDKit's PDB gives a double bond from one end of its CONECT records only, which this
  // program's PDB reader takes as a single bond; Open Babel's lists both ends.
  for (const char* file : {"obabel_glycine.pdb", "rdkit_glycine_v3000.mol"})
    opened.push_back(std::string(QV_TEST_DATA_DIR) + "/made/" + file);
  // Per atom: SD and mol files (V2000 and V3000 through the codec), MOL2 and PDB; the engine
  // inputs hold the molecule's total.
  const char* const writers[] = {"sdf", "mol", "mol2", "pdb", "gjf", "mop"};
  std::vector<std::string> written;
  std::map<std::string, std::string> sourceOf;
  for (const std::string& path : opened) {
    SCOPED_TRACE(path);
    const fileio::FormatRow* row =
        fileio::Formats().find(fs::path(path).extension().string().substr(1));
    ASSERT_NE(row, nullptr);
    fileio::storeReadResult(row->read(path));
    for (const char* extension : writers) {
      // Named after the whole file opened: "obabel_ions_1.sdf" and "obabel_ions_1.mol2" are
      // different molecules.
      const fs::path out =
          fs::path(m_dir.path()) / "out" / (fs::path(path).filename().string() + "." + extension);
      fs::create_directories(out.parent_path());
      const fileio::FormatRow* writer = fileio::Formats().find(extension);
      ASSERT_NE(writer, nullptr);
      ASSERT_TRUE(writer->write) << extension;
      // The engine inputs take their head from the keyword text, as the setup dialogs leave it;
      // the charge comes from the molecule.
      if (std::string(extension) == "gjf") qm::KeywordText = "# HF/STO-3G\r\n";
      if (std::string(extension) == "mop") qm::KeywordText = "PM7 1SCF\r\n";
      writer->write(out.string());
      written.push_back(out.string());
      sourceOf[out.string()] = path;
    }
  }
  qm::KeywordText.clear();
  std::vector<std::string> all = opened;
  all.insert(all.end(), written.begin(), written.end());
  auto peers = peerCharges(all);
  for (const std::string& out : written) {
    SCOPED_TRACE(out);
    const std::string& source = sourceOf[out];
    const bool perAtom = fs::path(out).extension() != ".gjf" && fs::path(out).extension() != ".mop";
    const bool partial =
        fs::path(out).extension() == ".mol2" && fs::path(source).extension() == ".mol2";
    // No peer reads an engine input's total charge (Open Babel only writes Gaussian inputs
    // and passes over MOPAC's CHARGE=): it is checked as the engine reads it, against the
    // total Open Babel gives the file opened.
    if (fs::path(out).extension() == ".gjf" || fs::path(out).extension() == ".mop") {
      const std::string text = model::testing::TempDir::read(out);
      int total = 0;
      if (fs::path(out).extension() == ".gjf") {
        // The charge line follows the route's and the title's blank lines.
        std::size_t at = text.find("\r\n\r\n");
        at = at == std::string::npos ? at : text.find("\r\n\r\n", at + 4);
        ASSERT_NE(at, std::string::npos) << text;
        total = std::stoi(text.substr(at + 4));
      } else {
        const std::size_t at = text.substr(0, text.find('\n')).find("CHARGE=");
        if (at != std::string::npos) total = std::stoi(text.substr(at + 7));
      }
      EXPECT_EQ(total, peers["babel"][source].total) << text;
      continue;
    }
    for (const char* reader : {"rdkit", "babel"}) {
      // RDKit takes a MOL2 file's formal charges from the SYBYL types alone and misses a
      // carboxylate's (Open Babel's own MOL2 of acetate it cannot read at all); Open Babel
      // reads them from UNITY_ATOM_ATTR.
      if ((!perAtom || fs::path(out).extension() == ".mol2") && std::string(reader) == "rdkit")
        continue;
      SCOPED_TRACE(reader);
      const Charges& before = peers[reader][source];
      const Charges& after = peers[reader][out];
      // RDKit reads no MOL2 of Open Babel's: its charges of the file opened come from the
      // other reader then.
      const Charges& reference = before.read ? before : peers["babel"][source];
      ASSERT_TRUE(reference.read) << reference.error;
      const std::string text = model::testing::TempDir::read(out);
      EXPECT_TRUE(after.read) << after.error << "\n" << text;
      if (!after.read) continue;
      EXPECT_EQ(after.total, reference.total) << text;
      if (perAtom) {
        EXPECT_EQ(after.formal, reference.formal) << text;
      }
      if (!partial) continue;
      const Charges& partialReference = peers["babel"][source];
      ASSERT_EQ(after.partial.size(), partialReference.partial.size());
      for (std::size_t i = 0; i < after.partial.size(); ++i)
        EXPECT_NEAR(after.partial[i], partialReference.partial[i], 1e-4) << "atom " << i + 1;
    }
  }
}

}  // namespace
}  // namespace registry
