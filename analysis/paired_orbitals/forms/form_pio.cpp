#include "analysis/paired_orbitals/forms/form_pio.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "analysis/paired_orbitals/forms/form_pio_summary.h"
#include "analysis/paired_orbitals/forms/pio_store.h"
#include "analysis/paired_orbitals/pio_summary.h"
#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "fileio/central_io.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/forms/recent_files.h"
#include "model/debug_log.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/process_routines.h"
#include "model/replacing_file.h"
#include "model/run_time_text.h"
#include "model/store_molecules.h"
#include "model/view_frame.h"
#include "platform/batch_name.h"
#include "platform/desktop.h"
#include "platform/process.h"
#include "tools/orbital/ravik_exit_status.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/list_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace pio {

namespace {

namespace fs = std::filesystem;
using ui::Kind;

const char* const kIspcItems[] = {"0", "1", "2", "3"};
// The default header of the three inputs; the user edits it in Param before Save.
const char* const kParamGaussian[] = {
    "%chk=ab", "#p rhf/sto-3g punch=all nosymm pop=full gfinput gfprint", "", "PIO", "", "0 1"};
const char* const kParamGamess[] = {" $CONTRL ICHARG=0 MULT=1 SCFTYP=RHF RUNTYP=ENERGY",
                                    "  COORD=UNIQUE MAXIT=200 NZVAR=0 $END",
                                    " $SYSTEM TIMLIM=600 MWORDS=10 $END",
                                    " $SCF DIRSCF=.T. DAMP=.T. $END",
                                    " $BASIS GBASIS=STO NGAUSS=3 $END",
                                    " $GUESS GUESS=HUCKEL $END",
                                    " $DATA",
                                    "Quorvalen",
                                    "C1"};
// "*" stands for the ISPC digit: the starred names are one pairing's PIO results, the others
// the plain runs' outputs.
const char* const kMooutGaussian[] = {"*pio.log-ab", "*pio.log-a", "*pio.log-b",  "ab.log",
                                      "a.log",       "b.log",      "*pio-ab.fch", "*pio-a.fch",
                                      "*pio-b.fch",  "ab.fch"};
const char* const kMooutGamess[] = {"*pio.out-ab", "*pio.out-a", "*pio.out-b",
                                    "ab.out",      "a.out",      "b.out"};

// The controls both dialogs share; the run button and the homepage label follow per engine.
const ui::Row kRows[] = {
    {Kind::Label, "Label1", "", {8, 8, 200, 14}, "(1) Click the fragment A,B and."},
    {Kind::Button, "setFrag", "", {8, 26, 50, 23}, "Set"},
    {Kind::Button, "resetFrag", "", {62, 26, 50, 23}, "Reset"},
    {Kind::Button, "Save", "", {116, 26, 50, 23}, "Save"},
    {Kind::Button, "Edit", "", {170, 26, 40, 23}, "Edit"},
    {Kind::Label, "Label2", "", {8, 60, 20, 14}, "(2)"},
    {Kind::Button, "Gen", "", {32, 56, 50, 23}, "GenG"},
    {Kind::Label, "Label3", "", {8, 90, 20, 14}, "(3)"},
    {Kind::Label, "LabelISPC", "", {32, 90, 30, 14}, "ISPC"},
    {Kind::ComboBox, "ISPC", "", {64, 86, 40, 21}, "0", kIspcItems},
    {Kind::Label, "ispcLabel", "", {110, 90, 110, 14}, ""},
    {Kind::Button, "GenP", "", {222, 86, 50, 23}, "GenP"},
    {Kind::Label, "Label4", "", {8, 120, 20, 14}, "(4)"},
    {Kind::Button, "PIO", "", {32, 116, 50, 23}, "PIO"},
    {Kind::Button, "Editout", "", {86, 116, 40, 23}, "Edit"},
    {Kind::Button, "Sum", "", {130, 116, 50, 23}, "Sum."},
    {Kind::Button, "MO", "", {32, 146, 50, 23}, "MO"},
    {Kind::ComboBox, "moout", "", {86, 147, 110, 21}, ""},
    {Kind::Button, "editlog", "", {200, 146, 40, 23}, "Edit"},
    {Kind::CheckBox, "reverse_a", "", {32, 176, 90, 17}, "Reverse-A"},
    {Kind::CheckBox, "reverse_b", "", {126, 176, 90, 17}, "Reverse_B"},
    {Kind::Label, "LabelDorrick", "", {280, 8, 60, 14}, "Dorrick"},
    {Kind::Button, "editDorrick", "", {280, 26, 50, 23}, "Edit"},
    {Kind::Memo, "Param", "", {8, 204, 336, 120}},
    {Kind::Button, "Quit", "", {280, 176, 64, 23}, "Quit"},
};

// impFort7 takes the orbitals from Gaussian's punch files instead of its logs.
const ui::Row kGaussianRows[] = {
    {Kind::Button, "Gauss", "", {86, 56, 50, 23}, "Gauss"},
    {Kind::CheckBox, "impFort7", "", {222, 60, 80, 17}, "impFort7"},
    {Kind::Label, "Label8", "", {250, 120, 90, 14}, "PIO Homepage"},
};
const ui::Row kGamessRows[] = {
    {Kind::Button, "Button1", "", {86, 56, 50, 23}, "Games"},
    {Kind::ComboBox, "gamprog", "", {140, 57, 70, 21}, "", {}, ui::kDropDownList},
    {Kind::Label, "Label11", "", {250, 120, 90, 14}, "PIO Homepage"},
};

std::string joined(std::span<const char* const> lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + std::string(lines[i]);
  return text;
}

std::string startFailure(const std::exception& e) {
  return std::string("実行できません (") + e.what() + ")";
}

// The buttons that start work are off while a waited batch runs, and the application is
// busy: a click reaching any window meanwhile is refused.
class ChainGuard {
 public:
  explicit ChainGuard(std::vector<ui::Button*> buttons)
      : m_busy("the PIO analysis"), m_buttons(std::move(buttons)) {
    for (ui::Button* b : m_buttons) {
      m_enabled.push_back(b->Enabled());
      b->SetEnabled(false);
    }
  }
  ~ChainGuard() {
    for (std::size_t i = 0; i < m_buttons.size(); ++i) m_buttons[i]->SetEnabled(m_enabled[i]);
  }
  ChainGuard(const ChainGuard&) = delete;
  ChainGuard& operator=(const ChainGuard&) = delete;

