// The main window started on a small molecule, for the tests of the atom panel, the edit
// commands and the mouse.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "mainwindow/edit/tests/edit_fixture.h"
#include "mainwindow/form_main.h"
#include "mainwindow/tests/shell_fixture.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/store_bonds.h"
#include "model/store_geometry.h"
#include "model/store_snapshot.h"
#include "model/store_symbols.h"
#include "ui/ui.h"

namespace mainwindow::testing {

// A zig-zag chain of ten carbons in a plane.
inline std::vector<edit::testing::ZmatAtom> carbonChain() {
  std::vector<edit::testing::ZmatAtom> atoms = {
      {"C", 0, 0, 0, 0, 0, 0}, {"C", 1.54, 0, 0, 1, 0, 0}, {"C", 1.54, 112, 0, 2, 1, 0}};
  for (int i = 4; i <= 10; ++i) atoms.push_back({"C", 1.54, 112, 180, i - 1, i - 2, i - 3});
  return atoms;
}

class EditFormFixture : public ShellFixture {
 protected:
  TFormMain& start(const std::vector<edit::testing::ZmatAtom>& atoms = carbonChain()) {
    TFormMain& form =
        app->CreateForm<TFormMain>(mainwindow::StartOptions{{}, program.path().string(), 1033});
    form.Show();
    loadMolecule(form, atoms);
    return form;
  }
  // The molecule into the store and the window, atom 1 selected.
  static void loadMolecule(TFormMain& form, const std::vector<edit::testing::ZmatAtom>& atoms) {
    edit::testing::buildMolecule(atoms);
    model::AssignElementNumbers();
    model::Store().CentreAtOrigin = form.item("Center").Checked();
    model::CenterMolecule(0);
    model::MakeBonds(0, 1);
    form.RefreshAtomList();
    form.selectAtomInList(1);
    form.SyncSelectedAtom();
    form.RedrawMainView();
  }
  // The user clicks atom `atom` in the list.
  static void pick(TFormMain& form, int atom) {
    ASSERT_TRUE(form.editGroup.List1->userSelect(atom - 1));
  }
  // The user enters the field, replaces its text and leaves it (Enter first when asked).
  static void type(ui::Edit& field, const std::string& text, bool enter = false) {
    field.userEnter();
    field.userSetText(text);
    if (enter) field.userKeyPress(U'\r');
    field.userExit();
  }
  static int undoCount() { return model::Store().UndoCount; }
  // The shipped parts files into the program folder.
  void installParts() {
    const auto parts = kShippedSettings.parent_path() / "parts";
    for (const auto& entry : std::filesystem::directory_iterator(parts))
      std::filesystem::copy_file(entry.path(), program.path() / entry.path().filename());
  }
  static int count(const std::string& symbol) {
    int n = 0;
    for (int i = 1; i <= model::Store().AtomCount; ++i) n += model::Store().AtomSymbol[i] == symbol;
    return n;
  }
  static double cov(const char* symbol) {
    return model::ElementCovRadius[model::ElementIndexOf(symbol)];
  }
  // One command is one undo state, and one Undo brings the molecule back exactly (the view's
  // turn is not part of the molecule: the atom panel may re-orient it).
  void expectOneUndoStep(TFormMain& form, const model::StoreSnapshot& before, int undoBefore) {
    EXPECT_EQ(undoCount(), undoBefore + 1);
    form.item("undoEdit").Click();
    const model::StoreSnapshot after = model::TakeStoreSnapshot();
    EXPECT_TRUE(after.atoms == before.atoms);
    EXPECT_TRUE(after.bonds == before.bonds);
  }
};

}  // namespace mainwindow::testing
