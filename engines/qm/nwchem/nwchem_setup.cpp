#include "engines/qm/nwchem/nwchem_setup.h"

#include <algorithm>
#include <iterator>
#include <tuple>
#include <utility>

#include "engines/qm/basis_library_files.h"
#include "engines/qm/engine_inputs.h"
#include "fileio/spin_state.h"
#include "fileio/text_fields.h"
#include "model/file_reader.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/run_time_text.h"

namespace qm::nwchem {

namespace {

using qm::firstToken;
using qm::geometryBodyEnd;

constexpr const char* kCrLf = "\r\n";

// Item 0 of each list is empty, for "not set", which leaves most keywords out of the deck.
const char* const kBasis[] = {"",       "STO-3G", "STO-6G",  "3-21G",     "3-21G*",       "6-31G",
                              "6-31G*", "6-31+G", "6-31+G*", "6-31++G**", "TZ_(Dunning)", "cc-pVDZ",
                              "cc-pVTZ"};
const char* const kCharge[] = {"",  "-6", "-5", "-4", "-3", "-2", "-1",
                               "0", "1",  "2",  "3",  "4",  "5",  "6"};
const char* const kTheory[] = {"",     "scf",     "dft",   "sodft", "mp2",  "direct_mp2", "rimp2",
                               "ccsd", "ccsd(t)", "mcscf", "md",    "pspw", "band",       "tce"};
const char* const kOperation[] = {"",        "energy",      "gradient", "optimize",      "saddle",
                                  "hessian", "frequencies", "dynamic",  "thermodynamics"};
const char* const kExchange[] = {"",       "slater", "becke88", "xperdew91", "mpw91",
                                 "gill96", "xpbe96", "optx",    "xtpss03",   "b3lyp"};
const char* const kCorrelation[] = {"",         "vwn_5",  "lyp",    "perdew86",
                                    "perdew91", "cpbe96", "ctpss03"};
const char* const kDftMult[] = {"", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
const char* const kScfMult[] = {"",        "SINGLET", "DOUBLET", "TRIPLET", "QUARTET",
                                "QUINTET", "SEXTET",  "SEPTET",  "OCTET"};
const char* const kWaveFunction[] = {"", "RHF", "ROHF", "UHF"};

std::string field(const std::vector<std::string>& f, std::size_t i) {
  return i < f.size() ? f[i] : std::string();
}

// Replaces every run of three line ends by two until none is left.
// Blocks left out leave runs of blank lines behind; one blank line stays between blocks.
std::string squeezeBlankLines(std::string text) {
  const std::string three = "\r\n\r\n\r\n";
  for (std::size_t at; (at = text.find(three)) != std::string::npos;) text.erase(at, 2);
  return text;
}

// The block from lines[i] up to and including the line whose first token is END; i is left
// on that line.
std::vector<std::string> blockLines(const std::vector<std::string>& lines, std::size_t& i) {
  std::vector<std::string> block{lines[i]};
  while (i + 1 < lines.size()) {
    block.push_back(lines[++i]);
    if (firstToken(lines[i]) == "END") break;
  }
  return block;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + kCrLf;
  return out;
}

using N = NWChemSetup;
// clang-format off
const SetupField kSetupFields[] = {
    {"EditTitle", &N::EditTitle},
    {"ComboBoxBasis", &N::ComboBoxBasis},
    {"ComboBoxCharge", &N::ComboBoxCharge},
    {"ComboBoxTaskTheory", &N::ComboBoxTaskTheory},
    {"ComboBoxTaskOperation", &N::ComboBoxTaskOperation},
    {"ComboBoxExchange", &N::ComboBoxExchange},
    {"ComboBoxCorrelation", &N::ComboBoxCorrelation},
    {"ComboBoxDftMult", &N::ComboBoxDftMult},
    {"ComboBoxScfMult", &N::ComboBoxScfMult},
    {"ComboBoxWaveFunction", &N::ComboBoxWaveFunction},
    {"CheckBoxMulliken", &N::CheckBoxMulliken, "MULLIKEN"},
    {"CheckBoxDipole", &N::CheckBoxDipole, "DIPOLE"},
    {"CheckBoxShielding", &N::CheckBoxShielding, "SHIELDING"},
    {"MemoOtherSettings", &N::MemoOtherSettings},
};
// clang-format on

// The PROPERTY checks that are set.
std::vector<const char*> propertiesOf(const NWChemSetup& d) {
  std::vector<const char*> out;
  for (const SetupField& f : kSetupFields)
    if (*f.property != '\0' && d.*std::get<bool N::*>(f.member)) out.push_back(f.property);
  return out;
}

}  // namespace

std::span<const SetupField> SetupFields() {
  return kSetupFields;
}

const std::span<const char*const> kBasisItems = kBasis, kChargeItems = kCharge,
                                  kTheoryItems = kTheory, kOperationItems = kOperation,
                                  kExchangeItems = kExchange, kCorrelationItems = kCorrelation,
                                  kDftMultItems = kDftMult, kScfMultItems = kScfMult,
                                  kWaveFunctionItems = kWaveFunction;

std::string builtInNWChemDeck(const std::string& title) {
  const char* const lines[] = {"ECHO",       "",
                               "START",      "",
                               nullptr,      "",
                               "BASIS",      "  * library STO-3G",
                               "END",        "",
                               "CHARGE 0",   "",
                               "SCF",        "  SINGLET",
                               "  RHF",      "END",
                               "",           "PROPERTY",
                               "  MULLIKEN", "  DIPOLE",
                               "END",        "",
                               "GEOMETRY",   "END",
                               "",           "TASK scf optimize",
                               "",           "TASK scf property"};
  std::string deck;
  bool first = true;
  for (const char* line : lines) {
    if (!first) deck += kCrLf;
    first = false;
    // nullptr stands for the TITLE line, made from the molecule's title.
    deck += line ? std::string(line)
                 : "TITLE \"" + (title.empty() ? std::string(kUntitledNWChemTitle) : title) + "\"";
  }
  return deck;
}

bool hasOwnNWChemDefault(const std::string& userFolder) {
  return model::FileExists(userFolder + "nwchem_default.xjx");
}

std::string LoadNWChemDefault(const std::string& title, const std::string& userFolder) {
  // A default deck of the user's own in the user's folder wins over the built-in one.
  if (!hasOwnNWChemDefault(userFolder)) return builtInNWChemDeck(title);
  const std::string path = userFolder + "nwchem_default.xjx";
  model::TFileReader in(path);
  std::string deck, line;
  while (in.line_input(line)) deck += line + kCrLf;
  return deck;
}

std::string nwchemDeckForMolecule(const std::string& deck, int charge, int multiplicity) {
  const std::string word = fileio::multiplicityWord(multiplicity);
  std::vector<std::string> lines = keywordTextLines(deck);
  // The deck's charge and spin follow the molecule's: CHARGE, the SCF block's multiplicity
  // word and the DFT block's MULT.
  std::string block;
  for (std::string& line : lines) {
    const std::vector<std::string> f = fileio::splitFields(line);
    const std::string k = model::UpperCase(field(f, 0));
    const std::string indent = line.substr(0, line.find_first_not_of(' '));
    if (k == "END") block.clear();
    if (k == "SCF" || k == "DFT") block = k;
    if (k == "CHARGE") {
      line = indent + field(f, 0) + " " + std::to_string(charge);
    } else if (block == "SCF" && f.size() == 1 && fileio::multiplicityNamedIn(k) > 0 &&
               !word.empty()) {
      // Only a line that is a bare multiplicity word (SINGLET, DOUBLET, ...) is that setting.
      line = indent + word;
    } else if (block == "SCF" && f.size() == 1 && k == "RHF" && multiplicity > 1) {
      // RHF holds no open shell; ROHF is NWChem's own choice for one.
      line = indent + "ROHF";
    } else if (block == "DFT" && k == "MULT") {
      line = indent + field(f, 0) + " " + std::to_string(multiplicity);
    }
  }
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) out += (i == 0 ? "" : kCrLf) + lines[i];
  if (!deck.empty() && (deck.back() == '\n' || deck.back() == '\r')) out += kCrLf;
  return out;
}

void Setup(const std::string& deck, NWChemSetup& d) {
  // The enabled states belong to the dialog's groups, not to the deck, and survive the reset.
  const bool dft = d.dftEnabled, scf = d.scfEnabled;
  d = NWChemSetup{};
  d.dftEnabled = dft;
  d.scfEnabled = scf;
  const std::vector<std::string> lines = keywordTextLines(deck);
  bool taskTaken = false;
  // The DFT and SCF blocks' lines, and whether a box shows each.
  std::vector<std::pair<std::string, bool>> dftLines, scfLines;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::vector<std::string> f = fileio::splitFields(line);
    const std::string k = model::UpperCase(field(f, 0));
    // ECHO and START are always written anew.
    if (k == "ECHO" || k == "START") continue;
    if (k == "TITLE") {
      // The whole title, not only its first word, so that a round trip keeps it.
      std::string title = model::Trim(line.substr(line.find(f[0]) + f[0].size()));
      if (!title.empty() && title.front() == '"') title.erase(0, 1);
      if (!title.empty() && title.back() == '"') title.pop_back();
      d.EditTitle = title;
    } else if (k == "BASIS") {
      const std::vector<std::string> block = blockLines(lines, i);
      const std::vector<std::string> middle = block.size() == 3 ? fileio::splitFields(block[1]) : f;
      // A BASIS line with options ("spherical", a set name) is kept as written, but for the
      // one the deck's writer gives the set itself: "spherical" for a set the library gives
      // as pure functions.
      const bool library = block.size() == 3 && middle.size() >= 3 && middle[0] == "*" &&
                           model::LowerCase(middle[1]) == "library" &&
                           (middle.size() == 3 || middle[2].front() == '"');
      const std::string& mid = block[1];
      const std::string name = !library             ? std::string()
                               : middle.size() == 3 ? middle[2]
                                                    : model::Trim(mid.substr(mid.find('"')));
      const bool spherical = f.size() == 2 && model::LowerCase(f[1]) == "spherical";
      if (library &&
          (f.size() == 1 || (spherical && librarySetIsSpherical(basisLibraryFolder(), name)))) {
        d.ComboBoxBasis = name;
      } else {
        d.MemoOtherSettings += joined(block);
      }
    } else if (k == "TASK") {
      // The property task is written again from the PROPERTY checks.
      if (model::LowerCase(field(f, 2)) == "property") continue;
      // A task without an operation ("task dplot") is kept among the other settings.
      if (!taskTaken && f.size() >= 3) {
        d.ComboBoxTaskTheory = f[1];
        d.ComboBoxTaskOperation = f[2];
        taskTaken = true;
      } else {
        d.MemoOtherSettings += line + kCrLf;
      }
    } else if (k == "CHARGE") {
      d.ComboBoxCharge = field(f, 1);
    } else if (k == "DFT") {
      // MULT and an XC line of one or two functionals go to their boxes; every other line of
      // the block (convergence, grid, iterations, a mixed XC, ...) waits in the memo, and
      // buildNWChemDeck merges it back into the one DFT block.
      for (++i; i < lines.size() && firstToken(lines[i]) != "END"; ++i) {
        const std::vector<std::string> g = fileio::splitFields(lines[i]);
        const std::string key = model::UpperCase(field(g, 0));
        bool owned = true;
        if (key == "MULT" && g.size() == 2) {
          d.ComboBoxDftMult = field(g, 1);
        } else if (key == "XC" && g.size() >= 2 && g.size() <= 3) {
          d.ComboBoxExchange = field(g, 1);
          d.ComboBoxCorrelation = field(g, 2);
        } else {
          owned = false;
        }
        if (!model::Trim(lines[i]).empty()) dftLines.push_back({lines[i], owned});
      }
    } else if (k == "SCF") {
      // The multiplicity and the wave function are the block's first two lines; a shorter
      // block ends at its own END and never swallows the blocks after it.
      std::string* targets[] = {&d.ComboBoxScfMult, &d.ComboBoxWaveFunction};
      for (std::string* target : targets) {
        if (i + 1 >= lines.size() || firstToken(lines[i + 1]) == "END") break;
        *target = model::Trim(lines[++i]);
        scfLines.push_back({lines[i], true});
      }
      // The lines after them (MAXITER, THRESH, ...) wait in the memo like the DFT block's.
      for (++i; i < lines.size() && firstToken(lines[i]) != "END"; ++i)
        if (!model::Trim(lines[i]).empty()) scfLines.push_back({lines[i], false});
    } else if (k == "PROPERTY") {
      std::string others;
      for (++i; i < lines.size() && firstToken(lines[i]) != "END"; ++i) {
        const std::string key = firstToken(lines[i]);
        const auto row = std::find_if(std::begin(kSetupFields), std::end(kSetupFields),
                                      [&key](const SetupField& field) {
                                        return *field.property != '\0' && key == field.property;
                                      });
        if (row != std::end(kSetupFields))
          d.*std::get<bool N::*>(row->member) = true;
        else
          others += lines[i] + kCrLf;
      }
      // Entries with no check of their own wait in the memo; buildNWChemDeck merges them back.
      if (!others.empty())
        d.MemoOtherSettings += "PROPERTY" + std::string(kCrLf) + others + "END" + kCrLf;
    } else if (k == "GEOMETRY") {
      // The atoms come from the molecule, so the old geometry body is not kept.
      i = geometryBodyEnd(lines, i + 1);
    } else if (!model::Trim(line).empty()) {
      d.MemoOtherSettings += line + kCrLf;
    }
  }
  UpdateTheoryGroups(d);
  // The deck builds a block's boxed lines from the boxes for its own task only; for another
  // task that reads the block (SODFT or a property task the DFT block, MP2 the SCF block) they
  // stay in the memo with the rest.
  for (const auto& [name, blockLines, enabled] :
       {std::tuple{"DFT", &dftLines, d.dftEnabled}, std::tuple{"SCF", &scfLines, d.scfEnabled}}) {
    std::string others;
    for (const auto& [text, owned] : *blockLines)
      if (!owned || !enabled) others += text + kCrLf;
    if (!others.empty()) d.MemoOtherSettings += name + std::string(kCrLf) + others + "END" + kCrLf;
  }
}

