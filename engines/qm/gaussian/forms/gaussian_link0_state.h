// The Link 0 lines of the main window's keyword text as the last scan read them: the Gaussian
// runs, the remote job's queue and Save As and File > Open of an input all scan them.
#pragma once

#include <string>

#include "engines/qm/gaussian/gaussian_run.h"

namespace qm::gaussian {

// The processor count (1 without a "%nproc" line) and the checkpoint file ("" until a "%chk"
// line names one) the last scan left.
extern int GaussianNProc;
extern std::string GaussianChkFile;

// Keeps what a scan read in GaussianNProc and GaussianChkFile.
void keepGaussianLink0(const GaussianLink0& link0);
// Scans the Link 0 lines of KeywordText (gaussianLink0) and keeps them. Throws
// model::ConvertError when the "%nproc" value is not an integer; GaussianNProc is 1 then.
void ReadGaussianLink0();

}  // namespace qm::gaussian
