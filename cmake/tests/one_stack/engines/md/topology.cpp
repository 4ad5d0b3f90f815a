// A section the one reader reads, parsed by hand all the same.
bool substructures(const std::string& line) { return line.rfind("@<TRIPOS>SUBSTRUCTURE", 0) == 0; }
