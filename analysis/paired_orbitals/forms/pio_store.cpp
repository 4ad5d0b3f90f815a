#include "analysis/paired_orbitals/forms/pio_store.h"

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/engine_frame_import.h"
#include "engines/qm/forms/keyword_texts.h"
#include "fileio/forms/main_molecule_io.h"
#include "model/debug_log.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/run_time_text.h"
#include "model/store_bonds.h"
#include "model/store_symbols.h"
#include "model/text_tokens.h"
#include "model/view_frame.h"

namespace pio {

std::vector<PioAtom> pioAtomsFromStore() {
  const model::MoleculeStore& s = model::Store();
  int last = s.AtomCount;
  // The two arrow atoms the dipole display appended are no part of the molecule.
  if (s.DipoleArrowShown == 1 && s.dipoleArrowAppended) last -= 2;
  std::vector<PioAtom> atoms;
  for (int i = 1; i <= last; ++i)
    atoms.push_back({s.AtomSymbol[i], s.AtomElement[i], s.AtomX[i], s.AtomY[i], s.AtomZ[i],
                     s.AtomWork[i] != 0});
  return atoms;
}

std::vector<PioAtom> pioAtomsInOwnFrame() {
  std::vector<PioAtom> atoms = pioAtomsFromStore();
  const std::vector<model::TVector3> own =
      model::UnrotatedPositions(static_cast<int>(atoms.size()));
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    atoms[i].x = own[i].x;
    atoms[i].y = own[i].y;
    atoms[i].z = own[i].z;
  }
  return atoms;
}

namespace {

// Reads one fragment input into the store and takes it out again as the fragment file lists
// it.
PioFragment readFragment(const std::string& path, const std::string& extension) {
  PioFragment f;
  if (extension == "com") {
    fileio::storeReadResult(qm::gaussianInputResult(path));
    f.charge = std::to_string(model::Store().MolCharge);
  } else {
    qm::readMOPFrame(extension, path, 1);
    const std::string& keywords = qm::KeywordText;
    // A GAMESS input gives the charge as ICHARG=n in $CONTRL; ten characters hold "icharg=-2".
    const std::size_t at = model::LowerCase(keywords).find("icharg");
    if (at != std::string::npos) {
      std::string text = keywords.substr(at, 10), head;
      model::CutTokenBy(text, head, "=");
      model::CutToken(text, f.charge);
    }
    model::WriteDebugLog(f.charge);
  }
  model::NormalizeAtomSymbols();
  // The connection lines need bonds, which a fragment input does not carry.
  model::MakeBonds(0, 1);
  const model::MoleculeStore& s = model::Store();
  for (int i = 1; i <= s.AtomCount; ++i)
    f.atoms.push_back({s.AtomSymbol[i], s.AtomCoord[1][i], s.AtomCoord[2][i], s.AtomCoord[3][i]});
  for (int b = 1; b <= s.BondCount; ++b) f.bonds.push_back({s.BondAtom1[b], s.BondAtom2[b]});
  return f;
}

}  // namespace

bool WritePIOFragmentFile(const std::string& folder, const std::string& extension) {
  const std::string a = folder + "/a." + extension;
  if (!model::FileExists(a)) return false;
  const PioFragment fragmentA = readFragment(a, extension);
  // The title is fragment A's: the whole system's input was written with the same header.
  const std::string title = model::Store().MolTitle;
  const PioFragment fragmentB = readFragment(folder + "/b." + extension, extension);
  WritePIOFragmentFile(folder, title, fragmentA, fragmentB);
  return true;
}

}  // namespace pio
