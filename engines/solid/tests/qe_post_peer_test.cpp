// Debian's pp.x and projwfc.x on a real Gamma-point pw.x run of the two-atom silicon cell our
// writer makes (ecutwfc 20 Ry): the density cube, the Löwdin charges and the Fermi energy.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "engines/solid/qe.h"
#include "engines/solid/tests/qe_post_peer_fixture.h"
#include "fileio/forms/program_paths_in_use.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/run_time_text.h"

namespace solid {
namespace {

namespace fs = std::filesystem;
using testing::linesOf;
using testing::QEPostPeerTest;

// The counts and the values (as texts) of a cube file.
struct Cube {
  int n[3] = {0, 0, 0};
  std::vector<std::string> values;
};
Cube readCube(const std::string& text) {
  Cube cube;
  const std::vector<std::string> lines = linesOf(text);
  const int atoms = std::abs(std::stoi(lines.at(2)));
  for (int k = 0; k < 3; ++k) cube.n[k] = std::abs(std::stoi(lines.at(3 + k)));
  for (std::size_t i = 6 + atoms; i < lines.size(); ++i) {
    std::istringstream row(lines[i]);
    for (std::string v; row >> v;) cube.values.push_back(v);
  }
  return cube;
}

TEST_F(QEPostPeerTest, DensityCubeLowdinChargesAndFermiEnergyOfAGammaRun) {
  testing::storePrimitiveSilicon();
  const std::string out = run("si", TQEParams{}, "si_data");
  // The Gamma-only run prints only the highest occupied level (7.0516 eV with pw.x 6.7).
  const std::size_t level = out.find("highest occupied level (ev):");
  ASSERT_NE(level, std::string::npos);
  EXPECT_EQ(TQE::GetFermiEnergyQE(file("si.pwout"), note(), "EN"),
            std::stod(out.substr(level + 29, 12)));

  const std::string dir = file("si_data");
  int folders = 0;
  qePostHooks().chooseFolder = [&](const std::string& caption, const std::string&) {
    ++folders;
    EXPECT_EQ(caption, "Select output directory (*_qe_data) for Quantum ESPRESSO");
    return std::optional<std::string>(dir);
  };
  // No cube reader yet: the completed cube opens nothing, and the window's file stays; the
  // read's failure, which names the completed file, is the caller's to show.
  const std::string failure = testing::thrownBy(
      [&] { (void)TQE::ElectronDensity(file("si.pwin"), note(), model::QEProgramPath); });
  EXPECT_NE(failure.find("3drho_comp.cube"), std::string::npos) << failure;
  EXPECT_EQ(m_messages, std::vector<std::string>{});
  EXPECT_EQ(folders, 1);
  const Cube raw = readCube(readFile(m_dir / "si_data" / "3drho.cube"));
  const Cube full = readCube(readFile(m_dir / "si_data" / "3drho_comp.cube"));
  ASSERT_EQ(raw.n[0], 24);
  ASSERT_EQ(raw.n[1], 24);
  ASSERT_EQ(raw.n[2], 24);
  ASSERT_EQ(raw.values.size(), 24u * 24 * 24);
  ASSERT_EQ(full.n[0], 25);
  ASSERT_EQ(full.values.size(), 25u * 25 * 25);
  const auto at = [](const Cube& c, int x, int y, int z) {
    return c.values[(static_cast<std::size_t>(x) * c.n[1] + y) * c.n[2] + z];
  };
  for (int x = 0; x < 25; ++x)
    for (int y = 0; y < 25; ++y)
      for (int z = 0; z < 25; ++z)
        ASSERT_EQ(at(full, x, y, z), at(raw, x % 24, y % 24, z % 24)) << x << " " << y << " " << z;
  const std::vector<std::string> head = linesOf(readFile(m_dir / "si_data" / "3drho_comp.cube"));
  EXPECT_EQ(head[3].substr(0, 5), "   25");
  EXPECT_EQ(head[3].size(), 41u);
  EXPECT_EQ(head[8].size(), 6u * 13);

  qePostHooks().chooseOpenFile = [&](const std::string&, const std::string&,
                                     const std::string& name, const std::string& filter) {
    EXPECT_EQ(filter, "QE Output file (*.pwout)|*.pwout|all(*.*)|*.*");
    EXPECT_EQ(name, "si.pwout");
    return file("si.pwout");
  };
  m_messages.clear();
  // The atom count is asked once the output is the main molecule, and the charges are the
  // window's to commit: the store's Löwdin set stays as it was.
  const std::optional<QELowdinCharges> lowdin = TQE::LowdinCharge(
      file("si.pwin"), [] { return model::Store().AtomCount; }, note(), model::QEProgramPath);
  ASSERT_TRUE(lowdin);
  EXPECT_EQ(lowdin->file, file("si.pwout")) << "the output is opened";
  EXPECT_EQ(m_messages, std::vector<std::string>{});
  EXPECT_EQ(m_notes, std::vector<std::string>{});
  // The charge is the valence 4.00 less the total charge projwfc.x prints for each atom.
  const std::string log = readFile(m_dir / "si_data" / "lowdin.log");
  const std::size_t total = log.find("Atom #   1: total charge =");
  ASSERT_NE(total, std::string::npos) << log;
  const double electrons = std::stod(log.substr(total + 26, 10));
  EXPECT_GT(electrons, 3.5);
  EXPECT_LT(electrons, 4.0);
  const model::MoleculeStore& store = model::Store();
  ASSERT_EQ(store.AtomCount, 2);
  EXPECT_EQ(store.LowdinCount, 0);
  ASSERT_EQ(lowdin->charges.size(), 2u);
  EXPECT_NEAR(lowdin->charges[0], 4.0 - electrons, 1e-9);
  EXPECT_NEAR(lowdin->charges[1], 4.0 - electrons, 1e-9);
  // projwfc.x ran in the output folder: its projections lie there.
  EXPECT_TRUE(fs::exists(m_dir / "si_data" / "xj.pdos_tot"));
  EXPECT_FALSE(fs::exists(m_dir / "xj.pdos_tot"));
}

}  // namespace
}  // namespace solid
