#include "engines/qm/mopac/forms/form_mopac_setup.h"

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "fileio/central_io.h"
#include "fileio/forms/shown_file_io.h"
#include "fileio/molecule_data.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/redraw.h"
#include "model/run_time_text.h"
#include "model/store_symbols.h"
#include "model/undo_redo.h"
#include "model/user_folder.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/fields.h"
#include "ui/rows.h"
#include "ui/table_fields.h"
#include "ui/ui.h"

namespace qm::mopac {

int RunMopacWithJM = 0;

namespace {

using ui::Kind;

const ui::Row kRows[] = {
    {Kind::Label, "Label1", "", {8, 10, 70, 16}, "Hamiltonian"},
    {Kind::ComboBox, "hamiltoBox", "", {80, 8, 80, 21}, "", kHamiltoItems},
    {Kind::Label, "Label2", "", {170, 10, 50, 16}, "Method"},
    {Kind::ComboBox, "methodBox", "", {220, 8, 80, 21}, "", kMethodItems},
    {Kind::Label, "Label3", "", {310, 10, 30, 16}, "MM"},
    // MM takes one of its two keywords or none; nothing typed.
    {Kind::ComboBox, "mmBox", "", {340, 8, 70, 21}, "", kMmItems, ui::kDropDownList},
    {Kind::Label, "Label4", "", {8, 40, 50, 16}, "Charge"},
    {Kind::ComboBox, "chargeBox", "", {80, 38, 50, 21}, "", kChargeItems},
    {Kind::Label, "Label5", "", {140, 40, 40, 16}, "Mult."},
    {Kind::ComboBox, "Multiplicity", "", {180, 38, 90, 21}, "", kMultiplicityItems},
    {Kind::Label, "Label6", "", {280, 40, 50, 16}, "GNORM"},
    {Kind::ComboBox, "Gnorm", "", {330, 38, 60, 21}, "", kGnormItems},
    {Kind::Label, "Label7", "", {8, 70, 50, 16}, "LARGE"},
    {Kind::ComboBox, "Large", "", {80, 68, 50, 21}, "", kLargeItems},
    {Kind::Label, "Label8", "", {140, 70, 50, 16}, "GRAPH"},
    {Kind::ComboBox, "GRAPH", "", {190, 68, 80, 21}, "", kGraphItems},
    {Kind::Label, "Label9", "", {280, 70, 60, 16}, "EXTERNAL"},
    {Kind::ComboBox, "EXT", "", {340, 68, 80, 21}, "", kExtItems},
    {Kind::Label, "Label10", "", {8, 100, 40, 16}, "STEP"},
    // STEP and POINT are a one-variable scan's; STEP1/2 and POINT1/2 below a two-variable grid's.
    {Kind::ComboBox, "STEP", "", {50, 98, 60, 21}, "", kStepItems},
    {Kind::Label, "Label11", "", {120, 100, 40, 16}, "POINT"},
    {Kind::ComboBox, "POINT", "", {160, 98, 50, 21}, "", kPointItems},
    {Kind::Label, "Label12", "", {220, 100, 20, 16}, "T"},
    {Kind::ComboBox, "TIME", "", {240, 98, 70, 21}, "", kTimeItems},
    {Kind::Label, "Label13", "", {320, 100, 40, 16}, "OPEN"},
    // OPEN(n,m): the electrons first, then the orbitals they occupy.
    {Kind::ComboBox, "OPEN1", "", {360, 98, 40, 21}, "", kOpenItems},
    {Kind::ComboBox, "OPEN2", "", {404, 98, 40, 21}, "", kOpenItems},
    {Kind::Label, "Label14", "", {8, 130, 40, 16}, "STEP1"},
    {Kind::ComboBox, "STEP1", "", {50, 128, 60, 21}, "", kStepItems},
    {Kind::Label, "Label15", "", {115, 130, 15, 16}, "2"},
    {Kind::ComboBox, "STEP2", "", {130, 128, 60, 21}, "", kStepItems},
    {Kind::Label, "Label16", "", {200, 130, 45, 16}, "POINT1"},
    {Kind::ComboBox, "POINT1", "", {245, 128, 50, 21}, "", kPoint12Items},
    {Kind::Label, "Label17", "", {300, 130, 15, 16}, "2"},
    {Kind::ComboBox, "POINT2", "", {315, 128, 50, 21}, "", kPoint12Items},
    {Kind::CheckBox, "precise", "", {8, 160, 82, 17}, "PRECISE"},
    {Kind::CheckBox, "nointer", "", {92, 160, 82, 17}, "NOINTER"},
    {Kind::CheckBox, "XYZ", "", {176, 160, 82, 17}, "XYZ"},
    {Kind::CheckBox, "VECTORS", "", {260, 160, 82, 17}, "VECTORS"},
    {Kind::CheckBox, "ALLVECS", "", {344, 160, 82, 17}, "ALLVECS"},
    {Kind::CheckBox, "BONDS", "", {8, 182, 82, 17}, "BONDS"},
    {Kind::CheckBox, "ENPART", "", {92, 182, 82, 17}, "ENPART"},
    {Kind::CheckBox, "ESP", "", {176, 182, 82, 17}, "ESP"},
    {Kind::CheckBox, "POLAR", "", {260, 182, 82, 17}, "POLAR"},
    {Kind::CheckBox, "SYMMETRY", "", {344, 182, 82, 17}, "SYMMETRY"},
    {Kind::CheckBox, "OLDFPC", "", {8, 204, 82, 17}, "OLDFPC"},
    {Kind::CheckBox, "GEOOK", "", {92, 204, 82, 17}, "GEO-OK"},
    {Kind::CheckBox, "EXCITED", "", {176, 204, 82, 17}, "EXCITED"},
    {Kind::CheckBox, "UHF", "", {260, 204, 82, 17}, "UHF"},
    {Kind::CheckBox, "AUX", "", {344, 204, 82, 17}, "AUX"},
    {Kind::CheckBox, "MOZYME", "", {8, 226, 82, 17}, "MOZYME"},
    {Kind::Label, "Label18", "", {8, 252, 50, 16}, "Others"},
    {Kind::Edit, "others", "", {60, 250, 360, 21}},
    {Kind::Label, "Label19", "", {8, 280, 60, 16}, "Comment"},
    // The "*" comment lines are shown, not edited; they are written back as they were read.
    {Kind::Memo, "comment", "", {70, 278, 350, 40}, "", {}, ui::kReadOnly},
    // The two title lines are shown, not edited; a keyword line too long for one line takes the
    // first of them.
    {Kind::Label, "Line2", "", {8, 326, 410, 16}},
    {Kind::Label, "Line3", "", {8, 346, 410, 16}},
    {Kind::Button, "setup", "", {8, 372, 60, 25}, "Set"},
    {Kind::Button, "quit", "", {75, 372, 60, 25}, "Cancel"},
    {Kind::Label, "Label20", "", {160, 378, 100, 16}, "Default Keywords"},
    {Kind::Button, "Save", "", {262, 372, 50, 25}, "Save"},
    {Kind::Button, "Load", "", {316, 372, 50, 25}, "Load"},
    {Kind::Button, "Reset", "", {370, 372, 50, 25}, "Reset"},
};

std::span<const ui::Field<MopacSetup>> fields() {
  static const std::vector<ui::Field<MopacSetup>> list = ui::tableFields<MopacSetup>(SetupFields());
  return list;
}

// The headless code's warnings (keywords past the 30th) go to a message box.
void warn(const std::string& text) {
  ui::ShowMessage(text);
}

}  // namespace

TFormMopacSetup::TFormMopacSetup() : ui::Form("FormMopacSetup", "MOPAC Setup") {
  SetClientSize(450, 405);
  SetBorderStyle(ui::TBorderStyle::Dialog);
  ui::Build(*this, kRows);
  QV_BIND(comment);
  QV_BIND(others);
  QV_BIND(Line2);
  QV_BIND(Line3);
  ui::OnClick(*this, "setup", [this] { setupClick(); });
  ui::OnClick(*this, "quit", [this] { Close(); });
  ui::OnClick(*this, "Save", [this] { SaveClick(); });
  ui::OnClick(*this, "Load", [this] { LoadClick(); });
  ui::OnClick(*this, "Reset", [this] { ResetClick(); });
}

MopacSetup TFormMopacSetup::values() const {
  MopacSetup d;
  ui::Fields<MopacSetup>(*this, fields()).store(d);
  return d;
}

void TFormMopacSetup::showValues(const MopacSetup& d) {
  ui::Fields<MopacSetup>(*this, fields()).show(d);
}

void TFormMopacSetup::ParseMopacKeywords(const std::string& head, const std::string& text) {
  MopacSetup d = values();
  qm::mopac::ParseMopacKeywords(head, text, d, warn);
  showValues(d);
}

std::string TFormMopacSetup::setup_C() const {
  return qm::mopac::setup_C(values(), warn);
}

void TFormMopacSetup::setupClick() {
  // MOPAC would stop at once on the keywords; the dialog stays open to mend them.
  if (const std::string conflict = GeometryOptionConflict(values()); !conflict.empty()) {
    ui::ShowMessage(conflict);
    return;
  }
  const std::string headBefore = KeywordText;
  // The arrow is two extra atoms at the end of the model; they must not be written.
  model::RemoveDipoleArrow();
  // Kept first, so "undo" brings back the keywords the user had.
  undotextStack();
  KeywordText = setup_C();
  if (const std::string ext = fileio::ExtensionToTake("mopac-input", inputPath); !ext.empty()) {
    // The run looks for the file of that name: it must hold this molecule and head.
    const bool saved = fileio::SaveEngineInputForSet(inputPath, ext, writtenInput);
    model::Redraw();
    // A refused or failed write ("Failed to Save" shown) keeps the dialog open with the
    // user's values and leaves the keyword text as it was, so that no run starts from it.
    if (!saved) {
      KeywordText = headBefore;
      return;
    }
  } else if (KeywordText != headBefore) {
    // With no file to write, only a changed head marks the molecule as changed.
    model::Store().MoleculeChanged = 1;
  }
  SetModalResult(ui::mrOk);
}

void TFormMopacSetup::SaveClick() {
  // The default keywords live in initdat.xjx in the program folder; a failed write says so.
  if (const auto failure = model::WriteInitDat(setup_C(), model::UserFolder()))
    ui::ShowMessage(*failure);
}

void TFormMopacSetup::LoadClick() {
  // The file holds the two keyword lines; the molecule's title makes the third line of a MOPAC
  // head. "-" keeps the comment shown.
  std::string stored = model::ReadInitDatHeader(model::UserFolder());
  ParseMopacKeywords(stored + model::Store().MolTitle, "-");
}

// The built-in keywords fill the boxes; the stored defaults file is left as it is.
void TFormMopacSetup::ResetClick() {
  ParseMopacKeywords(DefaultMopacHead(), "-");
}

void ShowMopacSetup(TFormMopacSetup& dialog, const std::string& path) {
  dialog.inputPath = path;
  dialog.writtenInput.clear();
  // The model's own head when it is a MOPAC one, else the default fitted to this molecule.
  const MopacHead h =
      prepareMopacSetup(KeywordText, fileio::moleculeFromStore(), model::UserFolder());
  // An untitled molecule takes the title its MOPAC head is given.
  if (!h.title.empty()) model::Store().MolTitle = h.title;
  dialog.ParseMopacKeywords(h.head, h.comment);
  (void)dialog.ShowModal();
}

}  // namespace qm::mopac
