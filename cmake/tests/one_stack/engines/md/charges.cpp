// The charges of an MDL record, read by hand beside the one reader.
bool charges(const std::string& line) { return line.rfind("M  CHG", 0) == 0; }
