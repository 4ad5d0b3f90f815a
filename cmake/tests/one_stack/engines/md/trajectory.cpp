// An atom record told by its first four letters.
bool atom(const std::string& line) { return line.substr(0, 4) == "ATOM"; }
