#include "mainwindow/tools/forms/form_sequential_job.h"

#include <chrono>
#include <ctime>
#include <exception>
#include <fstream>
#include <sstream>
#include <vector>

#include "fileio/atomic_file.h"
#include "fileio/central_io.h"
#include "fileio/forms/shown_file_io.h"
#include "mainwindow/current_file.h"
#include "mainwindow/tools/sequential_job.h"
#include "mainwindow/window_file.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/store_symbols.h"
#include "model/user_folder.h"
#include "platform/batch_name.h"
#include "platform/process.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/list_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"
#include "ui/timer.h"

namespace mainwindow::tools {
namespace {

using ui::Kind;

const ui::Row kRows[] = {
    {Kind::Edit, "Edit1", "", {8, 8, 170, 21}},
    {Kind::Button, "Browse", "", {182, 6, 56, 25}, "Browse"},
    {Kind::ListBox, "ListBox1", "", {8, 34, 230, 150}},
    {Kind::Label, "nameLabel", "", {8, 188, 230, 13}},
    {Kind::Button, "Del", "", {8, 206, 56, 25}, "Del"},
    {Kind::Button, "Open", "", {68, 206, 56, 25}, "Open"},
    {Kind::Button, "Add", "", {250, 70, 32, 25}, "=>"},
    {Kind::Label, "Label3", "", {238, 140, 55, 13}, "Shutdown"},
    {Kind::Button, "autoShut", "", {250, 156, 32, 25}, "Set"},
    {Kind::ComboBox, "ComboBox1", "", {294, 8, 156, 21}},
    {Kind::Button, "Load", "", {294, 34, 76, 25}, "Load"},
    {Kind::Button, "Save", "", {374, 34, 76, 25}, "Save"},
    {Kind::Memo, "Memo1", "", {294, 62, 156, 122}},
    {Kind::Button, "Run", "", {294, 190, 46, 25}, "Run"},
    {Kind::Edit, "Edit2", "", {344, 192, 42, 21}},
    {Kind::Button, "runat", "", {390, 190, 60, 25}, "Run at"},
    {Kind::Label, "Label1", "", {294, 224, 44, 18}},
    {Kind::Label, "Label2", "", {344, 226, 44, 13}},
    {Kind::Button, "Quit", "", {390, 226, 60, 25}, "Quit"},
    {Kind::Timer, "Timer1"},
    {Kind::OpenDialog, "OpenDialog1"},
};

// Minutes only: the timer compares this text with the start time in Edit2.
std::string localClock() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char text[8];
  std::strftime(text, sizeof text, "%H:%M", &local);
  return text;
}

// The job file is started as it stands, in a console the user can watch; the platform hands
// a .bat to its batch interpreter.
void startThroughInterpreter(const std::string& jobFile) {
  platform::startDetached(platform::ProcessSpec(jobFile), platform::Console::Shown,
                          model::ExtractFileName(jobFile));
}

}  // namespace

