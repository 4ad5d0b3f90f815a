// The main window's view: its controls, the View menu, the sliders with their previews, the
// window layout and the picture's export and copy.
#include <cmath>
#include <filesystem>
#include <system_error>

#include "engines/qm/gamess/forms/gamess_input_door.h"
#include "engines/qm/gamess/gamess_input_writer.h"
#include "fileio/forms/main_molecule_doors.h"
#include "fileio/forms/process_tables.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/forms/program_settings.h"
#include "fileio/sdf_format.h"
#include "fileio/settings_file.h"
#include "mainwindow/current_file.h"
#include "mainwindow/form_main.h"
#include "mainwindow/view/view_hooks.h"
#include "mainwindow/view/view_services.h"
#include "model/debug_log.h"
#include "model/element_table.h"
#include "model/molecule_arrival.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/redraw.h"
#include "model/replacing_file.h"
#include "model/rgb.h"
#include "model/run_time_text.h"
#include "model/store_bonds.h"
#include "model/user_folder.h"
#include "ui/events.h"
#include "ui/tool_bar.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace mainwindow {
namespace {

const char* const kNumComboItems[] = {"Number",        "Mulliken Charge", "ESP Charge",
                                      "Lowdin Charge", "User Charge",     "Spin Density"};
// The flag a Z-matrix line carries beside each coordinate, as the engines' inputs write it.
const char* const kOptFlags[] = {"0", "1", "-1", "T"};

// clang-format off
// The view's own controls and the atom edit panel beside it, at the design size of the
// window; FormResize places them for the actual size.
const ui::Row kViewRows[] = {
    {ui::Kind::Panel, "Panel1", "", {0, 0, 423, 449}},
    {ui::Kind::PaintBox, "Picture1", "Panel1", {0, 0, 423, 449}},
    {ui::Kind::ListBox, "List1", "", {425, 8, 352, 330}},
    {ui::Kind::Label, "undotext", "", {425, 340, 100, 13}},
    // The picked atom's Z-matrix line: number, element, the three values with their flags, and
    // the three atoms the values refer to.
    {ui::Kind::Edit, "no", "", {427, 420, 22, 21}, "1"},
    {ui::Kind::Edit, "atomi", "", {462, 420, 22, 21}},
    {ui::Kind::Edit, "goed1", "", {486, 420, 62, 21}},
    {ui::Kind::Edit, "goed2", "", {550, 420, 62, 21}},
    {ui::Kind::Edit, "goed3", "", {614, 420, 62, 21}},
    {ui::Kind::ComboBox, "lopt1", "", {488, 440, 58, 21}, "1", kOptFlags},
    {ui::Kind::ComboBox, "lopt2", "", {552, 440, 58, 21}, "1", kOptFlags},
    {ui::Kind::ComboBox, "lopt3", "", {616, 440, 58, 21}, "1", kOptFlags},
    {ui::Kind::Edit, "ina", "", {678, 420, 30, 21}},
    {ui::Kind::Edit, "inb", "", {710, 420, 30, 21}},
    {ui::Kind::Edit, "inc", "", {742, 420, 30, 21}},
    // Hidden: the atoms of the measurement the view draws, kept as text the view layers read.
    {ui::Kind::Edit, "no_z", "", {600, 470, 22, 21}, "1", {}, ui::kHidden},
    {ui::Kind::Edit, "no_z2", "", {624, 470, 22, 21}, "1", {}, ui::kHidden},
    {ui::Kind::Edit, "no_z3", "", {648, 470, 22, 21}, "1", {}, ui::kHidden},
    {ui::Kind::Edit, "no_temp", "", {672, 470, 22, 21}, "0", {}, ui::kHidden},
    {ui::Kind::RadioButton, "RadioBS1", "", {438, 462, 50, 17}, "BS1"},
    {ui::Kind::RadioButton, "RadioBS2", "", {495, 462, 50, 17}, "BS2", {}, ui::kChecked},
    {ui::Kind::CheckBox, "Check1", "", {438, 482, 17, 17}},
    {ui::Kind::CheckBox, "Check3", "", {606, 482, 60, 17}, "Mark", {}, ui::kChecked},
    {ui::Kind::CheckBox, "Mark2Draw", "", {700, 490, 60, 17}, "", {}, ui::kHidden},
    // clang-format off
    {ui::Kind::ComboBox, "NumCombo", "", {452, 480, 110, 21}, "Number", kNumComboItems, ui::kDropDownList},
    // clang-format on
    {ui::Kind::Button, "wideButton", "", {465, 340, 30, 18}, "<-->"},
    {ui::Kind::Label, "zoomlabel", "", {464, 502, 30, 13}, "Zoom"},
    {ui::Kind::Label, "atomlabel", "", {464, 520, 30, 13}, "Atom"},
    {ui::Kind::Label, "stickLabel", "", {464, 538, 30, 13}, "Bond"},
    {ui::Kind::Edit, "zoom", "", {498, 500, 30, 18}, "1"},
    {ui::Kind::Edit, "AtomR", "", {498, 518, 30, 18}, "0.25"},
    {ui::Kind::Edit, "stickW", "", {498, 536, 30, 18}, "10"},
    {ui::Kind::Button, "testButton1", "", {508, 8, 40, 20}, "test", {}, ui::kHidden},
    {ui::Kind::Label, "Label2", "", {594, 400, 30, 13}, "Conn."},
    {ui::Kind::Image, "Image1", "", {673, 2, 100, 30}},
    {ui::Kind::Image, "Picture2", "", {656, 2, 16, 16}},
    // The expand buttons of the two texts; FormResize puts them at the texts' corners.
    {ui::Kind::Button, "text1Button", "", {0, 0, 16, 16}, "+"},
    {ui::Kind::Button, "text2Button", "", {0, 0, 16, 16}, "+"},
};
// clang-format on

// The modes that work on the AtomWork group, whose members the overlay marks.
const char* const kGroupModeItems[] = {"rotGroup",    "rotGroup2",  "movGroup", "moveAtom",
                                       "delGroup",    "ZRotGroup",  "FixFree",  "cleanGroup",
                                       "ChangeValue", "GroupCenter"};

// The first five characters of the dot-decimal text, as the slider edits show it.
std::string sliderText(double value) {
  return model::FloatToStrDot(value).substr(0, 5);
}

}  // namespace

