// Every engine input of the format table, saved by Save As under each of its extensions in
// Cartesian lines and as a Z-matrix, is run by its engine's Debian program: MOPAC and NWChem
// end their run normally on it. An engine row of the table is either run here or named below
// with the reason it is not, so a new engine input comes with its peer.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engines/qm/forms/keyword_texts.h"
#include "fileio/format_registry.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/tests/temp_dir.h"
#include "platform/run_captured.h"
#include "registry/tests/engine_heads.h"

namespace registry {
namespace {

namespace fs = std::filesystem;

// How an engine's Debian program runs one input in its folder, and what says it ended well.
struct Peer {
  std::string program;
  // The extension of the listing the run writes beside its input; empty: standard output.
  std::string listing;
  std::vector<std::string> endedWell;  // every one stands in the listing
  std::vector<std::string> failed;     // none stands in it
};

const std::map<std::string, Peer>& enginePeers() {
  static const std::map<std::string, Peer> peers = {
      {"mopac",
       {"/usr/bin/mopac", ".out", {"== MOPAC DONE ==", "FINAL HEAT OF FORMATION"}, {"ERROR"}}},
      {"nwchem", {"/usr/bin/nwchem", "", {"Total SCF energy", "Total times"}, {"errquit"}}},
  };
  return peers;
}

// The engine inputs not run here, and why.
const std::map<std::string, std::string> kWithoutPeerHere = {
    {"gaussian", "Gaussian has no Debian package"},
    {"gamess", "GAMESS has no Debian package"},
    {"cndos", "the CNDO/S program has no Debian package"},
    {"q-chem", "Q-Chem has no Debian package"},
    {"mosf", "MOSF has no Debian package"},
    {"quantumespresso",
     "pw.x's input needs the species tables of the QE window: PwPeerTest runs what it writes"},
};

class EngineInputPeerTest : public test_engines::KeywordTextsTest {};

TEST_F(EngineInputPeerTest, EveryEngineInputSavedIsRunByItsEnginesProgram) {
  int runs = 0;
  for (const fileio::FormatRow& row : fileio::Formats().rows()) {
    if (row.engine.empty() || !row.write) continue;
    SCOPED_TRACE(row.id);
    const auto peer = enginePeers().find(row.engine);
    if (peer == enginePeers().end()) {
      EXPECT_EQ(kWithoutPeerHere.count(row.engine), 1u)
          << row.engine << ": an engine input with no peer run and no reason why";
      continue;
    }
    if (!fs::exists(peer->second.program)) {
      ADD_FAILURE() << peer->second.program << " is missing: scripts/install-deps.sh installs it";
      continue;
    }
    for (const std::string& extension : row.extensions) {
      for (const bool cartesian : {true, false}) {
        SCOPED_TRACE("." + extension + (cartesian ? "" : " Z-matrix"));
        model::ResetStore();
        storeWater();
        qm::KeywordText = test_engines::engineHeads().at(row.engine);
        qm::TailText.clear();
        qm::SaveAsXyz = cartesian;
        const fs::path folder =
            fs::path(m_dir.path()) / (row.id + "_" + extension + (cartesian ? "" : "_z"));
        fs::create_directories(folder);
        const fs::path input = folder / ("water." + extension);
        fileio::saveMolecule(input.string());
        const std::string written = model::testing::TempDir::read(input.string());
        const platform::CapturedRun run =
            platform::runCaptured(peer->second.program, {input.filename().string()}, {}, folder);
        ++runs;
        EXPECT_EQ(run.exitCode, 0) << run.err << "\n" << written;
        const std::string text =
            peer->second.listing.empty()
                ? run.out
                : model::testing::TempDir::read(
                      fs::path(input).replace_extension(peer->second.listing).string());
        for (const std::string& word : peer->second.endedWell)
          EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << written << "\n" << text;
        for (const std::string& word : peer->second.failed)
          EXPECT_EQ(text.find(word), std::string::npos) << word << "\n" << written << "\n" << text;
      }
    }
  }
  EXPECT_GT(runs, 0);
}

}  // namespace
}  // namespace registry
