#include "mainwindow/animation/forms/form_animation.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "engines/md/cell/forms/cell_window.h"
#include "engines/md/cell/md_cell.h"
#include "engines/qm/forms/gamess_animation_import.h"
#include "engines/qm/gamess_animation.h"
#include "engines/qm/mopac/forms/mopac_scan_import.h"
#include "engines/qm/mopac/mopac_scan.h"
#include "fileio/animation_source.h"
#include "fileio/atomic_file.h"
#include "fileio/forms/animation_frames.h"
#include "fileio/forms/main_molecule_doors.h"
#include "fileio/forms/program_settings.h"
#include "fileio/scene_file.h"
#include "fileio/sdf_format.h"
#include "fileio/settings_file.h"
#include "mainwindow/animation/animation_export.h"
#include "mainwindow/animation/energy_plot.h"
#include "mainwindow/animation/frame_loaders.h"
#include "mainwindow/animation/structure_repairs.h"
#include "mainwindow/view/md_cell_seam.h"
#include "mainwindow/view/view_services.h"
#include "mainwindow/window_file.h"
#include "model/debug_log.h"
#include "model/file_error.h"
#include "model/number_text.h"
#include "model/parse_error.h"
#include "model/process_globals.h"
#include "model/store_main_molecule.h"
#include "model/store_residues.h"
#include "model/undo_redo.h"
#include "model/user_folder.h"
#include "model/view_frame.h"
#include "model/zmatrix.h"
#include "platform/desktop.h"
#include "platform/process.h"
#include "ui/application.h"
#include "ui/bitmap.h"
#include "ui/canvas.h"
#include "ui/container_controls.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/list_controls.h"
#include "ui/range_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace animation {
namespace fs = std::filesystem;

