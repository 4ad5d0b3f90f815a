// A window shows what the run reported.
void shown(const std::string& text) { ui::ShowMessage(text); }