 private:
  ui::BusyScope m_busy;
  std::vector<ui::Button*> m_buttons;
  std::vector<bool> m_enabled;
};

}  // namespace

// No address is built in: the user keeps one in the XDG config folder.
std::string PioHomepageAddress() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  fs::path folder = config && *config ? fs::path(config) : fs::path(home ? home : "") / ".config";
  std::ifstream in(folder / "quorvalen" / "pio_homepage.txt");
  std::string line;
  std::getline(in, line);
  return model::Trim(line);
}

TFormPIO::TFormPIO(std::string name, std::string caption, Engine engine)
    : ui::Form(std::move(name), std::move(caption)), m_engine(engine) {
  ui::Build(*this, kRows);
  const bool gaussian = engine == Engine::Gaussian;
  ui::Build(*this, gaussian ? std::span<const ui::Row>(kGaussianRows)
                            : std::span<const ui::Row>(kGamessRows));
  QV_BIND(Param);
  QV_BIND(ISPC);
  QV_BIND(ispcLabel);
  QV_BIND(moout);
  QV_BIND(reverse_a);
  QV_BIND(reverse_b);
  QV_BIND(Save);
  QV_BIND(Gen);
  QV_BIND(GenP);
  QV_BIND(PIO);
  QV_BIND(MO);
  bind(Run, gaussian ? "Gauss" : "Button1");
  Param->SetWordWrap(false);
  Param->SetScrollBars(ui::TScrollStyle::Both);
  SetBorderStyle(ui::TBorderStyle::Dialog);
  // On top, since the fragments are clicked in the main window while the dialog is open.
  SetStayOnTop(true);
  SetClientSize(352, 332);
  // FormCreate
  Param->SetText(joined(gaussian ? std::span<const char* const>(kParamGaussian)
                                 : std::span<const char* const>(kParamGamess)));
  for (const char* item : gaussian ? std::span<const char* const>(kMooutGaussian)
                                   : std::span<const char* const>(kMooutGamess))
    moout->Items().Add(item);
  moout->SetText(gaussian ? "*pio.log-ab" : "*pio.out-ab");
  if (ui::app().japanese()) find<ui::Label>("Label1").SetCaption("(1) ﾌﾗｸﾞﾒﾝﾄAとBをクリックして");
  // The label matches the default ISPC from the start.
  ISPCChange();

  ui::OnClick(*this, "Quit", [this] { Close(); });
  ui::OnClick(*this, "setFrag", [this] { setFragClick(); });
  ui::OnClick(*this, "resetFrag", [this] { resetFragClick(); });
  ui::OnClick(*this, "Save", [this] { SaveClick(); });
  ui::OnClick(*this, "Edit", [this] { EditClick(); });
  ui::OnClick(*this, "Gen", [this] { GenClick(); });
  ui::OnClick(*this, gaussian ? "Gauss" : "Button1", [this] { RunClick(); });
  ui::OnChange(*this, {"ISPC"}, [this] { ISPCChange(); });
  ui::OnClick(*this, "GenP", [this] { GenPClick(); });
  ui::OnClick(*this, "PIO", [this] { PIOClick(); });
  ui::OnClick(*this, "Editout", [this] { EditoutClick(); });
  ui::OnClick(*this, "MO", [this] { MOClick(); });
  if (gaussian) ui::OnChange(*this, {"moout"}, [this] { Show(); });
  ui::OnClick(*this, "editlog", [this] { editlogClick(); });
  ui::OnClick(*this, "Sum", [this] { SumClick(); });
  ui::OnClick(*this, "editDorrick", [this] { editDorrickClick(); });
  ui::OnClick(*this, gaussian ? "Label8" : "Label11", [this] { HomepageClick(); });
  ui::OnShow(*this, [this] { FormShow(); });
  ui::OnClose(*this, [this] { FormClose(); });
  // Opening the saved composite input brings its header back into the dialog.
  m_afterRead = fileio::afterReadHandlers().add([this](const std::string& path) {
    if (model::ExtractFileName(path) == (m_engine == Engine::Gaussian ? "ab.com" : "ab.inp"))
      Param->SetText(qm::KeywordText);
  });
}

