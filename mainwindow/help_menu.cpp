/*
 * Maps Help and Tutorial menu items to the document each one opens, and registers their click
 * handlers. HelpPageOf turns an item name into a local file path or a web address; the handlers
 * from addHelpMenuHandlers call it at click time and pass the result to the desktop's opener. Both
 * functions walk kTutorials, so one new row there gives a tutorial its address and its handler.
 */
#include "mainwindow/help_menu.h"

#include <string_view>
#include <vector>

#include "mainwindow/form_main.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "platform/desktop.h"
#include "ui/dialogs.h"
#include "ui/menu_rows.h"

namespace mainwindow {
namespace {

// The tutorials are the product site's documents, all under its Japanese pages.
struct SitePage {
  const char* item;
  // Starts with a slash because kSiteAddress ends without one; the two are joined as they stand,
  // with no escaping.
  const char* path;
};
constexpr SitePage kTutorials[] = {
    {"MenuTutorialLowerMolecule", "/jp/tutorials/Gromacs_tutorial_1(small_molecule)V6.pdf"},
    {"MenuTutorialProtein", "/jp/tutorials/Gromacs_tutorial_2(Protein_in_water)V6.pdf"},
    {"MenuTutorialER", "/jp/tutorials/Gromacs_tutorial_3(free_energy_by_er)V6.pdf"},
    {"MenuTutorialMixedSolvent", "/jp/tutorials/Gromacs_tutorial_4(mix_solvents)V6.pdf"},
    {"MenuTutorialProteinLigand",
     "/jp/tutorials/Gromacs_tutorial_5(Protein_ligand_in_water)V6.pdf"},
    {"MenuTutorialRESP", "/jp/tutorials/Gromacs_tutorial_6(RESP)V6.pdf"},
    {"MenuTutorialAlkaneMolecule", "/jp/tutorials/LAMMPS_tutorial_2(alkane)V6.pdf"},
    {"MenuTutorialPolymerModeling", "/jp/tutorials/LAMMPS_tutorial_3(Polymer_moldeling)V6.pdf"},
    {"MenuTutorialInterfaceBuilder", "/jp/tutorials/LAMMPS_tutorial_4(Interface_Builder)V6.pdf"},
    {"MenuTutorialCrystalBuilder", "/jp/tutorials/LAMMPS_tutorial_5(NiAl_crystal)V6.pdf"},
    {"MenuTutorialCleavePlane", "/jp/tutorials/LAMMPS_tutorial_6(Fe(110))V6.pdf"},
    {"MenuTutorialDPD", "/jp/tutorials/LAMMPS_tutorial_7(DPD)V6.pdf"},
    {"MenuTutorialAmberBasic", "/jp/tutorials/Amber_tutorial_1(Basic)V6.pdf"},
    {"MenuTutorialQE_SCF", "/jp/tutorials/QE_tutorial_1(SCF)V6.pdf"},
    {"MenuTutorialQE_Relaxation", "/jp/tutorials/QE_tutorial_2(Relaxation)V6.pdf"},
    {"MenuTutorialQE_FPMD", "/jp/tutorials/QE_tutorial_3(FPMD)V6.pdf"},
    {"MenuTutorialQE_WorkFunction", "/jp/tutorials/QE_tutorial_4(WorkFunction)V6.pdf"},
    {"MenuTutorialQE_ESM", "/jp/tutorials/QE_tutorial_5(ESM)V6.pdf"},
    {"MenuTutorialFDMNES_Cu", "/jp/tutorials/FDMNES_tutorial_1(Cu)V6.pdf"},
};

// The test is case-sensitive and looks at the prefix alone; whatever fails it is treated as a file
// that must exist on disk.
bool isWebAddress(std::string_view page) {
  return page.starts_with("https://") || page.starts_with("http://");
}

}  // namespace

// appPath must end with a separator, since the file name is appended directly: "/opt/app/" gives
// "/opt/app/mainmanual_en.html".
std::string HelpPageOf(const std::string& item, const std::string& appPath,
                       const std::string& language) {
  const bool jp = language == "JP";
  if (item == "quorvaHelp") {
    // The manual is shipped in English; a Japanese one is used where it is installed.
    const std::string japanese = appPath + "mainmanual_jp.html";
    // Only the Japanese file is checked here; the English path is returned unchecked, so the
    // caller has to test it.
    return jp && model::FileExists(japanese) ? japanese : appPath + "mainmanual_en.html";
  }
  if (item == "webManual")
    return std::string(kSiteAddress) + (jp ? "/jp/manual_jp.html" : "/en/manual_en.html");
  if (item == "homePage") return std::string(kSiteAddress) + "/";
  if (item == "MenuTutorialYouTube")
    return std::string(kVideoSiteAddress) + "/results?search_type=&search_query=quorvalen&aq=f";
  for (const SitePage& page : kTutorials)
    if (item == page.item) return std::string(kSiteAddress) + page.path;
  return {};
}

void addHelpMenuHandlers(ui::MenuHandlers& handlers) {
  // These names must match the ones HelpPageOf compares against, or the item would resolve to an
  // empty page.
  std::vector<std::string> items = {"quorvaHelp", "webManual", "homePage", "MenuTutorialYouTube"};
  for (const SitePage& page : kTutorials) items.emplace_back(page.item);
  for (const std::string& item : items) {
    // The item is captured by value because the handler outlives the loop; the language is read on
    // each click, so a later change takes effect.
    handlers[item] = [item] {
      const std::string page = HelpPageOf(item, model::AppPath, model::Language);
      // A manual of the program folder may not be shipped: the message names the file.
      if (!isWebAddress(page) && !model::FileExists(page)) {
        ui::ShowMessage(page + " not found");
        return;
      }
      runGuarded([&page] { platform::shellOpen(page); });
    };
  }
}

}  // namespace mainwindow