void TFormMain::buildView() {
  ui::Build(*this, kViewRows);
  bind(viewGroup.Panel1, "Panel1");
  bind(viewGroup.Picture1, "Picture1");
  bind(editGroup.List1, "List1");
  bind(editGroup.no, "no");
  bind(editGroup.no_z, "no_z");
  bind(editGroup.no_z2, "no_z2");
  bind(editGroup.no_z3, "no_z3");
  bind(editGroup.ina, "ina");
  bind(editGroup.inb, "inb");
  bind(editGroup.inc, "inc");
  bind(editGroup.atomi, "atomi");
  bind(viewGroup.zoom, "zoom");
  bind(viewGroup.AtomR, "AtomR");
  bind(viewGroup.stickW, "stickW");
  bind(viewGroup.NumCombo, "NumCombo");
  bind(viewGroup.RadioBS1, "RadioBS1");
  bind(viewGroup.RadioBS2, "RadioBS2");
  bind(viewGroup.Check1, "Check1");
  bind(viewGroup.Check3, "Check3");
  bind(viewGroup.Mark2Draw, "Mark2Draw");
  bind(viewGroup.wideButton, "wideButton");
  bind(qmGroup.Text1, "Text1");
  // The view draws into Image2 off screen; a paint only copies it, so uncovering the window
  // needs no redraw.
  ui::OnPaint(*viewGroup.Picture1, [this] { viewGroup.Picture1->Canvas().Draw(0, 0, Image2); });
  mainView.onPaint = [this] { PaintMainView(); };
  mainView.setCursor = [this](int cursor) {
    SetCursor(cursor);
    viewGroup.Panel1->SetCursor(cursor);
  };
  // The command line's file waits for the first full redraw, when the view has its size.
  mainView.deferredOpen = [this] { fileGroup.handOffCommandLineFile(); };
  Image2.SetSize(viewGroup.Picture1->Width(), viewGroup.Picture1->Height());
  viewGroup.NumCombo->SetItemIndex(0);
  // The sliders beside their edits; FormResize keeps them at the window's right edge.
  int sliderTop = 500;
  for (ui::TrackBar* slider : {viewGroup.Slider1, viewGroup.Slider2, viewGroup.Slider3}) {
    slider->SetBounds(530, sliderTop, 150, 18);
    sliderTop += 18;
  }
  ui::OnClick(*this, "RadioBS1", [this] { viewGroup.RadioBSClick("BS1"); });
  ui::OnClick(*this, "RadioBS2", [this] { viewGroup.RadioBSClick("BS2"); });
  ui::OnClick(*this, "Check2", [this] {
    item("AllAtoms").SetChecked(qmGroup.Check2->Checked());
    // The GAMESS writer writes dummy atoms too while "All Atoms" is on.
    qm::gamess::WriteAllAtoms = qmGroup.Check2->Checked();
    RedrawMainView();
  });
  ui::OnClick(*this, "Check3", [this] {
    item("Mark").SetChecked(viewGroup.Check3->Checked());
    RedrawMainView();
  });
  ui::OnClick(*this, "Check1", [this] {
    item("Number").SetChecked(viewGroup.Check1->Checked());
    // The label choice matters only while labels are shown.
    viewGroup.NumCombo->SetEnabled(viewGroup.Check1->Checked());
    RedrawMainView();
  });
  ui::OnChange(*this, {"NumCombo"}, [this] { RedrawMainView(); });
  ui::OnClick(*this, "wideButton", [this] {
    viewGroup.wideButton->SetCaption(viewGroup.wideButton->Caption() == "<-->" ? ">-<" : "<-->");
    FormResize();
  });
  // Only a Ctrl-click: the small picture hides the developer's test button and batch field.
  ui::OnMouseDown(find<ui::Control>("Picture2"),
                  [this](ui::MouseButton, ui::TShiftState shift, int, int) {
                    if (shift & ui::ssCtrl) viewGroup.Picture2Click();
                  });
  ui::OnChange(*this, {"Slider1"}, [this] { viewGroup.Slider1Change(); });
  ui::OnChange(*this, {"Slider2"}, [this] { viewGroup.Slider2Change(); });
  ui::OnChange(*this, {"Slider3"}, [this] { viewGroup.Slider3Change(); });
  ui::OnResize(*this, [this] { FormResize(); });
  // The core asks for a redraw through the handler list; the window answers with a full one.
  m_redrawHandler = model::redrawHandlers().add([this] { RedrawMainView(); });
  view::setTheMainView(&mainView);
}

