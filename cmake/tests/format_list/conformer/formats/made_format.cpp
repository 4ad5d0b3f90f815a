MadeFormat::MadeFormat() {
  // canRead = true; said in a comment only
  canRead = true;
  extensions = {"mde"};
}
