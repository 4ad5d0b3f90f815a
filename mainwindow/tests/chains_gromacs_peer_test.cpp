// A two-chain protein with its ligand and crystal waters, and a protein whose chain has a gap,
// each played as the user plays them: File > Open, Save As in every format of the table that
// holds chains and File > Open of each, then GROMACS Setup and Start, Start's own command run
// to its end. The chains read back are the file's; pdb2gmx makes no bond across a chain's end
// (every bond of its topology joins one residue or two that follow one another in one chain);
// grompp passes at -maxwarn 0 and mdrun minimises a few steps. The MOL2 LAMMPS's converter
// reads gives each chain a molecule of its own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engines/md/gromacs/forms/form_gromacs_keywords.h"
#include "engines/md/gromacs/gromacs_settings.h"
#include "engines/md/gromacs/tests/mdrun_shim.h"
#include "engines/md/gromacs/tests/topology_bonds.h"
#include "fileio/format_registry.h"
#include "mainwindow/current_file.h"
#include "mainwindow/form_list.h"
#include "mainwindow/form_main.h"
#include "mainwindow/tests/shell_fixture.h"
#include "model/program_paths.h"
#include "model/store_main_molecule.h"
#include "molfile/chains.h"
#include "tools/polymer/console.h"
#include "tools/polymer/dl_system.h"
#include "ui/dialogs.h"
#include "ui/headless_event_loop.h"
#include "ui/list_controls.h"
#include "ui/std_controls.h"

