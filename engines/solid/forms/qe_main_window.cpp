#include "engines/solid/forms/qe_main_window.h"

#include <stdexcept>

#include "engines/md/cell/md_cell.h"
#include "engines/solid/forms/keyword_memos.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/molecule_data.h"
#include "model/program_paths.h"
#include "model/store_main_molecule.h"

namespace solid {

std::vector<std::string> QESpecies;
std::vector<int> IndexConvTable;

void storePwinKeywords(const PwinKeywords& keywords) {
  QESpecies = keywords.species;
  keywordMemos().SetText1(keywords.text1);
  keywordMemos().SetText2(keywords.text2);
}

// A member of TQE (engines/solid/qe.h) defined here: it fills the window's table.
void TQE::SetIndexConvTable(const fileio::MoleculeData& m) {
  if (QESpecies.empty()) throw std::runtime_error("ERROR: failed to construct indexConvTable");
  std::vector<int> table = speciesOrderTable(QESpecies, m);
  if (table.empty()) throw std::runtime_error("ERROR: failed to construct IndexConvTable");
  IndexConvTable = std::move(table);
}

QEKeywordTexts mainWindowKeywordTexts() {
  return {keywordMemos().Text1(), keywordMemos().Text2()};
}

void WriteKeywordsToMainWindow(const QEKeywordTexts& texts) {
  keywordMemos().SetText1(texts.header);
  keywordMemos().SetText2(texts.footer);
}

void WriteKeywordsToMainWindow(const QEKeywords& keywords) {
  WriteKeywordsToMainWindow(keywords.MainWindowKeywords());
}

std::vector<std::string> ModelAtomElements() {
  return MoleculeAtomElements(fileio::moleculeFromStore());
}

std::vector<std::string> ModelSpecies() {
  return MoleculeSpecies(fileio::moleculeFromStore());
}

std::string pseudoDirInUse() {
  return TQE::GetPseudoDir(model::QEProgramPath);
}

// The input holds the atoms in the cell's own terms: they are taken where the cell as stored
// holds them, not where the view has moved them.
QEStartModel mainWindowStartModel() {
  return {model::moleculeInCellFrameFromStore(), keywordMemos().Text1(), model::QEProgramPath};
}

void SavePwin(const std::string& path, QEKeywords& keywords, const QENote& note) {
  const fileio::MoleculeData molecule = model::moleculeInCellFrameFromStore();
  // One folder for the whole save: the cut-offs it fills and the files it names agree.
  const std::string pseudoDir = pseudoDirInUse();
  QEKeywordTexts texts = mainWindowKeywordTexts();
  // The memos take the filled texts before the write, which may still refuse the molecule.
  if (std::optional<QEKeywordTexts> filled =
          KeywordsToFillForSave(molecule, texts.header, keywords, pseudoDir, note)) {
    WriteKeywordsToMainWindow(*filled);
    texts = *filled;
  }
  SavePwin(path, molecule, texts, keywords, pseudoDir, note);
}

}  // namespace solid
