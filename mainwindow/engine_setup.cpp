/*
 * Keeps one table that pairs each engine's id and menu item with a function that shows its setup
 * window. Menu callers go through showEngineSetup, which hands the input the window wrote to
 * adoptWrittenInput. An engine's writer goes through the keywordSetup hook, which passes an empty
 * path and drops that text. Both search the same table, so a new row serves both, and
 * engineSetupWindows lists it too.
 */
#include "mainwindow/engine_setup.h"

#include <functional>

#include "engines/qm/cndos/forms/form_cndos_setup.h"
#include "engines/qm/gamess/forms/form_gamess_setup.h"
#include "engines/qm/gaussian/forms/form_gaussian_setup.h"
#include "engines/qm/hooks.h"
#include "engines/qm/mopac/forms/form_mopac_setup.h"
#include "engines/qm/nwchem/forms/form_nwchem_keywords.h"
#include "mainwindow/form_main.h"
#include "ui/application.h"

namespace mainwindow {

namespace {

// The engine's window when the program made it: shown on `path`, its Set's input returned.
template <class Form, class Show>
std::function<bool(const std::string&, std::string&)> opener(Show show) {
  // The form is looked up at each call, not when the table is built, so a row may exist before its
  // window does. writtenInput is read only after show returns.
  return [show](const std::string& path, std::string& written) {
    auto* dialog = ui::app().form<Form>();
    if (!dialog) return false;
    show(*dialog, path);
    written = dialog->writtenInput;
    return true;
  };
}

struct Opener {
  EngineSetupWindow window;
  std::function<bool(const std::string& path, std::string& written)> show;
};

const std::vector<Opener>& openers() {
  static const std::vector<Opener> rows = {
      {{"mopac", "mopacParam"},
       opener<qm::mopac::TFormMopacSetup>(
           [](auto& d, const std::string& p) { qm::mopac::ShowMopacSetup(d, p); })},
      {{"gaussian", "gaussParam"},
       opener<qm::gaussian::TFormGaussianSetup>(
           [](auto& d, const std::string& p) { qm::gaussian::ShowGaussianSetup(d, p); })},
      {{"nwchem", "NWChemParam"},
       opener<qm::nwchem::TFormNwChemKeywords>(
           [](auto& d, const std::string& p) { (void)qm::nwchem::ShowNWChemSetup(d, p); })},
      {{"gamess", "gamessParam"},
       opener<qm::gamess::TFormGamessSetup>(
           [](auto& d, const std::string& p) { qm::gamess::gamessParam_C(d, p); })},
      {{"cndos", "CNDOSparam"},
       opener<qm::cndos::TFormCNDOSSetup>(
           [](auto& d, const std::string& p) { qm::cndos::ShowCNDOSSetup(d, p); })},
  };
  return rows;
}

// The returned pointer stays valid because the table is a static that never changes after it is
// built. The match is exact: "mopac" is found, "MOPAC" is not.
const Opener* openerOf(const std::string& engine) {
  for (const Opener& o : openers())
    if (o.window.engine == engine) return &o;
  return nullptr;
}

}  // namespace

const std::vector<EngineSetupWindow>& engineSetupWindows() {
  static const std::vector<EngineSetupWindow> windows = [] {
    std::vector<EngineSetupWindow> w;
    for (const Opener& o : openers()) w.push_back(o.window);
    return w;
  }();
  return windows;
}

// For an unknown engine or a form that was not made, written stays empty and adoptWrittenInput is
// still called with it.
std::string showEngineSetup(const std::string& engine, const std::string& path) {
  std::string written;
  if (const Opener* o = openerOf(engine)) (void)o->show(path, written);
  return adoptWrittenInput(written);
}

void installEngineSetups() {
  qm::hooks().keywordSetup = [](const std::string& engine) {
    const Opener* o = openerOf(engine);
    std::string written;
    // The writer that asked writes the input: Set, given no file, writes none.
    if (!o || !o->show({}, written)) return false;
    // Whichever door asked, the memos show the head the window set.
    if (auto* main = dynamic_cast<TFormMain*>(ui::app().MainForm())) main->showKeywordTexts();
    // True means that the window was shown, not that the user pressed Set in it.
    return true;
  };
}

}  // namespace mainwindow
