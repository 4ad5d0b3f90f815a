// Listed: a label on the screen.
std::string label(const Atom& a) { return FormatFloatDot("0.00", a.charge); }