void ViewCommandGroup::addViewMenuHandlers(ui::MenuHandlers& handlers) {
  handlers["MaxWin"] = [this] {
    m_main.SetWindowState(m_main.WindowState() == ui::TWindowState::Maximized
                              ? ui::TWindowState::Normal
                              : ui::TWindowState::Maximized);
  };
  handlers["FullWindow"] = [this] { FullWindowClick(); };
  // Each colour scheme is a shipped element file copied over atoms.xjx in the program folder.
  handlers["Quorvaview"] = [this] { loadColorSet("atoms_new.xjx"); };
  handlers["Gaussview"] = [this] { loadColorSet("atoms_gview.xjx"); };
  handlers["Jmolview"] = [this] { loadColorSet("atoms_jmol.xjx"); };
  handlers["Rasmolview"] = [this] { loadColorSet("atoms_rasmol.xjx"); };
  handlers["OldQuorvalen"] = [this] { loadColorSet("atoms_old.xjx"); };
  handlers["Patent"] = [this] { PatentClick(); };
  handlers["AtomColor"] = [this] { AtomColorClick(); };
  handlers["backCol"] = [this] { pickColor(fileio::BackColor); };
  handlers["back3dcolor"] = [this] { pickColor(fileio::Back3DColor); };
  handlers["stickColor"] = [this] { pickColor(fileio::BondColor); };
  handlers["textColor"] = [this] { pickColor(fileio::TextColor); };
  handlers["vdw"] = [this] { vdwClick(); };
  handlers["N44to12"] = [] { model::bond44to21(); };
  handlers["save12mol"] = [this] {
    m_main.toggle("save12mol");
    // The mol writer reads the check through its own flag.
    fileio::SaveMolWithKekuleBonds = m_main.item("save12mol").Checked();
  };
  handlers["setDipoleOn"] = [this] { m_main.toggleAndRedraw("setDipoleOn"); };
  handlers["setDipoleScale"] = [this] {
    scaleInput("Dipole Moment Scale", m_main.mainView.state.DipoleScale);
  };
  handlers["chargeScale"] = [this] { scaleInput("Charge", m_main.mainView.state.ChargeScale); };
  for (const char* name : {"meSh", "chargeNum", "chargeGraph", "molinfo", "viewAxis", "MultiBonds",
                           "Gradient", "Backbone", "spaceFill"}) {
    handlers[name] = [this, name] { m_main.toggleAndRedraw(name); };
  }
  handlers["SliderOn"] = [this] {
    m_main.toggle("SliderOn");
    showSliders(m_main.item("SliderOn").Checked());
  };
  // The boxes' clicks keep the items in step and redraw.
  handlers["Number"] = [this] { Check1->SetChecked(!m_main.item("Number").Checked()); };
  handlers["AllAtoms"] = [this] {
    m_main.qmGroup.Check2->SetChecked(!m_main.item("AllAtoms").Checked());
  };
  handlers["Mark"] = [this] { Check3->SetChecked(!m_main.item("Mark").Checked()); };
  handlers["Keytxt"] = [this] { KeytxtClick(); };
  handlers["defaultbs"] = [this] { methodSize("defaultbs", 25, 10); };
  handlers["slimbs"] = [this] { methodSize("slimbs", 8, 4); };
  handlers["BS1"] = [this] { methodClick("BS1"); };
  handlers["BS2"] = [this] { methodClick("BS2"); };
  handlers["Wire"] = [this] { methodClick("Wire"); };
  // One slider step is 0.01 of the zoom shown.
  handlers["Zoomin"] = [this] {
    Slider1->SetPosition(Slider1->Position() + 1);
    m_main.RedrawMainView();
  };
  handlers["Zoomout"] = [this] {
    Slider1->SetPosition(Slider1->Position() - 1);
    m_main.RedrawMainView();
  };
  handlers["Perspect"] = [this] {
    m_main.toggle("Perspect");
    // 0 draws a parallel projection; at 0.3 an atom one molecule size nearer is drawn 30 %
    // larger.
    m_main.mainView.state.PerspectiveStrength = m_main.item("Perspect").Checked() ? 0.3 : 0;
    m_main.RedrawMainView();
  };
  handlers["copyClip"] = [this] {
    view::CopyViewToClipboard(m_main.Image2, Picture1->Width(), Picture1->Height());
  };
  handlers["FileExportImage"] = [this] { FileExportImageClick(); };
}