namespace {

using ui::Kind;

const char* const kPlotColumns[] = {"1", "2",  "3",  "4",  "5",  "6",  "7", "8",
                                    "9", "10", "11", "12", "13", "14", "15"};
const char* const kMopacPrograms[] = {"1", "2", "3"};

// clang-format off
// A header line, the list with the column of buttons and boxes to its right (Quit at its
// foot), the SDF tools under the list and the plot at the bottom.
const ui::Row kRows[] = {
    // The file's path shows its end when it is longer than the label (LabelFile's caption
    // stays the whole path, which Reload reads).
    {Kind::Label, "LabelFile", "", {4, 3, 120, 14}},
    {Kind::Label, "LabelProg", "", {126, 3, 110, 14}},
    {Kind::ComboBox, "nplot", "", {238, 0, 40, 21}, "", kPlotColumns},
    {Kind::Edit, "Result", "", {280, 0, 160, 20}, "", {}, ui::kReadOnly},
    {Kind::ListBox, "List1", "", {4, 22, 300, 214}},
    {Kind::ScrollBar, "ScrollBar", "", {304, 22, 16, 214}},
    {Kind::Button, "Start", "", {322, 22, 58, 22}, "|>"},
    {Kind::Button, "rewind", "", {382, 22, 58, 22}, "Rewind"},
    {Kind::Button, "last", "", {322, 46, 58, 22}, "Last"},
    {Kind::Button, "v3d", "", {382, 46, 58, 22}, "3D"},
    {Kind::TrackBar, "TrackBar1", "", {320, 70, 120, 20}},
    {Kind::Label, "LabelSlowFast", "", {322, 90, 116, 14}, "Slow     Fast"},
    {Kind::CheckBox, "CheckBoxAutorew", "", {322, 106, 116, 17}, "autorew"},
    {Kind::CheckBox, "CheckBoxJpeg", "", {322, 124, 58, 17}, "jpeg"},
    {Kind::CheckBox, "CheckBoxGif", "", {382, 124, 56, 17}, "gif"},
    {Kind::Edit, "Edit1", "", {322, 142, 116, 20}, "temp"},
    {Kind::CheckBox, "CheckBox3D", "", {322, 164, 116, 17}, "3D animation"},
    {Kind::Button, "Excel", "", {322, 184, 58, 22}, "Excel"},
    {Kind::Button, "reload", "", {382, 184, 58, 22}, "Reload", {}, ui::kDisabled},
    {Kind::Button, "Quit", "", {322, 210, 118, 24}, "Quit"},
    {Kind::Button, "draw", "", {382, 238, 58, 22}, "draw", {}, ui::kHidden},
    {Kind::Edit, "factor", "", {322, 238, 58, 20}, "1.0", {}, ui::kHidden},
    {Kind::CheckBox, "sdfsave", "", {4, 242, 66, 17}, "SDFsave", {}, ui::kHidden},
    {Kind::CheckBox, "CheckAll", "", {72, 242, 38, 17}, "All", {}, ui::kHidden},
    {Kind::CheckBox, "Hdel", "", {112, 242, 46, 17}, "Hdel", {}, ui::kHidden},
    {Kind::CheckBox, "OnlyOne", "", {160, 242, 66, 17}, "OnlyOne", {}, ui::kHidden},
    {Kind::CheckBox, "AutoSize", "", {228, 242, 56, 17}, "Adjust", {}, ui::kHidden},
    {Kind::CheckBox, "Hadd", "", {286, 242, 50, 17}, "Hadd", {}, ui::kHidden},
    {Kind::CheckBox, "Clean", "", {338, 242, 56, 17}, "Clean", {}, ui::kHidden},
    {Kind::CheckBox, "SaveGJF1", "", {4, 264, 66, 17}, "SaveGJF", {}, ui::kHidden},
    {Kind::CheckBox, "Mopac", "", {72, 264, 44, 17}, "Mop", {}, ui::kHidden},
    {Kind::ComboBox, "MopCombo", "", {118, 262, 36, 21}, "1", kMopacPrograms, ui::kDropDownList | ui::kHidden},
    {Kind::Button, "Exec", "", {158, 262, 42, 22}, "Exec", {}, ui::kHidden},
    {Kind::Button, "gjfsave", "", {202, 262, 42, 22}, "Save", {}, ui::kHidden},
    {Kind::CheckBox, "save1", "", {248, 264, 30, 17}, "1", {}, ui::kHidden},
    {Kind::Button, "ligand", "", {282, 262, 50, 22}, "ligand", {}, ui::kHidden},
    {Kind::CheckBox, "ligandcheck", "", {336, 264, 30, 17}, "lc", {}, ui::kHidden},
    {Kind::PaintBox, "PaintBox1", "", {2, 290, 438, 64}},
};
// clang-format on

bool isKind(const std::string& kind, std::initializer_list<const char*> kinds) {
  for (const char* k : kinds)
    if (kind == k) return true;
  return false;
}

const std::string& kind() {
  return fileio::animationSource().LabelProg;
}

}  // namespace

