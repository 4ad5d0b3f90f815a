// The start of the engine menu tests: the main window shown, the libraries' messages in a
// box as the program shows them, the current file an unsaved XYZ file in the work folder.
#pragma once

#include <string>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "mainwindow/current_file.h"
#include "mainwindow/form_list.h"
#include "mainwindow/tests/shell_fixture.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/store_main_molecule.h"
#include "ui/ui.h"

namespace mainwindow::testing {

class EngineMenuTest : public ShellFixture {
 protected:
  TFormMain& start() {
    m_messages =
        model::messageHandlers().add([](const std::string& text) { ui::ShowMessage(text); });
    CreateForms(*app, StartOptions{{}, program.path().string(), 1033});
    auto& form = *app->form<TFormMain>();
    form.Show();
    // The tests build their own molecules: the window's default one goes.
    model::storeMolecule({});
    model::CurrentFile = work.file("w.xyz");
    model::SplitCurrentFile();
    model::Store().MoleculeChanged = 0;
    return form;
  }
  void TearDown() override {
    model::messageHandlers().remove(m_messages);
    qm::KeywordText.clear();
    qm::TailText.clear();
    qm::KeywordUndo1.clear();
    qm::KeywordUndo2.clear();
  }
  int m_messages = 0;
};

}  // namespace mainwindow::testing
