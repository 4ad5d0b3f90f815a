// A run that shows its own refusal: the check names line 4, not the comment's ShowMessage().
void run(const std::string& path) {
  if (path.empty()) return;
  model::ShowMessage(path + " not found");
}