void UpdateTheoryGroups(NWChemSetup& d) {
  const std::string t = model::UpperCase(d.ComboBoxTaskTheory);
  // TDDFT runs on a DFT ground state, so it takes the DFT group's settings.
  d.dftEnabled = t == "DFT" || t == "TDDFT";
  d.scfEnabled = t == "SCF";
}

std::string libraryBasisName(const std::string& name) {
  if (name.empty() || name.front() == '"' || name.find_first_of(" \t") == std::string::npos)
    return name;
  return "\"" + name + "\"";
}

std::string buildNWChemDeck(const NWChemSetup& d) {
  const std::string t = model::UpperCase(d.ComboBoxTaskTheory);
  std::string deck = "ECHO\r\n\r\nSTART\r\n";
  if (!d.EditTitle.empty()) deck += kCrLf;
  deck += "TITLE \"" + d.EditTitle + "\"" + kCrLf;
  // NWChem takes a library set as Cartesian functions unless told otherwise: a set its library
  // file gives as pure functions (def2, Dunning's) is asked for so.
  if (!d.ComboBoxBasis.empty())
    deck += joined(
        {"",
         librarySetIsSpherical(basisLibraryFolder(), d.ComboBoxBasis) ? "BASIS spherical" : "BASIS",
         "  * library " + libraryBasisName(d.ComboBoxBasis), "END"});
  if (!d.ComboBoxCharge.empty()) deck += kCrLf + std::string("CHARGE ") + d.ComboBoxCharge + kCrLf;
  std::vector<std::string> entries, dftEntries, scfEntries, tasks, others;
  // The memo's lines go five ways: PROPERTY, DFT and SCF entries, TASK lines and the rest, each
  // written at its own place in the deck.
  const std::vector<std::string> memo = keywordTextLines(d.MemoOtherSettings);
  for (std::size_t i = 0; i < memo.size(); ++i) {
    const std::string k = firstToken(memo[i]);
    if (k == "PROPERTY") {
      for (++i; i < memo.size() && firstToken(memo[i]) != "END"; ++i) entries.push_back(memo[i]);
    } else if ((k == "DFT" || k == "SCF") && fileio::splitFields(memo[i]).size() == 1) {
      std::vector<std::string>& to = k == "DFT" ? dftEntries : scfEntries;
      for (++i; i < memo.size() && firstToken(memo[i]) != "END"; ++i) to.push_back(memo[i]);
    } else if (k == "TASK") {
      tasks.push_back(memo[i]);
    } else {
      others.push_back(memo[i]);
    }
  }
  // The memo's DFT entries join the boxes' in a single block, which they keep for another
  // theory too.
  const bool dftTheory = t == "DFT" || t == "TDDFT";
  if (dftTheory || !dftEntries.empty()) {
    std::vector<std::string> block{"", "DFT"};
    if (dftTheory && !d.ComboBoxExchange.empty())
      block.push_back("  XC " + d.ComboBoxExchange + " " + d.ComboBoxCorrelation);
    if (dftTheory && !d.ComboBoxDftMult.empty()) block.push_back("  MULT " + d.ComboBoxDftMult);
    block.insert(block.end(), dftEntries.begin(), dftEntries.end());
    block.push_back("END");
    deck += joined(block);
  }
  if (t == "SCF" || !scfEntries.empty()) {
    std::vector<std::string> block{"", "SCF"};
    if (t == "SCF") {
      block.push_back("  " + d.ComboBoxScfMult);
      block.push_back("  " + d.ComboBoxWaveFunction);
    }
    block.insert(block.end(), scfEntries.begin(), scfEntries.end());
    block.push_back("END");
    deck += joined(block);
  }
  if (!others.empty()) deck += kCrLf + joined(others) + kCrLf;
  const std::vector<const char*> checked = propertiesOf(d);
  // The memo's PROPERTY entries join the checked ones in a single block.
  const bool property = !checked.empty() || !entries.empty();
  if (property) {
    std::vector<std::string> block{"", "PROPERTY"};
    for (const char* name : checked) block.push_back(std::string("  ") + name);
    block.insert(block.end(), entries.begin(), entries.end());
    block.push_back("END");
    deck += joined(block);
  }
  // Left empty: the atoms are written in from the molecule.
  deck += joined({"", "GEOMETRY", "END"});
  if (!t.empty() && !d.ComboBoxTaskOperation.empty()) {
    deck += kCrLf + std::string("TASK ") + t + " " + d.ComboBoxTaskOperation + kCrLf;
    if (property)
      // A TDDFT run's properties come from its ground-state DFT task.
      deck += kCrLf + std::string("TASK ") + (t == "TDDFT" ? "DFT" : t) + " property" + kCrLf;
  }
  // NWChem runs the tasks in deck order, so the memo's own come after the main one.
  if (!tasks.empty()) deck += kCrLf + joined(tasks) + kCrLf;
  return squeezeBlankLines(deck);
}

