/*
 * Checks the text exchanged with FMOutil without starting it. Choices and atom counts first decide
 * which questions are visible, and these in turn decide which answer lines are written and in what
 * order. A second group of checks puts those answers back into a recorded transcript, where blank
 * lines stand for the typed replies. The order of the lines matters throughout, since the program
 * reads its answers one after another and a surplus or missing line would shift the rest.
 */
#include "analysis/fmo/fmoutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace fmo {
namespace {

using Lines = std::vector<std::string>;

// Returns what follows the first line that ends with the given text, or nothing if no line does.
// The length test comes first because the subtraction would wrap around for a line shorter than
// the ending.
Lines after(const Lines& lines, const std::string& end) {
  const auto at = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.size() >= end.size() && l.compare(l.size() - end.size(), end.size(), end) == 0;
  });
  return at == lines.end() ? Lines{} : Lines(at + 1, lines.end());
}

// Derives the visibility from the same choices and counts that are passed on, so the two cannot
// disagree. Without an ask function, any question counts as a test failure; the default of 10
// hydrogens avoids the one about missing hydrogens.
FmoAnswers gen(const FmoChoices& c, const FmoCounts& n, int hydrogens = 10,
               std::function<bool(const std::string&)> ask = {}) {
  if (!ask)
    ask = [](const std::string& q) -> bool {
      ADD_FAILURE() << "unexpected question " << q;
      return false;
    };
  return GenAnswers(c, Visibility(c, n), n, hydrogens, "prot.pdb", "prot", ask);
}

TEST(FmoutilAnswersTest, TheCasesOfTheDialog) {
  FmoChoices oneLayer;
  // The second count is that of second-row atoms and the third that of silicon; the first is the
  // size of the system.
  const FmoAnswers first = gen(oneLayer, {120, 3, 0, 0, 0});
  EXPECT_TRUE(first.run);
  EXPECT_EQ(Lines(first.lines.begin(), first.lines.begin() + 10),
            (Lines{"1", "prot.pdb", "prot.inp", "1 /nodes", "1 /cores", "1024", "1 /runtyp",
                   "1 /layers", "1 /wavefunc", "1 /basis"}));
  // Second-row atoms ask for their STO-3G; no other basis hides coo.
  EXPECT_EQ(after(first.lines, " /basis"),
            (Lines{"2 /sto3g for 2nd row", "2 /n-body", "2 /PIEDA", "1 /mulliken", "1 /cube file",
                   "1 /PCM", "1 /PCMset", "2 /fragsiz", "0"}));

  FmoChoices twoLayers;
  twoLayers.layers = 1;
  // Layers are indexed from 1 and choices from 0, and the answer is the choice plus one. Layer 1
  // keeps choice 0 and layer 2 gets 3, which gives the line "1 4 /basis".
  twoLayers.basis[2] = 3;  // 6-31G*
  const FmoAnswers silicon = gen(twoLayers, {120, 0, 1, 0, 0});
  EXPECT_EQ(after(silicon.lines, " /layers").front(), "2 3 - 5 8 10");
  EXPECT_NE(std::find(silicon.lines.begin(), silicon.lines.end(), "1 2 /wavefunc"),
            silicon.lines.end());
  EXPECT_NE(std::find(silicon.lines.begin(), silicon.lines.end(), "1 4 /basis"),
            silicon.lines.end());
  EXPECT_EQ(after(silicon.lines, " /basis").front(), "1 /631G for SI");

  FmoChoices mp2;
  mp2.wfunc[1] = 2;
  mp2.runtyp = 1;
  mp2.cubefile = 1;
  const FmoAnswers gradient = gen(mp2, {120, 0, 0, 0, 0});
  // A cube file was chosen, yet with this run type neither it nor its grid may appear among the
  // answers.
  for (const std::string& l : gradient.lines) {
    EXPECT_EQ(l.find(" /cube file"), std::string::npos);
    EXPECT_EQ(l.find(" /grid"), std::string::npos);
    EXPECT_EQ(l.find(" /PCM"), std::string::npos);  // PCM only for energies
  }

  FmoChoices three;
  three.layers = 2;
  const FmoAnswers empty = gen(three, {120, 0, 0, 0, 0});
  EXPECT_FALSE(empty.run);
  EXPECT_EQ(empty.message, "no entry layer3");
  // The lines stop after the text of layer 2, because the empty layer 3 ends the work at that
  // point.
  EXPECT_EQ(empty.lines.back(), "2 3 - 5 8 10");

  FmoChoices pcm;
  pcm.PCMset = 1;  // no: the details are asked
  pcm.basis[1] = 1;
  const FmoAnswers details = gen(pcm, {120, 0, 0, 4, 2});
  EXPECT_EQ(after(details.lines, " /PCMset"),
            (Lines{"1 /PCMtype", "2 /FMOPCM", "2 /ICOMP", "1 /cavitation", "1 /dispers",
                   "1 /tessera", "1 /PCMappr", "1 /atomicr", "2 /fragsiz", "1 /GLYcomb", "0"}));
  // Goes on with the same choices, so PCMset and the basis from above still apply. For n_body the
  // answer is the index plus two: 0 writes 2, and 1 writes 3.
  pcm.n_body = 1;
  pcm.fragsiz = 0;
  const FmoAnswers threeBody = gen(pcm, {120, 0, 0, 4, 0});
  EXPECT_NE(std::find(threeBody.lines.begin(), threeBody.lines.end(), "3 /n-body"),
            threeBody.lines.end());
  EXPECT_NE(std::find(threeBody.lines.begin(), threeBody.lines.end(), "1 /SScomb"),
            threeBody.lines.end());
}

