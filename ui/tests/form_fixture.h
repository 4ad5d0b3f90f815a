// The fixture every form test starts from: a headless application with scripted dialogs, and
// a program folder and a work folder in a temporary directory that goes with the test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

#include <set>
#include <vector>

#include "ui/application.h"
#include "ui/control.h"
#include "ui/form.h"
#include "ui/frame.h"
#include "ui/menu.h"
#include "ui/scripted_dialogs.h"

namespace ui::testing {

// A folder of the fixture; names are relative to it and may hold sub-folders.
class Folder {
 public:
  explicit Folder(std::filesystem::path path) : m_path(std::move(path)) {
    std::filesystem::create_directories(m_path);
  }
  const std::filesystem::path& path() const { return m_path; }
  std::string file(const std::string& name) const { return (m_path / name).string(); }
  // Writes the bytes exactly as given; returns the file's path.
  std::string write(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path p = m_path / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(m_path / name); }
  std::string read(const std::string& name) const {
    std::ifstream in(m_path / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path m_path;
};

class FormFixture : public ::testing::Test {
 protected:
  FormFixture()
      : root(makeRoot()),
        program(root / "prog"),
        work(root / "work"),
        app(std::make_unique<Application>()) {
    app->setDialogs(&dialogs);
  }
  ~FormFixture() override {
    // The forms go first: their destructors may still write into the folders.
    app.reset();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  const std::filesystem::path root;
  const Folder program;
  const Folder work;
  ScriptedDialogs dialogs;
  std::unique_ptr<Application> app;

 private:
  static std::filesystem::path makeRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qv_form_XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    return pattern;
  }
};

namespace detail {

inline void expectItemsWellFormed(const MenuItem& parent, std::set<std::string>& names) {
  for (int i = 0; i < parent.Count(); ++i) {
    const MenuItem& item = parent.Items(i);
    SCOPED_TRACE("menu item " + item.Name());
    EXPECT_TRUE(names.insert(item.Name()).second) << "name used twice";
    if (item.Count() > 0) {
      expectItemsWellFormed(item, names);
    } else if (!item.separator()) {
      EXPECT_TRUE(item.OnClick || !item.Enabled()) << "enabled without a handler";
    }
  }
}

template <class Owner>
void expectOwnedWellFormed(const Owner& owner, const std::vector<std::unique_ptr<Component>>& all) {
  std::set<std::string> names;
  for (const auto& component : all) {
    SCOPED_TRACE(owner.Name() + "." + component->Name());
    EXPECT_TRUE(names.insert(component->Name()).second) << "name used twice";
    if (auto* control = dynamic_cast<const Control*>(component.get())) {
      const WinControl* parent = control->Parent();
      ASSERT_NE(parent, nullptr) << "no parent";
      const bool own = static_cast<const void*>(parent) == static_cast<const void*>(&owner) ||
                       owner.FindComponent(parent->Name()) == parent;
      EXPECT_TRUE(own) << "parent " << parent->Name() << " is not of " << owner.Name();
      if (auto* frame = dynamic_cast<const Frame*>(control))
        expectOwnedWellFormed(*frame, frame->components());
    }
    if (auto* menu = dynamic_cast<const Menu*>(component.get()))
      expectItemsWellFormed(menu->Items(), names);
  }
}

}  // namespace detail

// Names unique within the form (menu items included) and within each frame, every control
// inside the form or one of its containers, and every menu item either handled or disabled.
inline void ExpectWellFormed(const Form& form) {
  detail::expectOwnedWellFormed(form, form.components());
}

}  // namespace ui::testing
