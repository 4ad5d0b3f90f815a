// A Gaussian formatted checkpoint opened as a molecule (File > Open, the command line).
#pragma once

#include <memory>
#include <string>

#include "analysis/orbitals/fchk_reader.h"
#include "fileio/format_registry.h"

namespace orbitals {

// A checkpoint read whole, as the central reader hands it to its commit.
struct FchkFile {
  std::shared_ptr<const FchkSummary> summary;
  std::string path;
};

// The format table's reader of ".fch"/".fchk", with the store untouched: the molecule is the
// file's atoms (Å, the checkpoint's input orientation) with its title, charge and
// multiplicity, and the summary the output. Throws as readFchk.
fileio::FormatReadResult fchkReadResult(const std::string& path);

}  // namespace orbitals
