// TFormIssueCygwinCommand: the command lines of one job (SVG or SMILES by Open Babel,
// hydrogens by gmx pdb2gmx, ions by gmx genion) in an editable memo; "Execute" saves the
// molecule, runs the lines with the output path put in and loads or shows the result.
#pragma once

#include <functional>
#include <string>

#include "mdtools/cygwin_command.h"
#include "mdtools/forms/window_file.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace mdtools {

class TFormIssueCygwinCommand : public ui::Form {
 public:
  TFormIssueCygwinCommand();

  // The main window's file, beside which the work folders and exports go; the results read
  // back keep it.
  WindowFile windowFile;

  // The kind's caption and template; then shown modally.
  void Setup(TIssueCygwinCommandType kind);
  // What Setup does before it shows the dialog.
  void Prepare(TIssueCygwinCommandType kind);
  // Runs the job; the dialog closes only when it succeeded. Returns that.
  bool ButtonExecuteClick();
  void ButtonDetailClick();

  bool ExportBabel();
  bool ProtonatePdb2gmx();
  bool GenerateIons();

  TIssueCygwinCommandType CommandType = TIssueCygwinCommandType::IssueCygwinCommandTypeBabelSvg;
  ui::Memo* MemoCommands = nullptr;
  ui::Button *ButtonExecute = nullptr, *ButtonDetail = nullptr;
  ui::ValueListEditor* ValueListEditorOptions = nullptr;

  // Opens the SVG in the desktop's program for it.
  std::function<void(const std::string& file)> openDocument;
  std::function<void()> RedrawMainView;

 private:
  // The result file of pdb2gmx or genion into the main molecule; the file name comes back.
  bool readResult(const std::string& gro, bool dropCell);
};

}  // namespace mdtools
