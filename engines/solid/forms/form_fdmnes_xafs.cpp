#include "engines/solid/forms/form_fdmnes_xafs.h"

#include <regex>

#include "engines/md/cell/run_utilities.h"
#include "engines/solid/fdmnes.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "ui/bitmap.h"
#include "ui/container_controls.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/rows.h"
#include "ui/shown_failure.h"
#include "ui/std_controls.h"

namespace solid {

namespace {

using ui::Kind;

const ui::Row kRows[] = {
    {Kind::Image, "ImageGraph", "", {8, 8, 601, 502}},
    // A little wider than designed: the labels' texts are longer in this platform's font.
    {Kind::Label, "Label1", "", {8, 521, 106, 13}, "Fermi Energy [eV]"},
    {Kind::Edit, "EditFermi", "", {116, 518, 121, 21}, "", {}, ui::kReadOnly},
    {Kind::Label, "Label2", "", {246, 521, 104, 13}, "Edge Energy [eV]"},
    {Kind::Edit, "EditEdge", "", {352, 518, 121, 21}, "", {}, ui::kReadOnly},
    {Kind::Button, "ButtonClose", "", {534, 516, 75, 25}, "Close"},
    {Kind::OpenDialog, "OpenDialog1"},
};

}  // namespace

TFormFDMNESxafs::TFormFDMNESxafs() : ui::Form("FormFDMNESxafs", "XAFS Spectra") {
  ui::Build(*this, kRows);
  QV_BIND(ImageGraph);
  QV_BIND(EditFermi);
  QV_BIND(EditEdge);
  QV_BIND(ButtonClose);
  QV_BIND(OpenDialog1);
  SetClientSize(620, 544);
  ui::OnClick(*this, "ButtonClose", [this] { Close(); });
}

void TFormFDMNESxafs::Setup(const std::string& currentFile) {
  std::string folder, name;
  model::SplitDirName(currentFile, folder, name);
  OpenDialog1->SetFilter("FDMNES output file(*.txt)|*.txt|All(*.*)|*.*");
  OpenDialog1->SetFilterIndex(1);
  OpenDialog1->SetInitialDir(folder);
  // FDMNES names the convoluted spectrum of a run <name>_conv.txt.
  OpenDialog1->SetFileName(model::GetBaseName(currentFile) + "_conv.txt");
  if (!OpenDialog1->Execute()) return;
  const std::string spectrum = OpenDialog1->FileName();
  static const std::regex extension("\\.[^\\.]*$");
  static const std::regex conv("_conv.txt$");
  const std::string grace = std::regex_replace(spectrum, extension, ".xvg");
  const std::string png = std::regex_replace(spectrum, extension, ".png");
  // The run's listing, <name>_bav.txt, holds its Fermi and edge energies.
  const std::string companion = std::regex_replace(spectrum, conv, "_bav.txt");
  const bool found = model::FileExists(companion);
  const double fermi = ReadFermiEnergy(companion, ui::ShowMessage),
               edge = ReadEdgeEnergy(companion, ui::ShowMessage);
  EditFermi->SetText(found ? model::FloatToStrDot(fermi) : "(not found)");
  EditEdge->SetText(found ? model::FloatToStrDot(edge) : "(not found)");
  GraceBox box;
  // A spectrum that cannot be read, or a Grace file not saved, is reported; an older picture
  // is not shown for it.
  try {
    WriteXafsGraph(spectrum, grace, box);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
    return;
  }
  xmin = box.xmin, ymin = box.ymin, xmax = box.xmax, ymax = box.ymax;
  if (ui::ShowFailureOf([&] { (void)md::CheckFileExistence(grace, false); })) {
    // Drawn at the image's own size, so the picture is shown unscaled.
    DrawGraceGraph(grace, png, ImageGraph->Width(), ImageGraph->Height(), xmin, ymin, xmax, ymax,
                   ui::ShowMessage);
    if (ui::ShowFailureOf([&] { (void)md::CheckFileExistence(png, false); })) {
      try {
        ImageGraph->SetPicture(ui::Bitmap::LoadFromFile(png));
      } catch (const std::exception&) {
        ui::ShowMessage("ERROR: unable to load image file.");
      }
    }
  }
  Show();
}

}  // namespace solid
