#include "mainwindow/tool_command_group.h"

#include <string>

#include "analysis/sterimol/forms/form_sterimol_param.h"
#include "fileio/settings_file.h"
#include "mainwindow/form_main.h"
#include "mainwindow/help_menu.h"
#include "mainwindow/startup.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "platform/desktop.h"
#include "ui/ui.h"

namespace mainwindow {
namespace {

// The Japanese captions of the menus and the hints of the edit panel's buttons.
struct JapaneseText {
  const char* name;
  const char* text;
};
constexpr JapaneseText kJapaneseCaptions[] = {
    {"File0", "ファイル(&F)"},
    {"MenuEdit1", "編集1(&E)"},
    {"MenuEdit2", "編集2& "},
    {"draw", "表示(&V)"},
    {"MenuQM1", "QM1(&Q)"},
    {"MenuQM2", "QM2& "},
    {"MenuMD", "MD(&M)"},
    {"MenuSolid", "固体(&S)"},
    {"Others2", "その他& "},
    {"Help", "ヘルプ(&H)"},
    {"Openfile", "開く(&O)"},
    {"exitApp", "終了(&X)"},
    {"Savefile", "上書き保存(&S)"},
    {"ShowSaveFile", "名前を付けて保存(&A)"},
    {"undoEdit", "元に戻す(&U)"},
    {"Mopac6", "(1)MOPAC6実行(&6) "},
    {"OldQuorvalen", "旧Quorvalen& "},
    {"ConformerSearch", "配座探索(Vorlune)& "},
    {"runMopacJM", "ジョブマネージャで実行& "},
    {"RunWithJM", "ジョブマネージャで実行& "},
    {"jobmanager", "ジョブマネージャ起動& "},
    {"setPath", "パスの設定& "},
    {"mutFile", "oms(mut)ファイル編集& "},
    {"MenuTutorial", "チュートリアル(&T)"},
};
constexpr JapaneseText kJapaneseHints[] = {
    {"AddButton", "原子追加"},   {"ButtonDelAtom", "原子削除"}, {"Combo1", "部品選択"},
    {"partsAdd", "部品置換"},    {"ChangeElm", "元素変更"},     {"AtomCombo", "元素選択"},
    {"Csp3", "-CH3選択"},        {"Csp2", "-C2H3選択"},         {"C6H6", "-C6H5選択"},
    {"ToolButton3", "結合付加"}, {"ToolButton4", "結合削除"},   {"ToolButton5", "水素付加"},
    {"ToolButton6", "クリーン"}, {"text1Button", "拡大・縮小"}, {"text2Button", "拡大・縮小"},
};

}  // namespace

void ToolCommandGroup::addMenus(ui::MenuHandlers& handlers) {
  handlers["Locale"] = [this] { languageClick(0, "Changed to Locale."); };
  handlers["Japanese"] = [this] { languageClick(1, "Changed to Japanese."); };
  handlers["English"] = [this] { languageClick(2, "Changed to English."); };
  handlers["AboutQuorvalen"] = [this] { aboutClick(); };
  handlers["sterimolparam"] = [] {
    if (auto* window = ui::app().form<sterimol::TFormSterimolParam>()) window->Setup();
  };
  // The page is made from the element file at build time and shipped in the program folder.
  handlers["PeriodicTable"] = [] {
    const std::string page = model::AppPath + "PeriodicTable.html";
    if (!model::FileExists(page)) {
      ui::ShowMessage(page + " not found");
      return;
    }
    runGuarded([&page] { platform::shellOpen(page); });
  };
  addHelpMenuHandlers(handlers);
}

void ToolCommandGroup::switchCaptionsToJapanese() {
  for (const auto& entry : kJapaneseCaptions) m_main.item(entry.name).SetCaption(entry.text);
  for (const auto& entry : kJapaneseHints) m_main.find<ui::Control>(entry.name).SetHint(entry.text);
}

// The captions are set once at start, so the choice is only stored and takes effect on restart.
void ToolCommandGroup::languageClick(int langNo, const char* message) {
  mainwindow::windowState().langNo = langNo;
  // Saved with the settings at close, for the next start to decide by.
  fileio::chooseLanguage(langNo);
  ui::ShowMessage(std::string(message) + "\nPlease restart Quorvalen.");
}

void ToolCommandGroup::aboutClick() {
  ui::MessageBox(
      m_main.Caption() + "\n\nMolecular modelling with outside quantum-chemistry and MD engines.",
      "About");
}

}  // namespace mainwindow
