// The window's table: its openers are allowed.
void open() { qm::mopac::ShowMopacSetup(dialog, path); }