TEST(FmoutilAnswersTest, QuestionsThatStopTheRun) {
  FmoChoices c;
  // No hydrogens: No writes the two closing answers and does not run.
  const FmoAnswers refused = gen(c, {10, 0, 0, 0, 0}, 0, [](const std::string& q) {
    EXPECT_EQ(q, "! hydrogen atoms are missing in some residues.\r\nContinue ?");
    return false;
  });
  EXPECT_FALSE(refused.run);
  EXPECT_EQ(refused.lines, (Lines{"1", "prot.pdb", "prot.inp", "2", "0"}));
  // The standard optimizer of a big system asks once more.
  c.runtyp = 2;
  c.optMethod = 2;
  c.xyz = "prot.xyz";
  std::string asked;
  const FmoAnswers big = gen(c, {2500, 0, 0, 0, 0}, 10, [&](const std::string& q) {
    asked = q;
    return true;
  });
  EXPECT_NE(asked.find("larger than 2500\r\nand related parameters ?"), std::string::npos);
  // The coordinate file shares the line of the PDB name, separated by a blank, so it does not use
  // up an answer of its own.
  EXPECT_EQ(big.lines[1], "prot.pdb xyz:prot.xyz");
  EXPECT_EQ(after(big.lines, " /runtyp")[0], "3 /optMethod");
  // This line is the reply to the extra question, written because ask returned true.
  EXPECT_EQ(after(big.lines, " /runtyp")[1], "1");
  // A small system gets no method question.
  const FmoShown small = Visibility(c, {100, 0, 0, 0, 0});
  EXPECT_FALSE(small.optMethod);
}

// The function given last supplies the answer on existing hydrogens and matters when the flag
// before it is true: its 2 becomes the fourth line. Selected positions are written with a blank
// after each number, so {1, 2} becomes "1 2 ".
TEST(FmoutilAnswersTest, HydrogenAddition) {
  FmoChoices c;
  HaddResidues r;
  r.asp = 2;
  r.his = 3;
  EXPECT_EQ(HaddAnswers(c, r, false, "prot_hadd.pdb", {}).lines,
            (Lines{"2", "quorva_haddtemp.ent", "prot_hadd.pdb", "1", "1", "1", "1", "0"}));
  c.AspGlu = 2;
  c.His = 3;
  r.aspSelected = {1, 2};
  r.hisD1Selected = {2};
  r.hisE2 = 2;
  r.hisE2Selected = {1};
  EXPECT_EQ(HaddAnswers(c, r, true, "p_hadd.ent", [] { return 2; }).lines,
            (Lines{"2", "quorva_haddtemp.ent", "p_hadd.ent", "2", "1", "1", "3", "1 2 ", "1", "",
                   "1", "3", "2 ", "1", "1 ", "1", "0"}));
  c.His = 2;
  EXPECT_EQ(after(HaddAnswers(c, {0, 0, 1, 0, {}, {}, {}, {}}, false, "o", {}).lines, "1"),
            (Lines{"1", "2", "2", "0"}));
  // A reply of 0 cancels: the answers are not to be run.
  EXPECT_FALSE(HaddAnswers(c, r, true, "o", [] { return 0; }).run);
}

