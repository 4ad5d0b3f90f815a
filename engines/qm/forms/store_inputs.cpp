#include "engines/qm/forms/store_inputs.h"

#include <stdexcept>

#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/hooks.h"
#include "fileio/engine_table.h"
#include "fileio/format_registry.h"
#include "fileio/spin_state.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/zmatrix.h"

namespace qm {

std::string engineHead(const std::string& engine) {
  // A batch run has no dialog to ask: Gaussian falls back to the stored route.
  if (engine == "gaussian" && !model::BatchMode.empty()) return GaussianKeywordText;
  if (isEngineHead(engine, KeywordText)) return KeywordText;
  const fileio::EngineRow* row = nullptr;
  for (const fileio::EngineRow& r : fileio::Engines().rows())
    if (r.id == engine) row = &r;
  const std::string name = row ? row->displayName : engine;
  // A setup window shown in a batch mode would wait unseen for an answer that never comes.
  if (!model::BatchMode.empty())
    throw std::runtime_error("the keyword text is not a " + name +
                             " input head, and a batch mode cannot ask for one");
  const Hooks& installed = hooks();
  if (!installed.keywordSetup || !installed.keywordSetup(engine))
    throw std::runtime_error("the keyword text is not a " + name + " input head, and " + name +
                             " has no setup window here to make one: type its keywords into "
                             "the keyword text");
  if (!isEngineHead(engine, KeywordText))
    throw std::runtime_error("the keyword text is not a " + name +
                             " input head: its setup window was closed without Set");
  return KeywordText;
}

std::vector<ZmatrixRow> storeZmatrix() {
  model::StoreCartesianCopy();
  model::xyzint();
  const model::MoleculeStore& s = model::Store();
  std::vector<ZmatrixRow> rows;
  for (int i = 1; i <= s.AtomCount; ++i)
    rows.push_back(ZmatrixRow{s.AtomNA[i], s.AtomNB[i], s.AtomNC[i], s.AtomGeo[1][i],
                              s.AtomGeo[2][i], s.AtomGeo[3][i]});
  return rows;
}

QmInputSettings storeInputSettings(const std::string& engine, int flag) {
  QmInputSettings s;
  // MOSF reads MOPAC's layout under keywords of its own: the keyword text is its head as it is.
  s.head = engine == "mosf" ? KeywordText : engineHead(engine);
  s.tail = TailText;
  s.cartesian = flag == 1;
  if (!s.cartesian) s.zmatrix = storeZmatrix();
  return s;
}

namespace {

// The format the registry reads a file of this extension as: "" for one it does not know.
std::string formatIdOf(const std::string& extension) {
  const fileio::FormatRow* row = fileio::Formats().find(extension);
  return row ? row->id : std::string();
}

}  // namespace

namespace {

// Gaussian's molecule is taken after its setup window may have been asked for the head, the
// others' before it.
void gaussianInputOf(const std::string& path, int flag, MoleculeSource molecule) {
  const QmInputSettings s = storeInputSettings("gaussian", flag);
  writeGaussianInput(molecule(), s, path);
}

void nwchemInputOf(const std::string& path, MoleculeSource molecule) {
  const fileio::MoleculeData m = molecule();
  writeNwchemInput(m, storeInputSettings("nwchem", 1), path);
}

void qchemInputOf(const std::string& path, MoleculeSource molecule) {
  const fileio::MoleculeData m = molecule();
  // An impossible charge and multiplicity is told before a setup window is asked for a head.
  fileio::requirePossibleSpinState(m, m.charge, m.multiplicity);
  writeQchemInput(m, storeInputSettings("q-chem", 1), path);
}

void gamessZmatrixInputOf(const std::string& path, int flag, MoleculeSource molecule) {
  const fileio::MoleculeData m = molecule();
  writeGamessZmatrixInput(m, storeInputSettings("gamess", flag), path);
}

void mopacLayoutInputOf(const std::string& path, bool mosf, int flag, MoleculeSource molecule) {
  const fileio::MoleculeData m = molecule();
  const QmInputSettings s = storeInputSettings(mosf ? "mosf" : "mopac", flag);
  if (mosf)
    writeMosfInput(m, s, path);
  else
    writeMopacInput(m, s, path);
}

}  // namespace

void saveGaussianInput(const std::string& path, int flag) {
  gaussianInputOf(path, flag, fileio::moleculeFromStore);
}

void saveNwchemInput(const std::string& path) {
  nwchemInputOf(path, fileio::moleculeFromStore);
}

void saveQchemInput(const std::string& path) {
  qchemInputOf(path, fileio::moleculeFromStore);
}

void SaveGJF(const std::string& path, int flag) {
  SaveGJF(path, flag, fileio::moleculeFromStore);
}

void SaveGJF(const std::string& path, int flag, MoleculeSource molecule) {
  // One save command for the three engines' inputs: the extension picks the writer.
  const std::string format = formatIdOf(model::GetExtension(path));
  if (format == "nwchem-input")
    nwchemInputOf(path, molecule);
  else if (format == "qchem-input")
    qchemInputOf(path, molecule);
  else
    gaussianInputOf(path, flag, molecule);
}

void saveGamessZmatrixInput(const std::string& path, int flag) {
  gamessZmatrixInputOf(path, flag, fileio::moleculeFromStore);
}

void saveMopacLayoutInput(const std::string& path, bool mosf, int flag) {
  mopacLayoutInputOf(path, mosf, flag, fileio::moleculeFromStore);
}

void SaveMOP(const std::string& path, const std::string& kind, int flag) {
  SaveMOP(path, kind, flag, fileio::moleculeFromStore);
}

void SaveMOP(const std::string& path, const std::string& kind, int flag, MoleculeSource molecule) {
  // The kind names the format as an extension would; the registry says which it is.
  const std::string format = formatIdOf(kind);
  if (format == "gamess-input")
    gamessZmatrixInputOf(path, flag, molecule);
  else
    mopacLayoutInputOf(path, format == "mosf-input", flag, molecule);
}

}  // namespace qm
