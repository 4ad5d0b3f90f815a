// The animation window: steps and plays the frames of the current animation source in the
// main view, plots one label column, and exports the frames.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "mainwindow/animation/sdf_batch.h"
#include "model/replacing_file.h"
#include "model/store_snapshot.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"
#include "ui/gif_writer.h"

namespace ui {
class Bitmap;
}

namespace animation {

// What the window asks of the main window; empty slots do nothing.
struct AnimationWindowHost {
  std::function<void()> RedrawMainView;
  // A frame picked in the list, or the first frame of an import, becomes the main window's
  // molecule: the window's finish of an arriving molecule (the redraw of the playback alone
  // does not fit the view to each frame).
  std::function<void()> frameTaken;
  // The main view's off-screen picture and the size of its paint box, for the JPEG and GIF
  // frames.
  std::function<const ui::Bitmap*()> viewImage;
  std::function<int()> viewWidth, viewHeight;
  // The main window's debug memo is shown (the hand-checked "SDFsave" box is offered then).
  std::function<bool()> debugShown;
  // Closes the superimpose window, which ends the combined view.
  std::function<void()> closeSuperimpose;
};

class TFormAnimation : public ui::Form {
 public:
  TFormAnimation();
  ~TFormAnimation() override;

  AnimationWindowHost host;

  ui::Label *LabelFile, *LabelProg;
  ui::ListBox* List1;
  ui::ScrollBar* ScrollBar;
  ui::ComboBox* nplot;
  ui::Button *reload, *Start, *rewind, *last, *Quit, *v3d, *Excel, *draw;
  ui::Edit *Result, *factor, *Edit1;
  ui::TrackBar* TrackBar1;
  ui::CheckBox *CheckBoxAutorew, *CheckBoxJpeg, *CheckBoxGif, *CheckBox3D;
  ui::PaintBox* PaintBox1;
  // The SDF tools.
  ui::CheckBox *sdfsave, *CheckAll, *Hdel, *OnlyOne, *AutoSize, *Hadd, *Clean, *SaveGJF1, *Mopac;
  ui::CheckBox *save1, *ligandcheck;
  ui::ComboBox* MopCombo;
  ui::Button *Exec, *gjfsave, *ligand;

  // Reads the selected frame into the main molecule (by the source's kind).
  void Load_C();
  // Shows the selected frame: clears what belongs to the previous one, Load_C, redraw and
  // the per-frame exports.
  void LoadC();
  void NextC();
  void StartC();
  void rewindC();
  void drawClick();
  void reloadClick();
  void QuitClick();
  void ExcelClick();
  void v3dClick();
  void ExecC();
  void gjfsaveClick();
  void ligandClick();
  // The file-name stem of the selected SDF record, safe for file names and batch lines.
  std::string sdffn() const;
  // The plot's vertical zoom.
  double yfact = 1.0;
  bool playing() const { return m_playing; }

 private:
  void FormShow();
  void FormClose();
  bool FormCloseQuery();
  void FormResize();
  void ScrollBarChange();
  void List1Click();
  void PaintBox1Paint();
  void PaintBox1MouseDown(int x, int y);
  void PaintBox1MouseMove(int y);
  void CheckBoxJpegClick();
  void CheckBox3DClick();
  void sdfsaveClick();
  void CheckAllClick();
  void factorKeyPress();
  void showImported();
  void perFrameActions(bool ligandByReload);
  void addGifFrame();
  void finishGif();
  void stopRecording();
  void WriteMdTrajectoryScene();
  void startViewer(const std::string& argument);
  void showSdfTools();
  // Puts the recorded files in place (`keep`) or drops them, the old files then as they were.
  // A file that cannot be put in place is said, and m_sdfWriteFailed set.
  void closeSdfOutputs(bool keep = true);
  void WriteCheck(const std::string& text);
  void releaseReader();
  bool failedLoad(const std::string& message);

  int m_importHandler = 0;
  bool m_playing = false;
  bool m_closePending = false;
  bool m_dragging = false;
  int ystm = 0;
  // Each replaces its old file only when the recording ends whole (model/replacing_file.h).
  std::optional<model::ReplacingFile> f_gld;
  std::string m_scenePath;
  ui::GifAnimation m_gif;
  std::optional<model::ReplacingFile> f_sdf, f_check, f_callmopac, f_arc2mol;
  bool m_sdfWriteFailed = false;
  // The replace-one run: the record it replaces and whether every record was written.
  int List1Index = -1;
  model::StoreSnapshot m_snapshot;
  int m_recordsWritten = 0;
  int m_checkHandler = 0;
  bool sdfSaveRun(const std::string& output);
  // The SD file the Save button's run writes; empty when "SDFsave" is checked by hand.
  std::string m_sdfOutput;
  void writeLigandInput();
  // The receptor of the ligand inputs and their file-name stem.
  LigandFixedPart m_fixed;
  std::string ffnft0;
};

}  // namespace animation