TFormAnimation::TFormAnimation() : ui::Form("FormAnimation", "Animation") {
  ui::Build(*this, kRows);
  SetClientSize(402, 354);
  QV_BIND(LabelFile);
  LabelFile->SetAutoSize(false);
  LabelFile->SetEllipsisPosition(ui::TEllipsisPosition::PathEllipsis);
  QV_BIND(LabelProg);
  QV_BIND(List1);
  QV_BIND(ScrollBar);
  QV_BIND(nplot);
  QV_BIND(reload);
  QV_BIND(Start);
  QV_BIND(rewind);
  QV_BIND(last);
  QV_BIND(Quit);
  QV_BIND(v3d);
  QV_BIND(Excel);
  QV_BIND(draw);
  QV_BIND(Result);
  QV_BIND(factor);
  QV_BIND(Edit1);
  QV_BIND(TrackBar1);
  QV_BIND(CheckBoxAutorew);
  QV_BIND(CheckBoxJpeg);
  QV_BIND(CheckBoxGif);
  QV_BIND(CheckBox3D);
  QV_BIND(PaintBox1);
  QV_BIND(sdfsave);
  QV_BIND(CheckAll);
  QV_BIND(Hdel);
  QV_BIND(OnlyOne);
  QV_BIND(AutoSize);
  QV_BIND(Hadd);
  QV_BIND(Clean);
  QV_BIND(SaveGJF1);
  QV_BIND(Mopac);
  QV_BIND(save1);
  QV_BIND(ligandcheck);
  QV_BIND(MopCombo);
  QV_BIND(Exec);
  QV_BIND(gjfsave);
  QV_BIND(ligand);
  ScrollBar->SetOrientation(ui::TOrientation::Vertical);
  // The slider is the speed: its position is taken off a second of wait per frame, so 990
  // starts at 10 ms.
  TrackBar1->SetRange(0, 1000);
  TrackBar1->SetPosition(990);
  nplot->SetText("1");
  MopCombo->SetItemIndex(0);
  // Playback pumps the window's events; Start and Quit (and the speed) must reach it then,
  // and so must the close box, which ends the playback before the window goes.
  for (ui::Component* c : std::initializer_list<ui::Component*>{Start, Quit, TrackBar1, this})
    c->SetAllowWhileBusy(true);

  ui::OnClick(*this, "Start", [this] { StartC(); });
  ui::OnClick(*this, "rewind", [this] { rewindC(); });
  ui::OnClick(*this, "last", [this] { ScrollBar->SetPosition(ScrollBar->Max()); });
  ui::OnClick(*this, "Quit", [this] { QuitClick(); });
  ui::OnClick(*this, "reload", [this] { reloadClick(); });
  ui::OnClick(*this, "draw", [this] { drawClick(); });
  ui::OnClick(*this, "Excel", [this] { ExcelClick(); });
  ui::OnClick(*this, "v3d", [this] { v3dClick(); });
  ui::OnClick(*this, "List1", [this] { List1Click(); });
  ui::OnClick(*this, "CheckBoxJpeg", [this] { CheckBoxJpegClick(); });
  ui::OnClick(*this, "CheckBox3D", [this] { CheckBox3DClick(); });
  ui::OnClick(*this, "sdfsave", [this] { sdfsaveClick(); });
  ui::OnClick(*this, "CheckAll", [this] { CheckAllClick(); });
  ui::OnClick(*this, "Exec", [this] { ExecC(); });
  ui::OnClick(*this, "gjfsave", [this] { gjfsaveClick(); });
  ui::OnClick(*this, "ligand", [this] { ligandClick(); });
  // Choosing a column and typing one both redraw the plot.
  ui::OnClick(*this, "nplot", [this] { drawClick(); });
  ui::OnChange(*this, {"nplot"}, [this] { drawClick(); });
  ui::OnChange(*this, {"ScrollBar"}, [this] { ScrollBarChange(); });
  ui::OnPaint(*PaintBox1, [this] { PaintBox1Paint(); });
  ui::OnMouseDown(*PaintBox1, [this](ui::MouseButton, ui::TShiftState, int x, int y) {
    PaintBox1MouseDown(x, y);
  });
  ui::OnMouseMove(*PaintBox1, [this](ui::TShiftState, int, int y) { PaintBox1MouseMove(y); });
  ui::OnMouseUp(*PaintBox1, [this] { m_dragging = false; });
  ui::OnKeyPress(*factor, [this](char32_t& key) {
    if (key == U'\r') factorKeyPress();
  });
  ui::OnShow(*this, [this] { FormShow(); });
  ui::OnResize(*this, [this] { FormResize(); });
  ui::OnCloseQuery(*this, [this](bool& canClose) { canClose = FormCloseQuery(); });
  ui::OnClose(*this, [this] { FormClose(); });
  // Every importer hands its frames to this window; the handlers go with the window.
  m_importHandler = fileio::animationImportHandlers().add([this] { showImported(); });
  m_checkHandler =
      model::checkHandlers().add([this](const std::string& line) { WriteCheck(line); });
}

TFormAnimation::~TFormAnimation() {
  fileio::animationImportHandlers().remove(m_importHandler);
  model::checkHandlers().remove(m_checkHandler);
}