bool TFormMain::checked(const char* name) const {
  auto* menuItem = tryFind<ui::MenuItem>(name);
  return menuItem && menuItem->Checked();
}

void TFormMain::toggle(const char* name) {
  item(name).SetChecked(!item(name).Checked());
}

void TFormMain::toggleAndRedraw(const char* name) {
  toggle(name);
  RedrawMainView();
}

// The view library sees no controls: before each drawing it is handed the checks and texts
// it reads, copied into plain fields.
void TFormMain::syncViewFromControls() {
  view::DisplayFlags& f = mainView.flags;
  f.BS1 = checked("BS1");
  f.BS2 = checked("BS2");
  f.Wire = checked("Wire");
  f.spaceFill = checked("spaceFill");
  f.Check3 = viewGroup.Check3->Checked();
  f.Check1 = viewGroup.Check1->Checked();
  f.Check2 = qmGroup.Check2->Checked();
  f.Backbone = checked("Backbone");
  f.MultiBonds = checked("MultiBonds");
  f.Gradient = checked("Gradient");
  f.meSh = checked("meSh");
  f.viewAxis = checked("viewAxis");
  f.setDipoleOn = checked("setDipoleOn");
  f.molinfo = checked("molinfo");
  f.superview = checked("superview");
  f.PDBEdit = checked("PDBEdit");
  f.chargeNum = checked("chargeNum");
  f.chargeGraph = checked("chargeGraph");
  f.rotGroup2 = checked("rotGroup2");
  f.orbitalMode = false;
  for (const std::string_view name : view::kOrbitalModeItems)
    f.orbitalMode = f.orbitalMode || checked(std::string(name).c_str());
  f.groupMode = false;
  for (const char* name : kGroupModeItems) f.groupMode = f.groupMode || checked(name);
  f.Mark2Draw = viewGroup.Mark2Draw->Checked();
  f.changeDihedral = checked("changeDihed");
  f.addAtomMode = checked("addH");
  f.zmatAddMode = checked("addAtom") || checked("chNANBNC");

  view::ViewFields& v = mainView.fields;
  v.no = editGroup.no->Text();
  v.no_z = editGroup.no_z->Text();
  v.no_z2 = editGroup.no_z2->Text();
  v.no_z3 = editGroup.no_z3->Text();
  v.ina = editGroup.ina->Text();
  v.inb = editGroup.inb->Text();
  v.inc = editGroup.inc->Text();
  v.zoom = viewGroup.zoom->Text();
  v.AtomR = viewGroup.AtomR->Text();
  v.stickW = viewGroup.stickW->Text();
  v.NumCombo = viewGroup.NumCombo->Text();
  v.listHasSelection = editGroup.List1->ItemIndex() >= 0;
  v.Language = model::Language;
}