EasyNWChem showEasyNWChem(const NWChemSetup& d, int basisIndex) {
  EasyNWChem e;
  e.Basis = d.ComboBoxBasis;
  e.basisIndex = basisIndex;
  const std::string theory = model::LowerCase(d.ComboBoxTaskTheory);
  if (theory == "dft") e.hamilt = "B3LYP";
  if (theory == "scf") e.hamilt = "HF";
  const std::string operation = model::LowerCase(d.ComboBoxTaskOperation);
  if (operation == "optimize") e.opt = 1;
  if (operation == "energy") e.opt = 2;
  return e;
}

namespace {

std::string theoryWord(const EasyNWChem& e) {
  return e.hamilt == "B3LYP" ? "dft" : "scf";
}

void applyMethod(const EasyNWChem& e, NWChemSetup& d) {
  // The methods as the Easy Setup numbers them: 0 plain, 1 frequencies, 2 Raman, 3 excited
  // states, 4 NMR shielding. Each replaces the memo, so only the last one picked is in the deck.
  switch (e.method) {
    case 0:
      d.CheckBoxShielding = false;
      d.MemoOtherSettings.clear();
      break;
    case 1:
      d.CheckBoxShielding = false;
      d.MemoOtherSettings = "TASK " + theoryWord(e) + " frequencies" + kCrLf;
      break;
    case 2:
      d.CheckBoxShielding = false;
      // Frequency 8.8559E-2 hartree is the 514.5 nm argon laser line, the usual Raman excitation.
      d.MemoOtherSettings = joined({"PROPERTY", "  response  1 8.8559E-2", "  damping 0.007", "END",
                                    "TASK " + theoryWord(e) + " raman"});
      break;
    case 3:
      d.CheckBoxShielding = false;
      d.MemoOtherSettings =
          // cis: the Tamm-Dancoff form; ten singlet roots.
          joined({"TDDFT", "  cis", "  nroots 10", "  notriplet", "END", "TASK tddft energy"});
      break;
    case 4:
      d.MemoOtherSettings.clear();
      d.CheckBoxShielding = true;
      break;
    default:
      break;
  }
}

void applyHamiltonian(EasyNWChem& e, NWChemSetup& d) {
  if (e.hamilt == "B3LYP") {
    d.ComboBoxTaskTheory = "dft";
    d.ComboBoxExchange = "b3lyp";
  } else if (e.hamilt == "HF") {
    d.ComboBoxTaskTheory = "scf";
  }
  UpdateTheoryGroups(d);
  // The frequency and Raman tasks name the theory, so they are written again for the new one.
  if (e.method == 1 || e.method == 2) applyMethod(e, d);
}

}  // namespace