TFormPIO::~TFormPIO() {
  fileio::afterReadHandlers().remove(m_afterRead);
}

// Every file of the chain lies in the current file's folder.
std::string TFormPIO::folder() const {
  std::string f, name;
  model::SplitDirName(host.currentFile ? host.currentFile() : std::string(), f, name);
  return model::ExcludeTrailingPathDelimiter(f);
}

void TFormPIO::openInEditor(const std::string& name) {
  const std::string path = file(name);
  try {
    if (host.OpenInEditor)
      host.OpenInEditor(path);
    else
      model::OpenInEditor(path, model::EditorPath);
  } catch (const platform::StartError& e) {
    ui::ShowMessage(startFailure(e));
  }
}

bool TFormPIO::writeBatch(const std::string& name,
                          const std::function<std::vector<std::string>()>& lines) {
  try {
    platform::refuseBatchPath(file(name));
    WriteLines(file(name), lines());
    return true;
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
    return false;
  }
}

bool TFormPIO::runWait(const std::string& batch, bool shown) {
  ChainGuard guard({Save, Gen, Run, GenP, PIO, MO});
  platform::WaitOptions options;
  options.onTick = ui::messagePump();
  options.console = shown ? platform::Console::Shown : platform::Console::Hidden;
  try {
    platform::startAndWait(platform::ProcessSpec(file(batch), {}, folder()), options);
    return true;
  } catch (const platform::StartError& e) {
    ui::ShowMessage(startFailure(e));
    return false;
  }
}