TFormSequentialJob::TFormSequentialJob()
    : ui::Form("FormSequentialJob", "Sequential Job"),
      // Members, so a test can set the time and catch the start without a console.
      clock(localClock),
      startJob(startThroughInterpreter) {
  SetClientSize(453, 261);
  SetBorderStyle(ui::TBorderStyle::Dialog);
  ui::Build(*this, kRows);
  QV_BIND(Edit1);
  QV_BIND(Edit2);
  QV_BIND(ListBox1);
  QV_BIND(nameLabel);
  QV_BIND(Label1);
  QV_BIND(Label2);
  QV_BIND(ComboBox1);
  QV_BIND(Memo1);
  QV_BIND(runat);
  QV_BIND(Timer1);
  QV_BIND(OpenDialog1);
  // Several batch files are added, opened or deleted at once.
  ListBox1->SetMultiSelect(true);
  ListBox1->SetSorted(true);
  Memo1->SetScrollBars(ui::TScrollStyle::Both);
  Memo1->SetWordWrap(false);
  ui::TFont clockFont = Label1->Font();
  clockFont.Bold = true;
  clockFont.Color = ui::clYellow;
  Label1->SetFont(clockFont);
  Label1->SetColor(ui::clNavy);
  Label1->SetTransparent(false);
  ui::TFont startFont = Label2->Font();
  startFont.Color = ui::clRed;
  Label2->SetFont(startFont);
  // Runs only while the window is shown; ten seconds is fine enough for a clock of minutes.
  Timer1->SetEnabled(false);
  Timer1->SetInterval(10000);
  ui::OnTimer(*this, "Timer1", [this] { Timer1Timer(); });
  // FormCreate: an empty job and the five job files to choose from.
  Memo1->Clear();
  for (int n = 1; n <= 5; ++n) ComboBox1->Items().Add(JobFileName(n));
  ComboBox1->SetItemIndex(0);
  ui::OnClick(*this, "Browse", [this] { BrowseClick(); });
  ui::OnClick(*this, "ListBox1", [this] { ListBox1Click(); });
  ui::OnClick(*this, "Del", [this] { DelClick(); });
  ui::OnClick(*this, "Open", [this] { OpenClick(); });
  ui::OnClick(*this, "Add", [this] { AddClick(); });
  ui::OnClick(*this, "autoShut", [this] { autoShutClick(); });
  ui::OnClick(*this, "Load", [this] { LoadClick(); });
  ui::OnClick(*this, "Save", [this] { SaveClick(); });
  ui::OnClick(*this, "Run", [this] { RunClick(); });
  ui::OnClick(*this, "runat", [this] { runatClick(); });
  ui::OnClick(*this, "Quit", [this] { Close(); });
  ui::OnShow(*this, [this] { FormShow(); });
  ui::OnClose(*this, [this] { FormClose(); });
}

std::string TFormSequentialJob::jobFile() const {
  // The five job files are the user's, whichever molecule is open.
  return model::UserFile(ComboBox1->Text());
}

void TFormSequentialJob::fillList() {
  std::vector<std::string> files;
  model::ListFiles(files, Edit1->Text() + model::PathDelim + "*.bat");
  ListBox1->Items().Assign(files);
}

void TFormSequentialJob::FormShow() {
  Timer1->SetEnabled(true);
  Label1->SetCaption(clock());
  // A timed run starts from the present time, to be edited.
  Edit2->SetText(Label1->Caption());
  if (model::Language == "JP") SetCaption("連続実行");
  // The engine batch files are written beside the input, so the list starts in its folder.
  Edit1->SetText(model::ExcludeTrailingPathDelimiter(model::ExtractFilePath(model::CurrentFile)));
  ListBox1->Clear();
  fillList();
  nameLabel->SetCaption("");
}

void TFormSequentialJob::FormClose() {
  // Closing cancels a timed run that was set.
  Timer1->SetEnabled(false);
  runat->SetCaption("Run at");
  Label2->SetCaption("");
}

void TFormSequentialJob::BrowseClick() {
  OpenDialog1->SetInitialDir(Edit1->Text());
  OpenDialog1->SetFileName(std::string(1, model::PathDelim) + "*.bat");
  OpenDialog1->SetFilter("*.bat|*.bat");
  if (!OpenDialog1->Execute()) return;
  const std::string chosen = OpenDialog1->FileName();
  if (!model::FileExists(chosen)) {
    ui::ShowMessage(chosen + " not found");
    return;
  }
  Edit1->SetText(model::ExcludeTrailingPathDelimiter(model::ExtractFilePath(chosen)));
  fillList();
  const int index = ListBox1->Items().IndexOf(model::ExtractFileName(chosen));
  // The chosen file comes up selected, so "=>" adds it at once.
  if (index >= 0) ListBox1->SetSelected(index, true);
}

void TFormSequentialJob::ListBox1Click() {
  const int index = ListBox1->ItemIndex();
  if (index < 0) return;
  nameLabel->SetCaption(ShortItemName(ListBox1->Items()[index]));
}

void TFormSequentialJob::DelClick() {
  const int previous = ListBox1->ItemIndex();
  for (int i = 0; i < ListBox1->Items().Count(); ++i)
    if (ListBox1->Selected(i)) {
      // No error shown: the list is filled again from the folder, so a file that stayed shows.
      std::error_code ec;
      std::filesystem::remove(Edit1->Text() + model::PathDelim + ListBox1->Items()[i], ec);
    }
  fillList();
  // The selection stays near where it was, or on the new last file.
  const int count = ListBox1->Items().Count();
  if (count > 0) ListBox1->SetItemIndex(previous < count ? previous : count - 1);
}

