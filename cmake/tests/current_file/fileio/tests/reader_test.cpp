// A test plays the window.
void open(const std::string& path) {
  model::SplitCurrentFile();
}
