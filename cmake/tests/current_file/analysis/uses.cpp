// A library that names the current file: the check reports line 4 only.
std::string CurrentFileLike;
void open(const std::string& path) {
  model::CurrentFile = path;  // the window's CurrentFolder is not this file's to set
}