// The importers fill the source and hand over here: the window shows it from frame 0.
void TFormAnimation::showImported() {
  const fileio::AnimationSource& source = fileio::animationSource();
  if (!Visible()) {
    // Showing empties the status line, which the importer may just have set.
    const std::string result = source.Result;
    Show();
    fileio::animationSource().Result = result;
  }
  fileio::animationSource().nSerch_z = 0;
  LabelFile->SetCaption(source.LabelFile);
  LabelProg->SetCaption(source.LabelProg);
  Result->SetText(source.Result);
  nplot->SetText(source.nplot);
  reload->SetEnabled(source.reloadEnabled);
  List1->Items().Assign(source.List1);
  List1->SetItemIndex(source.List1.empty() ? -1 : 0);
  const int count = static_cast<int>(source.List1.size());
  ScrollBar->SetRange(0, std::max(0, count - 1));
  ScrollBar->SetPosition(0);
  if (count > 0) {
    LoadC();
    // The imported first frame is a molecule arriving in the window, not a frame played on
    // the one there: it gets the window's finish (its atom list, its place in the view).
    if (!CheckBox3D->Checked() && host.frameTaken) host.frameTaken();
  }
  drawClick();
}

void TFormAnimation::FormShow() {
  // The window's size from the rows: 80 from Quit to the plot, 64 of plot and 39 of frame;
  // 140 of column right of the list and 16 of frame, as FormResize keeps them.
  SetHeight(Quit->Top() + 183);
  SetWidth(List1->Width() + 156);
  Result->SetText("");
  fileio::animationSource().Result.clear();
  fileio::animationSource().nSerch_z = 0;
}

bool TFormAnimation::FormCloseQuery() {
  if (m_playing) {
    // The playback loop still reads the source: it ends first and closes the window then.
    m_closePending = true;
    Start->SetCaption("|>");
    return false;
  }
  // The main menu's check for the GAMESS animation goes off with the window.
  if (animationHost().setChecked) animationHost().setChecked("impGamessAnime", false);
  return true;
}

void TFormAnimation::FormClose() {
  releaseReader();
}

void TFormAnimation::releaseReader() {
  if (!isKind(kind(), {"Gromacs", "LAMMPS", "QE MD", "Amber"}))
    fileio::animationSource().fr_read.reset();
  std::error_code ec;
  // The Ferrunel converter's scratch files.
  for (const char* name : {"quorva_tmp.nano", "quorva_tmp.frame", "quorva_tmp.cfg_an"})
    fs::remove(fs::current_path(ec) / name, ec);
}

void TFormAnimation::QuitClick() {
  Start->SetCaption("|>");
  stopRecording();
  Close();
}

// Unchecking runs each box's handler: the scene file goes to the viewer, the SDF outputs
// are closed.
void TFormAnimation::stopRecording() {
  CheckBox3D->SetChecked(false);
  sdfsave->SetChecked(false);
  ligandcheck->SetChecked(false);
}

bool TFormAnimation::failedLoad(const std::string& message) {
  Start->SetCaption("|>");
  ui::ShowMessage(message);
  return false;
}

void TFormAnimation::Load_C() {
  showSdfTools();
  if (animationHost().checked && animationHost().checked("superview") && host.closeSuperimpose)
    host.closeSuperimpose();
  try {
    (void)LoadFrame(List1->ItemIndex());
  } catch (const KindNotAvailable& e) {
    failedLoad(e.what());
  } catch (const model::ParseError& e) {
    failedLoad(e.what());
  } catch (const model::FileError& e) {
    failedLoad(e.what());
  }
}

void TFormAnimation::LoadC() {
  // A new frame replaces the molecule: what hung on the old one goes with it.
  model::ClearAtomZmatTail();
  model::ClearUndoRedo();
  model::RemoveDipoleArrow();
  model::ClearBackboneMarks();
  Load_C();
  // While the frames go to a scene for the viewer, the main view is not redrawn.
  if (!CheckBox3D->Checked() && host.RedrawMainView) host.RedrawMainView();
  perFrameActions(false);
}

