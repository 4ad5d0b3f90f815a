// A test may stand in for the window.
void shown(const std::string& text) { model::ShowMessage(text); }
