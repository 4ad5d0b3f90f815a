// Times the editor's Clean (the menu's, tilted) with the suite's MMFF94 beside RDKit's
// MMFFOptimizeMolecule from the same embedded starts (50 to 986 atoms), in CPU seconds, and
// prints both final energies and largest gradient components as RDKit scores them, so that a
// faster clean that stops higher, or short of a minimum, shows. RDKit minimises the start as
// the written record gives it, which is what the clean reads. The clean minimises that record
// tilted by 10 degrees about each axis, and RDKit's minimiser is not indifferent to the turn:
// from a strained start either minimiser's minimum turns on differences in the last digits,
// so RDKit's energy from the tilted coordinates is printed too (untimed). Both sides minimise
// and score one energy: MMFF94 with the interactions between the fragments of a salt or a
// cluster, as the clean has them (RDKit leaves them out unless told). Each side minimises
// every molecule once untimed first, so that reading the parameters once per process is not
// counted. The last line counts the starts where the clean ends at or below RDKit.
// Usage: clean_mmff94_bench [repeats [seeds=N] [molecule...]] (loratadine, imatinib,
// vancomycin, cyclosporin, alanine12, peg25, peg60, peg140; all by default; name=SMILES adds
// a molecule of one's own, drugs the 20 of data/drugs.smi; seeds=N embeds each molecule N
// times, from seeds 7, 8, ...; keep=FOLDER copies the cleaned coordinates there, one line of
// x y z per molecule in full precision, so that two builds' results can be compared byte for
// byte).
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/rdkit_timer.h"
#include "fileio/forms/program_settings.h"
#include "fileio/molecule_data.h"
#include "fileio/sdf_format.h"
#include "fileio/settings_file.h"
#include "mainwindow/edit/mmff94_clean.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/store_clean.h"
#include "model/store_geometry.h"
#include "platform/run_captured.h"

