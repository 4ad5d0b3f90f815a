#include "analysis/fmo/forms/form_fmoutil.h"

#include <deque>
#include <filesystem>

#include "fileio/central_io.h"
#include "fileio/forms/main_molecule_doors.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/molecule_data.h"
#include "fileio/pdb_format.h"
#include "model/debug_log.h"
#include "model/hooks.h"
#include "model/line_ends.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/process_routines.h"
#include "model/run_time_text.h"
#include "model/store_residues.h"
#include "platform/batch_name.h"
#include "platform/process.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/list_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"
#include "ui/working_folder.h"

namespace fmo {

namespace {

namespace fs = std::filesystem;
using ui::Kind;
using Items = std::vector<const char*>;

// A choice box whose item index is the answer; A, B and C are the three columns' left edges.
struct ComboSpec {
  const char* name;
  const char* label;
  Items items;
  int index;
  int FmoChoices::*member;
  int x, y;
};

const Items kYesNo = {"yes", "no"};
const Items kNoYes = {"no", "yes"};
const Items kWfunc = {"RHF", "DFT", "MP2", "CC", "MCSCF"};
const Items kBasis = {"STO-3G", "3-21G", "6-31G", "6-31G*", "6-311G*"};
const Items kGamessOriginal = {"GAMESS", "Original"};

constexpr int A = 8, B = 248, C = 568;

const std::vector<ComboSpec>& comboSpecs() {
  static const std::vector<ComboSpec> specs = {
      {"Nterm", "Protonate N-terminus", kYesNo, 0, &FmoChoices::Nterm, A, 8},
      {"Cterm", "Protonate C-terminus", kNoYes, 0, &FmoChoices::Cterm, A, 32},
      {"AspGlu", "Protonate ASP and GLU", {"no", "yes", "select"}, 0, &FmoChoices::AspGlu, A, 56},
      {"His", "Protonate HIS", {"yes", "no(D1)", "no(E2)", "select"}, 0, &FmoChoices::His, A, 80},
      {"runtyp",
       "runtyp",
       {"energy", "gradient", "geometry optimization"},
       0,
       &FmoChoices::runtyp,
       B,
       80},
      {"optMethod",
       "method",
       {"conjugate gradient", "simple Hessian update", "GMS standard"},
       0,
       &FmoChoices::optMethod,
       B,
       104},
      {"layers", "nlayer", {"1", "2", "3", "4", "5"}, 0, &FmoChoices::layers, B, 128},
      {"sto3g", "STO-3G for 2nd row", kGamessOriginal, 1, &FmoChoices::sto3g, C, 8},
      {"g631", "6-31G for Si", kGamessOriginal, 0, &FmoChoices::g631, C, 32},
      {"coo", "diffuse function on COO-", kYesNo, 0, &FmoChoices::coo, C, 56},
      {"n_body", "n-body", {"2", "3"}, 0, &FmoChoices::n_body, C, 80},
      {"pieda", "PIEDA", kYesNo, 1, &FmoChoices::pieda, C, 104},
      {"mulliken", "print Mulliken", kYesNo, 0, &FmoChoices::mulliken, C, 128},
      {"cubefile", "cube file", {"no", "standard", "sparse"}, 0, &FmoChoices::cubefile, C, 152},
      {"PCM", "PCM", kYesNo, 0, &FmoChoices::PCM, C, 200},
      {"PCMset", "use Default", kYesNo, 0, &FmoChoices::PCMset, C, 224},
      {"PCMtype", "PCMtype", {"C-PCM", "IEF-PCM"}, 0, &FmoChoices::PCMtype, C, 248},
      {"FMOPCM",
       "FMO/PCM",
       {"PCM[1]", "PCM[1(3)]", "PCM[2]", "PCM[1(3)]", "PCM[3]"},
       1,
       &FmoChoices::FMOPCM,
       C,
       272},
      {"ICOMP", "ICOMP", {"0", "1", "2"}, 2, &FmoChoices::ICOMP, C, 296},
      {"cavit", "cavitation", kYesNo, 0, &FmoChoices::cavit, C, 320},
      {"dispers", "dispersion", kYesNo, 0, &FmoChoices::dispers, C, 344},
      {"tessera", "tessera", {"low", "medium", "high"}, 0, &FmoChoices::tessera, C, 392},
      {"PCMappr", "PCM approximation", kYesNo, 0, &FmoChoices::PCMappr, C, 416},
      {"atomicr", "atomic radii", {"SUAHF", "vdW"}, 0, &FmoChoices::atomicr, C, 440},
      {"fragsiz",
       "fragment size",
       {"1res-per-frg", "2res-per-frg"},
       1,
       &FmoChoices::fragsiz,
       C,
       464},
      {"SScomb", "S-S", kYesNo, 0, &FmoChoices::SScomb, C, 488},
      {"GLYcomb", "GLY", kYesNo, 0, &FmoChoices::GLYcomb, C, 512},
  };
  return specs;
}

// Text combo boxes: their item text is the answer.
struct TextComboSpec {
  const char* name;
  const char* label;
  Items items;
  const char* text;
  std::string FmoChoices::*member;
  int x, y;
};
const std::vector<TextComboSpec>& textComboSpecs() {
  static const std::vector<TextComboSpec> specs = {
      {"nodes",
       "nodes",
       {"1", "2", "4", "8", "16", "32", "64", "128"},
       "1",
       &FmoChoices::nodes,
       B,
       8},
      {"cores", "cores", {"1", "2", "4", "8", "16", "32"}, "1", &FmoChoices::cores, B, 32},
      {"memory",
       "MB",
       {"128", "256", "512", "1024", "2048", "4096"},
       "1024",
       &FmoChoices::memory,
       B,
       56},
      {"MCSCFmult",
       "multipicity",
       {"1", "2", "3", "4", "5", "6", "7", "8"},
       "1",
       &FmoChoices::MCSCFmult,
       B,
       320},
  };
  return specs;
}

// Built once: the names and labels live as long as the program.
const std::vector<ui::Row>& rows() {
  static std::deque<std::string> names;
  static std::vector<ui::Row> r;
  if (!r.empty()) return r;
  auto name = [](const std::string& n) { return names.emplace_back(n).c_str(); };
  auto labelled = [&](Kind kind, const char* control, const char* label, int x, int y,
                      std::span<const char* const> items, unsigned options, int width) {
    // The first column's labels ("Protonate ASP and GLU") are the longest.
    const int labelWidth = x == A ? 128 : 120;
    r.push_back(
        {Kind::Label, name(std::string("L_") + control), "", {x, y + 3, labelWidth, 14}, label});
    r.push_back({kind, control, "", {x + labelWidth + 4, y, width, 21}, "", items, options});
  };
  for (const ComboSpec& s : comboSpecs())
    labelled(Kind::ComboBox, s.name, s.label, s.x, s.y, s.items, ui::kDropDownList,
             s.x == A ? 104 : 100);
  for (const TextComboSpec& s : textComboSpecs())
    labelled(Kind::ComboBox, s.name, s.label, s.x, s.y, s.items, ui::kDropDownList, 100);
  r.push_back({Kind::Label, "L_layer1", "", {B, 155, 120, 14}, "layer1 type/basis"});
  for (int k = 1; k <= 5; ++k) {
    // Layer 1 has a line of its own; layers 2 to 5 sit 14 lower, under the fragment heading.
    const int y = 152 + (k - 1) * 24 + (k > 1 ? 14 : 0);
    if (k == 2)
      r.push_back(
          {Kind::Label, "L_frag1", "", {B + 40, 152 + 20, 120, 14}, "fragment Nos. type/basis"});
    if (k > 1) {
      r.push_back({Kind::Label,
                   name("L_layer" + std::to_string(k)),
                   "",
                   {B, y + 3, 12, 14},
                   name(std::to_string(k))});
      r.push_back({Kind::Edit, name("layer" + std::to_string(k)), "", {B + 14, y, 96, 21}});
    }
    r.push_back({Kind::ComboBox,
                 name("wfunc" + std::to_string(k)),
                 "",
                 {B + 124, y, 64, 21},
                 "",
                 kWfunc,
                 ui::kDropDownList});
    r.push_back({Kind::ComboBox,
                 name("basis" + std::to_string(k)),
                 "",
                 {B + 192, y, 76, 21},
                 "",
                 kBasis,
                 ui::kDropDownList});
  }
  r.push_back(
      {Kind::Label, "L_frag2", "", {B + 150, 152 + 20, 120, 14}, "fragment Nos. type/basis"});
  r.push_back({Kind::Label, "L_MCSCFfrag", "", {B, 299, 120, 14}, "MCSCF fragment No."});
  r.push_back({Kind::Edit, "MCSCFfrag", "", {B + 124, 296, 100, 21}, "1"});
  r.push_back(
      {Kind::Label, "L_MCSCFnos", "", {B, 347, 220, 14}, "core orbs.,active orbs.,active elecs."});
  r.push_back({Kind::Edit, "MCSCFnos", "", {B + 124, 362, 100, 21}, "1 1 1"});
  r.push_back({Kind::Label, "L_grid", "", {C, 179, 120, 14}, "grid spacing"});
  r.push_back({Kind::Edit, "grid", "", {C + 124, 176, 100, 21}, "0.1"});
  r.push_back({Kind::Label, "L_repulsion", "", {C, 371, 120, 14}, "repulsion"});
  r.push_back({Kind::Label, "L_xyz", "", {C, 543, 60, 14}, "xyz"});
  r.push_back({Kind::Edit, "xyz", "", {C + 40, 540, 140, 21}});
  r.push_back({Kind::Button, "xyzbrowse", "", {C + 184, 539, 44, 23}, "select"});
  r.push_back({Kind::ListBox, "AspBox", "", {A, 110, 100, 120}});
  r.push_back({Kind::ListBox, "GluBox", "", {A + 110, 110, 100, 120}});
  r.push_back({Kind::ListBox, "hisD1", "", {A, 240, 100, 120}});
  r.push_back({Kind::ListBox, "hisE2", "", {A + 110, 240, 100, 120}});
  r.push_back({Kind::Label, "L_Hadd", "", {A, 372, 200, 14}, "Add H atoms to PDB data"});
  r.push_back({Kind::Button, "Hadd", "", {A, 390, 75, 25}, "Hadd"});
  r.push_back({Kind::Label, "L_Gen", "", {B, 400, 240, 14}, "Generate FMO input data for GAMESS"});
  r.push_back({Kind::Button, "Gen", "", {B, 418, 75, 25}, "Gen"});
  r.push_back({Kind::Button, "Quit", "", {C + 150, 574, 75, 25}, "Quit"});
  return r;
}

// Their choices are long phrases, so their lists open wider than the boxes.
const char* const kDropShown[] = {"runtyp", "optMethod"};

}  // namespace

TFormFMOUtil::TFormFMOUtil() : ui::Form("FormFMOUtil", "FMOutil") {
  ui::Build(*this, rows());
  for (const ComboSpec& s : comboSpecs()) {
    auto* box = &find<ui::ComboBox>(s.name);
    box->SetItemIndex(s.index);
    m_combos[s.name] = box;
  }
  // The answer is the item text, so the default is found by its text.
  for (const TextComboSpec& s : textComboSpecs()) {
    auto* box = &find<ui::ComboBox>(s.name);
    for (int i = 0; i < box->Items().Count(); ++i)
      if (box->Items()[i] == s.text) box->SetItemIndex(i);
    m_combos[s.name] = box;
  }
  for (int k = 1; k <= 5; ++k) {
    for (const char* kind : {"wfunc", "basis"}) {
      auto* box = &find<ui::ComboBox>(kind + std::to_string(k));
      // Layer k starts at the k-th method and basis, so each outer layer defaults one level higher.
      box->SetItemIndex(k - 1);
      m_combos[kind + std::to_string(k)] = box;
    }
    if (k > 1) m_layers.push_back(&find<ui::Edit>("layer" + std::to_string(k)));
  }
  for (const char* name : kDropShown)
    m_combos[name]->SetDropDownWidth(m_combos[name]->Width() * 5 / 2);
  for (int k = 1; k <= 5; ++k)
    // Names like "6-311G*" outrun the narrow basis boxes, so their lists open half as wide again.
    m_combos["basis" + std::to_string(k)]->SetDropDownWidth(m_combos["basis3"]->Width() * 3 / 2);
  QV_BIND(AspBox);
  QV_BIND(GluBox);
  QV_BIND(hisD1);
  QV_BIND(hisE2);
  QV_BIND(xyz);
  // Each list picks any number of residues.
  for (ui::ListBox* box : {AspBox, GluBox, hisD1, hisE2}) box->SetMultiSelect(true);
  SetClientSize(808, 606);
  ui::OnClick(*this, "Quit", [this] { Close(); });
  ui::OnClick(*this, "Gen", [this] { GenClick(); });
  ui::OnClick(*this, "Hadd", [this] { AddhClick(); });
  ui::OnClick(*this, "hisD1", [this] { hisD1Click(); });
  ui::OnClick(*this, "xyzbrowse", [this] { xyzbrowseClick(); });
  ui::OnChange(*this, {"AspGlu"}, [this] { AspGluChange(); });
  ui::OnChange(*this, {"His"}, [this] { HisChange(); });
  // Which controls apply depends on these choices together, so each change works out the whole
  // set again.
  ui::OnChange(*this,
               {"runtyp", "layers", "wfunc1", "wfunc2", "wfunc3", "wfunc4", "wfunc5", "basis1",
                "basis2", "basis3", "basis4", "basis5", "n_body", "optMethod", "cubefile", "PCM",
                "pieda", "PCMset", "fragsiz"},
               [this] { layersChange(); });
  ui::OnShow(*this, [this] { FormShow(); });
  // Every PDB read counts the molecule's elements, read in place: a copy of the molecule would
  // cost as much memory again as the store holds.
  m_pdbCheck = model::pdbCheckHandlers().add([this] {
    const model::MoleculeStore& s = model::Store();
    Counts = cntatm(model::moleculeAtomCount(), [&s](int i) { return s.AtomElement[i]; });
  });
  // A PDB file read while the window shows refreshes its lists.
  m_afterRead = fileio::afterReadHandlers().add([this](const std::string& path) {
    if (!Visible() || !fileio::HasFormatExtension("pdb", path)) return;
    // Closed and shown again, so FormShow refills the residue lists from the new file.
    Close();
    Show();
  });
  // The controls shown match the defaults before the first show.
  layersChange();
}

TFormFMOUtil::~TFormFMOUtil() {
  model::pdbCheckHandlers().remove(m_pdbCheck);
  fileio::afterReadHandlers().remove(m_afterRead);
}

ui::Control* TFormFMOUtil::control(const std::string& name) const {
  return tryFind<ui::Control>(name);
}

FmoChoices TFormFMOUtil::choices() const {
  FmoChoices c;
  for (const ComboSpec& s : comboSpecs()) c.*s.member = m_combos.at(s.name)->ItemIndex();
  for (const TextComboSpec& s : textComboSpecs()) c.*s.member = m_combos.at(s.name)->Text();
  for (int k = 1; k <= 5; ++k) {
    c.wfunc[k] = m_combos.at("wfunc" + std::to_string(k))->ItemIndex();
    c.basis[k] = m_combos.at("basis" + std::to_string(k))->ItemIndex();
    if (k > 1) c.layer[k] = m_layers[k - 2]->Text();
  }
  c.MCSCFfrag = control("MCSCFfrag")->Text();
  c.MCSCFnos = control("MCSCFnos")->Text();
  c.grid = control("grid")->Text();
  c.xyz = xyz->Text();
  return c;
}

// Each control's label is named "L_" + its name; the two show and hide together.
void TFormFMOUtil::show(const std::string& name, bool on) {
  if (ui::Control* c = control(name)) c->SetVisible(on);
  if (ui::Control* label = control("L_" + name)) label->SetVisible(on);
}

void TFormFMOUtil::layersChange() {
  const model::MoleculeStore& s = model::Store();
  const FmoShown v = Visibility(
      choices(), {s.AtomCount, Counts.n2atom, Counts.nsiatm, s.CysResCount, s.GlyResCount});
  show("optMethod", v.optMethod);
  for (int k = 2; k <= 5; ++k)
    for (const char* kind : {"layer", "wfunc", "basis"}) show(kind + std::to_string(k), v.layer[k]);
  if (ui::Control* l = control("L_frag1")) l->SetVisible(v.fragLabel1);
  if (ui::Control* l = control("L_frag2")) l->SetVisible(v.fragLabel2);
  for (const char* name : {"MCSCFfrag", "MCSCFmult", "MCSCFnos"}) show(name, v.mcscf);
  const std::pair<const char*, bool> shown[] = {
      {"sto3g", v.sto3g},          {"g631", v.g631},          {"coo", v.coo},
      {"n_body", v.n_body},        {"pieda", v.pieda},        {"mulliken", v.mulliken},
      {"cubefile", v.cubefile},    {"grid", v.grid},          {"PCM", v.PCM},
      {"PCMset", v.PCMset},        {"PCMtype", v.PCMdetails}, {"FMOPCM", v.PCMdetails},
      {"ICOMP", v.PCMdetails},     {"cavit", v.PCMdetails},   {"dispers", v.PCMdetails},
      {"repulsion", v.PCMdetails}, {"tessera", v.PCMdetails}, {"PCMappr", v.PCMdetails},
      {"atomicr", v.PCMdetails},   {"SScomb", v.SScomb},      {"GLYcomb", v.GLYcomb}};
  for (const auto& [name, on] : shown) show(name, on);
}

void TFormFMOUtil::AspGluChange() {
  // The lists count only for "select"; "yes" and "no" apply to every residue.
  const bool select = m_combos["AspGlu"]->Text() == "select";
  AspBox->SetEnabled(select);
  GluBox->SetEnabled(select);
}

void TFormFMOUtil::HisChange() {
  const bool select = m_combos["His"]->Text() == "select";
  hisD1->SetEnabled(select);
  hisE2->SetEnabled(select);
}

void TFormFMOUtil::FillResidueLists() {
  // An example of the fragment-number syntax (numbers and ranges) for the user to replace.
  m_layers[0]->SetText("2 3 - 5 8 10");
  for (std::size_t k = 1; k < m_layers.size(); ++k) m_layers[k]->SetText("");
  const model::MoleculeStore& s = model::Store();
  const struct {
    ui::ListBox* box;
    const model::FixedArray<int, 0, 2000>& list;
    int count;
    const char* tag;
  } lists[] = {{AspBox, s.AspResList, s.AspResCount, ":asp"},
               {GluBox, s.GluResList, s.GluResCount, ":glu"},
               {hisD1, s.HisResList, s.HisResCount, ":D1 "}};
  for (const auto& l : lists) {
    l.box->Clear();
    for (int k = 1; k <= l.count; ++k)
      l.box->Items().Add(std::to_string(k) + l.tag + std::to_string(l.list[k]));
    // All start selected; the user takes out the exceptions.
    for (int k = 0; k < l.count; ++k) l.box->SetSelected(k, true);
  }
  // E2 offers only the HIS residues left out of D1, so it waits for a choice there.
  hisE2->Clear();
  HisE2Count = 0;
}

void TFormFMOUtil::hisD1Click() {
  hisE2->Clear();
  HisE2Count = 0;
  const model::MoleculeStore& s = model::Store();
  for (int k = 1; k <= s.HisResCount; ++k) {
    // A HIS protonated at D1 cannot be at E2 as well; E2's numbers count its own lines from 1.
    if (hisD1->Selected(k - 1)) continue;
    ++HisE2Count;
    hisE2->Items().Add(std::to_string(HisE2Count) + ":E2 " + std::to_string(s.HisResList[k]));
  }
}

void TFormFMOUtil::FormShow() {
  AspGluChange();
  HisChange();
  layersChange();
  FillResidueLists();
}

std::string TFormFMOUtil::currentFile() const {
  return host.currentFile ? host.currentFile() : std::string();
}

std::string TFormFMOUtil::currentFolder() const {
  return model::ExcludeTrailingPathDelimiter(model::ExtractFilePath(currentFile()));
}

bool TFormFMOUtil::structureFolder(std::string& folder, std::string& base, std::string& ext) const {
  std::string name;
  model::SplitDirName(currentFile(), folder, name);
  model::SplitBaseExt(name, base, ext);
  // Its batch is made here once to see that it can be: a program folder its lines cannot hold
  // stops the command before the answers or a temporary structure are written. The lines name
  // the structure's folder only relatively, so any name of it will do.
  try {
    platform::refuseBatchPath(model::AppPath);
    (void)FmoutilBatchLines(model::AppPath);
  } catch (const platform::UnsafeBatchNameError& e) {
    ui::ShowMessage(e.what());
    return false;
  }
  // FMOutil works in the structure's folder, where its answer and transcript files lie.
  ui::EnterWorkingFolder(folder);
  // Only a PDB file carries the residues FMOutil works from.
  return fileio::HasFormatExtension("pdb", currentFile());
}

bool TFormFMOUtil::overwriteAllowed(const std::string& name) const {
  if (!model::FileExists(currentFolder() + "/" + name)) return true;
  return ui::MessageDlg(name + ui::LangText(" already exists. Overwrite?",
                                            "は既に存在します。上書きしますか？"),
                        ui::TMsgDlgType::Warning, ui::mbYes | ui::mbNo) == ui::mrYes;
}

void TFormFMOUtil::runFmoutil(const std::string& folder, const std::vector<std::string>& answers) {
  auto lines = [](const std::vector<std::string>& l) {
    std::string bytes;
    for (const std::string& line : l) bytes += line + "\r\n";
    return bytes;
  };
  try {
    // The batch feeds FMOutil quorva_fmoutil.txt as its answers and keeps its screen in
    // quorva_fmoutilout.txt, since FMOutil asks its questions on the console.
    model::WriteFileReplacing(folder + "/fmoutil_exe.bat",
                              lines(FmoutilBatchLines(model::AppPath)));
    ui::BusyScope busy("FMOutil");
    platform::WaitOptions options;
    options.onTick = ui::messagePump();
    options.console = platform::Console::Shown;
    platform::startAndWait(platform::ProcessSpec(folder + "/fmoutil_exe.bat", {}, folder), options);
  } catch (const platform::StartError& e) {
    ui::ShowMessage(std::string("実行できません (") + e.what() + ")");
    return;
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
    return;
  }
  auto read = [&](const std::string& name) {
    std::vector<std::string> l;
    if (!model::FileExists(folder + "/" + name)) return l;
    const std::string bytes = model::ReadFileBytes(folder + "/" + name);
    for (std::string_view line : model::SplitLineViews(bytes)) l.emplace_back(line);
    return l;
  };
  // The transcript shows blank lines where FMOutil read an answer; the answers go back in, so
  // the user reads question and answer together.
  const std::vector<std::string> merged =
      FilterFMOutilTranscript(read("quorva_fmoutilout.txt"), answers,
                              [](const std::string& t) { model::WriteDebugLog(t); });
  model::WriteFileReplacing(folder + "/quorva_fmoutilout2.txt", lines(merged));
  const std::string transcript = folder + "/quorva_fmoutilout2.txt";
  try {
    if (host.OpenInEditor)
      host.OpenInEditor(transcript);
    else
      model::OpenInEditor(transcript, model::EditorPath);
  } catch (const platform::StartError& e) {
    ui::ShowMessage(std::string("実行できません (") + e.what() + ")");
  }
}

void TFormFMOUtil::GenClick() {
  std::string folder, base, ext;
  if (!structureFolder(folder, base, ext)) return;
  // The counts the answers depend on, kept for looking into a run.
  model::WriteDebugLog("nhatom " + std::to_string(Counts.nhatom));
  model::WriteDebugLog("nsiatm " + std::to_string(Counts.nsiatm));
  model::WriteDebugLog("n2atom " + std::to_string(Counts.n2atom));
  // FMOutil writes its GAMESS input as <base>.inp beside the structure.
  if (!overwriteAllowed(base + ".inp")) return;
  // An edited molecule goes to FMOutil as a temporary PDB; an unchanged one as its own file.
  const bool changed = model::Store().MoleculeChanged > 0;
  const std::string temp = folder + "/quorva_fmotemp.ent";
  try {
    if (changed) fileio::savepdb(temp);
    const FmoChoices c = choices();
    const model::MoleculeStore& s = model::Store();
    const FmoCounts counts{s.AtomCount, Counts.n2atom, Counts.nsiatm, s.CysResCount, s.GlyResCount};
    const FmoAnswers a = GenAnswers(
        c, Visibility(c, counts), counts, Counts.nhatom,
        changed ? std::string("quorva_fmotemp.ent") : model::ExtractFileName(currentFile()), base,
        [](const std::string& q) {
          return ui::MessageDlg(q, ui::TMsgDlgType::Confirmation, ui::mbYes | ui::mbNo) ==
                 ui::mrYes;
        });
    std::string bytes;
    for (const std::string& line : a.lines) bytes += line + "\r\n";
    model::WriteFileReplacing(folder + "/quorva_fmoutil.txt", bytes);
    if (!a.message.empty()) ui::ShowMessage(a.message);
    if (a.run) runFmoutil(folder, a.lines);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
  // The temporary PDB stays while the debug window shows, for looking into a run.
  if (!(host.DebugShown && host.DebugShown())) {
    std::error_code ec;
    fs::remove(temp, ec);
  }
}

void TFormFMOUtil::AddhClick() {
  std::string folder, base, ext;
  if (!structureFolder(folder, base, ext)) return;
  const std::string output = base + "_hadd." + ext;
  if (!overwriteAllowed(output)) return;
  const std::string temp = folder + "/quorva_haddtemp.ent";
  bool ran = false;
  try {
    // FMOutil adds the hydrogens to the molecule as it is now, edited or not.
    fileio::savepdb(temp);
    HaddResidues r;
    const model::MoleculeStore& s = model::Store();
    r.asp = s.AspResCount;
    r.glu = s.GluResCount;
    r.his = s.HisResCount;
    r.hisE2 = HisE2Count;
    const std::pair<ui::ListBox*, std::vector<int>*> lists[] = {{AspBox, &r.aspSelected},
                                                                {GluBox, &r.gluSelected},
                                                                {hisD1, &r.hisD1Selected},
                                                                {hisE2, &r.hisE2Selected}};
    for (const auto& [box, selected] : lists)
      for (int k = 0; k < box->Items().Count(); ++k)
        // A residue goes by its 1-based line in its list, as the lists number them.
        if (box->Selected(k)) selected->push_back(k + 1);
    const FmoAnswers a = HaddAnswers(
        choices(), r, CountResidueAtomsOfElement(fileio::moleculeFromStore(), "h") > 0, output, [] {
          const int answer = ui::MessageDlg(
              "! some hydrogen atoms are already attached\r\ndo you want to keep them ?",
              ui::TMsgDlgType::Confirmation, ui::mbYes | ui::mbNo | ui::mbCancel);
          // 1 keeps the old hydrogens, 2 replaces them, 0 stops.
          return answer == ui::mrYes ? 1 : answer == ui::mrNo ? 2 : 0;
        });
    std::string bytes;
    for (const std::string& line : a.lines) bytes += line + "\r\n";
    model::WriteFileReplacing(folder + "/quorva_fmoutil.txt", bytes);
    if (a.run) {
      runFmoutil(folder, a.lines);
      ran = true;
    }
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
  if (!(host.DebugShown && host.DebugShown())) {
    std::error_code ec;
    fs::remove(temp, ec);
  }
  // The new PDB with hydrogens becomes the current file.
  if (!ran) return;
  if (host.openAsCurrent) host.openAsCurrent(folder + "/" + output);
}

void TFormFMOUtil::xyzbrowseClick() {
  ui::FileDialog dialog("OpenDialog1", ui::FileDialogKind::Open);
  dialog.SetInitialDir(currentFolder());
  dialog.SetFileName(model::GetBaseName(currentFile()) + ".xyz");
  dialog.SetFilter("*.xyz|*.xyz|All(*.*)|*.*");
  if (!dialog.Execute()) return;
  const std::string chosen = dialog.FileName();
  std::string folder, name;
  model::SplitDirName(chosen, folder, name);
  if (!model::FileExists(chosen)) {
    ui::ShowMessage(name + " not found");
    return;
  }
  // A file beside the structure goes in by name, as FMOutil runs in that folder, which is
  // made the working folder again.
  xyz->SetText(model::ExcludeTrailingPathDelimiter(folder) == currentFolder() ? name : chosen);
  ui::EnterWorkingFolder(currentFolder());
}

}  // namespace fmo
