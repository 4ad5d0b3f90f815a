/*
 * Scans the Link 0 lines of KeywordText and leaves their values in two globals.
 */
#include "engines/qm/gaussian/forms/gaussian_link0_state.h"

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "model/number_text.h"

namespace qm::gaussian {

int GaussianNProc = 1;
std::string GaussianChkFile;

void keepGaussianLink0(const GaussianLink0& link0) {
  GaussianNProc = link0.nproc;
  GaussianChkFile = link0.checkpoint;
}

void ReadGaussianLink0() {
  const GaussianLink0 link0 = gaussianLink0(KeywordText, GaussianChkFile);
  keepGaussianLink0(link0);
  // Thrown last, so both globals already hold this scan's values when the caller sees the error.
  if (!link0.nprocError.empty()) throw model::ConvertError(link0.nprocError);
}

}  // namespace qm::gaussian
