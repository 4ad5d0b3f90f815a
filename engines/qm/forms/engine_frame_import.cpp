#include "engines/qm/forms/engine_frame_import.h"

#include "engines/qm/engine_frames.h"
#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/engine_input_import.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/gamess_input.h"
#include "fileio/animation_source.h"
#include "model/debug_log.h"
#include "model/molecule_store.h"

namespace qm {

void readMOPFrame(const std::string& kind, const std::string& pathOrLabel, int first) {
  const bool gamess = isGamessInputKind(kind);
  // The first frame is the input file itself, read whole with its keywords.
  if (first == 1) {
    if (gamess)
      ReadGamessInput(pathOrLabel);
    else
      readMopacInput(pathOrLabel);
    return;
  }
  fileio::AnimationSource& source = fileio::animationSource();
  if (!source.fr_read) return;
  model::WriteDebugLog(pathOrLabel);
  fileio::LineSource& in = *source.fr_read;
  std::string keywords;
  const fileio::MoleculeData m = readInputFrame(kind, in, keywords);
  // Only a GAMESS frame's groups become the keyword text; a MOPAC frame's head leaves it be.
  if (gamess) KeywordText = keywords;
  // AnimFrameCount follows the reader's line, where the next seek starts from.
  model::Store().AnimFrameCount = in.line();
  fileio::storeMolecule(m);
}

}  // namespace qm
