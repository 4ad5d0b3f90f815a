/*
 * Binds the polymer menu commands to their dialogs and gives the monomer and chain-joining code
 * its access to the main window. The commands look their dialogs up when clicked, so handlers can
 * be registered before the dialogs exist, but installPolymerWindows must have run before the first
 * click. The two atom-number fields of the main window are the shared state: hooks read the picks
 * from them and write them back.
 */
#include "mainwindow/polymer_menu.h"

#include "mainwindow/form_main.h"
#include "mainwindow/window_file_link.h"
#include "mdtools/forms/form_add_polymer.h"
#include "mdtools/forms/form_copolymer_builders.h"
#include "mdtools/forms/form_homo_polymer_builder.h"
#include "mdtools/forms/form_kestrovans.h"
#include "mdtools/forms/form_polymer_cell_builder.h"
#include "mdtools/forms/form_polymer_setting.h"
#include "mdtools/forms/register_monomer.h"
#include "model/number_text.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/menu.h"
#include "ui/menu_rows.h"
#include "ui/std_controls.h"

namespace mainwindow {

namespace {

template <class Window>
Window* window() {
  return ui::app().form<Window>();
}

// An empty field or one that holds no number gives 0, so callers receive 0 when no atom is
// entered.
int atomField(const ui::Edit* field) {
  return model::StrToIntDef(field->Text(), 0);
}

// The dialog, given the current file, before it shows.
template <class Window>
Window* withFile() {
  // The pointer is used without a null test; this holds because installPolymerWindows creates each
  // dialog type that the handlers open through this helper.
  Window* form = window<Window>();
  linkWindowFile(form->windowFile);
  return form;
}

}  // namespace

void addPolymerMenus(TFormMain& main, ui::MenuHandlers& handlers) {
  (void)main;
  handlers["RegisterMonomer"] = [] {
    // Works through the shared monomerHost, whose hooks installPolymerWindows fills in. A returned
    // text is shown to the user; an empty one means there is nothing to say.
    const std::string said = mdtools::RegisterMonomer(mdtools::monomerHost());
    if (!said.empty()) ui::ShowMessage(said);
  };
  handlers["HomoPolymerBuilder"] = [] { withFile<mdtools::TFormHomoPolymerBuilder>()->Show(); };
  handlers["BlockPolymerBuilder"] = [] { withFile<mdtools::TFormBlockPolymerBuilder>()->Show(); };
  handlers["RandomPolymerBuilder"] = [] { withFile<mdtools::TFormRandomPolymerBuilder>()->Show(); };
  handlers["PolymerCellBuilder"] = [] { withFile<mdtools::TFormPolymerCellBuilder>()->Show(); };
  handlers["Kestrovans"] = [] { withFile<mdtools::TFormKestrovans>()->Setup(); };
  handlers["PolymerSetting"] = [] { window<mdtools::TFormPolymerSetting>()->ShowModal(); };
  handlers["Polymer"] = [] { window<mdtools::TFormAddPolymer>()->Show(); };
}

void installPolymerWindows(TFormMain& main, ui::Application& app) {
  app.CreateForm<mdtools::TFormPolymerSetting>();
  auto& name = app.CreateForm<mdtools::TFormRegisterMonomer>();
  app.CreateForm<mdtools::TFormHomoPolymerBuilder>();
  app.CreateForm<mdtools::TFormBlockPolymerBuilder>();
  app.CreateForm<mdtools::TFormRandomPolymerBuilder>();
  app.CreateForm<mdtools::TFormPolymerCellBuilder>();
  app.CreateForm<mdtools::TFormKestrovans>();
  auto& chain = app.CreateForm<mdtools::TFormAddPolymer>();
  mdtools::MonomerHost& monomer = mdtools::monomerHost();
  // The earlier pick is the monomer's head, the last one its tail.
  monomer.headAtom = [&main] { return atomField(main.editGroup.no_z); };
  // With 5 in no_z and 12 in no, the head is atom 5 and the tail atom 12. Swapping the two fields
  // would turn the monomer round.
  monomer.tailAtom = [&main] { return atomField(main.editGroup.no); };
  monomer.askName = [&name](int head, int tail) { return name.Setup(head, tail); };
  // Selects the atom in the list first and then syncs the rest of the window to that selection.
  monomer.selectAtom = [&main](int atom) {
    main.selectAtomInList(atom);
    main.SyncSelectedAtom();
  };
  monomer.redraw = [&main] { main.RedrawMainView(); };
  mdtools::AddPolymerHost& host = chain.host;
  host.no = [&main] { return atomField(main.editGroup.no); };
  host.no_z = [&main] { return atomField(main.editGroup.no_z); };
  host.setFields = [&main](int no, int no_z) {
    main.editGroup.no->SetText(std::to_string(no));
    main.editGroup.no_z->SetText(std::to_string(no_z));
  };
  // Takes over the function just given to the monomer host, so this line must stay below that
  // assignment. The redraw hook further down depends on the order in the same way.
  host.selectAtom = monomer.selectAtom;
  host.selectGroup = [&main](const std::string& group) { main.editGroup.selectGroupEntry(group); };
  host.saveAtomFields = [&main] { main.SaveAtomFields(); };
  host.restoreAtomFields = [&main] { main.RestoreAtomFields(); };
  host.refreshAtomList = [&main] { main.RefreshAtomList(); };
  host.applyAtomEditFields = [&main] { (void)main.ApplyAtomEditFields(0); };
  host.redraw = monomer.redraw;
  // Through the menu item, so that the window's checks and refresh come with it.
  host.mirrorImage = [&main] { main.item("invCoord").Click(); };
}

void polymerChainEndChanged() {
  // Picks made before the dialog exists or while it is hidden are ignored.
  if (auto* chain = window<mdtools::TFormAddPolymer>(); chain && chain->Visible())
    chain->NendChanged();
}

}  // namespace mainwindow
