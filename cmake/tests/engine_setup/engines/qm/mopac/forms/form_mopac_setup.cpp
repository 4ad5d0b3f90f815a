// The window's own file defines its opener.
void ShowMopacSetup(TFormMopacSetup& dialog, const std::string& path) {}
