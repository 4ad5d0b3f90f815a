// The SDF tools of the animation window: the repair chain applied to each record, and the
// runs over all records that write a new SD file, a check list and engine inputs.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/forms/store_inputs.h"
#include "engines/qm/job_size.h"
#include "fileio/atomic_file.h"
#include "fileio/engine_table.h"
#include "fileio/forms/animation_frames.h"
#include "fileio/forms/recent_files.h"
#include "mainwindow/animation/forms/form_animation.h"
#include "mainwindow/animation/frame_loaders.h"
#include "mainwindow/animation/sdf_batch.h"
#include "mainwindow/animation/structure_repairs.h"
#include "mainwindow/window_file.h"
#include "model/file_error.h"
#include "model/molecule_store.h"
#include "model/parse_error.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/replacing_file.h"
#include "model/run_time_text.h"
#include "model/store_clean.h"
#include "model/store_geometry.h"
#include "model/store_hydrogens.h"
#include "model/store_main_molecule.h"
#include "model/store_symbols.h"
#include "model/undo_redo.h"
#include "model/view_frame.h"
#include "platform/batch_name.h"
#include "platform/save_target.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/failure_box.h"
#include "ui/list_controls.h"
#include "ui/range_controls.h"
#include "ui/std_controls.h"

namespace animation {
namespace fs = std::filesystem;

namespace {

bool sameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec);
}

bool xyzSaveChecked() {
  return animationHost().checked && animationHost().checked("xyzSave");
}

}  // namespace

std::string TFormAnimation::sdffn() const {
  const int k = List1->ItemIndex();
  if (k < 0 || k >= List1->Items().Count()) return {};
  return SdfRecordStem(List1->Items()[k]);
}

void TFormAnimation::showSdfTools() {
  // The SDF tools show only for an SD file; the plain SDFsave box only with the debug tools on.
  const bool sdf = fileio::animationSource().LabelProg == "SDF";
  for (ui::CheckBox* box : {CheckAll, Hdel, OnlyOne, AutoSize, Hadd, Clean, SaveGJF1, Mopac, save1})
    box->SetVisible(sdf);
  for (ui::Button* button : {Exec, gjfsave, ligand}) button->SetVisible(sdf);
  MopCombo->SetVisible(sdf);
  sdfsave->SetVisible(sdf && host.debugShown && host.debugShown());
}

void TFormAnimation::WriteCheck(const std::string& text) {
  // Each line names the record it is about.
  if (sdfsave->Checked() && f_check) f_check->stream() << sdffn() << " " << text << "\n";
}

void TFormAnimation::sdfsaveClick() {
  if (!sdfsave->Checked()) {
    closeSdfOutputs();
    return;
  }
  const fileio::AnimationSource& source = fileio::animationSource();
  // Checked by hand, the box writes over the current file; the Save button's run names its own.
  const std::string output = m_sdfOutput.empty() ? mainwindow::currentFilePath() : m_sdfOutput;
  // Writing the output over the file being read would destroy the source mid-run.
  if (source.fr_read && sameFile(output, source.fr_read->path())) {
    sdfsave->SetChecked(false);
    ui::ShowMessage(output +
                    " is the SD file being shown; it cannot also take the output. Save it "
                    "under another name first.");
    return;
  }
  // The MOPAC batch lines are made first: a program path they cannot hold stops the run before
  // the output is opened. They name the output's folder only relatively.
  std::string head, bat;
  if (Mopac->Checked()) {
    try {
      head = CallMopacHead(MopCombo->Text());
      bat = XjMopacBat(model::AppPath);
    } catch (const platform::UnsafeBatchNameError& e) {
      sdfsave->SetChecked(false);
      ui::ShowMessage(e.what());
      return;
    }
  }
  m_recordsWritten = 0;
  m_sdfWriteFailed = false;
  std::string folderName, fileName, baseName, extension;
  model::SplitDirName(output, folderName, fileName);
  model::SplitBaseExt(fileName, baseName, extension);
  const fs::path folder(folderName);
  // Written beside their targets and put in place when the recording ends: the source shown,
  // should the output be the current file, is read whole until then.
  std::string failed;
  try {
    f_sdf.emplace(output);
    failed = baseName + ".txt";
    // The check list goes beside the output, under its base name.
    f_check.emplace((folder / (baseName + ".txt")).string());
    failed.clear();
  } catch (const model::FileError&) {
    if (failed.empty()) failed = output;
  }
  if (!failed.empty()) {
    closeSdfOutputs(false);
    sdfsave->SetChecked(false);
    ui::ShowMessage(failed + ": cannot be written");
    return;
  }
  f_check->stream() << CheckListHead(source.LabelFile) << "\n";
  if (!Mopac->Checked()) return;
  try {
    // The MOPAC batch files go beside the output too: callmopac.bat calls xj_mopac.bat once
    // per record.
    f_callmopac.emplace((folder / "callmopac.bat").string());
    f_callmopac->stream() << head << "\r\n";
    model::WriteFileReplacing((folder / "xj_mopac.bat").string(), bat);
  } catch (const model::FileError& e) {
    closeSdfOutputs(false);
    sdfsave->SetChecked(false);
    ui::ShowMessage(e.what());
  }
}

