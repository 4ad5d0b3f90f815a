// A frame: a panel-like control holding named controls of its own, built from its own rows
// and hosted on a panel or tab sheet of another form.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/component_owner.h"
#include "ui/control.h"

namespace ui {

class Form;

// Derive from it and build the controls in the constructor, as a form does; then host it:
//   FrameForceField1 = &add<TFrameForceField>("FrameForceField1", TabSheet3);
// Its controls are named within the frame (two frames of one kind can share a form), are
// found through the frame, and count as the hosting form's for the busy rule.
class Frame : public WinControl, public ComponentOwner<Frame> {
 public:
  explicit Frame(std::string name);
  ~Frame() override;

  // As Form::insert; add, find and bind come from ComponentOwner.
  Component& insert(std::unique_ptr<Component> component, WinControl* parent = nullptr);
  Component* FindComponent(const std::string& name) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

  // Internal: the form that hosts the frame (run by Form when it adopts the frame).
  void setHost(Form* form);

 private:
  std::vector<std::unique_ptr<Component>> m_components;
};

}  // namespace ui
