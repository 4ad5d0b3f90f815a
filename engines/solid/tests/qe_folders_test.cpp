/*
 * Checks how the Quantum ESPRESSO code finds its folders and fills its per-species tables of
 * pseudopotential files and masses. The first group builds small directory trees and asks TQE for
 * prefixes, output folders and the pseudo folder. The second puts atoms in the model store or a
 * molecule, passes the species and a folder to UpdateAttributes, and reads back the families,
 * chosen files, warnings and cutoff floors. The tables remember choices for an unchanged species
 * list, so tests that need a clean start assign a new QEAttributeTables first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include "engines/solid/qe.h"
#include "engines/solid/qe_attribute.h"
#include "engines/solid/qe_keywords.h"
#include "engines/solid/tests/solid_fixture.h"
#include "model/element_symbols.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/number_text.h"

namespace solid {
namespace {

using testing::SolidTest;
namespace fs = std::filesystem;

class QEFoldersTest : public SolidTest {};

TEST_F(QEFoldersTest, OutputFoldersAndPrefixes) {
  struct Case {
    const char* label;
    std::vector<std::string> files;  // relative to the output folder
    std::string prefix;
  };
  // The prefix is the name of the .save folder that holds a data file. In the third case
  // data-file.xml lies beside the .save folder instead of in it and does not count; in the fourth
  // two candidates make the prefix ambiguous, so none is returned.
  const Case cases[] = {
      {"pw.x 6 writes the schema file only", {"si.save/data-file-schema.xml"}, "si"},
      {"older releases", {"xj.save/data-file.xml", "xj.save/charge-density.dat"}, "xj"},
      {"no data file", {"xj.save/charge-density.dat", "data-file.xml"}, ""},
      {"two runs", {"a.save/data-file.xml", "b.save/data-file-schema.xml"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path out = m_dir / c.label;
    fs::create_directories(out);
    // The files are empty: names and places alone decide the result.
    for (const std::string& f : c.files) writeFile(out / f, "");
    // Notes of the previous case must go, since front() and back() below are meant to be the first
    // and last notes of this one.
    m_notes.clear();
    EXPECT_EQ(TQE::GetPrefixFromOutputDirectory(out.string(), note()), c.prefix);
    // A folder is valid exactly when it yields a prefix. This call adds its own notes, so back()
    // below is the last one of both calls.
    EXPECT_EQ(TQE::IsValidQEOutputDir(out.string(), note()), !c.prefix.empty());
    if (c.prefix.empty()) {
      EXPECT_EQ(m_notes.back(),
                "ERROR: Invalid QE output directory. data-file.xml was not found.  See the log "
                "(pwout) file and check whether your job was normally finished.");
    }
    // Picks out the two-run case by its first file name. There the warning about several data
    // files has to come before the error that ends the search.
    if (c.files.size() == 2 && c.prefix.empty() && c.files[0].starts_with("a.")) {
      EXPECT_EQ(m_notes.front().rfind("WARNING: found multiple data-file.xml in ", 0), 0u);
    }
  }
  EXPECT_EQ(TQE::GetPrefixFromOutputDirectory((m_dir / "missing").string(), note()), "");
}

TEST_F(QEFoldersTest, PrefixAndOutdirOfAnInput) {
  writeFile(m_dir / "si.pwin", "&control\n  prefix = 'si',\n  outdir = './tmp/',\n/\n");
  EXPECT_EQ(TQE::GetPrefixFromInputFile((m_dir / "si.pwin").string(), note()), "si");
  EXPECT_EQ(TQE::GetPrefixFromInputFile((m_dir / "none.pwin").string(), note()), "");
  EXPECT_EQ(m_notes.back(), "ERROR: failed to load " + (m_dir / "none.pwin").string());

  // ./tmp/ is looked for in the current folder first, then beside the input.
  fs::create_directories(m_dir / "tmp");
  fs::create_directories(m_dir / "elsewhere");
  fs::current_path(m_dir / "elsewhere");
  // The current folder has no tmp yet, so the one beside the input is taken. The outdir text is
  // appended as written, which keeps the ./ and the trailing slash in the expected path.
  EXPECT_EQ(TQE::GetOutdirFromFile((m_dir / "si.pwin").string(), note()),
            (m_dir / "./tmp/").string());
  // Now both candidates exist, and the one in the current folder must win.
  fs::create_directories(m_dir / "elsewhere" / "tmp");
  EXPECT_EQ(fs::path(TQE::GetOutdirFromFile((m_dir / "si.pwin").string(), note())),
            fs::current_path() / "./tmp/");
  writeFile(m_dir / "no_outdir.pwin", "&control\n/\n");
  EXPECT_EQ(TQE::GetOutdirFromFile((m_dir / "no_outdir.pwin").string(), note()), "");
  EXPECT_EQ(m_notes.back(),
            "ERROR: outdir was not properly obtained from " + (m_dir / "no_outdir.pwin").string());
  EXPECT_EQ(TQE::GetOutdirFromFile((m_dir / "missing.pwin").string(), note()), "");
}

TEST_F(QEFoldersTest, DefaultOutputFolderForPostProcessing) {
  // For a structure file the folder is built from the file's stem, si.cif giving si_qe_data beside
  // it. Neither the file nor the folder exists here, so the name is returned without either being
  // needed.
  EXPECT_EQ(TQE::GetDefaultOutdirForPostProcess((m_dir / "si.cif").string(), note()),
            (m_dir / "si_qe_data").string());
  writeFile(m_dir / "run.pwin", "  outdir = 'out',\n");
  fs::create_directories(m_dir / "out");
  // Leaves m_dir, so that the relative outdir has to be resolved against the input's folder and
  // not against the current one.
  fs::current_path(fs::temp_directory_path());
  EXPECT_EQ(TQE::GetDefaultOutdirForPostProcess((m_dir / "run.pwin").string(), note()),
            (m_dir / "out").string());
}

TEST_F(QEFoldersTest, PseudoFolderBesideTheProgram) {
  const std::string pseudo = fakePseudoFolder({});
  const std::string pw = (m_dir / "qe" / "bin" / "pw.x").string();
  EXPECT_EQ(TQE::GetPseudoDir(pw), pseudo);
  // With the pseudo folder of the installation gone, the search has to go on to
  // share/espresso/pseudo, two levels up from pw.x like the first.
  fs::remove_all(pseudo);
  const fs::path shared = m_dir / "qe" / "share" / "espresso" / "pseudo";
  fs::create_directories(shared);
  EXPECT_EQ(TQE::GetPseudoDir(pw), shared.string());
}

TEST_F(QEFoldersTest, KeywordMemosHoldPwKeywords) {
  // The accepted text closes both namelists with a slash line. The refused one has no slash and
  // opens with capitals.
  EXPECT_TRUE(TQE::CheckMainWindowHasPwinKeywords("&control\r\n/\r\n&system\r\n/\r\n"));
  EXPECT_FALSE(TQE::CheckMainWindowHasPwinKeywords("&CONTROL\r\n&system\r\n"));
  EXPECT_FALSE(TQE::CheckMainWindowHasPwinKeywords(""));
}

class QEAttributeTest : public SolidTest {
 protected:
  // Fills the global model store. Si comes first and O appears twice, so the species list is Si,
  // O, and the expected vectors below follow that order.
  void storeSilica() {
    model::addAtom("Si", 14, 0, 0, 0);
    model::addAtom("O", 8, 1.6, 0, 0);
    model::addAtom("O", 8, -1.6, 0, 0);
  }
  QEAttributeTables m_tables;
};

TEST_F(QEAttributeTest, CommonFamiliesOfSilica) {
  struct Case {
    const char* label;
    std::vector<std::string> files;
    // Lower-case suffixes for which each species has a file, either the same suffix or a variant
    // of the same kind.
    std::vector<std::string> common;
    // The family selected by default, the first of the common ones here, or "(Manual)" when there
    // is none.
    std::string type;
    std::vector<std::string> chosen;  // Si, O
    bool missing;
  };
  // A valence tag such as the n in O.pbe-n-rrkjus does not break a family, and the family then
  // carries the suffix of the Si file. Si.pz-d-van and O.pz-van_ak do not pair up, because _ak
  // marks another library. In the last case the Cl file is ignored, and O, having no file, gets
  // the "(Undefined)" placeholder.
  const Case cases[] = {
      {"two families",
       {"Si.pbe-rrkjus.UPF", "Si.pz-vbc.UPF", "O.pbe-rrkjus.UPF", "O.pz-vbc.UPF"},
       {"pbe-rrkjus.upf", "pz-vbc.upf"},
       "pbe-rrkjus.upf",
       {"Si.pbe-rrkjus.UPF", "O.pbe-rrkjus.UPF"},
       false},
      {"no common family",
       {"Si.pz-vbc.UPF", "O.pbe-rrkjus.UPF"},
       {},
       "(Manual)",
       {"Si.pz-vbc.UPF", "O.pbe-rrkjus.UPF"},
       false},
      {"variants of a kind: valence tags",
       {"Si.pbe-rrkjus.UPF", "Si.pz-vbc.UPF", "O.pbe-n-rrkjus.UPF", "O.pz-vbc.UPF"},
       {"pbe-rrkjus.upf", "pz-vbc.upf"},
       "pbe-rrkjus.upf",
       {"Si.pbe-rrkjus.UPF", "O.pbe-n-rrkjus.UPF"},
       false},
      {"a library's release is a variant, another library is not",
       {"Si.pbe-nl-rrkjus_psl.1.0.0.UPF", "Si.pz-d-van.UPF", "O.pbe-n-rrkjus_psl.0.1.UPF",
        "O.pz-van_ak.UPF"},
       {"pbe-nl-rrkjus_psl.1.0.0.upf"},
       "pbe-nl-rrkjus_psl.1.0.0.upf",
       {"Si.pbe-nl-rrkjus_psl.1.0.0.UPF", "O.pbe-n-rrkjus_psl.0.1.UPF"},
       false},
      {"a species without files",
       {"Si.pz-vbc.UPF", "Cl.pz-vbc.UPF"},
       {},
       "(Manual)",
       {"Si.pz-vbc.UPF", "(Undefined)"},
       true},
  };
  storeSilica();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The whole tree goes, or files of the previous case would join this one's families.
    fs::remove_all(m_dir / "qe");
    const std::string folder = fakePseudoFolder(c.files);
    // The species are the same in each case, so old tables could carry earlier choices over.
    m_tables = QEAttributeTables{};
    m_tables.UpdateAttributes(ModelSpecies(), folder);
    EXPECT_EQ(m_tables.Elements, (std::vector<std::string>{"Si", "O"}));
    EXPECT_EQ(m_tables.PseudoCommon, c.common);
    EXPECT_EQ(m_tables.PseudoType, c.type);
    EXPECT_EQ(m_tables.PseudoFiles, c.chosen);
    EXPECT_EQ(m_tables.HasMissingPseudo(), c.missing);
    EXPECT_EQ(m_tables.PseudoWarning(folder, false).empty(), !c.missing);
    // The paths are joined without a look at the disk: in the last case the second is the folder
    // plus "/(Undefined)". HasMissingPseudo is what tells such a list from a usable one.
    EXPECT_EQ(m_tables.GetPseudoFileList(folder),
              (std::vector<std::string>{folder + "/" + c.chosen[0], folder + "/" + c.chosen[1]}));
  }
}

// The ranks a kind gives the suffixes of the files beside it.
TEST_F(QEAttributeTest, KindRankOfSuffixes) {
  const struct {
    const char* suffix;
    const char* kind;
    // 0 is the kind's own suffix, higher values are more distant variants, and -1 means another
    // kind. pbe-spn-rrkjus_psl.0.2.1 is at 2 from plain pbe-rrkjus, differing in valence tag and
    // library, but at 1 from a psl kind, where tag and release differ inside one library. Another
    // functional (pz, pbesol) or a rel- prefix gives -1.
    int rank;
  } cases[] = {{"pbe-rrkjus.upf", "pbe-rrkjus.upf", 0},
               {"pbe-nd-rrkjus.upf", "pbe-rrkjus.upf", 1},
               {"pbe-spn-rrkjus_psl.0.2.1.upf", "pbe-rrkjus.upf", 2},
               {"pbe-spn-rrkjus_psl.0.2.1.upf", "pbe-nl-rrkjus_psl.1.0.0.upf", 1},
               {"pz-sp-van_ak.upf", "pbe-van_ak.upf", -1},
               {"pz-sp-van_ak.upf", "pz-van_ak.upf", 1},
               {"rel-pbe-spn-rrkjus_psl.0.2.1.upf", "pbe-rrkjus.upf", -1},
               {"pbesol-n-rrkjus_psl.0.1.upf", "pbe-rrkjus.upf", -1},
               {"pbe-mt_fhi.upf", "pbe-rrkjus.upf", -1},
               {"upf", "pbe-rrkjus.upf", -1},
               {"bhs", "bhs", 0}};
  for (const auto& c : cases)
    EXPECT_EQ(PseudoKindRank(c.suffix, c.kind), c.rank) << c.suffix << " for " << c.kind;
}

// Every element of Debian's pseudopotential folder alone in a cell, the list taken from the
// folder: the file chosen by kind is the preferred kind's own or its nearest variant wherever
// the element has one (iron's pbe-nd-rrkjus, not the norm-conserving pbe-mt_fhi first by name),
// and each of its files raises the defaults to a floor: the one it names, else one of its kind
// and element, a norm-conserving 3d metal far above 20 Ry.
TEST_F(QEAttributeTest, EveryElementOfTheInstalledFolderGetsAFileOfItsKindAndAFloor) {
  const fs::path folder = "/usr/share/espresso/pseudo";
  if (!fs::is_directory(folder) || !fs::exists("/usr/bin/pw.x"))
    GTEST_SKIP() << "quantum-espresso and quantum-espresso-data are not installed";
  const std::string pseudoDir = TQE::GetPseudoDir("/usr/bin/pw.x");
  ASSERT_EQ(pseudoDir, folder.string());
  std::vector<std::string> elements;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    const std::string symbol = name.substr(0, name.find('.'));
    // Skips names without a dot, names whose first part is no element, and symbols not in their
    // normal spelling, so that other files in the folder do not become species.
    if (name.find('.') == std::string::npos || model::SymbolToAtomicNumber(symbol) == 0 ||
        model::NormalizeElementSymbol(symbol) != symbol)
      continue;
    if (std::find(elements.begin(), elements.end(), symbol) == elements.end())
      elements.push_back(symbol);
  }
  // Without a lower bound an almost empty folder would let the loop below pass having checked next
  // to nothing.
  ASSERT_GT(elements.size(), 20u);
  for (const std::string& element : elements) {
    SCOPED_TRACE(element);
    // The store is global, so the previous element's atom has to be cleared before the next stands
    // alone in the cell.
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    model::addAtom(element, model::SymbolToAtomicNumber(element), 0, 0, 0);
    m_tables = QEAttributeTables{};
    m_tables.UpdateAttributes(ModelSpecies(), pseudoDir);
    // The last entry of a species' list is the "(Undefined)" placeholder, not a file, and is
    // dropped.
    const std::vector<std::string> files(m_tables.PseudoList[0].begin(),
                                         m_tables.PseudoList[0].end() - 1);
    ASSERT_FALSE(files.empty());
    const std::string chosen = m_tables.PseudoFiles[0];
    // The first preferred kind the element has a file of, and the best rank among its files.
    for (const char* kind : {"pbe-rrkjus.upf", "pbe-van_ak.upf", "pz-vbc.upf"}) {
      // -1 stands for no file of this kind yet. Ranks of -1 are left out, so the minimum is taken
      // over real variants: ranks -1, 2, 1 give 1.
      int best = -1;
      for (const std::string& file : files) {
        const int rank = PseudoKindRank(PseudoSuffix(file), kind);
        if (rank >= 0 && (best < 0 || rank < best)) best = rank;
      }
      // An element without a file of this kind moves on to the next preferred one. The break below
      // stops at the first kind found, since the default choice is expected to follow that one
      // alone.
      if (best < 0) continue;
      EXPECT_EQ(PseudoKindRank(PseudoSuffix(chosen), kind), best) << chosen << " for " << kind;
      break;
    }
    const int z = model::SymbolToAtomicNumber(element);
    for (const std::string& file : files) {
      SCOPED_TRACE(file);
      // Puts each file in turn in the place of the default choice; one species means one entry.
      m_tables.PseudoFiles = {file};
      const PseudoHeader header = ReadPseudoHeader((folder / file).string());
      std::string lower = file;
      // tolower is undefined for negative values other than EOF, hence the cast to unsigned char.
      for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      // Files with other extensions are not required to have a readable header, though they must
      // still get a floor below.
      if (lower.ends_with(".upf")) {
        EXPECT_GT(header.zValence, 0);
        EXPECT_FALSE(header.kind.empty());
      }
      const QEAttributeTables::CutoffFloor floor = m_tables.PseudoCutoffFloor(pseudoDir, true);
      EXPECT_GT(floor.wavefunction, 0);
      EXPECT_GT(floor.chargeDensity, 0);
      // New parameters for each file, because cutoffs raised for the previous one would hide a
      // floor that is too low.
      TQEParams params;
      RaiseCutoffsToPseudoFloor(params, m_tables, pseudoDir);
      // The cutoffs are kept as text. The fallback of 0 makes unreadable text fail the bounds
      // below.
      const double raised = model::StrToFloatDotDef(params.CutoffWaveFunc, 0);
      EXPECT_GE(raised, 20);
      // Atomic numbers 21 to 30 are scandium to zinc, whose compact 3d states need many plane
      // waves when the norm is conserved.
      if (header.kind == "NC" && z >= 21 && z <= 30) {
        EXPECT_GE(raised, 100) << "a 3d metal";
      }
      const double density = model::StrToFloatDotDef(params.CutoffChargeDensity, 0);
      EXPECT_GE(density, floor.chargeDensity);
      // The density is a product of two wavefunctions, so it reaches twice their wave vector and
      // four times their energy: a wavefunction cutoff of 100 Ry needs at least 400 Ry.
      EXPECT_GE(density, 4 * raised) << "pw.x's least ratio";
    }
  }
  // The case the folder's order used to get wrong.
  model::ResetStore();
  model::AllocAtomArrays();
  model::addAtom("Fe", 26, 0, 0, 0);
  m_tables = QEAttributeTables{};
  m_tables.UpdateAttributes(ModelSpecies(), pseudoDir);
  EXPECT_EQ(m_tables.PseudoFiles, std::vector<std::string>{"Fe.pbe-nd-rrkjus.UPF"});
}

// Headers as the files of quantum-espresso-data write them (UPF 2 attribute, UPF 1 line).
constexpr const char* kLdaHeader =
    "<PP_HEADER element=\"X\" functional=\" SLA  PZ   NOGX NOGC\"/>\n";
constexpr const char* kBlypHeader = "<PP_HEADER\n   functional=\" SLA  LYP  B88  BLYP\"\n/>\n";
// The old format puts the functional on a line of its own, with a short name after the four parts.
// That fifth word must not end up in the result.
constexpr const char* kOldLdaHeader =
    "<PP_HEADER>\n   0                   Version Number\n"
    "  SLA  PZ   NOGX NOGC   PZ   Exchange-Correlation functional\n";

TEST_F(QEAttributeTest, ReadsTheFunctionalOfAFile) {
  // Short names, extra blanks and alternative spellings come back in one form, PBE and "SLA PW PBE
  // PBE" both as "SLA PW PBX PBC". Functionals of two files can therefore be compared as plain
  // strings. A file without a header gives an empty string.
  const struct {
    const char* header;
    const char* functional;
  } cases[] = {{kLdaHeader, "SLA PZ NOGX NOGC"},
               {kOldLdaHeader, "SLA PZ NOGX NOGC"},
               {"<PP_HEADER functional=\"PZ\"/>", "SLA PZ NOGX NOGC"},
               {"<PP_HEADER functional=\"LDA                 \"/>", "SLA PZ NOGX NOGC"},
               {"<PP_HEADER functional=\"PBE\"/>", "SLA PW PBX PBC"},
               {"<PP_HEADER functional=\" SLA  PW   PBE  PBE\"/>", "SLA PW PBX PBC"},
               {kBlypHeader, "SLA LYP B88 BLYP"},
               {"no header", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    writeFile(m_dir / "X.UPF", c.header);
    EXPECT_EQ(PseudoFunctional((m_dir / "X.UPF").string()), c.functional);
  }
}

// MgO with Debian's files: no family is common, so each species takes a file of a functional
// every species has (LDA), not its first file (O.blyp-mt.UPF), which pw.x refuses to mix.
TEST_F(QEAttributeTest, DefaultFilesShareOneFunctional) {
  model::addAtom("Mg", 12, 0, 0, 0);
  model::addAtom("O", 8, 2.1, 0, 0);
  const std::string folder =
      fakePseudoFolder({"Mg.pz-n-vbc.UPF", "O.blyp-mt.UPF", "O.pbe-rrkjus.UPF", "O.pz-rrkjus.UPF"});
  for (const auto& [file, header] :
       {std::pair{"Mg.pz-n-vbc.UPF", kLdaHeader}, std::pair{"O.blyp-mt.UPF", kBlypHeader},
        std::pair{"O.pbe-rrkjus.UPF", "<PP_HEADER functional=\"PBE\"/>"},
        std::pair{"O.pz-rrkjus.UPF", kOldLdaHeader}})
    writeFile(std::filesystem::path(folder) / file, header);
  m_tables.UpdateAttributes(ModelSpecies(), folder);
  EXPECT_EQ(m_tables.PseudoType, "(Manual)");
  // Mg has an LDA file alone, so O skips its BLYP and PBE files for the LDA one, although that
  // header is in the old format.
  EXPECT_EQ(m_tables.PseudoFiles, (std::vector<std::string>{"Mg.pz-n-vbc.UPF", "O.pz-rrkjus.UPF"}));
  EXPECT_EQ(m_tables.MixedFunctionalRefusal(folder), "");
  // A mixed choice made by hand is refused, naming the files.
  m_tables.PseudoFiles[1] = "O.blyp-mt.UPF";
  EXPECT_EQ(m_tables.MixedFunctionalRefusal(folder),
            "ERROR: The pseudo potentials are made for different functionals: Mg.pz-n-vbc.UPF "
            "(SLA PZ NOGX NOGC), O.blyp-mt.UPF (SLA LYP B88 BLYP). Choose files of one "
            "functional.");
}

TEST_F(QEAttributeTest, MassModesAndRebuilds) {
  storeSilica();
  const std::string folder = fakePseudoFolder({"Si.pz-vbc.UPF", "O.pz-vbc.UPF"});
  m_tables.UpdateAttributes(ModelSpecies(), folder);
  EXPECT_EQ(m_tables.Masses, (std::vector<std::string>{"28.085", "15.999"}));
  m_tables.MassType = "Manual";
  m_tables.Masses[0] = "30";
  m_tables.UpdateAttributes(ModelSpecies(), folder);  // the same species: typed masses stay
  EXPECT_EQ(m_tables.Masses[0], "30");
  // Default overwrites the typed 30 with the standard mass. Going back to Manual keeps what the
  // table then holds, so the typed value does not return.
  m_tables.MassType = "Default";
  m_tables.ApplyAttributeTypes();
  m_tables.MassType = "Manual";
  m_tables.ApplyAttributeTypes();
  EXPECT_EQ(m_tables.Masses[0], "28.085");
  m_tables.MassType = "Light";
  m_tables.ApplyAttributeTypes();
  EXPECT_EQ(m_tables.Masses, (std::vector<std::string>{"1.0", "1.0"}));
  // A new element changes the species list and forces a rebuild. The folder has no file for H,
  // which leaves the placeholder at index 2.
  model::addAtom("H", 1, 0, 1, 0);
  m_tables.UpdateAttributes(ModelSpecies(), folder);
  EXPECT_EQ(m_tables.Elements, (std::vector<std::string>{"Si", "O", "H"}));
  EXPECT_EQ(m_tables.PseudoFiles[2], "(Undefined)");
  EXPECT_EQ(m_tables.PseudoWarning(folder, false)
                .rfind("WARNING: Failed to search pseudo potential files", 0),
            0u);
  // A species without an element's mass keeps -1 and tells the caller why, once for the new
  // tables and once for the default masses applied after them.
  m_tables.MassType = "Default";
  model::addAtom("Qq", 0, 1, 1, 0);
  std::vector<std::string> notes;
  m_tables.UpdateAttributes(ModelSpecies(), folder,
                            [&notes](const std::string& text) { notes.push_back(text); });
  EXPECT_EQ(m_tables.Masses.back(), model::FloatToStrDot(-1.0));
  EXPECT_EQ(notes, std::vector<std::string>(2, "ERROR: Failed to set mass. Unknown atom type Qq"));
  // The error goes to the callback passed in, and nothing may reach the fixture's other message
  // list.
  EXPECT_TRUE(m_messages.empty()) << m_messages.front();
}

// The tables and the writer work in the folder of the pw.x their caller names, whatever pw.x
// is configured: valences, floors and functionals come from its files, pseudo_dir names it,
// and tables searched in one folder are searched again when handed another's.
TEST_F(QEAttributeTest, TablesAndWriterUseTheFolderOfThePwTheyAreHanded) {
  // Left open at the end, so that each file can add its own valence and cutoffs before the tag is
  // closed.
  const std::string header = R"(<PP_HEADER element="X" pseudo_type="US" functional="PBE" )";
  const std::string mine = fakeInstallation(
      "mine",
      {{"Si.pbe-rrkjus.UPF", header + R"(z_valence="4.0" wfc_cutoff="30" rho_cutoff="240"/>)"},
       {"O.pbe-rrkjus.UPF", header + R"(z_valence="6.0" wfc_cutoff="40" rho_cutoff="320"/>)"}});
  const std::string other =
      fakeInstallation("other", {{"Si.pz-vbc.UPF", kLdaHeader}, {"O.pz-vbc.UPF", kLdaHeader}});
  // The configured pw.x is a third installation, which nothing here may look at.
  const std::string configured =
      fakeInstallation("configured", {{"Si.blyp-mt.UPF", kBlypHeader}, {"O.blyp-mt.UPF", ""}});
  model::QEProgramPath = configured;

  const std::string folder = TQE::GetPseudoDir(mine);
  ASSERT_EQ(folder, (m_dir / "mine" / "pseudo").string());
  const fileio::MoleculeData silica = testing::crystalOf(
      {{{5, 0, 0}, {0, 5, 0}, {0, 0, 5}}}, {{"Si", 14, 0, 0, 0}, {"O", 8, 2.5, 2.5, 2.5}});
  const std::vector<std::string> species = MoleculeSpecies(silica);
  m_tables.UpdateAttributes(species, folder);
  // Each species' list ends with the placeholder after the files found, which keeps "(Undefined)"
  // available as a choice.
  EXPECT_EQ(m_tables.PseudoList,
            (std::vector<std::vector<std::string>>{{"Si.pbe-rrkjus.UPF", "(Undefined)"},
                                                   {"O.pbe-rrkjus.UPF", "(Undefined)"}}));
  EXPECT_EQ(m_tables.PseudoFiles,
            (std::vector<std::string>{"Si.pbe-rrkjus.UPF", "O.pbe-rrkjus.UPF"}));
  EXPECT_EQ(
      m_tables.GetPseudoFileList(folder),
      (std::vector<std::string>{folder + "/Si.pbe-rrkjus.UPF", folder + "/O.pbe-rrkjus.UPF"}));
  EXPECT_EQ(m_tables.PseudoWarning(folder, false), "");
  EXPECT_EQ(m_tables.MixedFunctionalRefusal(folder), "");
  // The floor is the largest demand among the chosen files: 30 and 40 give 40, 240 and 320 give
  // 320. The O file sets both and is the one named.
  const QEAttributeTables::CutoffFloor floor = m_tables.PseudoCutoffFloor(folder);
  EXPECT_EQ(floor.wavefunction, 40);
  EXPECT_EQ(floor.chargeDensity, 320);
  EXPECT_EQ(floor.wavefunctionFile, "O.pbe-rrkjus.UPF");
  EXPECT_EQ(m_tables.SpeciesValence(folder), (std::vector<double>{4, 6}));
  // The valences counted: ten electrons, nine once the cell carries a charge of +1.
  EXPECT_EQ(SmearingNeed(m_tables, folder, MoleculeAtomElements(silica), 0), "");
  // Valences 4 + 6 make ten electrons; a charge of +1 removes one. An odd count cannot fill levels
  // in pairs, so a reason for smearing is returned instead of an empty string.
  EXPECT_EQ(SmearingNeed(m_tables, folder, MoleculeAtomElements(silica), 1),
            "the cell has an odd number of electrons (9)");

  QEKeywords own;
  // The tables go in already searched in the first folder, which is what the second write below
  // relies on.
  own.Attributes = m_tables;
  own.attributesBuilt = true;
  const std::optional<QEKeywordTexts> texts = KeywordsToFillForSave(silica, "", own, folder);
  ASSERT_TRUE(texts);
  EXPECT_NE(texts->header.find("  ecutwfc = 60.,"), std::string::npos) << texts->header;
  const std::string file = (m_dir / "silica.pwin").string();
  own.MakeInputFilePW(silica, texts->header, texts->footer, file, (m_dir / "w").string(), folder,
                      note());
  std::string text = readFile(file);
  EXPECT_NE(text.find("  pseudo_dir = '" + folder + "',\n"), std::string::npos) << text;
  EXPECT_NE(text.find("ATOMIC_SPECIES\nSi 28.085 Si.pbe-rrkjus.UPF\nO 15.999 O.pbe-rrkjus.UPF\n"),
            std::string::npos)
      << text;

  // Another pw.x: its folder's files, not the first folder's names under its name.
  const std::string otherFolder = TQE::GetPseudoDir(other);
  // The same keywords and header go to the second installation. The tables still hold pbe-rrkjus
  // names from the first, so a new search has to replace them with that folder's pz-vbc files,
  // while the masses stay.
  own.MakeInputFilePW(silica, texts->header, texts->footer, file, (m_dir / "w").string(),
                      otherFolder, note());
  text = readFile(file);
  EXPECT_NE(text.find("  pseudo_dir = '" + otherFolder + "',\n"), std::string::npos) << text;
  EXPECT_NE(text.find("ATOMIC_SPECIES\nSi 28.085 Si.pz-vbc.UPF\nO 15.999 O.pz-vbc.UPF\n"),
            std::string::npos)
      << text;
  // The configured path is global state that the calls above must leave as it was.
  EXPECT_EQ(model::QEProgramPath, configured);
  EXPECT_TRUE(m_messages.empty()) << m_messages.front();
}

TEST_F(QEAttributeTest, NoProgramNoPseudopotentials) {
  storeSilica();
  const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // PATH now names a folder without pw.x, so an installed one cannot be found when the given path
  // does not exist.
  setenv("PATH", m_dir.c_str(), 1);
  const std::string folder = TQE::GetPseudoDir((m_dir / "nowhere" / "pw.x").string());
  // Restored right after the one call that needs it, because the environment is shared by the
  // whole test process.
  setenv("PATH", savedPath.c_str(), 1);
  EXPECT_EQ(folder, "");
  m_tables.UpdateAttributes(ModelSpecies(), folder);
  const std::string warning = m_tables.PseudoWarning(folder, false);
  EXPECT_EQ(m_tables.PseudoFiles, (std::vector<std::string>{"(Undefined)", "(Undefined)"}));
  // An empty folder means that no program was found, so the warning asks for its path instead of
  // listing missing files.
  EXPECT_EQ(warning, "WARNING: Set path for Quantum ESPRESSO.");
  // The suffix is what follows the first dot, in lower case. A name without a dot is returned
  // whole, also in lower case.
  EXPECT_EQ(PseudoSuffix("Si.pbe-rrkjus.UPF"), "pbe-rrkjus.upf");
  EXPECT_EQ(PseudoSuffix("README"), "readme");
}

}  // namespace
}  // namespace solid