// Line by line, so each program's exit code is known: ravik's says whether the analysis ended
// well, which the batch as a whole would hide.
std::vector<int> TFormPIO::runLines(const std::string& batch, bool shown) {
  ChainGuard guard({Save, Gen, Run, GenP, PIO, MO});
  platform::WaitOptions options;
  options.onTick = ui::messagePump();
  options.console = shown ? platform::Console::Shown : platform::Console::Hidden;
  std::vector<int> codes;
  for (const std::string& line : ReadLines(file(batch))) {
    // Each line through cmd /c, as the whole batch would run it.
    std::vector<std::string> words = {"/c"};
    for (std::string& w : platform::splitCommandLine(line)) words.push_back(std::move(w));
    try {
      codes.push_back(
          platform::startAndWait(platform::ProcessSpec("cmd", words, folder()), options).exitCode);
    } catch (const platform::StartError& e) {
      ui::ShowMessage(startFailure(e));
      // A line that cannot start counts -1, so the codes stay one per line and codes[1] is
      // still ravik's.
      codes.push_back(-1);
    }
  }
  return codes;
}

void TFormPIO::FormShow() {
  if (host.EnableProgramPaths) host.EnableProgramPaths();
  refresh();
  // The summary comes up with the dialog, placed beside it.
  SumClick();
}

void TFormPIO::FormClose() {
  // The fragment marks and the summary beside the dialog go with it.
  if (host.SetMark2Draw) host.SetMark2Draw(false);
  if (FormPIOSummary) FormPIOSummary->Close();
  if (host.RedrawMainView) host.RedrawMainView();
}

void TFormPIO::setFragClick() {
  const int start = host.StartAtom ? host.StartAtom() : 0;
  const int stop = host.StopAtom ? host.StopAtom() : 0;
  model::MarkGroup(stop, start);
  if (host.SetMark2Draw) host.SetMark2Draw(true);
  if (host.RedrawMainView) host.RedrawMainView();
}

void TFormPIO::resetFragClick() {
  if (host.SetMark2Draw) host.SetMark2Draw(false);
  if (host.RedrawMainView) host.RedrawMainView();
}

