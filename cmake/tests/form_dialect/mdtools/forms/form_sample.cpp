// A form wiring one handler through ui/events.h and one by assignment, and reaching a control
// by a cast.
void wire(Form& form, Edit& edit) {
  ui::OnKeyPress(edit, [](char32_t& key) { key = 0; });
  edit.OnExit = [](ui::Component&) {};
  if (edit.OnChange == nullptr) return;  // a comparison, not a wiring
  static_cast<Edit*>(form.FindComponent("Edit2"))->SetText("");
}