void TFormAnimation::closeSdfOutputs(bool keep) {
  std::vector<model::ReplacingFile*> files;
  for (auto* f : {&f_sdf, &f_check, &f_callmopac, &f_arc2mol})
    if (*f) files.push_back(&**f);
  try {
    // The recording's files replace the old ones together, once all are whole.
    if (keep) model::CommitReplacingFiles(files);
  } catch (const model::FileError& e) {
    m_sdfWriteFailed = true;
    ui::ShowMessage(e.what());
  }
  for (auto* f : {&f_sdf, &f_check, &f_callmopac, &f_arc2mol}) f->reset();
}

void TFormAnimation::CheckAllClick() {
  for (ui::CheckBox* box : {Hdel, OnlyOne, AutoSize, Hadd, Clean, SaveGJF1, Mopac})
    box->SetChecked(CheckAll->Checked());
}

void TFormAnimation::ExecC() {
  const CheckReport report = [this](const std::string& line) { WriteCheck(line); };
  if (save1->Checked() && sdfsave->Checked()) {
    // "1": the record chosen when the run began becomes the molecule as it stood then, the
    // user's edit of it; the other records go through the repairs below.
    if (List1->ItemIndex() == List1Index) {
      model::ApplyStoreSnapshot(m_snapshot);
      model::AssignElementNumbers();
      (void)model::CalcFormalCharge();
      return;
    }
  }
  // A repair whose undo state cannot be saved is left out, its failure shown, and the batch
  // goes on.
  const auto repair = [](auto&& edit) {
    (void)ui::ShowingFailure<model::UndoError>(false, [&edit] {
      (void)edit();
      return true;
    });
  };
  if (Hdel->Checked()) repair(model::DeleteHydrogens);
  if (OnlyOne->Checked()) {
    const KeptMolecule kept = KeepLargestMolecule(report);
    if (!kept.undoFailure.empty()) ui::ShowMessage(kept.undoFailure);
  }
  if (AutoSize->Checked()) {
    (void)model::ScaleToBondLength();
    model::CalcViewAngles();
    // The repairs work in the molecule's own frame; what they leave put back to the bit.
    const model::HeldView held = model::HoldView();
    model::UnrotateMolecule();
    // A flat drawing: its tetrahedral groups were drawn in the plane.
    if (model::ZExtent() < 0.5) {
      (void)model::FixCF3Groups();
      (void)model::FixSO2Groups();
      (void)model::FixRingCarbons();
    }
    (void)model::FixOCNCGroups();
    model::RotateMoleculeToView(1);
    model::PutBackUnmoved(held, model::OwnFrameRoundTrip());
  }
  // Counted on the drawing as given, before hydrogens and the clean: the count decides the
  // passes below.
  const int contacts = CountCloseContacts(report);
  if (Hadd->Checked()) repair(model::AddHydrogensAll);
  (void)model::CalcFormalCharge();
  if (Clean->Checked()) {
    const model::HeldView tilted = model::TiltForClean();
    repair(model::CleanMolecule);
    if (host.RedrawMainView) host.RedrawMainView();
    // Atoms drawn on top of each other need more passes, with fresh hydrogens each time.
    for (int pass = 0; pass < (contacts > 0 ? 2 : 1); ++pass) {
      if (contacts > 0 && Hadd->Checked()) {
        repair(model::DeleteHydrogens);
        repair(model::AddHydrogensAll);
      }
      repair(model::CleanMolecule);
    }
    model::UntiltAfterClean(tilted);
  }
  const bool cartesian = xyzSaveChecked();
  // Cartesian inputs take the molecule's own frame, on copies: the shown molecule does not move.
  const qm::MoleculeSource molecule =
      cartesian ? model::moleculeInOwnFrameFromStore : model::moleculeFromStore;
  const auto writeInput = [&](const std::function<void(const std::string&)>& write,
                              const char* extension) {
    try {
      write((fs::path(mainwindow::currentFolder()) / (sdffn() + extension)).string());
    } catch (const std::runtime_error& e) {
      // No engine head or a file that cannot be written: every further record would fail
      // alike, so the run ends here.
      WriteCheck(e.what());
      Start->SetCaption("|>");
      ui::ShowMessage(e.what());
    }
  };
  if (SaveGJF1->Checked())
    writeInput([&](const std::string& path) { qm::SaveGJF(path, cartesian ? 1 : 0, molecule); },
               ".gjf");
  if (Mopac->Checked()) {
    // Sized as every MOPAC run is: a record past it gets a line in the check list, and no input
    // or call line that would start a job MOPAC cannot hold.
    std::vector<int> elements;
    for (int i = 1; i <= model::moleculeAtomCount(); ++i)
      elements.push_back(model::Store().AtomElement[i]);
    const std::string input = (fs::path(mainwindow::currentFolder()) / (sdffn() + ".dat")).string();
    if (const std::string refusal =
            qm::engineJobSizeRefusal("mopac", input, elements, qm::KeywordText);
        !refusal.empty()) {
      WriteCheck(refusal);
    } else {
      writeInput(
          [&](const std::string& path) { qm::SaveMOP(path, "dat", cartesian ? 1 : 0, molecule); },
          ".dat");
      if (f_callmopac) f_callmopac->stream() << CallMopacLine(sdffn()) << "\r\n";
    }
  }
  if (host.RedrawMainView) host.RedrawMainView();
}

