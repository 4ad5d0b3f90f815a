// The main molecule, the element table and the messages of fileio's fixture, with the
// keyword memos as plain strings and the Quantum ESPRESSO state reset, for one test.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engines/md/cell/forms/main_cell.h"
#include "engines/md/cell/md_cell.h"
#include "engines/solid/forms/keyword_memos.h"
#include "engines/solid/forms/qe_keywords_record.h"
#include "engines/solid/forms/qe_main_window.h"
#include "engines/solid/qe.h"
#include "engines/solid/qe_keywords.h"
#include "engines/solid/qe_post.h"
#include "engines/solid/qe_run.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/md_cell.h"
#include "model/program_paths.h"
#include "model/store_cell.h"
#include "model/tests/molecule_values.h"
#include "model/tests/thrown_by.h"

namespace solid::testing {

class StringMemos : public KeywordMemos {
 public:
  std::string Text1() const override { return text1; }
  void SetText1(const std::string& text) override { text1 = text; }
  std::string Text2() const override { return text2; }
  void SetText2(const std::string& text) override { text2 = text; }
  std::string text1, text2;
};

// The window's central reader and writer of the main molecule, as the main window gives them
// to the start and the post-processing.
inline void setQETestReadAndSave() {
  qeStartHooks().saveMainMolecule = [](const std::string& path) { fileio::saveMolecule(path); };
  qeStartHooks().readIntoMainMolecule =
      [](const std::string& path) -> std::optional<fileio::MoleculeData> {
    if (!fileio::readMolecule(path)) return std::nullopt;
    return fileio::moleculeFromStore();
  };
  qePostHooks().readIntoMainMolecule = [](const std::string& path) {
    return fileio::readMolecule(path);
  };
}

// The pw.x input of `molecule` under the memos' texts, handed to the writer as the window's
// doors hand them.
inline void writeMolecule(QEKeywords& keywords, const fileio::MoleculeData& molecule,
                          const std::string& file, const std::string& workdir,
                          const QENote& note = {}) {
  const QEKeywordTexts texts = mainWindowKeywordTexts();
  keywords.MakeInputFilePW(molecule, texts.header, texts.footer, file, workdir, pseudoDirInUse(),
                           note);
}
// The same of the main molecule.
inline void writeMainMolecule(QEKeywords& keywords, const std::string& file,
                              const std::string& workdir, const QENote& note = {}) {
  writeMolecule(keywords, fileio::moleculeFromStore(), file, workdir, note);
}

// A cell in Å with its origin at zero.
inline void setCell(const TVector3& a, const TVector3& b, const TVector3& c) {
  model::MDCellSet = true;
  model::MDCellOrigin = {0, 0, 0};
  model::MDCellVectors = {{{a.x, a.y, a.z}, {b.x, b.y, b.z}, {c.x, c.y, c.z}}};
  model::MDCellPeriodic = {"p", "p", "p"};
  // As every caller that sets a cell: the shown corners are the cell's, not a test's before.
  model::MakeCellCorners();
}

using model::testing::PlacedAtom;

// The atoms in the cell of the three edge vectors (Å), its origin at zero.
inline fileio::MoleculeData crystalOf(const std::array<TVector3, 3>& cell,
                                      const std::vector<PlacedAtom>& atoms) {
  return model::testing::inCell(atoms, cell[0], cell[1], cell[2]);
}

// A bcc iron cube of edge `a` Å whose two atoms carry labels of their own: Fe1 at the corner,
// Fe2 at the centre (the antiferromagnet's two species).
inline fileio::MoleculeData ironOfTwoLabels(double a) {
  return crystalOf({{{a, 0, 0}, {0, a, 0}, {0, 0, a}}},
                   {{"Fe1", 26, 0, 0, 0}, {"Fe2", 26, a / 2, a / 2, a / 2}});
}

using model::testing::thrownBy;

// Silicon's norm-conserving LDA file (pz-vbc), which names no minimum, in place of the
// ultrasoft PBE file the kinds prefer: the quick runs stay at 12 Ry.
inline void chooseSiliconLda() {
  QEKeywords& k = qeKeywords();
  // Built for the model's species first, as a save would build them.
  if (!k.attributesBuilt || !k.Attributes.CoversModelSpecies(ModelSpecies())) {
    k.Attributes.UpdateAttributes(ModelSpecies(), pseudoDirInUse());
    k.attributesBuilt = true;
  }
  if (k.Attributes.Elements != std::vector<std::string>{"Si"}) return;
  k.Attributes.PseudoType = "pz-vbc.upf";
  k.Attributes.ApplyAttributeTypes();
}

class SolidTest : public fileio::testing::FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    setKeywordMemos(&m_memos);
    qeKeywords() = QEKeywords{};
    QESpecies.clear();
    m_notes.clear();
    md::SizeTrajectory(0, 0);
    m_savedPath = model::QEProgramPath;
    m_dir = std::filesystem::temp_directory_path() /
            ("qv_solid_" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override {
    setKeywordMemos(nullptr);
    model::QEProgramPath = m_savedPath;
    std::filesystem::remove_all(m_dir);
    FileioTest::TearDown();
  }
  // A fake QE installation <dir>/<name>: bin/pw.x, and pseudo with the given files (each
  // with its text). Returns the pw.x; the configured one stays as it is.
  std::string fakeInstallation(const std::string& name,
                               const std::vector<std::pair<std::string, std::string>>& files) {
    const std::filesystem::path root = m_dir / name;
    std::filesystem::create_directories(root / "bin");
    std::filesystem::create_directories(root / "pseudo");
    writeFile(root / "bin" / "pw.x", "");
    for (const auto& [file, text] : files) writeFile(root / "pseudo" / file, text);
    return (root / "bin" / "pw.x").string();
  }
  // A fake QE installation <dir>/qe with empty files, made the configured pw.x; returns its
  // pseudopotential folder.
  std::string fakePseudoFolder(const std::vector<std::string>& files) {
    std::vector<std::pair<std::string, std::string>> empty;
    for (const std::string& f : files) empty.emplace_back(f, "");
    model::QEProgramPath = fakeInstallation("qe", empty);
    return (m_dir / "qe" / "pseudo").string();
  }
  static void writeFile(const std::filesystem::path& path, const std::string& text);
  static std::string readFile(const std::filesystem::path& path);

  // What a routine tells its caller as it goes, kept apart from the boxes in m_messages.
  QENote note() {
    return [this](const std::string& text) { m_notes.push_back(text); };
  }

  StringMemos m_memos;
  std::vector<std::string> m_notes;
  std::filesystem::path m_dir;
  std::string m_savedPath;
};

inline void SolidTest::writeFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

inline std::string SolidTest::readFile(const std::filesystem::path& path) {
  std::string text;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  std::fclose(f);
  return text;
}

}  // namespace solid::testing