void TFormAnimation::perFrameActions(bool ligandByReload) {
  const int k = List1->ItemIndex();
  if (CheckBox3D->Checked() && f_gld) {
    std::ostream& scene = f_gld->stream();
    scene << "@frame " << (k >= 0 && k < List1->Items().Count() ? List1->Items()[k] : "") << "\n";
    fileio::WriteGldFrame(scene, mainwindow::currentFileName());
    scene << "@end\n";
  }
  if (sdfsave->Checked()) {
    // The hydrogen and clean-up boxes apply first; the record is written unrotated, in the
    // molecule's own frame taken on copies, so the shown molecule does not move.
    ExecC();
    if (f_sdf) {
      fileio::WriteSDFRecord(f_sdf->stream(), model::moleculeInOwnFrameFromStore());
      ++m_recordsWritten;
    }
  }
  // Written directly also for the frame a playback starts on: showing it again would repeat
  // the other actions.
  (void)ligandByReload;
  if (ligandcheck->Checked()) writeLigandInput();
  if (CheckBoxJpeg->Checked() && host.viewImage && host.viewImage()) {
    const std::string name = FrameImageName(Edit1->Text(), k);
    try {
      view::SaveViewImage(*host.viewImage(), host.viewWidth ? host.viewWidth() : 0,
                          host.viewHeight ? host.viewHeight() : 0, name);
    } catch (const std::runtime_error& e) {
      CheckBoxJpeg->SetChecked(false);
      ui::ShowMessage(e.what());
    }
  }
  if (CheckBoxGif->Checked()) addGifFrame();
}

void TFormAnimation::addGifFrame() {
  const ui::Bitmap* image = host.viewImage ? host.viewImage() : nullptr;
  if (image == nullptr || image->empty()) return;
  if (!m_gif.active()) m_gif.start();
  // The picture is cut to the view's size: the bitmap may be larger than the view.
  const int w = host.viewWidth ? std::min(host.viewWidth(), image->Width()) : image->Width();
  const int h = host.viewHeight ? std::min(host.viewHeight(), image->Height()) : image->Height();
  if (w <= 0 || h <= 0) return;
  std::vector<std::uint8_t> rgb;
  rgb.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const ui::TColor c = image->pixel(x, y);
      rgb.push_back(static_cast<std::uint8_t>(ui::GetRValue(c)));
      rgb.push_back(static_cast<std::uint8_t>(ui::GetGValue(c)));
      rgb.push_back(static_cast<std::uint8_t>(ui::GetBValue(c)));
    }
  m_gif.addFrame(w, h, rgb, GifFrameDelayMs(TrackBar1->Position()));
}

void TFormAnimation::finishGif() {
  CheckBoxGif->SetChecked(false);
  if (!m_gif.active()) return;
  const std::string bytes = m_gif.end();
  std::error_code ec;
  // Beside the pictures of the frames, in the working folder, named after the stem box.
  const std::string path = (fs::current_path(ec) / (Edit1->Text() + ".gif")).string();
  try {
    fileio::writeFileAtomically(path, bytes);
  } catch (const model::FileError& e) {
    ui::ShowMessage(e.what());
  }
}

void TFormAnimation::NextC() {
  const int count = List1->Items().Count();
  if (count == 0) return;
  List1->SetItemIndex(std::min(List1->ItemIndex() + 1, count - 1));
  LoadC();
}

void TFormAnimation::StartC() {
  // The caption is the state: "|" while playing, "|>" when stopped.
  if (Start->Caption() != "|>") {
    Start->SetCaption("|>");
    stopRecording();
    return;
  }
  if (List1->Items().Count() == 0) return;
  Start->SetCaption("|");
  // A new playback is a new GIF: the frames of an earlier one are not kept.
  if (CheckBoxGif->Checked()) m_gif.start();
  // The frame the playback starts on is recorded before the first step.
  perFrameActions(true);
  ui::Application& application = ui::app();
  ui::BusyScope busy("the animation", application);
  m_playing = true;
  while (Start->Caption() == "|" && !application.Terminated()) {
    application.ProcessMessages();
    // Start or Quit, pressed while the events ran, end the loop here.
    if (Start->Caption() != "|") break;
    if (List1->ItemIndex() == ScrollBar->Max()) {
      // The end of the list ends the recording; with auto-rewind the next step goes to frame 0.
      if (CheckBoxAutorew->Checked())
        List1->SetItemIndex(-1);
      else
        Start->SetCaption("|>");
      stopRecording();
      if (CheckBoxGif->Checked()) finishGif();
    } else {
      NextC();
    }
    // The wait goes on handling events, so Start, Quit and the slider answer at once.
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(PlaybackWaitMs(TrackBar1->Position()));
    while (Start->Caption() == "|" && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long>(
          5, std::chrono::duration_cast<std::chrono::milliseconds>(end -
                                                                   std::chrono::steady_clock::now())
                 .count())));
      application.ProcessMessages();
    }
  }
  m_playing = false;
  // Stopped by the user before the end: the GIF has not been written yet.
  if (CheckBoxGif->Checked() && Start->Caption() != "|") finishGif();
  // The bar did not follow the playback; it catches up now, which loads that frame once more.
  ScrollBar->SetPosition(std::max(0, List1->ItemIndex()));
  if (m_closePending) {
    m_closePending = false;
    Close();
  }
}