void TFormMain::syncControlsFromView() {
  // The layers repair the measurement fields they draw from.
  const view::ViewFields& v = mainView.fields;
  if (editGroup.no_z->Text() != v.no_z) editGroup.no_z->SetText(v.no_z);
  if (editGroup.no_z2->Text() != v.no_z2) editGroup.no_z2->SetText(v.no_z2);
  if (editGroup.no_z3->Text() != v.no_z3) editGroup.no_z3->SetText(v.no_z3);
}

void TFormMain::RedrawMainView() {
  // While a chain is built (the polymer builder) drawing is held off, step by step.
  if (model::SuspendUpdates == 1) return;
  // A source that replaced the molecule and asks for its picture (a builder's window, an
  // engine's result) gets the finish of an arriving molecule first, which draws it.
  if (m_finishedReplacement != model::MoleculeReplacements()) {
    finishPendingArrival();
    return;
  }
  syncViewFromControls();
  mainView.RedrawMainView();
  syncControlsFromView();
}

void TFormMain::redrawPlayedFrame() {
  m_finishedReplacement = model::MoleculeReplacements();
  RedrawMainView();
}

void TFormMain::PaintMainView() {
  viewGroup.Picture1->Canvas().Draw(0, 0, Image2);
  viewGroup.Picture1->Invalidate();
}

void ViewCommandGroup::quickPreview(bool wireWhenChecked) {
  m_main.syncViewFromControls();
  m_main.mainView.DrawQuickPreview(wireWhenChecked);
}

// A slider sends a change for every step of a drag and the same value once more when the
// drag ends: the steps draw the quick preview and the repeat the full picture.
template <typename T>
void ViewCommandGroup::sliderStep(T& latest, T& previous, T value, T reset, bool wireWhenChecked) {
  // The count only tells the first steps of a drag from the later ones; it wraps long before
  // overflow.
  if (++slidercount > 30000) slidercount = 10;
  previous = latest;
  latest = value;
  if (previous == reset) {
    slidercount = 2;
  } else if (slidercount < 2 || latest != previous) {
    quickPreview(wireWhenChecked);
  } else {
    m_main.RedrawMainView();
    latest = reset;
    slidercount = 0;
  }
}

void ViewCommandGroup::Slider1Change() {
  m_main.mainView.state.ViewZoom = view::ViewZoomOfSlider(Slider1->Position());
  zoom->SetText(sliderText(Slider1->Position() / 100.0));
  sliderStep(zoom1, zoom2, zoom->Text(), std::string("-1"), true);
}

void ViewCommandGroup::Slider2Change() {
  const double factor = static_cast<double>(Slider2->Position()) / std::max(Slider2->Max(), 1);
  m_main.mainView.state.AtomSizeFactor = factor;
  AtomR->SetText(sliderText(factor));
  sliderStep(atomrfac1, atomrfac2, factor, -1.0, false);
}

void ViewCommandGroup::Slider3Change() {
  m_main.mainView.Canvas().Pen.Width = Slider3->Position();
  stickW->SetText(std::to_string(Slider3->Position()));
  sliderStep(stickw1, stickw2, Slider3->Position(), -1, false);
}

void ViewCommandGroup::RadioBSClick(const char* method) {
  for (const char* name : {"BS1", "BS2", "Wire"})
    m_main.item(name).SetChecked(name == std::string(method));
  m_main.RedrawMainView();
}

// Checking a radio button fires its click, RadioBSClick, which redraws; the wire model has
// no button, so it redraws here.
void ViewCommandGroup::methodClick(const char* method) {
  const std::string name = method;
  for (const char* other : {"BS1", "BS2", "Wire"}) m_main.item(other).SetChecked(name == other);
  if (name == "BS1") {
    RadioBS1->SetChecked(true);
  } else if (name == "BS2") {
    RadioBS2->SetChecked(true);
  } else {
    RadioBS1->SetChecked(false);
    RadioBS2->SetChecked(false);
    m_main.RedrawMainView();
  }
}