namespace mainwindow {
namespace {

namespace fs = std::filesystem;

// HIV protease (1hpv): two chains of 99 residues, its inhibitor (residue 478) and 80 crystal
// waters, as Debian's pymol-data ships it.
constexpr const char* kProtease = "/usr/share/pymol/data/tut/1hpv.pdb";

const fs::path kSourceRoot = fs::path(QV_TEST_DATA_DIR).parent_path().parent_path().parent_path();

// Each atom's chain and the atoms after which a chain ends (the last atom's end says nothing).
struct Chains {
  std::vector<std::string> ids;
  std::vector<int> ends;
  friend bool operator==(const Chains&, const Chains&) = default;
};

Chains openedChains() {
  const model::MoleculeData m = model::moleculeFromStore();
  Chains c;
  for (const model::MoleculeAtom& a : m.atoms) c.ids.push_back(a.chain);
  c.ends = molfile::chainEndAtoms(m);
  return c;
}

class ChainsGromacsPeerTest : public testing::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    CreateForms(*app, StartOptions{{}, program.path().string(), 1033});
    main = app->form<TFormMain>();
    main->Show();
  }
  void TearDown() override {
    gromacs::gromacsKeywords() = gromacs::GromacsKeywords{};
    ShellFixture::TearDown();
  }
  void open(const std::string& path) {
    dialogs.answerFile(path);
    ASSERT_TRUE(main->item("Openfile").userClick());
    ASSERT_EQ(model::CurrentFile, path);
  }
  // GROMACS Setup: pdb2gmx with AMBER99SB-ILDN and TIP3P, the ligand through acpype when asked,
  // a close box of water, neutralised, ten minimisation steps and grompp at its strictest.
  void setUp(bool ligand) {
    auto& dialog = *app->form<gromacs::TFormGromacsKeywords>();
    app->headlessLoop().onModal([&](ui::Form& shown) {
      ASSERT_EQ(&shown, &dialog);
      dialog.find<ui::Control>("RadioButtonPdb2gmx").userClick();
      auto& acpype = dialog.find<ui::CheckBox>("CheckBoxLigand");
      if (acpype.Checked() != ligand) acpype.userClick();
      const auto choose = [&dialog](const char* name, const std::string& text) {
        auto& box = dialog.find<ui::ComboBox>(name);
        const auto& items = box.Items();
        for (int i = 0; i < items.Count(); ++i)
          if (items[i] == text) {
            box.userSelect(i);
            return;
          }
        ADD_FAILURE() << name << " has no " << text;
      };
      choose("ComboBoxForceField", "AMBER99SB-ILDN");
      choose("ComboBoxWaterModel", "TIP3P");
      choose("ComboBoxSolvent1", "WATER");
      auto& ions = dialog.find<ui::CheckBox>("CheckBoxAddIons");
      if (!ions.Checked()) ions.userClick();
      dialog.find<ui::Edit>("EditDistance").userSetText("0.5");
      dialog.find<ui::Edit>("EditNsteps").userSetText("10");
      dialog.find<ui::Edit>("EditMaxwarn").userSetText("0");
      dialog.find<ui::Control>("ButtonOK").userClick();
    });
    ASSERT_TRUE(main->item("KeywordsSetupGromacs").userClick());
    ASSERT_TRUE(gromacs::gromacsKeywords().DoPdb2gmx());
    ASSERT_EQ(gromacs::gromacsKeywords().DoLigandCalc(), ligand);
    ASSERT_EQ(gromacs::gromacsKeywords().settings.strMaxwarn, "0");
  }
  // The folder Start's command runs bash from: its bash runs the command as the real one would
  // (the tests' PATH, acpype's stand-in, the mdrun shim where this processor needs it) and
  // then tells the test through a pipe that the run has ended, with the pipeline's status.
  void installBash() {
    m_ended = root / "ended";
    ASSERT_EQ(::mkfifo(m_ended.c_str(), 0600), 0);
    std::string error;
    model::ProgramPathsInUse.CygwinPath =
        gromacs::testing::installRunBash(root, m_ended, error).string();
    ASSERT_EQ(error, "");
    fs::copy_file(kSourceRoot / "engines/md/gromacs/tests/data/acpype_stand_in.py",
                  root / "tools" / "acpype.py");
    fs::permissions(root / "tools" / "acpype.py", fs::perms::owner_all);
  }
  // Waits for the bash of installBash to end: its status, or -1 after `seconds`.
  int waitForRun(int seconds) {
    const int fd = ::open(m_ended.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return -1;
    pollfd p{fd, POLLIN, 0};
    std::string text;
    // No writer has opened the pipe yet: poll waits for the one that writes the status.
    while (::poll(&p, 1, seconds * 1000) > 0) {
      char buffer[32];
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
      if (text.find('\n') != std::string::npos) break;
    }
    ::close(fd);
    return text.empty() ? -1 : std::stoi(text);
  }

  TFormMain* main = nullptr;
  fs::path m_ended;
};

TEST_F(ChainsGromacsPeerTest, ChainsGoThroughSaveAsAndPdb2gmxWithoutABondAcrossAnEnd) {
  if (!fs::exists(kProtease)) GTEST_SKIP() << "pymol-data is not installed: " << kProtease;
  if (!fs::exists("/usr/bin/gmx")) GTEST_SKIP() << "GROMACS is not installed";
  installBash();
  // Chain A of the protease without residues 43 to 49 and without a TER there: the gap in the
  // residue numbers alone ends the chain.
  {
    std::ifstream in(kProtease);
    std::ofstream out(work.path() / "gap.pdb");
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("ATOM  ", 0) != 0 || line.size() < 26 || line[21] != 'A') continue;
      const int residue = std::stoi(line.substr(22, 4));
      if (residue < 43 || residue > 49) out << line << "\n";
    }
    out << "END\n";
  }
  fs::copy_file(kProtease, work.path() / "hpv.pdb");
  const struct {
    const char* label;
    const char* base;
    bool ligand;
    std::vector<int> ends;               // the atoms after which a chain ends
    std::vector<std::string> molecules;  // lines of the topology's [ molecules ]
  } cases[] = {
      {"two chains, their ligand and waters",
       "hpv",
       true,
       {758, 1516},
       {"gmx_tmp             1", "Protein_chain_A     1", "Protein_chain_B     1",
        "SOL                80"}},
      {"a chain with a gap",
       "gap",
       false,
       {329},
       {"Protein_chain_A     1", "Protein_chain_A2     1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string original = work.file(std::string(c.base) + ".pdb");
    open(original);
    const Chains chains = openedChains();
    EXPECT_EQ(chains.ends, c.ends);
    // Save As in each format that holds chains, under a name of its own, and File > Open of it.
    std::string reopened;
    for (const fileio::FormatRow& row : fileio::Formats().rows()) {
      if (!row.capabilities.holdsChains || !row.write || !row.read) continue;
      SCOPED_TRACE(row.id);
      const std::string saved =
          work.file(std::string(c.base) + "_" + row.id + "." + row.extensions.front());
      dialogs.answerFile(saved);
      ASSERT_TRUE(main->item("ShowSaveFile").userClick());
      ASSERT_TRUE(fs::exists(saved));
      open(saved);
      EXPECT_TRUE(openedChains() == chains) << work.read(fs::path(saved).filename());
      reopened = saved;
    }
    ASSERT_NE(reopened, "") << "no row of the table holds chains";
    // LAMMPS takes a protein through Corvenal, which numbers its data file's molecules by the
    // bonds of the MOL2: each chain is one molecule, the part after a gap one of its own, and
    // no water or ligand joins one.
    {
      const model::MoleculeData m = model::moleculeFromStore();
      polymer::TDLSystem system;
      std::ostringstream quiet;
      ASSERT_TRUE(system.ReadMol2(work.file(std::string(c.base) + "_mol2.mol2"),
                                  polymer::Console{quiet, quiet}))
          << quiet.str();
      std::vector<std::int32_t> molecule;
      (void)system.GetMolecules(molecule);
      ASSERT_EQ(molecule.size(), m.atoms.size());
      const std::vector<int> chainOf = molfile::chainOfAtoms(m);
      std::map<int, std::set<std::int32_t>> moleculesOfChain;
      std::map<std::int32_t, std::set<int>> chainsOfMolecule;
      for (std::size_t i = 0; i < m.atoms.size(); ++i) {
        if (molfile::writtenAsHetero(m.atoms[i])) {
          chainsOfMolecule[molecule[i]].insert(-1);
          continue;
        }
        moleculesOfChain[chainOf[i]].insert(molecule[i]);
        chainsOfMolecule[molecule[i]].insert(chainOf[i]);
      }
      EXPECT_EQ(moleculesOfChain.size(), 2u) << "two chains, or the two parts of one";
      for (const auto& [chain, molecules] : moleculesOfChain)
        EXPECT_EQ(molecules.size(), 1u) << "chain " << chain << " is one molecule";
      for (const auto& [number, held] : chainsOfMolecule)
        EXPECT_EQ(held.size(), 1u) << "molecule " << number << " holds one chain";
    }
    // Setup and Start on the molecule the last of them read back.
    setUp(c.ligand);
    const std::size_t messages = dialogs.messages().size();
    ASSERT_TRUE(main->item("GromacsRun").userClick());
    ASSERT_EQ(dialogs.messages().size(), messages)
        << "Start stopped: " << dialogs.messages().back();
    const int status = waitForRun(150);
    const std::string base = fs::path(reopened).stem().string();
    const std::string log = work.read(base + ".out");
    const std::string refusal = gromacs::testing::mdrunRefusal(log);
    const fs::path run = work.path() / (base + "_gmx_tmp");
    if (refusal.empty()) {
      EXPECT_EQ(status, 0) << log.substr(log.size() > 6000 ? log.size() - 6000 : 0);
      EXPECT_NE(log.find("GROMACS END"), std::string::npos);
      EXPECT_TRUE(fs::exists(run / "gmx_tmp_mdrun.gro"));
    }
    EXPECT_TRUE(fs::exists(run / "gmx_tmp_mdrun.tpr")) << "grompp at -maxwarn 0";
    // grompp's own limit is no warning at all: the last grompp is given none.
    const std::string script = work.read(base + ".sh");
    const std::size_t grompp = script.find("-o gmx_tmp_ion.tpr");
    ASSERT_NE(grompp, std::string::npos);
    EXPECT_EQ(script.substr(grompp, script.find('\n', grompp) - grompp).find("-maxwarn"),
              std::string::npos);
    // No bond across a chain's end, and the chain ends pdb2gmx kept as molecule types.
    int checked = 0;
    const std::vector<std::vector<int>> polymers =
        gromacs::testing::polymerChains(model::moleculeFromStore());
    EXPECT_EQ(
        gromacs::testing::bondsAcrossEnds(gromacs::testing::moleculeTypes(run), polymers, checked),
        "");
    std::size_t peptideBonds = 0;
    for (const std::vector<int>& chain : polymers) peptideBonds += chain.size() - 1;
    EXPECT_EQ(static_cast<std::size_t>(checked), peptideBonds)
        << "each peptide bond of each chain once, and no other between residues";
    const std::string top = work.read(base + "_gmx_tmp/gmx_tmp.top");
    std::string molecules;
    for (const std::string& line : c.molecules) molecules += line + "\n";
    EXPECT_NE(top.find(molecules), std::string::npos) << top;
    if (!refusal.empty()) GTEST_SKIP() << refusal;
  }
}

}  // namespace
}  // namespace mainwindow
