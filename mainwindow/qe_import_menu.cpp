// The main window's Quantum ESPRESSO animation imports: the relaxation steps of a pw.x output
// and the frames of an MD run's .pos and .cel files.
#include <exception>

#include "engines/solid/forms/qe_animation_import.h"
#include "engines/solid/qe.h"
#include "fileio/central_io.h"
#include "mainwindow/current_file.h"
#include "mainwindow/form_main.h"
#include "mainwindow/window_file.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/run_time_text.h"
#include "model/store_symbols.h"
#include "ui/ui.h"

namespace mainwindow {

// Returns whether the import may go on. An unedited molecule passes without a question, No passes
// without saving, and Cancel is the answer that stops the import.
bool QmCommandGroup::askSaveChangedMolecule() {
  if (model::Store().MoleculeChanged <= 0) return true;
  const int answer = ui::MessageDlg(model::GetMoleculeChangedPrompt(), ui::TMsgDlgType::Warning,
                                    ui::mbYesNoCancel);
  if (answer == ui::mrCancel) return false;
  // Unlike the engine imports, Yes saves and the import goes on.
  if (answer == ui::mrYes) (void)m_main.fileGroup.saveAsPrompt();
  return true;
}

void QmCommandGroup::impQEAnimationClick() {
  // The menu test comes first, so while impMopacMO is checked the command ends without asking
  // about unsaved edits.
  if (m_main.item("impMopacMO").Checked() || !askSaveChangedMolecule()) return;
  model::SplitCurrentFile();
  m_main.fileGroup.OpenDialog1->SetInitialDir(model::CurrentFolder);
  m_main.fileGroup.OpenDialog1->SetFileName(model::LowerCase(model::CurrentExt).starts_with("pwout")
                                                ? model::CurrentBaseName + ".pwout"
                                                : model::CurrentFileName);
  m_main.fileGroup.OpenDialog1->SetFilter("PWSCF OutFile(*.pwout)|*.pwout|All(*.*)|*.*");
  m_main.fileGroup.OpenDialog1->SetFilterIndex(1);
  if (!m_main.fileGroup.OpenDialog1->Execute()) return;
  const std::string file = m_main.fileGroup.OpenDialog1->FileName();
  // The dialog's result is checked again here, before the importer is called, so a missing file is
  // reported by its path.
  if (!model::FileExists(file)) {
    ui::ShowMessage(file + " not found");
    return;
  }
  try {
    // A failure inside the importer arrives as an exception. Its text is shown and the function
    // returns before setCurrentFile, so the window's current file is not switched to an output
    // that could not be imported.
    solid::importQERelaxAnimation(file);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
    return;
  }
  setCurrentFile(file);
}

// Collects three files before anything is imported: the pw.x input, then the .pos and .cel files
// whose proposed names and folder are derived from that input.
void QmCommandGroup::impQEAnimationMDClick() {
  if (m_main.item("impMopacMO").Checked() || !askSaveChangedMolecule()) return;
  model::SplitCurrentFile();
  const std::string input = chooseInputToImport(
      ".pwin", "QE Input file (*.pwin)|*.pwin|all(*.*)|*.*", "ERROR: failed to open ", "");
  // Empty after a cancel or for a missing file; chooseInputToImport has already named the missing
  // one, so no message is needed here.
  if (input.empty()) return;
  const std::string prefix = solid::TQE::GetPrefixFromInputFile(input, ui::ShowMessage);
  // pw.x writes <prefix>.pos and <prefix>.cel of an MD run into its outdir.
  const std::string folder = solid::TQE::GetDefaultOutdirForPostProcess(input, ui::ShowMessage);
  std::string files[2];
  const char* const kinds[2][2] = {{".pos", "QE PosFile(*.pos)|*.pos|All(*.*)|*.*"},
                                   {".cel", "QE CelFile(*.cel)|*.cel|All(*.*)|*.*"}};
  // The first round asks for the .pos file and the second for the .cel file. With the prefix "si"
  // the proposals are si.pos and si.cel. A cancel or a missing file in either round drops the
  // whole import, before the importer has been called.
  for (int i = 0; i < 2; ++i) {
    // Set again in each round, along with name and filter, because both rounds and the other
    // imports share this one dialog object and would otherwise inherit its last settings.
    m_main.fileGroup.OpenDialog1->SetInitialDir(folder);
    m_main.fileGroup.OpenDialog1->SetFileName(prefix + kinds[i][0]);
    m_main.fileGroup.OpenDialog1->SetFilter(kinds[i][1]);
    m_main.fileGroup.OpenDialog1->SetFilterIndex(1);
    if (!m_main.fileGroup.OpenDialog1->Execute()) return;
    files[i] = m_main.fileGroup.OpenDialog1->FileName();
    if (!model::FileExists(files[i])) {
      ui::ShowMessage(files[i] + " not found");
      return;
    }
  }
  try {
    solid::importQEMDAnimation(input, files[0], files[1]);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
    return;
  }
  // The frames belong to the run: its input becomes the window's file.
  setCurrentFile(input);
}

}  // namespace mainwindow
