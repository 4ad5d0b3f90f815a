// A test may print what it likes.
std::string shown(const Atom& a) { return std::to_string(a.charge); }
