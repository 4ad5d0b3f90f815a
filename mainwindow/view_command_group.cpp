/*
 * Carries out the view commands that change colours, radii, scales, the keyword font and the
 * exported picture. Most handlers follow one path: show the present value in a dialog, write the
 * answer into the shared element table, the fileio colours or the caller's variable, then have the
 * main window redraw. Only the colour scheme and patent commands also save the working settings. A
 * second pair of methods copies menu checks and slider positions to and from the settings table,
 * and the two must use the same slots.
 */
#include "mainwindow/view_command_group.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "fileio/forms/process_tables.h"
#include "fileio/settings_file.h"
#include "mainwindow/current_file.h"
#include "mainwindow/form_main.h"
#include "mainwindow/view/view_services.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/replacing_file.h"
#include "model/run_time_text.h"
#include "model/user_folder.h"
#include "ui/ui.h"

namespace mainwindow {
namespace {

// The display check states of the settings file, in field order from its third field.
enum DisplayCheck {
  // The values index DisplayCheckStates from 0, so slot 0 is the file's third field and slot 8,
  // kInformationState, its eleventh. Inserting or reordering a name shifts which field each later
  // one reads and writes.
  kGradientState,
  kMultiBondsState,
  kSpaceFillState,
  kMeshState,
  kAtomSizeState,   // Slider2 position
  kBondWidthState,  // Slider3 position
  kZoomState,       // Slider1 position
  kBackboneState,
  kInformationState,
};

ui::TColor colorOf(const model::TRGB& c) {
  return ui::RGB(c.r, c.g, c.b);
}

model::TRGB rgbOf(ui::TColor c) {
  return model::TRGB::Create(static_cast<std::uint8_t>(ui::GetRValue(c)),
                             static_cast<std::uint8_t>(ui::GetGValue(c)),
                             static_cast<std::uint8_t>(ui::GetBValue(c)));
}
}  // namespace

// A developer's switch: shows the test button and the batch field, and updates the start
// items.
void ViewCommandGroup::Picture2Click() {
  // Each control flips from its own visibility, so a second click undoes the first even if the two
  // started out different.
  ui::Control& test = m_main.find<ui::Control>("testButton1");
  test.SetVisible(!test.Visible());
  m_main.fileGroup.inputdat->SetVisible(!m_main.fileGroup.inputdat->Visible());
  m_main.qmGroup.UpdateStartMenuItems();
}

// Case is ignored because both sides are upper-cased: "cl" matches "Cl". Callers index the element
// table with the result unchecked, which the fallback to row 0 allows.
int ViewCommandGroup::elementOfAtomi() const {
  int element = 0;
  // The last row with the symbol wins; an unknown symbol falls back to row 0 (so not
  // model::ElementIndexOf, which takes the first and answers -1).
  const std::string symbol = model::UpperCase(m_main.editGroup.atomi->Text());
  for (int e = 0; e < model::nel; ++e)
    if (model::UpperCase(model::ElementSymbol[e]) == symbol) element = e;
  return element;
}

void ViewCommandGroup::loadColorSet(const std::string& setFile) {
  // A negative nel would turn into a huge size in the cast, hence the floor of 0.
  std::vector<double> radii(static_cast<std::size_t>(std::max(model::nel, 0)));
  // Kept aside: reading the scheme's element rows would put its radii in place of the user's.
  for (int e = 0; e < model::nel; ++e) radii[static_cast<std::size_t>(e)] = model::ElementRadius[e];
  const std::string appPath = model::AppPath;
  try {
    // The order matters: the scheme replaces atoms.xjx, is loaded from that copy, and only then do
    // the working settings get saved with the new colours. An exception at any step skips the menu
    // update and the redraw.
    model::CopyFileReplacing(appPath + setFile, appPath + "atoms.xjx");
    fileio::loadParam(appPath + "atoms.xjx", fileio::LoadElementTable);
    fileio::saveWorkingSettings(model::workingSettingsFile());
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
    return;
  }
  m_main.qmGroup.UpdateStartMenuItems();
  // The user's display radii survive a change of colours.
  for (int e = 0; e < model::nel; ++e)
    model::ElementEntries.radius[e] =
        static_cast<std::size_t>(e) < radii.size() ? radii[static_cast<std::size_t>(e)] : 0;
  m_main.RedrawMainView();
}

// Patent drawings are printed without colour: atoms, bonds and background all turn white,
// shading and multiple bonds off, and the choice is saved as the working settings.
void ViewCommandGroup::PatentClick() {
  // The bound is inclusive and is the table's last index, not the count nel that loadColorSet
  // loops over.
  for (int e = 0; e <= model::kLastElementIndex; ++e)
    // ElementRGB rows 1 to 3 are red, green and blue.
    for (int c = 1; c <= 3; ++c) model::ElementEntries.rgb[c][e] = 255;
  fileio::BackColor = fileio::BondColor = model::TRGB{255, 255, 255};
  m_main.item("Gradient").SetChecked(false);
  m_main.item("MultiBonds").SetChecked(false);
  // A failed save is only reported: the white colours stay in memory and the redraw still follows.
  try {
    fileio::saveWorkingSettings(model::workingSettingsFile());
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
  m_main.RedrawMainView();
}

void ViewCommandGroup::AtomColorClick() {
  const int e = elementOfAtomi();
  ui::ColorDialog dialog("ColorDialog1");
  dialog.SetColor(
      ui::RGB(model::ElementRGB[1][e], model::ElementRGB[2][e], model::ElementRGB[3][e]));
  // Cancelling leaves the element's three channels alone; the redraw below runs either way.
  if (dialog.Execute()) {
    int r, g, b;
    model::ColorToRGBParts(dialog.Color(), r, g, b);
    model::ElementEntries.rgb[1][e] = r;
    model::ElementEntries.rgb[2][e] = g;
    model::ElementEntries.rgb[3][e] = b;
  }
  m_main.RedrawMainView();
}

// Works on the caller's variable through the reference, so one method serves any colour setting.
// The new colour is not written to a file here.
void ViewCommandGroup::pickColor(model::TRGB& colour) {
  ui::ColorDialog dialog("ColorDialog1");
  dialog.SetColor(colorOf(colour));
  if (dialog.Execute()) colour = rgbOf(dialog.Color());
  m_main.RedrawMainView();
}

void ViewCommandGroup::vdwClick() {
  const int e = elementOfAtomi();
  std::string value = model::FormatFloatDot("####0.####", model::ElementRadius[e]);
  const bool ok =
      view::InputValueDialog("Change Value", "VDW radii of " + model::ElementSymbol[e], value);
  // The text is tested before conversion, so the radius changes only for a real number. Cancel and
  // a bad entry both clear the ChangeValue check, but only the bad entry brings a message.
  if (ok && model::IsRealNumber(value)) {
    model::ElementEntries.radius[e] = model::StrToFloatDot(value);
  } else {
    if (ok) ui::ShowMessage("Invaild Value");
    m_main.item("ChangeValue").SetChecked(false);
  }
  m_main.RedrawMainView();
}

void ViewCommandGroup::scaleInput(const std::string& caption, double& scale) {
  std::string value = model::FormatFloatDot("###0.##", scale);
  if (!view::InputValueDialog(caption, "Scale？", value)) return;
  try {
    // If the conversion throws, the assignment never happens and the caller's scale keeps its old
    // value.
    scale = model::StrToFloatDot(value);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
    return;
  }
  m_main.RedrawMainView();
}

void ViewCommandGroup::KeytxtClick() {
  std::string value = std::to_string(m_keywordFontSize);
  if (!view::InputValueDialog("Keyword Font Size", "Size？", value)) return;
  try {
    m_keywordFontSize = model::StrToInt(value);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
    return;
  }
  // The size affects the two keyword boxes, not the molecule, so this replaces the usual redraw.
  ApplyKeywordFontSize();
}

void ViewCommandGroup::ApplyKeywordFontSize() {
  for (ui::Memo* text : {m_main.qmGroup.Text1, m_main.qmGroup.Text2}) {
    // The font is edited as a copy and set back whole, which keeps its other attributes.
    ui::TFont font = text->Font();
    font.Size = m_keywordFontSize;
    text->SetFont(font);
  }
}

void ViewCommandGroup::FileExportImageClick() {
  const std::string saved = model::CurrentFile;
  std::string folder, name;
  model::SplitDirName(model::CurrentFile, folder, name);
  // The dialog belongs to the file group, so folder, name and filter are all set afresh before it
  // opens.
  m_main.fileGroup.SaveDialog1->SetInitialDir(folder);
  m_main.fileGroup.SaveDialog1->SetFileName(model::GetBaseName(model::CurrentFile));
  m_main.fileGroup.SaveDialog1->SetFilter("Bitmap(*.bmp)|*.bmp|JPEG(*.jpg)|*.jpg");
  m_main.fileGroup.SaveDialog1->SetFilterIndex(1);
  if (!m_main.fileGroup.SaveDialog1->Execute()) return;
  std::string file = m_main.fileGroup.SaveDialog1->FileName();
  // Lower-casing lets "mol.JPG" through, while "mol.jpeg" is refused because only bmp and jpg are
  // accepted.
  const std::string ext = model::LowerCase(model::GetExtension(file));
  if (ext.empty()) {
    // A name without extension takes the chosen filter's; the index is 1-based, 2 is JPEG.
    file += m_main.fileGroup.SaveDialog1->FilterIndex() == 2 ? ".jpg" : ".bmp";
  } else if (ext != "bmp" && ext != "jpg") {
    ui::ShowMessage("ERROR: unsupported format");
    return;
  }
  // Tested after the extension is added: typing "mol" with the bitmap filter asks about "mol.bmp",
  // the file that would really be replaced.
  if (model::FileExists(file) &&
      ui::MessageDlg(ui::LangText("WARNING: Are you sure you want to overwrite the file?",
                                  "WARNING: ファイルを上書きしてもよろしいですか?"),
                     ui::TMsgDlgType::Warning, ui::mbYes | ui::mbCancel) != ui::mrYes)
    return;
  try {
    view::SaveViewImage(m_main.Image2, Picture1->Width(), Picture1->Height(), file);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
  // Exporting must not change which file is current, so the path noted at the start is put back,
  // also after a failed save.
  model::CurrentFile = saved;
  m_main.RedrawMainView();
}

// Any nonzero state checks its item; slider states are raw positions. A zoom state of 150 stands
// for 1.5 in the zoom field and 51 pixels per Å (150 × 34 / 100).
void ViewCommandGroup::applyDisplayCheckStates() {
  const auto& states = fileio::DisplayCheckStates;
  m_main.item("Gradient").SetChecked(states[kGradientState] != 0);
  m_main.item("MultiBonds").SetChecked(states[kMultiBondsState] != 0);
  m_main.item("spaceFill").SetChecked(states[kSpaceFillState] != 0);
  m_main.item("meSh").SetChecked(states[kMeshState] != 0);
  Slider2->SetPosition(states[kAtomSizeState]);
  Slider3->SetPosition(states[kBondWidthState]);
  Slider1->SetPosition(states[kZoomState]);
  m_main.item("Backbone").SetChecked(states[kBackboneState] != 0);
  m_main.item("molinfo").SetChecked(states[kInformationState] != 0);
}

// The reverse of applyDisplayCheckStates, with checks stored as 0 or 1. It fills only the table in
// memory; writing the settings file is a separate step that has to come afterwards.
void ViewCommandGroup::storeDisplayCheckStates() {
  auto& states = fileio::DisplayCheckStates;
  states[kGradientState] = m_main.item("Gradient").Checked();
  states[kMultiBondsState] = m_main.item("MultiBonds").Checked();
  states[kSpaceFillState] = m_main.item("spaceFill").Checked();
  states[kMeshState] = m_main.item("meSh").Checked();
  states[kAtomSizeState] = Slider2->Position();
  states[kBondWidthState] = Slider3->Position();
  states[kZoomState] = Slider1->Position();
  states[kBackboneState] = m_main.item("Backbone").Checked();
  states[kInformationState] = m_main.item("molinfo").Checked();
}

}  // namespace mainwindow