void ViewCommandGroup::methodSize(const char* method, int atomSize, int bondWidth) {
  m_main.item("defaultbs").SetChecked(std::string(method) == "defaultbs");
  m_main.item("slimbs").SetChecked(std::string(method) == "slimbs");
  Slider2->SetPosition(atomSize);
  Slider3->SetPosition(bondWidth);
  m_main.RedrawMainView();
}

void ViewCommandGroup::showSliders(bool shown) {
  for (const char* name : {"zoom", "AtomR", "stickW", "Slider1", "Slider2", "Slider3", "Check1",
                           "Check2", "Check3", "NumCombo"})
    m_main.find<ui::Control>(name).SetVisible(shown);
}

// Full window hides the whole right-hand column, so the view takes all the window's width.
void ViewCommandGroup::FullWindowClick() {
  m_main.toggle("FullWindow");
  const bool full = m_main.item("FullWindow").Checked();
  m_main.FormResize();
  for (const char* name :
       {"zoom",   "AtomR",       "stickW",      "Slider1",  "Slider2",   "Slider3",
        "Check1", "Check2",      "Check3",      "NumCombo", "Text1",     "Text2",
        "List1",  "no",          "atomi",       "goed1",    "goed2",     "goed3",
        "ina",    "inb",         "inc",         "Button1",  "lopt1",     "lopt2",
        "lopt3",  "text1Button", "text2Button", "undotext", "wideButton"})
    m_main.find<ui::Control>(name).SetVisible(!full);
  m_main.item("SliderOn").SetChecked(!full);
}