void easyNWChemChanged(EasyNWChem& e, const std::string& changed, NWChemSetup& d) {
  if (changed == "hamilt") {
    applyHamiltonian(e, d);
  } else if (changed == "Basis") {
    d.ComboBoxBasis = e.Basis;
  } else if (changed == "opt") {
    if (e.opt == 1) d.ComboBoxTaskOperation = "optimize";
    if (e.opt == 2) d.ComboBoxTaskOperation = "energy";
  } else if (changed == "method") {
    // Excited states are a TDDFT run, on a B3LYP ground state.
    if (e.method == 3) {
      e.hamilt = "B3LYP";
      applyHamiltonian(e, d);
    }
    applyMethod(e, d);
  }
}

std::string importNWChemKeywords(const std::string& path) {
  model::TFileReader in(path);
  const std::vector<std::string> lines = in.GetStringList();
  std::string text;
  std::size_t i = 0;
  for (; i < lines.size(); ++i) {
    text += lines[i] + kCrLf;
    if (firstToken(lines[i]) == "GEOMETRY") break;
  }
  // The atoms are dropped, keeping the GEOMETRY and END lines: the molecule comes from the store.
  if (i < lines.size()) {
    i = geometryBodyEnd(lines, i + 1);
    for (; i < lines.size(); ++i) text += lines[i] + kCrLf;
  }
  return text;
}

}  // namespace qm::nwchem
