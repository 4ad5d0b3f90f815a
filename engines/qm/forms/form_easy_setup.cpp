#include "engines/qm/forms/form_easy_setup.h"

#include <algorithm>
#include <stdexcept>

#include "ui/events.h"
#include "ui/rows.h"
#include "ui/ui.h"

namespace qm {
namespace {

using ui::Kind;

const char* const kMethodNames[] = {"method_0", "method_1", "method_2",
                                    "method_3", "method_4", "method_5"};

// The rows top to bottom: each list row is 30 px, the method buttons two to a line, 24 px
// apart, and the group and the dialog grow with their lines.
std::vector<ui::Row> easyRows(const EasySetupLayout& layout) {
  if (layout.methods.size() > std::size(kMethodNames))
    throw std::invalid_argument("Easy Setup: more methods than buttons");
  std::vector<ui::Row> rows = {
      {Kind::Label, "Label1", "", {8, 10, 72, 16}, "Hamiltonian"},
      {Kind::ComboBox, "hamilt", "", {80, 8, 90, 21}, "", layout.hamiltonians, ui::kDropDownList},
      {Kind::Label, "Label2", "", {8, 40, 60, 16}, "Basis"},
      {Kind::ComboBox, "Basis", "", {80, 38, 120, 21}, "", layout.basisItems},
  };
  int top = 70;
  if (!layout.nprocItems.empty()) {
    rows.push_back({Kind::Label, "Label3", "", {8, top, 60, 16}, "%nproc"});
    rows.push_back({Kind::ComboBox, "nproc", "", {80, top - 2, 60, 21}, "", layout.nprocItems});
    top += 30;
  }
  rows.push_back({Kind::GroupBox, "optGroup", "", {8, top, 190, 45}});
  rows.push_back({Kind::RadioButton, "opten_1", "optGroup", {8, 16, 80, 17}, "Optimize"});
  rows.push_back({Kind::RadioButton, "opten_2", "optGroup", {95, 16, 80, 17}, "Energy"});
  top += 50;
  const int lines = static_cast<int>((layout.methods.size() + 1) / 2);
  const int groupHeight = 20 + 25 * lines;
  rows.push_back({Kind::GroupBox, layout.methodGroup, "", {8, top, 190, groupHeight}, "Method"});
  for (std::size_t i = 0; i < layout.methods.size(); ++i) {
    const int column = static_cast<int>(i % 2), line = static_cast<int>(i / 2);
    rows.push_back({Kind::RadioButton,
                    kMethodNames[i],
                    layout.methodGroup,
                    {column == 0 ? 8 : 95, 16 + 24 * line, 80, 17},
                    layout.methods[i]});
  }
  rows.push_back({Kind::Button, "Quit", "", {60, top + groupHeight + 10, 80, 25}, "Quit"});
  return rows;
}

}  // namespace

TFormEasySetup::TFormEasySetup(const EasySetupLayout& layout)
    : ui::Form(layout.formName, "Easy Setup") {
  const std::vector<ui::Row> rows = easyRows(layout);
  // The Quit button's foot and as much again below it.
  SetClientSize(210, rows.back().bounds.top + 35);
  SetBorderStyle(ui::TBorderStyle::Dialog);
  ui::Build(*this, rows);
  QV_BIND(hamilt);
  QV_BIND(Basis);
  if (!layout.nprocItems.empty()) QV_BIND(nproc);
  QV_BIND(opten_1);
  QV_BIND(opten_2);
  methods.resize(layout.methods.size());
  for (std::size_t i = 0; i < methods.size(); ++i) bind(methods[i], kMethodNames[i]);
  ui::OnShow(*this, [this] { FormShow(); });
  ui::OnClick(*this, {"opten_1", "opten_2"}, [this] { changed("opt"); });
  for (std::size_t i = 0; i < methods.size(); ++i)
    ui::OnClick(*this, kMethodNames[i], [this] { changed("method"); });
  ui::OnChange(*this, {"hamilt"}, [this] { changed("hamilt"); });
  ui::OnChange(*this, {"Basis"}, [this] { changed("Basis"); });
  if (nproc) ui::OnChange(*this, {"nproc"}, [this] { changed("nproc"); });
  ui::OnClick(*this, "Quit", [this] { Close(); });
}

int TFormEasySetup::optChoice() const {
  return opten_1->Checked() ? 1 : opten_2->Checked() ? 2 : 0;
}

int TFormEasySetup::methodChoice(int otherwise) const {
  int choice = otherwise;
  for (std::size_t i = 0; i < methods.size(); ++i)
    if (methods[i]->Checked()) choice = static_cast<int>(i);
  return choice;
}

void TFormEasySetup::placeLeftOf(const ui::Form& setup) {
  SetLeft(std::max(0, setup.Left() - Width()));
  SetTop(setup.Top());
}

}  // namespace qm