void TFormSequentialJob::OpenClick() {
  std::vector<std::string> chosen;
  for (int i = 0; i < ListBox1->Items().Count(); ++i)
    if (ListBox1->Selected(i)) chosen.push_back(ListBox1->Items()[i]);
  for (const std::string& item : chosen) {
    // Asked before each file: every read replaces the molecule.
    if (model::Store().MoleculeChanged > 0) {
      const int answer = ui::MessageDlg(model::GetMoleculeChangedPrompt(), ui::TMsgDlgType::Warning,
                                        ui::mbYesNoCancel);
      if (answer == ui::mrCancel) return;
      // A save that failed would lose the edits to the file read next.
      if (answer == ui::mrYes && !fileio::saveFile(model::CurrentFile)) return;
    }
    std::string base, extension;
    model::SplitBaseExt(item, base, extension);
    if (openAsCurrentFile(Edit1->Text() + model::PathDelim + base) && afterRead) afterRead();
  }
}

void TFormSequentialJob::AddClick() {
  // Every call is made before the memo changes, so a name no line can hold adds none.
  std::string calls;
  try {
    for (int i = 0; i < ListBox1->Items().Count(); ++i)
      if (ListBox1->Selected(i)) calls += CallLine(Edit1->Text(), ListBox1->Items()[i]);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
    return;
  }
  // At the memo's caret, so the calls go where the user put it.
  if (!calls.empty()) Memo1->SetSelText(calls);
}

void TFormSequentialJob::autoShutClick() {
  // Written at each click, so the step always holds its one line.
  const std::string step = model::UserFile(kShutdownBatchName);
  std::string call;
  try {
    // The call is made first: a folder its line cannot hold gets no step written.
    call = "call \"" + platform::batchName(step, platform::BatchQuoting::Quoted) + "\"\r\n";
    fileio::writeFileAtomically(step, std::string(kShutdownLine) + "\r\n");
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
    return;
  }
  Memo1->SetSelText(call);
}

void TFormSequentialJob::LoadClick() {
  std::ifstream in(jobFile(), std::ios::binary);
  if (!in) {
    ui::ShowMessage("Cannot open file \"" + jobFile() + "\". No such file or directory.");
    return;
  }
  std::ostringstream text;
  text << in.rdbuf();
  Memo1->SetText(text.str());
}

bool TFormSequentialJob::saveJob() {
  try {
    fileio::writeFileAtomically(jobFile(), Memo1->Lines().Text());
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
    return false;
  }
  return true;
}

void TFormSequentialJob::SaveClick() {
  (void)saveJob();
}

void TFormSequentialJob::RunClick() {
  if (IsBlankJobText(Memo1->Text())) {
    ui::ShowMessage("No jobs found");
    return;
  }
  // The interpreter runs the saved file, not the memo.
  if (!saveJob()) return;
  try {
    startJob(jobFile());
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
}

void TFormSequentialJob::runatClick() {
  if (IsBlankJobText(Memo1->Text())) {
    ui::ShowMessage("No jobs found");
    return;
  }
  if (!saveJob()) return;
  // The button's caption is the one record of whether a timed run is set.
  if (runat->Caption() == "Cancel") {
    runat->SetCaption("Run at");
    Label2->SetCaption("");
    return;
  }
  try {
    // Made "hh:nn" here, as the timer compares it with the clock's text.
    Edit2->SetText(StartTimeText(Edit2->Text()));
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
    return;
  }
  runat->SetCaption("Cancel");
  Label2->SetCaption("Start at");
}

void TFormSequentialJob::Timer1Timer() {
  Label1->SetCaption(clock());
  // "Run at" shown: no timed run is set. The run starts in the minute the clock reaches.
  if (runat->Caption() == "Run at" || Label1->Caption() != Edit2->Text()) return;
  RunClick();
  // A timed run fires once; it does not come back when the clock next shows that minute.
  runat->SetCaption("Run at");
  Label2->SetCaption("");
}

}  // namespace mainwindow::tools