void TFormMain::FormResize() {
  // Start-up sizes the window before it is shown; the layout waits for the show.
  if (!m_viewShown) return;
  const int w = Width(), h = Height();
  model::WriteDebugLog("FormSize " + std::to_string(w) + "," + std::to_string(h));
  // The right-hand panel is a column of fixed width at the right edge of the client area:
  // the keyword text on top, the Z-matrix list taking the height left over, and under it
  // the edit rows, the display controls and the tail text. The view takes the rest.
  constexpr int kColumn = 352, kMargin = 8;
  const int right = ClientWidth() - kMargin;
  const int x = right - kColumn;
  const auto place = [this, x](const char* name, int dx, int top) {
    find<ui::Control>(name).SetBounds(x + dx, top, find<ui::Control>(name).Width(),
                                      find<ui::Control>(name).Height());
  };
  const int panelWidth = item("FullWindow").Checked() ? w - 8 : x - 4 - viewGroup.Panel1->Left();
  const int panelHeight = h - 103;
  viewGroup.Panel1->SetBounds(viewGroup.Panel1->Left(), viewGroup.Panel1->Top(),
                              std::max(panelWidth, 0), std::max(panelHeight, 0));
  viewGroup.Picture1->SetBounds(0, 0, viewGroup.Panel1->Width(), viewGroup.Panel1->Height());
  editGroup.ToolBar1->SetTop(viewGroup.Panel1->Top() + viewGroup.Panel1->Height() + 2);
  Image2.SetSize(viewGroup.Picture1->Width(), viewGroup.Picture1->Height());
  model::WriteDebugLog("panel1_size " + std::to_string(viewGroup.Panel1->Width()) + "," +
                       std::to_string(viewGroup.Panel1->Height()));
  // The molecule's origin is drawn at the view's middle, moved by the user's pan.
  mainView.state.ViewOffsetX = viewGroup.Picture1->Width() / 2 + PanOffsetX;
  mainView.state.ViewOffsetY = viewGroup.Picture1->Height() / 2 + PanOffsetY;

  // The texts widen to the left with the <--> button.
  const bool narrow = viewGroup.wideButton->Caption() == "<-->";
  const int textWidth = narrow ? kColumn : 509;
  ui::Control& text1Button = find<ui::Control>("text1Button");
  ui::Control& text2Button = find<ui::Control>("text2Button");
  // "*" on the small button means the keyword text is spread to 250 pixels; "o" keeps 106.
  qmGroup.Text1->SetBounds(right - textWidth, 4, textWidth,
                           text1Button.Caption() == "*" ? 250 : 106);
  text1Button.SetBounds(right - 16, 4 + 106 - 16, text1Button.Width(), text1Button.Height());
  if (text1Button.Caption() == "*")
    text1Button.SetTop(qmGroup.Text1->Top() + qmGroup.Text1->Height() - 16);

  // Under the keyword text: undo, the width button and the logo.
  const int tools = 4 + 106 + 4;
  find<ui::Control>("undotext").SetWidth(36);
  place("undotext", 0, tools + 2);
  place("wideButton", 40, tools);
  place("testButton1", 80, tools);
  place("Image1", kColumn - 100, tools);
  place("Picture2", kColumn - 117, tools);
  fileGroup.inputdat->SetLeft(x + kColumn - 140);
  fileGroup.inputdat->SetTop(tools);

  // The rows under the list, from the bottom of the window up; the tail text keeps at least
  // a few lines.
  const int bottom = h - 61;
  const int tail = std::max(bottom - 84, tools + 36 + 120 + 48 + 146);
  // The block from the atom row down to the last slider row is 146 pixels high and sits on
  // the tail text; the list above keeps at least 116 pixels, with the combo row 48 above the
  // block.
  const int top = tail - 146;
  editGroup.List1->SetBounds(x, tools + 36, kColumn, std::max(top - 48 - 4 - (tools + 36), 0));
  editGroup.no->SetTop(top);
  place("AtomCombo", 2, top - 48);
  place("Combo1", 87, top - 48);
  editGroup.ChangeElm->SetBounds(x + 171, top - 49, 40, 23);
  place("Label2", 169, top - 19);
  editGroup.Connect->SetBounds(x + 200, top - 22, 30, 18);
  const struct {
    const char* name;
    int dx;
  } kEditRow[] = {{"no", 2},      {"atomi", 37}, {"goed1", 61}, {"goed2", 125},
                  {"goed3", 189}, {"ina", 253},  {"inb", 285},  {"inc", 317}};
  // The flag boxes sit under their values, the measurement atoms beside the model buttons.
  for (const auto& edit : kEditRow) place(edit.name, edit.dx, top);
  // Wide enough for a PDB residue or atom name, which they show in PDB mode.
  place("lopt1", 63, top + 22);
  place("lopt2", 127, top + 22);
  place("lopt3", 191, top + 22);
  place("no_temp", 251, top + 22);
  place("no_z", 175, top + 46);
  place("no_z2", 199, top + 46);
  place("no_z3", 223, top + 46);
  crystalGroup.Button1->SetBounds(x, top + 24, crystalGroup.Button1->Width(),
                                  crystalGroup.Button1->Height());
  toolGroup.debug->SetBounds(toolGroup.debug->Left(), top - 68, toolGroup.debug->Width(), 130);
  place("RadioBS1", 13, top + 46);
  place("RadioBS2", 70, top + 46);
  place("Check1", 13, top + 66);
  place("NumCombo", 33, top + 64);
  place("Check3", 181, top + 66);
  qmGroup.Check2->SetBounds(x + 250, top + 66, 90, 17);
  place("Mark2Draw", 181, top + 46);
  for (ui::Edit* edit : {viewGroup.zoom, viewGroup.AtomR, viewGroup.stickW}) edit->SetHeight(18);
  const char* const kSliderRows[][3] = {{"zoomlabel", "zoom", "Slider1"},
                                        {"atomlabel", "AtomR", "Slider2"},
                                        {"stickLabel", "stickW", "Slider3"}};
  for (int row = 0; row < 3; ++row) {
    const int y = top + 88 + 18 * row;
    // The labels end before their edits.
    place(kSliderRows[row][0], 39, y + 2);
    place(kSliderRows[row][1], 73, y);
    place(kSliderRows[row][2], 105, y);
  }
  qmGroup.Text2->SetBounds(right - textWidth, text2Button.Caption() == "*" ? top - 48 : tail,
                           textWidth, 0);
  qmGroup.Text2->SetHeight(std::max(bottom - qmGroup.Text2->Top(), 0));
  text2Button.SetBounds(right - 16, qmGroup.Text2->Top() + qmGroup.Text2->Height() - 18,
                        text2Button.Width(), text2Button.Height());

  // The batch field holds "inputEND" once the command-line file is open; an orbital file
  // waiting there is drawn by its own import instead.
  const std::string pending = fileGroup.inputdat->Text();
  if (pending.empty()) {
    RedrawMainView();
  } else {
    const std::string ext = model::LowerCase(model::GetExtension(pending));
    if (ext.rfind("mgf", 0) != 0 && ext.rfind("cube", 0) != 0) {
      model::WriteDebugLog("inputdat " + pending);
      RedrawMainView();
    }
  }
}

}  // namespace mainwindow