namespace {

// RDKit embeds the molecules, writes the starts, and times its minimiser (to convergence) on
// copies of them.
const char kRdkitTimer[] =
    "import sys, time\n"
    "from rdkit import Chem, RDLogger\n"
    "from rdkit.Chem import AllChem\n"
    "RDLogger.DisableLog('rdApp.*')\n"
    "out, repeats, drugs, wanted = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4:]\n"
    "seeds = [int(a[6:]) for a in wanted if a.startswith('seeds=')] or [1]\n"
    "wanted = [a for a in wanted if not a.startswith('seeds=')]\n"
    "w = Chem.SDWriter(out)\n"
    "extra = tuple(tuple(a.split('=', 1)) for a in wanted if '=' in a)\n"
    "if 'drugs' in wanted:\n"
    "    for line in open(drugs):\n"
    "        words = line.split()\n"
    "        if len(words) > 1: extra += (('_'.join(words[1:]), words[0]),)\n"
    "        if len(words) > 1: wanted.append(extra[-1][0])\n"
    "wanted = [a.split('=', 1)[0] for a in wanted if a != 'drugs']\n"
    "for seed, (name, smiles) in ((7 + k, m) for k in range(seeds[0]) for m in extra + "
    "(('loratadine', 'CCOC(=O)N1CCC(=C2c3ccc(Cl)cc3CCc3cccnc32)CC1'),\n"
    "                     ('imatinib', "
    "'Cc1ccc(NC(=O)c2ccc(CN3CCN(C)CC3)cc2)cc1Nc1nccc(-c2cccnc2)n1'),\n"
    "                     ('vancomycin', "
    "'CC1C(C(CC(O1)OC2C(C(C(OC2OC3=C4C=C5C=C3OC6=C(C=C(C=C6)C(C(C(=O)NC(C(=O)NC5C(=O)NC7C8=CC(=C(C="
    "C8)O)C9=C(C=C(C=C9O)O)C(NC(=O)C(C(C1=CC(=C(O4)C=C1)Cl)O)NC7=O)C(=O)O)CC(=O)N)NC(=O)C(CC(C)C)"
    "NC)O)Cl)CO)O)O)(C)N)O'),\n"
    "                     ('cyclosporin', "
    "'CCC1C(=O)N(CC(=O)N(C(C(=O)NC(C(=O)N(C(C(=O)NC(C(=O)NC(C(=O)N(C(C(=O)N(C(C(=O)N(C(C(=O)N(C(C(="
    "O)N1)C(C(C)CC=CC)O)C)C(C)C)C)CC(C)C)C)CC(C)C)C)C)C)CC(C)C)C)C(C)C)CC(C)C)C)C'),\n"
    "                     ('alanine12', 'NCC(=O)' + 'NC(C)C(=O)' * 12 + 'O'),\n"
    "                     ('peg25', 'CO' + 'CCO' * 25),\n"
    "                     ('peg60', 'CO' + 'CCO' * 60),\n"
    "                     ('peg140', 'CO' + 'CCO' * 140))):\n"
    "    if wanted and name not in wanted: continue\n"
    "    m = Chem.AddHs(Chem.MolFromSmiles(smiles))\n"
    // Fixed seeds: every run minimises from the same starts.
    "    AllChem.EmbedMolecule(m, randomSeed=seed, useRandomCoords=True)\n"
    "    if seeds[0] > 1: name += '/%d' % seed\n"
    "    m.SetProp('_Name', name)\n"
    "    w.write(m)\n"
    // From the record as written (four decimals), which is the start the clean reads: the
    // embedding's full precision would be another start.
    "    m = Chem.MolFromMolBlock(Chem.MolToMolBlock(m), removeHs=False)\n"
    // One untimed minimisation first, as on our side: the parameters' first reading is not
    // what a clean costs.
    "    AllChem.MMFFOptimizeMolecule(Chem.Mol(m), maxIters=100000, "
    "ignoreInterfragInteractions=False)\n"
    "    start = time.process_time()\n"
    "    for r in range(repeats):\n"
    "        c = Chem.Mol(m)\n"
    "        AllChem.MMFFOptimizeMolecule(c, maxIters=100000, ignoreInterfragInteractions=False)\n"
    "    seconds = (time.process_time() - start) / repeats\n"
    "    ff = AllChem.MMFFGetMoleculeForceField(c, AllChem.MMFFGetMoleculeProperties(c),\n"
    "                                           ignoreInterfragInteractions=False)\n"
    "    print(name, '%.6f %.6f %.6f' % (seconds, ff.CalcEnergy(), max(map(abs, ff.CalcGrad()))))\n"
    "w.close()\n";

// RDKit's MMFF94 energy of each record of a file, one per line, at the coordinates of the
// matching line of the second file (x y z of every atom in full precision): the record's four
// decimals would move the energy by up to 1e-4 kcal/mol. Then the energy RDKit's minimiser
// reaches from the matching line of the third file, the start as the clean tilts it.
const char kRdkitScore[] =
    "import sys\n"
    "from rdkit import Chem\n"
    "from rdkit.Chem import AllChem\n"
    "from rdkit.Geometry import Point3D\n"
    "def place(m, line):\n"
    "    v = [float(t) for t in line.split()]\n"
    "    c = m.GetConformer()\n"
    "    for i in range(m.GetNumAtoms()): c.SetAtomPosition(i, Point3D(*v[3 * i:3 * i + 3]))\n"
    "    return AllChem.MMFFGetMoleculeForceField(m, AllChem.MMFFGetMoleculeProperties(m),\n"
    "                                             ignoreInterfragInteractions=False)\n"
    "lines, tilted = open(sys.argv[2]).read().splitlines(), open(sys.argv[3]).read().splitlines()\n"
    "for m, line, start in zip(Chem.SDMolSupplier(sys.argv[1], removeHs=False), lines, tilted):\n"
    "    ff = place(m, line)\n"
    "    e, g = ff.CalcEnergy(), max(map(abs, ff.CalcGrad()))\n"
    "    ff = place(m, start)\n"
    "    ff.Minimize(maxIts=100000)\n"
    "    print('%.6f %.6f %.6f' % (e, g, ff.CalcEnergy()))\n";

struct Result {
  double seconds = 0.0;
  double energy = 0.0;
  double gradient = 0.0;  // the largest component, kcal/mol/Å: a minimum has it near 0
};

// As File > Open stores a molecule read from a file: formal charges ("M  CHG") included, which
// the clean's MMFF94 types the atoms by.
void load(const fileio::MoleculeData& m) {
  model::ResetStore();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  fileio::storeMolecule(m);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const int repeats = argc > 1 ? std::max(1, std::stoi(argv[1])) : 3;
    // One folder per run: two runs at once would otherwise read each other's starts.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("qv_clean_mmff94_bench." + std::to_string(::getpid()));
    const auto sdf = folder / "starts.sdf";
    std::vector<std::string> wanted = {QV_BENCH_DATA "/drugs.smi"};
    std::filesystem::path keep;
    for (int a = 2; a < argc; ++a) {
      const std::string word = argv[a];
      if (word.rfind("keep=", 0) == 0)
        keep = word.substr(5);
      else
        wanted.push_back(word);
    }
    std::istringstream lines(bench::runRdkitTimer(kRdkitTimer, sdf, repeats, wanted));
    std::vector<std::string> names;
    std::map<std::string, Result> theirs;
    std::string name;
    Result t;
    while (lines >> name >> t.seconds >> t.energy >> t.gradient) {
      names.push_back(name);
      theirs[name] = t;
    }
    // The clean saves its undo state; in the current folder, two runs at once would take each
    // other's.
    model::StackPath = folder.string();
    model::Store().UndoFolder = model::StackPath;
    // The element table the store and the clean look symbols and radii up in.
    fileio::loadParam(QV_ELEMENT_FILE, fileio::LoadElementTable);
    const std::string parameters = std::string(QV_MMFF94_FILE);
    model::SetCleanForceField(edit::mmff94CleanForceField([parameters] { return parameters; }));
    const std::vector<fileio::MoleculeData> starts = fileio::readSdfFile(sdf.string());
    if (starts.size() != names.size()) throw std::runtime_error("the starts do not read back");
    const auto cleaned = folder / "cleaned.sdf", positions = folder / "cleaned.txt",
               turned = folder / "tilted.txt";
    std::ofstream out(cleaned), exact(positions), tilted(turned);
    exact.precision(17);
    tilted.precision(17);
    std::vector<double> ours;
    for (const fileio::MoleculeData& start : starts) {
      double seconds = 0.0;
      fileio::MoleculeData result = start;
      // The start as the clean turns it before minimising, for RDKit to minimise too.
      load(start);
      model::RotateAtoms(10, 10, 10);
      for (int i = 1; i <= static_cast<int>(start.atoms.size()); ++i)
        tilted << model::Store().AtomX[i] << ' ' << model::Store().AtomY[i] << ' '
               << model::Store().AtomZ[i] << ' ';
      tilted << '\n';
      // Untimed, as on RDKit's side: the first reads the parameter file.
      load(start);
      if (!model::CleanMoleculeTilted()) throw std::runtime_error("the clean failed");
      for (int r = 0; r < repeats; ++r) {
        load(start);
        const std::clock_t begin = std::clock();
        if (!model::CleanMoleculeTilted()) throw std::runtime_error("the clean failed");
        seconds += static_cast<double>(std::clock() - begin) / CLOCKS_PER_SEC;
      }
      if (!model::CleanFallbackReason().empty())
        throw std::runtime_error("MMFF94 was not used: " + model::CleanFallbackReason());
      const model::MoleculeStore& s = model::Store();
      for (std::size_t i = 0; i < result.atoms.size(); ++i) {
        result.atoms[i].x = s.AtomX[static_cast<int>(i) + 1];
        result.atoms[i].y = s.AtomY[static_cast<int>(i) + 1];
        result.atoms[i].z = s.AtomZ[static_cast<int>(i) + 1];
      }
      out << fileio::sdfRecordText(result, true);
      for (const fileio::MoleculeAtom& a : result.atoms)
        exact << a.x << ' ' << a.y << ' ' << a.z << ' ';
      exact << '\n';
      ours.push_back(seconds / repeats);
    }
    out.close();
    exact.close();
    tilted.close();
    const auto scored = platform::runCaptured(
        "/usr/bin/python3",
        {"-c", kRdkitScore, cleaned.string(), positions.string(), turned.string()});
    if (scored.exitCode != 0) throw std::runtime_error("RDKit scoring failed: " + scored.err);
    std::istringstream energies(scored.out);
    std::cout << std::fixed;
    std::cout << "molecule atoms  CPU s ours (RDKit, RDKit/ours)  energy kcal/mol ours (RDKit; "
                 "RDKit from the tilted start)  largest gradient component kcal/mol/A ours "
                 "(RDKit), all scored by RDKit\n";
    // Minima this close are one minimum: both sides stop on a flat bottom.
    constexpr double kSameMinimum = 0.01;
    int atOrBelow = 0, atOrBelowTilted = 0;
    for (std::size_t k = 0; k < names.size(); ++k) {
      double energy = 0.0, gradient = 0.0, fromTilted = 0.0;
      energies >> energy >> gradient >> fromTilted;
      const Result& other = theirs[names[k]];
      atOrBelow += energy <= other.energy + kSameMinimum ? 1 : 0;
      atOrBelowTilted += energy <= fromTilted + kSameMinimum ? 1 : 0;
      std::cout << names[k] << " " << starts[k].atoms.size() << "  " << ours[k] << " ("
                << other.seconds << ", " << other.seconds / ours[k] << ")  " << energy << " ("
                << other.energy << "; " << fromTilted << ")  " << gradient << " (" << other.gradient
                << ")" << std::endl;
    }
    std::cout << "at or below RDKit's energy: " << atOrBelow << " of " << names.size()
              << " from the record, " << atOrBelowTilted << " of " << names.size()
              << " from the tilted start\n";
    if (!keep.empty()) {
      std::filesystem::create_directories(keep);
      std::filesystem::copy_file(positions, keep / "cleaned.txt",
                                 std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::remove_all(folder);
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "error: " << e.what() << "\n";
    return 1;
  }
}
