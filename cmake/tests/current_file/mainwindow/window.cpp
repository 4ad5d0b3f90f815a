// The window may set the current file.
void open(const std::string& path) {
  model::CurrentFile = path;
}
