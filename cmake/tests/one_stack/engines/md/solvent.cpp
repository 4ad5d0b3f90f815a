// A second MOL2 reader: "@<TRIPOS>ATOM" named in a comment is no use.
bool atoms(const std::string& line) { return line.find("@<TRIPOS>ATOM") == 0; }