void TFormAnimation::rewindC() {
  // Through the bar's OnChange this loads frame 0.
  ScrollBar->SetPosition(0);
  List1->SetItemIndex(List1->Items().Count() > 0 ? 0 : -1);
}

void TFormAnimation::ScrollBarChange() {
  if (List1->Items().Count() == 0) return;
  List1->SetItemIndex(std::min(ScrollBar->Position(), List1->Items().Count() - 1));
  LoadC();
  drawClick();
}

void TFormAnimation::List1Click() {
  if (List1->ItemIndex() < 0) return;
  ScrollBar->SetPosition(List1->ItemIndex());
  if (!isKind(kind(), {"Gromacs", "LAMMPS", "QE MD"}) && !sdfsave->Checked()) {
    mainwindow::setCurrentFile(fileio::animationSource().LabelFile);
    if (host.frameTaken)
      host.frameTaken();
    else if (host.RedrawMainView)
      host.RedrawMainView();
  }
}

// The binding shows the picture once OnPaint has drawn it.
void TFormAnimation::drawClick() {
  PaintBox1->paint();
}

void TFormAnimation::PaintBox1Paint() {
  const EnergyPlot plot =
      ComputeEnergyPlot(fileio::animationSource().List1, nplot->Text(), List1->ItemIndex(),
                        PaintBox1->Width(), PaintBox1->Height(), yfact);
  // A column that is no number or out of range leaves the box as it is.
  if (!plot.cleared) return;
  ui::Canvas& c = PaintBox1->Canvas();
  c.Pen.Width = 1;
  c.Brush.Color = ui::clWhite;
  c.Brush.Style = ui::TBrushStyle::Solid;
  c.FillRect({0, 0, PaintBox1->Width(), PaintBox1->Height()});
  c.Pen.Color = ui::clBlack;
  if (plot.drawn) {
    std::vector<ui::TPoint> line;
    for (const PlotPoint& p : plot.points) line.push_back({p.column, p.row});
    c.Polyline(line);
    c.Brush.Color = ui::clBlack;
    for (const PlotPoint& p : plot.points)
      c.Ellipse(p.column - 2, p.row - 2, p.column + 2, p.row + 2);
    c.Pen.Color = ui::clRed;
    c.MoveTo(plot.markerColumn, plot.markerBottom);
    c.LineTo(plot.markerColumn, plot.markerTop);
    c.Font.Color = ui::clBlue;
    c.Font.Size = 10;
    c.Brush.Style = ui::TBrushStyle::Clear;
    c.TextOut(plot.labelAt.column, plot.labelAt.row, plot.label);
  }
}

void TFormAnimation::PaintBox1MouseDown(int x, int y) {
  // The drag's start: dragging up or down zooms the plot's height.
  ystm = y;
  m_dragging = true;
  const EnergyPlot plot =
      ComputeEnergyPlot(fileio::animationSource().List1, nplot->Text(), List1->ItemIndex(),
                        PaintBox1->Width(), PaintBox1->Height(), yfact);
  const int frame = PickFrame(plot, x, y);
  if (frame < 0) return;
  List1->SetItemIndex(frame);
  List1Click();
}

void TFormAnimation::PaintBox1MouseMove(int y) {
  if (!m_dragging) return;
  yfact = DragZoom(yfact, ystm, y);
  drawClick();
  ystm = y;
}

