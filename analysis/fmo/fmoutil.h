// The FMOutil front end without windows: the element counts of the molecule, which of the
// dialog's questions FMOutil will ask for the current choices, the answers file for FMO input
// generation ("Gen") and for hydrogen addition ("Hadd"), the two-line batch that runs FMOutil,
// and the merge of the answers into FMOutil's transcript.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "fileio/molecule_data.h"

namespace fmo {

// Atoms with element number 1, 14 and 11 to 18 (hydrogen, silicon, the second row).
struct ElementCounts {
  int nhatom = 0, nsiatm = 0, n2atom = 0;
};
// Counts them over the molecule's atoms and writes them into the debug log.
ElementCounts cntatm(const fileio::MoleculeData& m);
// The same over atoms 1 .. atoms, elementOf(i) giving atom i's element number: the counts of a
// molecule held elsewhere (the main molecule in the store) without copying it.
ElementCounts cntatm(int atoms, const std::function<int(int)>& elementOf);
// Atoms of amino-acid residues whose symbol equals the symbol, ignoring case.
int CountResidueAtomsOfElement(const fileio::MoleculeData& m, const std::string& symbol);

// The dialog's choices: combo boxes as item indexes, edits as texts. Layers 1 .. 5 at their
// own index (entry 0 unused).
struct FmoChoices {
  int Nterm = 0, Cterm = 0, AspGlu = 0, His = 0;
  std::string nodes = "1", cores = "1", memory = "1024";
  int runtyp = 0, optMethod = 0, layers = 0;
  std::array<std::string, 6> layer = {"", "", "2 3 - 5 8 10", "", "", ""};
  std::array<int, 6> wfunc = {0, 0, 1, 2, 3, 4};
  std::array<int, 6> basis = {0, 0, 1, 2, 3, 4};
  std::string MCSCFfrag = "1", MCSCFmult = "1", MCSCFnos = "1 1 1";
  int sto3g = 1, g631 = 0, coo = 0, n_body = 0, pieda = 1, mulliken = 0, cubefile = 0;
  std::string grid = "0.1";
  int PCM = 0, PCMset = 0, PCMtype = 0, FMOPCM = 1, ICOMP = 2, cavit = 0, dispers = 0, tessera = 0,
      PCMappr = 0, atomicr = 0, fragsiz = 1, SScomb = 0, GLYcomb = 0;
  std::string xyz;
};

// What the molecule holds that the questions depend on.
struct FmoCounts {
  int atoms = 0, n2atom = 0, nsiatm = 0, cys = 0, gly = 0;
};

// The controls FMOutil will ask about (each shown with its label).
struct FmoShown {
  bool optMethod = false;
  std::array<bool, 6> layer = {};  // layers 2 .. 5 (edit, wave function and basis)
  bool fragLabel1 = false, fragLabel2 = false, mcscf = false;
  bool sto3g = false, g631 = false, coo = false, n_body = false, pieda = false, mulliken = false;
  bool cubefile = false, grid = false, PCM = false, PCMset = false, PCMdetails = false;
  bool SScomb = false, GLYcomb = false;
};
FmoShown Visibility(const FmoChoices& c, const FmoCounts& n);

// An answers file and whether FMOutil is to run on it; `message` is shown when the answers
// stopped early (an empty layer edit).
struct FmoAnswers {
  std::vector<std::string> lines;
  bool run = true;
  std::string message;
};

// The answers of "Gen". `ask` puts a Yes/No question (true for Yes).
FmoAnswers GenAnswers(const FmoChoices& c, const FmoShown& shown, const FmoCounts& n, int hydrogens,
                      const std::string& pdbName, const std::string& baseName,
                      const std::function<bool(const std::string&)>& ask);

// The residues of the molecule and the user's selections in the four lists (1-based).
struct HaddResidues {
  int asp = 0, glu = 0, his = 0, hisE2 = 0;
  std::vector<int> aspSelected, gluSelected, hisD1Selected, hisE2Selected;
};
// The answers of "Hadd" into the output PDB name. When the molecule already has hydrogens,
// `keep` answers "keep them?": 1 Yes, 2 No, 0 Cancel (stops without running).
FmoAnswers HaddAnswers(const FmoChoices& c, const HaddResidues& r, bool hasHydrogens,
                       const std::string& outputName, const std::function<int()>& keep);

// fmoutil_exe.bat: FMOutil of the program folder with its standard streams redirected.
std::vector<std::string> FmoutilBatchLines(const std::string& appPath);

// The transcript with the answers written in place of the blank lines where FMOutil read
// them; every copied line also goes to `log`.
std::vector<std::string> FilterFMOutilTranscript(
    const std::vector<std::string>& transcript, const std::vector<std::string>& answers,
    const std::function<void(const std::string&)>& log = {});

}  // namespace fmo