// Plays every record once with "SDFsave" checked into `output`; true when every record
// reached the output.
bool TFormAnimation::sdfSaveRun(const std::string& output) {
  m_sdfOutput = output;
  // Auto-rewind would never end the run: it is off for the run and comes back after.
  const bool autorewind = CheckBoxAutorew->Checked();
  CheckBoxAutorew->SetChecked(false);
  rewindC();
  sdfsave->SetChecked(true);
  bool complete = false;
  if (sdfsave->Checked()) {
    StartC();
    // A run stopped early, or a record that failed, leaves the output short.
    complete = m_recordsWritten == List1->Items().Count();
  }
  sdfsave->SetChecked(false);
  // An output that could not be put in place is no output of the run.
  if (m_sdfWriteFailed) complete = false;
  m_sdfOutput.clear();
  CheckBoxAutorew->SetChecked(autorewind);
  return complete;
}

void TFormAnimation::gjfsaveClick() {
  fileio::AnimationSource& source = fileio::animationSource();
  model::RemoveDipoleArrow();
  const std::string sourceFile = source.LabelFile;
  // The run works on the source shown: the engine inputs and checks go beside it.
  mainwindow::setCurrentFile(sourceFile);
  std::string folder, fileName, baseName, extension;
  model::SplitDirName(sourceFile, folder, fileName);
  model::SplitBaseExt(fileName, baseName, extension);
  const int position = ScrollBar->Position();
  if (save1->Checked()) {
    // The record on screen and the molecule as it stands now are what "1" writes.
    List1Index = List1->ItemIndex();
    m_snapshot = model::TakeStoreSnapshot();
    const std::string temp = (fs::path(folder) / "quorva_temp.sdf").string();
    const bool complete = sdfSaveRun(temp);
    rewindC();
    ScrollBar->SetPosition(position);
    std::error_code ec;
    if (!complete) {
      fs::remove(temp, ec);
      ui::ShowMessage("The run stopped before the last record: " + sourceFile +
                      " was left as it was.");
      return;
    }
    // The source named through a symbolic link: the file it names is replaced and the link
    // stays. The temporary file lies in the source's folder, so the rename replaces it whole.
    std::string why;
    const std::string target = platform::saveTarget(sourceFile, why);
    if (target.empty()) {
      fs::remove(temp, ec);
      ui::ShowMessage(sourceFile + ": cannot save through the link: " + why);
      return;
    }
    fs::rename(temp, target, ec);
    if (ec) {
      const std::string reason = ec.message();
      fs::remove(temp, ec);
      ui::ShowMessage(sourceFile + ": " + reason);
      return;
    }
    reloadClick();
    ScrollBar->SetPosition(std::min(position, ScrollBar->Max()));
    return;
  }
  std::error_code ec;
  model::WorkDir = fs::current_path(ec).string();
  const std::string output = (fs::path(folder) / (baseName + "_xj.sdf")).string();
  source.LabelFile = output;
  LabelFile->SetCaption(output);
  // Full speed: the run is for the files it writes.
  TrackBar1->SetPosition(TrackBar1->Max());
  (void)sdfSaveRun(output);
  // Without a change of the records the new file equals the source: the source stays shown.
  const bool changed = Hdel->Checked() || OnlyOne->Checked() || AutoSize->Checked() ||
                       Hadd->Checked() || Clean->Checked() || save1->Checked();
  if (!changed) {
    fileio::animationSource().LabelFile = sourceFile;
    LabelFile->SetCaption(sourceFile);
    rewindC();
    return;
  }
  try {
    if (const std::string note = fileio::impSDF(output); !note.empty()) ui::ShowMessage(note);
    // The changed records are what is shown now.
    mainwindow::setCurrentFile(output);
    model::AddRecentFile(output);
  } catch (const model::ParseError& e) {
    ui::ShowMessage(e.what());
  } catch (const model::FileError& e) {
    ui::ShowMessage(e.what());
  }
}