void TFormPIO::SaveClick() {
  const bool gaussian = m_engine == Engine::Gaussian;
  const std::string ext = gaussian ? "com" : "inp";
  // The inputs split the molecule by the marks, so there is nothing to write without them.
  if (!(host.Mark2Draw && host.Mark2Draw())) {
    ui::ShowMessage("Set fragment A,B");
    return;
  }
  // The chain's batch files name files of this folder: one they cannot name stops the chain
  // before its inputs are written.
  try {
    platform::refuseBatchPath(file("ab." + ext));
  } catch (const platform::UnsafeBatchNameError& e) {
    ui::ShowMessage(e.what());
    return;
  }
  const std::string ab = file("ab." + ext);
  if (model::FileExists(ab) &&
      ui::MessageDlg(ab + " already exists. Overwrite?", ui::TMsgDlgType::Warning,
                     ui::mbYes | ui::mbNo) != ui::mrYes)
    return;
  DelFile(0);
  // The inputs take the molecule's own frame, computed on copies: the shown molecule does not
  // move, whether the write failed or not.
  model::AddRecentFile(ab);
  try {
    WritePIOInputs(m_engine, folder(), Param->Text(), pioAtomsInOwnFrame());
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
    return;
  }
  // The three inputs open for a look before anything runs.
  EditClick();
  if (host.SetMark2Draw) host.SetMark2Draw(false);
  if (host.RedrawMainView) host.RedrawMainView();
  try {
    // It reads a and b into the store in turn, so ab opens afterwards to bring back the whole
    // system.
    WritePIOFragmentFile(folder(), ext);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
  if (host.openAsCurrent) host.openAsCurrent(ab);
}

void TFormPIO::EditClick() {
  const std::string ext = m_engine == Engine::Gaussian ? ".com" : ".inp";
  for (const char* f : {"ab", "a", "b"}) openInEditor(f + ext);
}

void TFormPIO::DelFile(int flag) {
  writeBatch("pio_del.bat", [flag] { return DeleteBatchLines(flag); });
  if (FormPIOSummary) FormPIOSummary->ShowPIOSummary(folder(), ISPC->Text());
}

void TFormPIO::GenG() {
  writeEngineBatch();
}

void TFormPIO::readLog() {
  const std::string P = model::AppPath;
  writeBatch("pio_log.bat", [this, P] {
    return m_engine == Engine::Gaussian ? GaussianLogLines(P) : GamessLogLines(P);
  });
}

void TFormPIO::GenPinp2(int n) {
  const std::string P = model::AppPath;
  writeBatch(std::to_string(n) + "pio_inp.bat",
             [this, P, n] { return InpBatchLines(m_engine, P, n); });
}

void TFormPIO::PIOexe(int n) {
  const std::string P = model::AppPath;
  writeBatch(std::to_string(n) + "pio_exe.bat", [P, n] { return ExeBatchLines(P, n); });
}

// Writes the whole chain without running it, for the user to edit or run by hand.
void TFormPIO::GenClick() {
  DelFile(1);
  GenG();
  readLog();
  for (int n = 0; n <= 3; ++n) {
    GenPinp2(n);
    PIOexe(n);
  }
  writeBatch("pio_all.bat", [] { return AllBatchLines(); });
  openInEditor("pio_com.bat");
}

void TFormPIO::RunClick() {
  DelFile(1);
  // The old results go first and are waited for; the engine runs then go on in their own
  // console without blocking the dialog.
  if (!runWait("pio_del.bat", false)) return;
  GenG();
  if (!model::FileExists(file("pio_com.bat"))) return;
  try {
    platform::startDetached(platform::ProcessSpec(file("pio_com.bat"), {}, folder()),
                            platform::Console::Shown, runTitle());
  } catch (const platform::StartError& e) {
    ui::ShowMessage(startFailure(e));
  }
}

void TFormPIO::ISPCChange() {
  std::string label = ispcLabel->Caption();
  // A half-typed ISPC leaves the label as it was.
  if (IspcLabelText(ISPC->Text(), label)) ispcLabel->SetCaption(label);
  if (Visible() && FormPIOSummary) FormPIOSummary->ShowPIOSummary(folder(), ISPC->Text());
}

bool TFormPIO::extract() {
  readLog();
  return runWait("pio_log.bat", false);
}

void TFormPIO::GenPClick() {
  if (ISPC->Text().empty()) {
    ui::ShowMessage("Set ISPC!");
    return;
  }
  if (!extract()) return;
  int n = 0;
  try {
    n = model::StrToInt(ISPC->Text());
  } catch (const model::ConvertError& e) {
    ui::ShowMessage(e.what());
    return;
  }
  GenPinp2(n);
  if (!runWait(std::to_string(n) + "pio_inp.bat", false)) return;
  openInEditor(std::to_string(n) + "pio.inp");
}

void TFormPIO::PIOClick() {
  // Cleared first, so a chain that stops early keeps no codes of the run before.
  m_ravik.clear();
  if (extract()) {
    bool present = true;
    // ravik needs all six extracted files; without them no pairing can run.
    for (const char* f : {"pio.ovl", "pio.den", "pio.lcaa", "pio.lcab", "pio.egna", "pio.egnb"})
      present = present && model::FileExists(file(f));
    if (!present) {
      ui::ShowMessage("no files");
    } else {
      for (int n = 0; n <= 3; ++n) {
        GenPinp2(n);
        PIOexe(n);
      }
      bool ran = true;
      // All four pairings are prepared first; nothing runs past an input batch that cannot start.
      for (int n = 0; n <= 3 && ran; ++n) ran = runWait(std::to_string(n) + "pio_inp.bat", false);
      std::string failures;
      for (int n = 0; n <= 3 && ran; ++n) {
        // An output left from an earlier choice must not pass for this one.
        std::error_code ec;
        fs::remove(file("pio.out"), ec);
        const std::vector<int> codes = runLines(std::to_string(n) + "pio_exe.bat", true);
        // The exe batch's second line is ravik; the copies around it say nothing of the analysis.
        const int status = codes.size() > 1 ? codes[1] : -1;
        m_ravik.push_back(status);
        if (!orbital::ravikSucceeded(status))
          failures += "ISPC=" + std::to_string(n) + ": ravik " + std::to_string(status) + ", " +
                      std::string(orbital::ravikExitMeaning(status)) + "\n";
      }
      if (!failures.empty()) ui::ShowMessage("The PIO analysis did not end well:\n" + failures);
    }
  }
  if (FormPIOSummary) FormPIOSummary->ShowPIOSummary(folder(), ISPC->Text());
}

void TFormPIO::EditoutClick() {
  openInEditor(ISPC->Text() + "pio.out");
}

void TFormPIO::MOClick() {
  const std::string n = ISPC->Text();
  const bool gaussian = m_engine == Engine::Gaussian;
  std::string target = moout->Text();
  for (std::size_t at; (at = target.find('*')) != std::string::npos;) target.replace(at, 1, n);
  const std::string output = file(target);
  // A starred choice is one pairing's result: its input and fragment files (reversed where
  // asked) take the plain names the MO tools read.
  if (!moout->Text().empty() && moout->Text()[0] == '*') {
    try {
      auto copy = [this](const std::string& from, const std::string& to) {
        // Copying a file onto itself fails, and a missing one has nothing to give.
        if (from == to || !model::FileExists(file(from))) return;
        model::CopyFileReplacing(file(from), file(to));
      };
      copy(n + "pio.inp", "pio.inp");
      for (const auto& [check, name] : {std::pair{reverse_a, std::string("pio.fraga")},
                                        std::pair{reverse_b, std::string("pio.fragb")}}) {
        if (check->Checked() && model::FileExists(file(n + name)))
          pio::fragReverse(file(n + name), file(name));
        else
          copy(n + name, name);
      }
      const std::string ab = gaussian ? "ab.log" : "ab.out";
      const std::string second = gaussian ? "ab.fch" : "ab.pun";
      // The MO tools' answers: the composite output and the pairing digit.
      WriteLines(file(gaussian ? "pio_ablog.txt" : "pio_about.txt"), {ab, n});
      WriteLines(file(gaussian ? "pio_abfch.txt" : "pio_abpun.txt"), {second, n});
    } catch (const std::exception& e) {
      ui::ShowMessage(e.what());
      return;
    }
    const bool hasSecond = model::FileExists(file(gaussian ? "ab.fch" : "ab.pun"));
    const std::string P = model::AppPath;
    if (!writeBatch("pio_mo.bat", [&] { return MoBatchLines(m_engine, P, hasSecond); })) return;
    if (!runWait("pio_mo.bat", true)) return;
    const std::vector<std::string> results =
        gaussian ? std::vector<std::string>{"pio.log-a", "pio.log-b", "pio.log-ab",
                                            "pio-a.fch", "pio-b.fch", "pio-ab.fch"}
                 : std::vector<std::string>{"pio.out-a", "pio.out-b", "pio.out-ab",
                                            "pio-a.pun", "pio-b.pun", "pio-ab.pun"};
    // The tools write plain names; the pairing digit goes in front so each pairing keeps its own.
    for (const std::string& r : results) {
      std::error_code ec;
      if (n.empty()) continue;  // the names without digit are the results themselves
      fs::remove(file(n + r), ec);
      if (model::FileExists(file(r))) fs::rename(file(r), file(n + r), ec);
    }
  }
  // Opening the output rebuilds the MO plot window: it goes below this dialog and, for a PIO
  // result, keeps the orbital it showed (a fresh plot starts at the bar's end).
  const bool wasShowing = host.MoPlotShowing && host.MoPlotShowing();
  const int position = wasShowing && host.MoPlotScroll ? host.MoPlotScroll() : 0;
  if (host.openAsCurrent) host.openAsCurrent(output);
  if (host.MoPlotShowing && host.MoPlotShowing()) {
    if (host.SetMoPlotTop) host.SetMoPlotTop(Top() + Height());
    if (moout->Text().find('*') != std::string::npos && host.SetMoPlotScroll)
      host.SetMoPlotScroll(wasShowing ? position
                                      : (host.MoPlotScrollMax ? host.MoPlotScrollMax() : 0));
  }
}

void TFormPIO::editlogClick() {
  std::string name = moout->Text();
  for (std::size_t at; (at = name.find('*')) != std::string::npos;)
    name.replace(at, 1, ISPC->Text());
  if (model::FileExists(file(name))) openInEditor(name);
}

void TFormPIO::SumClick() {
  if (!FormPIOSummary) return;
  FormPIOSummary->ShowPIOSummary(folder(), ISPC->Text());
  // Left of the dialog, so both stay in sight.
  FormPIOSummary->SetLeft(Left() - FormPIOSummary->Width());
}

void TFormPIO::editDorrickClick() {
  openInEditor("dorrick.pio");
}

void TFormPIO::HomepageClick() {
  const std::string address = PioHomepageAddress();
  if (address.empty()) {
    ui::ShowMessage(
        "No address is set for the PIO homepage: write it into "
        "~/.config/quorvalen/pio_homepage.txt");
    return;
  }
  try {
    platform::shellOpen(address);
  } catch (const std::exception& e) {
    ui::ShowMessage(startFailure(e));
  }
}

TFormPIOGaussian::TFormPIOGaussian()
    : TFormPIO("FormPIOGaussian", "PIO Analysis with Gaussian", Engine::Gaussian) {
  QV_BIND(impFort7);
}

void TFormPIOGaussian::writeEngineBatch() {
  const std::string P = model::AppPath;
  writeBatch("pio_com.bat",
             [P] { return GaussianComLines(P, SplitProgram(model::GaussianProgramPath)); });
}

bool TFormPIOGaussian::extract() {
  // The punch-file route needs kalvestro's answer files first.
  if (!impFort7->Checked()) return TFormPIO::extract();
  try {
    WriteFort7Answers(folder());
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
    return false;
  }
  const std::string P = model::AppPath;
  if (!writeBatch("pio_log.bat", [P] { return GaussianFort7LogLines(P); })) return false;
  return runWait("pio_log.bat", true);
}

TFormPIOGamess::TFormPIOGamess()
    : TFormPIO("FormPIOGamess", "PIO Analysis with GAMESS", Engine::Gamess) {
  QV_BIND(gamprog);
  fillPrograms();
}

void TFormPIOGamess::fillPrograms() {
  // Two GAMESS installs can be set up; the entries follow the main menu's Start captions.
  const std::vector<std::string> captions =
      host.GamessStartCaptions ? host.GamessStartCaptions()
                               : std::vector<std::string>{"(1) Start GAMESS", "(2) Start GAMESS"};
  gamprog->Items().Clear();
  for (const std::string& c : captions) gamprog->Items().Add(GamessProgramEntry(c));
  if (gamprog->Items().Count() > 0) gamprog->SetItemIndex(0);
}

std::string TFormPIOGamess::programPath() const {
  // The entry's "(1)" or "(2)" says which of the two installs it names.
  return gamprog->Text().substr(0, 3) == "(1)" ? model::GamessProgramPath
                                               : model::GamessProgramPath2;
}

void TFormPIOGamess::fragReverse(const std::string& source, const std::string& target) {
  pio::fragReverse(source, target);
}

void TFormPIOGamess::writeEngineBatch() {
  GamessRun run;
  run.program = programPath();
  // A setting of 0 or less still runs on one core.
  run.cpus = model::GamessNCpus < 1 ? 1 : model::GamessNCpus;
  // 15 characters, the longest NetBIOS computer name.
  run.computer = model::ComputerName.substr(0, 15);
  char text[32] = {};
  const std::time_t now = std::time(nullptr);
  std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", std::localtime(&now));
  run.dateTime = text;
  run.folder = folder();
  // The program's name without folder or extension, for the log.
  std::string stem = run.program.substr(run.program.find_last_of("\\/") + 1);
  stem = stem.substr(0, stem.rfind('.'));
  model::WriteDebugLog(stem + " " + GamessVersion(run.program));
  // How the batch starts GAMESS depends on the program: ddikick, rungms, or one that reads
  // "input" in its working folder.
  const GamessLayout layout = GamessLayoutOf(run.program);
  const std::string P = model::AppPath;
  writeBatch("pio_com.bat", [P, run, layout] { return GamessComLines(P, run, layout); });
}

}  // namespace pio