// A blank line takes the next answer unless it closes a warning or banner block. In the warning
// case the first blank becomes "1", the one after "it is skipped" stays, and "prot.pdb" goes to
// the blank after the next question.
TEST(FmoutilTranscriptTest, AnswersGoWhereTheBlankLinesWere) {
  const Lines answers = {"1", "prot.pdb", "prot.inp", "0"};
  const struct {
    const char* label;
    Lines transcript;
    Lines merged;
  } cases[] = {
      // After an answer, a blank line goes back to the next job prompt and stays a blank.
      {"plain dialogue",
       {" FMOutil", " Enter Job # :", "", " Input PDB file name :", "", " Output file :", "", "",
        " Enter Job # :", ""},
       {" FMOutil", " Enter Job # :", "1", " Input PDB file name :", "prot.pdb",
        " Output file :", "prot.inp", "", " Enter Job # :", ""}},
      {"a warning block keeps its blank line",
       {" Enter Job # :", "", "Warning: residue 12 has no CA", "   it is skipped", "",
        " Input PDB file name :", ""},
       {" Enter Job # :", "1", "Warning: residue 12 has no CA", "   it is skipped", "",
        " Input PDB file name :", "prot.pdb"}},
      {"the version banner",
       {" Enter Job # :", "", " 1> This version of FMOutil is 2.1", " rest", "", " Next :", ""},
       {" Enter Job # :", "1", " 1> This version of FMOutil is 2.1", " rest", "",
        " Next :", "prot.pdb"}},
      {"lines before the first job prompt are copied", {"head", "", "tail"}, {"head", "", "tail"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Lines log;
    EXPECT_EQ(FilterFMOutilTranscript(c.transcript, answers,
                                      [&](const std::string& t) { log.push_back(t); }),
              c.merged);
    EXPECT_FALSE(log.empty());
  }
  // More blank lines than answers: the rest stay empty.
  EXPECT_EQ(FilterFMOutilTranscript({" Enter Job # :", "", " x", ""}, {}),
            (Lines{" Enter Job # :", "", " x", ""}));
}

fileio::MoleculeAtom fmoAtom(const std::string& symbol, int element, const std::string& residue) {
  fileio::MoleculeAtom a;
  a.symbol = symbol;
  a.element = element;
  a.residueName = residue;
  return a;
}

TEST(FmoutilCountTest, ElementsOfTheMolecule) {
  fileio::MoleculeData m;
  // Elements 14, 11, 18 and 17 make up the four second-row atoms, so silicon is counted there as
  // well as on its own; carbon (6) is in neither count.
  for (int e : {1, 1, 14, 11, 18, 6, 17}) m.atoms.push_back(fmoAtom("X", e, ""));
  const ElementCounts n = cntatm(m);
  EXPECT_EQ(n.nhatom, 2);
  EXPECT_EQ(n.nsiatm, 1);
  EXPECT_EQ(n.n2atom, 4);
  // Counted in place (atoms numbered from 1), as the window counts the main molecule: the same.
  const ElementCounts inPlace = cntatm(static_cast<int>(m.atoms.size()), [&m](int i) {
    return m.atoms[static_cast<std::size_t>(i - 1)].element;
  });
  EXPECT_EQ(std::tuple(inPlace.nhatom, inPlace.nsiatm, inPlace.n2atom),
            std::tuple(n.nhatom, n.nsiatm, n.n2atom));
  // Hydrogens of amino acids only, the residue field with or without its chain prefix.
  fileio::MoleculeData protein;
  protein.atoms = {fmoAtom("H", 1, "ALA"), fmoAtom("h", 1, "A_GLY"), fmoAtom("H", 1, "HOH"),
                   fmoAtom("C", 6, "ALA")};
  // The symbol is compared without regard to case. "H" in ALA and "h" in A_GLY count, while the
  // hydrogen of water and the carbon do not.
  EXPECT_EQ(CountResidueAtomsOfElement(protein, "h"), 2);
  EXPECT_EQ(FmoutilBatchLines("/opt/q/"),
            (Lines{"\"/opt/q/fmoutil.exe\" < quorva_fmoutil.txt > quorva_fmoutilout.txt 2> "
                   "quorva_fmoutilerr.txt",
                   "type quorva_fmoutilerr.txt >> quorva_fmoutilout.txt"}));
}

}  // namespace
}  // namespace fmo
