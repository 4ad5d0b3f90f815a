#include "engines/qm/gamess/forms/gamess_input_door.h"

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/forms/store_inputs.h"
#include "engines/qm/gamess/gamess_input_writer.h"
#include "engines/qm/gamess_input.h"
#include "fileio/input_type.h"
#include "fileio/molecule_data.h"
#include "model/debug_log.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/run_time_text.h"
#include "model/user_folder.h"

namespace qm::gamess {

std::string GamessKeywords;
bool WriteAllAtoms = false;

void chooseGamessKeywords(std::string& title, int charge, int multiplicity,
                          const std::string& userFolder) {
  GamessKeywords = chooseGamessKeywords(KeywordText, title, charge, multiplicity, userFolder);
}

void WriteGamessInput(const std::string& path) {
  const bool batch = !model::BatchMode.empty();
  fileio::MoleculeData m = fileio::moleculeFromStore();
  if (fileio::DetectInputType(KeywordText) != "gamess") {
    // A batch run writes the defaults, and an untitled molecule takes their title so that
    // later saves agree; otherwise the head is the one every GAMESS input gets, and the
    // molecule is taken again after its setup window.
    if (batch) {
      chooseGamessKeywords(m.title, m.charge, m.multiplicity, model::UserFolder());
      model::Store().MolTitle = m.title;
    } else {
      (void)engineHead("gamess");
      m = fileio::moleculeFromStore();
    }
  }
  const GamessInputSettings s{batch ? GamessKeywords : KeywordText, TailText, WriteAllAtoms};
  // Refused before the keyword text is switched below.
  requirePossibleGamessSpinState(s.head, m);
  const bool fragment = model::LowerCase(KeywordText).find("$fmoxyz") != std::string::npos;
  model::WriteDebugLog(std::string("fmosave ifmo=") + (fragment ? "1" : "0"));
  // The keyword text is switched with the file, so the next input keeps Cartesian atoms.
  askForCartesian(KeywordText);
  writeGamessInput(m, s, path);
}

void saveGamessFile(const std::string& path) {
  const bool ownHead = fileio::DetectInputType(KeywordText) == "gamess";
  // A batch run without a GAMESS head writes the defaults, in Cartesian atoms.
  if (!model::BatchMode.empty() && !ownHead) {
    WriteGamessInput(path);
    return;
  }
  // The head is decided first: the form of the atoms follows it. Internal coordinates under a
  // head that does not ask for them would be read as Cartesian ones, so the Z-matrix form is
  // kept for COORD=ZMTMPC.
  if (model::BatchMode.empty()) (void)engineHead("gamess");
  const bool zmatrixHead = model::UpperCase(KeywordText).find("COORD=ZMTMPC") != std::string::npos;
  if (SaveAsXyz || !zmatrixHead)
    WriteGamessInput(path);
  else
    saveGamessZmatrixInput(path, 0);
}

}  // namespace qm::gamess