// The list follows the window's width and the column beside it keeps its offsets from the
// list's right edge; the plot fills the width and the height under the column.
void TFormAnimation::FormResize() {
  const int listRight = List1->Left() + List1->Width();
  // 156: the 140 of column right of the list and 16 of frame; 60 keeps a narrow list usable.
  List1->SetWidth(std::max(60, Width() - 156));
  const int shift = List1->Left() + List1->Width() - listRight;
  if (shift != 0)
    for (ui::Control* c : std::initializer_list<ui::Control*>{
             ScrollBar, Start, rewind, last, v3d, TrackBar1, CheckBoxAutorew, CheckBoxJpeg,
             CheckBoxGif, Edit1, CheckBox3D, Excel, reload, Quit})
      c->SetLeft(c->Left() + shift);
  // The label has no typed member: it only moves.
  if (auto* slowFast = tryFind<ui::Control>("LabelSlowFast"))
    slowFast->SetLeft(slowFast->Left() + shift);
  // 80: the plot's designed gap under Quit (210 to 290 in the rows).
  const int top = Quit->Top() + 80;
  PaintBox1->SetBounds(PaintBox1->Left(), top, std::max(20, Width() - 20),
                       std::max(10, ClientHeight() - top));
  drawClick();
}

void TFormAnimation::reloadClick() {
  const fileio::AnimationSource& source = fileio::animationSource();
  const std::string file = source.LabelFile;
  const int position = ScrollBar->Position();
  try {
    if (kind() == "SDF") {
      if (const std::string note = fileio::impSDF(file); !note.empty()) ui::ShowMessage(note);
      // Reading the file again shows frame 0; the frame shown before comes back.
      ScrollBar->SetPosition(std::min(position, ScrollBar->Max()));
    } else if (kind() == "XYZ" || kind() == "GAMSURF") {
      qm::impGamessAnimeC(file);
    } else if (source.reload) {
      // A copy: the reload may set a new reload routine while this one runs.
      const std::function<void()> again = source.reload;
      again();
    }
  } catch (const model::ParseError& e) {
    ui::ShowMessage(e.what());
  } catch (const model::FileError& e) {
    ui::ShowMessage(e.what());
  }
}

void TFormAnimation::ExcelClick() {
  const std::string separator = CsvSeparator();
  std::string folder = mainwindow::currentFolder();
  if (folder.empty()) folder = fs::current_path().string();
  const bool grid = kind() == "MOPAC(GRID)";
  const auto writeAndOpen = [&](const std::string& text) {
    // A new temp1..N.csv each time, or the oldest of them: the spreadsheet may still hold the last.
    const std::string path = ChooseTempCsv(folder);
    fileio::writeFileAtomically(path, text);
    platform::shellOpen(path);
  };
  try {
    if (grid) {
      writeAndOpen(CsvOfGrid(mainwindow::currentFileName(), qm::mopac::mopacGrid(), separator));
      // A scan on a grid gives two files: the list of points and the energy matrix.
      writeAndOpen(CsvOfGridMatrix(qm::mopac::mopacGrid(), separator));
    } else {
      writeAndOpen(
          CsvOfLabels(mainwindow::currentFileName(), fileio::animationSource().List1, separator));
    }
  } catch (const model::FileError& e) {
    ui::ShowMessage(e.what());
  }
}

void TFormAnimation::CheckBoxJpegClick() {
  if (!CheckBoxJpeg->Checked()) return;
  if (!IsSafeImageStem(Edit1->Text())) {
    CheckBoxJpeg->SetChecked(false);
    ui::ShowMessage("\"" + Edit1->Text() +
                    "\" cannot name the pictures: give a name without folders or wildcards");
    return;
  }
  std::error_code ec;
  // Pictures of an earlier recording under the same stem would mix with the new ones.
  (void)DeleteFrameImages(fs::current_path(ec).string(), Edit1->Text());
}

