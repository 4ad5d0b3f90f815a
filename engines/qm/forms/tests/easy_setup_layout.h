// Checks an Easy Setup dialog against the layout it had before its rows were shared between
// the engines: every control where it stood, in the group it stood in, with its caption.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "engines/qm/forms/form_easy_setup.h"
#include "ui/ui.h"

namespace qm::testing {

struct EasyRow {
  const char* name;
  const char* parent;  // empty: the dialog itself
  ui::Bounds bounds;
  const char* caption;
};

inline void expectEasyLayout(const TFormEasySetup& form, int clientHeight,
                             std::span<const EasyRow> rows) {
  EXPECT_EQ(form.ClientWidth(), 210);
  EXPECT_EQ(form.ClientHeight(), clientHeight);
  for (const EasyRow& r : rows) {
    SCOPED_TRACE(r.name);
    const auto& control = form.find<ui::Control>(r.name);
    EXPECT_EQ(control.Left(), r.bounds.left);
    EXPECT_EQ(control.Top(), r.bounds.top);
    EXPECT_EQ(control.Width(), r.bounds.width);
    EXPECT_EQ(control.Height(), r.bounds.height);
    EXPECT_EQ(control.Parent() == &form ? std::string() : control.Parent()->Name(), r.parent);
    if (*r.caption) {
      EXPECT_EQ(control.Caption(), r.caption);
    }
  }
}

}  // namespace qm::testing