void TFormAnimation::ligandClick() {
  std::string baseName, extension;
  model::SplitBaseExt(mainwindow::currentFileName(), baseName, extension);
  if (!fileio::HasRunExtension("gamess", mainwindow::currentFileName())) {
    ui::ShowMessage("Read *.inp");
    return;
  }
  // Every record's input is a GAMESS input: its head is decided once, as for any GAMESS input.
  try {
    (void)qm::engineHead("gamess");
  } catch (const std::runtime_error& e) {
    ui::ShowMessage(e.what());
    return;
  }
  const std::string folder = mainwindow::currentFolder();
  ui::FileRequest request;
  request.kind = ui::FileDialogKind::Save;
  request.initialDir = folder;
  request.fileName = baseName + "_";
  request.filter = "inpF(*.inp)|*.inp|";
  const std::optional<ui::FileAnswer> answer = ui::app().dialogs().fileDialog(request);
  if (!answer || answer->fileNames.empty()) return;
  // Only the name counts: the inputs go beside the current file.
  fs::path name = fs::path(answer->fileNames.front()).filename();
  if (fileio::HasRunExtension("gamess", name.string())) name.replace_extension();
  ffnft0 = name.string();
  // The inputs are numbered from 1; the first tells whether a set of that name exists.
  if (fs::exists(fs::path(folder) / (ffnft0 + "1.inp")) &&
      ui::MessageDlg(ffnft0 + "1.inp already exists. Overwrite?", ui::TMsgDlgType::Warning,
                     ui::mbYesNo) != ui::mrYes)
    return;
  m_fixed = FixedPartOfMainMolecule();
  const int speed = TrackBar1->Position(), position = ScrollBar->Position();
  // Full speed over every record, each written as one input; the speed and the frame the user
  // was on come back afterwards.
  TrackBar1->SetPosition(TrackBar1->Max());
  rewindC();
  ligandcheck->SetChecked(true);
  StartC();
  ligandcheck->SetChecked(false);
  TrackBar1->SetPosition(speed);
  rewindC();
  ScrollBar->SetPosition(position);
}

void TFormAnimation::writeLigandInput() {
  const std::string path = (fs::path(mainwindow::currentFolder()) /
                            (ffnft0 + std::to_string(List1->ItemIndex() + 1) + ".inp"))
                               .string();
  try {
    fileio::writeFileAtomically(path, LigandFmoInput(qm::KeywordText, m_fixed));
  } catch (const model::FileError& e) {
    ligandcheck->SetChecked(false);
    Start->SetCaption("|>");
    ui::ShowMessage(e.what());
  }
}

void TFormAnimation::factorKeyPress() {
  fileio::animationSource().factor = factor->Text();
  const int k = List1->ItemIndex();
  // Moving away and back makes the bar load the frame again with the new factor.
  if (k > 0) {
    ScrollBar->SetPosition(k - 1);
    ScrollBar->SetPosition(k);
  } else {
    LoadC();
  }
}

}  // namespace animation