void TFormAnimation::CheckBox3DClick() {
  if (CheckBox3D->Checked()) {
    const std::string folder = mainwindow::currentFolder();
    model::WriteDebugLog("fpath " + folder);
    // The viewer's scene goes beside the current file, under one name each recording replaces.
    m_scenePath = (fs::path(folder) / "quorva_temp.gld").string();
    try {
      f_gld.emplace(m_scenePath);
    } catch (const model::FileError&) {
      CheckBox3D->SetChecked(false);
      ui::ShowMessage(m_scenePath + ": cannot be written");
      return;
    }
    // The first record names the molecule's file: the viewer's window title.
    f_gld->stream() << "@com " << mainwindow::currentFilePath() << "\n";
    return;
  }
  if (!f_gld) return;
  try {
    // The scene replaces the last one only whole: a viewer never reads half a recording.
    f_gld->commit();
  } catch (const model::FileError& e) {
    f_gld.reset();
    ui::ShowMessage(e.what());
    return;
  }
  f_gld.reset();
  startViewer(m_scenePath);
}

void TFormAnimation::startViewer(const std::string& argument) {
  try {
    // The 3D viewer is a program of its own beside ours.
    platform::startDetached(platform::ProcessSpec(model::AppPath + "sentrel", {argument}));
  } catch (const platform::StartError& e) {
    ui::ShowMessage(std::string("sentrel: ") + e.what());
  }
}

void TFormAnimation::v3dClick() {
  try {
    // The viewer starts with our settings, so they are written for it first.
    fileio::saveWorkingSettings(model::workingSettingsFile());
  } catch (const model::FileError& e) {
    ui::ShowMessage(e.what());
    return;
  }
  // MD trajectories are written to the scene at once from the trajectory, not by playback.
  if (isKind(kind(), {"Gromacs", "LAMMPS", "QE MD"})) {
    WriteMdTrajectoryScene();
    return;
  }
  if (kind() == "Ferrunel_bin") {
    ui::ShowMessage(KindNotAvailable(kind()).what());
    return;
  }
  // A pass at full speed from frame 0 with the scene recorded; the end of the list closes the
  // scene and starts the viewer. The speed and the frame the user was on come back afterwards.
  const int speed = TrackBar1->Position(), position = ScrollBar->Position();
  TrackBar1->SetPosition(TrackBar1->Max());
  rewindC();
  CheckBox3D->SetChecked(true);
  // Not checked when the scene file could not be opened.
  if (CheckBox3D->Checked()) StartC();
  TrackBar1->SetPosition(speed);
  rewindC();
  ScrollBar->SetPosition(position);
}

void TFormAnimation::WriteMdTrajectoryScene() {
  const std::string path = (fs::path(mainwindow::currentFolder()) / "quorva_temp.gld").string();
  // Written beside the last scene and renamed over it once whole: a viewer still reading the
  // last one keeps reading it whole, and a failed write leaves it as it was.
  std::optional<model::ReplacingFile> file;
  try {
    file.emplace(path);
  } catch (const model::FileError&) {
    ui::ShowMessage("Failed to open the gld file. Try later");
    return;
  }
  std::ostream& out = file->stream();
  out << "@com " << mainwindow::currentFilePath() << "\n";
  const std::vector<std::string>& labels = fileio::animationSource().List1;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // The labels can outnumber the frames the trajectory holds.
    if (static_cast<int>(i) >= md::TrajFrameCount()) break;
    md::LoadTrajectoryXYZ(static_cast<int>(i));
    const view::ShownCell cell = view::CurrentShownCell();
    if (cell.CellShown) {
      out << "@mdcell\n";
      // Dots whatever the desktop's locale.
      // Corner 4i + 2j + k is [i][j][k]: the order the viewer reads them back in.
      for (int n = 0; n < 8; ++n) {
        const model::TVector3& p = model::numberedCorner(cell.CellCorners, n);
        out << model::FormatFloatDot("###0.00000", p.x) << ","
            << model::FormatFloatDot("###0.00000", p.y) << ","
            << model::FormatFloatDot("###0.00000", p.z) << "\n";
      }
      out << "@end\n";
    }
    out << "@frame " << labels[i] << "\n";
    fileio::WriteGldFrame(out, mainwindow::currentFileName());
    out << "@end\n";
  }
  try {
    file->commit();
  } catch (const model::FileError& e) {
    ui::ShowMessage(path + ": cannot be written\n" + e.reason());
    return;
  }
  startViewer(path);
}

}  // namespace animation
