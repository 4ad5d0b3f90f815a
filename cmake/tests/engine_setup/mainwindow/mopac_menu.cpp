// A door with its own copy: the check reports lines 3 and 5 only.
std::string showSetup() {
  qm::mopac::ShowMopacSetup(*dialog, path);  // ShowGaussianSetup( in a comment is not a call
  if (hooks().keywordSetup == nullptr) return {};
  qm::hooks().keywordSetup = [](const std::string&) { return true; };
}
